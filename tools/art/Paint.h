#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "ArtDescription.h"

// Drawing helpers shared by the families: colours, shapes, soft shadows,
// text and PNG output, all on Cairo.
namespace Art
{
struct Colour
{
    double r = 0, g = 0, b = 0, a = 1;
};

// "RRGGBB" or "AARRGGBB", hexadecimal, with or without a leading '#'.
bool ParseColour(const std::string& text, Colour& colour);
Colour ColourOf(const Node& node, const char* key);
Colour ColourOf(const Node& node, const char* key, const Colour& fallback);

Colour Mix(const Colour& a, const Colour& b, double t);
Colour Lighter(const Colour& c, double t);
Colour Darker(const Colour& c, double t);
Colour Grey(const Colour& c);
Colour WithAlpha(const Colour& c, double a);
void SetColour(cairo_t* cr, const Colour& c);

// An owned ARGB surface and its context.
struct Canvas
{
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width, height;
    cairo_surface_t* surface;
    cairo_t* cr;
};

// Writes the canvas as an 8-bit RGBA PNG with straight alpha and no time or
// text chunks, making the folders on the way. Throws Error on failure.
void WritePng(const Canvas& canvas, const std::string& path);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// A soft shadow: the path that shape draws (at the origin of cr's current
// transformation), blurred by radius pixels and painted in colour, moved by (dx, dy).
template <class Shape>
void SoftShadow(cairo_t* cr, int width, int height, double radius, double dx, double dy, const Colour& colour,
                Shape shape);
void PaintBlurred(cairo_t* cr, cairo_surface_t* mask, double radius, double dx, double dy, const Colour& colour);
// How far a blur of that radius spreads a shape, in whole pixels.
int BlurReach(double radius);

// Simple symbols centred on (cx, cy) within a box of size s, as a path to fill
// with the current source ("clock" fills its ring on the way).
// Names: circle, square, triangle, diamond, star, plus, hexagon, heart, moon,
// drop, cross, ring, bolt, arrow-down, arrow-left-right, arrows-cross, swirl,
// hourglass, clock, check, coin, gem, crown, question. False for an unknown name.
bool SymbolPath(cairo_t* cr, const std::string& name, double cx, double cy, double s);
bool IsSymbol(const std::string& name);

// The folder of the TrueType faces that descriptions name by file name.
void SetFontFolder(const std::string& folder);
// Lets go of the faces opened so far; text after this opens them again.
void ReleaseFonts();

// Text in a TrueType face of the fonts folder, centred on (cx, cy) as a path.
void TextPath(cairo_t* cr, const std::string& fontFile, double pixelSize, const std::string& text, double cx,
              double cy);

// A small, fixed pseudo-random sequence: the same seed gives the same shapes.
class Sequence
{
public:
    explicit Sequence(unsigned seed) : m_State(seed * 2654435761u + 12345u) {}
    double Next(); // in [0, 1)
    double Range(double min, double max) { return min + (max - min) * Next(); }

private:
    unsigned m_State;
};

template <class Shape>
void SoftShadow(cairo_t* cr, int width, int height, double radius, double dx, double dy, const Colour& colour,
                Shape shape)
{
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* m = cairo_create(mask);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    shape(m);
    cairo_fill(m);
    cairo_destroy(m);
    PaintBlurred(cr, mask, radius, dx, dy, colour);
    cairo_surface_destroy(mask);
}
} // namespace Art
