// The avatar's paths: the control-point reader and the path table it fills,
// and the path step that walks them and can stop half-way.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SmartPtr.h"
#include "main/AvatarSprite.h"
#include "main/ControlPoints.h"
#include "math/PolygonF.h"
#include "modifiers/ModifierLocationPartialPolygonicPath.h"
#include "sprite/Sprite.h"

using namespace TZ2;

namespace
{
typedef Point_t<float> P;

std::vector<ControlPoints::Segment> Parse(const std::string& text)
{
    return ControlPoints::Parse(text.data(), text.size(), "test");
}

std::vector<P> PointsOf(const PolygonF& path)
{
    std::vector<P> points;
    for (const VertexPoint& v : path.GetPoints())
        points.push_back(P(v.x, v.y));
    return points;
}

struct Table
{
    Table()
    {
        for (auto& row : paths)
            for (auto& path : row)
                path = std::make_shared<PolygonF>();
    }
    ControlPoints::PathTable paths;
};

std::shared_ptr<PolygonF> PathOf(const std::vector<P>& points)
{
    auto path = std::make_shared<PolygonF>();
    for (const P& p : points)
        path->Add(VertexPoint(p.x, p.y));
    path->SetClosed(false);
    return path;
}
} // namespace

TEST(ControlPoints, ALineFillsItsPathAndTheReverseShiftedToWhereTheFigureStands)
{
    EXPECT_EQ(ControlPoints::FileName(0), "mapdata/controlpoints0-guide.dat");
    EXPECT_EQ(ControlPoints::FileName(8), "mapdata/controlpoints8-guide.dat");

    Table table;
    // A figure 40 wide and 60 high: its top-left corner at (x - 20, y - 71).
    ControlPoints::AddPaths(Parse("3 7 100 200 150 250 300 260\n"), 40.0f, 60.0f, table.paths);
    EXPECT_EQ(PointsOf(*table.paths[2][6]), (std::vector<P>{P(80, 129), P(130, 179), P(280, 189)}));
    EXPECT_EQ(PointsOf(*table.paths[6][2]), (std::vector<P>{P(280, 189), P(130, 179), P(80, 129)}));
    EXPECT_EQ(table.paths[2][6]->GetPoints()[0].color.packed, 0xFFFFFFFFu) << "white";
    EXPECT_EQ(table.paths[2][6]->GetPoints()[0].u, 0.0f);
    EXPECT_EQ(table.paths[3][7]->GetCount(), 0) << "numbers from 1, indices from 0";

    // The same pair on a second line adds its points in each direction.
    ControlPoints::AddPaths(Parse("7 3 1 11\n"), 40.0f, 60.0f, table.paths);
    EXPECT_EQ(table.paths[6][2]->GetCount(), 4);
    EXPECT_EQ(PointsOf(*table.paths[6][2]).back(), P(-19, -60));
    EXPECT_EQ(PointsOf(*table.paths[2][6]).front(), P(-19, -60));
    EXPECT_EQ(PointsOf(*table.paths[2][6])[1], P(80, 129));
}

TEST(ControlPoints, LineEndsSpacesAndTheLastLineFeedReadAlike)
{
    const std::string plain = "1 2 10 20 30 40\n2 3 30 40 50 60\n";
    const std::vector<std::string> variants = {
        "1 2 10 20 30 40\r\n2 3 30 40 50 60\r\n",
        "1  2 10   20 30 40\n  2 3 30 40 50 60   \n",
        "1 2 10 20 30 40\n2 3 30 40 50 60",
        "1 2 10 20 30 40\n\n\n2 3 30 40 50 60\n",
    };
    const auto expected = Parse(plain);
    ASSERT_EQ(expected.size(), 2u);
    for (const std::string& text : variants)
    {
        SCOPED_TRACE(text);
        const auto read = Parse(text);
        ASSERT_EQ(read.size(), expected.size());
        for (size_t i = 0; i < read.size(); ++i)
        {
            EXPECT_EQ(read[i].from, expected[i].from);
            EXPECT_EQ(read[i].to, expected[i].to);
            EXPECT_EQ(read[i].points, expected[i].points);
        }
    }
}

TEST(ControlPoints, LinesOutsideTheFormatAreSkippedAndTheRestRead)
{
    struct Case
    {
        const char* text;
        int from, to;
        size_t points;
    };
    const Case cases[] = {
        {"0 2 1 1\n", -1, -1, 0},          // node 0 does not exist
        {"1 51 1 1\n", -1, -1, 0},         // beyond the 50 by 50 table
        {"7\n", -1, -1, 0},                // one number
        {"\r\n", -1, -1, 0},               // empty after the clean-up
        {"50 1 5 6 7\n", 49, 0, 1},        // an odd last coordinate is dropped
        {"4 5\n", 3, 4, 0},                // a pair without points
        {"04 +5x 1.5 2.5\n", 3, 4, 1},     // numbers read by their leading digits
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto read = Parse(std::string(c.text) + "2 3 9 9\n");
        ASSERT_EQ(read.size(), c.from < 0 ? 1u : 2u) << "the good line after it is read";
        EXPECT_EQ(read.back().from, 1);
        if (c.from < 0)
            continue;
        EXPECT_EQ(read[0].from, c.from);
        EXPECT_EQ(read[0].to, c.to);
        EXPECT_EQ(read[0].points.size(), c.points);
    }
    EXPECT_EQ(Parse("1 2 1.5 2.5\n")[0].points[0], P(1.5f, 2.5f));
}

TEST(ControlPoints, OnlyTheFirst4096BytesCountAndACutLineIsDropped)
{
    std::string text;
    int lines = 0;
    while (text.size() < ControlPoints::NODES * 100)
    {
        text += "1 2 " + std::to_string(lines) + " 0\n";
        ++lines;
    }
    const auto read = Parse(text);
    // Whole lines within the limit; the one the limit cuts is lost whole.
    int whole = 0;
    size_t end = 0;
    for (std::string::size_type at = text.find('\n'); at != std::string::npos && at < 4096; at = text.find('\n', at + 1))
    {
        ++whole;
        end = at;
    }
    ASSERT_LT(end, 4096u);
    EXPECT_EQ(static_cast<int>(read.size()), whole);
    EXPECT_EQ(read.back().points[0].x, whole - 1);
}

// The path step: eased by distance along an open path, ended early it stays,
// at its time it stands on the end.
TEST(PartialPolygonicPath, WalksByDistanceAndStopsWhereItIsWhenEndedEarly)
{
    // Two legs: 100 right, then 50 down; 150 long.
    const std::vector<P> legs = {P(0, 0), P(100, 0), P(100, 50)};
    struct Case
    {
        int distribution;
        int at;  // ms of 1000
        P where;
    };
    const Case cases[] = {
        {0, 500, P(75, 0)},            // linear: half of 150
        {1, 500, P(75, 0)},            // easeInOut is symmetric
        {1, 250, P(23.4375f, 0)},      // the engine's easeInOut gives 0.15625 at a quarter
        {2, 500, P(37.5f, 0)},         // easeIn: a quarter
        {3, 500, P(100, 12.5f)},       // easeOut: three quarters, round the corner
        {42, 500, P(75, 0)},           // unknown kinds are linear
        {1, 1000, P(100, 50)},         // at its time on the end
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.distribution) + " at " + std::to_string(c.at));
        SmartPtr<Sprite> walker(new Sprite());
        auto step = std::make_shared<ModifierLocationPartialPolygonicPath>(
            PathOf(legs), 1000, 1, static_cast<eDistribution>(c.distribution), 0);
        step->SetClient(walker.get());
        EXPECT_FLOAT_EQ(step->GetDelta(), 150.0f);
        for (int t = 0; t < c.at; t += 50)
            step->Tick(50);
        EXPECT_NEAR(walker->GetX(), c.where.x, 0.01f);
        EXPECT_NEAR(walker->GetY(), c.where.y, 0.01f);
        EXPECT_EQ(step->IsEnded(), c.at >= 1000);
    }

    // Ended before its time: the walker stays half-way, not on the end.
    SmartPtr<Sprite> walker(new Sprite());
    auto step = std::make_shared<ModifierLocationPartialPolygonicPath>(PathOf(legs), 1000, 1,
                                                                       DISTRIBUTION_LINEAR, 0);
    step->SetClient(walker.get());
    step->Tick(400);
    step->EndModifier();
    EXPECT_TRUE(step->IsEnded());
    EXPECT_FLOAT_EQ(walker->GetX(), 60.0f);
    EXPECT_FLOAT_EQ(walker->GetY(), 0.0f);
    EXPECT_FLOAT_EQ(step->GetFraction(), 1.0f) << "its timing ends as any step's does";

    // Without length (a single point) it ends at once on that point.
    SmartPtr<Sprite> still(new Sprite(5.0f, 5.0f, 0.0f, 0.0f));
    auto point = std::make_shared<ModifierLocationPartialPolygonicPath>(PathOf({P(30, 40)}), 0, 1,
                                                                        DISTRIBUTION_EASE_IN_OUT, 0);
    point->SetClient(still.get());
    point->Tick(20);
    EXPECT_TRUE(point->IsEnded());
    EXPECT_EQ(still->GetLocation(), P(30, 40));
}

TEST(PartialPolygonicPath, ARunThatEndsDoesNotRewindToTheStart)
{
    SmartPtr<Sprite> walker(new Sprite());
    auto step = std::make_shared<ModifierLocationPartialPolygonicPath>(PathOf({P(0, 0), P(100, 0)}), 100, 2,
                                                                       DISTRIBUTION_LINEAR, 0);
    step->SetClient(walker.get());
    step->Tick(60);
    step->Tick(40);
    EXPECT_FALSE(step->IsEnded());
    EXPECT_FLOAT_EQ(walker->GetX(), 60.0f);
    // The second run's first half lies behind where the walk stands: it stays.
    step->Tick(50);
    EXPECT_FLOAT_EQ(walker->GetX(), 60.0f);
    EXPECT_NEAR(step->GetDistanceDone(), 60.0, 1e-4) << "the walked distance is kept";
}

// A walk's duration and wobble count follow the path's length and the map.
TEST(AvatarWalkModel, DurationAndStepsFollowLengthAndMap)
{
    struct Case
    {
        std::vector<P> points;
        bool world;
        int duration;
        int steps;  // the wobbles and the settle step
    };
    const Case cases[] = {
        {{P(0, 0), P(240, 0)}, false, 2000, 13},
        {{P(0, 0), P(240, 0)}, true, 960, 6},
        {{P(0, 0), P(144, 0), P(144, 96)}, false, 2000, 13},  // bends count by their legs
        {{P(0, 0), P(100, 0)}, false, 833, 5},                // cut toward zero
        {{P(0, 0), P(17, 0)}, false, 141, 0},                 // shorter than a step: only the settle
        {{P(30, 40)}, false, 0, 0},                           // a single point
        {{}, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.points.size()) + " points, " + (c.world ? "world" : "land"));
        const auto path = PathOf(c.points);
        const int duration = AvatarSprite::WalkDuration(*path, c.world);
        EXPECT_EQ(duration, c.duration);
        EXPECT_EQ(AvatarSprite::WalkSteps(duration), c.steps);
    }
}
