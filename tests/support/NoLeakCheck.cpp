// Linked into the display tests only: GL drivers keep allocations until exit.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:allocator_may_return_null=1"; }
