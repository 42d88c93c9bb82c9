#include "platform/headless/HeadlessPlatform.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/Platform.h"

namespace TZ2
{
namespace Platform
{
uint32_t HeadlessPlatform::GetMilliseconds()
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void HeadlessPlatform::Sleep(unsigned long ms)
{
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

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

int HeadlessPlatform::DefaultAnswer(int style)
{
    switch (style)
    {
    case MSGSTYLE_YES_NO:
    case MSGSTYLE_YES_NO_CANCEL:
        return MSGRESULT_YES;
    default:
        return MSGRESULT_OK;
    }
}

int HeadlessPlatform::ShowMessageBox(const std::string& text, const std::string& caption, int style)
{
    std::fprintf(stderr, "[message box] %s\n%s\n", caption.c_str(), text.c_str());
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_MessageBoxCount;
    m_LastMessageBox = caption + ": " + text;
    if (m_Answers.empty())
        return DefaultAnswer(style);
    int answer = m_Answers.front();
    m_Answers.pop_front();
    return answer;
}

void HeadlessPlatform::WriteDiagnostic(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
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

HeadlessPlatform* GetHeadlessBackend() { return dynamic_cast<HeadlessPlatform*>(&GetBackend()); }
} // namespace Platform
} // namespace TZ2
