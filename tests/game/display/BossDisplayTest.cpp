// The blocktopus battle as a developer starts it, on the game's own data and
// art in the suite's window (the profile stands on land 2): a click made by
// xdotool on the launch screen starts it and confirms the boss intro, and the
// boss's attack is drawn; a seeded player clicking the biggest group wins
// through the victory's rain to the level complete dialog; a player who only
// pushes rows with the space bar reaches the score table and the retry dialog.
// Pictures are kept in build/tests/artefacts/.
#include <algorithm>

#include <gtest/gtest.h>

#include "game/display/BossBattleFixture.h"
#include "main/BlockTypes.h"
#include "scenes/SceneGameBlocktopusBoss.h"

using namespace TZ2;
using namespace BossTest;

namespace
{
typedef Counting<SceneGameBlocktopusBoss> CountingBlocktopus;

const Battle BLOCKTOPUS = {"blocktopus", "SCENE_GAME_BLOCKTOPUS_BOSS", "BUTTON_PLAY_BLOCKTOPUS_BOSS", 2,
                           "scenegameblocktopusboss", "scenelandunderwater"};

class BossDisplay : public BattleDisplay
{
protected:
    static void SetUpTestSuite() { OpenWindow("Quarrix blocktopus battle"); }

    void RegisterBattles(ObjectFactory& factory) override
    {
        factory.SetFactory("SceneGameBlocktopusBoss", std::make_shared<NodeFactory<CountingBlocktopus>>());
    }
};
} // namespace

TEST_F(BossDisplay, TheLaunchButtonStartsTheBattleTheIntroIsConfirmedAndTheBossAttacks)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    CountingBlocktopus* boss = LaunchByClicks<CountingBlocktopus>(BLOCKTOPUS);
    ASSERT_TRUE(boss);

    // 8000 ms with up to 4000 more, halved; then the wind-up and the attack.
    GameBoardBase* board = boss->GetBoards().at(0).get();
    ASSERT_TRUE(FramesUntil([&] { return boss->m_Attacks > 0; }, 500));
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_EQ(boss->GetCurrentBossAnimationState(), SceneGameBossBase::BOSS_ATTACK);
    const int tough =
        CountCells(board, [&](int row, int column) { return board->GetGridValue(row, column) == BLOCK_TOUGH; });
    EXPECT_EQ(tough, 1) << "one block turned tough";
    const Shot shot;
    Keep(shot, "boss-blocktopus-attack");
    // The boss stands on the right, drawn: purple pixels in its frame.
    Sprite* sprite = boss->GetBossSprite(SceneGameBossBase::BOSS_ATTACK);
    ASSERT_TRUE(sprite && sprite->IsVisible());
    int purple = 0;
    const int left = static_cast<int>(sprite->GetScreenX()), top = static_cast<int>(sprite->GetScreenY());
    for (int y = top; y < top + 256; y += 2)
        for (int x = left; x < std::min(left + 256, WIDTH); x += 2)
        {
            const Rgb c = shot.At(x, y);
            purple += c.r > 90 && c.b > 120 && c.g < c.r && c.g < c.b;
        }
    EXPECT_GT(purple, 500) << "the blocktopus";
}

TEST_F(BossDisplay, APlayerClickingTheBiggestGroupWinsThroughTheRainToTheLevelCompleteDialog)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    CountingBlocktopus* boss = EnterBattle<CountingBlocktopus>(BLOCKTOPUS);
    ASSERT_TRUE(boss);
    PlayBiggestGroups(boss);
    ExpectTheVictory(boss, BLOCKTOPUS, true);
    EXPECT_GT(boss->m_Attacks, 0) << "the boss attacked meanwhile";
}

TEST_F(BossDisplay, APlayerWhoOnlyPushesRowsReachesTheScoreTableAndTheRetryDialog)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    CountingBlocktopus* boss = EnterBattle<CountingBlocktopus>(BLOCKTOPUS);
    ASSERT_TRUE(boss);
    LoseByPushingRows(boss, BLOCKTOPUS);
}
