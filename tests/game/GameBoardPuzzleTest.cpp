// The puzzle board: its group rule, moves, undo, scores, end of the attempt,
// hint demonstration and outline, on the test pictures and the manual clock.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/BoardFixture.h"
#include "game/RecordingPuzzleScene.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/GameBoardPuzzle.h"
#include "main/PuzzleRules.h"

using namespace TZ2;
using Grid = PuzzleFile::Grid;

namespace
{
const int E = BLOCK_EMPTY;

// A grid from rows given top row first; the last row given is row 0.
Grid Layout(const std::vector<std::vector<int>>& rowsTopFirst)
{
    // Starting from an empty grid lets rows be short or few; whatever is not given stays empty to
    // the right and above.
    Grid grid = PuzzleFile::EmptyGrid();
    const size_t rows = rowsTopFirst.size();
    // With two rows given, the first goes to row 1 and the second to row 0. There must be at most
    // 16 rows of at most 16 values, as the grid has no more room.
    for (size_t i = 0; i < rows; ++i)
        for (size_t c = 0; c < rowsTopFirst[i].size(); ++c)
            grid[rows - 1 - i][c] = rowsTopFirst[i][c];
    return grid;
}
} // namespace

// Runs the board inside a recording puzzle scene, so a test can check both the grid and the calls
// that the board makes to its scene.
class GameBoardPuzzleTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        m_Puzzle = new RecordingPuzzleScene();
        m_Manager->AddScene("puzzle", SmartPtr<Scene>(m_Puzzle.get()));
        m_Manager->GotoScene(m_Puzzle.get());
        // An update of zero length runs the scene manager once after the switch, without letting
        // time pass for the board.
        m_Manager->OnUpdate(0);
        SmartPtr<GameBoardPuzzle> board(new GameBoardPuzzle());
        board->SetLocation(100.0f, 50.0f);
        board->SetParentScene(m_Puzzle.get());
        m_Puzzle->AddChild(board.get());
        m_Puzzle->AddBoard(board.get());
        // Comes last, when the board has its location and its parent scene and the scene knows
        // about it.
        board->Initialize(0);
        // The local smart pointer ends with this method. The scene keeps the board alive, and
        // m_Board only points to it.
        m_Board = board.get();
    }

    void TearDown() override
    {
        // Gives up this fixture's hold on the scene before the base class takes down what it set
        // up, in the reverse order of SetUp.
        m_Puzzle.reset();
        BoardFixture::TearDown();
    }

    // The game's puzzle file in the working folder, read by the board.
    void LoadFixture()
    {
        std::filesystem::create_directories("puzzles");
        // Overwriting lets several tests, or repeated runs in the same folder, load the file
        // without failing on an existing copy.
        std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/puzzles/Puzzle1.TXT", "puzzles/Puzzle1.TXT",
                                   std::filesystem::copy_options::overwrite_existing);
        // The level has to be set before loading, because the file name is made from it: level 1
        // reads puzzles/Puzzle1.TXT.
        m_Board->SetLevel(1);
        m_Board->LoadPuzzleLevelData();
    }

    // A new attempt on the board's initial grid, laid out at once, playing.
    void Start()
    {
        m_Board->InitializeNewGame();
        // The blocks come from the initial grid, so a test has to load a puzzle or set that grid
        // before it starts.
        m_Board->ResetGrid(false);
        m_Board->ChangeGameState(eGameState::PLAYING);
    }
    void Start(const Grid& grid)
    {
        m_Board->SetInitialPuzzleGrid(grid);
        Start();
    }

    // Frames until nothing falls or slides any more.
    void Settle()
    {
        // Gives up after 400 frames of 10 ms, so a board that keeps moving cannot hang the test.
        for (int i = 0; i < 400 && (m_Board->BlocksMoving() || !m_Board->AllBlocksHaveReachedDestination()); ++i)
            m_Driver.Frame(10);
        m_Driver.Frame(10);
    }
    void Click(int row, int column)
    {
        // Goes straight to the board and not through the input handler. Waiting afterwards makes
        // the next row and column refer to the grid after the fall.
        m_Board->SimulateClick(m_Board->GetScreenCoordinatesFromRowColumn(row, column, true));
        Settle();
    }
    Grid Current() const
    {
        Grid grid;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                grid[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                    const_cast<GameBoardPuzzle*>(m_Board)->GetGridValue(r, c);
        return grid;
    }
    // Returns the recorded calls that begin with the prefix, in full, so that their arguments can
    // be compared too.
    std::vector<std::string> Calls(const char* prefix) const { return m_Puzzle->CallsStartingWith(prefix); }

    SmartPtr<RecordingPuzzleScene> m_Puzzle;
    GameBoardPuzzle* m_Board = nullptr;
};

TEST_F(GameBoardPuzzleTest, TheFixtureIsSolvedByItsStoredMoves)
{
    LoadFixture();
    EXPECT_EQ(0, m_Puzzle->m_Palette);
    EXPECT_FLOAT_EQ(2.0f, m_Board->GetPuzzleVersion());
    // Copied before play starts, because a solve may replace the moves that the board has stored.
    const std::vector<PuzzleFile::Move> solution = m_Board->GetSolution();
    ASSERT_EQ(15u, solution.size());
    EXPECT_EQ(16, m_Board->GetRows());
    EXPECT_EQ(16, m_Board->GetColumns());
    Start();
    EXPECT_EQ(m_Board->GetInitialPuzzleGrid(), Current()) << "every row is laid out";

    for (const PuzzleFile::Move& move : solution)
    {
        // Stops the test at the first move after an early end, instead of clicking on through a
        // finished board.
        ASSERT_EQ(eGameState::PLAYING, m_Board->GetGameState());
        Click(move.row, move.column);
    }
    EXPECT_EQ(15, m_Board->GetNumberOfMoves());
    EXPECT_EQ((std::vector<int>{15}), m_Puzzle->m_GeniusMoves);
    EXPECT_EQ(eGameState::LEVEL_COMPLETE, m_Board->GetGameState());
    EXPECT_EQ(1, m_Puzzle->Count("CommunicateLevelComplete false"));
    EXPECT_EQ(solution, m_Board->GetSolution()) << "the same count keeps the stored moves";
    EXPECT_EQ(solution, m_Board->GetMovesMade());

    // The scene starts the level-complete wait, which ends its sequence after 2.5 s.
    Run(2400);
    EXPECT_EQ(0, m_Puzzle->Count("HideLevelComplete"));
    Run(200);
    EXPECT_EQ(1, m_Puzzle->Count("HideLevelComplete"));
}

TEST_F(GameBoardPuzzleTest, ThreeMovesAndThreeUndosRestoreTheStart)
{
    LoadFixture();
    Start();
    const Grid start = Current();
    Click(1, 2);
    Click(0, 13);
    Click(1, 2);
    EXPECT_EQ(3, m_Board->GetNumberOfMoves());
    EXPECT_EQ(3u, m_Board->GetUndoDepth());
    // Makes sure there is a score to take back, or the check for 0 after the undos would prove
    // nothing.
    EXPECT_GT(m_Puzzle->m_Score, 0);
    for (int i = 0; i < 3; ++i)
        m_Board->HandleCommand("PUZZLE_UNDO", nullptr);
    EXPECT_EQ(start, Current());
    EXPECT_EQ(0, m_Board->GetNumberOfMoves());
    EXPECT_EQ(0, m_Puzzle->m_LinesShown);
    EXPECT_EQ(0, m_Puzzle->m_Score);
    EXPECT_TRUE(m_Board->GetMovesMade().empty());
    // Must hold before the next line, since back() on an empty vector is undefined.
    ASSERT_FALSE(Calls("EnableUndoButton").empty());
    EXPECT_EQ("EnableUndoButton false", Calls("EnableUndoButton").back());
    // The grid alone is not enough: the sprites must have their types back as well. All 256 must
    // be visible, so this relies on a puzzle without empty cells.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
        {
            BlockSprite* block = m_Board->GetBlockSprite(r, c);
            EXPECT_EQ(start[static_cast<size_t>(r)][static_cast<size_t>(c)], block->GetType());
            EXPECT_TRUE(block->IsVisible());
        }
    // One more undo has nothing to take back.
    m_Board->HandleCommand("PUZZLE_UNDO", nullptr);
    // The count stops at 0 and does not go below it.
    EXPECT_EQ(0, m_Board->GetNumberOfMoves());
}

TEST_F(GameBoardPuzzleTest, OnlyRemovingClicksAndPowerupsCount)
{
    // Every column keeps a block, so none closes.
    Start(Layout({{4, 6, 4, 6, 4, 8, 4, 6, 4, 6, 4, 6, 4, 6, 4, 6},
                  {0, 0, 2, 2, 2, BLOCK_HOURGLASS, 6, 4, 6, 4, 6, 4, 6, 4, 6, 4}}));
    // Clicks one of the two 0s at the left end of row 0, a group too small to be removed.
    Click(0, 0);
    EXPECT_EQ(0, m_Board->GetNumberOfMoves()) << "a pair is no move";
    EXPECT_EQ(0u, m_Board->GetUndoDepth());
    EXPECT_TRUE(Calls("EnableUndoButton").empty());

    Click(0, 5);
    EXPECT_EQ(1, m_Board->GetNumberOfMoves()) << "a power-up is a move however little it takes";
    EXPECT_EQ(1u, m_Board->GetUndoDepth());
    EXPECT_EQ((std::vector<PuzzleFile::Move>{{0, 5}}), m_Board->GetMovesMade());

    // The 2s in columns 2 to 4 form a group of three, which is enough to count where the pair was
    // not.
    Click(0, 3);
    EXPECT_EQ(2, m_Board->GetNumberOfMoves());
    EXPECT_EQ(2u, m_Board->GetMovesMade().size());
}

TEST_F(GameBoardPuzzleTest, Scores)
{
    struct Case
    {
        int count;
        bool bonusAllowed;
        int points;
        // What AdjustScore should return. Ten blocks with the bonus allowed give true; nine fall
        // short, and twelve give false because the bonus is not allowed.
        bool big;
    };
    for (const Case& c : {Case{10, true, 505, true}, Case{9, true, 81, false}, Case{12, false, 147, false},
                          Case{2, true, 1, false}})
    {
        // Each case expects exactly one IncreaseScore call, so those of the case before must be
        // gone.
        m_Puzzle->ClearCalls();
        int reported = 0;
        EXPECT_EQ(c.big, m_Board->AdjustScore(c.count, c.bonusAllowed, 0.0f, 0.0f, reported)) << c.count;
        EXPECT_EQ((std::vector<std::string>{"IncreaseScore " + std::to_string(c.points)}), Calls("IncreaseScore"));
        // The board leaves this output argument as it was, even for the group of ten.
        EXPECT_EQ(0, reported);
        EXPECT_TRUE(Calls("CommunicateBigChunkBonus").empty());
    }

    // A real click on a group of ten.
    Start(Layout({{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0}, {0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 2}}));
    m_Puzzle->ClearCalls();
    // Leads through the whole click to the same 505 points as the first case of the table.
    Click(1, 0);
    EXPECT_EQ((std::vector<std::string>{"IncreaseScore 505"}), Calls("IncreaseScore"));
}

TEST_F(GameBoardPuzzleTest, NoValidMoveEndsTheGameOnTheNextBeat)
{
    // No two neighbours are equal in this pattern, so there is no group to click from the start.
    Start(Layout({{0, 2, 0}, {2, 0, 2}}));
    Run(100);
    EXPECT_EQ(eGameState::GAME_OVER, m_Board->GetGameState());
    EXPECT_EQ(1, m_Puzzle->Count("CommunicateGameOver"));
    EXPECT_EQ(1, m_Puzzle->Count("AddBoardFinishing"));
    // Again a check on each side of the 2.5 s wait, this time for the end of a lost game.
    Run(2400);
    EXPECT_EQ(0, m_Puzzle->Count("HideGameOver"));
    Run(200);
    EXPECT_EQ(1, m_Puzzle->Count("HideGameOver"));
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(m_Board->GetBlockSprite(0, c)->IsVisible()) << "the blocks stay";
}

TEST_F(GameBoardPuzzleTest, OnlyNonFallingBlocksLeftIsCleared)
{
    // The click removes the three 0s and leaves the first block behind, which must not stand in
    // the way of completing the level.
    Start(Layout({{BLOCK_NON_FALLING, 0, 0, 0}}));
    Click(0, 2);
    EXPECT_EQ(eGameState::LEVEL_COMPLETE, m_Board->GetGameState());
    EXPECT_EQ((std::vector<int>{1}), m_Puzzle->m_GeniusMoves);
}

TEST_F(GameBoardPuzzleTest, ASolveInFewerMovesReplacesTheStoredOne)
{
    const Grid grid = Layout({std::vector<int>(16, 2), std::vector<int>(16, 0)});
    m_Board->SetInitialPuzzleGrid(grid);
    // Three stored moves, one more than this grid needs, so the solve in two below is shorter and
    // takes their place.
    m_Board->SetSolution({{0, 0}, {0, 0}, {0, 0}});
    Start();
    Click(0, 1);
    // The same cell again: the 2s have fallen into row 0 after the 0s went.
    Click(0, 1);
    EXPECT_EQ(eGameState::LEVEL_COMPLETE, m_Board->GetGameState());
    EXPECT_EQ((std::vector<PuzzleFile::Move>{{0, 1}, {0, 1}}), m_Board->GetSolution());

    // The same count keeps what is stored.
    m_Board->SetSolution({{0, 2}, {0, 2}});
    Start();
    Click(0, 0);
    Click(0, 0);
    EXPECT_EQ((std::vector<PuzzleFile::Move>{{0, 2}, {0, 2}}), m_Board->GetSolution());
}

TEST_F(GameBoardPuzzleTest, MissingFileLeavesTheBoardEmptyAndEndsTheGame)
{
    m_Board->SetLevel(99);
    m_Board->LoadPuzzleLevelData();
    EXPECT_EQ(PuzzleFile::EmptyGrid(), m_Board->GetInitialPuzzleGrid());
    EXPECT_FALSE(m_Board->HasSolution());
    m_Board->InitializeNewGame();
    // With nothing to lay out, the animated entry must still come to its end and tell the scene.
    m_Board->ResetGrid(true);
    Run(1000);
    EXPECT_GE(m_Puzzle->Count("BlocksDoneEntering"), 1) << "the scene still starts";
    m_Board->ChangeGameState(eGameState::PLAYING);
    Run(100);
    // A board that starts empty counts as lost and not as solved, although no block is left on it.
    EXPECT_EQ(eGameState::GAME_OVER, m_Board->GetGameState());

    m_Board->SetQuestLevel(true);
    m_Board->SetLandNumber(5);
    // The braces set every other member to zero, so only the node number matters here.
    MapNodeData node{};
    node.m_NodeNumber = 3;
    m_Board->SetGameData(node);
    // On a quest level the name is made from the land and the node, 5 and 3, and the level 99 set
    // above plays no part.
    EXPECT_EQ("puzzles/Puzzle5_3.TXT", m_Board->GetPuzzleFileName());
    // A negative level gives no file name at all, even with the quest settings still in place.
    m_Board->SetLevel(-1);
    EXPECT_EQ("", m_Board->GetPuzzleFileName());
}

TEST_F(GameBoardPuzzleTest, AMissingOrEmptyFileIsNamed)
{
    std::filesystem::create_directories("puzzles");
    // The unnamed stream is closed at the end of the statement and leaves a file of zero length.
    std::ofstream("puzzles/Puzzle98.TXT");
    const std::pair<int, const char*> cases[] = {
        {98, "puzzle file puzzles/Puzzle98.TXT: empty; the board stays empty\n"},
        {99, "puzzle file puzzles/Puzzle99.TXT: cannot be opened; the board stays empty\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.second);
        m_Board->SetLevel(c.first);
        // Capturing starts right before the load, so the text compared below can only come from
        // that call.
        testing::internal::CaptureStderr();
        m_Board->LoadPuzzleLevelData();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.second);
        EXPECT_EQ(PuzzleFile::EmptyGrid(), m_Board->GetInitialPuzzleGrid());
    }
}

TEST_F(GameBoardPuzzleTest, HintDemonstratesTheStoredMovesAndStartsAgain)
{
    LoadFixture();
    Start();
    // A move made by the player, so that the hint has an attempt to throw away.
    Click(1, 2);
    EXPECT_EQ(1, m_Board->GetNumberOfMoves());
    m_Puzzle->ClearCalls();

    m_Board->HandleCommand("PUZZLE_HINT", nullptr);
    EXPECT_TRUE(m_Board->IsHintPending());
    EXPECT_FALSE(m_Board->ShowPuzzleHint()) << "refused while pending";
    // Still one call after two requests: the refused one does not ask the scene again.
    EXPECT_EQ(1, m_Puzzle->Count("CheckSecondaryNoPowerups"));

    // The first demonstrated move is outlined before it is clicked.
    Run(36 + 250 + 20);
    // Also the condition for the outline checks that follow, which make sense only while a move is
    // being demonstrated.
    ASSERT_TRUE(m_Board->IsShowingHint());
    EXPECT_EQ(0, m_Board->GetNumberOfMoves()) << "the attempt starts over";
    EXPECT_EQ("hintCornerLL", m_Board->GetOutlineImage(0, 0, 0));
    // The last two numbers are a corner point of the cells. Point 2,8 is the upper right corner of
    // cell 1,7, so this outline spans rows 0 and 1 and columns 0 to 7.
    EXPECT_EQ("hintCornerUR", m_Board->GetOutlineImage(0, 2, 8));
    EXPECT_TRUE(m_Board->GetOutlineSprite(0, 0, 0)->IsVisible());

    // Allows up to 30 seconds of game time for the whole demonstration and ends the loop if the
    // hint never stops.
    for (int i = 0; i < 3000 && m_Board->IsShowingHint(); ++i)
        m_Driver.Frame(10);
    EXPECT_FALSE(m_Board->IsShowingHint());
    EXPECT_EQ(1, m_Puzzle->m_HintButtonInits);
    EXPECT_EQ(0, m_Board->GetNumberOfMoves());
    EXPECT_TRUE(m_Board->GetMovesMade().empty());
    for (const std::string& call : Calls("IncreaseScore"))
        EXPECT_EQ("IncreaseScore 0", call) << "nothing is scored in hint mode";
    // The demonstration clears the puzzle too, but that must not be reported as a solve by the
    // player.
    EXPECT_TRUE(m_Puzzle->m_GeniusMoves.empty());
    EXPECT_EQ(eGameState::PLAYING, m_Board->GetGameState());
    Settle();
    // Leaves time for the blocks to come in again before the grid is compared with the initial
    // one.
    Run(1000);
    EXPECT_EQ(m_Board->GetInitialPuzzleGrid(), Current()) << "the puzzle is laid out again";
    EXPECT_EQ("", m_Board->GetOutlineImage(0, 0, 0));
}

TEST_F(GameBoardPuzzleTest, HeaderStepsOnSplitLines)
{
    TZVector<UTF8String> lines;
    // Lines as they look after splitting at the line feed, with the carriage return, outer blanks
    // and a comment after the semicolon still there.
    for (const char* line : {"<3.5> ; v\r", " \"Name\" \r", "#4"})
        lines.push_back(UTF8String(line));
    GameBoardPuzzle::RemoveAllComments(lines);
    EXPECT_EQ("<3.5>", std::string(lines[0]));
    EXPECT_EQ("\"Name\"", std::string(lines[1]));
    // The three parsers share this index. Each reads the line it points at and moves it on by one,
    // so they have to be called in the order of the file.
    int index = 0;
    m_Board->ParseVersionNumber(lines, index);
    m_Board->ParsePuzzleName(lines, index);
    m_Board->ParsePaletteNumber(lines, index);
    EXPECT_EQ(3, index);
    EXPECT_FLOAT_EQ(3.5f, m_Board->GetPuzzleVersion());
    EXPECT_EQ(4, m_Puzzle->m_Palette);
    // Past the lines nothing is read.
    m_Board->ParsePaletteNumber(lines, index);
    // The index moves on even though there was no line to read, while the palette keeps its last
    // value.
    EXPECT_EQ(4, index);
    EXPECT_EQ(4, m_Puzzle->m_Palette);
}

TEST(PuzzleRules, OutlineOfAnLShapedGroup)
{
    // Cells 0,0 and 0,1 in the bottom row, with cell 1,0 on top of the first.
    const auto flagged = [](int r, int c) { return (r == 0 && c == 0) || (r == 1 && c == 0) || (r == 0 && c == 1); };
    const PuzzleRules::Outline outline = PuzzleRules::OutlineOf(flagged);
    std::vector<std::string> corners;
    for (int r = 0; r < PuzzleRules::LATTICE; ++r)
        for (int c = 0; c < PuzzleRules::LATTICE; ++c)
            if (!outline.corners[static_cast<size_t>(r)][static_cast<size_t>(c)].empty())
                corners.push_back(std::to_string(r) + "," + std::to_string(c) + " " +
                                  outline.corners[static_cast<size_t>(r)][static_cast<size_t>(c)]);
    // Point r,c is the lower left corner of cell r,c. Point 1,1 is the inner corner of the L,
    // where all three cells meet, and so it gets an intersection image instead of a plain corner.
    EXPECT_EQ((std::vector<std::string>{"0,0 hintCornerLL", "0,1 hintBottomHorizon", "0,2 hintCornerLR",
                                        "1,0 hintVerticalLeft", "1,1 hintIntersectUR", "1,2 hintCornerUR",
                                        "2,0 hintCornerUL", "2,1 hintCornerUR"}),
              corners);
    std::vector<std::string> edges;
    for (int r = 0; r < PuzzleRules::LATTICE; ++r)
        for (int c = 0; c < PuzzleRules::LATTICE; ++c)
        {
            // A vertical edge is stored at its upper end and a horizontal one at its left end. The
            // left side of cell 0,0 is therefore v1,0 and its bottom is h0,0.
            const std::string& v = outline.verticals[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const std::string& h = outline.horizontals[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (!v.empty())
                edges.push_back("v" + std::to_string(r) + "," + std::to_string(c) + " " + v);
            if (!h.empty())
                edges.push_back("h" + std::to_string(r) + "," + std::to_string(c) + " " + h);
        }
    // Eight edges for an outline eight cell sides long. At the same point the vertical edge is
    // listed first, as the loop adds it first.
    EXPECT_EQ((std::vector<std::string>{"h0,0 hintBottomEdge", "h0,1 hintBottomEdge", "v1,0 hintLeftEdge",
                                        "h1,1 hintTopEdge", "v1,2 hintRightEdge", "v2,0 hintLeftEdge",
                                        "h2,0 hintTopEdge", "v2,1 hintRightEdge"}),
              edges);
}

TEST(PuzzleRules, GroupWalkDoesNotClimbIntoEmptyCells)
{
    // Two 0s in row 2 above an empty cell of row 1: the feed boards' walk
    // reaches them through the hole, the puzzle walk does not.
    BoardModel model;
    model.Allocate(16, 16);
    // Column 1 holds 0s in rows 0, 2 and 3, and its row 1 is left empty. The 2 at 1,0 closes the
    // way up in column 0.
    model.SetValue(0, 0, 0);
    model.SetValue(0, 1, 0);
    model.SetValue(1, 0, 2);
    model.SetValue(2, 1, 0);
    model.SetValue(3, 1, 0);
    BoardRules::ModelAccess access(model);
    BoardRules::Field field{15, 0, 16};
    PuzzleRules::MarkGroup(access, field, 0, 0, 0);
    // Only 0,0 and 0,1 are marked, since the walk stops at the hole above them.
    EXPECT_EQ(2, model.CountRemovableBlocks());
    EXPECT_EQ(1, model.GetRemoveFlag(0, 1));
    EXPECT_EQ(0, model.GetRemoveFlag(2, 1));
    EXPECT_EQ(0, model.GetRemoveFlag(1, 1)) << "empty cells never stay marked";
    // Removes the marks of the first walk, so the count below belongs to the second one alone.
    model.ResetRemovableBlocks();
    BoardRules::MarkToRemove(access, access, field, 0, 0, 0);
    // The two cells of row 0 and the two above the hole; the empty cell that the walk passed
    // through is not counted.
    EXPECT_EQ(4, model.CountRemovableBlocks());
}
