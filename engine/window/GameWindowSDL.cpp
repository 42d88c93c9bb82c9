#include "window/GameWindowSDL.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "window/CustomCursor.h"
#include "window/IconPicture.h"
#include "window/X11Window.h"
#include "message/Message.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
// Cursor types and what stands for them; SDL has no open hand.
struct CursorShape
{
    int type;
    SDL_SystemCursor id;
    const char* name;
};

const CursorShape g_CursorShapes[] = {
    {1, SDL_SYSTEM_CURSOR_SIZEALL, "sizeall"}, {2, SDL_SYSTEM_CURSOR_HAND, "hand"},
    {3, SDL_SYSTEM_CURSOR_IBEAM, "ibeam"},     {4, SDL_SYSTEM_CURSOR_WAIT, "wait"},
    {5, SDL_SYSTEM_CURSOR_WAIT, "wait"},       {6, SDL_SYSTEM_CURSOR_NO, "no"},
    {7, SDL_SYSTEM_CURSOR_NO, "no"},
};

const int HIDDEN_CURSOR_TYPE = 8;

const char* const SOFTWARE_RASTERISER_THREADS = "2";
} // namespace

GameWindowSDL::LetterBox GameWindowSDL::ComputeLetterBox(int drawableWidth, int drawableHeight, int gameWidth,
                                                         int gameHeight)
{
    LetterBox box{1.0f, Rectangle_t<int>(0, 0, drawableWidth, drawableHeight), 1.0f, 0.0f, 0.0f};
    if (drawableWidth <= 0 || drawableHeight <= 0 || gameWidth <= 0 || gameHeight <= 0)
        return box;
    box.scale = std::min(static_cast<float>(drawableWidth) / gameWidth, static_cast<float>(drawableHeight) / gameHeight);
    const float width = gameWidth * box.scale;
    const float height = gameHeight * box.scale;
    const float barX = (drawableWidth - width) / 2;
    const float barY = (drawableHeight - height) / 2;
    box.viewport.width = static_cast<int>(std::lround(width));
    box.viewport.height = static_cast<int>(std::lround(height));
    box.viewport.x = static_cast<int>(std::lround(barX));
    // Equal bars above and below, so the bottom bar is the top one.
    box.viewport.y = drawableHeight - box.viewport.height - static_cast<int>(std::lround(barY));
    box.mouseScale = 1.0f / box.scale;
    box.offsetX = barX / box.scale;
    box.offsetY = barY / box.scale;
    return box;
}

GameWindowSDL::GameWindowSDL(std::shared_ptr<MessageSender> bus, void*)
    : GameWindow(std::move(bus)), m_Window(nullptr), m_Context(nullptr), m_VideoStarted(false), m_AcceptFiles(false),
      m_Covering(false), m_CustomCursor(nullptr), m_CustomCursorSource(nullptr), m_CustomCursorFrame(-1)
{
}

GameWindowSDL::~GameWindowSDL() { RemoveWindow(); }

bool GameWindowSDL::CreateGameWindow()
{
    if (m_Window)
        return true;
    // Mesa's software rasteriser starts one thread per core by default, which
    // costs more CPU than it saves time on frames this size (bench/README.md);
    // read when GL starts, so before the video subsystem. A value the user
    // set stays.
    setenv("LP_NUM_THREADS", SOFTWARE_RASTERISER_THREADS, 0);
    if (!m_VideoStarted)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            Platform::OutputDebugString(std::string("SDL video could not start: ") + SDL_GetError() + "\n");
            return false;
        }
        m_VideoStarted = true;
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // No demand for an accelerated visual: Mesa's software rasteriser must do.

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (m_Fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_Window = SDL_CreateWindow(m_Title.c_str(), m_Left, m_Top, m_Width, m_Height, flags);
    if (!m_Window)
    {
        Platform::OutputDebugString(std::string("SDL_CreateWindow failed: ") + SDL_GetError() + "\n");
        return false;
    }
    m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context)
    {
        Platform::OutputDebugString(std::string("SDL_GL_CreateContext failed: ") + SDL_GetError() + "\n");
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
        return false;
    }
    // The task manager paces the frames; waiting for the display would add to it.
    SDL_GL_SetSwapInterval(0);
    UpdateLetterBox();
    // A new drawable is made at its size: only a later change of it loses a frame.
    m_SwapsSinceResize = SWAPS_TO_SETTLE;
    return true;
}

void GameWindowSDL::Show()
{
    if (!m_Window)
        return;
    SDL_ShowWindow(m_Window);
    Raise();
}

void GameWindowSDL::Raise()
{
    if (m_Window)
        SDL_RaiseWindow(m_Window);
}

void GameWindowSDL::RemoveWindow()
{
    FreeCursors();
    m_BufferAgeLookedUp = false;
    m_QueryBufferAge = nullptr;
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

bool GameWindowSDL::SwitchNativeFullscreen(bool fullscreen)
{
    if (fullscreen && !X11Window::HasWindowManager(m_Window))
        return CoverDisplay();
    if (!fullscreen && m_Covering)
    {
        // SetFullscreenTo gives the window back its own size and place.
        SDL_SetWindowBordered(m_Window, SDL_TRUE);
        m_Covering = false;
        return true;
    }
    if (SDL_SetWindowFullscreen(m_Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        return true;
    Platform::OutputDebugString(std::string("SDL_SetWindowFullscreen failed: ") + SDL_GetError() + "\n");
    return false;
}

bool GameWindowSDL::CoverDisplay()
{
    // Without a window manager nobody carries out a full-screen request, but
    // nobody stands in the way of a window that moves and grows either.
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(m_Window);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
    {
        Platform::OutputDebugString(std::string("full screen: the display's size is unknown: ") + SDL_GetError() +
                                    "\n");
        return false;
    }
    SDL_SetWindowBordered(m_Window, SDL_FALSE);
    SDL_SetWindowPosition(m_Window, bounds.x, bounds.y);
    SDL_SetWindowSize(m_Window, bounds.w, bounds.h);
    int width = 0;
    int height = 0;
    if (X11Window::GetSize(m_Window, width, height) && width == bounds.w && height == bounds.h)
    {
        m_Covering = true;
        return true;
    }
    Platform::OutputDebugStringFormat("full screen: the window stayed %dx%d on a %dx%d display; it stays windowed\n",
                                      width, height, bounds.w, bounds.h);
    SDL_SetWindowBordered(m_Window, SDL_TRUE);
    SDL_SetWindowSize(m_Window, m_Width, m_Height);
    SDL_SetWindowPosition(m_Window, m_Left, m_Top);
    return false;
}

void GameWindowSDL::SetFullscreenTo(bool fullscreen)
{
    if (fullscreen == m_Fullscreen)
        return;
    // The flag and the message follow only a switch that happened, so the
    // settings never store a full screen the player did not get.
    if (m_Window && !SwitchNativeFullscreen(fullscreen))
        return;
    SetFullscreen(fullscreen);
    if (m_Window && !fullscreen)
    {
        // Back to the game's own size at the display's centre.
        SDL_SetWindowSize(m_Window, m_Width, m_Height);
        Center();
    }
    UpdateLetterBox();
    Send(MSG_FULLSCREEN_CHANGED, fullscreen);
}

void GameWindowSDL::UpdateLetterBox()
{
    if (!m_Window)
        return;
    int windowWidth = 0;
    int windowHeight = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    if (X11Window::GetSize(m_Window, windowWidth, windowHeight))
    {
        // SDL's record says what was asked for; the server says what is. X11
        // has no scaling between window units and drawable pixels.
        drawableWidth = windowWidth;
        drawableHeight = windowHeight;
    }
    else
    {
        SDL_GetWindowSize(m_Window, &windowWidth, &windowHeight);
        SDL_GL_GetDrawableSize(m_Window, &drawableWidth, &drawableHeight);
    }
    // The mouse comes in window units, the picture goes out in drawable pixels.
    const LetterBox mouse = ComputeLetterBox(windowWidth, windowHeight, m_Width, m_Height);
    SetMouseScale(mouse.mouseScale, mouse.mouseScale);
    SetMouseOffset(mouse.offsetX, mouse.offsetY);
    m_Viewport = ComputeLetterBox(drawableWidth, drawableHeight, m_Width, m_Height).viewport;
    const Rectangle_t<int> drawable(0, 0, drawableWidth, drawableHeight);
    if (drawable.width != m_Drawable.width || drawable.height != m_Drawable.height)
        m_SwapsSinceResize = 0;
    m_Drawable = drawable;
}

Rectangle_t<int> GameWindowSDL::GetViewport() const
{
    if (!m_Window)
        return GameWindow::GetViewport();
    return m_Viewport;
}

Rectangle_t<int> GameWindowSDL::GetDrawableBox() const
{
    if (!m_Window)
        return GameWindow::GetDrawableBox();
    return m_Drawable;
}

void GameWindowSDL::SetTitle(const std::string& title)
{
    GameWindow::SetTitle(title);
    if (m_Window)
        SDL_SetWindowTitle(m_Window, title.c_str());
}

bool GameWindowSDL::SetIcon(const std::string& file)
{
    if (!m_Window)
        return false;
    IconPicture picture;
    std::string error;
    if (!picture.Load(file, error))
    {
        Platform::OutputDebugString("Warning: the window's icon " + file + " cannot be read (" + error +
                                    "); the window keeps its default icon\n");
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                                              picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
    {
        Platform::OutputDebugString("Warning: the window's icon " + file + " cannot be used (" + SDL_GetError() +
                                    "); the window keeps its default icon\n");
        return false;
    }
    // SDL copies the pixels into the window system's own property.
    SDL_SetWindowIcon(m_Window, surface);
    SDL_FreeSurface(surface);
    return true;
}

void GameWindowSDL::UpdateWindowBounds()
{
    // A full-screen window keeps the desktop's size; the stored rectangle
    // applies again when it returns to windowed.
    if (!m_Window || m_Fullscreen)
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

void GameWindowSDL::ResetCursorToSelectedType()
{
    SelectCursorType();
    ResetCursor();
}

void GameWindowSDL::ResetCursor()
{
    // Cursors belong to SDL's video part, which lives with the window.
    if (!m_VideoStarted)
        return;
    const int type = m_CurrentCursorType;
    if (type == HIDDEN_CURSOR_TYPE)
    {
        if (m_AppliedCursor != "hidden")
        {
            SDL_ShowCursor(SDL_DISABLE);
            m_AppliedCursor = "hidden";
        }
        return;
    }
    if (type >= FIRST_CUSTOM_CURSOR)
    {
        // A new cursor, or the shown one moved to another frame.
        CustomCursor* cursor = GetCustomCursor();
        if (!m_CustomCursor || cursor != m_CustomCursorSource ||
            (cursor && cursor->GetFrameIndex() != m_CustomCursorFrame))
            RestoreCustomCursor();
        return;
    }
    for (const CursorShape& shape : g_CursorShapes)
    {
        if (shape.type == type)
        {
            SetSystemCursor(shape.id, shape.name);
            return;
        }
    }
    SetSystemCursor(SDL_SYSTEM_CURSOR_ARROW, "arrow");
}

void GameWindowSDL::SetSystemCursor(int id, const char* name)
{
    if (m_AppliedCursor == name)
        return;
    SDL_Cursor*& cursor = m_SystemCursors[id];
    if (!cursor)
        cursor = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(id));
    if (cursor)
        SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
    m_AppliedCursor = name;
    if (m_CustomCursor)
    {
        SDL_FreeCursor(m_CustomCursor);
        m_CustomCursor = nullptr;
        m_CustomCursorSource = nullptr;
        m_CustomCursorFrame = -1;
    }
}

void GameWindowSDL::RestoreCustomCursor()
{
    if (!m_VideoStarted)
        return;
    SDL_Cursor* previous = m_CustomCursor;
    m_CustomCursor = nullptr;
    m_CustomCursorSource = nullptr;
    m_CustomCursorFrame = -1;
    CustomCursor* cursor = GetCustomCursor();
    std::shared_ptr<ImageFrame> frame = cursor ? cursor->GetFrame() : nullptr;
    const std::shared_ptr<ImageData>& data = frame ? frame->GetImageData() : std::shared_ptr<ImageData>();
    if (frame && data && frame->GetWidth() > 0 && frame->GetHeight() > 0 && data->Lock(LOCK_READ))
    {
        // The frame's pixels are 0xAARRGGBB words in rows of the image data's
        // pitch; SDL's X11 cursor wants rows of exactly the frame's width.
        const uint32_t* pixels = frame->GetPixelData<uint32_t>(0, 0);
        SDL_Surface* surface =
            pixels ? SDL_CreateRGBSurfaceWithFormat(0, frame->GetWidth(), frame->GetHeight(), 32, SDL_PIXELFORMAT_ARGB8888)
                   : nullptr;
        if (surface)
        {
            const size_t rowBytes = static_cast<size_t>(frame->GetWidth()) * 4;
            for (int y = 0; y < frame->GetHeight(); ++y)
                std::memcpy(static_cast<unsigned char*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                            reinterpret_cast<const unsigned char*>(pixels) + static_cast<size_t>(y) * data->GetPitch(),
                            rowBytes);
            m_CustomCursor =
                SDL_CreateColorCursor(surface, cursor->GetHotSpot().x, cursor->GetHotSpot().y);
            SDL_FreeSurface(surface);
        }
        data->Unlock();
    }
    if (m_CustomCursor)
    {
        SDL_SetCursor(m_CustomCursor);
        SDL_ShowCursor(SDL_ENABLE);
        m_CustomCursorSource = cursor;
        m_CustomCursorFrame = cursor->GetFrameIndex();
        m_AppliedCursor = "custom";
    }
    else
    {
        // No picture to show: the arrow, as for an unknown type.
        m_AppliedCursor.clear();
        SetSystemCursor(SDL_SYSTEM_CURSOR_ARROW, "arrow");
    }
    // SDL keeps the cursor it shows until another is set.
    if (previous)
        SDL_FreeCursor(previous);
}

void GameWindowSDL::FreeCursors()
{
    if (!m_VideoStarted)
        return;
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_ShowCursor(SDL_ENABLE);
    if (m_CustomCursor)
        SDL_FreeCursor(m_CustomCursor);
    m_CustomCursor = nullptr;
    m_CustomCursorSource = nullptr;
    m_CustomCursorFrame = -1;
    for (auto& entry : m_SystemCursors)
    {
        if (entry.second)
            SDL_FreeCursor(entry.second);
    }
    m_SystemCursors.clear();
    m_AppliedCursor.clear();
}

bool GameWindowSDL::GLMakeCurrent()
{
    return m_Window && m_Context && SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(m_Context)) == 0;
}

void GameWindowSDL::GLFlush()
{
    if (!m_Window)
        return;
    SDL_GL_SwapWindow(m_Window);
    if (m_SwapsSinceResize < SWAPS_TO_SETTLE)
        ++m_SwapsSinceResize;
}
} // namespace TZ2
