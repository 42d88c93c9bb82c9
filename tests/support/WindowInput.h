#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/Wait.h"

union SDL_Event;

namespace TestSupport
{
// The test's own window driven by xdotool as a player drives it: the pointer
// and the keys go through the X server and reach the program as the
// platform's events. Each call returns once its last event has come through:
// it dispatches the platform's events itself (no frame runs meanwhile), so a
// test makes one click and then waits on the game for its effect, whatever
// the load on the machine. The window is raised and focused first.
class WindowInput
{
public:
    WindowInput();
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // The window whose whole title this is, on the X display in DISPLAY.
    ::testing::AssertionResult Find(const std::string& title);
    const std::string& GetId() const { return m_Id; }

    // Window positions.
    ::testing::AssertionResult MoveTo(int x, int y);
    // A move there, then a press and a release of the left button.
    ::testing::AssertionResult Click(int x, int y);
    // A move there, then the left button held down; moves drag until Release.
    ::testing::AssertionResult Press(int x, int y);
    ::testing::AssertionResult Release();
    // xdotool's key names, one press and release each: "ctrl+p Return".
    ::testing::AssertionResult Key(const std::string& keys);
    ::testing::AssertionResult Type(const std::string& text);

private:
    struct Seen
    {
        int motions = 0;
        int presses = 0;
        int releases = 0;
        int keys = 0;
        int x = -1;
        int y = -1;
    };
    static int Watch(void* self, SDL_Event* event);
    // Runs xdotool on the window, then dispatches events until arrived(seen
    // before, seen now) holds; what names the input for the failure.
    ::testing::AssertionResult Run(const std::string& actions, const std::string& what,
                                   const std::function<bool(const Seen&, const Seen&)>& arrived);

    std::string m_Id;
    Seen m_Seen;
    bool m_Watching = false;
};
} // namespace TestSupport
