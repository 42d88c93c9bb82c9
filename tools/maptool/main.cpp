// maptool: turns one land's source into the game's two map files and draws
// the land's picture, one PNG per screen of 1024 by 768; or the world map's
// source into the avatar's paths and the picture of the sea with its islands.
//
//   maptool --out <data folder> <land source>
//   maptool --out <data folder> --world <world source>
//
// Writes mapdata/mapdata<n>-guide.dat, mapdata/mapconnection<n>-guide.dat,
// mapdata/controlpoints<n>-guide.dat (the avatar's paths) and
// images/lands/land<n>/screen_<row>_<column>.png into the data folder; for
// the world, mapdata/controlpoints0-guide.dat and
// images/worldmap/screen_0_<column>.png. A faulty source stops the tool with
// one line naming the file and the fault.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "MapSource.h"

using namespace maptool;

namespace
{
const int SCREEN_WIDTH = 1024;
const int SCREEN_HEIGHT = 768;
// A limit on the text files: WriteText refuses a longer text instead of writing a file that would
// be read only in part.
const size_t MAX_FILE_BYTES = 4096;
const int START_TYPE = 11;
// A node's cover, centred on the node; an ambient cover is wider.
const int COVER_WIDTH = 220;
const int COVER_HEIGHT = 180;
const int AMBIENT_WIDTH = 300;
const int AMBIENT_HEIGHT = 220;

// Indexes into Land::colours, so the order has to be that of the words in the colours line.
// DrawIsland fills two of these slots by the same names.
enum ColourSlot
{
    SKY_TOP,
    SKY_BOTTOM,
    GROUND,
    PATH,
    PATH_EDGE,
    SPOT,
    ACCENT
};

// A small fixed generator: the same source always gives the same picture.
class Dice
{
public:
    // The multiplication spreads neighbouring seeds far apart, wrapping as unsigned numbers do.
    // The added 1 gives seed 0 a state of 1; a state of 0 would stay 0 through every shift and xor
    // in Next.
    explicit Dice(unsigned seed) : m_State(seed * 2654435761u + 1) {}
    // Steps from 0 to 0.99999 and never reaches 1. Each call moves the state on, so a draw added
    // or removed anywhere changes every later value from the same Dice, and with it the rest of
    // the picture.
    double Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return (m_State % 100000) / 100000.0;
    }
    double Range(double low, double high) { return low + (high - low) * Next(); }

private:
    unsigned m_State;
};

void SetColour(cairo_t* cr, unsigned rgb, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha);
}

// Blends each of the three colour bytes by itself: t = 0 gives a and t = 1 gives b. Mix(0x204060,
// 0xFFFFFF, 0.5) takes 32 to 143.5, rounded to 144, and gives 0x90A0B0. Keep t within 0 to 1, as a
// byte outside 0 to 255 would spill into its neighbours.
unsigned Mix(unsigned a, unsigned b, double t)
{
    unsigned out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const double ca = (a >> shift) & 255, cb = (b >> shift) & 255;
        out |= static_cast<unsigned>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

// Decides whether a node leaves any trace in the picture: a node that is hidden or secret gets no
// spot and no cover, and no path to it is drawn.
bool Visible(const Node& node) { return node.hidden == 0 && node.secret == 0; }

// Counts hidden and secret nodes too, so their places stay free of decorations although nothing
// else is drawn there. Without nodes the result is 1e9, far from everything.
double DistanceToNodes(const Land& land, double x, double y)
{
    double best = 1e9;
    for (const Node& node : land.nodes)
        best = std::min(best, std::hypot(node.x - x, node.y - y));
    return best;
}

// One decoration of the land's theme, centred at (x, y), about size across.
void Decoration(cairo_t* cr, const Land& land, Dice& dice, double x, double y, double size)
{
    // Only the theme and these two colours of the land are used, which lets DrawIsland pass a Land
    // with nothing else filled in. The number of draws from dice differs between themes.
    const unsigned accent = land.colours[ACCENT];
    const unsigned ground = land.colours[GROUND];
    const std::string& theme = land.theme;
    if (theme == "jungle" || theme == "garden")
    {
        // A tree or bush: a trunk and a cluster of leaves; in the garden, flowers.
        SetColour(cr, Mix(ground, 0x3A2410, 0.6));
        cairo_rectangle(cr, x - size * 0.06, y, size * 0.12, size * 0.35);
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i)
        {
            // Later leaves lie on top and are mixed further towards the ground colour, by 0, 0.15,
            // 0.3 and 0.45.
            SetColour(cr, Mix(accent, ground, 0.15 * i), 0.95);
            cairo_arc(cr, x + dice.Range(-0.25, 0.25) * size, y - dice.Range(0.0, 0.3) * size,
                      size * dice.Range(0.22, 0.32), 0, 2 * M_PI);
            cairo_fill(cr);
        }
        if (theme == "garden")
            for (int i = 0; i < 3; ++i)
            {
                SetColour(cr, i % 2 ? 0xF4E04A : 0xF06A9C);
                cairo_arc(cr, x + dice.Range(-0.3, 0.3) * size, y - dice.Range(0.0, 0.3) * size, size * 0.07, 0,
                          2 * M_PI);
                cairo_fill(cr);
            }
    }
    else if (theme == "underwater")
    {
        // Weed swaying up from the floor, and bubbles.
        SetColour(cr, accent, 0.9);
        cairo_set_line_width(cr, size * 0.08);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = -1; i <= 1; ++i)
        {
            // The first control point pulls the stem to the right and the second to the left,
            // which bends it into an S.
            cairo_move_to(cr, x + i * size * 0.15, y + size * 0.3);
            cairo_curve_to(cr, x + i * size * 0.15 + size * 0.2, y, x + i * size * 0.15 - size * 0.2, y - size * 0.2,
                           x + i * size * 0.2, y - size * dice.Range(0.3, 0.5));
            cairo_stroke(cr);
        }
        SetColour(cr, 0xFFFFFF, 0.35);
        cairo_set_line_width(cr, 2);
        for (int i = 0; i < 3; ++i)
        {
            cairo_arc(cr, x + dice.Range(-0.4, 0.4) * size, y - dice.Range(0.5, 1.0) * size, size * 0.06, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
    }
    else if (theme == "city")
    {
        // A block of houses with lit windows.
        const double w = size * dice.Range(0.4, 0.6), h = size * dice.Range(0.6, 1.0);
        SetColour(cr, Mix(accent, 0x202030, 0.3));
        // The foot stays at y + 0.3 * size whatever the height, so houses grow upwards: with size
        // 100 and h 80 the wall runs from y - 50 to y + 30.
        cairo_rectangle(cr, x - w / 2, y + size * 0.3 - h, w, h);
        cairo_fill(cr);
        SetColour(cr, 0xF8E08A, 0.9);
        // Goes over a grid of window places and lights about six in ten. Each place costs one
        // draw, lit or not, so a larger house takes more draws. The limit on wx keeps a window 6
        // wide at least 2 pixels inside the right wall.
        for (double wy = y + size * 0.3 - h + 8; wy < y + size * 0.2; wy += 16)
            for (double wx = x - w / 2 + 6; wx < x + w / 2 - 8; wx += 14)
                if (dice.Next() < 0.6)
                {
                    cairo_rectangle(cr, wx, wy, 6, 8);
                    cairo_fill(cr);
                }
    }
    else if (theme == "snow")
    {
        // A snowy fir.
        for (int i = 0; i < 3; ++i)
        {
            // Each tier sits lower, is wider and covers the foot of the one above: with size 100
            // the tops are at y - 50, y - 28 and y - 6, and the half widths 18, 28 and 38. The
            // snow cap is the same triangle at 0.4 of its size.
            const double top = y - size * 0.5 + i * size * 0.22, half = size * (0.18 + 0.1 * i);
            SetColour(cr, Mix(accent, 0x103020, 0.2 * i));
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x + half, top + size * 0.35);
            cairo_line_to(cr, x - half, top + size * 0.35);
            cairo_close_path(cr);
            cairo_fill(cr);
            SetColour(cr, 0xFFFFFF, 0.85);
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x + half * 0.4, top + size * 0.14);
            cairo_line_to(cr, x - half * 0.4, top + size * 0.14);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }
    else if (theme == "desert")
    {
        // A cactus.
        SetColour(cr, accent);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, size * 0.14);
        // The trunk and both arms are three separate pieces of one path, drawn by a single stroke
        // so that they share colour and width.
        cairo_move_to(cr, x, y + size * 0.3);
        cairo_line_to(cr, x, y - size * 0.35);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - size * 0.2, y);
        cairo_line_to(cr, x - size * 0.2, y - size * 0.2);
        cairo_move_to(cr, x, y - size * 0.08);
        cairo_line_to(cr, x + size * 0.2, y - size * 0.08);
        cairo_line_to(cr, x + size * 0.2, y - size * 0.25);
        cairo_stroke(cr);
    }
    else
    {
        // Craters and rocks: the bomb land and the alien land.
        const double rx = size * dice.Range(0.3, 0.45), ry = rx * 0.45;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.0, ry / rx);
        SetColour(cr, Mix(ground, 0x000000, 0.35));
        cairo_arc(cr, 0, 0, rx, 0, 2 * M_PI);
        cairo_fill(cr);
        SetColour(cr, accent, 0.8);
        cairo_set_line_width(cr, 4);
        // With y pointing down, the angles from pi to two pi are the upper half, so only the far
        // rim is lit.
        cairo_arc(cr, 0, 0, rx, M_PI, 2 * M_PI);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Paints from back to front: sky, ground patches, paths, decorations, stones. Each layer covers
// the ones before it, so the order of the blocks decides what stays visible.
void DrawLand(cairo_t* cr, const Land& land, int width, int height)
{
    // Sky and ground: a gradient over the whole land.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    const unsigned top = land.colours[SKY_TOP], bottom = land.colours[SKY_BOTTOM];
    cairo_pattern_add_color_stop_rgb(sky, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0,
                                     (top & 255) / 255.0);
    cairo_pattern_add_color_stop_rgb(sky, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0,
                                     (bottom & 255) / 255.0);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    // One generator serves both the patches and the decorations; changing the number of patches
    // also moves every decoration.
    Dice dice(land.seed);
    // Soft patches of ground, then the decorations away from the nodes.
    for (int i = 0; i < width * height / 60000; ++i)
    {
        // One screen has 786432 pixels and so gets 13 patches by whole-number division. Separate
        // declarators are evaluated in order, so x, y and r always take their draws in this
        // sequence.
        const double x = dice.Range(0, width), y = dice.Range(0, height), r = dice.Range(90, 220);
        SetColour(cr, land.colours[GROUND], 0.35);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.0, 0.55);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }

    // The paths: an edge, the path, a dashed middle line. Paths to nodes
    // that stay hidden while locked are not drawn, nor are those nodes' spots.
    const int count = static_cast<int>(land.nodes.size());
    // Only adds the line to the current path; the caller strokes it. It visits the nodes and bends
    // in the same order as ControlPointsText, so that the avatar follows the drawn path; a change
    // in one needs the same change in the other.
    auto trace = [&](int a, int b) {
        const Node& from = land.nodes[a - 1];
        const Node& to = land.nodes[b - 1];
        cairo_move_to(cr, from.x, from.y);
        for (const Bend& bend : land.bends)
        {
            if (bend.from == a && bend.to == b)
                for (const auto& p : bend.points)
                    cairo_line_to(cr, p[0], p[1]);
            if (bend.from == b && bend.to == a)
                for (auto p = bend.points.rbegin(); p != bend.points.rend(); ++p)
                    cairo_line_to(cr, (*p)[0], (*p)[1]);
        }
        cairo_line_to(cr, to.x, to.y);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // All edges are drawn before any path, and all paths before any dashes. Link by link, the dark
    // edge of one path would cut across another where they meet at a node.
    for (int pass = 0; pass < 3; ++pass)
    {
        for (int a = 1; a <= count; ++a)
            for (int b : land.neighbours[a - 1])
            {
                // Each link is in the lists of both nodes, so the lower neighbour is skipped to
                // draw it once. One end that is not visible is enough to leave the path out.
                if (b < a || !Visible(land.nodes[a - 1]) || !Visible(land.nodes[b - 1]))
                    continue;
                trace(a, b);
                if (pass == 0)
                {
                    SetColour(cr, land.colours[PATH_EDGE]);
                    // Under the 24 wide path of the next pass this leaves a border of 5 pixels on
                    // each side.
                    cairo_set_line_width(cr, 34);
                }
                else if (pass == 1)
                {
                    SetColour(cr, land.colours[PATH]);
                    cairo_set_line_width(cr, 24);
                }
                else
                {
                    // The round caps add half the line width at both ends, so a dash of 10 looks
                    // 14 long and the gap of 14 looks 10.
                    const double dash[] = {10, 14};
                    cairo_set_dash(cr, dash, 2, 0);
                    SetColour(cr, Mix(land.colours[PATH], 0xFFFFFF, 0.45), 0.8);
                    cairo_set_line_width(cr, 4);
                }
                cairo_stroke(cr);
                // The dash pattern stays in the context after a stroke and would also break up
                // later lines, such as the weed of the decorations.
                cairo_set_dash(cr, nullptr, 0, 0);
            }
    }

    for (int i = 0; i < width * height / 45000; ++i)
    {
        // Place and size are drawn before the distance test, so a rejected try still uses three
        // draws. One screen gets 17 tries. Since only an accepted one goes on to draw more in
        // Decoration, moving a node can change all the decorations that follow.
        const double x = dice.Range(30, width - 30), y = dice.Range(60, height - 30);
        const double size = dice.Range(60, 110);
        if (DistanceToNodes(land, x, y) > 110)
            Decoration(cr, land, dice, x, y, size);
    }

    // The spots the node sprites stand on: a flat stone with a rim; larger
    // for the start and the boss.
    for (const Node& node : land.nodes)
    {
        if (!Visible(node))
            continue;
        // This is the radius across; the scale below makes the height 0.55 of it, so an ordinary
        // stone is 44 by about 24 and the boss's 70 by about 38.
        const double r = node.type == 8 ? 70 : node.type == 11 ? 54 : 44;
        cairo_save(cr);
        cairo_translate(cr, node.x, node.y + 10);
        cairo_scale(cr, 1.0, 0.55);
        SetColour(cr, 0x000000, 0.25);
        // The offset is scaled as well: 4 to the right and 10 * 0.55 = 5.5 pixels down.
        cairo_arc(cr, 4, 10, r + 6, 0, 2 * M_PI);
        cairo_fill(cr);
        SetColour(cr, land.colours[PATH_EDGE]);
        cairo_arc(cr, 0, 0, r + 6, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_t* stone = cairo_pattern_create_radial(-r * 0.3, -r * 0.3, r * 0.1, 0, 0, r);
        const unsigned light = Mix(land.colours[SPOT], 0xFFFFFF, 0.35), dark = land.colours[SPOT];
        cairo_pattern_add_color_stop_rgb(stone, 0, ((light >> 16) & 255) / 255.0, ((light >> 8) & 255) / 255.0,
                                         (light & 255) / 255.0);
        cairo_pattern_add_color_stop_rgb(stone, 1, ((dark >> 16) & 255) / 255.0, ((dark >> 8) & 255) / 255.0,
                                         (dark & 255) / 255.0);
        // Set while the scale is in force, so the light spot at the upper left is squashed along
        // with the stone.
        cairo_set_source(cr, stone);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(stone);
        cairo_restore(cr);
    }
}

// Soft puffs over a node's area in the land's own colours, drawn into a
// w by h picture: the cover that lifts when the node opens.
bool WritePuffs(const std::string& path, int w, int h, unsigned colour, double alpha, unsigned seed, std::string& error)
{
    // A new ARGB32 surface is fully transparent, so the land's picture shows wherever no puff is
    // drawn.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    Dice dice(seed);
    // The first round draws fourteen darker puffs, the second fourteen lighter ones over them, at
    // 0.8 of their radius and raised by 0.15 of it. This leaves the dark colour showing below as
    // shading.
    for (int layer = 0; layer < 2; ++layer)
        for (int i = 0; i < 14; ++i)
        {
            const double angle = dice.Range(0, 2 * M_PI), spread = dice.Range(0.0, 0.28);
            const double x = w / 2.0 + std::cos(angle) * spread * w, y = h / 2.0 + std::sin(angle) * spread * h;
            const double r = dice.Range(0.16, 0.24) * std::min(w, h);
            SetColour(cr, layer == 0 ? Mix(colour, 0x000000, 0.25) : Mix(colour, 0xFFFFFF, 0.12), alpha);
            cairo_arc(cr, x, y - layer * r * 0.15, r * (1.0 - 0.2 * layer), 0, 2 * M_PI);
            cairo_fill(cr);
        }
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    // Freed before the status is tested, so a failed write releases it too. Errors from creating
    // the surface or drawing on it are kept in cairo's objects, and a broken surface makes the
    // write fail here.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
    {
        error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

// A dark hollow in the ground with a rim: a pocket that shows once its node opens.
bool WritePocket(const std::string& path, unsigned ground, std::string& error)
{
    const int w = 120, h = 70;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_scale(cr, 1.0, 0.5);
    SetColour(cr, Mix(ground, 0xFFFFFF, 0.2));
    cairo_arc(cr, 0, 0, 56, 0, 2 * M_PI);
    cairo_fill(cr);
    SetColour(cr, Mix(ground, 0x000000, 0.7));
    // The hollow sits 4 * 0.5 = 2 pixels lower than the rim. Its half height is 23 against 28, so
    // the rim is 7 pixels thick at the top and 3 at the bottom, which gives the impression of
    // depth.
    cairo_arc(cr, 0, 4, 46, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
    {
        error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

// Pads the index to two digits, so 4 becomes "04". snprintf cuts off anything beyond 63
// characters, which the short prefixes used here do not reach.
std::string Indexed(const char* prefix, int index, const char* suffix)
{
    char name[64];
    std::snprintf(name, sizeof(name), "%s%02d%s", prefix, index, suffix);
    return name;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error)
{
    // Tested before the file is opened, so an existing file is left as it was. A text of exactly
    // 4096 bytes still passes.
    if (text.size() > MAX_FILE_BYTES)
    {
        error = path + ": " + std::to_string(text.size()) + " bytes; the game reads only " +
                std::to_string(MAX_FILE_BYTES);
        return false;
    }
    // Binary mode keeps the LF ends as they are on every platform.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closed before the test because buffered text may reach the disk only now; a full disk would
    // otherwise go unnoticed.
    out.close();
    if (!out)
    {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

// Makes every parent in turn: "a/b/c" gives a, a/b and a/b/c. The search starts at 1 to pass over
// the slash of an absolute path. Results of mkdir are ignored since a folder that already exists
// is the usual case; a real failure shows when a file is written into it.
void MakeFolders(const std::string& path)
{
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

int Fail(const std::string& error)
{
    std::fprintf(stderr, "maptool: %s\n", error.c_str());
    return 1;
}
// ---- The world map ----

// The outline of an island: a wide oval with a few lobes, so that no two look alike.
void IslandPath(cairo_t* cr, const Island& island, Dice& lobes, double grow)
{
    // Adds the ovals to the current path without filling them. grow changes the sizes but not the
    // draws from lobes, so two calls with equally seeded Dice give the same outline at two scales.
    const double rx = 170 * grow, ry = 112 * grow;
    auto oval = [&](double x, double y, double ax, double ay) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, ax, ay);
        // Without a new piece of path, cairo would join the end of the last oval to the start of
        // this one with a line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    oval(island.x, island.y + 6, rx, ry);
    for (int i = 0; i < 4; ++i)
    {
        // One lobe per quarter turn, shifted by up to half a radian, so that the four spread round
        // the island and don't bunch on one side.
        const double angle = i * M_PI / 2 + lobes.Range(-0.5, 0.5);
        oval(island.x + std::cos(angle) * rx * 0.55, island.y + 6 + std::sin(angle) * ry * 0.5,
             rx * lobes.Range(0.45, 0.6), ry * lobes.Range(0.5, 0.7));
    }
}

// The island's ground, its shore and the shallows round it, then its
// decorations around the button's place.
void DrawIsland(cairo_t* cr, const World& world, const Island& island, Dice& dice)
{
    const unsigned ground = island.colours[0], shore = island.colours[1], accent = island.colours[2];
    // The outline has a seed of its own, so its shape depends only on the world's seed and the
    // land's number, not on what was drawn before.
    const unsigned seed = world.seed * 977 + static_cast<unsigned>(island.land) * 131;
    // Listed from the largest to the smallest, as each ring is painted over the one before:
    // shallows, shore, then ground.
    const struct
    {
        double grow;
        unsigned colour;
        double alpha;
    } rings[] = {{1.22, Mix(world.sea[2], 0xFFFFFF, 0.35), 0.35}, {1.0, shore, 1.0}, {0.84, ground, 1.0}};
    // The ovals of an outline overlap; this rule fills them as one shape, whereas the even-odd
    // rule would leave holes in the overlaps.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (const auto& ring : rings)
    {
        // Started afresh for every ring, so that the three outlines have the same lobes and lie
        // evenly inside each other.
        Dice lobes(seed);
        IslandPath(cr, island, lobes, ring.grow);
        SetColour(cr, ring.colour, ring.alpha);
        cairo_fill(cr);
    }
    // Lighter patches on the ground.
    for (int i = 0; i < 5; ++i)
    {
        cairo_save(cr);
        cairo_translate(cr, island.x + dice.Range(-110, 110), island.y + dice.Range(-60, 70));
        cairo_scale(cr, 1.0, 0.55);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, dice.Range(25, 45), 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr, Mix(ground, 0xFFFFFF, 0.15), 0.6);
        cairo_fill(cr);
    }
    // The decorations of the land's theme, left and right of the button.
    Land look;
    look.theme = island.theme;
    look.colours[GROUND] = ground;
    look.colours[ACCENT] = accent;
    const double half = WORLD_BUTTON_SIZE / 2.0;
    int placed = 0;
    // The limit on tries ends the loop even when few places are accepted, so an island may get
    // fewer than nine decorations.
    for (int tries = 0; tries < 160 && placed < 9; ++tries)
    {
        const double angle = dice.Range(0, 2 * M_PI), reach = dice.Range(0.5, 0.82);
        const double x = island.x + std::cos(angle) * 170 * reach, y = island.y + std::sin(angle) * 100 * reach;
        // The button's half is 75, so the limits are 93 across and 99 down. No place lies more
        // than 100 * 0.82 = 82 above or below the centre, so the distance across decides: accepted
        // ones are 93 to about 139 pixels to the left or right.
        if (std::abs(x - island.x) < half + 18 && std::abs(y - island.y) < half + 24)
            continue;
        Decoration(cr, look, dice, x, y, dice.Range(46, 66));
        ++placed;
    }
}

// The route of consecutive lands, through the avatar's standing points and the bends.
void TraceRoute(cairo_t* cr, const World& world, const Island& from, const Island& to)
{
    // Takes the same points as WorldControlPointsText, so that the avatar walks along the drawn
    // route; the two have to change together.
    cairo_move_to(cr, from.x, from.y + STAND_BELOW_BUTTON_CENTRE);
    for (const Bend& bend : world.bends)
    {
        if (bend.from == from.land && bend.to == to.land)
            for (const auto& p : bend.points)
                cairo_line_to(cr, p[0], p[1]);
        if (bend.from == to.land && bend.to == from.land)
            for (auto p = bend.points.rbegin(); p != bend.points.rend(); ++p)
                cairo_line_to(cr, (*p)[0], (*p)[1]);
    }
    cairo_line_to(cr, to.x, to.y + STAND_BELOW_BUTTON_CENTRE);
}

// Paints the sea, the swells, the waves, the islands and last the route, which therefore runs over
// the islands to the standing points. One Dice goes through all of it, so an extra draw early on
// changes what follows.
void DrawWorld(cairo_t* cr, const World& world)
{
    cairo_pattern_t* sea = cairo_pattern_create_linear(0, 0, 0, WORLD_HEIGHT);
    const unsigned top = world.sea[0], bottom = world.sea[1];
    cairo_pattern_add_color_stop_rgb(sea, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0,
                                     (top & 255) / 255.0);
    cairo_pattern_add_color_stop_rgb(sea, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0,
                                     (bottom & 255) / 255.0);
    cairo_set_source(cr, sea);
    cairo_paint(cr);
    cairo_pattern_destroy(sea);

    Dice dice(world.seed);
    auto nearIsland = [&](double x, double y, double margin) {
        for (const Island& island : world.islands)
            if (std::hypot((x - island.x) / (210 + margin), (y - island.y) / (150 + margin)) < 1)
                return true;
        return false;
    };
    // Broad soft swells, then small waves on the open sea.
    for (int i = 0; i < 26; ++i)
    {
        cairo_save(cr);
        cairo_translate(cr, dice.Range(0, WORLD_WIDTH), dice.Range(0, WORLD_HEIGHT));
        cairo_scale(cr, 1.0, 0.4);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, dice.Range(120, 260), 0, 2 * M_PI);
        cairo_restore(cr);
        SetColour(cr, world.sea[2], 0.12);
        cairo_fill(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Stops at 90 waves or after 600 tries, so islands that take up much of the sea can't keep the
    // loop running.
    for (int i = 0, drawn = 0; i < 600 && drawn < 90; ++i)
    {
        const double x = dice.Range(20, WORLD_WIDTH - 20), y = dice.Range(20, WORLD_HEIGHT - 20);
        if (nearIsland(x, y, 20))
            continue;
        const double w = dice.Range(10, 18);
        cairo_new_sub_path(cr);
        // Two arcs side by side, each bulging upwards, whose centres are one diameter apart. The
        // new piece before each keeps a line from joining them.
        cairo_arc(cr, x - w / 2, y, w / 2, M_PI * 1.15, M_PI * 1.85);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w / 2, y, w / 2, M_PI * 1.15, M_PI * 1.85);
        SetColour(cr, Mix(world.sea[2], 0xFFFFFF, 0.5), 0.55);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        ++drawn;
    }

    for (const Island& island : world.islands)
        DrawIsland(cr, world, island, dice);

    // The route: a dark edge under a line of light dots.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i + 1 < world.islands.size(); ++i)
        {
            TraceRoute(cr, world, world.islands[i], world.islands[i + 1]);
            if (pass == 0)
            {
                SetColour(cr, world.sea[4], 0.55);
                cairo_set_line_width(cr, 11);
            }
            else
            {
                const double dash[] = {1, 15};
                cairo_set_dash(cr, dash, 2, 0);
                SetColour(cr, world.sea[3]);
                cairo_set_line_width(cr, 7);
            }
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        }
}

// Leaves the surface alone in either case; destroying it is the caller's task.
bool WritePng(cairo_surface_t* surface, const std::string& path, std::string& error)
{
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
    {
        error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

// Returns the exit code for main. Nothing is written until the source has been read and checked,
// and the text file comes before the picture, so a text that is too long stops the run before any
// drawing.
int MakeWorld(const std::string& out, const std::string& source)
{
    World world;
    std::string error;
    if (!ReadWorld(source, world, error) || !CheckWorld(world, error))
        return Fail(error);
    MakeFolders(out + "/mapdata");
    if (!WriteText(out + "/mapdata/controlpoints0-guide.dat", WorldControlPointsText(world), error))
        return Fail(error);
    cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WORLD_WIDTH, WORLD_HEIGHT);
    cairo_t* cr = cairo_create(whole);
    DrawWorld(cr, world);
    cairo_destroy(cr);
    const std::string folder = out + "/images/worldmap";
    MakeFolders(folder);
    bool written = true;
    for (int c = 0; c * SCREEN_WIDTH < WORLD_WIDTH && written; ++c)
    {
        cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SCREEN_WIDTH, SCREEN_HEIGHT);
        cairo_t* copy = cairo_create(screen);
        // Moves the whole picture left by c screens, so that column c falls on the small surface;
        // what lies outside is cut off.
        cairo_set_source_surface(copy, whole, -c * SCREEN_WIDTH, 0);
        cairo_paint(copy);
        cairo_destroy(copy);
        // A failure ends the loop through written, so both surfaces are still freed before the
        // error is reported.
        written = WritePng(screen, folder + "/screen_0_" + std::to_string(c) + ".png", error);
        cairo_surface_destroy(screen);
    }
    cairo_surface_destroy(whole);
    return written ? 0 : Fail(error);
}
} // namespace

int main(int argc, char** argv)
{
    // The world form has one argument more than the land form, so the count and the option
    // together tell the two apart before the usage test.
    if (argc == 5 && std::string(argv[1]) == "--out" && std::string(argv[3]) == "--world")
        return MakeWorld(argv[2], argv[4]);
    if (argc != 4 || std::string(argv[1]) != "--out")
        return Fail("usage: maptool --out <data folder> <land source> | --world <world source>");
    const std::string out = argv[2];
    Land land;
    std::string error;
    // CheckLand runs only if ReadLand succeeded, as it relies on the neighbour lists, and no file
    // is touched before both have passed.
    if (!ReadLand(argv[3], land, error) || !CheckLand(land, error))
        return Fail(error);
    const std::string n = std::to_string(land.number);
    MakeFolders(out + "/mapdata");
    if (!WriteText(out + "/mapdata/mapdata" + n + "-guide.dat", MapDataText(land), error) ||
        !WriteText(out + "/mapdata/mapconnection" + n + "-guide.dat", ConnectionText(land), error) ||
        !WriteText(out + "/mapdata/controlpoints" + n + "-guide.dat", ControlPointsText(land), error))
        return Fail(error);

    // Taken from the screens alone, without the land's own width, because every screen file has
    // the full 1024 by 768.
    int width = 0, height = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (land.screens[r][c])
            {
                width = std::max(width, (c + 1) * SCREEN_WIDTH);
                height = std::max(height, (r + 1) * SCREEN_HEIGHT);
            }
    cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(whole);
    // The land is drawn once as a whole and cut up afterwards, so paths and decorations continue
    // across the borders between screens.
    DrawLand(cr, land, width, height);
    cairo_destroy(cr);
    const std::string folder = out + "/images/lands/land" + n;
    MakeFolders(folder);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // The whole picture is a rectangle and may include places the land does not use:
            // screens 0,0 and 1,1 make it 2048 by 1536, but only two files are written.
            if (!land.screens[r][c])
                continue;
            cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SCREEN_WIDTH, SCREEN_HEIGHT);
            cairo_t* copy = cairo_create(screen);
            cairo_set_source_surface(copy, whole, -c * SCREEN_WIDTH, -r * SCREEN_HEIGHT);
            cairo_paint(copy);
            cairo_destroy(copy);
            const std::string path = folder + "/screen_" + std::to_string(r) + "_" + std::to_string(c) + ".png";
            const cairo_status_t status = cairo_surface_write_to_png(screen, path.c_str());
            cairo_surface_destroy(screen);
            if (status != CAIRO_STATUS_SUCCESS)
            {
                cairo_surface_destroy(whole);
                return Fail(path + ": " + cairo_status_to_string(status));
            }
        }
    cairo_surface_destroy(whole);

    // Covers: every node that shows while locked, but the start, has one.
    for (size_t i = 0; i < land.nodes.size(); ++i)
    {
        const Node& node = land.nodes[i];
        if (!Visible(node) || node.type == START_TYPE)
            continue;
        // The files count from 0: node 5 gets spot_overlay_04.png. Nodes that are skipped leave
        // gaps in the numbers, so a file can still be matched to its node.
        const std::string path = folder + "/" + Indexed("spot_overlay_", static_cast<int>(i), ".png");
        if (!WritePuffs(path, COVER_WIDTH, COVER_HEIGHT, land.colours[GROUND], 1.0, land.seed * 131 + i, error))
            return Fail(error);
    }
    for (const auto& ambient : land.ambients)
        for (int letter = 0; letter < ambient[1]; ++letter)
        {
            // A single cover has no letter; with two for node 5 the files are
            // amb_spot_overlay_04a.png and amb_spot_overlay_04b.png. ReadLand limits the count to
            // 26, which keeps the letters within a to z.
            const std::string suffix = ambient[1] == 1 ? std::string() : std::string(1, static_cast<char>('a' + letter));
            const std::string path =
                folder + "/" + Indexed("amb_spot_overlay_", ambient[0] - 1, (suffix + ".png").c_str());
            if (!WritePuffs(path, AMBIENT_WIDTH, AMBIENT_HEIGHT, land.colours[ACCENT], 0.85,
                            land.seed * 977 + ambient[0] * 31 + letter, error))
                return Fail(error);
        }
    for (int pocket : land.pockets)
        if (!WritePocket(folder + "/" + Indexed("spot_pocket_", pocket - 1, ".png"), land.colours[GROUND], error))
            return Fail(error);
    return 0;
}
