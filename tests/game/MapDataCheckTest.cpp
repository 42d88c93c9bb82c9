/*
 * Runs the MapDataCheck rules over the map files of lands 1 to 8, and shows on altered copies that
 * a broken rule is reported. The rules return lists of messages: for the real files every message
 * becomes a test failure, while for a copy Mentions looks for an expected piece of text in the
 * list. The copies are built in memory, mostly by WithWord, and the files are only read. Two
 * header lines come before the nodes, so a node's line in the data is its number plus two.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MapDataCheck.h"
#include "main/MapNodeSprite.h"
#include "scenes/SceneLandMap.h"

namespace
{
// Binary mode keeps the bytes as they are on disk; text mode could turn CR LF into LF on Windows,
// hiding a CR from the rules and changing the size. A file that cannot be opened gives an empty
// string, which is why tests assert that the text is not empty.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DataFile(int land) { return std::string(QUARRIX_DATA_DIR) + "/" + MapFile::DataFileName(land); }
std::string ConnectionFile(int land) { return std::string(QUARRIX_DATA_DIR) + "/" + MapFile::ConnectionFileName(land); }
// Unlike the two names above, which come from MapFile, this one is spelled out here and has to
// follow any renaming of the files. Land 3 gives controlpoints3-guide.dat.
std::string PointsFile(int land)
{
    return std::string(QUARRIX_DATA_DIR) + "/mapdata/controlpoints" + std::to_string(land) + "-guide.dat";
}

// The reverse of RawLines, which drops the line ends. The last line gets one too, even if the
// original text ended without it.
std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Replaces the word at a position of one line.
std::string WithWord(const std::string& text, size_t line, size_t word, const std::string& value)
{
    // Lines count from 1, as in the messages, but words from 0, as in the rules. Both must exist
    // in the text, since neither is checked.
    std::vector<std::string> lines = MapDataCheck::RawLines(text);
    // Splitting at blanks also cuts up a title of several words; joining with single spaces puts
    // it together again, so only longer runs of blanks are changed.
    std::stringstream in(lines[line - 1]);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    words[word] = value;
    std::string joined;
    for (size_t i = 0; i < words.size(); ++i)
        joined += (i ? " " : "") + words[i];
    lines[line - 1] = joined;
    return Join(lines);
}

// One break often causes several problems, so it is enough that a single message contains the
// text. An empty list mentions nothing.
bool Mentions(const std::vector<std::string>& problems, const std::string& text)
{
    for (const std::string& problem : problems)
        if (problem.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST(MapDataCheck, EveryLandOfTheDataKeepsTheRules)
{
    for (int land = 1; land <= 8; ++land)
    {
        const std::string data = Read(DataFile(land));
        const std::string links = Read(ConnectionFile(land));
        // Stops the test at a land whose data is missing, as Read reports that only by an empty
        // text.
        ASSERT_FALSE(data.empty()) << DataFile(land);
        for (const std::string& problem : MapDataCheck::Problems(land, "data", data, "links", links))
            ADD_FAILURE() << "land " << land << ": " << problem;
        // The game's own reader sees every node with 33 numbers and a title.
        const auto nodes = MapFile::ParseMapData(data.data(), data.size(), "data");
        const auto lines = MapFile::ParseConnections(links.data(), links.size(), "links");
        // Problems objects to too few connection lines but not to extra ones with valid numbers;
        // asking for equal counts catches both.
        EXPECT_EQ(nodes.size(), lines.size()) << land;
        for (const auto& node : nodes)
            EXPECT_EQ(node.size(), 34u) << land;
    }
}

// The quest grows harder from land to land, and no level is won by waiting;
// copies that break the curve are named.
TEST(MapDataCheck, TheLevelsNeedPlayAndNoLandIsEasierThanTheOneBefore)
{
    // Position i must hold land i + 1 in both lists, because CurveProblems compares each entry
    // with the one before it.
    std::vector<std::string> names, datas;
    for (int land = 1; land <= 8; ++land)
    {
        names.push_back("land " + std::to_string(land));
        datas.push_back(Read(DataFile(land)));
    }
    for (const std::string& problem : MapDataCheck::CurveProblems(names, datas))
        ADD_FAILURE() << problem;

    // Land 2's line 4 is its first level (node 2, the start is node 1).
    const struct
    {
        const char* fault;
        // Word 5 is the number of lines, 6 the speed and 7 the colours. With 4 start rows a level
        // needs 20 - 4 = 16 lines, so 5 are too few; a speed of 13 is slower than 12, since higher
        // numbers feed more slowly.
        int word;
        const char* value;
        const char* expected;
    } cases[] = {
        {"too few lines", 5, "5", "land 2:4: 5 lines over 4 start rows are won without a click"},
        {"slower than land 1", 6, "13", "land 2: slowest speed 13, easier than the 12 of land 1"},
        {"fewer colours than land 1", 7, "2", "land 2: fewest colours 2, easier than the 3 of land 1"},
    };
    for (const auto& c : cases)
    {
        // A fresh copy for each case, so that the faults do not add up. Index 1 is land 2.
        std::vector<std::string> broken = datas;
        broken[1] = WithWord(datas[1], 4, c.word, c.value);
        const std::vector<std::string> problems = MapDataCheck::CurveProblems(names, broken);
        EXPECT_TRUE(Mentions(problems, c.expected)) << c.fault << ": " << ::testing::PrintToString(problems);
    }
}

// Broken copies of land 3: each fault is named with its file and line.
TEST(MapDataCheck, BrokenCopiesNameFileAndLine)
{
    const std::string data = Read(DataFile(3));
    const std::string links = Read(ConnectionFile(3));
    // The untouched files must give no problems, otherwise a case below could match a message that
    // its own change did not cause.
    ASSERT_TRUE(MapDataCheck::Problems(3, "data", data, "links", links).empty());
    std::vector<std::string> dataLines = MapDataCheck::RawLines(data);
    // Line 21 is node 19, the boss.
    const std::string boss = WithWord(data, 21, 3, "0");
    std::string twoStarts = WithWord(data, 4, 3, "11");
    // Keeps the connections of nodes 1 to 5 only. The other nodes lose their way onward, so the
    // search from the start stops early.
    std::vector<std::string> cut = MapDataCheck::RawLines(links);
    cut.resize(5);
    // Land 3 must have exactly 20 nodes; without the last line there are 19.
    std::vector<std::string> shorter = dataLines;
    shorter.pop_back();
    const struct
    {
        const char* fault;
        std::string data;
        std::string links;
        const char* expected;
    } cases[] = {
        {"CR ends", data.substr(0, data.size() - 1) + "\r\n", links, "data: holds a CR"},
        {"too long", data + std::string(4096, '#'), links, "data: "},
        {"node number", WithWord(data, 5, 0, "9"), links, "data:5: node number 9 in place 3"},
        {"type", WithWord(data, 6, 3, "12"), links, "data:6: type 12"},
        {"short line", WithWord(data, 7, 32, "\"x\""), links, "data:7:"},
        {"no title", data.substr(0, data.rfind('"')) + "\n", links, "data:22: no quoted title"},
        {"no boss", boss, links, "0 boss nodes"},
        {"two starts", twoStarts, links, "2 start"},
        {"count", Join(shorter), links, "19 nodes, not 20"},
        {"neighbour", data, WithWord(links, 2, 1, "21"), "links:2: neighbour 21"},
        {"own number", data, WithWord(links, 4, 0, "5"), "links:4: does not start"},
        {"unreachable", data, Join(cut), "cannot be reached"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Mentions(MapDataCheck::Problems(3, "data", c.data, "links", c.links), c.expected))
            << c.fault << ": " << ::testing::PrintToString(MapDataCheck::Problems(3, "data", c.data, "links", c.links));
}

// A way that runs only through the shop does not reach what lies behind it.
TEST(MapDataCheck, TheWayGoesOnOnlyThroughCompletableNodes)
{
    // With the five numbers written before it, the tail brings a node line to the 33 numbers and
    // the title that Problems asks for.
    const std::string tail = " 0 0 0 0 0 0 -1 0 0 0 -1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \"N\"";
    const std::string data = "h\nh\n1 100 100 11 0" + tail + "\n2 200 100 9 0" + tail + "\n3 300 100 8 0" + tail + "\n";
    // Node 2 has type 9, which is not completable: the search reaches it but does not follow its
    // link to node 3. Land 2 has no entry in NODE_COUNTS, so three nodes are enough here.
    const std::vector<std::string> problems = MapDataCheck::Problems(2, "data", data, "links", "1 2\n2 1 3\n3 2\n");
    EXPECT_TRUE(Mentions(problems, "data:5: node 3 cannot be reached")) << ::testing::PrintToString(problems);
    // The same nodes, but the start now links to node 3 directly, and nothing is left to report.
    EXPECT_TRUE(MapDataCheck::Problems(2, "data", data, "links", "1 2 3\n2 1\n3 1\n").empty());
}

// The avatar's paths of every land match its map files; broken copies of
// land 3's are named with file and line.
TEST(MapDataCheck, TheAvatarsPathsJoinEveryConnectionFromStandingPointToStandingPoint)
{
    for (int land = 1; land <= 8; ++land)
        for (const std::string& problem :
             MapDataCheck::PathProblems(Read(DataFile(land)), Read(ConnectionFile(land)), "points", Read(PointsFile(land))))
            ADD_FAILURE() << "land " << land << ": " << problem;

    const std::string data = Read(DataFile(3)), links = Read(ConnectionFile(3)), points = Read(PointsFile(3));
    // Must come before the lines below, which take the first line and cut off the last byte
    // without checking for an empty text.
    ASSERT_FALSE(points.empty()) << PointsFile(3);
    std::vector<std::string> lines = MapDataCheck::RawLines(points);
    std::vector<std::string> missing = lines;
    // One line of points serves both directions, so removing it takes away the path from a to b
    // and from b to a.
    missing.erase(missing.begin() + 1);
    // Everything before the second blank, that is the two node numbers of the first line. The last
    // case adds 5 5 7 to them, which makes five words: an odd count, and fewer than the six that
    // two nodes and two points need.
    const std::string first = lines[0].substr(0, lines[0].find(' ', lines[0].find(' ') + 1));
    // Word 2 is the x of the path's first point, and 2000 puts it more than STAND_REACH from its
    // node. Node 51 lies beyond the land's 20.
    const struct
    {
        const char* fault;
        std::string points;
        const char* expected;
    } cases[] = {
        {"CR ends", points.substr(0, points.size() - 1) + "\r\n", "points: holds a CR"},
        {"too long", points + std::string(4096, ' '), "points: "},
        {"missing pair", Join(missing), "no path for the connection"},
        {"far start", WithWord(points, 1, 2, "2000"), "does not start at the node"},
        {"node beyond", WithWord(points, 2, 1, "51"), "points:2: joins nodes"},
        {"half a point", points + first + " 5 5 7\n", "not two node numbers"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Mentions(MapDataCheck::PathProblems(data, links, "points", c.points), c.expected))
            << c.fault << ": " << ::testing::PrintToString(MapDataCheck::PathProblems(data, links, "points", c.points));
}

// Each land's boss node and the boss's unlocked effect stand inside the
// click region over its figure, as the code's tables put them; a boss moved
// out of it, or an effect beside it, is named.
TEST(MapDataCheck, EachLandsBossStandsInsideItsClickRegion)
{
    for (int land = 1; land <= 8; ++land)
    {
        TZ2::Rectangle_t<float> region;
        TZ2::Point_t<float> effect;
        ASSERT_TRUE(SceneLandMap::BossClickRegion(land, region)) << land;
        ASSERT_TRUE(MapNodeSprite::BossEffectLocation(land, effect)) << land;
        for (const std::string& problem : MapDataCheck::BossProblems("data", Read(DataFile(land)), region, effect))
            ADD_FAILURE() << "land " << land << ": " << problem;
    }
    // Land 3's boss is node 19, line 21; its region starts at (1845, 349).
    TZ2::Rectangle_t<float> region;
    TZ2::Point_t<float> effect;
    // The results need no check here, as the loop has already asserted both calls for land 3.
    SceneLandMap::BossClickRegion(3, region);
    MapNodeSprite::BossEffectLocation(3, effect);
    const std::string data = Read(DataFile(3));
    // Word 1 is the node's x; 1844 is one left of the region's edge. The 518 in the message is the
    // y from the file, so moving the boss there means changing this text.
    EXPECT_TRUE(Mentions(MapDataCheck::BossProblems("data", WithWord(data, 21, 1, "1844"), region, effect),
                         "data:21: the boss node at (1844, 518) lies outside the boss's click region"));
    // One above the top edge at 349; the next check puts the effect exactly on the corner, which
    // still counts.
    EXPECT_TRUE(Mentions(MapDataCheck::BossProblems("data", data, region, TZ2::Point_t<float>(1845.0f, 348.0f)),
                         "data: the boss's unlocked effect at (1845, 348) lies outside"));
    EXPECT_TRUE(MapDataCheck::BossProblems("data", data, region, TZ2::Point_t<float>(1845.0f, 349.0f)).empty())
        << "the edge counts as inside";
    // The boss is found by its type 8, so type 0 leaves the land without one.
    EXPECT_TRUE(Mentions(MapDataCheck::BossProblems("data", WithWord(data, 21, 3, "0"), region, effect),
                         "no boss node"));
}
