// The bosses: for each boss, six strips of frames in one row, one strip per
// animation (pre-attack, attack, idle, happy, upset, and the beaten boss of
// the victory show). The body is a rounded block of a head over a fringe of
// tentacles made of little blocks; the eyes and the mouth change every frame.
#include <algorithm>
#include <cmath>
#include <string>

#include "Families.h"
#include "Paint.h"

namespace Art
{
namespace
{
const double PI = 3.14159265358979323846;

struct Anim
{
    const char* name;
    int minFrames;
};
// Names as the description gives them; the pre-attack's wind-up loop starts at
// frame 12. The land map's figure breathes (mapidle) and throws tantrums (angry).
const Anim ANIMS[] = {{"preattack", 13}, {"attack", 2}, {"idle", 2},   {"happy", 2},
                      {"upset", 2},     {"otj", 2},    {"mapidle", 2}, {"angry", 2}};

bool IsAnim(const std::string& name)
{
    for (const Anim& anim : ANIMS)
        if (name == anim.name)
            return true;
    return false;
}

void LayoutBoss(const Description&, Picture& picture)
{
    const Node& node = picture.node;
    const int size = node.Int("size", 64, 512, 256);
    ColourOf(node, "body");
    ColourOf(node, "belly", Colour{});
    node.Int("tentacles", 2, 10, 6);
    node.Int("jaw", 0, 100, 0);
    if (node.children.empty())
        node.Fail("a boss holds <strip anim frames out> elements");
    for (const Node& strip : node.children)
    {
        if (strip.name != "strip")
            strip.Fail("a boss holds <strip> elements only");
        const std::string anim = strip.Text("anim");
        if (!IsAnim(anim))
            strip.Fail("\"anim\" is preattack, attack, idle, happy, upset, otj, mapidle or angry");
        int least = 2;
        for (const Anim& a : ANIMS)
            if (anim == a.name)
                least = a.minFrames;
        // A strip may draw the boss at a size of its own, as the land map's figure.
        const int frame = strip.Int("size", 64, 512, size);
        Output out;
        out.path = strip.Text("out");
        out.frameWidth = frame;
        out.frameHeight = frame;
        out.columns = strip.Int("frames", least, 32);
        out.rows = 1;
        for (int i = 0; i < out.columns; ++i)
            out.drawn.push_back(i);
        picture.outputs.push_back(out);
    }
}

// What one frame shows, worked out from the animation and the frame.
struct Pose
{
    double dx = 0, dy = 0;     // the whole body's shift
    double swell = 1;          // the head's size
    double wave = 0;           // the tentacles' phase
    double reach = 0;          // tentacles stretched to the left, 0 to 1
    double tint = 0;           // red flush of anger, 0 to 1
    double tilt = 0;           // the head's turn, in radians
    enum Eyes { OPEN, CLOSED, HAPPY, ANGRY, NARROW, DIZZY } eyes = OPEN;
    double look = 0;           // pupils left (-1) to right (1)
    enum Mouth { SMILE, GRIN, FROWN, SNARL, ROAR, WOBBLY } mouth = SMILE;
    double open = 0;           // how wide the mouth opens, 0 to 1
};

Pose PoseOf(const std::string& anim, int frame, int frames)
{
    Pose p;
    const double t = frames > 0 ? double(frame) / frames : 0;
    p.wave = 2 * PI * t;
    if (anim == "idle")
    {
        p.dy = 4 * std::sin(2 * PI * t);
        p.look = std::sin(2 * PI * t);
        p.eyes = frame == frames / 2 ? Pose::CLOSED : Pose::OPEN;
        p.mouth = Pose::SMILE;
        p.open = 0.2 + 0.1 * std::sin(2 * PI * t);
    }
    else if (anim == "happy")
    {
        p.dy = -10 * std::fabs(std::sin(2 * PI * t));
        p.tilt = 0.08 * std::sin(2 * PI * t);
        p.eyes = Pose::HAPPY;
        p.mouth = Pose::GRIN;
        p.open = 0.5 + 0.4 * std::fabs(std::sin(2 * PI * t * 2));
        p.wave *= 2;
    }
    else if (anim == "upset")
    {
        p.dx = 3 * std::sin(2 * PI * t * 4);
        p.tint = 0.35 + 0.25 * std::sin(2 * PI * t);
        p.eyes = Pose::ANGRY;
        p.mouth = Pose::FROWN;
        p.open = 0.3 + 0.2 * std::sin(2 * PI * t * 2);
    }
    else if (anim == "preattack")
    {
        // Frames 0 to 11 swell the head; 12 onwards is the wind-up, a trembling hold.
        const double build = std::min(1.0, frame / 11.0);
        p.swell = 1 + 0.12 * build;
        p.tint = 0.3 * build;
        p.eyes = Pose::NARROW;
        p.look = -build;
        p.mouth = Pose::SNARL;
        p.open = 0.2 + 0.4 * build;
        p.dy = 6 * build;
        if (frame >= 12)
            p.dx = (frame % 2 == 0 ? 3 : -3);
    }
    else if (anim == "attack")
    {
        // A lunge to the left and back.
        const double lunge = std::sin(PI * t);
        p.dx = -22 * lunge;
        p.swell = 1.12 - 0.12 * t;
        p.reach = lunge;
        p.tint = 0.3 * (1 - t);
        p.eyes = Pose::ANGRY;
        p.look = -1;
        p.mouth = Pose::ROAR;
        p.open = 0.6 + 0.4 * lunge;
    }
    else if (anim == "mapidle")
    {
        // Slow breathing and a look around, without a blink: the loop repeats on the map.
        p.dy = 3 * std::sin(2 * PI * t);
        p.swell = 1 + 0.015 * std::sin(2 * PI * t);
        p.look = 0.7 * std::sin(2 * PI * t);
        p.eyes = Pose::OPEN;
        p.mouth = Pose::SMILE;
        p.open = 0.2 + 0.05 * std::sin(2 * PI * t);
    }
    else if (anim == "angry")
    {
        // Two stamping hops, red in the face, roaring, the tentacles thrashing.
        p.dx = 3 * std::sin(2 * PI * t * 2);
        p.dy = -8 * std::fabs(std::sin(2 * PI * t));
        p.swell = 1.05;
        p.tint = 0.45 + 0.15 * std::sin(2 * PI * t);
        p.eyes = Pose::ANGRY;
        p.mouth = Pose::ROAR;
        p.open = 0.5 + 0.4 * std::fabs(std::sin(2 * PI * t));
        p.wave *= 3;
    }
    else // otj: the beaten boss, dazed and wobbling
    {
        p.tilt = 0.15 * std::sin(2 * PI * t);
        p.dy = 3 * std::sin(4 * PI * t);
        p.eyes = Pose::DIZZY;
        p.mouth = Pose::WOBBLY;
        p.open = 0.3;
        p.wave = 2 * PI * t;
    }
    return p;
}

void Eye(cairo_t* cr, const Pose& p, double x, double y, double r, bool left, const Colour& white,
         const Colour& pupil, double spin)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.28);
    switch (p.eyes)
    {
    case Pose::CLOSED:
        cairo_move_to(cr, x - r, y);
        cairo_curve_to(cr, x - r * 0.4, y + r * 0.5, x + r * 0.4, y + r * 0.5, x + r, y);
        SetColour(cr, pupil);
        cairo_stroke(cr);
        return;
    case Pose::HAPPY:
        cairo_move_to(cr, x - r, y + r * 0.3);
        cairo_curve_to(cr, x - r * 0.5, y - r * 0.8, x + r * 0.5, y - r * 0.8, x + r, y + r * 0.3);
        SetColour(cr, pupil);
        cairo_stroke(cr);
        return;
    case Pose::DIZZY:
    {
        // A spiral that turns from frame to frame.
        cairo_arc(cr, x, y, r, 0, 2 * PI);
        SetColour(cr, white);
        cairo_fill(cr);
        cairo_set_line_width(cr, r * 0.16);
        for (int i = 0; i <= 40; ++i)
        {
            const double a = spin + i * 0.45 * (left ? 1 : -1), d = r * 0.9 * i / 40.0;
            if (i == 0)
                cairo_move_to(cr, x + d * std::cos(a), y + d * std::sin(a));
            else
                cairo_line_to(cr, x + d * std::cos(a), y + d * std::sin(a));
        }
        SetColour(cr, pupil);
        cairo_stroke(cr);
        return;
    }
    default:
        break;
    }
    const double squash = p.eyes == Pose::NARROW ? 0.55 : 1.0;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, squash);
    cairo_arc(cr, 0, 0, r, 0, 2 * PI);
    cairo_restore(cr);
    SetColour(cr, white);
    cairo_fill(cr);
    cairo_arc(cr, x + p.look * r * 0.4, y + r * 0.1, r * 0.5 * squash, 0, 2 * PI);
    SetColour(cr, pupil);
    cairo_fill(cr);
    cairo_arc(cr, x + p.look * r * 0.4 - r * 0.15, y - r * 0.1, r * 0.15, 0, 2 * PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
    if (p.eyes == Pose::ANGRY || p.eyes == Pose::NARROW)
    {
        // A brow slanting down towards the nose.
        const double in = left ? 1 : -1;
        cairo_move_to(cr, x - in * r * 1.1, y - r * 1.2);
        cairo_line_to(cr, x + in * r * 0.9, y - r * 0.55);
        cairo_set_line_width(cr, r * 0.35);
        SetColour(cr, pupil);
        cairo_stroke(cr);
    }
}

void Mouth(cairo_t* cr, const Pose& p, double x, double y, double w, const Colour& ink, const Colour& inside,
           double phase)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, w * 0.08);
    const double h = w * 0.5 * p.open;
    switch (p.mouth)
    {
    case Pose::SMILE:
        cairo_move_to(cr, x - w / 2, y);
        cairo_curve_to(cr, x - w / 4, y + h + w * 0.15, x + w / 4, y + h + w * 0.15, x + w / 2, y);
        SetColour(cr, ink);
        cairo_stroke(cr);
        break;
    case Pose::GRIN:
        cairo_move_to(cr, x - w / 2, y - w * 0.05);
        cairo_curve_to(cr, x - w / 3, y + h + w * 0.3, x + w / 3, y + h + w * 0.3, x + w / 2, y - w * 0.05);
        cairo_close_path(cr);
        SetColour(cr, inside);
        cairo_fill_preserve(cr);
        SetColour(cr, ink);
        cairo_stroke(cr);
        break;
    case Pose::FROWN:
        cairo_move_to(cr, x - w / 2, y + h * 0.5 + w * 0.1);
        cairo_curve_to(cr, x - w / 4, y - h, x + w / 4, y - h, x + w / 2, y + h * 0.5 + w * 0.1);
        SetColour(cr, ink);
        cairo_stroke(cr);
        break;
    case Pose::SNARL:
    case Pose::ROAR:
    {
        const double rw = w * (p.mouth == Pose::ROAR ? 0.35 : 0.5), rh = std::max(w * 0.08, h);
        cairo_save(cr);
        cairo_translate(cr, x, y + rh * 0.3);
        cairo_scale(cr, rw, rh);
        cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
        cairo_restore(cr);
        SetColour(cr, inside);
        cairo_fill_preserve(cr);
        SetColour(cr, ink);
        cairo_stroke(cr);
        // Square teeth along the top.
        for (int i = -2; i <= 2; ++i)
        {
            cairo_rectangle(cr, x + i * rw * 0.35 - rw * 0.12, y + rh * 0.3 - rh * 0.95, rw * 0.24, rh * 0.45);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_fill(cr);
        }
        break;
    }
    case Pose::WOBBLY:
        for (int i = 0; i <= 24; ++i)
        {
            const double u = i / 24.0;
            const double yy = y + w * 0.08 * std::sin(u * 4 * PI + phase);
            if (i == 0)
                cairo_move_to(cr, x - w / 2 + u * w, yy);
            else
                cairo_line_to(cr, x - w / 2 + u * w, yy);
        }
        SetColour(cr, ink);
        cairo_stroke(cr);
        break;
    }
}

// A long snout jutting out to the left, towards the boards: an upper and a
// lower jaw with square teeth, the lower one dropping as the mouth opens.
// Drawn in the head's frame; length is the snout's reach beyond the head.
void Jaw(cairo_t* cr, const Pose& p, double headW, double headH, double length, const Colour& body,
         const Colour& ink)
{
    const double x0 = -headW * 0.25, x1 = -headW / 2 - length, y = headH * 0.18;
    const double h = headH * 0.2, drop = headH * 0.25 * p.open;
    const Colour lower = Darker(body, 0.12);
    for (int part = 0; part < 2; ++part)
    {
        const double top = part == 0 ? y - h : y + drop;
        RoundedRect(cr, x1, top, x0 - x1, h, h * 0.45);
        SetColour(cr, part == 0 ? body : lower);
        cairo_fill_preserve(cr);
        SetColour(cr, Darker(body, 0.45));
        cairo_set_line_width(cr, headH * 0.02);
        cairo_stroke(cr);
        // Teeth along the edge that meets the other jaw.
        const double tooth = h * 0.28;
        for (double tx = x1 + h * 0.5; tx < x0 - tooth; tx += tooth * 1.8)
        {
            cairo_rectangle(cr, tx, part == 0 ? y - tooth * 0.2 : y + drop - tooth * 0.8, tooth, tooth);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
            cairo_fill(cr);
        }
    }
    // Nostrils at the tip.
    for (int i = 0; i < 2; ++i)
    {
        cairo_arc(cr, x1 + h * (0.35 + 0.3 * i), y - h * 0.75, h * 0.08, 0, 2 * PI);
        SetColour(cr, ink);
        cairo_fill(cr);
    }
}

void DrawFrame(cairo_t* cr, const Node& boss, const Pose& p, double s)
{
    const Colour base = ColourOf(boss, "body");
    const Colour body = Mix(base, Colour{0.9, 0.15, 0.1, 1}, p.tint);
    const Colour belly = ColourOf(boss, "belly", Lighter(body, 0.35));
    const Colour ink = ColourOf(boss, "ink", Colour{0.08, 0.03, 0.12, 1});
    const int tentacles = boss.Int("tentacles", 2, 10, 6);
    const double cx = s / 2 + p.dx * s / 256, top = s * 0.12 + p.dy * s / 256;
    const double headW = s * 0.62 * p.swell, headH = s * 0.5 * p.swell;
    const double headY = top + s * 0.25 - headH / 2 + s * 0.25 * (1 - p.swell);

    // A soft shadow on the ground.
    cairo_save(cr);
    cairo_translate(cr, s / 2, s * 0.93);
    cairo_scale(cr, s * 0.32, s * 0.05);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);

    // Tentacles: chains of shrinking blocks hanging from under the head, waving.
    const double baseY = headY + headH * 0.85;
    for (int k = 0; k < tentacles; ++k)
    {
        const double u = tentacles > 1 ? double(k) / (tentacles - 1) : 0.5;
        double x = cx - headW * 0.42 + u * headW * 0.84, y = baseY;
        const double side = u - 0.5;
        for (int j = 0; j < 6; ++j)
        {
            const double size = s * (0.085 - 0.009 * j);
            const double sway = std::sin(p.wave + k * 1.3 + j * 0.7) * s * 0.018 * (j + 1) / 3;
            x += side * s * 0.05 + sway - p.reach * s * 0.03 * j;
            y += size * 0.8 - p.reach * s * 0.01 * j;
            const Colour c = j % 2 == 0 ? body : Lighter(body, 0.15);
            RoundedRect(cr, x - size / 2, y - size / 2, size, size, size * 0.25);
            SetColour(cr, c);
            cairo_fill_preserve(cr);
            SetColour(cr, Darker(body, 0.35));
            cairo_set_line_width(cr, s / 256.0 * 2);
            cairo_stroke(cr);
        }
    }

    // The head: a rounded block with a light top and a darker rim.
    cairo_save(cr);
    cairo_translate(cr, cx, headY + headH / 2);
    cairo_rotate(cr, p.tilt);
    RoundedRect(cr, -headW / 2, -headH / 2, headW, headH, headW * 0.22);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -headH / 2, 0, headH / 2);
    const Colour light = Lighter(body, 0.3), dark = Darker(body, 0.25);
    cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColour(cr, Darker(body, 0.45));
    cairo_set_line_width(cr, s / 256.0 * 4);
    cairo_stroke(cr);
    // A highlight at the top left, spots on the crown.
    RoundedRect(cr, -headW * 0.38, -headH * 0.42, headW * 0.3, headH * 0.14, headH * 0.07);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i)
    {
        cairo_arc(cr, headW * (0.1 + 0.12 * i), -headH * (0.3 - 0.05 * i), headW * 0.035, 0, 2 * PI);
        SetColour(cr, WithAlpha(belly, 0.6));
        cairo_fill(cr);
    }
    // The face.
    const double eyeR = headW * 0.12;
    Eye(cr, p, -headW * 0.2, -headH * 0.05, eyeR, true, Colour{1, 1, 1, 1}, ink, p.wave);
    Eye(cr, p, headW * 0.2, -headH * 0.05, eyeR, false, Colour{1, 1, 1, 1}, ink, p.wave);
    const int jaw = boss.Int("jaw", 0, 100, 0);
    if (jaw > 0)
        Jaw(cr, p, headW, headH, s * jaw / 100.0 * 0.3, body, ink);
    else
        Mouth(cr, p, 0, headH * 0.25, headW * 0.4, ink, Colour{0.45, 0.05, 0.12, 1}, p.wave);
    cairo_restore(cr);
}

void DrawBoss(const Description&, const Picture& picture, const std::string& dataFolder)
{
    const Node& node = picture.node;
    for (size_t i = 0; i < picture.outputs.size(); ++i)
    {
        const Output& out = picture.outputs[i];
        const std::string anim = node.children[i].Text("anim");
        Canvas canvas(out.frameWidth * out.columns, out.frameHeight * out.rows);
        for (int frame = 0; frame < out.columns; ++frame)
        {
            cairo_save(canvas.cr);
            cairo_translate(canvas.cr, frame * out.frameWidth, 0);
            cairo_rectangle(canvas.cr, 0, 0, out.frameWidth, out.frameHeight);
            cairo_clip(canvas.cr);
            DrawFrame(canvas.cr, node, PoseOf(anim, frame, out.columns), out.frameWidth);
            cairo_restore(canvas.cr);
        }
        WritePng(canvas, dataFolder + "/" + out.path);
    }
}
} // namespace

const Family g_Boss = {"boss", &LayoutBoss, &DrawBoss};
} // namespace Art
