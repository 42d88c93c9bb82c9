// Land 1 on the game's own data and art, played as a player does: xdotool
// clicks the start's neighbour, the avatar walks there with the map
// following, and a second click on it opens the classic level in quest mode.
// The pictures are kept in build/tests/artefacts/ as land-1-walk.png and
// land-1-classic-level.png.
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/display/BossBattleFixture.h"
#include "io/DataManager.h"
#include "main/AvatarSprite.h"
#include "main/MapNodeSprite.h"
#include "main/QuarrixPlayer.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneLandMap.h"
#include "sprite/Sprite.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
class LandTravelDisplay : public BossTest::BattleDisplay
{
protected:
    static void SetUpTestSuite() { OpenWindow("Quarrix land travel"); }

    void RegisterBattles(ObjectFactory&) override {}

    void SetUpResources() override
    {
        BattleDisplay::SetUpResources();
        // No loader thread runs here, so the way into the level does not wait
        // for sections; the test loads them itself.
        const std::string scratch = TestSupport::MakeScratchDir("land-travel-display");
        std::ofstream(scratch + "/travel.xml") << R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="scenes">
  <FadeBlackTransition id="TRANSITION_BACKGROUND" wait="false" />
</Node></root>
)";
        g_App->m_DataManager->AddFile("properties/scenelandmap.xml");
        g_App->m_DataManager->AddFile("properties/avatar.xml");
        g_App->m_DataManager->AddFile(scratch + "/travel.xml");
        g_App->m_DataManager->Reload();
    }

    // xdotool's click on the node.
    ::testing::AssertionResult ClickNode(MapNodeSprite* node)
    {
        return m_Input.Click(static_cast<int>(node->GetScreenX()), static_cast<int>(node->GetScreenY()));
    }
};
} // namespace

TEST_F(LandTravelDisplay, AClickWalksToTheStartsNeighbourAndASecondOneOpensItsClassicLevel)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    for (const char* section :
         {"default", "scenelandmap", "avatarsmall", "scenelandjungle", "scenegamebase", "scenegameclassic"})
        Load(section);
    m_Profile->m_CurrentLand = 1;
    m_Profile->SetSeenLandIntro(1);
    m_Profile->SetMapNodeState(1, 0, 3, true);
    m_Profile->SetMapNodeState(1, 1, 1, true);
    m_Profile->SetCurrentNode(0);
    auto* map = dynamic_cast<SceneLandMap*>(m_Manager->CreateScene("SCENE_LAND_1"));
    ASSERT_TRUE(map);
    map->SetMapNumber(1);
    m_Manager->GotoScene(map);
    ASSERT_TRUE(FramesUntil([&] { return m_Manager->GetCurrentScene() == map; }, 50));
    AvatarSprite* avatar = map->GetAvatar();
    ASSERT_TRUE(avatar);
    ASSERT_EQ(avatar->GetCurrentNode(), 0);
    MapNodeSprite* neighbour = map->GetMapNodeSprites()[1].get();
    ASSERT_EQ(neighbour->m_NodeState, 1);
    ASSERT_TRUE(UseWindowInput());

    const float startX = avatar->GetX();
    ASSERT_TRUE(ClickNode(neighbour));
    ASSERT_TRUE(FramesUntil([&] { return avatar->IsMoving(); }, 50)) << "the click starts no walk";
    // Half-way there, on the clock.
    const int walk = AvatarSprite::WalkDuration(*avatar->GetPath(0, 1), false);
    for (int t = 0; t < walk / 2; t += 20)
        Frame();
    EXPECT_TRUE(avatar->IsMoving());
    EXPECT_GT(avatar->GetX(), startX + 20.0f) << "on its way";
    Keep(Shot(), "land-1-walk");
    ASSERT_TRUE(FramesUntil([&] { return !avatar->IsMoving() && !map->IsMapBusy(); }, 500));
    EXPECT_EQ(avatar->GetCurrentNode(), 1);
    EXPECT_EQ(m_Profile->GetCurrentNode(), 1);
    EXPECT_TRUE(neighbour->m_ClickToPlay->IsVisible()) << "its caption invites the click";
    Keep(Shot(), "land-1-arrived");

    SceneGameBase* game = nullptr;
    ASSERT_TRUE(ClickNode(neighbour));
    ASSERT_TRUE(FramesUntil([&] {
        game = dynamic_cast<SceneGameBase*>(m_Manager->GetCurrentScene());
        return game != nullptr;
    }, 500)) << "the second click opens no level";
    EXPECT_EQ(game->GetName(), "SCENE_GAME_CLASSIC");
    EXPECT_TRUE(game->IsQuestMode());
    EXPECT_EQ(game->GetPalette(), 1);
    EXPECT_EQ(game->GetMode(), eGameMode::CLASSIC);
    EXPECT_EQ(game->GetLevelRecord().m_NodeNumber, 2);
    EXPECT_EQ(game->GetLandNumber(), 1);
    for (int i = 0; i < 100; ++i)
        Frame();
    Keep(Shot(), "land-1-classic-level");
}
