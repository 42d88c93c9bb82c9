// Land badges: the world map's buttons, one per land. A round emblem that
// shows the land (a palm, a fish, a skyline ...) under a ribbon with its
// name, in the four button states: hover lighter, pressed lower and darker,
// disabled grey with a padlock over the emblem.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Families.h"
#include "Paint.h"

namespace Art
{
namespace
{
const double PI = 3.14159265358979323846;
// The badge is laid out on a 150 by 150 frame and scaled to its size.
const double DESIGN = 150.0;
// The emblem spans y 40 to 144, which leaves 4 units under the ribbon, whose box ends at 36, and 6
// at the bottom for the shadow. The ring shows as the 7 units between the two radii.
const double EMBLEM_X = 75, EMBLEM_Y = 92, EMBLEM_R = 52, DISC_R = 45;
// A new theme needs an entry here, a branch in Motif and a word in LayoutBadge's message. Motif
// draws the alien for a name it has no branch for.
const char* const THEMES[] = {"jungle", "underwater", "city", "snow", "garden", "desert", "bomb", "alien"};

bool IsTheme(const std::string& theme)
{
    return std::find(std::begin(THEMES), std::end(THEMES), theme) != std::end(THEMES);
}

// The states in the order written, one frame each; a repeated state gets a frame of its own.
// Layout and drawing both call this, so the column count and the frames drawn agree.
std::vector<std::string> Looks(const Node& node)
{
    std::vector<std::string> looks = node.Words("states");
    for (const std::string& look : looks)
        if (look != "normal" && look != "hover" && look != "pressed" && look != "disabled")
            node.Fail("a state is normal, hover, pressed or disabled: '" + look + "'");
    // A missing attribute already fails in Words; this catches one that is present but blank,
    // which would give a sheet of zero columns.
    if (looks.empty())
        node.Fail("\"states\" names no state");
    return looks;
}

// Sizes the sheet as one row of square frames, for example 512 by 128 for size 128 and four
// states. It also reads the values DrawBase will need, so that a fault shows up while loading and
// not halfway through drawing.
void LayoutBadge(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    Output out;
    out.path = node.Text("out");
    out.frameWidth = out.frameHeight = node.Int("size", 96, 256);
    out.columns = static_cast<int>(Looks(node).size());
    for (int i = 0; i < out.columns; ++i)
        out.drawn.push_back(i);
    if (!IsTheme(node.Text("theme")))
        node.Fail("the theme is jungle, underwater, city, snow, garden, desert, bomb or alien: '" +
                  node.Text("theme") + "'");
    // From here to the text size the results are dropped; the calls are made for their checks. The
    // limits 4 and 60 are repeated in DrawBase and must change together.
    ColourOf(node, "colour");
    ColourOf(node, "top");
    ColourOf(node, "bottom");
    node.Text("label");
    node.Real("textsize", 4, 60);
    picture.outputs.push_back(out);
}

// Takes the colour as 0xRRGGBB, so 0xFFA726 becomes 255, 167, 38 over 255. Filling uses up the
// current path, so the next shape starts from an empty one.
void Fill(cairo_t* cr, unsigned rgb, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha);
    cairo_fill(cr);
}

// Adds the outline to the path and paints nothing; the caller fills or strokes it. The turn is in
// radians, clockwise on screen as y grows downwards. Both radii must be nonzero, or the scaling
// could not be inverted.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double turn = 0)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    // The path survives the restore, while the stretched axes do not. A later stroke therefore has
    // the same width all round.
    cairo_restore(cr);
}

// Uses up the path like Fill. Width, cap and join stay set on the context until an outer restore.
void Stroke(cairo_t* cr, unsigned rgb, double width)
{
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, 1);
    cairo_stroke(cr);
}

// The motifs, in a disc of radius 45 around the origin (y grows downwards).
void Jungle(cairo_t* cr)
{
    // The ground is wider than the disc on purpose: the clip set in DrawBase trims it to the round
    // edge. The other lands rely on that too.
    Ellipse(cr, 0, 40, 60, 18);
    Fill(cr, 0x2E7D32);
    cairo_move_to(cr, -8, 36);
    cairo_curve_to(cr, -6, 16, 4, 0, 6, -14);
    Stroke(cr, 0x8D5A2B, 7);
    for (double angle : {-160.0, -120.0, -70.0, -25.0, 15.0})
    {
        // Each leaf sits on a flat ellipse around the trunk's top and is turned along its own
        // angle, so it points outwards. For -120 degrees the centre is about (-1.5, -23.5), up and
        // to the left.
        const double a = angle * PI / 180;
        Ellipse(cr, 6 + std::cos(a) * 15, -14 + std::sin(a) * 11, 17, 6, a);
        cairo_set_source_rgb(cr, 0.26, 0.66, 0.29);
        // Keeps the path so that the outline below follows the same leaf.
        cairo_fill_preserve(cr);
        Stroke(cr, 0x1B5E20, 1.5);
    }
    for (double dx : {2.0, 10.0})
    {
        cairo_new_sub_path(cr);
        cairo_arc(cr, dx, -9, 3.5, 0, 2 * PI);
        Fill(cr, 0x6D4C41);
    }
}

void Underwater(cairo_t* cr)
{
    for (double x : {-26.0, 24.0})
    {
        cairo_move_to(cr, x, 46);
        cairo_curve_to(cr, x + 10, 30, x - 10, 20, x + 4, 6);
        Stroke(cr, 0x2E9E6B, 5);
    }
    Ellipse(cr, -2, -2, 21, 13);
    Fill(cr, 0xFFA726);
    // The tail starts at x 16 while the body reaches 19, so the two overlap without a gap.
    cairo_move_to(cr, 16, -2);
    cairo_line_to(cr, 32, -14);
    cairo_line_to(cr, 32, 10);
    cairo_close_path(cr);
    Fill(cr, 0xFB8C00);
    for (double x : {-2.0, 6.0})
    {
        cairo_move_to(cr, x, -13);
        cairo_line_to(cr, x, 9);
        Stroke(cr, 0xEF6C00, 2);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, -13, -5, 4, 0, 2 * PI);
    Fill(cr, 0xFFFFFF);
    cairo_new_sub_path(cr);
    cairo_arc(cr, -13.5, -5, 2, 0, 2 * PI);
    Fill(cr, 0x263238);
    // Centre x, centre y and radius of each bubble.
    const double bubbles[][3] = {{-26, -24, 4.5}, {-18, -34, 3}, {-30, -38, 2.5}};
    for (const auto& b : bubbles)
    {
        cairo_new_sub_path(cr);
        cairo_arc(cr, b[0], b[1], b[2], 0, 2 * PI);
        Stroke(cr, 0xE1F5FE, 1.5);
    }
}

void City(cairo_t* cr)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, 22, -24, 8, 0, 2 * PI);
    Fill(cr, 0xFFF3C4);
    // Left, top, width and height of each tower. They all end below the disc's edge at 45, so no
    // foot shows. The shades go by the same index, so both lists and the loop's 5 must keep the
    // same length.
    const double towers[][4] = {
        {-40, 4, 18, 50}, {-24, -22, 18, 80}, {-4, -8, 16, 60}, {14, -30, 16, 80}, {30, 0, 18, 50}};
    const unsigned shades[] = {0x37474F, 0x455A64, 0x37474F, 0x546E7A, 0x455A64};
    for (int t = 0; t < 5; ++t)
    {
        const auto& r = towers[t];
        cairo_rectangle(cr, r[0], r[1], r[2], r[3]);
        Fill(cr, shades[t]);
        for (double y = r[1] + 5; y < 40; y += 9)
            for (double x = r[0] + 3; x + 4 < r[0] + r[2]; x += 6)
                if (static_cast<int>(x * 7 + y * 3) % 5 != 0)
                {
                    cairo_rectangle(cr, x, y, 3, 4);
                    Fill(cr, 0xFFE082);
                }
    }
}

void Snow(cairo_t* cr)
{
    cairo_move_to(cr, -46, 30);
    cairo_line_to(cr, -6, -26);
    cairo_line_to(cr, 34, 30);
    cairo_close_path(cr);
    Fill(cr, 0x78909C);
    // The snow cap shares the peak's point and is painted over the rock.
    cairo_move_to(cr, -6, -26);
    cairo_line_to(cr, -17, -10);
    cairo_line_to(cr, -10, -13);
    cairo_line_to(cr, -5, -7);
    cairo_line_to(cr, 1, -13);
    cairo_line_to(cr, 6, -9);
    cairo_close_path(cr);
    Fill(cr, 0xFFFFFF);
    Ellipse(cr, 0, 42, 60, 16);
    Fill(cr, 0xF5FAFF);
    for (int i = 0; i < 3; ++i)
    {
        // Three tiers, each wider and 10 units lower than the last: tops at -2, 8 and 18, half
        // widths 7, 11 and 15. As a tier is 14 high, neighbours overlap by 4 and read as one tree.
        const double top = -2 + i * 10, half = 7 + i * 4;
        cairo_move_to(cr, 26, top);
        cairo_line_to(cr, 26 + half, top + 14);
        cairo_line_to(cr, 26 - half, top + 14);
        cairo_close_path(cr);
        Fill(cr, 0x1B5E20);
    }
    const double flakes[][2] = {{-30, -20}, {20, -30}, {-20, 6}, {36, -12}, {6, -36}};
    for (const auto& f : flakes)
    {
        cairo_new_sub_path(cr);
        cairo_arc(cr, f[0], f[1], 2, 0, 2 * PI);
        Fill(cr, 0xFFFFFF);
    }
}

void Garden(cairo_t* cr)
{
    Ellipse(cr, 0, 44, 60, 16);
    Fill(cr, 0x66BB6A);
    cairo_move_to(cr, 0, 40);
    cairo_curve_to(cr, 2, 24, -2, 12, 0, -4);
    Stroke(cr, 0x388E3C, 4);
    Ellipse(cr, -10, 22, 10, 4, -0.5);
    Fill(cr, 0x43A047);
    Ellipse(cr, 10, 14, 10, 4, 0.5);
    Fill(cr, 0x43A047);
    for (int p = 0; p < 6; ++p)
    {
        // Six petals 60 degrees apart, each turned along its own direction. Their inner ends lie 2
        // units from the middle, so the round centre of radius 7, painted last, covers them.
        const double a = p * PI / 3;
        Ellipse(cr, std::cos(a) * 11, -12 + std::sin(a) * 11, 9, 6, a);
        Fill(cr, 0xF06292);
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -12, 7, 0, 2 * PI);
    Fill(cr, 0xFFD54F);
}

void Desert(cairo_t* cr)
{
    // The sun comes first so that the dunes cover whatever reaches behind them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 18, -20, 12, 0, 2 * PI);
    Fill(cr, 0xFFE082);
    Ellipse(cr, -20, 44, 50, 22);
    Fill(cr, 0xD7A35A);
    Ellipse(cr, 30, 48, 50, 20);
    Fill(cr, 0xC58A3C);
    // Trunk and both arms are separate lines in one path, painted by a single stroke with round
    // caps and joins, so the places where they meet show no seam.
    cairo_move_to(cr, -8, 30);
    cairo_line_to(cr, -8, -16);
    cairo_move_to(cr, -8, 6);
    cairo_line_to(cr, -20, 6);
    cairo_line_to(cr, -20, -6);
    cairo_move_to(cr, -8, 0);
    cairo_line_to(cr, 4, 0);
    cairo_line_to(cr, 4, -10);
    Stroke(cr, 0x2E7D32, 8);
}

void Bomb(cairo_t* cr)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, -4, 8, 24, 0, 2 * PI);
    Fill(cr, 0x212121);
    Ellipse(cr, -13, 0, 7, 4, -0.7);
    Fill(cr, 0xFFFFFF, 0.5);
    cairo_rectangle(cr, 6, -20, 10, 9);
    Fill(cr, 0x616161);
    cairo_move_to(cr, 11, -20);
    cairo_curve_to(cr, 14, -30, 22, -28, 24, -34);
    Stroke(cr, 0xBCAAA4, 3);
    // The spark is centred close to the fuse's end at (24, -34) and covers it; the smaller, paler
    // star on top makes its hot middle.
    SymbolPath(cr, "star", 25, -35, 18);
    cairo_set_source_rgb(cr, 1.0, 0.75, 0.2);
    cairo_fill(cr);
    SymbolPath(cr, "star", 25, -35, 9);
    cairo_set_source_rgb(cr, 1.0, 0.95, 0.7);
    cairo_fill(cr);
}

void Alien(cairo_t* cr)
{
    const double stars[][2] = {{-32, -28}, {-14, -38}, {26, -32}, {34, -8}, {-38, 2}, {10, -22}};
    for (const auto& s : stars)
    {
        cairo_new_sub_path(cr);
        cairo_arc(cr, s[0], s[1], 1.6, 0, 2 * PI);
        Fill(cr, 0xFFFFFF);
    }
    // The beam goes down before the saucer, which then hides its flat upper edge. At 0.35 alpha
    // the sky and any stars behind it stay visible.
    cairo_move_to(cr, -12, 6);
    cairo_line_to(cr, 12, 6);
    cairo_line_to(cr, 26, 46);
    cairo_line_to(cr, -26, 46);
    cairo_close_path(cr);
    Fill(cr, 0xB2FF59, 0.35);
    Ellipse(cr, 0, -6, 14, 12);
    Fill(cr, 0x80DEEA);
    // The hull covers the lower part of the dome, so only the top of the dome stands out.
    Ellipse(cr, 0, 2, 32, 9);
    Fill(cr, 0xB0BEC5);
    Ellipse(cr, 0, 4, 32, 5);
    Fill(cr, 0x78909C);
    // One colour per lamp; the loop below reads five, from x -20 to 20 in steps of 10.
    const unsigned lights[] = {0xFF5252, 0xFFEB3B, 0x69F0AE, 0xFFEB3B, 0xFF5252};
    for (int i = 0; i < 5; ++i)
    {
        cairo_new_sub_path(cr);
        cairo_arc(cr, -20 + i * 10, 3, 2.2, 0, 2 * PI);
        Fill(cr, lights[i]);
    }
}

// Expects the origin at the emblem's centre and a clip to the disc, as DrawBase sets them up.
void Motif(cairo_t* cr, const std::string& theme)
{
    if (theme == "jungle")
        Jungle(cr);
    else if (theme == "underwater")
        Underwater(cr);
    else if (theme == "city")
        City(cr);
    else if (theme == "snow")
        Snow(cr);
    else if (theme == "garden")
        Garden(cr);
    else if (theme == "desert")
        Desert(cr);
    else if (theme == "bomb")
        Bomb(cr);
    else
        Alien(cr);
}

// The badge in its normal look, in design units.
void DrawBase(cairo_t* cr, const Node& node, int size)
{
    const Colour colour = ColourOf(node, "colour");
    const Colour top = ColourOf(node, "top"), bottom = ColourOf(node, "bottom");
    const Colour gold{0.96, 0.78, 0.26, 1}, goldDark{0.62, 0.42, 0.08, 1};
    // 1 at size 150, 0.64 at the smallest size of 96 and about 1.71 at 256.
    const double scale = size / DESIGN;
    // The shadow is made before the context is scaled, so its lengths are multiplied by hand, and
    // the callback has to scale the context it is given. It comes first so that the badge lies
    // over it.
    SoftShadow(cr, size, size, 5 * scale, 0, 4 * scale, Colour{0, 0, 0, 0.5}, [&](cairo_t* m) {
        cairo_scale(m, scale, scale);
        cairo_arc(m, EMBLEM_X, EMBLEM_Y, EMBLEM_R, 0, 2 * PI);
    });
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    // The gold ring, lit from the top left.
    cairo_pattern_t* ring = cairo_pattern_create_linear(EMBLEM_X - EMBLEM_R, EMBLEM_Y - EMBLEM_R, EMBLEM_X + EMBLEM_R,
                                                        EMBLEM_Y + EMBLEM_R);
    cairo_pattern_add_color_stop_rgb(ring, 0, 1.0, 0.93, 0.6);
    cairo_pattern_add_color_stop_rgb(ring, 0.5, gold.r, gold.g, gold.b);
    cairo_pattern_add_color_stop_rgb(ring, 1, goldDark.r, goldDark.g, goldDark.b);
    cairo_new_sub_path(cr);
    cairo_arc(cr, EMBLEM_X, EMBLEM_Y, EMBLEM_R, 0, 2 * PI);
    cairo_set_source(cr, ring);
    cairo_fill(cr);
    // The context holds its own reference to a source pattern, so ours can be released as soon as
    // it is set.
    cairo_pattern_destroy(ring);
    // The land inside it.
    cairo_new_sub_path(cr);
    cairo_arc(cr, EMBLEM_X, EMBLEM_Y, DISC_R, 0, 2 * PI);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, EMBLEM_Y - DISC_R, 0, EMBLEM_Y + DISC_R);
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, sky);
    // The disc's path is kept because the clip below is made from it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    // This inner save limits the clip and the shifted origin to the motif. Without the restore
    // after it, the glint, edge and ribbon would be cut to the disc and displaced.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_translate(cr, EMBLEM_X, EMBLEM_Y);
    Motif(cr, node.Text("theme"));
    cairo_restore(cr);
    // A glint over the disc's upper left, and its inner edge.
    cairo_new_sub_path(cr);
    // From 189 to 261 degrees; with y downwards 180 is left and 270 is up, so the arc lies at the
    // upper left.
    cairo_arc(cr, EMBLEM_X, EMBLEM_Y, DISC_R - 4, PI * 1.05, PI * 1.45);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Stroked after the motif, along the line where it was clipped, so the edge covers the cut.
    cairo_new_sub_path(cr);
    cairo_arc(cr, EMBLEM_X, EMBLEM_Y, DISC_R, 0, 2 * PI);
    SetColour(cr, goldDark);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The ribbon with the land's name.
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 4, 0, 36);
    const Colour light = Lighter(colour, 0.25), dark = Darker(colour, 0.2);
    cairo_pattern_add_color_stop_rgb(band, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(band, 1, dark.r, dark.g, dark.b);
    RoundedRect(cr, 6, 4, DESIGN - 12, 32, 14);
    cairo_set_source(cr, band);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(band);
    SetColour(cr, gold);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The point (75, 20) is the middle of the ribbon. The label is not fitted to the ribbon here,
    // so a long one needs a smaller textsize in the description.
    TextPath(cr, node.Text("font", "DejaVuSans-Bold.ttf"), node.Real("textsize", 4, 60), node.Text("label"),
             DESIGN / 2, 20);
    SetColour(cr, Darker(colour, 0.65));
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The dark outline goes down first and the white fill covers its inner half, so about 1.5
    // units remain around the letters and their shapes stay full.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The pixels made grey and a little darker, their alpha kept.
void Desaturate(cairo_surface_t* surface)
{
    // Pending drawing must reach the memory before it is read directly; marking the surface dirty
    // at the end tells cairo that the pixels changed behind its back.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    for (int y = 0; y < h; ++y)
    {
        // The stride counts bytes and may exceed 4 times the width, so each row is found from it.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = row[x];
            const unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Premultiplied: a grey of the same weight stays within the alpha.
            const unsigned v = static_cast<unsigned>((0.3 * r + 0.55 * g + 0.15 * b) * 0.45 + 0.3 * a);
            // Premultiplied colours may not exceed their alpha, so the cap keeps the pixel valid.
            const unsigned grey = std::min(v, a);
            row[x] = (a << 24) | (grey << 16) | (grey << 8) | grey;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// A closed padlock over the emblem: the land is not open yet.
void Padlock(cairo_t* cr, int size)
{
    const double scale = size / DESIGN;
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_new_sub_path(cr);
    // Dims the disc alone, so the ring and ribbon keep their grey.
    cairo_arc(cr, EMBLEM_X, EMBLEM_Y, DISC_R, 0, 2 * PI);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.12, 0.35);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    // From PI to 2 PI the arc passes over the top, as y grows downwards, and ends on the right,
    // where the line carries on as the right leg. The left leg is a line of its own. Both legs end
    // 2 units below the body's upper edge, so the body painted later hides their ends.
    cairo_arc(cr, EMBLEM_X, EMBLEM_Y - 6, 11, PI, 2 * PI);
    cairo_line_to(cr, EMBLEM_X + 11, EMBLEM_Y + 2);
    cairo_move_to(cr, EMBLEM_X - 11, EMBLEM_Y + 2);
    cairo_line_to(cr, EMBLEM_X - 11, EMBLEM_Y - 6);
    cairo_set_line_width(cr, 6);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.27);
    // The same path is stroked twice: 6 wide in dark, then 3.5 wide in light, which leaves a dark
    // rim of 1.25 on either side.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3.5);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.86);
    cairo_stroke(cr);
    RoundedRect(cr, EMBLEM_X - 18, EMBLEM_Y, 36, 28, 5);
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.82);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.27);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    // Circle and slot overlap and are filled together as one keyhole. Both run the same way round,
    // so the overlap is filled and not cut out.
    cairo_arc(cr, EMBLEM_X, EMBLEM_Y + 11, 4, 0, 2 * PI);
    cairo_move_to(cr, EMBLEM_X - 1.5, EMBLEM_Y + 13);
    cairo_line_to(cr, EMBLEM_X + 1.5, EMBLEM_Y + 13);
    cairo_line_to(cr, EMBLEM_X + 2.5, EMBLEM_Y + 21);
    cairo_line_to(cr, EMBLEM_X - 2.5, EMBLEM_Y + 21);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.27);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Paints the badge once and derives each state from that picture, so the states differ only in
// shift, tint or grey. Relies on LayoutBadge having set the first output.
void DrawBadge(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    const Output& out = picture.outputs[0];
    const int size = out.frameWidth;
    const std::vector<std::string> looks = Looks(node);
    Canvas base(size, size);
    DrawBase(base.cr, node, size);
    cairo_surface_flush(base.surface);
    Canvas canvas(size * out.columns, size);
    // A shift in whole pixels keeps the pressed badge as sharp as the normal one. It is at least
    // 2: size 96 gives 1.44, rounded to 1 and raised to 2, while 256 gives 3.84 and so 4.
    const double drop = std::max(2.0, std::round(size * 0.015));
    for (size_t i = 0; i < looks.size(); ++i)
    {
        const std::string& look = looks[i];
        cairo_t* cr = canvas.cr;
        cairo_save(cr);
        cairo_translate(cr, static_cast<double>(i) * size, 0);
        // Clips to the state's own frame, so nothing spills into its neighbour.
        cairo_rectangle(cr, 0, 0, size, size);
        cairo_clip(cr);
        if (look == "disabled")
        {
            // Greys a copy, because Desaturate overwrites pixels and later states still need the
            // coloured base.
            Canvas grey(size, size);
            cairo_set_source_surface(grey.cr, base.surface, 0, 0);
            cairo_paint(grey.cr);
            Desaturate(grey.surface);
            cairo_set_source_surface(cr, grey.surface, 0, 0);
            cairo_paint(cr);
            // Added after the greying, so the padlock keeps its own colours.
            Padlock(cr, size);
        }
        else
        {
            const double dy = look == "pressed" ? drop : 0;
            cairo_set_source_surface(cr, base.surface, 0, dy);
            cairo_paint(cr);
            // Lighter or darker over the badge's own shape only.
            if (look == "hover" || look == "pressed")
            {
                if (look == "hover")
                    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
                else
                    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
                // The base's alpha serves as the mask, with the same shift as the picture, so
                // transparent surroundings stay clear. On an opaque pixel a channel of 0.5 becomes
                // 0.58 for hover and 0.4 for pressed.
                cairo_mask_surface(cr, base.surface, 0, dy);
            }
        }
        // Clips can only shrink, so without this the next frame's clip would meet this one in
        // nothing and stay empty.
        cairo_restore(cr);
    }
    WritePng(canvas, dataFolder + "/" + out.path);
}
} // namespace

// Ties the element name to its two steps. The layout runs while the description loads and must
// come before the drawing, which takes its path and sizes from the output made there.
const Family g_Badge = {"badge", &LayoutBadge, &DrawBadge};
} // namespace Art
