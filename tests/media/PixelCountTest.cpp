// The pixels a frame covers, counted without a GL context: in the view's
// pixels whatever the picture's scale, within the scissor box in force.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/PixelCount.h"
#include "graphics/QuadShape.h"
#include "graphics/VertexBufferSlice.h"

using namespace TZ2;

namespace
{
const float VIEW_WIDTH = 800;
const float VIEW_HEIGHT = 600;

VertexOpenGL At(float x, float y, float u = 0, float v = 0) { return VertexOpenGL{x, y, 1, 1, 1, 1, u, v}; }

// A quad as Graphics writes one, its pixel centres from (left, top) on,
// clockwise on the screen: corners 0 and 2 opposite.
std::vector<VertexOpenGL> Quad(float left, float top, float width, float height)
{
    const float l = left - 0.5f, t = top - 0.5f, r = l + width, b = t + height;
    return {At(l, t), At(r, t), At(r, b), At(l, b)};
}

VertexBufferSlice Slice(int primitive, int vertexCount, int indexCount)
{
    VertexBufferSlice slice;
    slice.m_Kind = VertexBufferSlice::KIND_TRIANGLES;
    slice.m_Primitive = primitive;
    slice.m_VertexStart = 0;
    slice.m_VertexCount = vertexCount;
    slice.m_IndexStart = 0;
    slice.m_IndexCount = indexCount;
    return slice;
}

TEST(PixelCount, BoxesOfWindowPixelsCountTheViewPixelsTheyHoldAtEveryScale)
{
    struct Case
    {
        const char* what;
        PixelBox viewport;
        PixelBox box;
        double expected;
    };
    const Case cases[] = {
        {"the game's size", {0, 0, 800, 600}, {0, 0, 400, 300}, 400.0 * 300},
        {"full screen, 1.6 times", {0, 32, 1280, 992}, {0, 32, 640, 512}, 400.0 * 300},
        {"2.5 times", {0, 210, 2000, 1710}, {0, 210, 1000, 960}, 400.0 * 300},
        {"scaled down", {0, 37, 700, 562}, {0, 37, 350, 299}, 350.0 * 262 * 800 * 600 / (700.0 * 525)},
    };
    for (const Case& c : cases)
    {
        const PixelCount whole(VIEW_WIDTH, VIEW_HEIGHT, c.viewport, nullptr);
        EXPECT_DOUBLE_EQ(whole.Covered(), 800.0 * 600) << c.what << ": the whole view";
        EXPECT_NEAR(whole.WindowBox(c.box), c.expected, 1e-6) << c.what;
        const PixelCount inBox(VIEW_WIDTH, VIEW_HEIGHT, c.viewport, &c.box);
        EXPECT_NEAR(inBox.Covered(), c.expected, 1e-6) << c.what << ": the scissor box";
    }
}

TEST(PixelCount, TrianglesCountTheirAreaInsideTheScissorBoxInTheViewsPixels)
{
    const std::vector<VertexOpenGL> q = Quad(100, 100, 200, 100);
    const PixelBox game{0, 0, 800, 600};
    const PixelCount whole(VIEW_WIDTH, VIEW_HEIGHT, game, nullptr);
    EXPECT_DOUBLE_EQ(whole.Triangle(whole.GetClip(), q[0], q[1], q[2]) +
                         whole.Triangle(whole.GetClip(), q[0], q[2], q[3]),
                     200.0 * 100);
    // Engine rows 100 to 200 are window rows 500 down to 400: a box over the left half.
    const PixelBox left{0, 0, 200, 600};
    const PixelCount half(VIEW_WIDTH, VIEW_HEIGHT, game, &left);
    EXPECT_NEAR(half.Triangle(half.GetClip(), q[0], q[1], q[2]) + half.Triangle(half.GetClip(), q[0], q[2], q[3]),
                100.0 * 100, 1e-6);
    // Scaled twice into the window, the same box of view pixels is twice as wide.
    const PixelBox scaled{0, 0, 1600, 1200};
    const PixelBox leftScaled{0, 0, 400, 1200};
    const PixelCount halfScaled(VIEW_WIDTH, VIEW_HEIGHT, scaled, &leftScaled);
    EXPECT_NEAR(halfScaled.Triangle(halfScaled.GetClip(), q[0], q[1], q[2]) +
                    halfScaled.Triangle(halfScaled.GetClip(), q[0], q[2], q[3]),
                100.0 * 100, 1e-6);
    // Outside the box, or of no area, or not finite: nothing.
    const PixelBox away{600, 0, 800, 600};
    const PixelCount none(VIEW_WIDTH, VIEW_HEIGHT, game, &away);
    EXPECT_EQ(none.Triangle(none.GetClip(), q[0], q[1], q[2]), 0.0);
    EXPECT_EQ(whole.Triangle(whole.GetClip(), q[0], q[0], q[2]), 0.0);
    const VertexOpenGL far = At(1.0e30f, 1.0e30f);
    EXPECT_EQ(whole.Triangle(whole.GetClip(), q[0], far, At(-1.0e30f, 1.0e30f)), 0.0);
}

TEST(PixelCount, ASliceCountsTheTrianglesItDrawsWhateverItsPrimitive)
{
    const std::vector<VertexOpenGL> q = Quad(10, 10, 40, 30);
    const PixelCount count(VIEW_WIDTH, VIEW_HEIGHT, PixelBox{0, 0, 800, 600}, nullptr);
    const uint16_t list[] = {0, 1, 2, 0, 2, 3};
    EXPECT_DOUBLE_EQ(count.Slice(Slice(VertexBufferSlice::PRIMITIVE_LIST, 4, 6), q.data(), 4, list, 6), 1200.0);
    EXPECT_DOUBLE_EQ(count.Slice(Slice(VertexBufferSlice::PRIMITIVE_FAN, 4, 0), q.data(), 4, nullptr, 0), 1200.0);
    const std::vector<VertexOpenGL> strip = {q[0], q[1], q[3], q[2]};
    EXPECT_DOUBLE_EQ(count.Slice(Slice(VertexBufferSlice::PRIMITIVE_STRIP, 4, 0), strip.data(), 4, nullptr, 0), 1200.0);
    // What lies beyond the arrays is not read: an index past the vertices
    // leaves its triangle out, a slice past the arrays counts nothing.
    const uint16_t beyond[] = {0, 1, 2, 0, 2, 9};
    EXPECT_DOUBLE_EQ(count.Slice(Slice(VertexBufferSlice::PRIMITIVE_LIST, 4, 6), q.data(), 4, beyond, 6), 600.0);
    EXPECT_EQ(count.Slice(Slice(VertexBufferSlice::PRIMITIVE_LIST, 4, 6), q.data(), 4, list, 3), 0.0);
    EXPECT_EQ(count.Slice(Slice(VertexBufferSlice::PRIMITIVE_FAN, 5, 0), q.data(), 4, nullptr, 0), 0.0);
}

TEST(PixelCount, QuadsAndAxisAlignedRectanglesAreKnownByOneTest)
{
    const uint16_t indices[] = {4, 5, 6, 4, 6, 7, 4, 5, 6, 4, 6, 8};
    EXPECT_TRUE(IsQuadAt(indices, 0, 12, 8));
    EXPECT_FALSE(IsQuadAt(indices, 0, 12, 7)) << "its vertices beyond the capacity";
    EXPECT_FALSE(IsQuadAt(indices, 0, 5, 8)) << "fewer than six indices left";
    EXPECT_FALSE(IsQuadAt(indices, 6, 12, 9)) << "a last index that is not the fourth corner";

    std::vector<VertexOpenGL> q = Quad(0, 0, 10, 5);
    EXPECT_TRUE(IsAxisAlignedRectangle(q.data()));
    // Corner 1 below corner 0 instead of beside it: the other winding's rectangle.
    const std::vector<VertexOpenGL> other = {q[0], q[3], q[2], q[1]};
    EXPECT_TRUE(IsAxisAlignedRectangle(other.data()));
    std::vector<VertexOpenGL> turned = q;
    turned[1].y += 1;
    EXPECT_FALSE(IsAxisAlignedRectangle(turned.data()));
    // Texels along the axes, or across them.
    for (int k = 0; k < 4; ++k)
    {
        q[k].u = q[k].x + 0.5f;
        q[k].v = q[k].y + 0.5f;
    }
    EXPECT_TRUE(IsAxisAlignedRectangle(q.data(), true));
    std::swap(q[1].u, q[3].u);
    EXPECT_TRUE(IsAxisAlignedRectangle(q.data()));
    EXPECT_FALSE(IsAxisAlignedRectangle(q.data(), true));
}
} // namespace
