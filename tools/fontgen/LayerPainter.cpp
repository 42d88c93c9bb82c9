/*
 * Turns glyph coverage into padded cells for body, outline and shadow layers, and assembles a
 * layer's cells into one grey or RGBA sheet. All three cell builders take their size from the body
 * plus padding, so a glyph keeps the same unpadded rectangle in each layer. PaintSheet finds a
 * cell's place by its index in the layout, so cells, bodyTops and the layout must share one order,
 * and the cells must be built with the padding passed to it.
 */
#include "LayerPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace FontGen
{
namespace
{
CellCoverage EmptyCell(int width, int height)
{
    CellCoverage cell;
    cell.width = width;
    cell.height = height;
    cell.pixels.assign(static_cast<size_t>(width) * height, 0);
    return cell;
}

// Copies coverage into the cell with its top-left at (x, y); returns the number of
// inked pixels that fell outside.
int Blit(const Coverage& source, CellCoverage& cell, int x, int y)
{
    int lost = 0;
    for (int j = 0; j < source.height; ++j)
        for (int i = 0; i < source.width; ++i)
        {
            uint8_t value = source.At(i, j);
            // Blank pixels are skipped before the bounds test, so an empty margin outside the cell
            // does not count as lost ink.
            if (value == 0)
                continue;
            int cx = x + i, cy = y + j;
            if (cx < 0 || cy < 0 || cx >= cell.width || cy >= cell.height)
                ++lost;
            else
                cell.pixels[static_cast<size_t>(cy) * cell.width + cx] = value;
        }
    return lost;
}

uint8_t Channel(uint32_t color, int shift)
{
    return static_cast<uint8_t>((color >> shift) & 0xFF);
}

// The operands promote to int, so b may be smaller than a: Mix(200, 100, 0.25) is 175. t must lie
// within 0 to 1 for the result to fit a byte.
uint8_t Mix(uint8_t a, uint8_t b, double t)
{
    return static_cast<uint8_t>(std::lround(a + (b - a) * t));
}
} // namespace

// The tent is separable: rows are summed into across without dividing, then columns of across are
// summed and divided once, so rounding happens a single time. Writing back in place is possible
// because the second pass reads only across.
void BlurCoverage(CellCoverage& cell, int radius)
{
    if (radius <= 0 || cell.pixels.empty())
        return;
    const int w = cell.width, h = cell.height;
    // Integer tent weights (radius + 1 - |k|): exact, so every run gives the same bytes.
    std::vector<uint32_t> across(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t sum = 0;
            for (int k = -radius; k <= radius; ++k)
            {
                int sx = x + k;
                if (sx >= 0 && sx < w)
                    sum += static_cast<uint32_t>(radius + 1 - std::abs(k)) * cell.pixels[static_cast<size_t>(y) * w + sx];
            }
            across[static_cast<size_t>(y) * w + x] = sum;
        }
    // The weights along one axis add up to (radius + 1) squared, so both axes give the fourth
    // power. For radius 2 that is 1 + 2 + 3 + 2 + 1 = 9, and 81 in total.
    const uint64_t total = static_cast<uint64_t>(radius + 1) * (radius + 1) * (radius + 1) * (radius + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // 255 times the total no longer fits 32 bits from radius 64 on, so this sum is 64-bit.
            uint64_t sum = 0;
            for (int k = -radius; k <= radius; ++k)
            {
                int sy = y + k;
                if (sy >= 0 && sy < h)
                    sum += static_cast<uint64_t>(radius + 1 - std::abs(k)) * across[static_cast<size_t>(sy) * w + x];
            }
            // Adding half the total rounds to nearest. A lone 255 blurred with radius 1 keeps 4/16
            // at its centre: (1020 + 8) / 16 gives 64.
            cell.pixels[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((sum + total / 2) / total);
        }
}

CellCoverage BodyCell(const Coverage& body, int padding)
{
    CellCoverage cell = EmptyCell(body.width + 2 * padding, body.height + 2 * padding);
    Blit(body, cell, padding, padding);
    return cell;
}

CellCoverage OutlineCell(const Coverage& body, const Coverage& outline, int padding, uint32_t code)
{
    CellCoverage cell = EmptyCell(body.width + 2 * padding, body.height + 2 * padding);
    // left grows rightwards but top grows upwards, so the two differences are taken in opposite
    // order. With padding 3, lefts of 1 for the body and -1 for the outline, and tops of 10 and
    // 12, the outline starts at (1, 1).
    if (Blit(outline, cell, padding + outline.left - body.left, padding + body.top - outline.top) != 0)
    {
        char text[96];
        std::snprintf(text, sizeof text, "the outline of U+%04X spreads beyond its padding of %d px", code, padding);
        throw std::runtime_error(text);
    }
    // The grown glyph contains the glyph; the finer grid's threshold must not make
    // an edge pixel lighter than the body's own.
    for (int j = 0; j < body.height; ++j)
        for (int i = 0; i < body.width; ++i)
        {
            uint8_t& value = cell.pixels[static_cast<size_t>(j + padding) * cell.width + i + padding];
            value = std::max(value, body.At(i, j));
        }
    return cell;
}

CellCoverage ShadowCell(const Coverage& body, int padding, int dx, int dy, int blur)
{
    CellCoverage cell = EmptyCell(body.width + 2 * padding, body.height + 2 * padding);
    Blit(body, cell, padding + dx, padding + dy);
    // Blurring after the shift, on the padded cell, lets the shadow spread into the padding.
    BlurCoverage(cell, blur);
    return cell;
}

Sheet PaintSheet(const LayerSpec& layer, int padding, const SheetLayout& layout,
                 const std::vector<CellCoverage>& cells, const std::vector<int>& bodyTops, double lineSpan)
{
    // Only a body can carry colour; outline and shadow sheets are grey whatever their fill says.
    const bool mask = layer.kind != LAYER_BODY || layer.fill == FILL_MASK;
    Sheet sheet;
    sheet.width = layout.SheetWidth(padding);
    sheet.height = layout.SheetHeight(padding);
    sheet.channels = mask ? 1 : 4;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * sheet.channels, 0);
    // For a solid fill both ends are the same colour, so t has no effect.
    const uint32_t bottom = layer.fill == FILL_GRADIENT ? layer.bottomColor : layer.color;
    for (size_t index = 0; index < cells.size(); ++index)
    {
        const Rect rect = SheetLayout::PaddedCell(layout.Cells()[index], padding);
        const CellCoverage& cell = cells[index];
        for (int j = 0; j < rect.h; ++j)
        {
            uint8_t* row = &sheet.pixels[(static_cast<size_t>(rect.y + j) * sheet.width + rect.x) * sheet.channels];
            if (mask)
            {
                std::copy_n(&cell.pixels[static_cast<size_t>(j) * cell.width], rect.w, row);
                continue;
            }
            // Position of the pixel row's centre within the line, 0 at the top.
            double t = lineSpan > 0 ? (bodyTops[index] + (j - padding) + 0.5) / lineSpan : 0;
            // Padding rows can lie outside the line: bodyTops of 0 with padding 2 puts the first
            // row's centre at -1.5. Clamping gives such rows the end colour and keeps Mix in
            // range.
            t = std::min(1.0, std::max(0.0, t));
            const uint8_t r = Mix(Channel(layer.color, 16), Channel(bottom, 16), t);
            const uint8_t g = Mix(Channel(layer.color, 8), Channel(bottom, 8), t);
            const uint8_t b = Mix(Channel(layer.color, 0), Channel(bottom, 0), t);
            const uint8_t a = Mix(Channel(layer.color, 24), Channel(bottom, 24), t);
            for (int i = 0; i < rect.w; ++i)
            {
                uint8_t* pixel = row + static_cast<size_t>(i) * 4;
                pixel[0] = r;
                pixel[1] = g;
                pixel[2] = b;
                // Adding 127 rounds to nearest, and full coverage gives exactly the colour's
                // alpha.
                pixel[3] = static_cast<uint8_t>((cell.pixels[static_cast<size_t>(j) * cell.width + i] * a + 127) / 255);
            }
        }
    }
    return sheet;
}
} // namespace FontGen
