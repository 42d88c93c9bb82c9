#pragma once

#include <map>
#include <string>

#include "window/GameWindow.h"

struct SDL_Window;
struct SDL_Cursor;

namespace TZ2
{
// The game window on SDL2: one OpenGL window (2.1 compatibility context, RGBA
// 8 bits each, 16-bit depth, 8-bit stencil, double-buffered) at the stored
// rectangle. Full screen covers the desktop without a mode switch: through the
// window manager, or, where none runs, by a borderless window over the whole
// display. The game's picture is letter-boxed into the window's real size and
// mouse positions are mapped back.
class GameWindowSDL : public GameWindow
{
public:
    // Where the game's picture lies in a drawable of another size.
    struct LetterBox
    {
        // Drawable pixels per view pixel.
        float scale;
        // The picture in GL's terms: x from the left, y from the bottom.
        Rectangle_t<int> viewport;
        // Window position times mouse scale, minus the offset, gives the game position.
        float mouseScale;
        float offsetX;
        float offsetY;
    };

    // The largest scale at which the game fits, centred; bars fill the rest.
    static LetterBox ComputeLetterBox(int drawableWidth, int drawableHeight, int gameWidth, int gameHeight);

    // The parent handle is not used: the window is always top-level.
    GameWindowSDL(std::shared_ptr<MessageSender> bus, void* parent);
    ~GameWindowSDL() override;

    bool CreateGameWindow() override;
    void Show() override;
    void RemoveWindow() override;
    // Switches the native window and sends MSG_FULLSCREEN_CHANGED; a refused
    // switch changes nothing and sends nothing.
    void SetFullscreenTo(bool fullscreen) override;
    void SetTitle(const std::string& title) override;
    bool SetIcon(const std::string& file) override;
    void UpdateWindowBounds() override;
    Rectangle_t<int> CalcOuterWindowBounds() override;
    Rectangle_t<int> GetCurrentClientBounds() override;
    void ResetCursorToSelectedType() override;
    void RestoreCustomCursor() override;
    void SetDragAcceptFiles(bool accept) override { m_AcceptFiles = accept; }
    bool GLMakeCurrent() override;
    void GLFlush() override;
    // From GLX where the context is GLX's and offers the buffer age, 1 for
    // Mesa's software rasterisers under GLX (they keep the back buffer at
    // a swap); else 0.
    int GetBackBufferAge() override;
    bool HoldsShownFrame() const override { return m_SwapsSinceResize >= SWAPS_TO_SETTLE; }
    Rectangle_t<int> GetViewport() const override;
    Rectangle_t<int> GetDrawableBox() const override;

    // Fits the picture and the mouse mapping to the window's present size as
    // the window system has it; called after a switch and whenever the native
    // window may have changed size (a window manager carries a switch out later).
    void UpdateLetterBox();
    // Brings the window to the front with the keyboard focus.
    void Raise();

    SDL_Window* GetNativeWindow() const { return m_Window; }
    // The GL context the renderer draws with; null before the window exists.
    void* GetContext() const { return m_Context; }
    // What the last cursor change put on screen: "arrow", "sizeall", "hand",
    // "ibeam", "wait", "no", "hidden" or "custom"; empty before the first.
    const std::string& GetAppliedCursor() const { return m_AppliedCursor; }

protected:
    // The native part of a full-screen switch; false when the system refused it.
    virtual bool SwitchNativeFullscreen(bool fullscreen);

private:
    // Full screen without a window manager; false, windowed as before, when
    // the window did not come to cover the display.
    bool CoverDisplay();
    // Shows the cursor of the current type, system or custom.
    void ResetCursor();
    void SetSystemCursor(int id, const char* name);
    void FreeCursors();

    SDL_Window* m_Window;
    void* m_Context;
    bool m_VideoStarted;
    bool m_AcceptFiles;
    // Full screen made by CoverDisplay rather than by SDL.
    bool m_Covering;
    Rectangle_t<int> m_Viewport;
    Rectangle_t<int> m_Drawable;
    std::map<int, SDL_Cursor*> m_SystemCursors;
    SDL_Cursor* m_CustomCursor;
    // The custom cursor and its frame that m_CustomCursor shows.
    const void* m_CustomCursorSource;
    int m_CustomCursorFrame;
    std::string m_AppliedCursor;
    // Swaps since the drawable last changed size, up to SWAPS_TO_SETTLE: the
    // driver may give the back buffer its new size only after the next swap,
    // losing what was drawn, so until then neither the buffer nor the window
    // need hold the frame presented.
    static const int SWAPS_TO_SETTLE = 2;
    int m_SwapsSinceResize = 0;
    // GLX's buffer age query, looked up once per context (null without it).
    bool m_BufferAgeLookedUp = false;
    void* m_QueryBufferAge = nullptr;
};
} // namespace TZ2
