#pragma once

#include "framework/GameWindow.h"

struct SDL_Window;

namespace TZ2
{
// The game window on SDL2: a window with an OpenGL 2.1 compatibility context
// (RGBA, 8 bits each, double-buffered) at the stored rectangle.
class GameWindowSDL : public GameWindow
{
public:
    // The parent handle is not used: the window is always top-level.
    GameWindowSDL(std::shared_ptr<MessageSender> bus, void* parent);
    ~GameWindowSDL() override;

    bool CreateGameWindow() override;
    void Show() override;
    void RemoveWindow() override;
    // Switches the native window and sends MSG_FULLSCREEN_CHANGED; a refused switch changes nothing.
    void SetFullscreenTo(bool fullscreen) override;
    void SetTitle(const std::string& title) override;
    void UpdateWindowBounds() override;
    Rectangle_t<int> CalcOuterWindowBounds() override;
    Rectangle_t<int> GetCurrentClientBounds() override;
    void ResetCursorToSelectedType() override;
    void SetDragAcceptFiles(bool accept) override { m_AcceptFiles = accept; }
    bool GLMakeCurrent() override;
    void GLFlush() override;

    SDL_Window* GetNativeWindow() const { return m_Window; }

private:
    SDL_Window* m_Window;
    void* m_Context;
    bool m_VideoStarted;
    bool m_AcceptFiles;
};
} // namespace TZ2
