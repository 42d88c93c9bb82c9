// The game's own descriptions and the pictures the build drew from them:
// the layouts the code expects, and the looks that must read at a glance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ArtDescription.h"
#include "ArtTestSupport.h"
#include "main/BlockTypes.h"

using namespace ArtTest;

namespace
{
const std::string DATA = std::string(QUARRIX_BINARY_DIR) + "/data/";

// Every picture file of every description, by path.
std::map<std::string, Art::Output> AllOutputs(std::map<std::string, std::string>* kinds = nullptr)
{
    std::map<std::string, Art::Output> outputs;
    for (const std::string& path : Descriptions())
        for (const Art::Picture& picture : Art::LoadDescription(path).pictures)
            for (const Art::Output& output : picture.outputs)
            {
                EXPECT_EQ(outputs.count(output.path), 0u) << output.path << " is drawn twice";
                outputs[output.path] = output;
                if (kinds)
                    (*kinds)[output.path] = picture.kind;
            }
    return outputs;
}

struct FrameStats
{
    double red = 0, green = 0, blue = 0, luminance = 0, saturation = 0;
    int topRow = -1; // first row with an opaque pixel
};

FrameStats Stats(const Rgba& image, const Art::Output& output, int frame)
{
    FrameStats stats;
    const int x0 = frame % output.columns * output.frameWidth, y0 = frame / output.columns * output.frameHeight;
    double weight = 0;
    for (int y = 0; y < output.frameHeight; ++y)
        for (int x = 0; x < output.frameWidth; ++x)
        {
            const uint8_t* p = image.At(x0 + x, y0 + y);
            if (p[3] > 200 && stats.topRow < 0)
                stats.topRow = y;
            const double a = p[3] / 255.0;
            const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
            stats.red += a * r;
            stats.green += a * g;
            stats.blue += a * b;
            stats.saturation += a * (std::max({r, g, b}) - std::min({r, g, b}));
            weight += a;
        }
    if (weight > 0)
    {
        stats.red /= weight;
        stats.green /= weight;
        stats.blue /= weight;
        stats.saturation /= weight;
    }
    stats.luminance = 0.3 * stats.red + 0.55 * stats.green + 0.15 * stats.blue;
    return stats;
}

bool SameColumn(const Rgba& a, int ax, const Rgba& b, int bx)
{
    for (int y = 0; y < a.height; ++y)
        for (int c = 0; c < 4; ++c)
            if (a.At(ax, y)[c] != b.At(bx, y)[c])
                return false;
    return true;
}

bool SameRow(const Rgba& a, int ay, const Rgba& b, int by)
{
    for (int x = 0; x < a.width; ++x)
        for (int c = 0; c < 4; ++c)
            if (a.At(x, ay)[c] != b.At(x, by)[c])
                return false;
    return true;
}

// The width and height of what a frame shows, its pixels that are not (nearly) clear.
void OpaqueExtent(const Rgba& image, const Art::Output& out, int frame, int& width, int& height)
{
    const int x0 = frame % out.columns * out.frameWidth, y0 = frame / out.columns * out.frameHeight;
    int left = out.frameWidth, right = -1, top = out.frameHeight, bottom = -1;
    for (int y = 0; y < out.frameHeight; ++y)
        for (int x = 0; x < out.frameWidth; ++x)
            if (image.At(x0 + x, y0 + y)[3] > 16)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    width = right < 0 ? 0 : right - left + 1;
    height = bottom < 0 ? 0 : bottom - top + 1;
}
} // namespace

// The board code shows a block type as the frame of that number and its
// highlight as the next frame, on 16 by 12 sheets of 32 or 21 pixel frames.
// Every palette's sheets draw the same frames, among them every type the
// game's code names, each with its highlight.
TEST(ArtData, EveryPaletteHasBothBlockSheetsWithEveryBoardType)
{
    std::set<int> types = {BLOCK_SUPER_BOMB, BLOCK_HOURGLASS,  BLOCK_ROW_BOMB,    BLOCK_ROW_COLUMN_BOMB,
                           BLOCK_SCRAMBLE_BOMB, BLOCK_GRAVITY_BOMB, BLOCK_NON_FALLING, BLOCK_TOUGH,
                           BLOCK_RAINBOW_BOMB, BLOCK_WARP_BOMB, BLOCK_ICICLE,      BLOCK_SLIMED,
                           BLOCK_ERASER,       BLOCK_BONUS,     BLOCK_LAST_LINE,   BLOCK_HINT,
                           BLOCK_ICICLE_TIP};
    // Each plain colour, with its colour bomb and its swapper.
    for (int colour = 0; colour < BLOCK_COLOR_BOMB; colour += 2)
        types.insert({colour, BLOCK_COLOR_BOMB + colour, BLOCK_COLOR_SWAP + colour});

    const std::map<std::string, Art::Output> outputs = AllOutputs();
    const auto first = outputs.find("images/game/blocks/block_0.png");
    ASSERT_NE(first, outputs.end());
    const std::set<int> frames(first->second.drawn.begin(), first->second.drawn.end());
    for (int type : types)
    {
        EXPECT_EQ(frames.count(type), 1u) << "type " << type;
        EXPECT_EQ(frames.count(type + 1), 1u) << "highlight of type " << type;
    }
    for (int frame : frames)
    {
        if (frame % 2 == 0)
        {
            EXPECT_EQ(frames.count(frame + 1), 1u) << "highlight of frame " << frame;
        }
    }
    for (int palette = 0; palette <= 8; ++palette)
        for (const auto& sheet : {std::make_pair(std::string(""), 32), std::make_pair(std::string("_small"), 21)})
        {
            const std::string path = "images/game/blocks/block_" + std::to_string(palette) + sheet.first + ".png";
            SCOPED_TRACE(path);
            auto it = outputs.find(path);
            ASSERT_NE(it, outputs.end());
            const Art::Output& out = it->second;
            EXPECT_EQ(out.frameWidth, sheet.second);
            EXPECT_EQ(out.frameHeight, sheet.second);
            EXPECT_EQ(out.columns, 16);
            EXPECT_EQ(out.rows, 12);
            EXPECT_EQ(std::set<int>(out.drawn.begin(), out.drawn.end()), frames) << "the frames of block_0.png";
        }

    // Highlighted frames are brighter than their plain frames.
    const Art::Output& sheet = outputs.at("images/game/blocks/block_0.png");
    const Rgba image = ReadRgba(DATA + sheet.path);
    for (int frame : frames)
    {
        if (frame % 2 == 0)
        {
            EXPECT_GT(Stats(image, sheet, frame + 1).luminance, Stats(image, sheet, frame).luminance + 0.04) << frame;
        }
    }
}

TEST(ArtData, OverlayStripsHoldTheFramesTheBlocksStepThrough)
{
    const std::map<std::string, Art::Output> outputs = AllOutputs();
    const struct
    {
        const char* path;
        int frames;
    } strips[] = {{"scramble_overlay", 8}, {"gravity_overlay", 8}, {"warp_overlay", 8},
                  {"slime_overlay", 24},   {"ice_overlay", 1},     {"fuse", 8}};
    for (const auto& strip : strips)
    {
        const std::string path = std::string("images/game/blocks/") + strip.path + ".png";
        auto it = outputs.find(path);
        ASSERT_NE(it, outputs.end()) << path;
        EXPECT_EQ(it->second.FrameCount(), strip.frames) << path;
        EXPECT_EQ(it->second.rows, 1) << path;
    }
}

// Hover lighter, pressed lower and darker, disabled grey: a player sees each state.
TEST(ArtData, EveryButtonStateLooksDifferent)
{
    std::map<std::string, std::string> kinds;
    const std::map<std::string, Art::Output> outputs = AllOutputs(&kinds);
    int strips = 0;
    for (const auto& entry : outputs)
    {
        if (kinds[entry.first] != "button" && kinds[entry.first] != "switch" && kinds[entry.first] != "badge")
            continue;
        ++strips;
        SCOPED_TRACE(entry.first);
        const Art::Output& out = entry.second;
        const Rgba image = ReadRgba(DATA + out.path);
        ASSERT_EQ(image.width, out.frameWidth * out.columns);
        std::vector<FrameStats> frames;
        for (int i = 0; i < out.FrameCount(); ++i)
            frames.push_back(Stats(image, out, i));
        // The states come as normal, hover, pressed, disabled (and the same checked).
        for (int base = 0; base + 3 < out.FrameCount(); base += 4)
        {
            const FrameStats &normal = frames[base], &hover = frames[base + 1], &pressed = frames[base + 2],
                             &disabled = frames[base + 3];
            EXPECT_GT(hover.luminance, normal.luminance + 0.04);
            EXPECT_LT(pressed.luminance, normal.luminance - 0.02);
            EXPECT_GE(pressed.topRow, normal.topRow + 1) << "pressed faces sit lower";
            EXPECT_LT(disabled.saturation, normal.saturation * 0.5 + 0.01);
        }
    }
    EXPECT_GE(strips, 2);
}

// The painter repeats the side pieces and the centre: they must join without seams.
TEST(ArtData, DialogFramePiecesRepeatAndJoinWithoutSeams)
{
    auto piece = [](const char* slot) { return ReadRgba(DATA + "images/dialog/frame_" + slot + ".png"); };
    const Rgba tl = piece("tl"), t = piece("t"), tr = piece("tr"), l = piece("l"), c = piece("c"), r = piece("r"),
               bl = piece("bl"), b = piece("b"), br = piece("br");
    for (int x = 1; x < t.width; ++x)
    {
        EXPECT_TRUE(SameColumn(t, 0, t, x)) << "top edge, column " << x;
        EXPECT_TRUE(SameColumn(b, 0, b, x)) << "bottom edge, column " << x;
    }
    for (int y = 1; y < l.height; ++y)
    {
        EXPECT_TRUE(SameRow(l, 0, l, y)) << "left edge, row " << y;
        EXPECT_TRUE(SameRow(r, 0, r, y)) << "right edge, row " << y;
    }
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_TRUE(std::equal(c.At(x, y), c.At(x, y) + 4, c.At(0, 0))) << "the centre is one colour";
    EXPECT_EQ(c.At(0, 0)[3], 255);
    // Corners continue the edges beside them.
    EXPECT_TRUE(SameColumn(tl, tl.width - 1, t, 0));
    EXPECT_TRUE(SameColumn(tr, 0, t, 0));
    EXPECT_TRUE(SameColumn(bl, bl.width - 1, b, 0));
    EXPECT_TRUE(SameColumn(br, 0, b, 0));
    EXPECT_TRUE(SameRow(tl, tl.height - 1, l, 0));
    EXPECT_TRUE(SameRow(bl, 0, l, 0));
    EXPECT_TRUE(SameRow(tr, tr.height - 1, r, 0));
    EXPECT_TRUE(SameRow(br, 0, r, 0));
    // The corners' outer pixel is clear: the panel is rounded.
    EXPECT_EQ(tl.At(0, 0)[3], 0);
    EXPECT_EQ(br.At(br.width - 1, br.height - 1)[3], 0);
}

TEST(ArtData, HintOutlinePiecesMeetAtTheirSides)
{
    // Each piece's line reaches exactly the sides its arms name, through the
    // centre, so corners and sides join into one line around the group.
    const std::map<std::string, std::string> arms = {
        {"hintCornerLL", "up right"},      {"hintCornerLR", "up left"},         {"hintCornerUL", "down right"},
        {"hintCornerUR", "down left"},     {"hintTopHorizon", "left right"},   {"hintBottomHorizon", "left right"},
        {"hintVerticalLeft", "up down"},   {"hintVerticalRight", "up down"},   {"hintIntersectUL", "up left"},
        {"hintIntersectUR", "up right"},   {"hintIntersectLL", "down left"},   {"hintIntersectLR", "down right"},
        {"hintLeftEdge", "up down"},       {"hintRightEdge", "up down"},       {"hintTopEdge", "left right"},
        {"hintBottomEdge", "left right"}};
    for (const auto& piece : arms)
    {
        SCOPED_TRACE(piece.first);
        const Rgba image = ReadRgba(DATA + "images/game/puzzle/" + piece.first + ".png");
        const int w = image.width, h = image.height;
        EXPECT_GT(image.At(w / 2, h / 2)[3], 200);
        const std::pair<const char*, const uint8_t*> sides[] = {{"up", image.At(w / 2, 0)},
                                                                {"down", image.At(w / 2, h - 1)},
                                                                {"left", image.At(0, h / 2)},
                                                                {"right", image.At(w - 1, h / 2)}};
        for (const auto& side : sides)
        {
            const bool arm = piece.second.find(side.first) != std::string::npos;
            if (arm)
                EXPECT_GT(side.second[3], 200) << side.first;
            else
                EXPECT_LT(side.second[3], 60) << side.first;
        }
    }
}

namespace
{
// How unlike two pictures of one size are, from 0 to 1 over the pixels either
// covers: in outline alone, or in what shows (colour laid over its cover).
double Unlike(const Rgba& a, const Rgba& b, bool outlineOnly)
{
    double differs = 0, covered = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const uint8_t *p = a.At(x, y), *q = b.At(x, y);
            const double pa = p[3] / 255.0, qa = q[3] / 255.0;
            covered += std::max(pa, qa);
            double d = std::abs(pa - qa);
            if (!outlineOnly)
                for (int c = 0; c < 3; ++c)
                    d = std::max(d, std::abs(p[c] * pa - q[c] * qa) / 255.0);
            differs += d;
        }
    return covered > 0 ? differs / covered : 0;
}
} // namespace

// Each costume set is a design of its own: its hat and face piece have their
// own outlines, not another set's in other colours, and no two shirts look
// alike; at the small figure's size a land's two sets look clearly unlike.
TEST(ArtData, EveryCostumeSetDrawsItsOwnPiecesAndALandsTwoSetsDifferWhenSmall)
{
    std::vector<std::string> sets;
    for (const std::string& path : Descriptions())
        for (const Art::Node& node : Art::LoadDescription(path).root.children)
            if (node.name == "costume")
                sets.push_back(node.Text("id"));
    ASSERT_EQ(sets.size(), 19u) << "eight lands' two sets and three rewards";
    for (const std::string size : {"large", "small"})
        for (int slot = 1; slot <= 3; ++slot)
        {
            std::map<std::string, Rgba> pieces;
            for (const std::string& set : sets)
                pieces[set] =
                    ReadRgba(DATA + "images/avatar/" + size + "/outfits/" + set + "_" + std::to_string(slot) + ".png");
            for (const std::string& a : sets)
                for (const std::string& b : sets)
                {
                    const Rgba &pa = pieces[a], &pb = pieces[b];
                    // The hood and the masks differ in size, and so plainly in outline.
                    if (a >= b || pa.width != pb.width || pa.height != pb.height)
                        continue;
                    SCOPED_TRACE(size + " " + a + "_" + std::to_string(slot) + " and " + b + "_" + std::to_string(slot));
                    // Shirts share the figure's trunk and arms; what they show differs.
                    if (slot < 3)
                        EXPECT_GT(Unlike(pa, pb, true), 0.08) << "the same outline";
                    else
                        EXPECT_GT(Unlike(pa, pb, false), 0.15) << "the same look";
                    if (size == "small" && a.substr(1) == "_1" && b.substr(1) == "_2" && a[0] == b[0])
                    {
                        EXPECT_GT(Unlike(pa, pb, false), 0.3) << "a land's two sets look alike";
                    }
                }
        }
}

// The game's icon comes in the sizes desktops look for, and at each of them,
// down to 16 pixels, its four blocks read as four different colours, each
// where the description puts it, on an opaque tile.
TEST(ArtData, TheIconShowsItsFourBlocksApartAtEverySize)
{
    const std::map<std::string, Art::Output> outputs = AllOutputs();
    // Top left, top right, bottom left, bottom right, as appicon.xml gives them.
    const double colours[4][3] = {{0xE5, 0x39, 0x35}, {0xF9, 0xC0, 0x2A}, {0x1E, 0x88, 0xE5}, {0x43, 0xA0, 0x47}};
    for (int size : {16, 32, 48, 64, 128, 256})
    {
        const std::string path = "images/appicon/appicon_" + std::to_string(size) + ".png";
        SCOPED_TRACE(path);
        const auto it = outputs.find(path);
        ASSERT_NE(it, outputs.end());
        EXPECT_EQ(it->second.frameWidth, size);
        EXPECT_EQ(it->second.frameHeight, size);
        EXPECT_EQ(it->second.FrameCount(), 1);
        const Rgba image = ReadRgba(DATA + path);
        ASSERT_EQ(image.width, size);
        ASSERT_EQ(image.height, size);
        EXPECT_EQ(image.At(size / 2, size / 2)[3], 255) << "the middle of the tile is opaque";

        // Each quadrant's most colourful pixels, averaged: its block's face.
        double faces[4][3] = {};
        for (int q = 0; q < 4; ++q)
        {
            std::vector<std::pair<double, const uint8_t*>> pixels;
            for (int y = 0; y < size / 2; ++y)
                for (int x = 0; x < size / 2; ++x)
                {
                    const uint8_t* p = image.At(q % 2 * size / 2 + x, q / 2 * size / 2 + y);
                    if (p[3] == 255)
                        pixels.emplace_back(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}), p);
                }
            ASSERT_GE(pixels.size(), 8u);
            std::sort(pixels.begin(), pixels.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            const size_t count = pixels.size() / 4;
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < 3; ++c)
                    faces[q][c] += pixels[i].second[c] / static_cast<double>(count);
        }
        auto distance = [](const double* a, const double* b) {
            return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        };
        for (int q = 0; q < 4; ++q)
            for (int other = 0; other < 4; ++other)
                if (other != q)
                {
                    EXPECT_LT(distance(faces[q], colours[q]), distance(faces[q], colours[other]))
                        << "quadrant " << q << " looks more like block " << other;
                    EXPECT_GT(distance(faces[q], faces[other]), 80) << "quadrants " << q << " and " << other;
                }
    }
}

// The slot header's gleam rests on its first frame before a win and on its
// last after one, over the title: both are empty, and the sweep between them
// crosses the plate.
TEST(ArtData, TheSlotHeadersGleamRestsUnseenBetweenItsSweeps)
{
    const std::map<std::string, Art::Output> outputs = AllOutputs();
    const std::string gleam = "images/casino/slots/sheen_header.png";
    const auto g = outputs.find(gleam);
    ASSERT_NE(g, outputs.end());
    const Rgba sweep = ReadRgba(DATA + gleam);
    const int last = g->second.FrameCount() - 1;
    int widest = 0;
    for (int frame = 0; frame <= last; ++frame)
    {
        int width = 0, height = 0;
        OpaqueExtent(sweep, g->second, frame, width, height);
        if (frame == 0 || frame == last)
        {
            EXPECT_EQ(width, 0) << gleam << ": frame " << frame << " is a rest and shows " << width << " px";
        }
        widest = std::max(widest, width);
    }
    EXPECT_GE(widest, g->second.frameWidth / 2) << "the gleam sweeps across the title between its rests";
}

// The wheel's pointer is a needle hanging from its hub, far taller than
// wide: tilted by a peg it still reads as a pointer, not a wedge on its side.
TEST(ArtData, TheWheelsPointerHangsAsANeedle)
{
    const std::map<std::string, Art::Output> outputs = AllOutputs();
    const std::string pointer = "images/casino/wheel/pointer.png";
    const auto p = outputs.find(pointer);
    ASSERT_NE(p, outputs.end());
    int width = 0, height = 0;
    OpaqueExtent(ReadRgba(DATA + pointer), p->second, 0, width, height);
    EXPECT_GE(height, 2 * width) << pointer << ": " << width << " by " << height;
    EXPECT_GE(height, p->second.frameHeight * 3 / 4) << "the needle takes the picture's height";
}
