#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/iTask.h"
#include "core/TransactionVector.h"

namespace TZ2
{
// The ordered list of per-frame tasks and the frame clock. One frame is one
// pass over the list, each task getting the milliseconds since the previous
// frame. Tasks may attach and detach tasks, themselves included, during a
// pass: the list defers the change until the pass has ended.
//
// Times are readings of the 32-bit platform clock held in 64 bits; their
// differences are taken modulo 2^32, so a frame across the clock's wrap sees
// its true length. Main thread only, except the frame clock, which other
// services read from any thread (image data takes its first use time from it).
class TaskManager
{
public:
    typedef std::shared_ptr<iTask> TaskPtr;

    TaskManager();
    // Detaches every task (each gets OnKill).
    virtual ~TaskManager();
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    virtual void ResetStatistics();
    // Runs the tasks with the time since the previous frame.
    virtual void UpdateTasks();

    // One frame: moves the clock on, then UpdateTasks.
    void Update();
    // Takes the platform clock as the time of the frame in progress.
    void SetCurrentTime();
    // The clock step of Update without running the tasks.
    void UpdateCurrentTime();
    // One pass over the tasks, then the statistics.
    void UpdateAllTasks(int ms);

    // Appends the task unless it is listed already, and marks it attached.
    void Attach(const TaskPtr& task);
    // Marks the task detached, calls its OnKill and takes it off the list.
    void Detach(const TaskPtr& task);
    // Detach for every task, then an empty list.
    void DetachAll();

    uint64_t GetCurrentTime() const { return m_CurrentTime.load(std::memory_order_relaxed); }
    uint64_t GetPreviousTime() const { return m_PreviousTime; }
    // Milliseconds from the previous frame to this one, modulo 2^32.
    int64_t GetElapsed() const;
    const TransactionVector<TaskPtr>& GetTasks() const { return m_Tasks; }

    // Completed passes.
    uint64_t m_FrameCounter;
    // Smallest and largest frame delta of the current statistics period.
    int64_t m_ShortestDelta;
    int64_t m_LongestDelta;
    // Milliseconds per frame over the last completed period; -1 before the first.
    float m_AverageFrameTime;
    // Frames never start closer together than this; the manifest and the game set it.
    int64_t m_MinimumFrameTime;
    // Length of a statistics period; 0 or less turns the statistics off.
    int64_t m_StatisticsPeriod;
    uint64_t m_PeriodStart;
    uint64_t m_FramesAtPeriodStart;

    static const int64_t DEFAULT_MINIMUM_FRAME_TIME = 16;

protected:
    std::atomic<uint64_t> m_CurrentTime;
    uint64_t m_PreviousTime;
    TransactionVector<TaskPtr> m_Tasks;
};
} // namespace TZ2
