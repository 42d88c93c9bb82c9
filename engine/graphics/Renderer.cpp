/*
 * Holds the part of the drawing back end that does not depend on a graphics API: the current
 * target and image, locking of the shared buffers, texture size rules, and the reaction to window
 * messages. What touches the device goes through virtual methods that a derived renderer supplies,
 * such as Reinitialize and SetSurfaceLost. The buffers start out null and are not made here, so
 * locking fails until a derived class has set them. Whatever makes the picture in the window stale
 * also drops the frame history, so that a later frame is not compared with it.
 */
#include "graphics/Renderer.h"

#include "window/GameWindow.h"
#include "message/Message.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/IndexBuffer.h"
#include "graphics/VertexBuffer.h"
#include "graphics/iRenderTarget.h"

namespace TZ2
{
namespace
{
// Rounds up: 600 gives 1024 and 512 stays 512, while zero or a negative value gives 1. The cap at
// 1 << 30 keeps the shift from overflowing an int, so a larger value gets 1 << 30, less than was
// asked for.
int NextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}
} // namespace

// The window is held weakly, so the renderer does not keep it alive, and each use has to lock it
// and allow for null.
Renderer::Renderer(ImageManager* imageManager, const std::shared_ptr<GameWindow>& window)
    : m_Initialized(false), m_SeparateAlphaBlendEquation(true), m_PowerOfTwoTextures(false), m_SquareTextures(false),
      m_DepthBuffer(false), m_DefaultPadding(false), m_VertexCapacity(DEFAULT_VERTEX_CAPACITY),
      m_ImageManager(imageManager), m_Window(window)
{
}

Renderer::~Renderer() = default;

std::string Renderer::GetRenderError(int code)
{
    switch (code)
    {
    case RENDERERROR_NONE:
        return "None.";
    case RENDERERROR_NO_DLL:
        return "DirectX DLL not found.\nPlease make sure DirectX 9 or higher is installed.";
    case RENDERERROR_NO_WINDOW:
        return "No window handle.";
    case RENDERERROR_NO_CREATE_FUNCTION:
        return "No DirectX create function.";
    case RENDERERROR_REINITIALIZATION:
        return "Re-initialization failed.";
    case RENDERERROR_NO_OBJECT:
        return "Failed to create a DirectX object.";
    case RENDERERROR_NO_ADAPTERS:
        return "Couldn't find any adapters.";
    case RENDERERROR_NO_DISPLAY_MODE:
        return "Getting the current adapter's display mode failed.";
    case RENDERERROR_NO_HARDWARE:
        return "No adapter supports hardware acceleration.\nPlease make DirectX and hardware acceleration are "
               "enabled on your computer.";
    case RENDERERROR_NO_TEXTURE_SIZE:
        return "No adapter supports the minimum required texture size (1024x1024).";
    case RENDERERROR_NO_FITTING_MODE:
        return "No adapter can provide a fitting display mode.";
    case RENDERERROR_NO_ADAPTER_ID:
        return "Could not read the adapter ID.";
    case RENDERERROR_NO_DEVICE:
        return "Failed to create a DirectX device.";
    case RENDERERROR_NULL_DEVICE:
        return "The DirectX device was NULL.";
    // RENDERERROR_UNKNOWN has no case of its own and lands here with any code outside the enum.
    default:
        return "Unknown error.";
    }
}

std::shared_ptr<Image> Renderer::CreateImageManaged(const std::string& name, int width, int height, int frameCount,
                                                   int columns, bool clear, bool unused)
{
    return std::make_shared<Image>(CreateImageDataManaged(name, width, height, clear, unused), frameCount, columns);
}

std::shared_ptr<Image> Renderer::CreateImageUnmanaged(const std::string& name, int width, int height, bool usesAlpha,
                                                     int frameCount, int columns, bool clear)
{
    return std::make_shared<Image>(CreateImageDataUnmanaged(name, width, height, usesAlpha, clear), frameCount,
                                   columns);
}

bool Renderer::CheckMaxTextureSize(int width, int height, bool) const
{
    return width <= MAX_TEXTURE_SIZE && height <= MAX_TEXTURE_SIZE;
}

void Renderer::GetRequiredWidthAndHeight(int& width, int& height) const
{
    // For a 300 x 200 picture: square alone gives 300 x 300, power of two alone 512 x 256, both
    // 512 x 512, and neither leaves the size as it is.
    if (m_SquareTextures)
    {
        int side = width > height ? width : height;
        if (m_PowerOfTwoTextures)
            side = NextPowerOfTwo(side);
        width = side;
        height = side;
    }
    else if (m_PowerOfTwoTextures)
    {
        width = NextPowerOfTwo(width);
        height = NextPowerOfTwo(height);
    }
}

bool Renderer::LockVertexBuffer(bool discard)
{
    // A missing buffer counts as a failed lock. The null test comes first, so Lock is not called
    // on it.
    if (!m_VertexBuffer || !m_VertexBuffer->Lock(discard ? LOCK_WRITE | LOCK_DISCARD : LOCK_WRITE))
    {
        SetSurfaceLost();
        return false;
    }
    return true;
}

bool Renderer::LockIndexBuffer(bool discard)
{
    if (!m_IndexBuffer || !m_IndexBuffer->Lock(discard ? LOCK_WRITE | LOCK_DISCARD : LOCK_WRITE))
    {
        SetSurfaceLost();
        return false;
    }
    return true;
}

bool Renderer::UnlockVertexBuffer()
{
    if (!m_VertexBuffer || !m_VertexBuffer->Unlock())
    {
        SetSurfaceLost();
        return false;
    }
    return true;
}

bool Renderer::UnlockIndexBuffer()
{
    if (!m_IndexBuffer || !m_IndexBuffer->Unlock())
    {
        SetSurfaceLost();
        return false;
    }
    return true;
}

void Renderer::SetBackBuffer(std::shared_ptr<iRenderTarget> target)
{
    if (!target)
    {
        m_BackBuffer.reset();
        m_BackBufferGraphics.reset();
        return;
    }
    m_BackBuffer = target;
    // The drawing context belongs to the target just set, so one fetched earlier through
    // GetBackBufferGraphics is not the current one after this.
    m_BackBufferGraphics = target->CreateGraphics();
}

void Renderer::SetRenderTarget(std::shared_ptr<iRenderTarget> target) { m_CurrentRenderTarget = std::move(target); }

void Renderer::SetImage(std::shared_ptr<ImageData> image)
{
    // Images are compared by pointer. Null is accepted too and leaves no current image.
    if (image == m_CurrentImage)
        return;
    if (image)
        image->UpdateLastUseTime();
    m_CurrentImage = std::move(image);
}

FrameHistory::eVerdict Renderer::PlanWindowFrame(const TZVector<VertexBufferSlice>&, int, std::vector<PixelBox>& damage)
{
    damage.clear();
    // Nothing is logged or compared here, so the history is dropped, and WHOLE without boxes has
    // the caller draw everything.
    m_FrameHistory.Forget();
    return FrameHistory::WHOLE;
}

void Renderer::ProcessMessage(const Message& message)
{
    switch (message.GetId())
    {
    case MSG_FULLSCREEN_CHANGED:
    case MSG_WINDOW_RESIZED:
        // Forgotten before Reinitialize, so the old frame is gone from the history whatever code
        // that returns.
        ForgetShownFrame();
        Reinitialize();
        break;
    case MSG_FOCUS_CHANGED:
        ForgetShownFrame();
        break;
    case MSG_MINIMIZED_CHANGED:
        ForgetShownFrame();
        // The locked pointer keeps the window alive during the check; if it is already gone, only
        // the frame is forgotten. A window that is not fullscreen needs no new initialization
        // here.
        if (std::shared_ptr<GameWindow> window = m_Window.lock())
        {
            if (window->IsFullscreen())
                Reinitialize();
        }
        break;
    case MSG_CUSTOM_CURSOR_CHANGED:
        RestoreCustomCursor();
        break;
    default:
        break;
    }
}

void Renderer::Cleanup()
{
    // Resetting a null pointer does nothing, so a second call does no harm. Only this renderer's
    // references go: an object held elsewhere lives on. The window and image manager pointers
    // stay.
    m_FrameHistory.Forget();
    m_VertexBuffer.reset();
    m_IndexBuffer.reset();
    m_BackBuffer.reset();
    m_BackBufferGraphics.reset();
    m_CurrentImage.reset();
    m_CurrentRenderTarget.reset();
}
} // namespace TZ2
