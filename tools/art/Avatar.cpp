// The avatar: a round bomb-like head over a short body with feet, in one of
// sixteen colours, its eyes, the fuse on top of a bare head, the shop's
// mannequin and the outfit pieces, each set's drawn by its own design in its
// own palette (Costumes.cpp).
//
// Every piece is drawn in the large figure's units and scaled for the small
// one, so both sizes line up with the places the outfit scenes give them.
#include <algorithm>
#include <cmath>
#include <string>

#include "Costumes.h"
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

bool IsCostumePiece(const std::string& kind)
{
    return kind == "hat" || kind == "mask" || kind == "hood" || kind == "shirt";
}

// A piece's set: the <costume> element its "costume" names, with the design
// and the palette; the design must draw its face as the piece's kind.
CostumeLook LookOf(const Description& description, const Node& node, const std::string& kind)
{
    const std::string& id = node.Text("costume");
    const Node* costume = description.Find("costume", id);
    if (!costume)
        node.Fail("no <costume id=\"" + id + "\">");
    CostumeLook look;
    look.design = costume->Text("design");
    const std::string faceKind = CostumeFaceKind(look.design);
    if (faceKind.empty())
        costume->Fail("no design is called '" + look.design + "' (" + CostumeDesigns() + ")");
    if ((kind == "mask" || kind == "hood") && kind != faceKind)
        node.Fail("the design '" + look.design + "' draws its face as a " + faceKind + ", not a " + kind);
    look.main = ColourOf(*costume, "colour");
    look.accent = ColourOf(*costume, "accent");
    look.detail = ColourOf(*costume, "detail");
    return look;
}

void LayoutAvatar(const Description& description, Picture& picture)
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
    if (IsCostumePiece(kind.name))
        LookOf(description, node, kind.name);
    else
        ColourOf(node, "colour", Colour{0.5, 0.5, 0.5, 1});
    picture.outputs.push_back(out);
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

void DrawAvatar(const Description& description, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    const Kind& kind = KindOf(node);
    const double scale = ScaleOf(node);
    const Colour colour = ColourOf(node, "colour", Colour{0.5, 0.5, 0.5, 1});
    const std::string name = kind.name;
    const bool costume = IsCostumePiece(name);
    const CostumeLook look = costume ? LookOf(description, node, name) : CostumeLook();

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
        else if (costume)
            DrawCostumePiece(cr, look, name, scale < 1);
        // "empty" stays transparent: it only gives the figure its size.
        cairo_restore(cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}
} // namespace

const Family g_Avatar = {"avatar", &LayoutAvatar, &DrawAvatar};
} // namespace Art
