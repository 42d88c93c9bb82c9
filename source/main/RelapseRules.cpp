/*
 * Holds the rules of a board fed from both its bottom and its top, where a cell carries a fall
 * direction beside its block value. Rows count upward from the bottom feed at row 0 to the top
 * feed at rows - 1. The two pushes move blocks through iCells, while TouchingColumns, FallPlan and
 * NoBlocksLeft only ask it for values and directions and leave acting on the answer to the caller.
 * Empty cells have a direction too, and falls are counted from it, so both grids must be kept in
 * step.
 */
#include "main/RelapseRules.h"

#include <algorithm>

#include "main/BlockTypes.h"

namespace RelapseRules
{
namespace
{
bool Falls(int value) { return value != BLOCK_EMPTY && !IsANonFallBlock(value) && !IsAnIcicleBlock(value); }
} // namespace

void DirectionGrid::Allocate(int rows, int columns, int direction)
{
    // Clamped before the casts below, since a negative size would turn into a huge unsigned count.
    m_Rows = std::max(rows, 0);
    m_Columns = std::max(columns, 0);
    m_Cells.assign(static_cast<size_t>(m_Rows) * static_cast<size_t>(m_Columns), direction);
}

void DirectionGrid::Fill(int direction) { std::fill(m_Cells.begin(), m_Cells.end(), direction); }

int DirectionGrid::Get(int row, int column) const
{
    // Cells lie row by row: with 8 columns, row 2, column 3 is cell 2 * 8 + 3 = 19.
    return Inside(row, column) ? m_Cells[static_cast<size_t>(row * m_Columns + column)] : NO_DIRECTION;
}

void DirectionGrid::Set(int row, int column, int direction)
{
    if (Inside(row, column))
        m_Cells[static_cast<size_t>(row * m_Columns + column)] = direction;
}

bool DirectionGrid::AllAre(int direction) const
{
    // A grid without cells answers true for any direction.
    return std::all_of(m_Cells.begin(), m_Cells.end(), [direction](int d) { return d == direction; });
}

Model::Model(int rows, int columns)
{
    m_Grid.Allocate(rows, columns);
    m_Directions.Allocate(rows, columns, FALLS_DOWN);
}

void Model::MoveCell(int fromRow, int toRow, int column)
{
    m_Grid.SetValue(toRow, column, m_Grid.GetValue(fromRow, column));
    m_Directions.Set(toRow, column, m_Directions.Get(fromRow, column));
    // The emptied cell keeps its direction, which FallPlan reads to decide whose gap it is.
    m_Grid.SetValue(fromRow, column, BLOCK_EMPTY);
}

void Model::Put(int row, int column, int value, int direction)
{
    m_Grid.SetValue(row, column, value);
    m_Directions.Set(row, column, direction);
}

std::vector<LayoutRow> LayoutOrder(int rows, int startRows, bool bonus)
{
    std::vector<LayoutRow> order;
    for (int i = 0; i < rows; ++i)
    {
        LayoutRow step;
        step.index = i;
        const bool fromTop = i % 2 == 0;
        // The rows close in from both ends: with 12 rows, steps 0 to 3 give rows 11, 1, 10 and 2.
        step.row = fromTop ? rows - 1 - i / 2 : i / 2 + 1;
        step.direction = fromTop ? FALLS_UP : FALLS_DOWN;
        // Only a bonus level lays blocks into the top feed row.
        const bool feedRow = step.row == rows - 1 && !bonus;
        // A skipped feed row still uses up a start row: with 12 rows and startRows 5, steps 1 to 4
        // fill rows 1, 10, 2 and 9, and only a bonus level fills row 11 as well.
        step.filled = i < startRows && !feedRow;
        order.push_back(step);
    }
    return order;
}

namespace
{
// One column of a push: the rows from the far end toward the feed row, each
// taking the block of the feed's direction in the next row toward the feed
// when it is empty.
void PushColumn(iCells& cells, int column, int from, int to, int step, int direction)
{
    bool flagged = false;
    // Starting at the far end moves each block one row at most; starting at the feed would carry
    // the same block along the whole column.
    for (int row = from; row != to; row += step)
    {
        const int source = row + step;
        if (cells.Value(source, column) == BLOCK_EMPTY || cells.Direction(source, column) != direction)
            continue;
        if (cells.Value(row, column) == BLOCK_EMPTY)
        {
            cells.MoveCell(source, row, column);
        }
        else if (!flagged)
        {
            // Only the blocked cell farthest from the feed is flagged, once per column and push.
            cells.Flag(row, column);
            flagged = true;
        }
    }
}
} // namespace

void PushBottomFeed(iCells& cells, int rows, int columns)
{
    // Rows rows - 2 down to 1, each taking the block of the row below.
    for (int column = 0; column < columns; ++column)
        PushColumn(cells, column, rows - 2, 0, -1, FALLS_DOWN);
}

void PushTopFeed(iCells& cells, int rows, int columns)
{
    // Rows 0 up to rows - 2, each taking the block of the row above.
    for (int column = 0; column < columns; ++column)
        PushColumn(cells, column, 0, rows - 1, 1, FALLS_UP);
}

std::vector<int> TouchingColumns(iCells& cells, int rows, int columns)
{
    std::vector<int> touching;
    for (int column = 0; column < columns; ++column)
        for (int row = 1; row <= rows - 2; ++row)
        {
            if (cells.Value(row, column) == BLOCK_EMPTY || cells.Value(row + 1, column) == BLOCK_EMPTY)
                continue;
            const int lower = cells.Direction(row, column);
            const int upper = cells.Direction(row + 1, column);
            if (IsDirection(lower) && IsDirection(upper) && lower != upper)
            {
                touching.push_back(column);
                // One touching pair is enough, so a column is listed once.
                break;
            }
        }
    return touching;
}

// Takes the direction being left, not the new one, and turns empty cells as well.
void TurnAround(DirectionGrid& directions, const BoardRules::Field& field, int direction)
{
    for (int row = field.bottom; row <= field.top; ++row)
        for (int column = 0; column < field.columns; ++column)
            directions.Set(row, column, Opposite(direction));
}

std::vector<Fall> FallPlan(iCells& cells, const BoardRules::Field& field)
{
    std::vector<Fall> falls;
    const auto visit = [&](int row, int column, int direction, int& count) {
        // Cells of the other direction are passed over: they neither add to the drop nor end it.
        if (cells.Direction(row, column) != direction)
            return;
        const int value = cells.Value(row, column);
        // A block that cannot fall acts as a floor, so gaps before it no longer count for the
        // blocks behind it.
        if (IsANonFallBlock(value))
            count = 0;
        else if (value == BLOCK_EMPTY)
            ++count;
        else if (count > 0 && Falls(value))
            falls.push_back(Fall{row, column, count, direction == FALLS_DOWN});
    };
    for (int column = 0; column < field.columns; ++column)
    {
        int count = 0;
        for (int row = field.bottom; row <= field.top; ++row)
            visit(row, column, FALLS_DOWN, count);
    }
    for (int column = field.columns - 1; column >= 0; --column)
    {
        int count = 0;
        for (int row = field.top; row >= field.bottom; --row)
            visit(row, column, FALLS_UP, count);
    }
    return falls;
}

// Blocks that cannot fall, icicles and cells without a direction do not count as left.
bool NoBlocksLeft(iCells& cells, const BoardRules::Field& field)
{
    for (int row = field.bottom; row <= field.top; ++row)
        for (int column = 0; column < field.columns; ++column)
            if (Falls(cells.Value(row, column)) && IsDirection(cells.Direction(row, column)))
                return false;
    return true;
}

} // namespace RelapseRules
