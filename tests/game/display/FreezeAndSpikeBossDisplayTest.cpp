// The snowman, ice cube and city battles as a developer starts them, on the
// game's own data and art in the suite's window (the profile stands on the
// boss's land, land 4 for the ice cube): a click made by xdotool on the launch
// screen starts each and confirms the boss intro, and the first attack is
// drawn (ice on blocks, a hanging spike); a seeded player clicking the
// biggest group wins through the victory's rain to the level complete
// dialog; a player who only pushes rows with the space bar reaches the score
// table and the retry dialog; against the snowman, the computer's board
// filled by pushes ends in victory. Pictures are kept in build/tests/artefacts/.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "game/display/BossBattleFixture.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardCityBoss.h"
#include "main/QuarrixAI.h"
#include "scenes/SceneGameAbombinableSnowmanBoss.h"
#include "scenes/SceneGameCityBoss.h"
#include "scenes/SceneGameIceCubeBoss.h"

using namespace TZ2;
using namespace BossTest;

namespace
{
// Each battle, and whether the computer plays against the player.
struct FreezeBattle
{
    Battle battle;
    bool versus;
};
const FreezeBattle BATTLES[] = {
    {{"snowman", "SCENE_GAME_ABOMBINABLESNOWMAN_BOSS", "BUTTON_PLAY_ABOMBINABLESNOWMAN_BOSS", 4,
      "scenegameabombinablesnowmanboss", "scenelandsnow"},
     true},
    // The ice cube's sounds come from the land's boss section, loaded when asked for.
    {{"icecube", "SCENE_GAME_ICECUBE_BOSS", "BUTTON_PLAY_ICECUBE_BOSS", 4, "scenegameicecubeboss", "scenelandsnow"},
     false},
    {{"city", "SCENE_GAME_CITY_BOSS", "BUTTON_PLAY_CITY_BOSS", 3, "scenegamecityboss", "scenelandcity"}, false},
};
void PrintTo(const FreezeBattle& battle, std::ostream* out) { *out << battle.battle.name; }
std::string ParamName(const ::testing::TestParamInfo<FreezeBattle>& info) { return info.param.battle.name; }

class FreezeSpikeDisplay : public BattleDisplay, public ::testing::WithParamInterface<FreezeBattle>
{
protected:
    static void SetUpTestSuite() { OpenWindow("Quarrix snowman ice cube and city battles"); }

    void RegisterBattles(ObjectFactory& factory) override
    {
        factory.SetFactory("SceneGameAbombinableSnowmanBoss",
                           std::make_shared<NodeFactory<Counting<SceneGameAbombinableSnowmanBoss>>>());
        factory.SetFactory("SceneGameIceCubeBoss", std::make_shared<NodeFactory<Counting<SceneGameIceCubeBoss>>>());
        factory.SetFactory("SceneGameCityBoss", std::make_shared<NodeFactory<Counting<SceneGameCityBoss>>>());
    }

    const Battle& TheBattle() const { return GetParam().battle; }

    // At the launch screen's level.
    SceneGameBossBase* EnterBattle() { return BattleDisplay::EnterBattle<SceneGameBossBase>(TheBattle(), 5); }

    static int Frozen(GameBoardBase* board)
    {
        return CountCells(board, [&](int row, int column) { return board->GetBlockSprite(row, column)->IsFrozen(); });
    }
    static int Spikes(GameBoardBase* board)
    {
        return CountCells(board,
                          [&](int row, int column) { return IsAnIcicleBlock(board->GetGridValue(row, column)); });
    }
};
} // namespace

TEST_P(FreezeSpikeDisplay, TheLaunchButtonStartsTheBattleTheIntroIsConfirmedAndTheFirstAttackIsDrawn)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = LaunchByClicks<SceneGameBossBase>(TheBattle());
    ASSERT_TRUE(dynamic_cast<iCountsAttacks*>(boss)) << "the counting battle";
    EXPECT_EQ(boss->m_Level, 5) << "at the launch screen's level";
    if (GetParam().versus)
    {
        ASSERT_EQ(boss->GetBoards().size(), 2u);
        auto* lines = boss->GetChild("CONSOLE_LINES_LEFT", true);
        ASSERT_TRUE(lines);
        EXPECT_FALSE(lines->IsVisible()) << "no lines left against the computer";
        ASSERT_TRUE(boss->GetComputerOpponent());
        EXPECT_TRUE(boss->GetComputerOpponent()->IsRunning()) << "the computer plays";
    }

    // Half the timer with its random extra; then the wind-up and the attack.
    GameBoardBase* board = boss->GetBoards().at(0).get();
    ASSERT_TRUE(FramesUntil([&] { return Attacks(boss) > 0; }, 600));
    // The spike's slide ends in 200 ms.
    for (int i = 0; i < 12; ++i)
        Frame();
    if (dynamic_cast<GameBoardCityBoss*>(board))
    {
        EXPECT_GE(Spikes(board), 1) << "a spike hangs from the top";
    }
    else
    {
        EXPECT_GE(Frozen(board), 1) << "ice on blocks";
        if (GetParam().versus)
        {
            EXPECT_EQ(Frozen(boss->GetBoards().at(1).get()), 0) << "the computer's board is never attacked";
        }
    }
    const Shot shot;
    Keep(shot, Picture(TheBattle(), "attack"));
    // The boss stands drawn where its sprite is (its attack has played out
    // before the 480 ms delay ends): not the backdrop's black.
    Sprite* sprite = boss->GetBossSprite(boss->GetCurrentBossAnimationState());
    ASSERT_TRUE(sprite && sprite->IsVisible());
    int lit = 0;
    const int left = static_cast<int>(sprite->GetScreenX()), top = static_cast<int>(sprite->GetScreenY());
    for (int y = std::max(top, 0); y < std::min(top + 150, HEIGHT); y += 2)
        for (int x = std::max(left, 0); x < std::min(left + 150, WIDTH); x += 2)
        {
            const Rgb c = shot.At(x, y);
            lit += c.r + c.g + c.b > 60;
        }
    EXPECT_GT(lit, 500) << "the boss";
}

TEST_P(FreezeSpikeDisplay, APlayerClickingTheBiggestGroupWinsThroughTheRainToTheLevelCompleteDialog)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    SceneGameBossBase* boss = EnterBattle();
    ASSERT_TRUE(boss);
    PlayBiggestGroups(boss);
    ExpectTheVictory(boss, TheBattle(), true);
    EXPECT_GT(Attacks(boss), 0) << "the boss attacked meanwhile";
}

TEST_P(FreezeSpikeDisplay, APlayerWhoOnlyPushesRowsReachesTheScoreTableAndTheRetryDialog)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    SceneGameBossBase* boss = EnterBattle();
    ASSERT_TRUE(boss);
    LoseByPushingRows(boss, TheBattle());
}

INSTANTIATE_TEST_SUITE_P(Battles, FreezeSpikeDisplay, ::testing::ValuesIn(BATTLES), ParamName);

// Against the snowman the player wins when the computer's board overflows.
class SnowmanVersusDisplay : public FreezeSpikeDisplay
{
};

TEST_P(SnowmanVersusDisplay, TheComputersBoardFilledByPushesEndsInVictory)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    SceneGameBossBase* boss = EnterBattle();
    ASSERT_TRUE(boss);
    ASSERT_EQ(boss->GetBoards().size(), 2u);
    GameBoardBase* computer = boss->GetBoards().at(1).get();
    ASSERT_TRUE(computer->IsAI());
    for (int frame = 0; frame < 3000 && boss->GetState() == eGameState::PLAYING; ++frame)
    {
        if (frame % 6 == 0)
            computer->PushUpRowFromSpaceBar();
        Frame(frame % 25 == 0);
    }
    ASSERT_EQ(boss->GetState(), eGameState::LEVEL_COMPLETE) << "the computer's overflow is the player's win";
    ASSERT_TRUE(FramesUntil([&] { return boss->GetChild("OTJ_BLOCK_SPIN_0", true) != nullptr; }, 1500, false))
        << "the rain";
}

INSTANTIATE_TEST_SUITE_P(Snowman, SnowmanVersusDisplay, ::testing::Values(BATTLES[0]), ParamName);
