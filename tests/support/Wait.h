#pragma once

#include <functional>

namespace TestSupport
{
// The one wait of the display tests: runs step, the test's frame (the
// window's events, an update, a drawing), until done() holds; done() is asked
// before every step. On a manual clock the bound is in steps, that is in game
// time: at most maxSteps steps.
bool WaitFor(const std::function<bool()>& done, const std::function<void()>& step, int maxSteps);
// The same for a test on the real clock, where game time is real time: at
// most limitMs of it.
bool WaitForMs(const std::function<bool()>& done, const std::function<void()>& step, int limitMs);
} // namespace TestSupport
