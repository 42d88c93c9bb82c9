// A window frame's slices as the frame planning reads them, without a GL
// context: which slice covers the view, and how draws are logged to be
// compared with those of other frames.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/TZVector.h"
#include "graphics/SliceLog.h"
#include "graphics/VertexBufferSlice.h"

using namespace TZ2;

namespace
{
VertexOpenGL At(float x, float y) { return VertexOpenGL{x, y, 1, 1, 1, 1, 0, 0}; }

// A quad from (left, top) to (right, bottom) in vertex coordinates, as Graphics writes one.
std::vector<VertexOpenGL> Quad(float left, float top, float right, float bottom)
{
    return {At(left, top), At(right, top), At(right, bottom), At(left, bottom)};
}

const uint16_t QUAD_INDICES[] = {0, 1, 2, 0, 2, 3};

VertexBufferSlice QuadSlice()
{
    VertexBufferSlice slice;
    slice.m_Kind = VertexBufferSlice::KIND_TRIANGLES;
    slice.m_Primitive = VertexBufferSlice::PRIMITIVE_LIST;
    slice.m_VertexStart = 0;
    slice.m_VertexCount = 4;
    slice.m_IndexStart = 0;
    slice.m_IndexCount = 6;
    return slice;
}

SliceArrays ArraysOf(const std::vector<VertexOpenGL>& vertices, const uint16_t* indices = QUAD_INDICES)
{
    SliceArrays arrays;
    arrays.vertices = vertices.data();
    arrays.vertexCapacity = static_cast<int>(vertices.size());
    arrays.indices = indices;
    arrays.indexCapacity = 6;
    return arrays;
}

TEST(SliceLog, OnlyOneUnblendedQuadOverEveryPixelCoversTheView)
{
    struct Case
    {
        const char* what;
        std::vector<VertexOpenGL> quad;
        bool unblended;
        bool covers;
    };
    const Case cases[] = {
        {"the view's own quad", Quad(-0.5f, -0.5f, 799.5f, 599.5f), true, true},
        {"blended", Quad(-0.5f, -0.5f, 799.5f, 599.5f), false, false},
        {"a column short", Quad(-0.5f, -0.5f, 798.5f, 599.5f), true, false},
        {"a row short at the top", Quad(-0.5f, 0.5f, 799.5f, 599.5f), true, false},
        // An edge on a pixel's centre leaves that pixel to the rounding.
        {"ending on the last column's centres", Quad(-0.5f, -0.5f, 799, 599.5f), true, false},
        {"ending on the last row's centres", Quad(-0.5f, -0.5f, 799.5f, 599), true, false},
        {"starting on the first column's centres", Quad(0, -0.5f, 799.5f, 599.5f), true, false},
        {"starting on the first row's centres", Quad(-0.5f, 0, 799.5f, 599.5f), true, false},
        {"wound the other way",
         {At(-0.5f, -0.5f), At(-0.5f, 599.5f), At(799.5f, 599.5f), At(799.5f, -0.5f)},
         true,
         false},
        {"turned", {At(-0.5f, -0.5f), At(799.5f, 0.5f), At(799.5f, 599.5f), At(-0.5f, 599.5f)}, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoversSize(QuadSlice(), ArraysOf(c.quad), c.unblended, 800, 600), c.covers) << c.what;
    const std::vector<VertexOpenGL> view = Quad(-0.5f, -0.5f, 799.5f, 599.5f);
    // A scaled picture's cover reaches (almost) half a pixel beyond the outer pixels' centres.
    const std::vector<VertexOpenGL> near = Quad(-0.4f, -0.4f, 799.4f, 599.4f);
    EXPECT_TRUE(CoversSize(QuadSlice(), ArraysOf(near), true, 800, 600));
    EXPECT_FALSE(CoversSize(QuadSlice(), ArraysOf(near), true, 800.49f, 600.49f, -0.49f));
    EXPECT_TRUE(CoversSize(QuadSlice(), ArraysOf(view), true, 800.49f, 600.49f, -0.49f));
    // Indices other than a quad's, or beyond the arrays.
    const uint16_t strip[] = {0, 1, 2, 2, 3, 0};
    EXPECT_FALSE(CoversSize(QuadSlice(), ArraysOf(view, strip), true, 800, 600));
    SliceArrays small = ArraysOf(view);
    small.indexCapacity = 5;
    EXPECT_FALSE(CoversSize(QuadSlice(), small, true, 800, 600));
}

TEST(SliceLog, DrawsAreLoggedByWhatTheyDrawAndWhereTheyMayReach)
{
    const std::vector<VertexOpenGL> quad = Quad(10, 20, 50, 40);
    std::vector<VertexOpenGL> moved = quad;
    for (VertexOpenGL& v : moved)
        v.x += 1;
    const VertexBufferSlice slice = QuadSlice();
    DrawLog log;
    for (const std::vector<VertexOpenGL>* vertices :
         {&quad, &quad, static_cast<const std::vector<VertexOpenGL>*>(&moved)})
    {
        bool drawable = false;
        const DrawRecord record = MakeDrawRecord(slice, 4, SliceTexture(), drawable);
        ASSERT_TRUE(drawable);
        LogSlice(slice, record, drawable, ArraysOf(*vertices), log);
    }
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_TRUE(log.Same(0, log, 1));
    EXPECT_FALSE(log.Same(0, log, 2)) << "a vertex moved";
    // The area it may reach: its vertices and a margin for rounding and sampling.
    const DrawLog::Entry& e = log.entries[0];
    EXPECT_LT(e.minX, 10);
    EXPECT_GT(e.maxX, 50);
    EXPECT_LT(e.minY, 20);
    EXPECT_GT(e.maxY, 40);
    DrawLog::Entry far = e;
    far.minX = 60;
    far.maxX = 70;
    EXPECT_FALSE(e.Overlaps(far));

    // The same slice with another texture version, or an index outside the
    // slice (read from elsewhere: it may reach anything). The record is made
    // first: it tells whether the slice is drawable.
    auto logged = [&slice](DrawLog& into, const SliceTexture& texture, const std::vector<VertexOpenGL>& vertices,
                           const uint16_t* indices) {
        bool drawable = false;
        const DrawRecord record = MakeDrawRecord(slice, static_cast<int>(vertices.size()), texture, drawable);
        ASSERT_TRUE(drawable);
        LogSlice(slice, record, drawable, ArraysOf(vertices, indices), into);
    };
    DrawLog other;
    logged(other, SliceTexture{&log, 7, false}, quad, QUAD_INDICES);
    const uint16_t outside[] = {0, 1, 2, 0, 2, 4};
    std::vector<VertexOpenGL> five = quad;
    five.push_back(At(0, 0));
    logged(other, SliceTexture(), five, outside);
    ASSERT_EQ(other.entries.size(), 2u);
    EXPECT_FALSE(other.Same(0, log, 0));
    EXPECT_LT(other.entries[1].minX, -1.0e6f);
    EXPECT_GT(other.entries[1].maxY, 1.0e6f);
    // One texture: its content version alone tells its draws apart.
    struct Texture
    {
        SliceTexture texture;
        bool sameAsFirst;
    };
    const Texture textures[] = {{{&log, 7, false}, true}, {{&log, 8, false}, false}, {{&other, 7, false}, false}};
    DrawLog versions;
    for (const Texture& t : textures)
        logged(versions, t.texture, quad, QUAD_INDICES);
    ASSERT_EQ(versions.entries.size(), 3u);
    for (size_t i = 0; i < versions.entries.size(); ++i)
        EXPECT_EQ(versions.Same(i, other, 0), textures[i].sameAsFirst) << "texture " << i;
}

// A frame's slices in the order drawn; each quad has four vertices and six
// indices of its own in the arrays.
enum eTestSlice
{
    CLEAR,
    VIEW,         // unblended, over every pixel of an 800 x 600 view
    BLENDED_VIEW, // the same, blended
    NEAR_VIEW,    // unblended, short of the outer pixels' edges by a tenth
    SPRITE,       // unblended, from (10, 20) to (50, 40)
};

TEST(SliceLog, OneWalkLogsEachSliceOnceAndFindsTheLastCover)
{
    FrameSetup gameSize;
    gameSize.viewport[2] = 800;
    gameSize.viewport[3] = 600;
    gameSize.viewWidth = 800;
    gameSize.viewHeight = 600;
    // Scaled by 1.6 into a window of 1280 x 1024, with bars above and below.
    FrameSetup scaled = gameSize;
    scaled.viewport[1] = 32;
    scaled.viewport[2] = 1280;
    scaled.viewport[3] = 960;
    struct Case
    {
        const char* what;
        FrameSetup setup;
        std::vector<eTestSlice> slices;
        int cover;
        bool coveredByFirst;
    };
    const Case cases[] = {
        {"a clear, the view's quad, a sprite", gameSize, {CLEAR, VIEW, SPRITE}, 1, true},
        {"the later of two covers", gameSize, {VIEW, SPRITE, VIEW}, 2, true},
        {"a sprite first", gameSize, {SPRITE, VIEW}, 1, false},
        {"a blended quad covers nothing", gameSize, {BLENDED_VIEW, SPRITE}, -1, false},
        {"at the game's size the pixel centres suffice", gameSize, {NEAR_VIEW}, 0, true},
        {"scaled, a cover reaches the outer pixels' edges", scaled, {VIEW, NEAR_VIEW}, 0, true},
    };
    for (const Case& c : cases)
    {
        std::vector<VertexOpenGL> vertices;
        std::vector<uint16_t> indices;
        TZVector<VertexBufferSlice> slices;
        for (eTestSlice kind : c.slices)
        {
            VertexBufferSlice slice;
            if (kind == CLEAR)
            {
                slice.m_Kind = VertexBufferSlice::KIND_CLEAR;
                slices.push_back(slice);
                continue;
            }
            slice = QuadSlice();
            slice.m_VertexStart = static_cast<int>(vertices.size());
            slice.m_IndexStart = static_cast<int>(indices.size());
            slice.m_AlphaBlend = kind == BLENDED_VIEW;
            const std::vector<VertexOpenGL> quad = kind == SPRITE      ? Quad(10, 20, 50, 40)
                                                   : kind == NEAR_VIEW ? Quad(-0.4f, -0.4f, 799.4f, 599.4f)
                                                                       : Quad(-0.5f, -0.5f, 799.5f, 599.5f);
            for (uint16_t i : QUAD_INDICES)
                indices.push_back(static_cast<uint16_t>(slice.m_VertexStart + i));
            vertices.insert(vertices.end(), quad.begin(), quad.end());
            slices.push_back(slice);
        }
        SliceArrays arrays;
        arrays.vertices = vertices.data();
        arrays.vertexCapacity = static_cast<int>(vertices.size());
        arrays.indices = indices.data();
        arrays.indexCapacity = static_cast<long long>(indices.size());
        int asked = 0;
        DrawLog log;
        log.Begin(c.setup);
        const FrameCovers covers = LogWindowFrame(
            slices, slices.size(), arrays,
            [&asked](const VertexBufferSlice& slice) {
                ++asked;
                SliceFacts facts;
                facts.unblended = !slice.m_AlphaBlend;
                return facts;
            },
            log);
        EXPECT_EQ(covers.cover, c.cover) << c.what;
        EXPECT_EQ(covers.coveredByFirst, c.coveredByFirst) << c.what;
        ASSERT_EQ(log.entries.size(), c.slices.size()) << c.what << ": one entry a slice";
        EXPECT_EQ(asked, slices.size()) << c.what << ": each slice's texture asked for once";
        for (size_t i = 0; i < c.slices.size(); ++i)
        {
            const DrawLog::Entry& e = log.entries[i];
            EXPECT_EQ(e.clear, c.slices[i] == CLEAR) << c.what << ", slice " << i;
            if (c.slices[i] == CLEAR)
            {
                EXPECT_EQ(e.touched, c.setup.View()) << c.what << ": a clear touches the whole view";
            }
            if (c.slices[i] == SPRITE)
            {
                // Its window pixels, rows counted from the bottom, and a margin of a few.
                const PixelBox& t = e.touched;
                EXPECT_TRUE(t.left <= 10 && t.right >= 51 && t.bottom <= 559 && t.top >= 580) << c.what;
                EXPECT_LT(t.Area(), 50 * 30) << c.what;
            }
        }
    }
}
} // namespace
