// The avatar: a round bomb-like head over a short body with feet, in one of
// sixteen colours, its eyes, the fuse on top of a bare head, the shop's
// mannequin and the outfit pieces (hats, masks, shirts and a hood worn over
// the head and under the hat), coloured per set and marked with the set.
//
// Every piece is drawn in the large figure's units and scaled for the small
// one, so both sizes line up with the places the outfit scenes give them.
#include <algorithm>
#include <cmath>
#include <string>

#include "Families.h"
#include "Paint.h"

namespace Art
{
namespace
{
const double SMALL_SCALE = 0.24;

struct Kind
{
    const char* name;
    int width, height; // in large units
    int frames;
};

const Kind KINDS[] = {
    {"body", 150, 82, 1},  {"head", 124, 200, 1},   {"fuse", 24, 40, 1},    {"empty", 150, 270, 1},
    {"eyes", 70, 34, 8},   {"mannequin", 150, 270, 1}, {"hat", 120, 80, 1},
    {"mask", 90, 56, 1},   {"hood", 150, 150, 1},   {"shirt", 165, 74, 1},
};

const Kind& KindOf(const Node& node)
{
    const std::string& name = node.Text("kind");
    for (const Kind& kind : KINDS)
        if (name == kind.name)
            return kind;
    node.Fail("unknown kind '" + name + "'");
}

double ScaleOf(const Node& node)
{
    const std::string size = node.Text("size", "large");
    if (size == "large")
        return 1.0;
    if (size == "small")
        return SMALL_SCALE;
    node.Fail("size is large or small: '" + size + "'");
}

int Scaled(int units, double scale) { return std::max(1, static_cast<int>(std::ceil(units * scale))); }

void LayoutAvatar(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    const Kind& kind = KindOf(node);
    const double scale = ScaleOf(node);
    Output out;
    out.path = node.Text("out");
    out.frameWidth = Scaled(kind.width, scale);
    out.frameHeight = Scaled(kind.height, scale);
    out.columns = kind.frames;
    // The figure's frame only gives it its size: it stays transparent.
    if (std::string(kind.name) != "empty")
        for (int i = 0; i < kind.frames; ++i)
            out.drawn.push_back(i);
    ColourOf(node, "colour", Colour{0.5, 0.5, 0.5, 1});
    node.Text("mark", "");
    picture.outputs.push_back(out);
}

// A fill from a lighter top-left to a darker bottom-right, and a dark rim.
void ShadedFill(cairo_t* cr, const Colour& c, double x0, double y0, double x1, double y1)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, Lighter(c, 0.35).r, Lighter(c, 0.35).g, Lighter(c, 0.35).b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 0.55, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 1, Darker(c, 0.35).r, Darker(c, 0.35).g, Darker(c, 0.35).b, c.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, Darker(c, 0.55));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void Mark(cairo_t* cr, const std::string& mark, double cx, double cy, double size)
{
    if (mark.empty())
        return;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
    TextPath(cr, "DejaVuSans-Bold.ttf", size, mark, cx, cy);
    cairo_fill(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void DrawBody(cairo_t* cr, const Colour& c)
{
    for (double x : {50.0, 100.0})
    {
        Ellipse(cr, x, 70, 24, 10);
        ShadedFill(cr, Darker(c, 0.25), x - 24, 60, x + 24, 80);
    }
    for (double x : {16.0, 134.0})
    {
        Ellipse(cr, x, 26, 13, 13);
        ShadedFill(cr, c, x - 13, 13, x + 13, 39);
    }
    RoundedRect(cr, 26, 2, 98, 62, 24);
    ShadedFill(cr, c, 26, 2, 124, 64);
}

void DrawHead(cairo_t* cr, const Colour& c)
{
    Ellipse(cr, 62, 130, 60, 60);
    ShadedFill(cr, c, 10, 75, 110, 185);
    Ellipse(cr, 42, 100, 16, 10);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

void DrawFuse(cairo_t* cr, const Colour& c)
{
    RoundedRect(cr, 4, 28, 16, 12, 3);
    ShadedFill(cr, Darker(c, 0.3), 4, 28, 20, 40);
    cairo_move_to(cr, 12, 28);
    cairo_curve_to(cr, 8, 20, 17, 16, 13, 8);
    cairo_set_source_rgba(cr, 0.35, 0.25, 0.15, 1);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_pattern_t* spark = cairo_pattern_create_radial(13, 7, 0, 13, 7, 7);
    cairo_pattern_add_color_stop_rgba(spark, 0, 1, 1, 0.8, 1);
    cairo_pattern_add_color_stop_rgba(spark, 0.5, 1, 0.7, 0.1, 0.9);
    cairo_pattern_add_color_stop_rgba(spark, 1, 1, 0.4, 0, 0);
    cairo_set_source(cr, spark);
    cairo_arc(cr, 13, 7, 7, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(spark);
}

// Frame 0 at rest, 1 a blink, 2 to 7 glances.
void DrawEyes(cairo_t* cr, int frame)
{
    const double glance[8][2] = {{0, 0}, {0, 0}, {-5, 0}, {5, 0}, {0, -4}, {0, 4}, {-4, -3}, {4, -3}};
    for (double cx : {20.0, 50.0})
    {
        if (frame == 1)
        {
            // Closed lids, thick enough to read on the small figure.
            Ellipse(cr, cx, 19, 12, 5);
            cairo_set_source_rgba(cr, 0.1, 0.1, 0.14, 1);
            cairo_fill(cr);
            continue;
        }
        Ellipse(cr, cx, 17, 12, 15);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.1, 0.1, 0.14, 1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        Ellipse(cr, cx + glance[frame][0], 19 + glance[frame][1], 5.5, 7);
        cairo_fill(cr);
        Ellipse(cr, cx + glance[frame][0] - 2, 16 + glance[frame][1], 1.8, 1.8);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    }
}

// A dress form where the figure stands: an oval head, a neck, a torso and a stand.
void DrawMannequin(cairo_t* cr)
{
    const Colour wood{0.55, 0.42, 0.3, 1}, cloth{0.86, 0.83, 0.76, 1};
    RoundedRect(cr, 40, 258, 70, 10, 5);
    ShadedFill(cr, wood, 40, 258, 110, 268);
    cairo_rectangle(cr, 71, 230, 8, 30);
    ShadedFill(cr, wood, 71, 230, 79, 260);
    RoundedRect(cr, 28, 186, 94, 50, 20);
    ShadedFill(cr, cloth, 28, 186, 122, 236);
    cairo_rectangle(cr, 66, 168, 18, 22);
    ShadedFill(cr, cloth, 66, 168, 84, 190);
    Ellipse(cr, 75, 130, 52, 52);
    ShadedFill(cr, cloth, 23, 78, 127, 182);
}

void DrawHat(cairo_t* cr, const Colour& c, bool trim, const std::string& mark)
{
    RoundedRect(cr, 30, 8, 60, 62, 14);
    ShadedFill(cr, c, 30, 8, 90, 70);
    if (trim)
    {
        cairo_rectangle(cr, 31, 48, 58, 10);
        cairo_set_source_rgba(cr, 0.98, 0.8, 0.2, 1);
        cairo_fill(cr);
    }
    Ellipse(cr, 60, 68, 58, 10);
    ShadedFill(cr, Darker(c, 0.15), 2, 58, 118, 78);
    Mark(cr, mark, 60, 30, 26);
}

void DrawMask(cairo_t* cr, const Colour& c, bool trim, const std::string& mark)
{
    RoundedRect(cr, 4, 6, 82, 42, 18);
    Ellipse(cr, 30, 27, 12, 14);
    Ellipse(cr, 60, 27, 12, 14);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    ShadedFill(cr, c, 4, 6, 86, 48);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (trim)
    {
        for (double cx : {30.0, 60.0})
            Ellipse(cr, cx, 27, 14, 16);
        cairo_set_source_rgba(cr, 0.98, 0.8, 0.2, 1);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    Mark(cr, mark, 45, 45, 14);
}

// A hood with a spiky edge around the face, worn over the head and under the hat.
void DrawHood(cairo_t* cr, const Colour& c, const std::string& mark)
{
    const int points = 14;
    for (int i = 0; i <= 2 * points; ++i)
    {
        const double a = M_PI * i / points;
        const double r = i % 2 ? 62 : 74;
        const double x = 75 + r * std::cos(a), y = 75 + r * std::sin(a);
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    Ellipse(cr, 75, 80, 48, 46);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    ShadedFill(cr, c, 0, 0, 150, 150);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Mark(cr, mark, 14, 80, 14);
}

void DrawShirt(cairo_t* cr, const Colour& c, bool trim, const std::string& mark)
{
    // Drawn narrow and stretched to the trunk's width.
    cairo_scale(cr, 1.5, 1);
    cairo_move_to(cr, 30, 4);
    cairo_line_to(cr, 42, 4);
    cairo_curve_to(cr, 48, 14, 62, 14, 68, 4);
    cairo_line_to(cr, 80, 4);
    cairo_line_to(cr, 106, 22);
    cairo_line_to(cr, 96, 36);
    cairo_line_to(cr, 88, 32);
    cairo_line_to(cr, 88, 66);
    cairo_curve_to(cr, 70, 72, 40, 72, 22, 66);
    cairo_line_to(cr, 22, 32);
    cairo_line_to(cr, 14, 36);
    cairo_line_to(cr, 4, 22);
    cairo_close_path(cr);
    ShadedFill(cr, c, 4, 4, 106, 72);
    if (trim)
    {
        cairo_rectangle(cr, 23, 56, 64, 6);
        cairo_set_source_rgba(cr, 0.98, 0.8, 0.2, 1);
        cairo_fill(cr);
    }
    cairo_scale(cr, 1 / 1.5, 1);
    Mark(cr, mark, 82, 36, 24);
}

void DrawAvatar(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    const Kind& kind = KindOf(node);
    const double scale = ScaleOf(node);
    const Colour colour = ColourOf(node, "colour", Colour{0.5, 0.5, 0.5, 1});
    const std::string mark = node.Text("mark", "");
    const bool trim = node.Text("trim", "no") == "yes";
    const std::string name = kind.name;

    Canvas canvas(out.frameWidth * out.columns, out.frameHeight * out.rows);
    cairo_t* cr = canvas.cr;
    for (int frame = 0; frame < out.FrameCount(); ++frame)
    {
        cairo_save(cr);
        cairo_translate(cr, frame * out.frameWidth, 0);
        cairo_rectangle(cr, 0, 0, out.frameWidth, out.frameHeight);
        cairo_clip(cr);
        cairo_scale(cr, scale, scale);
        if (name == "body")
            DrawBody(cr, colour);
        else if (name == "head")
            DrawHead(cr, colour);
        else if (name == "fuse")
            DrawFuse(cr, colour);
        else if (name == "eyes")
            DrawEyes(cr, frame);
        else if (name == "mannequin")
            DrawMannequin(cr);
        else if (name == "hat")
            DrawHat(cr, colour, trim, mark);
        else if (name == "mask")
            DrawMask(cr, colour, trim, mark);
        else if (name == "hood")
            DrawHood(cr, colour, mark);
        else if (name == "shirt")
            DrawShirt(cr, colour, trim, mark);
        // "empty" stays transparent: it only gives the figure its size.
        cairo_restore(cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}
} // namespace

const Family g_Avatar = {"avatar", &LayoutAvatar, &DrawAvatar};
} // namespace Art
