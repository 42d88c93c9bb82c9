// Textures made ahead keep to their budget on a clock of the test's own: a
// renderer stand-in takes a fixed time per texture, so the calls are exact.
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "framework/TexturesAhead.h"
#include "graphics/ImageData.h"
#include "media/RecordingRenderer.h"

using namespace TZ2;

namespace
{
class Picture : public ImageData
{
public:
    Picture(int width, int height) : ImageData(nullptr, "picture", width, height, width, height, false) {}
    uint32_t* GetPixelData() override { return nullptr; }

protected:
    bool DoLock(eLockType) override { return false; }
    bool DoUnlock() override { return true; }
};

// Every picture needs a texture until it is made, which takes msPerTexture
// (or msPerTexel times its texels) on the test's clock.
class SlowTextures : public RecordingRenderer
{
public:
    explicit SlowTextures(const std::shared_ptr<GameWindow>& window) : RecordingRenderer(window) {}

    bool NeedsTexture(const ImageData& data) const override { return made.count(&data) == 0; }
    bool MakeTexture(ImageData& data) override
    {
        if (!made.insert(&data).second)
            return false;
        now += msPerTexture +
               msPerTexel * static_cast<double>(data.GetTextureWidth()) * static_cast<double>(data.GetTextureHeight());
        order.push_back(&data);
        return true;
    }

    double now = 0;
    double msPerTexture = 0;
    double msPerTexel = 0;
    std::set<const ImageData*> made;
    std::vector<const ImageData*> order;
};

struct Budgeted : ::testing::Test
{
    std::shared_ptr<SlowTextures> renderer = RecordingRenderer::Create<SlowTextures>();
    TexturesAhead ahead{renderer, [this] { return renderer->now; }};
    std::vector<std::shared_ptr<ImageData>> pictures;

    // The renderer and its back buffer's graphics hold each other until it cleans up.
    ~Budgeted() override { renderer->Cleanup(); }

    void AddPictures(int count, int width = 64, int height = 64)
    {
        for (int i = 0; i < count; ++i)
        {
            pictures.push_back(std::make_shared<Picture>(width, height));
            ahead.Add(pictures.back());
        }
    }

    // The textures each call makes, until none is left (at most 100 calls).
    std::vector<size_t> MadePerCall(int budgetMs)
    {
        std::vector<size_t> made;
        for (int call = 0; call < 100; ++call)
        {
            const size_t before = renderer->made.size();
            const double start = renderer->now;
            const bool done = ahead.Make(budgetMs);
            made.push_back(renderer->made.size() - before);
            if (made.back() > 1)
            {
                EXPECT_LE(renderer->now - start, budgetMs) << "call " << call << " overran its budget";
            }
            if (done)
                break;
        }
        return made;
    }
};

TEST_F(Budgeted, TexturesOfFiveMillisecondsAreMadeOneACallUnderEightAndFinishOverSeveralCalls)
{
    renderer->msPerTexture = 5;
    AddPictures(4);
    EXPECT_EQ(MadePerCall(8), (std::vector<size_t>{1, 1, 1, 1}));
    EXPECT_TRUE(ahead.IsDone());
    EXPECT_EQ(renderer->order.size(), 4u);
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(renderer->order[i], pictures[i].get()) << "made in the order kept";
}

TEST_F(Budgeted, ACallMakesAsManyAsFitAndAPictureTooBigForWhatIsLeftWaitsForTheNext)
{
    struct Case
    {
        const char* what;
        double msPerTexel;
        std::vector<std::pair<int, int>> sizes;
        std::vector<size_t> perCall;
    };
    // 2 ms a 64x64 picture; a 128x128 one takes 8.
    const double rate = 2.0 / (64 * 64);
    const Case cases[] = {
        {"six small ones: four fill 8 ms", rate, {{64, 64}, {64, 64}, {64, 64}, {64, 64}, {64, 64}, {64, 64}}, {4, 2}},
        {"a big one after a small one waits, then comes first", rate, {{64, 64}, {128, 128}, {64, 64}}, {1, 1, 1}},
        {"a big one first is made alone, the small ones follow", rate, {{128, 128}, {64, 64}, {64, 64}, {64, 64}},
         {1, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        renderer->Cleanup();
        renderer = RecordingRenderer::Create<SlowTextures>();
        renderer->msPerTexel = c.msPerTexel;
        ahead = TexturesAhead(renderer, [this] { return renderer->now; });
        pictures.clear();
        for (const auto& [width, height] : c.sizes)
            AddPictures(1, width, height);
        EXPECT_EQ(MadePerCall(8), c.perCall);
        EXPECT_TRUE(ahead.IsDone());
    }
}

TEST_F(Budgeted, APictureMadeMeanwhileOrLetGoIsSkippedWithoutTakingTheBudget)
{
    renderer->msPerTexture = 5;
    AddPictures(3);
    // The first drawn meanwhile, the second let go by everything else.
    renderer->made.insert(pictures[0].get());
    pictures[1].reset();
    EXPECT_TRUE(ahead.Make(8));
    ASSERT_EQ(renderer->order.size(), 1u);
    EXPECT_EQ(renderer->order[0], pictures[2].get());
}
} // namespace
