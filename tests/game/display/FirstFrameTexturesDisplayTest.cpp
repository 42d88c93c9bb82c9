// The textures of a new screen's first frame are made in frames before it,
// through every kind of transition the game changes screens with: the
// background transition makes its picture's texture when the picture is
// chosen, builds the screen behind it in a frame of its own and makes its
// textures in the frames after; the tip transition,
// which builds the screen in the frame that first draws it, makes before
// that frame, while its time runs, the textures of what the screen surely
// draws. A texture's
// content version tells the frame that made it: each frame is bracketed by
// two textures made for the purpose.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/SceneTransition.h"
#include "framework/SceneTransitionFadeBlack.h"
#include "framework/TaskRender.h"
#include "game/display/GameOnItsData.h"
#include "game/display/GameScreens.h"
#include "game/display/ScreenChanges.h"
#include "graphics/GLTextureID.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "graphics/Renderer.h"
#include "main/MapNodeKinds.h"
#include "math/Random.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/SceneCloset.h"
#include "scenes/SceneShop.h"
#include "scenes/SceneTransitionTip.h"
#include "scenes/TransitionBackground.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
using namespace ScreenChanges;

// Time enough for a tip to make the textures ahead before its time is over.
const int TIP_SLACK_MS = 500;

struct Change
{
    const char* label;
    Click make;
    // Behind a cover: the screen is built in a frame before the one that draws it.
    bool covered;
};

class FirstFrameTextures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartGame("first-frame-textures");
        if (m_Started)
            AddScreenPlayer();
    }

    void StartGame(const char* home)
    {
        // Texture names the game before released with its context: deleted
        // at the next frame's start, they would take this game's new ones.
        GLTextureID::DeleteQueuedNames();
        UseScratchHome(home);
        std::shared_ptr<DataFolderApp> app;
        StartGameOnItsData(app, m_PreviousFolder);
        if (HasFatalFailure())
            return;
        Random::CreateInstance(20261226);
        ASSERT_TRUE(app->m_Renderer && app->m_GameWindow && app->m_TaskManager && app->m_SceneManager);
        m_Started = true;
    }

    void TearDown() override
    {
        if (!m_Started)
            return;
        if (g_App && g_App->m_ResourceManager)
            g_App->m_ResourceManager->Stop();
        g_App.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        fs::current_path(m_PreviousFolder);
    }

    // A texture made now: every texture made or filled before has a lower
    // content version, every one after a higher.
    static uint64_t Mark()
    {
        ImageDataOpenGL mark(nullptr, "mark", 1, 1, 1, 1, true, false);
        EXPECT_TRUE(g_App->m_Renderer->MakeTexture(mark));
        return mark.GetContentVersion();
    }

    // The pictures the scene's next frame draws, shown as if visible.
    static std::vector<std::shared_ptr<ImageData>> Drawn(Scene* scene)
    {
        std::vector<std::shared_ptr<ImageData>> drawn;
        const bool wasVisible = scene->IsVisible();
        scene->SetVisible(true);
        Graphics graphics(g_App->m_Renderer, nullptr);
        if (graphics.BeginBatch())
        {
            TaskRender::Render(nullptr, scene, graphics);
            for (unsigned i = 0; i < graphics.GetUsedSlices(); ++i)
                if (const std::shared_ptr<ImageData>& data = graphics.GetSlice(static_cast<int>(i)).m_ImageData)
                    if (std::find(drawn.begin(), drawn.end(), data) == drawn.end())
                        drawn.push_back(data);
            graphics.EndBatch();
        }
        scene->SetVisible(wasVisible);
        return drawn;
    }

    static bool MadeBetween(const std::shared_ptr<ImageData>& data, uint64_t after, uint64_t before)
    {
        auto* texture = dynamic_cast<ImageDataOpenGL*>(data.get());
        return texture && texture->GetTextureID() && texture->GetContentVersion() > after &&
               texture->GetContentVersion() < before;
    }

    // Makes the change on the scene shown and watches the new scene come. The
    // scene reached, or null.
    Scene* Play(Scene* from, const Change& change)
    {
        SCOPED_TRACE(change.label);
        EXPECT_TRUE(change.make(from));
        // The background transition's own picture is ready before its first frame.
        if (auto* background = dynamic_cast<TransitionBackground*>(g_App->m_SceneManager->GetSceneTransition()))
        {
            const std::shared_ptr<Image>& picture = background->GetBackground();
            EXPECT_TRUE(picture && picture->GetFrameCount() > 0) << "a chosen picture";
            if (picture && picture->GetFrameCount() > 0)
            {
                EXPECT_FALSE(g_App->m_Renderer->NeedsTexture(*picture->GetFrame(0)->GetImageData()))
                    << "the chosen picture has no texture before the transition's first frame";
            }
        }
        Scene* next = g_App->m_SceneManager->GetNextScene();
        EXPECT_TRUE(next && next != from);
        return next ? Watch(next, change.label, change.covered) : nullptr;
    }

    // Runs frames until the scene is current; checks its first frames as the
    // change's kind promises. The scene, or null when it did not come.
    Scene* Watch(Scene* next, const char* label, bool covered)
    {
        SCOPED_TRACE(label);
        SceneManager& manager = *g_App->m_SceneManager;
        SmartPtr<Scene> keep(next);
        std::vector<std::pair<std::string, std::string>> surely;
        bool drawnOnce = false;
        // The tip's time left when a frame first started with loading done.
        int tipLeftOnceLoaded = -1;
        for (int frame = 0; frame < 1000 && !(manager.GetCurrentScene() == next && !manager.GetSceneTransition());
             ++frame)
        {
            const bool wasNew = next->GetState() == SCENE_STATE_NEW;
            if (wasNew)
                surely = next->GetFirstDrawnPictures();
            const bool wasVisible = next->IsVisible();
            auto* tip = dynamic_cast<SceneTransitionTip*>(manager.GetSceneTransition());
            if (tip && tipLeftOnceLoaded < 0 && g_App->m_ResourceManager->IsComplete())
                tipLeftOnceLoaded = tip->GetTimeLeft();
            const uint64_t before = Mark();
            g_App->m_TaskManager->UpdateAllTasks(20);
            const uint64_t after = Mark();
            // Loaded well before its time is over, the tip has made the
            // textures meanwhile and builds the screen as its time ends.
            if (wasNew && next->GetState() != SCENE_STATE_NEW && tip && tipLeftOnceLoaded >= TIP_SLACK_MS)
            {
                EXPECT_GT(tip->GetTimeLeft(), -20) << "the tip ran past its time, loaded with " << tipLeftOnceLoaded
                                                   << " ms left";
            }
            if (wasNew && next->GetState() != SCENE_STATE_NEW && covered)
            {
                EXPECT_FALSE(next->IsVisible()) << "built behind the cover";
                size_t made = 0;
                for (const std::shared_ptr<ImageData>& data : Drawn(next))
                    made += MadeBetween(data, before, after);
                EXPECT_EQ(made, 0u) << "textures made in the frame that built the screen";
            }
            if (drawnOnce || wasVisible || !next->IsVisible())
                continue;
            drawnOnce = true;
            const std::vector<std::shared_ptr<ImageData>> drawn = Drawn(next);
            std::vector<std::string> madeThen;
            for (const std::shared_ptr<ImageData>& data : drawn)
                if (MadeBetween(data, before, after))
                    madeThen.push_back(data->GetName());
            if (covered)
            {
                EXPECT_TRUE(madeThen.empty()) << "made by the first frame, the first of " << madeThen.size() << ": "
                                              << (madeThen.empty() ? "" : madeThen[0]);
                continue;
            }
            EXPECT_FALSE(surely.empty()) << "nothing foreseen";
            for (const auto& [name, section] : surely)
            {
                std::shared_ptr<Image> image = g_App->m_ResourceManager->GetImage(name, section);
                // The frame a described sprite shows first.
                EXPECT_TRUE(image && image->GetFrameCount() > 0) << name;
                if (image && image->GetFrameCount() > 0)
                {
                    const std::shared_ptr<ImageData> data = image->GetFrame(0)->GetImageData();
                    EXPECT_NE(std::find(drawn.begin(), drawn.end(), data), drawn.end())
                        << name << " of " << section << " is foreseen but not drawn by the first frame";
                    EXPECT_FALSE(MadeBetween(data, before, after))
                        << name << " of " << section << " was made by the first frame";
                }
            }
        }
        EXPECT_TRUE(drawnOnce) << "the new screen was never drawn";
        EXPECT_EQ(manager.GetCurrentScene(), next);
        return manager.GetCurrentScene() == next ? next : nullptr;
    }

    void Walk(const std::vector<Change>& changes)
    {
        Scene* scene = ShowGameScreen(GameScreens()[0], 30);
        ASSERT_TRUE(scene);
        for (const Change& change : changes)
        {
            scene = Play(scene, change);
            ASSERT_TRUE(scene) << change.label;
            for (int i = 0; i < 30; ++i)
                g_App->m_TaskManager->UpdateAllTasks(20);
        }
    }

    fs::path m_PreviousFolder;
    bool m_Started = false;
};

// The game's start, from its splash screen: the loading screen and then the
// menu come behind the black of the fade transitions.
class FirstFrameTexturesFromTheStart : public FirstFrameTextures
{
protected:
    void SetUp() override { StartGame("first-frame-textures-start"); }
};

TEST_F(FirstFrameTextures, TheQuestsScreensFindTheirFirstFramesTexturesMadeThroughEveryTransition)
{
    Walk({
        {"menu to world map", MenuToWorldMap, false},
        {"world map to land 1", WorldMapToLand(1), false},
        {"land 1 to its shop", LaunchNode(NODE_SHOP), true},
        {"the shop to the wardrobe", Command<SceneShop>("BUTTON_WARDROBE"), false},
        {"the wardrobe to the shop", Command<SceneCloset>("DONE"), false},
        {"the shop to land 1", Command<SceneShop>("EXIT_SHOP"), false},
        {"land 1 to a classic level", LaunchNode(NODE_CLASSIC), true},
    });
}

TEST_F(FirstFrameTexturesFromTheStart, TheLoadingScreenAndTheMenuFindTheirFirstFramesTexturesMadeBehindTheBlack)
{
    SceneManager& manager = *g_App->m_SceneManager;
    for (const char* scene : {"SCENE_LOAD", "SCENE_SELECTION"})
    {
        for (int frame = 0; frame < 2000 && !(manager.GetNextScene() && manager.GetNextScene()->GetName() == scene);
             ++frame)
            g_App->m_TaskManager->UpdateAllTasks(20);
        Scene* next = manager.GetNextScene();
        ASSERT_TRUE(next && next->GetName() == scene) << scene << " never came";
        ASSERT_TRUE(dynamic_cast<SceneTransitionFadeBlack*>(manager.GetSceneTransition())) << scene;
        EXPECT_TRUE(Watch(next, scene, true));
    }
}

TEST_F(FirstFrameTextures, QuickPlayAndItsLevelFindTheirFirstFramesTexturesMade)
{
    Walk({{"menu to quick play", MenuToQuickPlay, false}, {"quick play to a level", QuickPlayToALevel, false}});
}
} // namespace
