/*
 * Turns colour texts, shape names and captions into Cairo drawing, and finished canvases into PNG
 * files. A family makes a Canvas, adds paths with RoundedRect, SymbolPath or TextPath, sets a
 * source and fills or strokes them itself, then hands the canvas to WritePng. Soft shadows go
 * another way: a one-channel mask is blurred and painted through a colour by PaintBlurred. Text
 * shares one process-wide cache of opened faces, looked up in a folder that SetFontFolder can
 * change, so that call belongs before the first text.
 */
#include "Paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "Families.h"

namespace Art
{
namespace
{
// Gives 0 to 15, or -1 for a character that is no hexadecimal digit, which ParseColour takes as a
// malformed colour.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const double PI = 3.14159265358979323846;
} // namespace

// Writes to colour only on success; after false the caller's value is as it was. "#80FF0000" loses
// its '#', has 8 digits, and becomes red 1, green 0, blue 0 and alpha 128/255, about 0.5.
bool ParseColour(const std::string& text, Colour& colour)
{
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6 && hex.size() != 8)
        return false;
    // Eight hexadecimal digits are the longest text let through, and they fill exactly 32 bits,
    // which unsigned long holds on every platform.
    unsigned long value = 0;
    for (char c : hex)
    {
        const int digit = HexDigit(c);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<unsigned long>(digit);
    }
    // Six digits carry no alpha, so the colour is opaque.
    const unsigned long alpha = hex.size() == 8 ? (value >> 24) & 0xFF : 0xFF;
    colour = Colour{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0,
                    alpha / 255.0};
    return true;
}

Colour ColourOf(const Node& node, const char* key)
{
    Colour colour;
    if (!ParseColour(node.Text(key), colour))
        node.Fail(std::string("\"") + key + "\" is no RRGGBB or AARRGGBB colour: '" + node.Text(key) + "'");
    return colour;
}

// The fallback stands in for an absent key only. A key that is there but malformed still goes
// through the strict overload and is reported.
Colour ColourOf(const Node& node, const char* key, const Colour& fallback)
{
    return node.Has(key) ? ColourOf(node, key) : fallback;
}

// Blends each channel in a straight line, alpha too: t = 0 gives a and t = 1 gives b. t is not
// clamped, so a value outside 0 to 1 runs past the two colours.
Colour Mix(const Colour& a, const Colour& b, double t)
{
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour Lighter(const Colour& c, double t)
{
    return Mix(c, Colour{1, 1, 1, c.a}, t);
}

Colour Darker(const Colour& c, double t)
{
    return Mix(c, Colour{0, 0, 0, c.a}, t);
}

// Squeezes brightness into a middle band: the weights add up to 1, so black gives 0.35 and white
// 0.75. Blue is raised by 4 percent for a slightly cool grey, and alpha is kept.
Colour Grey(const Colour& c)
{
    const double y = 0.3 * c.r + 0.55 * c.g + 0.15 * c.b;
    const double v = 0.35 + 0.4 * y;
    return Colour{v, v, v * 1.04 > 1 ? 1 : v * 1.04, c.a};
}

Colour WithAlpha(const Colour& c, double a)
{
    return Colour{c.r, c.g, c.b, a};
}

void SetColour(cairo_t* cr, const Colour& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Members are initialised in the order the struct declares them, and cr is made from surface, so
// surface has to stay declared before cr. A new image surface starts fully transparent.
Canvas::Canvas(int w, int h)
    : width(w), height(h), surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface))
{
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas()
{
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Works on a copy of the pixels, so the canvas is unchanged and can be drawn on further. An
// existing file at the path is overwritten.
void WritePng(const Canvas& canvas, const std::string& path)
{
    // Cairo may hold drawing back; the flush makes the pixel memory current before it is read
    // directly.
    cairo_surface_flush(canvas.surface);
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface);
    const int stride = cairo_image_surface_get_stride(canvas.surface);
    std::vector<unsigned char> rgba(static_cast<size_t>(canvas.width) * canvas.height * 4);
    for (int y = 0; y < canvas.height; ++y)
    {
        // Rows are stride bytes apart, which Cairo chooses, so the step is taken from the surface
        // and not worked out from the width.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < canvas.width; ++x)
        {
            // An ARGB32 pixel is one native-endian 32-bit number with alpha in the top byte.
            // Shifting the number, not picking bytes, gives the same channels on any machine.
            const uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned char* out = &rgba[(static_cast<size_t>(y) * canvas.width + x) * 4];
            for (int i = 0; i < 3; ++i)
            {
                const unsigned premultiplied = (p >> (16 - 8 * i)) & 0xFF;
                // Cairo stores colours multiplied by alpha while PNG wants them straight, so this
                // divides with rounding: 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha
                // 0 has no colour to recover and is written as 0, which also avoids dividing by
                // zero.
                out[i] = static_cast<unsigned char>(a ? std::min(255u, (premultiplied * 255 + a / 2) / a) : 0);
            }
            out[3] = static_cast<unsigned char>(a);
        }
    }

    const std::filesystem::path target(path);
    std::error_code error;
    // The error code keeps create_directories from throwing. A folder that could not be made shows
    // up just below, when the file does not open.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw Error(path + ": cannot be written");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero and
    // leads into the clean-up. The test of info comes first so that png_jmpbuf is not applied to a
    // null png.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        throw Error(path + ": libpng failed to write it");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width), static_cast<png_uint_32>(canvas.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height; ++y)
        png_write_row(png, &rgba[static_cast<size_t>(y) * canvas.width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a full disk can first show here.
    if (std::fclose(file) != 0)
        throw Error(path + ": cannot be written");
}

// Adds a closed outline without filling it. Angles grow clockwise on the screen because y points
// down; the arcs run from the top right corner round to the top left, and Cairo joins them with
// the straight sides.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Keeps the corners from overlapping: a box of 100 by 20 asked for a radius of 12 gets 10. A
    // negative size or radius ends up as 0.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

namespace
{
// One box blur pass of a plane along its rows, or down its columns; the
// columns run side by side, a row at a time, to stay in the cache.
void BoxBlur(std::vector<int>& plane, std::vector<int>& scratch, int width, int height, int radius, bool rows)
{
    // Both directions keep a running sum over this many cells, so the cost per pixel does not grow
    // with the radius. Cells outside the plane count as 0 while the divisor stays the same, so
    // shapes fade towards the edges.
    const int window = 2 * radius + 1;
    if (rows)
    {
        for (int y = 0; y < height; ++y)
        {
            const int* in = &plane[static_cast<size_t>(y) * width];
            int* out = &scratch[static_cast<size_t>(y) * width];
            int sum = 0;
            // Starts with the right half of the window, cell 0 included, since nothing lies to the
            // left of it.
            for (int x = 0; x <= radius && x < width; ++x)
                sum += in[x];
            for (int x = 0; x < width; ++x)
            {
                // Adding half the window rounds to the nearest number. With radius 1 the row 0 0
                // 255 0 0 becomes 0 85 85 85 0, as (255 + 1) / 3 is 85.
                out[x] = (sum + window / 2) / window;
                const int entering = x + radius + 1, leaving = x - radius;
                // Moves the window on by one cell, for the next x. This has to follow the output
                // above, which still needs the sum around the present x.
                sum += (entering < width ? in[entering] : 0) - (leaving >= 0 ? in[leaving] : 0);
            }
        }
    }
    else
    {
        // One running sum for each column, all moved down together as y advances.
        std::vector<int> sums(static_cast<size_t>(width), 0);
        for (int y = 0; y <= radius && y < height; ++y)
            for (int x = 0; x < width; ++x)
                sums[static_cast<size_t>(x)] += plane[static_cast<size_t>(y) * width + x];
        for (int y = 0; y < height; ++y)
        {
            int* out = &scratch[static_cast<size_t>(y) * width];
            const int entering = y + radius + 1, leaving = y - radius;
            // A null pointer stands for a row beyond the bottom or the top, which adds or removes
            // nothing.
            const int* in = entering < height ? &plane[static_cast<size_t>(entering) * width] : nullptr;
            const int* left = leaving >= 0 ? &plane[static_cast<size_t>(leaving) * width] : nullptr;
            for (int x = 0; x < width; ++x)
            {
                int& sum = sums[static_cast<size_t>(x)];
                out[x] = (sum + window / 2) / window;
                sum += (in ? in[x] : 0) - (left ? left[x] : 0);
            }
        }
    }
    // Leaves the result in plane. What is now in scratch is the old input, and the next pass
    // overwrites every cell of it.
    plane.swap(scratch);
}
} // namespace

// Each of the three box passes spreads a shape by one box radius, hence the factor of 3. A radius
// of 10 gives a box of 6 (10 / 1.7 = 5.88, rounded) and a reach of 18. The box is at least 1, so
// the reach is at least 3 even for radius 0.
int BlurReach(double radius)
{
    return 3 * std::max(1, static_cast<int>(std::lround(radius / 1.7)));
}

namespace
{
// Blurs an A8 surface in place with three box passes each way, which come
// close to a gaussian.
void BlurSurface(cairo_surface_t* surface, int box)
{
    // Takes one byte per pixel, so the surface has to be A8. The pixels are widened to int in a
    // plane without row padding, since the running sums go far beyond a byte.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<int> plane(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            plane[static_cast<size_t>(y) * width + x] = data[static_cast<size_t>(y) * stride + x];
    std::vector<int> scratch(plane.size());
    for (int pass = 0; pass < 3; ++pass)
    {
        BoxBlur(plane, scratch, width, height, box, true);
        BoxBlur(plane, scratch, width, height, box, false);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            data[static_cast<size_t>(y) * stride + x] =
                static_cast<unsigned char>(std::min(255, plane[static_cast<size_t>(y) * width + x]));
    // Tells Cairo that the pixels were changed behind its back, so that it does not go on using an
    // older copy.
    cairo_surface_mark_dirty(surface);
}
} // namespace

// Paints colour through the blurred mask with the mask's corner at (dx, dy) in cr's current
// coordinates. The mask has to be A8, and a narrow blur alters it in place, so a caller should not
// count on its content afterwards. The mask stays the caller's to destroy.
void PaintBlurred(cairo_t* cr, cairo_surface_t* mask, double radius, double dx, double dy, const Colour& colour)
{
    // Dividing by 3 recovers the box radius of a single pass, so that BlurReach and the blur
    // cannot drift apart.
    const int box = BlurReach(radius) / 3;
    // Wide blurs (the soft shapes of backgrounds) lose nothing at a quarter of
    // their box size, and take a fraction of the time there.
    const int factor = box >= 8 ? box / 4 : 1;
    // A box of 7 or less is blurred at full size. A box of 8 gives factor 2 and a box of 4 on the
    // small copy; a box of 30 gives factor 7 and again a box of 4.
    if (factor == 1)
    {
        BlurSurface(mask, box);
        SetColour(cr, colour);
        cairo_mask_surface(cr, mask, dx, dy);
        return;
    }
    const int width = cairo_image_surface_get_width(mask);
    const int height = cairo_image_surface_get_height(mask);
    // Rounds the small size up so that the last columns and rows are covered: 100 pixels at factor
    // 7 need 15 cells, where 14 would reach only 98.
    cairo_surface_t* small =
        cairo_image_surface_create(CAIRO_FORMAT_A8, (width + factor - 1) / factor, (height + factor - 1) / factor);
    cairo_t* s = cairo_create(small);
    cairo_scale(s, 1.0 / factor, 1.0 / factor);
    cairo_set_source_surface(s, mask, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(s), CAIRO_FILTER_GOOD);
    cairo_paint(s);
    cairo_destroy(s);
    BlurSurface(small, box / factor);

    // The enlargement is done by cr's transformation, so it is saved here and restored below to
    // keep the caller's coordinates. The offset is applied before the scale and therefore stays in
    // the caller's units.
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    cairo_scale(cr, factor, factor);
    SetColour(cr, colour);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(small);
    // Interpolates between the cells of the small mask, which would otherwise show as squares of
    // factor pixels.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(small);
}

namespace
{
// Corners are given as fractions of s from the centre, with y downward. After cairo_new_sub_path
// there is no current point, so the first cairo_line_to only moves there.
void Polygon(cairo_t* cr, double cx, double cy, double s, std::initializer_list<std::pair<double, double>> points)
{
    cairo_new_sub_path(cr);
    for (const auto& p : points)
        cairo_line_to(cr, cx + p.first * s, cy + p.second * s);
    cairo_close_path(cr);
}

// turn is the angle of the first corner: 0 puts it at the right, as for the hexagon, and -PI / 2
// at the top, as for the pentagon.
void RegularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double turn)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i)
    {
        const double a = turn + 2 * PI * i / sides;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Walks 2 * points corners, switching between the outer and inner radius and beginning with a tip
// at the top. Five points give ten corners, 36 degrees apart.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; ++i)
    {
        const double a = -PI / 2 + PI * i / points;
        const double r = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// A hole runs the other way round. Under Cairo's default winding rule its turn cancels that of the
// shape around it, so the inside stays empty; with both circles in the same direction it would be
// filled.
void Circle(cairo_t* cr, double cx, double cy, double r, bool hole = false)
{
    cairo_new_sub_path(cr);
    if (hole)
        cairo_arc_negative(cr, cx, cy, r, 2 * PI, 0);
    else
        cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    cairo_close_path(cr);
}

// A bar from (x0, y0) to (x1, y1) of the given width, as a closed path.
void Bar(cairo_t* cr, double x0, double y0, double x1, double y1, double width)
{
    const double length = std::hypot(x1 - x0, y1 - y0);
    // A bar without length has no direction to set its width across, and would divide by zero. It
    // adds nothing to the path.
    if (length <= 0)
        return;
    // Half the width, at right angles to the bar. An upright bar gets its whole offset in x, a
    // level one in y.
    const double nx = -(y1 - y0) / length * width / 2, ny = (x1 - x0) / length * width / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0 + nx, y0 + ny);
    cairo_line_to(cr, x1 + nx, y1 + ny);
    cairo_line_to(cr, x1 - nx, y1 - ny);
    cairo_line_to(cr, x0 - nx, y0 - ny);
    cairo_close_path(cr);
}

void Swirl(cairo_t* cr, double cx, double cy, double s)
{
    // A band along a spiral of one and a half turns, narrowing inward.
    const int steps = 48;
    // The band's two edges, sampled at the same angles. The centre line grows from 0.08 to 0.42 of
    // s and the half width from 0.03 to 0.10, so the inner edge stays clear of the centre and
    // neighbouring turns do not touch.
    std::vector<std::pair<double, double>> outer, inner;
    for (int i = 0; i <= steps; ++i)
    {
        const double t = static_cast<double>(i) / steps;
        const double a = t * 3 * PI;
        const double r = s * (0.08 + 0.34 * t);
        const double w = s * (0.03 + 0.07 * t);
        outer.emplace_back(cx + (r + w) * std::cos(a), cy + (r + w) * std::sin(a));
        inner.emplace_back(cx + (r - w) * std::cos(a), cy + (r - w) * std::sin(a));
    }
    cairo_new_sub_path(cr);
    for (const auto& p : outer)
        cairo_line_to(cr, p.first, p.second);
    // Goes back along the inner edge, so that both edges form one closed outline.
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        cairo_line_to(cr, it->first, it->second);
    cairo_close_path(cr);
}

// Starts at the bottom tip, goes up the left side, over the two lobes and down the right side.
// Cairo draws the short joins between the lines and the arcs.
void Heart(cairo_t* cr, double cx, double cy, double s)
{
    const double r = s * 0.2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.38);
    cairo_line_to(cr, cx - s * 0.38, cy - s * 0.02);
    cairo_arc(cr, cx - r * 0.95, cy - s * 0.12, r, PI * 0.75, PI * 1.95);
    cairo_arc(cr, cx + r * 0.95, cy - s * 0.12, r, PI * 1.05, PI * 2.25);
    cairo_line_to(cr, cx + s * 0.38, cy - s * 0.02);
    cairo_close_path(cr);
}

// The names that SymbolPath draws. A new symbol needs an entry here and a branch there, or
// IsSymbol and SymbolPath disagree.
const char* const g_Symbols[] = {"circle", "square", "triangle", "triangle-down", "diamond", "star", "plus",
                                 "hexagon", "pentagon", "heart", "drop", "cross", "ring", "bolt", "arrow-down",
                                 "arrow-left-right", "arrows-cross", "swirl", "hourglass", "clock", "check",
                                 "coin", "gem", "crown", "question", "moon", "pointer", "flapper"};
} // namespace

bool IsSymbol(const std::string& name)
{
    for (const char* symbol : g_Symbols)
        if (name == symbol)
            return true;
    return false;
}

// Adds to cr's current path and leaves the filling to the caller; an unknown name adds nothing.
// Lengths are fractions of s, with y downward. Set the source before the call, because "clock"
// fills on the way and takes along whatever path was pending. "question" also changes cr's font
// and throws Error when its face cannot be opened.
bool SymbolPath(cairo_t* cr, const std::string& name, double cx, double cy, double s)
{
    if (name == "circle" || name == "coin")
        Circle(cr, cx, cy, s * 0.4);
    else if (name == "square")
        RoundedRect(cr, cx - s * 0.33, cy - s * 0.33, s * 0.66, s * 0.66, s * 0.08);
    else if (name == "triangle")
        Polygon(cr, cx, cy, s, {{0, -0.42}, {0.44, 0.34}, {-0.44, 0.34}});
    else if (name == "triangle-down")
        Polygon(cr, cx, cy, s, {{-0.44, -0.34}, {0.44, -0.34}, {0, 0.42}});
    else if (name == "diamond")
        Polygon(cr, cx, cy, s, {{0, -0.46}, {0.36, 0}, {0, 0.46}, {-0.36, 0}});
    else if (name == "star")
        Star(cr, cx, cy + s * 0.03, s * 0.48, s * 0.2, 5);
    else if (name == "plus")
    {
        Polygon(cr, cx, cy, s,
                {{-0.13, -0.42}, {0.13, -0.42}, {0.13, -0.13}, {0.42, -0.13}, {0.42, 0.13}, {0.13, 0.13},
                 {0.13, 0.42}, {-0.13, 0.42}, {-0.13, 0.13}, {-0.42, 0.13}, {-0.42, -0.13}, {-0.13, -0.13}});
    }
    else if (name == "hexagon")
        RegularPolygon(cr, cx, cy, s * 0.42, 6, 0);
    else if (name == "pentagon")
        RegularPolygon(cr, cx, cy + s * 0.03, s * 0.43, 5, -PI / 2);
    else if (name == "heart")
        Heart(cr, cx, cy, s);
    else if (name == "drop")
    {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, cy - s * 0.46);
        cairo_curve_to(cr, cx + s * 0.1, cy - s * 0.26, cx + s * 0.32, cy - s * 0.06, cx + s * 0.32, cy + s * 0.12);
        // Begins where the right-hand curve ended and rounds the bottom to the left, where the
        // second curve climbs back to the tip.
        cairo_arc(cr, cx, cy + s * 0.12, s * 0.32, 0, PI);
        cairo_curve_to(cr, cx - s * 0.32, cy - s * 0.06, cx - s * 0.1, cy - s * 0.26, cx, cy - s * 0.46);
        cairo_close_path(cr);
    }
    else if (name == "cross")
    {
        // The plus turned by 45 degrees.
        const double k = 0.7071;
        const double points[][2] = {{-0.12, -0.46}, {0.12, -0.46}, {0.12, -0.12}, {0.46, -0.12}, {0.46, 0.12},
                                    {0.12, 0.12},   {0.12, 0.46},  {-0.12, 0.46}, {-0.12, 0.12}, {-0.46, 0.12},
                                    {-0.46, -0.12}, {-0.12, -0.12}};
        cairo_new_sub_path(cr);
        // Turns each point (x, y) into ((x - y) * k, (x + y) * k), k being the sine and cosine of
        // 45 degrees: (0.12, -0.46) lands at about (0.41, -0.24).
        for (const auto& p : points)
            cairo_line_to(cr, cx + (p[0] - p[1]) * k * s, cy + (p[0] + p[1]) * k * s);
        cairo_close_path(cr);
    }
    else if (name == "ring")
    {
        Circle(cr, cx, cy, s * 0.42);
        Circle(cr, cx, cy, s * 0.22, true);
    }
    else if (name == "bolt")
        Polygon(cr, cx, cy, s, {{0.08, -0.48}, {-0.3, 0.06}, {-0.02, 0.06}, {-0.12, 0.48}, {0.3, -0.1}, {0.02, -0.1}});
    else if (name == "arrow-down")
        Polygon(cr, cx, cy, s,
                {{-0.13, -0.42}, {0.13, -0.42}, {0.13, 0.02}, {0.36, 0.02}, {0, 0.44}, {-0.36, 0.02}, {-0.13, 0.02}});
    else if (name == "pointer")
        // A mouse pointer whose tip is the picture's top-left corner, so that
        // the sprite's location is where it points.
        Polygon(cr, cx, cy, s,
                {{-0.46, -0.46}, {0.3, 0.22}, {-0.04, 0.22}, {0.16, 0.44}, {0.04, 0.5}, {-0.16, 0.28},
                 {-0.46, 0.44}});
    else if (name == "flapper")
    {
        // A wheel's pointer hanging from its hub near the top: a needle
        // whose tip, at the bottom, points into the wheel.
        Circle(cr, cx, cy - s * 0.32, s * 0.16);
        // The needle's corners run clockwise, like the hub's circle. Where the two overlap, the
        // turns add up and the area stays filled; the opposite order would cut a gap.
        Polygon(cr, cx, cy, s, {{-0.11, -0.32}, {0.11, -0.32}, {0, 0.48}});
    }
    else if (name == "arrow-left-right")
        Polygon(cr, cx, cy, s,
                {{-0.46, 0}, {-0.2, -0.26}, {-0.2, -0.1}, {0.2, -0.1}, {0.2, -0.26}, {0.46, 0}, {0.2, 0.26},
                 {0.2, 0.1}, {-0.2, 0.1}, {-0.2, 0.26}});
    else if (name == "arrows-cross")
    {
        Polygon(cr, cx, cy, s,
                {{-0.46, 0}, {-0.24, -0.2}, {-0.24, -0.08}, {-0.08, -0.08}, {-0.08, -0.24}, {-0.2, -0.24},
                 {0, -0.46}, {0.2, -0.24}, {0.08, -0.24}, {0.08, -0.08}, {0.24, -0.08}, {0.24, -0.2},
                 {0.46, 0}, {0.24, 0.2}, {0.24, 0.08}, {0.08, 0.08}, {0.08, 0.24}, {0.2, 0.24},
                 {0, 0.46}, {-0.2, 0.24}, {-0.08, 0.24}, {-0.08, 0.08}, {-0.24, 0.08}, {-0.24, 0.2}});
    }
    else if (name == "swirl")
        Swirl(cr, cx, cy, s);
    else if (name == "hourglass")
    {
        Polygon(cr, cx, cy, s, {{-0.34, -0.44}, {0.34, -0.44}, {0.34, -0.36}, {0.06, 0}, {0.34, 0.36},
                                {0.34, 0.44}, {-0.34, 0.44}, {-0.34, 0.36}, {-0.06, 0}, {-0.34, -0.36}});
    }
    else if (name == "clock")
    {
        Circle(cr, cx, cy, s * 0.44);
        Circle(cr, cx, cy, s * 0.34, true);
        cairo_fill(cr); // the hands lie in the ring's hole, which would cut them out
        Bar(cr, cx, cy + s * 0.04, cx, cy - s * 0.26, s * 0.1);
        cairo_fill(cr);
        // Only this hand is left in the path for the caller's fill. A caller that strokes or clips
        // with the path gets this hand alone.
        Bar(cr, cx - s * 0.03, cy, cx + s * 0.2, cy, s * 0.1);
    }
    else if (name == "check")
        Polygon(cr, cx, cy, s,
                {{-0.42, 0.02}, {-0.26, -0.14}, {-0.1, 0.04}, {0.28, -0.36}, {0.44, -0.2}, {-0.1, 0.36}});
    else if (name == "gem")
        Polygon(cr, cx, cy, s, {{-0.24, -0.3}, {0.24, -0.3}, {0.44, -0.08}, {0, 0.42}, {-0.44, -0.08}});
    else if (name == "crown")
        Polygon(cr, cx, cy, s, {{-0.42, 0.3}, {-0.46, -0.26}, {-0.22, -0.02}, {0, -0.38}, {0.22, -0.02},
                                {0.46, -0.26}, {0.42, 0.3}});
    else if (name == "moon")
    {
        cairo_new_sub_path(cr);
        // The outer edge goes round by the left, and the inner one returns the same way on a
        // smaller circle shifted to the right, which leaves a crescent open to the right.
        cairo_arc(cr, cx, cy, s * 0.4, PI * 0.32, PI * 1.68);
        cairo_arc_negative(cr, cx + s * 0.16, cy - s * 0.02, s * 0.3, PI * 1.45, PI * 0.55);
        cairo_close_path(cr);
    }
    else if (name == "question")
        TextPath(cr, "DejaVuSans-Bold.ttf", s * 0.9, "?", cx, cy);
    else
        return false;
    return true;
}

namespace
{
// Owns the FreeType library and, for each face, the FreeType object together with the Cairo face
// made from it. Keys are the file names as callers gave them.
struct FontCache
{
    FT_Library library = nullptr;
    std::map<std::string, std::pair<FT_Face, cairo_font_face_t*>> faces;

    ~FontCache() { Release(); }

    void Release()
    {
        for (auto& entry : faces)
        {
            // The Cairo face draws through the FreeType face, so its reference is given up first.
            // The library goes last, after the faces that belong to it.
            cairo_font_face_destroy(entry.second.second);
            FT_Done_Face(entry.second.first);
        }
        faces.clear();
        if (library)
            FT_Done_FreeType(library);
        // With the library null and the map empty, a second Release, such as the destructor's,
        // does nothing, and Face can start FreeType again.
        library = nullptr;
    }
};

// Built at the first use and released when the program ends.
FontCache& Fonts()
{
    static FontCache cache;
    return cache;
}

std::string g_FontFolder = "/usr/share/fonts/truetype/dejavu";

// Opens a face once and hands out the cached one afterwards. The cache keeps ownership, so callers
// must not destroy the result or keep it past ReleaseFonts. A face that fails to open is not
// stored, so a later call tries again.
cairo_font_face_t* Face(const std::string& file)
{
    FontCache& cache = Fonts();
    auto it = cache.faces.find(file);
    if (it != cache.faces.end())
        return it->second.second;
    if (!cache.library && FT_Init_FreeType(&cache.library) != 0)
        throw Error("FreeType cannot start");
    // A name with a slash is taken as a path of its own; a bare file name is looked for in the
    // font folder.
    const std::string path = file.find('/') == std::string::npos ? g_FontFolder + "/" + file : file;
    FT_Face face = nullptr;
    if (FT_New_Face(cache.library, path.c_str(), 0, &face) != 0)
        throw Error(path + ": FreeType cannot open this face");
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    cache.faces[file] = {face, cairoFace};
    return cairoFace;
}
} // namespace

void ReleaseFonts()
{
    Fonts().Release();
}

// Affects faces opened from now on. One already cached under the same file name is still found
// first, until ReleaseFonts empties the cache.
void SetFontFolder(const std::string& folder)
{
    g_FontFolder = folder;
}

// Only adds the path; filling is left to the caller. The font, its size and its options stay set
// on cr afterwards.
void TextPath(cairo_t* cr, const std::string& fontFile, double pixelSize, const std::string& text, double cx,
              double cy)
{
    cairo_set_font_face(cr, Face(fontFile));
    cairo_set_font_size(cr, pixelSize);
    // Unhinted outlines: the same shapes on every machine, whatever its settings.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_new_sub_path(cr);
    // Centres the ink, not the advance or the baseline. With width 10, x_bearing 1 and cx 50 the
    // text starts at 44 and its ink spans 45 to 55. A letter that hangs below the line therefore
    // moves the baseline up.
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, cy - extents.height / 2 - extents.y_bearing);
    cairo_text_path(cr, text.c_str());
}

double Sequence::Next()
{
    // Unsigned arithmetic wraps round by definition, so overflow is part of the sequence. Other
    // constants would change every shape drawn from it.
    m_State = m_State * 1664525u + 1013904223u;
    // Keeps the upper 24 of 32 bits, as the low bits of such a generator vary least, and divides
    // by 2 to the power of 24. The result stays below 1: a state of 0x80000000 gives 0.5.
    return (m_State >> 8) / 16777216.0;
}
} // namespace Art
