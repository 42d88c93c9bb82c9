// The prize wheel's pictures: the wedges (slices of the wheel, each in three
// looks: plain, lit and dimmed), the wheel's back disc with its pegs, and
// strips of short texts, one frame each (the coin amounts on the wedges).
#include <algorithm>
#include <cmath>
#include <string>

#include "Families.h"
#include "Paint.h"

namespace Art
{
namespace
{
// Each kind of picture has a layout step that reads and checks the node and fixes frame size and
// grid, and a draw step that reads the node again, paints the frames onto one canvas and writes it
// out. Drawing relies on the output recorded by layout. Defaults and bounds appear in both steps
// and have to agree. The wedge's frame width and its outline both derive from the slice angle; at
// 20 degrees, 18 slices fill the circle, which matches the disc's default number of pegs.
const double PI = 3.14159265358979323846;
// A wedge is a slice of this many degrees.
const double SLICE_DEGREES = 20.0;

// The slice is widest at the rim, where its chord is 2r times the sine of half the angle. Radius
// 200 gives 69.46, rounded up to 70 so that the corners are not cut off.
int WedgeWidth(int radius) { return static_cast<int>(std::ceil(2.0 * radius * std::sin(SLICE_DEGREES / 2 * PI / 180))); }

void LayoutWedge(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    const int radius = node.Int("radius", 40, 400);
    out.frameWidth = WedgeWidth(radius);
    // The frame is exactly one radius high, and DrawWedge takes the radius back from this height.
    out.frameHeight = radius;
    out.columns = 3;
    // The three frames match the looks table and the loop in DrawWedge.
    out.drawn = {0, 1, 2};
    ColourOf(node, "colour");
    if (node.Has("symbol") && !IsSymbol(node.Text("symbol")))
        node.Fail("unknown symbol \"" + node.Text("symbol") + "\"");
    // The symbol colour is optional; DrawWedge falls back to white.
    if (node.Has("symbolcolour"))
        ColourOf(node, "symbolcolour");
    node.Real("textsize", 4, 80, 16);
    picture.outputs.push_back(out);
}

// The slice with its tip at the frame's bottom middle.
void SlicePath(cairo_t* cr, double w, double r)
{
    const double half = SLICE_DEGREES / 2 * PI / 180;
    cairo_move_to(cr, w / 2, r);
    // Cairo's angles grow clockwise on the screen from the right, so -PI / 2 points up and the arc
    // runs from -100 to -80 degrees. The arc call joins the tip to the arc's start by itself, and
    // closing the path adds the other side. The half pixel keeps the arc off the frame's top edge.
    cairo_arc(cr, w / 2, r, r - 0.5, -PI / 2 - half, -PI / 2 + half);
    cairo_close_path(cr);
}

void DrawWedge(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    const Colour base = ColourOf(node, "colour");
    const Colour symbolColour = ColourOf(node, "symbolcolour", Colour{1, 1, 1, 1});
    const double textSize = node.Real("textsize", 4, 80, 16);
    const std::string font = node.Text("font", "DejaVuSans-Bold.ttf");
    const double w = out.frameWidth, r = out.frameHeight;
    Canvas canvas(out.frameWidth * out.columns, out.frameHeight);
    cairo_t* cr = canvas.cr;
    // Plain, lit, dimmed.
    const Colour looks[3] = {base, Lighter(base, 0.45), Mix(Darker(base, 0.45), Grey(base), 0.5)};
    for (int frame = 0; frame < 3; ++frame)
    {
        const Colour c = looks[frame];
        cairo_save(cr);
        cairo_translate(cr, frame * w, 0);
        SlicePath(cr, w, r);
        // The gradient is centred on the tip, so the shade runs from dark at the hub to light at
        // the rim.
        cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, r, 0, w / 2, r, r);
        const Colour inner = Darker(c, 0.25), outer = Lighter(c, 0.15);
        cairo_pattern_add_color_stop_rgba(g, 0, inner.r, inner.g, inner.b, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, outer.r, outer.g, outer.b, 1);
        cairo_set_source(cr, g);
        // The path is kept for the edge line, which is brighter and twice as wide on the lit
        // frame.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        SetColour(cr, frame == 1 ? Colour{1, 0.95, 0.6, 1} : Colour{0.79, 0.64, 0.15, 1});
        cairo_set_line_width(cr, frame == 1 ? 3 : 1.5);
        cairo_stroke(cr);
        // On the dimmed frame the symbol and label are greyed here and also made see-through
        // below.
        const Colour ink = frame == 2 ? Mix(symbolColour, Grey(symbolColour), 0.6) : symbolColour;
        if (node.Has("symbol"))
        {
            SetColour(cr, frame == 2 ? WithAlpha(ink, 0.6) : ink);
            // With radius 200 and width 70 the symbol is 43.4 in size, centred 32 pixels below the
            // top, where the slice is about 59 wide.
            SymbolPath(cr, node.Text("symbol"), w / 2, r * 0.16, w * 0.62);
            cairo_fill(cr);
        }
        if (node.Has("label"))
        {
            // The label reads from the rim toward the hub.
            cairo_save(cr);
            // After the quarter turn the text's x axis points down the slice, so text centred on
            // the new origin sits halfway between rim and hub.
            cairo_translate(cr, w / 2, r * 0.5);
            cairo_rotate(cr, PI / 2);
            SetColour(cr, frame == 2 ? WithAlpha(ink, 0.6) : ink);
            TextPath(cr, font, textSize, node.Text("label"), 0, 0);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}

void LayoutDisc(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    // Twice a whole radius is even, so the centre falls on a whole pixel coordinate.
    out.frameWidth = out.frameHeight = 2 * node.Int("radius", 40, 400);
    out.drawn = {0};
    ColourOf(node, "fill");
    ColourOf(node, "rim");
    node.Int("pegs", 0, 72, 18);
    picture.outputs.push_back(out);
}

void DrawDisc(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    const Colour fill = ColourOf(node, "fill");
    const Colour rim = ColourOf(node, "rim");
    const int pegs = node.Int("pegs", 0, 72, 18);
    const double r = out.frameWidth / 2.0;
    Canvas canvas(out.frameWidth, out.frameHeight);
    cairo_t* cr = canvas.cr;
    cairo_arc(cr, r, r, r - 1, 0, 2 * PI);
    SetColour(cr, rim);
    cairo_fill(cr);
    // The smaller disc covers all but a ring of the rim colour. At radius 200 the rim ends at 199
    // and the fill at 190; pegs of radius 4 centred at 195 fit between them.
    cairo_arc(cr, r, r, r * 0.95, 0, 2 * PI);
    SetColour(cr, fill);
    cairo_fill(cr);
    // Pegs between the wedges: the pointer ticks over them.
    for (int k = 0; k < pegs; ++k)
    {
        // The half step puts pegs on either side of the top, not at it. With 18 pegs the step is
        // 20 degrees and the first stands 10 degrees right of the top. With no pegs the loop never
        // runs, so there is no division by zero.
        const double a = -PI / 2 + (k + 0.5) * 2 * PI / pegs;
        cairo_arc(cr, r + std::cos(a) * r * 0.975, r + std::sin(a) * r * 0.975, r * 0.02, 0, 2 * PI);
        SetColour(cr, Lighter(rim, 0.5));
        cairo_fill(cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}

void LayoutLabels(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    out.frameWidth = node.Int("width", 8, 512);
    out.frameHeight = node.Int("height", 8, 512);
    const int count = static_cast<int>(node.children.size());
    if (count == 0)
        node.Fail("a label strip needs at least one <label>");
    // Long strips wrap into rows, so that no picture grows past what a texture holds.
    out.columns = std::min(count, node.Int("columns", 1, 64, count));
    // Division rounded up: 10 labels in 4 columns need 3 rows. The check for an empty strip above
    // keeps the column count from being zero.
    out.rows = (count + out.columns - 1) / out.columns;
    if (out.frameWidth * out.columns > 2048 || out.frameHeight * out.rows > 2048)
        node.Fail("a label strip wider or taller than 2048 pixels; give fewer columns");
    // The loop variable must stay a reference, because the frame number is worked out from the
    // label's address within the children.
    for (const Node& label : node.children)
    {
        if (label.name != "label")
            label.Fail("a label strip holds <label text=\"...\"> elements");
        // An empty text leaves its frame clear.
        if (!label.Text("text", "").empty())
            out.drawn.push_back(static_cast<int>(&label - &node.children[0]));
    }
    ColourOf(node, "colour");
    node.Real("textsize", 4, 200, 20);
    picture.outputs.push_back(out);
}

void DrawLabels(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    const Colour colour = ColourOf(node, "colour");
    const double size = node.Real("textsize", 4, 200, 20);
    const std::string font = node.Text("font", "DejaVuSans-Bold.ttf");
    Canvas canvas(out.frameWidth * out.columns, out.frameHeight * out.rows);
    cairo_t* cr = canvas.cr;
    // Empty labels are skipped but still use up their index, so later texts keep the frame numbers
    // that layout recorded.
    for (size_t i = 0; i < node.children.size(); ++i)
    {
        const std::string text = node.children[i].Text("text", "");
        if (text.empty())
            continue;
        // Frames fill row by row. With 4 columns of 60 by 20 frames, label 6 lands in column 2 of
        // row 1, centred on (150, 30).
        const int column = static_cast<int>(i) % out.columns, row = static_cast<int>(i) / out.columns;
        const double cx = (column + 0.5) * out.frameWidth, cy = (row + 0.5) * out.frameHeight;
        // The shadow is filled before the text's own path is built, since filling clears the path;
        // the two would otherwise share one colour.
        TextPath(cr, font, size, text, cx + 1, cy + 1.5);
        SetColour(cr, Colour{0, 0, 0, 0.6});
        cairo_fill(cr);
        TextPath(cr, font, size, text, cx, cy);
        SetColour(cr, colour);
        cairo_fill(cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}
} // namespace

const Family g_Wedge = {"wedge", &LayoutWedge, &DrawWedge};
const Family g_Disc = {"disc", &LayoutDisc, &DrawDisc};
const Family g_Labels = {"labels", &LayoutLabels, &DrawLabels};
} // namespace Art
