#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "math/Point.h"

namespace TZ2
{
class PolygonF;
}

// The avatar's control-point files: one per map (0 the world map, 1..8 the
// lands), one line per path "a b x1 y1 x2 y2 ...", from node number a to node
// number b through the points, in the map's coordinates. The same line
// serves the way back. Lines follow the map files' text rules (first 4096
// bytes, LF split, CR removed, trimmed); tokens are split at spaces, runs
// counting as one. Nothing here touches a file but Load's caller.
namespace ControlPoints
{
constexpr int NODES = 50;
// The avatar's bottom centre stands this far above a file point.
constexpr float STAND_ABOVE = 11.0f;

typedef std::shared_ptr<TZ2::PolygonF> PathTable[NODES][NODES];

// One usable line: node indices (from 0) and the file's points.
struct Segment
{
    int from = -1;
    int to = -1;
    std::vector<TZ2::Point_t<float>> points;
};

// "mapdata/controlpoints<map>-guide.dat".
std::string FileName(int map);

// The usable lines of a file's bytes. An empty line, a line with fewer than
// two numbers or a node number outside 1..50 is skipped, and an odd last
// coordinate dropped, each with one stderr line naming the source and line.
std::vector<Segment> Parse(const char* bytes, size_t count, const std::string& source);

// Appends each segment's points, moved to where a figure of that width and
// height stands on them (its top-left corner at x - w/2, y - h - 11), to
// path (from, to), and puts them at the front of path (to, from) so that it
// holds them in reverse order. Every entry must hold a polygon.
void AddPaths(const std::vector<Segment>& segments, float width, float height, PathTable& paths);
} // namespace ControlPoints
