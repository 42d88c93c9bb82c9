#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/BaseObject.h"
#include "message/iMessageListener.h"
#include "core/TZVector.h"
#include "graphics/BlendMode.h"
#include "graphics/FrameHistory.h"
#include "math/Color.h"

namespace TZ2
{
class GameWindow;
class Graphics;
class Image;
class ImageData;
class ImageManager;
class IndexBuffer;
class VertexBuffer;
class VertexBufferSlice;
class iRenderTarget;

// Codes Initialize returns; GetRenderError gives their texts.
enum eRenderError
{
    RENDERERROR_NONE = 0,
    RENDERERROR_UNKNOWN = 1,
    RENDERERROR_NO_DLL = 2,
    RENDERERROR_NO_WINDOW = 3,
    RENDERERROR_NO_CREATE_FUNCTION = 4,
    RENDERERROR_REINITIALIZATION = 5,
    RENDERERROR_NO_OBJECT = 6,
    RENDERERROR_NO_ADAPTERS = 7,
    RENDERERROR_NO_DISPLAY_MODE = 8,
    RENDERERROR_NO_HARDWARE = 9,
    RENDERERROR_NO_TEXTURE_SIZE = 10,
    RENDERERROR_NO_FITTING_MODE = 11,
    RENDERERROR_NO_ADAPTER_ID = 12,
    RENDERERROR_NO_DEVICE = 13,
    RENDERERROR_NULL_DEVICE = 14,
};

// The drawing back end. It owns the shared vertex and index buffers that every
// drawing context fills, the back buffer as a render target and the current
// target and texture; it turns slices into draw calls, makes image data and
// reacts to window messages. Main thread only.
class Renderer : public BaseObject, public iMessageListener
{
public:
    enum eClear
    {
        CLEAR_COLOR = 1,
        CLEAR_DEPTH = 2,
    };

    Renderer(ImageManager* imageManager, const std::shared_ptr<GameWindow>& window);
    ~Renderer() override;

    virtual int Initialize() = 0;
    virtual int Reinitialize() = 0;
    virtual void SetCustomMatrices(float width, float height) = 0;
    virtual void RestoreMatrices() = 0;
    virtual void BeginScene() = 0;
    virtual bool EndScene() = 0;
    virtual void Flip() {}
    virtual void ApplyVSyncSetting() = 0;
    virtual bool IsSurfaceLost() = 0;
    virtual bool TestSurfaceLost() = 0;
    virtual void SetSurfaceLost() = 0;
    // Null releases the back buffer and its drawing context.
    virtual void SetBackBuffer(std::shared_ptr<iRenderTarget> target);
    virtual void SetRenderBlendMode(eBlendMode mode) = 0;
    virtual void SetRenderUseAlphaBlend(bool use) = 0;
    virtual void SetRenderTarget(std::shared_ptr<iRenderTarget> target);
    // A new current image gets its last use time refreshed.
    virtual void SetImage(std::shared_ptr<ImageData> image);
    virtual void Clear(const Color& color, eClear which) = 0;
    virtual void RenderVertexBufferSlice(const VertexBufferSlice& slice) = 0;
    virtual std::shared_ptr<ImageData> CreateImageDataManaged(const std::string& name, int width, int height,
                                                              bool clear, bool unused) = 0;
    // Managed image data, not cleared, whose picture's pixels are not even
    // zeroed: the caller writes every one of them before the data is used
    // (a decoder filling it). Here the same as CreateImageDataManaged.
    virtual std::shared_ptr<ImageData> CreateImageDataManagedToFill(const std::string& name, int width, int height)
    {
        return CreateImageDataManaged(name, width, height, false, false);
    }
    virtual std::shared_ptr<ImageData> CreateImageDataUnmanaged(const std::string& name, int width, int height,
                                                                bool usesAlpha, bool clear) = 0;
    virtual std::shared_ptr<ImageData> CreateImageDataFromBackBuffer() = 0;
    void ProcessMessage(const Message& message) override;
    // Converts a slice's vertices for drawing, as soon as they are written.
    virtual void CacheSlice(VertexBufferSlice&) {}
    virtual void FlushManagedTextures() {}
    virtual void UpdateSize() {}
    virtual void RestoreCustomCursor() {}
    // Releases the buffers, the back buffer and its context, the current image and target.
    virtual void Cleanup();
    // Whether the picture's first draw would make its texture (it has pixels
    // and no texture yet). Main thread.
    virtual bool NeedsTexture(const ImageData&) const { return false; }
    // Makes that texture now, as the first draw would; false when it made
    // none. Main thread, outside a batch.
    virtual bool MakeTexture(ImageData&) { return false; }
    // Lets the texture of a picture nothing shows any more go, its pixels
    // kept packed until it is drawn again; false when it keeps it. Main thread.
    virtual bool PackTextureAway(ImageData&) { return false; }

    // The slices of a frame for the window compared with the frame the
    // window shows (see FrameHistory): SAME when nothing needs to be drawn
    // or presented, DAMAGED with the boxes to draw again, else WHOLE. The
    // frame is planned here, in one walk: each slice's texture bound and
    // uploaded and its draw logged once, for the comparison and for
    // PlanWindowFrameDraws. Here always WHOLE.
    virtual FrameHistory::eVerdict PlanWindowFrame(const TZVector<VertexBufferSlice>& slices, int count,
                                                   std::vector<PixelBox>& damage);
    // The frame planned last is what the window shows now.
    void KeepWindowFrame() { m_FrameHistory.Keep(); }
    // The window no longer shows the frame kept (drawn over, exposed,
    // resized): the next frame is drawn and presented whole.
    void ForgetShownFrame() { m_FrameHistory.Forget(); }
    const FrameHistory& GetFrameHistory() const { return m_FrameHistory; }
    // Drawing limited to the box of window pixels; null lifts the limit.
    virtual void SetScissor(const PixelBox*) {}

    // What a slice of a frame drawn whole into the window becomes.
    enum eSliceRole : uint8_t
    {
        // Drawn as it is.
        SLICE_DRAWN,
        // Held by the backdrop, drawn in its place.
        SLICE_IN_BACKDROP,
        // Left out: a later opaque draw covers every pixel it could reach.
        SLICE_HIDDEN,
    };
    enum eBackdrop
    {
        // Every slice drawn as its role says, no backdrop.
        BACKDROP_NONE,
        // The backdrop holds the slices it is given; drawn first.
        BACKDROP_KEPT,
        // The backdrop is drawn anew from its slices, then drawn first.
        BACKDROP_COMPOSED,
    };
    // For a frame drawn into the window, whole or in boxes (after
    // PlanWindowFrame, from what it logged, with the scene begun): each
    // slice's role, and whether a backdrop stands in for the slices marked
    // SLICE_IN_BACKDROP. The
    // backdrop is composed anew only for a whole frame (whole true), so that
    // a frame drawn in boxes never costs more than one drawn whole. Without
    // the pixel-exact shortcuts every slice is drawn.
    virtual eBackdrop PlanWindowFrameDraws(const TZVector<VertexBufferSlice>&, int count,
                                           std::vector<uint8_t>& roles, bool)
    {
        roles.assign(static_cast<size_t>(count > 0 ? count : 0), SLICE_DRAWN);
        return BACKDROP_NONE;
    }
    // Drawing goes into the backdrop until EndBackdrop; false when it cannot
    // (the frame is then drawn slice by slice).
    virtual bool BeginBackdrop() { return false; }
    virtual void EndBackdrop() {}
    // The backdrop over the whole view (within the scissor box), replacing its pixels.
    virtual void DrawBackdrop() {}
    // Frames equal to the one shown are left out, and only what changed is
    // drawn again where the window keeps its last frame: the same pixels for
    // less work. On by default; off only to compare.
    void SetRetainedFrames(bool on)
    {
        m_RetainedFrames = on;
        if (!on)
            m_FrameHistory.Forget();
    }
    bool HasRetainedFrames() const { return m_RetainedFrames; }
    // About how many view pixels the triangles drawn since the last call
    // covered (within the scissor box), off-screen targets included; the
    // count starts again from 0. Divided by the view's pixels, a frame's
    // overdraw.
    double TakePixelsDrawn()
    {
        const double pixels = m_PixelsDrawn;
        m_PixelsDrawn = 0;
        return pixels;
    }

    // Image data from the operations above, cut into a grid of frames; an
    // image without frames when the data could not be made.
    std::shared_ptr<Image> CreateImageManaged(const std::string& name, int width, int height, int frameCount,
                                              int columns, bool clear, bool unused);
    std::shared_ptr<Image> CreateImageUnmanaged(const std::string& name, int width, int height, bool usesAlpha,
                                                int frameCount, int columns, bool clear);

    static std::string GetRenderError(int code);
    // Both sides at most 1024.
    bool CheckMaxTextureSize(int width, int height, bool unused = false) const;
    // The texture size for a picture under the square and power-of-two rules.
    void GetRequiredWidthAndHeight(int& width, int& height) const;

    // Lock or unlock a shared buffer for writing; a failure marks the surface lost.
    bool LockVertexBuffer(bool discard);
    bool LockIndexBuffer(bool discard);
    bool UnlockVertexBuffer();
    bool UnlockIndexBuffer();

    bool IsInitialized() const { return m_Initialized; }
    bool HasSeparateAlphaBlendEquation() const { return m_SeparateAlphaBlendEquation; }
    bool RequiresPowerOfTwoTextures() const { return m_PowerOfTwoTextures; }
    void SetRequiresPowerOfTwoTextures(bool required) { m_PowerOfTwoTextures = required; }
    bool RequiresSquareTextures() const { return m_SquareTextures; }
    void SetRequiresSquareTextures(bool required) { m_SquareTextures = required; }
    bool HasDepthBuffer() const { return m_DepthBuffer; }
    bool GetDefaultPadding() const { return m_DefaultPadding; }
    // Before Initialize; the start-up parameter "vertices".
    void SetVertexCapacity(int capacity) { m_VertexCapacity = capacity; }
    int GetVertexCapacity() const { return m_VertexCapacity; }
    // Whether the game's screens are laid out for a wide display; set at start-up, not read here.
    void SetWideScreenContent(bool wide) { m_WideScreenContent = wide; }
    bool IsWideScreenContent() const { return m_WideScreenContent; }
    // Nearest sampling where texels land 1:1 on pixels and no blending of
    // opaque textures (see VertexBufferSlice): the same pixels for less work.
    // On by default; off only to compare.
    void SetPixelExactShortcuts(bool on) { m_PixelExactShortcuts = on; }
    bool HasPixelExactShortcuts() const { return m_PixelExactShortcuts; }

    const std::shared_ptr<iRenderTarget>& GetBackBuffer() const { return m_BackBuffer; }
    const std::shared_ptr<Graphics>& GetBackBufferGraphics() const { return m_BackBufferGraphics; }
    const std::shared_ptr<VertexBuffer>& GetVertexBuffer() const { return m_VertexBuffer; }
    const std::shared_ptr<IndexBuffer>& GetIndexBuffer() const { return m_IndexBuffer; }
    const std::shared_ptr<iRenderTarget>& GetRenderTarget() const { return m_CurrentRenderTarget; }
    const std::shared_ptr<ImageData>& GetImage() const { return m_CurrentImage; }
    ImageManager* GetImageManager() const { return m_ImageManager; }
    std::shared_ptr<GameWindow> GetWindow() const { return m_Window.lock(); }

    static const int DEFAULT_VERTEX_CAPACITY = 40000;
    static const int MAX_TEXTURE_SIZE = 1024;

protected:
    bool m_Initialized;
    bool m_SeparateAlphaBlendEquation;
    bool m_PowerOfTwoTextures;
    bool m_SquareTextures;
    bool m_DepthBuffer;
    bool m_DefaultPadding;
    std::shared_ptr<iRenderTarget> m_BackBuffer;
    std::shared_ptr<VertexBuffer> m_VertexBuffer;
    std::shared_ptr<IndexBuffer> m_IndexBuffer;
    int m_VertexCapacity;
    bool m_WideScreenContent = false;
    bool m_PixelExactShortcuts = true;
    bool m_RetainedFrames = true;
    FrameHistory m_FrameHistory;
    double m_PixelsDrawn = 0;
    std::shared_ptr<iRenderTarget> m_CurrentRenderTarget;
    std::shared_ptr<ImageData> m_CurrentImage;
    std::shared_ptr<Graphics> m_BackBufferGraphics;
    ImageManager* m_ImageManager;
    std::weak_ptr<GameWindow> m_Window;
};
} // namespace TZ2
