// The water boss's board: the level and its two rules (clicks, fuses), lava
// groups lowering the water, underwater bombs fizzling, fuses going out and
// coming back as blocks move, and the water's moves with the level change
// halfway, on the real animation tree and the manual clock; the battle's
// attack on it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "game/BoardFixture.h"
#include "game/ScriptedRandomSource.h"
#include "io/BasicProperties.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardWaterBoss.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "scenes/SceneGameWaterBoss.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
typedef GameBoardWaterBoss W;
const int E = BLOCK_EMPTY;
const int LAVA = W::BLOCK_LAVA;
// A bomb's type is the base value plus its colour, so this one belongs to the plain blocks of type
// 2 that the tests set beside it.
const int BOMB = BLOCK_COLOR_BOMB + 2;
const std::string BAD_CLICK = "PlaySoundNode SOUND_BAD_CLICK true";

class WaterBoard : public OpenBoard<GameBoardWaterBoss>
{
public:
    void SetFeedPosition(int position) { m_FeedPosition = position; }
    // The feed's next block, when set.
    int GetNextBlockType(int row, int column) override
    {
        // The empty type means that nothing is forced, and the draw goes to the real board, as the
        // lava test needs.
        return m_NextType != E ? m_NextType : GameBoardWaterBoss::GetNextBlockType(row, column);
    }
    int m_NextType = E;
};

class WaterBoardTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        m_Scene->SetMode(eGameMode::CLASSIC);
        m_Board = MakeBoard<WaterBoard>();
        m_Board->InitializeNewGame();
        // The tests lay their own few blocks on an empty grid, and the calls made up to here are
        // dropped so that counts start at 0.
        Clear();
        m_Scene->ClearCalls();
    }
    void TearDown() override
    {
        // The pointer does not own the board, so it is cleared before the base takes the fixture
        // down.
        m_Board = nullptr;
        if (g_App)
            g_App->m_BasicProperties.reset();
        BoardFixture::TearDown();
    }

    void Put(int row, int column, int type)
    {
        m_Board->SetGridValue(row, column, type);
        m_Board->GetBlockSprite(row, column)->SetType(type);
        m_Board->GetBlockSprite(row, column)->SetVisible(type != E);
    }
    void Clear()
    {
        for (int r = 0; r < m_Board->GetRows(); ++r)
            for (int c = 0; c < m_Board->GetColumns(); ++c)
                Put(r, c, E);
    }
    // It can only raise the water: with a level at or below the present one the loop does nothing.
    // A test that needs less water starts a new game first.
    void SetLevel(int level)
    {
        for (int i = m_Board->GetNumberOfWaterLines(); i < level; ++i)
            m_Board->IncrementWaterLevelNumber();
    }
    Point_t<float> At(int row, int column) { return m_Board->GetScreenCoordinatesFromRowColumn(row, column, true); }
    // 1 is a burning fuse and 0 one that is out.
    float FuseAlpha(int row, int column) { return m_Board->GetBlockSprite(row, column)->GetFuse()->GetColor().a; }
    float RowY(int row) { return m_Board->GetBlockSprite(row, 0)->GetY(); }

    WaterBoard* m_Board = nullptr;
};
} // namespace

TEST_F(WaterBoardTest, ALavaGroupLowersTheWaterByHalfItsSizeHalfwayThroughTheFallNeverBelowZero)
{
    struct Case
    {
        int level, group, after;
    };
    // The drop is half the group, rounded down: 5 lava blocks at level 3 give 3 - 2 = 1, and 7 at
    // level 1 would give -2, which is held at 0.
    const Case cases[] = {{3, 3, 2}, {3, 4, 1}, {3, 5, 1}, {3, 6, 0}, {4, 7, 1}, {1, 7, 0}, {0, 3, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", group of " + std::to_string(c.group));
        Clear();
        // A new game drains the water left by the case before, which SetLevel could not do.
        m_Board->InitializeNewGame();
        Clear();
        SetLevel(c.level);
        for (int column = 0; column < c.group; ++column)
            Put(1, column, LAVA);
        // The largest group fills columns 0 to 6, so this block touches none of them and the board
        // is not empty once the lava is gone.
        Put(1, 8, 0);
        ASSERT_TRUE(m_Board->RespondToClick(At(1, 0)));
        EXPECT_EQ(m_Board->GetGridValue(1, 0), E) << "the group is removed";
        EXPECT_EQ(Animate::GetGroup(W::GROUP_LOWER) != nullptr, c.level > 0) << "at level 0 nothing moves";
        // The fall takes a second and the level changes at 500 ms, so the checks at 490 and 510 ms
        // stand on either side of it.
        Run(490);
        EXPECT_EQ(m_Board->GetNumberOfWaterLines(), c.level);
        Run(20);
        EXPECT_EQ(m_Board->GetNumberOfWaterLines(), c.after);
        Run(600);
        EXPECT_FLOAT_EQ(m_Board->GetWater()->GetY(), RowY(c.after)) << "the water stands at its level's row";
    }
}

TEST_F(WaterBoardTest, OnlyAClickedLavaGroupOfThreeOrMoreLowersTheWater)
{
    SetLevel(3);
    // Two lava blocks: no group.
    Put(1, 0, LAVA);
    Put(1, 1, LAVA);
    m_Board->RespondToClick(At(1, 0));
    EXPECT_FALSE(Animate::GetGroup(W::GROUP_LOWER));
    // A row bomb takes a row of lava: a power-up, the water stays.
    Put(1, 2, LAVA);
    Put(1, 3, LAVA);
    Put(2, 0, BLOCK_ROW_BOMB);
    m_Board->RespondToClick(At(2, 0));
    Run(1100);
    EXPECT_EQ(m_Board->GetNumberOfWaterLines(), 3);
}

TEST_F(WaterBoardTest, AnUnderwaterBombFizzlesAsABadClickWithoutTheBadClickSoundAndStays)
{
    // Rows 1 and 2 are now under water and row 3 is above it, so the two equal bombs at column 0
    // differ only in that.
    SetLevel(2);
    Put(1, 0, BOMB);
    Put(2, 5, BLOCK_SUPER_BOMB);
    Put(3, 0, BOMB);
    Put(1, 1, 2);
    Put(1, 2, 2);
    for (const Point_t<float>& at : {At(1, 0), At(2, 5)})
    {
        m_Scene->ClearCalls();
        // The click is accepted although the bomb does not go off, and so it counts both as a
        // click and as a bad one.
        ASSERT_TRUE(m_Board->RespondToClick(at));
        EXPECT_EQ(m_Scene->Count("CountClick"), 1);
        EXPECT_EQ(m_Scene->Count("CountBadClick"), 1);
        EXPECT_EQ(m_Scene->Count(BAD_CLICK), 0) << "the fizzle sound plays instead";
    }
    EXPECT_EQ(m_Board->GetGridValue(1, 0), BOMB) << "the bomb stays";
    EXPECT_EQ(m_Board->GetGridValue(1, 1), 2) << "its colour group stays";
    EXPECT_EQ(m_Board->GetGridValue(2, 5), BLOCK_SUPER_BOMB);

    // The tray's rainbow and super bombs are refused under water, taken above it.
    for (int tray : {BLOCK_RAINBOW_BOMB, BLOCK_SUPER_BOMB})
    {
        // The second argument is the tray's power-up, or -1 for a plain click; the result is the
        // type that would act, or -1 for a refusal.
        EXPECT_EQ(m_Board->HighlightBlocksAt(At(1, 1), tray), -1);
        // Highlighting marks blocks for removal, and the marks must go before the next call.
        m_Board->ResetRemovableBlocks();
    }
    Put(4, 4, 2);
    EXPECT_EQ(m_Board->HighlightBlocksAt(At(4, 4), BLOCK_RAINBOW_BOMB), BLOCK_RAINBOW_BOMB);
    m_Board->ResetRemovableBlocks();
    // Above the water a bomb fires.
    EXPECT_EQ(m_Board->HighlightBlocksAt(At(3, 0), -1), BOMB);
    m_Board->ResetRemovableBlocks();
    // A plain group under water may be clicked.
    EXPECT_EQ(m_Board->HighlightBlocksAt(At(1, 1), -1), 2);
}

TEST_F(WaterBoardTest, FusesGoOutUnderWaterAndComeBackAboveIt)
{
    // Row 1 goes under water: its bomb's fuse goes out; the push lifts it
    // out, its fuse back at once.
    Put(1, 3, BOMB);
    SetLevel(1);
    // Time for the fuse to fade, as its alpha is not yet at its end value right after the change.
    Run(300);
    EXPECT_FLOAT_EQ(FuseAlpha(1, 3), 0.0f);
    for (int column = 0; column < m_Board->GetColumns(); ++column)
        Put(0, column, column == 3 ? BOMB : 4);
    // Both bombs are in column 3 and rise together: the one from row 1 leaves the water for row 2,
    // and the feed's takes its place below the surface.
    m_Board->MoveBlocksUpOneRow();
    Run(300);
    EXPECT_EQ(m_Board->GetGridValue(2, 3), BOMB);
    EXPECT_FLOAT_EQ(FuseAlpha(2, 3), 1.0f) << "lifted out";
    EXPECT_FLOAT_EQ(FuseAlpha(1, 3), 0.0f) << "the feed's bomb, pushed into the water";

    // A bomb falling into the water loses its fuse when its fall ends.
    Clear();
    Put(1, 6, 0);
    // Nothing lies under the bomb in column 7, so it falls from row 5 to row 1, which is still
    // under water at level 1.
    Put(5, 7, BOMB);
    Run(300);
    EXPECT_FLOAT_EQ(FuseAlpha(5, 7), 1.0f);
    m_Board->SetBlocksFalling(false);
    Run(1500);
    ASSERT_EQ(m_Board->GetGridValue(1, 7), BOMB);
    EXPECT_FLOAT_EQ(FuseAlpha(1, 7), 0.0f);

    // A bomb fed into the feed row at the next feed position: its fuse off at once.
    m_Board->SetLinesLeft(20);
    // Sets the column the next fed block goes to, so the forced bomb must turn up at column 9 of
    // the feed row.
    m_Board->SetFeedPosition(9);
    m_Board->m_NextType = BLOCK_SUPER_BOMB;
    m_Board->AddBlock();
    Run(300);
    ASSERT_EQ(m_Board->GetGridValue(0, 9), BLOCK_SUPER_BOMB);
    EXPECT_FLOAT_EQ(FuseAlpha(0, 9), 0.0f);
}

TEST_F(WaterBoardTest, TheWaterRisesOverASecondWithTheLevelChangeHalfwayAndStopsAtTheTopRow)
{
    EXPECT_FLOAT_EQ(m_Board->GetWater()->GetY(), RowY(0));
    EXPECT_FLOAT_EQ(m_Board->GetWater()->GetColor().a, 0.9f);
    m_Board->AddNewLineOfWater(0);
    Run(490);
    EXPECT_EQ(m_Board->GetNumberOfWaterLines(), 0);
    Run(20);
    EXPECT_EQ(m_Board->GetNumberOfWaterLines(), 1);
    // 1010 ms in all, just past the end of the rise, when the water has reached its row.
    Run(500);
    EXPECT_FLOAT_EQ(m_Board->GetWater()->GetY(), RowY(1));

    // A lava group before the next rise's halfway point cuts it off: its line is never added.
    m_Board->AddNewLineOfWater(0);
    Run(300);
    for (int column = 0; column < 3; ++column)
        Put(1, column, LAVA);
    m_Board->RespondToClick(At(1, 0));
    Run(1200);
    EXPECT_EQ(m_Board->GetNumberOfWaterLines(), 0);
    EXPECT_FLOAT_EQ(m_Board->GetWater()->GetY(), RowY(0));

    // At the top row the water stays.
    int top, bottom;
    m_Board->GetTopAndBottomRow(top, bottom);
    // The three surplus steps have no effect, as the level stops at the top row.
    SetLevel(top + 3);
    EXPECT_EQ(m_Board->GetNumberOfWaterLines(), top);
    m_Board->AddNewLineOfWater(0);
    EXPECT_FALSE(Animate::GetGroup(W::GROUP_RAISE));
}

TEST_F(WaterBoardTest, AfterGameOverNoWaterRisesAndNewGamesStartDry)
{
    m_Board->ChangeGameState(eGameState::GAME_OVER);
    m_Board->AddNewLineOfWater(0);
    m_Board->PlayRainParticle();
    // Longer than a whole rise, so a line added late would show as well.
    Run(1100);
    EXPECT_EQ(m_Board->GetNumberOfWaterLines(), 0);
    EXPECT_FALSE(Animate::GetGroup(W::GROUP_RAISE));
    SetLevel(4);
    m_Board->InitializeNewGame();
    EXPECT_EQ(m_Board->GetNumberOfWaterLines(), 0);
    EXPECT_FLOAT_EQ(m_Board->GetWater()->GetY(), RowY(0));
}

TEST_F(WaterBoardTest, NewPlainBlocksTurnToLavaByTheTuningChancePowerUpsNever)
{
    // The level's power-up draws at their chances, then the lava draw.
    for (int chance : {0, 100})
    {
        SCOPED_TRACE(chance);
        g_App->m_BasicProperties->m_IntProperties[W::KEY_LAVA_PROBABILITY] = chance;
        int lava = 0, plain = 0;
        for (int i = 0; i < 200; ++i)
        {
            const int type = m_Board->GetNextBlockType(-1, -1);
            lava += type == LAVA;
            // Power-ups fall into neither count, so the ones drawn along the way do not disturb
            // the result.
            plain += type >= 0 && type < BLOCK_COLOR_BOMB;
        }
        EXPECT_EQ(lava > 0, chance == 100);
        EXPECT_EQ(plain > 0, chance == 0);
    }
}

TEST_F(WaterBoardTest, TheSurfaceLoopsItsFramesEvery50MsFromTheStartOfTheGame)
{
    Image::Frames frames;
    // The frames carry no picture data, since only the number of the current frame is read.
    for (int i = 0; i < 8; ++i)
        frames.push_back(std::make_shared<ImageFrame>(std::shared_ptr<ImageData>(), Rectangle_t<int>(i * 8, 0, 8, 8),
                                                      Point_t<float>()));
    m_Board->GetWaterTop()->SetImage(std::make_shared<Image>(frames));
    m_Board->StartGame();
    m_Board->StartGame();  // restarted, not doubled
    ASSERT_TRUE(Animate::GetGroup(W::GROUP_SURFACE));
    std::vector<int> seen;
    for (int ms = 0; ms < 500; ms += 50)
    {
        // The frame is read before the clock moves on, so the samples are taken at 0, 50, up to
        // 450 ms. Eight frames last 400 ms, so the ninth sample is frame 0 again.
        seen.push_back(m_Board->GetWaterTop()->GetCurrentFrame());
        Run(50);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
}

namespace
{
// Lets the test put its own board among the scene's boards, which the attack then acts on.
class OpenWaterBoss : public SceneGameWaterBoss
{
public:
    void AddTestBoard(GameBoardBase* board) { m_Boards.push_back(SmartPtr<GameBoardBase>(board)); }
};
} // namespace

TEST_F(WaterBoardTest, TheAttackShakesAtOnceAndRaisesTheWaterAfterHalfASecondEvenAtTheTop)
{
    SmartPtr<OpenWaterBoss> boss(new OpenWaterBoss());
    boss->AddTestBoard(m_Board);
    boss->DoBossAttack();
    EXPECT_TRUE(Animate::GetGroup("GameBoardBase::ShakeBoard"));
    EXPECT_TRUE(Animate::GetGroup(SceneGameWaterBoss::GROUP_ATTACK));
    // The raise starts 500 ms after the attack and changes the level 500 ms later, so the steps
    // stop at 490, 510, 990 and 1010 ms.
    Run(490);
    EXPECT_FALSE(Animate::GetGroup(W::GROUP_RAISE));
    Run(20);
    EXPECT_TRUE(Animate::GetGroup(W::GROUP_RAISE));
    Run(480);
    EXPECT_EQ(m_Board->GetNumberOfWaterLines(), 0);
    Run(20);
    EXPECT_EQ(m_Board->GetNumberOfWaterLines(), 1) << "1000 ms after the attack began";

    int top, bottom;
    m_Board->GetTopAndBottomRow(top, bottom);
    SetLevel(top);
    // Lets the first attack's animations run out, so that the shake found next belongs to the
    // second one.
    Run(1000);
    boss->DoBossAttack();
    EXPECT_TRUE(Animate::GetGroup("GameBoardBase::ShakeBoard")) << "the board still shakes";
    Run(1100);
    EXPECT_EQ(m_Board->GetNumberOfWaterLines(), top);
}
