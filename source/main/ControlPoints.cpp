/*
 * Reads the text lines that join two map nodes through a list of points and turns them into
 * polygons, one for each direction of travel. Parse drops unusable lines and checks the node
 * numbers; AddPaths relies on that check when it indexes the table.
 */
#include "main/ControlPoints.h"

#include <cstdlib>

#include "math/Color.h"
#include "math/PolygonF.h"
#include "math/VertexPoint.h"
#include "platform/Platform.h"
#include "main/MapFile.h"

using namespace TZ2;

namespace ControlPoints
{
namespace
{
// A coordinate: the leading decimal number of the token, 0 without one.
float ReadCoordinate(const std::string& token) { return std::strtof(token.c_str(), nullptr); }
} // namespace

std::string FileName(int map) { return "mapdata/controlpoints" + std::to_string(map) + "-guide.dat"; }

std::vector<Segment> Parse(const char* bytes, size_t count, const std::string& source)
{
    std::vector<Segment> segments;
    const std::vector<UTF8String> lines = MapFile::Lines(bytes, count, source);
    for (size_t n = 0; n < lines.size(); ++n)
    {
        const MapFile::Tokens tokens = MapFile::Split(lines[n], ' ');
        if (tokens.size() < 2)
        {
            Platform::OutputDebugStringFormat("control points %s: line %zu has no two node numbers; skipped\n",
                                              source.c_str(), n + 1);
            continue;
        }
        const int a = MapFile::ReadNumber(tokens[0]);
        const int b = MapFile::ReadNumber(tokens[1]);
        // Keeps both indices inside the NODES x NODES table. The file counts nodes from 1, the
        // segment from 0.
        if (a < 1 || a > NODES || b < 1 || b > NODES)
        {
            Platform::OutputDebugStringFormat(
                "control points %s: line %zu joins nodes %d and %d, not 1 to %d; skipped\n", source.c_str(), n + 1, a,
                b, NODES);
            continue;
        }
        // Two node numbers and whole points make an even count. "3 7 10 20 30" keeps the point
        // (10, 20) and loses the 30.
        if (tokens.size() % 2 != 0)
            Platform::OutputDebugStringFormat(
                "control points %s: line %zu ends with half a point; its last number is dropped\n", source.c_str(),
                n + 1);
        Segment segment;
        segment.from = a - 1;
        segment.to = b - 1;
        // A line with only the two nodes still gives a segment, without points.
        for (size_t i = 2; i + 1 < tokens.size(); i += 2)
            segment.points.emplace_back(ReadCoordinate(tokens[i]), ReadCoordinate(tokens[i + 1]));
        segments.push_back(std::move(segment));
    }
    return segments;
}

// Adds to what the table already holds, so a second call with the same segments doubles their
// points.
void AddPaths(const std::vector<Segment>& segments, float width, float height, PathTable& paths)
{
    for (const Segment& segment : segments)
    {
        // The table's polygons are made when first needed.
        for (std::shared_ptr<PolygonF>* path : {&paths[segment.from][segment.to], &paths[segment.to][segment.from]})
            if (!*path)
                *path = std::make_shared<PolygonF>();
        PolygonF& forward = *paths[segment.from][segment.to];
        PolygonF& back = *paths[segment.to][segment.from];
        for (const Point_t<float>& p : segment.points)
        {
            // A figure 40 wide and 60 high at file point (100, 200) gets its corner at (80, 129).
            const VertexPoint point(p.x - width / 2.0f, p.y - height - STAND_ABOVE, Color(), 0.0f, 0.0f);
            forward.Add(point);
            // Inserting each point at the front leaves the way back in reverse order.
            back.Insert(0, point);
        }
    }
}
} // namespace ControlPoints
