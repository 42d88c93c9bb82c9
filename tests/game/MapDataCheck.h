#pragma once

// The rules the lands' map files keep, checked on the assembled data folder
// and, with broken copies, on their own. Every problem names the file and,
// where there is one, the line.
#include <algorithm>
#include <cmath>
#include <queue>
#include <string>
#include <vector>

#include "math/Point.h"
#include "math/Rectangle.h"
#include "main/MapFile.h"

namespace MapDataCheck
{
constexpr int MAX_NODES = 50;

// Nodes a land must have: exactly (lands 3, 6, 8) or at least (lands 1, 7).
struct NodeCount
{
    int land;
    int count;
    bool exact;
};
const NodeCount NODE_COUNTS[] = {{1, 19, false}, {3, 20, true}, {6, 31, true}, {7, 34, false}, {8, 37, true}};

inline std::vector<std::string> RawLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline bool IsNumber(const std::string& text)
{
    size_t i = text[0] == '-' ? 1 : 0;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

inline std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    for (const auto& token : MapFile::ParseConnections(text.data(), text.size(), "words"))
        for (const auto& word : token)
            words.push_back(word);
    return words;
}

// Levels and the boss can be completed; the way goes on only through them.
inline bool Completable(int type) { return (type >= 0 && type <= 3) || (type >= 5 && type <= 8); }

inline std::vector<std::string> Problems(int land, const std::string& dataName, const std::string& data,
                                         const std::string& connectionName, const std::string& connections)
{
    std::vector<std::string> problems;
    auto problem = [&](const std::string& file, size_t line, const std::string& what) {
        problems.push_back(file + (line ? ":" + std::to_string(line) : std::string()) + ": " + what);
    };
    for (const auto& file : {std::make_pair(&dataName, &data), std::make_pair(&connectionName, &connections)})
    {
        if (file.second->size() > MapFile::MAX_BYTES)
            problem(*file.first, 0, std::to_string(file.second->size()) + " bytes, over 4096");
        if (file.second->find('\r') != std::string::npos)
            problem(*file.first, 0, "holds a CR");
    }
    // The node lines: 33 numbers and a quoted title, numbered by position.
    const std::vector<std::string> lines = RawLines(data);
    std::vector<int> types;
    int starts = 0, bosses = 0, start = -1;
    for (size_t i = MapFile::HEADER_LINES; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        const size_t number = i + 1;
        const int node = static_cast<int>(types.size()) + 1;
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos || close != line.size() - 1 || close == open + 1)
            problem(dataName, number, "no quoted title at the end");
        const std::vector<std::string> words = Words(line.substr(0, open));
        bool numbers = words.size() == static_cast<size_t>(MapFile::NUMBER_COUNT);
        for (const std::string& word : words)
            numbers = numbers && IsNumber(word);
        if (!numbers)
        {
            problem(dataName, number, std::to_string(words.size()) + " words, not 33 numbers");
            types.push_back(-1);
            continue;
        }
        if (MapFile::ReadNumber(words[0]) != node)
            problem(dataName, number, "node number " + words[0] + " in place " + std::to_string(node));
        const int type = MapFile::ReadNumber(words[3]);
        if (type < 0 || type > 11)
            problem(dataName, number, "type " + words[3]);
        starts += type == 11;
        bosses += type == 8;
        if (type == 11)
            start = node - 1;
        types.push_back(type);
    }
    const int count = static_cast<int>(types.size());
    if (count > MAX_NODES)
        problem(dataName, 0, std::to_string(count) + " nodes, over 50");
    for (const NodeCount& rule : NODE_COUNTS)
        if (rule.land == land && (rule.exact ? count != rule.count : count < rule.count))
            problem(dataName, 0, std::to_string(count) + " nodes, not " + (rule.exact ? "" : "at least ") +
                                     std::to_string(rule.count));
    if (starts != 1 || bosses != 1)
        problem(dataName, 0, std::to_string(starts) + " start and " + std::to_string(bosses) + " boss nodes");

    // The connection lines: the own number first, neighbours in 1..N.
    const std::vector<std::string> links = RawLines(connections);
    std::vector<std::vector<int>> neighbours(count);
    if (static_cast<int>(links.size()) < count)
        problem(connectionName, 0, std::to_string(links.size()) + " lines for " + std::to_string(count) + " nodes");
    for (size_t i = 0; i < links.size(); ++i)
    {
        const std::vector<std::string> words = Words(links[i]);
        const int node = static_cast<int>(i) + 1;
        if (words.empty() || !IsNumber(words[0]) || MapFile::ReadNumber(words[0]) != node)
            problem(connectionName, i + 1, "does not start with its node number " + std::to_string(node));
        for (size_t k = 1; k < words.size(); ++k)
        {
            const int other = IsNumber(words[k]) ? MapFile::ReadNumber(words[k]) : 0;
            if (other < 1 || other > count)
                problem(connectionName, i + 1, "neighbour " + words[k] + " is not 1 to " + std::to_string(count));
            else if (node <= count)
                neighbours[node - 1].push_back(other - 1);
        }
    }
    // Every node can be reached from the start through completable nodes.
    if (start >= 0)
    {
        std::vector<bool> reached(count, false);
        std::queue<int> open;
        reached[start] = true;
        open.push(start);
        while (!open.empty())
        {
            const int at = open.front();
            open.pop();
            if (at != start && !Completable(types[at]))
                continue;
            for (int next : neighbours[at])
                if (!reached[next])
                {
                    reached[next] = true;
                    open.push(next);
                }
        }
        for (int i = 0; i < count; ++i)
            if (!reached[i])
                problem(dataName, MapFile::HEADER_LINES + i + 1, "node " + std::to_string(i + 1) +
                                                                     " cannot be reached from the start");
    }
    return problems;
}

// Levels the feed drives: classic, relapse, strategy and their double forms.
inline bool FedLevel(int type) { return (type >= 0 && type <= 2) || (type >= 5 && type <= 7); }

// The field holds 15 rows, the start rows fill all but one of them's worth
// (rows - 1), and every line but the last pushes the board up a row: without a
// click the board is full 17 - rows lines in. A level needs three lines more.
inline int LinesThatNeedPlay(int startRows) { return 20 - startRows; }

// The lands' levels against each other: every fed level needs play, and no
// land is easier than the one before: its fewest and most lines are no fewer,
// its slowest and fastest feed no slower (a lower speed feeds faster), its
// fewest colours no fewer. datas[i] is land i + 1's map data, named names[i].
inline std::vector<std::string> CurveProblems(const std::vector<std::string>& names,
                                              const std::vector<std::string>& datas)
{
    struct Range
    {
        int fewestLines = 1 << 30, mostLines = -1, slowest = -1, fastest = 1 << 30, fewestColours = 1 << 30;
    };
    std::vector<std::string> problems;
    std::vector<Range> lands;
    for (size_t land = 0; land < datas.size(); ++land)
    {
        Range range;
        const std::vector<std::string> lines = RawLines(datas[land]);
        for (size_t i = MapFile::HEADER_LINES; i < lines.size(); ++i)
        {
            const std::vector<std::string> words = Words(lines[i].substr(0, lines[i].find('"')));
            if (words.size() != static_cast<size_t>(MapFile::NUMBER_COUNT))
                continue; // Problems names the line
            const int type = MapFile::ReadNumber(words[3]);
            const int count = MapFile::ReadNumber(words[5]);
            const int speed = MapFile::ReadNumber(words[6]);
            const int colours = MapFile::ReadNumber(words[7]);
            const int rows = MapFile::ReadNumber(words[8]);
            if (!FedLevel(type))
                continue;
            const std::string where = names[land] + ":" + std::to_string(i + 1) + ": ";
            if (count < LinesThatNeedPlay(rows))
                problems.push_back(where + std::to_string(count) + " lines over " + std::to_string(rows) +
                                   " start rows are won without a click; " +
                                   std::to_string(LinesThatNeedPlay(rows)) + " need play");
            range.fewestLines = std::min(range.fewestLines, count);
            range.mostLines = std::max(range.mostLines, count);
            range.slowest = std::max(range.slowest, speed);
            range.fastest = std::min(range.fastest, speed);
            range.fewestColours = std::min(range.fewestColours, colours);
        }
        if (range.mostLines < 0)
            problems.push_back(names[land] + ": no levels");
        lands.push_back(range);
    }
    for (size_t land = 1; land < lands.size(); ++land)
    {
        const Range& before = lands[land - 1];
        const Range& now = lands[land];
        const auto easier = [&](const char* what, int was, int is) {
            problems.push_back(names[land] + ": " + what + " " + std::to_string(is) + ", easier than the " +
                               std::to_string(was) + " of " + names[land - 1]);
        };
        if (now.fewestLines < before.fewestLines)
            easier("fewest lines", before.fewestLines, now.fewestLines);
        if (now.mostLines < before.mostLines)
            easier("most lines", before.mostLines, now.mostLines);
        if (now.slowest > before.slowest)
            easier("slowest speed", before.slowest, now.slowest);
        if (now.fastest > before.fastest)
            easier("fastest speed", before.fastest, now.fastest);
        if (now.fewestColours < before.fewestColours)
            easier("fewest colours", before.fewestColours, now.fewestColours);
    }
    return problems;
}

// How far from its node's centre the avatar's standing point may lie.
constexpr float STAND_REACH = 60.0f;

// The avatar's control points of a land against its map files: the file
// within 4096 bytes and without CR; every line joins two nodes of the land;
// every node has a path, and all paths from a node start at one standing
// point near it; every connection a -> b has a path from a's standing point
// to b's.
inline std::vector<std::string> PathProblems(const std::string& data, const std::string& connections,
                                             const std::string& pointsName, const std::string& points)
{
    std::vector<std::string> problems;
    auto problem = [&](size_t line, const std::string& what) {
        problems.push_back(pointsName + (line ? ":" + std::to_string(line) : std::string()) + ": " + what);
    };
    if (points.size() > MapFile::MAX_BYTES)
        problem(0, std::to_string(points.size()) + " bytes, over 4096");
    if (points.find('\r') != std::string::npos)
        problem(0, "holds a CR");
    const auto nodes = MapFile::ParseMapData(data.data(), data.size(), "data");
    const int count = static_cast<int>(nodes.size());
    struct Path
    {
        float x0, y0, x1, y1;
        bool found = false;
    };
    // [a][b]: the path from a to b, read either way.
    std::vector<std::vector<Path>> paths(count, std::vector<Path>(count));
    const std::vector<std::string> lines = RawLines(points);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::vector<std::string> words = Words(lines[i]);
        bool numbers = words.size() >= 6 && words.size() % 2 == 0;
        for (const std::string& word : words)
            numbers = numbers && IsNumber(word);
        if (!numbers)
        {
            problem(i + 1, "not two node numbers and whole points");
            continue;
        }
        const int a = MapFile::ReadNumber(words[0]), b = MapFile::ReadNumber(words[1]);
        if (a < 1 || a > count || b < 1 || b > count || a == b)
        {
            problem(i + 1, "joins nodes " + words[0] + " and " + words[1] + ", not two of 1 to " + std::to_string(count));
            continue;
        }
        const float x0 = std::stof(words[2]), y0 = std::stof(words[3]);
        const float x1 = std::stof(words[words.size() - 2]), y1 = std::stof(words.back());
        paths[a - 1][b - 1] = Path{x0, y0, x1, y1, true};
        paths[b - 1][a - 1] = Path{x1, y1, x0, y0, true};
    }
    // Standing points: the start of every path from the node, all alike and near it.
    for (int a = 0; a < count; ++a)
    {
        const float nx = static_cast<float>(MapFile::ReadNumber(nodes[a][1]));
        const float ny = static_cast<float>(MapFile::ReadNumber(nodes[a][2]));
        const Path* first = nullptr;
        for (int b = 0; b < count; ++b)
        {
            const Path& path = paths[a][b];
            if (!path.found)
                continue;
            if (!first)
                first = &path;
            else if (path.x0 != first->x0 || path.y0 != first->y0)
                problem(0, "the paths from node " + std::to_string(a + 1) + " start at different points");
            if (std::hypot(path.x0 - nx, path.y0 - ny) > STAND_REACH)
                problem(0, "the path from node " + std::to_string(a + 1) + " to " + std::to_string(b + 1) +
                               " does not start at the node");
        }
        if (!first)
            problem(0, "node " + std::to_string(a + 1) + " has no path, so the avatar cannot stand on it");
    }
    const std::vector<std::string> links = RawLines(connections);
    for (size_t i = 0; i < links.size() && static_cast<int>(i) < count; ++i)
    {
        const std::vector<std::string> words = Words(links[i]);
        for (size_t k = 1; k < words.size(); ++k)
        {
            const int b = MapFile::ReadNumber(words[k]);
            if (b < 1 || b > count)
                continue;
            if (!paths[i][b - 1].found)
                problem(0, "no path for the connection " + std::to_string(i + 1) + " -> " + std::to_string(b));
        }
    }
    return problems;
}
// The boss of a land against the click region over its figure (the map's
// coordinates, edges included): the boss node and the boss's unlocked
// effect stand inside it.
inline std::vector<std::string> BossProblems(const std::string& dataName, const std::string& data,
                                             const TZ2::Rectangle_t<float>& region,
                                             const TZ2::Point_t<float>& effect)
{
    std::vector<std::string> problems;
    auto inside = [&](float x, float y) {
        return x >= region.GetMinX() && x <= region.GetMaxX() && y >= region.GetMinY() && y <= region.GetMaxY();
    };
    const std::string where = " the boss's click region (" + std::to_string(static_cast<int>(region.x)) + ", " +
                              std::to_string(static_cast<int>(region.y)) + ", " +
                              std::to_string(static_cast<int>(region.width)) + " by " +
                              std::to_string(static_cast<int>(region.height)) + ")";
    const auto nodes = MapFile::ParseMapData(data.data(), data.size(), dataName);
    int bosses = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (nodes[i].size() < 4 || MapFile::ReadNumber(nodes[i][3]) != 8)
            continue;
        ++bosses;
        const int x = MapFile::ReadNumber(nodes[i][1]), y = MapFile::ReadNumber(nodes[i][2]);
        if (!inside(static_cast<float>(x), static_cast<float>(y)))
            problems.push_back(dataName + ":" + std::to_string(MapFile::HEADER_LINES + i + 1) + ": the boss node at (" +
                               std::to_string(x) + ", " + std::to_string(y) + ") lies outside" + where);
    }
    if (bosses == 0)
        problems.push_back(dataName + ": no boss node to stand in" + where);
    if (!inside(effect.x, effect.y))
        problems.push_back(dataName + ": the boss's unlocked effect at (" + std::to_string(static_cast<int>(effect.x)) +
                           ", " + std::to_string(static_cast<int>(effect.y)) + ") lies outside" + where);
    return problems;
}
} // namespace MapDataCheck
