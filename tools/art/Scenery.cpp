// Backgrounds and splash pictures: a vertical gradient with a few large soft
// shapes in its hue; splash pictures add a title.
#include <cmath>

#include "Families.h"
#include "Paint.h"

namespace Art
{
namespace
{
// Two kinds of picture share one background painter. Layout reads and checks the picture's node
// and records a single output; drawing reads the node again and takes the frame size and path from
// that output, so layout has to run first. The splash layout begins with the scene's layout, and
// the splash painter begins with the same scenery, then lays the optional blocks, the title and
// the optional subtitle over it in that order. Random placement comes from sequences seeded with
// the node's "seed".
const double PI = 3.14159265358979323846;

void LayoutScene(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    out.frameWidth = node.Int("width", 16, 2048);
    out.frameHeight = node.Int("height", 16, 2048);
    out.drawn.push_back(0);
    const std::string shapes = node.Text("shapes", "none");
    if (shapes != "hills" && shapes != "waves" && shapes != "stars" && shapes != "bubbles" && shapes != "none")
        node.Fail("\"shapes\" is hills, waves, stars, bubbles or none");
    // Both colours are read and dropped here; DrawScenery reads them again when it paints.
    ColourOf(node, "top");
    ColourOf(node, "bottom");
    picture.outputs.push_back(out);
}

void LayoutSplash(const Description& d, Picture& picture)
{
    LayoutScene(d, picture);
    const Node& node = picture.node;
    node.Text("title");
    // DrawSplash reads the size again with the same bounds, so change both together.
    node.Real("titlesize", 8, 400);
    if (!node.Has("blocks"))
        return;
    const std::vector<std::string> colours = node.Words("blocks");
    const std::vector<std::string> glyphs = node.Words("glyphs");
    // BlockRow indexes the glyphs by colour position, so the two lists must be equally long, and
    // its width formula needs at least one colour.
    if (colours.empty() || colours.size() > 16 || glyphs.size() != colours.size())
        node.Fail("\"blocks\" names 1 to 16 colours and \"glyphs\" one symbol for each");
    for (size_t i = 0; i < colours.size(); ++i)
    {
        Colour c;
        // BlockRow parses the same words without looking at the result, so a bad colour has to be
        // stopped here.
        if (!ParseColour(colours[i], c))
            node.Fail("'" + colours[i] + "' is no RRGGBB colour");
        if (!IsSymbol(glyphs[i]))
            node.Fail("no symbol is called '" + glyphs[i] + "'");
    }
    node.Real("blocksize", 8, 256);
}

// The board's blocks in a row centred on (cx, cy), each a little turned and
// lifted as if they had just fallen into place, over one soft shadow.
void BlockRow(cairo_t* cr, const Node& node, int width, int height, double cx, double cy)
{
    const std::vector<std::string> colours = node.Words("blocks");
    const std::vector<std::string> glyphs = node.Words("glyphs");
    const double size = node.Real("blocksize", 8, 256, 64);
    const double gap = size * 0.12;
    // The row is n blocks and n - 1 gaps wide. Three blocks of 64 have gaps of 7.68, which makes
    // 207.36, so the row starts 103.68 left of cx. The count is unsigned, so an empty list would
    // wrap around in the subtraction.
    const double left = cx - (colours.size() * size + (colours.size() - 1) * gap) / 2;
    // The offset gives the blocks a different seed from the one DrawScenery uses for the same
    // node.
    Sequence random(static_cast<unsigned>(node.Int("seed", 0, 1000000, 1)) + 7);
    std::vector<double> angles, lifts;
    for (size_t i = 0; i < colours.size(); ++i)
    {
        // Angles are in radians, up to about 5 degrees either way; a block of 64 is lifted or
        // lowered by up to 5.12 pixels. Both are drawn beforehand because the shadow and the
        // blocks must use the same lifts.
        angles.push_back(random.Range(-0.09, 0.09));
        lifts.push_back(random.Range(-size * 0.08, size * 0.08));
    }
    // The shadow shapes follow the lifts but not the small turns.
    SoftShadow(cr, width, height, size * 0.12, 0, size * 0.1, Colour{0, 0, 0, 0.45}, [&](cairo_t* m) {
        for (size_t i = 0; i < colours.size(); ++i)
            RoundedRect(m, left + i * (size + gap), cy - size / 2 + lifts[i], size, size, size * 0.22);
    });
    for (size_t i = 0; i < colours.size(); ++i)
    {
        Colour c;
        ParseColour(colours[i], c);
        cairo_save(cr);
        // The origin goes to the block's centre, turns there, then moves back by half a block, so
        // the block turns about its middle while DrawPlainBlock is still given a plain square from
        // the origin.
        cairo_translate(cr, left + i * (size + gap) + size / 2, cy + lifts[i]);
        cairo_rotate(cr, angles[i]);
        cairo_translate(cr, -size / 2, -size / 2);
        DrawPlainBlock(cr, size, c, glyphs[i]);
        cairo_restore(cr);
    }
}

// A band along the bottom whose top edge rolls like hills or waves.
void RollingBand(cairo_t* cr, double w, double h, double base, double height, double waves, double phase)
{
    // Only the path is built, from the bottom left corner over the crest to the bottom right; the
    // caller fills it.
    cairo_move_to(cr, 0, h);
    for (int x = 0; x <= 64; ++x)
    {
        const double t = x / 64.0;
        // The weights add up to 1, so the crest stays within height above or below base. The
        // second sine runs 1.65 times as fast with another phase, which keeps the rolls from
        // looking regular.
        const double y = base - height * (0.6 * std::sin(t * waves * 2 * PI + phase) +
                                          0.4 * std::sin(t * waves * 3.3 * PI + phase * 1.7));
        cairo_line_to(cr, t * w, y);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
}

// Paints back to front: gradient, glows, shapes, corner shade. One random sequence feeds the glows
// and then the shapes, so adding, removing or reordering a draw, or changing "glows", moves
// everything placed after it for the same seed.
void DrawScenery(cairo_t* cr, const Node& node, double w, double h)
{
    const Colour top = ColourOf(node, "top");
    const Colour bottom = ColourOf(node, "bottom");
    const Colour accent = ColourOf(node, "accent", Lighter(Mix(top, bottom, 0.5), 0.25));
    const std::string shapes = node.Text("shapes", "none");
    Sequence random(static_cast<unsigned>(node.Int("seed", 0, 1000000, 1)));
    const int width = static_cast<int>(w), height = static_cast<int>(h);

    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    // Cairo's context keeps its own reference to the source, so the pattern can be released right
    // after painting.
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);

    // A few large soft glows behind everything.
    const int glows = node.Int("glows", 0, 12, 3);
    for (int i = 0; i < glows; ++i)
    {
        // Centres stay in the upper 60% of the picture. At 800 by 480 the radius runs from 57.6 to
        // 134.4 pixels, as it follows the shorter side.
        const double x = random.Range(0.1, 0.9) * w, y = random.Range(0.1, 0.6) * h;
        const double r = random.Range(0.12, 0.28) * std::min(w, h);
        SoftShadow(cr, width, height, r * 0.5, 0, 0, WithAlpha(accent, 0.22),
                   [&](cairo_t* m) { cairo_arc(m, x, y, r, 0, 2 * PI); });
    }

    if (shapes == "stars")
    {
        for (int i = 0; i < 70; ++i)
        {
            // Dot sizes are in pixels and do not grow with the picture; positions do, and stay in
            // the upper 80%.
            const double x = random.Next() * w, y = random.Next() * h * 0.8, r = random.Range(0.6, 1.8);
            cairo_arc(cr, x, y, r, 0, 2 * PI);
            cairo_set_source_rgba(cr, 1, 1, 1, random.Range(0.25, 0.8));
            cairo_fill(cr);
        }
        for (int i = 0; i < 5; ++i)
        {
            const double x = random.Next() * w, y = random.Next() * h * 0.7;
            cairo_set_source_rgba(cr, 1, 1, 0.9, 0.55);
            SymbolPath(cr, "star", x, y, random.Range(10, 22));
            cairo_fill(cr);
        }
    }
    else if (shapes == "bubbles")
    {
        for (int i = 0; i < 9; ++i)
        {
            const double x = random.Next() * w, y = random.Range(0.1, 1.0) * h;
            const double r = random.Range(0.03, 0.12) * std::min(w, h);
            cairo_arc(cr, x, y, r, 0, 2 * PI);
            SetColour(cr, WithAlpha(Lighter(accent, 0.3), 0.12));
            // The path is kept so that the outline below follows the same circle.
            cairo_fill_preserve(cr);
            SetColour(cr, WithAlpha(Lighter(accent, 0.5), 0.25));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    }
    if (shapes == "hills" || shapes == "waves")
    {
        // Three bands, the farthest palest, each with a soft light along its crest.
        const bool waves = shapes == "waves";
        for (int layer = 0; layer < 3; ++layer)
        {
            // Hills have bases at 0.66, 0.77 and 0.88 of the height with swings of 0.08, 0.06 and
            // 0.04; waves have bases at 0.62, 0.74 and 0.86 with a constant swing. Later layers
            // sit lower and are painted over earlier ones.
            const double base = h * (waves ? 0.62 + 0.12 * layer : 0.66 + 0.11 * layer);
            const double amplitude = h * (waves ? 0.018 : 0.08 - 0.02 * layer);
            const double count = waves ? 3.5 + layer : 0.8 + 0.45 * layer;
            const double phase = random.Range(0, 2 * PI);
            const Colour fill = Mix(Mix(accent, bottom, 0.35 + 0.25 * layer), top, 0.15);
            // The blurred copy is shifted up 4 pixels and painted first, so its light shows above
            // the crest once the band covers the rest. Both need the same phase, which is why it
            // is drawn once per layer.
            SoftShadow(cr, width, height, 10, 0, -4, WithAlpha(Lighter(fill, 0.35), 0.35),
                       [&](cairo_t* m) { RollingBand(m, w, h, base, amplitude, count, phase); });
            RollingBand(cr, w, h, base, amplitude, count, phase);
            SetColour(cr, WithAlpha(fill, 0.92));
            cairo_fill(cr);
        }
    }

    // Darker corners hold the eye in the middle.
    cairo_pattern_t* vignette = cairo_pattern_create_radial(w / 2, h * 0.45, std::min(w, h) * 0.35, w / 2, h * 0.45,
                                                            std::hypot(w, h) * 0.6);
    // The centre stays clear out to the inner circle. At 800 by 480 the circles are 168 and about
    // 560 pixels in radius; a bottom corner is about 479 away, so its darkness reaches roughly
    // 0.28, not the full 0.35.
    cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(vignette, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, vignette);
    cairo_paint(cr);
    cairo_pattern_destroy(vignette);
}

void DrawBackground(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Output& out = picture.outputs[0];
    Canvas canvas(out.frameWidth, out.frameHeight);
    DrawScenery(canvas.cr, picture.node, out.frameWidth, out.frameHeight);
    WritePng(canvas, dataFolder + "/" + out.path);
}

// A title in the bold face: a drop shadow, a dark outline and a warm gradient.
void Title(cairo_t* cr, const Node& node, int width, int height, const std::string& text, double size, double cy)
{
    const std::string font = node.Text("font", "DejaVuSans-Bold.ttf");
    const double cx = width / 2.0;
    SoftShadow(cr, width, height, size * 0.08, size * 0.05, size * 0.08, Colour{0, 0, 0, 0.6},
               [&](cairo_t* m) { TextPath(m, font, size, text, cx, cy); });
    // One path serves outline and fill. The fill comes second and covers the inner half of the
    // stroke: at size 100 the line is 12 pixels wide and about 6 remain visible around the
    // letters.
    TextPath(cr, font, size, text, cx, cy);
    SetColour(cr, ColourOf(node, "outline", Colour{0.29, 0.13, 0.03, 1}));
    cairo_set_line_width(cr, size * 0.12);
    // Cairo's default mitred joins would put spikes on sharp letter corners.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    const Colour light = ColourOf(node, "light", Colour{1, 0.95, 0.66, 1});
    const Colour deep = ColourOf(node, "deep", Colour{1, 0.55, 0.1, 1});
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - size / 2, 0, cy + size / 2);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, deep.r, deep.g, deep.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void DrawSplash(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    Canvas canvas(out.frameWidth, out.frameHeight);
    DrawScenery(canvas.cr, node, out.frameWidth, out.frameHeight);
    const double size = node.Real("titlesize", 8, 400);
    // Everything hangs off the title's centre at 0.4 of the height. With height 480 and size 80
    // the title sits at 192, the blocks at 108 and the subtitle at 260, in letters of size 24.
    if (node.Has("blocks"))
        BlockRow(canvas.cr, node, out.frameWidth, out.frameHeight, out.frameWidth / 2.0,
                 out.frameHeight * 0.4 - size * 1.05);
    Title(canvas.cr, node, out.frameWidth, out.frameHeight, node.Text("title"), size, out.frameHeight * 0.4);
    if (node.Has("subtitle"))
    {
        const double small = size * 0.3;
        TextPath(canvas.cr, node.Text("font", "DejaVuSans-Bold.ttf"), small, node.Text("subtitle"),
                 out.frameWidth / 2.0, out.frameHeight * 0.4 + size * 0.85);
        cairo_set_source_rgba(canvas.cr, 0, 0, 0, 0.5);
        cairo_set_line_width(canvas.cr, small * 0.16);
        cairo_stroke_preserve(canvas.cr);
        cairo_set_source_rgba(canvas.cr, 1, 1, 1, 0.95);
        cairo_fill(canvas.cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}
} // namespace

const Family g_Background = {"background", &LayoutScene, &DrawBackground};
const Family g_Splash = {"splash", &LayoutSplash, &DrawSplash};
} // namespace Art
