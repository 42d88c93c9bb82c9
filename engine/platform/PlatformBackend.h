#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <SDL_events.h>

#include "platform/MessageBoxRequest.h"

namespace TZ2
{
namespace Platform
{
// What a platform back end provides. The free functions of Platform.h forward
// here and keep the rules that do not depend on the back end; the back ends are
// headless/ (tests and tools, no window) and sdl/ (the game).
class iPlatformBackend
{
public:
    virtual ~iPlatformBackend() = default;

    // Called from any thread.
    virtual uint32_t GetMilliseconds() = 0;
    virtual void Sleep(unsigned long ms) = 0;
    // Writes diagnostic text as it is, in one piece.
    virtual void WriteDiagnostic(const std::string& text) = 0;
    // Called from any thread; a back end shows boxes on the main thread only.
    virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;

    // Main thread only from here on.
    virtual bool PollEvent(SDL_Event& event) = 0;
    virtual void PushEvent(const SDL_Event& event) = 0;

    // SDL_Keymod bits of the modifier keys held now.
    virtual unsigned GetModifierState() = 0;
    // The mouse position relative to the client area of the focused window.
    virtual void GetMousePosition(int& x, int& y) = 0;
    virtual void WarpMouse(int x, int y) = 0;

    virtual std::string GetClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;

    virtual int GetDisplayWidth() = 0;
    virtual int GetDisplayHeight() = 0;
    virtual int GetDisplayUnavailableHeight() = 0;
    virtual int GetBitDepth() = 0;

    // Opens an address that has already been checked to be http or https.
    virtual void OpenURL(const std::string& url) = 0;
};

// A clock that replaces the back end's for GetMilliseconds, so tests decide time.
class iClock
{
public:
    virtual ~iClock() = default;
    virtual uint32_t Milliseconds() const = 0;
    // Lets the clock take a Sleep in place of the back end; true when it did.
    virtual bool Sleep(unsigned long ms)
    {
        (void)ms;
        return false;
    }
};

// Installs the back end every Platform call goes to; the previous one is destroyed.
void InstallBackend(std::unique_ptr<iPlatformBackend> backend);
iPlatformBackend& GetBackend();

// Installs a clock in front of the back end's; null returns to the back end's clock.
void InstallClock(std::shared_ptr<iClock> clock);

// Shared by the back ends: the low 32 bits of the monotonic clock, sleeping
// (0 yields), and writing to stderr in one piece.
uint32_t MonotonicMilliseconds();
void SleepThread(unsigned long ms);
void WriteToStandardError(const std::string& text);

// The addresses OpenInBrowser accepts: http or https, with something after
// "://", made of characters that may stand in an address.
bool IsOpenableAddress(const std::string& url);
} // namespace Platform
} // namespace TZ2
