// The land map's travel rules on plain numbers: what a click means, the
// shortest way over completed nodes against the slow search it replaces,
// which challenge a node starts and which notice a return code asks for.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/LandTravelRules.h"

using namespace LandTravel;

namespace
{
// One-letter aliases keep the state tables below readable as rows. They are plain ints because the
// graph's states are compared and stored as ints.
const int L = NODE_LOCKED, U = NODE_UNLOCKED, C = NODE_COMPLETED;

// A small land, links as the connection lines number them (own number first):
//   1 -> 2 -> 3 -> 4 (unlocked) -> 7 (unlocked, only behind 4)
//             3 -> 5 (locked) -> 6 (unlocked, only behind 5)
//   1 -> 8 (unlocked), and 8 does not list 1 back.
Graph SmallLand()
{
    // Row k belongs to node number k + 1, while the tests and the search use zero-based indices,
    // so number 4 here is index 3 in the cases below. The last row holds only its own number,
    // which makes the link from 1 to 8 one-way.
    const std::vector<std::vector<int>> numbers = {
        {1, 2, 8}, {2, 1, 3}, {3, 2, 4, 5}, {4, 3, 7}, {5, 3, 6}, {6, 5}, {7, 4}, {8},
    };
    Graph land;
    // The conversion subtracts one from each number and keeps a node's link to itself, which is
    // what later lets a node be reached from itself.
    land.links = LinksOf(numbers, 8);
    land.states = {C, C, C, U, L, U, U, U};
    return land;
}

// The search as it was first written: every simple path whose inner nodes
// are completed, the shortest kept.
bool ReferenceFindPath(const std::vector<std::vector<int>>& lines, const std::vector<int>& states, int from, int to,
                       std::vector<int>& path, std::vector<int>& best, bool found)
{
    const int count = static_cast<int>(lines.size());
    // The node pushed here stays on the path when the call returns; the caller that descended into
    // it takes it off again.
    path.push_back(from);
    for (int v : lines[from])
    {
        const int n = v - 1;
        // Stray numbers must be skipped before states[n] is read, or the index would run outside
        // the vector.
        if (n < 0 || n >= count)
            continue;
        // The target is tested before the check for nodes already on the path, so from == to
        // succeeds through the node's own number and gives a path such as {2, 2}. It may be merely
        // unlocked, unlike the nodes passed on the way.
        if (n == to && (states[n] == U || states[n] == C))
        {
            path.push_back(to);
            // Strictly shorter, so among equally short ways the first one met stays.
            if (best.empty() || path.size() < best.size())
                best = path;
            path.pop_back();
            // Leaving the row early loses nothing: a way through any remaining link would be
            // longer than this direct step.
            return true;
        }
        // Refusing nodes already on the path keeps the ways simple and ends the recursion on lands
        // with loops.
        if (states[n] == C && std::find(path.begin(), path.end(), n) == path.end())
        {
            // The flag goes in by value and comes back only as the result, so a success from an
            // earlier link is carried through later branches that find nothing.
            const bool deeper = ReferenceFindPath(lines, states, n, to, path, best, found);
            path.erase(std::find(path.begin(), path.end(), n));
            if (deeper)
                found = true;
        }
    }
    return found;
}
} // namespace

TEST(LandTravelRules, AClickLaunchesWalksTeleportsOrDoesNothing)
{
    const Graph land = SmallLand();
    struct Case
    {
        const char* what;
        int current, target;
        bool walking, complete;
        eClick expected;
    };
    // Current and target are zero-based indices. For example 0 to 3 passes 1 and 2, both
    // completed, and is no direct link, so it teleports; 2 to 6 would have to pass 3, which is
    // only unlocked, so nothing happens. In the walking rows, current is the node the walk started
    // from.
    const Case cases[] = {
        {"own node, standing", 1, 1, false, false, CLICK_LAUNCH},
        {"own unlocked node, standing", 3, 3, false, false, CLICK_LAUNCH},
        {"a locked node", 2, 4, false, false, CLICK_NOTHING},
        {"an unlocked neighbour", 2, 3, false, false, CLICK_WALK},
        {"a completed neighbour", 0, 1, false, false, CLICK_WALK},
        {"back to a completed neighbour", 2, 1, false, false, CLICK_WALK},
        {"three steps over completed nodes", 0, 3, false, false, CLICK_TELEPORT},
        {"two steps back to the start", 2, 0, false, false, CLICK_TELEPORT},
        {"only behind an unlocked, not completed node", 2, 6, false, false, CLICK_NOTHING},
        {"only behind a locked node", 0, 5, false, false, CLICK_NOTHING},
        {"listed on the own line only", 0, 7, false, false, CLICK_WALK},
        {"the way back is not listed", 7, 0, false, false, CLICK_NOTHING},
        {"walking: reachable from the walk's start", 0, 3, true, false, CLICK_TELEPORT_FROM_WALK},
        {"walking: the walk's start itself", 0, 0, true, false, CLICK_TELEPORT_FROM_WALK},
        {"walking: the walk's target", 0, 1, true, false, CLICK_TELEPORT_FROM_WALK},
        {"walking: unreachable", 0, 6, true, false, CLICK_NOTHING},
        {"the land is complete", 1, 1, false, true, CLICK_NOTHING},
        {"the avatar stands nowhere yet", -1, 1, false, false, CLICK_NOTHING},
        {"a node off the land", 1, 8, false, false, CLICK_NOTHING},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideClick(land, c.current, c.target, c.walking, c.complete), c.expected) << c.what;
}

TEST(LandTravelRules, TheShortestWayHoldsBothEndsAndOnlyCompletedNodesBetween)
{
    Graph land = SmallLand();
    std::vector<int> path;
    ASSERT_TRUE(ShortestPath(land, 0, 3, path));
    EXPECT_EQ(path, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_TRUE(ShortestPath(land, 2, 2, path)) << "the own number reaches the own node";
    EXPECT_EQ(path, (std::vector<int>{2, 2}));
    EXPECT_FALSE(ShortestPath(land, 0, 3, path, {1})) << "an avoided node is never passed";

    // A node whose unlock animation has not yet set its state counts as locked.
    land.states[3] = L;
    // A marker value shows that a failed search leaves the caller's vector alone instead of
    // clearing it.
    path = {42};
    EXPECT_FALSE(ShortestPath(land, 2, 3, path));
    EXPECT_EQ(path, (std::vector<int>{42})) << "untouched";

    // Numbers outside 1..N are no links.
    EXPECT_EQ(LinksOf({{1, 0, 3, 9, -2, 2}}, 3), (std::vector<std::vector<int>>{{0, 2, 1}}));
}

// The breadth-first search finds what the every-path search found, and as
// short, on many small random lands with loops, one-way links, stray
// numbers and every state.
TEST(LandTravelRules, TheBreadthFirstSearchAgreesWithTheEveryPathSearch)
{
    // The fixed seed makes a reported round repeatable. Plain remainders are used because the
    // standard fixes this generator's numbers but not the results of its distributions.
    std::mt19937 random(20261219);
    // C fills three of the six places, so about half the nodes can be passed and longer ways turn
    // up.
    const int stateChoices[] = {L, U, C, C, C, 2};
    int found = 0;
    for (int round = 0; round < 3000; ++round)
    {
        // Two to nine nodes: the number of simple paths grows steeply with size, and the slow
        // search has to stay affordable.
        const int count = 2 + static_cast<int>(random() % 8);
        std::vector<std::vector<int>> lines(count);
        std::vector<int> states(count);
        for (int k = 0; k < count; ++k)
        {
            // Mostly the own number first, as the files have it.
            if (random() % 5 != 0)
                lines[k].push_back(k + 1);
            const int links = static_cast<int>(random() % 5);
            // The remainder runs from 0 to count + 1, so both ends produce a number that is no
            // node. Duplicates and the own number can also appear.
            for (int i = 0; i < links; ++i)
                lines[k].push_back(static_cast<int>(random() % (count + 2)));
            states[k] = stateChoices[random() % 6];
        }
        // Both ends may coincide, and the start may have any state, since the reference never
        // looks at it.
        const int from = static_cast<int>(random() % count), to = static_cast<int>(random() % count);

        std::vector<int> path, best;
        const bool expected = ReferenceFindPath(lines, states, from, to, path, best, false);
        Graph land;
        land.links = LinksOf(lines, count);
        land.states = states;
        std::vector<int> way;
        const bool got = ShortestPath(land, from, to, way);
        ASSERT_EQ(got, expected) << "round " << round;
        if (!got)
            continue;
        ++found;
        // Only lengths are compared, because several ways can be equally short. A found best has
        // at least two entries, so stopping on a mismatch also guarantees that front and back
        // below have something to read.
        ASSERT_EQ(way.size(), best.size()) << "round " << round;
        EXPECT_EQ(way.front(), from);
        EXPECT_EQ(way.back(), to);
        // Both ends are left out: the target may be just unlocked and the start anything. A
        // two-entry way has no inner nodes, and the loop does not run.
        for (size_t i = 1; i + 1 < way.size(); ++i)
            EXPECT_EQ(states[way[i]], C) << "round " << round;
    }
    // Without this floor the test could pass on rounds where both searches merely agree that there
    // is no way.
    EXPECT_GT(found, 300) << "the rounds reach their targets often enough to count";
}

TEST(LandTravelRules, EachNodeTypeLaunchesItsChallenge)
{
    struct Case
    {
        int type;
        eLaunchKind kind;
        const char* scene;
        const char* section;
        int mode;
    };
    const Case cases[] = {
        {0, LAUNCH_PLAY, "SCENE_GAME_CLASSIC", "scenegameclassic", 0},
        {1, LAUNCH_PLAY, "SCENE_GAME_RELAPSE", "scenegamerelapse", 1},
        {2, LAUNCH_PLAY, "SCENE_GAME_STRATEGY", "scenegamestrategy", 2},
        {3, LAUNCH_PLAY, "SCENE_GAME_PUZZLE", "scenegamepuzzle", 3},
        {4, LAUNCH_NONE, nullptr, nullptr, -1},
        {5, LAUNCH_PLAY, "SCENE_GAME_DOUBLE_CLASSIC", "scenegamedoubleclassic", 21},
        {6, LAUNCH_PLAY, "SCENE_GAME_DOUBLE_RELAPSE", "scenegamedoublerelapse", 22},
        {7, LAUNCH_PLAY, "SCENE_GAME_DOUBLE_STRATEGY", "scenegamedoublestrategy", 23},
        {8, LAUNCH_BOSS, "SCENE_GAME_MOON_BOSS", "scenegamemoonboss", 0},
        {9, LAUNCH_SHOP, "SCENE_SHOP", "sceneshop", -1},
        {10, LAUNCH_CASINO, "SCENE_CASINO", "scenecasino", -1},
        {11, LAUNCH_NONE, nullptr, nullptr, -1},
        {12, LAUNCH_NONE, nullptr, nullptr, -1},
        {-1, LAUNCH_NONE, nullptr, nullptr, -1},
    };
    for (const Case& c : cases)
    {
        // Land 6 matters only to the boss row, type 8, which therefore expects the sixth boss of
        // the list below.
        const Launch launch = LaunchOf(c.type, 6);
        EXPECT_EQ(launch.kind, c.kind) << c.type;
        // A std::string must not be built from a null pointer, so null becomes empty text on both
        // sides; the comparison is then by content, not by address.
        EXPECT_EQ(launch.scene ? std::string(launch.scene) : "", c.scene ? std::string(c.scene) : "") << c.type;
        EXPECT_EQ(launch.section ? std::string(launch.section) : "", c.section ? std::string(c.section) : "")
            << c.type;
        EXPECT_EQ(static_cast<int>(launch.mode), c.mode) << c.type;
    }

    // The order is the rule here: entry land - 1 belongs to that land, and the loop needs an entry
    // for every land up to BOSS_LANDS.
    const std::pair<const char*, const char*> bosses[] = {
        {"SCENE_GAME_BLOCKODILE_BOSS", "scenegameblockodileboss"},
        {"SCENE_GAME_BLOCKTOPUS_BOSS", "scenegameblocktopusboss"},
        {"SCENE_GAME_CITY_BOSS", "scenegamecityboss"},
        {"SCENE_GAME_ABOMBINABLESNOWMAN_BOSS", "scenegameabombinablesnowmanboss"},
        {"SCENE_GAME_BLOCKWIDOW_BOSS", "scenegameblockwidowboss"},
        {"SCENE_GAME_MOON_BOSS", "scenegamemoonboss"},
        {"SCENE_GAME_WATER_BOSS", "scenegamewaterboss"},
        {"SCENE_GAME_ALIEN_BOSS", "scenegamealienboss"},
    };
    for (int land = 1; land <= BOSS_LANDS; ++land)
    {
        const Launch boss = LaunchOf(8, land);
        EXPECT_EQ(boss.kind, LAUNCH_BOSS) << land;
        EXPECT_EQ(std::string(boss.scene), bosses[land - 1].first) << land;
        EXPECT_EQ(std::string(boss.section), bosses[land - 1].second) << land;
        EXPECT_EQ(static_cast<int>(boss.mode), 0) << land;
    }
    // The values just outside both ends of the range, plus a negative one, must give no launch
    // rather than an entry beside the table.
    for (int land : {0, 9, -1})
        EXPECT_EQ(LaunchOf(8, land).kind, LAUNCH_NONE) << "a boss outside the lands, land " << land;
}

TEST(LandTravelRules, EachReturnCodeNamesItsNotice)
{
    struct Case
    {
        int code;
        eNotice kind;
        int mode;
    };
    // The modes use the same numbers as the launch table above: code 6 announces mode 22, which
    // node type 6 starts. Codes 3 and 4 lie between valid ones and still give no notice.
    const Case cases[] = {
        {0, NOTICE_NONE, -1},       {1, NOTICE_COSTUME, -1},    {2, NOTICE_BOSS_DEFEAT, -1},
        {3, NOTICE_NONE, -1},       {4, NOTICE_NONE, -1},       {5, NOTICE_QUICK_PLAY, 1},
        {6, NOTICE_QUICK_PLAY, 22}, {7, NOTICE_QUICK_PLAY, 2},  {8, NOTICE_QUICK_PLAY, 23},
        {9, NOTICE_NONE, -1},       {-1, NOTICE_NONE, -1},
    };
    for (const Case& c : cases)
    {
        const Notice notice = NoticeOf(c.code);
        EXPECT_EQ(notice.kind, c.kind) << c.code;
        EXPECT_EQ(static_cast<int>(notice.mode), c.mode) << c.code;
    }
}
