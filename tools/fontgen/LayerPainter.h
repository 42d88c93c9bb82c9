#pragma once

#include <cstdint>
#include <vector>

#include "FontOptions.h"
#include "GlyphRasterizer.h"
#include "SheetLayout.h"

namespace FontGen
{
// One layer's sheet: grey (1 channel) or RGBA (4 channels), rows top to bottom.
struct Sheet
{
    int width = 0;
    int height = 0;
    int channels = 1;
    std::vector<uint8_t> pixels;
};

// Coverage of one glyph's padded cell in a layer, (sw + 2p) x (sh + 2p).
struct CellCoverage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Tent blur of the given radius, in place; pixels outside the buffer count as 0.
void BlurCoverage(CellCoverage& cell, int radius);

// The body's ink sits at (p, p) of the cell; an outline is placed by its own
// bitmap position relative to the body's, a shadow by its offset, then blurred.
// Throws std::runtime_error when ink would leave the cell.
CellCoverage BodyCell(const Coverage& body, int padding);
CellCoverage OutlineCell(const Coverage& body, const Coverage& outline, int padding, uint32_t code);
CellCoverage ShadowCell(const Coverage& body, int padding, int dx, int dy, int blur);

// Builds a layer's sheet from the cell coverages (one per cell of the layout, same
// order). Mask layers store coverage as grey; coloured bodies store colour with
// alpha = coverage x colour alpha, and every pixel of a cell keeps the colour of its
// row so that filtering at glyph edges does not darken them. Outside the cells all
// is 0. bodyTops[i] is the row of the cell's glyph top measured from the line top
// ("by"), lineSpan the height the gradient spans.
Sheet PaintSheet(const LayerSpec& layer, int padding, const SheetLayout& layout,
                 const std::vector<CellCoverage>& cells, const std::vector<int>& bodyTops, double lineSpan);
} // namespace FontGen
