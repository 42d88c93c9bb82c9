/*
 * Turns the current shape, image, colour, transformation and clip into slices of the renderer's
 * vertex and index buffers, and draws them when the batch ends. Drawing calls belong between
 * BeginBatch, which locks the buffers and resets the slice count, and EndBatch, which unlocks them
 * and passes the slices on, neighbours merged where possible. Quads are placed in m_WorkQuad,
 * clipped against the top of the clip stack and written to a slice obtained from Take. Batches may
 * nest, and g_GraphicsStack holds the open ones.
 */
#include "graphics/Graphics.h"

#include <cmath>

#include "window/GameWindow.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/Renderer.h"
#include "graphics/iRenderTarget.h"
#include "math/Clipping.h"

namespace TZ2
{
// The open batches, innermost last. The pointers do not own, so a context must outlive its batch.
TZVector<Graphics*> Graphics::g_GraphicsStack;

namespace
{
// Quads and fans are shifted so that pixel centres land on whole coordinates;
// lines are not.
constexpr float HALF_PIXEL = 0.5f;

// Passed to ClipQuad: fills have no texture, so they name only position and colour.
const PointFlags IMAGE_FLAGS = POINTPROPERTY_ALL;
const PointFlags FILL_FLAGS = POINTPROPERTY_POSITION | POINTPROPERTY_RGBA;

// A NaN size also counts as no area, since comparisons with NaN are false.
bool HasArea(const Rectangle_t<float>& r) { return r.width > 0 && r.height > 0; }

// How far a coordinate may lie from a whole pixel or texel and still count as
// on it: far below what moves a sample's weights, far above float rounding
// (a texel coordinate is a fraction of the texture size multiplied back).
constexpr float ON_GRID = 1.0f / 1024;

// With a tolerance of 1/1024, about 0.00098, 3.0005 counts as whole and 3.002 does not.
bool IsWhole(float value) { return std::fabs(value - std::nearbyint(value)) <= ON_GRID; }

// Signs are ignored, so a mirrored span equals a plain one.
bool SameLength(float a, float b) { return std::fabs(std::fabs(a) - std::fabs(b)) <= ON_GRID; }

// A matrix without rotation, scale or skew.
bool IsPureTranslation(const Matrix3x3& m) { return m.m00 == 1 && m.m11 == 1 && m.m01 == 0 && m.m10 == 0; }

void WriteVertex(Vertex& out, const VertexPoint& p)
{
    // A corner at x = 10 is written as 9.5.
    out.x = p.x - HALF_PIXEL;
    out.y = p.y - HALF_PIXEL;
    out.z = 0;
    out.color = p.color.packed;
    out.u = p.u;
    out.v = p.v;
}

// Slots keep what they held in earlier batches: assign only what changed.
void SetSliceImage(VertexBufferSlice& slice, const std::shared_ptr<ImageFrame>& frame)
{
    if (!frame)
    {
        if (slice.m_ImageData)
            slice.m_ImageData.reset();
        return;
    }
    const std::shared_ptr<ImageData>& data = frame->GetImageData();
    if (slice.m_ImageData != data)
        slice.m_ImageData = data;
}
} // namespace

Graphics::Graphics(const std::shared_ptr<Renderer>& renderer, std::shared_ptr<iRenderTarget> target)
    : m_Target(std::move(target)), m_Renderer(renderer), m_ShapeIsOwnRectangle(false), m_UsedSlices(0),
      m_Batching(false), m_DestX(0), m_DestY(0)
{
    // The base clip at index 0. BeginBatch sets its rectangle and PopClip never removes it, so
    // reading the top of the stack needs no check.
    m_ClipStack.push_back(std::make_shared<ClipShape>());
    m_Slices.resize(INITIAL_SLICES);
}

Graphics::~Graphics() = default;

void Graphics::SetSettings(const GraphicsSettings& settings)
{
    GraphicsSettings::SetSettings(settings);
    // The destination is a member of this class, so the base class's SetSettings does not set it.
    m_DestX = settings.GetDestX();
    m_DestY = settings.GetDestY();
}

void Graphics::ResetSettings()
{
    GraphicsSettings::ResetSettings();
    m_DestX = 0;
    m_DestY = 0;
}

// Starts from the top of the transformation stack, unless a flag says to ignore it, and lets the
// base settings add their own part. The result is false when neither contributed, and callers then
// leave their points as they are.
bool Graphics::CreateMatrixToDrawWith(Matrix3x3& m) const
{
    bool fromStack = false;
    if (!m_TransformationStack.empty() && !HasGraphicsSettingsFlag(GS_IGNORE_PARENTS_TRANSFORM))
    {
        m = m_TransformationStack[m_TransformationStack.size() - 1];
        fromStack = true;
    }
    const bool changed = GraphicsSettings::CreateMatrixToDrawWith(m);
    if (HasGraphicsSettingsFlag(GS_ROUND_POS))
    {
        // Nearest whole pixel, halves going down.
        m.m02 = std::ceil(m.m02 - 0.5f);
        // For instance 2.5 gives ceil(2.0) = 2, 2.6 gives 3 and -1.5 gives -2.
        m.m12 = std::ceil(m.m12 - 0.5f);
    }
    return fromStack || changed;
}

// Multiplies the own colour by the top of the colour stack, then puts back the own alpha or RGB
// where a flag ignores the parents'. A parent alpha of 0.5 and an own alpha of 0.8 give 0.4, or
// 0.8 with GS_IGNORE_PARENTS_ALPHA.
Color Graphics::GetFinalColor() const
{
    if (m_ColorStack.empty())
        return m_Color;
    Color c = m_ColorStack[m_ColorStack.size() - 1] * m_Color;
    const bool ignoreAlpha = HasGraphicsSettingsFlag(GS_IGNORE_PARENTS_ALPHA);
    const bool ignoreColor = HasGraphicsSettingsFlag(GS_IGNORE_PARENTS_COLOR);
    if (ignoreAlpha || ignoreColor)
    {
        c.SetAll(ignoreAlpha ? m_Color.a : c.a, ignoreColor ? m_Color.r : c.r, ignoreColor ? m_Color.g : c.g,
                 ignoreColor ? m_Color.b : c.b);
    }
    return c;
}

// Each entry already includes the transformations below it, so the top alone is enough to draw
// with and popping it brings back the parent's.
void Graphics::PushTransformation(const Matrix3x3& m)
{
    if (m_TransformationStack.empty())
        m_TransformationStack.push_back(m);
    else
        m_TransformationStack.push_back(m_TransformationStack[m_TransformationStack.size() - 1] * m);
}

void Graphics::PushTranslation(float x, float y)
{
    Matrix3x3 translation;
    translation.MakeTranslationMatrix(x, y);
    PushTransformation(translation);
}

// Pushes m without multiplying it by the parent, so it replaces the parents' transformation until
// it is popped.
void Graphics::SetTransformation(const Matrix3x3& m) { m_TransformationStack.push_back(m); }

void Graphics::PopTransformation()
{
    if (!m_TransformationStack.empty())
        m_TransformationStack.resize(m_TransformationStack.size() - 1);
}

void Graphics::PushColor(float r, float g, float b)
{
    if (m_ColorStack.empty())
    {
        m_ColorStack.push_back(Color(1, r, g, b));
        return;
    }
    const Color& top = m_ColorStack[m_ColorStack.size() - 1];
    // Alpha passes on from the parent unchanged. The new colour is complete before push_back may
    // move the storage that top refers to.
    m_ColorStack.push_back(Color(top.a, r * top.r, g * top.g, b * top.b));
}

void Graphics::PushAlpha(float a)
{
    // Only alpha is scaled: pushing 0.5 onto an alpha of 0.5 gives 0.25, with the parent's RGB
    // kept.
    if (m_ColorStack.empty())
        m_ColorStack.push_back(Color(a, 1, 1, 1));
    else
        m_ColorStack.push_back(m_ColorStack[m_ColorStack.size() - 1] ^ a);
}

void Graphics::PushColorAndAlpha(const Color& c)
{
    if (m_ColorStack.empty())
        m_ColorStack.push_back(c);
    else
        m_ColorStack.push_back(m_ColorStack[m_ColorStack.size() - 1] * c);
}

void Graphics::PopColor()
{
    if (!m_ColorStack.empty())
        m_ColorStack.resize(m_ColorStack.size() - 1);
}

void Graphics::PushClip(const Rectangle_t<float>& r)
{
    ClipShapePtr shape = std::make_shared<ClipShape>();
    shape->set_rect(r);
    PushClipShape(shape);
}

// Copied because PushClipShape transforms the shape in place, which must not reach the caller's.
void Graphics::PushClip(const ClipShape& shape) { PushClipShape(std::make_shared<ClipShape>(shape)); }

// Takes the shape in local coordinates and stores it transformed, so later changes to the
// transformation stack do not move a clip already pushed. Only the stack is applied, not the
// destination or other settings of this context.
void Graphics::PushClipShape(const ClipShapePtr& shape)
{
    if (!m_TransformationStack.empty())
        shape->transform(m_TransformationStack[m_TransformationStack.size() - 1]);
    // The base clip only guards against runaway coordinates: the first clip
    // pushed stands on its own.
    if (m_ClipStack.size() > 1)
        m_ClipStack.push_back(Math::IntersectClipShapes(*shape, *m_ClipStack[m_ClipStack.size() - 1]));
    else
        m_ClipStack.push_back(shape);
}

void Graphics::PopClip()
{
    if (m_ClipStack.size() > 1)
        m_ClipStack.resize(m_ClipStack.size() - 1);
}

void Graphics::SetShape(const std::shared_ptr<Quad>& shape)
{
    m_Shape = shape;
    // The caller may still hold this quad, so the rectangle overload must not reset it in place
    // and makes a new one instead.
    m_ShapeIsOwnRectangle = false;
}

void Graphics::SetShape(const Rectangle_t<float>& r)
{
    if (m_ShapeIsOwnRectangle && m_Shape)
    {
        m_Shape->ResetToRect(r);
        return;
    }
    m_Shape = std::make_shared<Quad>(r);
    m_ShapeIsOwnRectangle = true;
}

void Graphics::SetImageFrameAndShape(std::shared_ptr<ImageFrame> frame)
{
    // The frame comes first because the rectangle's size is read from it.
    SetImageFrame(std::move(frame));
    SetShape(Rectangle_t<float>(0, 0, static_cast<float>(GetImageFrameWidth()),
                                static_cast<float>(GetImageFrameHeight())));
}

// Works on a copy, so m_Shape keeps its local coordinates and can be drawn again elsewhere.
// Returns false only when no shape is set.
bool Graphics::CreateShapeToDraw(Quad& out)
{
    if (!m_Shape)
    {
        out.Clear();
        return false;
    }
    out = *m_Shape;
    Matrix3x3 m;
    if (!CreateMatrixToDrawWith(m))
        return true;
    // Most of the matrix can be skipped when it only moves the quad.
    if (IsPureTranslation(m))
        out.Translate(Point_t<float>(m.m02, m.m12));
    else
        out.Transform(m);
    return true;
}

// In image mode this places the quad, drops it early if it cannot show, maps its 0..1 texture
// coordinates into the frame and tile, and chooses blending and sampling hints before the quad is
// clipped and stored.
void Graphics::Draw()
{
    switch (m_DrawMode)
    {
    case DRAW_COLOR:
        FillShape();
        return;
    case DRAW_LINES:
        DrawOutline(true);
        return;
    default:
        break;
    }

    const std::shared_ptr<ImageFrame>& frame = m_ImageFrame;
    const Color color = GetFinalColor();
    if (color.a == 0 || !frame || !m_Shape || !HasArea(m_Shape->GetBoundingRect()))
        return;

    CreateShapeToDraw(m_WorkQuad);
    const Rectangle_t<float>& b = m_WorkQuad.GetBoundingRect();
    const Rectangle_t<float>& v = m_VisibleArea;
    if (!(b.width > 0) || v.width < 0 || v.height < 0)
        return;
    // The condition is negated so that NaN coordinates, which fail every comparison, drop the quad
    // too. The comparisons are strict: a quad that only shares an edge with the visible area is
    // dropped.
    if (!(b.x < v.x + v.width && b.y < v.y + v.height && b.x + b.width > v.x && b.y + b.height > v.y))
        return;

    const int clipState = Math::GetClipState(m_WorkQuad, *m_ClipStack[m_ClipStack.size() - 1]);
    if (clipState == CLIPSTATE_HIDDEN)
        return;

    const bool flipH = IsFlipImageHorizontal();
    const bool flipV = IsFlipImageVertical();
    const Rectangle_t<float>& f = frame->GetTextureRect();
    const bool spansTexture = frame->SpansWholeBufferWidth() && frame->SpansWholeBufferHeight();
    const Rectangle_t<float>& t = m_TileRect;
    // The tile is given in fractions of the frame, so this one means the whole frame. If the frame
    // also spans the texture and nothing is flipped, the quad's coordinates are already right.
    if (t == Rectangle_t<float>(0, 0, 1, 1))
    {
        if (!spansTexture || flipH || flipV)
            m_WorkQuad.TransformUV(f, flipH, flipV);
    }
    else if (spansTexture)
    {
        m_WorkQuad.TransformUV(t, flipH, flipV);
    }
    else
    {
        // The tile is nested in the frame. A frame from u = 0.5 with width 0.25 and a tile from
        // 0.5 with width 0.5 give u = 0.5 + 0.5 * 0.25 = 0.625 and width 0.125.
        m_WorkQuad.TransformUV(
            Rectangle_t<float>(f.x + t.x * f.width, f.y + t.y * f.height, f.width * t.width, f.height * t.height),
            flipH, flipV);
    }

    // Has to come before the opacity test below, which reads the final corner colours.
    m_WorkQuad.MultiplyColorAndAlpha(color);

    unsigned hints = 0;
    const ImageData* data = frame->GetImageData().get();
    // Needs the final positions and texture coordinates, so it follows both transformations.
    if (data && MapsTexelsOntoPixels(m_WorkQuad, *data))
        hints |= HINT_NEAREST_SAMPLING;

    bool alphaBlend = true;
    // A tint below full alpha keeps blending on. At full alpha, the alpha and copy modes blend
    // only if the image uses alpha, the colour copy does not blend, and the remaining modes follow
    // GS_USE_ALPHA.
    if (color.a >= 1)
    {
        switch (m_BlendMode)
        {
        case BLEND_ALPHA:
        case BLEND_COPY:
            alphaBlend = data && data->UsesAlpha();
            break;
        case BLEND_COPY_COLOR:
            alphaBlend = false;
            break;
        default:
            alphaBlend = HasGraphicsSettingsFlag(GS_USE_ALPHA);
            break;
        }
    }
    if (alphaBlend && data && m_BlendMode == BLEND_ALPHA)
    {
        // With every corner at alpha 255, translucency can come only from the texels. One corner
        // below 255 withholds the hint.
        bool opaqueColours = true;
        for (int k = 0; k < 4; ++k)
            opaqueColours &= (m_WorkQuad[k].color.packed >> 24) == 0xFF;
        if (opaqueColours)
            hints |= HINT_BLEND_ONLY_IF_TRANSLUCENT;
    }
    AddClipped(clipState, frame, alphaBlend, IMAGE_FLAGS, hints);
}

void Graphics::Draw(float x, float y)
{
    // The shift lasts for this call. The dirty flag is raised before drawing so that the matrix
    // takes the shift in, and again afterwards so that the next drawing does not reuse it.
    m_DestX += x;
    m_DestY += y;
    m_TransformationsDirty = true;
    Draw();
    m_DestX -= x;
    m_DestY -= y;
    m_TransformationsDirty = true;
}

void Graphics::Fill()
{
    if (!m_Target)
        return;
    const iRenderTarget& t = *m_Target;
    // The rectangle starts at the negated origin: a target 200 wide with origin 50 is filled from
    // -50 to 150, before the current transformation is applied.
    FillRect(Rectangle_t<float>(static_cast<float>(-t.GetOriginX()), static_cast<float>(-t.GetOriginY()),
                                static_cast<float>(t.GetWidth()), static_cast<float>(t.GetHeight())));
}

void Graphics::FillRect(const Rectangle_t<float>& r)
{
    m_WorkQuad.ResetToRect(r);
    Matrix3x3 m;
    if (CreateMatrixToDrawWith(m))
        m_WorkQuad.Transform(m);
    if (!HasArea(m_WorkQuad.GetBoundingRect()))
        return;
    // Replaces the corner colours, whereas FillShape multiplies them, so that colours set on a
    // shape's corners survive there as a gradient.
    m_WorkQuad.SetColorAndAlpha(GetFinalColor());
    const int clipState = Math::GetClipState(m_WorkQuad, *m_ClipStack[m_ClipStack.size() - 1]);
    if (clipState != CLIPSTATE_HIDDEN)
        AddClipped(clipState, std::shared_ptr<ImageFrame>(), true, FILL_FLAGS);
}

void Graphics::FillShape()
{
    if (!CreateShapeToDraw(m_WorkQuad) || !HasArea(m_WorkQuad.GetBoundingRect()))
        return;
    m_WorkQuad.MultiplyColorAndAlpha(GetFinalColor());
    const int clipState = Math::GetClipState(m_WorkQuad, *m_ClipStack[m_ClipStack.size() - 1]);
    if (clipState != CLIPSTATE_HIDDEN)
        AddClipped(clipState, std::shared_ptr<ImageFrame>(), true, FILL_FLAGS);
}

// Expects m_WorkQuad already placed, mapped and coloured, and clipState computed for that same
// quad and the current clip. Callers have dealt with hidden quads before.
void Graphics::AddClipped(int clipState, const std::shared_ptr<ImageFrame>& frame, bool alphaBlend, PointFlags flags,
                          unsigned hints)
{
    if (clipState == CLIPSTATE_INSIDE)
    {
        AddDrawOperation(m_WorkQuad, frame, alphaBlend, hints);
        return;
    }
    // Clipping cuts pieces out of the same mapping of texels onto pixels.
    Math::ClipQuad(m_WorkQuad, *m_ClipStack[m_ClipStack.size() - 1], m_WorkFans, flags);
    // A result that is still one quad takes the simpler path with four vertices.
    if (m_WorkFans.box)
        AddDrawOperation(*m_WorkFans.box, frame, alphaBlend, hints);
    else
        AddDrawOperation(m_WorkFans, frame, alphaBlend, hints);
}

// True when every corner lies on a whole pixel and a whole texel, every edge runs along an axis,
// and each edge spans as many texels as pixels. Samples then fall on texel centres, so nearest
// sampling loses nothing.
bool Graphics::MapsTexelsOntoPixels(const Quad& quad, const ImageData& data)
{
    // In texels the way the renderer computes them from the 0..1 coordinates.
    const float width = static_cast<float>(data.GetTextureWidth());
    const float height = static_cast<float>(data.GetTextureHeight());
    for (int k = 0; k < 4; ++k)
    {
        const VertexPoint& a = quad[k];
        // The mask wraps around, so the last edge runs from corner 3 back to corner 0.
        const VertexPoint& b = quad[(k + 1) & 3];
        if (!IsWhole(a.x) || !IsWhole(a.y) || !IsWhole(width * a.u) || !IsWhole(height * a.v))
            return false;
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        if (std::fabs(dx) > ON_GRID && std::fabs(dy) > ON_GRID)
            return false;
        // On a texture 64 wide, u from 0.25 to 0.75 spans 32 texels and needs an edge 32 pixels
        // long. Mirrored images pass, but a quarter turn fails, because u then changes along an
        // edge where x does not.
        if (!SameLength(width * b.u - width * a.u, dx) || !SameLength(height * b.v - height * a.v, dy))
            return false;
    }
    return true;
}

void Graphics::DrawOutline(bool inner)
{
    if (!m_Shape || !HasArea(m_Shape->GetBoundingRect()))
        return;
    CreateShapeToDraw(m_WorkQuad);
    if (inner)
        Math::ContractInnerShape(m_WorkQuad);
    // A strip needs the first corner again at its end to close the fourth edge.
    const Point_t<float> corners[5] = {m_WorkQuad[0], m_WorkQuad[1], m_WorkQuad[2], m_WorkQuad[3], m_WorkQuad[0]};
    AddLines(VertexBufferSlice::PRIMITIVE_STRIP, corners, 5);
}

void Graphics::DrawLine(float x1, float y1, float x2, float y2)
{
    Point_t<float> points[2] = {Point_t<float>(x1, y1), Point_t<float>(x2, y2)};
    Matrix3x3 m;
    if (CreateMatrixToDrawWith(m))
    {
        VertexPoint::Transform(points[0], m);
        VertexPoint::Transform(points[1], m);
    }
    AddLines(VertexBufferSlice::PRIMITIVE_LIST, points, 2);
}

// Takes points already transformed and stores them without indices. The clip stack is not applied
// to lines.
void Graphics::AddLines(int primitive, const Point_t<float>* points, int count)
{
    VertexBufferSlice* slice = Take(static_cast<unsigned>(count), 0);
    if (!slice)
        return;
    slice->m_Kind = VertexBufferSlice::KIND_LINES;
    slice->m_Primitive = primitive;
    // A reused slot may still hold the texture of an earlier batch.
    slice->m_ImageData.reset();
    slice->m_BlendMode = m_BlendMode;
    // Set every time: a reused slot would otherwise keep whatever an earlier
    // batch's slice left there, and outlines would blend or not by chance.
    slice->m_AlphaBlend = true;
    const uint32_t color = GetFinalColor().packed;
    Vertex* vertices = slice->GetCurrentVertices();
    for (int k = 0; k < count; ++k)
        vertices[k] = Vertex{points[k].x, points[k].y, 0, color, 0, 0};
}

void Graphics::Clear()
{
    // A slice without vertices keeps the clear in its place among the other drawings of the batch.
    VertexBufferSlice* slice = Take(0, 0);
    if (!slice)
        return;
    slice->m_Kind = VertexBufferSlice::KIND_CLEAR;
    slice->m_ClearColor = GetFinalColor();
}

void Graphics::AddDrawOperation(const Quad& quad, const std::shared_ptr<ImageFrame>& frame, bool alphaBlend,
                                unsigned hints)
{
    if (!HasArea(quad.GetBoundingRect()))
        return;
    VertexBufferSlice* slice = Take(4, 6);
    if (!slice)
        return;
    SetSliceImage(*slice, frame);
    slice->m_BlendMode = m_BlendMode;
    slice->m_AlphaBlend = alphaBlend;
    slice->m_NearestSampling = frame && (hints & HINT_NEAREST_SAMPLING);
    slice->m_BlendOnlyIfTranslucent = frame && (hints & HINT_BLEND_ONLY_IF_TRANSLUCENT);
    slice->m_Kind = VertexBufferSlice::KIND_TRIANGLES;
    slice->m_Primitive = VertexBufferSlice::PRIMITIVE_LIST;
    Vertex* vertices = slice->GetCurrentVertices();
    for (int k = 0; k < 4; ++k)
        WriteVertex(vertices[k], quad[k]);
    m_Renderer->CacheSlice(*slice);
    if (m_Renderer->IsSurfaceLost())
        return;
    uint16_t* indices = slice->GetCurrentIndices();
    // Indices count from the start of the shared vertex buffer, not of the slice, so adjoining
    // slices can be drawn as one. With s = 8 the two triangles are 8, 9, 10 and 8, 10, 11. Being
    // 16 bits wide, they can address vertices only up to 65535.
    const uint16_t s = static_cast<uint16_t>(slice->m_VertexStart);
    indices[0] = s;
    indices[1] = static_cast<uint16_t>(s + 1);
    indices[2] = static_cast<uint16_t>(s + 2);
    indices[3] = s;
    indices[4] = static_cast<uint16_t>(s + 2);
    indices[5] = static_cast<uint16_t>(s + 3);
}

void Graphics::AddDrawOperation(const ClippedGeometry& fans, const std::shared_ptr<ImageFrame>& frame,
                                bool alphaBlend, unsigned hints)
{
    unsigned vertexCount = 0;
    unsigned indexCount = 0;
    for (const Fan_t<VertexPoint>& fan : fans.fans)
    {
        const unsigned triangles = fan.size() > 2 ? static_cast<unsigned>(fan.size() - 2) : 0;
        // A fan of five points makes 3 triangles, which take 5 vertices and 9 indices.
        vertexCount += triangles + 2;
        indexCount += 3 * triangles;
    }
    // Leaves before Take, so a quad clipped away entirely uses no slot.
    if (indexCount == 0)
        return;
    VertexBufferSlice* slice = Take(vertexCount, indexCount);
    if (!slice)
        return;
    SetSliceImage(*slice, frame);
    slice->m_BlendMode = m_BlendMode;
    slice->m_AlphaBlend = alphaBlend;
    slice->m_NearestSampling = frame && (hints & HINT_NEAREST_SAMPLING);
    slice->m_BlendOnlyIfTranslucent = frame && (hints & HINT_BLEND_ONLY_IF_TRANSLUCENT);
    slice->m_Kind = VertexBufferSlice::KIND_TRIANGLES;
    slice->m_Primitive = VertexBufferSlice::PRIMITIVE_LIST;
    Vertex* vertices = slice->GetCurrentVertices();
    uint16_t* indices = slice->GetCurrentIndices();
    unsigned base = static_cast<unsigned>(slice->m_VertexStart);
    for (const Fan_t<VertexPoint>& fan : fans.fans)
    {
        const int k = fan.size();
        if (k < 3)
            continue;
        for (int i = 0; i < k; ++i)
            WriteVertex(*vertices++, fan[i]);
        // All triangles share the fan's first point: four points give 0, 1, 2 and 0, 2, 3.
        for (int i = 1; i + 1 < k; ++i)
        {
            *indices++ = static_cast<uint16_t>(base);
            *indices++ = static_cast<uint16_t>(base + i);
            *indices++ = static_cast<uint16_t>(base + i + 1);
        }
        // The next fan's vertices follow directly after this one's.
        base += static_cast<unsigned>(k);
    }
    m_Renderer->CacheSlice(*slice);
}

// Gives the next slot with room reserved in both buffers, or null without a renderer or when the
// reservation fails. A failed slot is not counted, so the next call tries it again.
VertexBufferSlice* Graphics::Take(unsigned vertices, unsigned indices)
{
    // Growing may move the slots, so a slice pointer should not be held across another Take.
    if (m_UsedSlices >= static_cast<unsigned>(m_Slices.size()))
        m_Slices.resize(static_cast<int>(m_UsedSlices) + SLICE_GROWTH);
    VertexBufferSlice& slice = m_Slices[static_cast<int>(m_UsedSlices)];
    if (!m_Renderer ||
        !slice.Reserve(m_Renderer->GetVertexBuffer().get(), m_Renderer->GetIndexBuffer().get(), vertices, indices))
    {
        slice.Empty();
        return nullptr;
    }
    // Only drawings that know their texels ask for these; a reused slot
    // must not pass an earlier batch's on.
    slice.m_NearestSampling = false;
    slice.m_BlendOnlyIfTranslucent = false;
    ++m_UsedSlices;
    return &slice;
}

// Gives a reference even on failure: the emptied slot just past the used ones, which EndBatch does
// not draw.
VertexBufferSlice& Graphics::TakeSlice(unsigned vertices, unsigned indices)
{
    VertexBufferSlice* slice = Take(vertices, indices);
    return slice ? *slice : m_Slices[static_cast<int>(m_UsedSlices)];
}

bool Graphics::BeginBatch()
{
    m_Batching = true;
    // Only the outermost batch locks here. A nested one goes on in the buffers its parent has
    // locked, behind the parent's slices.
    if (g_GraphicsStack.empty() && m_Renderer)
    {
        m_Renderer->LockVertexBuffer(true);
        m_Renderer->LockIndexBuffer(true);
    }
    m_UsedSlices = 0;
    g_GraphicsStack.push_back(this);

    std::shared_ptr<GameWindow> window = m_Renderer ? m_Renderer->GetWindow() : std::shared_ptr<GameWindow>();
    m_VisibleArea = window ? Rectangle_t<float>(0, 0, static_cast<float>(window->GetWidth()),
                                                static_cast<float>(window->GetHeight()))
                           : Rectangle_t<float>();
    const Rectangle_t<float>& v = m_VisibleArea;
    // Set anew for each batch, since the window's size may have changed. The margin on every side
    // lets shapes that cross the window's edge through unclipped.
    m_ClipStack[0]->set_rect(Rectangle_t<float>(v.x - BASE_CLIP_MARGIN, v.y - BASE_CLIP_MARGIN,
                                                v.width + 2 * BASE_CLIP_MARGIN, v.height + 2 * BASE_CLIP_MARGIN));
    return true;
}

// Draws the used slices in order, joining runs of compatible neighbours into one call. With roles
// given, only slices of that role are drawn; with a box, only those that may touch it.
void Graphics::DoDrawOperations(const PixelBox* only, const std::vector<uint8_t>* roles, uint8_t role)
{
    const int used = static_cast<int>(m_UsedSlices);
    const FrameHistory& plan = m_Renderer->GetFrameHistory();
    // Without a box every slice; with one, those the plan says may touch it.
    auto included = [&](int k) {
        if (roles && (k >= static_cast<int>(roles->size()) || (*roles)[static_cast<size_t>(k)] != role))
            return false;
        // Slice k is compared by the pixels logged for draw k, so slices and logged draws must
        // correspond one to one.
        return !only || (k < plan.GetDrawCount() && plan.GetTouched(k).Overlaps(*only));
    };
    int i = 0;
    while (i < used)
    {
        if (!included(i))
        {
            ++i;
            continue;
        }
        const VertexBufferSlice& first = m_Slices[i];
        int next = i + 1;
        // Slices merge only over one unbroken run of both buffers: a batch
        // nested between two slices of this one holds the runs in between.
        int vertexEnd = first.m_VertexStart + first.m_VertexCount;
        int indexEnd = first.m_IndexStart + first.m_IndexCount;
        while (next < used)
        {
            const VertexBufferSlice& candidate = m_Slices[next];
            // A slice that is left out also ends the run, because a merged slice is a single range
            // and would draw it too.
            if (!first.IsBatchableWith(candidate) || !included(next))
                break;
            // Slices of 4 vertices and 6 indices starting at 0/0 and 4/6 adjoin and merge into 8
            // and 12. Slices without indices need only adjoining vertices.
            const bool contiguous = candidate.m_VertexStart == vertexEnd &&
                                    (candidate.m_IndexCount == 0 || candidate.m_IndexStart == indexEnd);
            // Clears have no geometry, so adjoining ranges are not asked of them.
            if (first.m_Kind != VertexBufferSlice::KIND_CLEAR && !contiguous)
                break;
            vertexEnd += candidate.m_VertexCount;
            indexEnd += candidate.m_IndexCount;
            ++next;
        }
        if (next == i + 1)
        {
            m_Renderer->RenderVertexBufferSlice(first);
        }
        else
        {
            // A copy of the first slice, so its settings apply to the whole run and the stored
            // slot stays unchanged.
            VertexBufferSlice merged = first;
            merged.m_VertexCount = vertexEnd - first.m_VertexStart;
            merged.m_IndexCount = indexEnd - first.m_IndexStart;
            m_Renderer->RenderVertexBufferSlice(merged);
        }
        i = next;
    }
}

// Has the renderer fill m_Roles and tells whether DrawBackdrop must go under the remaining slices.
// A backdrop reported as composed still has to be drawn from its slices here; the other kinds need
// no such step.
bool Graphics::PrepareBackdrop(bool whole)
{
    const Renderer::eBackdrop backdrop =
        m_Renderer->PlanWindowFrameDraws(m_Slices, static_cast<int>(m_UsedSlices), m_Roles, whole);
    if (backdrop != Renderer::BACKDROP_COMPOSED)
        return backdrop != Renderer::BACKDROP_NONE;
    if (m_Renderer->BeginBackdrop())
    {
        DoDrawOperations(nullptr, &m_Roles, Renderer::SLICE_IN_BACKDROP);
        m_Renderer->EndBackdrop();
        return true;
    }
    // Drawn slice by slice after all.
    for (uint8_t& role : m_Roles)
        if (role == Renderer::SLICE_IN_BACKDROP)
            role = Renderer::SLICE_DRAWN;
    return false;
}

// Ends the batch: unlocks the buffers, draws the slices if the target is valid, then leaves the
// stack and gives the buffers or the target back. Returns whether a scene was drawn and ended
// successfully, so an unchanged window frame gives false.
bool Graphics::EndBatch()
{
    m_Batching = false;
    if (m_Renderer)
    {
        m_Renderer->UnlockVertexBuffer();
        m_Renderer->UnlockIndexBuffer();
    }
    bool sceneEnded = false;
    bool drew = false;
    // Read and cleared together, so the mark holds for one batch and is dropped even when nothing
    // is drawn.
    const bool windowFrame = m_WindowFrame;
    m_WindowFrame = false;
    if (m_UsedSlices > 0 && m_Target && m_Renderer && m_Target->IsRenderTargetValid())
    {
        m_Renderer->SetRenderTarget(m_Target);
        const bool toWindow = m_Target == m_Renderer->GetBackBuffer();
        FrameHistory::eVerdict verdict = FrameHistory::WHOLE;
        m_Damage.clear();
        if (toWindow && windowFrame)
            verdict = m_Renderer->PlanWindowFrame(m_Slices, static_cast<int>(m_UsedSlices), m_Damage);
        else if (toWindow)
            m_Renderer->ForgetShownFrame();
        // A frame equal to the one kept leaves the window alone and opens no scene.
        if (verdict != FrameHistory::SAME)
        {
            m_Renderer->BeginScene();
            m_Target->Begin();
            if (verdict == FrameHistory::DAMAGED)
            {
                // Prepared once before the loop, with no scissor set, because every damaged box
                // draws from the same backdrop.
                const bool backdrop = PrepareBackdrop(false);
                for (const PixelBox& box : m_Damage)
                {
                    // Limits both the backdrop and the slices to this box, so the pixels around it
                    // keep the last frame.
                    m_Renderer->SetScissor(&box);
                    if (backdrop)
                        m_Renderer->DrawBackdrop();
                    DoDrawOperations(&box, &m_Roles, Renderer::SLICE_DRAWN);
                }
                // Otherwise later drawings would be cut to the last box.
                m_Renderer->SetScissor(nullptr);
            }
            else if (toWindow && windowFrame)
            {
                if (PrepareBackdrop(true))
                    m_Renderer->DrawBackdrop();
                DoDrawOperations(nullptr, &m_Roles, Renderer::SLICE_DRAWN);
            }
            else
            {
                DoDrawOperations();
            }
            drew = true;
            sceneEnded = m_Renderer->EndScene();
            if (sceneEnded)
                m_Target->End();
        }
        if (toWindow && windowFrame)
            m_Renderer->KeepWindowFrame();
    }
    m_UsedSlices = 0;
    if (!g_GraphicsStack.empty())
        g_GraphicsStack.resize(g_GraphicsStack.size() - 1);

    if (m_Renderer)
    {
        if (g_GraphicsStack.empty())
        {
            // The last open batch has ended, so the window becomes the target again. With an outer
            // batch still open this is not needed, as its own EndBatch sets its target.
            m_Renderer->SetRenderTarget(m_Renderer->GetBackBuffer());
        }
        else
        {
            // The outer batch goes on where this one stopped, so its runs stay.
            const bool discard = drew && !sceneEnded;
            // Discarding is asked for only if this batch drew and its scene did not end
            // successfully.
            m_Renderer->LockVertexBuffer(discard);
            m_Renderer->LockIndexBuffer(discard);
        }
    }
    return sceneEnded;
}
} // namespace TZ2
