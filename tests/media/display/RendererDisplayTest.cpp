/*
 * Draws small scenes with the real OpenGL renderer and reads pixels back to check placement,
 * colour, blending, texturing, off-screen targets and the release of textures. The drawing tests
 * build their slices between the fixture's Lock and Unlock, and hand them to RenderToBackBuffer or
 * to Render with a target only after Unlock. Results are compared with a tolerance through Near,
 * pixel by pixel or over a block fetched with glReadPixels. A render without a clear slice keeps
 * what was there before, and several tests rely on that to see both old and new drawing.
 */
#include <thread>
#include <vector>

#include "message/Message.h"
#include "graphics/GLTextureID.h"
#include "graphics/ImageDataBufferOpenGL.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/IndexBuffer.h"
#include "graphics/OpenGL.h"
#include "graphics/VertexBuffer.h"
#include "media/display/RenderFixture.h"
#include "platform/Platform.h"
#include "support/WindowInput.h"

using namespace TZ2;

namespace
{
// Vertex colours are packed as 0xAARRGGBB, the same layout Unpack takes apart.
const uint32_t OPAQUE_RED = 0xFFFF0000;
const uint32_t OPAQUE_GREEN = 0xFF00FF00;
const uint32_t OPAQUE_BLUE = 0xFF0000FF;
const uint32_t OPAQUE_YELLOW = 0xFFFFFF00;
const uint32_t OPAQUE_WHITE = 0xFFFFFFFF;
// Color takes alpha first, so this is a 1, r 0, g 0, b 1.
const Color BLUE(1, 0, 0, 1);

// Shifts each channel down to 0..255, alpha last: 0x80FF0000 gives {255, 0, 0, 128}. The argument
// is unsigned, so the top byte comes down without sign bits.
Rgba Unpack(uint32_t argb)
{
    return Rgba{int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF), int(argb >> 24)};
}
} // namespace

TEST_F(RenderFixture, WindowOpensAtTheCentreWithTheClientSize)
{
    const Rectangle_t<int> bounds = Window().GetCurrentClientBounds();
    EXPECT_EQ(bounds.width, 1024);
    EXPECT_EQ(bounds.height, 768);
    EXPECT_EQ(Window().GetTitle(), "Quarrix test");
    // The position depends on the screen size, so other screens skip from here, after the size and
    // title have been checked.
    if (!OnX11() || Window().GetDisplayWidth() != 1280 || Window().GetDisplayHeight() != 1024)
        GTEST_SKIP() << "the position is checked on the 1280x1024 Xvfb screen";
    // Half of the spare width: (1280 - 1024) / 2 = 128.
    EXPECT_EQ(bounds.x, 128);
    EXPECT_EQ(bounds.y, 117);
    // The window manager-less server may list the window a moment after it is made.
    TestSupport::WindowInput input;
    EXPECT_TRUE(input.Find("Quarrix test"));
}

TEST_F(RenderFixture, ClearTriangleAndLineSlices)
{
    Lock();
    // A strip zigzags, top left, top right, bottom left, bottom right, while the fan below goes
    // round the outline. Swapping the two orders would leave part of the square undrawn.
    const float strip[] = {100, 100, 140, 100, 100, 140, 140, 140};
    const float fan[] = {200, 100, 240, 100, 240, 140, 200, 140};
    // A list takes the points in pairs, giving two separate lines. The strip below joins each
    // point to the next, so three points give two connected segments.
    const float lines[] = {10, 300, 200, 300, 10, 320, 200, 320};
    const float lineStrip[] = {300, 300, 400, 300, 400, 400};
    VertexBufferSlice clear = ClearSlice(Color(0.5f, 1, 0, 0));
    VertexBufferSlice list = Quad(10, 10, 50, 40, OPAQUE_GREEN, nullptr, BLEND_COPY, false);
    VertexBufferSlice stripSlice = Vertices(VertexBufferSlice::KIND_TRIANGLES, VertexBufferSlice::PRIMITIVE_STRIP, strip, 4, OPAQUE_BLUE);
    VertexBufferSlice fanSlice = Vertices(VertexBufferSlice::KIND_TRIANGLES, VertexBufferSlice::PRIMITIVE_FAN, fan, 4, OPAQUE_YELLOW);
    VertexBufferSlice lineSlice = Vertices(VertexBufferSlice::KIND_LINES, VertexBufferSlice::PRIMITIVE_LIST, lines, 4, OPAQUE_WHITE);
    VertexBufferSlice lineStripSlice =
        Vertices(VertexBufferSlice::KIND_LINES, VertexBufferSlice::PRIMITIVE_STRIP, lineStrip, 3, OPAQUE_GREEN);
    Unlock();

    RenderToBackBuffer({clear});
    // An alpha of 0.5 is stored as about 128 of 255.
    EXPECT_TRUE(Near(ReadPixel(500, 500), Rgba{255, 0, 0, 128})) << "clear colour (a 0.5, r 1)";

    // No clear slice this time: the half transparent red of the first render is the background
    // that the pixels outside the shapes are compared with.
    RenderToBackBuffer({list, stripSlice, fanSlice, lineSlice, lineStripSlice});
    // The quad starts at 10,10 and is 50 by 40, so it covers x 10..59 and y 10..49. The four
    // checks sit on both sides of that edge and catch a shift of one pixel.
    EXPECT_TRUE(Near(ReadPixel(10, 10), Rgba{0, 255, 0, 255})) << "first pixel of the quad";
    EXPECT_TRUE(Near(ReadPixel(59, 49), Rgba{0, 255, 0, 255})) << "last pixel of the quad";
    EXPECT_TRUE(Near(ReadPixel(60, 49), Rgba{255, 0, 0, 128})) << "right of the quad";
    EXPECT_TRUE(Near(ReadPixel(59, 50), Rgba{255, 0, 0, 128})) << "below the quad";
    // This point and the fan's lie along the diagonal where the two triangles meet, so a gap
    // between them would show.
    EXPECT_TRUE(Near(ReadPixel(120, 120), Rgba{0, 0, 255, 255})) << "strip";
    EXPECT_TRUE(Near(ReadPixel(220, 120), Rgba{255, 255, 0, 255})) << "fan";
    EXPECT_TRUE(Near(ReadPixel(100, 300), Rgba{255, 255, 255, 255})) << "line list, first line";
    EXPECT_TRUE(Near(ReadPixel(100, 320), Rgba{255, 255, 255, 255})) << "line list, second line";
    EXPECT_TRUE(Near(ReadPixel(100, 310), Rgba{255, 0, 0, 128})) << "between the lines";
    EXPECT_TRUE(Near(ReadPixel(350, 300), Rgba{0, 255, 0, 255})) << "line strip, first segment";
    EXPECT_TRUE(Near(ReadPixel(400, 350), Rgba{0, 255, 0, 255})) << "line strip, second segment";

    // A depth-only clear without a depth buffer changes nothing.
    Renderer().BeginScene();
    Renderer().Clear(Color::Green, Renderer::CLEAR_DEPTH);
    Renderer().EndScene();
    EXPECT_TRUE(Near(ReadPixel(500, 500), Rgba{255, 0, 0, 128}));
}

TEST_F(RenderFixture, BlendModesOfARedQuadAtHalfAlphaOverBlue)
{
    // One blend mode and the pixel it must leave when a red quad with alpha 128 is drawn over
    // opaque blue.
    struct Case
    {
        eBlendMode mode;
        Rgba blended;
    };
    // With a = 128/255, BLEND_ALPHA gives red 255 * a = 128, blue 255 * (1 - a) = 127 and alpha
    // 128 * a + 255 * (1 - a) = 191. BLEND_ADDITIVE keeps the whole blue and adds red times a,
    // BLEND_ADD adds the red unscaled, and BLEND_MULTIPLY leaves no colour because red and blue
    // share no channel. BLEND_ALPHA_ONLY keeps the blue and replaces just the alpha.
    const Case cases[] = {
        {BLEND_ALPHA, {128, 0, 128, 191}},    {BLEND_ADDITIVE, {128, 0, 255, 255}}, {BLEND_ADD, {255, 0, 255, 255}},
        {BLEND_MULTIPLY, {0, 0, 0, 128}},     {BLEND_COPY, {255, 0, 0, 128}},      {BLEND_COPY_COLOR, {255, 0, 0, 128}},
        {BLEND_BUFFER, {128, 0, 128, 255}},   {BLEND_ALPHA_ONLY, {0, 0, 255, 128}},
    };
    // Some modes treat alpha by another rule than colour, as BLEND_ALPHA_ONLY does, so the table
    // is only checked on a renderer that can separate the two.
    ASSERT_TRUE(Renderer().HasSeparateAlphaBlendEquation());
    for (const Case& c : cases)
    {
        for (bool alphaBlend : {true, false})
        {
            Lock();
            // Each round clears again, or the quad would blend with the result of the mode before.
            VertexBufferSlice clear = ClearSlice(BLUE);
            VertexBufferSlice quad = Quad(100, 100, 20, 20, 0x80FF0000, nullptr, c.mode, alphaBlend);
            Unlock();
            RenderToBackBuffer({clear, quad});
            // Reads the GL state the quad left behind. Alternating true and false shows that
            // blending is switched both on and off.
            EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, alphaBlend);
            // With blending off the mode must not matter: the source pixel arrives as it is, alpha
            // included.
            const Rgba expected = alphaBlend ? c.blended : Rgba{255, 0, 0, 128};
            EXPECT_TRUE(Near(ReadPixel(110, 110), expected)) << "mode " << c.mode << " blend " << alphaBlend;
        }
    }
}

TEST_F(RenderFixture, TexturesAreDrawnOneToOneAndMaskOnlyDataTakesTheVertexColour)
{
    auto picture = Renderer().CreateImageDataManaged("picture", 300, 20, false, false);
    ASSERT_NE(picture, nullptr);
    auto mask = Renderer().CreateImageDataManaged("mask", 300, 20, false, false);
    // From here the data counts as coverage only: its alpha is used and its colour ignored.
    mask->SetMaskOnly(true);
    ASSERT_TRUE(picture->Lock(LOCK_WRITE));
    ASSERT_TRUE(mask->Lock(LOCK_WRITE));
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < 300; ++x)
        {
            // The colour depends on x and y, so a shifted, flipped or scaled texture gives
            // mismatches. At x 10, y 2 it is red 10, green 24, blue 36.
            picture->GetPixelData()[y * 300 + x] = 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y * 12) << 8 |
                                                  uint32_t((x + y) * 3 & 0xFF);
            // The mask's colour channels must not show.
            mask->GetPixelData()[y * 300 + x] = uint32_t((x + y * 7) & 0xFF) << 24 | 0x00FF00FFu;
        }
    }
    picture->Unlock();
    mask->Unlock();

    Lock();
    // BLEND_COPY without blending writes the texture's alpha straight into the back buffer, where
    // it can be read and compared.
    VertexBufferSlice clear = ClearSlice(Color(1, 0, 0, 0));
    VertexBufferSlice drawn = Quad(10, 30, 300, 20, OPAQUE_WHITE, picture, BLEND_COPY, false);
    VertexBufferSlice masked = Quad(10, 60, 300, 20, OPAQUE_GREEN, mask, BLEND_COPY, false);
    Unlock();
    RenderToBackBuffer({clear, drawn, masked});

    std::vector<uint32_t> shown(300 * 20);
    std::vector<uint32_t> maskShown(300 * 20);
    // GL counts rows from the bottom of the window. The quad's last row is 30 + 20 - 1 = 49 from
    // the top, which is GL row HEIGHT - 50; the mask's quad ends at 80 in the same way. The format
    // and type deliver 0xAARRGGBB words, as Unpack expects.
    glReadPixels(10, HEIGHT - 50, 300, 20, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, shown.data());
    glReadPixels(10, HEIGHT - 80, 300, 20, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, maskShown.data());
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < 300; ++x)
        {
            // Read-back rows are bottom-up.
            const size_t at = static_cast<size_t>(19 - y) * 300 + x;
            // The results are kept rather than asserted at once, so that one message can show both
            // pictures at the failing position.
            const ::testing::AssertionResult picturePixel =
                Near(Unpack(shown[at]), Unpack(picture->GetPixelData()[y * 300 + x]));
            // The colour comes from the green vertices and the alpha from the mask. The mask's own
            // magenta would show up as red and blue.
            const ::testing::AssertionResult maskPixel =
                Near(Unpack(maskShown[at]), Rgba{0, 255, 0, int((x + y * 7) & 0xFF)});
            // Every wrong pixel is counted, but only the first five are printed, so a broken
            // texture does not produce 6000 messages.
            if ((!picturePixel || !maskPixel) && ++wrong <= 5)
                ADD_FAILURE() << "at " << x << "," << y << ": picture " << picturePixel.message() << "; mask "
                              << maskPixel.message();
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(RenderFixture, OffScreenTargetsAreUprightInEveryCorner)
{
    struct Case
    {
        int size;
        float drawX, drawY, drawSize;  // where the target is shown in the window
    };
    // The larger target is taller than the window and is shown at half size.
    const Case cases[] = {{1024, 0, 0, 512}, {256, 600, 100, 256}};
    for (const Case& c : cases)
    {
        auto data = Renderer().CreateImageDataUnmanaged("target", c.size, c.size, true, true);
        // The renderer returns the general image type; Render needs the buffer type behind it.
        // Both pointers share the object, and data is later drawn as a texture.
        auto target = std::dynamic_pointer_cast<ImageDataBufferOpenGL>(data);
        ASSERT_NE(target, nullptr);
        // Corner blocks are an eighth of the target: 128 pixels for 1024, 32 for 256. Four
        // different colours tell a vertical flip from a horizontal one.
        const float block = c.size / 8.0f;
        const float far = c.size - block;

        Lock();
        VertexBufferSlice clear = ClearSlice(Color(0, 0, 0, 0));
        VertexBufferSlice topLeft = Quad(0, 0, block, block, OPAQUE_RED, nullptr, BLEND_COPY, false);
        VertexBufferSlice topRight = Quad(far, 0, block, block, OPAQUE_GREEN, nullptr, BLEND_COPY, false);
        VertexBufferSlice bottomLeft = Quad(0, far, block, block, OPAQUE_BLUE, nullptr, BLEND_COPY, false);
        VertexBufferSlice bottomRight = Quad(far, far, block, block, OPAQUE_YELLOW, nullptr, BLEND_COPY, false);
        VertexBufferSlice backClear = ClearSlice(Color::Black);
        VertexBufferSlice shown = Quad(c.drawX, c.drawY, c.drawSize, c.drawSize, OPAQUE_WHITE, data, BLEND_COPY, false);
        Unlock();

        // The back buffer's earlier drawing stays untouched by the target's.
        RenderToBackBuffer({backClear});
        // The target's red corner covers 5,5 as well, so that pixel would turn red if this drawing
        // reached the back buffer.
        Render(target, {clear, topLeft, topRight, bottomLeft, bottomRight});
        EXPECT_TRUE(Near(ReadPixel(5, 5), Rgba{0, 0, 0, 255})) << c.size;
        RenderToBackBuffer({shown});

        // The size of a corner block as shown in the window: 64 for the large target at half size,
        // 32 for the small one. The samples lie half a cell in from the edges, for the large
        // target at 32 and 480.
        const float cell = c.drawSize / 8;
        const int nearX = int(c.drawX + cell / 2);
        const int nearY = int(c.drawY + cell / 2);
        const int farX = int(c.drawX + c.drawSize - cell / 2);
        const int farY = int(c.drawY + c.drawSize - cell / 2);
        EXPECT_TRUE(Near(ReadPixel(nearX, nearY), Rgba{255, 0, 0, 255})) << c.size << " top left";
        EXPECT_TRUE(Near(ReadPixel(farX, nearY), Rgba{0, 255, 0, 255})) << c.size << " top right";
        EXPECT_TRUE(Near(ReadPixel(nearX, farY), Rgba{0, 0, 255, 255})) << c.size << " bottom left";
        EXPECT_TRUE(Near(ReadPixel(farX, farY), Rgba{255, 255, 0, 255})) << c.size << " bottom right";
        // The target's transparent middle is copied too and replaces the opaque black, alpha
        // included.
        EXPECT_TRUE(Near(ReadPixel(int(c.drawX + c.drawSize / 2), int(c.drawY + c.drawSize / 2)), Rgba{0, 0, 0, 0}))
            << c.size << " middle";
    }
}

TEST_F(RenderFixture, PixelsChangedInMemoryStayUnderNewDrawing)
{
    auto data = Renderer().CreateImageDataUnmanaged("target", 256, 256, true, true);
    auto target = std::dynamic_pointer_cast<ImageDataBufferOpenGL>(data);
    ASSERT_NE(target, nullptr);

    Lock();
    // Red, green and the block written to memory later do not overlap, so each can be checked by
    // itself.
    VertexBufferSlice first = Quad(0, 0, 32, 32, OPAQUE_RED, nullptr, BLEND_COPY, false);
    VertexBufferSlice second = Quad(0, 112, 32, 32, OPAQUE_GREEN, nullptr, BLEND_COPY, false);
    VertexBufferSlice backClear = ClearSlice(Color::Black);
    VertexBufferSlice shown = Quad(0, 0, 256, 256, OPAQUE_WHITE, data, BLEND_COPY, false);
    Unlock();

    Render(target, {first});
    // The pixels were changed in memory when the target was cleared, so the
    // drawing was read back into memory, rows from the top.
    EXPECT_EQ(data->GetPixelData()[5 * 256 + 5], OPAQUE_RED);
    // Outside the red square the memory holds transparent white, the value of a cleared target
    // here.
    EXPECT_EQ(data->GetPixelData()[5 * 256 + 100], 0x00FFFFFFu);

    // Writing under a write lock is what marks the pixels as changed, which the check after Unlock
    // confirms.
    ASSERT_TRUE(data->Lock(LOCK_WRITE));
    for (int y = 112; y < 144; ++y)
        for (int x = 112; x < 144; ++x)
            data->GetPixelData()[y * 256 + x] = OPAQUE_BLUE;
    data->Unlock();
    EXPECT_TRUE(target->ArePixelsChangedInMemory());

    // The target must take the changed memory before it draws. The red square survives because the
    // first render was read back; without that, the stale memory would wipe it out.
    Render(target, {second});
    RenderToBackBuffer({backClear, shown});
    EXPECT_TRUE(Near(ReadPixel(16, 16), Rgba{255, 0, 0, 255})) << "earlier drawing";
    EXPECT_TRUE(Near(ReadPixel(128, 128), Rgba{0, 0, 255, 255})) << "pixels changed in memory";
    EXPECT_TRUE(Near(ReadPixel(16, 128), Rgba{0, 255, 0, 255})) << "new drawing";
    // Row 128, column 16 lies inside the green square, so the second drawing was read back as
    // well.
    EXPECT_EQ(data->GetPixelData()[128 * 256 + 16], OPAQUE_GREEN) << "memory holds the whole picture again";
    EXPECT_FALSE(target->ArePixelsChangedInMemory());
}

TEST_F(RenderFixture, TextureReleasedOnAnotherThreadIsDeletedAtTheNextScene)
{
    auto data = Renderer().CreateImageDataManaged("released", 16, 16, true, false);
    Lock();
    VertexBufferSlice quad = Quad(0, 0, 16, 16, OPAQUE_WHITE, data);
    Unlock();
    // Drawing the quad is what gives the data its texture, so the name can be asked for
    // afterwards.
    RenderToBackBuffer({quad});
    // Points into data and must not be used once data is released. The GL name is copied out for
    // the later checks.
    auto* openGLData = dynamic_cast<ImageDataOpenGL*>(data.get());
    const GLuint name = openGLData->GetTextureName();
    ASSERT_NE(name, 0u);
    ASSERT_EQ(glIsTexture(name), GL_TRUE);

    // The renderer's current image and the slice also refer to the data. Both let go here, so that
    // the reset on the loader thread is the last one and runs the destructor there.
    Renderer().SetImage(nullptr);
    quad.m_ImageData.reset();
    // Names released by earlier drawing go first.
    Renderer().BeginScene();
    Renderer().EndScene();
    // Starting from an empty queue makes the later count of 1 belong to this texture.
    ASSERT_EQ(GLTextureID::GetQueuedNameCount(), 0);
    // The pointer is moved into the lambda, so the test thread keeps no reference. The lambda is
    // mutable because reset changes its captured copy.
    std::thread loader([released = std::move(data)]() mutable { released.reset(); });
    loader.join();
    EXPECT_EQ(GLTextureID::GetQueuedNameCount(), 1);
    EXPECT_EQ(glIsTexture(name), GL_TRUE) << "the loader thread deleted nothing";

    // The scene start on the thread with the GL context is where queued names are deleted.
    Renderer().BeginScene();
    Renderer().EndScene();
    EXPECT_EQ(GLTextureID::GetQueuedNameCount(), 0);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}
