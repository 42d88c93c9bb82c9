#pragma once

#include "main/BoardModel.h"
#include "main/BoardRules.h"

// The cells each power-up reaches from the clicked cell, marked on the grid.
// dx and dy are column and row distances from the clicked cell.
namespace PowerupPatterns
{
// Squared reach of the disc bombs: 4 cells along the axes, and 2.
const int SUPER_BOMB_REACH = 19;
const int WARP_BOMB_REACH = 7;

// Every field cell holding the colour, its bomb or its swapper; slimed cells are skipped.
void ColorBomb(iGridAccess& grid, const iCellStates& cells, const BoardRules::Field& field, int colour);
// The colour bomb's cells and the clicked cell itself.
void ColorSwapper(iGridAccess& grid, const iCellStates& cells, const BoardRules::Field& field, int row, int column,
                  int colour);
// Field cells with dx² + dy² within the reach that hold a block other than a non-falling one.
void SuperBomb(iGridAccess& grid, const BoardRules::Field& field, int row, int column);
void WarpBomb(iGridAccess& grid, const BoardRules::Field& field, int row, int column);
} // namespace PowerupPatterns
