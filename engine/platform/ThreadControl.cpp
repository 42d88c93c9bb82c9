/*
 * Keeps the state that a thread's owner and its worker share. BeginTask issues an id, and the
 * worker passes it to BodyStarted and BodyEnded, which act only while it is still current. An id
 * of 0 means no task, and the id changes only under m_Bookkeeping.
 */
#include "platform/ThreadControl.h"

#include <chrono>

#include "platform/Platform.h"

namespace TZ2
{
ThreadControl::ThreadControl()
    : m_LastTaskId(0), m_StartedTaskId(0), m_TaskId(0), m_WorkerThread(std::thread::id()), m_Exit(false),
      m_SleepRequest(0), m_StartTime(UNSET_TIME), m_EndTime(UNSET_TIME), m_ThreadMutex(Mutex::Create("ThreadMutex"))
{
}

ThreadControl::~ThreadControl() = default;

bool ThreadControl::IsWorkerThread() const
{
    // The stored thread id outlives its task, so it counts only while a task runs.
    return IsRunning() && m_WorkerThread.load() == std::this_thread::get_id();
}

void ThreadControl::WaitIfSuspendRequested() const
{
    // The request is read again after each sleep, so with steps of 50 ms a resume is noticed after
    // about 50 ms at most.
    for (int64_t request = m_SleepRequest.load(); request > 0; request = m_SleepRequest.load())
        Platform::Sleep(static_cast<uint32_t>(request));
}

uint32_t ThreadControl::BeginTask()
{
    std::lock_guard<std::mutex> lock(m_Bookkeeping);
    // 0 is kept for "no task", so a wrapping counter skips it.
    if (++m_LastTaskId == 0)
        ++m_LastTaskId;
    m_StartTime.store(UNSET_TIME);
    m_EndTime.store(UNSET_TIME);
    m_WorkerThread.store(std::thread::id());
    m_TaskId.store(m_LastTaskId, std::memory_order_release);
    return m_LastTaskId;
}

void ThreadControl::AbandonTask(uint32_t taskId)
{
    std::lock_guard<std::mutex> lock(m_Bookkeeping);
    if (m_TaskId.load() == taskId)
        m_TaskId.store(0, std::memory_order_release);
}

bool ThreadControl::BodyStarted(uint32_t taskId)
{
    std::lock_guard<std::mutex> lock(m_Bookkeeping);
    if (m_TaskId.load() != taskId)
        return false;
    m_WorkerThread.store(std::this_thread::get_id());
    m_StartTime.store(Platform::GetMilliseconds());
    m_StartedTaskId = taskId;
    return true;
}

void ThreadControl::BodyEnded(uint32_t taskId)
{
    std::lock_guard<std::mutex> lock(m_Bookkeeping);
    // If task 3 was terminated and task 4 has begun, the late end of body 3 must not end task 4.
    if (m_TaskId.load() != taskId)
        return;
    m_EndTime.store(Platform::GetMilliseconds());
    m_TaskId.store(0, std::memory_order_release);
    m_BodyEnded.notify_all();
}

bool ThreadControl::EndTask()
{
    std::lock_guard<std::mutex> lock(m_Bookkeeping);
    if (m_TaskId.load() == 0)
        return false;
    m_EndTime.store(Platform::GetMilliseconds());
    m_TaskId.store(0, std::memory_order_release);
    return true;
}

void ThreadControl::EndTaskAndWaitForBody()
{
    std::unique_lock<std::mutex> lock(m_Bookkeeping);
    const uint32_t task = m_TaskId.load();
    if (task == 0)
        return;
    // Waiting for its own body would never end.
    if (m_StartedTaskId != task || m_WorkerThread.load() == std::this_thread::get_id())
    {
        // Not begun, or ended by its own body: nothing runs against the owner afterwards.
        m_EndTime.store(Platform::GetMilliseconds());
        m_TaskId.store(0, std::memory_order_release);
        return;
    }
    m_Exit.store(true);
    // Lets a suspended body leave its sleep loop and see the exit flag.
    m_SleepRequest.store(0);
    const auto ended = [this, task] { return m_TaskId.load() != task; };
    // The wait releases m_Bookkeeping, which BodyEnded needs. Ten seconds only bring the message;
    // the wait then goes on without limit.
    if (!m_BodyEnded.wait_for(lock, std::chrono::seconds(10), ended))
    {
        Platform::OutputDebugString("A worker thread's owner is being destroyed; still waiting for its body to end.\n");
        m_BodyEnded.wait(lock, ended);
    }
}
} // namespace TZ2
