// Playing cards: the 52 faces of a deck as one sheet of 13 columns by 4 rows,
// in id order (row = suit: clubs, spades, hearts, diamonds; column = rank:
// ace, 2 ... 10, jack, queen, king). A face is a light card with the rank
// and suit in two corners and a large suit in the middle.
#include <algorithm>
#include <string>

#include "Families.h"
#include "Paint.h"

namespace Art
{
namespace
{
const char* const RANKS[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
// The suits' signs (U+2663, U+2660, U+2665, U+2666).
const char* const SUITS[4] = {"\xE2\x99\xA3", "\xE2\x99\xA0", "\xE2\x99\xA5", "\xE2\x99\xA6"};

void LayoutCards(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    out.frameWidth = node.Int("width", 32, 256);
    out.frameHeight = node.Int("height", 32, 256);
    out.columns = 13;
    out.rows = 4;
    for (int i = 0; i < out.FrameCount(); ++i)
        out.drawn.push_back(i);
    node.Real("radius", 0, 32, 8);
    ColourOf(node, "red", Colour{0.78, 0.12, 0.12, 1});
    ColourOf(node, "black", Colour{0.1, 0.1, 0.14, 1});
    picture.outputs.push_back(out);
}

void DrawCards(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    const double radius = node.Real("radius", 0, 32, 8);
    const Colour red = ColourOf(node, "red", Colour{0.78, 0.12, 0.12, 1});
    const Colour black = ColourOf(node, "black", Colour{0.1, 0.1, 0.14, 1});
    const std::string font = node.Text("font", "DejaVuSans-Bold.ttf");
    const double w = out.frameWidth, h = out.frameHeight;

    Canvas canvas(out.frameWidth * out.columns, out.frameHeight * out.rows);
    cairo_t* cr = canvas.cr;
    for (int id = 0; id < out.FrameCount(); ++id)
    {
        const int suit = id / 13, rank = id % 13;
        cairo_save(cr);
        cairo_translate(cr, (id % out.columns) * w, (id / out.columns) * h);
        RoundedRect(cr, 1, 1, w - 2, h - 2, std::min(radius, w / 4));
        cairo_set_source_rgba(cr, 0.98, 0.97, 0.94, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.55, 0.55, 0.6, 1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        SetColour(cr, suit >= 2 ? red : black);
        const double small = w * 0.22;
        TextPath(cr, font, small, RANKS[rank], w * 0.2, h * 0.13);
        TextPath(cr, font, small * 0.9, SUITS[suit], w * 0.2, h * 0.28);
        TextPath(cr, font, small, RANKS[rank], w * 0.8, h * 0.87);
        TextPath(cr, font, small * 0.9, SUITS[suit], w * 0.8, h * 0.72);
        TextPath(cr, font, w * 0.5, SUITS[suit], w * 0.5, h * 0.52);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}
} // namespace

const Family g_Cards = {"cards", &LayoutCards, &DrawCards};
} // namespace Art
