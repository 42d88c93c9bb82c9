#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "platform/PlatformBackend.h"

namespace TZ2
{
namespace Platform
{
// The back end for tests and tools: no window, no devices. Message boxes write
// their caption and text to stderr and answer with the first button, or with
// the next answer a test queued. Everything a test needs to set is settable.
class HeadlessPlatform : public iPlatformBackend
{
public:
    uint32_t GetMilliseconds() override;
    void Sleep(unsigned long ms) override;
    void WriteDiagnostic(const std::string& text) override;
    int ShowMessageBox(const MessageBoxRequest& request) override;

    bool PollEvent(SDL_Event& event) override;
    void PushEvent(const SDL_Event& event) override;

    unsigned GetModifierState() override;
    void GetMousePosition(int& x, int& y) override;
    void WarpMouse(int x, int y) override;

    std::string GetClipboardText() override;
    void SetClipboardText(const std::string& text) override;

    int GetDisplayWidth() override;
    int GetDisplayHeight() override;
    int GetDisplayUnavailableHeight() override;
    int GetBitDepth() override;

    void OpenURL(const std::string& url) override;

    // ---- Settings and records for tests ----
    // The next message box returns this instead of its default.
    void QueueMessageBoxAnswer(int answer);
    // Message boxes shown so far; the last as "caption: text".
    int GetMessageBoxCount() const;
    std::string GetLastMessageBox() const;

    void SetModifierState(unsigned keymod);
    void SetMousePosition(int x, int y);
    void SetDisplay(int width, int height, int unavailableHeight);
    // Addresses that OpenURL was asked to open, in order.
    std::vector<std::string> GetOpenedAddresses() const;
    // Events waiting in the queue.
    size_t GetPendingEventCount() const;

private:
    mutable std::mutex m_Mutex;
    std::string m_Clipboard;
    std::deque<int> m_Answers;
    int m_MessageBoxCount = 0;
    std::string m_LastMessageBox;
    std::deque<SDL_Event> m_Events;
    unsigned m_ModifierState = 0;
    int m_MouseX = 0;
    int m_MouseY = 0;
    int m_DisplayWidth = 1280;
    int m_DisplayHeight = 1024;
    int m_UnavailableHeight = 22;
    std::vector<std::string> m_OpenedAddresses;
};

// The installed headless back end, or null when another one is installed.
HeadlessPlatform* GetHeadlessBackend();
} // namespace Platform
} // namespace TZ2
