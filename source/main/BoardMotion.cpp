/*
 * Works out how blocks fall into holes and how columns slide towards the centre, as lists of
 * moves, and writes single moves to a model. Planning only reads the grid, so a plan describes the
 * board as it stood at the call. ShiftPlan walks both halves outward and asks a limit how far a
 * column may go; ColumnMoves turns one such shift into cell moves. Apply the moves in list order,
 * as a later one may enter a cell that an earlier one vacates.
 */
#include "main/BoardMotion.h"

#include "main/BlockTypes.h"

namespace BoardMotion
{
bool StaysPut(int type) { return IsANonFallBlock(type) || IsAnIcicleBlock(type); }

// Blocks in rows 1, 4 and 5 with rows 2 and 3 empty give the moves 4 to 2 and 5 to 3. Rows run
// upward, so in a tight stack dropping by one, row 2 leaves before row 3 takes its place.
std::vector<Move> FallPlan(iGridAccess& grid, const BoardRules::Field& field)
{
    std::vector<Move> moves;
    for (int column = 0; column < field.columns; ++column)
    {
        int holes = 0;
        for (int row = field.bottom; row <= field.top; ++row)
        {
            const int value = grid.GetGridValue(row, column);
            // A block that stays put holds up what lies above it; counting
            // holes past it would drop a block onto it.
            if (StaysPut(value))
                holes = 0;
            else if (value == BLOCK_EMPTY)
                ++holes;
            else if (holes > 0)
                moves.push_back(Move{row, column, row - holes, column, holes});
        }
    }
    return moves;
}

namespace
{
// Whether some cell of the column's stack has a block that stays put at the
// given column offset.
bool StackMeetsObstacle(iGridAccess& grid, const BoardRules::Field& field, int column, int offset)
{
    // The board's edge stops a slide like a block that stays put.
    if (column + offset < 0 || column + offset >= field.columns)
        return true;
    for (int row = field.bottom; row <= field.top; ++row)
    {
        // The stack ends at its first gap; blocks above that don't limit the slide.
        if (grid.GetGridValue(row, column) == BLOCK_EMPTY)
            break;
        if (StaysPut(grid.GetGridValue(row, column + offset)))
            return true;
    }
    return false;
}

// A bottom cell whose column can follow a slide.
bool Slides(int value) { return value != BLOCK_EMPTY && !StaysPut(value); }

int MaxShift(iGridAccess& grid, const BoardRules::Field& field, int column, int count, int direction)
{
    int allowed = 0;
    for (int distance = 1; distance <= count; ++distance)
    {
        if (StackMeetsObstacle(grid, field, column, direction * distance))
            break;
        allowed = distance;
    }
    // The column behind follows the slide, so its limit applies too: if this one could go 2 but
    // its follower only 1, the answer is 1. The recursion ends at an empty or fixed bottom cell,
    // at the board's edge or once nothing can move.
    const int next = column - direction;
    if (allowed >= 1 && next >= 0 && next < field.columns && Slides(grid.GetGridValue(field.bottom, next)))
        return MaxShift(grid, field, next, allowed, direction);
    return allowed;
}

// The walk of one half from the centre outward: step +1 for the right half.
void ShiftHalf(iGridAccess& grid, const BoardRules::Field& field, int from, int step, const ShiftLimit& limit,
               std::vector<ColumnShift>& shifts)
{
    const bool leftward = step > 0;
    int gaps = 0;
    for (int column = from; column >= 0 && column < field.columns; column += step)
    {
        const int value = grid.GetGridValue(field.bottom, column);
        if (IsANonFallBlock(value))
            gaps = 0;
        else if (value == BLOCK_EMPTY)
            ++gaps;
        else if (!IsAnIcicleBlock(value) && gaps > 0)
        {
            // The reduced distance carries on outward: a column held to 1 of 2 gaps leaves the
            // columns beyond it only 1 to close, plus any new gaps.
            gaps = limit(column, gaps);
            if (gaps > 0)
                shifts.push_back(ColumnShift{column, gaps, leftward});
        }
    }
}

bool CanMove(iGridAccess& grid, const BoardRules::Field& field, int row, int column, int margin, int direction)
{
    // From row 1 or below the walk goes up the stack, from higher rows down to row 1.
    const bool downward = row > 1;
    const int end = downward ? 1 : field.top;
    for (int r = row;; r += downward ? -1 : 1)
    {
        const int value = grid.GetGridValue(r, column);
        if (value == BLOCK_EMPTY)
            break;
        if (StaysPut(value) || StaysPut(grid.GetGridValue(r, column + direction)))
            return false;
        if (r == end)
            break;
    }
    const int next = column - direction;
    // margin leaves out columns at the far end: with 10 columns and margin 1, a left move follows
    // neighbours no further than column 8, a right move no further than column 1.
    const bool more = direction < 0 ? column < field.columns - margin - 1 : column > margin;
    if (more && grid.GetGridValue(row, next) != BLOCK_EMPTY)
        return CanMove(grid, field, row, next, margin, direction);
    return true;
}
} // namespace

int MaxShiftLeft(iGridAccess& grid, const BoardRules::Field& field, int column, int count)
{
    return MaxShift(grid, field, column, count, -1);
}

int MaxShiftRight(iGridAccess& grid, const BoardRules::Field& field, int column, int count)
{
    return MaxShift(grid, field, column, count, 1);
}

std::vector<ColumnShift> ShiftPlan(iGridAccess& grid, const BoardRules::Field& field, const ShiftLimit& left,
                                   const ShiftLimit& right)
{
    std::vector<ColumnShift> shifts;
    // With 9 columns the right half is 4 to 8 and the left half 0 to 3, so an odd middle column
    // slides with the right half.
    const int centre = field.columns / 2;
    ShiftHalf(grid, field, centre, 1, left, shifts);
    ShiftHalf(grid, field, centre - 1, -1, right, shifts);
    return shifts;
}

std::vector<ColumnShift> ShiftPlan(iGridAccess& grid, const BoardRules::Field& field)
{
    return ShiftPlan(
        grid, field, [&](int column, int count) { return MaxShiftLeft(grid, field, column, count); },
        [&](int column, int count) { return MaxShiftRight(grid, field, column, count); });
}

std::vector<Move> ColumnMoves(iGridAccess& grid, const BoardRules::Field& field, const ColumnShift& shift)
{
    std::vector<Move> moves;
    const int to = shift.column + (shift.leftward ? -shift.distance : shift.distance);
    // A limit of a derived board that overshoots the edge moves nothing off the grid.
    if (to < 0 || to >= field.columns || shift.distance <= 0)
        return moves;
    for (int row = field.bottom; row <= field.top; ++row)
    {
        const int value = grid.GetGridValue(row, shift.column);
        // What lies above a fixed block stays with it, so the rest of the column is left out.
        if (StaysPut(value))
            break;
        if (value != BLOCK_EMPTY)
            moves.push_back(Move{row, shift.column, row, to, shift.distance});
    }
    return moves;
}

bool CanMoveLeft(iGridAccess& grid, const BoardRules::Field& field, int row, int column, int margin)
{
    return CanMove(grid, field, row, column, margin, -1);
}

bool CanMoveRight(iGridAccess& grid, const BoardRules::Field& field, int row, int column, int margin)
{
    return CanMove(grid, field, row, column, margin, 1);
}

void Apply(BoardModel& model, const Move& move)
{
    // The source is cleared last, so a move whose start and end are the same cell would erase its
    // block.
    model.SetValue(move.toRow, move.toColumn, model.GetValue(move.fromRow, move.fromColumn));
    model.SetValue(move.fromRow, move.fromColumn, BLOCK_EMPTY);
}
} // namespace BoardMotion
