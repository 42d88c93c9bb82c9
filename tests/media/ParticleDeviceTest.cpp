/*
 * Tests the device that draws a particle kit's textures and quads through the engine's renderer.
 * Bitmaps handed to CreateTexture are packed into shared 1024 x 1024 atlases, and each texture
 * stands for a frame in one of them. For drawing, the device needs a Graphics context set with
 * SetGraphics; state calls then change that context, and RenderQuads2 turns the kit's vertices
 * into one slice of the renderer's shared buffers. The Draw helper runs this sequence in a batch
 * and returns the recorded slices.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "graphics/IndexBufferOpenGL.h"
#include "graphics/VertexBufferOpenGL.h"
#include "media/ParticleTestSupport.h"
#include "media/TestDrawable.h"
#include "particles/ParticleDevice.h"
#include "particles/ParticleImageData.h"

using namespace TZ2;
using ParticleKit::iTexture;
using ParticleKit::iVertexBuffer2;

namespace
{
struct Rect
{
    int x, y, w, h;
};

// A missing frame gives -1 in each field, so a comparison fails with a readable value and no null
// pointer is followed.
Rect RectOf(const std::shared_ptr<ImageFrame>& frame)
{
    return frame ? Rect{frame->GetX(), frame->GetY(), frame->GetWidth(), frame->GetHeight()} : Rect{-1, -1, -1, -1};
}

bool operator==(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// A kit quad: a square of side size at (x, y), corners clockwise from the
// top-left, the whole texture, one colour (bytes R, G, B, A).
void AddQuad(std::vector<ParticleKit::Vertex>& out, float x, float y, float size, const uint8_t rgba[4])
{
    // These offsets serve as both position and texture coordinates, so a corner's u and v tell
    // which corner it is.
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners)
    {
        ParticleKit::Vertex v{x + c[0] * size, y + c[1] * size, 0.25f, 1, {rgba[0], rgba[1], rgba[2], rgba[3]},
                              c[0], c[1]};
        out.push_back(v);
    }
}

// Gives each test a fresh recording renderer, its back buffer context, a device and one kit vertex
// buffer that Draw refills.
class ParticleDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer = RecordingRenderer::Create<ParticleRenderer>();
        g = renderer->GetBackBufferGraphics();
        device = std::make_shared<ParticleDevice>(renderer);
        // Room for 3000 quads of four vertices. The stride of 28 bytes has to match the kit
        // vertex, since Draw measures its copies with sizeof.
        ASSERT_TRUE(device->CreateVertexBuffer2(vertices, 4 * 3000, 28));
    }

    // The empty graphics stack shows that each batch begun was also ended. The device and the
    // context are let go before the renderer is cleaned up.
    void TearDown() override
    {
        EXPECT_TRUE(Graphics::g_GraphicsStack.empty());
        device.reset();
        g.reset();
        renderer->Cleanup();
    }

    // The bitmap lives only as long as this call, so the texture cannot depend on its memory
    // later. A refusal is recorded as a failure and returns null.
    std::unique_ptr<iTexture> Texture(int w, int h)
    {
        TestBitmap bitmap(w, h);
        std::unique_ptr<iTexture> texture;
        EXPECT_TRUE(device->CreateTexture(texture, &bitmap.bitmap)) << w << " x " << h;
        return texture;
    }

    int Atlases() const { return device->GetAtlases().size(); }

    // Draws the quads in a batch of their own, with the context set up by setup
    // while it is handed to the device. The slices drawn.
    std::vector<VertexBufferSlice> Draw(const std::vector<ParticleKit::Vertex>& quads,
                                        const std::function<void()>& setup = {}, bool* result = nullptr)
    {
        const int bytes = static_cast<int>(quads.size() * sizeof(ParticleKit::Vertex));
        EXPECT_EQ(vertices->CopyBufferSubData(quads.data(), 0, bytes), 0);
        renderer->Reset();
        g->ResetSettings();
        g->BeginBatch();
        // SetTexture, SetBlendFunc and SetRenderState fail while no context is set, so setup has
        // to run between attaching and detaching it.
        device->SetGraphics(g);
        if (setup)
            setup();
        const bool ok = device->RenderQuads2(vertices.get(), nullptr, 0, static_cast<int>(quads.size() / 4));
        device->SetGraphics(nullptr);
        g->EndBatch();
        if (result)
            *result = ok;
        return renderer->Drawn();
    }

    const Vertex* VerticesOf(const VertexBufferSlice& slice) const
    {
        // A slice only marks a range of the renderer's shared buffer, so the pointer is moved to
        // the first vertex of that range.
        return static_cast<VertexBufferOpenGL*>(renderer->GetVertexBuffer().get())->GetVertices() + slice.m_VertexStart;
    }
    const uint16_t* IndicesOf(const VertexBufferSlice& slice) const
    {
        return static_cast<IndexBufferOpenGL*>(renderer->GetIndexBuffer().get())->GetIndices() + slice.m_IndexStart;
    }

    std::shared_ptr<ParticleRenderer> renderer;
    std::shared_ptr<Graphics> g;
    std::shared_ptr<ParticleDevice> device;
    std::unique_ptr<iVertexBuffer2> vertices;
};

const uint8_t WHITE[4] = {255, 255, 255, 255};
} // namespace

TEST_F(ParticleDeviceTest, TexturesArePlacedOnShelvesOfSharedAtlases)
{
    std::unique_ptr<iTexture> first = Texture(100, 50);
    EXPECT_EQ(RectOf(FrameOf(first)), (Rect{1, 1, 100, 50})) << "a new atlas starts at (1, 1)";
    std::unique_ptr<iTexture> second = Texture(30, 20);
    EXPECT_EQ(RectOf(FrameOf(second)), (Rect{103, 1, 30, 20})) << "right of the last, 2 px apart";
    // Right of the last frame it would start at 103 + 30 + 2 = 135 and end at 1035, beyond the
    // 1024 of the atlas. It wraps to x = 1, below the first frame, which ends at 51, plus the gap
    // of 2.
    std::unique_ptr<iTexture> wide = Texture(900, 10);
    EXPECT_EQ(RectOf(FrameOf(wide)), (Rect{1, 53, 900, 10})) << "a new row below the lowest frame it overlaps";
    // It starts at 1 + 900 + 2 = 903. No earlier frame lies in these columns, so it moves up to y
    // = 1 and does not stay on the row at 53.
    std::unique_ptr<iTexture> narrow = Texture(100, 10);
    EXPECT_EQ(RectOf(FrameOf(narrow)), (Rect{903, 1, 100, 10})) << "right of the last again, above nothing";
    EXPECT_EQ(Atlases(), 1);
    EXPECT_EQ(FrameOf(first)->GetImageData(), FrameOf(narrow)->GetImageData());
    EXPECT_EQ(FrameOf(first)->GetImageData()->GetName(), "Pyro texture");
    EXPECT_EQ(FrameOf(first)->GetImageData()->GetUploadLock(), device->GetTextureMutex());

    std::unique_ptr<iTexture> full = Texture(1022, 1022);
    EXPECT_EQ(RectOf(FrameOf(full)), (Rect{1, 1, 1022, 1022})) << "the largest texture fills a new atlas";
    EXPECT_EQ(Atlases(), 2);
    // In the first atlas 903 + 100 + 2 = 1005 leaves room for 10 pixels and a border, so the
    // search does not stop at the newest atlas.
    std::unique_ptr<iTexture> tall = Texture(10, 960);
    EXPECT_EQ(RectOf(FrameOf(tall)), (Rect{1005, 1, 10, 960})) << "the first atlas with room takes it";
    EXPECT_EQ(FrameOf(tall)->GetImageData(), FrameOf(first)->GetImageData());
    EXPECT_EQ(renderer->imageDataMade, 2);

    // Textures going leave the others where they are; the atlas goes with its last frame.
    full.reset();
    EXPECT_EQ(Atlases(), 1);
    // With four of its five textures released, the first atlas must still be there, held by tall
    // alone.
    for (auto* texture : {&first, &second, &wide, &narrow})
    {
        EXPECT_EQ(Atlases(), 1);
        texture->reset();
    }
    EXPECT_EQ(RectOf(FrameOf(tall)), (Rect{1005, 1, 10, 960}));
    tall.reset();
    EXPECT_EQ(Atlases(), 0);
}

TEST_F(ParticleDeviceTest, BitmapsThatCannotBePlacedGetNoTexture)
{
    struct Case
    {
        int w, h;
    };
    // A side of 1023 plus a border pixel at each end needs 1025, one more than an atlas has. Empty
    // and negative sizes are refused as well.
    for (const Case& c : {Case{1023, 1}, Case{1, 1023}, Case{0, 10}, Case{10, 0}, Case{-4, 10}})
    {
        TestBitmap bitmap(c.w, c.h);
        std::unique_ptr<iTexture> texture;
        EXPECT_FALSE(device->CreateTexture(texture, &bitmap.bitmap)) << c.w << " x " << c.h;
        EXPECT_FALSE(texture);
    }
    std::unique_ptr<iTexture> texture;
    EXPECT_FALSE(device->CreateTexture(texture, nullptr));

    TestBitmap bitmap(8, 8);
    // No atlas exists yet, so this texture needs new image data and meets the refusal. The failed
    // attempt must not leave an empty atlas in the list.
    renderer->refuseImageData = true;
    EXPECT_FALSE(device->CreateTexture(texture, &bitmap.bitmap)) << "no image data for a new atlas";
    renderer->refuseImageData = false;
    auto gone = RecordingRenderer::Create<ParticleRenderer>();
    auto orphan = std::make_shared<ParticleDevice>(gone);
    gone->Cleanup();
    gone.reset();
    EXPECT_FALSE(orphan->CreateTexture(texture, &bitmap.bitmap)) << "the renderer is gone";
    EXPECT_EQ(Atlases(), 0);
}

TEST_F(ParticleDeviceTest, TexturePixelsAreConvertedAndBordered)
{
    // Pushes the tested texture to x = 1 + 5 + 2 = 8, so an offset forgotten in the copy or the
    // border shows up.
    std::unique_ptr<iTexture> spacer = Texture(5, 5);
    TestBitmap bitmap(3, 2);
    // Bytes go in as red, green, blue, alpha and come out packed with alpha on top, so 10 20 30 FF
    // reads back as 0xFF102030.
    bitmap.Set(0, 0, 0x10, 0x20, 0x30, 0xFF);
    bitmap.Set(1, 0, 0x40, 0x50, 0x60, 0x80);
    bitmap.Set(2, 0, 0x70, 0x80, 0x90, 0xFF);
    bitmap.Set(0, 1, 0xA0, 0xB0, 0xC0, 0xFF);
    bitmap.Set(1, 1, 0xD0, 0xE0, 0xF0, 0xFF);
    bitmap.Set(2, 1, 0x99, 0x99, 0x99, 0x00);
    std::unique_ptr<iTexture> texture;
    ASSERT_TRUE(device->CreateTexture(texture, &bitmap.bitmap));
    std::shared_ptr<ImageFrame> frame = FrameOf(texture);
    ASSERT_EQ(RectOf(frame), (Rect{8, 1, 3, 2}));
    auto& atlas = static_cast<TestAtlasData&>(*frame->GetImageData());
    EXPECT_FALSE(atlas.IsLocked());
    EXPECT_TRUE(atlas.IsChanged());

    EXPECT_EQ(atlas.Pixel(8, 1), 0xFF102030u);
    EXPECT_EQ(atlas.Pixel(9, 1), 0x80405060u);
    EXPECT_EQ(atlas.Pixel(10, 1), 0xFF708090u);
    EXPECT_EQ(atlas.Pixel(8, 2), 0xFFA0B0C0u);
    EXPECT_EQ(atlas.Pixel(9, 2), 0xFFD0E0F0u);
    // The transparent corner takes an opaque neighbour's colour, so filtering blends no stray colour in.
    EXPECT_EQ(atlas.Pixel(10, 2) & 0xFF000000u, 0u);
    // Either opaque neighbour, 0xD0E0F0 on the left or 0x708090 above, is accepted here; only the
    // bitmap's own 0x999999 must be gone.
    EXPECT_NE(atlas.Pixel(10, 2), 0x00999999u);
    // The border repeats the edge.
    EXPECT_EQ(atlas.Pixel(7, 1), 0xFF102030u);
    EXPECT_EQ(atlas.Pixel(9, 0), 0x80405060u);
    EXPECT_EQ(atlas.Pixel(9, 3), 0xFFD0E0F0u);
    EXPECT_EQ(atlas.Pixel(11, 1), 0xFF708090u);
}

TEST_F(ParticleDeviceTest, ImageDataThatCannotBeLockedKeepsItsArea)
{
    std::unique_ptr<iTexture> first = Texture(4, 4);
    auto& atlas = static_cast<TestAtlasData&>(*FrameOf(first)->GetImageData());
    // Where the next 4 x 4 texture and its border go.
    for (int y = 0; y <= 5; ++y)
        for (int x = 6; x <= 11; ++x)
            atlas.SetPixel(x, y, 0x12345678u);
    atlas.refuseLocks = true;
    std::unique_ptr<iTexture> second = Texture(4, 4);
    ASSERT_TRUE(second) << "the texture keeps its frame";
    // The frame starts at 1 + 4 + 2 = 7, so with its border it covers columns 6 to 11 and rows 0
    // to 5. The marker there shows that neither pixels nor border were written.
    EXPECT_EQ(RectOf(FrameOf(second)), (Rect{7, 1, 4, 4}));
    for (int y = 0; y <= 5; ++y)
        for (int x = 6; x <= 11; ++x)
            EXPECT_EQ(atlas.Pixel(x, y), 0x12345678u) << x << ", " << y;
    EXPECT_EQ(atlas.Pixel(1, 1), 0xFFFFFFFFu);
}

TEST_F(ParticleDeviceTest, TexturesReleasedAfterTheDeviceLeaveNothingBehind)
{
    std::unique_ptr<iTexture> texture = Texture(16, 16);
    std::weak_ptr<ImageData> atlas = FrameOf(texture)->GetImageData();
    // The device goes first, so the texture loses its frame while it is still held. Releasing it
    // afterwards must work without a device, and the weak pointer shows that nothing keeps the
    // atlas alive.
    device.reset();
    EXPECT_FALSE(FrameOf(texture));
    texture.reset();
    EXPECT_TRUE(atlas.expired());
}

TEST_F(ParticleDeviceTest, BlendPairsSelectEngineModes)
{
    struct Case
    {
        int source, destination;
        eBlendMode mode;
    };
    // Five pairs have a mode of their own. The other four, such as (5, 4) and (2, 1), fall back to
    // BLEND_ALPHA and still report success.
    const Case cases[] = {{4, 5, BLEND_ALPHA},    {4, 1, BLEND_ADDITIVE}, {1, 1, BLEND_ADD},   {2, 0, BLEND_MULTIPLY},
                          {1, 0, BLEND_COPY},     {5, 4, BLEND_ALPHA},    {0, 0, BLEND_ALPHA}, {2, 1, BLEND_ALPHA},
                          {4, 0, BLEND_ALPHA}};
    EXPECT_FALSE(device->SetBlendFunc(4, 1)) << "no context";
    device->SetGraphics(g);
    for (const Case& c : cases)
    {
        // No pair maps to BLEND_BUFFER, so a call that left the mode alone would be noticed.
        g->SetBlendMode(BLEND_BUFFER);
        EXPECT_TRUE(device->SetBlendFunc(c.source, c.destination));
        EXPECT_EQ(g->GetBlendMode(), c.mode) << c.source << ", " << c.destination;
    }
    device->SetGraphics(nullptr);
}

TEST_F(ParticleDeviceTest, RenderStateAndTextureGoToTheContext)
{
    std::unique_ptr<iTexture> texture = Texture(8, 8);
    EXPECT_FALSE(device->SetRenderState(0, 1));
    EXPECT_FALSE(device->SetTexture(0, texture.get()));

    device->SetGraphics(g);
    EXPECT_TRUE(device->SetRenderState(0, 0));
    EXPECT_FALSE(g->HasGraphicsSettingsFlag(GS_USE_ALPHA));
    // A value other than 0 switches alpha on; it need not be 1.
    EXPECT_TRUE(device->SetRenderState(0, 7));
    EXPECT_TRUE(g->HasGraphicsSettingsFlag(GS_USE_ALPHA));
    EXPECT_TRUE(device->SetRenderState(3, 0)) << "other states are ignored";
    EXPECT_TRUE(g->HasGraphicsSettingsFlag(GS_USE_ALPHA));

    EXPECT_TRUE(device->SetTexture(0, texture.get()));
    EXPECT_EQ(device->GetTextureFrame(), FrameOf(texture));
    EXPECT_EQ(g->GetImageFrame(), FrameOf(texture));
    EXPECT_EQ(g->GetDrawMode(), DRAW_IMAGE);
    // A texture that this device did not make has no frame. It is treated like a null texture: the
    // call succeeds, the old image is removed and drawing switches to plain colour.
    struct Foreign : iTexture
    {
    } foreign;
    for (iTexture* none : {static_cast<iTexture*>(nullptr), static_cast<iTexture*>(&foreign)})
    {
        // Sets a real texture in each round so that there is something to clear.
        ASSERT_TRUE(device->SetTexture(0, texture.get()));
        EXPECT_TRUE(device->SetTexture(0, none));
        EXPECT_FALSE(device->GetTextureFrame());
        EXPECT_FALSE(g->GetImageFrame());
        EXPECT_EQ(g->GetDrawMode(), DRAW_COLOR);
    }
    device->SetGraphics(nullptr);
    EXPECT_TRUE(device->SetWorldMatrix(nullptr));
    EXPECT_TRUE(device->IsRGBA());
}

TEST_F(ParticleDeviceTest, QuadsBecomeOneTransformedMappedSlice)
{
    std::unique_ptr<iTexture> spacer = Texture(10, 10);
    std::unique_ptr<iTexture> texture = Texture(30, 20);
    // The spacer shifts the frame to x = 1 + 10 + 2 = 13, so the mapped coordinates below depend
    // on where the frame lies in its atlas.
    ASSERT_EQ(RectOf(FrameOf(texture)), (Rect{13, 1, 30, 20}));
    std::vector<ParticleKit::Vertex> quads;
    const uint8_t colour[4] = {10, 20, 30, 255};
    AddQuad(quads, 10, 5, 4, colour);
    AddQuad(quads, -3, 7, 2, colour);
    AddQuad(quads, 0, 0, 1, colour);

    TestDrawable settings;
    settings.MoveTo(100, 50);
    settings.SetScale(2);
    bool ok = false;
    std::vector<VertexBufferSlice> drawn = Draw(
        quads,
        [&] {
            g->SetSettings(settings);
            device->SetBlendFunc(4, 1);
            device->SetTexture(0, texture.get());
        },
        &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(drawn.size(), 1u);
    const VertexBufferSlice& slice = drawn[0];
    EXPECT_EQ(slice.m_Kind, VertexBufferSlice::KIND_TRIANGLES);
    EXPECT_EQ(slice.m_Primitive, 0);
    EXPECT_EQ(slice.m_ImageData, FrameOf(texture)->GetImageData());
    EXPECT_EQ(slice.m_BlendMode, BLEND_ADDITIVE);
    ASSERT_EQ(slice.m_VertexCount, 12);
    ASSERT_EQ(slice.m_IndexCount, 18);

    const Vertex* v = VerticesOf(slice);
    const uint16_t* indices = IndicesOf(slice);
    for (int q = 0; q < 3; ++q)
    {
        // Indices count from the start of the shared vertex buffer and not of the slice. Each quad
        // becomes two triangles that share the diagonal from corner 0 to corner 2.
        const int b = slice.m_VertexStart + 4 * q;
        const int expected[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(indices[6 * q + k], expected[k]) << "quad " << q;
    }
    for (size_t i = 0; i < quads.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The context's position and scale apply here: the first quad's corner at (10, 5) lands at
        // (100 + 2 * 10, 50 + 2 * 5) = (120, 60).
        EXPECT_FLOAT_EQ(v[i].x, 100 + 2 * quads[i].x);
        EXPECT_FLOAT_EQ(v[i].y, 50 + 2 * quads[i].y);
        EXPECT_FLOAT_EQ(v[i].z, 0.25f);
        EXPECT_EQ(v[i].color, 0xFF0A141Eu);
        // The kit's 0 to 1 range covers the frame only, so it is scaled by the frame size, shifted
        // by the frame's corner and divided by the atlas size.
        EXPECT_FLOAT_EQ(v[i].u, (13 + 30 * quads[i].u) / 1024);
        EXPECT_FLOAT_EQ(v[i].v, (1 + 20 * quads[i].v) / 1024);
    }
    // The renderer converted the slice as soon as it was written.
    const VertexOpenGL& converted = renderer->GetVertexArray()[slice.m_VertexStart + 2];
    // Vertex 2 is the bottom-right corner. The converted copy holds pixels instead of fractions:
    // 13 + 30 = 43 and 1 + 20 = 21.
    EXPECT_FLOAT_EQ(converted.u, 43);
    EXPECT_FLOAT_EQ(converted.v, 21);

    // Without a texture the whole (0, 0, 1, 1) rectangle is used and nothing is moved.
    drawn = Draw(quads, [&] { device->SetTexture(0, nullptr); });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FALSE(drawn[0].m_ImageData);
    v = VerticesOf(drawn[0]);
    for (size_t i = 0; i < quads.size(); ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, quads[i].x);
        EXPECT_FLOAT_EQ(v[i].y, quads[i].y);
        EXPECT_FLOAT_EQ(v[i].u, quads[i].u);
        EXPECT_FLOAT_EQ(v[i].v, quads[i].v);
    }
}

TEST_F(ParticleDeviceTest, KitColoursAreTintedByTheFinalColour)
{
    struct Case
    {
        Color context;
        uint8_t kit[4];
        uint32_t expected;
    };
    // Color takes alpha, red, green, blue here, while the kit bytes run red, green, blue, alpha. A
    // white context leaves kit colours exact; any other in this table scales each channel by n /
    // 256, rounded down. Full strength counts as 255, so 255 becomes 254 (0xFE) and 100 becomes
    // 99; 0.5 counts as 128, so a red of 200 becomes 100 (0x64).
    const Case cases[] = {
        {Color::White, {10, 20, 30, 255}, 0xFF0A141Eu},
        {Color::White, {255, 0, 128, 7}, 0x07FF0080u},
        {Color(1, 1, 1, 0), {255, 255, 255, 255}, 0xFEFEFE00u},
        {Color(1, 0.5f, 1, 1), {200, 100, 50, 255}, 0xFE646331u},
        {Color(0.5f, 1, 1, 1), {255, 255, 255, 255}, 0x7FFEFEFEu},
    };
    for (const Case& c : cases)
    {
        std::vector<ParticleKit::Vertex> quads;
        AddQuad(quads, 0, 0, 4, c.kit);
        std::vector<VertexBufferSlice> drawn = Draw(quads, [&] {
            g->SetColorAndAlpha(c.context);
            device->SetTexture(0, nullptr);
        });
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(VerticesOf(drawn[0])[0].color, c.expected) << std::hex << c.context.packed;
    }
}

TEST_F(ParticleDeviceTest, AlphaBlendingFollowsTheFinalAlphaAndTheBlendMode)
{
    std::unique_ptr<iTexture> texture = Texture(8, 8);
    struct Case
    {
        float alpha;
        eBlendMode mode;
        bool textured, useAlpha, expected;
    };
    // A final alpha below 1 turns blending on in both rows that have it. At alpha 1 the mode
    // decides: BLEND_ALPHA and BLEND_COPY blend when there is a texture, whatever the flag says,
    // while BLEND_ADDITIVE and BLEND_MULTIPLY follow GS_USE_ALPHA. BLEND_COPY_COLOR stays off even
    // with a texture and the flag set.
    const Case cases[] = {
        {0.5f, BLEND_ALPHA, false, false, true},    {0.5f, BLEND_ADD, true, false, true},
        {1, BLEND_ALPHA, true, false, true},        {1, BLEND_ALPHA, false, true, false},
        {1, BLEND_COPY, true, false, true},         {1, BLEND_COPY, false, true, false},
        {1, BLEND_COPY_COLOR, true, true, false},   {1, BLEND_ADDITIVE, true, true, true},
        {1, BLEND_ADDITIVE, true, false, false},    {1, BLEND_MULTIPLY, false, true, true},
        {1, BLEND_BUFFER, true, false, false},
    };
    std::vector<ParticleKit::Vertex> quads;
    AddQuad(quads, 0, 0, 4, WHITE);
    for (const Case& c : cases)
    {
        std::vector<VertexBufferSlice> drawn = Draw(quads, [&] {
            device->SetTexture(0, c.textured ? texture.get() : nullptr);
            g->SetAlpha(c.alpha);
            g->SetBlendMode(c.mode);
            g->SetGraphicsSettingsFlag(GS_USE_ALPHA, c.useAlpha);
        });
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].m_AlphaBlend, c.expected)
            << "alpha " << c.alpha << ", mode " << c.mode << ", textured " << c.textured << ", use alpha " << c.useAlpha;
        EXPECT_EQ(drawn[0].m_BlendMode, c.mode);
    }
}

TEST_F(ParticleDeviceTest, CallsThatDrawNothing)
{
    std::vector<ParticleKit::Vertex> quads;
    AddQuad(quads, 0, 0, 4, WHITE);
    bool ok = false;
    // Having nothing to show is a success, so the result has to be read together with the empty
    // slice list.
    EXPECT_TRUE(Draw(quads, [&] { g->SetAlpha(0); }, &ok).empty());
    EXPECT_TRUE(ok) << "an invisible effect";
    EXPECT_TRUE(Draw(quads, [&] { g->SetDrawMode(DRAW_IMAGE); }, &ok).empty());
    EXPECT_TRUE(ok) << "image mode without a texture";

    // Draw has detached the context, yet zero quads succeed; one quad without a context fails.
    EXPECT_TRUE(device->RenderQuads2(vertices.get(), nullptr, 0, 0)) << "no quads";
    EXPECT_FALSE(device->RenderQuads2(vertices.get(), nullptr, 0, 1)) << "no context";
    device->SetGraphics(g);
    std::unique_ptr<iVertexBuffer2> small;
    // Holds one quad of four vertices, while the call below asks for two quads, or eight vertices.
    ASSERT_TRUE(device->CreateVertexBuffer2(small, 4, 28));
    EXPECT_FALSE(device->RenderQuads2(small.get(), nullptr, 0, 2)) << "more quads than the buffer holds";
    device->SetGraphics(nullptr);

    // Three quads need 12 vertices, more than the 10 this renderer is created with. The fixture's
    // kit buffer has room for them, so the refusal comes from the renderer's side.
    auto tight = RecordingRenderer::Create<ParticleRenderer>(1024, 768, 10);
    std::shared_ptr<Graphics> tightGraphics = tight->GetBackBufferGraphics();
    tightGraphics->BeginBatch();
    device->SetGraphics(tightGraphics);
    device->SetTexture(0, nullptr);
    std::vector<ParticleKit::Vertex> many;
    for (int i = 0; i < 3; ++i)
        AddQuad(many, 0, 0, 4, WHITE);
    vertices->CopyBufferSubData(many.data(), 0, static_cast<int>(many.size() * sizeof(ParticleKit::Vertex)));
    EXPECT_FALSE(device->RenderQuads2(vertices.get(), nullptr, 0, 3)) << "the shared buffers are full";
    // The fixture's device outlives this renderer, so the context is detached before the batch
    // ends and the renderer is cleaned up.
    device->SetGraphics(nullptr);
    tightGraphics->EndBatch();
    tight->Cleanup();
}

TEST_F(ParticleDeviceTest, BuffersAreMemoryOfTheAskedSize)
{
    std::unique_ptr<iVertexBuffer2> vertexBuffer;
    std::unique_ptr<ParticleKit::iIndexBuffer> indexBuffer;
    EXPECT_FALSE(device->CreateVertexBuffer2(vertexBuffer, 0, 28));
    EXPECT_FALSE(device->CreateIndexBuffer(indexBuffer, 0));
    ASSERT_TRUE(device->CreateVertexBuffer2(vertexBuffer, 2, 28));
    ASSERT_TRUE(device->CreateIndexBuffer(indexBuffer, 6));
    EXPECT_TRUE(indexBuffer->Lock());
    EXPECT_NE(indexBuffer->GetBuffer(), nullptr);
    EXPECT_TRUE(indexBuffer->Unlock());

    const uint8_t bytes[56] = {1, 2, 3};
    EXPECT_EQ(vertexBuffer->CopyBufferSubData(bytes, 0, 56), 0);
    // Two vertices of 28 bytes make 56, so 6 bytes at offset 50 end exactly at the limit and a
    // seventh does not fit. Zero means success for this call, unlike the boolean ones.
    EXPECT_EQ(vertexBuffer->CopyBufferSubData(bytes, 50, 6), 0);
    EXPECT_NE(vertexBuffer->CopyBufferSubData(bytes, 50, 7), 0) << "past the end";
    EXPECT_NE(vertexBuffer->CopyBufferSubData(bytes, -1, 4), 0);

    std::unique_ptr<ParticleKit::Bitmap> bitmap;
    const uint8_t pixels[8] = {};
    ASSERT_TRUE(device->CreateBitmap(bitmap, pixels, 2, 1, 32));
    // The bitmap points at the caller's pixels and does not copy them, so they have to outlive it.
    EXPECT_EQ(bitmap->m_Data, pixels);
    EXPECT_EQ(bitmap->m_Width, 2);
    EXPECT_EQ(bitmap->m_Height, 1);
    EXPECT_EQ(bitmap->m_BitsPerPixel, 32);
}
