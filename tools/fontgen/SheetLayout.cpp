/*
 * Packs cells left to right into rows, in the order given. Place stores positions without padding;
 * the other methods add it from the row and column indices, so one placement serves sheets of
 * different paddings.
 */
#include "SheetLayout.h"

#include <algorithm>

namespace FontGen
{
bool SheetLayout::Place(const std::vector<CellPlace>& sizes, int maxPadding, int maxSide)
{
    m_Cells.clear();
    m_RowWidths.clear();
    m_RowCounts.clear();
    m_RowHeights.clear();
    const int pad2 = 2 * maxPadding;
    int rowTop = 0;
    int paddedRowWidth = 0; // the row's width in the sheet of the largest padding
    for (const CellPlace& size : sizes)
    {
        const int paddedWidth = size.sw + pad2;
        // A cell too large even for a row of its own fails at once, leaving the placement
        // incomplete.
        if (paddedWidth > maxSide || size.sh + pad2 > maxSide)
            return false;
        // Rows break by their width at the largest padding, so they fit at smaller ones too.
        if (m_RowCounts.empty() || paddedRowWidth + paddedWidth > maxSide)
        {
            if (!m_RowCounts.empty())
                rowTop += m_RowHeights.back();
            m_RowWidths.push_back(0);
            m_RowCounts.push_back(0);
            m_RowHeights.push_back(0);
            paddedRowWidth = 0;
        }
        CellPlace cell = size;
        cell.ix = m_RowCounts.back();
        cell.iy = static_cast<int>(m_RowCounts.size()) - 1;
        cell.sx = m_RowWidths.back();
        cell.sy = rowTop;
        m_Cells.push_back(cell);
        m_RowWidths.back() += size.sw;
        m_RowCounts.back() += 1;
        m_RowHeights.back() = std::max(m_RowHeights.back(), size.sh);
        paddedRowWidth += paddedWidth;
    }
    return SheetHeight(maxPadding) <= maxSide;
}

int SheetLayout::SheetWidth(int padding) const
{
    int width = 0;
    // The widest row depends on the padding. Two cells totalling 100 beat five totalling 90 at
    // padding 0, but at padding 4 it is 116 against 130.
    for (size_t row = 0; row < m_RowWidths.size(); ++row)
        width = std::max(width, m_RowWidths[row] + m_RowCounts[row] * 2 * padding);
    return width;
}

int SheetLayout::SheetHeight(int padding) const
{
    int height = 0;
    for (int rowHeight : m_RowHeights)
        height += rowHeight + 2 * padding;
    return height;
}

Rect SheetLayout::PaddedCell(const CellPlace& cell, int padding)
{
    // Each earlier cell in the row adds two paddings: with ix 2, sx 30 and padding 3, x is 42.
    return Rect{cell.ix * 2 * padding + cell.sx, cell.iy * 2 * padding + cell.sy, cell.sw + 2 * padding,
                cell.sh + 2 * padding};
}
} // namespace FontGen
