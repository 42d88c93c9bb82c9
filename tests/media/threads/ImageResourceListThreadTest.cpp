/*
 * Loads images and masks from a resource list through the manager, on its loader thread and on
 * fetching threads, and checks pixels, errors and waiting. SetUp writes the pictures and the list,
 * registers the factories and parses the list; the tests then queue sections or fetch pictures
 * directly. Pictures whose pixels encode their position show which part of a file a frame came
 * from. CountingLoader counts decodes, while GatedRenderer stops the loader in the middle of one,
 * so that other threads can be tried against it at a known moment.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../ImageFiles.h"
#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageLoader.h"
#include "graphics/Mask.h"
#include "graphics/RendererOpenGL.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Covers the ways a resource can be cut or combined: columns, padding, separate frames, a region
// of an atlas, and masks of several kinds. strip.png is named twice on purpose, for the check that
// one decode serves both.
const char* kList = R"(<root>
  <Vector id="Sections">
    <Section name="pictures">
      <Image id="strip" file="strip.png" columncount="4"/>
      <Image id="padded" file="strip.png" columncount="4" padding="true"/>
      <Image id="separate" file="grid.png" framecount="6" rowcount="2" separateframes="true"/>
      <Image id="atlas" file="logo.png" atlas="grid.png" x="100" y="100" width="50" height="40"/>
      <Image id="maskonly" mask="mask.png"/>
      <Image id="masked" file="colours.png" mask="mask.png"/>
      <Mask id="alphamask" alphamask="mask.png"/>
      <Mask id="bitmask" alphamask="colours.png" bitmask="mask.png"/>
      <Mask id="colorlut" colorlut="colours.png"/>
      <Image id="toobig" file="huge.png"/>
    </Section>
  </Vector>
</root>
)";

// Every pixel of the position pictures names its place: x above y.
uint32_t At(int x, int y) { return 0xFF000000u | (static_cast<uint32_t>(x) << 12) | static_cast<uint32_t>(y); }

// Builds a picture from At, so 64,10 holds 0xFF04000A. Each coordinate has 12 bits, which keeps
// positions distinct and the alpha untouched up to 4096 pixels a side; the largest picture here
// has 2048.
ImageFiles::Bytes PositionPicture(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = At(x, y);
    return ImageFiles::EncodeArgb(width, height, pixels, false);
}

// A decoder that counts how often it really decodes.
class CountingLoader : public ImageLoader
{
public:
    // The counter is shared with the test, which reads it after the loader has been destroyed.
    CountingLoader(const std::string& name, std::shared_ptr<std::atomic<int>> decodes)
        : ImageLoader(name, nullptr, 0), m_Decodes(std::move(decodes))
    {
    }

    bool Load() override
    {
        // Load may be called again on a loader that already has its pixels. Such a call is not a
        // decode and is not counted.
        if (!IsLoaded())
            ++*m_Decodes;
        return ImageLoader::Load();
    }

private:
    std::shared_ptr<std::atomic<int>> m_Decodes;
};

// A renderer that holds the decode of one file, as it makes that file's
// image data, until the test opens its gate, and counts those decodes.
class GatedRenderer : public RendererOpenGL
{
public:
    // Has no window: it is used only to create image data in memory.
    explicit GatedRenderer(std::string file) : RendererOpenGL(nullptr, nullptr), m_File(std::move(file)) {}

    std::shared_ptr<ImageData> CreateImageDataManaged(const std::string& name, int width, int height, bool clear,
                                                      bool unused) override
    {
        // Both creation methods pass through Hold, so the gate works whichever one the resource
        // calls.
        Hold(name);
        return RendererOpenGL::CreateImageDataManaged(name, width, height, clear, unused);
    }

    std::shared_ptr<ImageData> CreateImageDataManagedToFill(const std::string& name, int width, int height) override
    {
        Hold(name);
        return RendererOpenGL::CreateImageDataManagedToFill(name, width, height);
    }

    // False when no decode began within the limit.
    bool WaitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // The predicate also covers a decode that began before this call, which returns at once.
        // The limit turns a loader that never starts into a failed test instead of a hang.
        return m_Changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_Decodes > 0; });
    }

    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The gate never closes again: later decodes are still counted but pass straight through,
        // and opening it twice does no harm.
        m_Open = true;
        m_Changed.notify_all();
    }

    int Decodes()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Decodes;
    }

    std::thread::id DecodeThread()
    {
        // Meaningful after WaitUntilEntered has returned true; before that it is the id of no
        // thread.
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Thread;
    }

private:
    void Hold(const std::string& name)
    {
        // Other files return before the mutex is touched and are neither held nor counted.
        if (name != m_File)
            return;
        std::unique_lock<std::mutex> lock(m_Mutex);
        ++m_Decodes;
        m_Thread = std::this_thread::get_id();
        // One condition variable serves both directions, so notify_all is needed: this wakes
        // WaitUntilEntered, and Open wakes the decode.
        m_Changed.notify_all();
        // Waiting releases the mutex, so the test can still call Decodes, DecodeThread and Open
        // while the loader is held here.
        m_Changed.wait(lock, [this] { return m_Open; });
    }

    std::string m_File;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_Decodes = 0;
    std::thread::id m_Thread;
    bool m_Open = false;
};

// Gives each test its own scratch directory, a global application and a manager with the list
// parsed but nothing queued yet.
class ImageResourceList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string dir = ImageFiles::ScratchDirOfThisTest("ImageResourceList");
        // Comes first, because the files below are written and later read by relative name.
        m_WorkPath.reset(new ImageFiles::ScopedWorkPath(dir));
        // The range ends before the terminating zero, which must not become part of the XML.
        ImageFiles::WriteFile("list.xml", ImageFiles::Bytes(kList, kList + std::char_traits<char>::length(kList)));
        // Four columns of 64 by 64.
        ImageFiles::WriteFile("strip.png", PositionPicture(256, 64));
        // Six frames in two rows make 100 by 100 each, so frame 5 starts at 200,100.
        ImageFiles::WriteFile("grid.png", PositionPicture(300, 200));
        // The same size as the mask, so the two can be combined pixel by pixel.
        ImageFiles::WriteFile("colours.png", PositionPicture(8, 4));
        ImageFiles::WriteFile("huge.png", PositionPicture(2048, 2048));
        // The mask: grey rising by 16 per column, 64 per row.
        ImageFiles::PngPicture mask;
        mask.width = 8;
        mask.height = 4;
        mask.colourType = PNG_COLOR_TYPE_GRAY;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                mask.rows.push_back(static_cast<unsigned char>(std::min(255, 16 * x + 64 * y)));
        ImageFiles::WriteFile("mask.png", ImageFiles::EncodePng(mask));

        m_Renderer = std::make_shared<RendererOpenGL>(nullptr, nullptr);
        g_App = std::make_shared<Application>("properties/application.xml");
        // The factories turn the list's elements into objects by name, so they have to be
        // registered before ParseResourceFiles.
        g_App->m_ObjectFactory = std::make_shared<ObjectFactory>();
        g_App->m_ObjectFactory->SetSharedFactory("Section", ResourceSection::Factory());
        g_App->m_ObjectFactory->SetSharedFactory("Image", ResourceImage::Factory(m_Renderer.get()));
        g_App->m_ObjectFactory->SetSharedFactory("Mask", Mask::Factory());
        m_Manager = std::make_shared<ResourceManager>(nullptr);
        g_App->m_ResourceManager = m_Manager;
        m_Manager->GetListFiles().push_back("list.xml");
        m_Manager->ParseResourceFiles();
    }

    void TearDown() override
    {
        m_Gated.Open();
        // Ends the loader's work before the objects it uses are taken down. The application still
        // shares the manager, so the manager goes with g_App, and the work path is restored last.
        m_Manager->Stop();
        m_Manager.reset();
        g_App.reset();
        m_WorkPath.reset();
    }

    // Queues the section and waits for the loader thread to finish it.
    void LoadOnTheLoaderThread()
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(m_Manager->WaitingFor("pictures", true));
        ASSERT_TRUE(LoadingCompletes());
    }

    // Whether everything queued loads within a limit.
    bool LoadingCompletes()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls, since loading runs on another thread. The final call decides, so loading that
        // finishes right at the limit still counts.
        while (!m_Manager->IsComplete() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return m_Manager->IsComplete();
    }

    std::shared_ptr<Image> ImageOf(const std::string& name)
    {
        // A fetch of a picture that is not loaded yet decodes it on the calling thread, as the
        // tests with on-demand sections rely on.
        return m_Manager->GetImage(name, "pictures");
    }

    std::shared_ptr<ResourceImage> ResourceOf(const std::string& name)
    {
        // Reaches the resource itself, for its error and layout, even where ImageOf gives null.
        return std::dynamic_pointer_cast<ResourceImage>(m_Manager->GetSection("pictures")->GetResource(name));
    }

    // Compares the whole frame with the region of the source file that starts at srcX,srcY. It
    // stops at the first wrong pixel, so a shifted frame gives one message rather than thousands.
    static void ExpectShows(const ImageFrame& frame, int srcX, int srcY, const std::string& what)
    {
        for (int y = 0; y < frame.GetHeight(); ++y)
            for (int x = 0; x < frame.GetWidth(); ++x)
                ASSERT_EQ(*frame.GetPixelData<uint32_t>(x, y), At(srcX + x, srcY + y))
                    << what << " at " << x << "," << y;
    }

    // A section of one picture of the grid file, six frames, made by the renderer given.
    std::shared_ptr<ResourceImage> AddGridSection(const std::string& name, Renderer* renderer, bool onDemand)
    {
        // Six frames in three columns, the same layout as the list's separate picture.
        auto image = std::make_shared<ResourceImage>(renderer, "grid.png", "", 6, 3, THREEWAY_NOT_SET);
        auto section = std::make_shared<ResourceSection>(name, onDemand);
        section->InsertResource("grid", image);
        m_Manager->AddSection(section);
        return image;
    }

    // Opened in TearDown, before the manager's stop waits for the load in progress.
    GatedRenderer m_Gated{"grid.png"};
    std::unique_ptr<ImageFiles::ScopedWorkPath> m_WorkPath;
    // Resources receive this as a raw pointer. It is declared before m_Manager, so it is destroyed
    // after it.
    std::shared_ptr<RendererOpenGL> m_Renderer;
    std::shared_ptr<ResourceManager> m_Manager;
};
} // namespace

TEST_F(ImageResourceList, ImagesAndMasksLoadOnTheLoaderThread)
{
    // Both strip resources share this decoder once the section is queued.
    auto decodes = std::make_shared<std::atomic<int>>(0);
    // Weak, so that the test can see the decoder go without keeping it alive.
    std::weak_ptr<Loader> shared;
    {
        auto counting = std::make_shared<CountingLoader>("strip.png", decodes);
        // Getting the same loader back means none was known for strip.png yet; from now on this
        // one stands for the file.
        ASSERT_EQ(m_Manager->GetDuplicateLoader(counting), counting);
        shared = counting;
        LoadOnTheLoaderThread();
    }
    EXPECT_EQ(decodes->load(), 1) << "two resources on one file, queued together, decode it once";
    EXPECT_TRUE(shared.expired()) << "the decoded rows go with the last resource that held them";

    std::shared_ptr<Image> strip = ImageOf("strip");
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->GetFrameCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(strip->GetFrame(i)->GetX(), 64 * i);
        ExpectShows(*strip->GetFrame(i), 64 * i, 0, "strip");
    }

    std::shared_ptr<Image> padded = ImageOf("padded");
    ASSERT_TRUE(padded);
    // Every 64 by 64 frame gets a border of one pixel on each side: 4 * 66 = 264 wide and 66 high.
    // Frame i therefore starts at 1 + 66 * i.
    EXPECT_EQ(padded->GetFrame(0)->GetImageData()->GetTextureWidth(), 264);
    EXPECT_EQ(padded->GetFrame(0)->GetImageData()->GetTextureHeight(), 66);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(padded->GetFrame(i)->GetX(), 1 + 66 * i);
        EXPECT_EQ(padded->GetFrame(i)->GetY(), 1);
        ExpectShows(*padded->GetFrame(i), 64 * i, 0, "padded");
        // The border repeats the frame's own edge: for frame 2, column -1 shows source column 128
        // and column 64 shows 191, not the neighbouring frames.
        EXPECT_EQ(*padded->GetFrame(i)->GetPixelData<uint32_t>(-1, 10), At(64 * i, 10));
        EXPECT_EQ(*padded->GetFrame(i)->GetPixelData<uint32_t>(64, 10), At(64 * i + 63, 10));
    }

    std::shared_ptr<Image> separate = ImageOf("separate");
    ASSERT_TRUE(separate);
    ASSERT_EQ(separate->GetFrameCount(), 6);
    EXPECT_FALSE(ResourceOf("separate")->HasOneImageData());
    ExpectShows(*separate->GetFrame(5), 200, 100, "separate");
    // Each frame has a texture of its own, as wide as the frame and not the 300 of the file.
    EXPECT_EQ(separate->GetFrame(5)->GetImageData()->GetTextureWidth(), 100);

    std::shared_ptr<Image> atlas = ImageOf("atlas");
    ASSERT_TRUE(atlas);
    // SetUp writes no logo.png; the pixels come from the 50 by 40 region at 100,100 of grid.png.
    ExpectShows(*atlas->GetFrame(0), 100, 100, "atlas");
    EXPECT_EQ(atlas->GetFrame(0)->GetWidth(), 50);
    EXPECT_EQ(atlas->GetFrame(0)->GetHeight(), 40);

    std::shared_ptr<Image> maskOnly = ImageOf("maskonly");
    ASSERT_TRUE(maskOnly);
    EXPECT_TRUE(maskOnly->GetFrame(0)->GetImageData()->IsMaskOnly());
    // Without a colour file the mask becomes the alpha of white pixels: 112 at 3,1 gives
    // 0x70FFFFFF.
    EXPECT_EQ(*maskOnly->GetFrame(0)->GetPixelData<uint32_t>(3, 1), (static_cast<uint32_t>(16 * 3 + 64) << 24) |
                                                                          0xFFFFFFu);

    std::shared_ptr<Image> masked = ImageOf("masked");
    ASSERT_TRUE(masked);
    EXPECT_FALSE(masked->GetFrame(0)->GetImageData()->IsMaskOnly());
    EXPECT_TRUE(masked->GetFrame(0)->GetImageData()->UsesAlpha());
    // The mask's 16 * 5 + 64 * 2 = 208 replaces the opaque alpha of the file, and the colour
    // stays: 0xD0005002.
    EXPECT_EQ(*masked->GetFrame(0)->GetPixelData<uint32_t>(5, 2),
              (static_cast<uint32_t>(16 * 5 + 128) << 24) | (At(5, 2) & 0xFFFFFF));

    // The section can be part of the name, before a colon, or a separate argument as below.
    std::shared_ptr<Mask> alpha = m_Manager->GetMask("pictures:alphamask");
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->GetType(), MASK_ALPHA);
    // One of the capped values; 2,1 below is 32 + 64 = 96.
    EXPECT_EQ(*alpha->GetData<unsigned char>(7, 3), 255);
    EXPECT_EQ(*alpha->GetData<unsigned char>(2, 1), 96);
    std::shared_ptr<Mask> bits = m_Manager->GetMask("bitmask", "pictures");
    ASSERT_TRUE(bits);
    // The entry names an alpha mask as well, and the bit mask wins.
    EXPECT_EQ(bits->GetType(), MASK_BIT);
    EXPECT_EQ(bits->GetFile(), "mask.png");
    EXPECT_EQ(bits->GetBit(3, 1), 0) << "112 is below 128";
    EXPECT_EQ(bits->GetBit(4, 1), 1) << "128 is solid";
    std::shared_ptr<Mask> lut = m_Manager->GetMask("colorlut", "pictures");
    ASSERT_TRUE(lut);
    // A colour table keeps whole 32-bit pixels, not one grey byte each.
    EXPECT_EQ(*lut->GetData<uint32_t>(6, 3), At(6, 3));

    // A picture that is too big gives no image, and the reason is kept on its resource.
    EXPECT_EQ(ImageOf("toobig"), nullptr);
    EXPECT_EQ(ResourceOf("toobig")->GetError(), RESOURCE_ERROR_TOO_BIG);
}

TEST_F(ImageResourceList, FetchesWaitForTheLoadersDecodeOnlyOfThePictureItDecodes)
{
    std::shared_ptr<ResourceImage> slow = AddGridSection("queued", &m_Gated, false);
    // Uses the plain renderer, so decoding grid.png for this section is neither held nor counted
    // by the gate.
    AddGridSection("other", m_Renderer.get(), true);
    ASSERT_TRUE(ImageOf("strip")) << "loaded before";
    // Progress starts again from 0, so that the queued section alone decides it.
    m_Manager->ClearLoadProgress();
    ASSERT_TRUE(m_Manager->WaitingFor("queued", true));
    // From here the loader is known to be inside the decode, and stays there until Open.
    ASSERT_TRUE(m_Gated.WaitUntilEntered());

    // While the loader is inside the decode: a loaded picture, a picture of
    // another section decoded on the fetching thread, the progress and
    // whether loading is complete. The bound only keeps a wait from hanging
    // the test; the gate opens whatever happens.
    std::future<bool> others = std::async(std::launch::async, [&] {
        std::shared_ptr<Image> other = m_Manager->GetImage("grid", "other");
        return ImageOf("strip") && other && other->GetFrameCount() == 6 && m_Manager->GetLoadProgress() == 0.0f &&
               !m_Manager->IsComplete();
    });
    // Recorded before the gate opens: afterwards a fetch that had wrongly waited would finish too,
    // and the fault would be hidden.
    const bool returned = others.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The picture being decoded: its fetch waits for the loader's decode.
    std::future<std::shared_ptr<Image>> same =
        std::async(std::launch::async, [&] { return m_Manager->GetImage("grid", "queued"); });
    // Opened before any further check. The destructor of a future from std::async waits for its
    // task, so leaving the test early with the gate shut would hang before TearDown could open it.
    m_Gated.Open();
    EXPECT_TRUE(returned) << "a fetch waited for the loader's decode of another picture";
    EXPECT_TRUE(others.get());

    std::shared_ptr<Image> grid = same.get();
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->GetFrameCount(), 6);
    ExpectShows(*grid->GetFrame(5), 200, 100, "the picture decoded without the lock");
    // The second fetch shared the loader's result instead of decoding again.
    EXPECT_EQ(m_Gated.Decodes(), 1) << "decoded once, by the loader";
    EXPECT_NE(m_Gated.DecodeThread(), std::this_thread::get_id());
    EXPECT_TRUE(slow->IsFinished());
    // The fetch can return before the loader has finished its own bookkeeping, so completion is
    // waited for before the progress is read.
    ASSERT_TRUE(LoadingCompletes());
    EXPECT_EQ(m_Manager->GetLoadProgress(), 1.0f);
}

TEST_F(ImageResourceList, APictureUnloadedWhileTheLoaderDecodesItIsFreedOnceLoaded)
{
    std::shared_ptr<ResourceImage> slow = AddGridSection("queued", &m_Gated, false);
    // Queued after the unload, as a marker: once it is loaded, the loader has moved on from the
    // held picture.
    auto after = std::make_shared<ResourceSection>("after", false);
    auto next = std::make_shared<ResourceImage>(m_Renderer.get(), "colours.png", "", 1, 1, THREEWAY_NOT_SET);
    after->InsertResource("colours", next);
    m_Manager->AddSection(after);
    ASSERT_TRUE(m_Manager->WaitingFor("queued", true));
    ASSERT_TRUE(m_Gated.WaitUntilEntered());

    // Runs on its own thread, so an unload that blocks cannot keep this thread from opening the
    // gate.
    std::future<void> unload = std::async(std::launch::async, [&] { m_Manager->UnloadSection("queued"); });
    const bool returned = unload.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    m_Gated.Open();
    // Ends the unload and passes on any exception it threw.
    unload.get();
    EXPECT_TRUE(returned) << "the unload waited for the loader's decode";
    // Loaded on the pass after the decode's: complete, the decode's load has ended.
    ASSERT_TRUE(m_Manager->WaitingFor("after", true));
    ASSERT_TRUE(LoadingCompletes());
    EXPECT_TRUE(next->IsFinished());
    EXPECT_FALSE(slow->IsFinished()) << "the unload's free came after the load";
    // The decode did finish, but its frames were dropped, so an unloaded section holds no
    // pictures.
    EXPECT_TRUE(slow->GetImages().empty());
    EXPECT_EQ(m_Gated.Decodes(), 1);
}
