/*
 * Checks how vertices and quads are read from Lua tables given as source text. A vertex table
 * supplies its fields by key or else by element position, and a field it lacks keeps what the
 * target held. A quad begins as the rectangle made by its numbers, and vertex tables are then read
 * over single corners.
 */
#include <gtest/gtest.h>

#include "foundation/LuaFixture.h"
#include "math/Quad.h"
#include "math/VertexPoint.h"

using namespace TZ2;

using QuadLuaTest = LuaFixture;

TEST_F(QuadLuaTest, VerticesReadKeysThenElementsAndKeepWhatIsMissing)
{
    const Color start(0.5f, 0.25f, 0.25f, 0.25f);
    struct Case
    {
        const char* table;
        VertexPoint expected;
    };
    // Elements 1 to 5 stand for x, y, u, v and color. With u = 'a' the key is no number, so
    // element 3 supplies 0.25.
    const Case cases[] = {
        {"{x = 1, y = 2, u = 0.5, v = 0.75}", {1, 2, start, 0.5f, 0.75f}},
        {"{1, 2, 0.5, 0.75, 0xFFFF0000}", {1, 2, Color::Red, 0.5f, 0.75f}},
        {"{x = 3, color = {r = 0}}", {3, -1, Color(0.5f, 0, 0.25f, 0.25f), -1, -1}},
        // "color" that is no colour falls back to element 5.
        {"{color = 'red', 1, 2, 3, 4, {a = 1}}", {1, 2, Color(1, 0.25f, 0.25f, 0.25f), 3, 4}},
        {"{u = 'a', 9, 9, 0.25, color = true}", {9, 9, start, 0.25f, -1}},
        {"{}", {-1, -1, start, -1, -1}},
    };
    for (const Case& c : cases)
    {
        // These start values differ from the defaults, so a field left alone can be told from one
        // that was reset.
        VertexPoint v(-1, -1, start, -1, -1);
        Neutral([&] { v = Eval(c.table); }, c.table);
        EXPECT_EQ(v.x, c.expected.x) << c.table;
        EXPECT_EQ(v.y, c.expected.y) << c.table;
        EXPECT_EQ(v.u, c.expected.u) << c.table;
        EXPECT_EQ(v.v, c.expected.v) << c.table;
        EXPECT_EQ(v.color, c.expected.color) << c.table;
    }
    // Without a previous value to keep, missing fields get 0 and white.
    const VertexPoint fresh(Eval("{y = 4}"));
    EXPECT_EQ(fresh.x, 0);
    EXPECT_EQ(fresh.y, 4);
    EXPECT_EQ(fresh.color, Color::White);
}

TEST_F(QuadLuaTest, NumbersMakeARectangleAndTablesMakeFreeVertices)
{
    const Quad rect = Neutral([&] { return Quad(Eval("{x = 0, y = 0, w = 32, h = 16}")); });
    EXPECT_TRUE(rect.IsRectangle());
    EXPECT_EQ(rect.GetBoundingRect(), Rectangle_t<float>(0, 0, 32, 16));
    EXPECT_EQ(rect[2].x, 32);
    EXPECT_EQ(rect[2].y, 16);
    EXPECT_EQ(rect[2].u, 1);

    const Quad elements(Eval("{4, 5, 6, 7}"));
    EXPECT_EQ(elements.GetBoundingRect(), Rectangle_t<float>(4, 5, 6, 7));

    const Quad free = Neutral([&] {
        return Quad(Eval("{{x = 0, y = 0}, {x = 10, y = 0, u = 1}, {x = 12, y = 9, u = 1, v = 1}, {0, 10, 0, 1}}"));
    });
    EXPECT_FALSE(free.IsRectangle());
    EXPECT_TRUE(free.IsConvex());
    EXPECT_EQ(free[1].x, 10);
    EXPECT_EQ(free[1].u, 1);
    EXPECT_EQ(free[1].v, 0) << "read over the rectangle's texture coordinates";
    EXPECT_EQ(free[2].x, 12);
    EXPECT_EQ(free[3].y, 10);
    EXPECT_EQ(free[3].v, 1);
    EXPECT_EQ(free.GetBoundingRect(), Rectangle_t<float>(0, 0, 12, 10));

    // Vertex tables only where given; the others stay on the rectangle.
    const Quad mixed(Eval("{x = 0, y = 0, w = 10, h = 10, [3] = {x = 20, y = 20}}"));
    EXPECT_EQ(mixed[1].x, 10);
    // Lua counts from 1, so [3] is corner 2. Its position moves from 10 to 20, while u stays 1
    // from the rectangle.
    EXPECT_EQ(mixed[2].x, 20);
    EXPECT_EQ(mixed[2].u, 1);

    const Quad nothing(Eval("nil"));
    EXPECT_EQ(nothing[2].x, 0);
}
