#pragma once

#include <cstdint>
#include <memory>

#include "graphics/BlendMode.h"
#include "math/Color.h"
#include "math/AnchorPoint.h"
#include "math/Matrix3x3.h"
#include "math/Rectangle.h"

namespace TZ2
{
class ImageFrame;
class LuaVar;

// Inheritance and drawing flags of a drawable.
enum eGraphicsSettingsFlag
{
    GS_IGNORE_PARENTS_COLOR = 0x1,     // own colour channels replace the inherited ones
    GS_IGNORE_PARENTS_ALPHA = 0x2,     // own alpha replaces the inherited alpha
    GS_IGNORE_PARENTS_TRANSFORM = 0x4, // placed without the inherited transformation
    GS_COLOR_CHILDREN = 0x200,         // children inherit the colour
    GS_ALPHA_CHILDREN = 0x400,         // children inherit the alpha
    GS_TRANSFORM_CHILDREN = 0x800,     // children inherit the transformation
    GS_USE_ALPHA = 0x2000,             // opaque drawing still blends in modes 1, 2, 3, 6, 7
    GS_ROUND_POS = 0x8000,             // the final translation is rounded to whole pixels

    GS_DEFAULT_FLAGS = GS_ALPHA_CHILDREN | GS_TRANSFORM_CHILDREN | GS_USE_ALPHA,
};

// What Draw does.
enum eDrawMode
{
    DRAW_IMAGE = 0, // the image frame
    DRAW_COLOR = 1, // the shape filled with the colour
    DRAW_LINES = 2, // the shape's outline
};

// Bits of the flip flags.
enum eFlip
{
    FLIP_NONE = 0,
    FLIP_HORIZONTAL = 1,
    FLIP_VERTICAL = 2,
};

// Keyword tables, looked up by position and closed by a null entry.
extern const char* g_BlendKeywords[7];
extern const char* g_DrawKeywords[4];
extern const char* g_FlipKeywords[5];

// How one drawable is drawn: tint and alpha, blend mode, flips, tile
// rectangle, image frame, anchor and pivot, rotation, scale and skew, flags,
// and the transformation built from them. The matrices are rebuilt lazily:
// setters only mark them dirty.
class GraphicsSettings
{
public:
    GraphicsSettings();
    // Copies every field, the cached matrices too, and marks them dirty.
    GraphicsSettings(const GraphicsSettings& other);
    // Same as SetSettings.
    GraphicsSettings& operator=(const GraphicsSettings& other);
    virtual ~GraphicsSettings();

    // Copies everything but the cached matrices, which become dirty.
    virtual void SetSettings(const GraphicsSettings& other);
    virtual void ResetSettings();
    // Reads the values a Lua table gives; absent keys and unknown keywords
    // leave a field unchanged. Rotation is read in degrees.
    virtual void Setup(const LuaVar& table);
    // Writes the values that differ from their defaults. Rotation is written
    // as the stored radians, as saved tables have always held it.
    virtual void Save(LuaVar& table) const;

    // The colour channels; the alpha stays.
    virtual void SetColor(const Color& color);
    // Colour and alpha from 0xAARRGGBB.
    virtual void SetColor32(uint32_t argb);
    virtual void SetColorAndAlpha(const Color& color);
    virtual void SetAlpha(float alpha);
    virtual void SetTileRect(const Rectangle_t<float>& rect);
    virtual void SetFlipImageHorizontal(bool flip);
    virtual void SetFlipImageVertical(bool flip);
    virtual void SetBlendMode(eBlendMode mode);

    virtual const std::shared_ptr<ImageFrame>& GetImageFrame() const;
    // The frame's pixel size, 0 without a frame.
    virtual int GetImageFrameWidth() const;
    virtual int GetImageFrameHeight() const;

    virtual void UpdateTransformations() const;
    virtual bool IsTransformCoordinates() const;
    // m = m x transformation (when there is one), then the frame offset minus
    // the anchor as a translation (when it is not about zero). Whether m changed.
    virtual bool CreateMatrixToDrawWith(Matrix3x3& m) const;
    // Where the drawable is placed; 0 here.
    virtual float GetDestX() const;
    virtual float GetDestY() const;

    // Each marks the matrices dirty only when the value changes.
    virtual void SetSkewX(float skew);
    virtual void SetSkewY(float skew);
    virtual void SetScaleX(float scale);
    virtual void SetScaleY(float scale);
    // SetScaleX then SetScaleY.
    virtual void SetScale(float scale);
    virtual void SetRotation(float radians);
    // Anchor changes are copied to the pivot while the two are linked.
    virtual void SetAnchorPoint(float x, float y);
    virtual void SetAnchorPoint(const AnchorPoint& anchor);
    // Aligned to the image frame's size.
    virtual void SetAnchorPoint(eAnchorPoint type);
    // Pivot changes unlink the pivot from the anchor.
    virtual void SetPivotPoint(float x, float y);
    virtual void SetPivotPoint(const AnchorPoint& pivot);
    virtual void SetPivotPoint(eAnchorPoint type);
    virtual bool LinkAnchorAndPivot() const;
    virtual void SetLinkAnchorAndPivot(bool link);

    // Nothing when it is the same frame; the matrices become dirty when the
    // draw offset changes.
    void SetImageFrame(std::shared_ptr<ImageFrame> frame);
    // Re-align the stored types to a new size; the link stays.
    void AlignAnchorPoint(float width, float height);
    void AlignPivotPoint(float width, float height);
    void SetGraphicsSettingsFlag(eGraphicsSettingsFlag flag, bool on);
    bool HasGraphicsSettingsFlag(eGraphicsSettingsFlag flag) const
    {
        return (m_Flags & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
    }
    void SetDrawMode(int mode) { m_DrawMode = mode; }
    // For subclasses whose destination moves.
    void SetTransformationsDirty() { m_TransformationsDirty = true; }

    float GetSkewX() const { return m_SkewX; }
    float GetSkewY() const { return m_SkewY; }
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }
    float GetRotation() const { return m_Rotation; }
    const AnchorPoint& GetAnchorPoint() const { return m_AnchorPoint; }
    const AnchorPoint& GetPivotPoint() const { return m_PivotPoint; }
    const Matrix3x3& GetTransformation() const { return m_Transformation; }
    const Matrix3x3& GetInverseTransformation() const { return m_InverseTransformation; }
    bool AreTransformationsDirty() const { return m_TransformationsDirty; }
    const Color& GetColor() const { return m_Color; }
    const Rectangle_t<float>& GetTileRect() const { return m_TileRect; }
    uint32_t GetFlipFlags() const { return m_FlipFlags; }
    bool IsFlipImageHorizontal() const { return (m_FlipFlags & FLIP_HORIZONTAL) != 0; }
    bool IsFlipImageVertical() const { return (m_FlipFlags & FLIP_VERTICAL) != 0; }
    eBlendMode GetBlendMode() const { return m_BlendMode; }
    uint32_t GetGraphicsSettingsFlags() const { return m_Flags; }
    int GetDrawMode() const { return m_DrawMode; }

protected:
    float m_SkewX;
    float m_SkewY;
    float m_ScaleX;
    float m_ScaleY;
    float m_Rotation;
    AnchorPoint m_AnchorPoint;
    AnchorPoint m_PivotPoint;
    bool m_LinkAnchorAndPivot;
    mutable Matrix3x3 m_Transformation;
    mutable Matrix3x3 m_InverseTransformation;
    mutable bool m_TransformCoordinates;
    mutable bool m_TransformationsDirty;
    Color m_Color;
    Rectangle_t<float> m_TileRect;
    uint32_t m_FlipFlags;
    eBlendMode m_BlendMode;
    std::shared_ptr<ImageFrame> m_ImageFrame;
    uint32_t m_Flags;
    int m_DrawMode;

private:
    void CopySettings(const GraphicsSettings& other);
};
} // namespace TZ2
