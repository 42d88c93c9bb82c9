/*
 * Gives a scene node a drawable, clickable shape: one quad in local coordinates supplies its size,
 * its hit area and its bounding box, and no separate size is stored. A new image or frame index
 * leads through SetImageFrame to FitDimension while auto size is on, which replaces the quad and
 * then realigns the anchor and the pivot. Position setters store the value and mark the node's
 * matrices dirty, so code that reads a matrix after a change has to update the transformations
 * first. Rendering passes the drawing settings and the quad to Graphics before it asks for the
 * draw.
 */
#include "sprite/Sprite.h"

#include <cmath>

#include "core/ObjectFactory.h"
#include "core/Utils.h"
#include "node/GameTree.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "math/MathConstants.h"
#include "math/VertexPoint.h"

namespace TZ2
{
float Sprite::g_ResizeFactor = 1.0f;

namespace
{
// A coordinate counts as changed unless it is equal; NaN never is.
bool Differs(float stored, float value) { return !(stored == value); }

bool IsWhole(float value) { return std::floor(value) == value; }
} // namespace

std::shared_ptr<Factory> Sprite::Factory()
{
    return std::make_shared<NodeFactory<Sprite>>();
}

Sprite::Sprite(float x, float y, float width, float height)
    : m_Shape(std::make_shared<Quad>()), m_CurrentFrame(0), m_AutoUpdateSize(true)
{
    // SetDimension compares the new size with the quad's current one, so the quad is emptied
    // before the first call.
    m_Shape->Clear();
    SetX(x);
    SetY(y);
    SetDimension(width, height);
    InitializeSpriteLua();
}

Sprite::Sprite(float x, float y, std::shared_ptr<Image> image)
    : m_Shape(std::make_shared<Quad>()), m_CurrentFrame(0), m_AutoUpdateSize(true)
{
    // This empty quad stays when the image is null: SetImage then sees no change from the null
    // m_Image and returns at once.
    m_Shape->Clear();
    SetX(x);
    SetY(y);
    SetImage(std::move(image));
    InitializeSpriteLua();
}

Sprite::Sprite(const Sprite& other)
    : GameNode(other), GraphicsSettings(other), m_Shape(std::make_shared<Quad>(*other.m_Shape)),
      m_ClipShape(other.m_ClipShape), m_CurrentFrame(other.m_CurrentFrame), m_Image(other.m_Image),
      m_ToolTipText(other.m_ToolTipText), m_AutoUpdateSize(true)
{
    InitializeSpriteLua();
}

Sprite::~Sprite()
{
    // The modifiers go while the Sprite members still exist; those are destroyed after this body
    // and before the GameNode destructor runs.
    RemoveAllModifiers();
}

Sprite* Sprite::GetTopmostSpriteAtPoint(GameNode* root, float x, float y)
{
    if (!root || !root->GetFirstChild())
        return nullptr;
    GameNode* node = GameTree::GetTopmostNodeAtPoint(root->GetFirstChild(), x, y, GameTree::DefaultIsVisibleGameNode,
                                                     IsSpriteAndHits, GameTree::NodeFunction());
    return dynamic_cast<Sprite*>(node);
}

bool IsSpriteAndHits(GameNode* node, float x, float y)
{
    Sprite* sprite = dynamic_cast<Sprite*>(node);
    return sprite && sprite->IsInside(x, y);
}

void Sprite::Reset()
{
    GameNode::Reset();
    ResetSettings();
    // The quad object is kept and emptied, while the clip shape, image and tooltip are merely
    // released, as copies of this sprite may share them.
    m_Shape->Clear();
    m_ClipShape.reset();
    m_Image.reset();
    m_ToolTipText.reset();
    m_CurrentFrame = 0;
    m_Command.clear();
    m_AutoUpdateSize = true;
    StopFrameTimeAnimation();
}

const ClipShapePtr& Sprite::GetClipShape() const
{
    return m_ClipShape;
}

void Sprite::Render(Graphics& graphics)
{
    graphics.SetSettings(*this);
    graphics.SetShape(m_Shape);
    graphics.Draw();
}

void Sprite::SetX(float x)
{
    if (Differs(m_X, x))
    {
        m_X = x;
        SetTransformationsDirty();
    }
}

void Sprite::SetY(float y)
{
    if (Differs(m_Y, y))
    {
        m_Y = y;
        SetTransformationsDirty();
    }
}

Point_t<float> Sprite::ToLocal(float x, float y) const
{
    // GameNode yields coordinates relative to the anchor; adding the anchor moves them into the
    // quad's space. With the anchor at (10, 5), node point (0, 0) becomes (10, 5).
    return GameNode::ToLocal(x, y) + m_AnchorPoint.point;
}

Point_t<float> Sprite::ToGlobal(float x, float y) const
{
    return GameNode::ToGlobal(x - m_AnchorPoint.point.x, y - m_AnchorPoint.point.y);
}

bool Sprite::BuildToLocalTransformation(Matrix3x3& m) const
{
    // On false the caller's matrix is left untouched, so its content must not be taken as a
    // result.
    if (!IsTransformCoordinates())
        return false;
    m = m_InverseTransformation;
    return true;
}

bool Sprite::BuildToGlobalTransformation(Matrix3x3& m) const
{
    if (!IsTransformCoordinates())
        return false;
    m = m_Transformation;
    return true;
}

Region_t<float> Sprite::CalculateOwnBoundingBox(const Matrix3x3& m) const
{
    const Rectangle_t<float>& bounds = m_Shape->GetBoundingRect();
    // A shape with one flat side has no box, just as IsInside reports no hit for it.
    if (bounds.width <= 0 || bounds.height <= 0)
        return g_EmptyRegionF;
    Matrix3x3 drawing = m;
    CreateMatrixToDrawWith(drawing);
    // Transform works in place, so it gets a copy; m_Shape has to stay in local coordinates for
    // size and hit tests.
    Quad shape = *m_Shape;
    shape.Transform(drawing);
    const Rectangle_t<float>& box = shape.GetBoundingRect();
    return Region_t<float>(box.GetMinX(), box.GetMinY(), box.GetMaxX(), box.GetMaxY());
}

bool Sprite::IsInside(float x, float y)
{
    const Rectangle_t<float>& bounds = m_Shape->GetBoundingRect();
    if (bounds.width <= 0 || bounds.height <= 0)
        return false;
    return m_Shape->Contains(ToLocal(x, y));
}

bool Sprite::HasToolTip() const
{
    return m_ToolTipText != nullptr;
}

std::string Sprite::ToString() const
{
    const char* const alpha = "\xCE\xB1";
    const float x = GetX();
    const float y = GetY();
    const int width = static_cast<int>(GetWidth());
    const int height = static_cast<int>(GetHeight());
    const double a = m_Color.a;
    // A sprite at (10, 20) prints 10,20 while one at (10.5, 20) prints 10.5,20.0; the size loses
    // its fraction either way.
    if (IsWhole(x) && IsWhole(y))
        return GameNode::ToString() + Utils::Printf("%d,%d %dx%d %s=%.1f ", static_cast<int>(x), static_cast<int>(y),
                                                    width, height, alpha, a);
    return GameNode::ToString() +
           Utils::Printf("%.1f,%.1f %dx%d %s=%.1f ", static_cast<double>(x), static_cast<double>(y), width, height,
                         alpha, a);
}

float Sprite::GetDestX() const
{
    return m_X;
}

float Sprite::GetDestY() const
{
    return m_Y;
}

float Sprite::GetLeft() const
{
    return GetX() - m_AnchorPoint.point.x;
}

float Sprite::GetTop() const
{
    return GetY() - m_AnchorPoint.point.y;
}

float Sprite::GetWidth() const
{
    return m_Shape->GetBoundingRect().width;
}

float Sprite::GetHeight() const
{
    return m_Shape->GetBoundingRect().height;
}

void Sprite::SetWidth(float width)
{
    SetDimension(width, GetHeight());
}

void Sprite::SetHeight(float height)
{
    SetDimension(GetWidth(), height);
}

void Sprite::SetDimension(float width, float height)
{
    // An unchanged size also skips the alignment below, which is why the named anchor and pivot
    // setters align for themselves.
    if (width == GetWidth() && height == GetHeight())
        return;
    // A side of 0 next to a real one stays a (degenerate) rectangle.
    if (width > SMALL_FLOAT || height > SMALL_FLOAT)
        m_Shape->ResetToRect(Rectangle_t<float>(0, 0, width, height));
    else
        m_Shape->Clear();
    AlignAnchorPoint(width, height);
    AlignPivotPoint(width, height);
}

void Sprite::FitDimension()
{
    const std::shared_ptr<ImageFrame>& frame = GetImageFrame();
    if (!frame)
    {
        SetDimension(0, 0);
        return;
    }
    const float width = static_cast<float>(frame->GetWidth());
    const float height = static_cast<float>(frame->GetHeight());
    m_Shape->ResetToRect(Rectangle_t<float>(0, 0, width, height));
    // Named points cover the frame with its offset on both sides.
    const float alignWidth = width + 2 * frame->GetDrawOffsetX();
    // A 60 by 30 frame with offsets 2 and 1 aligns to 64 by 32 while the quad stays 60 by 30.
    const float alignHeight = height + 2 * frame->GetDrawOffsetY();
    AlignAnchorPoint(alignWidth, alignHeight);
    AlignPivotPoint(alignWidth, alignHeight);
}

void Sprite::SetShape(const Quad& shape)
{
    *m_Shape = shape;
}

void Sprite::SetShape(const Rectangle_t<float>& rect)
{
    m_Shape->ResetToRect(rect);
}

void Sprite::FitTileRect()
{
    const int frameWidth = GetImageFrameWidth();
    const int frameHeight = GetImageFrameHeight();
    // A sprite 200 wide with a frame 50 wide repeats it 4 times; a frame side of 0 would divide by
    // zero and counts as 1 repeat.
    const float across = frameWidth != 0 ? GetWidth() / static_cast<float>(frameWidth) : 1.0f;
    const float down = frameHeight != 0 ? GetHeight() / static_cast<float>(frameHeight) : 1.0f;
    SetTileRect(Rectangle_t<float>(0, 0, across, down));
}

void Sprite::SetAnchorPoint(float x, float y)
{
    GraphicsSettings::SetAnchorPoint(x, y);
}

void Sprite::SetAnchorPoint(const AnchorPoint& anchor)
{
    GraphicsSettings::SetAnchorPoint(anchor);
    AlignAnchorPoint(GetWidth(), GetHeight());
    if (LinkAnchorAndPivot())
        AlignPivotPoint(GetWidth(), GetHeight());
}

void Sprite::SetAnchorPoint(eAnchorPoint type)
{
    GraphicsSettings::SetAnchorPoint(type);
    AlignAnchorPoint(GetWidth(), GetHeight());
    if (LinkAnchorAndPivot())
        AlignPivotPoint(GetWidth(), GetHeight());
}

void Sprite::RelocateAnchorPoint(const AnchorPoint& anchor)
{
    // Taken by value because SetAnchorPoint overwrites the point. If the anchor moves from 0 to
    // 32, x goes from 100 to 132 and the left edge stays at 100.
    const Point_t<float> before = m_AnchorPoint.point;
    SetAnchorPoint(anchor);
    SetX(GetX() + m_AnchorPoint.point.x - before.x);
    SetY(GetY() + m_AnchorPoint.point.y - before.y);
}

void Sprite::RelocateAnchorPoint(eAnchorPoint type)
{
    const Point_t<float> before = m_AnchorPoint.point;
    SetAnchorPoint(type);
    SetX(GetX() + m_AnchorPoint.point.x - before.x);
    SetY(GetY() + m_AnchorPoint.point.y - before.y);
}

void Sprite::SetPivotPoint(float x, float y)
{
    GraphicsSettings::SetPivotPoint(x, y);
}

void Sprite::SetPivotPoint(const AnchorPoint& pivot)
{
    GraphicsSettings::SetPivotPoint(pivot);
    AlignPivotPoint(GetWidth(), GetHeight());
}

void Sprite::SetPivotPoint(eAnchorPoint type)
{
    GraphicsSettings::SetPivotPoint(type);
    AlignPivotPoint(GetWidth(), GetHeight());
}

namespace
{
// The translation of the sprite's to-parent matrix.
Point_t<float> TranslationOf(const Sprite& sprite)
{
    // The position setters leave the matrix stale until this call, so it has to come before the
    // read.
    sprite.UpdateTransformations();
    const Matrix3x3& m = sprite.GetTransformation();
    return Point_t<float>(m.m02, m.m12);
}
} // namespace

void Sprite::RelocatePivotPoint(const AnchorPoint& pivot)
{
    // Under rotation or scale a new pivot can shift the translation. If it goes from 40 to 55, x
    // is lowered by 15 to cancel the shift.
    const Point_t<float> before = TranslationOf(*this);
    SetPivotPoint(pivot);
    const Point_t<float> after = TranslationOf(*this);
    SetLocation(GetX() + before.x - after.x, GetY() + before.y - after.y);
}

void Sprite::RelocatePivotPoint(eAnchorPoint type)
{
    const Point_t<float> before = TranslationOf(*this);
    SetPivotPoint(type);
    const Point_t<float> after = TranslationOf(*this);
    SetLocation(GetX() + before.x - after.x, GetY() + before.y - after.y);
}

void Sprite::SetClipRect(const Rectangle_t<float>& rect)
{
    // Later calls write into the same object, so a copied sprite that shares it sees the new
    // rectangle too.
    if (!m_ClipShape)
        m_ClipShape = std::make_shared<ClipShape>();
    m_ClipShape->set_rect(rect);
}

void Sprite::ClearClip()
{
    m_ClipShape.reset();
}

std::shared_ptr<Image> Sprite::GetImage() const
{
    return m_Image;
}

void Sprite::SetImage(std::shared_ptr<Image> image)
{
    if (image == m_Image)
        return;
    m_Image = std::move(image);
    SetImageFrame(m_Image && m_Image->GetFrameCount() > 0 ? m_Image->GetFrame(0) : std::shared_ptr<ImageFrame>());
    // SetImageFrame returns early when the frame is the same as before, so the fit is repeated
    // here to cover that case.
    if (m_AutoUpdateSize)
        FitDimension();
    // The old image may have left the index at, say, 3. If it is 0 already this call does nothing,
    // which is why the frame was set separately above.
    SetCurrentFrame(0);
}

void Sprite::SetImageFrame(std::shared_ptr<ImageFrame> frame)
{
    if (frame == GetImageFrame())
        return;
    GraphicsSettings::SetImageFrame(std::move(frame));
    if (m_AutoUpdateSize)
        FitDimension();
}

void Sprite::SetCurrentFrame(int frame)
{
    if (frame == m_CurrentFrame)
        return;
    m_CurrentFrame = frame;
    if (m_Image)
        SetImageFrame(m_Image->GetFrame(frame));
}

int Sprite::GetFrameCount() const
{
    return m_Image ? m_Image->GetFrameCount() : 1;
}

void Sprite::LastFrame()
{
    SetCurrentFrame(GetFrameCount() - 1);
}

void Sprite::SetToolTipText(const std::string& text)
{
    // A null pointer is what HasToolTip reads as no tooltip, so empty text must not be stored.
    if (text.empty())
        m_ToolTipText.reset();
    else if (m_ToolTipText)
        *m_ToolTipText = text;
    else
        m_ToolTipText = std::make_shared<UTF8String>(text);
}
} // namespace TZ2
