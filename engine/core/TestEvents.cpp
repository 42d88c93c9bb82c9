#include "core/TestEvents.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace TZ2
{
bool TestEventsOn()
{
    static const bool on = [] {
        const char* value = std::getenv("QUARRIX_TEST_EVENTS");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return on;
}

void TestEvent(const std::string& text)
{
    if (!TestEventsOn())
        return;
    // One call per line, so that lines from two threads never mix.
    std::printf("event: %s\n", text.c_str());
    std::fflush(stdout);
}
} // namespace TZ2
