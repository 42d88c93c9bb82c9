/*
 * Holds rules of the puzzle mode: marking a group, outlining a set of cells, scoring a group and
 * judging its size. The functions keep no state between calls; OutlineOf learns about cells only
 * through the test it is given.
 */
#include "main/PuzzleRules.h"

#include "main/BlockTypes.h"
#include "main/PuzzleFile.h"

namespace PuzzleRules
{
void MarkGroup(iGridAccess& grid, const BoardRules::Field& field, int row, int column, int colour)
{
    BoardRules::MarkGroup(
        grid, field, row, column, colour, [](int, int) { return false; }, false);
}

// Row + 1 is the row above, and a cell's upper and right borders are stored one index further, so
// the name tables need SIZE + 1 places each way. No place gets two different names, so the scan
// order does not matter. A lone cell at 0,0 gets corners at 0,0, 0,1, 1,0 and 1,1.
Outline OutlineOf(const std::function<bool(int, int)>& flagged)
{
    const int size = PuzzleFile::SIZE;
    // Cells off the grid count as not flagged, so the outline closes along the border and flagged
    // is never asked about them.
    const auto at = [&](int r, int c) { return r >= 0 && r < size && c >= 0 && c < size && flagged(r, c); };
    Outline outline;
    const auto set = [](Outline::Names& names, int r, int c, const char* name) {
        names[static_cast<size_t>(r)][static_cast<size_t>(c)] = name;
    };
    for (int column = 0; column < size; ++column)
        for (int row = 0; row < size; ++row)
        {
            if (!at(row, column))
                continue;
            const bool w = at(row, column - 1);
            const bool nw = at(row + 1, column - 1);
            const bool n = at(row + 1, column);
            const bool ne = at(row + 1, column + 1);
            const bool e = at(row, column + 1);
            const bool se = at(row - 1, column + 1);
            const bool s = at(row - 1, column);
            const bool sw = at(row - 1, column - 1);
            if (!w)
                set(outline.verticals, row + 1, column, "hintLeftEdge");
            if (!e)
                set(outline.verticals, row + 1, column + 1, "hintRightEdge");
            if (!s)
                set(outline.horizontals, row, column, "hintBottomEdge");
            if (!n)
                set(outline.horizontals, row + 1, column, "hintTopEdge");
            // The next six cases exclude each other. Where two cells touch only diagonally, no
            // case applies and the corner stays unnamed.
            if (w && !n && !nw)
                set(outline.corners, row + 1, column, "hintTopHorizon");
            if (w && n && !nw)
                set(outline.corners, row + 1, column, "hintIntersectUL");
            if (w && !n && nw)
                set(outline.corners, row + 1, column, "hintIntersectUR");
            if (!w && n && !nw)
                set(outline.corners, row + 1, column, "hintVerticalLeft");
            if (!w && !n && !nw)
                set(outline.corners, row + 1, column, "hintCornerUL");
            if (!w && n && nw)
                set(outline.corners, row + 1, column, "hintIntersectLL");
            if (n && !ne && !e)
                set(outline.corners, row + 1, column + 1, "hintVerticalRight");
            if (!n && !ne && !e)
                set(outline.corners, row + 1, column + 1, "hintCornerUR");
            if (!w && !s && !sw)
                set(outline.corners, row, column, "hintCornerLL");
            if (!e && !s && !se)
                set(outline.corners, row, column + 1, "hintCornerLR");
            if (e && !s && !se)
                set(outline.corners, row, column + 1, "hintBottomHorizon");
            if (e && s && !se)
                set(outline.corners, row, column + 1, "hintIntersectLR");
        }
    return outline;
}

// Three blocks give 3 * 4 - 9 = 3 and five give 21. Below three the formula would turn negative,
// so 1 is returned.
int PuzzleScore(int count) { return count >= 3 ? count * (count + 1) - 9 : 1; }

// The bar drops as colours are added: 15 blocks with three colours, 12 with four, 10 with five or
// more.
bool IsBigGroup(int count, int colours)
{
    if (colours < 3)
        return false;
    if (colours == 3)
        return count > 14;
    if (colours == 4)
        return count > 11;
    return count > 9;
}
} // namespace PuzzleRules
