/*
 * Tests polygon geometry, spline sampling, path smoothing, reading vertices from properties, and
 * the nearest point on a segment of no length. Path builds a polygon from literal coordinates and
 * ExpectAt compares one vertex, so expected values stay readable. Within a test the same polygon
 * is often edited in steps, so later expectations depend on the order of the earlier edits.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "math/Math.h"
#include "math/Matrix3x3.h"
#include "math/PolygonF.h"
#include "math/Quad.h"

using namespace TZ2;

namespace
{
PolygonF Path(std::initializer_list<Point_t<float>> points, bool closed)
{
    PolygonF p;
    for (const Point_t<float>& point : points)
        p.Add(VertexPoint(point));
    p.SetClosed(closed);
    return p;
}

// Reads vertex i without a bounds check, so where the count is in doubt the tests assert it first.
// The tolerance absorbs float rounding from transforms and splines.
void ExpectAt(const PolygonF& p, int i, float x, float y)
{
    EXPECT_NEAR(p.GetPoints()[i].x, x, 1e-4f) << "vertex " << i;
    EXPECT_NEAR(p.GetPoints()[i].y, y, 1e-4f) << "vertex " << i;
}
} // namespace

TEST(PolygonF, IndicesLinesAndPerimeter)
{
    PolygonF square = Path({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    EXPECT_EQ(square.GetIdx(-1), -1) << "callers add the count first";
    EXPECT_EQ(square.GetIdx(5), 1);
    EXPECT_EQ(square.GetIdx(-1 + 4), 3);
    EXPECT_EQ(square.GetLineCount(), 4);
    // Four sides of 10 make 40. Opening the path drops the side from (0, 10) back to the start,
    // which leaves three lines and 30.
    EXPECT_FLOAT_EQ(square.GetPerimeter(), 40);
    square.SetClosed(false);
    EXPECT_EQ(square.GetLineCount(), 3);
    EXPECT_FLOAT_EQ(square.GetPerimeter(), 30);
    EXPECT_EQ(PolygonF().GetPoints().capacity(), 8);

    // Index 5 wraps to vertex 1 in a polygon of four, so (10, 0) becomes (12, 0) and the bounds
    // grow to a width of 12.
    square.At(5).x = 12;
    EXPECT_EQ(square.GetBoundingRect(), Rectangle_t<float>(0, 0, 12, 10));
    square.Insert(1, VertexPoint(5, -5));
    // After the insertion index 4 holds (0, 10); erasing it leaves (0, 0), (5, -5), (12, 0), (10,
    // 10).
    square.Erase(square.GetPoints(false).begin() + 4);
    ASSERT_EQ(square.GetCount(), 4);
    ExpectAt(square, 1, 5, -5);
    ExpectAt(square, 2, 12, 0);
    ExpectAt(square, 3, 10, 10);
    // Vertex 3 is (10, 10). Were it read only after the others had moved up, index 3 would give
    // (12, 0) instead.
    square.Insert(0, square.GetPoints()[3]); // a vertex of its own
    ExpectAt(square, 0, 10, 10);
    square.Erase(0);
    ExpectAt(square, 0, 0, 0);
}

TEST(PolygonF, ShapeTestsAndBounds)
{
    const PolygonF empty;
    EXPECT_EQ(empty.GetBoundingRect(), Rectangle_t<float>());

    PolygonF rect(Rectangle_t<float>(10, 20, 30, 40));
    EXPECT_TRUE(rect.IsClosed());
    EXPECT_TRUE(rect.IsRectangle());
    EXPECT_TRUE(rect.Contains(Point_t<float>(10, 20)));
    // The rectangle spans x from 10 to 10 + 30 = 40. Its top left corner counts as inside, its
    // right edge does not.
    EXPECT_FALSE(rect.Contains(Point_t<float>(40, 20)));

    // A pentagon: convex, no rectangle, containment by its edges.
    PolygonF pentagon = Path({{5, 0}, {10, 4}, {8, 10}, {2, 10}, {0, 4}}, true);
    EXPECT_FALSE(pentagon.IsRectangle());
    EXPECT_TRUE(pentagon.IsConvex());
    EXPECT_TRUE(pentagon.Contains(Point_t<float>(5, 5)));
    // The point is within the bounding box but beyond the edge from (0, 4) to (5, 0), so a test of
    // the bounds alone would wrongly accept it.
    EXPECT_FALSE(pentagon.Contains(Point_t<float>(0.5f, 0.5f)));
    EXPECT_TRUE(pentagon.Contains(Point_t<float>(5, 0)));

    // Reversed, it fails the winding-sensitive test.
    pentagon.Reverse();
    EXPECT_FALSE(pentagon.IsConvex());
    pentagon.Reverse();

    // A mirror keeps it convex by turning the order round.
    Matrix3x3 mirror;
    // This negates y. Transform also reverses the vertices, so the former last one, (0, 4), comes
    // first as (0, -4) and (5, 0) ends up last.
    mirror.m11 = -1;
    pentagon.Transform(mirror);
    EXPECT_TRUE(pentagon.IsConvex());
    ExpectAt(pentagon, 0, 0, -4);
    ExpectAt(pentagon, 4, 5, 0);
    EXPECT_EQ(pentagon.GetBoundingRect(), Rectangle_t<float>(0, -10, 10, 10));
    pentagon.Translate(Point_t<float>(1, 1));
    EXPECT_EQ(pentagon.GetBoundingRect(), Rectangle_t<float>(1, -9, 10, 10));

    // Concave: the test says so; fewer than three vertices count as convex.
    EXPECT_FALSE(Path({{0, 0}, {10, 0}, {5, 2}, {10, 10}, {0, 10}}, true).IsConvex());
    EXPECT_TRUE(Path({{0, 0}, {10, 0}}, false).IsConvex());
    EXPECT_FALSE(Path({{0, 0}, {10, 0}, {10, 10}}, true).IsRectangle());

    const PolygonF fromQuad(Quad(Rectangle_t<float>(0, 0, 4, 2)));
    EXPECT_EQ(fromQuad.GetCount(), 4);
    EXPECT_TRUE(fromQuad.IsRectangle());
}

TEST(ComputeSpline, SamplesGoToTheFrontInReverseOrder)
{
    TZVector<float> list;
    list.push_back(42);
    // With flat tangents the curve is 3t² - 2t³, which gives 0.84375 at t = 0.75. The samples run
    // from t = 1 down to 0 and push the existing 42 to the back.
    ComputeSpline(0, 1, 0, 0, 4, list);
    const float expected[] = {1, 0.84375f, 0.5f, 0.15625f, 0, 42};
    ASSERT_EQ(list.size(), 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(list[k], expected[k]) << k;

    list.clear();
    ComputeSpline(0, 1, 0, 0, 3, list);
    ASSERT_EQ(list.size(), 4);
    // Three steps put this sample at t = 2/3: 12/9 - 16/27 = 20/27.
    EXPECT_FLOAT_EQ(list[1], 20.0f / 27);
    EXPECT_FLOAT_EQ(list[2], 7.0f / 27);

    // Tangents: H(t) = t for p 0..1 with unit tangents.
    list.clear();
    ComputeSpline(0, 1, 1, 1, 2, list);
    EXPECT_FLOAT_EQ(list[1], 0.5f);

    list.clear();
    // Zero steps still give one sample, the start value.
    ComputeSpline(3, 7, 0, 0, 0, list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0], 3);
}

TEST(SmoothenPolygon, OpenPathKeepsItsCornersAndClampsItsEnds)
{
    const PolygonF path = Path({{0, 0}, {10, 0}, {10, 10}}, false);
    PolygonF smooth;
    Math::SmoothenPolygon(path, smooth, 4, true);
    // Two segments of four steps share their middle corner: 2 * 4 + 1 = 9 points, with the corners
    // at 0, 4 and 8.
    ASSERT_EQ(smooth.GetCount(), 9);
    EXPECT_FALSE(smooth.IsClosed());
    ExpectAt(smooth, 0, 0, 0);
    ExpectAt(smooth, 4, 10, 0);
    ExpectAt(smooth, 8, 10, 10);
    // First segment in x: p 0 to 10, tangents 0 (clamped) and 10 - 0, so
    // H(t) = -10t³ + 20t² and H(0.25) = 1.09375.
    EXPECT_FLOAT_EQ(smooth.GetPoints()[1].x, 1.09375f);
    EXPECT_EQ(smooth.GetPoints()[2].color, Color::White);

    // In place, and without clamping the ends move differently.
    PolygonF inPlace = path;
    Math::SmoothenPolygon(inPlace, 4, false);
    ASSERT_EQ(inPlace.GetCount(), 9);
    // Only the clamping flag differs between the two calls, so the changed y comes from the
    // tangent at the open end.
    EXPECT_NE(inPlace.GetPoints()[1].y, smooth.GetPoints()[1].y);

    // Corner vertices keep their properties.
    PolygonF coloured = path;
    coloured.At(1).color = Color::Red;
    Math::SmoothenPolygon(coloured, 2, true);
    ASSERT_EQ(coloured.GetCount(), 5);
    EXPECT_EQ(coloured.GetPoints()[2].color, Color::Red);
}

TEST(SmoothenPolygon, ClosedPolygonLeavesItsClosingSegmentStraight)
{
    const PolygonF square = Path({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    PolygonF smooth;
    Math::SmoothenPolygon(square, smooth, 3, false);
    // Three smoothed segments of two inner points each; none back to the start.
    ASSERT_EQ(smooth.GetCount(), 4 + 3 * 2);
    EXPECT_TRUE(smooth.IsClosed());
    ExpectAt(smooth, 0, 0, 0);
    ExpectAt(smooth, 3, 10, 0);
    ExpectAt(smooth, 6, 10, 10);
    ExpectAt(smooth, 9, 0, 10);

    // A part of the path, and indices outside it, which are kept inside.
    Math::SmoothenPolygon(square, smooth, 1, 2, 3, false);
    // The range from vertex 1 to vertex 2 is one segment: three steps and four points, both
    // corners included.
    ASSERT_EQ(smooth.GetCount(), 4);
    ExpectAt(smooth, 0, 10, 0);
    ExpectAt(smooth, 3, 10, 10);
    PolygonF open = square;
    open.SetClosed(false);
    Math::SmoothenPolygon(open, smooth, -3, 99, 2, true);
    // The indices -3 and 99 become 0 and 3, so three segments of two steps give 3 * 2 + 1 = 7
    // points.
    EXPECT_EQ(smooth.GetCount(), 7);
    Math::SmoothenPolygon(open, smooth, 99, -3, 2, true);
    EXPECT_GT(smooth.GetCount(), 0);

    PolygonF none;
    Math::SmoothenPolygon(none, smooth, 4, true);
    // The output still held points from the call before, so an empty source has to clear it.
    EXPECT_EQ(smooth.GetCount(), 0);
}

TEST(PolygonF, ReadsVerticesFromAPropertyVector)
{
    PropertyVector path("path");
    for (int k = 0; k < 5; ++k)
    {
        std::shared_ptr<PropertyNode> node = path.InsertNode("", "");
        // Squares for y make the vertices (0, 0), (10, 1), (20, 4) and so on, so a swapped axis or
        // a wrong order shows.
        node->InsertValue(new PropertyValue("x", k * 10, true));
        node->InsertValue(new PropertyValue("y", k * k, true));
        node->InsertValue(new PropertyValue("v", "Float", "0.5"));
    }
    const PolygonF polygon(&path);
    ASSERT_EQ(polygon.GetCount(), 5);
    for (int k = 0; k < 5; ++k)
    {
        ExpectAt(polygon, k, k * 10.0f, k * k * 1.0f);
        EXPECT_EQ(polygon.GetPoints()[k].v, 0.5f);
    }
    EXPECT_TRUE(polygon.IsClosed());

    PropertyNode rect("box", "");
    rect.InsertValue(new PropertyValue("width", "4", true));
    rect.InsertValue(new PropertyValue("height", "2", true));
    const PolygonF fromNode(&rect);
    ASSERT_EQ(fromNode.GetCount(), 4);
    // A node with only a width and a height becomes a rectangle at the origin, whose vertex 2 is
    // the corner opposite the start.
    ExpectAt(fromNode, 2, 4, 2);

    EXPECT_EQ(PolygonF(static_cast<const AbstractProperty*>(nullptr)).GetCount(), 0);
}

TEST(MathFindNearestPoint, ASegmentWithoutLengthIsItsStart)
{
    Point_t<float> out(9, 9);
    EXPECT_EQ(Math::FindNearestPoint(Point_t<float>(5, 5), Point_t<float>(1, 2), Point_t<float>(1, 2), &out), 0);
    EXPECT_EQ(out, Point_t<float>(1, 2));
    Point_t<float> a(3, 4);
    // The output is also both ends of the segment, so writing the result must not disturb the
    // input.
    EXPECT_EQ(Math::FindNearestPoint(Point_t<float>(5, 5), a, a, &a), 0);
    EXPECT_EQ(a, Point_t<float>(3, 4));
}
