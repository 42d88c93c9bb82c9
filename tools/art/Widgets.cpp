// Dialog frame pieces, buttons, switches and icons.
#include <cmath>

#include "Families.h"
#include "Paint.h"

namespace Art
{
namespace
{
const double PI = 3.14159265358979323846;

// ---- Dialog frame pieces ----

// The nine slots as the dialog painter reads them, row by row.
const char* const g_Slots[] = {"tl", "t", "tr", "l", "c", "r", "bl", "b", "br"};

struct PanelSize
{
    int corner, edge;
};

PanelSize PanelSizeOf(const Node& node)
{
    return PanelSize{node.Int("corner", 4, 128), node.Int("edge", 1, 256)};
}

// The shadow's blur and drop grow with the margin it has to fall into.
double ShadowBlur(double margin)
{
    return margin * 0.8;
}

double ShadowDrop(double margin)
{
    return margin * 0.45;
}

void LayoutPanel(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    const PanelSize size = PanelSizeOf(node);
    // Past the corner piece every column (or row) must be the same, as the
    // side pieces repeat: the rounding and the blur that spreads it stay inside.
    const double margin = node.Real("margin", 0, 64, 6);
    const double reach =
        margin + node.Real("radius", 0, 64, 12) + BlurReach(ShadowBlur(margin)) + ShadowDrop(margin);
    if (reach > size.corner)
        node.Fail("the margin, the radius and the shadow's blur must fit in a corner piece");
    bool seen[9] = {};
    for (const Node& piece : node.children)
    {
        int slot = -1;
        for (int i = 0; i < 9; ++i)
            if (piece.name == "piece" && piece.Text("slot") == g_Slots[i])
                slot = i;
        if (slot < 0 || seen[slot])
            piece.Fail("a panel holds <piece> elements, one per slot tl t tr l c r bl b br");
        seen[slot] = true;
        Output out;
        out.path = piece.Text("out");
        out.frameWidth = slot % 3 == 1 ? size.edge : size.corner;
        out.frameHeight = slot / 3 == 1 ? size.edge : size.corner;
        out.drawn.push_back(0);
        picture.outputs.push_back(out);
    }
}

void DrawPanel(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const PanelSize size = PanelSizeOf(node);
    const int side = 2 * size.corner + size.edge;
    const double margin = node.Real("margin", 0, 64, 6);
    const double radius = node.Real("radius", 0, 64, 12);
    const double border = node.Real("border", 0, 16, 2);
    const Colour fill = ColourOf(node, "fill");
    const Colour top = ColourOf(node, "top", Lighter(fill, 0.18));
    const Colour bottom = ColourOf(node, "bottom", Darker(fill, 0.15));
    const Colour rim = ColourOf(node, "rim");
    const Colour shadow = ColourOf(node, "shadow", Colour{0, 0, 0, 0.5});

    // The whole panel, later cut into its pieces. The shade runs only
    // through the corner rows, as the side pieces repeat down the frame.
    Canvas canvas(side, side);
    cairo_t* cr = canvas.cr;
    const double x = margin, y = margin, w = side - 2 * margin, h = side - 2 * margin;
    SoftShadow(cr, side, side, ShadowBlur(margin), 0, ShadowDrop(margin), shadow,
               [&](cairo_t* m) { RoundedRect(m, x, y, w, h, radius); });
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    // The shade ends two pixels before the corner rows do, so that their last
    // row matches the side pieces exactly.
    const double band = std::max(0.0, size.corner - 2 - y) / h;
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, band, fill.r, fill.g, fill.b);
    cairo_pattern_add_color_stop_rgb(g, 1 - band, fill.r, fill.g, fill.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    RoundedRect(cr, x, y, w, h, radius);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A thin light line inside the top of the rim, as if lit from above.
    RoundedRect(cr, x + border + 0.5, y + border + 0.5, w - 2 * border - 1, h - 2 * border - 1,
                std::max(0.0, radius - border));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (border > 0)
    {
        RoundedRect(cr, x + border / 2, y + border / 2, w - border, h - border, std::max(0.0, radius - border / 2));
        SetColour(cr, rim);
        cairo_set_line_width(cr, border);
        cairo_stroke(cr);
    }

    const int cuts[] = {0, size.corner, size.corner + size.edge, side};
    size_t index = 0;
    for (const Node& piece : node.children)
    {
        int slot = 0;
        while (piece.Text("slot") != g_Slots[slot])
            ++slot;
        const Output& out = picture.outputs[index++];
        Canvas cut(out.frameWidth, out.frameHeight);
        cairo_set_source_surface(cut.cr, canvas.surface, -cuts[slot % 3], -cuts[slot / 3]);
        cairo_set_operator(cut.cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cut.cr);
        WritePng(cut, dataFolder + "/" + out.path);
    }
}

// ---- Buttons and switches ----

struct State
{
    bool checked = false;
    std::string look; // normal, hover, pressed, disabled
};

std::vector<State> StatesOf(const Node& node, bool allowChecked)
{
    std::vector<State> states;
    for (const std::string& word : node.Words("states"))
    {
        State state;
        std::string look = word;
        if (allowChecked && look.rfind("checked-", 0) == 0)
        {
            state.checked = true;
            look = look.substr(8);
        }
        if (look != "normal" && look != "hover" && look != "pressed" && look != "disabled")
            node.Fail("a state is normal, hover, pressed or disabled" +
                      std::string(allowChecked ? ", optionally after \"checked-\"" : "") + ": '" + word + "'");
        state.look = look;
        states.push_back(state);
    }
    if (states.empty())
        node.Fail("\"states\" names no state");
    return states;
}

void LayoutStrip(Picture& picture, bool allowChecked)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    out.frameWidth = node.Int("width", 8, 1024);
    out.frameHeight = node.Int("height", 8, 512);
    out.columns = static_cast<int>(StatesOf(node, allowChecked).size());
    for (int i = 0; i < out.columns; ++i)
        out.drawn.push_back(i);
    picture.outputs.push_back(out);
}

void LayoutButton(const Description&, Picture& picture)
{
    LayoutStrip(picture, false);
    if (picture.node.Has("label"))
        picture.node.Real("textsize", 4, 200);
}

void LayoutSwitch(const Description&, Picture& picture)
{
    LayoutStrip(picture, true);
}

// The state's face colour: hover lighter, pressed darker, disabled grey.
Colour FaceOf(const Colour& c, const std::string& look)
{
    if (look == "hover")
        return Lighter(c, 0.2);
    if (look == "pressed")
        return Darker(c, 0.18);
    if (look == "disabled")
        return Grey(c);
    return c;
}

// A raised rounded face with a border, a top gloss and a shadow; pressed
// faces sit lower with a smaller shadow.
void RaisedFace(cairo_t* cr, double w, double h, double radius, const Colour& face, const State& state)
{
    const double lift = std::max(2.0, std::round(h * 0.06));
    const double drop = state.look == "pressed" ? lift : 0;
    const double x = 1.5, y = 1.5 + drop, fw = w - 3, fh = h - 3 - lift;
    if (state.look != "pressed")
    {
        RoundedRect(cr, x, y + lift, fw, fh, radius);
        SetColour(cr, Darker(face, 0.55));
        cairo_fill(cr);
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + fh);
    const Colour light = Lighter(face, 0.22), dark = Darker(face, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    RoundedRect(cr, x, y, fw, fh, radius);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColour(cr, Darker(face, 0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (state.look != "disabled")
    {
        // The gloss over the upper half.
        RoundedRect(cr, x + 4, y + 3, fw - 8, fh * 0.42, std::max(0.0, radius - 3));
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y + 3, 0, y + 3 + fh * 0.42);
        cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, state.look == "pressed" ? 0.18 : 0.38);
        cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.04);
        cairo_set_source(cr, gloss);
        cairo_fill(cr);
        cairo_pattern_destroy(gloss);
    }
}

void DrawStrip(const Picture& picture, const std::string& dataFolder, bool isSwitch)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    const std::vector<State> states = StatesOf(node, isSwitch);
    const Colour colour = ColourOf(node, "colour");
    const double w = out.frameWidth, h = out.frameHeight;
    Canvas canvas(out.frameWidth * out.columns, out.frameHeight);
    for (size_t i = 0; i < states.size(); ++i)
    {
        const State& state = states[i];
        cairo_t* cr = canvas.cr;
        cairo_save(cr);
        cairo_translate(cr, static_cast<double>(i) * w, 0);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_clip(cr);
        const Colour face = FaceOf(colour, state.look);
        const double lift = std::max(2.0, std::round(h * 0.06));
        const double drop = state.look == "pressed" ? lift : 0;
        if (!isSwitch)
        {
            RaisedFace(cr, w, h, node.Real("radius", 0, 1, 0.5) * (h - 3 - lift), face, state);
            if (node.Has("label"))
            {
                const Colour ink = state.look == "disabled" ? Colour{0.85, 0.85, 0.85, 1}
                                                            : ColourOf(node, "textcolour", Colour{1, 1, 1, 1});
                const double cy = 1.5 + drop + (h - 3 - lift) / 2;
                TextPath(cr, node.Text("font", "DejaVuSans-Bold.ttf"), node.Real("textsize", 4, 200),
                         node.Text("label"), w / 2, cy);
                SetColour(cr, Darker(face, 0.6));
                cairo_set_line_width(cr, 3);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(cr);
                SetColour(cr, ink);
                cairo_fill(cr);
            }
        }
        else
        {
            // A rounded box; checked ones carry a tick.
            const Colour box = state.checked ? face : FaceOf(ColourOf(node, "off", Colour{0.66, 0.71, 0.8, 1}),
                                                             state.look);
            RaisedFace(cr, w, h, (h - 3 - lift) * 0.25, box, state);
            // tick="no": the checked look is the coloured face alone, for a
            // switch whose caption sits on top.
            if (state.checked && node.Text("tick", "yes") != "no")
            {
                const double cx = w / 2, cy = 1.5 + drop + (h - 3 - lift) / 2;
                cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
                SymbolPath(cr, "check", cx + 1, cy + 1, (h - lift) * 0.7);
                cairo_fill(cr);
                cairo_set_source_rgba(cr, 1, 1, 1, state.look == "disabled" ? 0.7 : 1);
                SymbolPath(cr, "check", cx, cy, (h - lift) * 0.7);
                cairo_fill(cr);
            }
        }
        cairo_restore(cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}

void DrawButton(const Description&, const Picture& picture, const std::string& dataFolder)
{
    DrawStrip(picture, dataFolder, false);
}

void DrawSwitch(const Description&, const Picture& picture, const std::string& dataFolder)
{
    DrawStrip(picture, dataFolder, true);
}

// ---- Icons ----

void LayoutIcons(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    out.frameWidth = out.frameHeight = node.Int("size", 8, 512);
    out.columns = static_cast<int>(node.children.size());
    if (out.columns == 0)
        node.Fail("an icon strip needs at least one <icon>");
    int frame = 0;
    for (const Node& icon : node.children)
    {
        if (icon.name != "icon" || !IsSymbol(icon.Text("symbol")))
            icon.Fail("an icon strip holds <icon symbol=\"...\"> elements with a known symbol");
        ColourOf(icon, "colour");
        if (icon.Has("squash"))
            icon.Real("squash", 0.02, 1.0);
        if (icon.Has("scale"))
            icon.Real("scale", 0.05, 1.0);
        if (icon.Has("opacity"))
            icon.Real("opacity", 0.0, 1.0);
        for (const char* shift : {"dx", "dy"})
            if (icon.Has(shift))
                icon.Int(shift, -out.frameWidth, out.frameWidth);
        // A frame faded to nothing is meant to stay clear.
        if (!icon.Has("opacity") || icon.Real("opacity", 0.0, 1.0) > 0.0)
            out.drawn.push_back(frame);
        ++frame;
    }
    picture.outputs.push_back(out);
}

// A symbol with a soft shadow, a dark outline, a shaded fill and one highlight.
void DrawIcon(cairo_t* cr, double s, const std::string& symbol, const Colour& c)
{
    const double cx = s / 2, cy = s / 2 - s * 0.02, size = s * 0.86;
    auto path = [&](cairo_t* target) { SymbolPath(target, symbol, cx, cy, size); };
    SoftShadow(cr, static_cast<int>(s), static_cast<int>(s), s * 0.06, 0, s * 0.05, Colour{0, 0, 0, 0.45}, path);

    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - size / 2, 0, cy + size / 2);
    const Colour light = Lighter(c, 0.3), dark = Darker(c, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, g);
    path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    if (symbol == "coin")
    {
        // A raised rim and a star stamped in the middle.
        cairo_arc(cr, cx, cy, size * 0.3, 0, 2 * PI);
        SetColour(cr, Darker(c, 0.25));
        cairo_set_line_width(cr, std::max(1.0, s * 0.04));
        cairo_stroke(cr);
        SetColour(cr, Darker(c, 0.2));
        SymbolPath(cr, "star", cx, cy, size * 0.42);
        cairo_fill(cr);
    }
    else if (symbol == "hexagon")
    {
        // Tokens: a hexagonal chip with an inner ring.
        cairo_arc(cr, cx, cy, size * 0.22, 0, 2 * PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_set_line_width(cr, std::max(1.0, s * 0.05));
        cairo_stroke(cr);
    }

    path(cr);
    SetColour(cr, Darker(c, 0.55));
    cairo_set_line_width(cr, std::max(1.0, s * 0.035));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);

    // One highlight, at the top left, inside the shape.
    cairo_save(cr);
    path(cr);
    cairo_clip(cr);
    cairo_arc(cr, cx - size * 0.16, cy - size * 0.2, size * 0.16, 0, 2 * PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawIcons(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Output& out = picture.outputs[0];
    const double s = out.frameWidth;
    Canvas canvas(out.frameWidth * out.columns, out.frameHeight);
    for (size_t i = 0; i < picture.node.children.size(); ++i)
    {
        const Node& icon = picture.node.children[i];
        cairo_save(canvas.cr);
        cairo_translate(canvas.cr, static_cast<double>(i) * s, 0);
        cairo_rectangle(canvas.cr, 0, 0, s, s);
        cairo_clip(canvas.cr);
        // A shifted icon stands off the frame's centre, where the sprite
        // showing it places its frame away from the spot it marks.
        if (icon.Has("dx") || icon.Has("dy"))
            cairo_translate(canvas.cr, icon.Int("dx", -out.frameWidth, out.frameWidth, 0),
                            icon.Int("dy", -out.frameWidth, out.frameWidth, 0));
        // A turned icon, for strips of a spinning shape: turned about the frame's centre.
        if (icon.Has("angle"))
        {
            cairo_translate(canvas.cr, s / 2, s / 2);
            cairo_rotate(canvas.cr, icon.Int("angle", -360, 360) * PI / 180.0);
            cairo_translate(canvas.cr, -s / 2, -s / 2);
        }
        // A squashed icon is the same symbol turned away from the viewer
        // (a spinning coin's frames).
        const double squash = icon.Real("squash", 0.02, 1.0, 1.0);
        cairo_translate(canvas.cr, s / 2, 0);
        cairo_scale(canvas.cr, squash, 1.0);
        cairo_translate(canvas.cr, -s / 2, 0);
        // A grown and fading icon, for strips of a burst: scaled about the
        // frame's centre, drawn see-through; opacity 0 leaves the frame empty.
        const double grow = icon.Real("scale", 0.05, 1.0, 1.0);
        cairo_translate(canvas.cr, s / 2, s / 2);
        cairo_scale(canvas.cr, grow, grow);
        cairo_translate(canvas.cr, -s / 2, -s / 2);
        const double opacity = icon.Real("opacity", 0.0, 1.0, 1.0);
        if (opacity > 0.0)
        {
            cairo_push_group(canvas.cr);
            DrawIcon(canvas.cr, s, icon.Text("symbol"), ColourOf(icon, "colour"));
            cairo_pop_group_to_source(canvas.cr);
            cairo_paint_with_alpha(canvas.cr, opacity);
        }
        cairo_restore(canvas.cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}
} // namespace

const Family g_Panel = {"panel", &LayoutPanel, &DrawPanel};
const Family g_Button = {"button", &LayoutButton, &DrawButton};
const Family g_Switch = {"switch", &LayoutSwitch, &DrawSwitch};
const Family g_Icons = {"icons", &LayoutIcons, &DrawIcons};
} // namespace Art
