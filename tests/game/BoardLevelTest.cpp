// A level's set-up, states and start and end sequences on a board with its
// sprites, the real animation tree on the manual clock and the recording play
// scene; and the classic board's covers and tuned draw.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "game/BoardFixture.h"
#include "game/ScriptedRandomSource.h"
#include "io/BasicProperties.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardClassic.h"

using namespace TZ2;

namespace
{
// Plays whole levels on a board and checks them from two sides: the board's own getters, and the
// lines of text the recording scene keeps for the calls it receives. A typical test makes a board,
// starts a level with InitializeNewGame, moves it to a state such as PLAYING and advances the
// manual clock with Run(total, step). The scene's calls pile up until ClearCalls, so a test that
// checks a second flow clears them in between. Board and Classic open protected members, and their
// fill helpers write a position straight into the grid and its sprites.
const int E = BLOCK_EMPTY;

// The members these tests read and set besides the common ones.
template <class Base>
class Open : public OpenBoard<Base>
{
public:
    int BlocksSincePowerup() const { return this->m_BlocksSincePowerup; }
    bool HeartBeatStopped() const { return this->m_HeartBeatStopped; }
    bool HourglassActive() const { return this->m_HourglassActive; }
    // Sets the flag alone, with no sprite in motion, so a test can hold a waiting level complete
    // open and release it at a chosen millisecond.
    void SetFalling(bool falling) { this->m_BlocksFalling = falling; }
    // The tests call InitializeNewGame after this and read the lines, speed and colours that
    // result from the record.
    void SetQuest(const MapNodeData& data)
    {
        this->SetQuestLevel(true);
        this->SetGameData(data);
    }
    // Rows given top row first, as the board looks; the last one is row 0.
    void Fill(const std::vector<std::vector<int>>& rowsTopFirst)
    {
        // Rows above the given ones keep what they held, so a short picture needs the rest of the
        // grid cleared first. Every inner row must have m_Columns entries, as the indexing is
        // unchecked.
        const int rows = static_cast<int>(rowsTopFirst.size());
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < this->m_Columns; ++c)
            {
                // The picture is turned upside down: of 7 rows, entry 0 goes to row 6 and entry 6
                // to row 0.
                const int row = rows - 1 - i;
                const int type = rowsTopFirst[static_cast<size_t>(i)][static_cast<size_t>(c)];
                // The grid value and the sprite's type are separate, so both are set to keep the
                // board consistent.
                this->SetGridValue(row, c, type);
                this->GetBlockSprite(row, c)->SetType(type);
            }
    }
    // One value in every field cell of the rows from..to, the rest empty.
    void FillRows(int from, int to, int type)
    {
        // The loop runs over the whole grid, feed row included, so FillRows(1, 15, 2) also empties
        // row 0.
        for (int row = 0; row < this->m_Rows; ++row)
            for (int c = 0; c < this->m_Columns; ++c)
            {
                const int value = row >= from && row <= to ? type : E;
                this->SetGridValue(row, c, value);
                this->GetBlockSprite(row, c)->SetType(value);
            }
    }
};
using Board = Open<GameBoardBase>;
using Classic = Open<GameBoardClassic>;

// Adds the integer properties that the classic draw reads to the common board fixture. They are
// made anew for each test, so a key set or erased in one does not reach the next.
class BoardLevelTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because the next line already uses g_App.
        BoardFixture::SetUp();
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
    }
    void TearDown() override
    {
        // The properties go before the base's tear-down, while the application can still be
        // reached. The check covers a set-up that left no application.
        if (g_App)
            g_App->m_BasicProperties.reset();
        BoardFixture::TearDown();
    }

    // The six keys as the game's data sets them.
    void UseDataKeys()
    {
        // At level 5, which the draw test uses, the tough block's 11 lies above the level and the
        // hourglass's 4 below it, so the hourglass is the first special block asked for there.
        auto& keys = g_App->m_BasicProperties->m_IntProperties;
        keys["CLASSIC_LEVEL_TOUGHBLOCK"] = 11;
        keys["CLASSIC_LEVEL_HOURGLASS"] = 4;
        keys["CLASSIC_LEVEL_ROWBOMB"] = 7;
        keys["CLASSIC_LEVEL_ROWCOLUMNBOMB"] = 9;
        keys["CLASSIC_LEVEL_WARPBOMB"] = 3;
        keys["CLASSIC_LEVEL_COLORSWAP"] = 5;
    }

    // Runs to 1 ms before the time, checks the call has not come, then the
    // last millisecond; true when it came exactly then.
    bool ComesAt(const std::string& call, int ms)
    {
        // Coarse 10 ms steps cover most of the way and single milliseconds the rest. For 3,750
        // that is 3,740 by tens, 9 by ones, and the last one below.
        Run(ms - 1 - (ms - 1) % 10, 10);
        Run((ms - 1) % 10, 1);
        // A call recorded before this helper started fails here too, so the count must be zero
        // when it is called.
        if (m_Scene->Count(call) != 0)
            return false;
        Run(1, 1);
        return m_Scene->Count(call) != 0;
    }
};
} // namespace

// One board goes through all the cases in turn, so they also show that a new game replaces the
// values of the level before.
TEST_F(BoardLevelTest, QuickPlayAndQuestParameters)
{
    Board* board = MakeBoard<Board>();
    struct Case
    {
        int level;
        bool twoBoards;
        int lines, speed, colours, startRows;
    };
    // Level 0 stands last to show that it gets the same values as level 1.
    const Case cases[] = {
        {1, false, 25, 12, 3, 5}, {13, false, 150, 4, 5, 8}, {15, true, 90, 5, 5, 7}, {18, true, 165, 4, 5, 7},
        {0, false, 25, 12, 3, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Set before the new game, so the board gets this case's answer when it asks whether two
        // boards are played.
        m_Scene->m_Script.doubleGame = c.twoBoards;
        m_Scene->ClearCalls();
        board->SetLevel(c.level);
        board->InitializeNewGame();
        EXPECT_EQ(board->LinesLeft(), c.lines);
        EXPECT_EQ(board->Speed(), c.speed);
        EXPECT_EQ(board->FeedCountdown(), c.speed);
        EXPECT_EQ(board->Colours(), c.colours);
        EXPECT_EQ(board->StartRows(), c.startRows);
        EXPECT_EQ(m_Scene->Count("SetLevelSprite " + std::to_string(c.level)), 1);
    }

    // A quest record's -1 gives the defaults; the level display is not touched.
    MapNodeData data;
    data.m_Lines = data.m_Speed = data.m_Colors = data.m_StartRows = -1;
    board->SetQuest(data);
    // The cases above left SetLevelSprite lines behind; without this the check that a quest writes
    // none would fail.
    m_Scene->ClearCalls();
    board->InitializeNewGame();
    EXPECT_EQ(board->LinesLeft(), 1);
    EXPECT_EQ(board->Speed(), 4);
    EXPECT_EQ(board->Colours(), 3);
    EXPECT_EQ(board->StartRows(), 5);
    EXPECT_TRUE(m_Scene->CallsStartingWith("SetLevelSprite").empty());

    // A record's colour count outside 1 to 20 would feed bombs or nothing.
    data.m_Colors = 45;
    board->SetQuest(data);
    board->InitializeNewGame();
    // 45 is cut down to the upper limit.
    EXPECT_EQ(board->Colours(), 20);
    // 0 is raised to 1, whereas the -1 above counts as unset and gives 3.
    data.m_Colors = 0;
    board->SetQuest(data);
    board->InitializeNewGame();
    EXPECT_EQ(board->Colours(), 1);
}

// The speed is the number of beats between feeds, so a drop makes the level faster. Two drops are
// expected here, 6 to 5 and 5 to 4.
TEST_F(BoardLevelTest, TheLinesOfALevelSpeedUpAndSoundAlmostCompleteOnce)
{
    // Quest speed-up line 10: the 10th line drops the speed; 3 lines left the sound.
    Board* board = MakeBoard<Board>();
    MapNodeData data;
    data.m_Lines = 15;
    data.m_Speed = 6;
    data.m_Colors = 3;
    data.m_StartRows = 3;
    data.m_SpeedUpLines[0] = 10;
    board->SetQuest(data);
    board->InitializeNewGame();
    std::vector<int> speeds;
    int lines = 0;
    // NextLine returns true for the line that completes the level, and that call skips the body.
    // 15 lines therefore give 14 rounds.
    while (!board->NextLine())
    {
        ++lines;
        speeds.push_back(board->Speed());
    }
    EXPECT_EQ(lines, 14);
    // speeds[i] is the speed after line i + 1: index 8 is the 9th line, index 9 the 10th, and
    // index 11 the 12th, when 15 - 12 = 3 lines are left.
    EXPECT_EQ(speeds[8], 6);
    EXPECT_EQ(speeds[9], 5);
    EXPECT_EQ(speeds[11], 4) << "3 lines left";
    EXPECT_EQ(speeds.back(), 4);
    // The loop goes on through 2 and 1 lines left, so a count of one shows that the sound is not
    // repeated.
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_LEVEL_ALMOST_COMPLETE true"), 1);
    // One more than the rounds counted, since the call that ended the loop took a line as well.
    EXPECT_EQ(m_Scene->CallsStartingWith("DecrementLinesLeft").size(), 15u);
}

// The scripted source hands out m_Ints in order and notes the bounds of each request. The bounds
// therefore show which chances the draw asked for, and the result shows which one was taken.
TEST_F(BoardLevelTest, ClassicDrawReadsTheKeysAtEveryDraw)
{
    Classic* board = MakeBoard<Classic>();
    UseDataKeys();
    ScriptedRandomSource random;
    board->SetRandomSource(&random);
    board->SetLevel(5);
    board->InitializeNewGame();  // level 5: speed 8, 4 colours

    // 8 blocks since the last power-up: the colour, then the hourglass chance (8 + 2) × 20.
    board->SetBlocksSincePowerup(8);
    // The 1 answers the colour request and the 0 makes the hourglass chance hit, so the colour is
    // not used.
    random.m_Ints = {1, 0};
    EXPECT_EQ(board->GetNextBlockType(-1, -1), BLOCK_HOURGLASS);
    EXPECT_EQ(random.m_IntBounds, (std::vector<std::pair<int, int>>{{0, 4}, {0, 200}}));
    // An hourglass leaves the count at 8, while the tough block further down raises it to 9.
    EXPECT_EQ(board->BlocksSincePowerup(), 8);

    // A missing key reads 0: from level 1 on the tough block comes before the hourglass.
    g_App->m_BasicProperties->m_IntProperties.erase("CLASSIC_LEVEL_TOUGHBLOCK");
    // Cleared so that the comparison sees the requests of the next draw alone.
    random.m_IntBounds.clear();
    // The same two answers as before; the erased key alone changes the outcome, and no new game
    // was needed for it to take effect.
    random.m_Ints = {1, 0};
    EXPECT_EQ(board->GetNextBlockType(-1, -1), BLOCK_TOUGH);
    EXPECT_EQ(random.m_IntBounds, (std::vector<std::pair<int, int>>{{0, 4}, {0, 105}}));
    EXPECT_EQ(board->BlocksSincePowerup(), 9);

    // Quest levels draw by frequency, not through the classic draw.
    MapNodeData data;
    data.m_Colors = 3;
    board->SetQuest(data);
    board->InitializeNewGame();
    random.m_IntBounds.clear();
    // With no answers scripted the draw gives type 0. The single request for 0 to 3 shows that
    // just the colour was asked for, without a power-up chance.
    random.m_Ints.clear();
    EXPECT_EQ(board->GetNextBlockType(-1, -1), 0);
    EXPECT_EQ(random.m_IntBounds, (std::vector<std::pair<int, int>>{{0, 3}}));
    // The source is a local of this test, so the board must let go of it before it goes out of
    // scope.
    board->SetRandomSource(nullptr);
}

TEST_F(BoardLevelTest, ClassicCoversShowTheBottomOneOnly)
{
    for (bool ai : {false, true})
    {
        SCOPED_TRACE(ai ? "computer's board" : "player's board");
        // Each pass gets a new board, so the computer's case does not start with the covers of the
        // player's.
        ExpectSingleBoardCovers(MakeBoard<Classic>(), ai);
    }
}

// The sound of a new block stands for one feed. If a second PLAYING started a second chain of
// beats, the feeds would come twice as fast and the counts below would be too high.
TEST_F(BoardLevelTest, PlayingTwiceStartsOneHeartBeatAndPauseStopsIt)
{
    Board* board = MakeBoard<Board>();
    board->InitializeNewGame();
    // A new game alone starts no beat; that takes the change to PLAYING.
    EXPECT_FALSE(board->IsHeartBeatPending());
    board->ChangeGameState(eGameState::PLAYING);
    board->ChangeGameState(eGameState::PLAYING);
    EXPECT_TRUE(board->IsHeartBeatPending());
    // Level 1 feeds every 12 beats of 36 ms: one chain feeds one block in 432 ms.
    Run(431, 1);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_NEW_BLOCK true"), 0);
    Run(1, 1);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_NEW_BLOCK true"), 1);
    Run(432, 1);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_NEW_BLOCK true"), 2);

    board->ChangeGameState(eGameState::PAUSED);
    // The flag is set at once, while the chain is checked after time has passed.
    EXPECT_TRUE(board->HeartBeatStopped());
    // 2,000 ms would be enough for four more feeds at 432 ms each.
    Run(2000, 10);
    EXPECT_FALSE(board->IsHeartBeatPending());
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_NEW_BLOCK true"), 2);
    // Resuming starts the chain again, once.
    board->ChangeGameState(eGameState::PLAYING);
    board->ChangeGameState(eGameState::PLAYING);
    // The pause came right after the second feed, at 864 ms, so the third block needs a full 432
    // ms of play.
    Run(432, 1);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_NEW_BLOCK true"), 3);
}

TEST_F(BoardLevelTest, PausingKeepsTheRestOfTheHourglass)
{
    Board* board = MakeBoard<Board>();
    board->InitializeNewGame();
    board->ChangeGameState(eGameState::PLAYING);
    board->StartHourglassPowerup();
    // 3,000 ms are used up before the pause and 4,000 ms remain after it, which makes 7,000 ms of
    // play in all.
    Run(3000, 10);
    board->ChangeGameState(eGameState::PAUSED);
    // Longer than the hourglass's whole time, so it would have run out here if the pause counted.
    Run(10000, 10);
    EXPECT_TRUE(board->HourglassActive());
    board->ChangeGameState(eGameState::PLAYING);
    Run(3990, 10);
    EXPECT_TRUE(board->HourglassActive());
    Run(10, 10);
    EXPECT_FALSE(board->HourglassActive());
}

TEST_F(BoardLevelTest, TheBlocksEnterFromBelowOverTheirRows)
{
    Board* board = MakeBoard<Board>();
    board->InitializeNewGame();  // level 1: rows 1 to 4 filled over 5 × 220 ms
    board->StartGame();
    int filled = 0;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 12; ++column)
        {
            const int value = board->GetGridValue(row, column);
            // Row 0, the feed row, has to be empty too.
            const bool inStack = row >= 1 && row <= 4;
            EXPECT_EQ(value != E, inStack) << row << "," << column;
            EXPECT_EQ(board->GetBlockSprite(row, column)->IsVisible(), inStack);
            filled += value != E;
        }
    EXPECT_EQ(filled, 48);

    BlockSprite* block = board->GetBlockSprite(1, 3);
    // Worked out apart from the sprite: row 1 of 16 has 14 rows above it, so its home is 14 block
    // heights down.
    const float home = BoardGeometry::LocalCellPosition(16, 1, 3, board->GetBlockWidth(), board->GetBlockHeight()).y;
    // Y grows downward, so the block starts five rows below its home, at 19 block heights.
    EXPECT_FLOAT_EQ(block->GetY(), home + 5 * board->GetBlockHeight());
    EXPECT_TRUE(block->IsMoving());
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_NEW_ROW true"), 0);
    Run(1, 1);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_NEW_ROW true"), 48) << "one per block and row";
    // Now at 219 ms. The next step of 220 ms begins one millisecond later, and the 48 blocks sound
    // again.
    Run(218, 1);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_NEW_ROW true"), 48);
    Run(1, 1);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_NEW_ROW true"), 96);

    Run(879, 1);  // 1,099 ms
    EXPECT_EQ(m_Scene->Count("BlocksDoneEntering"), 0);
    EXPECT_NE(m_Scene->m_State, eGameState::PLAYING);
    Run(1, 1);
    // Each of the 48 blocks reports its own arrival, so the host gets the call 48 times and not
    // once for the stack.
    EXPECT_EQ(m_Scene->Count("BlocksDoneEntering"), 48);
    EXPECT_EQ(m_Scene->m_State, eGameState::PLAYING);
    EXPECT_FLOAT_EQ(block->GetY(), home);
    EXPECT_FALSE(block->IsMoving());
    // Five steps of 48 sounds, with none added at the landing.
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_NEW_ROW true"), 5 * 48);

    // Without animation every block is in place at once.
    m_Scene->ClearCalls();
    board->ResetGrid(false);
    EXPECT_EQ(m_Scene->Count("BlocksDoneEntering"), 48);
    EXPECT_FLOAT_EQ(block->GetY(), home);
}

TEST_F(BoardLevelTest, GameOverCollapsesRowByRowAndHidesAt4200Ms)
{
    Board* board = MakeBoard<Board>();
    board->InitializeNewGame();
    // Fills the whole field, so the collapse has a block to fade in the top row as well as in the
    // bottom one.
    board->FillRows(1, 15, 2);
    board->ChangeGameState(eGameState::PLAYING);
    board->GameOver();
    EXPECT_EQ(board->GetGameState(), eGameState::GAME_OVER);
    EXPECT_EQ(m_Scene->Count("AddBoardFinishing"), 1);
    EXPECT_EQ(m_Scene->Count("CommunicateGameOver"), 1);

    BlockSprite* top = board->GetBlockSprite(15, 4);
    BlockSprite* bottom = board->GetBlockSprite(1, 4);
    Run(199, 1);
    EXPECT_FLOAT_EQ(top->GetColor().a, 1.0f);
    Run(1, 1);  // the top row at 200 ms
    // Half of the 250 ms fade, hence an alpha near 0.5.
    Run(125, 1);
    EXPECT_NEAR(top->GetColor().a, 0.5f, 0.02f);
    Run(125, 1);
    EXPECT_FALSE(top->IsVisible());
    // Once hidden, the sprite is opaque again, so it can be shown later without resetting its
    // colour.
    EXPECT_FLOAT_EQ(top->GetColor().a, 1.0f);
    EXPECT_TRUE(bottom->IsVisible());
    // 200 + 125 + 125 = 450 ms have already passed since the game over.
    EXPECT_TRUE(ComesAt("HideGameOver", 4200 - 450));
    EXPECT_FALSE(bottom->IsVisible());
    EXPECT_EQ(m_Scene->Count("HideLevelComplete"), 0);

    // The opponent's board ends with the level-complete display instead.
    Board* ai = MakeBoard<Board>(0, 600.0f, 50.0f);
    ai->SetAI(true);
    // The first board's HideGameOver is still on record and would break the zero count below.
    m_Scene->ClearCalls();
    ai->PlinxAllBlocksOnGameOver();
    EXPECT_TRUE(ComesAt("HideLevelComplete", 4200));
    EXPECT_EQ(m_Scene->Count("HideGameOver"), 0);
}

TEST_F(BoardLevelTest, LevelCompleteFillsEmptyCellsAndScoresEmptyRows)
{
    Board* board = MakeBoard<Board>();
    board->InitializeNewGame();
    // Row 1 is full and rows 2 to 15 are empty, which leaves 14 rows to earn the bonus.
    board->FillRows(1, 1, 0);
    board->ChangeGameState(eGameState::PLAYING);
    // Reached while blocks fall: the fill waits, polling every 100 ms.
    board->SetFalling(true);
    board->LevelComplete(false);
    EXPECT_EQ(board->GetGameState(), eGameState::LEVEL_COMPLETE);
    EXPECT_EQ(m_Scene->Count("CommunicateLevelComplete false"), 1);
    // Covers the polls at 100 and 200 ms, both of which find the blocks still falling.
    Run(250, 10);
    EXPECT_EQ(m_Scene->Count("AddBoardFinishing"), 0);
    // Cleared at 250 ms, between two polls, so nothing happens until the next one.
    board->SetFalling(false);
    Run(40, 10);
    EXPECT_EQ(m_Scene->Count("AddBoardFinishing"), 0);
    Run(10, 10);
    EXPECT_EQ(m_Scene->Count("AddBoardFinishing"), 1) << "the third poll at 300 ms";

    // The top row first, left to right, one cell every 25 ms; the sequence
    // made during the poll's frame runs from the next one.
    Run(1, 1);
    EXPECT_EQ(board->GetBlockSprite(15, 0)->GetType(), BLOCK_BONUS);
    EXPECT_EQ(board->GetGridValue(15, 0), E) << "the grid is not changed";
    EXPECT_FALSE(board->GetBlockSprite(15, 1)->IsVisible());
    // Cell n of the fill is due at n × 25 ms, so at 24 ms the second cell must still be hidden.
    Run(23, 1);
    EXPECT_FALSE(board->GetBlockSprite(15, 1)->IsVisible());
    Run(1, 1);
    EXPECT_EQ(board->GetBlockSprite(15, 1)->GetType(), BLOCK_BONUS);
    // The points come with the last cell of a row, not with its first ones.
    EXPECT_EQ(m_Scene->Count("IncreaseScore 100"), 0);
    Run(250, 1);  // the row's last cell at 11 × 25 ms
    EXPECT_EQ(m_Scene->Count("IncreaseScore 100"), 1);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_LEVEL_COMPLETE_BONUS_BLOCK true"), 1);
    const Point_t<float> centre = board->GetScreenCoordinatesFromRowColumn(15, 11, true);
    const std::vector<std::string> bonus = m_Scene->CallsStartingWith("ShowBonusScore");
    ASSERT_EQ(bonus.size(), 1u);
    float x = 0.0f, y = 0.0f;
    // The points are matched as literal text, so a result of 2 means that both coordinates were
    // read.
    ASSERT_EQ(std::sscanf(bonus[0].c_str(), "ShowBonusScore 100 %f %f", &x, &y), 2);
    EXPECT_FLOAT_EQ(x, centre.x);
    EXPECT_FLOAT_EQ(y, centre.y);

    // 14 empty rows of 12 cells, then 3,000 ms.
    const int start = 275;
    // 14 × 12 × 25 = 4,200 ms of filling and 3,000 ms of waiting, less 275, leaves 6,925 ms.
    EXPECT_TRUE(ComesAt("HideLevelComplete", 14 * 12 * 25 + 3000 - start));
    EXPECT_EQ(m_Scene->Count("IncreaseScore 100"), 14);
    EXPECT_EQ(m_Scene->m_Score, 1400);
    // The full row 1 earns nothing either, which is why the score stops at 14 × 100.
    EXPECT_EQ(board->GetBlockSprite(1, 0)->GetType(), 0) << "a filled cell keeps its block";
    EXPECT_EQ(board->GetBlockSprite(2, 0)->GetType(), BLOCK_BONUS);

    // A second level complete does nothing.
    board->LevelComplete(false);
    EXPECT_EQ(m_Scene->Count("CommunicateLevelComplete false"), 1);
}

TEST_F(BoardLevelTest, AllClearSweepsTwoCarriersAcrossTheField)
{
    Board* board = MakeBoard<Board>();
    board->InitializeNewGame();
    // The scene's children are noted first, so that the nodes added by the sweep can be told apart
    // without a name or handle.
    std::vector<GameNode*> before;
    for (GameNode* child = m_Scene->GetFirstChild(); child; child = child->GetSibling())
        before.push_back(child);
    board->ShowAllClearBling();
    std::vector<Sprite*> carriers;
    for (GameNode* child = m_Scene->GetFirstChild(); child; child = child->GetSibling())
        if (std::find(before.begin(), before.end(), child) == before.end())
            carriers.push_back(dynamic_cast<Sprite*>(child));
    ASSERT_EQ(carriers.size(), 2u);
    const Point_t<float> low = board->GetScreenCoordinatesFromRowColumn(1, 5, true);
    const Point_t<float> high = board->GetScreenCoordinatesFromRowColumn(15, 5, true);
    // Half a block right of column 5's centre is the line between columns 5 and 6, the middle of
    // the 12 columns.
    const float x = low.x + board->GetBlockWidth() / 2.0f;
    EXPECT_FLOAT_EQ(carriers[0]->GetX(), x);
    EXPECT_FLOAT_EQ(carriers[0]->GetY(), low.y);
    EXPECT_FLOAT_EQ(carriers[1]->GetY(), high.y);

    // The carriers stand still for the first 100 ms, and then cross in 750 ms.
    Run(100, 10);
    EXPECT_FLOAT_EQ(carriers[0]->GetY(), low.y);
    Run(375, 5);
    EXPECT_NEAR(carriers[0]->GetY(), (low.y + high.y) / 2.0f, 1.0f) << "half way, easing in and out";
    EXPECT_NEAR(carriers[1]->GetY(), (low.y + high.y) / 2.0f, 1.0f);
    Run(375, 5);
    EXPECT_FLOAT_EQ(carriers[0]->GetY(), high.y);
    // The two have changed places: the one from the bottom is at the top and the other way round.
    EXPECT_FLOAT_EQ(carriers[1]->GetY(), low.y);
    EXPECT_FALSE(carriers[0]->IsObsolete());
    // Taken away a second after the sweep.
    Run(1010, 10);
    int left = 0;
    // The pointers are compared but not followed, so a node that is already gone does no harm.
    for (GameNode* child = m_Scene->GetFirstChild(); child; child = child->GetSibling())
        left += std::find(before.begin(), before.end(), child) == before.end();
    EXPECT_EQ(left, 0);
}

TEST_F(BoardLevelTest, AFillReachedDuringARealFallWaitsForTheLanding)
{
    // A block over a 3-cell hole falls for 210 ms; the level completes at once.
    Board* board = MakeBoard<Board>();
    board->InitializeNewGame();
    // Empties the rows above the 7-row picture, which Fill does not touch.
    board->FillRows(1, 1, 0);
    // The block of type 2 starts in row 5 and lands in row 2, on the full row 1.
    board->Fill({{E, E, E, E, E, E, E, E, E, E, E, E},
                 {2, E, E, E, E, E, E, E, E, E, E, E},
                 {E, E, E, E, E, E, E, E, E, E, E, E},
                 {E, E, E, E, E, E, E, E, E, E, E, E},
                 {E, E, E, E, E, E, E, E, E, E, E, E},
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                 {E, E, E, E, E, E, E, E, E, E, E, E}});
    board->ChangeGameState(eGameState::PLAYING);
    // This starts the real fall; the check after it makes sure that the level completes while a
    // block is moving.
    board->SetBlocksFalling(false);
    ASSERT_TRUE(board->BlocksMoving());
    board->LevelComplete(false);
    // The polls at 100 and 200 ms both fall within the 210 ms drop.
    Run(200, 10);
    EXPECT_EQ(m_Scene->Count("AddBoardFinishing"), 0);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_BLOCK_DROPPED true"), 0);
    Run(10, 10);
    EXPECT_EQ(m_Scene->Count("PlaySoundNode SOUND_BLOCK_DROPPED true"), 1);
    EXPECT_FALSE(board->BlocksMoving());
    // The landing itself does not start the fill. It waits for the next poll, 90 ms later.
    Run(80, 10);
    EXPECT_EQ(m_Scene->Count("AddBoardFinishing"), 0);
    Run(10, 10);
    EXPECT_EQ(m_Scene->Count("AddBoardFinishing"), 1) << "the poll at 300 ms";
    Run(10, 10);
    EXPECT_EQ(board->GetGridValue(2, 0), 2) << "the landed block stays";
    EXPECT_EQ(board->GetBlockSprite(2, 0)->GetType(), 2);
    EXPECT_EQ(board->GetBlockSprite(15, 0)->GetType(), BLOCK_BONUS);
}
