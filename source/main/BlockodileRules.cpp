/*
 * Raises board columns in two steps: a plan measured from the column's free cells, then a write
 * that relies on it, so the column must not change in between.
 */
#include "main/BlockodileRules.h"

#include <algorithm>

#include "main/BlockTypes.h"

namespace BlockodileRules
{
int DrawMiddleColumn(iRandomSource& random, int columns)
{
    if (columns < 4)
        return -1;
    return random.GetInt(1, columns - 2);
}

// With top 12 and the topmost block in row 9, three cells are empty, so a wanted 4 becomes 2 and
// row 9 lands in row 11.
ColumnLift PlanLift(const BoardModel& model, int column, int wanted, int top, int bottom)
{
    ColumnLift lift;
    lift.column = column;
    lift.bottom = bottom;
    int empty = 0;
    int row = top;
    for (; row >= bottom && model.GetValue(row, column) == BLOCK_EMPTY; --row)
        ++empty;
    lift.topBlock = row >= bottom ? row : 0;
    // One empty cell always stays at the top; a full top cell gives -1.
    lift.rows = std::min(std::max(wanted, 0), empty - 1);
    return lift;
}

void ApplyLift(BoardModel& model, const ColumnLift& lift, const std::function<int()>& nextType)
{
    if (lift.rows < 0)
        return;
    for (int source = lift.topBlock; source >= lift.bottom; --source)
        model.SetValue(source + lift.rows, lift.column, model.GetValue(source, lift.column));
    // Without a draw function the freed rows are left empty.
    for (int row = lift.bottom; row < lift.bottom + lift.rows; ++row)
        model.SetValue(row, lift.column, nextType ? nextType() : BLOCK_EMPTY);
}
} // namespace BlockodileRules
