/*
 * Decides which cells of a block grid a click or a special block removes, whether a move or a new
 * row is still possible, how a pushed row travels and what a removal scores. The marking functions
 * only set remove flags, so the marks of several calls add up until ClearMarks takes them away.
 * The group walks also use these flags to know where they have been, so a cell still flagged from
 * earlier is not entered again. A ModelAccess takes faster paths over the model's arrays where it
 * can, with the same marks and counts as the general functions.
 */
#include "main/BoardRules.h"

#include <algorithm>
#include <vector>

#include "main/BlockTypes.h"

namespace BoardRules
{
namespace
{
// The group walk of every board. Cells where stops is true stop it (slimed
// or webbed ones); with intoEmptyAbove it climbs into an empty cell above as
// the feed boards' walk does, else only into a match, as the puzzle boards'.
template <class Grid, class Stops>
void Walk(Grid& grid, const Stops& stops, bool intoEmptyAbove, const Field& field, int row, int column, int colour)
{
    // A start cell that stops the walk leaves nothing marked.
    if (stops(row, column))
        return;
    // The flag goes up before the neighbours are visited. Two matching cells side by side would
    // otherwise call each other without end. The start is flagged whatever it holds; its value is
    // not compared with the colour.
    grid.SetRemoveFlag(row, column);
    const int value = grid.GetGridValue(row, column);
    const auto visit = [&](int r, int c) {
        if (!grid.GetRemoveFlag(r, c))
            Walk(grid, stops, intoEmptyAbove, field, r, c, colour);
    };
    // Only a block spreads down and sideways into matches. An empty cell leads upward and, in the
    // bottom row, to empty neighbours.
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
        // Only empty neighbours are entered here, and an empty cell does not step into a block
        // beside it. With the colour at columns 0 and 2 of the bottom row and a hole at column 1,
        // a walk from column 0 enters the hole but does not reach column 2 through it.
        if (column < field.columns - 1 && grid.GetGridValue(row, column + 1) == BLOCK_EMPTY)
            visit(row, column + 1);
        if (column > 0 && grid.GetGridValue(row, column - 1) == BLOCK_EMPTY)
            visit(row, column - 1);
    }
    if (row < field.top)
    {
        const int above = grid.GetGridValue(row + 1, column);
        if ((intoEmptyAbove && above == BLOCK_EMPTY) || BlocksMatch(colour, above))
            visit(row + 1, column);
    }
    // Cleared last, because the flag has to hold off the neighbours' visits while they run. Once
    // the walk returns, a hole it passed through does not count as removed.
    if (value == BLOCK_EMPTY)
        grid.ClearRemoveFlag(row, column);
}

// The same walk on a bare model without slimed cells, over the flat arrays
// with its own list of cells. What the recursion leaves marked is every
// non-empty cell the start reaches without entering a cell flagged before it
// began, whatever the order of the visits; empty cells are flagged only while
// their part of the walk runs. So this walk flags each cell when it first
// reaches it, visits it once, and unflags the empty ones at the end. False,
// with nothing touched, when the start or the field is not inside the grid.
bool WalkFlat(BoardModel& model, const Field& field, int row, int column, int colour)
{
    const int columns = model.Columns();
    // These bounds are what allow the neighbour reads below to go without checks: a step down ends
    // at field.bottom or higher, a step up at field.top or lower, and a step right inside the
    // grid's width.
    if (!model.IsInGrid(row, column) || field.bottom < 0 || field.top >= model.Rows() || field.columns > columns)
        return false;
    const int* const value = model.CellData();
    int* const flag = model.RemoveFlagData();

    // Every cell enters the list at most once; a 16 x 12 board fits the local one.
    struct Cell
    {
        int row;
        int column;
    };
    const size_t cells = static_cast<size_t>(model.Rows()) * static_cast<size_t>(columns);
    const size_t LOCAL_CELLS = 256;
    Cell local[LOCAL_CELLS];
    std::vector<Cell> heap;
    Cell* visited = local;
    if (cells > LOCAL_CELLS)
    {
        heap.resize(cells);
        visited = heap.data();
    }
    // Both the length of the list and its next free place. The loop below runs until it has caught
    // up with it, so cells added on the way are visited too.
    size_t reached = 0;
    const auto reach = [&](int r, int c) {
        int& mark = flag[r * columns + c];
        // A flag set before the walk blocks the cell just like one set by it, as in Walk.
        if (mark == 0)
        {
            mark = 1;
            visited[reached++] = Cell{r, c};
        }
    };
    // The start bypasses reach, so it is walked from even if it was already flagged, as Walk does.
    flag[row * columns + column] = 1;
    visited[reached++] = Cell{row, column};
    for (size_t next = 0; next < reached; ++next)
    {
        const int r = visited[next].row;
        const int c = visited[next].column;
        // Rows lie one after another and count upward, so cell[-columns] is the cell below and
        // cell[columns] the one above.
        const int* const cell = value + r * columns + c;
        if (*cell != BLOCK_EMPTY)
        {
            if (r > field.bottom && BlocksMatch(colour, cell[-columns]))
                reach(r - 1, c);
            if (c > 0 && BlocksMatch(colour, cell[-1]))
                reach(r, c - 1);
            if (c < field.columns - 1 && BlocksMatch(colour, cell[1]))
                reach(r, c + 1);
        }
        if (r == field.bottom)
        {
            if (c < field.columns - 1 && cell[1] == BLOCK_EMPTY)
                reach(r, c + 1);
            if (c > 0 && cell[-1] == BLOCK_EMPTY)
                reach(r, c - 1);
        }
        if (r < field.top)
        {
            const int above = cell[columns];
            if (above == BLOCK_EMPTY || BlocksMatch(colour, above))
                reach(r + 1, c);
        }
    }
    // Holes keep their flags until the list is done; clearing one earlier would let reach list it
    // a second time and break the limit of one entry per cell.
    for (size_t i = 0; i < reached; ++i)
    {
        const int index = visited[i].row * columns + visited[i].column;
        if (value[index] == BLOCK_EMPTY)
            flag[index] = 0;
    }
    return true;
}
} // namespace

void MarkToRemove(iGridAccess& grid, const iCellStates& cells, const Field& field, int row, int column, int colour)
{
    Walk(
        grid, [&cells](int r, int c) { return cells.IsSlimed(r, c); }, true, field, row, column, colour);
}

void MarkGroup(iGridAccess& grid, const Field& field, int row, int column, int colour,
               const std::function<bool(int, int)>& stops, bool intoEmptyAbove)
{
    Walk(grid, stops, intoEmptyAbove, field, row, column, colour);
}

void MarkToRemove(ModelAccess& model, const Field& field, int row, int column, int colour)
{
    // WalkFlat knows nothing of slime, so one listed cell is enough to need the general walk. When
    // WalkFlat refuses, it has set no flag, and Walk starts from the same state.
    if (!model.m_Slimed.empty() || !WalkFlat(model.Model(), field, row, column, colour))
        Walk(
            model, [&model](int r, int c) { return model.IsSlimed(r, c); }, true, field, row, column, colour);
}

void MarkRowAndColumn(iGridAccess& grid, const Field& field, int row, int column, bool withColumn)
{
    for (int c = 0; c < field.columns; ++c)
        if (!IsANonFallBlock(grid.GetGridValue(row, c)))
            grid.SetRemoveFlag(row, c);
    if (!withColumn)
        return;
    // The column part keeps to the field's rows, so a row below field.bottom is left out, while
    // the row part takes the given row without comparing it with the field.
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
            // The bomb and the swapper of a colour are numbered by adding the colour to a base, so
            // one number finds all three.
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
            // Comparing squares avoids a root. With radiusSquared 2 a diagonal neighbour (1 + 1 =
            // 2) is marked and a cell two columns away (4) is not, which gives a 3 x 3 square
            // around the centre.
            if (dx * dx + dy * dy <= radiusSquared && value != BLOCK_EMPTY && !IsANonFallBlock(value))
                grid.SetRemoveFlag(r, c);
        }
}

int CountMarked(ModelAccess& model, int rows, int columns)
{
    // Only a request for the full size may use the model's own count, as that covers the whole
    // grid.
    if (rows == model.Model().Rows() && columns == model.Model().Columns())
        return model.Model().CountRemovableBlocks();
    int count = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            count += model.Model().GetRemoveFlag(r, c) > 0;
    return count;
}

void ClearMarks(ModelAccess& model, int rows, int columns)
{
    if (rows == model.Model().Rows() && columns == model.Model().Columns())
    {
        model.Model().ResetRemovableBlocks();
        return;
    }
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

// Any connected group of three has a cell that touches the other two, the middle of a line or the
// corner of an L, so counting each cell's direct neighbours is enough. The ends of a line count
// only 2, but its middle counts 3.
bool IsValidMove(iGridAccess& grid, const Field& field)
{
    for (int r = field.bottom; r <= field.top; ++r)
        for (int c = 0; c < field.columns; ++c)
        {
            const int value = grid.GetGridValue(r, c);
            // One bomb in these ranges is a move by itself, without neighbours.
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
        // From the top down: a stack's room is above it.
        bool hasRoom = false;
        for (int r = field.top; r >= field.bottom && !hasRoom; --r)
            hasRoom = grid.GetGridValue(r, c) == BLOCK_EMPTY;
        // A single full column is enough to refuse the row.
        if (!hasRoom)
            return false;
    }
    return true;
}

bool StaysOnPush(int type) { return IsANonFallBlock(type) || IsAnIcicleBlock(type); }

// Needs a row of at least 1. With staying blocks in rows 3 and 2, row 4 takes its value from row
// 1. The search ends at row 0, which is returned whatever it holds.
int PushSource(const BoardModel& model, int row, int column)
{
    int source = row - 1;
    while (source > 0 && StaysOnPush(model.GetValue(source, column)))
        --source;
    return source;
}

void PushUpOneRow(BoardModel& model, const Field& field, std::vector<bool>& moved)
{
    // A negative width would turn into a huge size in the cast, hence the max.
    moved.assign(static_cast<size_t>(std::max(field.columns, 0)), false);
    for (int c = 0; c < field.columns; ++c)
    {
        if (model.GetValue(0, c) == BLOCK_EMPTY)
            continue;
        moved[static_cast<size_t>(c)] = true;
        // From the top down, so each source is read before it is overwritten; upward, the feed
        // block would be copied through the whole column. The old value of the highest moving cell
        // is lost, and row 0 is read but not emptied here.
        for (int r = field.top; r >= field.bottom && r > 0; --r)
            if (!StaysOnPush(model.GetValue(r, c)))
                model.SetValue(r, c, model.GetValue(PushSource(model, r, c), c));
    }
}

// 3 blocks give 12 - 9 = 3, 4 give 11 and 5 give 21. Counts below 3 give 1, zero included.
int GroupScore(int count) { return count >= 3 ? count * (count + 1) - 9 : 1; }

// The smallest big chunk is 14 blocks with three colours, 11 with four and 9 with more; two
// colours or fewer have none.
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
    // Base 10 at level 1 gives 60 with three colours, 360 with four and 720 with five.
    const int multiplier = colours < 4 ? 1 : (colours == 4 ? 6 : 12);
    return base * (level + 5) * multiplier;
}

// Four colours give 40000, or 210000 on a bonus level.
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
