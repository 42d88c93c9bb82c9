/*
 * Answers the engine's system calls, most of them by forwarding to the installed back end. Back
 * end, clock, debug callback and window operations sit in atomic pointers that each call loads
 * afresh, so a newly installed one takes effect from the next call. An installed clock is asked
 * before the back end for time and sleeping. Dates, the host name, the arguments and the hangup
 * signal come straight from the C library and the system. Calls that are given a game window act
 * on it through the window operations, and leave it alone while none are set.
 */
#include "platform/Platform.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>

#include <netdb.h>
#include <signal.h>
#include <unistd.h>

#include "core/UTF8String.h"
#include "core/FoundationContext.h"
#include "platform/PlatformBackend.h"
#include "platform/PlatformBuildConfig.h"
#include "platform/PlatformWindow.h"
#include "platform/headless/HeadlessPlatform.h"

namespace TZ2
{
namespace Platform
{
namespace
{
// The owner keeps the back end alive; GetBackend reads only the atomic pointer beside it.
std::unique_ptr<iPlatformBackend> g_BackendOwner;
std::atomic<iPlatformBackend*> g_Backend{nullptr};

// The installed clock: the owner keeps it alive, readers on any thread take the raw pointer.
std::shared_ptr<iClock> g_ClockOwner;
std::atomic<iClock*> g_Clock{nullptr};

std::atomic<OutputDebugStringCallback> g_DebugCallback{nullptr};

// Main thread only, like the event pump that calls it.
SystemEventHandler g_EventHandler;

std::atomic<const WindowOperations*> g_WindowOperations{nullptr};
} // namespace

void SetWindowOperations(const WindowOperations* operations) { g_WindowOperations.store(operations); }

void InstallBackend(std::unique_ptr<iPlatformBackend> backend)
{
    // Publish the new pointer first, because the assignment below destroys the old back end. No
    // thread may still be using a reference it got from GetBackend at that point. Installing null
    // brings back the headless fallback.
    g_Backend.store(backend.get());
    g_BackendOwner = std::move(backend);
}

iPlatformBackend& GetBackend()
{
    if (iPlatformBackend* backend = g_Backend.load())
        return *backend;
    // Code that runs before main installs a back end (tools, static set-up) gets a headless one.
    static HeadlessPlatform fallback;
    // Built on the first call that finds no back end, and kept until the process exits, so
    // references to it stay valid after a real one is installed.
    return fallback;
}

void InstallClock(std::shared_ptr<iClock> clock)
{
    // The same order as in InstallBackend: readers must find the new clock before the owner lets
    // go of the old one.
    g_Clock.store(clock.get());
    g_ClockOwner = std::move(clock);
}

uint32_t MonotonicMilliseconds()
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // The cast keeps the low 32 bits: a reading of 2^32 + 5 ms comes out as 5.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void SleepThread(unsigned long ms)
{
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void WriteToStandardError(const std::string& text)
{
    // One fwrite holds the stream's lock for the whole text, so threads never interleave.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// ---- Time ----

uint32_t GetMilliseconds()
{
    if (iClock* clock = g_Clock.load())
        return clock->Milliseconds();
    return GetBackend().GetMilliseconds();
}

void Sleep(unsigned long ms)
{
    if (iClock* clock = g_Clock.load())
    {
        // A clock may decline, as iClock::Sleep does by default; the back end then does the
        // sleeping even though the time comes from the clock.
        if (clock->Sleep(ms))
            return;
    }
    GetBackend().Sleep(ms);
}

int GetTime() { return static_cast<int>(std::time(nullptr)); }

int GetDayOfYear()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_yday counts from 0, so 1 January gives 1 and 31 December of a leap year 366.
    return utc.tm_yday + 1;
}

void GetDate(int& year, int& month, int& day)
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 stand for January 2024.
    year = utc.tm_year + 1900;
    month = utc.tm_mon + 1;
    day = utc.tm_mday;
}

std::string GetDateAndTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    // strftime returns the length without the closing zero, which is what the string constructor
    // needs.
    size_t length = std::strftime(buffer, sizeof(buffer), "%Y-%b-%d %H:%M:%S", &local);
    return std::string(buffer, length);
}

void BeginHighTimeGranularity() {}

void EndHighTimeGranularity() {}

// ---- Main loop ----

bool DispatchOneSystemEvent()
{
    SDL_Event event;
    if (!GetBackend().PollEvent(event))
        return false;
    // Without a handler the event is still consumed and reported as true, so a loop that drains
    // the queue goes on to the next one.
    if (g_EventHandler)
        g_EventHandler(event);
    return true;
}

void SetSystemEventHandler(SystemEventHandler handler) { g_EventHandler = std::move(handler); }

void PostQuitMessage(int)
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    // Taken through GetMilliseconds, so an installed clock also stamps this event.
    event.quit.timestamp = GetMilliseconds();
    GetBackend().PushEvent(event);
}

namespace
{
// A signal handler may write this type safely; the handler does nothing else, and the note is
// never cleared.
volatile std::sig_atomic_t g_Hangup = 0;

void NoteHangup(int) { g_Hangup = 1; }
} // namespace

void CatchHangup()
{
    struct sigaction previous = {};
    // A null new action only reads the current one, so an ignored SIGHUP is left as it was.
    if (sigaction(SIGHUP, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        return;
    struct sigaction action = {};
    action.sa_handler = &NoteHangup;
    sigemptyset(&action.sa_mask);
    // Reads and writes in progress go on; the loop looks at the note.
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

bool HangupReceived() { return g_Hangup != 0; }

ManageLoop::ManageLoop() : m_Handle(nullptr) {}

ManageLoop::~ManageLoop() {}

// ---- Mouse ----

void GetCursorPos(const GameWindow*, int& x, int& y)
{
    GetBackend().GetMousePosition(x, y);
    // The context converts the position in place; without a context the back end's values are
    // returned unchanged.
    if (std::shared_ptr<FoundationContext> context = GetFoundationContext())
        context->MouseCoordsToLocal(x, y);
}

void SetCursorPos(GameWindow* window, int x, int y)
{
    const WindowOperations* operations = g_WindowOperations.load();
    // This changes the local copies of x and y, so the warp below gets the converted position.
    // Without a window or operations it gets the caller's values.
    if (window && operations)
        operations->mouseCoordsToWindow(window, x, y);
    GetBackend().WarpMouse(x, y);
}

// ---- Clipboard ----

void SetTextOnClipboard(GameWindow*, const std::string& text) { GetBackend().SetClipboardText(text); }

UTF8String GetTextFromClipboard(GameWindow*) { return UTF8String(GetBackend().GetClipboardText()); }

// ---- Display ----

int GetDisplayWidth() { return GetBackend().GetDisplayWidth(); }

int GetDisplayHeight() { return GetBackend().GetDisplayHeight(); }

int GetDisplayUnavailableHeight() { return GetBackend().GetDisplayUnavailableHeight(); }

int GetBitDepth() { return GetBackend().GetBitDepth(); }

int SetScreensaver(int) { return 0; }

// ---- Dialogs and shell ----

int TZMessageBox(const std::string& text, const std::string& caption, int style, void*)
{
    return GetBackend().ShowMessageBox(MessageBoxRequest::ForStyle(text, caption, style));
}

int TZMessageBoxBesideLine(const std::string& text, const std::string& caption, int style)
{
    MessageBoxRequest request = MessageBoxRequest::ForStyle(text, caption, style);
    request.SetSaidOnStandardError(true);
    return GetBackend().ShowMessageBox(request);
}

int DisplayAssertDialog(GameWindow* window, const std::string& description, const std::string& kind,
                        const std::string& file, int line, const std::string& function)
{
    // A modal box cannot be seen over a full-screen game.
    const WindowOperations* operations = g_WindowOperations.load();
    // The window is not put back to full screen after the box closes.
    if (window && operations)
        operations->setFullscreenTo(window, false);
    return GetBackend().ShowMessageBox(MessageBoxRequest::ForAssert(description, kind, file, line, function));
}

bool IsOpenableAddress(const std::string& url)
{
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd + 3 >= url.size())
        return false;
    std::string scheme;
    // Lower case makes "HTTPS" pass as well. The cast to unsigned char is needed because tolower
    // is undefined for negative values other than EOF.
    for (size_t i = 0; i < schemeEnd; ++i)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "http" && scheme != "https")
        return false;
    // No spaces, control or non-ASCII bytes, nor the characters an address never holds as they are.
    for (unsigned char c : url)
    {
        if (c <= 0x20 || c >= 0x7F)
            return false;
        if (std::string("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string::npos)
            return false;
    }
    return true;
}

void OpenInBrowser(GameWindow* window, const std::string& url)
{
    // The browser opens behind a full-screen game.
    const WindowOperations* operations = g_WindowOperations.load();
    if (window && operations && operations->isFullscreen(window))
        operations->setFullscreenTo(window, false);
    std::string address = url;
    // An address without a scheme is taken as http, so that it can pass the check below.
    if (address.find("://") == std::string::npos)
        address = "http://" + address;
    std::string cleaned;
    for (char c : address)
    {
        // Line breaks are dropped before the check, so an address wrapped over two lines is joined
        // and not refused; a space or tab inside it still is.
        if (c != '\n' && c != '\r')
            cleaned += c;
    }
    // Only web addresses reach the system's opener: other schemes could run or read local things.
    if (!IsOpenableAddress(cleaned))
    {
        WriteToStandardError("OpenInBrowser: refused to open \"" + cleaned + "\"\n");
        return;
    }
    GetBackend().OpenURL(cleaned);
}

bool SetWallpaper(const std::string&, eWallpaperStyle) { return false; }

bool CheckConnected()
{
    const std::string host = QUARRIX_CONNECT_HOST;
    if (host.empty())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only the name lookup is tested and no connection is made. The call blocks until the resolver
    // answers, and there is a list to free only when it succeeds.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return false;
    freeaddrinfo(found);
    return true;
}

std::string GetGameVersion() { return QUARRIX_GAME_VERSION; }

std::string GetComputerName()
{
    char name[256] = {0};
    // One byte less than the buffer is offered, so the last zero stays and the name is terminated
    // even if it was cut.
    if (gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return name;
}

std::vector<std::string> GetCommandLineArgs()
{
    // The arguments as the process received them, each ended by a zero byte.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    // If the file cannot be opened this is empty, and so is the result.
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < all.size())
    {
        // The bytes "game\0-a\0\0" give "game", "-a" and an empty argument, which is kept; the
        // first is the program path and is dropped below.
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    return arguments;
}

std::string GetPlatformIdentifier() { return "MAC"; }

// ---- Diagnostics ----

void OutputDebugString(const std::string& text, const std::string& category)
{
    if (category.empty())
        GetBackend().WriteDiagnostic(text);
    else
        GetBackend().WriteDiagnostic(category + "\n\t" + text);
    // Loaded once into a local, so a callback removed by another thread cannot turn null between
    // the test and the call. It gets the text without the category.
    if (OutputDebugStringCallback callback = g_DebugCallback.load())
        callback(text);
}

void OutputDebugStringFormat(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 1023 characters and a closing zero.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    OutputDebugString(buffer);
}

void SetOutputDebugStringCallback(OutputDebugStringCallback callback) { g_DebugCallback.store(callback); }
} // namespace Platform
} // namespace TZ2
