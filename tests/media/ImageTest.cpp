/*
 * Checks how an Image is divided into ImageFrames and how drawing contexts made from images
 * behave. Frames come from a frame count and column count, from the properties of a node, from a
 * list of image data, or from an existing frame list. The first tests reduce an image to its frame
 * rectangles with Rects and compare those. The last test works with a RecordingRenderer and sets
 * the global g_App for part of its run, because CreateGraphics takes its renderer from there.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageDataBufferOpenGL.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "media/RecordingRenderer.h"

using namespace TZ2;

namespace
{
// A texture size of 0 means the same size as the picture, so only tests concerned with texture
// coordinates need to pass one.
std::shared_ptr<ImageData> Data(int width, int height, int textureWidth = 0, int textureHeight = 0)
{
    return std::make_shared<ImageDataOpenGL>(nullptr, "data", width, height, textureWidth ? textureWidth : width,
                                             textureHeight ? textureHeight : height, true, true);
}

// Lists the frame rectangles in frame order, so that a whole layout can be compared at once.
std::vector<Rectangle_t<int>> Rects(const Image& image)
{
    std::vector<Rectangle_t<int>> rects;
    for (const std::shared_ptr<ImageFrame>& f : image.GetFrames())
        rects.emplace_back(f->GetX(), f->GetY(), f->GetWidth(), f->GetHeight());
    return rects;
}

void SetInt(PropertyNode& node, const char* name, int value)
{
    // The new value is handed over to the node and is not deleted here.
    node.InsertValue(new PropertyValue(name, value, false));
}

// Sets g_App with the given renderer for one test.
struct ScopedApplication
{
    // The destructor clears g_App instead of restoring an earlier value, so two of these must not
    // be nested.
    explicit ScopedApplication(std::shared_ptr<Renderer> renderer)
    {
        g_App = std::make_shared<Application>("");
        g_App->m_Renderer = std::move(renderer);
    }
    ~ScopedApplication() { g_App.reset(); }
};
} // namespace

TEST(Image, GridsOfFrames)
{
    typedef Rectangle_t<int> R;
    struct Case
    {
        int frames, columns;
        std::vector<R> expected;
    };
    // The number of rows is the frame count divided by the columns, rounded up: 5 frames in 3
    // columns need 2 rows, so a frame is 96 / 3 = 32 by 64 / 2 = 32. Division drops the remainder:
    // 3 rows of 64 are 21 high each and leave one pixel row unused.
    const Case cases[] = {
        {5, 3, {R(0, 0, 32, 32), R(32, 0, 32, 32), R(64, 0, 32, 32), R(0, 32, 32, 32), R(32, 32, 32, 32)}},
        {1, 1, {R(0, 0, 96, 64)}},
        {4, 4, {R(0, 0, 24, 64), R(24, 0, 24, 64), R(48, 0, 24, 64), R(72, 0, 24, 64)}},
        {3, 1, {R(0, 0, 96, 21), R(0, 21, 96, 21), R(0, 42, 96, 21)}},
        // Counts below 1 describe no grid.
        {0, 1, {}},
        {3, 0, {}},
        {-2, 2, {}},
    };
    for (const Case& c : cases)
    {
        // The texture is wider than the picture, so a grid wrongly based on the texture would give
        // frames of a different width.
        Image image(Data(96, 64, 128, 64), c.frames, c.columns);
        EXPECT_EQ(Rects(image), c.expected) << c.frames << " frames in " << c.columns << " columns";
    }
    Image cut(Data(96, 64, 128, 64), 5, 3);
    // Texture coordinates are fractions of the 128 x 64 texture and not of the picture: x is 32 /
    // 128 = 0.25 and the height is 32 / 64 = 0.5.
    EXPECT_EQ(cut.GetFrame(1)->GetTextureRect(), Rectangle_t<float>(0.25f, 0, 0.25f, 0.5f));
    // Without image data there are no frames, even though the counts describe a valid grid.
    EXPECT_EQ(Image(std::shared_ptr<ImageData>(), 4, 2).GetFrameCount(), 0);
}

TEST(Image, FramesFromProperties)
{
    typedef Rectangle_t<int> R;
    struct Case
    {
        const char* what;
        int columnCount, frameCount, rowCount; // -1: absent
        std::vector<R> expected;
    };
    // Frames start at the node's own x and y, here (8, 4). With framecount 6 and rowcount 4 the
    // columns are 6 / 4 rounded up, so 2. The rows then follow from the columns: 6 / 2 = 3, each
    // 64 / 3 = 21 high, not the 4 that were asked for.
    const Case cases[] = {
        {"nothing: one frame of the node's rectangle", -1, -1, -1, {R(8, 4, 96, 64)}},
        {"columncount sets both", 4, -1, -1, {R(8, 4, 24, 64), R(32, 4, 24, 64), R(56, 4, 24, 64), R(80, 4, 24, 64)}},
        {"framecount 6, rowcount 4: 2 columns",
         -1,
         6,
         4,
         {R(8, 4, 48, 21), R(56, 4, 48, 21), R(8, 25, 48, 21), R(56, 25, 48, 21), R(8, 46, 48, 21), R(56, 46, 48, 21)}},
        {"rowcount 3 with columncount 2: 6 frames",
         2,
         -1,
         3,
         {R(8, 4, 48, 21), R(56, 4, 48, 21), R(8, 25, 48, 21), R(56, 25, 48, 21), R(8, 46, 48, 21), R(56, 46, 48, 21)}},
        {"framecount replaces the count columncount gave", 3, 2, -1, {R(8, 4, 32, 64), R(40, 4, 32, 64)}},
        {"rowcount 0 with framecount: no grid", -1, 6, 0, {}},
        {"rowcount 0 alone: no frames", 2, -1, 0, {}},
    };
    for (const Case& c : cases)
    {
        PropertyNode node("image", "Node");
        SetInt(node, "x", 8);
        SetInt(node, "y", 4);
        SetInt(node, "width", 96);
        SetInt(node, "height", 64);
        // Zero is inserted as a real value; only -1 leaves the property out. The cases with
        // rowcount 0 depend on this difference.
        if (c.columnCount >= 0)
            SetInt(node, "columncount", c.columnCount);
        if (c.frameCount >= 0)
            SetInt(node, "framecount", c.frameCount);
        if (c.rowCount >= 0)
            SetInt(node, "rowcount", c.rowCount);
        Image image(Data(128, 128), &node);
        EXPECT_EQ(Rects(image), c.expected) << c.what;
    }

    // A vector "frames" lists the rectangles and offsets.
    PropertyNode node("image", "Node");
    SetInt(node, "columncount", 5);
    std::shared_ptr<PropertyVector> frames = node.InsertVector("frames");
    // Properties left out of an entry count as 0, as the missing y and offsety of this first frame
    // show.
    std::shared_ptr<PropertyNode> first = frames->InsertNode("frame", "Node");
    SetInt(*first, "x", 10);
    SetInt(*first, "width", 20);
    SetInt(*first, "height", 30);
    SetInt(*first, "offsetx", -3);
    std::shared_ptr<PropertyNode> second = frames->InsertNode("frame", "Node");
    SetInt(*second, "x", 40);
    SetInt(*second, "width", 24);
    SetInt(*second, "height", 8);
    SetInt(*second, "offsety", 7);
    std::shared_ptr<ImageData> data = Data(64, 64);
    Image listed(data, &node);
    ASSERT_EQ(listed.GetFrameCount(), 2);
    EXPECT_EQ(Rects(listed), (std::vector<R>{R(10, 0, 20, 30), R(40, 0, 24, 8)}));
    EXPECT_EQ(listed.GetFrame(0)->GetDrawOffsetX(), -3.0f);
    EXPECT_EQ(listed.GetFrame(0)->GetDrawOffsetY(), 0.0f);
    EXPECT_EQ(listed.GetFrame(1)->GetDrawOffsetY(), 7.0f);
    EXPECT_EQ(listed.GetFrame(1)->GetImageData(), data);
}

TEST(Image, FrameListOperations)
{
    std::shared_ptr<ImageData> a = Data(16, 16);
    std::shared_ptr<ImageData> b = Data(8, 4);
    Image image(TZVector<std::shared_ptr<ImageData>>(), 0);
    EXPECT_EQ(image.GetFrameCount(), 0);
    TZVector<std::shared_ptr<ImageData>> datas;
    datas.push_back(a);
    datas.push_back(b);
    // One frame per image data, each covering its whole picture. The second argument of 99 does
    // not change that.
    Image whole(datas, 99);
    ASSERT_EQ(whole.GetFrameCount(), 2);
    EXPECT_EQ(Rects(whole), (std::vector<Rectangle_t<int>>{{0, 0, 16, 16}, {0, 0, 8, 4}}));
    EXPECT_EQ(whole.GetFrame(1)->GetImageData(), b);
    EXPECT_EQ(whole.GetFrame(-1), nullptr);
    EXPECT_EQ(whole.GetFrame(2), nullptr);

    // The same frame is added twice, so the list may hold duplicates, and removing by pointer
    // takes out one entry at a time.
    auto extra = std::make_shared<ImageFrame>(a);
    whole.AddFrame(extra);
    whole.AddFrame(extra);
    EXPECT_EQ(whole.GetFrameCount(), 4);
    whole.RemoveFrame(extra.get());
    EXPECT_EQ(whole.GetFrameCount(), 3);
    EXPECT_EQ(whole.GetFrame(2), extra) << "only the first entry holding the frame goes";
    // Indices outside the list are ignored.
    whole.RemoveFrame(7);
    whole.RemoveFrame(-1);
    EXPECT_EQ(whole.GetFrameCount(), 3);
    // The later frames move down, so the frame of b is now at index 0.
    whole.RemoveFrame(0);
    EXPECT_EQ(whole.GetFrame(0)->GetImageData(), b);

    // An image built from a frame list shares the frame objects and does not clone them, as the
    // pointer comparison shows.
    Image copy(whole.GetFrames());
    EXPECT_EQ(copy.GetFrameCount(), 2);
    EXPECT_EQ(copy.GetFrame(1), extra);
}

TEST(Image, ImagesFromTheRendererAndTheirContexts)
{
    std::shared_ptr<RecordingRenderer> renderer = RecordingRenderer::Create();
    std::shared_ptr<Image> managed = renderer->CreateImageManaged("strip", 64, 32, 2, 2, true, false);
    ASSERT_EQ(managed->GetFrameCount(), 2);
    EXPECT_EQ(managed->GetFrame(1)->GetX(), 32);
    EXPECT_TRUE(managed->GetFrame(0)->GetImageData()->IsManaged());
    // A width of 1025 is refused with an image that has no frames. The returned pointer itself is
    // not null, so callers have to look at the frame count.
    EXPECT_EQ(renderer->CreateImageManaged("big", 1025, 8, 1, 1, false, false)->GetFrameCount(), 0);

    std::shared_ptr<Image> unmanaged = renderer->CreateImageUnmanaged("label", 100, 20, false, 1, 1, true);
    ASSERT_EQ(unmanaged->GetFrameCount(), 1);
    const std::shared_ptr<ImageData>& data = unmanaged->GetFrame(0)->GetImageData();
    EXPECT_NE(std::dynamic_pointer_cast<ImageDataBufferOpenGL>(data), nullptr);
    EXPECT_FALSE(data->UsesAlpha());
    EXPECT_FALSE(data->IsManaged());

    {
        // Declared before the contexts, so they are destroyed first and g_App is cleared last, at
        // the end of the block.
        ScopedApplication app(renderer);
        std::shared_ptr<Graphics> drawing = unmanaged->CreateGraphics();
        ASSERT_NE(drawing, nullptr);
        EXPECT_EQ(drawing->GetRenderer(), renderer);
        EXPECT_EQ(std::dynamic_pointer_cast<ImageData>(drawing->GetTarget()), data);

        // A managed image is no render target: its context takes slices and
        // draws none of them.
        std::shared_ptr<Graphics> nowhere = managed->CreateGraphics();
        EXPECT_EQ(nowhere->GetTarget(), nullptr);
        nowhere->BeginBatch();
        nowhere->SetImageFrameAndShape(managed->GetFrame(0));
        nowhere->Draw();
        // The slice is counted although there is no target; that nothing was drawn shows in the
        // false from EndBatch and in the empty scene list.
        EXPECT_EQ(nowhere->GetUsedSlices(), 1u);
        EXPECT_FALSE(nowhere->EndBatch());
        EXPECT_TRUE(renderer->scenes.empty());
    }

    // Without an application renderer the context draws nothing at all.
    std::shared_ptr<Graphics> orphan = unmanaged->CreateGraphics();
    EXPECT_EQ(orphan->GetRenderer(), nullptr);
    orphan->BeginBatch();
    orphan->SetImageFrameAndShape(unmanaged->GetFrame(0));
    orphan->Draw();
    orphan->Fill();
    EXPECT_EQ(orphan->GetUsedSlices(), 0u);
    EXPECT_FALSE(orphan->EndBatch());
    // The stack is shared by all contexts, so this checks that the batches begun above have all
    // been taken off it.
    EXPECT_TRUE(Graphics::g_GraphicsStack.empty());
    renderer->Cleanup();
}
