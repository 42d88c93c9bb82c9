// The strategy board with its sprites on the real animation tree and the
// manual clock, under the recording play scene with one and with two boards:
// rows come only when asked for, by counted moves, covers or the space bar.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "game/BoardFixture.h"
#include "game/ScriptedRandomSource.h"
#include "io/BasicProperties.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardStrategy.h"

using namespace TZ2;

namespace
{
const int E = BLOCK_EMPTY;
// The step of the manual clock in these tests: Beats(n) runs n × 36 ms in steps of 36, so Beats(1)
// gives the board one heartbeat to act on a request.
const int BEAT = 36;  // ms
const eGameState PLAYING = eGameState::PLAYING;
const eGameState PAUSED = eGameState::PAUSED;
const std::string NEW_ROW = "PlaySoundNode SOUND_NEW_ROW true";
const std::string WARNING = "PlaySoundNode SOUND_WARNING_BLOCKS_AT_TOP true";

// Opens the board's counters and grid to the tests, so that a case can set up an exact state
// instead of playing up to it.
class Strategy : public OpenBoard<GameBoardStrategy>
{
public:
    void SetFeedCountdown(int countdown) { m_FeedCountdown = countdown; }
    void SetCoverHeld(int held) { m_CoverHeld = held; }
    int FeedPosition() const { return m_FeedPosition; }
    void SetStrategyInValue(int value) { m_StrategyInValue = value; }
    // The grid value and the sprite are separate, and both have to change together: the game rules
    // read the grid, while an empty cell must also have its sprite hidden.
    void Put(int row, int column, int type)
    {
        SetGridValue(row, column, type);
        GetBlockSprite(row, column)->SetType(type);
        GetBlockSprite(row, column)->SetVisible(type != E);
    }
    // Rows given bottom first from row 1; every other cell empty.
    void Lay(const std::vector<std::vector<int>>& rowsBottomFirst)
    {
        // Every cell is written, also those above the given rows, so nothing of the random layout
        // or an earlier field survives.
        for (int row = 0; row < m_Rows; ++row)
            for (int c = 0; c < m_Columns; ++c)
            {
                // For row 0 the index wraps round to a huge value, and the test for row >= 1 comes
                // first to keep it from being used. Row 1 takes rowsBottomFirst[0], row 2 takes
                // rowsBottomFirst[1]. Each given row must hold a value for every column, as the
                // inner index is not checked.
                const size_t i = static_cast<size_t>(row - 1);
                Put(row, c, row >= 1 && i < rowsBottomFirst.size() ? rowsBottomFirst[i][static_cast<size_t>(c)] : E);
            }
        // The feed row has just been emptied, so feeding has to start again at its first column.
        m_FeedPosition = 0;
    }
    std::vector<int> Row(int row)
    {
        std::vector<int> cells;
        for (int c = 0; c < m_Columns; ++c)
            cells.push_back(GetGridValue(row, c));
        return cells;
    }
    // A copy of the whole grid with the feed row included, so comparing two of them also shows a
    // block that was merely fed and not yet pushed.
    std::vector<std::vector<int>> Grid()
    {
        std::vector<std::vector<int>> grid;
        for (int row = 0; row < m_Rows; ++row)
            grid.push_back(Row(row));
        return grid;
    }
    // A sum over all cells: one mark left behind anywhere makes it differ from 0.
    int Flags()
    {
        int flags = 0;
        for (int row = 0; row < m_Rows; ++row)
            for (int c = 0; c < m_Columns; ++c)
                flags += GetRemoveFlag(row, c);
        return flags;
    }
};

// Two rows in which the only group of three is the 0s of columns 3 to 5, and
// the only pair the 6s of columns 9 and 10.
const std::vector<std::vector<int>> FIELD = {
    {2, 4, 2, 0, 0, 0, 2, 4, 2, 6, 6, 4},
    {4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2},
};

// The recording scene only notes the board's requests. The callback set here closes the circle, so
// a click on a board ends in a raised count on the board the scene names.
class StrategyBoardTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because g_App is used right after it. The properties are new for
        // each test, so a level key set in one test does not reach the next.
        BoardFixture::SetUp();
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        // The scene raises the count of the board it names.
        m_Scene->m_OnPushOtherBoard = [](GameBoardBase* board) {
            // A board of another kind is passed over, since only strategy boards have a count to
            // raise.
            if (auto* strategy = dynamic_cast<GameBoardStrategy*>(board))
                strategy->IncrementStrategyInValue();
        };
    }
    void TearDown() override
    {
        // The properties go while g_App is still there, before the base takes the fixture down;
        // the check covers a test that ended without an application.
        if (g_App)
            g_App->m_BasicProperties.reset();
        BoardFixture::TearDown();
    }

    // A strategy board at level 1, laid out at once and playing.
    Strategy* NewBoard(float x = 100.0f)
    {
        // The x position matters only to the two-board test, which sets its boards at 20 and 520
        // so that a click lands on just one of them.
        Strategy* board = MakeBoard<Strategy>(0, x);
        // The order counts: the new game clears the counters, the reset lays the blocks, and play
        // starts only on a finished layout.
        board->InitializeNewGame();
        board->ResetGrid(false);
        board->ChangeGameState(PLAYING);
        return board;
    }
    void Click(Strategy* board, int row, int column)
    {
        // The cell is turned into a screen point first, so the click passes through the board's
        // own hit test and its handling of groups and power-ups.
        board->SimulateClick(board->GetScreenCoordinatesFromRowColumn(row, column, true));
    }
    void Beats(int beats) { Run(beats * BEAT, BEAT); }
};
} // namespace

TEST_F(StrategyBoardTest, NothingIsFedWithoutARequest)
{
    m_Scene->SetMode(eGameMode::STRATEGY);
    Strategy* board = NewBoard();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix; any other name gives npos.
    ASSERT_EQ(board->GetHeartBeatName().rfind("GameBoardStrategy::HeartBeat", 0), 0u);
    EXPECT_TRUE(board->IsHeartBeatPending());
    EXPECT_EQ(board->Row(0), std::vector<int>(12, E)) << "the layout leaves the feed row empty";
    for (int c = 0; c < 12; ++c)
        EXPECT_FALSE(board->GetBlockSprite(0, c)->IsVisible());
    // 200 beats are 7200 ms, far longer than the eight-beat countdown seen elsewhere, so a board
    // that fed rows by time alone would have changed.
    const std::vector<std::vector<int>> before = board->Grid();
    Beats(200);
    EXPECT_EQ(board->Grid(), before);
    EXPECT_EQ(m_Scene->Count(NEW_ROW), 0);
    EXPECT_TRUE(m_Scene->CallsStartingWith("DecrementLinesLeft").empty());
    EXPECT_EQ(board->GetStrategyInValue(), 0);
}

TEST_F(StrategyBoardTest, AGroupAsksForARowThatComesOnceTheBlocksSettle)
{
    m_Scene->SetMode(eGameMode::STRATEGY);
    Strategy* board = NewBoard();
    board->Lay(FIELD);
    // The middle one of the three 0s. Their removal leaves a gap under row 2, whose blocks 2, 4, 2
    // then start to fall.
    Click(board, 1, 4);
    EXPECT_EQ(m_Scene->Count("CheckForPushingUpOtherBoard 0"), 1);
    EXPECT_EQ(m_Scene->Count("push board 0"), 1) << "one board: its own count";
    EXPECT_EQ(board->GetStrategyInValue(), 1);
    EXPECT_TRUE(board->BlocksMoving());
    Beats(1);
    EXPECT_EQ(board->GetStrategyInValue(), 1) << "no push while blocks fall";

    // Once they settle the row comes: with the feed row empty and a block
    // above its first cell, the push moves nothing and refills the feed row.
    Run(1000);
    // The scene notes the lines left before the drop, then the board's number: 25 for this push
    // and 24 for the next.
    EXPECT_EQ(m_Scene->Count("DecrementLinesLeft 25 0"), 1);
    EXPECT_EQ(m_Scene->Count(NEW_ROW), 1);
    EXPECT_EQ(board->GetStrategyInValue(), 0);
    EXPECT_EQ(board->FeedCountdown(), 8);
    // Columns 3 to 5 now hold the 2, 4, 2 that fell from row 2, and the rest is as laid. The row
    // did not rise, because there was nothing in the feed row to push.
    EXPECT_EQ(board->Row(1), (std::vector<int>{2, 4, 2, 2, 4, 2, 2, 4, 2, 6, 6, 4}));
    const std::vector<int> feed = board->Row(0);
    for (int c = 0; c < 12; ++c)
        EXPECT_NE(feed[static_cast<size_t>(c)], E) << "column " << c;
    // A full feed row brings the position back to its first column.
    EXPECT_EQ(board->FeedPosition(), 0);

    // The next request pushes the fed row into row 1.
    board->IncrementStrategyInValue();
    // One beat is enough this time, as no blocks are falling to hold the push back.
    Beats(1);
    EXPECT_EQ(board->Row(1), feed);
    EXPECT_EQ(board->Row(2), (std::vector<int>{2, 4, 2, 2, 4, 2, 2, 4, 2, 6, 6, 4}));
    EXPECT_EQ(m_Scene->Count("DecrementLinesLeft 24 0"), 1);
    // The count is 0 again, so twenty further beats must leave the two recorded calls as they are.
    Beats(20);
    EXPECT_EQ(m_Scene->CallsStartingWith("DecrementLinesLeft").size(), 2u) << "nothing more without a request";
}

TEST_F(StrategyBoardTest, SmallGroupsAndTheScramblerAskForNothing)
{
    m_Scene->SetMode(eGameMode::STRATEGY);
    Strategy* board = NewBoard();
    board->Lay(FIELD);
    const std::vector<std::vector<int>> before = board->Grid();
    Click(board, 1, 9);
    EXPECT_EQ(board->Grid(), before) << "a pair stays";
    EXPECT_EQ(board->Flags(), 0) << "and leaves no marks behind";
    EXPECT_EQ(m_Scene->Count("CountBadClick"), 0);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_BAD_CLICK true"), 0);
    EXPECT_EQ(m_Scene->Count("CheckForPushingUpOtherBoard 0"), 0);
    // A lone block is no bad click either.
    Click(board, 2, 0);
    EXPECT_EQ(m_Scene->Count("CountBadClick"), 0);

    // The scrambler is a power-up that works but costs no row. Its sound shows that it really went
    // off, so the missing request is not just a click that failed.
    board->Put(2, 6, BLOCK_SCRAMBLE_BOMB);
    Click(board, 2, 6);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_SCRAMBLE_BOMB true"), 1);
    EXPECT_EQ(m_Scene->Count("CheckForPushingUpOtherBoard 0"), 0);
    EXPECT_EQ(board->GetStrategyInValue(), 0);
    // Two seconds give the scramble time to finish, in case a row were asked for only at its end.
    Run(2000);
    EXPECT_EQ(m_Scene->Count(NEW_ROW), 0);
}

TEST_F(StrategyBoardTest, APowerupOtherThanTheScramblerAsksForARow)
{
    m_Scene->SetMode(eGameMode::STRATEGY);
    Strategy* board = NewBoard();
    board->Lay(FIELD);
    board->Put(2, 10, BLOCK_SUPER_BOMB);
    // No time passes between the click and the checks: the request is made by the click itself,
    // and only the push waits for the blocks.
    Click(board, 2, 10);
    EXPECT_EQ(m_Scene->Count("CheckForPushingUpOtherBoard 0"), 1);
    EXPECT_EQ(board->GetStrategyInValue(), 1);
}

TEST_F(StrategyBoardTest, ARequestOnAnEmptyCornerOnlyFillsTheFeedRow)
{
    m_Scene->SetMode(eGameMode::STRATEGY);
    Strategy* board = NewBoard();
    // Row 1 is empty in columns 0 and 1. With an empty cell above the first feed cell the request
    // is spent on filling the feed row, without sound or line; the earlier test has a block there
    // and does use a line.
    board->Lay({{E, E, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4}});
    board->IncrementStrategyInValue();
    Beats(1);
    EXPECT_EQ(board->GetStrategyInValue(), 0);
    EXPECT_EQ(m_Scene->Count(NEW_ROW), 0);
    EXPECT_TRUE(m_Scene->CallsStartingWith("DecrementLinesLeft").empty()) << "no line is used";
    const std::vector<int> feed = board->Row(0);
    for (int c = 0; c < 12; ++c)
        EXPECT_NE(feed[static_cast<size_t>(c)], E);
    EXPECT_EQ(board->FeedPosition(), 0);

    board->IncrementStrategyInValue();
    Beats(1);
    // Columns 0 and 1 were empty before, so whatever stands there now can only have come from the
    // feed row.
    EXPECT_EQ(board->Row(1)[0], feed[0]);
    EXPECT_EQ(board->Row(1)[1], feed[1]);
    // The 2 laid at row 1, column 2 has moved up by one.
    EXPECT_EQ(board->Row(2)[2], 2) << "the field rose";
    EXPECT_EQ(m_Scene->Count("DecrementLinesLeft 25 0"), 1);
}

TEST_F(StrategyBoardTest, TwoBoardsAskEachOther)
{
    m_Scene->SetMode(eGameMode::DOUBLE_STRATEGY);
    // The script tells the scene that two boards are in play, which makes it name the other board
    // for a request.
    m_Scene->m_Script.doubleGame = true;
    Strategy* left = NewBoard(20.0f);
    Strategy* right = NewBoard(520.0f);
    left->Lay(FIELD);
    right->Lay(FIELD);
    // The pair is clicked first, while both counts are still 0, so the sum catches a request sent
    // to either side.
    Click(left, 1, 9);
    EXPECT_EQ(left->GetStrategyInValue() + right->GetStrategyInValue(), 0) << "a pair asks nothing";
    Click(left, 1, 4);
    EXPECT_EQ(m_Scene->Count("CheckForPushingUpOtherBoard 0"), 1);
    EXPECT_EQ(m_Scene->Count("push board 1"), 1);
    EXPECT_EQ(left->GetStrategyInValue(), 0);
    EXPECT_EQ(right->GetStrategyInValue(), 1);
    Run(1000);
    // The whole list is compared, so a second push or one by board 0 would fail as well. The scene
    // notes the count before the drop, hence one more than the right board has left now.
    EXPECT_EQ(m_Scene->CallsStartingWith("DecrementLinesLeft"),
              (std::vector<std::string>{"DecrementLinesLeft " + std::to_string(right->LinesLeft() + 1) + " 1"}))
        << "only the other board pushed";
    // The left board's feed row stays as empty as it was laid, since its own count was never
    // raised.
    EXPECT_EQ(left->Row(0), std::vector<int>(12, E));
}

TEST_F(StrategyBoardTest, PushesEndTheGameOrTheLevel)
{
    m_Scene->SetMode(eGameMode::STRATEGY);
    struct Case
    {
        const char* name;
        int lines;
        std::function<void(Strategy*)> setUp;
        bool ai;
        // Every case is checked for both endings, so an empty string means that neither may be
        // called.
        const char* ending;  // the scene call the push ends with, or ""
        int warnings;
    };
    // Row 15 is the top one. A block already there ends the game, while one lifted from row 14
    // into row 15 only brings the warning. The columns alternate 2 and 4 to avoid groups; with a
    // feed row of 6s in place, the push really moves the field up.
    const Case cases[] = {
        {"a block in the top row", 5, [](Strategy* b) { b->Put(15, 7, 2); }, false, "CommunicateGameOver", 0},
        {"the last line", 1, [](Strategy*) {}, false, "CommunicateLevelComplete false", 0},
        {"a push that fills the top row warns", 5,
         [](Strategy* b) {
             b->Lay({{2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4}});
             for (int row = 2; row <= 14; ++row)
                 b->Put(row, 3, row % 2 == 0 ? 2 : 4);
             for (int c = 0; c < 12; ++c)
                 b->Put(0, c, 6);
             b->SetFeedCountdown(8);
         },
         false, "", 1},
        {"the computer's board is silent", 5,
         [](Strategy* b) {
             for (int row = 5; row <= 14; ++row)
                 b->Put(row, 3, row % 2 == 0 ? 2 : 4);
             for (int c = 0; c < 12; ++c)
                 b->Put(0, c, 6);
         },
         true, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Strategy* board = NewBoard();
        board->SetLinesLeft(c.lines);
        board->SetAI(c.ai);
        c.setUp(board);
        // Only what the push itself causes is to be counted, not the calls made while the board
        // was set up.
        m_Scene->ClearCalls();
        board->IncrementStrategyInValue();
        Beats(1);
        EXPECT_EQ(m_Scene->Count(NEW_ROW), 1);
        EXPECT_EQ(m_Scene->Count(WARNING), c.warnings);
        // The countdown is back at 8 after each push, whatever the push led to.
        EXPECT_EQ(board->FeedCountdown(), 8);
        EXPECT_EQ(board->GetStrategyInValue(), 0);
        // Wrapping one side in a string compares the text; two bare literals would compare their
        // addresses.
        for (const char* ending : {"CommunicateGameOver", "CommunicateLevelComplete false"})
            EXPECT_EQ(m_Scene->Count(ending), std::string(ending) == c.ending ? 1 : 0) << ending;
        if (std::string(c.ending) == "CommunicateGameOver")
        {
            EXPECT_TRUE(m_Scene->CallsStartingWith("DecrementLinesLeft").empty()) << "no line is counted";
        }
        // The next case makes a board of its own, and this one must not play on beside it.
        board->ChangeGameState(PAUSED);
    }
}

TEST_F(StrategyBoardTest, CoverAndSpaceBarRequests)
{
    m_Scene->SetMode(eGameMode::STRATEGY);
    Strategy* board = NewBoard();
    struct Case
    {
        const char* name;
        int pending;
        bool topBlock;
        eGameState state;
        int lines;
        int pendingAfter;
    };
    // With 16 rows at most 13 requests may be pending: 12 becomes 13 and stands, 13 would become
    // 14 and is taken back.
    const Case cases[] = {
        {"granted", 0, false, PLAYING, 25, 1},
        {"12 pending: the 13th still fits", 12, false, PLAYING, 25, 13},
        {"13 pending: taken back", 13, false, PLAYING, 25, 13},
        {"a block in the top row: taken back", 0, true, PLAYING, 25, 0},
        {"paused", 0, false, PAUSED, 25, 0},
        {"no lines left", 0, false, PLAYING, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All cases share one board, so each sets every input anew, down to clearing the top cell
        // that the case before may have filled.
        board->ChangeGameState(c.state);
        board->SetStrategyInValue(c.pending);
        board->SetLinesLeft(c.lines);
        board->Put(15, 0, c.topBlock ? 2 : E);
        board->SetFeedCountdown(8);
        board->AdvanceLine(false);
        EXPECT_EQ(board->GetStrategyInValue(), c.pendingAfter);
        // A granted request cuts the countdown from 8 to 1, while a refused one must leave it
        // alone.
        EXPECT_EQ(board->FeedCountdown(), c.pendingAfter > c.pending ? 1 : 8);
    }
    board->Put(15, 0, E);
    board->ChangeGameState(PAUSED);
    board->ChangeGameState(PLAYING);
    // The last case left no lines, and with none the space bar's request would be refused.
    board->SetLinesLeft(25);
    board->SetStrategyInValue(0);
    board->SetCoverHeld(0);
    board->PushUpRowFromSpaceBar();
    // The space bar raises the pending count and marks the cover as held in the same call; the row
    // itself waits for the next beat.
    EXPECT_EQ(board->GetStrategyInValue(), 1);
    EXPECT_EQ(board->GetCoverHeld(), 1);
    EXPECT_EQ(board->Row(0), std::vector<int>(12, E)) << "the request fills nothing itself";
    Beats(1);
    EXPECT_EQ(m_Scene->Count(NEW_ROW), 1);
    EXPECT_EQ(board->GetStrategyInValue(), 0);

    // A new game forgets the pending rows and the held cover.
    board->SetStrategyInValue(4);
    board->InitializeNewGame();
    EXPECT_EQ(board->GetStrategyInValue(), 0);
    EXPECT_EQ(board->GetCoverHeld(), 0);
}

TEST_F(StrategyBoardTest, TheRepeatStagePushesWheneverItsCountdownRunsOut)
{
    m_Scene->SetMode(eGameMode::STRATEGY);
    Strategy* board = NewBoard();
    // The first beat only moves the held cover from stage 1 to 2. The second finds the countdown
    // at 0 and pushes, which sets it to 8, so the next push falls on beat 10.
    board->SetCoverHeld(1);
    board->SetFeedCountdown(0);
    Beats(1);
    EXPECT_EQ(board->GetCoverHeld(), 2);
    EXPECT_EQ(m_Scene->Count(NEW_ROW), 0);
    Beats(1);
    EXPECT_EQ(m_Scene->Count(NEW_ROW), 1);
    EXPECT_EQ(board->GetStrategyInValue(), -1) << "a repeated push counts as a row asked for";
    Beats(7);
    EXPECT_EQ(m_Scene->Count(NEW_ROW), 1);
    Beats(1);
    EXPECT_EQ(m_Scene->Count(NEW_ROW), 2);
    // A request then first brings the count back.
    board->IncrementStrategyInValue();
    // The two pushes took the count from 0 to -2, and one request brings it to -1, which is still
    // no row to push.
    EXPECT_EQ(board->GetStrategyInValue(), -1);
}

TEST_F(StrategyBoardTest, CoversBonusLevelsAndTheDraw)
{
    m_Scene->SetMode(eGameMode::STRATEGY);
    Strategy* board = NewBoard();
    ExpectSingleBoardCovers(board, false);
    ExpectSingleBoardCovers(board, true);

    // The level and the bonus flag are both set, yet the field still starts at row 1.
    board->SetLevel(3);
    board->SetBonusLevel(true);
    board->CheckForBonusLevel();
    int top, bottom;
    board->GetTopAndBottomRow(top, bottom);
    EXPECT_EQ(bottom, 1) << "never a bonus level";

    // A reference into the shared properties: the board sees each change at its next draw.
    auto& keys = g_App->m_BasicProperties->m_IntProperties;
    keys["STRATEGY_LEVEL_TOUGHBLOCK"] = 11;
    keys["STRATEGY_LEVEL_ROWCOLUMNBOMB"] = 9;
    ScriptedRandomSource random;
    board->SetRandomSource(&random);
    // Below the tough block's level a block that is not due asks only its colour.
    board->SetBlocksSincePowerup(11);
    board->SetLevel(10);
    const int type = board->GetNextBlockType(-1, -1);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(random.m_IntBounds, (std::vector<std::pair<int, int>>{{0, board->Colours()}}));
    // A due draw at the row-and-column bomb's level.
    random.m_IntBounds.clear();
    // In order: 0 makes the chance hit, three 1s turn down the scrambler, the next choice and the
    // colour bomb, and the last 0 grants the row-and-column bomb.
    random.m_Ints = {0, 1, 1, 1, 0};
    board->SetBlocksSincePowerup(12);
    board->SetLevel(9);
    EXPECT_EQ(board->CheckForPowerup(), BLOCK_ROW_COLUMN_BOMB);
    keys["STRATEGY_LEVEL_ROWCOLUMNBOMB"] = 10;
    random.m_Ints = {0, 1, 1, 1};
    // A granted power-up sets the count back to 0, so it has to be made due again. With the key at
    // 10, level 9 is too low for the last question, and the colour bomb is what remains.
    board->SetBlocksSincePowerup(12);
    EXPECT_EQ(board->CheckForPowerup(), BLOCK_COLOR_BOMB);
    // The board holds a plain pointer to the local source, which must be taken back before the
    // source goes out of scope.
    board->SetRandomSource(nullptr);
}
