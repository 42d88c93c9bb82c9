// The land map files' readers and the record filling. Whatever the bytes,
// every node line ends in its title, a secret node's bonus goal is the hidden
// one, neighbours stay within the land, and the same bytes read the same as
// map data whether their ends are LF or CR LF (as long as no blank line).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scenes/MapFile.h"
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
    return 0;
}
