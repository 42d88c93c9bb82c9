// The puzzle editor's board: painting, the edit history, fill, clear and the
// insert mode on the board itself; presses and drags through the real input
// handler; and the switch between editing and testing that the editor scene
// makes. The recording play scene is the current main scene.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/BoardFixture.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/EditorBlockTypeButton.h"
#include "main/GameBoardPuzzleEditor.h"
#include "main/PuzzleFile.h"
#include "scene/InputRecorderNode.h"

using namespace TZ2;
using Grid = PuzzleFile::Grid;
using Move = PuzzleFile::Move;

namespace
{
const int E = BLOCK_EMPTY;
// Painting with this value empties a cell, so the tests pass it to Paint like any other type.
const int ERASER = GameBoardPuzzleEditor::ERASER;

// Edits reach the board in two ways. Paint calls it directly, while ClickCell and the drag tests
// queue input that the board receives in a later frame.
class PuzzleEditorTest : public BoardFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the lines below already use m_Scene.
        BoardFixture::SetUp();
        // Behind the board, to see which presses go on past it.
        m_Behind = new InputRecorderNode(m_Log, "behind");
        m_Scene->AddChild(m_Behind.get());
        m_Board = MakeBoard<GameBoardPuzzleEditor>();
        // Every test therefore starts from an empty grid, no snapshots and edit position -1.
        m_Board->InitializeNewEdit();
        m_Board->ChangeGameState(eGameState::READY);
    }

    // The point lies well inside the cell: the drag test moves 3 to the right and 2 to the left of
    // it and stays in the same cell.
    Point_t<float> At(int row, int column) const
    {
        return m_Board->GetScreenCoordinatesFromRowColumn(row, column, true);
    }
    // Leaves the given type selected, so a test that needs another selection afterwards has to set
    // it after its last Paint.
    void Paint(int row, int column, int type)
    {
        m_Board->SetSelectedBlockType(type);
        m_Board->SetBlockValue(At(row, column));
    }
    int Cell(int row, int column) { return m_Board->GetGridValue(row, column); }
    // Copies the board into the puzzle file's grid type, so that whole positions compare with one
    // EXPECT_EQ. Row 0 is the bottom row.
    Grid Current()
    {
        Grid grid;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                grid[size_t(r)][size_t(c)] = Cell(r, c);
        return grid;
    }
    // Every sprite shows its cell's type, hidden when the cell is empty.
    void ExpectSpritesMatchGrid()
    {
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
            {
                BlockSprite* block = m_Board->GetBlockSprite(r, c);
                // A failed ASSERT leaves only this helper, and the calling test goes on with its
                // next line.
                ASSERT_TRUE(block);
                EXPECT_EQ(block->IsVisible(), Cell(r, c) != E) << r << "," << c;
                // The type counts only for filled cells; a hidden sprite may keep any type it had.
                if (Cell(r, c) != E)
                {
                    EXPECT_EQ(block->GetType(), Cell(r, c)) << r << "," << c;
                }
            }
    }
    // The edit position is an index into these grids, so after two edits there are 2 snapshots and
    // the position is 1.
    size_t Snapshots() const { return m_Board->GetEditGrids().size(); }
    // Input, dispatched in the next frame.
    void Flush() { m_Driver.Frame(10); }
    // Matches the whole line, such as "behind:leftdown". The log keeps growing, so a test that
    // asks about a later press clears it first.
    bool BehindGot(const std::string& event) const
    {
        for (const std::string& line : m_Log)
            if (line == "behind:" + event)
                return true;
        return false;
    }

    // What the editor scene does when it switches to testing and back.
    void StartTest()
    {
        m_Board->SetTestMode(true);
        m_Board->InitializeNewGame();
        // The painted grid becomes the initial state before play begins. BackToEdit shows that
        // state again, whatever the moves have removed by then.
        m_Board->StoreInitialPuzzleState();
        m_Board->ChangeGameState(eGameState::PLAYING);
    }
    void BackToEdit()
    {
        m_Board->SetTestMode(false);
        m_Board->InitializeNewGame();
        m_Board->ShowInitialPuzzleGrid();
        // Asks for the animated layout on purpose; the board is expected to put its blocks in
        // place at once all the same.
        m_Board->ResetGrid(true);
        m_Board->ChangeGameState(eGameState::READY);
    }
    void Settle()
    {
        // The limit of 400 frames keeps a board that never comes to rest from hanging the test;
        // the checks after it would then fail.
        for (int i = 0; i < 400 && (m_Board->BlocksMoving() || !m_Board->AllBlocksHaveReachedDestination()); ++i)
            m_Driver.Frame(10);
        // Runs even if nothing was moving, so every call gives the board at least one frame.
        m_Driver.Frame(10);
    }
    // Press and release go out in separate frames. Settling afterwards means that the next click's
    // row and column refer to the grid after the blocks have fallen. In edit mode the same click
    // paints the cell.
    void ClickCell(int row, int column)
    {
        const Point_t<float> p = At(row, column);
        m_Input->MouseMove(p.x, p.y);
        m_Input->LeftDown(p.x, p.y);
        Flush();
        m_Input->LeftUp(p.x, p.y);
        Flush();
        Settle();
    }

    // The recorder writes its lines here. Members are destroyed in reverse order, so the log
    // outlives the m_Behind pointer.
    InputRecorderNode::Log m_Log;
    SmartPtr<InputRecorderNode> m_Behind;
    GameBoardPuzzleEditor* m_Board = nullptr;
};
} // namespace

// ---- The board's own operations ----

TEST_F(PuzzleEditorTest, UndoAndRedoWalkTheSnapshotsAndANewEditDropsTheRedoEntries)
{
    EXPECT_EQ(-1, m_Board->GetEditPosition());
    Paint(0, 0, 2);
    Paint(0, 1, 4);
    Paint(0, 1, 4);
    EXPECT_EQ(2u, Snapshots()) << "painting what the cell holds records nothing";
    EXPECT_EQ(1, m_Board->GetEditPosition());

    // Each snapshot holds the grid as it was after an edit. Going from position 1 to 0 shows the
    // first one, with the 2 in place and the 4 gone.
    m_Board->HandleCommand("EDITOR_UNDO", nullptr);
    EXPECT_EQ(2, Cell(0, 0));
    EXPECT_EQ(E, Cell(0, 1));
    ExpectSpritesMatchGrid();
    m_Board->HandleCommand("EDITOR_REDO", nullptr);
    EXPECT_EQ(4, Cell(0, 1));
    m_Board->HandleCommand("EDITOR_REDO", nullptr);
    EXPECT_EQ(1, m_Board->GetEditPosition()) << "nothing to redo at the end";

    // Paint, paint, undo, paint: the undone entry cannot come back.
    m_Board->HandleCommand("EDITOR_UNDO", nullptr);
    // At position 0 of two snapshots, this paint drops the second and appends its own. The count
    // stays 2 instead of growing to 3.
    Paint(5, 5, 6);
    EXPECT_EQ(2u, Snapshots());
    m_Board->HandleCommand("EDITOR_REDO", nullptr);
    EXPECT_EQ(E, Cell(0, 1));
    EXPECT_EQ(6, Cell(5, 5));

    // Undoing past the first edit gives the empty grid of a new edit; once more does nothing.
    for (int i = 0; i < 3; ++i)
        m_Board->HandleCommand("EDITOR_UNDO", nullptr);
    // From position 1 the three undos go to 0, then to -1, and the last one finds nothing left to
    // undo.
    EXPECT_EQ(PuzzleFile::EmptyGrid(), Current());
    EXPECT_EQ(-1, m_Board->GetEditPosition());
    ExpectSpritesMatchGrid();
    // From -1 a redo leads to snapshot 0, so the first edit can be reached again.
    m_Board->HandleCommand("EDITOR_REDO", nullptr);
    EXPECT_EQ(2, Cell(0, 0));
}

TEST_F(PuzzleEditorTest, UndoingPastTheFirstEditRestoresTheStateStoredWhenTestingStarted)
{
    Paint(0, 0, 2);
    Paint(0, 1, 2);
    // Kept for comparison, since the test run and the two later edits all work on the same board.
    const Grid tested = Current();
    StartTest();
    BackToEdit();
    // Without this, two undos from position 3 would stop at snapshot 1, which holds the same grid,
    // and only the position would show the difference.
    m_Board->ClearUndoRedoStates();
    // One edit fills an empty cell and the next empties a filled one, so both kinds have to be
    // taken back.
    Paint(3, 3, 8);
    Paint(0, 0, ERASER);
    m_Board->UndoPuzzleEdit();
    m_Board->UndoPuzzleEdit();
    EXPECT_EQ(tested, Current());
    EXPECT_EQ(-1, m_Board->GetEditPosition());
}

TEST_F(PuzzleEditorTest, InsertModePushesTheColumnUpFromThePaintedCell)
{
    // A full column 7: row r holds colour 2 * (r % 8).
    Grid full = PuzzleFile::EmptyGrid();
    // Neighbouring rows never hold the same colour, so a shift by one row shows everywhere in the
    // column.
    for (int r = 0; r < 16; ++r)
        full[size_t(r)][7] = 2 * (r % 8);
    struct Case
    {
        const char* what;
        Grid start;
        int row;
        int type;
        Grid expected;
        bool recorded;
    };
    // Built by copying from the untouched column: row 4 gets the 6 of row 3, row 15 gets the 12 of
    // row 14, and the old 14 is gone. Row 3 then takes 40, which occurs nowhere else.
    Grid pushed = full;
    for (int r = 15; r > 3; --r)
        pushed[size_t(r)][7] = full[size_t(r - 1)][7];
    pushed[3][7] = 40;
    Grid lifted = PuzzleFile::EmptyGrid();
    lifted[1][7] = 2;
    lifted[0][7] = 4;
    Grid bottomOnly = PuzzleFile::EmptyGrid();
    bottomOnly[0][7] = 2;
    // Only the 14 in row 15 is replaced, and the rows below keep their colours.
    Grid top = full;
    top[15][7] = 0;
    const Case cases[] = {
        {"row 3 of a full column: 3 to 14 up one, old 15 lost", full, 3, 40, pushed, true},
        {"the bottom block lifts over an empty cell", bottomOnly, 0, 4, lifted, true},
        {"erasing into an empty column changes nothing", PuzzleFile::EmptyGrid(), 5, ERASER,
         PuzzleFile::EmptyGrid(), false},
        {"the top row has nothing above it to push", full, 15, 0, top, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new edit empties the history, so the snapshot count below belongs to this case alone.
        m_Board->InitializeNewEdit();
        // Setting and showing the initial grid puts the start position on the board without
        // recording a snapshot, as the case that expects 0 relies on.
        m_Board->SetInitialPuzzleGrid(c.start);
        m_Board->ShowInitialPuzzleGrid();
        m_Board->SetInsertMode(true);
        Paint(c.row, 7, c.type);
        EXPECT_EQ(c.expected, Current());
        // One insertion is one snapshot however many cells it moves; the first case changes rows 3
        // to 15 together.
        EXPECT_EQ(c.recorded ? 1u : 0u, Snapshots());
        ExpectSpritesMatchGrid();
    }
}

TEST_F(PuzzleEditorTest, FillAndClearRecordOnlyWhatTheyChange)
{
    // A block for the fill to go round: filling takes empty cells only.
    Paint(2, 2, 6);
    ASSERT_EQ(1u, Snapshots());

    m_Board->SetSelectedBlockType(ERASER);
    EXPECT_EQ(-1, m_Board->GetSelectedBlockType()) << "the eraser reads as empty";
    m_Board->HandleCommand("EDITOR_FILL", nullptr);
    EXPECT_EQ(1u, Snapshots()) << "the eraser fills nothing";
    EXPECT_EQ(E, Cell(0, 0));

    m_Board->SetSelectedBlockType(4);
    m_Board->HandleCommand("EDITOR_FILL", nullptr);
    // The 255 cells filled here make a single history entry, so one undo would take them all back.
    EXPECT_EQ(2u, Snapshots());
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(r == 2 && c == 2 ? 6 : 4, Cell(r, c));
    ExpectSpritesMatchGrid();
    m_Board->FillEdit();
    EXPECT_EQ(2u, Snapshots()) << "a full grid takes nothing more";

    m_Board->HandleCommand("EDITOR_CLEAR", nullptr);
    EXPECT_EQ(3u, Snapshots());
    EXPECT_EQ(PuzzleFile::EmptyGrid(), Current());
    ExpectSpritesMatchGrid();
    m_Board->ClearEdit();
    EXPECT_EQ(3u, Snapshots()) << "an empty grid is not cleared again";

    // Goes from snapshot 2, the cleared grid, to snapshot 1, the filled one.
    m_Board->UndoPuzzleEdit();
    EXPECT_EQ(4, Cell(0, 0)) << "the clear is undone";
}

TEST_F(PuzzleEditorTest, AnEditDropsTheRecordedSolutionAndTheBufferHoldsGridAndMoves)
{
    Paint(0, 0, 2);
    // Set after the paint, because an edit that changes the grid drops the solution. Each move is
    // a row and a column.
    m_Board->SetSolution({{0, 0}, {1, 2}});
    std::string buffer = m_Board->CreateBufferFromPuzzle();
    // The writer's lines read back with a header in front.
    const std::string file = "<2.0>\r\n\"t\"\r\n#0\r\n" + buffer;
    PuzzleFile::Contents contents;
    ASSERT_TRUE(PuzzleFile::Parse(file.data(), file.size(), "buffer", contents));
    EXPECT_EQ(Current(), contents.grid);
    // The extra parentheses keep the commas between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<Move>{{0, 0}, {1, 2}}), contents.moves);

    m_Board->SetSelectedBlockType(6);
    m_Board->FillEdit();
    EXPECT_FALSE(m_Board->HasSolution());
}

TEST_F(PuzzleEditorTest, ANewEditEmptiesGridHistoryInitialStateAndSolution)
{
    Paint(0, 0, 2);
    // Together with the paint and the solution this gives each thing the new edit must empty
    // something to lose.
    m_Board->StoreInitialPuzzleState();
    m_Board->SetSolution({{0, 0}});
    m_Board->InitializeNewEdit();
    EXPECT_EQ(PuzzleFile::EmptyGrid(), Current());
    EXPECT_EQ(PuzzleFile::EmptyGrid(), m_Board->GetInitialPuzzleGrid());
    EXPECT_EQ(0u, Snapshots());
    EXPECT_EQ(-1, m_Board->GetEditPosition());
    EXPECT_FALSE(m_Board->HasSolution());
    ExpectSpritesMatchGrid();
}

// ---- Presses and drags through the input handler ----

TEST_F(PuzzleEditorTest, ADragPaintsEachCellOnceAndTheReleaseEndsIt)
{
    m_Board->SetSelectedBlockType(8);
    const Point_t<float> a = At(4, 4);
    m_Input->MouseMove(a.x, a.y);
    m_Input->LeftDown(a.x, a.y);
    // All three points are still in cell 4,4, so the drag must notice that it has painted this
    // cell already.
    for (float dx : {1.0f, 3.0f, -2.0f})
        m_Input->MouseMove(a.x + dx, a.y + 1.0f);
    Flush();
    EXPECT_TRUE(m_Board->IsPainting());
    EXPECT_EQ(8, Cell(4, 4));
    EXPECT_EQ(1u, Snapshots()) << "one snapshot for the cell, however often the drag crosses it";
    EXPECT_FALSE(BehindGot("leftdown")) << "a press on the board is consumed";

    const Point_t<float> b = At(4, 6);
    m_Input->MouseMove(At(4, 5).x, a.y);
    m_Input->MouseMove(b.x, b.y);
    m_Input->LeftUp(b.x, b.y);
    // Queued behind the release but sent in the same frame, so the result depends on the events
    // being handled in order.
    m_Input->MouseMove(At(4, 8).x, a.y);
    Flush();
    EXPECT_EQ(8, Cell(4, 5));
    EXPECT_EQ(8, Cell(4, 6));
    EXPECT_EQ(E, Cell(4, 8)) << "after the release nothing is painted";
    // One for the press in column 4 and one each for columns 5 and 6.
    EXPECT_EQ(3u, Snapshots());
    EXPECT_FALSE(m_Board->IsPainting());
    EXPECT_TRUE(BehindGot("leftup")) << "the release is not consumed";
    ExpectSpritesMatchGrid();
}

TEST_F(PuzzleEditorTest, RightDraggingErasesAndTheReleaseGivesBackTheSelectedType)
{
    for (int c = 0; c < 4; ++c)
        Paint(2, c, 2);
    // Has to follow the loop, since Paint selects 2 each time.
    m_Board->SetSelectedBlockType(10);
    const Point_t<float> start = At(2, 0);
    m_Input->MouseMove(start.x, start.y);
    m_Input->RightDown(start.x, start.y);
    m_Input->MouseMove(At(2, 1).x, start.y);
    m_Input->MouseMove(At(2, 2).x, start.y);
    Flush();
    EXPECT_EQ(-1, m_Board->GetSelectedBlockType()) << "the eraser while the button is held";
    m_Input->RightUp(At(2, 2).x, start.y);
    Flush();
    EXPECT_EQ(E, Cell(2, 0));
    EXPECT_EQ(E, Cell(2, 1));
    EXPECT_EQ(E, Cell(2, 2));
    // The drag stopped one column before this one, so its block shows that only crossed cells are
    // erased.
    EXPECT_EQ(2, Cell(2, 3));
    EXPECT_EQ(10, m_Board->GetSelectedBlockType());
    EXPECT_FALSE(BehindGot("rightdown"));
    EXPECT_TRUE(BehindGot("rightup"));

    // A right click beside the board is left to others and keeps the selection.
    m_Board->SetSelectedBlockType(12);
    m_Log.clear();
    m_Input->RightDown(5, 5);
    m_Input->RightUp(5, 5);
    Flush();
    EXPECT_TRUE(BehindGot("rightdown"));
    EXPECT_EQ(12, m_Board->GetSelectedBlockType());
}

TEST_F(PuzzleEditorTest, PressesOutsideTheBoardAreLeftToOthers)
{
    // The left and top limits tried below belong to the board; the points at x plus width and y
    // plus height do not.
    const Rectangle_t<float> rect = m_Board->GetGameBoardRect();
    m_Board->SetSelectedBlockType(2);
    struct Case
    {
        float x, y;
    } cases[] = {{rect.x - 1, rect.y + 5}, {rect.x + rect.width, rect.y + 5}, {rect.x + 5, rect.y + rect.height},
                 {rect.x + 5, rect.y - 1}};
    for (const Case& c : cases)
    {
        // Otherwise the press logged by the case before would satisfy this one.
        m_Log.clear();
        m_Input->LeftDown(c.x, c.y);
        m_Input->LeftUp(c.x, c.y);
        Flush();
        EXPECT_TRUE(BehindGot("leftdown")) << c.x << "," << c.y;
        EXPECT_FALSE(m_Board->IsPainting());
    }
    EXPECT_EQ(PuzzleFile::EmptyGrid(), Current());
    // The rectangle's own corner is inside.
    m_Input->LeftDown(rect.x, rect.y);
    m_Input->LeftUp(rect.x, rect.y);
    Flush();
    EXPECT_EQ(1u, Snapshots());
}

TEST_F(PuzzleEditorTest, APaletteButtonSelectsThroughTheSceneAndThePressGoesOn)
{
    SmartPtr<EditorBlockTypeButton> button(new EditorBlockTypeButton(0));
    button->SetType(BLOCK_ROW_BOMB);
    button->SetLocation(800, 100);
    m_Scene->AddChild(button.get());
    // The middle is taken from the button's own size, so the press hits it whatever that size is.
    const float x = 800 + button->GetWidth() / 2;
    const float y = 100 + button->GetHeight() / 2;
    m_Input->LeftDown(x, y);
    m_Input->LeftUp(x, y);
    Flush();
    EXPECT_EQ((std::vector<std::string>{"CommunicateTrayPowerupClick 84"}),
              m_Scene->CallsStartingWith("CommunicateTrayPowerupClick"));
    EXPECT_TRUE(BehindGot("leftdown")) << "never consumed";

    // Ten to the left of the button's edge at 800. The earlier call stays on record, so the count
    // must remain 1.
    m_Input->LeftDown(790, 100);
    Flush();
    EXPECT_EQ(1u, m_Scene->CallsStartingWith("CommunicateTrayPowerupClick").size()) << "outside: no selection";
}

// ---- Editing and testing ----

TEST_F(PuzzleEditorTest, EditTestEditRestoresTheGridAndASolveRecordsItsMoves)
{
    // Two full rows: two moves clear the board.
    for (int c = 0; c < 16; ++c)
    {
        // Every paint fills an empty cell, so the history has 32 entries when the test starts.
        Paint(0, c, 2);
        Paint(1, c, 4);
    }
    const Grid painted = Current();
    const size_t snapshots = Snapshots();
    // Where this block rests while editing, to compare with its place after the return from the
    // test.
    const float restX = m_Board->GetBlockSprite(1, 5)->GetX();
    const float restY = m_Board->GetBlockSprite(1, 5)->GetY();

    StartTest();
    EXPECT_TRUE(m_Board->IsHeartBeatPending()) << "the heartbeat runs while testing";
    m_Scene->ClearCalls();
    // The upper row goes first, so nothing has to fall and the second click still finds the 2s in
    // row 0.
    ClickCell(1, 0);
    ClickCell(0, 0);
    EXPECT_EQ(eGameState::LEVEL_COMPLETE, m_Board->GetGameState());
    EXPECT_EQ((std::vector<Move>{{1, 0}, {0, 0}}), m_Board->GetSolution());
    EXPECT_EQ(0, m_Scene->Count("CommunicateLevelComplete false")) << "no end sequence";
    EXPECT_EQ(0, m_Scene->Count("AddBoardFinishing"));
    Run(200);
    EXPECT_FALSE(m_Board->IsHeartBeatPending()) << "halted after the solve";

    // A right press in test mode is ignored.
    m_Log.clear();
    m_Input->RightDown(At(0, 0).x, At(0, 0).y);
    Flush();
    EXPECT_TRUE(BehindGot("rightdown"));

    BackToEdit();
    EXPECT_EQ(eGameState::READY, m_Board->GetGameState());
    EXPECT_EQ(painted, Current());
    ExpectSpritesMatchGrid();
    EXPECT_EQ(restX, m_Board->GetBlockSprite(1, 5)->GetX()) << "laid out at once, even when asked to animate";
    EXPECT_EQ(restY, m_Board->GetBlockSprite(1, 5)->GetY());
    EXPECT_EQ(snapshots, Snapshots()) << "the history survives the test";
    EXPECT_TRUE(m_Board->HasSolution());
    Run(200);
    EXPECT_FALSE(m_Board->IsHeartBeatPending()) << "halted while editing";

    // An edit drops the solution; the next solve records it again.
    m_Board->SetSelectedBlockType(6);
    // The 6 replaces a 4 and splits its row, so row 1 would no longer go in one move. The 4
    // painted back below restores the two full rows, but not the dropped solution.
    ClickCell(1, 2);
    EXPECT_FALSE(m_Board->HasSolution());
    m_Board->SetSelectedBlockType(4);
    ClickCell(1, 2);
    StartTest();
    // This time the lower row goes first. The 4s drop into its place, so both recorded moves are
    // 0,0.
    ClickCell(0, 0);
    EXPECT_EQ(eGameState::PLAYING, m_Board->GetGameState()) << "the 4s have fallen into row 0";
    ClickCell(0, 0);
    EXPECT_EQ(eGameState::LEVEL_COMPLETE, m_Board->GetGameState());
    EXPECT_EQ((std::vector<Move>{{0, 0}, {0, 0}}), m_Board->GetSolution());
}
