#pragma once

#include <string>
#include <thread>
#include <vector>

#include <SDL_messagebox.h>

#include "platform/PlatformBackend.h"

namespace TZ2
{
namespace Platform
{
// The game's back end on SDL2. It starts SDL's video and event subsystems for
// its lifetime. A display that refused the first start is asked again by each
// display query, which the game window needs before it opens (whether the
// window fits, where its middle is); while video is not started, display
// queries give 0, the clipboard stays empty and message boxes go to stderr.
// Video started by someone else (the game window) serves from then on.
class SdlPlatform : public iPlatformBackend
{
public:
    // Message boxes are shown only on the thread that constructs the back end.
    SdlPlatform();
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Started here, or since by anyone else.
    bool IsVideoAvailable() const;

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

    // Each starts video first when it is not running.
    int GetDisplayWidth() override;
    int GetDisplayHeight() override;
    int GetDisplayUnavailableHeight() override;
    int GetBitDepth() override;

    void OpenURL(const std::string& url) override;

    // SDL's buttons for a request: ids are the button indices, Return presses
    // the first and Escape the last. The titles point into the request.
    static std::vector<SDL_MessageBoxButtonData> ToSdlButtons(const MessageBoxRequest& request);

private:
    // True when video runs, started now or before by anyone.
    bool StartVideo();

    std::thread::id m_MainThread;
    // Started by this back end, which stops it again.
    bool m_VideoStarted;
    // The reason the last start failed, said when it first came.
    std::string m_VideoError;
    // Whether a box has failed to show, and why was said.
    bool m_SaidBoxesFail = false;
};
} // namespace Platform
} // namespace TZ2
