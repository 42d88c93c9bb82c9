#pragma once

#include <vector>

namespace FontGen
{
// Where one glyph sits: column ix in row iy, and its top-left corner (sx, sy)
// in a sheet without padding.
struct CellPlace
{
    int ix = 0, iy = 0;
    int sx = 0, sy = 0;
    int sw = 0, sh = 0;
};

struct Rect
{
    int x = 0, y = 0, w = 0, h = 0;
};

// Places glyphs in rows of a grid so that the engine finds every cell of a layer
// with padding p at (ix * 2p + sx, iy * 2p + sy), size (sw + 2p, sh + 2p): a
// padded sheet is the unpadded one with 2p added per column and per row before
// it. One layout therefore serves every layer without a position table.
class SheetLayout
{
public:
    // Fills rows left to right in the given order so that the sheet of the largest
    // padding is at most maxSide wide. Returns false when a glyph or the rows do not
    // fit maxSide x maxSide at that padding.
    bool Place(const std::vector<CellPlace>& sizes, int maxPadding, int maxSide);

    const std::vector<CellPlace>& Cells() const { return m_Cells; }
    // Size of the sheet of a layer with the given padding.
    int SheetWidth(int padding) const;
    int SheetHeight(int padding) const;

    static Rect PaddedCell(const CellPlace& cell, int padding);

private:
    std::vector<CellPlace> m_Cells;
    std::vector<int> m_RowWidths;  // sum of sw over each row
    std::vector<int> m_RowCounts;  // glyphs in each row
    std::vector<int> m_RowHeights; // largest sh of each row
};
} // namespace FontGen
