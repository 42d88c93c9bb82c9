// Land 1 on the game's own data and art, drawn in the suite's window: the
// land's picture fills the screen behind the coin plate, which shows the
// profile's coins. The picture is kept with the test pictures.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/SceneManager.h"
#include "game/display/LandMapDisplayFixture.h"
#include "io/DataManager.h"
#include "io/PlayerManager.h"
#include "input/MouseMessageData.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixApp.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceSection.h"
#include "scenes/SceneLandMap.h"
#include "sprite/Sprite.h"
#include "utils/GameConstants.h"

using namespace TZ2;

namespace
{
class LandMapDisplay : public LandMapDisplayFixture<>
{
protected:
    static void SetUpTestSuite() { SuiteWindow::Open("Quarrix land map"); }
};
} // namespace

TEST_F(LandMapDisplay, LandOneShowsItsPictureAndTheCoins)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    for (const char* section : {"default", "scenelandmap", "avatarsmall", "scenelandjungle"})
        Load(section);
    g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
    auto profile = std::make_shared<QuarrixPlayer>("Ann");
    profile->m_CurrentLand = 1;
    profile->m_Coins = 4321;
    profile->SetSeenLandIntro(1);
    g_App->m_PlayerManager->AddPlayer(profile);

    SceneLandMap* map = EnterLand(1, 5);
    ASSERT_TRUE(map);
    const Shot shot;
    // Kept with the game's other screenshots.
    KeepShot(shot, "game-land-1");

    // The land's first screen fills the view, away from the plate and the button.
    ASSERT_TRUE(m_Resources->GetImage("MAP_SCREEN_0_0", "scenelandjungle"));
    int greener = 0, samples = 0;
    for (int y = 120; y < 680; y += 40)
        for (int x = 40; x < 820; x += 40)
        {
            const Rgb c = shot.At(x, y);
            ++samples;
            greener += c.g > c.r && c.g > c.b;
        }
    EXPECT_GT(greener, samples * 3 / 4) << "the jungle's green fills the screen";

    // The coin plate with its digits in white.
    Sprite* plate = dynamic_cast<Sprite*>(map->GetChild("COINS", true));
    ASSERT_TRUE(plate);
    const int px = static_cast<int>(plate->GetScreenX()), py = static_cast<int>(plate->GetScreenY());
    int white = 0;
    for (int y = py + 8; y < py + 52; ++y)
        for (int x = px + 60; x < px + 190; ++x)
        {
            const Rgb c = shot.At(x, y);
            white += c.r > 220 && c.g > 220 && c.b > 220;
        }
    EXPECT_GT(white, 60) << "the coins are written on the plate";
}

// Land 1 with progress: the start and two levels completed, their neighbour
// open, the rest locked under their covers; the mouse over the open node
// shows its title plate. Both pictures are kept with the test pictures.
TEST_F(LandMapDisplay, LandOneShowsItsNodesByStateAndATitleOnHover)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    for (const char* section : {"default", "scenelandmap", "avatarsmall", "scenelandjungle"})
        Load(section);
    g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
    auto profile = std::make_shared<QuarrixPlayer>("Ann");
    profile->m_CurrentLand = 1;
    profile->m_Coins = 4321;
    profile->SetSeenLandIntro(1);
    const int states[] = {3, 3, 3, 1};
    for (int k = 0; k < 22; ++k)
        profile->SetMapNodeState(1, k, k < 4 ? states[k] : 0, true);
    profile->SetCurrentNode(2);
    g_App->m_PlayerManager->AddPlayer(profile);

    SceneLandMap* map = EnterLand(1, 10);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->GetMapNodeSprites().size(), 22u);
    auto at = [&](int k) {
        MapNodeSprite* node = map->GetMapNodeSprites()[k].get();
        return std::make_pair(static_cast<int>(node->GetScreenX()), static_cast<int>(node->GetScreenY()));
    };
    // Gold where a completed icon stands, an undimmed icon on the open node,
    // a dimmed one on a locked node.
    auto brightness = [](const Rgb& c) { return c.r + c.g + c.b; };
    {
        const Shot shot;
        KeepShot(shot, "game-land-1-nodes");
        const auto done = at(1), open = at(3), locked = at(5);
        int gold = 0;
        for (int y = done.second - 30; y <= done.second + 30; ++y)
            for (int x = done.first - 30; x <= done.first + 30; ++x)
            {
                const Rgb c = shot.At(x, y);
                gold += c.r > 180 && c.g > 140 && c.b < 120;
            }
        EXPECT_GT(gold, 600) << "the completed icon is gold";
        const Rgb lit = shot.At(open.first, open.second);
        const Rgb dim = shot.At(locked.first, locked.second);
        EXPECT_GT(brightness(lit), brightness(dim) + 60) << "the locked node is darkened";
        // The open node's cover is lifted; a locked node's is still there.
        EXPECT_FALSE(map->GetSpotTransitionOverlays()[3]->IsVisible());
        EXPECT_TRUE(map->GetSpotTransitionOverlays()[5]->IsVisible());
    }

    MapNodeSprite* open = map->GetMapNodeSprites()[3].get();
    open->OnMouseMoved(MouseMessageData(open->GetScreenX(), open->GetScreenY()));
    for (int i = 0; i < 15; ++i)
        Frame();
    ASSERT_TRUE(open->ShowingTitle());
    const Shot shot;
    KeepShot(shot, "game-land-1-title");
    // The plate stands above the node: dark slate with white letters.
    const int px = static_cast<int>(open->GetScreenX()), py = static_cast<int>(open->GetScreenY()) - 61;
    int slate = 0, white = 0;
    for (int y = py - 18; y <= py + 18; ++y)
        for (int x = px - 100; x <= px + 100; ++x)
        {
            const Rgb c = shot.At(x, y);
            slate += c.r < 90 && c.g < 90 && c.b < 90;
            white += c.r > 220 && c.g > 220 && c.b > 220;
        }
    EXPECT_GT(slate, 2000) << "the title plate shows";
    EXPECT_GT(white, 100) << "with its title";
}

// Land 1 with a single and a double challenge breaking open: their key
// blocks fade in over the nodes, break, and the bursts follow. A picture of
// the blocks and one of the bursts are kept with the test pictures.
TEST_F(LandMapDisplay, LandOneShowsNodesBreakingOpen)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    for (const char* section : {"default", "scenelandmap", "avatarsmall", "scenelandjungle"})
        Load(section);
    g_App->m_PlayerManager = std::make_shared<PlayerManager>(false, "1");
    auto profile = std::make_shared<QuarrixPlayer>("Ann");
    profile->m_CurrentLand = 1;
    profile->SetSeenLandIntro(1);
    // The start and the first level completed, the avatar on the second: nothing opens by itself.
    const int states[] = {3, 3, 1};
    for (int k = 0; k < 22; ++k)
        profile->SetMapNodeState(1, k, k < 3 ? states[k] : 0, true);
    profile->SetCurrentNode(2);
    g_App->m_PlayerManager->AddPlayer(profile);

    SceneLandMap* map = EnterLand(1, 10);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->GetMapNodeSprites().size(), 22u);
    // Node 4 is a strategy level, node 6 a double classic.
    MapNodeSprite* single = map->GetMapNodeSprites()[3].get();
    MapNodeSprite* twin = map->GetMapNodeSprites()[5].get();
    ASSERT_EQ(single->GetType(), 2);
    ASSERT_EQ(twin->GetType(), 5);
    map->UnlockNode(3, true);
    map->UnlockNode(5, true);
    // Pixels of the key blocks' brown, or of the bursts' yellow and orange,
    // around a sprite drawn from its top left corner.
    auto count = [](const Shot& shot, Sprite* sprite, int size, bool burst) {
        const int left = static_cast<int>(sprite->GetScreenX()), top = static_cast<int>(sprite->GetScreenY());
        int found = 0;
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x)
            {
                const Rgb c = shot.At(x, y);
                if (burst)
                    found += c.r > 200 && c.g > 80 && c.b < 90;
                else
                    found += c.r > 100 && c.r < 170 && c.g > 80 && c.g < 130 && c.b > 60 && c.b < 120 &&
                             c.r > c.g && c.g > c.b;
            }
        return found;
    };

    // 500 ms for the covers, 1000 ms of fade-in, 200 ms of rest, then the blocks break.
    for (int t = 0; t < 1760; t += 20)
        Frame();
    {
        const Shot shot;
        KeepShot(shot, "game-land-1-unlock-blocks");
        EXPECT_EQ(single->m_NodeState, 0);
        EXPECT_GT(count(shot, single->m_KeyBlock1.get(), 230, false), 300) << "the single node's block";
        EXPECT_GT(count(shot, twin->m_KeyBlock1.get(), 230, false), 300) << "the double node's first block";
        EXPECT_GT(count(shot, twin->m_KeyBlock2.get(), 230, false), 300) << "and its second";
    }
    // The blocks broke after 8 frames; the bursts are at their height.
    for (int t = 1760; t < 2100; t += 20)
        Frame();
    {
        const Shot shot;
        KeepShot(shot, "game-land-1-unlock-burst");
        EXPECT_TRUE(single->m_BigPow1->IsVisible());
        EXPECT_TRUE(twin->m_BigPow2->IsVisible());
        EXPECT_GT(count(shot, single->m_BigPow1.get(), 182, true), 500) << "the single burst";
        EXPECT_GT(count(shot, twin->m_BigPow2.get(), 194, true), 500) << "the double burst";
    }
    for (int t = 2100; t < 2400; t += 20)
        Frame();
    EXPECT_EQ(single->m_NodeState, 1);
    EXPECT_EQ(twin->m_NodeState, 1);
}
