#pragma once

#include <array>
#include <functional>
#include <string>

#include "main/BoardModel.h"
#include "main/BoardRules.h"

// The rules of the puzzle boards that need no sprites, clock or scene.
namespace PuzzleRules
{
// Marks the group of the colour that holds the cell, as the puzzle boards
// see a group: like the feed boards' walk, except that an empty cell above
// is not entered and no cell is slimed. Empty cells never stay marked.
void MarkGroup(iGridAccess& grid, const BoardRules::Field& field, int row, int column, int colour);

// The outline of a marked group, drawn on the lattice of cell corners: point
// (r, c), r and c from 0 to 16, is the lower-left corner of cell (r, c). Each
// point has a corner piece, a vertical piece (the left side of cell
// (r - 1, c)) and a horizontal piece (the bottom side of cell (r, c)); an
// empty name is a hidden piece.
constexpr int LATTICE = 17;
struct Outline
{
    using Names = std::array<std::array<std::string, LATTICE>, LATTICE>;
    Names corners;
    Names verticals;
    Names horizontals;
};

// The pieces for the cells that flagged(row, column) names, on a 16 x 16
// grid; cells outside it count as not flagged.
Outline OutlineOf(const std::function<bool(int, int)>& flagged);

// Points of a removal of count blocks, before the big-group bonus.
int PuzzleScore(int count);
// A group that earns five times its points, with that many colours in play.
bool IsBigGroup(int count, int colours);
} // namespace PuzzleRules
