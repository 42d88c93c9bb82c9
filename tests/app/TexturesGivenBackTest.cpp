/*
 * Checks which loaded pictures have their textures handed back, and how that work is spread over
 * calls with a time limit. The fixture loads image resources from one scratch PNG into a section
 * of a resource manager. A test then lets TexturesGivenBack collect from that manager and calls
 * GiveBack with a renderer that only records what it is asked to pack away. The test's own shares
 * of the pictures have to be gone before Collect, as a share held outside the resource is what
 * keeps a texture from being let go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/TexturesGivenBack.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/RendererOpenGL.h"
#include "media/ImageFiles.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceSection.h"

using namespace TZ2;

namespace
{
// Notes the pictures whose textures it is asked to let go, taking the time
// given for each.
class LettingGoRenderer : public RendererOpenGL
{
public:
    explicit LettingGoRenderer(int msEach = 0) : RendererOpenGL(nullptr, nullptr), m_MsEach(msEach) {}
    bool PackTextureAway(ImageData& data) override
    {
        // The sleep lasts at least the time given, never less, so a test can count on a least time
        // for a number of requests.
        std::this_thread::sleep_for(std::chrono::milliseconds(m_MsEach));
        asked.push_back(&data);
        return true;
    }
    // Matches by the address of the data behind the first frame, so a strip whose frames share one
    // texture counts as one picture. The image must not be null and needs a frame.
    int Times(const std::shared_ptr<Image>& image) const
    {
        const ImageData* data = image->GetFrame(0)->GetImageData().get();
        return static_cast<int>(std::count(asked.begin(), asked.end(), data));
    }

    // Kept in the order of the requests and only compared by address; the list owns nothing.
    std::vector<ImageData*> asked;

private:
    int m_MsEach;
};

class TexturesGivenBackTest : public ::testing::Test
{
protected:
    TexturesGivenBackTest()
        : m_Dir(ImageFiles::ScratchDirOfThisTest("TexturesGivenBack")), m_WorkPath(m_Dir), m_Resources(nullptr),
          m_Section(std::make_shared<ResourceSection>("pictures", false))
    {
        // One file serves for all the pictures. The tests tell pictures apart by the address of
        // their data, so each load has to give data of its own.
        std::vector<uint32_t> pixels(64 * 16, 0xFF336699u);
        ImageFiles::WriteFile(m_Dir + "/strip.png", ImageFiles::EncodeArgb(64, 16, pixels));
        m_Resources.AddSection(m_Section);
    }
    // Runs before the members are destroyed, so the manager stops while the section, the renderer
    // and the work path still exist.
    ~TexturesGivenBackTest() override { m_Resources.Stop(); }

    // A loaded image resource of the section on the test's picture, cut into frames.
    std::shared_ptr<Image> Picture(const std::string& name, int frames = 1)
    {
        // Loaded directly on the test's thread before it enters the section, so the image can be
        // fetched on return. Null means that the load gave no image, which callers assert on.
        auto resource = std::make_shared<ResourceImage>(m_Renderer.get(), "strip.png", "", frames, frames, THREEWAY_NO);
        resource->Load(&m_Resources);
        m_Section->InsertResource(name, resource);
        return resource->GetImages().empty() ? nullptr : resource->GetImages().begin()->second;
    }

    std::string m_Dir;
    ImageFiles::ScopedWorkPath m_WorkPath;
    // Declared before the manager and the section, and so destroyed after them: the resources were
    // given only its raw pointer.
    std::shared_ptr<LettingGoRenderer> m_Renderer = std::make_shared<LettingGoRenderer>();
    ResourceManager m_Resources;
    std::shared_ptr<ResourceSection> m_Section;
};
} // namespace

TEST_F(TexturesGivenBackTest, OnlyPicturesThatTheirResourceAloneHoldsLetTheirTexturesGo)
{
    struct Case
    {
        const char* what;
        int frames;
        // Something that shows the picture keeps a share of it; empty when nothing does.
        std::shared_ptr<void> (*hold)(const std::shared_ptr<Image>&);
        int timesAsked;
    };
    const Case cases[] = {
        {"held by its resource alone", 1, [](const std::shared_ptr<Image>&) { return std::shared_ptr<void>(); }, 1},
        {"a strip of frames on one texture", 4,
         [](const std::shared_ptr<Image>&) { return std::shared_ptr<void>(); }, 1},
        {"the image a sprite shows", 1, [](const std::shared_ptr<Image>& i) { return std::shared_ptr<void>(i); }, 0},
        {"a frame a painter keeps", 4,
         [](const std::shared_ptr<Image>& i) { return std::shared_ptr<void>(i->GetFrame(2)); }, 0},
        {"the data a slice of the last frame drew", 1,
         [](const std::shared_ptr<Image>& i) { return std::shared_ptr<void>(i->GetFrame(0)->GetImageData()); }, 0},
    };
    std::vector<std::shared_ptr<Image>> pictures;
    std::vector<std::shared_ptr<void>> holders;
    for (const Case& c : cases)
    {
        pictures.push_back(Picture(c.what, c.frames));
        ASSERT_TRUE(pictures.back()) << c.what;
        // Keeps the case's share alive until the test ends; for the first two cases it is an empty
        // pointer and holds nothing.
        holders.push_back(c.hold(pictures.back()));
    }
    // One not loaded yet has no picture to look at.
    m_Section->InsertResource("unloaded", std::make_shared<ResourceImage>(m_Renderer.get(), "strip.png", "", 1, 1,
                                                                           THREEWAY_NO));
    // Weak pointers let the test find the images later without counting as holders. Clearing the
    // strong ones leaves the resource and the case's holder.
    std::vector<std::weak_ptr<Image>> watched(pictures.begin(), pictures.end());
    pictures.clear();

    TexturesGivenBack textures;
    textures.Collect(m_Resources);
    EXPECT_TRUE(textures.GiveBack(*m_Renderer, 1000));
    EXPECT_TRUE(textures.IsDone());
    for (size_t i = 0; i < watched.size(); ++i)
        EXPECT_EQ(m_Renderer->Times(watched[i].lock()), cases[i].timesAsked) << cases[i].what;
    // The first two cases are asked for once each, the three held ones and the unloaded one not at
    // all: 1 + 1 = 2.
    EXPECT_EQ(m_Renderer->asked.size(), 2u);
}

TEST_F(TexturesGivenBackTest, EachFrameLetsGoWhatFitsItsTimeAndTheRestFollows)
{
    const auto slow = std::make_shared<LettingGoRenderer>(5);
    const int PICTURES = 5;
    for (int i = 0; i < PICTURES; ++i)
        ASSERT_TRUE(Picture("picture " + std::to_string(i)));

    TexturesGivenBack textures;
    textures.Collect(m_Resources);
    // At 5 ms or more each, two requests take at least 10 ms, which is past the 8 ms allowed, so
    // five pictures cannot all go in this call.
    EXPECT_FALSE(textures.GiveBack(*slow, 8));
    EXPECT_GE(slow->asked.size(), 1u);
    EXPECT_LE(slow->asked.size(), 2u) << "the time of a frame is past after the second";
    int calls = 1;
    // GiveBack runs before the count is compared, so the loop ends after six calls in all at the
    // latest, even if the work is never reported done.
    while (!textures.GiveBack(*slow, 8) && calls < PICTURES)
        ++calls;
    EXPECT_TRUE(textures.IsDone());
    std::vector<ImageData*> asked = slow->asked;
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(std::unique(asked.begin(), asked.end()) - asked.begin(), PICTURES) << "each once";
}
