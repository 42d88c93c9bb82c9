// Quads cut down to the texels that show, without a GL context: what a
// transparent margin leaves out, and the box a quad's visible texels reach.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/QuadTrim.h"

using namespace TZ2;

namespace
{
// A quad over pixels [left, right) x [top, bottom) with texels one to one from (u, v).
std::vector<VertexOpenGL> TexelQuad(float left, float top, float right, float bottom, float u, float v)
{
    auto at = [&](float x, float y) {
        return VertexOpenGL{x - 0.5f, y - 0.5f, 1, 1, 1, 1, u + (x - left), v + (y - top)};
    };
    return {at(left, top), at(right, top), at(right, bottom), at(left, bottom)};
}

// A texture whose visible texels lie in the box given.
NarrowTexels VisibleFrom(int l, int t, int r, int b)
{
    return [=](int& left, int& top, int& right, int& bottom) {
        left = std::max(left, l);
        top = std::max(top, t);
        right = std::min(right, r);
        bottom = std::min(bottom, b);
        return true;
    };
}

const uint16_t QUAD[] = {0, 1, 2, 0, 2, 3};

TEST(QuadTrim, AQuadIsCutToItsVisibleTexelsAndWhatShowsNothingGoes)
{
    const std::vector<VertexOpenGL> quad = TexelQuad(0, 0, 10, 10, 0, 0);
    std::vector<VertexOpenGL> out;
    ASSERT_TRUE(TrimQuads(QUAD, 6, quad.data(), 4, 16, 16, VisibleFrom(2, 3, 6, 8), out));
    ASSERT_EQ(out.size(), 6u);
    for (const VertexOpenGL& v : out)
    {
        EXPECT_TRUE(v.x + 0.5f == 2 || v.x + 0.5f == 6) << v.x;
        EXPECT_TRUE(v.y + 0.5f == 3 || v.y + 0.5f == 8) << v.y;
        // Each corner keeps the texel its pixel had.
        EXPECT_EQ(v.u, v.x + 0.5f);
        EXPECT_EQ(v.v, v.y + 0.5f);
    }
    // All of it visible: nothing to cut.
    EXPECT_FALSE(TrimQuads(QUAD, 6, quad.data(), 4, 16, 16, VisibleFrom(0, 0, 16, 16), out));
    // Nothing visible: the quad goes.
    EXPECT_TRUE(TrimQuads(QUAD, 6, quad.data(), 4, 16, 16, VisibleFrom(0, 0, 0, 0), out));
    EXPECT_TRUE(out.empty());
    // Texels beyond the texture are clamped there: such a quad is not cut.
    EXPECT_FALSE(TrimQuads(QUAD, 6, quad.data(), 4, 8, 8, VisibleFrom(2, 3, 6, 8), out));
    // A corner of another colour (here only its alpha) is interpolated across
    // the quad: cut corners would change its pixels.
    for (int corner = 0; corner < 4; ++corner)
    {
        std::vector<VertexOpenGL> shaded = quad;
        shaded[static_cast<size_t>(corner)].a = 0.5f;
        EXPECT_FALSE(TrimQuads(QUAD, 6, shaded.data(), 4, 16, 16, VisibleFrom(2, 3, 6, 8), out)) << "corner " << corner;
    }
    // Half a pixel off the pixel grid: not one texel to one pixel.
    std::vector<VertexOpenGL> off = quad;
    for (VertexOpenGL& v : off)
        v.x += 0.5f;
    EXPECT_FALSE(TrimQuads(QUAD, 6, off.data(), 4, 16, 16, VisibleFrom(2, 3, 6, 8), out));
    // An index beyond the vertices stops it.
    const uint16_t beyond[] = {0, 1, 7};
    EXPECT_FALSE(TrimQuads(beyond, 3, quad.data(), 4, 16, 16, VisibleFrom(2, 3, 6, 8), out));
}

TEST(QuadTrim, AScaledQuadsVisibleTexelsReachABoxOfTheirOwn)
{
    // 100 x 100 pixels over 50 x 50 texels, in a view of 600 rows.
    std::vector<VertexOpenGL> quad = TexelQuad(0, 0, 100, 100, 0, 0);
    for (VertexOpenGL& v : quad)
    {
        v.u /= 2;
        v.v /= 2;
    }
    const PixelBox view{0, 0, 800, 600};
    PixelBox box;
    double area = 0;
    ASSERT_TRUE(VisibleQuadBox(quad.data(), 64, 64, 600, view, VisibleFrom(20, 20, 30, 30), box, area));
    EXPECT_DOUBLE_EQ(area, 100.0 * 100);
    // Texels 20 to 30 are pixels 40 to 60, rows from the bottom 540 to 560;
    // the filter's reach and rounding add a few.
    EXPECT_LE(box.left, 40);
    EXPECT_GE(box.right, 60);
    EXPECT_LE(box.bottom, 540);
    EXPECT_GE(box.top, 560);
    EXPECT_LT(box.Area(), 40 * 40);
    // Within the clip only; a quad that is no rectangle is not boxed.
    ASSERT_TRUE(
        VisibleQuadBox(quad.data(), 64, 64, 600, PixelBox{0, 0, 50, 600}, VisibleFrom(20, 20, 30, 30), box, area));
    EXPECT_LE(box.right, 50);
    std::vector<VertexOpenGL> turned = quad;
    turned[1].y += 3;
    EXPECT_FALSE(VisibleQuadBox(turned.data(), 64, 64, 600, view, VisibleFrom(20, 20, 30, 30), box, area));
}

// The answer kept stands only for the same texture, content version and box.
TEST(QuadTrim, TheLastVisibleBoxIsKeptForItsTextureVersionAndBoxOnly)
{
    int asked = 0;
    const NarrowTexels narrow = [&asked](int& l, int& t, int& r, int& b) {
        ++asked;
        l += 1;
        t += 2;
        r -= 3;
        b -= 4;
        return true;
    };
    VisibleTexelsMemo memo;
    const int a = 0, b = 0;
    struct Ask
    {
        const void* texture;
        uint64_t version;
        int box[4];
        int asked; // narrow's calls so far, after this one
    } asks[] = {
        {&a, 1, {0, 0, 10, 10}, 1}, {&a, 1, {0, 0, 10, 10}, 1}, {&a, 2, {0, 0, 10, 10}, 2},
        {&b, 2, {0, 0, 10, 10}, 3}, {&b, 2, {0, 0, 10, 12}, 4}, {&b, 2, {0, 0, 10, 12}, 4},
    };
    for (const Ask& ask : asks)
    {
        int l = ask.box[0], t = ask.box[1], r = ask.box[2], bottom = ask.box[3];
        ASSERT_TRUE(memo.Narrow(ask.texture, ask.version, narrow, l, t, r, bottom));
        EXPECT_EQ(asked, ask.asked);
        EXPECT_EQ((std::vector<int>{l, t, r, bottom}),
                  (std::vector<int>{ask.box[0] + 1, ask.box[1] + 2, ask.box[2] - 3, ask.box[3] - 4}));
    }
    // A texture that does not know its texels is asked again next time.
    int l = 0, t = 0, r = 5, bottom = 5;
    EXPECT_FALSE(memo.Narrow(&a, 3, [](int&, int&, int&, int&) { return false; }, l, t, r, bottom));
    EXPECT_TRUE(memo.Narrow(&a, 3, narrow, l, t, r, bottom));
    EXPECT_EQ(asked, 5);
}
} // namespace
