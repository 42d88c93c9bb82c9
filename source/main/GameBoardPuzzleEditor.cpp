/*
 * Lets a puzzle be painted cell by cell, tested in play and written out in the puzzle file format.
 * Outside test mode the mouse paints the selected value or erases; in test mode, left clicks and
 * moves go to the puzzle board. Edits that change the grid are stored as whole grids, and
 * m_EditPosition marks the one on show, with -1 standing for the initial layout. A new edit drops
 * the grids that could be redone, along with the stored solution, which belonged to the earlier
 * layout.
 */
#include "main/GameBoardPuzzleEditor.h"

#include "input/MouseMessageData.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/PuzzleFile.h"

using namespace TZ2;

namespace
{
const int SIZE = PuzzleFile::SIZE;

const char* const COMMAND_UNDO = "EDITOR_UNDO";
const char* const COMMAND_REDO = "EDITOR_REDO";
const char* const COMMAND_CLEAR = "EDITOR_CLEAR";
const char* const COMMAND_FILL = "EDITOR_FILL";

size_t At(int index) { return static_cast<size_t>(index); }
} // namespace

GameBoardPuzzleEditor::GameBoardPuzzleEditor() = default;

GameBoardPuzzleEditor::~GameBoardPuzzleEditor() = default;

// ---- Overrides ----

void GameBoardPuzzleEditor::HandleCommand(const std::string& command, BaseObject* sender)
{
    // The puzzle board sees the command first. Its undo and hint commands have other names, so
    // undoing an edit never takes back a played move.
    GameBoardPuzzle::HandleCommand(command, sender);
    if (command == COMMAND_UNDO)
        UndoPuzzleEdit();
    else if (command == COMMAND_REDO)
        RedoPuzzleEdit();
    else if (command == COMMAND_CLEAR)
        ClearEdit();
    else if (command == COMMAND_FILL)
        FillEdit();
}

void GameBoardPuzzleEditor::ChangeGameState(eGameState state)
{
    switch (state)
    {
    case eGameState::PLAYING:
        // The stop flag is cleared before the beat is started again. Coming from another state,
        // this first beat runs before PLAYING is set, so it can't yet end the game for lack of a
        // valid move.
        m_HeartBeatStopped = false;
        HeartBeat();
        GameBoardPuzzle::ChangeGameState(state);
        break;
    case eGameState::LEVEL_COMPLETE:
        // The puzzle board's handler is bypassed here and the state is set directly, so the check
        // for a shorter solution has to be repeated.
        CheckForImprovedSolution();
        m_HeartBeatStopped = true;
        m_GameState = eGameState::LEVEL_COMPLETE;
        break;
    case eGameState::READY:
        m_HeartBeatStopped = true;
        GameBoardPuzzle::ChangeGameState(state);
        break;
    default:
        GameBoardPuzzle::ChangeGameState(state);
        break;
    }
}

void GameBoardPuzzleEditor::LevelComplete(bool) { ChangeGameState(eGameState::LEVEL_COMPLETE); }

void GameBoardPuzzleEditor::CheckSecondaryGeniusSolution(int) {}

// The argument is ignored: a reset in the editor passes false to the puzzle board, including the
// one that ends a demonstration.
void GameBoardPuzzleEditor::ResetGrid(bool) { GameBoardPuzzle::ResetGrid(false); }

bool GameBoardPuzzleEditor::InsideBoard(const Point_t<float>& point)
{
    const Rectangle_t<float> rect = GetGameBoardRect();
    // The left and top edges belong to the board, the right and bottom edges don't. With x = 100
    // and a width of 640, 739 is inside and 740 is not, as it would fall in the column after the
    // last.
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

bool GameBoardPuzzleEditor::OnMouseLeftDown(const MouseMessageData& data)
{
    if (m_TestMode)
        return GameBoardPuzzle::OnMouseLeftDown(data);
    const Point_t<float> point(data.x, data.y);
    if (!InsideBoard(point))
        return false;
    m_Painting = true;
    SetBlockValue(point);
    return true;
}

bool GameBoardPuzzleEditor::OnMouseMoved(const MouseMessageData& data)
{
    if (m_TestMode)
        return GameBoardPuzzle::OnMouseMoved(data);
    const Point_t<float> point(data.x, data.y);
    if (!m_Painting || !InsideBoard(point))
        return false;
    int row, column;
    GetBlockRowColumn(row, column, point);
    // Moves within the cell just painted are skipped unless the value has changed. In insert mode
    // each call pushes the column up, so without this test a small drag would insert the same
    // block repeatedly.
    if (row != m_LastPaintedRow || column != m_LastPaintedColumn || PaintValue() != m_LastPaintedValue)
        SetBlockValue(point);
    return true;
}

bool GameBoardPuzzleEditor::OnMouseLeftUp(const MouseMessageData&)
{
    m_Painting = false;
    return false;
}

bool GameBoardPuzzleEditor::OnMouseRightDown(const MouseMessageData& data)
{
    if (m_TestMode)
        return false;
    const Point_t<float> point(data.x, data.y);
    if (!InsideBoard(point))
        return false;
    m_Painting = true;
    // The selection is saved only once per erase. A second right press before the release would
    // otherwise save the eraser itself and lose the user's choice.
    if (!m_ErasingWithRight)
    {
        m_SavedBlockType = m_SelectedBlockType;
        m_ErasingWithRight = true;
    }
    m_SelectedBlockType = ERASER;
    SetBlockValue(point);
    return true;
}

bool GameBoardPuzzleEditor::OnMouseRightUp(const MouseMessageData&)
{
    // Only a right press that swapped the eraser in gives the selection back:
    // a right click elsewhere leaves the palette's choice alone.
    if (!m_TestMode && m_ErasingWithRight)
        m_SelectedBlockType = m_SavedBlockType;
    m_ErasingWithRight = false;
    m_Painting = false;
    return false;
}

// ---- Painting ----

int GameBoardPuzzleEditor::PaintValue() const
{
    // The eraser is a tool, not a block type, so it is turned into an empty cell before it can
    // reach the grid.
    return m_SelectedBlockType == ERASER ? BLOCK_EMPTY : m_SelectedBlockType;
}

int GameBoardPuzzleEditor::GetSelectedBlockType() const { return PaintValue(); }

bool GameBoardPuzzleEditor::SetCell(int row, int column, int value)
{
    // False means that nothing changed. Callers use this to keep edits without effect out of the
    // history.
    if (GetGridValue(row, column) == value)
        return false;
    SetGridValue(row, column, value);
    if (BlockSprite* block = GetBlockSprite(row, column))
    {
        PositionBlock(block, row, column, ePositionMode::PLACE, 0, 0);
        // The type also shows the sprite, or hides it for an empty cell.
        block->SetType(value);
    }
    return true;
}

void GameBoardPuzzleEditor::SetBlockValue(const Point_t<float>& point)
{
    int row, column;
    GetBlockRowColumn(row, column, point);
    const int value = PaintValue();
    m_LastPaintedRow = row;
    m_LastPaintedColumn = column;
    m_LastPaintedValue = value;

    if (!m_InsertMode)
    {
        if (SetCell(row, column, value))
            AddUndoGrid();
        return;
    }
    // The column from the cell up moves one row up; its top value is lost.
    bool changed = false;
    // The loop runs from the top down so that each value is read before it is overwritten. If rows
    // 13 to 15 hold 1, 2, 3, inserting 4 at row 13 gives 4, 1, 2. SetCell stands left of the || so
    // that it still runs once changed is true.
    for (int r = m_Rows - 1; r > row; --r)
        changed = SetCell(r, column, GetGridValue(r - 1, column)) || changed;
    changed = SetCell(row, column, value) || changed;
    if (changed)
        AddUndoGrid();
}

// ---- History ----

GameBoardPuzzleEditor::Grid GameBoardPuzzleEditor::CurrentEditGrid()
{
    // Starting from an empty grid gives cells beyond a smaller board a defined value. Both limits
    // are tested because the file grid has a fixed size.
    Grid grid = PuzzleFile::EmptyGrid();
    for (int row = 0; row < SIZE && row < m_Rows; ++row)
        for (int column = 0; column < SIZE && column < m_Columns; ++column)
            grid[At(row)][At(column)] = GetGridValue(row, column);
    return grid;
}

void GameBoardPuzzleEditor::CopyIntoGrid(const Grid& grid)
{
    for (int row = 0; row < SIZE && row < m_Rows; ++row)
        for (int column = 0; column < SIZE && column < m_Columns; ++column)
            SetGridValue(row, column, grid[At(row)][At(column)]);
}

void GameBoardPuzzleEditor::AddUndoGrid()
{
    // The resize cuts off the grids beyond the current position. With three edits and two undos
    // the position is 0; a new edit makes it 1, keeps one grid and appends the new one, so redo
    // has nothing left.
    ++m_EditPosition;
    m_EditGrids.resize(At(m_EditPosition));
    m_EditGrids.push_back(CurrentEditGrid());
    if (HasSolution())
        SetSolution({});
}

void GameBoardPuzzleEditor::UndoPuzzleEdit()
{
    if (m_EditPosition < 0)
        return;
    --m_EditPosition;
    // Grids are stored after each edit, so stepping back shows the one before. Undoing the first
    // edit reaches -1 and falls back to the initial layout.
    CopyIntoGrid(m_EditPosition >= 0 ? m_EditGrids[At(m_EditPosition)] : GetInitialPuzzleGrid());
    ShowGrid();
}

void GameBoardPuzzleEditor::RedoPuzzleEdit()
{
    if (m_EditPosition + 1 >= static_cast<int>(m_EditGrids.size()))
        return;
    ++m_EditPosition;
    CopyIntoGrid(m_EditGrids[At(m_EditPosition)]);
    ShowGrid();
}

void GameBoardPuzzleEditor::ClearUndoRedoStates()
{
    m_EditPosition = -1;
    m_EditGrids.clear();
}

// ---- Whole-grid edits ----

void GameBoardPuzzleEditor::FillEdit()
{
    const int value = PaintValue();
    bool filled = false;
    for (int row = 0; row < m_Rows; ++row)
        for (int column = 0; column < m_Columns; ++column)
            if (GetGridValue(row, column) == BLOCK_EMPTY && value != BLOCK_EMPTY)
            {
                SetGridValue(row, column, value);
                filled = true;
            }
    if (filled)
        AddUndoGrid();
    ShowGrid();
}

void GameBoardPuzzleEditor::ClearEdit()
{
    // The emptied grid becomes one undo step, recorded when ClearGrid returns false.
    if (!ClearGrid())
        AddUndoGrid();
    ShowGrid();
}

void GameBoardPuzzleEditor::InitializeNewEdit()
{
    ClearGrid();
    // History and initial layout are cleared together, because undo falls back to that layout once
    // the history is used up. An old one would bring the previous puzzle back.
    ClearUndoRedoStates();
    ClearInitialPuzzleState();
    SetSolution({});
    ShowGrid();
}

// The stored layout is also what the board reads its blocks from on a reset and what undo shows
// below its first entry.
void GameBoardPuzzleEditor::StoreInitialPuzzleState() { SetInitialPuzzleGrid(CurrentEditGrid()); }

void GameBoardPuzzleEditor::ShowInitialPuzzleGrid()
{
    // This replaces the grid without adding a history entry, so m_EditPosition stays where it was.
    CopyIntoGrid(GetInitialPuzzleGrid());
    ShowGrid();
}

std::string GameBoardPuzzleEditor::CreateBufferFromPuzzle()
{
    // The text combines the grid as it stands with the stored solution, whose move list is empty
    // if the layout was edited after it was last solved.
    return PuzzleFile::Write(CurrentEditGrid(), GetSolution());
}
