/*
 * Draws fancy dress, a hat, something for the face and a shirt, as cairo vector shapes.
 * DrawCostumePiece looks up the design's name in DESIGNS, wraps the context in a Pen and calls the
 * table's function for the wanted piece. That function builds paths with the shape helpers and
 * hands them to Pen's methods, which fill and stroke them in the look's colours, from the back to
 * the front. What ties the steps together is the context's state: the current path, the fill rule
 * and the dash outlive a call, so a step that keeps its path or changes a setting must clear it
 * before the next. Coordinates are fixed units, with hats centred on x = 60, masks on 45, shirts
 * on 83 and the hood on 75.
 */
#include "Costumes.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace Art
{
// Adds an ellipse to the current path without painting it. The circle is built under a scale that
// is undone before the caller strokes, so the pen keeps an even width instead of being squashed
// with the shape. The new sub-path stops cairo from joining the ellipse to the point before it,
// which lets callers gather several in one path. Both radii must be other than zero, or the scale
// cannot be inverted and cairo puts the context into an error state.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Picks the rim colour for a shape from its brightness; the weights add up to 1, so channels from
// 0 to 1 give a result in the same range. INK gives 0.03 + 0.055 + 0.0195, about 0.10, and so gets
// a lighter rim, while WHITE gives about 0.97 and gets a darker one. Alpha plays no part in the
// choice.
Colour EdgeOf(const Colour& c)
{
    // A dark shape gets a light edge, so that it still parts from a dark ground.
    const double luminance = 0.3 * c.r + 0.55 * c.g + 0.15 * c.b;
    return luminance < 0.2 ? Lighter(c, 0.4) : Darker(c, 0.55);
}

// Fills the current path with a gradient from light through the plain colour to dark, then strokes
// its rim and so uses the path up. The two points only lay out the gradient's line: nothing is
// clipped to that box, and beyond it the end colours carry on. The rim is centred on the path, so
// half of edge lies outside the shape and needs room there.
void ShadedFill(cairo_t* cr, const Colour& c, double x0, double y0, double x1, double y1, double edge)
{
    const Colour light = Lighter(c, 0.35), dark = Darker(c, 0.35);
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, light.r, light.g, light.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 0.55, c.r, c.g, c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 1, dark.r, dark.g, dark.b, c.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the source, so ours can go at once; without this the
    // pattern would leak.
    cairo_pattern_destroy(p);
    SetColour(cr, EdgeOf(c));
    cairo_set_line_width(cr, edge);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

namespace
{
// The shirt's and the mask's middles, about which their sides mirror.
const double SHIRT_MID = 83;
// The eyes lie 15 to each side of it, at x = 30 and x = 60. The shirt's 83 is the middle of the
// trunk, which runs from 31 to 135. Code that mirrors by hand relies on these sums, so a moved
// middle means moving those numbers too.
const double MASK_MID = 45;
const Colour WHITE{0.97, 0.97, 0.95, 1};
const Colour INK{0.1, 0.1, 0.13, 1};

using Points = std::initializer_list<std::pair<double, double>>;

// The context of one piece: its surface and how bold it must be.
struct Pen
{
    // Borrowed: Pen takes no reference and destroys nothing, so the context must outlive it.
    cairo_t* cr;
    // Acts in two ways: strokes get wider in the drawing's units, and fine detail such as veins,
    // stitches and rivets is left out.
    bool small;

    // The rim's width in the drawing's units, not in pixels. Rod and the bee's wings take 0.8 of
    // it, so a change here moves those edges too.
    double Edge() const { return small ? 5.5 : 3.0; }
    // A shaded fill with a rim, over the box.
    void Shade(const Colour& c, double x0, double y0, double x1, double y1) const
    {
        // Uses the path up, as ShadedFill does. A second coat over the same shape means building
        // the path again.
        ShadedFill(cr, c, x0, y0, x1, y1, Edge());
    }
    // The same over a path with holes in it (the even-odd rule).
    void ShadeHoled(const Colour& c, double x0, double y0, double x1, double y1) const
    {
        // The fill rule belongs to the context and would otherwise leak into later fills. What is
        // put back is the winding rule, not whatever was set before, so a caller that has chosen
        // even-odd for a longer stretch should use Shade, as JesterFace does through Patterned.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        Shade(c, x0, y0, x1, y1);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    // A plain fill that keeps the path.
    void Fill(const Colour& c) const
    {
        // Since the path survives, the caller must either draw with it again or call
        // cairo_new_path. Otherwise the next shape is added to this one and both are painted
        // together.
        SetColour(cr, c);
        cairo_fill_preserve(cr);
    }
    // The path's rim in the colour's edge (EdgeOf).
    void Rim(const Colour& c) const
    {
        // The same colour, width and joins as the rim of ShadedFill, so it can renew a rim that a
        // pattern has painted over. It uses the path up.
        SetColour(cr, EdgeOf(c));
        cairo_set_line_width(cr, Edge());
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    void Line(const Colour& c, double width) const
    {
        // Strokes and uses up the path. Round caps make a line reach half its width past its ends,
        // which matters where it has to stop short of a rim.
        SetColour(cr, c);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // A stroke with an edge on both sides, as a rod or a cord.
    void Rod(const Colour& c, double width) const
    {
        // Strokes the path twice, a wide pass in the edge colour and a narrower one on top, so
        // that a border shows on both sides. With width 4 and an Edge of 3 the first pass is 4 +
        // 4.8 = 8.8 wide and leaves 2.4 on each side. The first stroke has to keep the path for
        // the second. Lines gathered in one path join without a border between them, as the cores
        // go on last.
        SetColour(cr, EdgeOf(c));
        cairo_set_line_width(cr, width + 2 * Edge() * 0.8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        SetColour(cr, c);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
    // Fills the path with see-through tinted glass, lighter at its top left.
    void Glass(const Colour& tint, double alpha, double x0, double y0, double x1, double y1) const
    {
        // The light end is also the thinner one, at 0.8 of alpha, so the top left lets more of the
        // face through. The path is used up, which Goggles depends on.
        cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
        const Colour light = Lighter(tint, 0.5);
        cairo_pattern_add_color_stop_rgba(p, 0, light.r, light.g, light.b, alpha * 0.8);
        cairo_pattern_add_color_stop_rgba(p, 1, tint.r, tint.g, tint.b, alpha);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // A soft white highlight.
    void Gloss(double cx, double cy, double rx, double ry, double alpha = 0.4) const
    {
        // Adds its ellipse to whatever path is there, so it is meant to follow a step that has
        // used its path up, such as Shade.
        Ellipse(cr, cx, cy, rx, ry);
        cairo_set_source_rgba(cr, 1, 1, 1, alpha);
        cairo_fill(cr);
    }
    // A glint across glass.
    void Glint(double x0, double y0, double x1, double y1) const
    {
        // The one stroke width here that does not come from Edge, as a glint has no rim. WHITE at
        // 0.75 lets the tint below show through.
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        SetColour(cr, WithAlpha(WHITE, 0.75));
        cairo_set_line_width(cr, small ? 5 : 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
};

// Starts a sub-path of its own with its first point, so several polygons can share one path and
// one gradient. The list is only a view of the caller's values and must not be kept after the
// call.
void Polygon(cairo_t* cr, Points points)
{
    bool first = true;
    for (const auto& p : points)
    {
        first ? cairo_move_to(cr, p.first, p.second) : cairo_line_to(cr, p.first, p.second);
        first = false;
    }
    cairo_close_path(cr);
}

// A rounded segment from (x0, y0) to (x1, y1).
void Capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double r)
{
    // The angle of the axis turns both half circles so that they face away from each other, and
    // cairo joins them with the straight sides. For a level segment the first arc runs from -90 to
    // 90 degrees round the right end and the second from 90 to 270 round the left. Two equal
    // points give an angle of 0 and so a plain circle.
    const double a = std::atan2(y1 - y0, x1 - x0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1, y1, r, a - M_PI / 2, a + M_PI / 2);
    cairo_arc(cr, x0, y0, r, a + M_PI / 2, a + 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The upper half of an ellipse, closed along its base.
void Dome(cairo_t* cr, double cx, double base, double rx, double ry)
{
    // With y pointing down, the angles from pi to 2 pi pass over the top, and closing the path
    // draws the flat base at y = base. The scale is undone before painting, so the rim stays even.
    cairo_save(cr);
    cairo_translate(cr, cx, base);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// In hat units, the head's circle grown by grow and cut at y = bottom: a cap that fits the head.
void HeadCap(cairo_t* cr, double grow, double bottom)
{
    // dy is the cut's height relative to the head's centre at (60, 118), and half is half the
    // length of the cut. With grow 3 and bottom 82, r is 63, dy is -36 and half is about 51.7, so
    // the base runs from x = 8.3 to 111.7 and the top is at y = 55. The cut must cross the circle:
    // if dy were beyond r in either direction, the square root would be of a negative number.
    const double r = 60 + grow, dy = bottom - 118;
    const double half = std::sqrt(r * r - dy * dy);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 60, 118, r, std::atan2(dy, -half), std::atan2(dy, half));
    cairo_close_path(cr);
}

// A soft glow of the colour about (cx, cy), fading out at radius r.
void Glow(cairo_t* cr, double cx, double cy, double r, const Colour& c, double alpha)
{
    // The gradient reaches full transparency at the same radius as the circle that is filled, so
    // the circle's own edge cannot be seen. It paints over what is there, so it belongs before the
    // shape that is to glow.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, glow);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

// Adds a closed star with its first tip pointing up. Even steps lie on the outer radius r, odd
// ones at r * inner: five points give ten corners, 36 degrees apart, and a radius of 11 with inner
// 0.45 puts the notches at 4.95. More points at the same inner make thinner spikes.
void Star(cairo_t* cr, double cx, double cy, double r, double inner, int points)
{
    for (int i = 0; i < 2 * points; ++i)
    {
        const double a = -M_PI / 2 + M_PI * i / points, d = i % 2 ? r * inner : r;
        i == 0 ? cairo_move_to(cr, cx + d * std::cos(a), cy + d * std::sin(a))
               : cairo_line_to(cr, cx + d * std::cos(a), cy + d * std::sin(a));
    }
    cairo_close_path(cr);
}

// A leaf from its stem at (x, y), pointing at angle (radians, 0 up) with that length and width.
void Leaf(cairo_t* cr, double x, double y, double angle, double length, double width)
{
    // Built upright from the origin and then turned, positive angles leaning to the right; pi
    // makes the leaf hang down. The width is where the curves' handles sit, not how far the leaf
    // reaches: its sides bulge to about 0.6 of it, so a width of 15 gives a leaf roughly 18
    // across.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, -width, -length * 0.3, -width * 0.6, -length * 0.8, 0, -length);
    cairo_curve_to(cr, width * 0.6, -length * 0.8, width, -length * 0.3, 0, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Builds the path again mirrored about x = axis; the transformation is undone
// before anything is filled, so light still falls from the top left.
template <class Build>
void AndMirrored(cairo_t* cr, double axis, Build build)
{
    // A point at x lands at 2 * axis - x, so on a shirt 46 becomes 120. build runs twice and must
    // do nothing but add to the path, since painting inside it would happen once under the
    // mirrored transformation. The copy also runs round the other way, so where the two halves
    // overlap, their windings cancel under the default rule; keep each half on its own side.
    build();
    cairo_save(cr);
    cairo_translate(cr, 2 * axis, 0);
    cairo_scale(cr, -1, 1);
    build();
    cairo_restore(cr);
}

// The eyes' openings in a mask, cut with the even-odd rule.
void EyeHoles(cairo_t* cr, double rx, double ry)
{
    // Only adds to the path. The holes open up when they are filled together with an outline under
    // the even-odd rule; stroked by themselves they trace the openings.
    Ellipse(cr, 30, 27, rx, ry);
    Ellipse(cr, 60, 27, rx, ry);
}

// Fills a mask's outline less its eye holes, shaded, with a rim.
template <class Outline>
void HoledMask(const Pen& p, const Colour& c, Outline outline, double rx = 13, double ry = 16)
{
    // The outline and the holes have to be in one path, so that a point in an eye is covered twice
    // and left empty. The same rule applies to the outline itself, where a region covered by two
    // of its parts also counts as even. The rim is stroked round the openings as well.
    outline();
    EyeHoles(p.cr, rx, ry);
    p.ShadeHoled(c, 0, 0, 90, 56);
}

// An elliptic ring of the given width inside the outer radii.
void Ring(const Pen& p, const Colour& c, double cx, double cy, double rx, double ry, double width)
{
    // The inner ellipse shrinks both radii by the same width, which therefore must be smaller than
    // either. The explorer's ring, 17 by 19 and 3.5 wide, has an opening of 13.5 by 15.5, just
    // inside the glass of 14 by 16, so no gap shows between them.
    Ellipse(p.cr, cx, cy, rx, ry);
    Ellipse(p.cr, cx, cy, rx - width, ry - width);
    p.ShadeHoled(c, cx - rx, cy - ry, cx + rx, cy + ry);
}

// Goggles over the eyes: glass fills the lens, then a frame of that width
// goes round it; lens(g) builds the lens's outline grown by g.
template <class Lens, class Glass>
void Goggles(const Pen& p, const Colour& c, double frame, Lens lens, Glass glass)
{
    // The glass goes on first, so the frame's rim lies over its edge. glass() must use up the path
    // it finds, or the lens would be counted once more in the frame and the even-odd fill would
    // turn inside out. The worker's lens is 74 by 35; grown by 5 it is 84 by 45, which leaves a
    // frame 5 wide all round.
    lens(0);
    glass();
    lens(frame);
    lens(0);
    p.ShadeHoled(c, 0, 0, 90, 56);
}

// Fills the path, paints stripes or a pattern inside it, then draws its rim.
template <class Path, class Inside>
void Patterned(const Pen& p, const Colour& c, double x0, double y0, double x1, double y1, Path path, Inside inside)
{
    // The path is built three times because the shading, the clip and the rim each use it up.
    // inside must leave an empty path: cairo_restore brings back the clip and the settings but not
    // the path, so leftovers would join the last outline and get a rim. The rim is drawn again
    // because the pattern covers its inner half. Shade and the clip both follow the fill rule in
    // force, so an outline with holes needs even-odd set around the call.
    path();
    p.Shade(c, x0, y0, x1, y1);
    cairo_save(p.cr);
    path();
    cairo_clip(p.cr);
    inside();
    cairo_restore(p.cr);
    path();
    p.Rim(c);
}

// The body that the shirts share, from x = 31 to 135 and y = 1 to 69. Belts, hems and gradient
// boxes in the shirt functions repeat these bounds as plain numbers.
void Trunk(cairo_t* cr) { RoundedRect(cr, 31, 1, 104, 68, 26); }

// Arms from the shoulder at (46, 16) to the wrist at (22, 30). With a radius of 15 they reach from
// x = 7 to 159, within the box that Sleeves shades. RobotShirt works out its ribs from the same
// two points, so change them together.
void LongSleeves(cairo_t* cr)
{
    AndMirrored(cr, SHIRT_MID, [cr] { Capsule(cr, 46, 16, 22, 30, 15); });
}

// Shorter and a little slimmer than the long ones, ending at x = 16 on the left, so the lower arm
// stays bare.
void ShortSleeves(cairo_t* cr)
{
    AndMirrored(cr, SHIRT_MID, [cr] { Capsule(cr, 48, 14, 30, 22, 14); });
}

// Both sleeves are one path under one gradient, so the right one comes out darker than the left
// and the light agrees with the trunk's. Call it before the trunk is drawn, as the trunk has to
// cover the sleeves' inner ends.
void Sleeves(const Pen& p, const Colour& c, bool full)
{
    full ? LongSleeves(p.cr) : ShortSleeves(p.cr);
    p.Shade(c, 6, 0, 160, 46);
}

// The left front of an open vest: from the neck at x = neck down its middle
// edge to x = middle at the hem, round the figure's side and back up.
void VestFront(cairo_t* cr, double neck, double middle, double hem)
{
    // With neck 60, middle 78 and hem 56 the front edge runs from (76, 3) to (78, 56); the
    // mirrored front starts at 88, so a gap of 10 shows the shirt. The hem must stay below y = 40,
    // because the side goes up from hem - 14 to 26 and would otherwise double back.
    cairo_move_to(cr, neck, 1);
    cairo_line_to(cr, middle - 2, 3);
    cairo_line_to(cr, middle, hem);
    cairo_line_to(cr, 42, hem);
    cairo_curve_to(cr, 34, hem, 31, hem - 6, 31, hem - 14);
    cairo_line_to(cr, 31, 26);
    cairo_curve_to(cr, 31, 12, 42, 2, neck, 1);
    cairo_close_path(cr);
}

// A domino mask over both eyes, its outer corners raised by lift.
void DominoOutline(cairo_t* cr, double lift)
{
    // lift is taken from y, so a larger one raises the corners: 6 puts them at y = 4 and 8 at y =
    // 2. The outline dips to 12 at the top middle and rises to 37 below it, to clear the nose. The
    // last curve has to end at the same lifted point, or closing the path would add a straight
    // piece.
    cairo_move_to(cr, 2, 10 - lift);
    cairo_curve_to(cr, 16, 6, 34, 6, MASK_MID, 12);
    cairo_curve_to(cr, 56, 6, 74, 6, 88, 10 - lift);
    cairo_curve_to(cr, 92, 24, 86, 40, 72, 45);
    cairo_curve_to(cr, 62, 48, 52, 42, MASK_MID, 37);
    cairo_curve_to(cr, 38, 42, 28, 48, 18, 45);
    cairo_curve_to(cr, 4, 40, -2, 24, 2, 10 - lift);
    cairo_close_path(cr);
}

// ---- The jungle: an explorer (the shop's) and a leafy spirit (the bonus).

void ExplorerHat(const Pen& p, const CostumeLook& l)
{
    // The brim goes first and the dome over it with its base on the brim's middle line, so only
    // the front and the sides of the brim are seen.
    cairo_t* cr = p.cr;
    Ellipse(cr, 60, 68, 57, 11);
    p.Shade(Darker(l.main, 0.1), 3, 57, 117, 79);
    auto dome = [cr] { Dome(cr, 60, 68, 42, 46); };
    Patterned(p, l.main, 18, 22, 102, 68, dome, [&] {
        cairo_rectangle(cr, 0, 55, 120, 11);
        p.Fill(l.accent);
        // Fill has kept the band's rectangle. Left there, it would be joined to the dome that
        // Patterned builds next and get a rim of its own across the hat; the other patterned
        // pieces clear their path for the same reason.
        cairo_new_path(cr);
    });
    Ellipse(cr, 60, 24, 7, 4);
    p.Shade(Darker(l.main, 0.1), 53, 20, 67, 28);
    p.Gloss(44, 38, 12, 8);
}

void ExplorerFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Straps to the sides, then tinted lenses in round brass rims.
    AndMirrored(cr, MASK_MID, [cr] { RoundedRect(cr, -2, 20, 16, 9, 3); });
    p.Shade(l.accent, 0, 20, 90, 29);
    // The bridge comes before the rings, which then cover its ends.
    cairo_move_to(cr, 40, 22);
    cairo_curve_to(cr, 43, 18, 47, 18, 50, 22);
    p.Rod(l.detail, 4);
    for (double cx : {30.0, 60.0})
    {
        Ellipse(cr, cx, 27, 14, 16);
        p.Glass(Colour{0.85, 0.55, 0.15, 1}, 0.3, cx - 14, 11, cx + 14, 43);
        // The two rings are 30 apart but reach 17 to each side, so they overlap by 4 at the middle
        // and the right one lies on top.
        Ring(p, l.detail, cx, 27, 17, 19, 3.5);
        if (!p.small)
            p.Glint(cx - 8, 20, cx - 4, 15);
    }
}

void ExplorerShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // The cloth is a paler shade of the main colour, which keeps the vest in l.main distinct from
    // the shirt under it.
    const Colour shirt = Mix(l.main, WHITE, 0.55);
    Sleeves(p, shirt, false);
    Trunk(cr);
    p.Shade(shirt, 31, 1, 135, 69);
    // The vest's two fronts leave the shirt showing down the middle.
    AndMirrored(cr, SHIRT_MID, [cr] { VestFront(cr, 60, 78, 56); });
    p.Shade(l.main, 31, 1, 135, 56);
    AndMirrored(cr, SHIRT_MID, [cr] { RoundedRect(cr, 48, 26, 22, 20, 3); });
    p.Shade(Darker(l.main, 0.08), 48, 26, 118, 46);
    // The flaps are one unit wider than the pockets on each side and start two units higher, so
    // they cover the pockets' top edge.
    AndMirrored(cr, SHIRT_MID, [cr] { RoundedRect(cr, 47, 24, 24, 8, 3); });
    p.Shade(Darker(l.main, 0.18), 47, 24, 119, 32);
    if (!p.small)
        for (double x : {59.0, 107.0})
        {
            Ellipse(cr, x, 28, 2.5, 2.5);
            p.Fill(l.detail);
            cairo_new_path(cr);
        }
    // The belt starts at y = 54 and the vest ends at 56, so the vest's hem is hidden under it. The
    // buckle must follow the belt.
    RoundedRect(cr, 32, 54, 102, 12, 4);
    p.Shade(l.accent, 32, 54, 134, 66);
    RoundedRect(cr, 75, 52, 16, 16, 3);
    p.Shade(l.detail, 75, 52, 91, 68);
}

void LeafyHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    const struct
    {
        double x, angle, length;
    } leaves[] = {{34, -1.05, 44}, {86, 1.05, 44}, {44, -0.5, 54}, {76, 0.5, 54}, {60, 0, 62}};
    // The table is ordered from the outer leaves to the middle one, so each later leaf overlaps
    // its neighbours and the tallest ends up in front. Only that one, 62 long, passes the test for
    // the lighter green.
    for (const auto& leaf : leaves)
    {
        Leaf(cr, leaf.x, 72, leaf.angle, leaf.length, 15);
        p.Shade(leaf.length > 60 ? Lighter(l.main, 0.1) : l.main, leaf.x - 30, 10, leaf.x + 30, 72);
        if (!p.small)
        {
            cairo_move_to(cr, leaf.x, 72);
            // The vein follows the leaf's own direction, which is (sin, -cos) because 0 points up,
            // and stops at 0.85 of its length. For the middle leaf that is 72 - 52.7, or y = 19.3,
            // below the tip at 10.
            cairo_line_to(cr, leaf.x + std::sin(leaf.angle) * leaf.length * 0.85,
                          72 - std::cos(leaf.angle) * leaf.length * 0.85);
            p.Line(Darker(l.main, 0.35), 2);
        }
    }
    // Drawn after the leaves, so that the band hides their stems at y = 72.
    RoundedRect(cr, 17, 64, 86, 14, 7);
    p.Shade(l.accent, 17, 64, 103, 78);
    // Five petals of radius 7 sit 9 from the centre, so neighbours overlap but a small gap stays
    // in the middle; the yellow heart of radius 4.5 covers it. They turn the same way round, so
    // under the winding rule their overlaps stay filled.
    for (int i = 0; i < 5; ++i)
    {
        const double a = -M_PI / 2 + 2 * M_PI * i / 5;
        Ellipse(cr, 36 + 9 * std::cos(a), 66 + 9 * std::sin(a), 7, 7);
    }
    p.Shade(l.detail, 24, 54, 48, 78);
    Ellipse(cr, 36, 66, 4.5, 4.5);
    p.Fill(Colour{1, 0.85, 0.25, 1});
    cairo_new_path(cr);
}

void LeafyFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    HoledMask(p, l.main, [cr] {
        // A leaf round each eye, its tip out to the side, and one over the brow.
        AndMirrored(cr, MASK_MID, [cr] {
            cairo_move_to(cr, 46, 30);
            cairo_curve_to(cr, 44, 6, 20, 2, -1, 6);
            cairo_curve_to(cr, 6, 36, 28, 52, 46, 30);
            cairo_close_path(cr);
        });
    });
    // A leaf at angle 0 with a length of 24 from y = 24 just reaches the mask's top at y = 0,
    // between the eyes.
    Leaf(cr, MASK_MID, 24, 0, 24, 9);
    p.Shade(Lighter(l.main, 0.1), 36, 0, 54, 24);
    if (!p.small)
    {
        AndMirrored(cr, MASK_MID, [cr] {
            cairo_move_to(cr, 2, 8);
            cairo_curve_to(cr, 10, 16, 12, 10, 16, 12);
        });
        p.Line(Darker(l.main, 0.35), 2);
    }
}

void LeafyShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Leaves over the shoulders, a dark green tunic, rows of leaves hanging from it.
    AndMirrored(cr, SHIRT_MID, [cr] { Leaf(cr, 46, 12, -2.0, 36, 12); });
    p.Shade(l.main, 8, 0, 158, 40);
    Trunk(cr);
    p.Shade(l.accent, 31, 1, 135, 69);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 6; ++i)
        {
            // The second row is shifted by half a step, 8.6, to hang between the leaves of the
            // first. Its sixth leaf would be at x = 134.6, on the trunk's very edge, so it is
            // skipped. The leaves of the first row end at y = 52 and those of the second at 60.
            const double x = 40 + 17.2 * i + (row ? 8.6 : 0), y = row ? 26 : 12;
            if (row && i == 5)
                continue;
            Leaf(cr, x, y, M_PI, 40 - row * 6, 10);
            p.Shade(row ? Darker(l.main, 0.08) : l.main, x - 10, y, x + 10, y + 40);
        }
    // The girdle crosses over both rows and has to be drawn after them.
    cairo_move_to(cr, 34, 48);
    cairo_curve_to(cr, 60, 56, 106, 56, 132, 48);
    p.Rod(Darker(l.accent, 0.1), 6);
    for (int i = 0; i < 5; ++i)
    {
        const double a = -M_PI / 2 + 2 * M_PI * i / 5;
        Ellipse(cr, SHIRT_MID + 8 * std::cos(a), 52 + 8 * std::sin(a), 6.5, 6.5);
    }
    p.Shade(l.detail, 72, 41, 94, 63);
    Ellipse(cr, SHIRT_MID, 52, 4, 4);
    p.Fill(Colour{1, 0.85, 0.25, 1});
    cairo_new_path(cr);
}

// ---- Under the sea: a diver (the shop's) and a merfolk (the bonus).

void DiverHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // This cap spans x = 8.3 to 111.7 at its base, so the stripe inside, 120 wide, runs right
    // across and is trimmed by the clip.
    auto cap = [cr] { HeadCap(cr, 3, 82); };
    Patterned(p, l.main, 14, 54, 106, 82, cap, [&] {
        cairo_rectangle(cr, 0, 68, 120, 7);
        p.Fill(Lighter(l.main, 0.45));
        cairo_new_path(cr);
    });
    p.Gloss(42, 64, 11, 5);
    // The snorkel rises at the right of the head, its top bent back.
    cairo_move_to(cr, 97, 80);
    cairo_line_to(cr, 101, 22);
    cairo_curve_to(cr, 101, 10, 92, 8, 88, 12);
    p.Rod(l.accent, 9);
    // A short strap from the cap to the tube, drawn after the snorkel so that it seems to hold it.
    cairo_move_to(cr, 95, 62);
    cairo_line_to(cr, 104, 62);
    p.Rod(l.detail, 4);
    // Covers the rounded end of the tube at (88, 12).
    Ellipse(cr, 88, 12, 6, 6);
    p.Shade(l.main, 82, 6, 94, 18);
}

void DiverFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    AndMirrored(cr, MASK_MID, [cr] { RoundedRect(cr, -2, 19, 14, 12, 3); });
    p.Shade(l.accent, 0, 19, 90, 31);
    // One builder serves both outlines: grow 0 is the glass and grow 5 the outside of the frame.
    // Move a point in it and the two stay in step.
    auto lens = [cr](double grow) {
        const double g = grow;
        cairo_move_to(cr, 22 - g, 8 - g);
        cairo_line_to(cr, 68 + g, 8 - g);
        cairo_curve_to(cr, 82 + g, 8 - g, 84 + g, 22, 82 + g, 34);
        cairo_curve_to(cr, 80 + g, 44 + g, 70, 47 + g, 58, 46 + g);
        cairo_curve_to(cr, 52, 45 + g, 50, 38 - g, MASK_MID, 38 - g);
        cairo_curve_to(cr, 40, 38 - g, 38, 45 + g, 32, 46 + g);
        cairo_curve_to(cr, 20, 47 + g, 10 - g, 44 + g, 8 - g, 34);
        cairo_curve_to(cr, 6 - g, 22, 8 - g, 8 - g, 22 - g, 8 - g);
        cairo_close_path(cr);
    };
    Goggles(p, l.main, 5, lens, [&] { p.Glass(l.detail, 0.35, 8, 8, 82, 46); });
    p.Glint(18, 30, 28, 14);
    if (!p.small)
        p.Glint(66, 16, 70, 12);
}

void DiverShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    Sleeves(p, l.accent, true);
    // A thin stripe down each arm, radius 5 inside the sleeve's 15. The trunk, which follows,
    // hides its upper end.
    AndMirrored(cr, SHIRT_MID, [cr] { Capsule(cr, 44, 16, 26, 27, 5); });
    p.Shade(l.main, 20, 10, 146, 33);
    Trunk(cr);
    p.Shade(l.accent, 31, 1, 135, 69);
    // Orange panels down the sides and across the chest, a zip down the middle.
    cairo_save(cr);
    // Done by hand what Patterned does: shade, clip, paint the inside, then draw the rim again at
    // the end. The clip is lifted before the zip, which needs none.
    Trunk(cr);
    cairo_clip(cr);
    // The panels reach one unit past the trunk on the outside and at its ends; the clip gives them
    // the body's rounded corners.
    AndMirrored(cr, SHIRT_MID, [cr] {
        cairo_move_to(cr, 30, 0);
        cairo_line_to(cr, 44, 0);
        cairo_curve_to(cr, 46, 30, 42, 50, 44, 70);
        cairo_line_to(cr, 30, 70);
        cairo_close_path(cr);
    });
    p.Fill(l.main);
    cairo_new_path(cr);
    cairo_rectangle(cr, 30, 18, 106, 8);
    p.Fill(l.main);
    cairo_new_path(cr);
    cairo_restore(cr);
    cairo_move_to(cr, SHIRT_MID, 6);
    cairo_line_to(cr, SHIRT_MID, 66);
    p.Line(Lighter(l.accent, 0.55), p.small ? 5 : 3);
    RoundedRect(cr, SHIRT_MID - 4, 8, 8, 12, 2);
    p.Shade(l.detail, SHIRT_MID - 4, 8, SHIRT_MID + 4, 20);
    // The panels have covered the inner half of the trunk's rim, so it is stroked once more over
    // them.
    Trunk(cr);
    p.Rim(l.accent);
}

void MerHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Branches of coral stand on a band set with pearls.
    const double branches[][6] = {{60, 70, 58, 36, 62, 10}, {44, 70, 36, 46, 26, 24}, {76, 70, 84, 46, 94, 24},
                                  {28, 72, 18, 60, 10, 46}, {92, 72, 102, 60, 110, 46}};
    // Each row holds a foot, a bend and a tip. The bend serves as both handles of the curve, which
    // pulls the branch towards it without passing through it.
    for (const auto& b : branches)
    {
        cairo_move_to(cr, b[0], b[1]);
        cairo_curve_to(cr, b[2], b[3], b[2], b[3], b[4], b[5]);
        p.Rod(l.accent, 9);
    }
    const double twigs[][4] = {{59, 34, 72, 22}, {60, 48, 48, 34}, {34, 42, 44, 28}, {86, 42, 76, 28}};
    // The twigs start on or beside a branch and go on after them. Their own edge shows at the
    // joint because they are separate strokes.
    for (const auto& t : twigs)
    {
        cairo_move_to(cr, t[0], t[1]);
        cairo_line_to(cr, t[2], t[3]);
        p.Rod(l.accent, 7);
    }
    // The band covers the feet of the coral at y = 70 to 72, so it must come after the branches.
    RoundedRect(cr, 17, 62, 86, 15, 7);
    p.Shade(l.main, 17, 62, 103, 77);
    for (int i = 0; i < 5; ++i)
    {
        Ellipse(cr, 28 + 16 * i, 69.5, 4.5, 4.5);
        p.Shade(l.detail, 22 + 16 * i, 64, 34 + 16 * i, 76);
    }
}

void MerFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    auto outline = [cr] {
        DominoOutline(cr, 6);
        // Fins flare out at the sides.
        AndMirrored(cr, MASK_MID, [cr] { Polygon(cr, {{8, 12}, {-2, 2}, {0, 22}, {-2, 38}, {8, 34}}); });
    };
    HoledMask(p, l.main, outline);
    if (!p.small)
    {
        cairo_save(cr);
        outline();
        cairo_clip(cr);
        for (int row = 0; row < 4; ++row)
            for (int i = 0; i < 8; ++i)
            {
                // Odd rows move by 6, half the spacing, so that the scales interlock like tiles.
                const double x = 6 + 12 * i + (row % 2) * 6, y = 8 + 10 * row;
                // Without a new sub-path cairo would draw a line from the end of one scale to the
                // start of the next.
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, 6, 0.15 * M_PI, 0.85 * M_PI);
            }
        p.Line(Lighter(l.main, 0.4), 1.6);
        cairo_restore(cr);
        EyeHoles(cr, 13, 16);
        p.Line(Darker(l.main, 0.55), 3);
    }
    AndMirrored(cr, MASK_MID, [cr] { Ellipse(cr, 10, 40, 4, 4); });
    p.Shade(l.detail, 6, 36, 84, 44);
    Ellipse(cr, MASK_MID, 10, 5, 4);
    p.Shade(l.accent, 40, 6, 50, 14);
}

// A scallop shell, a fan of ribs, its hinge at (x, y), turned by angle.
void Shell(const Pen& p, const CostumeLook& l, double x, double y, double r, double angle)
{
    // The fan opens upwards round 1.5 pi, from 1.12 to 1.88 pi, about 137 degrees. The turn is
    // undone before the shading, so the light falls the same way on the shells whatever their
    // angle. The gradient's box takes no account of the turn.
    cairo_t* cr = p.cr;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_arc(cr, 0, 0, r, M_PI * 1.12, M_PI * 1.88);
    cairo_close_path(cr);
    cairo_restore(cr);
    p.Shade(l.accent, x - r, y - r, x + r, y);
    if (p.small)
        return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    for (int i = 1; i < 5; ++i)
    {
        // Four ribs split the fan into five equal parts, at 1.272, 1.424, 1.576 and 1.728 pi. They
        // stop one unit short of the radius, inside the rim.
        const double a = M_PI * (1.12 + 0.76 * i / 5);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, (r - 1) * std::cos(a), (r - 1) * std::sin(a));
    }
    cairo_restore(cr);
    p.Line(Darker(l.accent, 0.35), 1.6);
}

void MerShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A scaled tunic, shells on the shoulders and at the chest, strings of pearls.
    Sleeves(p, l.main, false);
    auto trunk = [cr] { Trunk(cr); };
    Patterned(p, l.main, 31, 1, 135, 69, trunk, [&] {
        for (int row = 0; row < 7; ++row)
            for (int i = 0; i < 10; ++i)
            {
                const double x = 30 + 12 * i + (row % 2) * 6, y = 10 * row;
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, 7, 0.1 * M_PI, 0.9 * M_PI);
            }
        p.Line(p.small ? Lighter(l.main, 0.2) : Lighter(l.main, 0.4), p.small ? 3 : 1.8);
    });
    cairo_move_to(cr, 40, 8);
    cairo_curve_to(cr, 56, 34, 110, 34, 126, 8);
    SetColour(cr, l.detail);
    // Dashes of no length with round caps come out as dots as wide as the line: pearls 6 across,
    // one every 12 units along the curve. With another cap style nothing would show.
    const double dots[] = {0, 12};
    cairo_set_dash(cr, dots, 2, 0);
    cairo_set_line_width(cr, p.small ? 7 : 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The dash stays set on the context, and without this the rims of the shells below would be
    // dotted too.
    cairo_set_dash(cr, nullptr, 0, 0);
    Shell(p, l, 36, 24, 18, -0.5);
    Shell(p, l, 130, 24, 18, 0.5);
    Shell(p, l, SHIRT_MID, 44, 17, 0);
    // The pearl sits on the hinge of the middle shell, where its ribs meet.
    Ellipse(cr, SHIRT_MID, 44, 4, 3);
    p.Shade(l.detail, SHIRT_MID - 4, 41, SHIRT_MID + 4, 47);
}

// ---- The city: a gentleman (the shop's) and a police officer (the bonus).

void GentlemanHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    Ellipse(cr, 60, 69, 50, 9);
    p.Shade(l.main, 10, 60, 110, 78);
    auto crown = [cr] {
        cairo_move_to(cr, 36, 68);
        cairo_line_to(cr, 31, 10);
        cairo_curve_to(cr, 45, 4, 75, 4, 89, 10);
        cairo_line_to(cr, 84, 68);
        cairo_curve_to(cr, 70, 73, 50, 73, 36, 68);
        cairo_close_path(cr);
    };
    Patterned(p, l.main, 31, 4, 89, 72, crown, [&] {
        cairo_rectangle(cr, 0, 52, 120, 11);
        p.Fill(l.accent);
        cairo_new_path(cr);
    });
    // The lighter ellipse over the crown's upper end reads as the flat top of the hat, seen from a
    // little above.
    Ellipse(cr, 60, 9, 29, 5);
    p.Shade(Lighter(l.main, 0.2), 31, 4, 89, 14);
    cairo_rectangle(cr, 37, 14, 9, 34);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
    cairo_fill(cr);
}

void GentlemanFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A handlebar moustache under the eyes, a monocle on a chain over the right one.
    auto moustache = [cr] {
        AndMirrored(cr, MASK_MID, [cr] {
            cairo_move_to(cr, MASK_MID, 44);
            cairo_curve_to(cr, 38, 40, 30, 42, 24, 47);
            cairo_curve_to(cr, 18, 52, 10, 50, 9, 42);
            cairo_curve_to(cr, 12, 46, 16, 47, 20, 43);
            cairo_curve_to(cr, 26, 37, 38, 37, MASK_MID, 41);
            cairo_close_path(cr);
        });
    };
    moustache();
    p.Shade(l.main, 9, 37, 81, 52);
    // The chain starts just outside the monocle's rim and is drawn before it, so that the rim
    // covers its first link.
    cairo_move_to(cr, 72, 40);
    cairo_curve_to(cr, 78, 54, 86, 54, 89, 40);
    SetColour(cr, Darker(l.detail, 0.15));
    // Links of 0.1 with round caps are nearly round dots. The gap grows with the line when small,
    // from 4 to 6, so that the dots stay apart at the width of 4.
    const double links[] = {0.1, p.small ? 6.0 : 4.0};
    cairo_set_dash(cr, links, 2, 0);
    cairo_set_line_width(cr, p.small ? 4 : 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    Ellipse(cr, 60, 27, 14, 16);
    p.Glass(WHITE, 0.22, 46, 11, 74, 43);
    // The rim's middle line lies outside the glass: 15.8 less half its width of 3.5 is 14.05, so
    // the coloured metal begins where the glass of 14 ends.
    Ellipse(cr, 60, 27, 15.8, 17.8);
    p.Rod(Lighter(l.detail, 0.1), p.small ? 4.5 : 3.5);
    p.Glint(52, 20, 56, 15);
}

void GentlemanShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    Sleeves(p, l.main, true);
    Trunk(cr);
    p.Shade(l.main, 31, 1, 135, 69);
    // The shirt front in a V, satin lapels along it, a bow tie at the neck.
    Polygon(cr, {{64, 1}, {102, 1}, {SHIRT_MID, 50}});
    p.Shade(WHITE, 64, 1, 102, 50);
    // The lapels lie along both edges of the white V and stop one unit short of the middle, so the
    // halves do not overlap. They go on after the V to hide its slanted rim.
    AndMirrored(cr, SHIRT_MID, [cr] { Polygon(cr, {{60, 1}, {66, 1}, {SHIRT_MID - 1, 50}, {72, 50}, {56, 20}}); });
    p.Shade(Lighter(l.main, 0.25), 56, 1, 110, 50);
    // Two triangles meet at the middle as the bow; the round knot that follows covers the point
    // where they touch.
    AndMirrored(cr, SHIRT_MID, [cr] { Polygon(cr, {{SHIRT_MID, 9}, {66, 1}, {66, 17}}); });
    p.Shade(l.accent, 66, 1, 100, 17);
    Ellipse(cr, SHIRT_MID, 9, 5, 5);
    p.Shade(l.accent, SHIRT_MID - 5, 4, SHIRT_MID + 5, 14);
    for (double y : {28.0, 40.0})
    {
        Ellipse(cr, SHIRT_MID, y, 2.5, 2.5);
        p.Fill(l.main);
        cairo_new_path(cr);
    }
    AndMirrored(cr, SHIRT_MID, [cr] { Ellipse(cr, 68, 56, 4, 4); });
    p.Shade(l.detail, 64, 52, 102, 60);
}

void PoliceHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    auto band = [cr] { RoundedRect(cr, 27, 42, 66, 24, 5); };
    Patterned(p, l.main, 27, 42, 93, 66, band, [&] {
        cairo_rectangle(cr, 0, 54, 120, 4);
        p.Fill(l.detail);
        cairo_new_path(cr);
    });
    // The crown is wider than the band, seen a little from below.
    cairo_move_to(cr, 16, 44);
    cairo_curve_to(cr, 14, 26, 40, 18, 60, 18);
    cairo_curve_to(cr, 80, 18, 106, 26, 104, 44);
    cairo_curve_to(cr, 84, 50, 36, 50, 16, 44);
    cairo_close_path(cr);
    p.Shade(l.main, 14, 18, 106, 50);
    p.Gloss(44, 28, 14, 5, 0.3);
    // A crescent between two curves with the same ends: the lower one is the peak's front edge,
    // the upper one the line where it meets the band.
    cairo_move_to(cr, 26, 62);
    cairo_curve_to(cr, 40, 82, 80, 82, 94, 62);
    cairo_curve_to(cr, 76, 70, 44, 70, 26, 62);
    cairo_close_path(cr);
    p.Shade(INK, 26, 62, 94, 78);
    Star(cr, 60, 44, 11, 0.45, 5);
    p.Shade(l.detail, 49, 33, 71, 55);
}

void PoliceFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Aviator glasses: dark drops in thin gold frames.
    auto lens = [cr](double cx) {
        cairo_move_to(cr, cx - 16, 14);
        cairo_curve_to(cr, cx - 6, 11, cx + 8, 11, cx + 16, 14);
        cairo_curve_to(cr, cx + 18, 32, cx + 10, 44, cx, 44);
        cairo_curve_to(cr, cx - 12, 44, cx - 18, 30, cx - 16, 14);
        cairo_close_path(cr);
    };
    AndMirrored(cr, MASK_MID, [cr] {
        cairo_move_to(cr, 0, 16);
        cairo_line_to(cr, 14, 14);
    });
    p.Rod(l.detail, 2.5);
    cairo_move_to(cr, 44, 15);
    cairo_line_to(cr, 46, 15);
    p.Rod(l.detail, 3);
    for (double cx : {29.0, 61.0})
    {
        // The lens is built twice because Glass uses up the path that Rod needs. The centres, 29
        // and 61, are 16 to each side of the middle and the lenses are 16 wide to each side, so
        // they meet at x = 45.
        lens(cx);
        p.Glass(Mix(l.main, INK, 0.4), 0.72, cx - 16, 11, cx + 16, 44);
        lens(cx);
        p.Rod(l.detail, p.small ? 4 : 3);
        p.Glint(cx - 9, 30, cx - 4, 20);
    }
}

void PoliceShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    Sleeves(p, l.accent, false);
    Trunk(cr);
    p.Shade(l.accent, 31, 1, 135, 69);
    AndMirrored(cr, SHIRT_MID, [cr] { RoundedRect(cr, 40, 6, 18, 7, 3); });
    p.Shade(l.main, 40, 6, 126, 13);
    AndMirrored(cr, SHIRT_MID, [cr] { Polygon(cr, {{SHIRT_MID, 8}, {68, 1}, {70, 14}}); });
    p.Shade(Lighter(l.accent, 0.45), 68, 1, 98, 14);
    // Drawn after the collar, so that the tie's knot lies over the meeting points of its two
    // wings.
    Polygon(cr, {{SHIRT_MID - 4, 8}, {SHIRT_MID + 4, 8}, {SHIRT_MID + 7, 40}, {SHIRT_MID, 48}, {SHIRT_MID - 7, 40}});
    p.Shade(l.main, SHIRT_MID - 7, 8, SHIRT_MID + 7, 48);
    // The pocket and the star are deliberately not mirrored: one on the left, the other on the
    // right.
    RoundedRect(cr, 46, 24, 20, 14, 3);
    p.Shade(Darker(l.accent, 0.1), 46, 24, 66, 38);
    Star(cr, 108, 31, 10, 0.45, 5);
    p.Shade(l.detail, 98, 21, 118, 41);
    RoundedRect(cr, 32, 54, 102, 11, 4);
    p.Shade(l.main, 32, 54, 134, 65);
    RoundedRect(cr, 76, 53, 14, 13, 3);
    p.Shade(l.detail, 76, 53, 90, 66);
}

// ---- The snowfields: knitted woollens (the shop's) and frost (the bonus).

void KnitHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    auto dome = [cr] { Dome(cr, 60, 70, 40, 46); };
    Patterned(p, l.main, 20, 24, 100, 70, dome, [&] {
        cairo_move_to(cr, 0, 46);
        // The band's outline goes out along its upper edge and comes back along the lower one. Odd
        // corners are at 40 and 48, even ones at 48 and 56, so the zigzag is 8 tall all the way.
        // It runs from 0 to 120, past both sides of the dome, and the clip trims it.
        for (int i = 0; i <= 12; ++i)
            cairo_line_to(cr, 10 * i, i % 2 ? 40 : 48);
        cairo_line_to(cr, 120, 54);
        for (int i = 12; i >= 0; --i)
            cairo_line_to(cr, 10 * i, i % 2 ? 48 : 56);
        cairo_close_path(cr);
        p.Fill(l.accent);
        cairo_new_path(cr);
        if (!p.small)
        {
            // The knitting's lines break off between y = 40 and 56 to leave the zigzag band clear.
            for (int x = 26; x < 100; x += 8)
            {
                cairo_move_to(cr, x, 24);
                cairo_line_to(cr, x, 40);
                cairo_move_to(cr, x, 56);
                cairo_line_to(cr, x, 66);
            }
            p.Line(Darker(l.main, 0.15), 1.5);
        }
    });
    auto cuff = [cr] { RoundedRect(cr, 16, 60, 88, 18, 8); };
    Patterned(p, l.detail, 16, 60, 104, 78, cuff, [&] {
        // This leaves only the lambda: Patterned still puts its clip back and draws the rim.
        if (p.small)
            return;
        for (int x = 22; x < 104; x += 7)
        {
            cairo_move_to(cr, x, 62);
            cairo_line_to(cr, x, 76);
        }
        p.Line(Darker(l.detail, 0.2), 2);
    });
    // Nine tufts in a ring make the ragged edge of the bobble and the circle of radius 10 closes
    // its middle. One path means one gradient across the whole ball rather than one per tuft.
    for (int i = 0; i < 9; ++i)
    {
        const double a = 2 * M_PI * i / 9;
        Ellipse(cr, 60 + 9 * std::cos(a), 19 + 9 * std::sin(a), 7, 7);
    }
    Ellipse(cr, 60, 19, 10, 10);
    p.Shade(l.detail, 44, 3, 76, 35);
}

void KnitFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Ski goggles: one mirrored lens in a white frame, on a red strap.
    AndMirrored(cr, MASK_MID, [cr] { RoundedRect(cr, -2, 17, 14, 14, 4); });
    p.Shade(l.main, 0, 17, 90, 31);
    auto lens = [cr](double g) {
        cairo_move_to(cr, 14 - g, 10 - g);
        cairo_curve_to(cr, 34, 6 - g, 56, 6 - g, 76 + g, 10 - g);
        cairo_curve_to(cr, 86 + g, 14, 86 + g, 38, 76 + g, 43 + g);
        cairo_curve_to(cr, 66, 47 + g, 54, 44 + g, MASK_MID, 38 - g);
        cairo_curve_to(cr, 36, 44 + g, 24, 47 + g, 14 - g, 43 + g);
        cairo_curve_to(cr, 4 - g, 38, 4 - g, 14, 14 - g, 10 - g);
        cairo_close_path(cr);
    };
    // Painted by hand instead of with Glass because this tint gets denser downwards, from 0.45 to
    // 0.7. It still has to end with a fill that uses the path up, as Goggles expects.
    Goggles(p, l.accent, 5, lens, [&] {
        // A mirrored lens, deepening downwards.
        cairo_pattern_t* mirror = cairo_pattern_create_linear(0, 8, 0, 46);
        const Colour deep = Darker(l.detail, 0.4);
        cairo_pattern_add_color_stop_rgba(mirror, 0, l.detail.r, l.detail.g, l.detail.b, 0.45);
        cairo_pattern_add_color_stop_rgba(mirror, 1, deep.r, deep.g, deep.b, 0.7);
        cairo_set_source(cr, mirror);
        cairo_fill(cr);
        cairo_pattern_destroy(mirror);
    });
    p.Glint(20, 32, 30, 16);
    if (!p.small)
        p.Glint(62, 18, 66, 13);
}

void KnitShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A puffy parka, fur at the cuffs and hem, a striped scarf round the neck.
    Sleeves(p, l.main, true);
    // The fur rings sit near the wrists of the long sleeves, at (22, 30), and are drawn before the
    // trunk.
    AndMirrored(cr, SHIRT_MID, [cr] { Ellipse(cr, 20, 34, 12, 10); });
    p.Shade(l.accent, 8, 24, 158, 44);
    auto trunk = [cr] { Trunk(cr); };
    Patterned(p, l.main, 31, 1, 135, 69, trunk, [&] {
        for (double y : {22.0, 38.0})
        {
            cairo_move_to(cr, 30, y);
            cairo_curve_to(cr, 60, y + 4, 106, y + 4, 136, y);
        }
        p.Line(Darker(l.main, 0.3), p.small ? 3.5 : 2);
        cairo_move_to(cr, SHIRT_MID, 10);
        cairo_line_to(cr, SHIRT_MID, 54);
        p.Line(Darker(l.main, 0.3), p.small ? 3.5 : 2);
    });
    // Eight puffs, 12.8 apart and 16 wide, overlap into one strip of fur from x = 30 to about 136,
    // which hides the parka's lower edge.
    for (int i = 0; i < 8; ++i)
        Ellipse(cr, 38 + 12.8 * i, 63, 8, 7);
    p.Shade(l.accent, 30, 56, 136, 70);
    // The loop round the neck and the hanging end overlap between y = 8 and 14. They rely on the
    // winding rule, which keeps the overlap filled; even-odd would cut a hole there.
    auto scarf = [cr] {
        RoundedRect(cr, 50, -2, 66, 16, 8);
        RoundedRect(cr, 56, 8, 15, 38, 5);
    };
    // The level stripes are for the hanging end and the upright ones for the loop. The former are
    // 30 wide for an end only 15 wide, and the clip cuts them to fit.
    Patterned(p, l.detail, 50, -2, 116, 46, scarf, [&] {
        for (double y : {16.0, 26.0, 36.0})
        {
            cairo_rectangle(cr, 50, y, 30, 4);
        }
        for (double x : {64.0, 82.0, 100.0})
        {
            cairo_rectangle(cr, x, -2, 5, 16);
        }
        p.Fill(l.accent);
        cairo_new_path(cr);
    });
    if (!p.small)
    {
        // The fringe starts at y = 46, where the scarf's end stops, with threads at x = 58, 62, 66
        // and 70.
        for (double x = 58; x <= 70; x += 4)
        {
            cairo_move_to(cr, x, 46);
            cairo_line_to(cr, x, 51);
        }
        p.Line(l.detail, 2.5);
    }
}

void FrostHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Ice crystals stand on a silver band, each split into a lit and a shaded face.
    const double crystals[][3] = {{26, 44, 9}, {94, 44, 9}, {42, 26, 11}, {78, 26, 11}, {60, 6, 13}};
    // Each row holds the middle, the top and half the width. The order runs from the outside in,
    // so the tallest crystal stands in front of the rest, and the band then hides their points at
    // y = 70.
    for (const auto& c : crystals)
    {
        const double x = c[0], top = c[1], w = c[2], base = 70;
        Polygon(cr, {{x, top}, {x + w, base - 18}, {x, base}, {x - w, base - 18}});
        p.Shade(l.main, x - w, top, x + w, base);
        if (!p.small)
        {
            // The left half of the same kite is painted over in see-through colour, so the
            // gradient below still shows and the crystal seems to have an edge down its middle.
            Polygon(cr, {{x, top}, {x - w, base - 18}, {x, base}});
            SetColour(cr, WithAlpha(l.detail, 0.55));
            cairo_fill(cr);
        }
    }
    RoundedRect(cr, 18, 62, 84, 14, 6);
    p.Shade(Mix(l.detail, l.accent, 0.25), 18, 62, 102, 76);
    for (double x : {34.0, 60.0, 86.0})
    {
        Polygon(cr, {{x, 63}, {x + 6, 69}, {x, 75}, {x - 6, 69}});
        p.Shade(l.accent, x - 6, 63, x + 6, 75);
    }
}

// A six-armed snowflake.
void Snowflake(const Pen& p, const Colour& c, double cx, double cy, double r)
{
    cairo_t* cr = p.cr;
    // The arms and their barbs go into one path and are stroked once at the end, so the six lines
    // that cross at the centre form a single shape.
    for (int i = 0; i < 6; ++i)
    {
        const double a = M_PI * i / 3, ex = cx + r * std::cos(a), ey = cy + r * std::sin(a);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, ex, ey);
        if (!p.small)
            for (double side : {-1.0, 1.0})
            {
                // Two barbs leave an arm at 0.6 of its length, each 0.35 r long and turned 0.8
                // radians, about 46 degrees, to one side. At r = 10 they start 6 from the centre
                // and are 3.5 long.
                const double mx = cx + 0.6 * r * std::cos(a), my = cy + 0.6 * r * std::sin(a);
                cairo_move_to(cr, mx, my);
                cairo_line_to(cr, mx + 0.35 * r * std::cos(a + side * 0.8), my + 0.35 * r * std::sin(a + side * 0.8));
            }
    }
    p.Line(c, p.small ? 5 : 2.5);
}

void FrostFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Both halves are written out here rather than mirrored: a point at x has its partner at 90 -
    // x, as with the icicle tips at 72 and 18. An edit on one side needs the same on the other.
    auto outline = [cr] {
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 14, 8, 30, 6, MASK_MID, 10);
        cairo_curve_to(cr, 60, 6, 76, 8, 90, 0);
        cairo_curve_to(cr, 90, 18, 88, 34, 76, 42);
        cairo_line_to(cr, 72, 52);
        cairo_line_to(cr, 66, 44);
        cairo_curve_to(cr, 58, 44, 50, 40, MASK_MID, 37);
        cairo_curve_to(cr, 40, 40, 32, 44, 24, 44);
        cairo_line_to(cr, 18, 52);
        cairo_line_to(cr, 14, 42);
        cairo_curve_to(cr, 2, 34, 0, 18, 0, 0);
        cairo_close_path(cr);
    };
    HoledMask(p, Mix(l.detail, l.main, 0.45), outline);
    // The flake is a little larger when small, as it then loses its barbs and gets a thicker line.
    Snowflake(p, l.accent, MASK_MID, 10, p.small ? 9 : 8);
}

void FrostShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A cloak falling from a fur collar over the arms, a snowflake clasp.
    auto cloak = [cr] {
        cairo_move_to(cr, 50, 2);
        cairo_line_to(cr, 116, 2);
        cairo_curve_to(cr, 136, 4, 150, 14, 152, 34);
        cairo_line_to(cr, 140, 68);
        cairo_curve_to(cr, 102, 72, 64, 72, 26, 68);
        cairo_line_to(cr, 14, 34);
        cairo_curve_to(cr, 16, 14, 30, 4, 50, 2);
        cairo_close_path(cr);
    };
    // The cloak covers the arms and the body in one shape, so this piece draws neither sleeves nor
    // a trunk.
    Patterned(p, l.main, 14, 2, 152, 70, cloak, [&] {
        AndMirrored(cr, SHIRT_MID, [cr] {
            for (double x : {44.0, 62.0})
            {
                cairo_move_to(cr, x, 16);
                cairo_curve_to(cr, x - 4, 36, x - 2, 54, x - 6, 72);
            }
        });
        p.Line(Darker(l.main, 0.2), p.small ? 4 : 2);
    });
    // Seven tufts 11 apart, the first and the last 3 lower, so that the collar bends round the
    // neck. It goes over the cloak's straight upper edge.
    for (int i = 0; i < 7; ++i)
        Ellipse(cr, 50 + 11 * i, 6 + (i == 0 || i == 6 ? 3 : 0), 9, 8);
    p.Shade(l.detail, 40, -2, 126, 17);
    Ellipse(cr, SHIRT_MID, 36, 14, 14);
    p.Shade(Mix(l.detail, l.main, 0.3), SHIRT_MID - 14, 22, SHIRT_MID + 14, 50);
    Snowflake(p, l.accent, SHIRT_MID, 36, 10);
}

// ---- The garden: a bee (the shop's) and a flower (the bonus).

void BeeHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Mirrored by hand with side, since Rod and Shade paint at once and AndMirrored can only build
    // paths. The feelers start at y = 60, under the cap that is drawn after them.
    for (double side : {-1.0, 1.0})
    {
        cairo_move_to(cr, 60 + side * 14, 60);
        cairo_curve_to(cr, 60 + side * 18, 40, 60 + side * 30, 28, 60 + side * 34, 14);
        p.Rod(l.accent, 5);
        Ellipse(cr, 60 + side * 34, 14, 9, 9);
        p.Shade(l.main, 60 + side * 34 - 9, 5, 60 + side * 34 + 9, 23);
    }
    // The cap ends at y = 80 and the second stripe at 81; the clip cuts off the rest.
    auto cap = [cr] { HeadCap(cr, 3, 80); };
    Patterned(p, l.main, 14, 54, 106, 80, cap, [&] {
        cairo_rectangle(cr, 0, 63, 120, 6);
        cairo_rectangle(cr, 0, 75, 120, 6);
        p.Fill(l.accent);
        cairo_new_path(cr);
    });
    p.Gloss(46, 60, 10, 3, 0.35);
}

void BeeFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Honeycomb rims round the eyes, and a cell or two beside them.
    auto hexagon = [cr](double cx, double cy, double r) {
        for (int i = 0; i < 6; ++i)
        {
            // Starting at 30 degrees puts a corner at the top and at the bottom, with upright
            // sides at 0.87 of r. A cell of radius 20 is thus about 17.3 wide to each side, enough
            // for an eye opening of 13 by 16.
            const double a = M_PI / 6 + M_PI * i / 3;
            i == 0 ? cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a))
                   : cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
        cairo_close_path(cr);
    };
    hexagon(6, 42, 8);
    hexagon(84, 42, 8);
    hexagon(8, 14, 7);
    hexagon(82, 14, 7);
    p.Shade(Darker(l.main, 0.12), 0, 6, 90, 50);
    cairo_rectangle(cr, 40, 22, 10, 6);
    p.Shade(l.accent, 40, 22, 50, 28);
    hexagon(30, 27, 20);
    hexagon(60, 27, 20);
    EyeHoles(cr, 13, 16);
    p.ShadeHoled(l.main, 10, 7, 80, 47);
    // The cells' outlines are built anew, without the eyes, so that the dark honeycomb line
    // follows the hexagons only.
    hexagon(30, 27, 20);
    hexagon(60, 27, 20);
    p.Line(l.accent, p.small ? 5 : 3);
}

void BeeShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // See-through wings behind the shoulders, black sleeves, a striped body.
    for (double side : {-1.0, 1.0})
    {
        // The turn is reversed with side, so that the wings spread evenly. They come first, so the
        // sleeves and the body lie over their inner ends.
        cairo_save(cr);
        cairo_translate(cr, SHIRT_MID + side * 64, 16);
        cairo_rotate(cr, side * -0.5);
        Ellipse(cr, 0, 0, 22, 12);
        cairo_restore(cr);
        // A flat see-through fill in place of Shade, with a rim of 0.8 of the usual width, keeps
        // the wings lighter than the cloth.
        SetColour(cr, WithAlpha(l.detail, 0.8));
        cairo_fill_preserve(cr);
        SetColour(cr, Darker(l.detail, 0.45));
        cairo_set_line_width(cr, p.Edge() * 0.8);
        cairo_stroke(cr);
    }
    Sleeves(p, l.accent, false);
    auto trunk = [cr] { Trunk(cr); };
    Patterned(p, l.main, 31, 1, 135, 69, trunk, [&] {
        for (double y : {16.0, 36.0, 56.0})
            cairo_rectangle(cr, 30, y, 106, 10);
        p.Fill(l.accent);
        cairo_new_path(cr);
    });
}

// A flower of five round petals about (cx, cy).
void Blossom(const Pen& p, const CostumeLook& l, double cx, double cy, double r)
{
    cairo_t* cr = p.cr;
    for (int i = 0; i < 5; ++i)
    {
        // The petals are laid out in parts of r: centres at 0.62 and radii of 0.5, so they reach
        // 1.12 r, a little beyond the size asked for. With r = 30 the flower extends 33.6 from its
        // centre. The heart of 0.36 r covers the gap where the petals do not quite meet.
        const double a = -M_PI / 2 + 2 * M_PI * i / 5;
        Ellipse(cr, cx + r * 0.62 * std::cos(a), cy + r * 0.62 * std::sin(a), r * 0.5, r * 0.5);
    }
    p.Shade(l.main, cx - r, cy - r, cx + r, cy + r);
    Ellipse(cr, cx, cy, r * 0.36, r * 0.36);
    p.Shade(l.detail, cx - r * 0.36, cy - r * 0.36, cx + r * 0.36, cy + r * 0.36);
}

void FlowerHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // The axis is 60 here, the middle of a hat. The leaves lean 1.35 radians outwards, so they lie
    // nearly flat beside the band.
    AndMirrored(cr, 60, [cr] { Leaf(cr, 30, 70, -1.35, 30, 10); });
    p.Shade(l.accent, 0, 50, 120, 80);
    RoundedRect(cr, 18, 62, 84, 14, 7);
    p.Shade(l.accent, 18, 62, 102, 76);
    Blossom(p, l, 30, 56, 20);
    Blossom(p, l, 90, 56, 20);
    // The large flower is last, so that it overlaps the two at its sides.
    Blossom(p, l, 60, 38, 30);
}

void FlowerFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    auto wings = [cr] {
        AndMirrored(cr, MASK_MID, [cr] {
            cairo_move_to(cr, MASK_MID, 22);
            cairo_curve_to(cr, 36, 2, 8, -4, 1, 4);
            cairo_curve_to(cr, -3, 16, 6, 30, 16, 34);
            cairo_curve_to(cr, 6, 40, 6, 54, 18, 54);
            cairo_curve_to(cr, 30, 54, 40, 44, MASK_MID, 34);
            cairo_close_path(cr);
        });
    };
    HoledMask(p, l.main, wings);
    AndMirrored(cr, MASK_MID, [cr] {
        Ellipse(cr, 8, 8, 4, 4);
        Ellipse(cr, 14, 48, 3.5, 3.5);
    });
    p.Shade(l.detail, 4, 4, 86, 52);
    // The butterfly's body hides the seam at x = 45, where the two wings meet between y = 22 and
    // 34.
    RoundedRect(cr, MASK_MID - 3, 10, 6, 34, 3);
    p.Shade(l.accent, MASK_MID - 3, 10, MASK_MID + 3, 44);
}

void FlowerShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Puffed sleeves, a leafy bodice and a skirt of petals.
    AndMirrored(cr, SHIRT_MID, [cr] { Ellipse(cr, 40, 18, 17, 14); });
    p.Shade(l.main, 23, 4, 143, 32);
    Trunk(cr);
    p.Shade(l.accent, 31, 1, 135, 69);
    // The lower petals first: the upper ones lie over them.
    for (int row = 1; row >= 0; --row)
        for (int i = 0; i < (row ? 6 : 7); ++i)
        {
            // The lower row has six petals from x = 45.5 to 120.5, the upper one seven from 38 to
            // 128. The half step of 7.5 sets the darker ones between those above.
            const double x = 38 + 15 * i + (row ? 7.5 : 0), y = row ? 60 : 46;
            Ellipse(cr, x, y, 10, 14);
            p.Shade(row ? Darker(l.main, 0.1) : l.main, x - 10, y - 14, x + 10, y + 14);
        }
    Blossom(p, l, SHIRT_MID, 20, 15);
}

// ---- The desert: a cowboy (the shop's) and a pharaoh (the bonus).

void CowboyHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    auto crown = [cr] {
        cairo_move_to(cr, 33, 66);
        cairo_curve_to(cr, 30, 46, 32, 30, 40, 20);
        cairo_curve_to(cr, 48, 14, 54, 24, 60, 22);
        cairo_curve_to(cr, 66, 24, 72, 14, 80, 20);
        cairo_curve_to(cr, 88, 30, 90, 46, 87, 66);
        cairo_close_path(cr);
    };
    // The crown is closed along y = 66, and the brim drawn afterwards covers that edge.
    Patterned(p, l.main, 30, 14, 90, 66, crown, [&] {
        cairo_rectangle(cr, 0, 50, 120, 10);
        p.Fill(l.accent);
        cairo_new_path(cr);
    });
    Ellipse(cr, 48, 55, 4, 4);
    p.Shade(WHITE, 44, 51, 52, 59);
    // A wide brim, its sides curled up.
    cairo_move_to(cr, 2, 46);
    cairo_curve_to(cr, 10, 66, 30, 72, 60, 72);
    cairo_curve_to(cr, 90, 72, 110, 66, 118, 46);
    cairo_curve_to(cr, 108, 58, 90, 62, 60, 62);
    cairo_curve_to(cr, 30, 62, 12, 58, 2, 46);
    cairo_close_path(cr);
    p.Shade(Darker(l.main, 0.08), 2, 46, 118, 72);
    p.Gloss(44, 30, 6, 9, 0.25);
}

void CowboyFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A bandana tied round the eyes, its knot's ends out at the right.
    Polygon(cr, {{82, 24}, {90, 16}, {92, 32}});
    Polygon(cr, {{82, 28}, {92, 40}, {84, 44}});
    p.Shade(l.accent, 82, 16, 92, 44);
    auto band = [cr] {
        cairo_move_to(cr, 0, 14);
        cairo_curve_to(cr, 30, 8, 60, 8, 86, 14);
        cairo_line_to(cr, 86, 38);
        cairo_curve_to(cr, 70, 46, 56, 44, MASK_MID, 40);
        cairo_curve_to(cr, 34, 44, 20, 46, 0, 38);
        cairo_close_path(cr);
    };
    // The band goes over the two loose ends, so they seem to come from behind it; the knot at the
    // end of this function then covers the place where they meet.
    HoledMask(p, l.accent, band);
    if (!p.small)
    {
        // The clip takes in the eye holes, so no dots land in the openings. The even-odd rule has
        // to be set before cairo_clip, which reads it at that moment, and the restore takes back
        // both the rule and the clip.
        cairo_save(cr);
        band();
        EyeHoles(cr, 13, 16);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        for (double x = 4; x < 90; x += 10)
            for (double y = 14; y < 44; y += 10)
                Ellipse(cr, x + (static_cast<int>(y) % 20 ? 5 : 0), y, 1.8, 1.8);
        SetColour(cr, l.detail);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    Ellipse(cr, 84, 28, 5, 6);
    p.Shade(l.accent, 79, 22, 89, 34);
}

void CowboyShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A checked shirt, an open suede vest with a fringe, a neckerchief.
    auto shirt = [cr] {
        LongSleeves(cr);
        Trunk(cr);
    };
    Patterned(p, l.accent, 6, 0, 160, 69, shirt, [&] {
        if (p.small)
            return;
        // One counter draws both sets of lines: the upright ones stand 12 apart, the level ones 6,
        // since they use v / 2. They are stroked together, so the see-through colour does not get
        // darker where they cross.
        for (double v = 0; v < 170; v += 12)
        {
            cairo_move_to(cr, v, 0);
            cairo_line_to(cr, v, 74);
            cairo_move_to(cr, 0, v / 2);
            cairo_line_to(cr, 170, v / 2);
        }
        p.Line(WithAlpha(Darker(l.accent, 0.45), 0.5), 3);
    });
    // The hem at y = 60 is where the fringe below starts. The fronts leave a gap from x = 76 to 90
    // for the shirt.
    AndMirrored(cr, SHIRT_MID, [cr] { VestFront(cr, 58, 76, 60); });
    p.Shade(l.detail, 31, 1, 135, 60);
    if (!p.small)
    {
        // Eight strands on each side, from x = 35 to 70, each leaning one unit outwards at its
        // lower end.
        AndMirrored(cr, SHIRT_MID, [cr] {
            for (double x = 35; x <= 73; x += 5)
            {
                cairo_move_to(cr, x, 60);
                cairo_line_to(cr, x - 1, 68);
            }
        });
        p.Line(Darker(l.detail, 0.25), 2.5);
    }
    Polygon(cr, {{62, 1}, {104, 1}, {SHIRT_MID, 30}});
    p.Shade(l.main, 62, 1, 104, 30);
    Ellipse(cr, SHIRT_MID, 6, 6, 5);
    p.Shade(l.main, SHIRT_MID - 6, 1, SHIRT_MID + 6, 11);
}

void PharaohHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // The striped headcloth over the head and down beside the face, a cobra at the brow.
    auto cloth = [cr] {
        cairo_move_to(cr, 8, 80);
        cairo_curve_to(cr, 10, 64, 14, 56, 20, 50);
        cairo_curve_to(cr, 26, 20, 94, 20, 100, 50);
        cairo_curve_to(cr, 106, 56, 110, 64, 112, 80);
        cairo_line_to(cr, 96, 80);
        cairo_curve_to(cr, 92, 70, 86, 64, 60, 62);
        cairo_curve_to(cr, 34, 64, 28, 70, 24, 80);
        cairo_close_path(cr);
    };
    // The five stripes cross the cloth's whole width, lappets included, and the opening for the
    // face stays free because it is outside the clip.
    Patterned(p, l.main, 8, 20, 112, 80, cloth, [&] {
        for (double y = 26; y < 80; y += 11)
            cairo_rectangle(cr, 0, y, 120, 5);
        p.Fill(l.accent);
        cairo_new_path(cr);
    });
    // The gold band follows the upper edge of the opening and covers the rim there.
    cairo_move_to(cr, 25, 78);
    cairo_curve_to(cr, 30, 66, 40, 62, 60, 61);
    cairo_curve_to(cr, 80, 62, 90, 66, 95, 78);
    p.Rod(l.main, 5);
    cairo_move_to(cr, 60, 66);
    cairo_curve_to(cr, 52, 60, 56, 48, 60, 46);
    cairo_curve_to(cr, 66, 48, 68, 60, 60, 66);
    cairo_close_path(cr);
    p.Shade(l.main, 52, 46, 68, 66);
    Ellipse(cr, 60, 52, 2.5, 2.5);
    p.Fill(l.accent);
    cairo_new_path(cr);
}

void PharaohFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Lapis shadow over the eyes, dark lines round them with a wing, and a gold jewel between.
    for (double side : {-1.0, 1.0})
    {
        // There is no mask here, only make-up on the bare face, so the strokes are placed round
        // the eyes' centres at 30 and 60. side points outwards, and a term with side therefore
        // mirrors itself.
        const double cx = MASK_MID + side * 15;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, 27, 18, M_PI * 1.1, M_PI * 1.9);
        p.Line(l.accent, p.small ? 8 : 6);
        cairo_new_sub_path(cr);
        // Angles cannot be mirrored with a factor, so each side has its own pair: 0.5 to 0.95 pi
        // is the lower left of the left eye and 0.05 to 0.5 pi the lower right of the right one.
        // In both cases that is the outer half.
        cairo_arc(cr, cx, 27, 14, side < 0 ? M_PI * 0.5 : M_PI * 0.05, side < 0 ? M_PI * 0.95 : M_PI * 0.5);
        cairo_move_to(cr, cx + side * 13, 31);
        cairo_curve_to(cr, cx + side * 20, 32, cx + side * 24, 30, cx + side * 28, 24);
        if (!p.small)
        {
            cairo_move_to(cr, cx - side * 2, 43);
            cairo_curve_to(cr, cx - side * 2, 52, cx + side * 8, 54, cx + side * 6, 47);
        }
        // The lash line, the wing and the curl are one path, so Rod lays their edges down first
        // and the dark cores join without a seam.
        p.Rod(INK, p.small ? 4 : 3);
    }
    Polygon(cr, {{MASK_MID, 2}, {MASK_MID + 6, 8}, {MASK_MID, 14}, {MASK_MID - 6, 8}});
    p.Shade(l.main, MASK_MID - 6, 2, MASK_MID + 6, 14);
}

void PharaohShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A linen tunic, gold cuffs on bare arms and a broad collar of gold and lapis rings.
    AndMirrored(cr, SHIRT_MID, [cr] { Capsule(cr, 20, 24, 28, 32, 10); });
    p.Shade(l.main, 10, 14, 156, 42);
    Trunk(cr);
    p.Shade(l.detail, 31, 1, 135, 69);
    // From the largest to the smallest, as each ring is a full half disc that covers the inside of
    // the one before. What stays visible is a band 8 wide from each of the first three, in turn
    // gold and lapis.
    const double radii[] = {46, 38, 30, 22};
    for (int i = 0; i < 4; ++i)
    {
        cairo_new_sub_path(cr);
        cairo_arc(cr, SHIRT_MID, -4, radii[i], 0.05 * M_PI, 0.95 * M_PI);
        cairo_close_path(cr);
        p.Shade(i % 2 ? l.accent : l.main, SHIRT_MID - radii[i], -4, SHIRT_MID + radii[i], radii[i]);
    }
    if (!p.small)
        for (int i = 0; i < 9; ++i)
        {
            // Nine beads spread evenly from 0.1 to 0.9 pi along the radius of 46, the collar's
            // outer edge. That radius and the centre at y = -4 repeat the values of the ring
            // above.
            const double a = M_PI * (0.1 + 0.8 * i / 8);
            Ellipse(cr, SHIRT_MID + 46 * std::cos(a), -4 + 46 * std::sin(a), 3, 4);
            p.Shade(l.main, SHIRT_MID - 50, 0, SHIRT_MID + 50, 46);
        }
    RoundedRect(cr, 32, 56, 102, 9, 4);
    p.Shade(l.main, 32, 56, 134, 65);
}

// ---- The bomb factory: a worker (the shop's) and a blaster (the bonus).

void WorkerHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    Ellipse(cr, 60, 71, 50, 7);
    p.Shade(l.main, 10, 64, 110, 78);
    Dome(cr, 60, 70, 39, 42);
    p.Shade(l.main, 21, 28, 99, 70);
    // The ridge runs the full height of the dome, from y = 28 to 70, and lies under the lamp.
    RoundedRect(cr, 54, 28, 12, 42, 5);
    p.Shade(Lighter(l.main, 0.15), 54, 28, 66, 70);
    p.Gloss(40, 42, 8, 10, 0.35);
    Ellipse(cr, 60, 56, 10, 9);
    p.Shade(l.detail, 50, 47, 70, 65);
    Ellipse(cr, 60, 56, 6, 5);
    p.Fill(Colour{1, 0.97, 0.75, 1});
    cairo_new_path(cr);
}

void WorkerFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Clear safety glasses with side shields, in a bright frame.
    AndMirrored(cr, MASK_MID, [cr] { RoundedRect(cr, -2, 18, 12, 8, 3); });
    p.Shade(Darker(l.accent, 0.2), 0, 18, 90, 26);
    // The corner's radius grows with g as well, from 12 to 17 for the frame, so that the frame
    // keeps its width round the corners.
    auto lens = [cr](double g) { RoundedRect(cr, 8 - g, 10 - g, 74 + 2 * g, 35 + 2 * g, 12 + g); };
    Goggles(p, l.main, 5, lens, [&] { p.Glass(Colour{0.7, 0.9, 1, 1}, 0.28, 8, 10, 82, 45); });
    // The bar splits the single lens into two; it is drawn after the glass and the frame to lie
    // over both.
    cairo_move_to(cr, MASK_MID, 10);
    cairo_line_to(cr, MASK_MID, 40);
    p.Rod(l.main, 3);
    p.Glint(18, 34, 28, 16);
    p.Glint(56, 34, 66, 16);
}

void WorkerShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A grey work shirt under a bright vest with two shining bands.
    Sleeves(p, l.detail, true);
    Trunk(cr);
    p.Shade(l.detail, 31, 1, 135, 69);
    // Two separate fronts, with a gap of 6 from x = 80 to 86. The shining bands are drawn right
    // across and cut by the clip, so they line up on both sides.
    auto vest = [cr] { AndMirrored(cr, SHIRT_MID, [cr] { VestFront(cr, 58, 80, 68); }); };
    Patterned(p, l.accent, 31, 1, 135, 68, vest, [&] {
        for (double y : {36.0, 52.0})
            cairo_rectangle(cr, 0, y, 170, 7);
        p.Fill(Mix(l.detail, WHITE, 0.6));
        cairo_new_path(cr);
    });
    RoundedRect(cr, 88, 16, 18, 14, 3);
    p.Shade(Darker(l.accent, 0.1), 88, 16, 106, 30);
}

void BlasterHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A round bomb shell with a lit fuse, a red band at its rim.
    auto shell = [cr] {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 60, 66, 40, M_PI * 1.05, M_PI * 1.95);
        cairo_line_to(cr, 100, 78);
        cairo_line_to(cr, 20, 78);
        cairo_close_path(cr);
    };
    // The fuse is first, then the collar at its foot, then the shell over the collar's lower part.
    // The spark comes at the very end, over the tip at (72, 6).
    cairo_move_to(cr, 60, 28);
    cairo_curve_to(cr, 58, 16, 72, 16, 72, 6);
    p.Rod(Colour{0.55, 0.42, 0.3, 1}, 4);
    RoundedRect(cr, 50, 22, 20, 10, 3);
    p.Shade(Mix(l.main, WHITE, 0.45), 50, 22, 70, 32);
    Patterned(p, l.main, 20, 26, 100, 78, shell, [&] {
        cairo_rectangle(cr, 0, 66, 120, 12);
        p.Fill(l.accent);
        cairo_new_path(cr);
    });
    p.Gloss(44, 44, 10, 7, 0.3);
    // The gradient fades to nothing at 11, the radius of the star filled with it, so the star's
    // points dissolve instead of ending sharply.
    cairo_pattern_t* spark = cairo_pattern_create_radial(72, 6, 0, 72, 6, 11);
    cairo_pattern_add_color_stop_rgba(spark, 0, 1, 1, 0.85, 1);
    cairo_pattern_add_color_stop_rgba(spark, 0.45, l.detail.r, l.detail.g, l.detail.b, 1);
    cairo_pattern_add_color_stop_rgba(spark, 1, l.accent.r, l.accent.g, l.accent.b, 0);
    cairo_set_source(cr, spark);
    Star(cr, 72, 6, 11, 0.45, 8);
    cairo_fill(cr);
    cairo_pattern_destroy(spark);
}

void BlasterFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A mask of flames: tongues rise along its top, yellow into red.
    auto flames = [cr] {
        cairo_move_to(cr, 4, 36);
        const double tops[][2] = {{0, 2}, {12, 14}, {18, 0}, {28, 12}, {36, 4}, {MASK_MID, 14},
                                  {54, 4}, {62, 12}, {72, 0}, {78, 14}, {90, 2}};
        for (const auto& t : tops)
            cairo_line_to(cr, t[0], t[1]);
        cairo_line_to(cr, 86, 36);
        cairo_curve_to(cr, 78, 46, 62, 48, MASK_MID, 38);
        cairo_curve_to(cr, 28, 48, 12, 46, 4, 36);
        cairo_close_path(cr);
        EyeHoles(cr, 13, 16);
    };
    // Shade cannot be used for the flames' own colours, so the even-odd rule is set by hand;
    // flames() already includes the eye holes. The fill keeps the path, and Rim then traces the
    // flames and the openings.
    flames();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* fire = cairo_pattern_create_linear(0, 0, 0, 48);
    cairo_pattern_add_color_stop_rgba(fire, 0, l.detail.r, l.detail.g, l.detail.b, 1);
    cairo_pattern_add_color_stop_rgba(fire, 0.7, l.accent.r, l.accent.g, l.accent.b, 1);
    cairo_pattern_add_color_stop_rgba(fire, 1, Darker(l.accent, 0.3).r, Darker(l.accent, 0.3).g,
                                      Darker(l.accent, 0.3).b, 1);
    cairo_set_source(cr, fire);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fire);
    p.Rim(l.accent);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void BlasterShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Red sleeves, a padded black vest with a spark on it, a belt of red sticks.
    Sleeves(p, l.accent, true);
    auto trunk = [cr] { Trunk(cr); };
    Patterned(p, l.main, 31, 1, 135, 69, trunk, [&] {
        // The seams of the padding end at y = 44, behind the sticks that start at 42.
        for (double x = 40; x < 135; x += 16)
        {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, 44);
        }
        p.Line(Lighter(l.main, 0.3), p.small ? 3 : 2);
    });
    Star(cr, SHIRT_MID, 22, 14, 0.45, 8);
    p.Shade(l.detail, SHIRT_MID - 14, 8, SHIRT_MID + 14, 36);
    for (int i = 0; i < 6; ++i)
    {
        RoundedRect(cr, 37 + 16 * i, 42, 12, 24, 3);
        p.Shade(l.accent, 37 + 16 * i, 42, 49 + 16 * i, 66);
    }
    // The strap goes across the sticks after them, so that it seems to hold them on.
    RoundedRect(cr, 32, 50, 102, 7, 3);
    p.Shade(Mix(l.main, WHITE, 0.3), 32, 50, 134, 57);
}

// ---- The alien world: an astronaut (the shop's) and an alien (the bonus).

void AstronautHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // The aerial's foot at (90, 44) lies inside the dome and is covered by it.
    cairo_move_to(cr, 90, 44);
    cairo_line_to(cr, 100, 12);
    p.Rod(Mix(l.main, INK, 0.4), 3);
    Ellipse(cr, 100, 10, 6, 6);
    p.Shade(Colour{0.95, 0.25, 0.25, 1}, 94, 4, 106, 16);
    auto dome = [cr] { Dome(cr, 60, 72, 45, 44); };
    Patterned(p, l.main, 15, 28, 105, 72, dome, [&] {
        cairo_rectangle(cr, 52, 0, 16, 80);
        p.Fill(l.accent);
        cairo_new_path(cr);
    });
    RoundedRect(cr, 13, 64, 94, 13, 6);
    p.Shade(Mix(l.main, l.detail, 0.35), 13, 64, 107, 77);
    p.Gloss(36, 44, 9, 7, 0.5);
}

void AstronautFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A gold visor across the eyes in a white frame.
    auto visor = [cr](double g) { RoundedRect(cr, 6 - g, 8 - g, 78 + 2 * g, 38 + 2 * g, 18 + g); };
    Goggles(p, l.main, 6, visor, [&] { p.Glass(Colour{0.95, 0.62, 0.12, 1}, 0.62, 6, 8, 84, 46); });
    p.Glint(16, 36, 30, 14);
    p.Glint(28, 38, 38, 22);
}

void AstronautShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A white suit, ringed sleeves, a chest box of coloured buttons and a hose.
    auto sleeves = [cr] { LongSleeves(cr); };
    Patterned(p, l.main, 6, 0, 160, 46, sleeves, [&] {
        AndMirrored(cr, SHIRT_MID, [cr] {
            // The ring's line crosses the arm almost at a right angle and is longer than the arm
            // is visible, so the clip to the sleeves ends it at their edge.
            cairo_move_to(cr, 26, 14);
            cairo_line_to(cr, 38, 36);
        });
        p.Line(Mix(l.main, INK, 0.35), p.small ? 4 : 3);
    });
    Trunk(cr);
    p.Shade(l.main, 31, 1, 135, 69);
    AndMirrored(cr, SHIRT_MID, [cr] { Ellipse(cr, 44, 14, 9, 9); });
    p.Shade(l.accent, 35, 5, 131, 23);
    // The hose starts at the lower edge of the chest box and goes on before it, so that the box
    // hides the joint.
    cairo_move_to(cr, 66, 44);
    cairo_curve_to(cr, 50, 52, 44, 40, 40, 56);
    p.Rod(Mix(l.main, INK, 0.35), 4);
    RoundedRect(cr, 64, 18, 40, 26, 5);
    p.Shade(Mix(l.main, INK, 0.3), 64, 18, 104, 44);
    // The outer two buttons have fixed colours and the inner two take those of the look. Their
    // number is tied to the loop below, which places them 9 apart from x = 68.
    const Colour buttons[] = {Colour{0.9, 0.2, 0.2, 1}, l.detail, l.accent, Colour{0.3, 0.8, 0.35, 1}};
    for (int i = 0; i < 4; ++i)
    {
        RoundedRect(cr, 68 + 9 * i, 24, 6, 6, 1.5);
        p.Fill(buttons[i]);
        cairo_new_path(cr);
    }
    RoundedRect(cr, 68, 34, 32, 5, 2);
    p.Fill(l.detail);
    cairo_new_path(cr);
}

void AlienHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    for (double side : {-1.0, 1.0})
    {
        cairo_move_to(cr, 60 + side * 16, 64);
        cairo_curve_to(cr, 60 + side * 20, 44, 60 + side * 36, 36, 60 + side * 32, 18);
        p.Rod(l.main, 8);
        // The glow reaches 16 from the ball's centre and the ball 9, so a halo 7 wide stays
        // visible round it.
        Glow(cr, 60 + side * 32, 14, 16, l.detail, 0.8);
        Ellipse(cr, 60 + side * 32, 14, 9, 9);
        p.Shade(l.detail, 60 + side * 32 - 9, 5, 60 + side * 32 + 9, 23);
    }
    auto cap = [cr] { HeadCap(cr, 3, 78); };
    Patterned(p, l.main, 14, 54, 106, 78, cap, [&] {
        cairo_rectangle(cr, 0, 70, 120, 8);
        p.Fill(l.accent);
        cairo_new_path(cr);
    });
    p.Gloss(46, 62, 10, 3, 0.35);
}

void AlienFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Green skin round big slanted eyes, and a third eye above them.
    auto outline = [cr] {
        cairo_move_to(cr, 6, 14);
        cairo_curve_to(cr, 20, -2, 70, -2, 84, 14);
        cairo_curve_to(cr, 94, 30, 84, 50, 66, 50);
        cairo_curve_to(cr, 56, 50, 52, 44, MASK_MID, 44);
        cairo_curve_to(cr, 38, 44, 34, 50, 24, 50);
        cairo_curve_to(cr, 6, 50, -4, 30, 6, 14);
        cairo_close_path(cr);
    };
    auto almonds = [cr] {
        for (double side : {-1.0, 1.0})
        {
            cairo_save(cr);
            cairo_translate(cr, MASK_MID + side * 15, 27);
            cairo_rotate(cr, side * -0.5);
            Ellipse(cr, 0, 0, 18, 14.5);
            cairo_restore(cr);
        }
    };
    // The almonds, turned and 18 long, reach about 17 to each side of centres that are 15 from the
    // middle, so they overlap by roughly 4.5. There three layers lie on each other, an odd number,
    // and the skin stays as a bridge over the nose.
    outline();
    almonds();
    p.ShadeHoled(l.main, 0, 0, 90, 50);
    // Built again because the fill has used them up; the heavy line round the eyes also covers the
    // holes' rims.
    almonds();
    p.Line(Darker(l.accent, 0.45), p.small ? 6 : 4.5);
    if (!p.small)
    {
        AndMirrored(cr, MASK_MID, [cr] {
            Ellipse(cr, 6, 32, 3, 3);
            Ellipse(cr, 12, 42, 2.2, 2.2);
        });
        p.Fill(Darker(l.main, 0.25));
        cairo_new_path(cr);
    }
    Ellipse(cr, MASK_MID, 6, 7, 5.5);
    p.Shade(WHITE, MASK_MID - 7, 0, MASK_MID + 7, 12);
    Ellipse(cr, MASK_MID, 6.5, 3, 3.5);
    p.Fill(l.accent);
    cairo_new_path(cr);
}

void AlienShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A purple tunic, green cuffs and belt, a pointed collar, a glowing orb.
    Sleeves(p, l.accent, true);
    // The cuffs cover the wrists of the sleeves and are a little narrower, with a radius of 11
    // against 15.
    AndMirrored(cr, SHIRT_MID, [cr] { Capsule(cr, 26, 28, 20, 33, 11); });
    p.Shade(l.main, 8, 18, 158, 44);
    Trunk(cr);
    p.Shade(l.accent, 31, 1, 135, 69);
    AndMirrored(cr, SHIRT_MID, [cr] { Polygon(cr, {{SHIRT_MID, 2}, {48, -2}, {40, 20}, {64, 10}}); });
    p.Shade(l.main, 40, -2, 126, 20);
    RoundedRect(cr, 32, 54, 102, 9, 4);
    p.Shade(l.main, 32, 54, 134, 63);
    // The halo of 20 is painted on the tunic before the orb of 10, so that it does not wash over
    // the orb.
    Glow(cr, SHIRT_MID, 32, 20, l.detail, 0.8);
    Ellipse(cr, SHIRT_MID, 32, 10, 10);
    p.Shade(l.detail, SHIRT_MID - 10, 22, SHIRT_MID + 10, 42);
    p.Gloss(SHIRT_MID - 3, 28, 3.5, 2.5, 0.8);
}

// ---- The prize wheel's jester.

void JesterHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Three floppy points, a bell at each tip, on a gold band.
    struct Point
    {
        // The two ends of the foot, the tip with its bell, and the bend through which both sides
        // of the point are pulled.
        double baseLeft, baseRight, tipX, tipY, bendX, bendY;
        // Marks the point that takes the detail colour instead of the main one.
        bool centre;
    };
    // The middle point is last and therefore in front of the other two.
    const Point points[] = {{18, 52, 8, 40, 16, 22, false},
                            {68, 102, 112, 40, 104, 22, false},
                            {40, 80, 62, 8, 40, 18, true}};
    for (const Point& pt : points)
    {
        cairo_move_to(cr, pt.baseLeft, 70);
        cairo_curve_to(cr, pt.baseLeft, 40, pt.bendX - 8, pt.bendY, pt.tipX, pt.tipY);
        cairo_curve_to(cr, pt.bendX + 8, pt.bendY + 14, pt.baseRight, 40, pt.baseRight, 70);
        cairo_close_path(cr);
        p.Shade(pt.centre ? l.detail : l.main, pt.baseLeft, pt.tipY, pt.baseRight, 70);
    }
    RoundedRect(cr, 16, 62, 88, 15, 7);
    p.Shade(l.accent, 16, 62, 104, 77);
    // A second loop, so that the bells lie over the points and the band alike.
    for (const Point& pt : points)
    {
        Ellipse(cr, pt.tipX, pt.tipY, 7, 7);
        p.Shade(l.accent, pt.tipX - 7, pt.tipY - 7, pt.tipX + 7, pt.tipY + 7);
    }
}

// Diamonds of two colours over the clip.
void Harlequin(const Pen& p, const Colour& a, const Colour& b, double size, double width, double height)
{
    // Lays rows of diamonds half a size apart, odd rows shifted by half a diamond, so that they
    // fit together without gaps. It covers more than width by height and relies on the caller's
    // clip. size must be above zero, or the loops would not end.
    cairo_t* cr = p.cr;
    for (int row = 0; row * size / 2 < height + size; ++row)
        for (int column = 0; column * size < width + size; ++column)
        {
            const double cx = column * size + (row % 2) * size / 2, cy = row * size / 2;
            Polygon(cr, {{cx, cy - size / 2}, {cx + size / 2, cy}, {cx, cy + size / 2}, {cx - size / 2, cy}});
            // The colour depends on the row alone and repeats after four rows: rows 0 to 3 work
            // out to 0, 1, 3 and 4, odd or even, and so to b, a, a and b.
            p.Fill((row + (row / 2) % 2) % 2 ? a : b);
            cairo_new_path(cr);
        }
}

void JesterFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    auto outline = [cr] {
        DominoOutline(cr, 8);
        EyeHoles(cr, 13, 16);
    };
    // The rule is set around the whole call because this outline contains the eye holes, and both
    // the shading and the clip inside Patterned have to leave them open.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Patterned(p, l.accent, 0, 0, 90, 50, outline,
              [&] { Harlequin(p, l.main, l.detail, p.small ? 30 : 22, 90, 56); });
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // A line in the accent colour over the rim that Patterned has just drawn, round the mask and
    // the eyes.
    outline();
    SetColour(cr, l.accent);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_width(cr, p.small ? 5 : 3);
    cairo_stroke(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void JesterShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // One sleeve of each colour, a diamond tunic, a collar of gold points with bells.
    Capsule(cr, 46, 16, 22, 30, 15);
    p.Shade(l.detail, 6, 0, 60, 46);
    // The other sleeve's numbers mirrored by hand, 166 - 46 = 120 and 166 - 22 = 144. AndMirrored
    // would put both in one path, and they need a colour each.
    Capsule(cr, 120, 16, 144, 30, 15);
    p.Shade(l.main, 106, 0, 160, 46);
    auto trunk = [cr] { Trunk(cr); };
    Patterned(p, l.main, 31, 1, 135, 69, trunk,
              [&] { Harlequin(p, l.main, l.detail, p.small ? 34 : 26, 166, 74); });
    cairo_move_to(cr, 48, 2);
    const int points = 5;
    // Corners 7 apart go in turn to y = 2 and y = 24, which makes five points between x = 48 and
    // 118.
    for (int i = 0; i <= 2 * points; ++i)
        cairo_line_to(cr, 48 + 70.0 * i / (2 * points), i % 2 ? 24 : 2);
    cairo_close_path(cr);
    p.Shade(l.accent, 48, 2, 118, 24);
    for (int i = 0; i < points; ++i)
    {
        // The odd corners again, at 55, 69, 83, 97 and 111, so that a bell hangs from the tip of
        // each point. Change the span of 70 in both places.
        const double x = 48 + 70.0 * (2 * i + 1) / (2 * points);
        Ellipse(cr, x, 25, 4.5, 4.5);
        p.Shade(l.accent, x - 4.5, 20, x + 4.5, 30);
    }
}

// ---- The fan reward: a knight.

void KnightHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A steel helm with gold rivets on its brim and a blue plume.
    cairo_move_to(cr, 58, 30);
    cairo_curve_to(cr, 56, 8, 80, -2, 110, 6);
    cairo_curve_to(cr, 96, 10, 92, 18, 100, 24);
    cairo_curve_to(cr, 84, 20, 72, 24, 66, 32);
    cairo_close_path(cr);
    p.Shade(l.accent, 56, 0, 110, 32);
    // The dome is drawn over the plume's root, and the gold socket then covers the joint.
    Dome(cr, 60, 72, 42, 44);
    p.Shade(l.main, 18, 28, 102, 72);
    RoundedRect(cr, 54, 22, 12, 10, 3);
    p.Shade(l.detail, 54, 22, 66, 32);
    Ellipse(cr, 60, 71, 52, 8);
    p.Shade(Darker(l.main, 0.1), 8, 63, 112, 79);
    for (int i = 0; i < 5; ++i)
    {
        // The middle rivet sits one unit lower, following the bend of the brim.
        Ellipse(cr, 28 + 16 * i, 71 + (i == 2 ? 1 : 0), 3.5, 3.5);
        p.Fill(l.detail);
        cairo_new_path(cr);
    }
    p.Gloss(42, 44, 9, 10, 0.45);
}

void KnightHood(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A mail coif over the head and shoulders with an opening for the face.
    auto coif = [cr](bool withOpening) {
        // The hood has a frame of its own, about 150 units square, so neither MASK_MID nor
        // EyeHoles applies to it. The opening is centred at (75, 84).
        cairo_new_sub_path(cr);
        cairo_arc(cr, 75, 76, 67, M_PI, 2 * M_PI);
        cairo_curve_to(cr, 142, 108, 146, 128, 148, 148);
        cairo_curve_to(cr, 100, 144, 50, 144, 2, 148);
        cairo_curve_to(cr, 4, 128, 8, 108, 8, 76);
        cairo_close_path(cr);
        if (withOpening)
            Ellipse(cr, 75, 84, 45, 47);
    };
    coif(true);
    // Stays in force for the shading and, through the save, for the clip of the mail, so the links
    // keep out of the face as well. It is put back only after both.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    p.Shade(l.main, 8, 9, 142, 148);
    if (!p.small)
    {
        cairo_save(cr);
        coif(true);
        cairo_clip(cr);
        for (int row = 0; row < 24; ++row)
            for (int i = 0; i < 22; ++i)
            {
                const double x = i * 7 + (row % 2) * 3.5, y = 6 + row * 6;
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y, 3.5, 0.15 * M_PI, 0.85 * M_PI);
            }
        p.Line(Darker(l.main, 0.3), 1.2);
        cairo_restore(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The same ellipse as the opening in coif; the two must match for the trim to follow the edge.
    Ellipse(cr, 75, 84, 45, 47);
    p.Rod(l.accent, p.small ? 6 : 5);
}

void KnightShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Mail sleeves and a blue tabard edged in gold with a shield on the chest.
    auto sleeves = [cr] { LongSleeves(cr); };
    Patterned(p, l.main, 6, 0, 160, 46, sleeves, [&] {
        if (p.small)
            return;
        for (int row = 0; row < 9; ++row)
            for (int i = 0; i < 24; ++i)
            {
                // Mail is rows of small open arcs, 7 apart and shifted by half in odd rows. They
                // are laid over the whole width, and the clip leaves them on the sleeves alone.
                cairo_new_sub_path(cr);
                cairo_arc(cr, i * 7 + (row % 2) * 3.5, row * 6, 3.5, 0.15 * M_PI, 0.85 * M_PI);
            }
        p.Line(Darker(l.main, 0.3), 1.2);
    });
    Trunk(cr);
    p.Shade(l.main, 31, 1, 135, 69);
    auto tabard = [cr] {
        cairo_move_to(cr, 46, 2);
        cairo_line_to(cr, 120, 2);
        cairo_line_to(cr, 126, 68);
        cairo_line_to(cr, 40, 68);
        cairo_close_path(cr);
    };
    tabard();
    p.Shade(l.accent, 40, 2, 126, 68);
    // The gold edging is a second stroke along the same outline, wider than the rim it covers.
    tabard();
    SetColour(cr, l.detail);
    cairo_set_line_width(cr, p.small ? 6 : 4);
    cairo_stroke(cr);
    auto shield = [cr](double g) {
        cairo_move_to(cr, SHIRT_MID - 14 - g, 14 - g);
        cairo_line_to(cr, SHIRT_MID + 14 + g, 14 - g);
        cairo_curve_to(cr, SHIRT_MID + 14 + g, 34, SHIRT_MID + 8, 44 + g, SHIRT_MID, 48 + g);
        cairo_curve_to(cr, SHIRT_MID - 8, 44 + g, SHIRT_MID - 14 - g, 34, SHIRT_MID - 14 - g, 14 - g);
        cairo_close_path(cr);
    };
    // Grown by 2, the shield runs from x = 67 to 99 and y = 12 to 50, the same box as its
    // gradient.
    shield(2);
    p.Shade(l.detail, SHIRT_MID - 16, 12, SHIRT_MID + 16, 50);
    Polygon(cr, {{SHIRT_MID - 12, 34}, {SHIRT_MID, 22}, {SHIRT_MID + 12, 34}, {SHIRT_MID + 12, 26},
                 {SHIRT_MID, 15}, {SHIRT_MID - 12, 26}});
    p.Shade(l.accent, SHIRT_MID - 12, 15, SHIRT_MID + 12, 34);
}

// ---- The code reward: a robot.

void RobotHat(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // A metal dome with rivets, bolts at the sides and an aerial with a light.
    cairo_move_to(cr, 60, 36);
    cairo_line_to(cr, 60, 14);
    p.Rod(Darker(l.main, 0.2), 4);
    Glow(cr, 60, 12, 14, l.detail, 0.7);
    Ellipse(cr, 60, 12, 7, 7);
    p.Shade(l.detail, 53, 5, 67, 19);
    for (double x : {16.0, 104.0})
    {
        RoundedRect(cr, x - 9, 56, 18, 20, 4);
        p.Shade(Darker(l.main, 0.15), x - 9, 56, x + 9, 76);
    }
    auto dome = [cr] { Dome(cr, 60, 76, 44, 42); };
    Patterned(p, l.main, 16, 34, 104, 76, dome, [&] {
        cairo_rectangle(cr, 0, 64, 120, 12);
        p.Fill(Darker(l.main, 0.12));
        cairo_new_path(cr);
        // The line marks the upper edge of the dome's darker band, and the clip ends it at the
        // sides.
        cairo_move_to(cr, 0, 64);
        cairo_line_to(cr, 120, 64);
        p.Line(Darker(l.main, 0.45), p.small ? 4 : 2);
    });
    for (int i = 0; i < 5; ++i)
    {
        Ellipse(cr, 28 + 16 * i, 70, 2.8, 2.8);
        p.Fill(Lighter(l.main, 0.5));
        cairo_new_path(cr);
    }
    RoundedRect(cr, 34, 46, 52, 8, 4);
    p.Shade(l.accent, 34, 46, 86, 54);
    p.Gloss(38, 48, 6, 5, 0.4);
}

void RobotFace(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Lens rings round the eyes on a bar, and a speaker grille below.
    cairo_move_to(cr, 36, 27);
    cairo_line_to(cr, 54, 27);
    p.Rod(Darker(l.main, 0.15), 5);
    for (double cx : {30.0, 60.0})
    {
        Ellipse(cr, cx, 27, 14, 16.5);
        p.Line(WithAlpha(l.accent, 0.9), p.small ? 5 : 3);
        // The ring's opening is 14.2 by 16.2, close to the glowing line's 14 by 16.5, so the inner
        // part of that line stays visible as a lit rim round each eye.
        Ring(p, l.main, cx, 27, 18, 20, 3.8);
        if (!p.small)
            for (int i = 0; i < 4; ++i)
            {
                // Four screws on the diagonals. Their radii of 16 and 18 lie at the middle of the
                // ring, which is 18 by 20 on the outside and 3.8 wide.
                const double a = M_PI / 4 + M_PI * i / 2;
                Ellipse(cr, cx + 16 * std::cos(a), 27 + 18 * std::sin(a), 1.6, 1.6);
                p.Fill(Darker(l.main, 0.5));
                cairo_new_path(cr);
            }
    }
    RoundedRect(cr, 28, 46, 34, 10, 4);
    p.Shade(Darker(l.main, 0.35), 28, 46, 62, 56);
    if (!p.small)
    {
        for (double x = 34; x < 60; x += 6)
        {
            cairo_move_to(cr, x, 49);
            cairo_line_to(cr, x, 53);
        }
        p.Line(l.accent, 2);
    }
}

void RobotShirt(const Pen& p, const CostumeLook& l)
{
    cairo_t* cr = p.cr;
    // Ribbed sleeves, a plated chest with a screen showing a beat and two lights.
    auto sleeves = [cr] { LongSleeves(cr); };
    Patterned(p, l.main, 6, 0, 160, 46, sleeves, [&] {
        AndMirrored(cr, SHIRT_MID, [cr] {
            for (double t = 0.2; t < 1; t += 0.25)
            {
                // t runs down the sleeve's axis from LongSleeves, (46, 16) to (22, 30), with ribs
                // at 0.2, 0.45, 0.7 and 0.95. At 0.2 the middle is (41.2, 18.8), and the line is
                // longer than needed so that the clip trims it.
                cairo_move_to(cr, 46 - 24 * t - 11, 16 + 14 * t - 9);
                cairo_line_to(cr, 46 - 24 * t + 9, 16 + 14 * t + 11);
            }
        });
        p.Line(Darker(l.main, 0.4), p.small ? 4 : 2.5);
    });
    // The trunk's bounds with tighter corners, 12 instead of 26, which makes the body look like a
    // metal plate.
    auto plate = [cr] { RoundedRect(cr, 31, 1, 104, 68, 12); };
    Patterned(p, l.main, 31, 1, 135, 69, plate, [&] {
        cairo_move_to(cr, 30, 50);
        cairo_line_to(cr, 136, 50);
        p.Line(Darker(l.main, 0.4), p.small ? 4 : 2);
    });
    RoundedRect(cr, 56, 12, 54, 28, 5);
    p.Shade(INK, 56, 12, 110, 40);
    cairo_move_to(cr, 60, 27);
    // The trace stays inside the screen, which spans x = 56 to 110 and y = 12 to 40.
    const double beat[][2] = {{70, 27}, {74, 18}, {79, 35}, {84, 22}, {88, 27}, {106, 27}};
    for (const auto& b : beat)
        cairo_line_to(cr, b[0], b[1]);
    p.Line(l.accent, p.small ? 5 : 3);
    Ellipse(cr, 70, 58, 5, 5);
    p.Shade(l.detail, 65, 53, 75, 63);
    Ellipse(cr, 96, 58, 5, 5);
    p.Shade(l.accent, 91, 53, 101, 63);
    if (!p.small)
        for (double x : {38.0, 128.0})
            for (double y : {8.0, 62.0})
            {
                Ellipse(cr, x, y, 2.5, 2.5);
                p.Fill(Lighter(l.main, 0.5));
                cairo_new_path(cr);
            }
}

using Draw = void (*)(const Pen&, const CostumeLook&);

// Ties a design's name to the functions that draw its three pieces. They share one signature, so
// DrawCostumePiece needs no knowledge of a single costume.
struct Design
{
    // Compared letter by letter, including case, with CostumeLook's design.
    const char* name;
    // Tells callers which kind of face piece the design has, and so which frame face draws in. The
    // drawing itself does not look at it.
    const char* faceKind;
    // None may be null, as they are called without a check.
    Draw hat, face, shirt;
};

// To add a costume, write its three functions and add a row here: the lookup and the list of names
// both read this table. Names should differ, since the first match wins. The knight is the one
// design with a hood, and its face function draws in the hood's larger frame.
const Design DESIGNS[] = {
    {"explorer", "mask", &ExplorerHat, &ExplorerFace, &ExplorerShirt},
    {"leafy", "mask", &LeafyHat, &LeafyFace, &LeafyShirt},
    {"diver", "mask", &DiverHat, &DiverFace, &DiverShirt},
    {"merfolk", "mask", &MerHat, &MerFace, &MerShirt},
    {"gentleman", "mask", &GentlemanHat, &GentlemanFace, &GentlemanShirt},
    {"police", "mask", &PoliceHat, &PoliceFace, &PoliceShirt},
    {"knitted", "mask", &KnitHat, &KnitFace, &KnitShirt},
    {"frost", "mask", &FrostHat, &FrostFace, &FrostShirt},
    {"bee", "mask", &BeeHat, &BeeFace, &BeeShirt},
    {"flower", "mask", &FlowerHat, &FlowerFace, &FlowerShirt},
    {"cowboy", "mask", &CowboyHat, &CowboyFace, &CowboyShirt},
    {"pharaoh", "mask", &PharaohHat, &PharaohFace, &PharaohShirt},
    {"worker", "mask", &WorkerHat, &WorkerFace, &WorkerShirt},
    {"blaster", "mask", &BlasterHat, &BlasterFace, &BlasterShirt},
    {"astronaut", "mask", &AstronautHat, &AstronautFace, &AstronautShirt},
    {"alien", "mask", &AlienHat, &AlienFace, &AlienShirt},
    {"jester", "mask", &JesterHat, &JesterFace, &JesterShirt},
    {"knight", "hood", &KnightHat, &KnightHood, &KnightShirt},
    {"robot", "mask", &RobotHat, &RobotFace, &RobotShirt},
};

// The result points into the constant table, so it stays valid and must not be freed. An unknown
// name gives null, which both callers check.
const Design* FindDesign(const std::string& name)
{
    for (const Design& design : DESIGNS)
        if (name == design.name)
            return &design;
    return nullptr;
}
} // namespace

// Lets a caller learn the face piece's kind before drawing, for instance to choose its size. An
// unknown design takes the fallback instead of following a null pointer.
std::string CostumeFaceKind(const std::string& design)
{
    const Design* found = FindDesign(design);
    return found ? found->faceKind : "";
}

// Joins the names in the table's order with a comma between them, starting with "explorer, leafy,
// diver"; the test for an empty string keeps a comma from the front.
std::string CostumeDesigns()
{
    std::string names;
    for (const Design& design : DESIGNS)
        names += (names.empty() ? "" : ", ") + std::string(design.name);
    return names;
}

// Draws one piece at the context's present transformation; the caller sets the position and the
// scale for the piece's units. An unknown design draws nothing. A kind other than "hat" or "shirt"
// leads to the face piece, so "mask" and "hood" both end there. The context should come with an
// empty path, because the first shape is added to whatever is in it.
void DrawCostumePiece(cairo_t* cr, const CostumeLook& look, const std::string& kind, bool small)
{
    const Design* design = FindDesign(look.design);
    if (!design)
        return;
    const Pen pen{cr, small};
    // Keeps line widths, caps, dashes and fill rules from reaching the caller. The early return
    // above comes before the save, so saves and restores stay paired.
    cairo_save(cr);
    if (kind == "hat")
        design->hat(pen, look);
    else if (kind == "shirt")
        design->shirt(pen, look);
    else
        design->face(pen, look);
    cairo_restore(cr);
}
} // namespace Art
