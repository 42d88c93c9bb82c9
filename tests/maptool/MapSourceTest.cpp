// The map tool's reading and checking of a land source: the game's own lands
// pass, and each kind of fault is refused naming the file and the line or node.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MapSource.h"
#include "main/MapFile.h"
#include "main/Powerups.h"
#include "support/TestSupport.h"

namespace
{
const std::string HEAD = "land 2\ntheme jungle\nscreens 0,0 0,1\ncolours 000000 000000 000000 000000 000000 000000 000000\n";
const std::string START = "node 1 start 100 100 -1 -1 -1 -1 0 0 0 -1 -1 \"Start\"\n";
const std::string LEVEL = "node 2 classic 300 100 5 4 3 5 0 0 10 1 2000 \"Level\"\n";
const std::string BOSS = "node 3 boss 1500 300 5 4 3 5 0 0 100 -1 -1 \"Boss\"\n";

// Reads and checks a source written to a scratch file; the error, or "" when it passes.
std::string Fault(const std::string& text)
{
    const std::string path = TestSupport::MakeScratchDir("maptool") + "/land.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before ReadLand opens it.
    std::ofstream(path) << text;
    maptool::Land land;
    std::string error;
    // The check runs only on a land that was read without error, so the message comes from
    // whichever step refused first.
    if (maptool::ReadLand(path, land, error) && maptool::CheckLand(land, error))
        return std::string();
    // A refusal that left no message must not look like a pass, which is the empty string, so it
    // gets a text of its own.
    return error.empty() ? "(no message)" : error;
}
} // namespace

// The game's lands pass every check, their bosses' length among them: none
// is shorter than its land's longest level.
TEST(MapSource, TheGamesLandsPassAndWriteOneLinePerNode)
{
    for (int n = 1; n <= 8; ++n)
    {
        const std::string path = TestSupport::SourceDir() + "/tools/maptool/lands/land" + std::to_string(n) + ".txt";
        maptool::Land land;
        std::string error;
        EXPECT_TRUE(maptool::ReadLand(path, land, error) && maptool::CheckLand(land, error)) << error;
        // A land that was refused has been reported above; its output is not judged as well.
        if (!error.empty())
            continue;
        EXPECT_EQ(land.number, n);
        const std::string data = maptool::MapDataText(land), links = maptool::ConnectionText(land);
        EXPECT_LE(data.size(), 4096u) << n;
        size_t lines = 0;
        for (char c : data)
            lines += c == '\n';
        // Two lines stand before the node lines, so a land of 20 nodes gives 22 lines.
        EXPECT_EQ(lines, land.nodes.size() + 2) << n;
        EXPECT_EQ(data.find('\r'), std::string::npos);
        EXPECT_EQ(data.find("  "), std::string::npos) << "single spaces";
        EXPECT_EQ(links.substr(0, 2), "1 ");
    }
}

// The game reads a node line as its numbers and a title; the weights stand
// from token 16 on in the order of its weighted types. A tool that wrote
// another count would shift the colour and speed lines of every node.
TEST(MapSource, NodeLinesCarryAsManyNumbersAsTheGameReadsWithTheWeightsInItsOrder)
{
    for (int n = 1; n <= 8; ++n)
    {
        SCOPED_TRACE("land " + std::to_string(n));
        const std::string path = TestSupport::SourceDir() + "/tools/maptool/lands/land" + std::to_string(n) + ".txt";
        maptool::Land land;
        std::string error;
        // Fatal, unlike the check in the test before: the node lines compared below come from this
        // land.
        ASSERT_TRUE(maptool::ReadLand(path, land, error)) << error;
        std::istringstream lines(maptool::MapDataText(land));
        std::string line;
        // The two lines before the first node are skipped; from then on line and node advance
        // together.
        std::getline(lines, line);
        std::getline(lines, line);
        for (const maptool::Node& node : land.nodes)
        {
            ASSERT_TRUE(std::getline(lines, line));
            // Cut at the opening quote, so that a digit in the title is not taken for one more
            // number.
            std::istringstream numbers(line.substr(0, line.find('"')));
            std::vector<int> values;
            // Extraction fails at the end of the text or at the first thing that is no number, so
            // a stray word shows up as a count that is too low.
            for (int v; numbers >> v;)
                values.push_back(v);
            // Fatal, because the weights are then read by index and a short list would be read
            // past its end.
            ASSERT_EQ(static_cast<int>(values.size()), MapFile::NUMBER_COUNT) << line;
            for (int k = 0; k < Powerups::WEIGHT_COUNT; ++k)
                EXPECT_EQ(values[16 + k], node.powerups[k]) << "weight " << k << " of node " << node.number;
        }
    }

    // A settings line with one weight more or less than the game's is refused.
    std::string weights = "0";
    // The string starts with one zero, so the loop begins at 1 and the result holds exactly
    // WEIGHT_COUNT zeros.
    for (int k = 1; k < Powerups::WEIGHT_COUNT; ++k)
        weights += ",0";
    const std::string count = std::to_string(Powerups::WEIGHT_COUNT);
    const std::string body = START + LEVEL + BOSS + "link 1 2\nlink 2 3\n";
    // The right count passes first, which shows that the refusals below come from the count and
    // not from the rest of the line.
    EXPECT_EQ(Fault(HEAD + "settings 0 " + weights + " 0,0,0 0,0,0,0\n" + body), "");
    // One weight too many, then one too few: substr(2) drops the leading "0,".
    for (const std::string& other : {weights + ",0", weights.substr(2)})
        EXPECT_NE(Fault(HEAD + "settings 0 " + other + " 0,0,0 0,0,0,0\n" + body).find(count + " power-up weights"),
                  std::string::npos)
            << other;
}

// Each case changes a passing source in one place and looks for a part of the message. Faults met
// while reading are placed by file and line, such as "land.txt:10"; faults found by the check name
// the node, some with its line as well.
TEST(MapSource, FaultsAreRefusedWithFileAndPlace)
{
    const std::string good = HEAD + START + LEVEL + BOSS + "link 1 2\nlink 2 3\n";
    ASSERT_EQ(Fault(good), "");
    const struct
    {
        const char* fault;
        std::string text;
        // Searched for anywhere in the error, so a case can pin just the line, as ":6:" does, and
        // leave the wording open.
        const char* message;
    } cases[] = {
        {"unknown line", good + "river 1 2\n", "land.txt:10: unknown or malformed line"},
        {"unknown type", HEAD + START + "node 2 dragon 300 100 5 4 3 5 0 0 10 1 2000 \"L\"\n" + BOSS, ":6: unknown node type dragon"},
        {"no title", HEAD + START + "node 2 classic 300 100 5 4 3 5 0 0 10 1 2000\n" + BOSS, ":6:"},
        {"open title", HEAD + START + "node 2 classic 300 100 5 4 3 5 0 0 10 1 2000 \"L\n" + BOSS, "closing quote"},
        {"numbered out of order", HEAD + START + BOSS + LEVEL + "link 1 2\nlink 2 3\n", "node 2 (line 6): numbered 3"},
        {"off the screens", HEAD + START + "node 2 classic 300 900 5 4 3 5 0 0 10 1 2000 \"L\"\n" + BOSS + "link 1 2\nlink 2 3\n",
         "is on no screen"},
        {"two starts", HEAD + START + "node 2 start 300 100 -1 -1 -1 -1 0 0 0 -1 -1 \"S\"\n" + BOSS + "link 1 2\nlink 2 3\n",
         "2 start and 1 boss"},
        {"unreachable", HEAD + START + LEVEL + BOSS + "link 1 2\n", "node 3: not reachable"},
        {"through the shop", HEAD + START + "node 2 shop 300 100 -1 -1 -1 -1 0 0 0 -1 -1 \"Shop\"\n" + BOSS +
                                 "link 1 2\nlink 2 3\n", "node 3: not reachable"},
        {"link to nowhere", good + "link 3 4\n", "names no other node"},
        {"linked twice", good + "link 2 1\n", "linked twice"},
        {"CR", HEAD + START + LEVEL + BOSS + "link 1 2\r\n", "CR in the source"},
        {"covers for no node", good + "ambient 4 1\n", "ambient covers for node 4"},
        {"too many covers", good + "ambient 2 27\n", "ambient: a node and 1 to 26 covers"},
        {"a pocket for no node", good + "pocket 0\n", "a pocket for node 0"},
    };
    for (const auto& c : cases)
    {
        const std::string error = Fault(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.fault << ": " << error;
    }
}

// A boss is its land's climax: the check refuses one that plays fewer lines
// than the land's longest level, counting -1 as the board's default of one
// line; puzzles, played by their moves, do not count.
TEST(MapSource, ABossShorterThanItsLandsLongestLevelIsRefused)
{
    // The boss is node 3 here, as nodes must be numbered in order: one level goes before it as
    // node 2, and a further one after it as node 4. The lines stand directly after the position,
    // and the lambda takes them as text.
    const auto boss = [](const std::string& lines) {
        return "node 3 boss 1500 300 " + lines + " 4 3 5 0 0 100 -1 -1 \"Boss\"\n";
    };
    // Only number, type and lines vary, so a refusal can be traced to the lines alone.
    const auto level = [](int number, const char* type, int lines) {
        return "node " + std::to_string(number) + " " + type + " 300 100 " + std::to_string(lines) +
               " 4 3 5 0 0 10 1 2000 \"Level\"\n";
    };
    // The path that Fault writes to. The comparison below relies on MakeScratchDir giving the same
    // directory for the same name.
    const std::string file = TestSupport::MakeScratchDir("maptool") + "/land.txt";
    // With a level of 5 lines, a boss of 5 or 6 passes and one of 4 is refused. A boss of -1
    // counts as 1: refused against a level of 2, but equal to a level that is itself -1. A level
    // of 7 placed after a boss of 6 is still found, so the whole land is compared and not only the
    // nodes before the boss. The puzzle's 9 does not outweigh the boss's 5.
    const struct
    {
        const char* what;
        std::string nodes;
        const char* message; // "" when the land passes
    } cases[] = {
        {"as long", level(2, "classic", 5) + boss("5"), ""},
        {"longer", level(2, "double-relapse", 5) + boss("6"), ""},
        {"one line short", level(2, "classic", 5) + boss("4"),
         ": land 2, node 3 (line 7): the boss's lines, 4, are fewer than the 5 of node 2, the land's longest level"},
        {"the default", level(2, "strategy", 2) + boss("-1"),
         "node 3 (line 7): the boss's lines, -1 (the board's 1), are fewer than the 2 of node 2"},
        {"the default against the default", level(2, "classic", -1) + boss("-1"), ""},
        {"the longest after the boss", level(2, "classic", 5) + boss("6") + level(4, "double-classic", 7),
         "the boss's lines, 6, are fewer than the 7 of node 4"},
        {"a puzzle", level(2, "classic", 5) + boss("5") + level(4, "puzzle", 9), ""},
    };
    for (const auto& c : cases)
    {
        // A fourth node needs its own link, or it would be refused as unreachable before its lines
        // mattered. Without a fourth node the same link would name a node that does not exist.
        const bool fourth = c.nodes.find("node 4 ") != std::string::npos;
        const std::string error = Fault(HEAD + START + c.nodes + "link 1 2\nlink 2 3\n" + (fourth ? "link 3 4\n" : ""));
        // A passing case must give no error at all; searching for an empty message would succeed
        // in any text.
        if (*c.message == '\0')
            EXPECT_EQ(error, "") << c.what;
        else
        {
            EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
            // rfind with position 0 can match only at the start, so this tests that the error
            // begins with the path.
            EXPECT_EQ(error.rfind(file, 0), 0u) << c.what << ": names the file first: " << error;
        }
    }
}

namespace
{
const std::string WORLD_HEAD = "world\nsea 000000 000000 000000 000000 000000\n";

// Writes island lines for consecutive lands from firstLand on, 200 apart and on one height: eight
// of them have their x at 100, 300 and so on up to 1500. The x follows the place in the list, not
// the land's number.
std::string Islands(int count, int firstLand = 1)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "island " + std::to_string(firstLand + i) + " jungle " + std::to_string(100 + 200 * i) +
                " 300 000000 000000 000000\n";
    return text;
}

// The counterpart of Fault for a world source, with the same results: empty for a pass, the
// message for a refusal, and a placeholder if the refusal gave none.
std::string WorldFault(const std::string& text)
{
    const std::string path = TestSupport::MakeScratchDir("maptool") + "/world.txt";
    std::ofstream(path) << text;
    maptool::World world;
    std::string error;
    if (maptool::ReadWorld(path, world, error) && maptool::CheckWorld(world, error))
        return std::string();
    return error.empty() ? "(no message)" : error;
}
} // namespace

TEST(MapSource, TheWorldJoinsConsecutiveLandsFromWhereTheAvatarStandsOnTheirButtons)
{
    const std::string path = TestSupport::SourceDir() + "/tools/maptool/lands/world.txt";
    maptool::World world;
    std::string error;
    // Fatal, like the count below it, because the islands are indexed while the lines are walked.
    ASSERT_TRUE(maptool::ReadWorld(path, world, error) && maptool::CheckWorld(world, error)) << error;
    ASSERT_EQ(world.islands.size(), 8u);
    const std::string text = maptool::WorldControlPointsText(world);
    std::istringstream lines(text);
    int count = 0;
    // The line at index count joins islands[count] to islands[count + 1], as lands are numbered
    // from 1 and the islands from 0. Eight islands give seven such lines.
    for (std::string line; std::getline(lines, line); ++count)
    {
        std::istringstream numbers(line);
        int a = 0, b = 0, x = 0, y = 0;
        numbers >> a >> b >> x >> y;
        EXPECT_EQ(a, count + 1);
        EXPECT_EQ(b, count + 2);
        EXPECT_EQ(x, world.islands[count].x);
        // A route starts where the avatar stands, which is below the centre of the button by a
        // fixed distance.
        EXPECT_EQ(y, world.islands[count].y + maptool::STAND_BELOW_BUTTON_CENTRE);
        std::vector<int> rest;
        // After the start come x and y pairs: the bends, if there are any, and last the end of the
        // route.
        for (int v; numbers >> v;)
            rest.push_back(v);
        // The end is read from the back because the number of bends varies. Without at least one
        // pair the index below would wrap around.
        ASSERT_GE(rest.size(), 2u);
        EXPECT_EQ(rest[rest.size() - 2], world.islands[count + 1].x) << "ends where the next land's avatar stands";
        EXPECT_EQ(rest.back(), world.islands[count + 1].y + maptool::STAND_BELOW_BUTTON_CENTRE);
    }
    EXPECT_EQ(count, 7);
    EXPECT_LE(text.size(), 4096u);

    // A bend written the other way round is walked in the route's order.
    const std::string reversed = WORLD_HEAD + Islands(8) + "bend 2 1 150,200 250,200\n";
    const std::string scratch = TestSupport::MakeScratchDir("maptool") + "/world.txt";
    std::ofstream(scratch) << reversed;
    ASSERT_TRUE(maptool::ReadWorld(scratch, world, error)) << error;
    // Island 1 lies at 100, 300 and the avatar stands 56 lower, hence 100 356. The bend was given
    // from land 2 to land 1 as 150,200 then 250,200, so the route from 1 to 2 takes 250 200 first.
    // The 300 after them is the x of island 2; the 32 characters end just behind it.
    EXPECT_EQ(maptool::WorldControlPointsText(world).substr(0, 32), "1 2 100 356 250 200 150 200 300 ");
}

TEST(MapSource, WorldFaultsAreRefusedWithFileAndPlace)
{
    // The plain world must pass, so that each refusal below is due to the case's own fault.
    ASSERT_EQ(WorldFault(WORLD_HEAD + Islands(8)), "");
    const struct
    {
        const char* fault;
        std::string text;
        const char* message;
    } cases[] = {
        {"no world line", "sea 000000 000000 000000 000000 000000\n" + Islands(8), "no world line"},
        {"seven islands", WORLD_HEAD + Islands(7), "7 islands, not 8"},
        {"out of order", WORLD_HEAD + Islands(1, 2) + Islands(7), "island 1 (line 3): for land 2"},
        {"unknown theme", WORLD_HEAD + "island 1 swamp 100 300 000000 000000 000000\n", ":3: unknown theme swamp"},
        {"off the picture", WORLD_HEAD + Islands(7) + "island 8 alien 2000 300 000000 000000 000000\n",
         "its button at (2000, 300) leaves the picture"},
        {"a bend across lands", WORLD_HEAD + Islands(8) + "bend 2 4 10,10\n", "two consecutive lands"},
        {"bad colour", "world\nsea 00000 000000 000000 000000 000000\n", ":2: colours are RRGGBB"},
    };
    for (const auto& c : cases)
    {
        const std::string error = WorldFault(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.fault << ": " << error;
    }
}
