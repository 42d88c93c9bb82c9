/*
 * Exercises the drawing state that drawables share: position, scale, rotation, skew, anchor,
 * pivot, colour, tile, flips and flags. Setters store values and mark cached matrices dirty, an
 * update recomputes them, and `CreateMatrixToDrawWith` combines the result with the anchor and the
 * frame's draw offset. The plain tests check single matrices by sending points through them. The
 * Lua tests feed tables to `Setup` and inspect the tables that `Save` writes, which hold only
 * departures from the defaults.
 */
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/LuaFixture.h"
#include "graphics/GraphicsSettings.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "math/Matrix3x3.h"

using namespace TZ2;

namespace
{
const float PI_F = 3.14159265358979323846f;

// A drawable with a position, as sprites have.
class Placed : public GraphicsSettings
{
public:
    float GetDestX() const override { return x; }
    float GetDestY() const override { return y; }
    // The base class reads the position through the getters and cannot notice a change to x or y.
    // Writing the fields directly would leave the cached matrices stale, hence the explicit dirty
    // mark.
    void MoveTo(float px, float py)
    {
        x = px;
        y = py;
        SetTransformationsDirty();
    }
    float x = 0;
    float y = 0;
};

// The image is built with a null first argument, as these tests only need its size and the draw
// offset. Image and texture have equal sizes, and the frame covers all of it.
std::shared_ptr<ImageFrame> FrameOf(int width, int height, float offsetX = 0, float offsetY = 0)
{
    auto data = std::make_shared<ImageDataOpenGL>(nullptr, "frame", width, height, width, height, true, true);
    return std::make_shared<ImageFrame>(data, Rectangle_t<int>(0, 0, width, height), Point_t<float>(offsetX, offsetY));
}

// Treats the point as a column vector with a third component of 1, so m02 and m12 are the
// translation. The bottom row is not used, which is enough for matrices made of moves, scales,
// turns and skews.
Point_t<float> Apply(const Matrix3x3& m, float x, float y)
{
    return Point_t<float>(m.m00 * x + m.m01 * y + m.m02, m.m10 * x + m.m11 * y + m.m12);
}
} // namespace

TEST(GraphicsSettings, DefaultsAndTheThresholdOfTransformingCoordinates)
{
    GraphicsSettings defaults;
    EXPECT_EQ(defaults.GetGraphicsSettingsFlags(), 0x2C00u);
    EXPECT_EQ(defaults.GetTileRect(), Rectangle_t<float>(0, 0, 1, 1));
    EXPECT_TRUE(defaults.LinkAnchorAndPivot());
    EXPECT_TRUE(defaults.AreTransformationsDirty());

    struct Case
    {
        const char* what;
        float x, y, scaleX, scaleY, rotation, skewX;
        bool transforms;
    };
    // The pairs bracket the tolerance: a position of 0.0009 is ignored and 0.002 counts, a scale
    // of 1.0005 is ignored and 1.002 counts. Rotation is first wrapped to one turn, so 2 pi acts
    // as 0. The tiny angle -0.0001 wraps to about 6.2831, which is far from 0 and therefore
    // counts.
    const Case cases[] = {
        {"plain", 0, 0, 1, 1, 0, 0, false},
        {"scale 1.0005", 0, 0, 1.0005f, 1.0005f, 0, 0, false},
        {"rotation 2 pi", 0, 0, 1, 1, 2 * PI_F, 0, false},
        {"rotation -2 pi", 0, 0, 1, 1, -2 * PI_F, 0, false},
        {"position 0.0009", 0.0009f, -0.0009f, 1, 1, 0, 0, false},
        {"position 0.002", 0.002f, 0, 1, 1, 0, 0, true},
        {"scale y 1.002", 0, 0, 1, 1.002f, 0, 0, true},
        {"rotation 0.01", 0, 0, 1, 1, 0.01f, 0, true},
        {"small negative rotation wraps to almost 2 pi", 0, 0, 1, 1, -0.0001f, 0, true},
        {"skew", 0, 0, 1, 1, 0, 0.01f, true},
    };
    for (const Case& c : cases)
    {
        Placed s;
        s.MoveTo(c.x, c.y);
        s.SetScaleX(c.scaleX);
        s.SetScaleY(c.scaleY);
        s.SetRotation(c.rotation);
        s.SetSkewX(c.skewX);
        EXPECT_EQ(s.IsTransformCoordinates(), c.transforms) << c.what;
        // Below the tolerance the matrix must be exactly the identity, not merely close to it.
        // Tiny offsets such as 0.0009 are dropped.
        if (!c.transforms)
        {
            EXPECT_EQ(s.GetTransformation(), Matrix3x3::IdentityMatrix) << c.what;
        }
        // `MoveTo` left the settings dirty, so asking whether they transform has brought the
        // matrices up to date.
        EXPECT_FALSE(s.AreTransformationsDirty()) << c.what;
    }
}

TEST(GraphicsSettings, SettersMarkTheMatricesDirtyOnlyOnChange)
{
    GraphicsSettings s;
    // New settings start out dirty. Updating first makes sure that a dirty mark seen later comes
    // from a setter.
    s.UpdateTransformations();
    s.SetScale(1);
    s.SetRotation(0);
    s.SetSkewX(0);
    EXPECT_FALSE(s.AreTransformationsDirty());
    s.SetScaleX(2);
    EXPECT_TRUE(s.AreTransformationsDirty());

    // A NaN differs from itself, so a setter that compares old and new takes each NaN as a change.
    // The second call therefore marks the matrices dirty again although the argument is the same.
    s.SetRotation(std::numeric_limits<float>::quiet_NaN());
    s.UpdateTransformations();
    s.SetRotation(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(s.AreTransformationsDirty()) << "NaN never equals the stored value";

    // SetScale goes through both virtual setters.
    struct Counting : GraphicsSettings
    {
        void SetScaleX(float v) override
        {
            ++calls;
            GraphicsSettings::SetScaleX(v);
        }
        void SetScaleY(float v) override
        {
            ++calls;
            GraphicsSettings::SetScaleY(v);
        }
        int calls = 0;
    } counting;
    // A subclass that overrides just the two axis setters still learns of a uniform scale, and
    // derived classes may rely on that.
    counting.SetScale(3);
    EXPECT_EQ(counting.calls, 2);
}

TEST(GraphicsSettings, AnchorAndPivotLink)
{
    GraphicsSettings s;
    // New settings have the link on, so the pivot takes over both the type and the point of the
    // anchor.
    s.SetAnchorPoint(10, 20);
    EXPECT_EQ(s.GetPivotPoint().type, ANCHOR_FREE);
    EXPECT_EQ(s.GetPivotPoint().point, Point_t<float>(10, 20));

    // Setting the pivot explicitly breaks the link. The anchor can then go back to (0, 0) while
    // the pivot stays at (5, 5).
    s.SetPivotPoint(5, 5);
    EXPECT_FALSE(s.LinkAnchorAndPivot());
    s.SetAnchorPoint(0, 0);
    EXPECT_EQ(s.GetAnchorPoint().point, Point_t<float>(0, 0));
    EXPECT_EQ(s.GetPivotPoint().point, Point_t<float>(5, 5));

    // Named anchors are aligned to the frame; the link copies them.
    GraphicsSettings named;
    // The frame comes first because a named anchor is turned into a point from the frame's size
    // when it is set.
    named.SetImageFrame(FrameOf(64, 31));
    named.SetAnchorPoint(ANCHOR_CENTER);
    // Half of 31 is 15.5, and alignment cuts it to 15 so that the anchor stays on a whole pixel.
    EXPECT_EQ(named.GetAnchorPoint().point, Point_t<float>(32, 15));
    EXPECT_EQ(named.GetPivotPoint().point, Point_t<float>(32, 15));
    // Aligning to another size recomputes the point for the same name: the centre of 10x10 is (5,
    // 5). Unlike setting a pivot, it keeps the link.
    named.AlignAnchorPoint(10, 10);
    EXPECT_EQ(named.GetAnchorPoint().point, Point_t<float>(5, 5));
    EXPECT_TRUE(named.LinkAnchorAndPivot());

    // Setting the same anchor again changes nothing.
    named.UpdateTransformations();
    // An anchor built from a name and a 10x10 size equals the stored one in type and point, so the
    // setter sees no change.
    named.SetAnchorPoint(AnchorPoint(ANCHOR_CENTER, 10, 10));
    EXPECT_FALSE(named.AreTransformationsDirty());
}

TEST(GraphicsSettings, MatrixToDrawWithFollowsTheCompositionOrder)
{
    // A 40x20 frame anchored at its centre, placed at (100, 50), scaled by 2 and
    // turned 90 degrees clockwise: the frame's right-middle pixel (40, 10) lies
    // 20 to the right of the anchor, so it lands 40 below the position.
    Placed s;
    s.SetImageFrame(FrameOf(40, 20));
    s.SetAnchorPoint(ANCHOR_CENTER);
    s.MoveTo(100, 50);
    s.SetScale(2);
    s.SetRotation(PI_F / 2);
    Matrix3x3 m;
    EXPECT_TRUE(s.CreateMatrixToDrawWith(m));
    // Step by step: (40, 10) minus the anchor (20, 10) is (20, 0), scaled it is (40, 0), turned
    // clockwise with y pointing down it is (0, 40), and moved by the position it is (100, 90).
    const Point_t<float> p = Apply(m, 40, 10);
    EXPECT_NEAR(p.x, 100, 1e-3);
    EXPECT_NEAR(p.y, 90, 1e-3);

    // The pivot is what rotation turns around: a top-left anchor with the
    // pivot at the frame's centre keeps the centre where it was.
    Placed pivoted;
    pivoted.SetImageFrame(FrameOf(40, 20));
    pivoted.SetPivotPoint(20, 10);
    pivoted.SetRotation(PI_F);
    Matrix3x3 r;
    ASSERT_TRUE(pivoted.CreateMatrixToDrawWith(r));
    const Point_t<float> centre = Apply(r, 20, 10);
    EXPECT_NEAR(centre.x, 20, 1e-3);
    EXPECT_NEAR(centre.y, 10, 1e-3);
    // The corner lies at (-20, -10) from the pivot. Half a turn makes that (20, 10), and adding
    // the pivot back gives (40, 20).
    const Point_t<float> corner = Apply(r, 0, 0);
    EXPECT_NEAR(corner.x, 40, 1e-3);
    EXPECT_NEAR(corner.y, 20, 1e-3);

    // Skew before scale: x' = x + kx * y.
    Placed skewed;
    skewed.SetSkewX(0.5f);
    skewed.SetScaleX(2);
    Matrix3x3 k;
    ASSERT_TRUE(skewed.CreateMatrixToDrawWith(k));
    // The skew moves x from 0 to 0.5 * 10 = 5, and the scale doubles it to 10. In the opposite
    // order the scale would act on 0 and the result would be 5.
    EXPECT_NEAR(Apply(k, 0, 10).x, 10, 1e-4);

    // A plain drawable with a top-left anchor keeps the matrix; a frame's draw
    // offset alone moves it.
    GraphicsSettings plain;
    plain.SetImageFrame(FrameOf(8, 8));
    Matrix3x3 unchanged;
    // A false result tells the caller that there is nothing to apply and that the matrix passed in
    // was left alone.
    EXPECT_FALSE(plain.CreateMatrixToDrawWith(unchanged));
    EXPECT_EQ(unchanged, Matrix3x3::IdentityMatrix);
    plain.SetImageFrame(FrameOf(8, 8, 3, -2));
    Matrix3x3 offset;
    EXPECT_TRUE(plain.CreateMatrixToDrawWith(offset));
    EXPECT_EQ(Apply(offset, 0, 0), Point_t<float>(3, -2));
}

TEST(GraphicsSettings, CopiesKeepEverythingAndResetClearsIt)
{
    Placed source;
    source.SetImageFrame(FrameOf(16, 16));
    source.SetColorAndAlpha(Color(0.5f, 0.25f, 0.75f, 1));
    source.SetTileRect(Rectangle_t<float>(0, 0, 2, 2));
    source.SetFlipImageVertical(true);
    source.SetBlendMode(BLEND_ADDITIVE);
    source.SetRotation(1);
    source.SetAnchorPoint(ANCHOR_BOTTOM_RIGHT);
    source.SetGraphicsSettingsFlag(GS_ROUND_POS, true);
    source.SetDrawMode(DRAW_LINES);
    source.MoveTo(5, 5);
    source.UpdateTransformations();

    // The copies are plain settings without the position of `Placed`. Copy construction brings the
    // stored matrix along but marks it dirty, so the next update computes it anew.
    GraphicsSettings copy(source);
    EXPECT_TRUE(copy.AreTransformationsDirty());
    EXPECT_EQ(copy.GetTransformation(), source.GetTransformation()) << "the cached matrix comes along";

    GraphicsSettings assigned;
    assigned = source;
    for (const GraphicsSettings* s : {&copy, &assigned})
    {
        EXPECT_EQ(s->GetImageFrame(), source.GetImageFrame());
        EXPECT_EQ(s->GetColor(), source.GetColor());
        EXPECT_EQ(s->GetTileRect(), source.GetTileRect());
        EXPECT_TRUE(s->IsFlipImageVertical());
        EXPECT_EQ(s->GetBlendMode(), BLEND_ADDITIVE);
        EXPECT_EQ(s->GetRotation(), 1.0f);
        // The bottom-right anchor of a 16x16 frame is the point (16, 16). It is copied as a point
        // and does not have to be aligned again.
        EXPECT_EQ(s->GetAnchorPoint().point, Point_t<float>(16, 16));
        EXPECT_TRUE(s->HasGraphicsSettingsFlag(GS_ROUND_POS));
        EXPECT_EQ(s->GetDrawMode(), DRAW_LINES);
    }
    // The assigned settings already have a rotation of 1 here while their stored matrix is still
    // the identity. A matrix read straight after an assignment need not match the settings.
    EXPECT_EQ(assigned.GetTransformation(), Matrix3x3::IdentityMatrix) << "assignment leaves the matrices behind";

    assigned.ResetSettings();
    EXPECT_EQ(assigned.GetImageFrame(), nullptr);
    EXPECT_EQ(assigned.GetColor(), Color::White);
    EXPECT_EQ(assigned.GetGraphicsSettingsFlags(), 0x2C00u);
    EXPECT_EQ(assigned.GetAnchorPoint().type, ANCHOR_TOP_LEFT);
    EXPECT_EQ(assigned.GetPivotPoint().point, Point_t<float>(0, 0));
    EXPECT_EQ(assigned.GetFlipFlags(), 0u);
    EXPECT_EQ(assigned.GetDrawMode(), DRAW_IMAGE);

    // Only a change of draw offset makes a new frame dirty the matrices.
    GraphicsSettings framed;
    framed.SetImageFrame(FrameOf(4, 4));
    framed.UpdateTransformations();
    // With a top-left anchor the matrix does not depend on the frame's size, so going from 4x4 to
    // 8x8 with the same draw offset costs no update.
    framed.SetImageFrame(FrameOf(8, 8));
    EXPECT_FALSE(framed.AreTransformationsDirty());
    framed.SetImageFrame(FrameOf(8, 8, 1, 0));
    EXPECT_TRUE(framed.AreTransformationsDirty());
}

class GraphicsSettingsLua : public LuaFixture
{
protected:
    // The keys of a table, sorted.
    std::set<std::string> Keys(const LuaVar& table)
    {
        std::set<std::string> keys;
        table.PushOntoStack();
        lua_pushnil(L);
        while (lua_next(L, -2) != 0)
        {
            // Drops the value and leaves the key on top, where `lua_next` expects it for the next
            // step. After the last key it pushes nothing, so only the table remains to be popped
            // at the end.
            lua_pop(L, 1);
            keys.insert(lua_tostring(L, -1));
        }
        lua_pop(L, 1);
        return keys;
    }

    // Saves into a new table each time, so no key of an earlier save can show up in the result.
    LuaVar Saved(const GraphicsSettings& s)
    {
        LuaVar table(m_Lua);
        table.AssignNewTable();
        s.Save(table);
        return table;
    }
};

TEST_F(GraphicsSettingsLua, SetupReadsDegreesAndKeywords)
{
    GraphicsSettings rotated;
    rotated.Setup(Eval("{rotation = 90}"));
    EXPECT_NEAR(rotated.GetRotation(), 1.5708f, 1e-4);
    LuaVar saved = Saved(rotated);
    EXPECT_EQ(Keys(saved), std::set<std::string>{"rotation"});
    EXPECT_NEAR(saved.QueryVar("rotation").LuaToNumber(), 1.5708, 1e-4) << "saved as radians";

    struct Case
    {
        const char* table;
        eBlendMode mode;
    };
    // Each case starts from multiply, so an unchanged mode shows that the value was not accepted.
    // That holds for the unknown word 'screen' and for the number 7, while both spellings of the
    // key work.
    const Case blends[] = {
        {"{blendMode = 'buffer'}", BLEND_COPY_COLOR},
        {"{blendmode = 'additive'}", BLEND_ADDITIVE},
        {"{blendMode = 'screen'}", BLEND_MULTIPLY},
        {"{blendMode = 7}", BLEND_MULTIPLY},
    };
    for (const Case& c : blends)
    {
        GraphicsSettings s;
        s.SetBlendMode(BLEND_MULTIPLY);
        s.Setup(Eval(c.table));
        EXPECT_EQ(s.GetBlendMode(), c.mode) << c.table;
    }
}

TEST_F(GraphicsSettingsLua, SetupReadsEveryKeyInEitherSpelling)
{
    GraphicsSettings s;
    s.Setup(Eval("{color32 = 0x80FF0000, color = {g = 0.5}, anchorpoint = {x = 3, y = 4}, skewX = 0.25, "
                 "skewy = -0.5, scalex = 2, scaleY = 3, tileRect = {0.5, 0, 0.5, 1}, flip = 'vertical', "
                 "draw = 'color', ignoreparentscolor = true, alphaChildren = false, roundpos = true}"));
    EXPECT_NEAR(s.GetColor().a, 0x80 / 255.0f, 1e-6);
    EXPECT_EQ(s.GetColor().r, 1.0f) << "'color' replaces the channels it is given";
    EXPECT_EQ(s.GetColor().g, 0.5f);
    // Blue is 0 in `color32`, so the 1 here comes from reading `color`: a colour channel missing
    // from that table becomes 1. Alpha is different and keeps the 0x80 from `color32`, which is
    // 128 / 255 or about 0.502.
    EXPECT_EQ(s.GetColor().b, 1.0f);
    EXPECT_EQ(s.GetAnchorPoint().point, Point_t<float>(3, 4));
    EXPECT_EQ(s.GetPivotPoint().point, Point_t<float>(3, 4)) << "an anchor alone moves the pivot";
    EXPECT_EQ(s.GetSkewX(), 0.25f);
    EXPECT_EQ(s.GetSkewY(), -0.5f);
    EXPECT_EQ(s.GetScaleX(), 2.0f);
    EXPECT_EQ(s.GetScaleY(), 3.0f);
    EXPECT_EQ(s.GetTileRect(), Rectangle_t<float>(0.5f, 0, 0.5f, 1));
    EXPECT_FALSE(s.IsFlipImageHorizontal());
    EXPECT_TRUE(s.IsFlipImageVertical());
    EXPECT_EQ(s.GetDrawMode(), DRAW_COLOR);
    // The table turns two flags on and `alphaChildren` off. GS_TRANSFORM_CHILDREN and GS_USE_ALPHA
    // are on by default and survive because the table does not name them.
    EXPECT_EQ(s.GetGraphicsSettingsFlags(), static_cast<uint32_t>(GS_IGNORE_PARENTS_COLOR | GS_TRANSFORM_CHILDREN |
                                                                  GS_USE_ALPHA | GS_ROUND_POS));
    EXPECT_TRUE(s.AreTransformationsDirty());

    // Unknown keywords and absent keys change nothing.
    s.Setup(Eval("{flip = 'sideways', draw = 'dots', alpha = 0.25}"));
    EXPECT_TRUE(s.IsFlipImageVertical());
    EXPECT_EQ(s.GetDrawMode(), DRAW_COLOR);
    // `alpha` on its own replaces only the alpha channel, here 0.502 by 0.25, and leaves the
    // colour as it was.
    EXPECT_EQ(s.GetColor().a, 0.25f);
    EXPECT_EQ(s.GetColor().g, 0.5f);
}

TEST_F(GraphicsSettingsLua, SaveWritesOnlyWhatDiffersFromTheDefaults)
{
    EXPECT_TRUE(Keys(Saved(GraphicsSettings())).empty());

    GraphicsSettings alphaChildren;
    alphaChildren.SetGraphicsSettingsFlag(GS_ALPHA_CHILDREN, false);
    LuaVar saved = Saved(alphaChildren);
    EXPECT_EQ(Keys(saved), std::set<std::string>{"alphaChildren"});
    // The value has to be a real boolean false. A nil would remove the key from the table and the
    // setting would be lost.
    EXPECT_EQ(saved.QueryVar("alphaChildren").GetLuaType(), LUATYPE_BOOLEAN);
    EXPECT_FALSE(saved.QueryVar("alphaChildren").LuaToBoolean());

    GraphicsSettings s;
    s.SetImageFrame(FrameOf(10, 10));
    s.SetAnchorPoint(ANCHOR_CENTER);
    s.SetPivotPoint(1, 2);
    s.SetSkewY(0.5f);
    s.SetBlendMode(BLEND_COPY);
    s.SetDrawMode(DRAW_LINES);
    s.SetGraphicsSettingsFlag(GS_ROUND_POS, true);
    s.SetGraphicsSettingsFlag(GS_USE_ALPHA, false);
    s.SetColorAndAlpha(Color(0.5f, 1, 0.25f, 1));
    s.SetScaleX(2);
    s.SetFlipImageHorizontal(true);
    s.SetFlipImageVertical(true);
    saved = Saved(s);
    // Only `scaleX` appears because the other axis is still 1, and two flips become the single
    // word "both". The link is broken by the explicit pivot, so anchor and pivot are both written.
    EXPECT_EQ(Keys(saved), (std::set<std::string>{"anchorPoint", "pivotPoint", "skewY", "blendMode", "draw",
                                                   "roundPos", "useAlpha", "color", "scaleX", "flip"}));
    EXPECT_EQ(static_cast<std::string>(saved.QueryVar("anchorPoint")), "center");
    // The anchor is saved by its name, but a free pivot has no name and is written as a table with
    // x and y.
    EXPECT_EQ(saved.QueryVar("pivotPoint").QueryVar("x").LuaToNumber(), 1);
    EXPECT_EQ(static_cast<std::string>(saved.QueryVar("blendMode")), "copy_color");
    EXPECT_EQ(static_cast<std::string>(saved.QueryVar("draw")), "lines");
    EXPECT_TRUE(saved.QueryVar("roundPos").LuaToBoolean());
    EXPECT_FALSE(saved.QueryVar("useAlpha").LuaToBoolean());
    // Channels equal to 1 are left out: of (0.5, 1, 0.25, 1) only alpha and green remain.
    EXPECT_EQ(Keys(saved.QueryVar("color")), (std::set<std::string>{"a", "g"}));
    EXPECT_EQ(static_cast<std::string>(saved.QueryVar("flip")), "both");

    // Read back, the table gives the same settings.
    GraphicsSettings again;
    // The table holds the anchor's name and not its point, so the frame and the alignment supply
    // the 10x10 size again.
    again.SetImageFrame(FrameOf(10, 10));
    again.Setup(saved);
    again.AlignAnchorPoint(10, 10);
    EXPECT_EQ(Keys(Saved(again)), Keys(saved));
    EXPECT_EQ(again.GetColor().g, 0.25f);

    // Equal scales save as one value, alpha alone as "alpha"; modes 6 and 7 write nothing.
    GraphicsSettings scaled;
    scaled.SetScale(3);
    scaled.SetAlpha(0.5f);
    scaled.SetBlendMode(BLEND_BUFFER);
    saved = Saved(scaled);
    EXPECT_EQ(Keys(saved), (std::set<std::string>{"scale", "alpha"}));
}
