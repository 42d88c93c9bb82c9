#pragma once

#include <cstdint>
#include <string>

namespace TZ2
{
class UTF8String;

// Buttons of a message box.
enum eMessageStyle
{
    MSGSTYLE_OK = 0,
    MSGSTYLE_OK_CANCEL = 1,
    MSGSTYLE_YES_NO = 2,
    MSGSTYLE_YES_NO_CANCEL = 3,
};

// Results of a message box.
enum eMessageResult
{
    MSGRESULT_OK = 0,
    MSGRESULT_CANCEL = 1,
    MSGRESULT_YES = 2,
    MSGRESULT_NO = 3,
};

// The engine's one door to the operating system. Every call forwards to the
// installed back end (see PlatformBackend.h).
namespace Platform
{
typedef void (*OutputDebugStringCallback)(const std::string& text);

// Milliseconds since an arbitrary start; wraps to 0 after 2^32 - 1.
uint32_t GetMilliseconds();
// Blocks the calling thread; Sleep(0) yields.
void Sleep(unsigned long ms);

std::string GetTextFromClipboardUtf8();
void SetTextOnClipboardUtf8(const std::string& text);

// A modal box; returns one of eMessageResult.
int TZMessageBox(const std::string& text, const std::string& caption, int style, void* parent = nullptr);

// Diagnostics on the standard error: the text alone, or "category\n\ttext".
void OutputDebugString(const std::string& text, const std::string& category = std::string());
void OutputDebugStringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetOutputDebugStringCallback(OutputDebugStringCallback callback);
} // namespace Platform
} // namespace TZ2
