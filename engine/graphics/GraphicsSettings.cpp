/*
 * Holds how one drawable is drawn: colour, blending, flipping, tile rectangle, image frame, and
 * the parts of its own transformation. Values come in through the setters, through Setup from a
 * Lua table, or as a copy of other settings; Save writes values that differ from the defaults back
 * to a table. Changes to the transformation's parts only raise m_TransformationsDirty, and the
 * next query rebuilds the forward and inverse matrices from them. CreateMatrixToDrawWith then
 * multiplies the result onto the caller's matrix. A class with a destination supplies it by
 * overriding GetDestX and GetDestY.
 */
#include "graphics/GraphicsSettings.h"

#include <cmath>

#include "core/Keywords.h"
#include "graphics/ImageFrame.h"
#include "math/Math.h"
#include "math/MathConstants.h"
#include "script/LuaVar.h"

namespace TZ2
{
// The position of a keyword is its eBlendMode value: Setup casts the index it finds, and Save
// indexes with the mode. A new mode has to go in at its enum position, before the closing null.
const char* g_BlendKeywords[7] = {PROP_VAL_BLEND, PROP_VAL_ADDITIVE,   PROP_VAL_MULTIPLY, PROP_VAL_COPY,
                                  PROP_VAL_COPY_COLOR, PROP_VAL_BUFFER, nullptr};
const char* g_DrawKeywords[4] = {PROP_VAL_IMAGE, PROP_VAL_COLOR, PROP_VAL_LINES, nullptr};
// Here the position is a mask of the flip flags, so "both" stands at 3, which is horizontal (1)
// together with vertical (2).
const char* g_FlipKeywords[5] = {PROP_VAL_NONE, PROP_VAL_HORIZONTAL, PROP_VAL_VERTICAL, PROP_VAL_BOTH, nullptr};

namespace
{
constexpr float PI_F = 3.14159265358979323846f;
constexpr float TWO_PI_F = 2.0f * PI_F;
constexpr float DEGREES_TO_RADIANS = PI_F / 180.0f;

// The flags with their keys; Save writes a flag only when it differs from its default.
struct FlagKey
{
    eGraphicsSettingsFlag flag;
    // Save writes under saveKey, while Setup looks the flag up under luaKey.
    const char* saveKey;
    const char* luaKey;
};
const FlagKey g_FlagKeys[] = {
    {GS_IGNORE_PARENTS_COLOR, PROP_IGNOREPARENTSCOLOR, PROP_LUA_IGNOREPARENTSCOLOR},
    {GS_IGNORE_PARENTS_ALPHA, PROP_IGNOREPARENTSALPHA, PROP_LUA_IGNOREPARENTSALPHA},
    {GS_IGNORE_PARENTS_TRANSFORM, PROP_IGNOREPARENTSTRANSFORM, PROP_LUA_IGNOREPARENTSTRANSFORM},
    {GS_COLOR_CHILDREN, PROP_COLORCHILDREN, PROP_LUA_COLORCHILDREN},
    {GS_ALPHA_CHILDREN, PROP_ALPHACHILDREN, PROP_LUA_ALPHACHILDREN},
    {GS_TRANSFORM_CHILDREN, PROP_TRANSFORMCHILDREN, PROP_LUA_TRANSFORMCHILDREN},
    {GS_USE_ALPHA, PROP_USEALPHA, PROP_LUA_USEALPHA},
    {GS_ROUND_POS, PROP_ROUNDPOS, PROP_LUA_ROUNDPOS},
};

// No frame counts as offset (0, 0), so frames can be compared or used without a null check at the
// callers.
Point_t<float> DrawOffsetOf(const ImageFrame* frame)
{
    return frame ? Point_t<float>(frame->GetDrawOffsetX(), frame->GetDrawOffsetY()) : Point_t<float>(0, 0);
}

// A setter's value counts as changed unless it is equal; NaN never is.
bool Changes(float stored, float value) { return !(stored == value); }

// Makes the target a table before the first write.
LuaTableRef Slot(LuaVar& table, const char* key)
{
    // Save comes here only when it has something to write, so settings at their defaults leave the
    // caller's variable as it was.
    if (!table.IsTable())
        table.AssignNewTable();
    return table[key];
}
} // namespace

// The matrices start out dirty because the destination comes from virtual functions, and a derived
// class's overrides can't be reached from this constructor. The first query builds them.
GraphicsSettings::GraphicsSettings()
    : m_SkewX(0), m_SkewY(0), m_ScaleX(1), m_ScaleY(1), m_Rotation(0), m_LinkAnchorAndPivot(true),
      m_TransformCoordinates(false), m_TransformationsDirty(true), m_Color(Color::White), m_TileRect(0, 0, 1, 1),
      m_FlipFlags(FLIP_NONE), m_BlendMode(BLEND_ALPHA), m_Flags(GS_DEFAULT_FLAGS), m_DrawMode(DRAW_IMAGE)
{
}

// The matrices are copied but marked dirty all the same: they contain the other object's
// destination, and this object may have a different one.
GraphicsSettings::GraphicsSettings(const GraphicsSettings& other)
    : m_SkewX(other.m_SkewX), m_SkewY(other.m_SkewY), m_ScaleX(other.m_ScaleX), m_ScaleY(other.m_ScaleY),
      m_Rotation(other.m_Rotation), m_AnchorPoint(other.m_AnchorPoint), m_PivotPoint(other.m_PivotPoint),
      m_LinkAnchorAndPivot(other.m_LinkAnchorAndPivot), m_Transformation(other.m_Transformation),
      m_InverseTransformation(other.m_InverseTransformation), m_TransformCoordinates(other.m_TransformCoordinates),
      m_TransformationsDirty(true), m_Color(other.m_Color), m_TileRect(other.m_TileRect),
      m_FlipFlags(other.m_FlipFlags), m_BlendMode(other.m_BlendMode), m_ImageFrame(other.m_ImageFrame),
      m_Flags(other.m_Flags), m_DrawMode(other.m_DrawMode)
{
}

// Goes through the virtual SetSettings, so that a derived class such as Graphics also takes over
// what it keeps beside these fields.
GraphicsSettings& GraphicsSettings::operator=(const GraphicsSettings& other)
{
    if (this != &other)
        SetSettings(other);
    return *this;
}

GraphicsSettings::~GraphicsSettings() = default;

// Copies the parts but not the matrices built from them. A new setting has to be added here, in
// the copy constructor, in the constructor and in ResetSettings.
void GraphicsSettings::CopySettings(const GraphicsSettings& other)
{
    m_Color = other.m_Color;
    m_TileRect = other.m_TileRect;
    m_FlipFlags = other.m_FlipFlags;
    m_BlendMode = other.m_BlendMode;
    SetImageFrame(other.m_ImageFrame);
    m_SkewX = other.m_SkewX;
    m_SkewY = other.m_SkewY;
    m_ScaleX = other.m_ScaleX;
    m_ScaleY = other.m_ScaleY;
    m_Rotation = other.m_Rotation;
    m_AnchorPoint = other.m_AnchorPoint;
    m_PivotPoint = other.m_PivotPoint;
    m_LinkAnchorAndPivot = other.m_LinkAnchorAndPivot;
    m_Flags = other.m_Flags;
    m_DrawMode = other.m_DrawMode;
    // The next query rebuilds the matrices with this object's own destination.
    m_TransformationsDirty = true;
}

void GraphicsSettings::SetSettings(const GraphicsSettings& other)
{
    if (this != &other)
        CopySettings(other);
}

// Gives the fields the same values as the constructor's initialiser list and lets go of the image
// frame.
void GraphicsSettings::ResetSettings()
{
    m_SkewX = m_SkewY = 0;
    m_ScaleX = m_ScaleY = 1;
    m_Rotation = 0;
    m_AnchorPoint = AnchorPoint(ANCHOR_TOP_LEFT, 0, 0);
    m_PivotPoint = AnchorPoint(ANCHOR_TOP_LEFT, 0, 0);
    m_LinkAnchorAndPivot = true;
    m_Transformation = Matrix3x3();
    m_InverseTransformation = Matrix3x3();
    m_TransformCoordinates = false;
    m_TransformationsDirty = true;
    m_Color = Color::White;
    m_TileRect = Rectangle_t<float>(0, 0, 1, 1);
    m_FlipFlags = FLIP_NONE;
    m_BlendMode = BLEND_ALPHA;
    m_ImageFrame.reset();
    m_Flags = GS_DEFAULT_FLAGS;
    m_DrawMode = DRAW_IMAGE;
}

// Keys that are absent leave their setting as it is, so a table may change just a part. Where two
// keys touch the same value, the later one read here wins.
void GraphicsSettings::Setup(const LuaVar& table)
{
    // The order of the three colour keys matters: this one sets colour and alpha together, the
    // alpha key then replaces the alpha, and the plain colour key goes through SetColor, not
    // SetColorAndAlpha.
    LuaVar value = table.QueryVar(PROP_COLOR32);
    if (value.IsNumber() || value.IsTable())
        SetColorAndAlpha(Color(value));
    float number = 0;
    if (table.QueryKey(PROP_LUA_ALPHA, number))
        SetAlpha(number);
    value = table.QueryVar(PROP_COLOR);
    if (value.IsNumber() || value.IsTable())
        SetColor(Color(value));
    value = table.QueryVar(PROP_LUA_ANCHORPOINT);
    if (!value.IsNil())
        SetAnchorPoint(AnchorPoint(value));
    // While the points are linked, an anchor alone has already moved the pivot with it. A pivot in
    // the table replaces that one and ends the link.
    value = table.QueryVar(PROP_LUA_PIVOTPOINT);
    if (!value.IsNil())
        SetPivotPoint(AnchorPoint(value));
    if (table.QueryKey(PROP_LUA_SKEWX, number))
        SetSkewX(number);
    if (table.QueryKey(PROP_LUA_SKEWY, number))
        SetSkewY(number);
    // The table gives degrees and the field holds radians: 90 becomes about 1.5708.
    if (table.QueryKey(PROP_ROTATION, number))
        SetRotation(number * DEGREES_TO_RADIANS);
    // Read before the single axes so that they can override it: a scale of 2 with an x scale of 3
    // ends as 3 by 2.
    if (table.QueryKey(PROP_SCALE, number))
        SetScale(number);
    if (table.QueryKey(PROP_LUA_SCALEX, number))
        SetScaleX(number);
    if (table.QueryKey(PROP_LUA_SCALEY, number))
        SetScaleY(number);
    value = table.QueryVar(PROP_LUA_TILERECT);
    if (value.IsTable())
    {
        Rectangle_t<float> rect = m_TileRect;
        rect = value;
        SetTileRect(rect);
    }
    // The default of -1 means no flip key and changes nothing, whereas index 0 ("none") clears
    // both flags and 3 sets both.
    const int flip = table.CheckOption(PROP_FLIP, g_FlipKeywords, -1);
    if (flip >= 0)
    {
        SetFlipImageHorizontal((flip & FLIP_HORIZONTAL) != 0);
        SetFlipImageVertical((flip & FLIP_VERTICAL) != 0);
    }
    const int blend = table.CheckOption(PROP_LUA_BLENDMODE, g_BlendKeywords, -1);
    if (blend >= 0)
        SetBlendMode(static_cast<eBlendMode>(blend));
    const int draw = table.CheckOption(PROP_DRAW, g_DrawKeywords, -1);
    if (draw >= 0)
        SetDrawMode(draw);
    for (const FlagKey& key : g_FlagKeys)
    {
        bool on = false;
        if (table.QueryKey(key.luaKey, on))
            SetGraphicsSettingsFlag(key.flag, on);
    }
    // Raised even when no setter saw a change, so the next query also reads the destination
    // afresh.
    m_TransformationsDirty = true;
}

void GraphicsSettings::Save(LuaVar& table) const
{
    const std::shared_ptr<LuaState>& state = table.GetLuaState();
    if (m_AnchorPoint.type != ANCHOR_TOP_LEFT)
    {
        LuaVar anchor(state);
        m_AnchorPoint.Save(anchor);
        Slot(table, PROP_ANCHORPOINT) = anchor;
    }
    if (m_PivotPoint.type != ANCHOR_TOP_LEFT)
    {
        LuaVar pivot(state);
        m_PivotPoint.Save(pivot);
        Slot(table, PROP_PIVOTPOINT) = pivot;
    }
    if (m_SkewX != 0)
        Slot(table, PROP_SKEWX) = m_SkewX;
    if (m_SkewY != 0)
        Slot(table, PROP_SKEWY) = m_SkewY;
    if (m_Rotation != 0)
        Slot(table, PROP_ROTATION) = m_Rotation;
    // The range keeps the index inside the keyword table and leaves out the default mode.
    if (m_BlendMode >= BLEND_ADDITIVE && m_BlendMode <= BLEND_COPY_COLOR)
        Slot(table, PROP_BLENDMODE) = g_BlendKeywords[m_BlendMode];
    if (m_DrawMode > DRAW_IMAGE && m_DrawMode <= DRAW_LINES)
        Slot(table, PROP_DRAW) = g_DrawKeywords[m_DrawMode];
    // A flag that is on by default is therefore only ever written as false, and one that is off by
    // default only as true.
    for (const FlagKey& key : g_FlagKeys)
    {
        const bool on = HasGraphicsSettingsFlag(key.flag);
        const bool byDefault = (GS_DEFAULT_FLAGS & key.flag) != 0;
        if (on != byDefault)
            Slot(table, key.saveKey) = on;
    }
    // The comparisons are exact. White with an alpha of 0.5 writes just the alpha key; any other
    // colour gets a table of its own.
    if (m_Color.r != 1 || m_Color.g != 1 || m_Color.b != 1)
    {
        LuaVar color(state);
        color.AssignNewTable();
        m_Color.Save(color);
        Slot(table, PROP_COLOR) = color;
    }
    else if (m_Color.a != 1)
    {
        Slot(table, PROP_LUA_ALPHA) = m_Color.a;
    }
    // Equal scales share one key: 2 and 2 write a single scale of 2, while 1 and 3 write only the
    // y scale.
    if (m_ScaleX == m_ScaleY)
    {
        if (m_ScaleX != 1)
            Slot(table, PROP_SCALE) = m_ScaleX;
    }
    else
    {
        if (m_ScaleX != 1)
            Slot(table, PROP_SCALEX) = m_ScaleX;
        if (m_ScaleY != 1)
            Slot(table, PROP_SCALEY) = m_ScaleY;
    }
    // The mask keeps the index between 1 and 3, whatever other bits the flags may hold.
    if (m_FlipFlags & (FLIP_HORIZONTAL | FLIP_VERTICAL))
        Slot(table, PROP_FLIP) = g_FlipKeywords[m_FlipFlags & (FLIP_HORIZONTAL | FLIP_VERTICAL)];
}

void GraphicsSettings::SetColor(const Color& color) { m_Color.SetRGB(color); }

void GraphicsSettings::SetColor32(uint32_t argb) { m_Color.SetHexValue(argb); }

void GraphicsSettings::SetColorAndAlpha(const Color& color) { m_Color = color; }

void GraphicsSettings::SetAlpha(float alpha)
{
    m_Color.a = alpha;
    // The channel was written directly, so the colour's hex value has to be brought into line
    // here.
    m_Color.UpdateHexValue();
}

void GraphicsSettings::SetTileRect(const Rectangle_t<float>& rect) { m_TileRect = rect; }

void GraphicsSettings::SetFlipImageHorizontal(bool flip)
{
    // Touches only its own bit, so the vertical flip stays as it was.
    m_FlipFlags = flip ? (m_FlipFlags | FLIP_HORIZONTAL) : (m_FlipFlags & ~static_cast<uint32_t>(FLIP_HORIZONTAL));
}

void GraphicsSettings::SetFlipImageVertical(bool flip)
{
    m_FlipFlags = flip ? (m_FlipFlags | FLIP_VERTICAL) : (m_FlipFlags & ~static_cast<uint32_t>(FLIP_VERTICAL));
}

void GraphicsSettings::SetBlendMode(eBlendMode mode) { m_BlendMode = mode; }

const std::shared_ptr<ImageFrame>& GraphicsSettings::GetImageFrame() const { return m_ImageFrame; }

// A missing frame counts as 0 wide, and likewise 0 high, which is what the anchor types are then
// aligned to.
int GraphicsSettings::GetImageFrameWidth() const { return m_ImageFrame ? m_ImageFrame->GetWidth() : 0; }

int GraphicsSettings::GetImageFrameHeight() const { return m_ImageFrame ? m_ImageFrame->GetHeight() : 0; }

// Rebuilds both matrices if a part has changed since the last call. Though const, it writes the
// cached fields, so two threads must not query the same object at once.
void GraphicsSettings::UpdateTransformations() const
{
    if (!m_TransformationsDirty)
        return;
    const float destX = GetDestX();
    const float destY = GetDestY();
    // Differences up to SMALL_FLOAT count as none, and rotation is taken modulo a full turn, so a
    // rotation of exactly 2 pi needs no matrix. The pivot isn't tested: on its own it doesn't call
    // for one.
    m_TransformCoordinates = std::fabs(destX) > SMALL_FLOAT || std::fabs(destY) > SMALL_FLOAT ||
                             std::fabs(m_SkewX) > SMALL_FLOAT || std::fabs(m_SkewY) > SMALL_FLOAT ||
                             std::fabs(m_ScaleX - 1) > SMALL_FLOAT || std::fabs(m_ScaleY - 1) > SMALL_FLOAT ||
                             std::fabs(Math::Mod(m_Rotation, TWO_PI_F)) > SMALL_FLOAT;
    if (!m_TransformCoordinates)
    {
        m_Transformation = Matrix3x3();
        m_InverseTransformation = Matrix3x3();
    }
    else
    {
        // CreateMatrixToDrawWith shifts the shape by minus the anchor, so the pivot is measured
        // from there: anchor (10, 10) and pivot (30, 10) give (20, 0). Linked points that are
        // equal give (0, 0), which turns the shape about its anchor.
        const Point_t<float> pivot = m_PivotPoint.point - m_AnchorPoint.point;
        m_Transformation.BuildTransformationMatrix(destX, destY, pivot, m_Rotation, m_ScaleX, m_ScaleY, m_SkewX,
                                                   m_SkewY);
        m_InverseTransformation.BuildInvTransformationMatrix(destX, destY, pivot, m_Rotation, m_ScaleX, m_ScaleY,
                                                             m_SkewX, m_SkewY);
    }
    m_TransformationsDirty = false;
}

bool GraphicsSettings::IsTransformCoordinates() const
{
    UpdateTransformations();
    return m_TransformCoordinates;
}

// Does not reset m but multiplies onto what the caller has in it. False means that m is unchanged.
bool GraphicsSettings::CreateMatrixToDrawWith(Matrix3x3& m) const
{
    bool changed = false;
    // This call also refreshes m_Transformation, so it has to come before the matrix is used.
    if (IsTransformCoordinates())
    {
        m *= m_Transformation;
        changed = true;
    }
    // Worked out on every call and not part of the cached matrices. A draw offset of (4, 0) with
    // an anchor of (16, 16) moves the shape by (-12, -16); if the two are equal they cancel and
    // nothing is multiplied.
    const Point_t<float> offset = DrawOffsetOf(m_ImageFrame.get()) - m_AnchorPoint.point;
    if (std::fabs(offset.x) > SMALL_FLOAT || std::fabs(offset.y) > SMALL_FLOAT)
    {
        m.MultiplyByTranslationMatrix(offset.x, offset.y);
        changed = true;
    }
    return changed;
}

// The base has no destination. An override's value goes into the cached matrices, so the derived
// class must raise m_TransformationsDirty whenever it changes.
float GraphicsSettings::GetDestX() const { return 0; }

float GraphicsSettings::GetDestY() const { return 0; }

void GraphicsSettings::SetSkewX(float skew)
{
    // An equal value keeps the cached matrices, so setting the same skew again costs no rebuild.
    // The other skew, scale and rotation setters do likewise.
    if (Changes(m_SkewX, skew))
    {
        m_SkewX = skew;
        m_TransformationsDirty = true;
    }
}

void GraphicsSettings::SetSkewY(float skew)
{
    if (Changes(m_SkewY, skew))
    {
        m_SkewY = skew;
        m_TransformationsDirty = true;
    }
}

void GraphicsSettings::SetScaleX(float scale)
{
    if (Changes(m_ScaleX, scale))
    {
        m_ScaleX = scale;
        m_TransformationsDirty = true;
    }
}

void GraphicsSettings::SetScaleY(float scale)
{
    if (Changes(m_ScaleY, scale))
    {
        m_ScaleY = scale;
        m_TransformationsDirty = true;
    }
}

void GraphicsSettings::SetScale(float scale)
{
    SetScaleX(scale);
    SetScaleY(scale);
}

void GraphicsSettings::SetRotation(float radians)
{
    if (Changes(m_Rotation, radians))
    {
        m_Rotation = radians;
        m_TransformationsDirty = true;
    }
}

void GraphicsSettings::SetAnchorPoint(float x, float y)
{
    // The type is compared too: an anchor of another type at the same coordinates still has to be
    // replaced, or a later alignment would go by the old type.
    if (m_AnchorPoint.type == ANCHOR_FREE && m_AnchorPoint.point.x == x && m_AnchorPoint.point.y == y)
        return;
    m_AnchorPoint = AnchorPoint(x, y);
    if (m_LinkAnchorAndPivot)
        m_PivotPoint = m_AnchorPoint;
    m_TransformationsDirty = true;
}

void GraphicsSettings::SetAnchorPoint(const AnchorPoint& anchor)
{
    if (m_AnchorPoint == anchor)
        return;
    m_AnchorPoint = anchor;
    if (m_LinkAnchorAndPivot)
        m_PivotPoint = m_AnchorPoint;
    m_TransformationsDirty = true;
}

// Takes the point from the current frame's size, so the frame should be set first, or
// AlignAnchorPoint called once the size is known. There is no early return, since the size may
// have changed while the type did not.
void GraphicsSettings::SetAnchorPoint(eAnchorPoint type)
{
    m_AnchorPoint.type = type;
    m_AnchorPoint.AlignToAnchorType(static_cast<float>(GetImageFrameWidth()),
                                    static_cast<float>(GetImageFrameHeight()));
    if (m_LinkAnchorAndPivot)
        m_PivotPoint = m_AnchorPoint;
    m_TransformationsDirty = true;
}

void GraphicsSettings::SetPivotPoint(float x, float y)
{
    // While linked, even an equal pivot has to go on and end the link. Otherwise a pivot set to
    // (8, 8) where it already lies would still follow the next change of the anchor.
    if (!m_LinkAnchorAndPivot && m_PivotPoint.type == ANCHOR_FREE && m_PivotPoint.point.x == x &&
        m_PivotPoint.point.y == y)
        return;
    m_PivotPoint = AnchorPoint(x, y);
    m_LinkAnchorAndPivot = false;
    m_TransformationsDirty = true;
}

void GraphicsSettings::SetPivotPoint(const AnchorPoint& pivot)
{
    if (!m_LinkAnchorAndPivot && m_PivotPoint == pivot)
        return;
    m_PivotPoint = pivot;
    m_LinkAnchorAndPivot = false;
    m_TransformationsDirty = true;
}

void GraphicsSettings::SetPivotPoint(eAnchorPoint type)
{
    m_PivotPoint.type = type;
    m_PivotPoint.AlignToAnchorType(static_cast<float>(GetImageFrameWidth()),
                                   static_cast<float>(GetImageFrameHeight()));
    m_LinkAnchorAndPivot = false;
    m_TransformationsDirty = true;
}

bool GraphicsSettings::LinkAnchorAndPivot() const { return m_LinkAnchorAndPivot; }

// Moves neither point, so the matrices stay valid. After linking, the pivot keeps its place until
// a SetAnchorPoint call gets past its equality check.
void GraphicsSettings::SetLinkAnchorAndPivot(bool link) { m_LinkAnchorAndPivot = link; }

// Does not realign the anchor or pivot to the new frame's size; that is left to the caller.
void GraphicsSettings::SetImageFrame(std::shared_ptr<ImageFrame> frame)
{
    if (frame == m_ImageFrame)
        return;
    // Has to come before the move below, which leaves frame empty.
    if (DrawOffsetOf(frame.get()) != DrawOffsetOf(m_ImageFrame.get()))
        m_TransformationsDirty = true;
    m_ImageFrame = std::move(frame);
}

// For a size that doesn't come from the image frame. The pivot stays where it is even when linked,
// so AlignPivotPoint has to be called for it separately.
void GraphicsSettings::AlignAnchorPoint(float width, float height)
{
    m_AnchorPoint.AlignToAnchorType(width, height);
    m_TransformationsDirty = true;
}

void GraphicsSettings::AlignPivotPoint(float width, float height)
{
    m_PivotPoint.AlignToAnchorType(width, height);
    m_TransformationsDirty = true;
}

// Leaves the matrices alone, because UpdateTransformations reads none of the flags.
void GraphicsSettings::SetGraphicsSettingsFlag(eGraphicsSettingsFlag flag, bool on)
{
    const uint32_t bits = static_cast<uint32_t>(flag);
    if (on)
        m_Flags |= bits;
    else
        m_Flags &= ~bits;
}
} // namespace TZ2
