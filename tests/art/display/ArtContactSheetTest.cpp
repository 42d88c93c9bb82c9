// Every generated picture drawn through the engine's own image loading and
// renderer, frame by frame, onto contact sheets that stay in the build tree
// (tests/artefacts/art/). Frame counts and sizes are checked against the
// descriptions; every frame a description draws must show, and every other
// frame must stay empty.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "ArtDescription.h"
#include "ArtTestSupport.h"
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
namespace fs = std::filesystem;

namespace
{
const int MARGIN = 12;
// Left between neighbouring frames; pictures and rows of pictures are set apart by twice this.
const int GAP = 4;
// Large pictures are shrunk to this height so that a few fit on a sheet.
const int MAX_BLOCK_HEIGHT = 360;
// Serves both as the colour a sheet is cleared to and as the reference in ShownPixels, so the two
// cannot drift apart. A frame painted in nearly this colour would count as empty.
const Rgba BACKGROUND = {40, 42, 54, 255};
// Copies of the window's size that std::min can take by reference.
const int SHEET_WIDTH = RenderFixture::WIDTH;
const int SHEET_HEIGHT = RenderFixture::HEIGHT;

// One frame placed on a sheet.
struct Placed
{
    // Shares ownership, because the frame is drawn only when the sheet is flushed, after the
    // caller's own pointer to the image may be gone.
    std::shared_ptr<ImageFrame> frame;
    std::string what;
    float x, y, scale;
    int width, height; // on the sheet
    bool drawn;        // the description draws it
};

// Load fetches a picture, Place queues its frames, and Flush draws the queue, reads the window
// back, checks each frame and saves the sheet. Nothing is drawn or checked before Flush, so a test
// must call it once more after its last Place.
class ArtContactSheet : public RenderFixture
{
protected:
    static void SetUpTestSuite()
    {
        OpenWindow([](const std::shared_ptr<GameWindow>& window) {
            return std::make_shared<RendererOpenGL>(nullptr, window);
        });
    }

    void SetUp() override
    {
        RenderFixture::SetUp();
        // The application is only constructed, not run, so the fixture hands it the renderer
        // itself.
        g_App = std::make_shared<Application>("");
        g_App->m_Renderer = RendererPtr();
        m_Graphics = Renderer().GetBackBufferGraphics();
        ASSERT_NE(m_Graphics, nullptr);
    }

    void TearDown() override
    {
        // The renderer is the suite's: the application's teardown must not clean it up.
        g_App->m_Renderer.reset();
        g_App.reset();
    }

    // The picture as the game loads it, cut into the description's grid.
    std::shared_ptr<Image> Load(const Art::Output& output)
    {
        ImageFiles::ScopedWorkPath workPath(std::string(QUARRIX_BINARY_DIR) + "/data");
        // The resource stays in m_Resources for the rest of the test and so outlives the frames
        // queued from it.
        m_Resources.push_back(std::make_shared<ResourceImage>(&Renderer(), output.path, "", output.FrameCount(),
                                                              output.columns, THREEWAY_NOT_SET));
        ResourceImage& resource = *m_Resources.back();
        resource.Load(nullptr);
        EXPECT_EQ(resource.GetError(), RESOURCE_ERROR_NONE) << output.path << ": " << resource.GetErrorMessage();
        // Null when the resource holds no image; the test stops on that before it uses the result.
        return resource.GetImages().empty() ? nullptr : resource.GetImages().begin()->second;
    }

    // Lays the picture's frames on the current sheet, starting a new sheet when it is full.
    void Place(const std::string& sheetName, const Art::Output& output, const std::shared_ptr<Image>& image)
    {
        // The largest factor up to 1 at which the frames fit both the width between the margins
        // and MAX_BLOCK_HEIGHT; small pictures are not enlarged. Two rows of 360 pixels make 720,
        // so the height allows 360 / 720 = 0.5.
        const float scale =
            std::min({1.0f, static_cast<float>(SHEET_WIDTH - 2 * MARGIN) / (output.columns * output.frameWidth),
                      static_cast<float>(MAX_BLOCK_HEIGHT) / (output.rows * output.frameHeight)});
        // The size is rounded down before the gap is added: a 45 pixel frame at scale 0.5 covers
        // 22.5 pixels, is counted as 22 and gets a cell of 26. The half pixel left over falls into
        // the gap, not onto the next frame.
        const int cellWidth = static_cast<int>(std::floor(output.frameWidth * scale)) + GAP;
        const int cellHeight = static_cast<int>(std::floor(output.frameHeight * scale)) + GAP;
        const int width = output.columns * cellWidth, height = output.rows * cellHeight;
        // No room to the right: a new row starts below the tallest picture of the current one.
        if (m_X + width > SHEET_WIDTH - MARGIN)
        {
            m_X = MARGIN;
            m_Y += m_RowHeight + 2 * GAP;
            m_RowHeight = 0;
        }
        // Flush also moves the position back to the top left corner, so this picture then opens
        // the next sheet.
        if (m_Y + height > SHEET_HEIGHT - MARGIN)
            Flush(sheetName);
        for (int i = 0; i < output.FrameCount(); ++i)
        {
            const bool drawn = std::find(output.drawn.begin(), output.drawn.end(), i) != output.drawn.end();
            // Frames run along the rows: with 4 columns, frame 6 stands in column 2 of row 1, both
            // counted from 0.
            m_Placed.push_back(Placed{image->GetFrame(i), output.path + " frame " + std::to_string(i),
                                      static_cast<float>(m_X + i % output.columns * cellWidth),
                                      static_cast<float>(m_Y + i / output.columns * cellHeight), scale,
                                      cellWidth - GAP, cellHeight - GAP, drawn});
        }
        m_X += width + 2 * GAP;
        m_RowHeight = std::max(m_RowHeight, height);
    }

    // Draws the placed frames, checks each and saves the sheet.
    void Flush(const std::string& sheetName)
    {
        if (!m_Placed.empty())
        {
            m_Graphics->BeginBatch();
            m_Graphics->ResetSettings();
            // Alpha comes first in this constructor, and the channels are scaled from 0..255 to
            // 0..1.
            m_Graphics->SetColorAndAlpha(Color(1, BACKGROUND.r / 255.0f, BACKGROUND.g / 255.0f, BACKGROUND.b / 255.0f));
            m_Graphics->Clear();
            for (const Placed& p : m_Placed)
            {
                TestDrawable drawable(p.frame, p.x, p.y);
                // With anchor and pivot both at the top left, x and y name the corner from which
                // ShownPixels counts.
                drawable.SetAnchorPoint(ANCHOR_TOP_LEFT);
                drawable.SetPivotPoint(ANCHOR_TOP_LEFT);
                drawable.SetScale(p.scale);
                drawable.Render(*m_Graphics);
            }
            ASSERT_TRUE(m_Graphics->EndBatch());
            const std::vector<unsigned char> pixels = ReadBack();
            for (const Placed& p : m_Placed)
            {
                const int shown = ShownPixels(pixels, p);
                // A drawn frame must show on at least a fiftieth of its area: 32 pixels of a 40 by
                // 40 frame, and at least 1 for a tiny one. A frame left out of the description may
                // not show a single pixel.
                const int area = p.width * p.height;
                if (p.drawn)
                    EXPECT_GE(shown, std::max(1, area / 50)) << p.what << " is empty on the sheet";
                else
                    EXPECT_EQ(shown, 0) << p.what << " is not in the description but shows";
            }
            // Numbers start at 1 because the counter is raised first. The test sets it back to 0
            // for each description, so every family has its own series.
            Save(sheetName + "-" + std::to_string(++m_Sheet), pixels);
        }
        m_Placed.clear();
        m_X = MARGIN;
        m_Y = MARGIN;
        m_RowHeight = 0;
    }

    // OpenGL returns the bottom row first, so the rows are copied in reverse to match the top-down
    // positions in Placed and the row order of a PNG. Alpha is set to 255, or the window's own
    // alpha could make the saved sheet see-through.
    std::vector<unsigned char> ReadBack()
    {
        std::vector<unsigned char> bytes(static_cast<size_t>(SHEET_WIDTH) * SHEET_HEIGHT * 4);
        glFinish();
        glReadPixels(0, 0, SHEET_WIDTH, SHEET_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        // Rows from the top, opaque.
        std::vector<unsigned char> rows(bytes.size());
        const size_t stride = static_cast<size_t>(SHEET_WIDTH) * 4;
        for (int y = 0; y < SHEET_HEIGHT; ++y)
            std::memcpy(&rows[y * stride], &bytes[(SHEET_HEIGHT - 1 - y) * stride], stride);
        for (size_t i = 3; i < rows.size(); i += 4)
            rows[i] = 255;
        return rows;
    }

    // Pixels of the frame's place that differ clearly from the sheet's background.
    static int ShownPixels(const std::vector<unsigned char>& pixels, const Placed& p)
    {
        int shown = 0;
        const int x0 = static_cast<int>(p.x), y0 = static_cast<int>(p.y);
        // Cut off at the sheet's edges, so a frame reaching past them does not lead to a read
        // outside the buffer.
        for (int y = y0; y < std::min(SHEET_HEIGHT, y0 + p.height); ++y)
            for (int x = x0; x < std::min(SHEET_WIDTH, x0 + p.width); ++x)
            {
                const unsigned char* q = &pixels[(static_cast<size_t>(y) * SHEET_WIDTH + x) * 4];
                // One channel differing by more than 12 is enough. Against the background's red of
                // 40, a red of 52 still counts as background and 53 as shown, so slight rounding
                // or a very faint edge does not count.
                if (std::abs(q[0] - BACKGROUND.r) > 12 || std::abs(q[1] - BACKGROUND.g) > 12 ||
                    std::abs(q[2] - BACKGROUND.b) > 12)
                    ++shown;
            }
        return shown;
    }

    static void Save(const std::string& name, const std::vector<unsigned char>& pixels)
    {
        const std::string dir = std::string(QUARRIX_BINARY_DIR) + "/tests/artefacts/art";
        fs::create_directories(dir);
        png_image image;
        // libpng expects the structure zeroed, with only the version and the picture's format
        // filled in.
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = SHEET_WIDTH;
        image.height = SHEET_HEIGHT;
        image.format = PNG_FORMAT_RGBA;
        const std::string path = dir + "/" + name + ".png";
        // The writer gets a temporary name instead of the final path and reports success as a
        // bool, which is why libpng's int is compared with 0.
        EXPECT_TRUE(TestSupport::WriteInPlace(path, [&](const std::string& temporary) {
            return png_image_write_to_file(&image, temporary.c_str(), 0, pixels.data(), SHEET_WIDTH * 4, nullptr) != 0;
        })) << path;
    }

    std::shared_ptr<Graphics> m_Graphics;
    std::vector<std::shared_ptr<ResourceImage>> m_Resources;
    std::vector<Placed> m_Placed;
    // m_X and m_Y are where the next picture goes, m_RowHeight is the tallest picture of the
    // current row, and m_Sheet is the number of the last sheet saved.
    int m_X = MARGIN, m_Y = MARGIN, m_RowHeight = 0, m_Sheet = 0;
};
} // namespace

TEST_F(ArtContactSheet, EveryGeneratedFrameLoadsWithItsSizeAndShows)
{
    const std::vector<std::string> descriptions = ArtTest::Descriptions();
    ASSERT_FALSE(descriptions.empty());
    int pictures = 0;
    for (const std::string& path : descriptions)
    {
        // The description's file name without its extension names the sheets and labels failures.
        const std::string family = fs::path(path).stem().string();
        SCOPED_TRACE(family);
        m_Sheet = 0;
        for (const Art::Picture& picture : Art::LoadDescription(path).pictures)
            for (const Art::Output& output : picture.outputs)
            {
                std::shared_ptr<Image> image = Load(output);
                ASSERT_TRUE(image) << output.path;
                // A wrong frame count ends the test, because the loop below asks for frames by
                // number. Wrong sizes are only noted, so one run reports them all.
                ASSERT_EQ(image->GetFrameCount(), output.FrameCount()) << output.path;
                for (int i = 0; i < output.FrameCount(); ++i)
                {
                    ASSERT_TRUE(image->GetFrame(i)) << output.path << " frame " << i;
                    EXPECT_EQ(image->GetFrame(i)->GetWidth(), output.frameWidth) << output.path << " frame " << i;
                    EXPECT_EQ(image->GetFrame(i)->GetHeight(), output.frameHeight) << output.path << " frame " << i;
                }
                Place(family, output, image);
                ++pictures;
            }
        // Draws what is still queued, so the last frames are checked too and no sheet mixes two
        // descriptions.
        Flush(family);
    }
    // Descriptions that list no outputs would otherwise pass without one frame being checked.
    EXPECT_GT(pictures, 0);
}
