// The game's icon: four of the board's plain blocks, two by two, on a
// rounded tile. Every length is whole pixels, so that the small sizes stay
// sharp; a size without glyphs shows the blocks by colour alone.
#include <algorithm>
#include <cmath>

#include "Families.h"
#include "Paint.h"

namespace Art
{
namespace
{
const int BLOCKS = 4;
// Below this many pixels the board's shading turns a block's face to mud.
const int SHADED_BLOCK = 10;

// A block of a few pixels: its colour, a light top row and a dark bottom row.
void FlatBlock(cairo_t* cr, int size, const Colour& colour)
{
    RoundedRect(cr, 0, 0, size, size, size * 0.2);
    SetColour(cr, colour);
    cairo_fill(cr);
    cairo_rectangle(cr, 1, 0, size - 2, 1);
    SetColour(cr, Lighter(colour, 0.35));
    cairo_fill(cr);
    cairo_rectangle(cr, 1, size - 1, size - 2, 1);
    SetColour(cr, Darker(colour, 0.3));
    cairo_fill(cr);
}

void LayoutAppIcon(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    out.frameWidth = out.frameHeight = node.Int("size", 16, 512);
    out.drawn.push_back(0);
    ColourOf(node, "top");
    ColourOf(node, "bottom");
    const std::vector<std::string> colours = node.Words("blocks");
    if (colours.size() != BLOCKS)
        node.Fail("\"blocks\" names four colours: top left, top right, bottom left, bottom right");
    for (const std::string& text : colours)
    {
        Colour c;
        if (!ParseColour(text, c))
            node.Fail("'" + text + "' is no RRGGBB colour");
    }
    if (node.Has("glyphs"))
    {
        const std::vector<std::string> glyphs = node.Words("glyphs");
        if (glyphs.size() != BLOCKS)
            node.Fail("\"glyphs\" names one symbol for each block");
        for (const std::string& glyph : glyphs)
            if (!IsSymbol(glyph))
                node.Fail("no symbol is called '" + glyph + "'");
    }
    picture.outputs.push_back(out);
}

void DrawAppIcon(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    const int size = out.frameWidth;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr;

    // The tile fills the small sizes edge to edge; larger ones leave room for a shadow.
    const int margin = size >= 48 ? static_cast<int>(std::lround(size * 0.04)) : 0;
    const double tile = size - 2 * margin;
    const double radius = tile * 0.2;
    if (margin > 0)
        SoftShadow(cr, size, size, margin * 0.8, 0, margin * 0.4, Colour{0, 0, 0, 0.5},
                   [&](cairo_t* m) { RoundedRect(m, margin, margin, tile, tile, radius); });
    const Colour top = ColourOf(node, "top");
    const Colour bottom = ColourOf(node, "bottom");
    cairo_pattern_t* g = cairo_pattern_create_linear(0, margin, 0, margin + tile);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    RoundedRect(cr, margin, margin, tile, tile, radius);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A light rim keeps the tile's edge on a dark panel.
    const double rim = std::max(1.0, size / 48.0);
    RoundedRect(cr, margin + rim / 2, margin + rim / 2, tile - rim, tile - rim, std::max(0.0, radius - rim / 2));
    SetColour(cr, WithAlpha(Lighter(top, 0.45), 0.8));
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);

    const int pad = std::max(1, static_cast<int>(std::lround(size * 0.07)));
    const int gap = std::max(2, static_cast<int>(std::lround(size * 0.04)));
    const int block = (size - 2 * margin - 2 * pad - gap) / 2;
    const int left = (size - (2 * block + gap)) / 2;
    const std::vector<std::string> colours = node.Words("blocks");
    const std::vector<std::string> glyphs =
        node.Has("glyphs") ? node.Words("glyphs") : std::vector<std::string>(BLOCKS, std::string());
    for (int i = 0; i < BLOCKS; ++i)
    {
        Colour c;
        ParseColour(colours[i], c);
        cairo_save(cr);
        cairo_translate(cr, left + (i % 2) * (block + gap), left + (i / 2) * (block + gap));
        if (block >= SHADED_BLOCK)
            DrawPlainBlock(cr, block, c, glyphs[i]);
        else
            FlatBlock(cr, block, c);
        cairo_restore(cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}
} // namespace

const Family g_AppIcon = {"appicon", &LayoutAppIcon, &DrawAppIcon};
} // namespace Art
