/*
 * Checks that scaling a frame of an image strip does not pull in colours from the frames beside
 * it. A strip of four coloured cells is written as a PNG and loaded as an image resource, once
 * padded and once not; frames of both are drawn enlarged, and the back buffer is searched for
 * colours that belong to a neighbour. The unpadded strip is the control: it has to bleed, or the
 * scene could not show the fault at all. The fixture puts the suite's renderer into the global
 * application for the length of each test.
 */
#include <memory>
#include <vector>

#include "framework/Application.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "graphics/OpenGL.h"
#include "media/ImageFiles.h"
#include "media/TestDrawable.h"
#include "media/display/RenderFixture.h"
#include "resources/ResourceImage.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// The colours of a strip's four frames.
const uint32_t STRIP[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000};
const int CELL = 64;

class ImageResourceDisplay : public RenderFixture
{
protected:
    static void SetUpTestSuite()
    {
        // Hides the base fixture's version so that this suite makes its renderer itself; closing
        // the window is still left to the base.
        OpenWindow([](const std::shared_ptr<GameWindow>& window) {
            return std::make_shared<RendererOpenGL>(nullptr, window);
        });
    }

    void SetUp() override
    {
        RenderFixture::SetUp();
        // A new application for each test, sharing the suite's renderer. TearDown has to take the
        // renderer out again first.
        g_App = std::make_shared<Application>("");
        g_App->m_Renderer = RendererPtr();
        g = Renderer().GetBackBufferGraphics();
        ASSERT_NE(g, nullptr);
    }

    void TearDown() override
    {
        // The renderer is the suite's: the application's teardown must not clean it up.
        g_App->m_Renderer.reset();
        g_App.reset();
    }

    // The strip as an image resource, with or without padding.
    std::shared_ptr<Image> LoadStrip(eThreeWayBool padding)
    {
        // Each kind of padding gets its own folder, so the two strips do not overwrite each other.
        // The work path holds until the function returns, which covers both writing and loading
        // the relative name.
        const std::string dir = ImageFiles::ScratchDirOfThisTest(padding == THREEWAY_YES ? "Padded" : "Plain");
        ImageFiles::ScopedWorkPath workPath(dir);
        std::vector<uint32_t> pixels(4 * CELL * CELL);
        // Dividing the column by the cell size picks the frame: x = 130 gives 2, which is blue.
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < 4 * CELL; ++x)
                pixels[y * 4 * CELL + x] = STRIP[x / CELL];
        ImageFiles::WriteFile("strip.png", ImageFiles::EncodeArgb(4 * CELL, CELL, pixels, false));
        auto resource = std::make_shared<ResourceImage>(&Renderer(), "strip.png", "", 4, 4, padding);
        resource->Load(nullptr);
        EXPECT_EQ(resource->GetError(), RESOURCE_ERROR_NONE);
        // Null when loading gave no image, so the test has to check before use.
        return resource->GetImages().empty() ? nullptr : resource->GetImages().begin()->second;
    }

    // The back buffer's colour channels, rows from the top.
    std::vector<Rgba> ReadBack()
    {
        std::vector<unsigned char> bytes(static_cast<size_t>(WIDTH) * HEIGHT * 4);
        glFinish();
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<Rgba> pixels(static_cast<size_t>(WIDTH) * HEIGHT);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
            {
                // GL's first row is the bottom one, so y = 0 reads row 767. Alpha is set to 255
                // and takes no part in the checks.
                const unsigned char* p = &bytes[(static_cast<size_t>(HEIGHT - 1 - y) * WIDTH + x) * 4];
                pixels[static_cast<size_t>(y) * WIDTH + x] = Rgba{p[0], p[1], p[2], 255};
            }
        return pixels;
    }

    void Draw(const std::shared_ptr<ImageFrame>& frame, float x, float y)
    {
        TestDrawable drawable(frame, x, y);
        // A scale that is not a whole number makes the filter sample between texels, also along
        // the frame's edges.
        drawable.SetScale(2.5f);
        drawable.Render(*g);
    }

    std::shared_ptr<Graphics> g;
};
} // namespace

TEST_F(ImageResourceDisplay, PaddedFramesDoNotBleedIntoTheirNeighboursWhenScaled)
{
    std::shared_ptr<Image> padded = LoadStrip(THREEWAY_YES);
    std::shared_ptr<Image> plain = LoadStrip(THREEWAY_NO);
    ASSERT_TRUE(padded && plain);
    ASSERT_EQ(padded->GetFrameCount(), 4);

    // Frames 1 (green) and 2 (blue) of the padded strip in the upper half,
    // frame 1 of the unpadded strip in the lower half, on black.
    g->BeginBatch();
    g->ResetSettings();
    g->SetColorAndAlpha(Color::Black);
    g->Clear();
    Draw(padded->GetFrame(1), 100, 100);
    Draw(padded->GetFrame(2), 600, 100);
    Draw(plain->GetFrame(1), 100, 450);
    ASSERT_TRUE(g->EndBatch());

    const std::vector<Rgba> pixels = ReadBack();
    // The window is counted by quarters, split at x = 512 and y = 384, with one frame in each of
    // three; the lower right is not counted.
    int green = 0, blue = 0, bled = 0, foreignPadded = 0;
    for (int y = 0; y < HEIGHT; ++y)
    {
        for (int x = 0; x < WIDTH; ++x)
        {
            const Rgba& p = pixels[static_cast<size_t>(y) * WIDTH + x];
            if (y < HEIGHT / 2 && x < WIDTH / 2)
            {
                // Frame 1 lies between red and blue, so either of those is foreign here; for the
                // blue frame 2 it is green or red. The background is black and adds nothing, and
                // values up to 2 pass as rounding.
                green += p.g > 200;
                foreignPadded += p.r > 2 || p.b > 2;
            }
            else if (y < HEIGHT / 2)
            {
                blue += p.b > 200;
                foreignPadded += p.r > 2 || p.g > 2;
            }
            else if (x < WIDTH / 2)
            {
                bled += p.r > 2 || p.b > 2;
            }
        }
    }
    // 64 pixels at 2.5 times: 160 x 160, give or take the edge pixels.
    EXPECT_GT(green, 155 * 155);
    // 155 x 155 is 24025 of the 25600 pixels expected, so a frame that is missing or too small
    // fails before its clean edges count for anything.
    EXPECT_GT(blue, 155 * 155);
    EXPECT_EQ(foreignPadded, 0) << "a neighbour's colour reached a padded frame's edge";
    EXPECT_GT(bled, 0) << "without padding the filter should reach the neighbours, or the test shows nothing";
}
