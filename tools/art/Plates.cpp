// Plates: rounded panels drawn whole at one size, for the parts of a screen
// that never change size (board consoles, score plates, banners). A strip of
// several frames draws one plate per listed width, each centred in its frame
// (a width of 0 leaves the frame empty), or one plate per caption of its
// labels, the caption written on it.
#include <algorithm>

#include "Families.h"
#include "Paint.h"

namespace Art
{
namespace
{
// The captions of a labelled strip, "|" between them: one plate each.
std::vector<std::string> PlateLabels(const Node& node)
{
    // Without the key the list is empty, which DrawPlate takes as a strip without captions.
    std::vector<std::string> labels;
    if (!node.Has("labels"))
        return labels;
    const std::string text = node.Text("labels");
    size_t start = 0;
    for (;;)
    {
        const size_t bar = text.find('|', start);
        // Each bar adds one caption and blanks are kept: "A|B" gives two, and "A||B" three with an
        // empty one in the middle, which still gets its plate.
        labels.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return labels;
}

// One width per frame, from left to right. Layout and drawing both call this, so they agree on the
// number of frames; entry i belongs to frame i and, in a labelled strip, to caption i.
std::vector<int> PlateWidths(const Node& node)
{
    const int width = node.Int("width", 8, 1024);
    std::vector<int> widths;
    if (node.Has("labels") && node.Has("widths"))
        node.Fail("a plate strip takes \"widths\" or \"labels\", not both");
    // Every captioned plate is as wide as its frame.
    if (node.Has("labels"))
        return std::vector<int>(PlateLabels(node).size(), width);
    if (!node.Has("widths"))
        return {width};
    for (const std::string& word : node.Words("widths"))
    {
        int w = 0;
        try
        {
            // std::stoi throws one exception for text without a number and another for a number
            // beyond int; both are caught below and reported with the word.
            w = std::stoi(word);
        }
        catch (const std::exception&)
        {
            node.Fail("\"widths\" holds whole numbers: '" + word + "'");
        }
        // 0 leaves its frame empty: the rest frame of a gleam that sweeps across.
        if ((w != 0 && w < 8) || w > width)
            node.Fail("every plate width is 0 or from 8 up to the frame's width: '" + word + "'");
        widths.push_back(w);
    }
    if (widths.empty())
        node.Fail("\"widths\" names no width");
    return widths;
}

// Values read here without being kept use the same keys and ranges as in DrawPlate, so that a bad
// one is reported during layout and not halfway through drawing. Change the two together.
void LayoutPlate(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    out.frameWidth = node.Int("width", 8, 1024);
    out.frameHeight = node.Int("height", 8, 1024);
    const std::vector<int> widths = PlateWidths(node);
    out.columns = static_cast<int>(widths.size());
    // Lists the frames that have something in them: widths of 0, 40 and 80 make three columns, of
    // which 1 and 2 are drawn.
    for (int i = 0; i < out.columns; ++i)
        if (widths[i] != 0)
            out.drawn.push_back(i);
    const double margin = node.Real("margin", 0, 32, 4);
    // Asks for 8 pixels of the frame's height between the margins: with a margin of 4 a height of
    // 16 passes and 15 fails.
    if (2 * margin + 8 > out.frameHeight)
        node.Fail("the margin leaves no plate");
    node.Real("radius", 0, 64, 12);
    node.Real("border", 0, 16, 2);
    ColourOf(node, "fill");
    ColourOf(node, "rim");
    if (node.Has("labels"))
        node.Real("textsize", 4, 200);
    if (node.Has("plateheight") && node.Int("plateheight", 8, 1024) > out.frameHeight)
        node.Fail("the plate is higher than its frame");
    picture.outputs.push_back(out);
}

void DrawPlate(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    const std::vector<int> widths = PlateWidths(node);
    const std::vector<std::string> labels = PlateLabels(node);
    const double margin = node.Real("margin", 0, 32, 4);
    const double radius = node.Real("radius", 0, 64, 12);
    const double border = node.Real("border", 0, 16, 2);
    const Colour fill = ColourOf(node, "fill");
    // Both ends of the gradient derive from fill unless they are given, so one colour is enough
    // for a shaded plate.
    const Colour top = ColourOf(node, "top", Lighter(fill, 0.18));
    const Colour bottom = ColourOf(node, "bottom", Darker(fill, 0.15));
    const Colour rim = ColourOf(node, "rim");
    const Colour shadow = ColourOf(node, "shadow", Colour{0, 0, 0, 0.45});

    Canvas canvas(out.frameWidth * out.columns, out.frameHeight);
    for (size_t i = 0; i < widths.size(); ++i)
    {
        // Skips before cairo_save, so that saves and restores stay in pairs; the frame keeps the
        // canvas's transparency.
        if (widths[i] == 0)
            continue;
        cairo_t* cr = canvas.cr;
        cairo_save(cr);
        cairo_translate(cr, static_cast<double>(i) * out.frameWidth, 0);
        // Clips to the frame, so that a shadow cannot spill into its neighbour in the strip.
        cairo_rectangle(cr, 0, 0, out.frameWidth, out.frameHeight);
        cairo_clip(cr);
        // A plate height keeps the plate at the top of a higher frame.
        const int plateHeight = node.Int("plateheight", 8, 1024, out.frameHeight);
        // The listed width includes the margins. A width of 120 in a frame of 200 with a margin of
        // 4 gives w = 112 and x = 44, so the plate ends at 156, as far from the right edge as from
        // the left.
        const double w = widths[i] - 2 * margin, h = plateHeight - 2 * margin;
        const double x = (out.frameWidth - widths[i]) / 2.0 + margin, y = margin;
        const double r = std::min(radius, std::min(w, h) / 2);
        // Without a margin there is no room for a shadow. The mask has the size of one frame and
        // its own untranslated context, so x and y have to be relative to the frame; cr's
        // translation then puts the shadow in place.
        if (margin > 0)
            SoftShadow(cr, out.frameWidth, out.frameHeight, margin * 0.6, 0, margin * 0.4, shadow,
                       [&](cairo_t* m) { RoundedRect(m, x, y, w, h, r); });
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
        cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
        cairo_pattern_add_color_stop_rgba(g, 0.5, fill.r, fill.g, fill.b, fill.a);
        cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
        RoundedRect(cr, x, y, w, h, r);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // A thin light line inside the rim, as if lit from above.
        RoundedRect(cr, x + border + 0.5, y + border + 0.5, w - 2 * border - 1, h - 2 * border - 1,
                    std::max(0.0, r - border));
        // Scaled by the fill's alpha, so that the line does not stand out on a see-through plate.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12 * fill.a);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (border > 0)
        {
            // A stroke lies half on each side of its path, so moving the path in by half the
            // border puts the rim's outer edge on the plate's edge. A border of 2 is drawn 1 pixel
            // in, with the radius smaller by 1 to keep the corners concentric.
            RoundedRect(cr, x + border / 2, y + border / 2, w - border, h - border, std::max(0.0, r - border / 2));
            SetColour(cr, rim);
            cairo_set_line_width(cr, border);
            cairo_stroke(cr);
        }
        // False throughout for a strip without labels. The caption is centred on plateHeight, not
        // on the frame, so it stays on the plate in a higher frame.
        if (i < labels.size())
        {
            TextPath(cr, node.Text("font", "DejaVuSans-Bold.ttf"), node.Real("textsize", 4, 200), labels[i],
                     out.frameWidth / 2.0, plateHeight / 2.0);
            SetColour(cr, Darker(fill, 0.6));
            cairo_set_line_width(cr, 3);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // Keeps the path for the fill that follows. The fill covers the inner half of the
            // 3-pixel stroke, which leaves 1.5 pixels of dark outline around the letters.
            cairo_stroke_preserve(cr);
            SetColour(cr, ColourOf(node, "textcolour", Colour{1, 1, 1, 1}));
            cairo_fill(cr);
        }
        // Drops the clip and the translation; otherwise the next frame's offset would add to this
        // one.
        cairo_restore(cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}
} // namespace

const Family g_Plate = {"plate", &LayoutPlate, &DrawPlate};
} // namespace Art
