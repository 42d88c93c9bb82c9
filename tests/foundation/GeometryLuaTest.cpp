/*
 * Checks how points, rectangles and anchors are read from Lua values, and how anchors are written
 * back. The cases hold Lua source that Eval turns into a value, which is then converted and
 * compared with the expected C++ object. Points and rectangles start at -1, so a field that the
 * Lua value does not give can be seen to keep what it had.
 */
#include <string>

#include <gtest/gtest.h>

#include "foundation/LuaFixture.h"
#include "math/AnchorPoint.h"
#include "math/Point.h"
#include "math/Rectangle.h"
#include "script/LuaTableRef.h"

using namespace TZ2;

using GeometryLuaTest = LuaFixture;

TEST_F(GeometryLuaTest, PointsReadKeysThenElementsAndKeepWhatIsMissing)
{
    struct Case
    {
        const char* table;
        float x, y;
    };
    // The coordinates are found apart from each other: {x = 7, 1, 2} takes x from its key and y
    // from the second element. A key that holds no number is passed over, so {x = 'a', 9} gives 9.
    const Case cases[] = {
        {"{x = 3, y = 4}", 3, 4},
        {"{5, 6}", 5, 6},
        {"{x = 7, 1, 2}", 7, 2},
        {"{y = 8}", -1, 8},
        {"{'a', 'b'}", -1, -1},
        {"{x = 'a', 9}", 9, -1},
        {"12", -1, -1},
    };
    for (const Case& c : cases)
    {
        Point_t<float> point(-1, -1);
        Neutral([&] { point = Eval(c.table); }, c.table);
        EXPECT_EQ(point, Point_t<float>(c.x, c.y)) << c.table;
    }
    Point_t<int> whole(0, 0);
    // Whole points cut towards zero: -2.9 becomes -2, where rounding down would give -3.
    whole = Eval("{2.9, -2.9}");
    EXPECT_EQ(whole, Point_t<int>(2, -2));
}

TEST_F(GeometryLuaTest, RectanglesReadFieldsElementsAndEdges)
{
    struct Case
    {
        const char* table;
        Rectangle_t<int> expected;
    };
    // Edges are worked out with the size already known: w = 10 and maxx = 50 put x at 50 - 10 =
    // 40. Where the size stays -1, minx = 0 gives x = 0 + 1 = 1, and maxy = 20 gives y = 20 as it
    // is.
    const Case cases[] = {
        {"{1, 2, 3, 4}", {1, 2, 3, 4}},
        {"{x = 5, w = 7}", {5, -1, 7, -1}},
        {"{width = 8, h = 9}", {-1, -1, 8, 9}},
        {"{w = 10, maxx = 50}", {40, -1, 10, -1}},
        {"{minx = 0, miny = 0}", {1, 1, -1, -1}}, // negative sizes: the corner is the maximum edge
        {"{maxy = 20}", {-1, 20, -1, -1}},
        {"{h = 5, maxy = 20}", {-1, 15, -1, 5}},
        {"{}", {-1, -1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        Rectangle_t<int> rect(-1, -1, -1, -1);
        Neutral([&] { rect = Eval(c.table); }, c.table);
        EXPECT_EQ(rect, c.expected) << c.table;
    }
    Rectangle_t<float> floats;
    floats = Eval("{0.5, 1.5, width = 2.5, height = 3.5}");
    EXPECT_EQ(floats, Rectangle_t<float>(0.5f, 1.5f, 2.5f, 3.5f));
}

TEST_F(GeometryLuaTest, AnchorsReadFromKeywordsNumbersAndTables)
{
    struct Case
    {
        const char* value;
        eAnchorPoint type;
        float x, y;
        bool roundDown;
    };
    // Keywords must match in case, and an unknown word, nil or a number out of range such as 12
    // gives the top left. In a table a complete point wins over the type, while x alone is dropped
    // and the type counts. There the type must be a keyword, and a roundDown that is no boolean
    // leaves the default of true.
    const Case cases[] = {
        {"'bottomright'", ANCHOR_BOTTOM_RIGHT, 0, 0, true},
        {"'center'", ANCHOR_CENTER, 0, 0, true},
        {"'Center'", ANCHOR_TOP_LEFT, 0, 0, true},
        {"'middle'", ANCHOR_TOP_LEFT, 0, 0, true},
        {"5", ANCHOR_RIGHT, 0, 0, true},
        {"9", ANCHOR_FREE, 0, 0, true},
        {"12", ANCHOR_TOP_LEFT, 0, 0, true},
        {"{x = 3, y = 4, type = 'center'}", ANCHOR_FREE, 3, 4, true},
        {"{3.5, 4}", ANCHOR_FREE, 3.5f, 4, true},
        {"{x = 3, type = 'top'}", ANCHOR_TOP, 0, 0, true},
        {"{type = 'top', roundDown = false}", ANCHOR_TOP, 0, 0, false},
        {"{type = 'left', rounddown = false}", ANCHOR_LEFT, 0, 0, false},
        {"{type = 4}", ANCHOR_TOP_LEFT, 0, 0, true},
        {"{x = 1, y = 2, roundDown = 0}", ANCHOR_FREE, 1, 2, true},
        {"nil", ANCHOR_TOP_LEFT, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        const LuaVar value = Eval(c.value);
        const AnchorPoint anchor = Neutral([&] { return AnchorPoint(value); }, c.value);
        EXPECT_EQ(anchor.type, c.type) << c.value;
        EXPECT_EQ(anchor.point, Point_t<float>(c.x, c.y)) << c.value;
        EXPECT_EQ(anchor.roundDown, c.roundDown) << c.value;
    }

    AnchorPoint corner(Eval("'bottomright'"));
    corner.AlignToAnchorType(33, 21);
    EXPECT_EQ(corner.point, Point_t<float>(33, 21));
    AnchorPoint center(Eval("'center'"));
    center.AlignToAnchorType(33, 21);
    // Half of 33 by 21 is 16.5 by 10.5; rounding down gives 16 and 10, and the anchor below with
    // roundDown off keeps the halves.
    EXPECT_EQ(center.point, Point_t<float>(16, 10));
    AnchorPoint exact(Eval("{type = 'center', roundDown = false}"));
    exact.AlignToAnchorType(33, 21);
    EXPECT_EQ(exact.point, Point_t<float>(16.5f, 10.5f));
}

TEST_F(GeometryLuaTest, AnchorsSaveAsAKeywordOrATable)
{
    struct Case
    {
        AnchorPoint anchor;
        bool roundDown;
        const char* expected; // Lua expression true of the saved value v
    };
    // A bare keyword is enough while roundDown has its default of true; turning it off needs a
    // table to hold it. A free anchor saves its point and no type, since x and y together already
    // read back as free.
    const Case cases[] = {
        {AnchorPoint(ANCHOR_BOTTOM, 0, 0), true, "v == 'bottom'"},
        {AnchorPoint(ANCHOR_CENTER, 0, 0), false, "v.type == 'center' and v.roundDown == false and v.x == nil"},
        {AnchorPoint(1.5f, 2), true, "v.x == 1.5 and v.y == 2 and v.type == nil and v.roundDown == nil"},
        {AnchorPoint(1.5f, 2), false, "v.x == 1.5 and v.y == 2 and v.roundDown == false"},
    };
    for (const Case& c : cases)
    {
        AnchorPoint anchor = c.anchor;
        anchor.roundDown = c.roundDown;
        LuaVar saved(m_Lua);
        Neutral([&] { anchor.Save(saved); }, c.expected);
        (*m_Lua)["v"] = saved;
        EXPECT_TRUE(Eval(c.expected).AsBoolean()) << c.expected;
        // What is saved reads back as the same anchor.
        EXPECT_EQ(AnchorPoint(saved), anchor) << c.expected;
        // Compared on its own, so the test does not depend on the anchors' equality taking this
        // flag into account.
        EXPECT_EQ(AnchorPoint(saved).roundDown, anchor.roundDown) << c.expected;
    }

    // An existing table is written into, not replaced.
    LuaVar existing = Eval("{keep = 1}");
    // Save adds its keys to the table it is given, so an entry of the caller's such as "keep" must
    // survive.
    AnchorPoint(2, 3).Save(existing);
    (*m_Lua)["v"] = existing;
    EXPECT_TRUE(Eval("v.keep == 1 and v.x == 2 and v.y == 3").AsBoolean());
}
