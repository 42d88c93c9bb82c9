#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/TestSupport.h"

namespace
{
// Tests keep to the build tree: settings, saves, profiles and scratch folders
// land in a folder of this run's own below test-home, so that runs side by
// side (a suite's whole run and its single tests, or two suites' tests of the
// same name) never share a file.
void UseTestEnvironment()
{
    const std::string home = TestSupport::RunDir();
    std::error_code error;
    std::filesystem::remove_all(home, error);
    std::filesystem::create_directories(home, error);
    if (error)
        std::fprintf(stderr, "cannot make the test folder %s: %s\n", home.c_str(), error.message().c_str());
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL drops a press that it handles within 10 ms of handling the window's
    // focus, taking it for the click that focused the window; on a busy
    // machine a program handles both at once however far apart they came.
    // No test's click focuses a window: SDL lets every press through, here
    // and in the programs the tests start.
    setenv("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1", 1);
}

// Under scripts/test, CTest hands each display test an X server of its own as
// the resource "display" ("id:<display number>,slots:1"); the test and the
// programs it starts draw there.
void UseGivenDisplay()
{
    const char* given = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAY");
    if (!given || std::strncmp(given, "id:", 3) != 0)
        return;
    const std::string id(given + 3, std::strcspn(given + 3, ","));
    setenv("DISPLAY", (":" + id).c_str(), 1);
}

// A run that passed leaves nothing; a failed one keeps its files to look at.
void RemoveRunFolder(int result)
{
    const std::string home = TestSupport::RunDir();
    if (result != 0)
    {
        std::fprintf(stderr, "the test files of this run stay in %s\n", home.c_str());
        return;
    }
    std::error_code error;
    std::filesystem::current_path(TestSupport::BinaryDir(), error);
    std::filesystem::remove_all(home, error);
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
    UseGivenDisplay();
    TZ2::Platform::InstallBackend(std::make_unique<TZ2::Platform::HeadlessPlatform>());
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RemoveRunFolder(result);
    return result;
}
