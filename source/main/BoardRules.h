#pragma once

#include <functional>

#include "main/BoardModel.h"

// The rules of clicks, scores and the feed that need no sprites, clock or
// scene: the board calls them with itself as the grid access, so derived
// boards' accessors take part, and tests call them on a BoardModel.
namespace BoardRules
{
// The field's rows and the grid's width as the walk sees them.
struct Field
{
    int top = 0;
    int bottom = 1;
    int columns = 0;
};

// Marks the group of the colour that contains the cell. Empty cells are
// walked through (upward, and along the bottom row) but never stay marked;
// slimed cells stop the walk.
void MarkToRemove(iGridAccess& grid, const iCellStates& cells, const Field& field, int row, int column, int colour);
// The same walk with its one rule as a choice: cells where stops is true
// stop it, and without intoEmptyAbove it enters a cell above only when the
// colour matches.
void MarkGroup(iGridAccess& grid, const Field& field, int row, int column, int colour,
               const std::function<bool(int, int)>& stops, bool intoEmptyAbove);
// Marks every cell of the row except non-falling blocks (empty cells too),
// and with the column flag also every field cell of the column.
void MarkRowAndColumn(iGridAccess& grid, const Field& field, int row, int column, bool withColumn);
// Marked cells of the whole grid.
int CountMarked(iGridAccess& grid, int rows, int columns);
void ClearMarks(iGridAccess& grid, int rows, int columns);
// Every field cell holding the colour, its bomb or its swapper, slimed cells excepted.
void MarkColour(iGridAccess& grid, const iCellStates& cells, const Field& field, int colour);
// Every field cell within the squared distance that holds a block other than a non-falling one.
void MarkDisc(iGridAccess& grid, const Field& field, int row, int column, int radiusSquared);
// A group of three of a plain colour or a bomb lies in the field.
bool IsValidMove(iGridAccess& grid, const Field& field);
// Every column has an empty cell in the field.
bool IsSafeToAddRow(iGridAccess& grid, const Field& field);
// A field cell the row push leaves where it is.
bool StaysOnPush(int type);
// The row whose block moves into the cell on a push: the nearest below that
// does not stay, so moving blocks pass the ones that stay.
int PushSource(const BoardModel& model, int row, int column);
// Pushes every column whose feed cell holds a block up by one row, the
// blocks that stay excepted; moved[column] tells which columns moved.
void PushUpOneRow(BoardModel& model, const Field& field, std::vector<bool>& moved);

// What a removal of n cells is worth before the big-chunk bonus.
int GroupScore(int count);
// A group of that size is a big chunk with that many colours in play.
bool IsBigChunk(int count, int colours);
int BigChunkBonus(int base, int level, int colours);
int AllClearBonus(int colours, bool bonusLevel);
// A cell that does not keep a field from counting as all clear.
bool CountsAsCleared(int type);

// A BoardModel as the walk's grid, with no slimed, frozen or moving cells
// unless a test names them.
class ModelAccess final : public iGridAccess, public iCellStates
{
public:
    explicit ModelAccess(BoardModel& model) : m_Model(model) {}
    int GetGridValue(int row, int column) override { return m_Model.GetValue(row, column); }
    int GetRemoveFlag(int row, int column) override { return m_Model.GetRemoveFlag(row, column); }
    void SetRemoveFlag(int row, int column) override { m_Model.SetRemoveFlag(row, column, 1); }
    void ClearRemoveFlag(int row, int column) override { m_Model.SetRemoveFlag(row, column, 0); }
    bool IsSlimed(int row, int column) const override { return !m_Slimed.empty() && IsListedAsSlimed(row, column); }
    bool IsFrozen(int, int) const override { return false; }
    bool IsMoving(int, int) const override { return false; }
    Field GetField() const;
    BoardModel& Model() { return m_Model; }

    // Cells (row, column) that read as slimed.
    std::vector<std::pair<int, int>> m_Slimed;

private:
    bool IsListedAsSlimed(int row, int column) const;

    BoardModel& m_Model;
};
// The same walks on a bare model, without the virtual accessors: the form
// the opponent's search speed is measured in.
void MarkToRemove(ModelAccess& model, const Field& field, int row, int column, int colour);
int CountMarked(ModelAccess& model, int rows, int columns);
void ClearMarks(ModelAccess& model, int rows, int columns);
} // namespace BoardRules
