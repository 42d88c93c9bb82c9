#pragma once

#include <deque>
#include <mutex>

#include "platform/PlatformBackend.h"

namespace TZ2
{
namespace Platform
{
// The back end for tests and tools: no window, no devices. Message boxes write
// their caption and text to stderr and answer with the style's first button, or
// with the next answer a test queued.
class HeadlessPlatform : public iPlatformBackend
{
public:
    uint32_t GetMilliseconds() override;
    void Sleep(unsigned long ms) override;

    std::string GetClipboardText() override;
    void SetClipboardText(const std::string& text) override;

    int ShowMessageBox(const std::string& text, const std::string& caption, int style) override;
    void WriteDiagnostic(const std::string& text) override;

    // The next message box returns this instead of its default.
    void QueueMessageBoxAnswer(int answer);
    // Message boxes shown so far, as "caption: text".
    int GetMessageBoxCount() const;
    std::string GetLastMessageBox() const;

    static int DefaultAnswer(int style);

private:
    mutable std::mutex m_Mutex;
    std::string m_Clipboard;
    std::deque<int> m_Answers;
    int m_MessageBoxCount = 0;
    std::string m_LastMessageBox;
};

// The installed headless back end, or null when another one is installed.
HeadlessPlatform* GetHeadlessBackend();
} // namespace Platform
} // namespace TZ2
