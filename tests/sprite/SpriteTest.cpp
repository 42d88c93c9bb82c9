/*
 * Checks sprite geometry, frame handling, text output, copying, reset and hit search against
 * independently computed or hand-worked numbers. A table of placements drives the widest test:
 * each row is turned into a real sprite, and its mapping, inverse, bounding box and hit test are
 * compared with a direct evaluation of the skew, scale and rotation formula. The later tests take
 * one rule each and often change the same sprite step by step, so an expectation there depends on
 * the calls above it. Coordinates are compared with a small tolerance where trigonometry or an
 * inverse is involved, and exactly where the value is a stored point or size.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "node/GameTree.h"
#include "graphics/ImageFrame.h"
#include "math/Region.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

namespace
{
const float PI_F = 3.14159265358979323846f;
const float TOLERANCE = 1e-3f;

typedef Point_t<float> P;

// A placement of a w by h sprite, and where a local point lands in the
// parent, computed directly from the definition: the sprite is skewed, then
// scaled, then rotated about its pivot, and the anchor lands on the position.
struct Placement
{
    // Shown through SCOPED_TRACE, so a failure inside the table loop names its row.
    const char* what;
    float w, h;
    AnchorPoint anchor;
    AnchorPoint pivot;
    // When true, the pivot field is ignored and the pivot is the anchor itself, so the p - a term
    // in Expected is zero.
    bool pivotFollows;
    float x, y;
    // In radians, as it goes straight into std::cos and std::sin.
    float rotation;
    float scaleX, scaleY;
    float skewX, skewY;

    // Maps local point q to the parent, given the resolved anchor a and pivot p. Example: a 30 by
    // 10 sprite at (10, 20) with anchor and pivot at (30, 10), turned a quarter. The corner (0, 0)
    // has d = (-30, -10), which rotates to (10, -30), so it lands on (20, -10).
    P Expected(P q, const P& a, const P& p) const
    {
        // K, then S, then R, applied to q - P.
        const P d = q - p;
        // Both components use the unskewed d, so skewX and skewY act at once and not one after the
        // other. With skewX 0.5, d = (-10, -5) becomes (-12.5, -5).
        const P skewed(d.x + skewX * d.y, skewY * d.x + d.y);
        const P scaled(skewed.x * scaleX, skewed.y * scaleY);
        const float c = std::cos(rotation);
        const float s = std::sin(rotation);
        const P rotated(c * scaled.x - s * scaled.y, s * scaled.x + c * scaled.y);
        // The pivot is the fixed point of the transformation: for q equal to p the rotated part is
        // zero, and the result is position + p - a whatever the rotation, scale or skew.
        return P(x, y) + (p - a) + rotated;
    }
};

// Builds an anchor from its type alone. The zeros are only placeholders, because the sprite works
// out a named point from its own size; the tests read the resolved point back from the sprite.
AnchorPoint Named(eAnchorPoint type)
{
    return AnchorPoint(type, 0, 0);
}

// Builds the sprite for a table row through the public setters, so the table loop exercises the
// same calls as ordinary code.
SmartPtr<Sprite> Place(const Placement& c)
{
    SmartPtr<Sprite> sprite(new Sprite(c.x, c.y, c.w, c.h));
    sprite->SetAnchorPoint(c.anchor);
    // Setting a pivot, even one equal to the anchor, would end its following of the anchor. Rows
    // with pivotFollows must therefore skip this call.
    if (!c.pivotFollows)
        sprite->SetPivotPoint(c.pivot);
    sprite->SetRotation(c.rotation);
    sprite->SetScaleX(c.scaleX);
    sprite->SetScaleY(c.scaleY);
    sprite->SetSkewX(c.skewX);
    sprite->SetSkewY(c.skewY);
    return sprite;
}

::testing::AssertionResult Near(const P& actual, const P& expected, float tolerance = TOLERANCE)
{
    // The tolerance is absolute and applies to each axis separately. A NaN coordinate makes the
    // comparison false, so it is reported as a failure and cannot slip through.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of (" << expected.x
                                         << ", " << expected.y << ")";
}

// The order is fixed: top-left, top-right, bottom-right, bottom-left. The relocation test pairs
// corners with saved results by index and relies on it.
std::vector<P> Corners(float w, float h)
{
    return {P(0, 0), P(w, 0), P(w, h), P(0, h)};
}

// Rows go from no transformation at all to a separate pivot combined with rotation, uneven scale
// and skew. An empty {} pivot belongs to rows where the pivot follows the anchor. Negative scale
// and negative angles are included so that sign errors show.
const Placement g_Placements[] = {
    {"plain at the origin", 40, 20, Named(ANCHOR_TOP_LEFT), {}, true, 0, 0, 0, 1, 1, 0, 0},
    {"centre anchor, moved", 100, 50, Named(ANCHOR_CENTER), {}, true, 200, 100, 0, 1, 1, 0, 0},
    {"bottom-right anchor, quarter turn", 30, 10, Named(ANCHOR_BOTTOM_RIGHT), {}, true, 10, 20, PI_F / 2, 1, 1, 0, 0},
    {"centre, eighth turn, uneven scale", 64, 32, Named(ANCHOR_CENTER), {}, true, 50, 50, PI_F / 4, 2, 0.5f, 0, 0},
    {"free anchor, skewed in x", 20, 10, AnchorPoint(10, 5), {}, true, 30, 40, 0, 1, 1, 0.5f, 0},
    {"top anchor, centre pivot, turned, scaled, skewed", 50, 40, Named(ANCHOR_TOP), Named(ANCHOR_CENTER), false, -20,
     15, 0.3f, 1.5f, 2, 0.2f, -0.1f},
    {"left anchor, free pivot, mirrored", 16, 8, Named(ANCHOR_LEFT), AnchorPoint(4, 2), false, 5, 5, -1.2f, -1, 1,
     0, 0.4f},
};
} // namespace

class SpriteTest : public SpriteFixture
{
};

TEST_F(SpriteTest, PlacementsMatchTheDefinitionInEveryDirection)
{
    for (const Placement& c : g_Placements)
    {
        SCOPED_TRACE(c.what);
        SmartPtr<Sprite> sprite = Place(c);
        // The resolved points are read back because a row with a named anchor holds no usable
        // coordinates. The loop thus checks the mapping for given points; how a name becomes a
        // point is checked in NamedAnchorsFollowTheSizeButNotARepeatedOne.
        const P a = sprite->GetAnchorPoint().point;
        const P p = sprite->GetPivotPoint().point;
        // Left and top ignore rotation, scale and skew: they are just position minus anchor, also
        // for the transformed rows.
        EXPECT_FLOAT_EQ(sprite->GetLeft(), c.x - a.x);
        EXPECT_FLOAT_EQ(sprite->GetTop(), c.y - a.y);

        std::vector<P> points = Corners(c.w, c.h);
        // An extra point off the centre line, so a mapping that is right only at corners or by
        // symmetry fails. It lies inside the sprite, so it cannot widen the expected box: the
        // transformation keeps it within the hull of the corners.
        points.push_back(P(c.w * 0.5f, c.h * 0.25f));
        // Starting value for the running minimum and maximum. This gives true bounds only because
        // the empty region is inverted, with left and top above and right and bottom below the
        // points that follow.
        Region_t<float> expectedBox = g_EmptyRegionF;
        for (const P& q : points)
        {
            const P expected = c.Expected(q, a, p);
            EXPECT_TRUE(Near(sprite->ToGlobal(q.x, q.y), expected)) << "local (" << q.x << ", " << q.y << ")";
            // The way back gets twice the tolerance. It divides by the scale, so at scale 0.5 a
            // rounding error in the parent doubles in local units.
            EXPECT_TRUE(Near(sprite->ToLocal(expected.x, expected.y), q, 2e-3f));
            expectedBox.left = std::min(expectedBox.left, expected.x);
            expectedBox.top = std::min(expectedBox.top, expected.y);
            expectedBox.right = std::max(expectedBox.right, expected.x);
            expectedBox.bottom = std::max(expectedBox.bottom, expected.y);
        }

        // The inverse matrix undoes the to-parent matrix.
        Matrix3x3 toParent;
        Matrix3x3 fromParent;
        // The result tells whether there is a transformation to write. Both directions must agree
        // on it. For the row at the origin nothing is written, so the product below is the
        // identity only because a default Matrix3x3 already is one.
        const bool transformed = sprite->BuildToGlobalTransformation(toParent);
        EXPECT_EQ(sprite->BuildToLocalTransformation(fromParent), transformed);
        const Matrix3x3 identity = toParent * fromParent;
        EXPECT_NEAR(identity.m00, 1, TOLERANCE);
        EXPECT_NEAR(identity.m01, 0, TOLERANCE);
        EXPECT_NEAR(identity.m02, 0, TOLERANCE);
        EXPECT_NEAR(identity.m10, 0, TOLERANCE);
        EXPECT_NEAR(identity.m11, 1, TOLERANCE);
        EXPECT_NEAR(identity.m12, 0, TOLERANCE);

        // With the identity passed in, the box comes out in the parent's coordinates, the same
        // space as expectedBox.
        const Region_t<float> box = sprite->CalculateOwnBoundingBox(Matrix3x3());
        EXPECT_NEAR(box.left, expectedBox.left, TOLERANCE);
        EXPECT_NEAR(box.top, expectedBox.top, TOLERANCE);
        EXPECT_NEAR(box.right, expectedBox.right, TOLERANCE);
        EXPECT_NEAR(box.bottom, expectedBox.bottom, TOLERANCE);

        // Hits inside the shape, misses just outside each edge.
        const P inside = c.Expected(P(c.w * 0.5f, c.h * 0.5f), a, p);
        EXPECT_TRUE(sprite->IsInside(inside.x, inside.y));
        // The half unit is taken in local space and then transformed, so the distance in the
        // parent varies with the row. With scaleY 0.5 the points above and below miss by only a
        // quarter of a unit.
        for (const P& q : {P(-0.5f, c.h * 0.5f), P(c.w + 0.5f, c.h * 0.5f), P(c.w * 0.5f, -0.5f),
                           P(c.w * 0.5f, c.h + 0.5f)})
        {
            const P outside = c.Expected(q, a, p);
            EXPECT_FALSE(sprite->IsInside(outside.x, outside.y)) << "local (" << q.x << ", " << q.y << ")";
        }
    }
}

TEST_F(SpriteTest, HandComputedPlacements)
{
    // Centre anchor of 100 by 50 at (200, 100).
    SmartPtr<Sprite> centred = MakeSprite(200, 100, 100, 50);
    centred->SetAnchorPoint(ANCHOR_CENTER);
    EXPECT_FLOAT_EQ(centred->GetLeft(), 150);
    EXPECT_FLOAT_EQ(centred->GetTop(), 75);
    EXPECT_TRUE(Near(centred->ToGlobal(0, 0), P(150, 75)));
    EXPECT_TRUE(Near(centred->ToLocal(200, 100), P(50, 25)));

    // A quarter turn about a centre pivot keeps the centre; the top-left
    // corner swings to (75, -25).
    SmartPtr<Sprite> turned = MakeSprite(0, 0, 100, 50);
    turned->SetPivotPoint(ANCHOR_CENTER);
    turned->SetRotation(PI_F / 2);
    EXPECT_TRUE(Near(turned->ToGlobal(50, 25), P(50, 25)));
    EXPECT_TRUE(Near(turned->ToGlobal(0, 0), P(75, -25)));
    // The opposite corner lies at (50, 25) from the pivot. A quarter turn makes that (-25, 50),
    // and adding the pivot gives (25, 75).
    EXPECT_TRUE(Near(turned->ToGlobal(100, 50), P(25, 75)));

    // A whole turn at the origin with scale 1 is no transformation at all.
    SmartPtr<Sprite> full = MakeSprite(0, 0, 10, 10);
    // In float this is only close to a full turn, and its sine is not exactly zero, so the sprite
    // has to accept a nearly whole turn as none.
    full->SetRotation(2 * PI_F);
    Matrix3x3 m;
    // A marker that no identity matrix would hold here. If either call wrote to m before returning
    // false, the 99 would be gone.
    m.m02 = 99;
    EXPECT_FALSE(full->BuildToGlobalTransformation(m));
    EXPECT_FALSE(full->BuildToLocalTransformation(m));
    EXPECT_EQ(m.m02, 99) << "the matrix is left alone";
}

TEST_F(SpriteTest, ChildrenAreGivenInTheParentsNodeCoordinates)
{
    // Parent: centre anchor, doubled; child at (10, 0) of the parent's anchor.
    SmartPtr<Sprite> parent = MakeSprite(100, 100, 40, 20);
    parent->SetAnchorPoint(ANCHOR_CENTER);
    parent->SetScale(2);
    // The parent keeps the child alive after AddChild, so the raw pointer may be used only as long
    // as the parent exists.
    Sprite* child = new Sprite(10, 0, 4, 4);
    parent->AddChild(child);
    // The child's position counts from the parent's anchor, not from its top-left corner: 100 + 2
    // * 10 = 120 and 100 + 2 * 0 = 100. Measured from the corner it would have been (80, 80).
    EXPECT_TRUE(Near(child->ToGlobal(0, 0), P(120, 100)));
    EXPECT_TRUE(Near(child->ToGlobal(4, 4), P(128, 108)));
    EXPECT_TRUE(Near(child->ToLocal(124, 104), P(2, 2)));
    EXPECT_TRUE(child->IsInside(121, 101));
    // The doubled child covers x from 120 to 128, so 129 is just past its right edge.
    EXPECT_FALSE(child->IsInside(129, 101));

    const Region_t<float> all = parent->CalculateBoundingBox(true, true, Matrix3x3());
    // The parent's 40 by 20 doubles to 80 by 40 around (100, 100). The child's box, 120 to 128 by
    // 100 to 108, lies within that and adds nothing.
    EXPECT_EQ(all, Region_t<float>(60, 80, 140, 120));
    // The child alone, relative to the root.
    EXPECT_EQ(child->CalculateBoundingBox(false, true, static_cast<GameNode*>(nullptr)),
              Region_t<float>(120, 100, 128, 108));
}

TEST_F(SpriteTest, SizesOfNothing)
{
    // Zero width next to a real height stays a rectangle, but hits nothing.
    SmartPtr<Sprite> thin = MakeSprite(0, 0, 0, 10);
    EXPECT_EQ(thin->GetWidth(), 0);
    EXPECT_EQ(thin->GetHeight(), 10);
    EXPECT_TRUE(thin->GetShape()->IsRectangle());
    for (float y : {0.0f, 5.0f, 9.9f})
        EXPECT_FALSE(thin->IsInside(0, y));
    // Without area the box is the empty region even though the height is 10, so such a sprite does
    // not widen a box it is merged into.
    EXPECT_EQ(thin->CalculateOwnBoundingBox(Matrix3x3()), g_EmptyRegionF);

    // Both sides at most SMALL_FLOAT: the empty quad, not a tiny rectangle.
    SmartPtr<Sprite> tiny = MakeSprite(0, 0, 0.0005f, 0.0005f);
    EXPECT_EQ(tiny->GetWidth(), 0);
    EXPECT_EQ(tiny->GetHeight(), 0);
    // This point would lie inside a real square of side 0.0005, so a miss shows that the size was
    // dropped and not just reported as 0.
    EXPECT_FALSE(tiny->IsInside(0.0001f, 0.0001f));
    EXPECT_EQ(tiny->CalculateOwnBoundingBox(Matrix3x3()), g_EmptyRegionF);
}

TEST_F(SpriteTest, NamedAnchorsFollowTheSizeButNotARepeatedOne)
{
    SmartPtr<Sprite> sprite = MakeSprite(0, 0, 100, 50);
    sprite->SetAnchorPoint(ANCHOR_BOTTOM_RIGHT);
    EXPECT_EQ(sprite->GetAnchorPoint().point, P(100, 50));
    EXPECT_EQ(sprite->GetPivotPoint().point, P(100, 50)) << "the pivot follows the anchor";
    sprite->SetWidth(60);
    EXPECT_EQ(sprite->GetAnchorPoint().point, P(60, 50));
    sprite->SetHeight(21);
    EXPECT_EQ(sprite->GetAnchorPoint().point, P(60, 21));
    sprite->SetAnchorPoint(ANCHOR_CENTER);
    // Half of 60 by 21 is (30, 10.5), and the y value is cut to 10.
    EXPECT_EQ(sprite->GetAnchorPoint().point, P(30, 10)) << "named points round down";

    // The drawing settings' own setter aligns to the frame, not to the sprite;
    // setting the size the sprite already has realigns nothing.
    sprite->SetAutoUpdateSize(false);
    sprite->SetImage(MakeImage(1, 8, 6));
    sprite->GraphicsSettings::SetAnchorPoint(ANCHOR_CENTER);
    EXPECT_EQ(sprite->GetAnchorPoint().point, P(4, 3));
    sprite->SetDimension(60, 21);
    EXPECT_EQ(sprite->GetAnchorPoint().point, P(4, 3));
    // One unit more in height counts as a change, so the centre is worked out again from the
    // sprite: (30, 11). The base class setter had kept the anchor's name and replaced only its
    // point.
    sprite->SetDimension(60, 22);
    EXPECT_EQ(sprite->GetAnchorPoint().point, P(30, 11));

    // Explicit points stay where they are; the pivot follows them too until
    // it is set on its own.
    sprite->SetAnchorPoint(7, 3);
    sprite->SetDimension(200, 100);
    EXPECT_EQ(sprite->GetAnchorPoint().point, P(7, 3));
    EXPECT_EQ(sprite->GetPivotPoint().point, P(7, 3));
    sprite->SetPivotPoint(ANCHOR_RIGHT);
    EXPECT_EQ(sprite->GetPivotPoint().point, P(200, 50));
    // Once set on its own, the pivot no longer follows: moving the anchor to the corner leaves it
    // at (200, 50).
    sprite->SetAnchorPoint(ANCHOR_TOP_LEFT);
    EXPECT_EQ(sprite->GetPivotPoint().point, P(200, 50));
}

// Relocating changes a reference point and makes up for it, unlike the plain setters. In terms of
// Placement::Expected, moving the pivot by v shifts the picture by v minus the transformed v. That
// is zero without a transformation, which is why turned, scaled and skewed cases are needed.
TEST_F(SpriteTest, RelocatingAnchorOrPivotLeavesTheSpriteInPlace)
{
    struct Case
    {
        const char* what;
        float rotation, scale, skew;
    };
    const Case cases[] = {{"plain", 0, 1, 0}, {"turned", 0.7f, 1, 0}, {"turned, scaled, skewed", -2.1f, 1.5f, 0.3f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SmartPtr<Sprite> sprite = MakeSprite(40, 30, 60, 20);
        sprite->SetAnchorPoint(ANCHOR_TOP_RIGHT);
        // An explicit pivot separates it from the anchor, which the RelocateAnchorPoint check at
        // the end of the loop depends on.
        sprite->SetPivotPoint(ANCHOR_TOP_LEFT);
        sprite->SetRotation(c.rotation);
        sprite->SetScale(c.scale);
        sprite->SetSkewX(c.skew);
        // Where the corners land before the relocations. Later results are compared with this
        // first set, so errors of successive relocations would add up and show.
        std::vector<P> before;
        for (const P& q : Corners(60, 20))
            before.push_back(sprite->ToGlobal(q.x, q.y));

        sprite->RelocatePivotPoint(ANCHOR_BOTTOM);
        EXPECT_EQ(sprite->GetPivotPoint().point, P(30, 20));
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(Near(sprite->ToGlobal(Corners(60, 20)[i].x, Corners(60, 20)[i].y), before[i], 2e-3f));
        sprite->RelocatePivotPoint(AnchorPoint(5, 15));
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(Near(sprite->ToGlobal(Corners(60, 20)[i].x, Corners(60, 20)[i].y), before[i], 2e-3f));
        // The anchor moves the position with it; with the pivot on its own,
        // even a transformed sprite stays put.
        sprite->RelocateAnchorPoint(ANCHOR_CENTER);
        EXPECT_EQ(sprite->GetAnchorPoint().point, P(30, 10));
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(Near(sprite->ToGlobal(Corners(60, 20)[i].x, Corners(60, 20)[i].y), before[i], 2e-3f));
    }

    // With the pivot following the anchor only an untransformed sprite stays put.
    SmartPtr<Sprite> plain = MakeSprite(40, 30, 60, 20);
    plain->RelocateAnchorPoint(AnchorPoint(10, 4));
    // The position moves by the same amount as the anchor: 40 + 10 = 50 and 30 + 4 = 34.
    // Subtracting the new anchor puts the corner back at (40, 30).
    EXPECT_FLOAT_EQ(plain->GetX(), 50);
    EXPECT_FLOAT_EQ(plain->GetY(), 34);
    EXPECT_TRUE(Near(plain->ToGlobal(0, 0), P(40, 30)));
}

TEST_F(SpriteTest, ImagesAndFrames)
{
    std::shared_ptr<Image> three = MakeImage(3, 20, 10);
    SmartPtr<Sprite> sprite(new Sprite(5, 5, three));
    EXPECT_EQ(sprite->GetImageFrame(), three->GetFrame(0));
    EXPECT_EQ(sprite->GetWidth(), 20);
    EXPECT_EQ(sprite->GetHeight(), 10);

    // The image already shown: nothing changes, the frame included.
    sprite->SetCurrentFrame(2);
    sprite->SetImage(three);
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    EXPECT_EQ(sprite->GetImageFrame(), three->GetFrame(2));

    // Out of range: no frame, and with auto size no size; back in range, both return.
    sprite->SetCurrentFrame(5);
    // The index is stored as given, not clamped to the three frames; only the frame lookup yields
    // null.
    EXPECT_EQ(sprite->GetCurrentFrame(), 5);
    EXPECT_EQ(sprite->GetImageFrame(), nullptr);
    EXPECT_EQ(sprite->GetWidth(), 0);
    EXPECT_EQ(sprite->GetHeight(), 0);
    sprite->SetCurrentFrame(1);
    EXPECT_EQ(sprite->GetImageFrame(), three->GetFrame(1));
    EXPECT_EQ(sprite->GetWidth(), 20);
    EXPECT_EQ(sprite->GetHeight(), 10);

    sprite->LastFrame();
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    EXPECT_EQ(sprite->GetFrameCount(), 3);

    // Another image starts at its frame 0 and sizes the sprite; its named
    // anchor covers the frame with its offset on both sides.
    sprite->SetAnchorPoint(ANCHOR_CENTER);
    std::shared_ptr<Image> offset = MakeImage(2, 30, 16, 3, 2);
    sprite->SetImage(offset);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    EXPECT_EQ(sprite->GetImageFrame(), offset->GetFrame(0));
    EXPECT_EQ(sprite->GetWidth(), 30);
    // The offset (3, 2) counts on both sides: (30 + 2 * 3) / 2 = 18 and (16 + 2 * 2) / 2 = 10. The
    // sprite's width stays at the frame's own 30.
    EXPECT_EQ(sprite->GetAnchorPoint().point, P(18, 10));

    // Without auto size the sprite keeps its size; the tile rectangle repeats
    // the frame across it.
    sprite->SetAutoUpdateSize(false);
    sprite->SetImage(three);
    EXPECT_EQ(sprite->GetWidth(), 30);
    sprite->SetDimension(60, 25);
    sprite->FitTileRect();
    // The sprite's size divided by the frame's: 60 / 20 = 3 and 25 / 10 = 2.5 repeats.
    EXPECT_EQ(sprite->GetTileRect(), Rectangle_t<float>(0, 0, 3, 2.5f));

    // No image: one frame, size 0 by 0 for a sprite made from none.
    sprite->SetImage(nullptr);
    EXPECT_EQ(sprite->GetImageFrame(), nullptr);
    // Counting one frame without an image lets LastFrame, which goes to count - 1, end on 0 and
    // not on -1.
    EXPECT_EQ(sprite->GetFrameCount(), 1);
    sprite->LastFrame();
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    sprite->FitTileRect();
    EXPECT_EQ(sprite->GetTileRect(), Rectangle_t<float>(0, 0, 1, 1));
    SmartPtr<Sprite> none(new Sprite(0, 0, std::shared_ptr<Image>()));
    EXPECT_EQ(none->GetWidth(), 0);
    EXPECT_EQ(none->GetHeight(), 0);
}

TEST_F(SpriteTest, TextForm)
{
    SmartPtr<Sprite> whole = MakeSprite(10, 20, 30, 40);
    const std::string wholeText = whole->ToString();
    // Only the end of the text is compared, so whatever stands before it is left open. Lengths are
    // in bytes, and the escaped character counts as two.
    EXPECT_EQ(wholeText.substr(wholeText.size() - std::string("10,20 30x40 \xCE\xB1=1.0 ").size()),
              "10,20 30x40 \xCE\xB1=1.0 ")
        << wholeText;
    SmartPtr<Sprite> half = MakeSprite(10.5f, 20, 30.7f, 40);
    half->SetName("half");
    half->SetAlpha(0.5f);
    const std::string halfText = half->ToString();
    // One fractional coordinate is enough to print both with a decimal, hence 20.0. Sizes are cut
    // to whole numbers, so 30.7 gives 30. The quoted name appears only when there is one.
    const std::string tail = "\"half\" 10.5,20.0 30x40 \xCE\xB1=0.5 ";
    EXPECT_EQ(halfText.substr(halfText.size() - tail.size()), tail) << halfText;
}

TEST_F(SpriteTest, TooltipCommandClipAndCopies)
{
    SmartPtr<Sprite> sprite = MakeSprite(0, 0, 10, 10);
    EXPECT_FALSE(sprite->HasToolTip());
    sprite->SetToolTipText("Hello");
    ASSERT_TRUE(sprite->HasToolTip());
    const std::shared_ptr<UTF8String> text = sprite->GetToolTipText();
    sprite->SetToolTipText("Again");
    EXPECT_EQ(sprite->GetToolTipText(), text) << "the existing text object receives the text";
    EXPECT_EQ(*text, "Again");

    sprite->SetCommand("PLAY");
    sprite->SetClipRect(Rectangle_t<float>(0, 0, 100, 100));
    ASSERT_TRUE(sprite->GetClipShape());
    sprite->SetImage(MakeImage(2, 10, 10));
    sprite->SetCurrentFrame(1);
    // Set against the default on purpose: only then does the check on the copy show that this
    // setting is not copied.
    sprite->SetAutoUpdateSize(false);

    // A copy shares clip shape, image and tooltip text, not the shape; it
    // starts without a command and with auto size on.
    SmartPtr<Sprite> copy(new Sprite(*sprite));
    EXPECT_EQ(copy->GetClipShape(), sprite->GetClipShape());
    EXPECT_EQ(copy->GetImage(), sprite->GetImage());
    EXPECT_EQ(copy->GetToolTipText(), sprite->GetToolTipText());
    EXPECT_NE(copy->GetShape(), sprite->GetShape());
    EXPECT_EQ(copy->GetWidth(), 10);
    EXPECT_EQ(copy->GetCurrentFrame(), 1);
    EXPECT_EQ(copy->GetCommand(), "");
    EXPECT_TRUE(copy->GetAutoUpdateSize());
    EXPECT_EQ(static_cast<Sprite*>(copy->GetLuaTable()), copy.get()) << "the copy has its own script table";

    // The clip shape stays in the parent's coordinates when the sprite moves.
    sprite->SetLocation(50, 0);
    ASSERT_TRUE(sprite->GetClipShape()->box);
    EXPECT_EQ(*sprite->GetClipShape()->box, Rectangle_t<float>(0, 0, 100, 100));
    sprite->ClearClip();
    EXPECT_FALSE(sprite->GetClipShape());

    // An empty text makes the sprite let go of the shared object. Clearing the object in place
    // would take the tooltip away from the copy as well.
    sprite->SetToolTipText("");
    EXPECT_FALSE(sprite->HasToolTip());
    EXPECT_TRUE(copy->HasToolTip()) << "the copy keeps the text object";
}

TEST_F(SpriteTest, ResetReturnsToTheStateAfterConstruction)
{
    // The steps up to Reset move each checked property away from its default, so a property that
    // Reset forgot would fail below.
    SmartPtr<Sprite> sprite = MakeSprite(3, 4, 10, 10);
    sprite->SetName("busy");
    sprite->SetImage(MakeImage(2, 10, 10));
    sprite->SetCurrentFrame(1);
    sprite->SetClipRect(Rectangle_t<float>(0, 0, 5, 5));
    sprite->SetToolTipText("tip");
    sprite->SetCommand("GO");
    sprite->SetAutoUpdateSize(false);
    sprite->SetRotation(1);
    sprite->SetAnchorPoint(ANCHOR_CENTER);

    sprite->Reset();
    EXPECT_EQ(sprite->GetName(), "");
    EXPECT_EQ(sprite->GetLocation(), P(0, 0));
    EXPECT_EQ(sprite->GetWidth(), 0);
    EXPECT_EQ(sprite->GetHeight(), 0);
    EXPECT_FALSE(sprite->GetClipShape());
    EXPECT_FALSE(sprite->GetImage());
    EXPECT_FALSE(sprite->GetImageFrame());
    EXPECT_FALSE(sprite->HasToolTip());
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    EXPECT_EQ(sprite->GetCommand(), "");
    EXPECT_TRUE(sprite->GetAutoUpdateSize());
    EXPECT_EQ(sprite->GetRotation(), 0);
    EXPECT_EQ(sprite->GetAnchorPoint().type, ANCHOR_TOP_LEFT);
    Matrix3x3 m;
    // A sprite at (0, 0) with a top-left anchor and no rotation has nothing to transform, so this
    // also covers leftover position and scale.
    EXPECT_FALSE(sprite->BuildToGlobalTransformation(m));
}

TEST_F(SpriteTest, TopmostSpriteAtAPoint)
{
    // In scene coordinates back covers 0 to 100, front 50 to 150 and inner, placed relative to
    // front, 60 to 80, on both axes. The point (70, 70) is therefore in all three and (90, 90)
    // only in back and front.
    SmartPtr<Sprite> scene = MakeSprite(0, 0, 500, 500);
    Sprite* back = new Sprite(0, 0, 100, 100);
    Sprite* front = new Sprite(50, 50, 100, 100);
    Sprite* inner = new Sprite(10, 10, 20, 20);
    scene->AddChild(back);
    scene->AddChild(front);
    front->AddChild(inner);
    GameNode* plain = back->AddChild(new GameNode("plain"));
    (void)plain;

    EXPECT_EQ(Sprite::GetTopmostSpriteAtPoint(scene.get(), 20, 20), back);
    EXPECT_EQ(Sprite::GetTopmostSpriteAtPoint(scene.get(), 70, 70), inner) << "children win over their parent";
    EXPECT_EQ(Sprite::GetTopmostSpriteAtPoint(scene.get(), 90, 90), front) << "later siblings win";
    EXPECT_EQ(Sprite::GetTopmostSpriteAtPoint(scene.get(), 300, 300), nullptr) << "the root itself is not searched";
    // Hiding front also takes inner out of the search, although inner itself is still visible, so
    // the hit falls to back.
    front->SetVisible(false);
    EXPECT_EQ(Sprite::GetTopmostSpriteAtPoint(scene.get(), 70, 70), back);
    EXPECT_FALSE(IsSpriteAndHits(nullptr, 0, 0));
    // A node that is not a sprite is never a hit, even though its parent covers the point; null is
    // answered the same way.
    EXPECT_FALSE(IsSpriteAndHits(plain, 0, 0));
}
