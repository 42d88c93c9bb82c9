#pragma once

#include <functional>
#include <vector>

#include "main/BoardModel.h"

// The blockodile's spike on the grid alone: which columns rise, how far each
// may rise, and where every value goes. The board animates the result; tests
// apply it to a model.
namespace BlockodileRules
{
// The middle column of a spike, drawn from 1 up to but not including
// columns - 2, so that the rightmost column never rises. -1 when the board
// has too few columns for a spike of three.
int DrawMiddleColumn(iRandomSource& random, int columns);

// One column's lift: every cell from the topmost block down to the bottom row
// moves up by rows, and the rows freed at the bottom take new blocks.
struct ColumnLift
{
    int column = 0;
    // Rows the column rises; -1 when its top cell is occupied (nothing moves).
    int rows = -1;
    // The topmost block's row (0 for an empty column): cells from here down
    // to the bottom row move.
    int topBlock = 0;
    int bottom = 1;
};

// Plans the lift of a column by up to wanted rows, leaving at least one empty
// cell at the top of the field (top and bottom as the board reports them).
ColumnLift PlanLift(const BoardModel& model, int column, int wanted, int top, int bottom);

// Moves the column's values up (top-most first, so that none is overwritten)
// and fills the freed bottom rows from the draw, bottom first. Nothing for a
// lift of -1 rows.
void ApplyLift(BoardModel& model, const ColumnLift& lift, const std::function<int()>& nextType);
} // namespace BlockodileRules
