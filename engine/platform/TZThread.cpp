#include "platform/TZThread.h"

#include <system_error>
#include <thread>

#include "platform/Platform.h"

namespace TZ2
{
TZThread::TZThread() : m_ThreadMutex(nullptr), m_Control(std::make_shared<ThreadControl>())
{
    m_ThreadMutex = m_Control->GetThreadMutex();
}

TZThread::~TZThread()
{
    // Not Terminate: a body that still runs would go on using this object.
    m_Control->EndTaskAndWaitForBody();
}

void TZThread::Start()
{
    if (m_Control->IsRunning())
        return;
    uint32_t taskId = m_Control->BeginTask();
    std::shared_ptr<ThreadControl> control = m_Control;
    try
    {
        // Detached from the start: after Run returns the worker touches only its
        // control block, so nothing needs to wait for the std::thread itself.
        std::thread([this, control, taskId]() {
            Platform::ManageLoop scope;
            if (!control->BodyStarted(taskId))
                return; // terminated before it began
            Run();
            control->BodyEnded(taskId);
        }).detach();
    }
    catch (const std::system_error& error)
    {
        Platform::OutputDebugString(std::string("Thread could not start: ") + error.what() + "\n");
        m_Control->AbandonTask(taskId);
    }
}

bool TZThread::Join(uint64_t timeout)
{
    const uint32_t start = Platform::GetMilliseconds();
    while (IsRunning())
    {
        Resume();
        if (timeout != NO_TIMEOUT && GetElapsedTime(start) >= timeout)
        {
            Terminate();
            return false;
        }
        Platform::Sleep(1);
    }
    return true;
}

void TZThread::Suspend(int64_t ms) { m_Control->SetSleepRequest(ms); }

void TZThread::Resume()
{
    m_Control->SetSleepRequest(0);
    if (!IsCurrentThread())
        Platform::Sleep(0);
}

void TZThread::Terminate() { m_Control->EndTask(); }

void TZThread::ExitThreadLoop() { m_Control->RequestExit(); }

bool TZThread::IsRunning() const { return m_Control->IsRunning(); }

bool TZThread::IsCurrentThread() const { return m_Control->IsWorkerThread(); }

void TZThread::WaitIfSuspendRequested() { m_Control->WaitIfSuspendRequested(); }

uint64_t TZThread::GetElapsedTime(uint64_t since) const
{
    // The clock wraps every 2^32 ms; the difference modulo 2^32 stays right across the wrap.
    return static_cast<uint32_t>(Platform::GetMilliseconds() - static_cast<uint32_t>(since));
}

uint64_t TZThread::GetStartTime() const { return m_Control->GetStartTime(); }

uint64_t TZThread::GetEndTime() const { return m_Control->GetEndTime(); }

bool TZThread::IsExitRequested() const { return m_Control->IsExitRequested(); }
} // namespace TZ2
