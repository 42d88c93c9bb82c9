/*
 * Turns parsed options into a font folder: painted glyph sheets and the XML that says where each
 * glyph lies. GenerateFont runs straight through: it rasterizes the glyphs, lays them out once,
 * paints each layer, collects the kerning and then saves the results. The glyph vector sets the
 * order for what follows, so cell places, body tops and the cells of a layer are matched to it by
 * index. Layer options, sheets and layer entries are matched by index in the same way.
 */
#include "FontGenerator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "FontDescription.h"
#include "GlyphRasterizer.h"
#include "LayerPainter.h"
#include "PngWriter.h"
#include "SheetLayout.h"

namespace FontGen
{
namespace
{
// The engine makes these from "spacewidth"; a glyph node would overwrite them.
bool MadeFromSpaceWidth(uint32_t code)
{
    return code == 0x20 || code == 0xA0 || code == 0x2002;
}

// Returns one cell per glyph, in the order of glyphs, as the painter pairs them with the layout by
// index. Shadows and bodies are derived from the body image already rendered; an outline needs a
// second rendering at the layer's width.
std::vector<CellCoverage> LayerCells(GlyphRasterizer& rasterizer, const LayerSpec& layer, int padding,
                                     const std::vector<GlyphImage>& glyphs)
{
    std::vector<CellCoverage> cells;
    cells.reserve(glyphs.size());
    for (const GlyphImage& glyph : glyphs)
    {
        switch (layer.kind)
        {
        case LAYER_OUTLINE:
            cells.push_back(OutlineCell(glyph.body, rasterizer.RenderOutline(glyph.code, layer.width), padding, glyph.code));
            break;
        case LAYER_SHADOW:
            cells.push_back(ShadowCell(glyph.body, padding, layer.dx, layer.dy, layer.blur));
            break;
        case LAYER_BODY:
        default:
            cells.push_back(BodyCell(glyph.body, padding));
            break;
        }
    }
    return cells;
}
} // namespace

void GenerateFont(const FontOptions& options, std::vector<std::string>& notes)
{
    GlyphRasterizer rasterizer;
    rasterizer.Open(options.ttf, options.pixelSize);
    const FaceMetrics metrics = rasterizer.Metrics();
    // The space is rendered below for "spacewidth" although it gets no glyph entry, so a face
    // without it is refused before any work is done.
    if (!rasterizer.HasGlyph(0x20))
        throw std::runtime_error("the face has no space character");

    std::vector<uint32_t> present;
    std::vector<GlyphImage> glyphs;
    int missing = 0;
    for (uint32_t code : CharacterSet(options.extraRanges))
    {
        if (!rasterizer.HasGlyph(code))
        {
            ++missing;
            continue;
        }
        // The space codes stay in present, so they can still be kerned, but are kept out of glyphs
        // and so take no room on the sheets.
        present.push_back(code);
        if (!MadeFromSpaceWidth(code))
            glyphs.push_back(rasterizer.Render(code));
    }
    if (missing > 0)
        notes.push_back(std::to_string(missing) + " characters of the set are not in the face and were left out");

    // All layers share one layout, spaced for the widest padding. With a body padding of 1 and an
    // outline padding of 3, cells are placed for 3, and a glyph has the same place on every sheet.
    int maxPadding = 0;
    for (const LayerSpec& layer : options.layers)
        maxPadding = std::max(maxPadding, LayerPadding(layer));
    std::vector<CellPlace> sizes;
    for (const GlyphImage& glyph : glyphs)
    {
        CellPlace size;
        size.sw = glyph.body.width;
        size.sh = glyph.body.height;
        sizes.push_back(size);
    }
    SheetLayout layout;
    if (!layout.Place(sizes, maxPadding, kMaxSheetSide))
        throw std::runtime_error(std::to_string(glyphs.size()) + " characters at " + std::to_string(options.pixelSize) +
                                 " px with a padding of " + std::to_string(maxPadding) + " px do not fit a " +
                                 std::to_string(kMaxSheetSide) + "x" + std::to_string(kMaxSheetSide) +
                                 " sheet; use a smaller size, thinner layers or fewer characters");

    FontDescription description;
    description.spaceWidth = rasterizer.Render(0x20).advance;
    description.lineHeight = metrics.height;
    description.baseline = metrics.ascender;
    // The XML keeps the exact offset from the line top, while painting gets it rounded to whole
    // pixels: 4.6 becomes 5.
    std::vector<int> bodyTops;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        GlyphEntry entry;
        entry.code = glyphs[i].code;
        entry.width = glyphs[i].advance;
        entry.bx = glyphs[i].body.left;
        // Both values are measured upwards from the baseline, so an ascender of 20 and a bitmap
        // top of 15 put the glyph 5 below the line top.
        entry.by = metrics.ascender - glyphs[i].body.top;
        entry.cell = layout.Cells()[i];
        description.glyphs.push_back(entry);
        bodyTops.push_back(static_cast<int>(std::lround(entry.by)));
    }

    std::vector<Sheet> sheets;
    for (size_t i = 0; i < options.layers.size(); ++i)
    {
        const LayerSpec& layer = options.layers[i];
        const int padding = LayerPadding(layer);
        std::vector<CellCoverage> cells = LayerCells(rasterizer, layer, padding, glyphs);
        sheets.push_back(PaintSheet(layer, padding, layout, cells, bodyTops, metrics.ascender - metrics.descender));
        LayerEntry entry;
        entry.file = SheetFileName(options.layers, i);
        // A sheet with one channel is a grey mask; the painter's result decides this, not the
        // layer's options.
        entry.mask = sheets.back().channels == 1;
        entry.padding = padding;
        // Coloured sheets are drawn in their own colours; the layer colour then only
        // serves as the font's matte colour.
        entry.color = entry.mask ? layer.color : 0xFFFFFFFF;
        description.layers.push_back(entry);
    }

    // Every ordered pair is asked for, since A-V and V-A may differ. The work grows with the
    // square of the set: 200 characters mean 40000 lookups. Zero widths are dropped to keep the
    // table short.
    if (rasterizer.HasKerning())
        for (uint32_t left : present)
            for (uint32_t right : present)
            {
                double width = rasterizer.Kerning(left, right);
                if (width != 0)
                    description.kerning.push_back(KerningPair{left, right, width});
            }

    std::error_code error;
    // A folder that already exists is no error here. The error_code form is used so that a failure
    // can be thrown as the runtime_error callers expect.
    std::filesystem::create_directories(options.outDir, error);
    if (error)
        throw std::runtime_error("cannot create '" + options.outDir + "': " + error.message());
    for (size_t i = 0; i < sheets.size(); ++i)
        WritePng(options.outDir + "/" + description.layers[i].file, sheets[i]);
    // The description goes last, so it is written only after every sheet it names has been written
    // without an exception.
    WriteTextFile(options.outDir + "/font.xml", DescriptionText(description));
}
} // namespace FontGen
