#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace TZ2
{
namespace Platform
{
// What a platform back end provides. The free functions of Platform.h forward
// here; the back ends are headless/ (tests, no window) and sdl/ (the game).
class iPlatformBackend
{
public:
    virtual ~iPlatformBackend() = default;

    virtual uint32_t GetMilliseconds() = 0;
    virtual void Sleep(unsigned long ms) = 0;

    virtual std::string GetClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;

    virtual int ShowMessageBox(const std::string& text, const std::string& caption, int style) = 0;

    // Writes diagnostic text as it is, without adding anything.
    virtual void WriteDiagnostic(const std::string& text) = 0;
};

// A clock that replaces the back end's for GetMilliseconds, so tests decide time.
class iClock
{
public:
    virtual ~iClock() = default;
    virtual uint32_t Milliseconds() const = 0;
};

// Installs the back end every Platform call goes to; the previous one is destroyed.
void InstallBackend(std::unique_ptr<iPlatformBackend> backend);
iPlatformBackend& GetBackend();

// Installs a clock in front of the back end's; null returns to the back end's clock.
void InstallClock(std::shared_ptr<iClock> clock);
} // namespace Platform
} // namespace TZ2
