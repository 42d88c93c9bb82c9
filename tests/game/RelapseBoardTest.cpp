// The relapse board with its sprites on the real animation tree and the
// manual clock, under the recording play scene: the start layout, the
// two-way feed beat by beat, the space bar, pushes that warn or end the game,
// the gravity bomb, falls and slides toward both sides, and the covers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "game/BoardFixture.h"
#include "game/ScriptedRandomSource.h"
#include "io/BasicProperties.h"
#include "main/BlockCover.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardRelapse.h"

using namespace TZ2;

namespace
{
const int E = BLOCK_EMPTY;
const int UP = GameBoardRelapse::FALLS_UP;
const int DOWN = GameBoardRelapse::FALLS_DOWN;
const int BEAT = 36;  // ms
const eGameState PLAYING = eGameState::PLAYING;
const std::string NEW_BLOCK = "PlaySoundNode SOUND_NEW_BLOCK true";
const std::string NEW_ROW = "PlaySoundNode SOUND_NEW_ROW true";
const std::string WARNING = "PlaySoundNode SOUND_WARNING_BLOCKS_AT_TOP true";

class Relapse : public OpenBoard<GameBoardRelapse>
{
public:
    void SetSpeed(int speed)
    {
        m_Speed = speed;
        m_FeedCountdown = speed;
    }
    void SetFeedCountdown(int countdown) { m_FeedCountdown = countdown; }
    void SetStartRows(int rows) { m_StartRows = rows; }
    void SetCoverHeld(int held) { m_CoverHeld = held; }
    int CoverHeld() const { return m_CoverHeld; }
    void SetFeedCounts(int bottom, int top, int position)
    {
        m_BottomFeedCount = bottom;
        m_TopFeedCount = top;
        m_FeedPosition = position;
    }
    // A block (or -1) with its direction, sprite included.
    void Put(int row, int column, int type, int direction)
    {
        SetGridValue(row, column, type);
        SetFallDirection(row, column, direction);
        GetBlockSprite(row, column)->SetType(type);
        GetBlockSprite(row, column)->SetVisible(type != E);
    }
    // Every cell empty and falling down, the feeds at their start.
    void Clear()
    {
        for (int row = 0; row < m_Rows; ++row)
            for (int c = 0; c < m_Columns; ++c)
                Put(row, c, E, DOWN);
        SetFeedCounts(0, 0, 0);
    }
    // Rows from..to of a column hold the type falling the given way.
    void Stack(int column, int from, int to, int type, int direction)
    {
        for (int row = from; row <= to; ++row)
            Put(row, column, type, direction);
    }
    // The feed row full, as the feed would leave it.
    void FillFeed(bool top, int type)
    {
        for (int c = 0; c < m_Columns; ++c)
            Put(top ? m_Rows - 1 : 0, c, type, top ? UP : DOWN);
        if (top)
            m_TopFeedCount = m_Columns;
        else
            m_BottomFeedCount = m_Columns;
    }
    // The filled cells of a column from the bottom up, as "v" and "^" for the directions, "." for empty.
    std::string Column(int column)
    {
        std::string cells;
        for (int row = 0; row < m_Rows; ++row)
            cells += GetGridValue(row, column) == E ? '.' : GetFallDirection(row, column) == UP ? '^' : 'v';
        return cells;
    }
};

class RelapseBoardTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
    }
    void TearDown() override
    {
        if (g_App)
            g_App->m_BasicProperties.reset();
        BoardFixture::TearDown();
    }

    // A relapse board at level 1 of relapse mode, laid out at once.
    Relapse* NewBoard(int startRows = -1)
    {
        m_Scene->SetMode(eGameMode::RELAPSE);
        Relapse* board = MakeBoard<Relapse>();
        board->InitializeNewGame();
        if (startRows >= 0)
            board->SetStartRows(startRows);
        board->ResetGrid(false);
        return board;
    }
    void Beats(int beats) { Run(beats * BEAT, BEAT); }
};

// A column as Relapse::Column draws it, from runs of cells bottom first: "1." "4v" "7." "3^" "1.".
std::string Col(std::initializer_list<const char*> runs)
{
    std::string cells;
    for (const char* run : runs)
        cells += std::string(static_cast<size_t>(std::stoi(run)), run[std::string(run).size() - 1]);
    return cells;
}
} // namespace

TEST_F(RelapseBoardTest, LayoutGrowsBothStacksTowardTheMiddle)
{
    Relapse* board = NewBoard(8);
    ASSERT_EQ(board->GetRows(), 16);
    ASSERT_EQ(board->GetColumns(), 12);
    int top, bottom;
    board->GetTopAndBottomRow(top, bottom);
    EXPECT_EQ(top, 14);
    EXPECT_EQ(bottom, 1);
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(board->Column(c), Col({"1.", "4v", "7.", "3^", "1."})) << "column " << c;
    EXPECT_EQ(m_Scene->Count("BlocksDoneEntering"), 7 * 12) << "one per block placed at once";
    EXPECT_TRUE(board->SpaceBarPushesTop());
    EXPECT_EQ(board->GetTopFeedCount(), 0);
    EXPECT_EQ(board->GetBottomFeedCount(), 0);

    // Animated, every block starts (8 / 2 + 1) rows beyond its cell on its
    // own side and arrives in 8 × 220 ms.
    board->ResetGrid(true);
    const float h = board->GetBlockHeight();
    const Point_t<float> cell14 = BoardGeometry::LocalCellPosition(16, 14, 3, board->GetBlockWidth(), h);
    const Point_t<float> cell1 = BoardGeometry::LocalCellPosition(16, 1, 3, board->GetBlockWidth(), h);
    EXPECT_FLOAT_EQ(board->GetBlockSprite(14, 3)->GetY(), cell14.y - 5 * h) << "above for a block falling up";
    EXPECT_FLOAT_EQ(board->GetBlockSprite(1, 3)->GetY(), cell1.y + 5 * h) << "below for a block falling down";
    Run(8 * 220 + 20);
    EXPECT_FLOAT_EQ(board->GetBlockSprite(14, 3)->GetY(), cell14.y);
    EXPECT_FLOAT_EQ(board->GetBlockSprite(1, 3)->GetY(), cell1.y);
    EXPECT_FALSE(board->GetBlockSprite(14, 3)->IsMoving());
    EXPECT_EQ(board->Column(3), Col({"1.", "4v", "7.", "3^", "1."}));
}

TEST_F(RelapseBoardTest, BottomFeedAloneAtFirstThenBothInTurn)
{
    Relapse* board = NewBoard();
    ASSERT_EQ(board->GetHeartBeatName().rfind("GameBoardRelapse::HeartBeat", 0), 0u);
    ASSERT_EQ(board->Speed(), 12);
    board->ChangeGameState(PLAYING);
    board->ChangeGameState(PLAYING);  // still one beat chain
    EXPECT_TRUE(board->IsHeartBeatPending());

    // A feed step every 12 beats at level 1.
    Beats(11);
    EXPECT_EQ(board->GetBottomFeedCount(), 0);
    Beats(1);
    EXPECT_EQ(board->GetBottomFeedCount(), 1);
    EXPECT_EQ(board->GetFeedPosition(), 1);

    // Then one step a beat. Twelve steps in all: six bottom blocks, the odd
    // steps only count.
    board->SetSpeed(1);
    Beats(11);
    EXPECT_EQ(board->GetBottomFeedCount(), 6);
    EXPECT_EQ(board->GetTopFeedCount(), 0);
    EXPECT_EQ(board->GetFeedPosition(), 12);
    EXPECT_FALSE(board->IsTopFeedEnabled());
    EXPECT_EQ(m_Scene->Count(NEW_BLOCK), 6);
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(board->GetGridValue(0, c) != E, c < 6) << "column " << c;

    // From step 12 on the top feed takes every odd step.
    Beats(2);
    EXPECT_TRUE(board->IsTopFeedEnabled());
    EXPECT_EQ(board->GetBottomFeedCount(), 7);
    EXPECT_EQ(board->GetTopFeedCount(), 1);
    EXPECT_NE(board->GetGridValue(15, 0), E);
    EXPECT_EQ(board->GetFallDirection(15, 0), UP);
    EXPECT_EQ(board->GetFallDirection(0, 6), DOWN);
    Beats(9);
    EXPECT_EQ(board->GetBottomFeedCount(), 12);
    EXPECT_EQ(board->GetTopFeedCount(), 5);
    EXPECT_EQ(m_Scene->Count("DecrementLinesLeft 25 0"), 0);

    // The full bottom row is pushed: one line, the bottom stacks rise by
    // one, and the feed starts again at position 1.
    Beats(1);
    EXPECT_EQ(m_Scene->Count(NEW_ROW), 1);
    EXPECT_EQ(m_Scene->Count("DecrementLinesLeft 25 0"), 1);
    EXPECT_EQ(board->LinesLeft(), 24);
    EXPECT_EQ(board->GetBottomFeedCount(), 0);
    EXPECT_EQ(board->GetFeedPosition(), 1);
    EXPECT_EQ(board->Column(0), Col({"1.", "3v", "9.", "3^"})) << "level 1: two bottom rows and the pushed one";
    // The top feed stays on: the next step feeds it.
    Beats(1);
    EXPECT_EQ(board->GetTopFeedCount(), 6);
    EXPECT_EQ(board->GetBottomFeedCount(), 0);
    EXPECT_TRUE(board->IsTopFeedEnabled());
}

TEST_F(RelapseBoardTest, SpaceBarPushesTheTopFeedFirstThenAlternates)
{
    Relapse* board = NewBoard();
    board->ChangeGameState(PLAYING);
    ASSERT_EQ(board->Column(0), Col({"1.", "2v", "10.", "2^", "1."}));
    board->PushUpRowFromSpaceBar();
    EXPECT_FALSE(board->SpaceBarPushesTop());
    EXPECT_EQ(board->GetTopFeedCount(), 12) << "the whole top row at once";
    EXPECT_EQ(board->GetFeedPosition(), 12);
    EXPECT_EQ(board->FeedCountdown(), 1);
    EXPECT_EQ(board->CoverHeld(), 1);
    EXPECT_FALSE(board->IsTopFeedEnabled()) << "only a bottom fill enables the top feed";
    Beats(1);
    EXPECT_EQ(board->Column(0), Col({"1.", "2v", "9.", "3^", "1."}));
    EXPECT_EQ(board->GetTopFeedCount(), 0);
    EXPECT_EQ(board->CoverHeld(), 0);

    board->PushUpRowFromSpaceBar();
    EXPECT_TRUE(board->SpaceBarPushesTop());
    EXPECT_TRUE(board->IsTopFeedEnabled());
    EXPECT_EQ(board->GetBottomFeedCount(), 12);
    Beats(1);
    EXPECT_EQ(board->Column(0), Col({"1.", "3v", "8.", "3^", "1."}));
    EXPECT_EQ(board->GetFeedPosition(), 1);
    EXPECT_EQ(m_Scene->CallsStartingWith("DecrementLinesLeft").size(), 2u);

    // A new level starts with the top feed again.
    board->PushUpRowFromSpaceBar();
    board->ResetGrid(false);
    EXPECT_TRUE(board->SpaceBarPushesTop());
}

TEST_F(RelapseBoardTest, HandPushesThatCannotBeMade)
{
    Relapse* board = NewBoard();
    board->ChangeGameState(PLAYING);
    board->Clear();
    board->Stack(4, 1, 14, 0, DOWN);
    board->SetCoverHeld(1);
    board->AdvanceLine(false);
    EXPECT_EQ(board->CoverHeld(), 0) << "a full column refuses and drops the request";
    EXPECT_EQ(board->GetBottomFeedCount(), 0);
    EXPECT_EQ(board->GetGridValue(0, 0), E);

    board->Clear();
    board->SetLinesLeft(0);
    board->AdvanceLine(true);
    EXPECT_EQ(board->GetTopFeedCount(), 0) << "no lines left";
    board->SetLinesLeft(3);
    board->ChangeGameState(eGameState::PAUSED);
    board->AdvanceLine(true);
    EXPECT_EQ(board->GetTopFeedCount(), 0) << "not playing";
}

TEST_F(RelapseBoardTest, TouchingStacksWarnOnEveryPushUntilTheyPart)
{
    Relapse* board = NewBoard();
    board->SetSpeed(1);
    board->ChangeGameState(PLAYING);
    board->Clear();
    // Column 0: the stacks touch with room above; column 1: they touch too.
    board->Stack(0, 1, 4, 0, DOWN);
    board->Stack(0, 5, 7, 2, UP);
    board->Stack(1, 1, 2, 0, DOWN);
    board->Stack(1, 3, 3, 2, UP);
    // Column 2: one row of room that the push fills.
    board->Stack(2, 1, 5, 4, DOWN);
    board->Stack(2, 7, 14, 2, UP);
    board->FillFeed(false, 4);
    Beats(1);
    EXPECT_EQ(board->Column(2), Col({"1.", "6v", "8^", "1."}));
    EXPECT_EQ(m_Scene->Count(WARNING), 3) << "one warning per touching column";
    EXPECT_EQ(m_Scene->Count("FlashBoard true 0"), 3) << "column 2 is full and shakes";
    EXPECT_TRUE(board->GetBlockSprite(5, 2)->IsShaking());
    EXPECT_EQ(board->GetGameState(), PLAYING);

    // The player takes column 2's top stack and column 1's block away: column 0 still touches.
    board->Stack(2, 7, 14, E, UP);
    board->Put(3, 1, E, UP);
    board->FillFeed(true, 2);
    m_Scene->ClearCalls();
    Beats(1);
    EXPECT_EQ(m_Scene->Count(WARNING), 1);
    // Parted: no more warnings.
    board->Stack(0, 5, 7, E, UP);
    board->FillFeed(true, 2);
    m_Scene->ClearCalls();
    Beats(1);
    EXPECT_EQ(m_Scene->Count(NEW_ROW), 1);
    EXPECT_EQ(m_Scene->Count(WARNING), 0);

    // The computer's board shakes but stays silent.
    board->SetAI(true);
    board->Stack(0, 2, 14, 2, UP);
    board->Put(1, 0, E, DOWN);
    board->FillFeed(false, 4);
    m_Scene->ClearCalls();
    Beats(1);
    EXPECT_EQ(m_Scene->Count(WARNING), 0);
    EXPECT_EQ(m_Scene->Count("FlashBoard true 0"), 1);
}

TEST_F(RelapseBoardTest, AFullColumnEndsTheGameAfterThePushMovedWhatCould)
{
    Relapse* board = NewBoard();
    board->SetSpeed(1);
    board->ChangeGameState(PLAYING);
    board->Clear();
    board->Stack(0, 1, 7, 0, DOWN);
    board->Stack(0, 8, 14, 2, UP);
    board->Stack(1, 1, 2, 0, DOWN);
    board->FillFeed(false, 4);
    Beats(1);
    EXPECT_EQ(m_Scene->Count("CommunicateGameOver"), 1);
    EXPECT_EQ(board->GetGameState(), eGameState::GAME_OVER);
    EXPECT_EQ(board->Column(1), Col({"1.", "3v", "12."})) << "the free column still moved";
    EXPECT_EQ(board->GetGridValue(1, 1), 4);
    EXPECT_EQ(board->GetRemoveFlag(8, 0), 1) << "the blocker is flagged";
    EXPECT_EQ(board->GetRemoveFlag(7, 0), 0);
    EXPECT_EQ(board->Column(0), Col({"1.", "7v", "7^", "1."})) << "the bottom feed row is emptied";
    EXPECT_EQ(m_Scene->Count("DecrementLinesLeft 25 0"), 0) << "no line is counted";
    EXPECT_EQ(m_Scene->Count(WARNING), 0);
}

TEST_F(RelapseBoardTest, TheLastLinePushedCompletesTheLevel)
{
    Relapse* board = NewBoard();
    board->SetSpeed(1);
    board->SetLinesLeft(1);
    board->ChangeGameState(PLAYING);
    board->FillFeed(true, 2);
    Beats(1);
    EXPECT_EQ(m_Scene->Count("CommunicateLevelComplete false"), 1);
    EXPECT_EQ(board->GetGameState(), eGameState::LEVEL_COMPLETE);
}

TEST_F(RelapseBoardTest, GravityBombTurnsEveryBlockToTheTop)
{
    Relapse* board = NewBoard();
    board->Clear();
    board->Stack(0, 1, 3, 0, DOWN);
    board->Stack(1, 1, 2, 2, DOWN);
    board->Put(3, 1, BLOCK_GRAVITY_BOMB, DOWN);
    board->Stack(2, 1, 1, 4, DOWN);
    board->Stack(2, 13, 14, 2, UP);
    board->Put(0, 0, 4, DOWN);

    ASSERT_TRUE(board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(3, 1, true)));
    EXPECT_EQ(m_Scene->Count("CountClick"), 1);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_GRAVITY_BOMB true"), 1);
    EXPECT_EQ(m_Scene->Count("CountBadClick"), 0);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_BAD_CLICK true"), 0);
    EXPECT_TRUE(m_Scene->CallsStartingWith("IncreaseScore").empty()) << "not scored as a power-up";
    EXPECT_EQ(board->GetGridValue(3, 1), E);
    EXPECT_FALSE(board->GetBlockSprite(3, 1)->IsVisible());
    for (int row = 1; row <= 14; ++row)
        for (int c = 0; c < 12; ++c)
            ASSERT_EQ(board->GetFallDirection(row, c), UP) << row << ", " << c;
    EXPECT_EQ(board->GetFallDirection(0, 0), DOWN) << "the feed row keeps its blocks' way";
    EXPECT_TRUE(board->IsFalling());

    Run(2000);
    EXPECT_FALSE(board->IsFalling());
    // Every block rose under the top; then the stacks of the left half
    // closed one step toward the middle there.
    EXPECT_EQ(board->Column(0), Col({"1v", "15."}));
    EXPECT_EQ(board->Column(1), Col({"12.", "3^", "1."}));
    EXPECT_EQ(board->Column(2), Col({"13.", "2^", "1."}));
    EXPECT_EQ(board->Column(3), Col({"12.", "3^", "1."}));
}

TEST_F(RelapseBoardTest, StepFallCarriesTheDirectionBothWays)
{
    Relapse* board = NewBoard();
    board->Clear();
    board->Put(9, 0, 2, UP);
    board->Put(9, 1, 4, DOWN);
    board->Put(3, 1, E, UP);  // an emptied cell of the other way does not stop it
    board->MoveBlock(10, 0, 9, 0, ePositionMode::FALL, 0);
    board->MoveBlock(8, 1, 9, 1, ePositionMode::FALL, 0);
    EXPECT_EQ(board->GetFallDirection(10, 0), UP);
    Run(3000);
    EXPECT_EQ(board->Column(0), Col({"14.", "1^", "1."}));
    EXPECT_EQ(board->GetGridValue(14, 0), 2);
    EXPECT_EQ(board->Column(1), Col({"1.", "1v", "14."}));
    EXPECT_EQ(board->GetGridValue(1, 1), 4);
    EXPECT_FALSE(board->GetBlockSprite(14, 0)->IsMoving());
    EXPECT_EQ(board->GetBlockSprite(14, 0)->GetDistanceTraveled(), 0.0f);
}

TEST_F(RelapseBoardTest, ColumnsCloseUnderTheTopThenOnTheBottom)
{
    Relapse* board = NewBoard();
    board->Clear();
    // Under the top: columns 7 to 11 close onto the empty column 6.
    for (int c = 7; c < 12; ++c)
        board->Stack(c, 14, 14, 2, UP);
    // On the bottom: columns 0 to 2 close one step toward the empty middle.
    for (int c = 0; c < 3; ++c)
        board->Stack(c, 1, 1, 4, DOWN);
    EXPECT_TRUE(board->SetBlocksShifting());
    Run(500);
    std::string top, bottom;
    for (int c = 0; c < 12; ++c)
    {
        top += board->GetGridValue(14, c) == E ? '.' : 'x';
        bottom += board->GetGridValue(1, c) == E ? '.' : 'x';
    }
    EXPECT_EQ(top, "......xxxxx.");
    EXPECT_EQ(bottom, ".xxx........");
    EXPECT_EQ(board->GetFallDirection(14, 6), UP);
    EXPECT_EQ(board->GetFallDirection(1, 3), DOWN);

    // A column does not slide into a block of the other stack.
    board->Clear();
    board->Put(5, 7, 2, UP);
    board->Put(5, 6, 4, DOWN);
    EXPECT_FALSE(board->CanMoveLeft(5, 7, 0));
    EXPECT_FALSE(board->CanMoveRight(5, 6, 0));
    board->Put(5, 6, 4, UP);
    EXPECT_TRUE(board->CanMoveRight(5, 6, 0)) << "the same way: the base's test";

    // No column closes in a bonus level.
    board->Clear();
    board->Stack(8, 14, 14, 2, UP);
    board->SetBonusLevel(true);
    EXPECT_FALSE(board->SetBlocksShifting());
    EXPECT_EQ(board->GetGridValue(14, 8), 2);
}

TEST_F(RelapseBoardTest, ClearGridAllClearAndSafety)
{
    Relapse* board = NewBoard();
    EXPECT_FALSE(board->ClearGrid()) << "blocks and directions were there";
    EXPECT_TRUE(board->ClearGrid()) << "already empty, every direction gone";
    EXPECT_EQ(board->GetFallDirection(7, 3), -1);
    EXPECT_TRUE(board->IsSafeToAddRow());

    // Blocks without a direction, non-falling blocks and the feed rows do not count.
    board->Put(0, 0, 2, DOWN);
    board->Put(15, 0, 2, UP);
    board->Put(5, 5, BLOCK_NON_FALLING, DOWN);
    board->Put(6, 6, 4, -1);
    m_Scene->ClearCalls();
    EXPECT_TRUE(board->AllBlocksGone());
    EXPECT_EQ(m_Scene->Count("CheckSecondaryObjectiveAllClear"), 1);
    board->Put(6, 6, 4, UP);
    EXPECT_FALSE(board->AllBlocksGone());

    // Safe while every column has a free cell between rows 1 and 14.
    board->Clear();
    board->Stack(3, 1, 13, 0, DOWN);
    board->Put(15, 3, 2, UP);
    board->Put(0, 3, 2, DOWN);
    EXPECT_TRUE(board->IsSafeToAddRow());
    board->Put(14, 3, 2, UP);
    EXPECT_FALSE(board->IsSafeToAddRow());
    board->SetBonusLevel(true);
    board->Put(0, 3, E, DOWN);
    EXPECT_TRUE(board->IsSafeToAddRow()) << "a bonus level's bottom feed row is room";
}

TEST_F(RelapseBoardTest, BothCoversAreShownAndTakeThePlayersPresses)
{
    Relapse* board = NewBoard();
    for (bool ai : {false, true})
    {
        SCOPED_TRACE(ai ? "computer" : "player");
        SmartPtr<BlockCover> bottom(new BlockCover());
        SmartPtr<BlockCover> top(new BlockCover());
        m_Scene->AddChild(bottom.get());
        m_Scene->AddChild(top.get());
        bottom->SetVisible(false);
        top->SetVisible(false);
        board->SetAI(ai);
        board->AssignBlockCovers(bottom.get(), top.get());
        EXPECT_TRUE(bottom->IsVisible());
        EXPECT_TRUE(top->IsVisible());
        EXPECT_EQ(bottom->IsEnabled(), !ai);
        EXPECT_EQ(top->IsEnabled(), !ai);
        board->AssignBlockCovers(nullptr, nullptr);
    }
}

TEST_F(RelapseBoardTest, PowerupDrawReadsTheTuning)
{
    auto& keys = g_App->m_BasicProperties->m_IntProperties;
    keys["CLASSIC_LEVEL_TOUGHBLOCK"] = 11;
    keys["CLASSIC_LEVEL_HOURGLASS"] = 4;
    keys["CLASSIC_LEVEL_ROWBOMB"] = 7;
    keys["CLASSIC_LEVEL_ROWCOLUMNBOMB"] = 9;
    keys["RELAPSE_LEVEL_COLORSWAP"] = 5;
    keys["RELAPSE_LEVEL_WARPBOMB"] = 3;
    m_Scene->m_Script.doubleGame = true;
    Relapse* board = NewBoard();
    ScriptedRandomSource random;
    board->SetRandomSource(&random);
    board->SetLevel(3);
    // Due, no gravity bomb, r(5) = 0: a warp bomb on two boards from level 3.
    random.m_Ints = {0, 1, 0, 0};
    board->SetBlocksSincePowerup(12);
    EXPECT_EQ(board->CheckForPowerup(), BLOCK_WARP_BOMB);
    keys["RELAPSE_LEVEL_WARPBOMB"] = 4;
    random.m_Ints = {0, 1, 0};
    board->SetBlocksSincePowerup(12);
    EXPECT_EQ(board->CheckForPowerup(), BLOCK_SUPER_BOMB);
    board->SetRandomSource(nullptr);
}
