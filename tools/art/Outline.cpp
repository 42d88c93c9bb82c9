// The pieces of the puzzle hint's outline: short lines of light that meet at
// the corners of cells. A piece is drawn with its arms running from its centre
// to the sides named (up, down, left, right), a glow behind a bright core.
#include <algorithm>
#include <string>

#include "Families.h"
#include "Paint.h"

namespace Art
{
namespace
{
bool IsArm(const std::string& word) { return word == "up" || word == "down" || word == "left" || word == "right"; }

void LayoutOutline(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    out.frameWidth = node.Int("width", 4, 256);
    out.frameHeight = node.Int("height", 4, 256);
    const std::vector<std::string> arms = node.Words("arms");
    if (arms.empty())
        node.Fail("an outline piece needs at least one arm");
    for (const std::string& arm : arms)
        if (!IsArm(arm))
            node.Fail("unknown arm \"" + arm + "\" (up, down, left, right)");
    ColourOf(node, "colour");
    node.Real("thickness", 1.0, 16.0, 3.0);
    out.drawn.push_back(0);
    picture.outputs.push_back(out);
}

void DrawOutline(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    const double w = out.frameWidth, h = out.frameHeight;
    const double cx = w / 2, cy = h / 2;
    const Colour colour = ColourOf(node, "colour");
    const double thickness = node.Real("thickness", 1.0, 16.0, 3.0);
    Canvas canvas(out.frameWidth, out.frameHeight);
    cairo_t* cr = canvas.cr;
    const auto path = [&]() {
        for (const std::string& arm : node.Words("arms"))
        {
            cairo_move_to(cr, cx, cy);
            if (arm == "up")
                cairo_line_to(cr, cx, 0);
            else if (arm == "down")
                cairo_line_to(cr, cx, h);
            else if (arm == "left")
                cairo_line_to(cr, 0, cy);
            else
                cairo_line_to(cr, w, cy);
        }
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The glow: wider, fainter strokes under the core.
    for (int i = 3; i >= 1; --i)
    {
        path();
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, 0.18);
        cairo_set_line_width(cr, thickness + 2.0 * i);
        cairo_stroke(cr);
    }
    path();
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, 1.0);
    cairo_set_line_width(cr, thickness);
    cairo_stroke(cr);
    path();
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.8);
    cairo_set_line_width(cr, std::max(1.0, thickness / 3.0));
    cairo_stroke(cr);
    WritePng(canvas, dataFolder + "/" + out.path);
}
} // namespace

const Family g_Outline = {"outline", &LayoutOutline, &DrawOutline};
} // namespace Art
