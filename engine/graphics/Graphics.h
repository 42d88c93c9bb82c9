#pragma once

#include <memory>
#include <vector>

#include "core/BaseObject.h"
#include "core/TZVector.h"
#include "graphics/PixelBox.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/VertexBufferSlice.h"
#include "math/Fans.h"
#include "math/Quad.h"

namespace TZ2
{
class Renderer;
class iRenderTarget;

// The drawing context of one render target. A drawable copies its settings
// into it (SetSettings), sets a shape and draws; on top of those settings the
// context keeps what parents pass to their children (transformation, colour,
// clip), turns shapes into vertices of the renderer's shared buffers and,
// between BeginBatch and EndBatch, collects slices that it hands to the
// renderer at the end of the batch, merging compatible neighbours. Batches of
// several contexts nest (an off-screen image drawn inside the frame's batch).
// Main thread only.
class Graphics : public GraphicsSettings, public BaseObject
{
public:
    Graphics(const std::shared_ptr<Renderer>& renderer, std::shared_ptr<iRenderTarget> target);
    ~Graphics() override;

    // Also takes the drawable's destination.
    void SetSettings(const GraphicsSettings& settings) override;
    void ResetSettings() override;
    // The top of the transformation stack (unless the settings ignore it),
    // then the settings' own part, then the rounding of GS_ROUND_POS.
    bool CreateMatrixToDrawWith(Matrix3x3& m) const override;
    float GetDestX() const override { return m_DestX; }
    float GetDestY() const override { return m_DestY; }

    // The colour stack's top times the settings' colour, with the parts the
    // ignore flags name taken from the settings alone.
    Color GetFinalColor() const;

    // Each push combines with the top; the caller pops after the children.
    // Virtual so that a test context can record what a traversal pushes.
    virtual void PushTransformation(const Matrix3x3& m);
    virtual void PushTranslation(float x, float y);
    // Pushed as it is.
    void SetTransformation(const Matrix3x3& m);
    virtual void PopTransformation();
    virtual void PushColor(float r, float g, float b);
    virtual void PushAlpha(float a);
    virtual void PushColorAndAlpha(const Color& c);
    virtual void PopColor();
    // Transformed by the transformation stack's top; intersected with the
    // top clip unless only the base clip is there.
    virtual void PushClip(const Rectangle_t<float>& r);
    virtual void PushClip(const ClipShape& shape);
    // Never removes the base clip.
    virtual void PopClip();

    const TZVector<Matrix3x3>& GetTransformationStack() const { return m_TransformationStack; }
    const TZVector<Color>& GetColorStack() const { return m_ColorStack; }
    const TZVector<ClipShapePtr>& GetClipStack() const { return m_ClipStack; }

    void SetShape(const std::shared_ptr<Quad>& shape);
    // Resets the context's own rectangle in place when it has one.
    void SetShape(const Rectangle_t<float>& r);
    void SetImageFrameAndShape(std::shared_ptr<ImageFrame> frame);
    const std::shared_ptr<Quad>& GetShape() const { return m_Shape; }
    // The shape as it will be drawn; false (and out cleared) without a shape.
    bool CreateShapeToDraw(Quad& out);

    // By draw mode: the image, the filled shape or its outline.
    void Draw();
    // Draw() moved by (x, y).
    void Draw(float x, float y);
    // The whole target.
    void Fill();
    void FillRect(const Rectangle_t<float>& r);
    void FillShape();
    // A closed line strip round the shape; inner pulls it onto the inner pixels.
    void DrawOutline(bool inner);
    void DrawLine(float x1, float y1, float x2, float y2);
    // Clears the target to the final colour.
    void Clear();

    bool BeginBatch();
    // The open batch is the frame the window is to present (the frame
    // loop's): the renderer may leave out what the window shows already, and
    // EndBatch then returns false when nothing needs presenting. Any other
    // batch drawn into the window makes the next frame whole.
    void SetWindowFrame(bool frame) { m_WindowFrame = frame; }
    // Reserves runs of the shared buffers; a refused slice comes back empty.
    VertexBufferSlice& TakeSlice(unsigned vertices, unsigned indices);
    // The roles of the window frame's slices planned, and the backdrop
    // composed when the plan says so (only for a whole frame); whether a
    // backdrop is to be drawn.
    bool PrepareBackdrop(bool whole);
    // With a box, only the slices that may touch it (by the renderer's plan
    // of the window frame); with roles, only the slices whose role (see
    // Renderer::eSliceRole) is role.
    void DoDrawOperations(const PixelBox* only = nullptr, const std::vector<uint8_t>* roles = nullptr,
                          uint8_t role = 0);
    // Draws the batch's slices into the target; true when a scene was drawn.
    bool EndBatch();

    // What a drawing may tell the renderer beside its blending (the flags of
    // the same names in VertexBufferSlice).
    enum eDrawHint
    {
        HINT_NEAREST_SAMPLING = 1,
        HINT_BLEND_ONLY_IF_TRANSLUCENT = 2,
    };
    void AddDrawOperation(const Quad& quad, const std::shared_ptr<ImageFrame>& frame, bool alphaBlend,
                          unsigned hints = 0);
    void AddDrawOperation(const ClippedGeometry& fans, const std::shared_ptr<ImageFrame>& frame, bool alphaBlend,
                          unsigned hints = 0);

    // Whether every texel of the quad lands on exactly one whole pixel of the
    // target: corners on whole pixels and on texel boundaries of data's
    // texture, every edge along an axis and as long in texels as in pixels.
    // Linear and nearest sampling then read the same texel for every pixel.
    static bool MapsTexelsOntoPixels(const Quad& quad, const ImageData& data);

    const std::shared_ptr<Renderer>& GetRenderer() const { return m_Renderer; }
    const std::shared_ptr<iRenderTarget>& GetTarget() const { return m_Target; }
    const Rectangle_t<float>& GetVisibleArea() const { return m_VisibleArea; }
    bool IsBatching() const { return m_Batching; }
    unsigned GetUsedSlices() const { return m_UsedSlices; }
    int GetSliceCapacity() const { return m_Slices.size(); }
    const VertexBufferSlice& GetSlice(int i) const { return m_Slices[i]; }

    // The contexts whose batches are open, innermost last.
    static TZVector<Graphics*> g_GraphicsStack;

    static const int INITIAL_SLICES = 20;
    static const int SLICE_GROWTH = 100;
    // How far the base clip reaches beyond the visible area.
    static constexpr float BASE_CLIP_MARGIN = 1024.0f;

private:
    // The next slot with the runs reserved, or null when they are refused.
    VertexBufferSlice* Take(unsigned vertices, unsigned indices);
    void PushClipShape(const ClipShapePtr& shape);
    // Clips the work quad against the top clip and adds what is left.
    void AddClipped(int clipState, const std::shared_ptr<ImageFrame>& frame, bool alphaBlend, PointFlags flags,
                    unsigned hints = 0);
    // The line slice of DrawOutline and DrawLine.
    void AddLines(int primitive, const Point_t<float>* points, int count);

    std::shared_ptr<iRenderTarget> m_Target;
    std::shared_ptr<Renderer> m_Renderer;
    TZVector<ClipShapePtr> m_ClipStack;
    TZVector<Matrix3x3> m_TransformationStack;
    TZVector<Color> m_ColorStack;
    Rectangle_t<float> m_VisibleArea;
    Quad m_WorkQuad;
    ClippedGeometry m_WorkFans;
    std::shared_ptr<Quad> m_Shape;
    bool m_ShapeIsOwnRectangle;
    TZVector<VertexBufferSlice> m_Slices;
    unsigned m_UsedSlices;
    bool m_Batching;
    bool m_WindowFrame = false;
    std::vector<PixelBox> m_Damage;
    std::vector<uint8_t> m_Roles;
    float m_DestX;
    float m_DestY;
};
} // namespace TZ2
