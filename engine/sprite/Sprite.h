#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/UTF8String.h"
#include "node/GameNode.h"
#include "graphics/GraphicsSettings.h"
#include "math/Fans.h"
#include "math/Quad.h"

namespace TZ2
{
class AnimTree;
class Image;
class Modifier;
class ImageFrame;
class ModifierFrame;

// The drawable node: a game node that is also a set of drawing settings, with
// a shape (its size and hit area), an optional clip shape, an image with a
// current frame, a tooltip text and a command string.
//
// Coordinates: the shape spans (0, 0) to (width, height) in local coordinates,
// where the anchor and the pivot are given. Node coordinates are local minus
// the anchor, so the position is where the anchor lands in the parent. The
// clip shape is given in the parent's coordinates and restricts the sprite and
// all its descendants.
//
// With auto size on (the default) every change of image or frame resizes the
// sprite to the frame.
class Sprite : public GameNode, public GraphicsSettings
{
public:
    explicit Sprite(float x = 0.0f, float y = 0.0f, float width = 0.0f, float height = 0.0f);
    // Sized by the image's first frame while auto size is on; 0 by 0 without an image.
    Sprite(float x, float y, std::shared_ptr<Image> image);
    // Its own copy of the shape; clip shape, image and tooltip text are shared.
    // The command starts empty, auto size on, no frame-time animation.
    Sprite(const Sprite& other);
    ~Sprite() override;

    Sprite& operator=(const Sprite&) = delete;

    // Builds sprites at (0, 0) without an image, then SetProperties or Setup.
    static std::shared_ptr<TZ2::Factory> Factory();
    // The front-most visible sprite below the root that the point hits, or null.
    static Sprite* GetTopmostSpriteAtPoint(GameNode* root, float x, float y);

    // ---- Node ----
    void SetProperties(PropertyNode* node) override;
    // Reads the node's keys, then the drawing settings', then the sprite's own.
    void Setup(const LuaVar& table) override;
    void Reset() override;
    void Save(LuaVar& target) const override;
    const ClipShapePtr& GetClipShape() const override;
    void Render(Graphics& graphics) override;
    void SetX(float x) override;
    void SetY(float y) override;
    // From global coordinates to local (shape) coordinates.
    Point_t<float> ToLocal(float x, float y) const override;
    // From local (shape) coordinates to global ones.
    Point_t<float> ToGlobal(float x, float y) const override;
    bool BuildToLocalTransformation(Matrix3x3& m) const override;
    bool BuildToGlobalTransformation(Matrix3x3& m) const override;
    using GameNode::BuildToGlobalTransformation;
    using GameNode::BuildToLocalTransformation;
    // Empty for an empty shape; otherwise the shape's box under the drawing
    // matrix built on m.
    Region_t<float> CalculateOwnBoundingBox(const Matrix3x3& m) const override;
    // The point in global coordinates.
    bool IsInside(float x, float y) override;
    bool HasToolTip() const override;
    std::string ToString() const override;

    // ---- Position and extent ----
    float GetDestX() const override;
    float GetDestY() const override;
    // The untransformed top-left corner in parent coordinates.
    virtual float GetLeft() const;
    virtual float GetTop() const;
    float GetWidth() const;
    float GetHeight() const;
    virtual void SetWidth(float width);
    virtual void SetHeight(float height);
    // A rectangle from (0, 0), or the empty quad when both sides are at most
    // SMALL_FLOAT; named anchor and pivot follow the new size. Nothing when
    // the size does not change.
    virtual void SetDimension(float width, float height);
    // The shape becomes the current frame's rectangle, 0 by 0 without a frame.
    void FitDimension();
    // Anchor and pivot stay where they are.
    void SetShape(const Quad& shape);
    void SetShape(const Rectangle_t<float>& rect);
    const std::shared_ptr<Quad>& GetShape() const { return m_Shape; }
    void SetAutoUpdateSize(bool autoSize) { m_AutoUpdateSize = autoSize; }
    bool GetAutoUpdateSize() const { return m_AutoUpdateSize; }
    // Repeats the frame across the sprite's size.
    void FitTileRect();

    // ---- Anchor and pivot ----
    // Named positions refer to the sprite's size, not to the frame's.
    void SetAnchorPoint(float x, float y) override;
    void SetAnchorPoint(const AnchorPoint& anchor) override;
    void SetAnchorPoint(eAnchorPoint type) override;
    // Moves the position with the anchor, so that an untransformed sprite stays put.
    virtual void RelocateAnchorPoint(const AnchorPoint& anchor);
    virtual void RelocateAnchorPoint(eAnchorPoint type);
    void SetPivotPoint(float x, float y) override;
    void SetPivotPoint(const AnchorPoint& pivot) override;
    void SetPivotPoint(eAnchorPoint type) override;
    // Moves the position so that the sprite stays where it is on screen.
    virtual void RelocatePivotPoint(const AnchorPoint& pivot);
    virtual void RelocatePivotPoint(eAnchorPoint type);

    // ---- Clipping ----
    void SetClipRect(const Rectangle_t<float>& rect);
    void ClearClip();

    // ---- Image and frame ----
    virtual std::shared_ptr<Image> GetImage() const;
    // Nothing for the current image; otherwise shows its frame 0.
    virtual void SetImage(std::shared_ptr<Image> image);
    virtual void SetImageFrame(std::shared_ptr<ImageFrame> frame);
    // An index outside the image leaves the sprite without a frame.
    virtual void SetCurrentFrame(int frame);
    int GetCurrentFrame() const { return m_CurrentFrame; }
    // The image's frame count, 1 without an image.
    int GetFrameCount() const;
    void LastFrame();

    // ---- Tooltip and command ----
    // An empty text removes the tooltip.
    virtual void SetToolTipText(const std::string& text);
    const std::shared_ptr<UTF8String>& GetToolTipText() const { return m_ToolTipText; }
    void SetCommand(const std::string& command) { m_Command = command; }
    const std::string& GetCommand() const { return m_Command; }

    // ---- Script animations ----
    // Turns the step table on top of the Lua stack into actions registered
    // with the tree's script builder; duration is the step's declared
    // duration. Returns the action registered last, empty for none; the stack
    // is left as it was. Throws LuaAnimationError for a table it cannot read,
    // after registering the actions made before. Widgets add their keys after
    // the sprite's.
    virtual std::shared_ptr<Modifier> AddLuaAnimation(std::shared_ptr<AnimTree> tree, lua_State* L, int duration);

    // The endless frame animation the property "frametime" started, if any.
    const std::shared_ptr<ModifierFrame>& GetFrameTimeAnimation() const { return m_FrameTimeAnimation; }

    // The factor script motion steps apply to positions.
    static float g_ResizeFactor;

protected:
    // Starts the endless frame animation of the property "frametime",
    // stopping one started before.
    void StartFrameTimeAnimation(int frameTime, PropertyNode* node);
    void StopFrameTimeAnimation();

    std::shared_ptr<Quad> m_Shape;
    ClipShapePtr m_ClipShape;
    int m_CurrentFrame;
    std::shared_ptr<Image> m_Image;
    std::shared_ptr<UTF8String> m_ToolTipText;
    std::string m_Command;
    bool m_AutoUpdateSize;
    std::shared_ptr<ModifierFrame> m_FrameTimeAnimation;

private:
    void InitializeSpriteLua();
};

// Whether the node is a sprite that the point (global coordinates) hits.
bool IsSpriteAndHits(GameNode* node, float x, float y);
} // namespace TZ2
