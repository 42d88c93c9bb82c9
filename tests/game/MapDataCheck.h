#pragma once

// The rules the lands' map files keep, checked on the assembled data folder
// and, with broken copies, on their own. Every problem names the file and,
// where there is one, the line.
#include <queue>
#include <string>
#include <vector>

#include "scenes/MapFile.h"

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
} // namespace MapDataCheck
