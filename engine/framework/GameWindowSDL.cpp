/*
 * Creates and drives an SDL2 window with its OpenGL context, applying the rectangle, title and
 * fullscreen flag held by the object to it. CreateGameWindow has to succeed before the native
 * calls have a target; until then the methods fall back on the stored values or do nothing. The
 * window is created hidden, so Show is a separate step. RemoveWindow tears everything down and
 * leaves the object ready for another CreateGameWindow.
 */
#include "framework/GameWindowSDL.h"

#include <SDL.h>

#include "framework/Message.h"
#include "platform/Platform.h"

namespace TZ2
{
GameWindowSDL::GameWindowSDL(std::shared_ptr<MessageSender> bus, void*)
    : GameWindow(std::move(bus)), m_Window(nullptr), m_Context(nullptr), m_VideoStarted(false), m_AcceptFiles(false)
{
}

GameWindowSDL::~GameWindowSDL() { RemoveWindow(); }

bool GameWindowSDL::CreateGameWindow()
{
    if (m_Window)
        return true;
    // SDL counts subsystem starts. The flag pairs one start with one quit in RemoveWindow, even
    // when a later step fails and creation is tried again.
    if (!m_VideoStarted)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            Platform::OutputDebugString(std::string("SDL video could not start: ") + SDL_GetError() + "\n");
            return false;
        }
        m_VideoStarted = true;
    }
    // SDL keeps these attributes globally and reads them when the window and context are made, so
    // they are reset and set before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer never uses a depth or stencil buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (m_Fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    m_Window = SDL_CreateWindow(m_Title.c_str(), m_Left, m_Top, m_Width, m_Height, flags);
    if (!m_Window)
    {
        Platform::OutputDebugString(std::string("SDL_CreateWindow failed: ") + SDL_GetError() + "\n");
        return false;
    }
    m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context)
    {
        // Logged before the window is destroyed, since another SDL call could replace the error
        // text.
        Platform::OutputDebugString(std::string("SDL_GL_CreateContext failed: ") + SDL_GetError() + "\n");
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
        return false;
    }
    return true;
}

void GameWindowSDL::Show()
{
    if (m_Window)
        SDL_ShowWindow(m_Window);
}

void GameWindowSDL::RemoveWindow()
{
    // The context goes before the window it was made for, and the video subsystem last. Clearing
    // each member makes a repeated call harmless, such as the destructor's after an explicit
    // removal.
    if (m_Context)
    {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
        m_Context = nullptr;
    }
    if (m_Window)
    {
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
    }
    if (m_VideoStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_VideoStarted = false;
    }
}

void GameWindowSDL::SetFullscreenTo(bool fullscreen)
{
    if (fullscreen == m_Fullscreen)
        return;
    // The native switch comes first, so listeners of the message find the window already switched.
    // Without a window only the stored state and the message follow.
    if (m_Window && SDL_SetWindowFullscreen(m_Window, fullscreen ? SDL_WINDOW_FULLSCREEN : 0) != 0)
    {
        Platform::OutputDebugString(std::string("SDL_SetWindowFullscreen failed: ") + SDL_GetError() + "\n");
        return;
    }
    SetFullscreen(fullscreen);
    Send(MSG_FULLSCREEN_CHANGED, fullscreen);
}

void GameWindowSDL::SetTitle(const std::string& title)
{
    GameWindow::SetTitle(title);
    if (m_Window)
        SDL_SetWindowTitle(m_Window, title.c_str());
}

void GameWindowSDL::UpdateWindowBounds()
{
    if (!m_Window)
        return;
    SDL_SetWindowPosition(m_Window, m_Left, m_Top);
    SDL_SetWindowSize(m_Window, m_Width, m_Height);
}

Rectangle_t<int> GameWindowSDL::CalcOuterWindowBounds()
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // Without a window manager, or before the window exists, there is no frame.
    if (!m_Window || SDL_GetWindowBordersSize(m_Window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    // A client area at (100, 100) of 800x600 with borders of 30 on top and 8 elsewhere gives (92,
    // 70) and 816x638.
    return Rectangle_t<int>(m_Left - left, m_Top - top, m_Width + left + right, m_Height + top + bottom);
}

Rectangle_t<int> GameWindowSDL::GetCurrentClientBounds()
{
    if (!m_Window)
        return Rectangle_t<int>(m_Left, m_Top, m_Width, m_Height);
    Rectangle_t<int> bounds;
    SDL_GetWindowPosition(m_Window, &bounds.x, &bounds.y);
    SDL_GetWindowSize(m_Window, &bounds.width, &bounds.height);
    return bounds;
}

void GameWindowSDL::ResetCursorToSelectedType() { SelectCursorType(); }

bool GameWindowSDL::GLMakeCurrent()
{
    return m_Window && m_Context && SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(m_Context)) == 0;
}

void GameWindowSDL::GLFlush()
{
    if (m_Window)
        SDL_GL_SwapWindow(m_Window);
}
} // namespace TZ2
