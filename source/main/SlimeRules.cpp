/*
 * Chooses the cells that slime takes, drawing at random and leaving the grid itself unchanged.
 * PickFirstSlime finds a starting cell, and MultiplyStep then draws a slimed cell and lets
 * PickNeighbour try one direction from it. Both accept a cell only if CanSlime does. The caller
 * applies the chosen target and waits for MultiplyInterval between steps.
 */
#include "main/SlimeRules.h"

#include "main/BlockTypes.h"

namespace SlimeRules
{
bool CanSlime(iGridAccess& grid, const iCellStates& cells, int row, int column)
{
    const int value = grid.GetGridValue(row, column);
    return value != BLOCK_EMPTY && value != BLOCK_SLIMED && !cells.IsSlimed(row, column) &&
           !cells.IsMoving(row, column);
}

bool PickFirstSlime(iGridAccess& grid, const iCellStates& cells, const BoardRules::Field& field, iRandomSource& random,
                    Cell& target)
{
    // An empty field leaves no range to draw from, so it ends before the first draw.
    if (field.top <= field.bottom || field.columns <= 0)
        return false;
    for (int pick = 1; pick <= FIRST_SLIME_PICKS; ++pick)
    {
        const int row = random.GetInt(field.bottom, field.top);
        const int column = random.GetInt(0, field.columns);
        if (!CanSlime(grid, cells, row, column))
            continue;
        if (pick > LAST_SUCCESSFUL_PICK)
            return false;
        target = {row, column};
        return true;
    }
    return false;
}

bool PickNeighbour(iGridAccess& grid, const iCellStates& cells, const BoardRules::Field& field, iRandomSource& random,
                   const Cell& from, Cell& target, int& direction)
{
    // The direction is written before any test, so it changes even when the pick fails; the target
    // is written only on success.
    direction = random.GetInt(0, 4);
    Cell to = from;
    switch (direction)
    {
    case DIRECTION_DOWN:
        if (from.row <= field.bottom)
            return false;
        --to.row;
        break;
    case DIRECTION_LEFT:
        if (from.column <= 0)
            return false;
        --to.column;
        break;
    case DIRECTION_UP:
        // Row top itself can be reached by spreading, while PickFirstSlime draws no higher than
        // top - 1.
        if (from.row >= field.top)
            return false;
        ++to.row;
        break;
    case DIRECTION_RIGHT:
        if (from.column >= field.columns - 1)
            return false;
        ++to.column;
        break;
    default:
        return false;
    }
    if (!CanSlime(grid, cells, to.row, to.column))
        return false;
    target = to;
    return true;
}

Step MultiplyStep(iGridAccess& grid, const iCellStates& cells, const BoardRules::Field& field, iRandomSource& random,
                  const std::vector<Cell>& slimed, Cell& target, int& direction)
{
    if (slimed.empty())
        return Step::NONE_SLIMED;
    const int count = static_cast<int>(slimed.size());
    // Each try draws both a slimed cell and a direction anew, and repeats are possible, so BLOCKED
    // does not prove that no free neighbour exists.
    for (int attempt = 0; attempt < SPREAD_TRIES; ++attempt)
    {
        const int index = random.GetInt(0, count);
        if (index < 0 || index >= count)
            continue;
        if (PickNeighbour(grid, cells, field, random, slimed[index], target, direction))
            return Step::SPREAD;
    }
    return Step::BLOCKED;
}

int MultiplyInterval(iRandomSource& random, int base, int delta)
{
    // A base of 5 and a delta of 3 give 5 to 7. Without a positive delta nothing is drawn, so the
    // random sequence does not advance.
    const int extra = delta > 0 ? random.GetInt(0, delta) : 0;
    return (base > 0 ? base : 0) + extra;
}
} // namespace SlimeRules
