// The block widow and water boss battles as a developer starts them, on the
// game's own data and art in the suite's window, the profile standing on the
// boss's land: a click made by xdotool on the launch screen starts the battle
// and confirms the boss intro, and a picture after the first attack is kept;
// a seeded player clicking the biggest group every 300 ms wins to the level
// complete dialog; a player who only pushes rows with the space bar reaches
// the score table and the retry dialog with the boss gloating. Pictures are
// kept in build/tests/artefacts/.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/display/BossBattleFixture.h"
#include "main/GameBoardBlockWidow.h"
#include "main/GameBoardWaterBoss.h"
#include "main/QuarrixAI.h"
#include "scenes/SceneGameBlockWidowBoss.h"
#include "scenes/SceneGameWaterBoss.h"
#include "sprite/Label.h"

using namespace TZ2;
using namespace BossTest;

namespace
{
typedef Counting<SceneGameBlockWidowBoss> CountingWidow;
typedef Counting<SceneGameWaterBoss> CountingWater;

const Battle WIDOW = {"blockwidow", "SCENE_GAME_BLOCKWIDOW_BOSS", "BUTTON_PLAY_BLOCKWIDOW_BOSS", 5,
                      "scenegameblockwidowboss", "scenelandgarden"};
const Battle WATER = {"water", "SCENE_GAME_WATER_BOSS", "BUTTON_PLAY_WATER_BOSS", 7, "scenegamewaterboss",
                      "scenelandbomb"};

class WidowWaterDisplay : public BattleDisplay
{
protected:
    static void SetUpTestSuite() { OpenWindow("Quarrix widow and water battles"); }

    void RegisterBattles(ObjectFactory& factory) override
    {
        factory.SetFactory("SceneGameBlockWidowBoss", std::make_shared<NodeFactory<CountingWidow>>());
        factory.SetFactory("SceneGameWaterBoss", std::make_shared<NodeFactory<CountingWater>>());
    }
};

int WebbedCells(GameBoardBase* board)
{
    auto* widow = dynamic_cast<GameBoardBlockWidow*>(board);
    return widow ? CountCells(board, [&](int row, int column) { return widow->IsWebbed(row, column); }) : 0;
}
} // namespace

TEST_F(WidowWaterDisplay, TheWidowBattleStartsFromTheLaunchScreenAgainstTheComputerAndWebsThePlayersBoard)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = LaunchByClicks<CountingWidow>(WIDOW);
    ASSERT_TRUE(boss);

    // The player's widow board on the left, the computer's relapse board on the right.
    ASSERT_EQ(boss->GetBoards().size(), 2u);
    GameBoardBase* player = boss->GetBoards()[0].get();
    GameBoardBase* computer = boss->GetBoards()[1].get();
    ASSERT_TRUE(dynamic_cast<GameBoardBlockWidow*>(player));
    EXPECT_FALSE(dynamic_cast<GameBoardBlockWidow*>(computer));
    EXPECT_FALSE(player->IsAI());
    EXPECT_TRUE(computer->IsAI());
    EXPECT_FLOAT_EQ(player->GetX(), 131.0f);
    EXPECT_FLOAT_EQ(computer->GetX(), 525.0f);
    EXPECT_FLOAT_EQ(player->GetY(), 143.0f);
    EXPECT_FLOAT_EQ(player->GetScale(), 0.68f);
    QuarrixAI* ai = boss->GetComputerOpponent();
    ASSERT_TRUE(ai);
    EXPECT_EQ(ai->GetMovementTime(), 500);
    EXPECT_EQ(ai->GetMovementRange(), 200);
    EXPECT_EQ(ai->GetDecisionTime(), 900);
    EXPECT_EQ(ai->GetDecisionRange(), 700);
    EXPECT_EQ(ai->GetStrategyLevel(), 4);
    auto* name = dynamic_cast<Label*>(boss->GetChild("PLAYER_NAME", true));
    ASSERT_TRUE(name);
    EXPECT_EQ(std::string(name->GetText()), "Ann");
    EXPECT_EQ(dynamic_cast<Sprite*>(boss->GetChild("BOSS_VS", true))->GetColor(),
              Color(SceneGameBlockWidowBoss::AI_TINT));
    EXPECT_FALSE(boss->GetChild("CONSOLE_LINES_LEFT", true)->IsVisible()) << "no lines-left counter";
    EXPECT_EQ(boss->GetAttackBaseTime(), 9000);
    EXPECT_EQ(boss->GetAttackParticleDelay(), 480);

    // 9000 ms with up to 4000 more, halved; then the wind-up and the attack.
    ASSERT_TRUE(FramesUntil([&] { return boss->m_Attacks > 0; }, 600));
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(WebbedCells(player), 9) << "one web on the player's board";
    EXPECT_EQ(WebbedCells(computer), 0);
    auto* widow = dynamic_cast<GameBoardBlockWidow*>(player);
    ASSERT_EQ(widow->GetSpiderWebs().size(), 1u);
    Keep(Shot(), "boss-blockwidow-attack");
    EXPECT_FALSE(boss->GetChild("CONSOLE_LINES_LEFT", true)->IsVisible());
}

TEST_F(WidowWaterDisplay, APlayerClickingTheBiggestGroupBeatsTheWidow)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = EnterBattle<CountingWidow>(WIDOW);
    ASSERT_TRUE(boss);
    PlayBiggestGroups(boss);
    ExpectTheVictory(boss, WIDOW, false);
    EXPECT_GT(boss->m_Attacks, 0) << "the widow attacked meanwhile";
}

TEST_F(WidowWaterDisplay, APlayerWhoOnlyPushesRowsLosesToTheWidow)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = EnterBattle<CountingWidow>(WIDOW);
    ASSERT_TRUE(boss);
    LoseByPushingRows(boss, WIDOW);
}

TEST_F(WidowWaterDisplay, TheWaterBattleStartsFromTheLaunchScreenAndItsAttackRaisesTheWater)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = LaunchByClicks<CountingWater>(WATER);
    ASSERT_TRUE(boss);
    ASSERT_EQ(boss->GetBoards().size(), 1u);
    auto* board = dynamic_cast<GameBoardWaterBoss*>(boss->GetBoards()[0].get());
    ASSERT_TRUE(board);
    EXPECT_FLOAT_EQ(board->GetX(), 242.0f);
    EXPECT_FLOAT_EQ(board->GetY(), 24.0f);
    EXPECT_FALSE(boss->GetComputerOpponent());
    EXPECT_EQ(boss->GetAttackBaseTime(), 10000);
    EXPECT_EQ(boss->GetAttackParticleDelay(), 40);
    EXPECT_EQ(board->GetNumberOfWaterLines(), 0);

    // 10000 ms with up to 4000 more, halved; the attack, then the rise.
    ASSERT_TRUE(FramesUntil([&] { return boss->m_Attacks > 0; }, 600));
    ASSERT_TRUE(FramesUntil([&] { return board->GetNumberOfWaterLines() == 1; }, 100)) << "a line of water";
    for (int i = 0; i < 30; ++i)
        Frame();
    const Shot shot;
    Keep(shot, "boss-water-attack");
    // The water stands over the bottom rows: blue over the cells of row 1.
    const Point_t<float> cell = board->GetScreenCoordinatesFromRowColumn(1, 5, true);
    const Rgb c = shot.At(static_cast<int>(cell.x), static_cast<int>(cell.y) + 4);
    EXPECT_GT(c.b, c.r) << "blue water over the block";
    EXPECT_TRUE(boss->GetChild("LINES_LEFT_NUM", true)->IsVisible()) << "the lines-left counter stays";
}

TEST_F(WidowWaterDisplay, APlayerClickingTheBiggestGroupBeatsTheWaterBoss)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = EnterBattle<CountingWater>(WATER);
    ASSERT_TRUE(boss);
    PlayBiggestGroups(boss);
    ExpectTheVictory(boss, WATER, false);
    EXPECT_GT(boss->m_Attacks, 0) << "the water boss attacked meanwhile";
}

TEST_F(WidowWaterDisplay, APlayerWhoOnlyPushesRowsLosesToTheWaterBoss)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    auto* boss = EnterBattle<CountingWater>(WATER);
    ASSERT_TRUE(boss);
    LoseByPushingRows(boss, WATER);
}
