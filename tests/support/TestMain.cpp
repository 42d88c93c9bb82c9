#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"

namespace
{
// Tests keep to the build tree: settings, saves and profiles land below test-home.
void UseTestEnvironment()
{
    const std::string home = QUARRIX_TEST_HOME;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
} // namespace

// A failed allocation returns null (and operator new throws) as in a plain
// build, so tests can check how the engine meets it. The display tests' own
// options replace these.
extern "C" __attribute__((weak)) const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

int main(int argc, char** argv)
{
    UseTestEnvironment();
    TZ2::Platform::InstallBackend(std::make_unique<TZ2::Platform::HeadlessPlatform>());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
