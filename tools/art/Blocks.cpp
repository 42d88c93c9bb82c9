// The block sheets of the board and the overlay strips drawn over blocks.
#include <cmath>
#include <map>
#include <set>

#include "Families.h"
#include "Paint.h"

namespace Art
{
namespace
{
// Paints two kinds of picture with cairo: square sheets of block frames, and one-row strips of
// animated overlay frames. Each kind has a layout step, which checks the description's settings
// and records size, path and drawn frames in an Output, and a draw step, which reads that Output
// back and writes a PNG. The layout must therefore run before the draw. Both steps for blocks
// rebuild the same type table and palette from the description, so they agree on which frame holds
// which look. Drawing works in fractions of the frame size, and each frame is clipped to its own
// cell.
const double PI = 3.14159265358979323846;

// How one frame of a block sheet looks.
struct Look
{
    std::string name;   // plain, bomb, swap, or one of the special looks
    int colour = -1;    // index into the palette's colours, for coloured looks
    bool grey = false;  // the greyed tray frame
};

// The colours and shape settings shared by the blocks of one sheet. Look::colour indexes both
// lists, so they must have the same length and order.
struct Palette
{
    std::vector<Colour> colours;
    std::vector<std::string> glyphs;
    std::string style;
    // A fraction of the block's side, not pixels: 0.22 on a 32 pixel block rounds the corners by
    // about 7 pixels.
    double radius = 0.22;
};

// The table of a <blocktypes> element: every drawn type and its look. The
// highlighted frame of a type is the next frame.
std::map<int, Look> BlockTable(const Node& types, int frameCount)
{
    std::map<int, Look> table;
    // A type takes two frames, so comparing type numbers alone would miss a type that lands on
    // another's highlight.
    std::set<int> used; // frames taken, each type's and its highlight's
    const int colourCount = types.Int("colours", 1, 64);
    for (const Node& block : types.children)
    {
        if (block.name != "block")
            block.Fail("a block table holds only <block> elements");
        // The upper bound leaves room for the highlight: in a sheet of 64 frames the last possible
        // type is 62, with its highlight in 63.
        const int first = block.Int("type", 0, frameCount - 2);
        const int count = block.Int("count", 1, colourCount, 1);
        Look look;
        look.name = block.Text("look");
        look.grey = block.Text("grey", "no") == "yes";
        const bool coloured = look.name == "plain" || look.name == "bomb" || look.name == "swap";
        // A special look has one fixed appearance, so a count is refused even when it is 1.
        if (!coloured && block.Has("count"))
            block.Fail("only the plain, bomb and swap looks come in one frame per colour");
        for (int i = 0; i < count; ++i)
        {
            // Colours are two frames apart because each is followed by its highlight. With type 10
            // and count 3 the types are 10, 12 and 14, and frames 10 to 15 are taken.
            const int type = first + 2 * i;
            // The range check on the first type does not cover the later colours of a run, so each
            // one is tested again.
            if (type + 1 >= frameCount)
                block.Fail("type " + std::to_string(type) + " and its highlight do not fit the sheet");
            // insert reports false for a frame already in the set, so this catches a clash on
            // either frame of the pair.
            if (!used.insert(type).second || !used.insert(type + 1).second)
                block.Fail("type " + std::to_string(type) + " overlaps another block's frames");
            // The colour index counts from the start of this element, not from the type number, so
            // each run begins with the palette's first colour. Special looks get -1 and must not
            // index the palette.
            look.colour = coloured ? i : -1;
            table[type] = look;
        }
    }
    return table;
}

// Follows a reference by id: the attribute named by key holds the id of an element of the given
// kind. A missing element is reported against the node that refers to it. Fail must not return
// here, since the pointer is dereferenced right after.
const Node& Helper(const Description& d, const Node& node, const char* element, const char* key)
{
    const Node* helper = d.Find(element, node.Text(key));
    if (!helper)
        node.Fail(std::string("no <") + element + " id=\"" + node.Text(key) + "\"> in this description");
    return *helper;
}

Palette PaletteOf(const Description& d, const Node& sheet, const Node& types)
{
    // Two nodes feed the palette: the base colours and glyphs come from the block table, while
    // tint, style and radius come from the palette element. One table can thus be drawn in several
    // styles.
    const Node& node = Helper(d, sheet, "palette", "palette");
    Palette palette;
    const int colourCount = types.Int("colours", 1, 64);
    std::vector<std::string> colours = types.Words("base");
    palette.glyphs = types.Words("glyphs");
    // DrawBlock indexes both lists by colour without a bounds check, so a short list has to be
    // stopped here.
    if (static_cast<int>(colours.size()) != colourCount || static_cast<int>(palette.glyphs.size()) != colourCount)
        types.Fail("\"base\" and \"glyphs\" need one entry per colour");
    const Colour tint = ColourOf(node, "tint", Colour{0.5, 0.5, 0.5, 1});
    // The default of 0 is for palettes that give no amount; the cap of 0.6 limits how far the tint
    // can pull the base colours together.
    const double amount = node.Real("amount", 0, 0.6, 0);
    for (size_t i = 0; i < colours.size(); ++i)
    {
        Colour c;
        if (!ParseColour(colours[i], c))
            types.Fail("'" + colours[i] + "' is no RRGGBB colour");
        palette.colours.push_back(Mix(c, tint, amount));
        if (!IsSymbol(palette.glyphs[i]))
            types.Fail("no symbol is called '" + palette.glyphs[i] + "'");
    }
    palette.style = node.Text("style", "soft");
    if (palette.style != "soft" && palette.style != "gem" && palette.style != "bubble")
        node.Fail("\"style\" is soft, gem or bubble");
    // A radius of half the side is the largest that makes sense, as the two corners of an edge
    // then meet.
    palette.radius = node.Real("radius", 0, 0.5, 0.22);
    return palette;
}

// ---- Pieces of a block ----

// The rounded body: a darker rim at the bottom right, the face above it
// shaded from the top left, and a soft highlight.
void Body(cairo_t* cr, double s, const Colour& c, const Palette& p, bool bright)
{
    // The margin keeps the body off the frame's edge, and does not fall below half a pixel on
    // small blocks.
    const double m = std::max(0.5, s * 0.03);
    const double r = s * p.radius;
    const Colour face = bright ? Lighter(c, 0.3) : c;
    const double inset = s * (p.style == "gem" ? 0.16 : 0.07);

    // The whole outline is filled dark first; what the face leaves uncovered becomes the rim.
    RoundedRect(cr, m, m, s - 2 * m, s - 2 * m, r);
    SetColour(cr, Darker(face, 0.42));
    cairo_fill(cr);

    if (p.style == "gem")
    {
        // Bevels: light top and left, dark right and bottom, flat face inside.
        const double a = m, b = s - m, i0 = m + inset, i1 = s - m - inset;
        // Four trapezoids in the order top, left, right, bottom, each given as its corners' x
        // values and then their y values. A positive light brightens the face colour and a
        // negative one darkens it.
        const struct
        {
            double x[4], y[4];
            double light;
        } bevels[] = {{{a, b, i1, i0}, {a, a, i0, i0}, 0.45},
                      {{a, i0, i0, a}, {a, i0, i1, b}, 0.25},
                      {{b, b, i1, i1}, {a, b, i1, i0}, -0.25},
                      {{a, b, i1, i0}, {b, b, i1, i1}, -0.4}};
        // The bevels have square outer corners, so they are clipped to the rounded outline. A
        // cairo clip can only shrink, which is why it is wrapped in save and restore.
        cairo_save(cr);
        RoundedRect(cr, m, m, s - 2 * m, s - 2 * m, r);
        cairo_clip(cr);
        for (const auto& bevel : bevels)
        {
            cairo_move_to(cr, bevel.x[0], bevel.y[0]);
            for (int k = 1; k < 4; ++k)
                cairo_line_to(cr, bevel.x[k], bevel.y[k]);
            cairo_close_path(cr);
            SetColour(cr, bevel.light > 0 ? Lighter(face, bevel.light) : Darker(face, -bevel.light));
            cairo_fill(cr);
        }
        cairo_restore(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(i0, i0, i1, i1);
        cairo_pattern_add_color_stop_rgba(g, 0, Lighter(face, 0.15).r, Lighter(face, 0.15).g, Lighter(face, 0.15).b, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, face.r, face.g, face.b, 1);
        cairo_rectangle(cr, i0, i0, i1 - i0, i1 - i0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // The context holds its own reference to the source pattern, so the local one can be
        // dropped once the fill is done.
        cairo_pattern_destroy(g);
    }
    else
    {
        // The face starts near the top left but is shortened by the inset, which leaves the rim
        // mostly at the right and bottom. With a side of 32 it runs from 1.44 to 29.28 inside an
        // outline from 0.96 to 31.04, so the rim is about 0.5 pixels on one side and 1.8 on the
        // other.
        const double x = m + s * 0.015, y = m + s * 0.015;
        const double w = s - 2 * m - inset, h = s - 2 * m - inset;
        cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w, y + h);
        const Colour top = Lighter(face, p.style == "bubble" ? 0.35 : 0.22);
        cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, face.r, face.g, face.b, 1);
        RoundedRect(cr, x, y, w, h, std::max(0.0, r - s * 0.02));
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }

    // The soft top-left highlight.
    cairo_save(cr);
    RoundedRect(cr, m, m, s - 2 * m, s - 2 * m, r);
    cairo_clip(cr);
    cairo_pattern_t* shine = cairo_pattern_create_radial(s * 0.3, s * 0.22, 0, s * 0.3, s * 0.22, s * 0.5);
    const double strength = p.style == "bubble" ? 0.55 : 0.4;
    cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, strength);
    cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0);
    cairo_set_source(cr, shine);
    // Paint covers the entire clip, but the gradient has faded to fully transparent at half a
    // block from its centre, so the far corner keeps its colour.
    cairo_paint(cr);
    cairo_pattern_destroy(shine);
    cairo_restore(cr);

    if (bright)
    {
        // The highlighted frame also gets a light rim, so it reads at a glance.
        RoundedRect(cr, m + 0.75, m + 0.75, s - 2 * m - 1.5, s - 2 * m - 1.5, std::max(0.0, r - 0.75));
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_set_line_width(cr, std::max(1.0, s * 0.05));
        cairo_stroke(cr);
    }
}

bool IsPale(const Colour& c)
{
    // A weighted brightness whose weights add up to 1, so white gives 1. Pure yellow gives 0.85
    // and counts as pale; pure green gives 0.55 and does not.
    return 0.3 * c.r + 0.55 * c.g + 0.15 * c.b > 0.8;
}

// A light symbol with a faint dark drop below it; on a pale face the symbol
// is dark instead, as light on light would not read.
void LightSymbol(cairo_t* cr, const std::string& name, double cx, double cy, double size, double alpha = 0.92,
                 const Colour* face = nullptr)
{
    // Without a face the symbol is light, whatever lies beneath it.
    const bool pale = face && IsPale(*face);
    const double drop = std::max(0.6, size * 0.06);
    // On a pale face the drop turns white along with the symbol turning dark, so the two still
    // contrast.
    cairo_set_source_rgba(cr, pale ? 1 : 0, pale ? 1 : 0, pale ? 1 : 0, pale ? 0.5 : 0.28);
    SymbolPath(cr, name, cx + drop * 0.5, cy + drop, size);
    cairo_fill(cr);
    if (pale)
        cairo_set_source_rgba(cr, 0.25, 0.28, 0.34, alpha);
    else
        cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    SymbolPath(cr, name, cx, cy, size);
    cairo_fill(cr);
}

// Draws the symbol twice, first a darker copy shifted down and slightly right, then the real one
// over it. The order matters, as the copy would otherwise cover the symbol.
void ColouredSymbol(cairo_t* cr, const std::string& name, double cx, double cy, double size, const Colour& c)
{
    SetColour(cr, Darker(c, 0.45));
    SymbolPath(cr, name, cx + size * 0.03, cy + size * 0.06, size);
    cairo_fill(cr);
    SetColour(cr, c);
    SymbolPath(cr, name, cx, cy, size);
    cairo_fill(cr);
}

// A glossy ball: the round bombs.
void Ball(cairo_t* cr, double cx, double cy, double r, const Colour& c)
{
    // The shadow goes first, shifted right and down, so that only a crescent of it shows past the
    // ball.
    cairo_arc(cr, cx + r * 0.08, cy + r * 0.1, r, 0, 2 * PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    // The gradient starts in a small circle up and left of the centre. That circle lies fully
    // inside the ball (its offset of about 0.53 r plus its radius of 0.1 r is below r), so the
    // shading covers the whole disc.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    const Colour light = Lighter(c, 0.45), dark = Darker(c, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 0.6, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, cx - r * 0.35, cy - r * 0.4, r * 0.22, 0, 2 * PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
}

// The nub at the top right where the fuse strip sits.
void FuseNub(cairo_t* cr, double s)
{
    RoundedRect(cr, s * 0.64, s * 0.1, s * 0.2, s * 0.16, s * 0.04);
    cairo_set_source_rgba(cr, 0.3, 0.3, 0.34, 1);
    cairo_fill(cr);
}

// Four dark discs near the corners, each with a small light dot shifted up and left to match the
// light on the body.
void Rivets(cairo_t* cr, double s)
{
    for (double y : {0.24, 0.72})
        for (double x : {0.24, 0.72})
        {
            cairo_arc(cr, s * x, s * y, s * 0.055, 0, 2 * PI);
            cairo_set_source_rgba(cr, 0.2, 0.22, 0.26, 0.9);
            cairo_fill(cr);
            cairo_arc(cr, s * x - s * 0.015, s * y - s * 0.015, s * 0.025, 0, 2 * PI);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
            cairo_fill(cr);
        }
}

// Builds one path of three branches, which fork at points of the first and second line, and
// strokes it once at the end. The width is in pixels, so callers scale it themselves. The round
// caps and joins stay set on the context until the caller restores it.
void Cracks(cairo_t* cr, double s, const Colour& c, double width)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, s * 0.2, s * 0.3);
    cairo_line_to(cr, s * 0.42, s * 0.46);
    cairo_line_to(cr, s * 0.38, s * 0.68);
    cairo_move_to(cr, s * 0.42, s * 0.46);
    cairo_line_to(cr, s * 0.66, s * 0.4);
    cairo_line_to(cr, s * 0.8, s * 0.56);
    cairo_move_to(cr, s * 0.66, s * 0.4);
    cairo_line_to(cr, s * 0.6, s * 0.2);
    SetColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Splits 0xRRGGBB into channels from 0 to 1, fully opaque: 0xFF9A1F becomes about 1, 0.60 and
// 0.12.
Colour Hex(unsigned rgb)
{
    return Colour{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1};
}

// Draws one frame into the square from 0 to s at the current origin. Looks from the palette need a
// valid colour index; the others use fixed colours. Apart from the spikes, the looks begin with
// Body, which covers the frame, so symbols and details have to follow it. A look added here must
// be listed in g_Looks too.
void DrawBlock(cairo_t* cr, double s, const Look& look, const Palette& p, bool bright)
{
    // Greying is applied to the base colour before Body derives its lighter and darker shades, so
    // rim, face and bevels all follow from the grey tone.
    auto tone = [&](const Colour& c) { return look.grey ? Grey(c) : c; };
    const double cx = s / 2, cy = s / 2 - s * 0.02;
    const std::string& n = look.name;
    if (n == "plain")
    {
        const Colour c = tone(p.colours[look.colour]);
        Body(cr, s, c, p, bright);
        // An empty glyph leaves the face bare, which DrawPlainBlock's callers can use.
        if (!p.glyphs[look.colour].empty())
            LightSymbol(cr, p.glyphs[look.colour], cx, cy, s * 0.5, 0.92, &c);
    }
    else if (n == "bomb")
    {
        const Colour c = tone(p.colours[look.colour]);
        // The body is darkened so that the ball, in the full colour, stands out from it.
        Body(cr, s, Darker(c, 0.5), p, bright);
        FuseNub(cr, s);
        Ball(cr, cx, cy + s * 0.04, s * 0.3, bright ? Lighter(c, 0.25) : c);
        LightSymbol(cr, p.glyphs[look.colour], cx, cy + s * 0.04, s * 0.3);
    }
    else if (n == "swap")
    {
        const Colour c = tone(p.colours[look.colour]);
        Body(cr, s, c, p, bright);
        // Two curved arrows around the colour's glyph, dark on a pale face.
        cairo_set_line_width(cr, std::max(1.2, s * 0.07));
        if (IsPale(c))
            cairo_set_source_rgba(cr, 0.25, 0.28, 0.34, 0.9);
        else
            cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        for (int k = 0; k < 2; ++k)
        {
            // Each arc spans 0.7 of a half turn, 126 degrees, and the second starts half a turn
            // after the first. The remaining gaps make room for the arrow heads.
            const double a0 = PI * k + 0.25, a1 = a0 + PI * 0.7;
            // With no current point the arc cannot be joined by a line to an earlier path.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, s * 0.32, a0, a1);
            cairo_stroke(cr);
            const double ax = cx + s * 0.32 * std::cos(a1), ay = cy + s * 0.32 * std::sin(a1);
            // The unit vector along the arc at its end, in the direction of travel. The head's tip
            // lies 0.12 s ahead along it, and its base corners lie 0.09 s to either side, using
            // the same vector turned by a quarter: (ty, -tx) points straight out from the centre.
            const double tx = -std::sin(a1), ty = std::cos(a1);
            cairo_move_to(cr, ax + tx * s * 0.12, ay + ty * s * 0.12);
            cairo_line_to(cr, ax + ty * s * 0.09, ay - tx * s * 0.09);
            cairo_line_to(cr, ax - ty * s * 0.09, ay + tx * s * 0.09);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        LightSymbol(cr, p.glyphs[look.colour], cx, cy, s * 0.3, 0.92, &c);
    }
    else if (n == "superbomb")
    {
        Body(cr, s, tone(Hex(0x3A2F5A)), p, bright);
        FuseNub(cr, s);
        Ball(cr, cx, cy + s * 0.04, s * 0.32, tone(Hex(0x2A2A33)));
        ColouredSymbol(cr, "star", cx, cy + s * 0.05, s * 0.42, tone(Hex(0xFFC83A)));
    }
    else if (n == "rainbow")
    {
        Body(cr, s, tone(Hex(0x3A3550)), p, bright);
        FuseNub(cr, s);
        const double r = s * 0.31;
        static const unsigned bands[] = {0xE53935, 0xFB8C00, 0xFDD835, 0x43A047, 0x1E88E5, 0x8E24AA};
        for (int k = 0; k < 6; ++k)
        {
            cairo_move_to(cr, cx, cy + s * 0.04);
            // Six slices of 60 degrees, starting at the top and running clockwise, since y grows
            // downwards. The arc joins itself to the centre point set just before, and closing the
            // path completes the slice.
            cairo_arc(cr, cx, cy + s * 0.04, r, -PI / 2 + k * PI / 3, -PI / 2 + (k + 1) * PI / 3);
            cairo_close_path(cr);
            SetColour(cr, tone(Hex(bands[k])));
            cairo_fill(cr);
        }
        cairo_arc(cr, cx - r * 0.35, cy - r * 0.35, r * 0.25, 0, 2 * PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
        cairo_fill(cr);
    }
    else
    {
        struct Special
        {
            const char* look;
            unsigned body;
            const char* symbol;
        };
        // Looks that are only a body and a light symbol. A new one of this kind needs a row here
        // and its name in g_Looks, but no branch of its own.
        static const Special specials[] = {
            {"hourglass", 0x3B7DD8, "hourglass"}, {"rowbomb", 0xD8552B, "arrow-left-right"},
            {"rowcolumnbomb", 0xC0392B, "arrows-cross"}, {"scramble", 0x7E57C2, "swirl"},
            {"gravity", 0x00897B, "arrow-down"},    {"warp", 0x5E35B1, "ring"},
            {"eraser", 0xF48FB1, "cross"},          {"bonus", 0xF5B301, "star"},
            {"hint", 0xFFD54F, "question"},
        };
        for (const Special& special : specials)
            if (n == special.look)
            {
                Body(cr, s, tone(Hex(special.body)), p, bright);
                LightSymbol(cr, special.symbol, cx, cy, s * 0.56);
                return;
            }
        if (n == "nonfalling")
        {
            Body(cr, s, tone(Hex(0x8A96A8)), p, bright);
            Rivets(cr, s);
        }
        else if (n == "tough")
        {
            Body(cr, s, tone(Hex(0x8D7B68)), p, bright);
            // The cracks take a darker shade of the toned body colour, so they turn grey together
            // with it.
            Cracks(cr, s, Darker(tone(Hex(0x8D7B68)), 0.55), std::max(1.0, s * 0.06));
        }
        else if (n == "lava")
        {
            Body(cr, s, tone(Hex(0x5A1E14)), p, bright);
            Cracks(cr, s, tone(Hex(0xFF9A1F)), std::max(1.2, s * 0.08));
        }
        else if (n == "slimed")
        {
            Body(cr, s, tone(Hex(0x5FAF3A)), p, bright);
            cairo_set_source_rgba(cr, 0.8, 1, 0.6, 0.55);
            for (int k = 0; k < 3; ++k)
            {
                // The bubbles grow to the right and the middle one hangs lower: centres at 0.3,
                // 0.5 and 0.7 across, heights 0.42, 0.54 and 0.42, radii 0.08, 0.11 and 0.14.
                cairo_arc(cr, s * (0.3 + 0.2 * k), s * (0.42 + 0.12 * (k % 2)), s * (0.08 + 0.03 * k), 0, 2 * PI);
                cairo_fill(cr);
            }
        }
        else if (n == "lastline")
        {
            Body(cr, s, tone(Hex(0xE8E8EE)), p, bright);
            // A chequered flag.
            const double q = s * 0.13;
            // Only the dark squares are drawn; the pale body shows through as the light ones. Four
            // squares of 0.13 s span 0.52 s, from 0.24 to 0.76 across.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    if ((x + y) % 2 == 0)
                    {
                        cairo_rectangle(cr, s * 0.24 + x * q, s * 0.22 + y * q, q, q);
                        SetColour(cr, Hex(0x33333D));
                        cairo_fill(cr);
                    }
        }
        else if (n == "spike" || n == "spiketip")
        {
            // A hanging bar of electricity; the tip ends in a point.
            const Colour glow = tone(Hex(0x7FE3FF));
            // Starts from an empty path, as the bar and the tip are added to whatever path is
            // current.
            cairo_new_path(cr);
            // The bar runs the full height without a margin, and the tip starts with the same
            // width at its top, so frames stacked on one another join without a gap.
            if (n == "spike")
                cairo_rectangle(cr, s * 0.22, 0, s * 0.56, s);
            else
            {
                cairo_move_to(cr, s * 0.22, 0);
                cairo_line_to(cr, s * 0.78, 0);
                cairo_line_to(cr, s * 0.5, s * 0.96);
                cairo_close_path(cr);
            }
            cairo_pattern_t* g = cairo_pattern_create_linear(s * 0.22, 0, s * 0.78, 0);
            // There is no Body here to add the bright rim, so the highlight shows in lighter edges
            // instead.
            const Colour edge = Darker(glow, bright ? 0.2 : 0.45);
            cairo_pattern_add_color_stop_rgb(g, 0, edge.r, edge.g, edge.b);
            cairo_pattern_add_color_stop_rgb(g, 0.5, glow.r, glow.g, glow.b);
            cairo_pattern_add_color_stop_rgb(g, 1, edge.r, edge.g, edge.b);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            // In the tip the bolt moves up to where the point is still wide.
            LightSymbol(cr, "bolt", cx, n == "spike" ? s / 2 : s * 0.34, s * 0.5, 1);
        }
        else
            throw Error("no block look is called '" + n + "'");
    }
}

// The look names that LayoutBlocks accepts. It must match the branches of DrawBlock: a name
// missing here is refused during layout, and a name without a branch throws only once drawing
// starts.
const char* const g_Looks[] = {"plain",      "bomb",  "swap",  "superbomb", "rainbow",   "hourglass",
                               "rowbomb",    "rowcolumnbomb", "scramble", "gravity", "warp", "eraser",
                               "bonus",      "hint",  "nonfalling", "tough", "lava",     "slimed",
                               "lastline",   "spike", "spiketip"};

void LayoutBlocks(const Description& d, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    // One setting gives both sides, as DrawBlock works in a square.
    out.frameWidth = out.frameHeight = node.Int("size", 8, 256);
    out.columns = node.Int("columns", 1, 64);
    out.rows = node.Int("rows", 1, 64);
    const Node& types = Helper(d, node, "blocktypes", "types");
    PaletteOf(d, node, types); // checks the palette now rather than while drawing
    // FrameCount is needed for the table's range checks, so columns and rows have to be set before
    // this.
    for (const auto& entry : BlockTable(types, out.FrameCount()))
    {
        bool known = false;
        for (const char* look : g_Looks)
            known = known || entry.second.name == look;
        if (!known)
            types.Fail("no block look is called '" + entry.second.name + "'");
        if (entry.second.colour >= 0 && entry.second.colour >= types.Int("colours", 1, 64))
            types.Fail("more colour frames than colours");
        // Both frames of each type are recorded. The table is sorted and its pairs do not overlap,
        // so the list rises: types 4 and 0 give 0, 1, 4, 5.
        out.drawn.push_back(entry.first);
        out.drawn.push_back(entry.first + 1);
    }
    picture.outputs.push_back(out);
}

// Draws the sheet that LayoutBlocks set up, and needs its Output as the first of the picture.
// Frames that no block element claims are left unpainted.
void DrawBlocks(const Description& d, const Picture& picture, const std::string& dataFolder)
{
    const Output& out = picture.outputs[0];
    const Node& types = Helper(d, picture.node, "blocktypes", "types");
    const Palette palette = PaletteOf(d, picture.node, types);
    const double s = out.frameWidth;
    Canvas canvas(out.frameWidth * out.columns, out.frameHeight * out.rows);
    for (const auto& entry : BlockTable(types, out.FrameCount()))
        for (int highlight = 0; highlight < 2; ++highlight)
        {
            const int frame = entry.first + highlight;
            cairo_save(canvas.cr);
            // Frames count along the rows. With 8 columns of 32 pixels, frame 10 is in column 2 of
            // row 1 and starts at (64, 32). The row relies on integer division.
            cairo_translate(canvas.cr, (frame % out.columns) * s, (frame / out.columns) * s);
            // Keeps strokes and glows from spilling into the neighbouring frames. The restore
            // below lifts both the clip and the shift, and resets line settings the look has
            // changed.
            cairo_rectangle(canvas.cr, 0, 0, s, s);
            cairo_clip(canvas.cr);
            DrawBlock(canvas.cr, s, entry.second, palette, highlight == 1);
            cairo_restore(canvas.cr);
        }
    WritePng(canvas, dataFolder + "/" + out.path);
}

// ---- Overlays ----

void LayoutOverlay(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    // Up to 512: the water's pictures are as wide as the board.
    out.frameWidth = node.Int("width", 4, 512);
    out.frameHeight = node.Int("height", 4, 512);
    // A strip is a single row, so its frame count is its number of columns.
    out.columns = node.Int("frames", 1, 64);
    const std::string effect = node.Text("effect");
    // These names must match the branches of DrawOverlayFrame, whose last branch is the fuse: a
    // name let through without a branch of its own would be drawn as a fuse.
    if (effect != "scramble" && effect != "gravity" && effect != "warp" && effect != "slime" && effect != "ice" &&
        effect != "fuse" && effect != "web" && effect != "watertop" && effect != "waterdepth")
        node.Fail("\"effect\" is scramble, gravity, warp, slime, ice, fuse, web, watertop or waterdepth");
    // The slime divides by a quarter of the frame count. As a multiple of 4 that is at least 1, so
    // the division by zero that 1 to 3 frames would cause cannot happen.
    if (effect == "slime" && out.columns % 4 != 0)
        node.Fail("the slime strip holds the same number of frames for each of four directions");
    // Unlike a block sheet, a strip has no empty frames.
    for (int i = 0; i < out.columns; ++i)
        out.drawn.push_back(i);
    picture.outputs.push_back(out);
}

// Draws one step of an effect into the area from (0, 0) to (w, h). The frame runs from 0 to frames
// - 1.
void DrawOverlayFrame(cairo_t* cr, const std::string& effect, double w, double h, int frame, int frames)
{
    // The position in the loop, from 0 up to but not including 1. The moving loops are built so
    // that t = 1 would look like t = 0, which lets the last frame run into the first; the slime is
    // the exception, as it grows.
    const double t = static_cast<double>(frame) / frames;
    const double cx = w / 2, cy = h / 2, s = std::min(w, h);
    if (effect == "scramble")
    {
        // Three arrows chasing each other round the block.
        cairo_set_line_width(cr, s * 0.08);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int k = 0; k < 3; ++k)
        {
            // In one loop the arrows advance only a third of a turn, to where the next arrow
            // began. With 6 frames that is 20 degrees a frame, and after 120 degrees the picture
            // repeats.
            const double a0 = t * 2 * PI / 3 + k * 2 * PI / 3, a1 = a0 + 1.3;
            const double r = s * 0.4;
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, r, a0, a1);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
            cairo_stroke(cr);
            const double ax = cx + r * std::cos(a1), ay = cy + r * std::sin(a1);
            const double tx = -std::sin(a1), ty = std::cos(a1);
            cairo_move_to(cr, ax + tx * s * 0.14, ay + ty * s * 0.14);
            cairo_line_to(cr, ax + ty * s * 0.1, ay - tx * s * 0.1);
            cairo_line_to(cr, ax - ty * s * 0.1, ay + tx * s * 0.1);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }
    else if (effect == "gravity")
    {
        // Chevrons sliding down, fading in at the top and out at the bottom.
        for (int k = 0; k < 2; ++k)
        {
            // The two chevrons are half a loop apart. At t = 0 one is at 0.15 h and invisible, the
            // other at 0.5 h and at its strongest. The jump from bottom to top happens where the
            // sine is 0, so it does not show.
            const double phase = std::fmod(t + k * 0.5, 1.0);
            const double y = h * (0.15 + 0.7 * phase);
            const double alpha = std::sin(phase * PI) * 0.9;
            cairo_move_to(cr, cx - s * 0.3, y - s * 0.12);
            cairo_line_to(cr, cx, y + s * 0.12);
            cairo_line_to(cr, cx + s * 0.3, y - s * 0.12);
            cairo_set_line_width(cr, s * 0.1);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_source_rgba(cr, 1, 1, 1, alpha);
            cairo_stroke(cr);
        }
    }
    else if (effect == "warp")
    {
        // A turning spiral of light.
        cairo_save(cr);
        // Moving the origin to the centre first makes the rotation turn the swirl in place.
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, t * 2 * PI);
        cairo_set_source_rgba(cr, 0.95, 0.85, 1, 0.55);
        SymbolPath(cr, "swirl", 0, 0, s * 1.05);
        cairo_fill(cr);
        // This adds to the rotation already set, so the smaller swirl stays half a turn away from
        // the larger one as both spin.
        cairo_rotate(cr, PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        SymbolPath(cr, "swirl", 0, 0, s * 0.8);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    else if (effect == "slime")
    {
        // Six steps of slime spreading in from one side: up, right, down, left.
        const int steps = frames / 4;
        // The frames come in four equal runs, one per side. With 24 frames there are 6 steps each,
        // so frame 13 is the second step of direction 2 and has grown to 2/6.
        const int direction = frame / steps;
        // Adding 1 makes the first step show some slime already and lets the last one reach the
        // full 1.
        const double grow = (frame % steps + 1.0) / steps;
        cairo_save(cr);
        // Turns the drawing about the frame's centre, so that the shape below is only ever built
        // growing from the top edge.
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, direction * PI / 2);
        cairo_translate(cr, -cx, -cy);
        const double reach = h * grow;
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, 0);
        const int lobes = 4;
        // The path has gone along the top from left to right, so the ragged edge runs back from
        // right to left to keep the outline from crossing itself.
        for (int k = lobes; k >= 0; --k)
        {
            const double x = w * k / lobes;
            // The sine depends only on the point, not on the frame, so the edge keeps its shape
            // while it grows. Its depth stays between half and all of the reach: the middle point
            // is at about 0.51 and the right one at nearly 1.
            const double y = reach * (0.75 + 0.25 * std::sin(k * 1.7 + 1));
            cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.42, 0.78, 0.24, 0.9);
        // Keeps the path, so the outline can be stroked over the same shape.
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.2, 0.45, 0.1, 0.9);
        cairo_set_line_width(cr, std::max(1.0, s * 0.04));
        cairo_stroke(cr);
        cairo_arc(cr, w * 0.3, reach * 0.35, s * 0.06, 0, 2 * PI);
        cairo_set_source_rgba(cr, 0.85, 1, 0.7, 0.7);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    else if (effect == "ice")
    {
        // Ice, web and waterdepth do not use the loop position, so the frames of such a strip all
        // look alike. The inset of 1 pixel leaves room for the outer half of the border, which is
        // 0.96 pixels for a 32 pixel frame.
        RoundedRect(cr, 1, 1, w - 2, h - 2, s * 0.18);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.9, 0.97, 1, 0.75);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.55, 0.8, 0.98, 0.55);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_set_line_width(cr, std::max(1.0, s * 0.06));
        cairo_stroke(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, std::max(1.0, s * 0.05));
        cairo_move_to(cr, w * 0.22, h * 0.5);
        cairo_line_to(cr, w * 0.5, h * 0.22);
        cairo_move_to(cr, w * 0.3, h * 0.72);
        cairo_line_to(cr, w * 0.74, h * 0.28);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_stroke(cr);
    }
    else if (effect == "web")
    {
        // A spider web over the whole picture: spokes from the middle and
        // sagging rings between them, pale silk with a faint grey shadow.
        const int spokes = 8;
        const double r = s * 0.5;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int pass = 0; pass < 2; ++pass)
        {
            // The shadow pass is shifted by a hundredth of the size and drawn first, so the silk
            // lies on top of it.
            const double off = pass == 0 ? s * 0.01 : 0;
            if (pass == 0)
                cairo_set_source_rgba(cr, 0.15, 0.15, 0.2, 0.45);
            else
                cairo_set_source_rgba(cr, 0.96, 0.96, 1, 0.92);
            cairo_set_line_width(cr, std::max(1.0, s * 0.018));
            for (int k = 0; k < spokes; ++k)
            {
                // The small turn of 0.2 keeps the spokes, 45 degrees apart, from lying exactly
                // level or upright.
                const double a = k * 2 * PI / spokes + 0.2;
                cairo_move_to(cr, cx + off, cy + off);
                // At 1.42 times half the side the spokes pass the corners of a square frame, which
                // are about 1.414 times half the side away; the clip cuts off the rest.
                cairo_line_to(cr, cx + off + std::cos(a) * r * 1.42, cy + off + std::sin(a) * r * 1.42);
            }
            cairo_stroke(cr);
            cairo_set_line_width(cr, std::max(1.0, s * 0.012));
            for (int ring = 1; ring <= 5; ++ring)
            {
                const double rr = r * ring / 5.0;
                for (int k = 0; k < spokes; ++k)
                {
                    const double a0 = k * 2 * PI / spokes + 0.2, a1 = a0 + 2 * PI / spokes;
                    const double x0 = cx + off + std::cos(a0) * rr, y0 = cy + off + std::sin(a0) * rr;
                    const double x1 = cx + off + std::cos(a1) * rr, y1 = cy + off + std::sin(a1) * rr;
                    // The point between two spokes is pulled in to 0.82 of the ring's radius, and
                    // the curve bends towards it. Halfway it passes at about 0.885 of the radius,
                    // where a straight thread would be at 0.92, which gives the sag.
                    const double am = (a0 + a1) / 2, sag = rr * 0.82;
                    const double mx = cx + off + std::cos(am) * sag, my = cy + off + std::sin(am) * sag;
                    // Only the first piece sets a starting point; the others continue from the end
                    // of the one before, so the ring is a single closed line.
                    if (k == 0)
                        cairo_move_to(cr, x0, y0);
                    cairo_curve_to(cr, (x0 + mx) / 2, (y0 + my) / 2, (mx + x1) / 2, (my + y1) / 2, x1, y1);
                }
                cairo_close_path(cr);
            }
            cairo_stroke(cr);
        }
    }
    else if (effect == "watertop")
    {
        // The surface of the water at the top of the picture: waves that
        // travel one wave length per loop, foam on the crests, water below.
        const double len = w / 4;
        // Four whole waves fit the width, so the left and right edges meet at the same height and
        // copies side by side join up. With a width of 256 and 8 frames a wave is 64 pixels and
        // moves 8 pixels a frame.
        const double shift = t * len;
        // The surface swings between 0.06 h and 0.26 h, so the crests stay inside the picture.
        const double level = h * 0.16, swell = h * 0.1;
        cairo_move_to(cr, 0, h);
        for (double x = 0; x <= w + 0.5; x += 2)
            cairo_line_to(cr, x, level + swell * std::sin(2 * PI * (x + shift) / len));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.35, 0.7, 0.98, 0.8);
        // The same colour and opacity as the top of waterdepth, so a picture of that placed below
        // continues without a visible step.
        cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.4, 0.82, 0.72);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // The fill used up the path, so the surface is traced again, this time as an open line:
        // the foam must not run down the sides and along the bottom.
        for (double x = 0; x <= w + 0.5; x += 2)
        {
            const double y = level + swell * std::sin(2 * PI * (x + shift) / len);
            if (x == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_set_source_rgba(cr, 0.92, 0.98, 1, 0.95);
        cairo_set_line_width(cr, std::max(1.0, h * 0.08));
        cairo_stroke(cr);
    }
    else if (effect == "waterdepth")
    {
        // The body of water under the surface: blue, darker with depth, with a few light streaks.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
        // Must stay equal to the last colour of the watertop gradient.
        cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.4, 0.82, 0.72);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.03, 0.16, 0.45, 0.85);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_set_source_rgba(cr, 0.7, 0.9, 1, 0.12);
        cairo_set_line_width(cr, std::max(1.0, w * 0.01));
        for (int k = 0; k < 6; ++k)
        {
            // The streaks start from 0.1 w to 0.9 w and lean left by 0.08 w, so the first one ends
            // at 0.02 w and still lies inside the picture.
            const double x = w * (0.1 + 0.16 * k);
            cairo_move_to(cr, x, h * 0.05);
            cairo_line_to(cr, x - w * 0.08, h * 0.95);
        }
        cairo_stroke(cr);
    }
    else // fuse
    {
        // A short cord with a spark that flickers between sizes.
        cairo_move_to(cr, w * 0.1, h * 0.95);
        // The cord ends at half the height, just below the spark's centre at 0.45 h, so the glow
        // drawn later covers its end.
        cairo_curve_to(cr, w * 0.2, h * 0.6, w * 0.45, h * 0.7, w * 0.5, h * 0.5);
        cairo_set_source_rgba(cr, 0.45, 0.33, 0.2, 1);
        cairo_set_line_width(cr, std::max(1.0, s * 0.12));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        // Swings between 0.5 and 1, twice per loop; a whole number of swings is what makes the
        // loop close. The spark's radius therefore runs from 0.16 s to 0.32 s.
        const double flicker = 0.75 + 0.25 * std::sin(t * 2 * PI * 2 + 0.4);
        const double r = s * 0.32 * flicker;
        cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.5, h * 0.45, 0, w * 0.5, h * 0.45, r);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.4, 1, 0.75, 0.2, 0.95);
        // The outer stop is transparent, so the glow fades out at the edge of the disc instead of
        // ending in a hard line.
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.3, 0, 0);
        cairo_arc(cr, w * 0.5, h * 0.45, r, 0, 2 * PI);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_set_source_rgba(cr, 1, 0.95, 0.6, 0.9);
        cairo_set_line_width(cr, std::max(0.8, s * 0.05));
        for (int k = 0; k < 4; ++k)
        {
            // The four rays turn by half a turn per loop. As they are a quarter turn apart, the
            // end position looks the same as the start.
            const double a = t * PI + k * PI / 2;
            cairo_move_to(cr, w * 0.5 + std::cos(a) * r * 0.5, h * 0.45 + std::sin(a) * r * 0.5);
            cairo_line_to(cr, w * 0.5 + std::cos(a) * r * 1.3, h * 0.45 + std::sin(a) * r * 1.3);
        }
        cairo_stroke(cr);
    }
}

// Draws the strip from left to right, using the Output that LayoutOverlay stored first. The canvas
// is one frame high, whatever number of rows the Output holds.
void DrawOverlay(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Output& out = picture.outputs[0];
    const std::string effect = picture.node.Text("effect");
    Canvas canvas(out.frameWidth * out.columns, out.frameHeight);
    for (int frame = 0; frame < out.columns; ++frame)
    {
        cairo_save(canvas.cr);
        // Frame 3 of a strip 32 pixels wide starts at 96. The shift and the clip are undone after
        // each frame, so they do not add up.
        cairo_translate(canvas.cr, frame * out.frameWidth, 0);
        cairo_rectangle(canvas.cr, 0, 0, out.frameWidth, out.frameHeight);
        cairo_clip(canvas.cr);
        DrawOverlayFrame(canvas.cr, effect, out.frameWidth, out.frameHeight, frame, out.columns);
        cairo_restore(canvas.cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}
} // namespace

// Draws a single plain block without any description, for use outside this namespace. It builds a
// palette of one colour, so the index is 0, and keeps the default corner radius. The block fills a
// square of the given size at the context's current origin, which the caller sets. Unlike
// PaletteOf, it does not check the glyph's name.
void DrawPlainBlock(cairo_t* cr, double size, const Colour& colour, const std::string& glyph)
{
    Palette palette;
    palette.colours.push_back(colour);
    palette.glyphs.push_back(glyph);
    palette.style = "soft";
    Look look;
    look.name = "plain";
    look.colour = 0;
    DrawBlock(cr, size, look, palette, false);
}

// Ties the family's name to its two steps. The draw function depends on what the layout function
// stored in the picture, so they have to be kept as a pair.
const Family g_Blocks = {"blocks", &LayoutBlocks, &DrawBlocks};
const Family g_Overlay = {"overlay", &LayoutOverlay, &DrawOverlay};
} // namespace Art
