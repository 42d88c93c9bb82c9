#pragma once

#include <cstdint>
#include <memory>

#include "platform/Mutex.h"
#include "platform/ThreadControl.h"

namespace TZ2
{
// Base of worker threads. Stopping is cooperative: ExitThreadLoop sets a flag
// the body polls, and Join with a limit terminates a body that does not end in
// time. Termination cannot stop the body: it marks the task ended at once and
// leaves the worker to finish on its own, so whatever Run still uses after a
// termination it keeps in state the worker co-owns (GetControl).
// Destroying the owner never leaves a body running against its base: a body
// that runs and was not terminated is asked to exit and waited for. As the
// base is destroyed after its subclass, a subclass still stops its worker
// first, in its own destructor (ExitThreadLoop, then Join), whenever its Run
// uses its own members or may be about to begin.
class TZThread
{
public:
    // Join without a limit.
    static constexpr uint64_t NO_TIMEOUT = ~0ull;

    TZThread();
    virtual ~TZThread();
    TZThread(const TZThread&) = delete;
    TZThread& operator=(const TZThread&) = delete;

    // Runs Run() on a new thread; does not wait for it to begin. Does nothing
    // while the thread runs.
    virtual void Start();
    // Waits until the body has returned (true), or terminates it once the limit
    // in milliseconds has passed (false).
    virtual bool Join(uint64_t timeout);
    // Asks the body to sleep in steps of ms at its next WaitIfSuspendRequested.
    virtual void Suspend(int64_t ms);
    virtual void Resume();
    // Marks the task ended now: IsRunning becomes false and the end time is set.
    virtual void Terminate();
    virtual void ExitThreadLoop();
    virtual bool IsRunning() const;
    virtual bool IsCurrentThread() const;

    // Called by the body at a safe point of its loop.
    void WaitIfSuspendRequested();
    // Milliseconds since a reading of the clock, modulo 2^32.
    uint64_t GetElapsedTime(uint64_t since) const;

    // Clock readings of the body's start and end; UNSET_TIME until then.
    uint64_t GetStartTime() const;
    uint64_t GetEndTime() const;

protected:
    // The thread body.
    virtual int Run() = 0;

    bool IsExitRequested() const;
    // The state the worker co-owns; a body that may outlive its owner keeps a copy.
    std::shared_ptr<ThreadControl> GetControl() const { return m_Control; }

    // Owned by the control block, so a terminated body may still unlock it.
    Mutex* m_ThreadMutex;

private:
    std::shared_ptr<ThreadControl> m_Control;
};
} // namespace TZ2
