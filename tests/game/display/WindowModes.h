#pragma once

#include <SDL.h>

#include "framework/Application.h"
#include "graphics/Renderer.h"
#include "window/GameWindowSDL.h"

// The ways a player has the game's picture on a screen larger than the
// game: at the game's own size, full screen (letter-boxed, scaled up), or in
// a window the player made larger (scaled up, with bars of its own).
enum class WindowMode
{
    GAME_SIZE,
    FULL_SCREEN,
    RESIZED,
};

inline const char* WindowModeLabel(WindowMode mode)
{
    switch (mode)
    {
    case WindowMode::FULL_SCREEN:
        return "full screen";
    case WindowMode::RESIZED:
        return "resized window";
    default:
        return "game size";
    }
}

// A resized window's size: a scale of 1.125 with bars above and below.
const int RESIZED_WIDTH = 1152;
const int RESIZED_HEIGHT = 900;

// The running game's window put in the mode, as a player's switch or a
// window manager's resize leaves it; false when the window did not follow.
inline bool UseWindowMode(WindowMode mode)
{
    using namespace TZ2;
    auto* window = g_App ? dynamic_cast<GameWindowSDL*>(g_App->m_GameWindow.get()) : nullptr;
    if (!window || !window->GetNativeWindow())
        return false;
    window->SetFullscreenTo(mode == WindowMode::FULL_SCREEN);
    if (mode == WindowMode::FULL_SCREEN)
        return window->IsFullscreen();
    if (window->IsFullscreen())
        return false;
    const int width = mode == WindowMode::RESIZED ? RESIZED_WIDTH : window->GetWidth();
    const int height = mode == WindowMode::RESIZED ? RESIZED_HEIGHT : window->GetHeight();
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
