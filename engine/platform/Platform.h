#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

union SDL_Event;

namespace TZ2
{
class UTF8String;
class GameWindow;

// The engine's ids of special keys. Other keys have KEY_NONE and travel as characters.
enum eSysKey
{
    KEY_NONE = 0,
    KEY_BACKSPACE = 1,
    KEY_TAB = 2,
    KEY_DELETE = 4,
    KEY_RETURN = 5,
    KEY_SHIFT = 6,
    KEY_LEFT_SHIFT = 7,
    KEY_RIGHT_SHIFT = 8,
    KEY_CONTROL = 9,
    KEY_LEFT_CONTROL = 10,
    KEY_RIGHT_CONTROL = 11,
    KEY_ALT = 12,
    KEY_LEFT_ALT = 13,
    KEY_RIGHT_ALT = 14,
    KEY_ESCAPE = 16,
    KEY_SPACE = 17,
    KEY_END = 18,
    KEY_HOME = 19,
    KEY_LEFT = 20,
    KEY_UP = 21,
    KEY_RIGHT = 22,
    KEY_DOWN = 23,
    KEY_COMMAND = 26,
    KEY_CAPS_LOCK = 30,
    KEY_NUMPAD_0 = 33,
    KEY_NUMPAD_1 = 34,
    KEY_NUMPAD_2 = 35,
    KEY_NUMPAD_3 = 36,
    KEY_NUMPAD_4 = 37,
    KEY_NUMPAD_5 = 38,
    KEY_NUMPAD_6 = 39,
    KEY_NUMPAD_7 = 40,
    KEY_NUMPAD_8 = 41,
    KEY_NUMPAD_9 = 42,
    KEY_NUMPAD_MULTIPLY = 43,
    KEY_NUMPAD_ADD = 44,
    KEY_NUMPAD_SUBTRACT = 46,
    KEY_NUMPAD_DECIMAL = 47,
    KEY_NUMPAD_DIVIDE = 48,
    KEY_F1 = 53,
    KEY_F2 = 54,
    KEY_F3 = 55,
    KEY_F4 = 56,
    KEY_F5 = 57,
    KEY_F6 = 58,
    KEY_F7 = 59,
    KEY_F8 = 60,
    KEY_F9 = 61,
    KEY_F10 = 62,
    KEY_F11 = 63,
    KEY_F12 = 64,
    KEY_F13 = 65,
    KEY_F14 = 66,
    KEY_F15 = 67,
    KEY_F16 = 68,
    KEY_F17 = 69,
    KEY_F18 = 70,
    KEY_F19 = 71,
    KEY_F20 = 72,
};

// Which of several keys of the same meaning produced a key event.
enum eKeyLocation
{
    KEY_LOCATION_STANDARD = 0,
    KEY_LOCATION_LEFT = 1,
    KEY_LOCATION_RIGHT = 2,
    KEY_LOCATION_NUMPAD = 3,
};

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

// Results of the assertion dialog.
enum eAssertResult
{
    ASSERT_DEBUG = 200,
    ASSERT_IGNORE = 201,
    ASSERT_QUIT = 203,
};

// How a desktop picture is placed.
enum eWallpaperStyle
{
    WALLPAPER_CENTERED = 0,
    WALLPAPER_TILED = 1,
    WALLPAPER_STRETCHED = 2,
};

// The engine's one door to the operating system. Every call forwards to the
// installed back end (see PlatformBackend.h).
namespace Platform
{
typedef void (*OutputDebugStringCallback)(const std::string& text);
typedef std::function<void(const SDL_Event&)> SystemEventHandler;

// ---- Time ----
// Low 32 bits of a monotonic millisecond clock; wraps to 0 after 2^32 - 1.
// Differences of two readings are taken modulo 2^32.
uint32_t GetMilliseconds();
// Blocks the calling thread; Sleep(0) yields.
void Sleep(unsigned long ms);
// Wall-clock seconds since 1970.
int GetTime();
// Day of the year (1 to 366) and the Gregorian date, in UTC.
int GetDayOfYear();
void GetDate(int& year, int& month, int& day);
// Local date and time as "%Y-%b-%d %H:%M:%S".
std::string GetDateAndTime();
// Fine timer resolution needs no request on this platform.
void BeginHighTimeGranularity();
void EndHighTimeGranularity();

// ---- Main loop ----
// Takes at most one pending system event, without waiting, and hands it to the
// registered handler (dropped when none is registered). True if there was one.
bool DispatchOneSystemEvent();
// The platform window registers where system events go; an empty handler drops them.
void SetSystemEventHandler(SystemEventHandler handler);
// Asks the main loop to quit: queues a quit event. The code is not used.
void PostQuitMessage(int code);
// From now on a hangup (SIGHUP: the terminal the program was started from is
// gone) is noted for the main loop instead of ending the process at once. A
// hangup the parent set to be ignored (nohup) stays ignored.
void CatchHangup();
// Whether a hangup came since CatchHangup. Safe on any thread.
bool HangupReceived();

// Scope of one pass of a loop. Nothing needs releasing per pass on this platform.
class ManageLoop
{
public:
    ManageLoop();
    ~ManageLoop();
    ManageLoop(const ManageLoop&) = delete;
    ManageLoop& operator=(const ManageLoop&) = delete;

private:
    void* m_Handle;
};

// ---- Keys and mouse ----
// SDL scancode to eSysKey, by physical key; 0 for keys without an id.
int GetTZKey(int scancode);
// eSysKey to SDL scancode; 0 for ids without a key.
int GetSystemKeyId(int key);
// Whether a shift, control or alt key is held now; every other id gives false.
bool IsKeyDown(int key);
// The mouse position relative to the game window's client area.
void GetCursorPos(const GameWindow* window, int& x, int& y);
void SetCursorPos(GameWindow* window, int x, int y);

// ---- Clipboard ----
void SetTextOnClipboard(GameWindow* window, const std::string& text);
UTF8String GetTextFromClipboard(GameWindow* window);

// ---- Display ----
int GetDisplayWidth();
int GetDisplayHeight();
// Height at the top of the display a window cannot use.
int GetDisplayUnavailableHeight();
int GetBitDepth();
int SetScreensaver(int value);

// ---- Dialogs and shell ----
// A modal box; returns one of eMessageResult. Off the main thread the text goes
// to stderr and the first button's result is returned.
int TZMessageBox(const std::string& text, const std::string& caption, int style, void* parent = nullptr);
// The same for a text a line on stderr has already given: a box that cannot be
// shown writes nothing more.
int TZMessageBoxBesideLine(const std::string& text, const std::string& caption, int style);
// Returns one of eAssertResult.
int DisplayAssertDialog(GameWindow* window, const std::string& description, const std::string& kind,
                        const std::string& file, int line, const std::string& function);
// Opens a web address in the browser; only http and https addresses are opened.
void OpenInBrowser(GameWindow* window, const std::string& url);
bool SetWallpaper(const std::string& path, eWallpaperStyle style);
// Whether the maker's host (a build setting) resolves; false when none is set.
bool CheckConnected();
std::string GetGameVersion();
std::string GetComputerName();
// The process's arguments without the program path.
std::vector<std::string> GetCommandLineArgs();
// "MAC": string keys with that suffix stay valid.
std::string GetPlatformIdentifier();

// ---- Diagnostics ----
// The text alone, or "category\n\ttext"; no line end is added. Safe on any thread.
void OutputDebugString(const std::string& text, const std::string& category = std::string());
void OutputDebugStringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetOutputDebugStringCallback(OutputDebugStringCallback callback);
} // namespace Platform
} // namespace TZ2
