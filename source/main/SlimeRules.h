#pragma once

#include <utility>
#include <vector>

#include "main/BoardModel.h"
#include "main/BoardRules.h"

// Where the alien's slime lands and spreads, without sprites or clock: the
// board calls these with itself as the grid, tests with a BoardModel.
namespace SlimeRules
{
// Picks for a first slime; the last two never slime anything.
constexpr int FIRST_SLIME_PICKS = 501;
constexpr int LAST_SUCCESSFUL_PICK = 499;
// Tries of one multiply step.
constexpr int SPREAD_TRIES = 201;
// Spread directions: to the row below, the column left, the row above, the column right.
constexpr int DIRECTION_DOWN = 0;
constexpr int DIRECTION_LEFT = 1;
constexpr int DIRECTION_UP = 2;
constexpr int DIRECTION_RIGHT = 3;

struct Cell
{
    int row = -1;
    int column = -1;
};

// A cell slime may take: it holds a block that is not slimed and not in flight
// (a falling block would take its old look back when it lands).
bool CanSlime(iGridAccess& grid, const iCellStates& cells, int row, int column);

// The cell a first slime lands on: rows bottom to top - 1, any column; false
// when no pick finds one in time.
bool PickFirstSlime(iGridAccess& grid, const iCellStates& cells, const BoardRules::Field& field, iRandomSource& random,
                    Cell& target);

// One spread from the slimed cell in one drawn direction; false when the
// direction leads off the field or to a cell slime may not take.
bool PickNeighbour(iGridAccess& grid, const iCellStates& cells, const BoardRules::Field& field, iRandomSource& random,
                   const Cell& from, Cell& target, int& direction);

// The outcome of one multiply step over the slimed cells, in the board's order.
enum class Step
{
    NONE_SLIMED, // no slime left: no further step
    SPREAD,      // target and direction tell where
    BLOCKED,     // every try failed: the next step comes after the retry time
};
Step MultiplyStep(iGridAccess& grid, const iCellStates& cells, const BoardRules::Field& field, iRandomSource& random,
                  const std::vector<Cell>& slimed, Cell& target, int& direction);

// The wait before the next step: the base plus 0 to delta - 1; negative values count as 0.
int MultiplyInterval(iRandomSource& random, int base, int delta);
} // namespace SlimeRules
