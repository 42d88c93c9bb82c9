/*
 * Draws text with a two-layer bitmap font into the back buffer and checks single pixels of the
 * result. Each test fills in the draw settings, renders them on a grey background and reads the
 * frame into a Picture. The expected places are computed from the font's own glyph data and
 * paddings, so the checks follow the font's measures instead of fixed coordinates. White stands
 * for the body, black for the outline and grey for untouched background.
 */
#include <algorithm>
#include <vector>

#include "framework/Application.h"
#include "graphics/FontDrawSettings.h"
#include "graphics/Graphics.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/OpenGL.h"
#include "math/Quad.h"
#include "media/FontTestSupport.h"
#include "media/display/RenderFixture.h"

using namespace TZ2;

namespace
{
const Rgba kGrey{128, 128, 128, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

// The back buffer, rows from the top; saved into the build tree when a check fails.
class Picture
{
public:
    Picture() : m_Pixels(static_cast<size_t>(RenderFixture::WIDTH) * RenderFixture::HEIGHT * 4)
    {
        glFinish();
        glReadPixels(0, 0, RenderFixture::WIDTH, RenderFixture::HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
        const size_t row = static_cast<size_t>(RenderFixture::WIDTH) * 4;
        // OpenGL returns the bottom row first. Swapping rows from both ends until they meet puts
        // the top row at index 0, and a middle row stays where it is.
        for (int top = 0, bottom = RenderFixture::HEIGHT - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(m_Pixels.begin() + top * row, m_Pixels.begin() + (top + 1) * row,
                             m_Pixels.begin() + bottom * row);
    }
    // Runs when the picture leaves the test's scope, after the pixel checks that follow its
    // creation, so it can see whether one of them failed.
    ~Picture()
    {
        if (!::testing::Test::HasFailure())
            return;
        ADD_FAILURE() << "the frame is in "
                      << SaveTestPicture("bitmap-font", RenderFixture::WIDTH, RenderFixture::HEIGHT, m_Pixels.data(), 0);
    }

    Rgba At(int x, int y) const
    {
        const uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * RenderFixture::WIDTH + x) * 4];
        // Alpha is fixed at 255, so that comparisons depend on the visible colour and not on what
        // blending left in the buffer's alpha.
        return Rgba{p[0], p[1], p[2], 255};
    }

private:
    std::vector<uint8_t> m_Pixels;
};

class BitmapFontDisplay : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        g_App = std::make_shared<Application>("");
        g_App->m_Renderer = RendererPtr();
        g = Renderer().GetBackBufferGraphics();
        ASSERT_NE(g, nullptr);
        // White mask body, black outline of 2 pixels.
        font = FontTest::LoadFont(RendererPtr().get(), QUARRIX_TEST_FONT_DIR);
        ASSERT_NE(font, nullptr);
        ASSERT_EQ(font->GetLayerCount(), 2);
    }
    void TearDown() override
    {
        font.reset();
        // The renderer is the suite's: the application's teardown must not clean it up.
        g_App->m_Renderer.reset();
        g_App.reset();
    }

    void DrawOnGrey(const FontDrawSettings& settings)
    {
        g->BeginBatch();
        g->ResetSettings();
        g->SetColorAndAlpha(Color::Grey);
        g->Clear();
        // A second reset, because the grey set for clearing would otherwise tint the text.
        g->ResetSettings();
        font->Render(*g, settings);
        g->EndBatch();
    }

    std::shared_ptr<Graphics> g;
    std::shared_ptr<BitmapFont> font;
};
} // namespace

TEST_F(BitmapFontDisplay, HelloHasItsBodyInsideTheOutline)
{
    const Point_t<float> line(100, 100);
    FontDrawSettings settings;
    settings.m_Lines.push_back(FontLine("Hello", line));

    // The left stem of H in the body sheet: the first full-ink run across its middle row.
    const FontLayer& body = *font->GetLayers()[0];
    std::shared_ptr<ImageFrame> frame = body.GetImage()->GetFrame(0);
    TZ2::Quad quad;
    font->GetCharacterShape(quad, body, 'H');
    const BitmapFontChar& h = font->GetCharInfo('H');
    // The texture coordinates are fractions of the frame. Adding 0.5 rounds to the nearest pixel,
    // and the last 1 steps over the cell's padding: u = 0.25 in a frame 256 wide gives 64, then
    // 65.
    const int cellX = static_cast<int>(quad[0].u * frame->GetWidth() + 0.5f) + 1;
    const int cellY = static_cast<int>(quad[0].v * frame->GetHeight() + 0.5f) + 1;
    const int row = static_cast<int>(h.m_SH) / 2;
    ImageData& data = *frame->GetImageData();
    ASSERT_TRUE(data.Lock(LOCK_READ));
    // The pitch counts bytes and a pixel has four, so the division turns the row offset into an
    // index of 32-bit pixels.
    const uint32_t* pixels = data.GetPixelData() + (frame->GetY() + cellY + row) * data.GetPitch() / 4;
    auto alpha = [&](int x) { return pixels[frame->GetX() + cellX + x] >> 24; };
    int stemLeft = 0;
    while (stemLeft < h.m_SW && alpha(stemLeft) < 255)
        ++stemLeft;
    int stemRight = stemLeft;
    while (stemRight < h.m_SW && alpha(stemRight) == 255)
        ++stemRight;
    // Goes left from the stem over its partly covered edge pixels to the first empty one. It ends
    // at -1 if the edge reaches the border of the glyph.
    int clear = stemLeft - 1;
    while (clear >= 0 && alpha(clear) > 0)
        --clear;
    data.Unlock();
    ASSERT_GE(stemRight - stemLeft, 3) << "no stem found in the body sheet";
    ASSERT_GE(stemLeft - clear, 1);
    // The outline is 2 pixels wide, so a softer edge would put the probe at clear beyond the
    // black, on the background.
    ASSERT_LE(stemLeft - clear, 2) << "the stem's edge is blurred wider than the outline";

    DrawOnGrey(settings);
    FontCharPositions positions;
    font->GetCharacterDrawOffsets("Hello", positions, 0);
    // Glyph interiors sit at the line position plus the character position in every layer.
    const int x0 = static_cast<int>(line.x + positions[0].m_X), y = static_cast<int>(line.y + positions[0].m_Y) + row;
    Picture picture;
    EXPECT_TRUE(Near(picture.At(x0 + (stemLeft + stemRight) / 2, y), kWhite)) << "inside the stem";
    // A wider tolerance than for the other probes, since this pixel lies right at the edge between
    // body and outline.
    EXPECT_TRUE(Near(picture.At(x0 + clear, y), kBlack, 8)) << "just outside the stem";
    EXPECT_TRUE(Near(picture.At(x0 + stemLeft - 10, y), kGrey)) << "10 px from the stem";
    EXPECT_TRUE(Near(picture.At(x0 + stemRight + 10, y - static_cast<int>(h.m_SH)), kGrey)) << "above the text";
}

TEST_F(BitmapFontDisplay, AMissingCharacterIsAFilledBoxInEveryLayer)
{
    const Point_t<float> line(100, 300);
    FontDrawSettings settings;
    settings.m_Lines.push_back(FontLine("\xE4\xB8\x80", line)); // U+4E00
    ASSERT_FALSE(font->HasCharacter(0x4E00));
    DrawOnGrey(settings);

    // Each layer's box starts one pixel into its padded cell: the body's
    // (padding 1) lies inside the outline's, which reaches 2 pixels further.
    const float outlinePadding = font->GetLayers()[1]->GetPadding();
    ASSERT_EQ(font->GetLayers()[0]->GetPadding(), 1);
    const int left = static_cast<int>(line.x + font->GetPadding());
    const int top = static_cast<int>(line.y + font->GetPadding());
    const int width = static_cast<int>(1 + font->GetDefaultGlyph().m_Width);
    const int height = static_cast<int>(1 + font->GetMaxGlyphHeight());
    // Keeps the left, middle and last column probed below apart from each other.
    ASSERT_GT(width, 4);
    // How far the outline's box extends past the body's on each side, the difference of the two
    // paddings. With an outline padding of 3 this is 2: black runs from left - 2 to left + width +
    // 1, and the next pixel on either side is grey.
    const int outer = static_cast<int>(outlinePadding) - 1;
    Picture picture;
    // Corners, edge centres and the middle: the box has to be filled and not just a frame.
    for (int x : {left, left + width / 2, left + width - 1})
    {
        for (int y : {top, top + height / 2, top + height - 1})
            EXPECT_TRUE(Near(picture.At(x, y), kWhite)) << x << "," << y;
    }
    EXPECT_TRUE(Near(picture.At(left - 1, top + height / 2), kBlack)) << "outline box left of the body box";
    EXPECT_TRUE(Near(picture.At(left + width + outer - 1, top + height / 2), kBlack)) << "outline box right";
    EXPECT_TRUE(Near(picture.At(left - outer - 1, top + height / 2), kGrey)) << "left of both boxes";
    EXPECT_TRUE(Near(picture.At(left + width + outer, top), kGrey)) << "right of both boxes";
}
