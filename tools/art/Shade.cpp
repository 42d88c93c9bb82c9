// Flat sheets of one see-through colour, such as a darkness over the whole
// screen, optionally with a soft round hole in the middle: fully clear inside
// the inner radius, rising to the sheet's alpha at the rim of the largest
// disc that fits, and the sheet's alpha beyond it. A hole sheet read for its
// alpha is a flashlight mask.
#include <algorithm>
#include <string>

#include "Families.h"
#include "Paint.h"

namespace Art
{
namespace
{
void LayoutShade(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    out.frameWidth = node.Int("width", 1, 2048);
    out.frameHeight = node.Int("height", 1, 2048);
    ColourOf(node, "colour");
    const std::string hole = node.Text("hole", "no");
    if (hole != "yes" && hole != "no")
        node.Fail("hole is yes or no");
    node.Real("inner", 0.0, 0.99, 0.0);
    out.drawn.push_back(0);
    picture.outputs.push_back(out);
}

void DrawShade(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    const Colour colour = ColourOf(node, "colour");
    Canvas canvas(out.frameWidth, out.frameHeight);
    cairo_t* cr = canvas.cr;
    if (node.Text("hole", "no") == "yes")
    {
        const double cx = out.frameWidth / 2.0, cy = out.frameHeight / 2.0;
        const double rim = std::min(cx, cy);
        const double inner = rim * node.Real("inner", 0.0, 0.99, 0.0);
        cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, inner, cx, cy, rim);
        cairo_pattern_add_color_stop_rgba(pattern, 0.0, colour.r, colour.g, colour.b, 0.0);
        cairo_pattern_add_color_stop_rgba(pattern, 1.0, colour.r, colour.g, colour.b, colour.a);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
    }
    else
    {
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
        cairo_paint(cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}
} // namespace

const Family g_Shade = {"shade", &LayoutShade, &DrawShade};
} // namespace Art
