// Built into the game only with the address sanitizer, whose leak check runs
// at the game's exit. Two libraries that the window system's layer loads
// keep memory the check would take for the game's own leaks; it is told
// which, and nothing more.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include <SDL.h>

// The session bus library keeps its connection's memory until the process
// ends: the check lets go of allocations made inside that library, and of
// nothing else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace
{
// The GL driver holds some of its memory from its own globals only; once the
// window's end unloaded the driver, the check could no longer see those
// globals and took that memory for a leak of no module: the driver stays
// mapped to the end.
int KeepDriverMapped(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
        dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// The driver is loaded by the window's first showing, not before.
int KeepDriverOnceShown(void*, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SHOWN)
        dl_iterate_phdr(KeepDriverMapped, nullptr);
    return 0;
}

// Set up before the game's start, so that the entry point is the game's alone.
struct DriverKeptMapped
{
    DriverKeptMapped() { SDL_AddEventWatch(KeepDriverOnceShown, nullptr); }
} g_DriverKeptMapped;
} // namespace
