// The blockodile battle as a developer starts it, on the game's own data and
// art in the suite's window (the profile stands on land 1): a click made by
// xdotool on the launch screen starts it and confirms the boss intro, and the
// boss's spike is drawn; a seeded player clicking the biggest group wins
// through the victory's rain to the level complete dialog; a player who only
// pushes rows with the space bar reaches the score table and the retry dialog;
// the computer's board filled by pushes ends in victory. Pictures are kept in
// build/tests/artefacts/.
#include <vector>

#include <gtest/gtest.h>

#include "game/display/BossBattleFixture.h"
#include "main/BlockTypes.h"
#include "main/GameBoardBlockodile.h"
#include "scenes/SceneGameBlockodileBoss.h"

using namespace TZ2;
using namespace BossTest;

namespace
{
// The real battle; its attacks are counted, with the boards' lifts.
class CountingBlockodile : public Counting<SceneGameBlockodileBoss>
{
public:
    void AnimateBossAttack(int board, Point_t<float> where) override
    {
        ++m_Spikes;
        m_AttackedBoards.push_back(board);
        SceneGameBlockodileBoss::AnimateBossAttack(board, where);
    }
    int m_Spikes = 0;
    std::vector<int> m_AttackedBoards;
};

const Battle BLOCKODILE = {"blockodile", "SCENE_GAME_BLOCKODILE_BOSS", "BUTTON_PLAY_BLOCKODILE_BOSS", 1,
                           "scenegameblockodileboss", "scenelandjungle"};

class BlockodileDisplay : public BattleDisplay
{
protected:
    static void SetUpTestSuite() { OpenWindow("Quarrix blockodile battle"); }

    void RegisterBattles(ObjectFactory& factory) override
    {
        factory.SetFactory("SceneGameBlockodileBoss", std::make_shared<NodeFactory<CountingBlockodile>>());
    }

    // Each column's number of blocks in the field.
    static std::vector<int> Heights(GameBoardBase* board)
    {
        std::vector<int> heights;
        for (int column = 0; column < board->GetColumns(); ++column)
        {
            int n = 0;
            for (int row = 1; row < board->GetRows(); ++row)
                n += board->GetGridValue(row, column) != BLOCK_EMPTY;
            heights.push_back(n);
        }
        return heights;
    }
};
} // namespace

TEST_F(BlockodileDisplay, TheLaunchButtonStartsTheBattleTheIntroIsConfirmedAndTheBossLiftsThreeColumns)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    CountingBlockodile* boss = LaunchByClicks<CountingBlockodile>(BLOCKODILE);
    ASSERT_TRUE(boss);

    // Both boards, the player's on the left; the computer plays the right one.
    ASSERT_EQ(boss->GetBoards().size(), 2u);
    auto* player = dynamic_cast<GameBoardBlockodile*>(boss->GetBoards()[0].get());
    GameBoardBase* computer = boss->GetBoards()[1].get();
    ASSERT_TRUE(player);
    EXPECT_TRUE(computer->IsAI());
    EXPECT_LT(player->GetScreenX(), computer->GetScreenX());
    EXPECT_TRUE(boss->IsComputerOpponentActive());
    GameNode* lines = boss->GetChild("CONSOLE_LINES_LEFT", true);
    ASSERT_TRUE(lines);
    EXPECT_FALSE(lines->IsVisible());

    // 9000 ms with up to 4000 more, halved; then the wind-up and the attack.
    m_Elapsed = 0;
    std::vector<int> before = Heights(player);
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (boss->m_Attacks > 0)
                return true;
            before = Heights(player);
            return false;
        },
        600));
    EXPECT_GE(m_Elapsed, 4500 + 1120 + 200) << "half the base time, the wind-up and the particle's delay";
    EXPECT_LE(m_Elapsed, 6500 + 320 + 1120 + 200 + 40);
    ASSERT_TRUE(FramesUntil([&] { return boss->m_Spikes > 0; }, 100)) << "a busy board is spiked on a retry";
    EXPECT_EQ(boss->m_AttackedBoards, std::vector<int>{0}) << "only the player's board";
    // Three neighbouring columns rose; none other changed.
    const std::vector<int> after = Heights(player);
    int risen = 0, first = -1;
    for (size_t column = 0; column < after.size(); ++column)
        if (after[column] > before[column])
        {
            risen += 1;
            if (first < 0)
                first = static_cast<int>(column);
        }
    EXPECT_EQ(risen, 3) << "three lifted columns";
    EXPECT_GE(first, 0);
    EXPECT_LE(first + 2, player->GetColumns() - 2) << "never the rightmost column";
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_FALSE(player->GetSpikeBlocks().size() > 0) << "the rise is over";
    const Shot shot;
    Keep(shot, "boss-blockodile-attack");
    // The boss stands on the right, drawn: green pixels in its frame.
    Sprite* sprite = boss->GetBossSprite(SceneGameBossBase::BOSS_ATTACK);
    if (!sprite || !sprite->IsVisible())
        sprite = boss->GetBossSprite(SceneGameBossBase::BOSS_IDLE);
    ASSERT_TRUE(sprite);
    int green = 0;
    const int left = static_cast<int>(sprite->GetScreenX()), top = static_cast<int>(sprite->GetScreenY());
    for (int y = top; y < top + 230; y += 2)
        for (int x = left; x < std::min(left + 230, WIDTH); x += 2)
        {
            const Rgb c = shot.At(x, y);
            green += c.g > 110 && c.g > c.r + 30 && c.g > c.b + 30;
        }
    EXPECT_GT(green, 500) << "the blockodile";
}

TEST_F(BlockodileDisplay, APlayerClickingTheBiggestGroupWinsThroughTheRainToTheLevelCompleteDialog)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    CountingBlockodile* boss = EnterBattle<CountingBlockodile>(BLOCKODILE);
    ASSERT_TRUE(boss);
    PlayBiggestGroups(boss);
    ExpectTheVictory(boss, BLOCKODILE, true);
    EXPECT_GT(boss->m_Spikes, 0) << "the boss attacked meanwhile";
}

TEST_F(BlockodileDisplay, APlayerWhoOnlyPushesRowsReachesTheScoreTableAndTheRetryDialog)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    CountingBlockodile* boss = EnterBattle<CountingBlockodile>(BLOCKODILE);
    ASSERT_TRUE(boss);
    LoseByPushingRows(boss, BLOCKODILE);
}

TEST_F(BlockodileDisplay, TheComputersBoardFilledByPushesEndsInVictory)
{
    UseDisplay();
    if (HasFatalFailure())
        return;
    CountingBlockodile* boss = EnterBattle<CountingBlockodile>(BLOCKODILE);
    ASSERT_TRUE(boss);
    GameBoardBase* computer = boss->GetBoards().at(1).get();
    ASSERT_TRUE(computer->IsAI());
    for (int frame = 0; frame < 3000 && boss->GetState() == eGameState::PLAYING; ++frame)
    {
        if (frame % 3 == 0)
            computer->PushUpRowFromSpaceBar();
        Frame(frame % 25 == 0);
    }
    ASSERT_EQ(boss->GetState(), eGameState::LEVEL_COMPLETE) << "the computer's loss is the player's win";
    ASSERT_TRUE(FramesUntil([&] { return boss->GetChild("OTJ_BACKGROUND", true) != nullptr; }, 1000, false))
        << "the victory";
    EXPECT_NE(boss->GetCurrentBossAnimationState(), SceneGameBossBase::BOSS_HAPPY);
}
