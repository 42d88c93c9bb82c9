// Clicks, scores and the feed on a board with its sprites, on the real
// animation tree and input handler, with the recording play scene. The later
// rules (falling, power-up effects, state changes) are recorded by the test
// board instead.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/BoardFixture.h"
#include "main/BlockCover.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "sprite/ParticleEffect.h"

using namespace TZ2;

namespace
{
const int E = BLOCK_EMPTY;

class PlayBoard : public GameBoardBase
{
public:
    // ---- The later rules, recorded ----
    bool SetBlocksFalling(bool powerup) override
    {
        Record(std::string("SetBlocksFalling ") + (powerup ? "true" : "false"));
        return false;
    }
    bool UpdateMovement() override
    {
        ++m_MovementUpdates;
        return false;
    }
    void ChangeGameState(eGameState state) override
    {
        Record("ChangeGameState " + std::to_string(static_cast<int>(state)));
        GameBoardBase::ChangeGameState(state);
    }
    void PlinxAllBlocksOnGameOver() override { Record("PlinxAllBlocksOnGameOver"); }
    void ShowToughBlockBreaking(BlockSprite*) override { Record("ShowToughBlockBreaking"); }
    void ShowAllClearBling() override { Record("ShowAllClearBling"); }
    // The hourglass and scrambler act as the power-up rules will make them.
    bool ProcessClickOnGameBoard(const Point_t<float>& point, int type) override
    {
        const bool base = GameBoardBase::ProcessClickOnGameBoard(point, type);
        return m_PowerupRows && (type == BLOCK_HOURGLASS || type == BLOCK_SCRAMBLE_BOMB) ? true : base;
    }
    // The feed draws the colours 0, 2, 4 in turn.
    int GetNextBlockType(int, int) override { return 2 * (m_Drawn++ % 3); }

    void Record(const std::string& call) { m_Slots.push_back(call); }
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& s : m_Slots)
            n += s == call;
        return n;
    }

    // ---- The members the test sets ----
    void Play(int speed, int lines)
    {
        m_Speed = speed;
        m_FeedCountdown = speed;
        m_LinesLeft = lines;
        GameBoardBase::ChangeGameState(eGameState::PLAYING);
    }
    void SetColours(int colours) { m_NumColors = colours; }
    void SetFalling(bool falling) { m_BlocksFalling = falling; }
    void SetHourglass(bool on) { m_HourglassActive = on; }
    void SetFeedCountdown(int countdown) { m_FeedCountdown = countdown; }
    void SetHeartBeatStopped(bool stopped) { m_HeartBeatStopped = stopped; }
    int BlocksFed() const { return m_BlocksFed; }
    int FeedPosition() const { return m_FeedPosition; }
    int LinesLeft() const { return m_LinesLeft; }
    int QuickClicks() const { return m_QuickClicks; }
    int PlaceablePowerup() const { return m_PlaceablePowerup; }

    std::vector<std::string> m_Slots;
    int m_MovementUpdates = 0;
    bool m_PowerupRows = false;
    int m_Drawn = 0;
};

class BoardPlayTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        m_Board = MakeBoard<PlayBoard>();
        m_Board->Play(12, 50);
    }

    // Cells and sprites from rows given top row first, the last one at the given row.
    void Fill(const std::vector<std::vector<int>>& rowsTopFirst, int lowestRow = 1)
    {
        const int rows = static_cast<int>(rowsTopFirst.size());
        for (int i = 0; i < rows; ++i)
            for (size_t c = 0; c < rowsTopFirst[static_cast<size_t>(i)].size(); ++c)
                Set(lowestRow + rows - 1 - i, static_cast<int>(c), rowsTopFirst[static_cast<size_t>(i)][c]);
    }
    void Set(int row, int column, int type)
    {
        m_Board->SetGridValue(row, column, type);
        BlockSprite* block = m_Board->GetBlockSprite(row, column);
        block->SetType(type);
        block->SetVisible(type != E);
    }
    Point_t<float> Centre(int row, int column) const
    {
        return m_Board->GetScreenCoordinatesFromRowColumn(row, column, true);
    }
    // A press through the window's messages and the real input handler.
    void Click(int row, int column)
    {
        const Point_t<float> p = Centre(row, column);
        m_Input->LeftDown(p.x, p.y);
        m_Driver.Frame(20);
        m_Input->LeftUp(p.x, p.y);
        m_Driver.Frame(20);
    }
    int Calls(const std::string& call) const { return m_Scene->Count(call); }
    std::vector<std::string> Starting(const char* prefix) const { return m_Scene->CallsStartingWith(prefix); }

    PlayBoard* m_Board = nullptr;
};
} // namespace

TEST_F(BoardPlayTest, AFourteenGroupOnThreeColoursScoresTheBigChunk)
{
    // A seeded field of three colours with a prepared group of colour 0 in
    // rows 1 and 2, columns 0 to 6, walled off by colour 2.
    for (int row = 1; row <= 8; ++row)
        for (int column = 0; column < 12; ++column)
            Set(row, column, 2 * Random::g_Random->GetInt(0, 3));
    for (int row = 1; row <= 3; ++row)
        for (int column = 0; column <= 7; ++column)
            Set(row, column, row <= 2 && column <= 6 ? 0 : 2);
    m_Board->SetColours(3);
    m_Board->SetLevel(1);

    Click(1, 3);

    EXPECT_EQ(Calls("IncreaseScore 1206"), 1);
    EXPECT_EQ(Starting("IncreaseScore").size(), 1u);
    EXPECT_EQ(Calls("CommunicateBigChunkBonus"), 1);
    EXPECT_EQ(Calls("CheckSecondaryBigGroup 14"), 1);
    EXPECT_EQ(Calls("PlaySoundNode SOUND_BIG_GROUP_BLOCK_POP true"), 1);
    EXPECT_EQ(Starting("PlaySoundNode SOUND_BLOCK_POP"), std::vector<std::string>());
    const std::vector<std::string> bonus = Starting("ShowBonusScore");
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_EQ(bonus[0].rfind("ShowBonusScore 1206 ", 0), 0u) << bonus[0];
    EXPECT_EQ(Calls("CountBadClick"), 0);
    EXPECT_EQ(m_Board->Count("SetBlocksFalling false"), 1);
    for (int row = 1; row <= 2; ++row)
        for (int column = 0; column <= 6; ++column)
        {
            EXPECT_EQ(m_Board->GetGridValue(row, column), E) << row << " " << column;
            EXPECT_FALSE(m_Board->GetBlockSprite(row, column)->IsVisible()) << row << " " << column;
            EXPECT_EQ(m_Board->GetRemoveFlag(row, column), 0);
        }
    EXPECT_EQ(m_Board->GetGridValue(1, 7), 2);
    EXPECT_EQ(m_Board->GetGridValue(3, 0), 2);
}

TEST_F(BoardPlayTest, ClickOutcomesTable)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> grid;  // rows 3..1
        int row, column;
        bool powerupRows;
        int removed;          // cells emptied
        int badClicks;
        const char* sound;    // the one sound expected, or null for none
        const char* falling;  // the fall call expected, or null for none
        int bigGroup;         // the group size reported toward the big-group goal, -1 for none
    };
    const std::vector<Case> cases = {
        {"a group of two is a bad click", {{E, E, E}, {E, E, E}, {0, 0, 2}}, 1, 0, false, 0, 1, "SOUND_BAD_CLICK", nullptr,
         2},
        {"a group of three removes and pops", {{E, E, E}, {0, E, E}, {0, 0, 2}}, 1, 1, false, 3, 0, "SOUND_BLOCK_POP",
         "SetBlocksFalling false", 3},
        {"a lone hourglass is removed without a bad click", {{E, E, E}, {E, E, E}, {82, 2, 0}}, 1, 0, true, 1, 0,
         nullptr, "SetBlocksFalling true", -1},
        {"a lone scrambler is removed with its sound", {{E, E, E}, {E, E, E}, {88, 2, 0}}, 1, 0, true, 1, 0,
         "SOUND_SCRAMBLE_BOMB", "SetBlocksFalling true", -1},
        {"a lone gravity bomb stays, no bad click, and falls are asked for", {{E, E, E}, {E, E, E}, {90, 2, 0}}, 1, 0,
         false, 0, 0, nullptr, "SetBlocksFalling false", 1},
        {"a tough block is a bad click", {{E, E, E}, {E, E, E}, {94, 94, 94}}, 1, 1, false, 0, 1, "SOUND_BAD_CLICK",
         nullptr, -1},
        {"a non-falling block is a bad click", {{E, E, E}, {E, E, E}, {92, 92, 92}}, 1, 1, false, 0, 1,
         "SOUND_BAD_CLICK", nullptr, -1},
        {"an icicle is a bad click", {{E, E, E}, {E, 140, E}, {E, 140, E}}, 1, 1, false, 0, 1, "SOUND_BAD_CLICK",
         nullptr, -1},
        {"an empty cell is a bad click", {{E, E, E}, {E, E, E}, {0, 0, 0}}, 3, 0, false, 0, 1, "SOUND_BAD_CLICK",
         nullptr, -1},
        {"a lone rainbow bomb in the grid is inert", {{E, E, E}, {E, E, E}, {96, 0, 0}}, 1, 0, false, 0, 1,
         "SOUND_BAD_CLICK", nullptr, -1},
    };
    for (const Case& c : cases)
    {
        m_Board->ClearGrid();
        m_Board->m_Slots.clear();
        m_Board->m_PowerupRows = c.powerupRows;
        // The hourglass case would mute the sounds of the cases after it.
        m_Board->StopHourglassPowerup();
        m_Scene->ClearCalls();
        m_Scene->m_BadClickCount = 0;
        Fill(c.grid);
        int before = 0;
        for (int row = 1; row <= 3; ++row)
            for (int column = 0; column < 3; ++column)
                before += m_Board->GetGridValue(row, column) != E;

        Click(c.row, c.column);

        int after = 0;
        for (int row = 1; row <= 3; ++row)
            for (int column = 0; column < 3; ++column)
                after += m_Board->GetGridValue(row, column) != E;
        EXPECT_EQ(before - after, c.removed) << c.name;
        EXPECT_EQ(m_Scene->m_BadClickCount, c.badClicks) << c.name;
        EXPECT_EQ(Calls("CountClick"), 1) << c.name;
        const std::vector<std::string> sounds = Starting("PlaySoundNode");
        if (c.sound)
        {
            EXPECT_EQ(sounds, std::vector<std::string>{std::string("PlaySoundNode ") + c.sound + " true"}) << c.name;
        }
        else
        {
            EXPECT_TRUE(sounds.empty()) << c.name;
        }
        const int falls = m_Board->Count("SetBlocksFalling false") + m_Board->Count("SetBlocksFalling true");
        EXPECT_EQ(falls, c.falling ? 1 : 0) << c.name;
        if (c.falling)
        {
            EXPECT_EQ(m_Board->Count(c.falling), 1) << c.name;
        }
        EXPECT_EQ(m_Board->GetModel().CountRemovableBlocks(), 0) << c.name;
        EXPECT_EQ(m_Board->PlaceablePowerup(), -1) << c.name;
        // Only a normal click's group counts toward the big-group bonus goal.
        EXPECT_EQ(Starting("CheckSecondaryBigGroup"),
                  c.bigGroup < 0 ? std::vector<std::string>{}
                                 : std::vector<std::string>{"CheckSecondaryBigGroup " + std::to_string(c.bigGroup)})
            << c.name;
    }
}

TEST_F(BoardPlayTest, AClickInTheFeedRowOrWhileBlocksMoveRemovesNothing)
{
    Fill({{0, 0, 0}}, 0);
    Fill({{0, 0, 0}}, 1);
    Click(0, 1);
    EXPECT_EQ(Calls("CountBadClick"), 1);
    EXPECT_EQ(m_Board->GetGridValue(0, 1), 0);

    // While blocks fall the click is dropped without a sound.
    m_Scene->ClearCalls();
    m_Board->SetFalling(true);
    Click(1, 1);
    EXPECT_EQ(m_Board->GetGridValue(1, 1), 0);
    EXPECT_TRUE(Starting("PlaySoundNode").empty());
    EXPECT_EQ(Calls("CountClick"), 0);

    // Outside the board, or outside state 6, the board does not take the click.
    m_Board->SetFalling(false);
    m_Scene->ClearCalls();
    const Rectangle_t<float> rect = m_Board->GetGameBoardRect();
    m_Input->LeftDown(rect.x + rect.width, rect.y + 5.0f);
    m_Driver.Frame(20);
    m_Board->ChangeGameState(eGameState::PAUSED);
    Click(1, 1);
    EXPECT_TRUE(m_Scene->Calls().empty());
}

TEST_F(BoardPlayTest, QuickClicksCountWithin499MsAndABadClickResetsTheTiming)
{
    // Columns of alternating colours: rows of the same colour across the board.
    for (int row = 1; row <= 6; ++row)
        for (int column = 0; column < 12; ++column)
            Set(row, column, row % 2 ? 0 : 2);
    Click(6, 0);
    const int first = m_Board->QuickClicks();
    Run(400, 20);
    Click(5, 0);
    EXPECT_EQ(m_Board->QuickClicks(), first + 1);
    Run(520, 20);
    Click(4, 0);
    EXPECT_EQ(m_Board->QuickClicks(), first + 1) << "more than 499 ms later";
    Set(6, 0, 4);
    Click(6, 0);  // a bad click sets the good-click time to 0
    Click(3, 0);
    EXPECT_EQ(m_Board->QuickClicks(), first + 1);
}

TEST_F(BoardPlayTest, AllClearAddsItsBonusOnAPlayersBoardOnly)
{
    m_Board->SetColours(3);
    Fill({{E, E, E}, {92, E, E}, {0, 0, 0}});
    Click(1, 0);
    EXPECT_EQ(Calls("CheckSecondaryObjectiveAllClear"), 1);
    EXPECT_EQ(Calls("IncreaseScore 3"), 1);
    EXPECT_EQ(Calls("IncreaseScore 30000"), 1);
    EXPECT_EQ(Calls("PlaySoundNode SOUND_ALL_CLEAR true"), 1);
    EXPECT_EQ(m_Board->Count("ShowAllClearBling"), 1);
    const std::vector<std::string> bonus = Starting("ShowBonusScore");
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_EQ(bonus[0].rfind("ShowBonusScore 30000 ", 0), 0u) << bonus[0];

    // An opponent's board scores nothing and shows no bling; its clicks come through SimulateClick.
    m_Scene->ClearCalls();
    m_Board->m_Slots.clear();
    m_Board->SetAI(true);
    Fill({{E, E, E}, {E, E, E}, {0, 0, 0}});
    EXPECT_TRUE(m_Board->SimulateClick(Centre(1, 0)));
    EXPECT_EQ(m_Board->GetGridValue(1, 0), E);
    EXPECT_TRUE(Starting("IncreaseScore").empty());
    EXPECT_EQ(Calls("PlaySoundNode SOUND_ALL_CLEAR true"), 0);
    EXPECT_EQ(m_Board->Count("ShowAllClearBling"), 0);
    EXPECT_EQ(Starting("ShowBonusScore").size(), 1u) << "the bonus still shows";
}

TEST_F(BoardPlayTest, SetAIDisablesBothCoversAndHidesNeither)
{
    SmartPtr<BlockCover> bottom(new BlockCover());
    SmartPtr<BlockCover> top(new BlockCover());
    m_Board->AssignBlockCovers(bottom.get(), top.get());
    m_Board->SetAI(false);
    EXPECT_TRUE(bottom->IsEnabled());
    m_Board->SetAI(true);
    EXPECT_FALSE(bottom->IsEnabled());
    EXPECT_FALSE(top->IsEnabled());
    EXPECT_TRUE(bottom->IsVisible());
    EXPECT_TRUE(top->IsVisible());
}

TEST_F(BoardPlayTest, HoverLightsWhatAClickWouldTake)
{
    Fill({{E, E, E}, {0, 2, E}, {0, 0, 2}});
    const Point_t<float> p = Centre(1, 0);
    m_Input->MouseMove(p.x, p.y);
    m_Driver.Frame(20);
    EXPECT_TRUE(m_Board->GetBlockSprite(1, 0)->IsHighlighted());
    EXPECT_TRUE(m_Board->GetBlockSprite(2, 0)->IsHighlighted());
    EXPECT_TRUE(m_Board->GetBlockSprite(1, 1)->IsHighlighted());
    EXPECT_FALSE(m_Board->GetBlockSprite(1, 2)->IsHighlighted());
    EXPECT_TRUE(m_Board->IsCursorOverBoard());
    EXPECT_EQ(m_Board->GetModel().CountRemovableBlocks(), 0) << "marks are cleared after the highlight";

    // A lone block is not lit; a lone scrambler is.
    const Point_t<float> q = Centre(2, 1);
    m_Input->MouseMove(q.x, q.y);
    m_Driver.Frame(20);
    EXPECT_FALSE(m_Board->GetBlockSprite(2, 1)->IsHighlighted());
    EXPECT_FALSE(m_Board->GetBlockSprite(1, 0)->IsHighlighted());
    Set(2, 1, BLOCK_SCRAMBLE_BOMB);
    m_Input->MouseMove(q.x + 1.0f, q.y);
    m_Driver.Frame(20);
    EXPECT_TRUE(m_Board->GetBlockSprite(2, 1)->IsHighlighted());
}

TEST_F(BoardPlayTest, TheOpponentsSearchesFindTheGroups)
{
    Fill({{E, E, E, E, E}, {4, E, E, E, E}, {4, 2, 2, E, E}, {4, 0, 0, 0, 0}});
    Point_t<int> point(-1, -1);
    EXPECT_EQ(m_Board->FindBiggestGroup(point), 4);
    EXPECT_EQ(point, Point_t<int>(1, 1));
    EXPECT_EQ(m_Board->FindBiggestGroupInTallestColumn(point), 3) << "column 0 is the tallest";
    EXPECT_EQ(point, Point_t<int>(0, 1));
    const int size = m_Board->FindRandomGroup(point);
    EXPECT_GE(size, 3);
    EXPECT_EQ(m_Board->GetModel().CountRemovableBlocks(), 0);
    EXPECT_TRUE(m_Board->IsValidMove());
}

// ---- The feed ----

TEST_F(BoardPlayTest, AtSpeed12ABlockIsFedEvery432Ms)
{
    m_Board->HeartBeat();
    std::vector<int> fedAt;
    for (int t = 20; t <= 10000; t += 20)
    {
        const int before = m_Board->BlocksFed();
        m_Driver.Frame(20);
        if (m_Board->BlocksFed() != before)
            fedAt.push_back(t);
    }
    // The first beat at once counts; beat 11 at 396 ms, then every 12 beats.
    // The first beat at once counts; beat 11 at 396 ms, then a countdown zero
    // every 12 beats: 23 zeros in 10 s, the 13th of which pushes the full row.
    std::vector<int> due;
    for (int zero = 0; zero < 23; ++zero)
        if (zero != 12)
            due.push_back((396 + 432 * zero + 19) / 20 * 20);
    EXPECT_EQ(fedAt, due);
    EXPECT_EQ(Calls("PlaySoundNode SOUND_NEW_BLOCK true"), 22);
    EXPECT_EQ(Calls("PlaySoundNode SOUND_NEW_ROW true"), 1) << "12 blocks fill the feed row, the next zero pushes";
    EXPECT_EQ(Calls("DecrementLinesLeft 50 0"), 1);
    EXPECT_EQ(m_Board->LinesLeft(), 49);
    EXPECT_GT(m_Board->m_MovementUpdates, 270);
}

TEST_F(BoardPlayTest, APauseAndResumeWithinABeatKeepsOneChain)
{
    m_Board->HeartBeat();
    Run(40, 20);  // the first beat fired at 36 ms
    Run(10, 10);
    m_Board->ChangeGameState(eGameState::PAUSED);
    m_Board->ChangeGameState(eGameState::PLAYING);
    m_Board->HeartBeat();  // a resume starts the heartbeat again
    EXPECT_TRUE(m_Board->IsHeartBeatPending());
    Run(9950, 10);
    // As without the pause (22 blocks and a push); the resume's own beat counts
    // one tick at most. Two chains would feed twice as many.
    EXPECT_GE(m_Board->BlocksFed(), 22);
    EXPECT_LE(m_Board->BlocksFed(), 23);
}

TEST_F(BoardPlayTest, AStoppedHeartBeatEndsItsChainAndAStoppedGroupMayStartAgain)
{
    m_Board->HeartBeat();
    Run(100, 20);
    m_Board->SetHeartBeatStopped(true);
    Run(100, 20);
    EXPECT_FALSE(m_Board->IsHeartBeatPending());
    const int updates = m_Board->m_MovementUpdates;
    Run(1000, 20);
    EXPECT_EQ(m_Board->m_MovementUpdates, updates);

    // While blocks move, a stopped chain keeps running.
    m_Board->SetFalling(true);
    m_Board->HeartBeat();
    Run(200, 20);
    EXPECT_TRUE(m_Board->IsHeartBeatPending());

    // A stopped group does not count as pending.
    m_Board->SetHeartBeatStopped(false);
    Animate::StopAll(m_Board->GetHeartBeatName());
    EXPECT_FALSE(m_Board->IsHeartBeatPending());
    m_Board->HeartBeat();
    EXPECT_TRUE(m_Board->IsHeartBeatPending());
}

TEST_F(BoardPlayTest, AFullFeedRowWaitsForMovementToEnd)
{
    m_Board->SetFalling(true);
    m_Board->BlockCoverMouseDown(false);  // fills the feed row at once
    EXPECT_EQ(m_Board->FeedPosition(), 12);
    m_Board->HeartBeat();
    Run(2000, 20);
    EXPECT_EQ(Calls("PlaySoundNode SOUND_NEW_ROW true"), 0);
    EXPECT_EQ(m_Board->FeedPosition(), 12) << "the waiting row keeps its blocks";

    // The countdown restarted at the blocked zero; the push comes at its next zero.
    m_Board->SetFalling(false);
    int pushedAt = -1;
    for (int t = 20; t <= 1000 && pushedAt < 0; t += 20)
    {
        m_Driver.Frame(20);
        if (Calls("PlaySoundNode SOUND_NEW_ROW true") == 1)
            pushedAt = t;
    }
    EXPECT_GT(pushedAt, 0);
    EXPECT_LE(pushedAt, 440);
    EXPECT_EQ(m_Board->FeedPosition(), 0);
    for (int column = 0; column < 12; ++column)
    {
        EXPECT_NE(m_Board->GetGridValue(1, column), E);
        EXPECT_TRUE(m_Board->GetBlockSprite(1, column)->IsVisible());
        EXPECT_EQ(m_Board->GetGridValue(0, column), E);
        EXPECT_FALSE(m_Board->GetBlockSprite(0, column)->IsVisible());
    }
}

TEST_F(BoardPlayTest, APushIntoAFullColumnHappensThenTheGameEnds)
{
    for (int row = 1; row <= 15; ++row)
        Set(row, 5, row % 2 ? 0 : 2);
    for (int column = 0; column < 12; ++column)
        Set(0, column, 4);
    Set(1, 0, 2);
    m_Board->Play(12, 10);
    // The feed row is full as if fed; the next beat's zero pushes.
    m_Board->AdvanceLine(false);
    EXPECT_EQ(m_Board->FeedPosition(), 0) << "the cover cannot advance while a column is full";
    for (int column = 0; column < 12; ++column)
        m_Board->AddBlock();
    m_Board->SetFeedCountdown(1);
    m_Board->HeartBeat();

    EXPECT_EQ(Calls("PlaySoundNode SOUND_NEW_ROW true"), 1);
    EXPECT_EQ(m_Board->GetGridValue(2, 0), 2) << "the push happened";
    EXPECT_EQ(m_Board->Count("ChangeGameState 7"), 1);
    EXPECT_EQ(Calls("CommunicateGameOver"), 1);
    EXPECT_EQ(m_Board->Count("PlinxAllBlocksOnGameOver"), 1);
    EXPECT_TRUE(Starting("DecrementLinesLeft").empty());
    for (int column = 0; column < 12; ++column)
        EXPECT_EQ(m_Board->GetRemoveFlag(15, column), m_Board->GetGridValue(15, column) != E ? 1 : 0) << column;
    EXPECT_EQ(m_Board->GetRemoveFlag(15, 5), 1);
}

// Only the very last line is held back: the row before it is pushed like any
// other, into a full column too.
TEST_F(BoardPlayTest, WithTwoLinesLeftAFullFeedRowIsStillPushedAndCanEndTheGame)
{
    for (int row = 1; row <= 15; ++row)
        Set(row, 5, row % 2 ? 0 : 2);
    Set(1, 0, 2);
    m_Board->Play(12, 2);
    for (int column = 0; column < 12; ++column)
        m_Board->AddBlock();
    m_Board->SetFeedCountdown(1);
    m_Board->HeartBeat();

    EXPECT_EQ(Calls("PlaySoundNode SOUND_NEW_ROW true"), 1);
    EXPECT_EQ(m_Board->GetGridValue(2, 0), 2) << "the push happened";
    EXPECT_EQ(Calls("CommunicateGameOver"), 1);
    EXPECT_TRUE(Starting("DecrementLinesLeft").empty());
    EXPECT_EQ(m_Board->LinesLeft(), 2);
}

TEST_F(BoardPlayTest, AnOpponentsGameOverCompletesTheLevelForThePlayer)
{
    for (int row = 1; row <= 15; ++row)
        Set(row, 2, 0);
    m_Board->SetAI(true);
    m_Board->GameOver();
    EXPECT_EQ(Calls("CommunicateLevelComplete true"), 1);
    EXPECT_EQ(Calls("CommunicateGameOver"), 0);
}

TEST_F(BoardPlayTest, AColumnReachingTheTopShakesAndWarns)
{
    for (int row = 1; row <= 14; ++row)
        Set(row, 3, row % 2 ? 0 : 2);
    Set(13, 7, 0);  // another column, below the top
    for (int column = 0; column < 12; ++column)
        m_Board->AddBlock();
    m_Board->SetFeedCountdown(1);
    m_Board->HeartBeat();

    EXPECT_EQ(Calls("PlaySoundNode SOUND_WARNING_BLOCKS_AT_TOP true"), 1);
    EXPECT_EQ(Calls("FlashBoard true 0"), 1);
    for (int row = 1; row <= 15; ++row)
        EXPECT_TRUE(m_Board->GetBlockSprite(row, 3)->IsShaking()) << row;
    EXPECT_FALSE(m_Board->GetBlockSprite(14, 7)->IsShaking());
    EXPECT_EQ(Calls("DecrementLinesLeft 50 0"), 1);

    // A click that makes room stops the shake and the flash.
    m_Scene->ClearCalls();
    ASSERT_EQ(m_Board->GetGridValue(15, 3), 2);
    Set(15, 2, 2);
    Set(14, 2, 0);
    Set(15, 4, 2);
    Click(15, 3);
    EXPECT_EQ(m_Board->GetGridValue(15, 3), E);
    for (int row = 1; row <= 14; ++row)
        EXPECT_FALSE(m_Board->GetBlockSprite(row, 3)->IsShaking()) << row;
    EXPECT_EQ(Calls("FlashBoard false 0"), 1);
}

TEST_F(BoardPlayTest, TheLastLineFillsWithLastLineBlocksAndCompletesTheLevel)
{
    m_Board->Play(1, 1);
    m_Board->HeartBeat();
    Run(36 * 14, 20);
    for (int column = 0; column < 12; ++column)
    {
        EXPECT_EQ(m_Board->GetGridValue(0, column), BLOCK_LAST_LINE) << column;
        EXPECT_EQ(m_Board->GetBlockSprite(0, column)->GetType(), BLOCK_LAST_LINE);
    }
    EXPECT_EQ(Calls("PlaySoundNode SOUND_NEW_ROW true"), 0);
    EXPECT_EQ(Calls("DecrementLinesLeft 1 0"), 1);
    EXPECT_EQ(m_Board->Count("ChangeGameState 8"), 1);
    EXPECT_EQ(Calls("CommunicateLevelComplete false"), 1);
    EXPECT_EQ(m_Board->GetGameState(), eGameState::LEVEL_COMPLETE);
    EXPECT_EQ(m_Board->GetGridValue(1, 0), E);
}

TEST_F(BoardPlayTest, TheFeedSkipsACellUnderANonFallingBlockAndThatColumnIsNotPushed)
{
    Set(1, 4, BLOCK_NON_FALLING);
    Set(1, 5, 2);
    for (int column = 0; column < 12; ++column)
        m_Board->AddBlock();
    EXPECT_EQ(m_Board->GetGridValue(0, 4), E);
    EXPECT_EQ(m_Board->BlocksFed(), 12);
    m_Board->MoveBlocksUpOneRow();
    EXPECT_EQ(m_Board->GetGridValue(1, 4), BLOCK_NON_FALLING);
    EXPECT_EQ(m_Board->GetGridValue(2, 4), E);
    EXPECT_EQ(m_Board->GetGridValue(2, 5), 2);
    EXPECT_EQ(m_Board->GetBlockSprite(2, 5)->GetType(), 2);
    EXPECT_TRUE(m_Board->GetBlockSprite(2, 5)->IsVisible());
}

TEST_F(BoardPlayTest, TheHourglassMutesAllButTheWarnings)
{
    m_Board->SetHourglass(true);
    for (const char* name : {"SOUND_NEW_BLOCK", "SOUND_BLOCK_POP", "SOUND_BAD_CLICK", "SOUND_NEW_ROW"})
        m_Board->PlaySoundNode(name, true);
    m_Board->PlaySoundNode("SOUND_WARNING_BLOCKS_AT_TOP", true);
    m_Board->PlaySoundNode("SOUND_LEVEL_ALMOST_COMPLETE", false);
    m_Board->StopSoundNode("SOUND_NEW_BLOCK", true);
    EXPECT_EQ(m_Scene->CallsStartingWith("PlaySoundNode"),
              (std::vector<std::string>{"PlaySoundNode SOUND_WARNING_BLOCKS_AT_TOP true",
                                        "PlaySoundNode SOUND_LEVEL_ALMOST_COMPLETE false"}));
    EXPECT_EQ(Calls("StopSoundNode SOUND_NEW_BLOCK true"), 1);

    // The feed stands still under the hourglass until a cover is pressed.
    m_Board->HeartBeat();
    Run(2000, 20);
    EXPECT_EQ(m_Board->BlocksFed(), 0);
    m_Board->BlockCoverMouseDown(true);
    EXPECT_EQ(m_Board->BlocksFed(), 12);
    Run(100, 20);
    EXPECT_EQ(m_Board->FeedPosition(), 0) << "a held cover pushes through the hourglass";
}

TEST_F(BoardPlayTest, TheBelowRowObjectiveFailsOnABlockInItsRow)
{
    m_Scene->m_Script.secondaryObjective = 6;
    m_Scene->m_Script.secondaryObjectiveGoal = 3;
    Set(1, 0, 0);
    Set(2, 0, 0);
    m_Board->CheckSecondaryBelowRow();
    EXPECT_EQ(Calls("SetSecondaryObjectiveFailed"), 0);
    Set(3, 0, 0);
    m_Board->CheckSecondaryBelowRow();
    EXPECT_EQ(Calls("SetSecondaryObjectiveFailed"), 1);

    m_Board->CreateBelowRowLine(3);
    m_Board->CreateBelowRowLine(4);
    int lines = 0;
    Sprite* line = nullptr;
    for (GameNode* n = m_Board->GetFirstChild(); n; n = n->GetSibling())
        if (!n->IsObsolete() && dynamic_cast<Sprite*>(n) && n != m_Board->GetShakeContainer())
            ++lines, line = static_cast<Sprite*>(n);
    EXPECT_EQ(lines, 1);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->IsVisible());
    EXPECT_EQ(line->GetY(), m_Board->GetBlockSprite(4, 0)->GetY());
    m_Board->HideBelowRowLine(0);
    EXPECT_FALSE(line->IsVisible());
}

TEST_F(BoardPlayTest, RemoveBlocksThawsBreaksIciclesAndEmptiesMovingCells)
{
    // Column 0: an icicle hanging from row 3 down to row 1, its tip at row 1.
    Set(3, 0, BLOCK_ICICLE);
    Set(2, 0, BLOCK_ICICLE);
    Set(1, 0, BLOCK_ICICLE_TIP);
    // Column 1: a frozen block; column 2: a tough block; column 3: a block still moving.
    Set(1, 1, 4);
    m_Board->GetBlockSprite(1, 1)->SetFrozen(true);
    Set(1, 2, BLOCK_TOUGH);
    Set(1, 3, 2);
    m_Board->GetBlockSprite(1, 3)->SetMoving(true);
    // Column 4: an icicle of two pieces that is not hit keeps its tip.
    Set(2, 4, BLOCK_ICICLE);
    Set(1, 4, BLOCK_ICICLE_TIP);
    for (int column = 0; column <= 3; ++column)
        m_Board->SetRemoveFlag(column == 0 ? 2 : 1, column);  // the icicle at row 2, the others at row 1

    m_Board->RemoveBlocks(0);

    // The hit piece breaks the pieces from its row down; the piece above becomes the tip.
    EXPECT_EQ(m_Board->GetGridValue(2, 0), E);
    EXPECT_EQ(m_Board->GetGridValue(1, 0), E);
    EXPECT_EQ(m_Board->GetGridValue(3, 0), BLOCK_ICICLE_TIP);
    EXPECT_EQ(m_Board->GetBlockSprite(3, 0)->GetType(), BLOCK_ICICLE_TIP);
    EXPECT_EQ(m_Board->GetGridValue(2, 4), BLOCK_ICICLE);
    EXPECT_EQ(m_Board->GetGridValue(1, 4), BLOCK_ICICLE_TIP);
    // The frozen block loses its ice and stays.
    EXPECT_EQ(m_Board->GetGridValue(1, 1), 4);
    EXPECT_FALSE(m_Board->GetBlockSprite(1, 1)->IsFrozen());
    EXPECT_TRUE(m_Board->GetBlockSprite(1, 1)->IsVisible());
    EXPECT_EQ(m_Board->GetRemoveFlag(1, 1), 0);
    // The tough block breaks its own way.
    EXPECT_EQ(m_Board->GetGridValue(1, 2), E);
    EXPECT_EQ(m_Board->Count("ShowToughBlockBreaking"), 1);
    // The moving block is emptied and keeps its mark.
    EXPECT_EQ(m_Board->GetGridValue(1, 3), E);
    EXPECT_FALSE(m_Board->GetBlockSprite(1, 3)->IsVisible());
    EXPECT_EQ(m_Board->GetRemoveFlag(1, 3), 1);
}
