/*
 * Parses one land's map data and collects a message for each mismatch instead of stopping at the
 * first, so an empty result means the checks passed. Each node's pixel position is divided into a
 * screen row and column for the land's matrix, then compared with the view stored under the same
 * index.
 */
#pragma once

// Where a land's nodes stand against its screens: every node on a screen the
// land has, and in lands 3, 6 and 8 one stored view per node that shows it.
// Every problem names the file and the node's line.
#include <string>
#include <vector>

#include "scenes/LandMapScreens.h"
#include "main/MapFile.h"

namespace MapScreensCheck
{
inline std::vector<std::string> Problems(int land, const std::string& dataName, const std::string& data)
{
    std::vector<std::string> problems;
    const auto nodes = MapFile::ParseMapData(data.data(), data.size(), dataName);
    const LandScreens::Matrix screens = LandScreens::ForLand(land);
    const int count = static_cast<int>(nodes.size());
    const int stored = LandScreens::StoredViewCount(land);
    if (stored > 0 && count != stored)
        problems.push_back(dataName + ": " + std::to_string(count) + " nodes, the land's views cover " +
                           std::to_string(stored));
    for (int i = 0; i < count; ++i)
    {
        // Nodes follow the header one per line, so index 0 is reported as node 1 on line
        // HEADER_LINES + 1.
        const std::string where =
            dataName + ":" + std::to_string(MapFile::HEADER_LINES + i + 1) + ": node " + std::to_string(i + 1);
        if (nodes[i].size() < 3)
        {
            problems.push_back(where + " has no location");
            continue;
        }
        const int x = MapFile::ReadNumber(nodes[i][1]), y = MapFile::ReadNumber(nodes[i][2]);
        const std::string at = " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        // The sign tests are needed because integer division truncates toward zero: a small
        // negative x would give column 0 and pass as on screen.
        const bool onScreen = x >= 0 && y >= 0 &&
                              screens.Has(y / LandScreens::SCREEN_HEIGHT, x / LandScreens::SCREEN_WIDTH) &&
                              (land != 1 || x < LandScreens::SCREEN_WIDTH - LandScreens::LAND_1_LEFTMOST_X);
        if (!onScreen)
            problems.push_back(where + at + " lies on no screen of land " + std::to_string(land));
        TZ2::Point_t<float> view;
        if (stored > 0 && LandScreens::StoredView(land, i, view))
        {
            // A view is the negated scroll offset: x = -100 shows from 100 up to, not including,
            // 100 + SCREEN_WIDTH.
            const float left = -view.x, top = -view.y;
            if (x < left || x >= left + LandScreens::SCREEN_WIDTH || y < top || y >= top + LandScreens::SCREEN_HEIGHT)
                problems.push_back(where + at + " is outside its view (" + std::to_string(static_cast<int>(view.x)) +
                                   ", " + std::to_string(static_cast<int>(view.y)) + ")");
        }
    }
    return problems;
}
} // namespace MapScreensCheck
