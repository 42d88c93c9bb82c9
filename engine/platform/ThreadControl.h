#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Mutex.h"

namespace TZ2
{
// The state of one TZThread, shared by the owner and its worker. A worker that
// was terminated keeps its block alive and touches nothing else of its owner
// once its body has returned, so the owner may be destroyed at once.
class ThreadControl
{
public:
    static constexpr uint64_t UNSET_TIME = ~0ull;

    ThreadControl();
    ~ThreadControl();
    ThreadControl(const ThreadControl&) = delete;
    ThreadControl& operator=(const ThreadControl&) = delete;

    bool IsRunning() const { return m_TaskId.load(std::memory_order_acquire) != 0; }
    // Whether the caller is the worker of the task now running.
    bool IsWorkerThread() const;

    bool IsExitRequested() const { return m_Exit.load(); }
    void RequestExit() { m_Exit.store(true); }

    int64_t GetSleepRequest() const { return m_SleepRequest.load(); }
    void SetSleepRequest(int64_t ms) { m_SleepRequest.store(ms); }
    // Sleeps in steps of the request until it is cleared.
    void WaitIfSuspendRequested() const;

    uint64_t GetStartTime() const { return m_StartTime.load(); }
    uint64_t GetEndTime() const { return m_EndTime.load(); }

    // "ThreadMutex": for the worker's body and its owner.
    Mutex* GetThreadMutex() const { return m_ThreadMutex.get(); }

    // Bookkeeping of TZThread. A task id names one start; a worker whose task
    // was terminated or replaced finds its id gone and changes nothing.
    uint32_t BeginTask();
    void AbandonTask(uint32_t taskId);
    bool BodyStarted(uint32_t taskId);
    void BodyEnded(uint32_t taskId);
    // Ends the running task now; false when none runs.
    bool EndTask();
    // For the owner's destruction: a task whose body has not begun ends (it
    // never will begin); a body that runs and was not terminated is asked to
    // exit and waited for, as it still uses its owner. A terminated body uses
    // only what it co-owns and is left to finish.
    void EndTaskAndWaitForBody();

private:
    std::mutex m_Bookkeeping;
    std::condition_variable m_BodyEnded;
    uint32_t m_LastTaskId;
    // The task whose body has begun; 0 before any.
    uint32_t m_StartedTaskId;
    std::atomic<uint32_t> m_TaskId;
    std::atomic<std::thread::id> m_WorkerThread;
    std::atomic<bool> m_Exit;
    std::atomic<int64_t> m_SleepRequest;
    std::atomic<uint64_t> m_StartTime;
    std::atomic<uint64_t> m_EndTime;
    std::unique_ptr<Mutex> m_ThreadMutex;
};
} // namespace TZ2
