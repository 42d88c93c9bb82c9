#pragma once

#include <functional>
#include <vector>

#include "main/BoardModel.h"
#include "main/BoardRules.h"

// Where blocks go when holes close: the drop after a removal and the slide of
// columns toward the centre, as plans of moves that need no sprites or clock.
// The board animates the moves; tests apply them to a model.
namespace BoardMotion
{
// One cell's value moving to another cell, and how many rows or columns that is.
struct Move
{
    int fromRow = 0;
    int fromColumn = 0;
    int toRow = 0;
    int toColumn = 0;
    int distance = 0;
    bool operator==(const Move& other) const
    {
        return fromRow == other.fromRow && fromColumn == other.fromColumn && toRow == other.toRow &&
               toColumn == other.toColumn && distance == other.distance;
    }
};

// One column sliding toward the centre by distance columns.
struct ColumnShift
{
    int column = 0;
    int distance = 0;
    bool leftward = false;
    bool operator==(const ColumnShift& other) const
    {
        return column == other.column && distance == other.distance && leftward == other.leftward;
    }
};

// Non-falling blocks and icicles never move, and stop what moves toward them.
bool StaysPut(int type);

// Every block above a hole drops by the holes below it, down to the nearest
// block that stays put; column by column, each from the bottom up.
std::vector<Move> FallPlan(iGridAccess& grid, const BoardRules::Field& field);

// How far a column may slide left (toward lower columns), up to count: no
// cell of its stack may have a block that stays put at any distance up to the
// result, and a run of columns to its right slides by the least any allows.
int MaxShiftLeft(iGridAccess& grid, const BoardRules::Field& field, int column, int count);
int MaxShiftRight(iGridAccess& grid, const BoardRules::Field& field, int column, int count);

// Gives the limit of a column for a wanted distance; the board passes its own.
using ShiftLimit = std::function<int(int column, int count)>;

// The columns that close the gaps of the bottom row: the right half slides
// left, the left half slides right, each beyond a gap by the gap's width
// unless a limit stops it.
std::vector<ColumnShift> ShiftPlan(iGridAccess& grid, const BoardRules::Field& field, const ShiftLimit& left,
                                   const ShiftLimit& right);
std::vector<ColumnShift> ShiftPlan(iGridAccess& grid, const BoardRules::Field& field);

// The cells of a column that a slide moves, from the bottom up to the first
// block that stays put.
std::vector<Move> ColumnMoves(iGridAccess& grid, const BoardRules::Field& field, const ColumnShift& shift);

// The step shift: whether the stack at the row (walked upward from the
// bottom, downward from a higher row) and the run of stacks beyond it may
// move one column toward the centre.
bool CanMoveLeft(iGridAccess& grid, const BoardRules::Field& field, int row, int column, int margin);
bool CanMoveRight(iGridAccess& grid, const BoardRules::Field& field, int row, int column, int margin);

// The value moves to the destination and the source empties.
void Apply(BoardModel& model, const Move& move);
} // namespace BoardMotion
