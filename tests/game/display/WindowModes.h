#pragma once

#include <string>

#include <SDL.h>

#include "framework/Application.h"
#include "graphics/Renderer.h"
#include "window/GameWindowSDL.h"

// The ways a player has the game's picture on a screen: at the game's own
// size, full screen (letter-boxed, scaled up), or in a window the player
// made another size (scaled, with bars of its own).
struct WindowMode
{
    enum eKind
    {
        GAME_SIZE,
        FULL_SCREEN,
        RESIZED,
    };
    eKind kind = GAME_SIZE;
    // A resized window's size.
    int width = 0;
    int height = 0;

    static WindowMode GameSize() { return WindowMode{GAME_SIZE, 0, 0}; }
    static WindowMode FullScreen() { return WindowMode{FULL_SCREEN, 0, 0}; }
    static WindowMode Resized(int width, int height) { return WindowMode{RESIZED, width, height}; }
};

// A resized window's size: a scale of 1.125 with bars above and below.
const int RESIZED_WIDTH = 1152;
const int RESIZED_HEIGHT = 900;

inline std::string WindowModeLabel(const WindowMode& mode)
{
    switch (mode.kind)
    {
    case WindowMode::FULL_SCREEN:
        return "full screen";
    case WindowMode::RESIZED:
        return "window of " + std::to_string(mode.width) + "x" + std::to_string(mode.height);
    default:
        return "game size";
    }
}

// The running game's window put in the mode, as a player's switch or a
// window manager's resize leaves it; false when the window did not follow.
inline bool UseWindowMode(const WindowMode& mode)
{
    using namespace TZ2;
    auto* window = g_App ? dynamic_cast<GameWindowSDL*>(g_App->m_GameWindow.get()) : nullptr;
    if (!window || !window->GetNativeWindow())
        return false;
    window->SetFullscreenTo(mode.kind == WindowMode::FULL_SCREEN);
    if (mode.kind == WindowMode::FULL_SCREEN)
        return window->IsFullscreen();
    if (window->IsFullscreen())
        return false;
    const int width = mode.kind == WindowMode::RESIZED ? mode.width : window->GetWidth();
    const int height = mode.kind == WindowMode::RESIZED ? mode.height : window->GetHeight();
    SDL_SetWindowSize(window->GetNativeWindow(), width, height);
    // What the game does on the window system's word of the new size.
    window->UpdateLetterBox();
    if (g_App->m_Renderer)
        g_App->m_Renderer->ForgetShownFrame();
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window->GetNativeWindow(), &drawableWidth, &drawableHeight);
    return drawableWidth == width && drawableHeight == height;
}
