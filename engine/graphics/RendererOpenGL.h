#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/BackdropPlan.h"
#include "graphics/PixelCount.h"
#include "graphics/QuadTrim.h"
#include "graphics/Renderer.h"
#include "graphics/SliceLog.h"
#include "graphics/VertexOpenGL.h"

namespace TZ2
{
class ImageDataOpenGL;
class IndexBufferOpenGL;
class VertexBufferOpenGL;

// The renderer on OpenGL 1.x with rectangle textures. Engine coordinates have
// their origin at the top-left and y downward; BeginScene sets the matrices so
// that an engine point (x, y) lands at (x + 0.5, height - y - 0.5) in GL's
// window coordinates.
class RendererOpenGL : public Renderer
{
public:
    RendererOpenGL(ImageManager* imageManager, const std::shared_ptr<GameWindow>& window);
    ~RendererOpenGL() override;

    // 0 on success. Needs the window's context, a rectangle-texture extension
    // and frame-buffer objects; without them 1, without a window 3.
    int Initialize() override;
    int Reinitialize() override { return 0; }
    void SetCustomMatrices(float width, float height) override;
    void RestoreMatrices() override;
    virtual void SetDefaultMatrices();
    void BeginScene() override;
    bool EndScene() override;
    void Flip() override;
    void ApplyVSyncSetting() override { Reinitialize(); }
    // The GL context is never lost.
    bool IsSurfaceLost() override { return false; }
    bool TestSurfaceLost() override { return false; }
    void SetSurfaceLost() override {}
    void SetRenderBlendMode(eBlendMode mode) override;
    void SetRenderUseAlphaBlend(bool use) override { m_AlphaBlending = use; }
    void SetRenderTarget(std::shared_ptr<iRenderTarget> target) override;
    void Clear(const Color& color, eClear which) override;
    void RenderVertexBufferSlice(const VertexBufferSlice& slice) override;
    // Null when a side is above 1024 or negative.
    std::shared_ptr<ImageData> CreateImageDataManaged(const std::string& name, int width, int height, bool clear,
                                                      bool unused) override;
    std::shared_ptr<ImageData> CreateImageDataManagedToFill(const std::string& name, int width, int height) override;
    std::shared_ptr<ImageData> CreateImageDataUnmanaged(const std::string& name, int width, int height,
                                                        bool usesAlpha, bool clear) override;
    std::shared_ptr<ImageData> CreateImageDataFromBackBuffer() override { return std::shared_ptr<ImageData>(); }
    void CacheSlice(VertexBufferSlice& slice) override;
    bool NeedsTexture(const ImageData& data) const override;
    bool MakeTexture(ImageData& data) override;
    bool PackTextureAway(ImageData& data) override;
    FrameHistory::eVerdict PlanWindowFrame(const TZVector<VertexBufferSlice>& slices, int count,
                                           std::vector<PixelBox>& damage) override;
    void SetScissor(const PixelBox* box) override;
    eBackdrop PlanWindowFrameDraws(const TZVector<VertexBufferSlice>& slices, int count,
                                   std::vector<uint8_t>& roles, bool whole) override;
    bool BeginBackdrop() override;
    void EndBackdrop() override;
    void DrawBackdrop() override;
    void RestoreCustomCursor() override;
    void Cleanup() override;

    // Off-screen targets: drawing goes into the texture until unbound.
    void BindTargetTexture(unsigned int textureName);
    void UnbindTargetTexture();

    static int CheckOpenGLError(const char*) { return 0; }

    const VertexOpenGL* GetVertexArray() const { return m_VertexArray.get(); }
    int GetVertexArrayCapacity() const { return m_VertexArrayCapacity; }
    bool IsAlphaBlending() const { return m_AlphaBlending; }
    bool IsTexturing() const { return m_Texturing; }
    bool HasCustomMatrices() const { return m_CustomMatrices; }
    float GetViewWidth() const { return m_ViewWidth; }
    float GetViewHeight() const { return m_ViewHeight; }
    // Whether a picture scaled into the window gets a backdrop: only where
    // the context offers clip control (see PlanWindowFrameDraws).
    bool ComposesScaledBackdrops() const { return m_ClipControl != nullptr; }

    // Indices are 16 bits: no more vertices than this can be addressed.
    static const int MAX_VERTEX_CAPACITY = 65536;

protected:
    // The shared buffers and the GL vertex array for the vertex capacity,
    // which is kept between 0 and what 16-bit indices can address.
    void CreateSharedBuffers();

private:
    // The slice's texture bound and uploaded, with its sampling; null without one.
    ImageDataOpenGL* SetUpTexturing(const VertexBufferSlice& slice);
    // Whether the slice is drawn without blending (its texels replace the pixels).
    bool DrawsUnblended(const VertexBufferSlice& slice, const ImageDataOpenGL* texture) const;
    // The arrays the slices draw from.
    SliceArrays Arrays() const;
    // The count of pixels covered as the scene draws now: its view, viewport and scissor box.
    PixelCount Counting() const;
    // The slice's indices where leaving out transparent margins can keep every
    // pixel (a list of triangles, blended so that alpha 0 leaves a pixel, over
    // a texture whose visible texels are known); null elsewhere.
    const uint16_t* MarginIndices(const VertexBufferSlice& slice, const ImageDataOpenGL& texture) const;
    // Draws the slice with each quad that maps whole texels one to one onto
    // pixels (sampled nearest, one colour) cut down to the texture's visible
    // texels, under a blend where a texel of alpha 0 leaves the pixel as it
    // was; its other triangles as they are, in the same order. The pixels
    // left out are those only such texels reach. False, with nothing drawn,
    // when no quad gets smaller.
    bool DrawTrimmed(const VertexBufferSlice& slice, const ImageDataOpenGL& texture);
    // Draws the slice with each axis-aligned quad whose texels' visible part
    // (and the linear filter's reach around it) covers far fewer pixels than
    // the quad drawn on its own, scissored to those pixels: the same
    // triangles, so each pixel kept gets what it got; the others would get
    // only texels of alpha 0, which leave it as it was under the blend. At
    // the window's own size; in the order of the triangles. False, with
    // nothing drawn, when no quad is worth it.
    bool DrawScissored(const VertexBufferSlice& slice, const ImageDataOpenGL& texture);
    // NarrowToVisibleTexels of the texture, as the quad cuts ask it.
    NarrowTexels Narrowing(const ImageDataOpenGL& texture);
    // The texture's NarrowToVisibleTexels, with the last answer kept.
    bool NarrowToVisibleTexels(const ImageDataOpenGL& texture, int& left, int& top, int& right, int& bottom);

    // Drops the backdrop's texture and frame buffer.
    void ReleaseBackdrop();
    // The window's pixels outside the viewport cleared to black.
    void ClearBars();

    float m_ViewWidth;
    float m_ViewHeight;
    bool m_CustomMatrices;
    float m_CustomWidth;
    float m_CustomHeight;
    unsigned int m_TextureTarget;
    bool m_AlphaBlending;
    bool m_Texturing;
    std::unique_ptr<VertexOpenGL[]> m_VertexArray;
    int m_VertexArrayCapacity;
    VertexBufferOpenGL* m_VertexBufferGL;
    IndexBufferOpenGL* m_IndexBufferGL;
    unsigned int m_Framebuffer;
    bool m_SceneOpen;
    bool m_Scissored = false;
    PixelBox m_ScissorBox;
    // Where the scene draws, and the whole of its target, in the target's pixels.
    PixelBox m_Viewport;
    PixelBox m_Drawable;
    // The window frame planned last is drawn only inside its damage boxes.
    bool m_PartialFrame = false;
    // Whether the window frame planned last was logged (in the frame
    // history's current log), and the covers its walk found.
    bool m_FrameLogged = false;
    FrameCovers m_Covers;
    // Scratch for a slice's triangles with their quads cut to the visible texels.
    std::vector<VertexOpenGL> m_Trimmed;
    // The last box of texels narrowed to the visible ones.
    VisibleTexelsMemo m_LastVisibleTexels;

    // Which draws the backdrop stands in for, frame by frame.
    BackdropPlan m_Backdrop;
    unsigned int m_BackdropTexture = 0;
    unsigned int m_BackdropFramebuffer = 0;
    int m_BackdropTextureWidth = 0;
    int m_BackdropTextureHeight = 0;
    // glClipControl where the context offers it: the backdrop is composed
    // with the window's memory orientation, so a scaled picture's edges and
    // texture coordinates round there as in the window.
    void (*m_ClipControl)(unsigned int origin, unsigned int depth) = nullptr;
    // Whether the backdrop is being composed, and whether it was composed
    // upside down (its rows mirrored inside the drawable).
    bool m_Composing = false;
    bool m_BackdropFlipped = false;
    // The backdrop's row where the viewport's first row was composed.
    int m_BackdropRow = 0;
    // glScissor, mirrored inside the drawable while composing upside down.
    void Scissor(int x, int y, int width, int height);
    // Starts or ends composing: the clip origin, and the scissor box in force.
    void SetComposing(bool composing);
};
} // namespace TZ2
