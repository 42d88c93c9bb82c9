#include "support/Wait.h"

#include <chrono>
#include <cstdint>

namespace TestSupport
{
namespace
{
bool WaitLoop(const std::function<bool()>& done, const std::function<void()>& step, int maxSteps, int limitMs)
{
    const auto stop = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (int i = 0; i < maxSteps; ++i)
    {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > stop)
            return false;
        step();
    }
    return done();
}
} // namespace

bool WaitFor(const std::function<bool()>& done, const std::function<void()>& step, int maxSteps)
{
    // Steps bound the wait; the real time only ends one on a machine that stalls.
    return WaitLoop(done, step, maxSteps, 10 * 60 * 1000);
}

bool WaitForMs(const std::function<bool()>& done, const std::function<void()>& step, int limitMs)
{
    return WaitLoop(done, step, INT32_MAX, limitMs);
}
} // namespace TestSupport
