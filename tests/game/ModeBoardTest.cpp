// The continuous and countdown boards with their sprites, the real animation
// tree on the manual clock (which is also the countdown's millisecond clock)
// and the recording play scene.
#include <algorithm>
#include <iostream>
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
#include "main/GameBoardContinuous.h"
#include "main/GameBoardCountdown.h"
#include "math/Random.h"
#include "platform/Platform.h"

using namespace TZ2;

namespace
{
const int E = BLOCK_EMPTY;
const int BEAT = 36;  // ms
const eGameState PLAYING = eGameState::PLAYING;
const eGameState PAUSED = eGameState::PAUSED;
const std::string NEW_BLOCK = "PlaySoundNode SOUND_NEW_BLOCK true";
const std::string ALMOST_COMPLETE = "PlaySoundNode SOUND_LEVEL_ALMOST_COMPLETE true";

// The members these tests read and set besides the common ones.
template <class Base>
class Open : public OpenBoard<Base>
{
public:
    int FeedPosition() const { return this->m_FeedPosition; }
    void SetFeedCountdown(int countdown) { this->m_FeedCountdown = countdown; }
    void SetCoverHeld(int held) { this->m_CoverHeld = held; }
    void SetColours(int colours) { this->m_NumColors = colours; }
    // One value in every field cell of the rows from..to, the rest (feed row included) empty.
    void FillRows(int from, int to, int type)
    {
        for (int row = 0; row < this->m_Rows; ++row)
            for (int c = 0; c < this->m_Columns; ++c)
                Set(row, c, row >= from && row <= to ? type : E);
        this->m_FeedPosition = 0;
    }
    void Set(int row, int column, int type)
    {
        this->SetGridValue(row, column, type);
        this->GetBlockSprite(row, column)->SetType(type);
        this->GetBlockSprite(row, column)->SetVisible(type != E);
    }
    // A full feed row, so that the next feed step pushes.
    void FillFeedRow(int type)
    {
        for (int c = 0; c < this->m_Columns; ++c)
            Set(0, c, type);
        this->m_FeedPosition = this->m_Columns;
    }
    int CountCells(int from, int to) const
    {
        int count = 0;
        for (int row = from; row <= to; ++row)
            for (int c = 0; c < this->m_Columns; ++c)
                count += this->m_Model.GetValue(row, c) != E;
        return count;
    }
};
using Continuous = Open<GameBoardContinuous>;
using Countdown = Open<GameBoardCountdown>;

class ModeBoardTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        auto& keys = g_App->m_BasicProperties->m_IntProperties;
        keys["CONTINUOUS_LINES_4_COLORS"] = 20;
        keys["CONTINUOUS_LINES_5_COLORS"] = 50;
        keys["CONTINUOUS_LINES_6_COLORS"] = 100;
        keys["CONTINUOUS_LINES_SPEEDINCREASE"] = 30;
        keys["CONTINUOUS_LINES_SCRAMBLE"] = 10;
        keys["CONTINUOUS_LINES_COLORBOMB"] = 5;
        keys["CONTINUOUS_LINES_COLORSWAP"] = 15;
        keys["CONTINUOUS_LINES_WARPBOMB"] = 15;
        keys["CONTINUOUS_LINES_ROWBOMB"] = 20;
        keys["CONTINUOUS_LINES_ROWCOLUMNBOMB"] = 30;
        keys["CONTINUOUS_LINES_HOURGLASS"] = 25;
        keys["CONTINUOUS_LINES_TOUGHBLOCK"] = 40;
    }
    void TearDown() override
    {
        if (g_App)
            g_App->m_BasicProperties.reset();
        BoardFixture::TearDown();
    }

    // A continuous board of a game in continuous mode, its new game laid out at once.
    Continuous* NewContinuous(bool twoBoards = false)
    {
        m_Scene->SetMode(twoBoards ? eGameMode::DOUBLE_CONTINUOUS : eGameMode::CONTINUOUS);
        m_Scene->m_Script.doubleGame = twoBoards;
        Continuous* board = MakeBoard<Continuous>();
        board->InitializeNewGame();
        board->ResetGrid(false);
        return board;
    }

    // A countdown board laid out full and playing from now.
    Countdown* NewCountdown()
    {
        m_Scene->SetMode(eGameMode::COUNTDOWN);
        Countdown* board = MakeBoard<Countdown>();
        board->InitializeNewGame();
        board->ResetGrid(false);
        board->ChangeGameState(PLAYING);
        return board;
    }

    std::vector<int> ShownSeconds() const
    {
        std::vector<int> shown;
        for (const std::string& call : m_Scene->CallsStartingWith("SetLinesLeftSprite "))
            shown.push_back(std::stoi(call.substr(19)));
        return shown;
    }
};
} // namespace

// ---- Continuous ----

TEST_F(ModeBoardTest, ContinuousNewGameAndItsFirstBlock)
{
    for (bool twoBoards : {false, true})
    {
        SCOPED_TRACE(twoBoards ? "two boards" : "one board");
        Continuous* board = NewContinuous(twoBoards);
        EXPECT_EQ(board->GetLevel(), 1);
        EXPECT_EQ(board->Colours(), 3);
        EXPECT_EQ(board->LinesLeft(), 0);
        EXPECT_EQ(board->StartRows(), 8);
        EXPECT_EQ(board->Speed(), twoBoards ? 12 : 9);
        // A newly built board's speed is 30: the first block waits that long.
        EXPECT_EQ(board->FeedCountdown(), 30);
        EXPECT_EQ(board->CountCells(1, 7), 7 * board->GetColumns()) << "seven rows of blocks";
        EXPECT_EQ(board->CountCells(8, board->GetRows() - 1), 0);
        EXPECT_EQ(m_Scene->CallsStartingWith("SetLevelSprite").size(), 0u) << "the level display is not touched";

        board->ChangeGameState(PLAYING);
        board->ChangeGameState(PLAYING);  // one beat chain all the same
        Run(30 * BEAT - 1, 1);
        EXPECT_EQ(board->FeedPosition(), 0);
        Run(1, 1);
        EXPECT_EQ(board->FeedPosition(), 1);
        EXPECT_NE(board->GetGridValue(0, 0), E);
        EXPECT_EQ(m_Scene->Count(NEW_BLOCK), 0) << "the continuous feed is silent";
        // The next block comes at the game's speed.
        Run(board->Speed() * BEAT, 1);
        EXPECT_EQ(board->FeedPosition(), 2);

        // A replay waits as long as the last game's speed.
        const int speed = board->Speed();
        board->InitializeNewGame();
        EXPECT_EQ(board->FeedCountdown(), speed);
        board->ChangeGameState(eGameState::PAUSED);
        m_Scene->ClearCalls();
    }
}

TEST_F(ModeBoardTest, ContinuousCountsUpUntilAPushDoesNotFit)
{
    Continuous* board = NewContinuous();
    ASSERT_EQ(board->GetHeartBeatName().rfind("GameBoardContinuous::HeartBeat", 0), 0u);
    board->ChangeGameState(PLAYING);
    EXPECT_TRUE(board->IsHeartBeatPending());
    // Eight empty rows above seven full ones: eight pushes fit, the ninth does not.
    int ms = 0;
    const int limit = 10 * 60 * 1000;
    while (m_Scene->Count("CommunicateGameOver") == 0 && ms < limit)
    {
        m_Driver.Frame(BEAT);
        ms += BEAT;
    }
    ASSERT_LT(ms, limit);
    EXPECT_EQ(board->LinesLeft(), 8);
    EXPECT_EQ(m_Scene->m_LinesShown, 8);
    const std::vector<std::string> counted = m_Scene->CallsStartingWith("DecrementLinesLeft");
    ASSERT_EQ(counted.size(), 8u);
    EXPECT_EQ(counted.front(), "DecrementLinesLeft 0 0");
    EXPECT_EQ(counted.back(), "DecrementLinesLeft 7 0");
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_WARNING_BLOCKS_AT_TOP true"), 1) << "after the push that filled it";
    EXPECT_EQ(m_Scene->Count("CommunicateLevelComplete false"), 0);
    EXPECT_EQ(m_Scene->Count(NEW_BLOCK), 0);
    // Time: 30 beats to the first block, 11 more blocks and the push at 9
    // beats each, then 12 blocks and a push per line, the last one failing.
    EXPECT_EQ(ms, (30 + 11 * 9 + 9 + 8 * 13 * 9) * BEAT);
    for (int c = 0; c < board->GetColumns(); ++c)
        EXPECT_EQ(board->GetRemoveFlag(board->GetRows() - 1, c), 1) << "the top row is marked, column " << c;
    EXPECT_EQ(board->GetGameState(), eGameState::GAME_OVER);
}

TEST_F(ModeBoardTest, ContinuousColourAndSpeedStepsComeWithTheCountedLine)
{
    struct Case
    {
        bool twoBoards;
        int linesBefore;
        int colours, speed, level;
    };
    const Case cases[] = {
        {false, 18, 3, 9, 1}, {false, 19, 4, 10, 1}, {false, 29, 3, 8, 2},
        {true, 9, 4, 13, 1},  {true, 19, 3, 11, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE((c.twoBoards ? "two boards, line " : "one board, line ") + std::to_string(c.linesBefore + 1));
        Continuous* board = NewContinuous(c.twoBoards);
        board->FillRows(1, 3, 0);
        board->FillFeedRow(2);
        board->SetLinesLeft(c.linesBefore);
        board->SetFeedCountdown(1);
        board->ChangeGameState(PLAYING);
        Run(BEAT, 1);
        EXPECT_EQ(board->LinesLeft(), c.linesBefore + 1);
        EXPECT_EQ(board->Colours(), c.colours);
        EXPECT_EQ(board->Speed(), c.speed);
        EXPECT_EQ(board->GetLevel(), c.level);
        EXPECT_EQ(board->FeedCountdown(), c.speed) << "the next block waits at the new speed";
        board->ChangeGameState(eGameState::PAUSED);
    }
}

TEST_F(ModeBoardTest, ContinuousFeedUnderTheHourglass)
{
    Continuous* board = NewContinuous();
    board->ChangeGameState(PLAYING);
    board->StartHourglassPowerup();
    board->SetFeedCountdown(5);
    Run(20 * BEAT, 1);
    EXPECT_EQ(board->FeedCountdown(), 5) << "held";
    EXPECT_EQ(board->FeedPosition(), 0);
    // A countdown of exactly 1 feeds at the next beat.
    board->SetFeedCountdown(1);
    Run(BEAT, 1);
    EXPECT_EQ(board->FeedPosition(), 1);
    EXPECT_EQ(board->FeedCountdown(), 9);
    Run(20 * BEAT, 1);
    EXPECT_EQ(board->FeedCountdown(), 9);
    // A held cover moves the feed on.
    board->SetCoverHeld(1);
    Run(BEAT, 1);
    EXPECT_EQ(board->FeedCountdown(), 8);
    ASSERT_TRUE(board->IsHourglassActive());
}

TEST_F(ModeBoardTest, ContinuousDrawsByLevelAndSpeed)
{
    Continuous* board = NewContinuous();
    ScriptedRandomSource random;
    board->SetRandomSource(&random);
    board->SetBlocksSincePowerup(50);
    EXPECT_EQ(board->GetNextBlockType(-1, -1), 0);
    EXPECT_EQ(random.m_IntBounds, (std::vector<std::pair<int, int>>{{0, 3}})) << "level 1 draws no power-up";
    board->SetLevel(2);
    random.m_IntBounds.clear();
    EXPECT_EQ(board->GetNextBlockType(-1, -1), BLOCK_SUPER_BOMB);
    const int k = 3 * 9 + 110;
    EXPECT_EQ(random.m_IntBounds, (std::vector<std::pair<int, int>>{{0, 3}, {0, k * k}}));
    // Fewer than 12 plain blocks since: the colour only.
    random.m_IntBounds.clear();
    EXPECT_EQ(board->GetNextBlockType(-1, -1), 0);
    EXPECT_EQ(random.m_IntBounds, (std::vector<std::pair<int, int>>{{0, 3}}));
    board->SetRandomSource(nullptr);
}

TEST_F(ModeBoardTest, ContinuousCoversShowTheBottomOneOnly)
{
    for (bool ai : {false, true})
    {
        SCOPED_TRACE(ai ? "computer's board" : "player's board");
        Continuous* continuous = NewContinuous();
        Countdown* countdown = NewCountdown();
        for (GameBoardBase* board : {static_cast<GameBoardBase*>(continuous), static_cast<GameBoardBase*>(countdown)})
            ExpectSingleBoardCovers(board, ai);
    }
}

// A continuous game played by a greedy player for minutes: the count goes up
// by the pushes alone and the level never completes.
TEST_F(ModeBoardTest, ContinuousFeedAndCountOverMinutes)
{
    Random::CreateInstance(20261217);
    Continuous* board = NewContinuous();
    board->ChangeGameState(PLAYING);
    int pushes = 0;
    int lastFeedPosition = 0;
    int clicks = 0;
    int maxColours = 3;
    int sinceClick = 0;
    const int minutes = 6;
    // One frame per beat, so that every push is seen.
    for (int ms = 0; ms < minutes * 60000 && board->GetGameState() == PLAYING; ms += BEAT)
    {
        m_Driver.Frame(BEAT);
        if (board->FeedPosition() < lastFeedPosition)
            ++pushes;
        lastFeedPosition = board->FeedPosition();
        maxColours = std::max(maxColours, board->Colours());
        sinceClick += BEAT;
        if (sinceClick < 250 || board->BlocksMoving())
            continue;
        sinceClick = 0;
        Point_t<int> cell;
        if (board->FindBiggestGroup(cell) > 0)
        {
            board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(cell.y, cell.x, true));
            ++clicks;
        }
    }
    std::cout << "continuous: " << board->LinesLeft() << " lines, " << clicks << " clicks, speed " << board->Speed()
              << ", level " << board->GetLevel() << ", " << board->Colours() << " colours, state "
              << static_cast<int>(board->GetGameState()) << "\n";
    EXPECT_EQ(board->LinesLeft(), pushes);
    EXPECT_EQ(m_Scene->m_LinesShown, pushes);
    EXPECT_EQ(m_Scene->CallsStartingWith("DecrementLinesLeft").size(), static_cast<size_t>(pushes));
    EXPECT_GT(pushes, 40);
    EXPECT_EQ(m_Scene->Count("CommunicateLevelComplete false"), 0);
    EXPECT_EQ(m_Scene->Count(NEW_BLOCK), 0);
    EXPECT_EQ(maxColours, pushes >= 50 ? 5 : 4);
    EXPECT_EQ(board->GetLevel(), 1 + pushes / 30);
}

// ---- Countdown ----

TEST_F(ModeBoardTest, CountdownNewGameStartsFullAndCountsDownTheSeconds)
{
    Countdown* board = NewCountdown();
    EXPECT_EQ(board->GetLevel(), 1);
    EXPECT_EQ(board->Colours(), 3);
    EXPECT_EQ(board->Speed(), 4);
    EXPECT_EQ(board->StartRows(), board->GetRows());
    EXPECT_EQ(board->CountCells(1, board->GetRows() - 1), (board->GetRows() - 1) * board->GetColumns());
    EXPECT_EQ(board->GetStartTime(), Platform::GetMilliseconds());
    ASSERT_EQ(board->GetHeartBeatName().rfind("GameBoardCountdown::HeartBeat", 0), 0u);

    // The first beat shows 120; each whole second the next number, at the first beat past it.
    Run(BEAT, 1);
    EXPECT_EQ(ShownSeconds(), std::vector<int>{120});
    Run(1008 - BEAT - 1, 1);
    EXPECT_EQ(ShownSeconds().size(), 1u);
    Run(1, 1);
    EXPECT_EQ(ShownSeconds(), (std::vector<int>{120, 119}));
    EXPECT_EQ(m_Scene->Count(ALMOST_COMPLETE), 0);

    Run(120000, 10);
    std::vector<int> want;
    for (int s = 120; s >= 0; --s)
        want.push_back(s);
    EXPECT_EQ(ShownSeconds(), want);
    EXPECT_EQ(m_Scene->Count(ALMOST_COMPLETE), 11) << "10 down to 0";
    EXPECT_EQ(m_Scene->Count("CommunicateLevelComplete false"), 1);
    EXPECT_EQ(m_Scene->Count("CommunicateGameOver"), 0);
    // The top row was never cleared: nothing was fed or pushed.
    EXPECT_EQ(board->LinesLeft(), 0);
    EXPECT_EQ(m_Scene->Count(NEW_BLOCK), 0);
}

TEST_F(ModeBoardTest, CountdownPauseDoesNotStopTheClock)
{
    Countdown* board = NewCountdown();
    // The beat at 20016 ms.
    Run(20040, 10);
    EXPECT_EQ(ShownSeconds().back(), 100);
    board->ChangeGameState(PAUSED);
    Run(30000, 10);
    EXPECT_EQ(ShownSeconds().back(), 100);
    board->ChangeGameState(PLAYING);
    Run(BEAT, 1);
    EXPECT_EQ(ShownSeconds().back(), 70);
    // A pause longer than the time left shows 0 and completes the level at once.
    board->ChangeGameState(PAUSED);
    Run(200000, 100);
    board->ChangeGameState(PLAYING);
    Run(BEAT, 1);
    EXPECT_EQ(ShownSeconds().back(), 0);
    EXPECT_EQ(m_Scene->Count("CommunicateLevelComplete false"), 1);
}

TEST_F(ModeBoardTest, CountdownFeedsAndPushesOnlyWhileTheTopRowIsEmpty)
{
    Countdown* board = NewCountdown();
    const uint32_t start = board->GetStartTime();
    Run(4 * BEAT, 1);
    board->ChangeGameState(PLAYING);  // neither a second beat chain nor a new start
    EXPECT_EQ(board->GetStartTime(), start);
    board->FillRows(1, 10, 0);
    const int columns = board->GetColumns();
    // A block every 4 beats, with a sound; the push follows the full row at the next feed tick, silently.
    Run(4 * BEAT * columns, 1);
    EXPECT_EQ(board->FeedPosition(), columns);
    EXPECT_EQ(m_Scene->Count(NEW_BLOCK), columns);
    Run(4 * BEAT, 1);
    EXPECT_EQ(board->FeedPosition(), 0);
    EXPECT_EQ(board->LinesLeft(), 1);
    EXPECT_EQ(board->CountCells(1, 11), 11 * columns);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_NEW_ROW true"), 0);
    EXPECT_EQ(m_Scene->CallsStartingWith("DecrementLinesLeft").size(), 0u);
    EXPECT_EQ(board->Colours(), 3);

    // A block in the top row stops the feed.
    board->Set(board->GetRows() - 1, 3, 2);
    m_Scene->ClearCalls();
    Run(60 * BEAT, 1);
    EXPECT_EQ(board->FeedPosition(), 0);
    EXPECT_EQ(m_Scene->Count(NEW_BLOCK), 0);
    board->Set(board->GetRows() - 1, 3, E);

    // A cover press fills the row at once and pushes it at the next beat;
    // from then on each fed block completes the row while every column has room.
    board->FillRows(1, 5, 0);
    board->BlockCoverMouseDown(false);
    EXPECT_EQ(board->FeedPosition(), columns);
    Run(BEAT, 1);
    EXPECT_EQ(board->LinesLeft(), 2);
    Run(4 * BEAT - 1, 1);
    EXPECT_EQ(board->FeedPosition(), 0);
    Run(1, 1);
    EXPECT_EQ(board->FeedPosition(), columns) << "one tick fed the whole row";
    Run(4 * BEAT, 1);
    EXPECT_EQ(board->LinesLeft(), 3);
    Run(4 * BEAT, 1);
    EXPECT_EQ(board->FeedPosition(), columns) << "and the next one again";
}

TEST_F(ModeBoardTest, CountdownFourthColourFrom45SecondsLeft)
{
    for (int left : {46, 45})
    {
        SCOPED_TRACE(std::to_string(left) + " s left");
        Countdown* board = NewCountdown();
        Run((120 - left) * 1000, 100);
        board->FillRows(1, 5, 0);
        board->FillFeedRow(2);
        board->SetFeedCountdown(1);
        Run(BEAT, 1);
        EXPECT_EQ(board->LinesLeft(), 1);
        EXPECT_EQ(board->Colours(), left <= 45 ? 4 : 3);
        board->ChangeGameState(PAUSED);
    }
}

TEST_F(ModeBoardTest, CountdownBigPlainGroupsEarnTheirColourBomb)
{
    struct Case
    {
        int colours, colour, size;
        bool earned;
    };
    const Case cases[] = {{3, 0, 25, true}, {3, 0, 24, false}, {3, 4, 25, true},
                          {4, 2, 15, true}, {4, 2, 14, false}, {5, 0, 11, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " of colour " + std::to_string(c.colour) + " with " +
                     std::to_string(c.colours) + " colours");
        Countdown* board = NewCountdown();
        board->FillRows(1, 0, E);
        board->SetColours(c.colours);
        for (int i = 0; i < c.size; ++i)
            board->Set(1 + i / board->GetColumns(), i % board->GetColumns(), c.colour);
        m_Scene->ClearCalls();
        board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(1, 0, true));
        EXPECT_EQ(board->CountCells(1, board->GetRows() - 1), 0) << "the group went";
        const std::vector<std::string> tray = m_Scene->CallsStartingWith("AddTraySprite");
        if (c.earned)
            EXPECT_EQ(tray, std::vector<std::string>{"AddTraySprite " + std::to_string(40 + c.colour)});
        else
            EXPECT_TRUE(tray.empty());
        board->ChangeGameState(PAUSED);
    }

    // A super bomb's removal is no plain group, however big.
    Countdown* board = NewCountdown();
    board->FillRows(1, 3, 0);
    board->Set(2, 5, BLOCK_SUPER_BOMB);
    const int before = board->CountCells(1, board->GetRows() - 1);
    m_Scene->ClearCalls();
    board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(2, 5, true));
    EXPECT_GE(before - board->CountCells(1, board->GetRows() - 1), 25);
    EXPECT_TRUE(m_Scene->CallsStartingWith("AddTraySprite").empty());
}

TEST_F(ModeBoardTest, CountdownScoresAndDraws)
{
    Countdown* board = NewCountdown();
    EXPECT_EQ(board->CalculateAllClearBonusScore(), 10000);
    board->SetColours(4);
    EXPECT_EQ(board->CalculateAllClearBonusScore(), 25000);
    EXPECT_EQ(board->CalculateBigChunkBonus(90), 90);
    EXPECT_FALSE(board->FillingLastRow());

    // An all clear through a click, with 3 colours: the group's score and 10000.
    board->SetColours(3);
    board->FillRows(1, 1, 0);
    m_Scene->m_Score = 0;
    board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(1, 0, true));
    EXPECT_EQ(m_Scene->m_Score, 12 * 13 - 9 + 10000);

    // A new game's draw counters: 100 in 7225 once 12 plain blocks have come.
    board->InitializeNewGame();
    ScriptedRandomSource random;
    board->SetRandomSource(&random);
    board->SetBlocksSincePowerup(12);
    random.m_Ints = {0, 99};
    EXPECT_EQ(board->GetNextBlockType(-1, -1), BLOCK_SUPER_BOMB);
    EXPECT_EQ(random.m_IntBounds, (std::vector<std::pair<int, int>>{{0, 3}, {0, 7225}}));
    board->SetRandomSource(nullptr);
}
