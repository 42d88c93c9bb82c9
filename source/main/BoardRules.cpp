#include "main/BoardRules.h"

#include <algorithm>

#include "main/BlockTypes.h"

namespace BoardRules
{
namespace
{
template <class Grid, class Cells>
void Walk(Grid& grid, const Cells& cells, const Field& field, int row, int column, int colour)
{
    if (cells.IsSlimed(row, column))
        return;
    grid.SetRemoveFlag(row, column);
    const int value = grid.GetGridValue(row, column);
    const auto visit = [&](int r, int c) {
        if (!grid.GetRemoveFlag(r, c))
            Walk(grid, cells, field, r, c, colour);
    };
    if (value != BLOCK_EMPTY)
    {
        if (row > field.bottom && BlocksMatch(colour, grid.GetGridValue(row - 1, column)))
            visit(row - 1, column);
        if (column > 0 && BlocksMatch(colour, grid.GetGridValue(row, column - 1)))
            visit(row, column - 1);
        if (column < field.columns - 1 && BlocksMatch(colour, grid.GetGridValue(row, column + 1)))
            visit(row, column + 1);
    }
    // The walk passes along empty cells of the bottom row.
    if (row == field.bottom)
    {
        if (column < field.columns - 1 && grid.GetGridValue(row, column + 1) == BLOCK_EMPTY)
            visit(row, column + 1);
        if (column > 0 && grid.GetGridValue(row, column - 1) == BLOCK_EMPTY)
            visit(row, column - 1);
    }
    if (row < field.top)
    {
        const int above = grid.GetGridValue(row + 1, column);
        if (above == BLOCK_EMPTY || BlocksMatch(colour, above))
            visit(row + 1, column);
    }
    if (value == BLOCK_EMPTY)
        grid.ClearRemoveFlag(row, column);
}
} // namespace

void MarkToRemove(iGridAccess& grid, const iCellStates& cells, const Field& field, int row, int column, int colour)
{
    Walk(grid, cells, field, row, column, colour);
}

void MarkToRemove(ModelAccess& model, const Field& field, int row, int column, int colour)
{
    Walk(model, model, field, row, column, colour);
}

void MarkRowAndColumn(iGridAccess& grid, const Field& field, int row, int column, bool withColumn)
{
    for (int c = 0; c < field.columns; ++c)
        if (!IsANonFallBlock(grid.GetGridValue(row, c)))
            grid.SetRemoveFlag(row, c);
    if (!withColumn)
        return;
    for (int r = field.bottom; r <= field.top; ++r)
        if (!IsANonFallBlock(grid.GetGridValue(r, column)))
            grid.SetRemoveFlag(r, column);
}

void MarkColour(iGridAccess& grid, const iCellStates& cells, const Field& field, int colour)
{
    for (int r = field.bottom; r <= field.top; ++r)
        for (int c = 0; c < field.columns; ++c)
        {
            const int value = grid.GetGridValue(r, c);
            if ((value == colour || value == BLOCK_COLOR_BOMB + colour || value == BLOCK_COLOR_SWAP + colour) &&
                !cells.IsSlimed(r, c))
                grid.SetRemoveFlag(r, c);
        }
}

void MarkDisc(iGridAccess& grid, const Field& field, int row, int column, int radiusSquared)
{
    for (int r = field.bottom; r <= field.top; ++r)
        for (int c = 0; c < field.columns; ++c)
        {
            const int dx = c - column;
            const int dy = r - row;
            const int value = grid.GetGridValue(r, c);
            if (dx * dx + dy * dy <= radiusSquared && value != BLOCK_EMPTY && !IsANonFallBlock(value))
                grid.SetRemoveFlag(r, c);
        }
}

int CountMarked(ModelAccess& model, int rows, int columns)
{
    int count = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            count += model.Model().GetRemoveFlag(r, c) > 0;
    return count;
}

void ClearMarks(ModelAccess& model, int rows, int columns)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            model.Model().SetRemoveFlag(r, c, 0);
}

int CountMarked(iGridAccess& grid, int rows, int columns)
{
    int count = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (grid.GetRemoveFlag(r, c) > 0)
                ++count;
    return count;
}

void ClearMarks(iGridAccess& grid, int rows, int columns)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            grid.ClearRemoveFlag(r, c);
}

bool IsValidMove(iGridAccess& grid, const Field& field)
{
    for (int r = field.bottom; r <= field.top; ++r)
        for (int c = 0; c < field.columns; ++c)
        {
            const int value = grid.GetGridValue(r, c);
            if ((value >= BLOCK_COLOR_BOMB && value <= BLOCK_SUPER_BOMB) ||
                (value >= BLOCK_ROW_BOMB && value <= BLOCK_ROW_COLUMN_BOMB))
                return true;
            if (value < 0 || value >= BLOCK_COLOR_BOMB)
                continue;
            int count = 1;
            if (c < field.columns - 1 && grid.GetGridValue(r, c + 1) == value)
                ++count;
            if (r < field.top && grid.GetGridValue(r + 1, c) == value)
                ++count;
            if (c > 0 && grid.GetGridValue(r, c - 1) == value)
                ++count;
            if (r > field.bottom && grid.GetGridValue(r - 1, c) == value)
                ++count;
            if (count >= 3)
                return true;
        }
    return false;
}

bool IsSafeToAddRow(iGridAccess& grid, const Field& field)
{
    for (int c = 0; c < field.columns; ++c)
    {
        bool hasRoom = false;
        for (int r = field.bottom; r <= field.top && !hasRoom; ++r)
            hasRoom = grid.GetGridValue(r, c) == BLOCK_EMPTY;
        if (!hasRoom)
            return false;
    }
    return true;
}

bool StaysOnPush(int type) { return IsANonFallBlock(type) || IsAnIcicleBlock(type); }

int PushSource(const BoardModel& model, int row, int column)
{
    int source = row - 1;
    while (source > 0 && StaysOnPush(model.GetValue(source, column)))
        --source;
    return source;
}

void PushUpOneRow(BoardModel& model, const Field& field, std::vector<bool>& moved)
{
    moved.assign(static_cast<size_t>(std::max(field.columns, 0)), false);
    for (int c = 0; c < field.columns; ++c)
    {
        if (model.GetValue(0, c) == BLOCK_EMPTY)
            continue;
        moved[static_cast<size_t>(c)] = true;
        for (int r = field.top; r >= field.bottom && r > 0; --r)
            if (!StaysOnPush(model.GetValue(r, c)))
                model.SetValue(r, c, model.GetValue(PushSource(model, r, c), c));
    }
}

int GroupScore(int count) { return count >= 3 ? count * (count + 1) - 9 : 1; }

bool IsBigChunk(int count, int colours)
{
    if (colours <= 2)
        return false;
    if (colours == 3)
        return count > 13;
    if (colours == 4)
        return count > 10;
    return count > 8;
}

int BigChunkBonus(int base, int level, int colours)
{
    const int multiplier = colours < 4 ? 1 : (colours == 4 ? 6 : 12);
    return base * (level + 5) * multiplier;
}

int AllClearBonus(int colours, bool bonusLevel) { return bonusLevel ? colours * 40000 + 50000 : colours * 10000; }

bool CountsAsCleared(int type) { return type == BLOCK_EMPTY || IsANonFallBlock(type) || IsAnIcicleBlock(type); }

bool ModelAccess::IsListedAsSlimed(int row, int column) const
{
    return std::find(m_Slimed.begin(), m_Slimed.end(), std::make_pair(row, column)) != m_Slimed.end();
}

Field ModelAccess::GetField() const
{
    Field field;
    m_Model.GetTopAndBottomRow(field.top, field.bottom);
    field.columns = m_Model.Columns();
    return field;
}
} // namespace BoardRules
