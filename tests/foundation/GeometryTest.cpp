/*
 * Checks edge cases of the math helpers, points, rectangles, regions, anchors and 3D vectors. Many
 * tests walk a table of inputs and expected results, so a new edge case is often just one more
 * row. EXPECT_EQ stands where a result must match exactly, EXPECT_FLOAT_EQ or EXPECT_NEAR where
 * rounding error is tolerated. The tests build their own values and only read shared globals such
 * as g_EmptyRegionF, so they do not depend on their order.
 */
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "math/AnchorPoint.h"
#include "math/Math.h"
#include "math/MathConstants.h"
#include "math/Rectangle.h"
#include "math/Region.h"
#include "math/Vector3DF.h"

using namespace TZ2;

TEST(MathMod, FlooredModuloTakesTheSignOfTheDivisor)
{
    struct IntCase
    {
        int a, b, expected;
    };
    // The % operator cuts toward zero, so -1 % 5 is -1 and the divisor has to be added to reach 4.
    // A zero remainder must stay as it is: -10 mod 5 is 0, not 5. INT_MIN % -1 overflows in plain
    // C++, so that pair cannot simply be passed on to the operator. For INT_MAX and -10 the
    // remainder is 7, and 7 - 10 = -3.
    const IntCase ints[] = {{-1, 5, 4}, {1, -5, -4}, {10, 5, 0}, {7, 5, 2}, {-7, -5, -2}, {-10, 5, 0},
                            {INT_MIN, -1, 0}, {INT_MIN, 10, 2}, {INT_MAX, -10, -3}};
    for (const IntCase& c : ints)
        EXPECT_EQ(Math::Mod(c.a, c.b), c.expected) << c.a << " mod " << c.b;

    struct FloatCase
    {
        float a, b, expected;
    };
    const FloatCase floats[] = {{-7.5f, 5, 2.5f}, {7.5f, -5, -2.5f}, {3, -5, -2}, {7.5f, 5, 2.5f},
                                {-7.5f, -5, -2.5f}, {10, 5, 0}, {-10, 5, 0}};
    for (const FloatCase& c : floats)
        EXPECT_FLOAT_EQ(Math::Mod(c.a, c.b), c.expected) << c.a << " mod " << c.b;

    // NaN compares unequal even to itself, so this case cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(Math::Mod(1.0f, 0.0f)));
}

TEST(MathDistance, OverloadsAgreeAndIntTruncates)
{
    EXPECT_DOUBLE_EQ(Math::CalcDistance(0.0, 0.0, 3.0, 4.0), 5.0);
    EXPECT_FLOAT_EQ(Math::CalcDistance(1.0f, 1.0f, 4.0f, 5.0f), 5.0f);
    EXPECT_EQ(Math::CalcDistance(0, 0, 3, 3), 4);  // sqrt(18) = 4.24
    EXPECT_EQ(Math::CalcDistance(-100000, 0, 100000, 0), 200000) << "squares beyond 32 bits";
    // Each axis differs by 4294967295, which makes the length about 6.07e9. The result stops at
    // INT_MAX, because converting a floating-point value that an int cannot hold is undefined.
    EXPECT_EQ(Math::CalcDistance(INT_MIN, INT_MIN, INT_MAX, INT_MAX), INT_MAX) << "too far for an int";
}

TEST(MathPoints, AverageNormalAndNearestPoint)
{
    // The last argument is the weight of the second point: 10 + 0.25 * (20 - 10) = 12.5 for y.
    const Point_t<float> mid = Math::Average(Point_t<float>(0, 10), Point_t<float>(10, 20), 0.25f);
    EXPECT_EQ(mid, Point_t<float>(2.5f, 12.5f));

    float nx = 0, ny = 0;
    // The segment is 10 long, yet its normal comes back with length 1.
    Math::CalcNormal(0, 0, 10, 0, nx, ny);
    EXPECT_FLOAT_EQ(nx, 0);
    EXPECT_FLOAT_EQ(ny, 1);

    const Point_t<float> a(0, 0), b(10, 0);
    struct Case
    {
        Point_t<float> p;
        float result;
        Point_t<float> nearest;
    };
    // The sign of the result tells where p lies along the segment: negative before a, positive
    // beyond b, zero between them. For (-2, 3) it is -2 * 10 + 3 * 0 = -20, for (13, -1) it is -(3
    // * -10 + -1 * 0) = 30.
    const Case cases[] = {
        {{-2, 3}, -20, a},     // before a: (p - a).(b - a)
        {{13, -1}, 30, b},     // beyond b: -(p - b).(a - b)
        {{4, 5}, 0, {4, 0}},   // between: the foot of the perpendicular
        {{0, 7}, 0, a},        // exactly above a
    };
    for (const Case& c : cases)
    {
        // Starts away from every expected point, so a call that leaves it unwritten fails.
        Point_t<float> out(99, 99);
        EXPECT_FLOAT_EQ(Math::FindNearestPoint(c.p, a, b, &out), c.result);
        EXPECT_FLOAT_EQ(out.x, c.nearest.x);
        EXPECT_FLOAT_EQ(out.y, c.nearest.y);
        EXPECT_FLOAT_EQ(Math::FindNearestPoint(c.p, a, b), c.result) << "without an out point";
    }
}

TEST(MathMotion, AcceleratesBrakesAndSnapsToTheTarget)
{
    // From rest toward 100: accelerate, limited by the top speed.
    float position = 0, speed = 0;
    // The first argument is in milliseconds, and speed and position are updated in place. In 0.1 s
    // the speed grows by 200 * 0.1 = 20, and the new speed then moves the position by 20 * 0.1 =
    // 2.
    Math::CalculateNewSpeedAndPosition(100, position, 100, speed, 50, 200, 100, false);
    EXPECT_FLOAT_EQ(speed, 20);
    EXPECT_FLOAT_EQ(position, 2);
    // A whole second would add 200 to the speed, but it is held at 50, so the position becomes 2 +
    // 50 = 52.
    Math::CalculateNewSpeedAndPosition(1000, position, 100, speed, 50, 200, 100, false);
    EXPECT_FLOAT_EQ(speed, 50);
    EXPECT_FLOAT_EQ(position, 52);

    // Braking distance 50*50/(2*100) = 12.5 exceeds the 10 left: slow down.
    position = 90, speed = 50;
    // The speed drops by 100 * 0.1 = 10 before the move: 90 + 40 * 0.1 = 94.
    Math::CalculateNewSpeedAndPosition(100, position, 100, speed, 50, 200, 100, false);
    EXPECT_FLOAT_EQ(speed, 40);
    EXPECT_FLOAT_EQ(position, 94);

    // Passing the target stops on it.
    position = 99, speed = 40;
    // Even braked to 30, the step would be 3 long with only 0.5 left to go.
    Math::CalculateNewSpeedAndPosition(100, position, 99.5f, speed, 50, 200, 100, false);
    EXPECT_FLOAT_EQ(position, 99.5f);
    EXPECT_FLOAT_EQ(speed, 0);

    // A target behind moves only when both ways are allowed.
    position = 10, speed = 0;
    Math::CalculateNewSpeedAndPosition(100, position, 0, speed, 50, 200, 100, false);
    EXPECT_FLOAT_EQ(position, 10);
    EXPECT_FLOAT_EQ(speed, 0);
    Math::CalculateNewSpeedAndPosition(100, position, 0, speed, 50, 200, 100, true);
    EXPECT_FLOAT_EQ(speed, -20);
    EXPECT_FLOAT_EQ(position, 8);
}

TEST(Point, RoundDownAndNormalize)
{
    Point_t<float> p(1.7f, -1.2f);
    // Rounds toward minus infinity: cutting off the fraction would turn -1.2 into -1.
    p.RoundDown();
    EXPECT_EQ(p, Point_t<float>(1, -2));

    Point_t<float> v(3, 4);
    // The argument is the wanted length: (3, 4) has length 5, so both parts are doubled.
    const Point_t<float> n = v.GetNormalized(10);
    EXPECT_EQ(v, Point_t<float>(3, 4)) << "GetNormalized leaves the point";
    EXPECT_FLOAT_EQ(n.x, 6);
    EXPECT_FLOAT_EQ(n.y, 8);
    EXPECT_EQ(&v.Normalize(1), &v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    Point_t<float> zero(0, 0);
    // A zero length cannot be divided by; a NaN in the result would fail this comparison.
    EXPECT_EQ(zero.Normalize(10), Point_t<float>(0, 0));
}

TEST(Rectangle, EdgesHonourNegativeSizes)
{
    // With a negative width x is the right edge, so 30 and -10 span 20 to 30.
    Rectangle_t<int> r(30, 0, -10, 5);
    EXPECT_EQ(r.GetMinX(), 20);
    EXPECT_EQ(r.GetMaxX(), 30);
    // The edge setters move x and leave the width alone: a left edge of 0 needs x = 0 + 10.
    r.SetMinX(0);
    EXPECT_EQ(r.x, 10) << "the span 0..10 keeps its direction";
    r.SetMaxX(50);
    EXPECT_EQ(r.x, 50);

    Rectangle_t<float> f(0, 8, 4, -6);
    // The height is -6, so y is the larger edge and becomes 1 + 6 = 7.
    f.SetMinY(1);
    EXPECT_FLOAT_EQ(f.y, 7);
    f.SetMaxY(1);
    EXPECT_FLOAT_EQ(f.y, 1);
    f.SetMinY(2);
    // The positive height makes y the smaller edge again, so the next setter has to arrive at 10 -
    // 6 = 4.
    f.SetHeight(6);
    f.SetMaxY(10);
    EXPECT_FLOAT_EQ(f.y, 4);
}

TEST(Rectangle, IntersectReportsNoOverlapThroughItsSize)
{
    struct Case
    {
        Rectangle_t<int> a, b, expected;
    };
    // The result runs from the larger left edge to the smaller right edge. In the first row that
    // is from 20 to min(10, 25) = 10, a width of -10. Callers have to look at the size: negative
    // means apart, zero means only touching.
    const Case cases[] = {
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, -10, -10}},
        {{0, 0, 10, 10}, {5, -5, 10, 10}, {5, 0, 5, 5}},
        {{10, 10, -10, -10}, {5, -5, 10, 10}, {5, 0, 5, 5}},  // same box as above, given from its far corner
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},       // touching edges: zero width
    };
    for (const Case& c : cases)
    {
        Rectangle_t<int> out;
        Rectangle_t<int>::Intersect(c.a, c.b, out);
        EXPECT_EQ(out, c.expected);
    }

    // The result may overwrite an argument.
    Rectangle_t<float> a(0, 0, 10, 10);
    // All edges must be read before the output is written. If a.x became 2.5 first, the right edge
    // of a would read as 12.5 and the width would come out as 10 instead of 7.5.
    Rectangle_t<float>::Intersect(a, Rectangle_t<float>(2.5f, 2.5f, 20, 1), a);
    EXPECT_EQ(a, Rectangle_t<float>(2.5f, 2.5f, 7.5f, 1));
}

TEST(Region, EmptyRegionsGrowToTheFirstPoint)
{
    // The limits are inverted on purpose, so the first point wins each min and max and no separate
    // "is empty" flag is needed. The float version uses -FLT_MAX because FLT_MIN is the smallest
    // positive normal value, not the lowest one.
    EXPECT_EQ(g_EmptyRegionI, Region_t<int>(INT_MAX, INT_MAX, INT_MIN, INT_MIN));
    EXPECT_EQ(g_EmptyRegionF, Region_t<float>(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX));
    EXPECT_GT(g_EmptyRegionF.left, g_EmptyRegionF.right);

    Region_t<float> region = g_EmptyRegionF;
    const float px = -3, py = 7;
    region = Region_t<float>(std::min(region.left, px), std::min(region.top, py), std::max(region.right, px),
                             std::max(region.bottom, py));
    EXPECT_EQ(region, Region_t<float>(-3, 7, -3, 7));

    Region_t<int> r;
    r.SetLeft(1).SetTop(2).SetRight(3).SetBottom(4);
    EXPECT_EQ(r, Region_t<int>(1, 2, 3, 4));
}

TEST(AnchorPoint, KeywordTableFollowsTheTypes)
{
    const char* expected[] = {"topleft", "top",        "topright", "left",        "center",
                              "right",   "bottomleft", "bottom",   "bottomright"};
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(g_AnchorKeywords[i], expected[i]);
    // The null after the nine names marks the end for code that walks the table without a count.
    EXPECT_EQ(g_AnchorKeywords[9], nullptr);
}

TEST(AnchorPoint, AlignmentPlacesNamedTypesAndRoundsDown)
{
    struct Case
    {
        eAnchorPoint type;
        Point_t<float> expected;
    };
    // The middle of a 33 by 21 box is (16.5, 10.5), which the constructor rounds down to (16, 10).
    const Case cases[] = {
        {ANCHOR_TOP_LEFT, {0, 0}},    {ANCHOR_TOP, {16, 0}},     {ANCHOR_TOP_RIGHT, {33, 0}},
        {ANCHOR_LEFT, {0, 10}},       {ANCHOR_CENTER, {16, 10}}, {ANCHOR_RIGHT, {33, 10}},
        {ANCHOR_BOTTOM_LEFT, {0, 21}}, {ANCHOR_BOTTOM, {16, 21}}, {ANCHOR_BOTTOM_RIGHT, {33, 21}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnchorPoint(c.type, 33, 21).point, c.expected) << "type " << c.type;

    // Rounding is on by default and the constructor already aligns, so the flag is cleared first
    // and the real size given afterwards.
    AnchorPoint exact(ANCHOR_CENTER, 0, 0);
    exact.roundDown = false;
    exact.AlignToAnchorType(33, 21);
    EXPECT_EQ(exact.point, Point_t<float>(16.5f, 10.5f));

    // A free point is neither moved nor rounded.
    AnchorPoint free(3.7f, 4.2f);
    EXPECT_EQ(free.type, ANCHOR_FREE);
    EXPECT_TRUE(free.roundDown);
    free.AlignToAnchorType(100, 100);
    free.RoundDownCoordinates();
    EXPECT_EQ(free.point, Point_t<float>(3.7f, 4.2f));

    const AnchorPoint fromPoint(Point_t<float>(1.5f, 2.5f));
    EXPECT_EQ(fromPoint.type, ANCHOR_FREE);
    EXPECT_EQ(fromPoint.point, Point_t<float>(1.5f, 2.5f));
}

TEST(AnchorPoint, EqualityComparesPointsOfFreeAnchorsOnly)
{
    EXPECT_NE(AnchorPoint(1, 2), AnchorPoint(1, 3));
    EXPECT_EQ(AnchorPoint(1, 2), AnchorPoint(1, 2));
    // The points differ, (5, 5) against (25, 25), but for named anchors the type alone decides.
    EXPECT_EQ(AnchorPoint(ANCHOR_CENTER, 10, 10), AnchorPoint(ANCHOR_CENTER, 50, 50));

    AnchorPoint noRounding(ANCHOR_CENTER, 10, 10);
    noRounding.roundDown = false;
    EXPECT_EQ(noRounding, AnchorPoint(ANCHOR_CENTER, 10, 10)) << "roundDown is not compared";
    EXPECT_NE(AnchorPoint(ANCHOR_CENTER, 10, 10), AnchorPoint(ANCHOR_TOP, 10, 10));

    AnchorPoint free(5, 5);
    AnchorPoint named(ANCHOR_TOP_LEFT, 0, 0);
    // Gives the named anchor the same point as the free one, so only the type is left to tell them
    // apart.
    named.point = Point_t<float>(5, 5);
    EXPECT_NE(free, named);
}

TEST(Vector3DF, LengthsAndNormalization)
{
    Vector3DF v(2, 3, 6);
    EXPECT_FLOAT_EQ(v.Length(), 7);
    EXPECT_FLOAT_EQ(v.Length2D(), std::sqrt(13.0f));
    EXPECT_FLOAT_EQ(Vector3DF(3, 4, 0).Module2D(Vector3DF(3, 4, 9)), 5);

    Vector3DF n;
    // Returns the length from before the division and writes the unit vector to n, leaving v as it
    // was.
    EXPECT_FLOAT_EQ(v.NormalizeTo(n), 7);
    EXPECT_EQ(v, Vector3DF(2, 3, 6));
    EXPECT_NEAR(n.Length(), 1, 1e-6);

    Vector3DF zero;
    EXPECT_EQ(zero.Normalize(), 0);
    EXPECT_EQ(zero, Vector3DF::zeroVector);
}

TEST(Vector3DF, DecomposeAndParallel)
{
    Vector3DF parallel, perpendicular;
    // The object is the axis and the argument is what gets split. The axis length cancels out: the
    // dot product is 15, 15 / 25 = 0.6, and 0.6 * 5 = 3 along z.
    Vector3DF(0, 0, 5).Decompose(Vector3DF(1, 2, 3), parallel, perpendicular);
    EXPECT_EQ(parallel, Vector3DF(0, 0, 3));
    EXPECT_EQ(perpendicular, Vector3DF(1, 2, 0));

    // Opposite directions count as parallel. The test has a tolerance: a slope of 0.01 passes, 0.1
    // does not.
    EXPECT_TRUE(Vector3DF(1, 2, 3).IsParallelTo(Vector3DF(-2, -4, -6)));
    EXPECT_TRUE(Vector3DF(1, 0, 0).IsParallelTo(Vector3DF(1, 0.01f, 0)));
    EXPECT_FALSE(Vector3DF(1, 0, 0).IsParallelTo(Vector3DF(1, 0.1f, 0)));
}

TEST(Vector3DF, ExtremeComponentsTieToTheEarlierAxis)
{
    struct Case
    {
        Vector3DF v;
        float max;
        eAxis maxAxis;
        float min;
        eAxis minAxis;
    };
    // Sizes are compared without their sign, and only a strictly larger or smaller one replaces an
    // earlier axis: (2, -2, 2) gives X both times.
    const Case cases[] = {
        {{1, -3, 2}, 3, AXIS_Y, 1, AXIS_X},
        {{2, -2, 2}, 2, AXIS_X, 2, AXIS_X},
        {{0, 5, -5}, 5, AXIS_Y, 0, AXIS_X},
        {{4, 1, 1}, 4, AXIS_X, 1, AXIS_Y},
    };
    for (const Case& c : cases)
    {
        // No row expects AXIS_Z as the largest, so an axis the first call fails to write shows up.
        eAxis axis = AXIS_Z;
        EXPECT_EQ(c.v.GetMaxAbsComponent(axis), c.max);
        EXPECT_EQ(axis, c.maxAxis);
        EXPECT_EQ(c.v.GetMinAbsComponent(axis), c.min);
        EXPECT_EQ(axis, c.minAxis);
    }
}

TEST(Vector3DF, ArbitraryNormalIsPerpendicularAndNonZero)
{
    // The vectors along an axis matter most: swapping x and y works for (3, 2, 1) but gives a zero
    // vector for (0, 0, 1), so the parts to swap must depend on the input.
    const Vector3DF vectors[] = {{3, 2, 1}, {1, 3, 2}, {1, 1, 1}, {2, 1, 3}, {0, 0, 1},
                                 {0, 1, 0}, {1, 0, 0}, {-5, 0, 0}, {1, 2, 2}, {0, -4, 4}};
    for (const Vector3DF& v : vectors)
    {
        Vector3DF n;
        v.ArbitraryNormal(n);
        EXPECT_FLOAT_EQ(v.Dot(n), 0) << v.x << "," << v.y << "," << v.z;
        EXPECT_GT(n.Length(), 0) << v.x << "," << v.y << "," << v.z;
    }
    Vector3DF n;
    Vector3DF(3, 2, 1).ArbitraryNormal(n);
    // The result is not scaled to length 1, and 3 * 2 + 2 * -3 = 0 confirms the right angle.
    EXPECT_EQ(n, Vector3DF(2, -3, 0));
}
