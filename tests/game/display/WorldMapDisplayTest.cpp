// The world map as a player reaches it: the game started on its own data in
// a real window, the main menu's quest button clicked by xdotool, the world
// map drawn with the avatar on the jungle; a click on the land under the
// avatar opens the jungle's map, where a click on the start's neighbour
// walks the avatar there and a second one opens its classic level. Every
// wait is bounded and on the real clock, which is the game's here; the
// pictures stay in build/tests/artefacts/.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/TaskManager.h"
#include "framework/GameView.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "game/display/GameOnItsData.h"
#include "game/display/GameTreePicture.h"
#include "io/PlayerManager.h"
#include "main/AvatarSprite.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/ResourceManager.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneWorldMap.h"
#include "sprite/Button.h"
#include "support/TestSupport.h"
#include "support/WindowInput.h"
#include "window/GameWindow.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
const uint32_t WAIT_MS = 20000;

class WorldMapDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string home = UseScratchHome("world-map-display");
        // Windowed: at its default the full-screen setting letter-boxes the
        // picture for the display's size.
        fs::create_directories(home + "/config/quarrix");
        std::ofstream(home + "/config/quarrix/preferences.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<preferences>\n"
               "\t<string id=\"fullscreen\" value=\"#bool_false#\" />\n"
               "\t<string id=\"showpromos\" value=\"#bool_false#\" />\n</preferences>\n";
        std::shared_ptr<DataFolderApp> app;
        StartGameOnItsData(app, m_PreviousFolder);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(app->m_Renderer && app->m_GameWindow && app->m_PlayerManager);
        // Events reach the game as its own main() lets them; the title, with
        // the process's id, lets xdotool find this window among other suites'.
        Platform::SetSystemEventHandler(&GameView::HandleEvent);
        m_Title = "Quarrix world map " + std::to_string(getpid());
        app->m_GameWindow->SetTitle(m_Title);

        m_Player = std::make_shared<QuarrixPlayer>(UTF8String("Ann"));
        m_Player->SetSeenOpeningStory(true);
        m_Player->SetSeenLandIntro(1);
        m_Player->m_Coins = 1250;
        app->m_PlayerManager->AddPlayer(m_Player);
        ASSERT_EQ(app->m_PlayerManager->GetCurrentPlayer(), m_Player) << "a fresh folder has no other profile";

        ASSERT_TRUE(WaitUntil(
            [] { return Current() && Current()->GetName() == "SCENE_SELECTION" && Current()->IsActive(); }, 60000))
            << "the main menu comes after the start-up screens";
        ASSERT_TRUE(m_Input.Find(m_Title));
    }

    void TearDown() override
    {
        Platform::SetSystemEventHandler(Platform::SystemEventHandler());
        m_Player.reset();
        // A load in progress holds the application, which must not end on the loader's thread.
        if (g_App && g_App->m_ResourceManager)
            g_App->m_ResourceManager->Stop();
        g_App.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        fs::current_path(m_PreviousFolder);
    }

    static Scene* Current() { return g_App->m_SceneManager->GetCurrentScene(); }

    // The window's events, then a frame, on the real clock until the
    // condition holds, at most limit ms.
    static bool WaitUntil(const std::function<bool()>& done, uint32_t limit = WAIT_MS)
    {
        return TestSupport::WaitForMs(done, [] {
            while (Platform::DispatchOneSystemEvent())
            {
            }
            g_App->m_TaskManager->Update();
        }, static_cast<int>(limit));
    }

    static void Frames(uint32_t ms) { WaitUntil([] { return false; }, ms); }

    // A click in the middle of the button, or at a point, by xdotool.
    ::testing::AssertionResult ClickOn(Button* button)
    {
        return ClickOn(button->ToGlobal(button->GetWidth() / 2, button->GetHeight() / 2));
    }
    ::testing::AssertionResult ClickOn(const Point_t<float>& at)
    {
        return m_Input.Click(static_cast<int>(at.x), static_cast<int>(at.y));
    }

    // The mouse at the edge shows the scroll button there, whose click
    // scrolls the map; then the scroll is waited for.
    bool ScrollBy(SceneWorldMap* world, int edgeX, const char* name)
    {
        auto* button = dynamic_cast<Button*>(world->GetChild(name, true));
        if (!button)
            return false;
        EXPECT_TRUE(m_Input.MoveTo(512, 384));
        EXPECT_TRUE(WaitUntil([&] { return !button->IsVisible(); })) << name << " hides off the edge";
        EXPECT_TRUE(m_Input.MoveTo(edgeX, 384));
        EXPECT_TRUE(WaitUntil([&] { return button->IsVisible(); })) << name << " shows at the edge";
        EXPECT_TRUE(ClickOn(button));
        return WaitUntil([&] { return world->IsScrolling(); }) && WaitUntil([&] { return !world->IsScrolling(); });
    }

    std::vector<uint32_t> Draw(const std::string& picture)
    {
        return DrawGameTree(picture, g_App->m_GameWindow->GetWidth(), g_App->m_GameWindow->GetHeight(), true);
    }

    std::shared_ptr<QuarrixPlayer> m_Player;
    std::string m_Title;
    TestSupport::WindowInput m_Input;
    fs::path m_PreviousFolder;
};

// The share of sampled pixels in the rectangle for which the test holds.
double Share(const std::vector<uint32_t>& pixels, int left, int top, int right, int bottom,
             const std::function<bool(int r, int g, int b)>& test)
{
    int hits = 0, samples = 0;
    for (int y = top; y < bottom; y += 8)
        for (int x = left; x < right; x += 8)
        {
            const uint32_t p = pixels[static_cast<size_t>(y) * 1024 + x];
            hits += test((p >> 16) & 255, (p >> 8) & 255, p & 255);
            ++samples;
        }
    return samples ? static_cast<double>(hits) / samples : 0.0;
}
} // namespace

TEST_F(WorldMapDisplay, TheQuestButtonShowsTheWorldMapWhoseLandOpensItsMapWhereAClickedNodeIsWalkedToAndPlayed)
{
    auto* quest = dynamic_cast<Button*>(Current()->GetChild("BUTTON_PLAY_QUEST", true));
    ASSERT_TRUE(quest);
    ASSERT_TRUE(WaitUntil([&] { return quest->IsEnabled(); })) << "the menu's intro lets the buttons go";
    ASSERT_TRUE(ClickOn(quest));
    ASSERT_TRUE(WaitUntil([] { return Current() && Current()->GetName() != "SCENE_SELECTION"; }))
        << "the quest button leaves the menu";
    SceneWorldMap* world = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        world = dynamic_cast<SceneWorldMap*>(Current());
        return world && world->IsActive();
    })) << "the world map follows the tip";
    ASSERT_TRUE(world->GetAvatar());
    EXPECT_EQ(world->GetAvatar()->GetCurrentNode(), 0) << "at the only open land";
    EXPECT_EQ(world->GetMapItemsContainer()->GetX(), 0.0f);
    Frames(1500);
    const std::vector<uint32_t> map = Draw("world-map");
    // The sea: blue over most of the open water at the top.
    EXPECT_GT(Share(map, 240, 80, 1000, 160, [](int r, int g, int b) { return b > r + 40 && b > g; }), 0.6);
    // The jungle's badge in colour, the city's greyed by its lock.
    Button* jungle = world->GetLandButton(1);
    Button* city = world->GetLandButton(3);
    ASSERT_TRUE(jungle && city);
    EXPECT_TRUE(jungle->IsEnabled());
    EXPECT_FALSE(city->IsEnabled());
    auto saturated = [](int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}) > 60; };
    const int cx = static_cast<int>(city->GetX()), cy = static_cast<int>(city->GetY());
    EXPECT_LT(Share(map, cx - 40, cy + 2, cx + 40, cy + 60, saturated), 0.25) << "the locked city is grey";
    const int jx = static_cast<int>(jungle->GetX()), jy = static_cast<int>(jungle->GetY());
    EXPECT_GT(Share(map, jx - 70, jy - 70, jx + 70, jy - 45, saturated), 0.3) << "the jungle's ribbon";

    // The second screen, with the far lands locked and the fog over the last.
    ASSERT_TRUE(ScrollBy(world, 1015, "MAP_SCROLL_RIGHT")) << "the right edge scrolls the map";
    EXPECT_EQ(world->GetMapItemsContainer()->GetX(), -1024.0f);
    Frames(800);
    Draw("world-map-second-screen");
    ASSERT_TRUE(ScrollBy(world, 8, "MAP_SCROLL_LEFT")) << "and the left edge back";
    EXPECT_EQ(world->GetMapItemsContainer()->GetX(), 0.0f);

    ASSERT_TRUE(ClickOn(jungle));
    ASSERT_TRUE(WaitUntil([] {
        return g_App->m_SceneManager->GetNextScene() || (Current() && Current()->GetName() != "SCENE_WORLD_MAP");
    }))
        << "the land under the avatar opens";
    SceneLandMap* land = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        land = dynamic_cast<SceneLandMap*>(Current());
        return land && land->IsActive();
    })) << "the jungle's map follows the tip";
    EXPECT_EQ(land->GetName(), "SCENE_LAND_1");
    EXPECT_EQ(land->GetMapNumber(), 1);
    EXPECT_EQ(m_Player->m_CurrentLand, 1);
    EXPECT_FALSE(g_App->m_SceneManager->GetScene("SCENE_WORLD_MAP")) << "the world map left the scene manager";
    Frames(1000);
    const std::vector<uint32_t> jungleMap = Draw("world-map-land-1");
    EXPECT_GT(Share(jungleMap, 240, 120, 1000, 680, [](int r, int g, int b) { return g > r && g > b; }), 0.5)
        << "the jungle's green";

    // On into the jungle: the start's neighbour opens, a click walks the
    // avatar there and a second click opens its classic level.
    AvatarSprite* avatar = land->GetAvatar();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->GetCurrentNode(), 0) << "a first visit starts at the start";
    ASSERT_GT(land->GetMapNodeSprites().size(), 1u);
    MapNodeSprite* neighbour = land->GetMapNodeSprites()[1].get();
    ASSERT_TRUE(WaitUntil([&] { return neighbour->m_NodeState == 1 && !land->IsMapBusy(); }))
        << "the start's neighbour opens";
    // Where the node shows now: the map follows the avatar.
    auto onScreen = [&] { return Point_t<float>(neighbour->GetScreenX(), neighbour->GetScreenY()); };
    const float startX = avatar->GetX();
    ASSERT_TRUE(ClickOn(onScreen()));
    ASSERT_TRUE(WaitUntil([&] { return avatar->IsMoving(); })) << "the click starts no walk";
    Frames(static_cast<uint32_t>(AvatarSprite::WalkDuration(*avatar->GetPath(0, 1), false) / 2));
    EXPECT_TRUE(avatar->IsMoving());
    EXPECT_GT(avatar->GetX(), startX + 20.0f) << "on its way";
    Draw("world-map-land-1-walk");
    ASSERT_TRUE(WaitUntil([&] { return !avatar->IsMoving() && !land->IsMapBusy(); }));
    EXPECT_EQ(avatar->GetCurrentNode(), 1);
    EXPECT_EQ(m_Player->GetCurrentNode(), 1);

    SceneGameBase* game = nullptr;
    ASSERT_TRUE(ClickOn(onScreen()));
    ASSERT_TRUE(WaitUntil([] {
        return g_App->m_SceneManager->GetNextScene() || (Current() && Current()->GetName() != "SCENE_LAND_1");
    })) << "the second click opens no level";
    ASSERT_TRUE(WaitUntil([&] {
        game = dynamic_cast<SceneGameBase*>(Current());
        return game && game->IsActive();
    })) << "the level follows its transition";
    EXPECT_EQ(game->GetName(), "SCENE_GAME_CLASSIC");
    EXPECT_TRUE(game->IsQuestMode());
    EXPECT_EQ(game->GetPalette(), 1);
    EXPECT_EQ(game->GetLevelRecord().m_NodeNumber, 2);
    Frames(1500);
    Draw("world-map-land-1-classic-level");
}
