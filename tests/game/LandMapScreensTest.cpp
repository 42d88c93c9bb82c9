// The screens of the lands and the one-screen scrolls between them, the
// hover zones of the scroll buttons and the views that bring a node in, as
// plain arithmetic; and the lands' nodes against their screens and views.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MapScreensCheck.h"
#include "scenes/LandMapScreens.h"

using namespace LandScreens;
using TZ2::Point_t;

namespace
{
// The view as the scene has it once a move to (x, y) settled.
View Settled(int land, float x, float y)
{
    View view;
    view.land = land;
    view.screens = ForLand(land);
    view.x = x;
    view.y = y;
    view.current = CoordinateOf(x, y);
    return view;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

typedef std::vector<Point_t<float>> Way;
} // namespace

TEST(LandScreens, EachLandHasItsShape)
{
    const struct
    {
        int land;
        const char* rows; // row by row, '#' for a screen
    } cases[] = {
        {1, "###......"}, {2, "##......."}, {3, "##.#....."}, {4, "#..#..#.."},  {5, "##.##...."},
        {6, ".#.##...."}, {7, "###......"}, {8, ".#.##.##."}, {0, "........."}, {9, "........."},
    };
    for (const auto& c : cases)
    {
        const Matrix m = ForLand(c.land);
        std::string shape;
        for (int row = 0; row < GRID; ++row)
            for (int column = 0; column < GRID; ++column)
                shape += m.Has(row, column) ? '#' : '.';
        EXPECT_EQ(shape, c.rows) << "land " << c.land;
        EXPECT_FALSE(m.Has(-1, 0) || m.Has(0, -1) || m.Has(3, 0) || m.Has(0, 3)) << "outside the grid is absent";
    }
}

TEST(LandScreens, TheScreenShownTruncatesTowardZero)
{
    const struct
    {
        float x, y;
        int column, row;
    } cases[] = {
        {0, 0, 0, 0},          {-1023.9f, -767.9f, 0, 0}, {-1024, -768, 1, 1}, {-1724, 0, 1, 0},
        {-2048, -1536, 2, 2},  {-1024.5f, 0, 1, 0},       {30, 40, 0, 0},      {-3072, -2304, 3, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoordinateOf(c.x, c.y), Point_t<int>(c.column, c.row)) << c.x << ", " << c.y;
}

// Land 1 is 2748 wide: right twice stops at -1724; left twice comes home.
TEST(LandScreens, LandOneScrollsToItsPartialThirdScreenAndBack)
{
    View view = Settled(1, 0, 0);
    EXPECT_FALSE(CanMoveLeft(view));
    ASSERT_TRUE(CanMoveRight(view));
    EXPECT_EQ(RightTarget(1, view.x), -1024);
    view = Settled(1, -1024, 0);
    ASSERT_TRUE(CanMoveRight(view));
    EXPECT_EQ(RightTarget(1, view.x), -1724) << "not -2048";
    view = Settled(1, -1724, 0);
    EXPECT_EQ(view.current, Point_t<int>(1, 0));
    EXPECT_FALSE(CanMoveRight(view)) << "the land ends here";
    ASSERT_TRUE(CanMoveLeft(view));
    EXPECT_EQ(LeftTarget(1, view.x), -1024);
    view = Settled(1, -1024, 0);
    ASSERT_TRUE(CanMoveLeft(view));
    EXPECT_EQ(LeftTarget(1, view.x), 0);
    EXPECT_FALSE(CanMoveUp(view) || CanMoveDown(view)) << "one row";
    // Land 7 has the same screens but a whole third one.
    EXPECT_EQ(RightTarget(7, -1024), -2048);
    EXPECT_FALSE(CanMoveRight(Settled(7, -2048, 0)));
}

TEST(LandScreens, ChecksFollowEachLandsShape)
{
    const struct
    {
        int land;
        float x, y;
        bool up, down, left, right;
    } cases[] = {
        // land, container at         up     down   left   right
        {3, 0, 0, false, true, false, true},        // L: the top-left screen
        {3, -1024, 0, false, false, true, false},   // screen (1,1) is absent
        {3, 0, -768, true, false, false, false},    // the foot of the L
        {6, 0, -768, false, false, false, true},    // screen (0,0) is absent
        {6, -1024, 0, false, true, false, false},   // the top, right only
        {6, -1024, -768, true, false, true, false}, //
        {8, -1024, 0, false, true, false, false},   //
        {8, 0, -768, false, true, false, true},     //
        {8, 0, -1536, true, false, false, true},    // the bottom row, two wide
        {8, -1024, -1536, true, false, true, false},
        {4, 0, -768, true, true, false, false}, //
        {4, 0, -1536, true, false, false, false},
        {5, -1024, -768, true, false, true, false},
        {2, 0, 0, false, false, false, true},
        {2, -1024, 0, false, false, true, false},
        {0, 0, 0, false, false, false, false}, // a land with no screens
    };
    for (const auto& c : cases)
    {
        const View view = Settled(c.land, c.x, c.y);
        EXPECT_EQ(CanMoveUp(view), c.up) << "land " << c.land << " at " << c.x << ", " << c.y;
        EXPECT_EQ(CanMoveDown(view), c.down) << "land " << c.land << " at " << c.x << ", " << c.y;
        EXPECT_EQ(CanMoveLeft(view), c.left) << "land " << c.land << " at " << c.x << ", " << c.y;
        EXPECT_EQ(CanMoveRight(view), c.right) << "land " << c.land << " at " << c.x << ", " << c.y;
    }
}

// Between screens (the map left mid-way by a follow), the checks look at
// both screens the view straddles; the recorded screen is the settled one.
TEST(LandScreens, ChecksBetweenScreensLookAtBothNeighbours)
{
    // Land 5 at x -500: down needs (1,0) and (1,1), both present.
    View view = Settled(5, -500, 0);
    EXPECT_TRUE(CanMoveDown(view));
    EXPECT_TRUE(CanMoveRight(view)) << "y aligned, x not: the next column";
    EXPECT_TRUE(CanMoveLeft(view)) << "y aligned, x not: always";
    // Land 3 at x -500: below (1,1) is absent.
    EXPECT_FALSE(CanMoveDown(Settled(3, -500, 0)));
    // Land 3 at y -360: right needs (0,1) and (1,1).
    view = Settled(3, 0, -360);
    EXPECT_FALSE(CanMoveRight(view));
    EXPECT_TRUE(CanMoveUp(view)) << "x aligned, y not: always";
    // Land 8 at (-276, -1050): up needs (0,0) and (0,1).
    view = Settled(8, -276, -1050);
    EXPECT_FALSE(CanMoveUp(view));
    // Before any move settled (the scene's start value) nothing is allowed.
    view = Settled(1, 0, 0);
    view.current = Point_t<int>(-1, -1);
    EXPECT_FALSE(CanMoveRight(view) || CanMoveLeft(view) || CanMoveUp(view) || CanMoveDown(view));
}

TEST(LandScreens, TargetsAreTheNextMultipleStrictlyBeyond)
{
    const struct
    {
        float from;
        int right, left, down, up;
    } cases[] = {
        {0, -1024, 1024, -768, 768},     {-1024, -2048, 0, -1536, -768}, {-500, -1024, 0, -768, 0},
        {-768, -1024, 0, -1536, 0},      {-1536, -2048, -1024, -2304, -768}, {-1.5f, -1024, 0, -768, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(RightTarget(2, c.from), c.right) << c.from;
        EXPECT_EQ(LeftTarget(2, c.from), c.left) << c.from;
        EXPECT_EQ(DownTarget(c.from), c.down) << c.from;
        EXPECT_EQ(UpTarget(c.from), c.up) << c.from;
    }
    // Land 1 from beyond its second screen goes back to it.
    EXPECT_EQ(LeftTarget(1, -1500), -1024);
    EXPECT_EQ(LeftTarget(1, -1024), 0);
    EXPECT_EQ(RightTarget(1, -1500), -1724);
}

TEST(LandScreens, HoverZonesAtTheirEdges)
{
    const struct
    {
        float x, y;
        eZone zone;
    } cases[] = {
        {10, 400, ZONE_LEFT},    {24.9f, 259, ZONE_LEFT},  {24, 509, ZONE_LEFT},   {25, 400, ZONE_NONE},
        {10, 258, ZONE_NONE},    {10, 510, ZONE_NONE},     {1000, 400, ZONE_RIGHT}, {999, 400, ZONE_NONE},
        {500, 10, ZONE_UP},      {387, 24, ZONE_UP},       {637, 0, ZONE_UP},      {386, 10, ZONE_NONE},
        {500, 744, ZONE_DOWN},   {500, 743, ZONE_NONE},    {46, 46, ZONE_INNER},   {45, 400, ZONE_NONE},
        {978.9f, 722, ZONE_INNER}, {979, 400, ZONE_NONE},  {500, 723, ZONE_NONE},  {10, 10, ZONE_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZoneOf(c.x, c.y), c.zone) << c.x << ", " << c.y;
}

TEST(LandScreens, OneRowAndOneColumnLandsCentreTheNode)
{
    const struct
    {
        int land;
        float px, py;
        float x, y;
    } cases[] = {
        {1, 512, 300, 0, 0},      // at the middle: the map stays at x 0
        {1, 300, 300, 0, 0},      //
        {1, 1500, 300, -988, 0},  //
        {1, 2600, 300, -1724, 0}, // no further than the land's end
        {2, 2000, 600, -1024, 0}, //
        {7, 2900, 100, -2048, 0}, //
        {7, 1800, 100, -1288, 0}, //
        {4, 900, 384, 0, 0},      //
        {4, 100, 1000, 0, -616},  //
        {4, 100, 2200, 0, -1536}, //
        {5, 1800, 1200, -1024, -768},
        {5, 700, 500, -188, -116},
        {9, 700, 500, 0, 0}, // no such land: the origin
    };
    for (const auto& c : cases)
    {
        const Way way = NewSceneLocation(c.land, Point_t<float>(c.px, c.py), 3, Point_t<float>(-77, -33));
        ASSERT_EQ(way.size(), 1u) << "land " << c.land;
        EXPECT_EQ(way.back(), Point_t<float>(c.x, c.y)) << "land " << c.land << " node at " << c.px << ", " << c.py;
    }
}

// Lands whose shape a straight scroll would cut put a corner first.
TEST(LandScreens, StoredViewsTakeTheCornerAroundMissingScreens)
{
    typedef Point_t<float> P;
    const struct
    {
        const char* what;
        int land, index;
        P from;
        Way way;
    } cases[] = {
        {"land 8: top node to the left column: down the right column, then left", 8, 20, P(-1024, 0),
         {P(-1024, -771), P(0, -771)}},
        {"land 8: and back: right, then up", 8, 0, P(0, -771), {P(-1024, -771), P(-1024, 0)}},
        {"land 8: within the bottom rows", 8, 30, P(0, -1536), {P(-1024, -1536)}},
        {"land 6: top screen to the left foot: down, then left", 6, 26, P(-1024, 0), {P(-1024, -768), P(0, -768)}},
        {"land 6: and back: right, then up", 6, 0, P(0, -768), {P(-1024, -768), P(-1024, 0)}},
        {"land 3: the foot to the right arm: up, then right", 3, 15, P(0, -768), {P(0, 0), P(-1024, 0)}},
        {"land 3: the right arm to the foot: left, then down", 3, 0, P(-1024, 0), {P(0, 0), P(0, -768)}},
        {"land 3: along the top row", 3, 10, P(-1024, 0), {P(0, 0)}},
        {"land 3: beyond the table: stays", 3, 20, P(-1024, 0), {P(-1024, 0)}},
        {"land 6: negative index: stays", 6, -1, P(-461, -768), {P(-461, -768)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewSceneLocation(c.land, P(1, 1), c.index, c.from), c.way) << c.what;
    EXPECT_EQ(StoredViewCount(3), 20);
    EXPECT_EQ(StoredViewCount(6), 31);
    EXPECT_EQ(StoredViewCount(8), 37);
    EXPECT_EQ(StoredViewCount(1), 0);
}

// The game's lands: every node on a screen, and in view where the land keeps views.
TEST(LandScreens, EveryNodeOfTheDataLiesOnItsLandsScreensAndInItsView)
{
    for (int land = 1; land <= 8; ++land)
    {
        const std::string name = std::string(QUARRIX_DATA_DIR) + "/" + MapFile::DataFileName(land);
        const std::string data = Read(name);
        ASSERT_FALSE(data.empty()) << name;
        for (const std::string& problem : MapScreensCheck::Problems(land, "data", data))
            ADD_FAILURE() << "land " << land << ": " << problem;
    }
}

TEST(LandScreens, TheCheckNamesANodeOffItsView)
{
    // Land 6's node 2 moved onto the missing top-left screen, and a node too many.
    std::string data = "header\nheader\n";
    const int places[][2] = {{1174, 334}, {200, 200}};
    for (int i = 0; i < 2; ++i)
    {
        data += std::to_string(i + 1) + " " + std::to_string(places[i][0]) + " " + std::to_string(places[i][1]);
        for (int k = 3; k < 33; ++k)
            data += " 0";
        data += " \"Node\"\n";
    }
    const std::vector<std::string> problems = MapScreensCheck::Problems(6, "data", data);
    const std::string all = ::testing::PrintToString(problems);
    EXPECT_NE(all.find("2 nodes, the land's views cover 31"), std::string::npos) << all;
    EXPECT_NE(all.find("data:4: node 2 at (200, 200) lies on no screen"), std::string::npos) << all;
    EXPECT_NE(all.find("data:4: node 2 at (200, 200) is outside its view (-1024, 0)"), std::string::npos) << all;
    EXPECT_EQ(all.find("node 1 "), std::string::npos) << all;
}
