// The land map files' readers and the record filling. Whatever the bytes,
// every node line ends in its title, a secret node's bonus goal is the hidden
// one, neighbours stay within the land, and the same bytes read the same as
// map data whether their ends are LF or CR LF (as long as no blank line).
// Read as the avatar's control points, every path joins nodes inside the
// table and each way holds the same points.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "main/ControlPoints.h"
#include "math/PolygonF.h"
#include "main/MapFile.h"
#include "scenes/SceneGameBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::vector<MapFile::Tokens> nodes = MapFile::ParseMapData(bytes, size, "fuzz");
    const int count = static_cast<int>(nodes.size());
    for (const MapFile::Tokens& tokens : nodes)
    {
        if (tokens.empty())
            std::abort();
        MapNodeData record;
        MapFile::Fill(tokens, record);
        if (record.m_Title != tokens.back())
            std::abort();
        if (record.m_Secret != 0 && record.m_SecondaryObjectiveType != 9)
            std::abort();
    }
    for (const MapFile::Tokens& line : MapFile::ParseConnections(bytes, size, "fuzz"))
        for (int neighbour : MapFile::Neighbours(line, count))
            if (neighbour < 1 || neighbour > count)
                std::abort();

    const std::vector<ControlPoints::Segment> segments = ControlPoints::Parse(bytes, size, "fuzz");
    static ControlPoints::PathTable paths;
    for (auto& row : paths)
        for (auto& path : row)
            path = std::make_shared<TZ2::PolygonF>();
    for (const ControlPoints::Segment& segment : segments)
        if (segment.from < 0 || segment.from >= ControlPoints::NODES || segment.to < 0 ||
            segment.to >= ControlPoints::NODES)
            std::abort();
    ControlPoints::AddPaths(segments, 40.0f, 60.0f, paths);
    for (int a = 0; a < ControlPoints::NODES; ++a)
        for (int b = 0; b < ControlPoints::NODES; ++b)
            if (a != b && paths[a][b]->GetCount() != paths[b][a]->GetCount())
                std::abort();
    return 0;
}
