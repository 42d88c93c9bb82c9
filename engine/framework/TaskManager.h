#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Platform.h"

namespace TZ2
{
// The frame clock of the task manager: milliseconds of the platform clock,
// taken once per frame. Other services read it as the time of the frame, also
// from the loader thread (image data takes its first use time from it).
class TaskManager
{
public:
    TaskManager() : m_CurrentTime(Platform::GetMilliseconds()) {}
    virtual ~TaskManager() = default;

    // Takes the platform clock as the time of the frame in progress.
    void SetCurrentTime() { m_CurrentTime.store(Platform::GetMilliseconds(), std::memory_order_relaxed); }
    uint64_t GetCurrentTime() const { return m_CurrentTime.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_CurrentTime;
};
} // namespace TZ2
