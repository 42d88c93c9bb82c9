// The land map's notices and the boss victory drawn from the game's real data
// in a real window, as a player sees them. Each picture is kept in the build
// tree's test output.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "core/TaskManager.h"
#include "dialogs/DialogLandIntro.h"
#include "dialogs/DialogMapItemIntro.h"
#include "dialogs/DialogQuickPlayUnlock.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "framework/TaskRender.h"
#include "game/RecordingPlayScene.h"
#include "graphics/Graphics.h"
#include "game/display/GameOnItsData.h"
#include "game/display/GameTreePicture.h"
#include "graphics/Renderer.h"
#include "main/AvatarSprite.h"
#include "main/QuarrixApp.h"
#include "math/Random.h"
#include "node/GameTree.h"
#include "media/display/SuiteWindow.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneGameBossBase.h"
#include "sprite/Sprite.h"
#include "support/Wait.h"
#include "window/GameWindow.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// A boss battle reduced to its victory: a boss sprite and the avatar; the
// level complete dialog stays shut.
class RainScene : public PlainPlayScene<SceneGameBossBase>
{
public:
    // The overrides empty out the attack, its animation, the fade-out and the level complete
    // dialog, so nothing but the victory rain itself changes what the pictures show.
    void DoBossAttack() override {}
    void AnimateBossAttack(int, Point_t<float>) override {}
    void FadeOutGameElements() override {}
    void ShowQuestLevelCompleteDialog() override {}

    // Must run after the scenegamebase section has loaded, since both images come from it. The
    // boss is added before the avatar, and both must be children before StartOdeToJoy is called.
    void Populate(ResourceManager& resources)
    {
        SetDimension(1024.0f, 768.0f);
        SetImage(resources.GetImage("GAMEPLAY_BACKGROUND", "scenegamebase"));
        // The local pointer gives up its hold when Populate returns, so from then on the sprite
        // lives by being a child of the scene.
        SmartPtr<Sprite> boss(new Sprite(700.0f, 200.0f, resources.GetImage("OTJ_BLOCK_SPIN", "scenegamebase")));
        boss->SetName("Boss_OTJ");
        boss->SetScale(3.0f);
        boss->SetColor32(0xFFB040E0);
        boss->SetVisible(false);
        AddChild(boss.get());
        // Kept in a member as well as in the child list. The location needs the sprite's own size,
        // so it is built first: one 100 wide and 200 high would go to (70, 500).
        m_Avatar = new AvatarSprite(true, false, false);
        // Its feet at (120, 700).
        m_Avatar->SetLocation(120.0f - 0.5f * m_Avatar->GetWidth(), 700.0f - m_Avatar->GetHeight());
        AddChild(m_Avatar.get());
    }
};

// Each test starts the whole game on its data and ends with the headless backend and the old
// working folder back in place, so tests don't inherit a window or a folder from one another.
class VictoryAndNoticesDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::shared_ptr<SplashlessApp> app;
        StartGameOnItsData(app, m_PreviousFolder);
        // A fatal assertion inside StartGameOnItsData returns only from that function, so SetUp
        // has to look for the failure itself before it touches app.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(app->m_Renderer && app->m_GameWindow && app->m_ResourceManager);
    }

    // The order matters: the scene goes while the application still exists, the application goes
    // while its window backend is still installed, and only then does the headless backend take
    // over.
    void TearDown() override
    {
        m_Scene.reset();
        g_App.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        fs::current_path(m_PreviousFolder);
    }

    // The result of the wait is not looked at; the assertion after it reports a scene that did not
    // come to the front within 20 seconds. A fatal failure here returns from Show only.
    void Show(const SmartPtr<Scene>& scene, const std::string& name)
    {
        m_Scene = scene;
        g_App->m_SceneManager->AddScene(name, m_Scene);
        g_App->m_SceneManager->GotoScene(name);
        // Until the scene is in front on its own, not under a transition.
        TestSupport::WaitForMs([&] { return g_App->m_SceneManager->GetCurrentScene() == m_Scene.get(); },
                               [] { g_App->m_TaskManager->Update(); }, 20000);
        ASSERT_EQ(g_App->m_SceneManager->GetCurrentScene(), m_Scene.get()) << name << " is not in front";
        Frames(200);
    }

    // Loading moves on through the task manager, so the wait keeps updating it for up to 60
    // seconds. A timeout is a non-fatal failure that names the section.
    void Load(const char* section)
    {
        EXPECT_TRUE(TestSupport::WaitForMs([&] { return !g_App->m_ResourceManager->WaitingFor(section, true); },
                                           [] { g_App->m_TaskManager->Update(); }, 60000))
            << section;
    }

    // Frames on the real clock for about ms.
    void Frames(uint32_t ms)
    {
        // The unsigned difference stays right even if the millisecond counter wraps. The last
        // update may run past ms, so the time is a minimum.
        const uint32_t start = Platform::GetMilliseconds();
        while (Platform::GetMilliseconds() - start < ms)
            g_App->m_TaskManager->Update();
    }

    // The game tree drawn over magenta and kept as a picture; 0xRRGGBB rows from the top.
    std::vector<uint32_t> Draw(const std::string& picture)
    {
        return DrawGameTree(picture, g_App->m_GameWindow->GetWidth(), g_App->m_GameWindow->GetHeight());
    }

    // Fractions are cut off and a row is taken as 1024 pixels: (600, 20) reads index 20 * 1024 +
    // 600 = 21080. There is no range check, so callers keep the point inside the picture.
    static uint32_t At(const std::vector<uint32_t>& pixels, float x, float y)
    {
        return pixels[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
    }

    // Channel 0 is red, 1 green and 2 blue. For 0xB040E0 and channel 1 the shift is 8, which
    // leaves 0xB040, and the mask gives 0x40, or 64.
    static int Channel(uint32_t rgb, int channel) { return static_cast<int>(rgb >> (16 - 8 * channel)) & 0xFF; }

    SmartPtr<Scene> m_Scene;
    fs::path m_PreviousFolder;
};
} // namespace

TEST_F(VictoryAndNoticesDisplay, TheNoticesShowTheirPictureAndTextOverTheMap)
{
    Show(SmartPtr<Scene>(new Scene(g_App->m_SceneManager)), "SCENE_NOTICES");
    auto* unlock = dynamic_cast<DialogQuickPlayUnlock*>(m_Scene->ConstructDialog("DIALOG_QP_UNLOCK"));
    ASSERT_TRUE(unlock);
    m_Scene->ActivateDialog(unlock);
    unlock->SetModeToBeUnlocked(eGameMode::RELAPSE);
    Frames(900);
    std::vector<uint32_t> pixels = Draw("notice_quickplay_unlock_relapse");
    auto* lock = dynamic_cast<Sprite*>(unlock->GetChild("LOCK_IMAGE", true));
    ASSERT_TRUE(lock);
    // Samples 60% of the way down the lock, converted from the sprite's own coordinates to the
    // window's because the picture is indexed by window pixels.
    const Point_t<float> middle = lock->ToGlobal(lock->GetWidth() / 2, lock->GetHeight() * 0.6f);
    const uint32_t green = At(pixels, middle.x, middle.y);
    EXPECT_GT(Channel(green, 1), Channel(green, 0) + 40) << std::hex << green << ": relapse's green drop";
    // Taken away before the next notice is built, so that each picture shows one dialog.
    m_Scene->RemoveDialog("DIALOG_QP_UNLOCK");

    auto* intro = dynamic_cast<DialogLandIntro*>(m_Scene->ConstructDialog("DIALOG_LAND_INTRO"));
    ASSERT_TRUE(intro);
    // The land is set before activation here, while the other two dialogs get their mode or land
    // number after it.
    intro->SetInformation(2);
    m_Scene->ActivateDialog(intro);
    Frames(900);
    pixels = Draw("notice_land_intro_2");
    auto* home = dynamic_cast<Sprite*>(intro->GetChild("BUTTON_HOME", true));
    ASSERT_TRUE(home);
    // A point 4 units above the dialog's lower edge. As y grows downwards, the button's bottom
    // must have the smaller y to be inside.
    const Point_t<float> bottom = intro->ToGlobal(intro->GetWidth() / 2, intro->GetHeight() - 4);
    EXPECT_LT(home->ToGlobal(0, home->GetHeight()).y, bottom.y) << "the button stays inside the grown dialog";
    m_Scene->RemoveDialog("DIALOG_LAND_INTRO");

    auto* arcade = dynamic_cast<DialogMapItemIntro*>(m_Scene->ConstructDialog("DIALOG_NEW_ARCADE"));
    ASSERT_TRUE(arcade);
    m_Scene->ActivateDialog(arcade);
    arcade->SetArcadeOpenLandNumber(3);
    Frames(900);
    // This notice is only kept as a picture; no pixel of it is compared.
    Draw("notice_new_arcade_3");
}

TEST_F(VictoryAndNoticesDisplay, TheRainFallsOverTheNightBackdropInTheBlocksTints)
{
    Load("scenegamebase");
    Load("fireworks");
    g_App->m_ResourceManager->WaitForLoadingComplete(10);
    // Seeded before the scene is built, so that random draws made while building it also come from
    // the fixed sequence.
    Random::CreateInstance(61);
    SmartPtr<RainScene> scene(new RainScene());
    scene->Populate(*g_App->m_ResourceManager);
    Show(scene, "SCENE_VICTORY_RAIN");
    scene->StartOdeToJoy();
    Frames(3021 + 5000);
    const std::vector<uint32_t> pixels = Draw("boss_victory_rain");

    // The night sky: dark and blue above the stars' band.
    const uint32_t sky = At(pixels, 600, 20);
    EXPECT_LT(Channel(sky, 0) + Channel(sky, 1), 160) << std::hex << sky;
    EXPECT_GE(Channel(sky, 2), Channel(sky, 0)) << std::hex << sky;
    // Some block in view shows its tint: a saturated pixel at its centre.
    int tinted = 0;
    for (int n = 0; n < 24; ++n)
    {
        auto* container = dynamic_cast<Sprite*>(scene->GetChild("OTJ_BLOCK_SPIN_" + std::to_string(n), true));
        ASSERT_TRUE(container);
        const Point_t<float> at = container->GetScreenLocation();
        // Blocks near or beyond the edge and blocks not fully opaque prove nothing about their
        // tint. The 10 pixel margin also keeps the lookup inside the 1024 by 768 picture.
        if (at.x < 10 || at.x > 1014 || at.y < 10 || at.y > 758 || container->GetColor().a < 1.0f)
            continue;
        const uint32_t rgb = At(pixels, at.x, at.y);
        const int hi = std::max({Channel(rgb, 0), Channel(rgb, 1), Channel(rgb, 2)});
        const int lo = std::min({Channel(rgb, 0), Channel(rgb, 1), Channel(rgb, 2)});
        // The comparison is made first and adds 0 or 1. A pixel of 0xB040E0 spreads from 64 to
        // 224, which is 160 and counts; a grey one spreads 0 and doesn't.
        tinted += hi - lo > 80;
    }
    EXPECT_GE(tinted, 3) << "blocks in view show their colours";

    // Every frame of the rain drawn whole: the level's backdrop under the
    // night sky is left out, and each frame shows the pixels of the same
    // frame drawn draw by draw.
    Renderer& renderer = *g_App->m_Renderer;
    const int width = g_App->m_GameWindow->GetWidth(), height = g_App->m_GameWindow->GetHeight();
    // Draws the current frame once, puts the count of drawn pixels in the second argument and
    // returns the frame's bytes. It leaves the shortcuts on, whichever way it drew.
    auto drawn = [&](bool shortcuts, double& pixels) {
        renderer.SetPixelExactShortcuts(shortcuts);
        // Taken and thrown away, so that the count read after the draw covers this draw alone.
        renderer.TakePixelsDrawn();
        // The render task is run directly instead of through the task manager, so the rain does
        // not move on between the two draws being compared.
        g_App->m_TaskRender->OnUpdate(0);
        pixels = renderer.TakePixelsDrawn();
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        glFinish();
        // Rows come from the bottom up, which is harmless as both pictures are read the same way.
        // Four bytes a pixel also leave no padding between rows.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        renderer.SetPixelExactShortcuts(true);
        return rgba;
    };
    // Off while frames are compared, so that each call has to draw its frame anew; turned on again
    // after the loop.
    renderer.SetRetainedFrames(false);
    const double screen = static_cast<double>(width) * height;
    for (int frame = 1; frame <= 12; ++frame)
    {
        g_App->m_TaskManager->UpdateAllTasks(20);
        double shortened = 0, plain = 0;
        const std::vector<uint8_t> quick = drawn(true, shortened);
        EXPECT_TRUE(quick == drawn(false, plain)) << "frame " << frame;
        // At 1024 by 768 a screen is 786432 pixels, so the shortcuts must save more than about
        // 707789 of them in each frame.
        EXPECT_LT(shortened, plain - 0.9 * screen) << "frame " << frame << ": a screen of pixels fewer";
    }
    renderer.SetRetainedFrames(true);
    scene.reset();
}
