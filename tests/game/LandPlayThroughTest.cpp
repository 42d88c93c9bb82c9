// Every land played through on the game's own data: from a first visit the
// avatar walks or teleports to each node as it opens, clicks it, sees its
// challenge start and comes back with it won, until only the boss is left,
// whose click starts the land's boss battle. So every map can be played.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/LandTravelFixture.h"
#include "scenes/LandTravelRules.h"

using namespace TZ2;
using namespace LandTravelTest;

namespace
{
const int TYPE_BOSS = 8;
const int TYPE_START = 11;

class LandPlayThroughTest : public LandTravelFixture, public ::testing::WithParamInterface<int>
{
protected:
    // The next node to play: an open, not completed node with a challenge;
    // the boss only when nothing else is left.
    int NextNode(SceneLandMap* map) const
    {
        int boss = -1;
        for (int k = 0; k < static_cast<int>(map->GetMapNodeSprites().size()); ++k)
        {
            MapNodeSprite* node = Node(map, k);
            if (node->m_NodeState != 1 || LandTravel::LaunchOf(node->GetType(), m_Land).kind == LandTravel::LAUNCH_NONE)
                continue;
            if (node->GetType() != TYPE_BOSS)
                return k;
            boss = k;
        }
        return boss;
    }

    // Every unlock the profile holds has reached its node on the map.
    bool Settled(SceneLandMap* map) const
    {
        for (int k = 0; k < static_cast<int>(map->GetMapNodeSprites().size()); ++k)
            if (Stored(k) == 1 && Node(map, k)->m_NodeState == 0)
                return false;
        return !map->GetAvatar()->IsMoving() && !map->IsMapBusy();
    }
};
} // namespace

TEST_P(LandPlayThroughTest, EachNodeIsReachedStartedAndWonUntilTheBossStarts)
{
    Start(GetParam());
    // The shop and casino introductions are behind the player: those nodes are passed through.
    m_Profile->SetSeenShopOpen();
    m_Profile->SetSeenArcadeOpen();
    m_Profile->SetSeenArcadeIntroLand2();
    m_Profile->SetSeenArcadeIntroLand3();
    SceneLandMap* map = Enter();
    ASSERT_TRUE(map);
    const int count = static_cast<int>(map->GetMapNodeSprites().size());
    ASSERT_GT(count, 0);
    int challenges = 0;
    for (int k = 0; k < count; ++k)
        challenges += LandTravel::LaunchOf(Node(map, k)->GetType(), m_Land).kind != LandTravel::LAUNCH_NONE &&
                      Node(map, k)->GetType() != 9 && Node(map, k)->GetType() != 10;

    std::set<int> played;
    bool bossStarted = false;
    for (int round = 0; round <= count && !bossStarted; ++round)
    {
        ASSERT_TRUE(RunUntil([&]() { return Settled(map); }, 8000)) << "round " << round;
        const int k = NextNode(map);
        ASSERT_GE(k, 0) << "nothing left to play before the boss, round " << round;
        MapNodeSprite* node = Node(map, k);
        SCOPED_TRACE("node " + std::to_string(k) + " (" + std::string(node->m_MapNodeData.m_Title) + ")");

        // Walk or teleport there, then click it again.
        map->OnNodeClicked(node);
        // The map follows each of its waypoints 30 percent slower than the walk.
        ASSERT_TRUE(RunUntil([&]() { return !map->GetAvatar()->IsMoving() && !map->IsMapBusy(); }, 40000));
        ASSERT_EQ(map->GetAvatar()->GetCurrentNode(), k) << "the node can be reached";
        map->OnNodeClicked(node);
        const LandTravel::Launch launch = LandTravel::LaunchOf(node->GetType(), m_Land);
        Scene* next = Manager().GetNextScene();
        ASSERT_TRUE(next) << "the click starts the challenge";
        EXPECT_EQ(next->GetName(), launch.scene);
        EXPECT_EQ(m_Profile->GetCurrentNode(), k);
        auto* game = dynamic_cast<LaunchedPlayScene*>(next);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->GetMode(), launch.mode);
        EXPECT_EQ(game->GetPalette(), m_Land);
        EXPECT_TRUE(game->IsQuestMode());
        if (node->GetType() == TYPE_BOSS)
        {
            bossStarted = true;
            break;
        }
        played.insert(k);
        ASSERT_EQ(RunUntilCurrent<LaunchedPlayScene>(), game);
        game->Win(0);
        map = RunUntilCurrent<SceneLandMap>();
        ASSERT_TRUE(map) << "back on the land";
        EXPECT_EQ(Stored(k), 3);
        EXPECT_EQ(map->GetAvatar()->GetCurrentNode(), k);
    }
    EXPECT_TRUE(bossStarted);
    EXPECT_EQ(static_cast<int>(played.size()) + 1, challenges) << "every level was played, then the boss";
    for (int k = 0; k < count; ++k)
    {
        if (Node(map, k)->GetType() == TYPE_START)
        {
            EXPECT_EQ(Stored(k), 3) << "the start is completed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lands, LandPlayThroughTest, ::testing::Range(1, 9),
                         [](const ::testing::TestParamInfo<int>& info) { return "Land" + std::to_string(info.param); });
