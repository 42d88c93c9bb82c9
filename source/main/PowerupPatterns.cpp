/*
 * Marks the cells a power-up hits by passing its colour or squared reach to the BoardRules
 * markers.
 */
#include "main/PowerupPatterns.h"

namespace PowerupPatterns
{
void ColorBomb(iGridAccess& grid, const iCellStates& cells, const BoardRules::Field& field, int colour)
{
    BoardRules::MarkColour(grid, cells, field, colour);
}

void ColorSwapper(iGridAccess& grid, const iCellStates& cells, const BoardRules::Field& field, int row, int column,
                  int colour)
{
    BoardRules::MarkColour(grid, cells, field, colour);
    // The clicked cell may not match the colour, so it is flagged separately.
    grid.SetRemoveFlag(row, column);
}

void SuperBomb(iGridAccess& grid, const BoardRules::Field& field, int row, int column)
{
    // With reach 19, offset (3,3) is in at 18 and (4,2) out at 20.
    BoardRules::MarkDisc(grid, field, row, column, SUPER_BOMB_REACH);
}

void WarpBomb(iGridAccess& grid, const BoardRules::Field& field, int row, int column)
{
    BoardRules::MarkDisc(grid, field, row, column, WARP_BOMB_REACH);
}
} // namespace PowerupPatterns
