#include "platform/Platform.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"

namespace TZ2
{
namespace Platform
{
namespace
{
std::unique_ptr<iPlatformBackend> g_BackendOwner;
std::atomic<iPlatformBackend*> g_Backend{nullptr};

// The installed clock: the owner keeps it alive, readers on any thread take the raw pointer.
std::shared_ptr<iClock> g_ClockOwner;
std::atomic<iClock*> g_Clock{nullptr};

std::atomic<OutputDebugStringCallback> g_DebugCallback{nullptr};
} // namespace

void InstallBackend(std::unique_ptr<iPlatformBackend> backend)
{
    g_Backend.store(backend.get());
    g_BackendOwner = std::move(backend);
}

iPlatformBackend& GetBackend()
{
    if (iPlatformBackend* backend = g_Backend.load())
        return *backend;
    // Code that runs before main installs a back end (tools, static set-up) gets a headless one.
    static HeadlessPlatform fallback;
    return fallback;
}

void InstallClock(std::shared_ptr<iClock> clock)
{
    g_Clock.store(clock.get());
    g_ClockOwner = std::move(clock);
}

uint32_t GetMilliseconds()
{
    if (iClock* clock = g_Clock.load())
        return clock->Milliseconds();
    return GetBackend().GetMilliseconds();
}

void Sleep(unsigned long ms) { GetBackend().Sleep(ms); }

std::string GetTextFromClipboardUtf8() { return GetBackend().GetClipboardText(); }

void SetTextOnClipboardUtf8(const std::string& text) { GetBackend().SetClipboardText(text); }

int TZMessageBox(const std::string& text, const std::string& caption, int style, void*)
{
    return GetBackend().ShowMessageBox(text, caption, style);
}

void OutputDebugString(const std::string& text, const std::string& category)
{
    if (category.empty())
        GetBackend().WriteDiagnostic(text);
    else
        GetBackend().WriteDiagnostic(category + "\n\t" + text);
    if (OutputDebugStringCallback callback = g_DebugCallback.load())
        callback(text);
}

void OutputDebugStringFormat(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    OutputDebugString(buffer);
}

void SetOutputDebugStringCallback(OutputDebugStringCallback callback) { g_DebugCallback.store(callback); }
} // namespace Platform
} // namespace TZ2
