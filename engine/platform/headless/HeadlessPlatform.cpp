/*
 * Answers the engine's platform calls from memory: what a test sets is handed to the engine, and
 * what the engine does is recorded for the test to read. Events, queued message box answers and
 * opened addresses are kept in order, first in, first out for the two queues. This state is read
 * and written under the single mutex m_Mutex, so a test and the engine's threads may call in at
 * once. Time, sleeping and diagnostics are passed on to shared platform functions without that
 * lock.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "platform/Platform.h"

namespace TZ2
{
namespace Platform
{
uint32_t HeadlessPlatform::GetMilliseconds() { return MonotonicMilliseconds(); }

void HeadlessPlatform::Sleep(unsigned long ms) { SleepThread(ms); }

void HeadlessPlatform::WriteDiagnostic(const std::string& text) { WriteToStandardError(text); }

int HeadlessPlatform::ShowMessageBox(const MessageBoxRequest& request)
{
    // Written before the lock is taken, so other threads are not held up by the output.
    if (!request.IsSaidOnStandardError())
        WriteToStandardError(request.AsLine());
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_MessageBoxCount;
    m_LastMessageBox = request.GetCaption() + ": " + request.GetText();
    // The box is counted and recorded even when no answer is queued. With 2 and 0 queued, the
    // first box returns 2, the second 0, and the third its request's default.
    if (m_Answers.empty())
        return request.DefaultResult();
    int answer = m_Answers.front();
    m_Answers.pop_front();
    return answer;
}

bool HeadlessPlatform::PollEvent(SDL_Event& event)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Never waits: an empty queue gives false at once and leaves the caller's event as it was.
    if (m_Events.empty())
        return false;
    event = m_Events.front();
    m_Events.pop_front();
    return true;
}

void HeadlessPlatform::PushEvent(const SDL_Event& event)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Events.push_back(event);
}

unsigned HeadlessPlatform::GetModifierState()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ModifierState;
}

void HeadlessPlatform::GetMousePosition(int& x, int& y)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    x = m_MouseX;
    y = m_MouseY;
}

// Only the stored position changes; no motion event is queued for it.
void HeadlessPlatform::WarpMouse(int x, int y) { SetMousePosition(x, y); }

std::string HeadlessPlatform::GetClipboardText()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Clipboard;
}

void HeadlessPlatform::SetClipboardText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Clipboard = text;
}

int HeadlessPlatform::GetDisplayWidth()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_DisplayWidth;
}

int HeadlessPlatform::GetDisplayHeight()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_DisplayHeight;
}

int HeadlessPlatform::GetDisplayUnavailableHeight()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_UnavailableHeight;
}

int HeadlessPlatform::GetBitDepth() { return 32; }

void HeadlessPlatform::OpenURL(const std::string& url)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_OpenedAddresses.push_back(url);
}

void HeadlessPlatform::QueueMessageBoxAnswer(int answer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Answers.push_back(answer);
}

int HeadlessPlatform::GetMessageBoxCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MessageBoxCount;
}

std::string HeadlessPlatform::GetLastMessageBox() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastMessageBox;
}

void HeadlessPlatform::SetModifierState(unsigned keymod)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ModifierState = keymod;
}

void HeadlessPlatform::SetMousePosition(int x, int y)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_MouseX = x;
    m_MouseY = y;
}

void HeadlessPlatform::SetDisplay(int width, int height, int unavailableHeight)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_DisplayWidth = width;
    m_DisplayHeight = height;
    m_UnavailableHeight = unavailableHeight;
}

// Returns a copy made under the lock, so the caller can walk through it while OpenURL goes on
// adding.
std::vector<std::string> HeadlessPlatform::GetOpenedAddresses() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_OpenedAddresses;
}

size_t HeadlessPlatform::GetPendingEventCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Events.size();
}

HeadlessPlatform* GetHeadlessBackend() { return dynamic_cast<HeadlessPlatform*>(&GetBackend()); }
} // namespace Platform
} // namespace TZ2
