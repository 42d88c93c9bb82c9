#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/PlatformBackend.h"

namespace TZ2
{
namespace Platform
{
// A clock that only the test moves. Install it with InstallClock; it may be set
// just below 2^32 to exercise the wrap of the millisecond count.
//
// With sleeps advancing, a Sleep(n) on the thread that switched the mode on
// moves the clock by n instead of blocking, so paced loops run at once and
// their sleeps can be read back. Other threads (a loader) still really sleep.
class ManualClock : public iClock
{
public:
    explicit ManualClock(uint32_t start = 0) : m_Now(start), m_SleepsAdvance(false) {}

    uint32_t Milliseconds() const override { return m_Now.load(); }
    void Set(uint32_t ms) { m_Now.store(ms); }
    void Advance(uint32_t ms) { m_Now.fetch_add(ms); }

    void SetSleepsAdvance(bool advance)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_SleepsAdvance = advance;
        m_SleepingThread = std::this_thread::get_id();
    }

    bool Sleep(unsigned long ms) override
    {
        std::function<void(uint32_t)> hook;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (!m_SleepsAdvance || std::this_thread::get_id() != m_SleepingThread)
                return false;
            m_Sleeps.push_back(ms);
            m_Now.fetch_add(static_cast<uint32_t>(ms));
            hook = m_SleepHook;
        }
        if (hook)
            hook(m_Now.load());
        return true;
    }

    // Runs on the sleeping thread after each sleep taken as an advance, given
    // the time it advanced to: a test's way into a wait that paces itself
    // with sleeps. Null: none.
    void SetSleepHook(std::function<void(uint32_t)> hook)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_SleepHook = std::move(hook);
    }

    // The sleeps taken as clock advances, in order.
    std::vector<unsigned long> GetSleeps() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Sleeps;
    }
    void ClearSleeps()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Sleeps.clear();
    }

private:
    std::atomic<uint32_t> m_Now;
    mutable std::mutex m_Mutex;
    bool m_SleepsAdvance;
    std::thread::id m_SleepingThread;
    std::vector<unsigned long> m_Sleeps;
    std::function<void(uint32_t)> m_SleepHook;
};
} // namespace Platform
} // namespace TZ2
