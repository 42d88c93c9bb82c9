/*
 * Draws through a `Graphics` context into a recording renderer and inspects the slices, vertices
 * and indices that come out, without a real graphics device. A batch collects slices between
 * `BeginBatch` and `EndBatch`, which merges neighbours where it can and hands them to the renderer
 * as a scene. Transformation, colour and clip stacks shape each quad as it is drawn, so pushes
 * must come before the draw and be matched by pops. Contexts of one renderer share its vertex and
 * index buffers, which the nested-batch test depends on.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Graphics.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "graphics/IndexBufferOpenGL.h"
#include "graphics/VertexBufferOpenGL.h"
#include "math/Clipping.h"
#include "media/RecordingRenderer.h"
#include "media/TestDrawable.h"

using namespace TZ2;

namespace
{
const float PI_F = 3.14159265358979323846f;

// The back buffer's context of a recording renderer on a 1024x768 window.
class GraphicsFixture : public ::testing::Test
{
protected:
    // What matters about the two frames is that each has its own image data: quads drawn with
    // different ones cannot share a draw.
    void SetUp() override
    {
        renderer = RecordingRenderer::Create();
        g = renderer->GetBackBufferGraphics();
        red = Frame(32, 32);
        blue = Frame(32, 32);
    }

    void TearDown() override
    {
        // The stack of active contexts is static and outlives a test. A batch left open would
        // still be on it when the next test begins, so each `BeginBatch` needs its `EndBatch`.
        EXPECT_TRUE(Graphics::g_GraphicsStack.empty());
        // Drops the fixture's hold on the context before the renderer it draws with is cleaned up.
        g.reset();
        renderer->Cleanup();
    }

    // Texture sizes of 0 mean the same size as the image, and a rectangle of width 0 means the
    // whole image. Only atlas cases need to pass more than the first two arguments.
    static std::shared_ptr<ImageFrame> Frame(int width, int height, int textureWidth = 0, int textureHeight = 0,
                                             Rectangle_t<int> rect = Rectangle_t<int>())
    {
        auto data = std::make_shared<ImageDataOpenGL>(nullptr, "texture", width, height,
                                                      textureWidth ? textureWidth : width,
                                                      textureHeight ? textureHeight : height, true, true);
        if (rect.width == 0)
            rect = Rectangle_t<int>(0, 0, width, height);
        return std::make_shared<ImageFrame>(data, rect, Point_t<float>(0, 0));
    }

    // Points into the renderer's own buffer, not into a copy. The data can still be read after the
    // batch has ended, but the next batch writes from the front again, so read the vertices first.
    const Vertex* VerticesOf(const VertexBufferSlice& slice) const
    {
        return static_cast<VertexBufferOpenGL*>(renderer->GetVertexBuffer().get())->GetVertices() + slice.m_VertexStart;
    }
    // The values found here count from the start of the whole vertex buffer, not from the slice's
    // first vertex.
    const uint16_t* IndicesOf(const VertexBufferSlice& slice) const
    {
        return static_cast<IndexBufferOpenGL*>(renderer->GetIndexBuffer().get())->GetIndices() + slice.m_IndexStart;
    }

    // Draws one drawable in a batch of its own and returns what was drawn.
    std::vector<VertexBufferSlice> DrawAlone(const TestDrawable& d)
    {
        renderer->Reset();
        g->BeginBatch();
        d.Render(*g);
        g->EndBatch();
        return renderer->Drawn();
    }

    std::shared_ptr<RecordingRenderer> renderer;
    std::shared_ptr<Graphics> g;
    std::shared_ptr<ImageFrame> red;
    std::shared_ptr<ImageFrame> blue;
};
} // namespace

TEST_F(GraphicsFixture, SlotsGrowByAHundredAndAlternatingTexturesCostADrawEach)
{
    EXPECT_EQ(g->GetSliceCapacity(), 20);
    g->BeginBatch();
    std::vector<int> capacities;
    for (int i = 0; i < 250; ++i)
    {
        // Steps of 33 pixels keep the 32-pixel quads apart, and 30 columns end at 29 * 33 + 32 =
        // 989, inside the 1024-pixel window. Nothing is culled, so all 250 reach the renderer.
        TestDrawable(i % 2 ? blue : red, static_cast<float>(i % 30) * 33, static_cast<float>(i / 30) * 33).Render(*g);
        if (capacities.empty() || capacities.back() != g->GetSliceCapacity())
            capacities.push_back(g->GetSliceCapacity());
    }
    EXPECT_EQ(g->GetUsedSlices(), 250u);
    EXPECT_TRUE(g->EndBatch());
    // The 20 first slots run out at quad 21, then growth by 100 is due at quads 121 and 221. The
    // last size, 320, holds all 250.
    EXPECT_EQ(capacities, (std::vector<int>{20, 120, 220, 320}));
    const std::vector<VertexBufferSlice> drawn = renderer->Drawn();
    ASSERT_EQ(drawn.size(), 250u);
    for (int i = 0; i < 250; ++i)
    {
        EXPECT_EQ(drawn[i].m_VertexStart, 4 * i);
        EXPECT_EQ(drawn[i].m_VertexCount, 4);
        EXPECT_EQ(drawn[i].m_IndexCount, 6);
        EXPECT_EQ(drawn[i].m_ImageData, (i % 2 ? blue : red)->GetImageData());
        // Vertices of filled shapes are shifted by half a pixel to the left and up: the quad
        // placed at 33 starts at 32.5.
        EXPECT_EQ(VerticesOf(drawn[i])[0].x, static_cast<float>(i % 30) * 33 - 0.5f) << i;
    }

    // The next batch starts at the front of the buffers and reuses the slots.
    renderer->Reset();
    g->BeginBatch();
    TestDrawable(red, 10, 10).Render(*g);
    g->EndBatch();
    // Capacity never shrank after the large batch, so a small one keeps the 320 slots.
    EXPECT_EQ(g->GetSliceCapacity(), 320);
    ASSERT_EQ(renderer->Drawn().size(), 1u);
    EXPECT_EQ(renderer->Drawn()[0].m_VertexStart, 0);
}

TEST_F(GraphicsFixture, NeighboursWithOneTextureMergeAndALineSplitsThem)
{
    g->BeginBatch();
    TestDrawable(red, 0, 0).Render(*g);
    TestDrawable(red, 40, 0).Render(*g);
    g->EndBatch();
    std::vector<VertexBufferSlice> drawn = renderer->Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].m_VertexCount, 8);
    EXPECT_EQ(drawn[0].m_IndexCount, 12);
    const uint16_t* indices = IndicesOf(drawn[0]);
    // Each quad is two triangles that share the corners 0 and 2. After merging, the second quad's
    // indices go on at 4, because they address the common vertex buffer.
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 12),
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));

    // An opaque copy-colour quad leaves its slot without alpha blending...
    renderer->Reset();
    g->BeginBatch();
    TestDrawable solid(red);
    solid.SetBlendMode(BLEND_COPY_COLOR);
    solid.Render(*g);
    g->EndBatch();
    ASSERT_EQ(renderer->Drawn().size(), 1u);
    EXPECT_FALSE(renderer->Drawn()[0].m_AlphaBlend);

    // ...and a line that takes that slot next still blends.
    renderer->Reset();
    g->BeginBatch();
    g->ResetSettings();
    g->DrawLine(0, 0, 10, 10);
    TestDrawable(red, 0, 0).Render(*g);
    g->ResetSettings();
    g->DrawLine(0, 0, 10, 10);
    TestDrawable(red, 40, 0).Render(*g);
    g->EndBatch();
    drawn = renderer->Drawn();
    // Both quads use the same texture, yet the line between them has to be drawn in its place.
    // Merging across it would change what covers what, so four draws remain.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].m_Kind, VertexBufferSlice::KIND_LINES);
    EXPECT_TRUE(drawn[0].m_AlphaBlend);
    EXPECT_EQ(drawn[0].m_ImageData, nullptr);
    EXPECT_EQ(drawn[1].m_Kind, VertexBufferSlice::KIND_TRIANGLES);
    EXPECT_EQ(drawn[2].m_Kind, VertexBufferSlice::KIND_LINES);
}

TEST_F(GraphicsFixture, ABatchWithoutSlicesDrawsNothing)
{
    EXPECT_TRUE(g->BeginBatch());
    EXPECT_TRUE(g->IsBatching());
    // The result tells whether anything was drawn. With no slices the target is not even begun, so
    // the renderer records no scene.
    EXPECT_FALSE(g->EndBatch());
    EXPECT_TRUE(renderer->scenes.empty());

    // Alpha exactly 0 takes no slice; 0.01 takes one.
    TestDrawable d(red, 10, 10);
    // Only an exact 0 is skipped. The check is not a threshold, so a nearly invisible 0.01 is
    // still drawn.
    d.SetAlpha(0);
    EXPECT_TRUE(DrawAlone(d).empty());
    EXPECT_TRUE(renderer->scenes.empty());
    d.SetAlpha(0.01f);
    EXPECT_EQ(DrawAlone(d).size(), 1u);

    // Nothing is taken outside a batch either.
    g->ResetSettings();
    g->SetImageFrameAndShape(red);
    // Frame and shape are both set here, so the missing batch is the only reason for taking no
    // slice.
    g->Draw();
    EXPECT_EQ(g->GetUsedSlices(), 0u);
}

TEST_F(GraphicsFixture, OnlyQuadsOverlappingTheWindowAreDrawn)
{
    struct Case
    {
        float x, y;
        bool drawn;
    };
    // Touching an edge does not count as overlap: at x = -32 the quad ends exactly at 0 and is
    // dropped, while at -31.75 a quarter of a pixel is inside and it is drawn. The right and
    // bottom edges behave the same way at 1024 and 768.
    const Case cases[] = {
        {1024, 0, false},   {1023.75f, 0, true}, {-32, 0, false}, {-31.75f, 0, true},
        {0, 768, false},    {0, 767.9f, true},   {0, -32, false}, {500, 300, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawAlone(TestDrawable(red, c.x, c.y)).size(), c.drawn ? 1u : 0u) << c.x << ", " << c.y;

    // A shape without area or a missing frame draws nothing.
    g->BeginBatch();
    g->ResetSettings();
    g->SetImageFrame(red);
    // The rectangle has a width but no height, so one zero side is enough to make the area zero.
    g->SetShape(Rectangle_t<float>(0, 0, 0, 10));
    g->Draw();
    g->SetImageFrame(nullptr);
    g->SetShape(Rectangle_t<float>(0, 0, 10, 10));
    g->Draw();
    EXPECT_EQ(g->GetUsedSlices(), 0u);
    g->EndBatch();
}

TEST_F(GraphicsFixture, RoundedPositionsAndTheTransformationStack)
{
    struct Case
    {
        float translation;
        float rounded;
    };
    // Values round to the nearest whole number, and an exact half goes down: 10.5 becomes 10 and
    // -0.5 becomes -1. Rounding halves away from zero would give 11 for the first.
    const Case cases[] = {{10.5f, 10}, {10.51f, 11}, {10.49f, 10}, {-0.5f, -1}, {3, 3}};
    for (const Case& c : cases)
    {
        g->ResetSettings();
        g->SetGraphicsSettingsFlag(GS_ROUND_POS, true);
        g->PushTranslation(c.translation, c.translation);
        Matrix3x3 m;
        EXPECT_TRUE(g->CreateMatrixToDrawWith(m));
        EXPECT_EQ(m.m02, c.rounded) << c.translation;
        EXPECT_EQ(m.m12, c.rounded) << c.translation;
        g->PopTransformation();
    }

    // Pushes combine with the top; SetTransformation pushes as it is.
    g->ResetSettings();
    g->PushTranslation(100, 0);
    Matrix3x3 scale;
    scale.MakeScalingMatrix(2, 2);
    g->PushTransformation(scale);
    TestDrawable child(red, 10, 5);
    g->SetSettings(child);
    Matrix3x3 m;
    ASSERT_TRUE(g->CreateMatrixToDrawWith(m));
    // The child's place is scaled before the outer translation applies: 100 + 2 * 10 = 120 across
    // and 0 + 2 * 5 = 10 down.
    EXPECT_FLOAT_EQ(m.m02, 120);
    EXPECT_FLOAT_EQ(m.m12, 10);
    EXPECT_FLOAT_EQ(m.m00, 2);

    // With this flag the stack is skipped, not emptied, so only the child's own position (10, 5)
    // and scale 1 are left.
    g->SetGraphicsSettingsFlag(GS_IGNORE_PARENTS_TRANSFORM, true);
    Matrix3x3 own;
    ASSERT_TRUE(g->CreateMatrixToDrawWith(own));
    EXPECT_FLOAT_EQ(own.m02, 10);
    EXPECT_FLOAT_EQ(own.m00, 1);

    // The identity goes on top without being combined with the entries below. The child therefore
    // lands at 10 and not at 120, and the extra entry needs a pop of its own.
    g->SetTransformation(Matrix3x3());
    EXPECT_EQ(g->GetTransformationStack().size(), 3);
    g->SetGraphicsSettingsFlag(GS_IGNORE_PARENTS_TRANSFORM, false);
    Matrix3x3 reset;
    ASSERT_TRUE(g->CreateMatrixToDrawWith(reset));
    EXPECT_FLOAT_EQ(reset.m02, 10);
    for (int i = 0; i < 3; ++i)
        g->PopTransformation();
    EXPECT_TRUE(g->GetTransformationStack().empty());

    // A translated shape is moved, a turned one transformed, a plain one kept.
    Quad out;
    g->ResetSettings();
    g->SetShape(Rectangle_t<float>(0, 0, 10, 20));
    ASSERT_TRUE(g->CreateShapeToDraw(out));
    EXPECT_EQ(out.GetBoundingRect(), Rectangle_t<float>(0, 0, 10, 20));
    // The position given to `Draw` serves that call alone, so the context's own position is 0
    // again afterwards.
    g->Draw(5, 6);
    EXPECT_EQ(g->GetDestX(), 0.0f);
    g->SetRotation(PI_F / 2);
    ASSERT_TRUE(g->CreateShapeToDraw(out));
    // Turned clockwise, a point (x, y) goes to (-y, x). The 10x20 shape then spans x from -20 to
    // 0, which is its former height.
    EXPECT_NEAR(out.GetBoundingRect().x, -20, 1e-4);
    EXPECT_NEAR(out.GetBoundingRect().width, 20, 1e-4);
    EXPECT_TRUE(out.IsConvex()) << "the winding survives the turn";
    // An empty shape pointer leaves nothing to transform, and the false result says that `out`
    // must not be used.
    g->SetShape(std::shared_ptr<Quad>());
    EXPECT_FALSE(g->CreateShapeToDraw(out));
}

TEST_F(GraphicsFixture, ColourStackAndIgnoreFlags)
{
    g->ResetSettings();
    EXPECT_EQ(g->GetFinalColor(), Color::White);
    // Each push multiplies with the top entry, and the channels run alpha, red, green, blue. Alpha
    // goes 0.5, then 0.25 with the third push and 0.125 with the fourth, while `PushColor` leaves
    // alpha as it is.
    g->PushAlpha(0.5f);
    g->PushColor(0.5f, 1, 1);
    EXPECT_EQ(g->GetFinalColor(), Color(0.5f, 0.5f, 1, 1));
    g->PushColorAndAlpha(Color(0.5f, 1, 0.5f, 1));
    EXPECT_EQ(g->GetFinalColor(), Color(0.25f, 0.5f, 0.5f, 1));
    g->PushAlpha(0.5f);
    EXPECT_EQ(g->GetFinalColor(), Color(0.125f, 0.5f, 0.5f, 1));
    for (int i = 0; i < 4; ++i)
        g->PopColor();
    EXPECT_TRUE(g->GetColorStack().empty());

    // Parent (a 0.5, r 0.5, g 0.25, b 1) times own (a 0.8, r 0.2, g 1, b 0.5).
    struct Case
    {
        uint32_t flags;
        Color expected;
    };
    // Without flags the products are 0.5 * 0.8 = 0.4, 0.5 * 0.2 = 0.1, 0.25 * 1 and 1 * 0.5. Each
    // flag puts the context's own value in place of the product, one for alpha and the other for
    // the three colour channels, so they can be combined freely.
    const Case cases[] = {
        {0, Color(0.4f, 0.1f, 0.25f, 0.5f)},
        {GS_IGNORE_PARENTS_ALPHA, Color(0.8f, 0.1f, 0.25f, 0.5f)},
        {GS_IGNORE_PARENTS_COLOR, Color(0.4f, 0.2f, 1, 0.5f)},
        {GS_IGNORE_PARENTS_ALPHA | GS_IGNORE_PARENTS_COLOR, Color(0.8f, 0.2f, 1, 0.5f)},
    };
    g->PushColorAndAlpha(Color(0.5f, 0.5f, 0.25f, 1));
    for (const Case& c : cases)
    {
        g->ResetSettings();
        g->SetColorAndAlpha(Color(0.8f, 0.2f, 1, 0.5f));
        g->SetGraphicsSettingsFlag(GS_IGNORE_PARENTS_ALPHA, (c.flags & GS_IGNORE_PARENTS_ALPHA) != 0);
        g->SetGraphicsSettingsFlag(GS_IGNORE_PARENTS_COLOR, (c.flags & GS_IGNORE_PARENTS_COLOR) != 0);
        const Color final = g->GetFinalColor();
        EXPECT_FLOAT_EQ(final.a, c.expected.a) << c.flags;
        EXPECT_FLOAT_EQ(final.r, c.expected.r) << c.flags;
        EXPECT_FLOAT_EQ(final.g, c.expected.g) << c.flags;
        EXPECT_FLOAT_EQ(final.b, c.expected.b) << c.flags;
        // The packed value must follow the float channels, as it is stored beside them and would
        // otherwise keep an outdated colour.
        EXPECT_EQ(final.packed, c.expected.packed) << c.flags;
    }
    g->PopColor();

    // The vertices carry the final colour times the shape's own.
    g->PushColor(1, 0, 1);
    TestDrawable tinted(red, 0, 0);
    tinted.SetColorAndAlpha(Color(0.5f, 1, 1, 0));
    const std::vector<VertexBufferSlice> drawn = DrawAlone(tinted);
    g->PopColor();
    ASSERT_EQ(drawn.size(), 1u);
    // Red and blue are (1, 0) from the pushed and own colours, and the pushed green of 0 wins.
    // Alpha 0.5 becomes 127.5 of 255, rounded up to 0x80.
    EXPECT_EQ(VerticesOf(drawn[0])[2].color, 0x80FF0000u);
    EXPECT_TRUE(drawn[0].m_AlphaBlend);
}

TEST_F(GraphicsFixture, TextureCoordinatesFollowFrameTileAndFlips)
{
    // A 16x32 frame at (16, 0) of a 64x64 texture.
    std::shared_ptr<ImageFrame> cell = Frame(64, 64, 64, 64, Rectangle_t<int>(16, 0, 16, 32));
    struct Case
    {
        const char* what;
        std::shared_ptr<ImageFrame> frame;
        Rectangle_t<float> tile;
        bool flipH, flipV;
        float u0, v0, u2, v2; // top-left and bottom-right corners
    };
    // The frame starts at 16 / 64 = 0.25 and ends at 32 / 64 = 0.5 in both directions of u, and at
    // 0.5 in v. A tile is relative to the frame, so its right half starts at 0.25 + 0.5 * 0.25 =
    // 0.375. A flip swaps the two coordinates, and a tile of 2 on a whole texture runs past 1 to
    // repeat it.
    const Case cases[] = {
        {"frame", cell, {0, 0, 1, 1}, false, false, 0.25f, 0, 0.5f, 0.5f},
        {"frame flipped", cell, {0, 0, 1, 1}, true, false, 0.5f, 0, 0.25f, 0.5f},
        {"frame flipped both", cell, {0, 0, 1, 1}, true, true, 0.5f, 0.5f, 0.25f, 0},
        {"right half of the frame", cell, {0.5f, 0, 0.5f, 1}, false, false, 0.375f, 0, 0.5f, 0.5f},
        {"whole texture kept", red, {0, 0, 1, 1}, false, false, 0, 0, 1, 1},
        {"whole texture flipped", red, {0, 0, 1, 1}, false, true, 0, 1, 1, 0},
        {"whole texture tiled twice", red, {0, 0, 2, 2}, false, false, 0, 0, 2, 2},
    };
    for (const Case& c : cases)
    {
        TestDrawable d(c.frame, 100, 100);
        d.SetTileRect(c.tile);
        d.SetFlipImageHorizontal(c.flipH);
        d.SetFlipImageVertical(c.flipV);
        const std::vector<VertexBufferSlice> drawn = DrawAlone(d);
        ASSERT_EQ(drawn.size(), 1u) << c.what;
        const Vertex* v = VerticesOf(drawn[0]);
        EXPECT_FLOAT_EQ(v[0].u, c.u0) << c.what;
        EXPECT_FLOAT_EQ(v[0].v, c.v0) << c.what;
        EXPECT_FLOAT_EQ(v[2].u, c.u2) << c.what;
        EXPECT_FLOAT_EQ(v[2].v, c.v2) << c.what;
        // Tiles and flips change only the texture coordinates. The quad keeps the frame's width,
        // even where only half of the frame is shown.
        EXPECT_EQ(v[2].x - v[0].x, static_cast<float>(c.frame->GetWidth())) << c.what;
    }
}

TEST_F(GraphicsFixture, AlphaBlendingByAlphaModeAndFlags)
{
    auto opaqueData = std::make_shared<ImageDataOpenGL>(nullptr, "opaque", 32, 32, 32, 32, true, true);
    opaqueData->SetUsesAlpha(false);
    auto opaque = std::make_shared<ImageFrame>(opaqueData);
    struct Case
    {
        std::shared_ptr<ImageFrame> frame;
        eBlendMode mode;
        float alpha;
        bool useAlpha;
        bool blends;
    };
    // For BLEND_ALPHA and BLEND_COPY, a texture with alpha or a colour alpha below 1 turns
    // blending on, whatever the flag says. BLEND_COPY_COLOR looks at the colour's alpha and not at
    // the texture, so 0.99 blends and 1 does not. The additive cases follow the flag instead.
    const Case cases[] = {
        {opaque, BLEND_ALPHA, 1, true, false},      {red, BLEND_ALPHA, 1, true, true},
        {opaque, BLEND_COPY, 1, true, false},       {red, BLEND_COPY, 1, false, true},
        {red, BLEND_COPY_COLOR, 1, true, false},    {red, BLEND_COPY_COLOR, 0.99f, true, true},
        {opaque, BLEND_ADDITIVE, 1, true, true},    {red, BLEND_ADDITIVE, 1, false, false},
        {red, BLEND_BUFFER, 1, false, false},       {opaque, BLEND_ALPHA, 0.5f, false, true},
    };
    for (const Case& c : cases)
    {
        TestDrawable d(c.frame, 0, 0);
        d.SetBlendMode(c.mode);
        d.SetAlpha(c.alpha);
        d.SetGraphicsSettingsFlag(GS_USE_ALPHA, c.useAlpha);
        const std::vector<VertexBufferSlice> drawn = DrawAlone(d);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].m_AlphaBlend, c.blends) << "mode " << c.mode << " alpha " << c.alpha << " useAlpha "
                                                   << c.useAlpha << (c.frame == opaque ? " opaque" : "");
        EXPECT_EQ(drawn[0].m_BlendMode, c.mode);
    }
}

TEST_F(GraphicsFixture, NearestSamplingOnlyWhereTexelsLandOnWholePixels)
{
    // A 20x17 frame at (5, 3) of a 37x29 atlas: texel coordinates are fractions
    // of sizes that are not powers of two.
    std::shared_ptr<ImageFrame> cell = Frame(37, 29, 0, 0, Rectangle_t<int>(5, 3, 20, 17));
    struct Case
    {
        const char* what;
        std::shared_ptr<ImageFrame> frame;
        float x, y;
        float scale, rotation, skew;
        bool flipH;
        Rectangle_t<float> tile;
        Point_t<float> parent;
        bool clipped;
        bool nearest;
    };
    const Rectangle_t<float> whole(0, 0, 1, 1);
    const Point_t<float> none(0, 0);
    // Nearest sampling needs one texel per pixel and whole positions after the parent's move is
    // added. Half of the tile spreads 16 texels over 32 pixels, and a tile shift of 0.01 is 0.32
    // of a texel, so both fail. A quarter turn is refused too, although its edges stay straight.
    const Case cases[] = {
        {"whole pixels", red, 100, 100, 1, 0, 0, false, whole, none, false, true},
        {"atlas frame", cell, 101, 57, 1, 0, 0, false, whole, none, false, true},
        {"flipped", cell, 101, 57, 1, 0, 0, true, whole, none, false, true},
        {"moved by a whole parent", red, 100, 100, 1, 0, 0, false, whole, Point_t<float>(-7, 12), false, true},
        {"clipped through its middle", red, 100, 100, 1, 0, 0, false, whole, none, true, true},
        {"half pixel across", red, 100.5f, 100, 1, 0, 0, false, whole, none, false, false},
        {"quarter pixel down", red, 100, 100.25f, 1, 0, 0, false, whole, none, false, false},
        {"moved by a half-pixel parent", red, 100, 100, 1, 0, 0, false, whole, Point_t<float>(0.5f, 0), false, false},
        {"scaled", red, 100, 100, 2, 0, 0, false, whole, none, false, false},
        {"scaled a little", cell, 100, 100, 1.01f, 0, 0, false, whole, none, false, false},
        {"rotated", red, 100, 100, 1, 30 * PI_F / 180, 0, false, whole, none, false, false},
        {"turned a quarter", red, 100, 100, 1, PI_F / 2, 0, false, whole, none, false, false},
        {"skewed", red, 100, 100, 1, 0, 0.5f, false, whole, none, false, false},
        {"texels stretched by the tile", red, 100, 100, 1, 0, 0, false, Rectangle_t<float>(0, 0, 0.5f, 1), none,
         false, false},
        {"tile off the texel grid", red, 100, 100, 1, 0, 0, false, Rectangle_t<float>(0.01f, 0, 1, 1), none, false,
         false},
    };
    for (const Case& c : cases)
    {
        TestDrawable d(c.frame, c.x, c.y);
        d.SetScale(c.scale);
        d.SetRotation(c.rotation);
        d.SetSkewX(c.skew);
        d.SetFlipImageHorizontal(c.flipH);
        d.SetTileRect(c.tile);
        if (c.parent != none)
            g->PushTranslation(c.parent.x, c.parent.y);
        // The cut at 110.5 runs through a pixel, but position and texture coordinate move
        // together. The remaining texels still sit on their pixels, so the clip does not cost
        // nearest sampling.
        if (c.clipped)
            g->PushClip(Rectangle_t<float>(110.5f, 0, 500, 500));
        const std::vector<VertexBufferSlice> drawn = DrawAlone(d);
        // The pops come before the ASSERT below, so the stacks are balanced again even when it
        // ends the test.
        if (c.clipped)
            g->PopClip();
        if (c.parent != none)
            g->PopTransformation();
        ASSERT_EQ(drawn.size(), 1u) << c.what;
        EXPECT_EQ(drawn[0].m_NearestSampling, c.nearest) << c.what;
    }
}

TEST_F(GraphicsFixture, BlendingMayBeSkippedOnlyForNormalDrawingOfOpaqueColours)
{
    auto opaqueData = std::make_shared<ImageDataOpenGL>(nullptr, "opaque", 32, 32, 32, 32, true, true);
    opaqueData->SetUsesAlpha(false);
    auto opaque = std::make_shared<ImageFrame>(opaqueData);
    struct Case
    {
        const char* what;
        std::shared_ptr<ImageFrame> frame;
        eBlendMode mode;
        Color colour;
        bool blendOnlyIfTranslucent;
    };
    // The mark is set when blending is on, the mode is BLEND_ALPHA and the colour's alpha is 1, so
    // that only the texture can add transparency. Other modes change the picture even with opaque
    // texels, and the opaque texture has no blending left to skip.
    const Case cases[] = {
        {"normal", red, BLEND_ALPHA, Color::White, true},
        {"normal, tinted", red, BLEND_ALPHA, Color(0.5f, 0.2f, 1), true},
        {"normal, half transparent", red, BLEND_ALPHA, Color(0.5f, 1, 1, 1), false},
        {"additive", red, BLEND_ADDITIVE, Color::White, false},
        {"multiply", red, BLEND_MULTIPLY, Color::White, false},
        {"blending already off", opaque, BLEND_ALPHA, Color::White, false},
    };
    for (const Case& c : cases)
    {
        TestDrawable d(c.frame, 100, 100);
        d.SetBlendMode(c.mode);
        d.SetColorAndAlpha(c.colour);
        d.SetGraphicsSettingsFlag(GS_USE_ALPHA, true);
        const std::vector<VertexBufferSlice> drawn = DrawAlone(d);
        ASSERT_EQ(drawn.size(), 1u) << c.what;
        EXPECT_EQ(drawn[0].m_BlendOnlyIfTranslucent, c.blendOnlyIfTranslucent) << c.what;
    }

    // A slot reused by a fill in the next batch passes neither shortcut on.
    TestDrawable sprite(red, 100, 100);
    ASSERT_TRUE(DrawAlone(sprite)[0].m_NearestSampling);
    renderer->Reset();
    g->BeginBatch();
    g->ResetSettings();
    g->FillRect(Rectangle_t<float>(0, 0, 10, 10));
    g->EndBatch();
    ASSERT_EQ(renderer->Drawn().size(), 1u);
    EXPECT_FALSE(renderer->Drawn()[0].m_NearestSampling);
    EXPECT_FALSE(renderer->Drawn()[0].m_BlendOnlyIfTranslucent);
}

TEST_F(GraphicsFixture, ClipStack)
{
    g->BeginBatch();
    ASSERT_EQ(g->GetClipStack().size(), 1);
    ASSERT_NE(g->GetClipStack()[0]->box, nullptr);
    // The base clip is the window widened by 1024 on each side: 1024 + 2 * 1024 = 3072 and 768 + 2
    // * 1024 = 2816.
    EXPECT_EQ(*g->GetClipStack()[0]->box, Rectangle_t<float>(-1024, -1024, 3072, 2816));

    // The first clip stands on its own, even far outside the base; the
    // second is intersected with the first; pushes follow the transformation.
    g->PushTranslation(10, 20);
    g->PushClip(Rectangle_t<float>(-3000, 0, 3100, 100));
    // The push adds the translation, so -3000 becomes -2990. That lies left of the base clip's
    // edge at -1024 and is not cut back to it.
    EXPECT_EQ(*g->GetClipStack()[1]->box, Rectangle_t<float>(-2990, 20, 3100, 100));
    g->PushClip(Rectangle_t<float>(50, 50, 100, 100));
    // Moved by (10, 20), the box runs from (60, 70) to (160, 170). The first clip ends at (110,
    // 120), which leaves 50 by 50.
    EXPECT_EQ(*g->GetClipStack()[2]->box, Rectangle_t<float>(60, 70, 50, 50));
    // Clips are stored in window coordinates, so they stay where they are when the transformation
    // is removed.
    g->PopTransformation();

    // A quad half inside the top clip is cut to it, colours and texture
    // coordinates following; one fully outside takes nothing.
    TestDrawable(red, 90, 60).Render(*g);
    TestDrawable(red, 200, 200).Render(*g);
    ASSERT_EQ(g->GetUsedSlices(), 1u);
    const VertexBufferSlice& cut = g->GetSlice(0);
    EXPECT_EQ(cut.m_VertexCount, 4);
    const Vertex* v = VerticesOf(cut);
    // The quad spans 90 to 122 and 60 to 92, and the clip keeps 90 to 110 and 70 to 92. Cutting 10
    // of 32 rows moves v to 10 / 32, and keeping 20 of 32 columns ends u at 20 / 32.
    EXPECT_FLOAT_EQ(v[0].x, 90 - 0.5f);
    EXPECT_FLOAT_EQ(v[0].y, 70 - 0.5f);
    EXPECT_FLOAT_EQ(v[2].x, 110 - 0.5f);
    EXPECT_FLOAT_EQ(v[2].y, 92 - 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 10.0f / 32);
    EXPECT_FLOAT_EQ(v[2].u, 20.0f / 32);

    // A turned clip has no box: the quad is cut into fans, all inside the
    // intersection of both clips.
    Quad diamond(VertexPoint(100, 40), VertexPoint(140, 80), VertexPoint(100, 120), VertexPoint(60, 80));
    g->PushClip(*Math::ToClipShape(diamond));
    // A null box tells the drawing code to cut against the shape's edges, as a rectangle cannot
    // describe this clip.
    EXPECT_EQ(g->GetClipStack()[3]->box, nullptr);
    TestDrawable(red, 70, 60).Render(*g);
    ASSERT_EQ(g->GetUsedSlices(), 2u);
    const VertexBufferSlice& fans = g->GetSlice(1);
    EXPECT_GT(fans.m_VertexCount, 4);
    EXPECT_EQ(fans.m_IndexCount % 3, 0);
    const Vertex* f = VerticesOf(fans);
    const uint16_t* idx = IndicesOf(fans);
    for (int i = 0; i < fans.m_IndexCount; ++i)
    {
        // Indices count from the start of the shared vertex buffer, so the valid range begins at
        // the slice's first vertex and not at 0.
        ASSERT_GE(idx[i], fans.m_VertexStart);
        ASSERT_LT(idx[i], fans.m_VertexStart + fans.m_VertexCount);
    }
    for (int i = 0; i < fans.m_VertexCount; ++i)
    {
        // Takes back the half-pixel shift of the vertices, so the limits below can be written in
        // plain window coordinates.
        const float x = f[i].x + 0.5f;
        const float y = f[i].y + 0.5f;
        EXPECT_GE(x, 70 - 1e-3) << i;
        EXPECT_LE(x, 102 + 1e-3) << i;
        EXPECT_GE(y, 70 - 1e-3) << i;
        EXPECT_LE(y, 92 + 1e-3) << i;
        // The diamond is centred at (100, 80) and reaches 40 in each direction, so a point is
        // inside when its two distances add up to at most 40. The lines above check the overlap of
        // quad and box, 70 to 102 and 70 to 92.
        EXPECT_LE(std::fabs(x - 100) + std::fabs(y - 80), 40 + 1e-3) << i;
        EXPECT_FLOAT_EQ(f[i].u, (x - 70) / 32) << i;
    }
    g->PopClip();
    g->PopClip();
    g->PopClip();
    // Three clips were pushed, so this fourth pop finds only the base clip and leaves it in place.
    g->PopClip();
    EXPECT_EQ(g->GetClipStack().size(), 1) << "the base clip stays";
    g->EndBatch();
}

TEST_F(GraphicsFixture, FillsOutlinesLinesAndClears)
{
    g->BeginBatch();
    g->ResetSettings();
    g->SetColorAndAlpha(Color(1, 0, 1, 0));
    // Filled before the translation is pushed, and so it covers the window exactly from corner to
    // corner.
    g->Fill();
    g->PushTranslation(5, 5);
    // Has no height and takes no slice, which is why the next rectangle is slice 1 and nine slices
    // are counted below.
    g->FillRect(Rectangle_t<float>(0, 0, 10, 0));
    g->FillRect(Rectangle_t<float>(0, 0, 10, 10));
    g->SetShape(Rectangle_t<float>(0, 0, 10, 10));
    g->DrawOutline(true);
    g->DrawOutline(false);
    g->DrawLine(0, 0, 3, 4);
    g->PopTransformation();
    g->SetDrawMode(DRAW_COLOR);
    g->Draw();
    g->SetDrawMode(DRAW_LINES);
    g->Draw();
    g->Clear();
    g->Clear();
    ASSERT_EQ(g->GetUsedSlices(), 9u);

    // Slices are addressed by the order of the calls above: 0 and 1 are fills, 2 and 3 outlines, 4
    // the line, 5 and 6 the two draw modes, 7 and 8 the clears.
    const VertexBufferSlice* s = &g->GetSlice(0);
    EXPECT_EQ(s[0].m_ImageData, nullptr);
    EXPECT_TRUE(s[0].m_AlphaBlend);
    EXPECT_FLOAT_EQ(VerticesOf(s[0])[2].x, 1024 - 0.5f);
    EXPECT_FLOAT_EQ(VerticesOf(s[0])[2].y, 768 - 0.5f);
    EXPECT_EQ(VerticesOf(s[0])[0].color, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(VerticesOf(s[1])[0].x, 5 - 0.5f);

    struct Line
    {
        int slice, kind, primitive, count;
        std::vector<float> xy;
    };
    // An outline is a strip of five points whose last repeats the first to close it. With `true`
    // it stays inside the shape, so 5 + 10 gives 14, and with `false` it ends at 15. DRAW_LINES
    // follows the inner form. Line vertices have no half-pixel shift, unlike those of fills.
    const Line lines[] = {
        {2, VertexBufferSlice::KIND_LINES, VertexBufferSlice::PRIMITIVE_STRIP, 5, {5, 5, 14, 5, 14, 14, 5, 14, 5, 5}},
        {3, VertexBufferSlice::KIND_LINES, VertexBufferSlice::PRIMITIVE_STRIP, 5, {5, 5, 15, 5, 15, 15, 5, 15, 5, 5}},
        {4, VertexBufferSlice::KIND_LINES, VertexBufferSlice::PRIMITIVE_LIST, 2, {5, 5, 8, 9}},
        {6, VertexBufferSlice::KIND_LINES, VertexBufferSlice::PRIMITIVE_STRIP, 5, {0, 0, 9, 0, 9, 9, 0, 9, 0, 0}},
    };
    for (const Line& l : lines)
    {
        EXPECT_EQ(s[l.slice].m_Kind, l.kind) << l.slice;
        EXPECT_EQ(s[l.slice].m_Primitive, l.primitive) << l.slice;
        ASSERT_EQ(s[l.slice].m_VertexCount, l.count) << l.slice;
        for (int k = 0; k < l.count; ++k)
        {
            EXPECT_FLOAT_EQ(VerticesOf(s[l.slice])[k].x, l.xy[2 * k]) << l.slice << " vertex " << k;
            EXPECT_FLOAT_EQ(VerticesOf(s[l.slice])[k].y, l.xy[2 * k + 1]) << l.slice << " vertex " << k;
            EXPECT_EQ(VerticesOf(s[l.slice])[k].color, 0xFF00FF00u);
        }
    }
    EXPECT_EQ(s[5].m_Kind, VertexBufferSlice::KIND_TRIANGLES) << "colour mode fills the shape";
    EXPECT_EQ(s[7].m_Kind, VertexBufferSlice::KIND_CLEAR);
    EXPECT_EQ(s[7].m_ClearColor, Color(1, 0, 1, 0));

    EXPECT_TRUE(g->EndBatch());
    const std::vector<VertexBufferSlice> drawn = renderer->Drawn();
    // Nine slices lose one for each merged pair. The colour-mode fill stays separate because line
    // slices stand on both sides of it.
    ASSERT_EQ(drawn.size(), 7u) << "the two fills merge, as do the two clears";
    EXPECT_EQ(drawn[0].m_VertexCount, 8);
    EXPECT_EQ(drawn.back().m_Kind, VertexBufferSlice::KIND_CLEAR);
}

TEST_F(GraphicsFixture, NestedBatchesKeepTheOuterSlices)
{
    auto target = std::make_shared<RecordingTarget>(64, 32);
    auto inner = std::make_shared<Graphics>(renderer, target);
    auto nowhere = std::make_shared<Graphics>(renderer, std::shared_ptr<iRenderTarget>());

    g->BeginBatch();
    TestDrawable(red, 0, 0).Render(*g);

    inner->BeginBatch();
    // The inner batch opens on top of the outer one, which waits below until the inner one has
    // ended.
    EXPECT_EQ(Graphics::g_GraphicsStack.size(), 2);
    TestDrawable(blue, 1, 1).Render(*inner);
    EXPECT_TRUE(inner->EndBatch());
    ASSERT_EQ(renderer->scenes.size(), 1u);
    EXPECT_EQ(renderer->scenes[0].target, target);
    EXPECT_EQ(target->begins, 1);
    EXPECT_EQ(target->ends, 1);
    // The outer quad holds vertices 0 to 3 of the shared buffer, so the inner one starts at 4. Its
    // scene is recorded first because its batch ends first.
    EXPECT_EQ(renderer->scenes[0].slices[0].m_VertexStart, 4);

    // A context without a valid target takes slices and leaves the outer runs alone.
    nowhere->BeginBatch();
    TestDrawable(blue, 2, 2).Render(*nowhere);
    // Without a target nothing is drawn and the result is false, but the four vertices it took
    // stay used for as long as the outer batch is open.
    EXPECT_FALSE(nowhere->EndBatch());
    target->valid = false;
    inner->BeginBatch();
    TestDrawable(blue, 3, 3).Render(*inner);
    EXPECT_FALSE(inner->EndBatch());
    EXPECT_EQ(target->begins, 1);

    TestDrawable(red, 40, 0).Render(*g);
    EXPECT_TRUE(g->EndBatch());
    EXPECT_TRUE(Graphics::g_GraphicsStack.empty());
    // After the inner targets, the renderer must be back on the back buffer, or later drawing
    // would land in the wrong place.
    EXPECT_EQ(renderer->GetRenderTarget(), renderer->GetBackBuffer());

    ASSERT_EQ(renderer->scenes.size(), 2u);
    const std::vector<VertexBufferSlice>& outer = renderer->scenes[1].slices;
    ASSERT_EQ(outer.size(), 2u) << "slices with the inner runs between them are not merged";
    EXPECT_EQ(outer[0].m_VertexStart, 0);
    // Four vertices each went to the outer quad, the inner one and the two failed batches, so the
    // outer batch goes on at 16. The gap between 0 to 3 and 16 to 19 is also what prevents a
    // merge.
    EXPECT_EQ(outer[1].m_VertexStart, 16);
    EXPECT_FLOAT_EQ(VerticesOf(outer[0])[0].x, -0.5f);
    EXPECT_FLOAT_EQ(VerticesOf(outer[1])[0].x, 39.5f);
    EXPECT_EQ(IndicesOf(outer[1])[0], 16);
}

TEST_F(GraphicsFixture, FullBuffersRefuseSlices)
{
    // Room for two quads: 10 vertices and 15 indices. A third is refused and
    // the batch goes on.
    auto tight = RecordingRenderer::Create(1024, 768, 10);
    Graphics context(tight, tight->GetBackBuffer());
    context.BeginBatch();
    for (int i = 0; i < 3; ++i)
        TestDrawable(red, 10.0f * i, 0).Render(context);
    // A quad takes 4 vertices and 6 indices. Two of them use 8 and 12, which leaves 2 and 3, too
    // few for another.
    EXPECT_EQ(context.GetUsedSlices(), 2u);
    // A refusal still returns a slice, so the caller gets a valid reference. It has no buffer and
    // a vertex count of 0, and it is not counted as used, so check the buffer before writing
    // vertices.
    VertexBufferSlice& refused = context.TakeSlice(4, 6);
    EXPECT_EQ(refused.m_VertexBuffer, nullptr);
    EXPECT_EQ(refused.m_VertexCount, 0);
    EXPECT_EQ(context.GetUsedSlices(), 2u);
    EXPECT_TRUE(context.EndBatch());
    ASSERT_EQ(tight->Drawn().size(), 1u);
    EXPECT_EQ(tight->Drawn()[0].m_VertexCount, 8);
    // The fixture cleans up only its own renderer, so this second one has to be cleaned up here.
    tight->Cleanup();
}
