/*
 * Pins the geometry types: vertices compared and copied by flags, quads with their containment,
 * winding and transforms, fans with their optional box, and the readers that build a quad from
 * property nodes or vectors. A quad lists its corners in a fixed winding, V0 to V3, and the tests
 * for rectangle and convexity depend on that order. It also stores its bounding box, which
 * Translate moves along and which access through at() makes stale, so the order of edits and
 * queries matters in several tests.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "io/PropertyVector.h"
#include "math/Fans.h"
#include "math/Matrix3x3.h"
#include "math/Quad.h"
#include "math/VertexPoint.h"

using namespace TZ2;

namespace
{
// Allows 1e-4 of difference, because rotated and normalised coordinates carry float rounding.
void ExpectPosition(const Point_t<float>& p, float x, float y, const char* what = "")
{
    EXPECT_NEAR(p.x, x, 1e-4f) << what;
    EXPECT_NEAR(p.y, y, 1e-4f) << what;
}

// Expects the corners in the order V0 to V3. Taking the array by reference fixes its size at four
// rows of two.
void ExpectCorners(const Quad& q, const float (&xy)[4][2])
{
    for (int k = 0; k < 4; ++k)
        ExpectPosition(q[k], xy[k][0], xy[k][1], k == 0 ? "V0" : k == 1 ? "V1" : k == 2 ? "V2" : "V3");
}

// Corners of the box at 10, 20 with size 30 by 40: 10 + 30 = 40 and 20 + 40 = 60.
const float kRect10_20_30_40[4][2] = {{10, 20}, {40, 20}, {40, 60}, {10, 60}};
} // namespace

TEST(VertexPoint, EqualsAndSetToWorkOnTheNamedPartsOnly)
{
    const VertexPoint a(1, 2, Color(0.5f, 0.1f, 0.2f, 0.3f), 0.25f, 0.75f);
    struct Case
    {
        VertexPoint b;
        PointFlags flags;
        bool equal;
    };
    // Positions and texture coordinates have a tolerance of about 0.001: 1.0009 equals 1, but
    // 1.002 does not unless the flags leave x out. Colours are stricter, as an alpha of 0.5001
    // already differs from 0.5.
    const Case cases[] = {
        {VertexPoint(1.0009f, 1.9991f, Color(0.5f, 0.1f, 0.2f, 0.3f), 0.2509f, 0.7491f), POINTPROPERTY_ALL, true},
        {VertexPoint(1.002f, 2, Color(0.5f, 0.1f, 0.2f, 0.3f), 0.25f, 0.75f), POINTPROPERTY_ALL, false},
        {VertexPoint(1.002f, 2, Color::White, 0, 0), POINTPROPERTY_Y, true},
        {VertexPoint(1, 2, Color::White, 0.25f, 0.75f), POINTPROPERTY_POSITION | POINTPROPERTY_UV, true},
        // The colour bit compares all four channels, the alpha bit alpha alone.
        {VertexPoint(1, 2, Color(0.4f, 0.1f, 0.2f, 0.3f), 0.25f, 0.75f), POINTPROPERTY_COLOR, false},
        {VertexPoint(1, 2, Color(0.5f, 0.9f, 0.9f, 0.9f), 0.25f, 0.75f), POINTPROPERTY_ALPHA, true},
        {VertexPoint(1, 2, Color(0.5001f, 0.1f, 0.2f, 0.3f), 0.25f, 0.75f), POINTPROPERTY_ALPHA, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a.Equals(c.b, c.flags), c.equal) << "flags " << c.flags.GetMask();

    VertexPoint target(9, 9, Color(0.2f, 0.9f, 0.9f, 0.9f), 9, 9);
    // In SetTo the colour bit leaves alpha alone, although in Equals it includes alpha. Copying
    // all four channels therefore takes the alpha bit as well.
    target.SetTo(a, POINTPROPERTY_X | POINTPROPERTY_COLOR | POINTPROPERTY_V);
    EXPECT_EQ(target.x, 1);
    EXPECT_EQ(target.y, 9);
    EXPECT_EQ(target.u, 9);
    EXPECT_EQ(target.v, 0.75f);
    EXPECT_EQ(target.color, Color(0.2f, 0.1f, 0.2f, 0.3f)) << "RGB copied, alpha kept";
    // The packed form must be rebuilt whenever a channel changes; here it joins the target's alpha
    // with the source's RGB.
    EXPECT_EQ(target.color.packed, Color::Pack(0.2f, 0.1f, 0.2f, 0.3f));
    target.SetTo(a, POINTPROPERTY_ALPHA);
    EXPECT_EQ(target.color.packed, a.color.packed);
}

TEST(VertexPoint, PointAssignmentTransformsAndDistances)
{
    VertexPoint v(1, 2, Color::Red, 0.5f, 0.5f);
    // Assigning a bare point resets everything else, so the red and the texture coordinates are
    // lost.
    v = Point_t<float>(3, 4);
    EXPECT_EQ(v.x, 3);
    EXPECT_EQ(v.y, 4);
    EXPECT_EQ(v.color, Color::White);
    EXPECT_EQ(v.u, 0);
    EXPECT_EQ(v.v, 0);

    v.u = 0.25f;
    v.v = 0.5f;
    // u is mirrored and scaled, (1 - 0.25) * 2 = 1.5; v is only scaled, 0.5 * 4 = 2.
    v.TransformUV(2, 4, true, false);
    EXPECT_FLOAT_EQ(v.u, 1.5f);
    EXPECT_FLOAT_EQ(v.v, 2.0f);
    v.u = 0.25f;
    v.v = 0.5f;
    // Maps into a part of the texture: u = 0.5 + 0.25 * 0.5 = 0.625. v is mirrored inside that
    // part, 0.25 + (1 - 0.5) * 0.5 = 0.5.
    v.TransformUV(Rectangle_t<float>(0.5f, 0.25f, 0.5f, 0.5f), false, true);
    EXPECT_FLOAT_EQ(v.u, 0.625f);
    EXPECT_FLOAT_EQ(v.v, 0.5f);

    Matrix3x3 m;
    m.MakeRotationZMatrix(static_cast<float>(M_PI / 2));
    // m02 shifts x after the rotation: (1, 0) turns to (0, 1) and then moves to (10, 1).
    m.m02 = 10;
    Point_t<float> p(1, 0);
    VertexPoint::Transform(p, m);
    ExpectPosition(p, 10, 1);

    const VertexPoint origin(0, 0);
    EXPECT_FLOAT_EQ(origin.DistanceTo(Point_t<float>(3, 4)), 5);
    EXPECT_FLOAT_EQ(origin.DistanceToSquared(Point_t<float>(3, 4)), 25);
    EXPECT_FLOAT_EQ(VertexPoint(5, 5).DistanceFromLine(Point_t<float>(0, 0), Point_t<float>(10, 0)), 5);
    // The line is x + y = 0, so the distance is 2 / sqrt(2) = sqrt(2).
    EXPECT_FLOAT_EQ(VertexPoint(0, 2).DistanceFromLine(Point_t<float>(-1, 1), Point_t<float>(1, -1)), std::sqrt(2.0f));
    // Coinciding line points: the distance to the point.
    EXPECT_FLOAT_EQ(VertexPoint(3, 4).DistanceFromLine(Point_t<float>(0, 0), Point_t<float>(0.0005f, 0)), 5);
}

TEST(Quad, FromRectangleIsAnAxisAlignedRectangleInTheStandardWinding)
{
    Quad q(Rectangle_t<float>(10, 20, 30, 40));
    ExpectCorners(q, kRect10_20_30_40);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(q[k].u, uv[k][0]);
        EXPECT_EQ(q[k].v, uv[k][1]);
    }
    EXPECT_TRUE(q.IsRectangle());
    EXPECT_TRUE(q.IsConvex());
    EXPECT_EQ(q.GetBoundingRect(), Rectangle_t<float>(10, 20, 30, 40));

    // A negative width gives the same corners; the stored box keeps its sign
    // until something makes it stale.
    Quad negative(Rectangle_t<float>(40, 20, -30, 40));
    ExpectCorners(negative, kRect10_20_30_40);
    EXPECT_EQ(negative.GetBoundingRect(), Rectangle_t<float>(40, 20, -30, 40));
    negative.Translate(Point_t<float>(5, 5));
    EXPECT_EQ(negative.GetBoundingRect(), Rectangle_t<float>(45, 25, -30, 40)) << "moved, not recomputed";
    // The result is ignored because asking for access is enough to make the box stale. The next
    // query rebuilds it from the corners, so x becomes 45 - 30 = 15 and the width positive.
    negative.at(0);
    EXPECT_EQ(negative.GetBoundingRect(), Rectangle_t<float>(15, 25, 30, 40));

    q.Translate(Point_t<float>(5, 5));
    EXPECT_EQ(q.GetBoundingRect(), Rectangle_t<float>(15, 25, 30, 40));
    EXPECT_TRUE(q.IsRectangle());

    // Colours survive a reset to the box.
    q.SetColorAndAlpha(Color::Red);
    q = Rectangle_t<float>(0, 0, 1, 1);
    EXPECT_EQ(q[2].color, Color::Red);
    EXPECT_EQ(q[2].x, 1);
}

TEST(Quad, ContainsUsesTheHalfOpenBoxThenTheEdges)
{
    const Quad rect(Rectangle_t<float>(10, 20, 30, 40));
    // A diamond: not a rectangle, so the edges decide within its box.
    const Quad diamond(VertexPoint(10, 0), VertexPoint(20, 10), VertexPoint(10, 20), VertexPoint(0, 10));
    struct Case
    {
        // A reference, so the quads have to outlive the table of cases.
        const Quad& q;
        Point_t<float> p;
        bool inside;
    };
    // The low sides of the box belong to it and the high sides do not: x = 10 is inside, x = 40
    // outside. For the diamond, (1, 1) and (19, 19) lie in its box but beyond an edge, while (5,
    // 5) lies exactly on an edge and counts as inside.
    const Case cases[] = {
        {rect, {10, 20}, true},     {rect, {40, 20}, false},  {rect, {39.9f, 59.9f}, true},
        {rect, {10, 60}, false},    {rect, {9.99f, 30}, false}, {diamond, {10, 10}, true},
        {diamond, {1, 1}, false},   {diamond, {5, 5}, true},   {diamond, {19, 19}, false},
        {diamond, {10, 0.5f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.q.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
}

TEST(Quad, MirrorTransformRestoresTheWinding)
{
    Quad q(Rectangle_t<float>(10, 20, 30, 40));
    const Quad before = q;
    Matrix3x3 mirror;
    // The other entries stay at identity, so x changes sign and y is kept.
    mirror.m00 = -1;
    q.Transform(mirror);
    // Order 0, 3, 2, 1 of the mirrored corners.
    const int order[4] = {0, 3, 2, 1};
    for (int k = 0; k < 4; ++k)
    {
        ExpectPosition(q[k], -before[order[k]].x, before[order[k]].y);
        EXPECT_EQ(q[k].u, before[order[k]].u);
    }
    EXPECT_TRUE(q.IsConvex());
    EXPECT_FALSE(q.IsRectangle()) << "V1 lies left of V0 now";
    // The old x range 10 to 40 becomes -40 to -10, hence a start of -40 and a width of 30.
    EXPECT_EQ(q.GetBoundingRect(), Rectangle_t<float>(-40, 20, 30, 40));

    // A plain rotation keeps the order.
    Quad turned(Rectangle_t<float>(0, 0, 10, 10));
    Matrix3x3 rotation;
    rotation.MakeRotationZMatrix(0.3f);
    turned.Transform(rotation);
    EXPECT_TRUE(turned.IsConvex());
    // u going from 0 to 1 shows that V1 and V3 were not swapped; after a swap V1 would have u = 0.
    EXPECT_EQ(turned[0].u, 0);
    EXPECT_EQ(turned[1].u, 1);
    EXPECT_FALSE(turned.IsRectangle());

    // Reversing by hand fails the winding-sensitive tests.
    Quad reversed(Rectangle_t<float>(0, 0, 10, 10));
    // Only the order changes and the outline stays the same square, so both failures below come
    // from the winding alone.
    reversed.Reverse();
    EXPECT_FALSE(reversed.IsConvex());
    EXPECT_FALSE(reversed.IsRectangle());
    reversed.Reverse();
    EXPECT_TRUE(reversed.IsConvex());
    EXPECT_TRUE(reversed.IsRectangle());
}

TEST(Quad, GrowMovesEveryCornerOneUnitOutwardWhateverTheAmount)
{
    for (float amount : {-1.0f, 0.0f, 5.0f})
    {
        Quad q(Rectangle_t<float>(0, 0, 10, 10));
        q.Grow(amount);
        // One unit along the diagonal is 1 / sqrt(2) = 0.70710677 on each axis.
        ExpectPosition(q[0], -0.70710677f, -0.70710677f, "V0");
        ExpectPosition(q[1], 10.70710677f, -0.70710677f, "V1");
        ExpectPosition(q[2], 10.70710677f, 10.70710677f, "V2");
        ExpectPosition(q[3], -0.70710677f, 10.70710677f, "V3");
        // (10.5, 10.5) lies outside the original box, so containment has to follow the moved
        // corners.
        EXPECT_TRUE(q.Contains(Point_t<float>(10.5f, 10.5f)));
        EXPECT_FALSE(q.Contains(Point_t<float>(20, 20)));
    }
}

TEST(Quad, EqualsAcceptsAnyStartVertexButNotTheReversedOrder)
{
    const VertexPoint a(0, 0), b(10, 0), c(10, 10), d(0, 10);
    const Quad q(a, b, c, d);
    // c, d, a, b is the same cycle begun two corners later. a, d, c, b has the same corners but
    // runs the other way round.
    EXPECT_TRUE(q.Equals(Quad(c, d, a, b), POINTPROPERTY_ALL));
    EXPECT_TRUE(q.Equals(Quad(d, a, b, c), POINTPROPERTY_ALL));
    EXPECT_FALSE(q.Equals(Quad(a, d, c, b), POINTPROPERTY_ALL));
    EXPECT_FALSE(q.Equals(Quad(a, b, c, VertexPoint(0, 11)), POINTPROPERTY_ALL));
    // Again the cycle begun at c; only the red of its first corner differs, so the flags decide
    // the result.
    const Quad red(VertexPoint(10, 10, Color::Red, 0, 0), d, a, b);
    EXPECT_FALSE(q.Equals(red, POINTPROPERTY_ALL));
    EXPECT_TRUE(q.Equals(red, POINTPROPERTY_POSITION));
}

TEST(Quad, CachesFollowEdits)
{
    Quad q;
    // A fresh quad is not taken for a rectangle; it becomes one only after Clear.
    EXPECT_FALSE(q.IsRectangle());
    EXPECT_TRUE(q.IsConvex());
    q.Clear();
    EXPECT_TRUE(q.IsRectangle());

    q = Rectangle_t<float>(0, 0, 10, 10);
    q.at(2).x = 20; // no longer a rectangle, still convex
    EXPECT_FALSE(q.IsRectangle());
    EXPECT_TRUE(q.IsConvex());
    EXPECT_EQ(q.GetBoundingRect(), Rectangle_t<float>(0, 0, 20, 10));
    // at() is called again for the second edit because the queries above have refreshed the stored
    // answers. Writing through a reference kept from before would not make them stale.
    q.at(2).x = -20; // the corner folds over: concave in this winding
    EXPECT_FALSE(q.IsConvex());

    Region_t<float> region(5, 5, 5, 5);
    // The region is only ever widened. The box reaches from (0, 1) to (2, 4), so the low sides
    // drop to 0 and 1 while both high sides stay at 5.
    Quad(Rectangle_t<float>(0, 1, 2, 3)).GetMaxRegion(region);
    EXPECT_EQ(region, Region_t<float>(0, 1, 5, 5));
}

TEST(Quad, TextureAndColourOperations)
{
    Quad q(Rectangle_t<float>(0, 0, 20, 10));
    // The arguments are u and v of V0, then u and v of V2; V1 and V3 mix the two pairs.
    q.SetRectangleUVs(0.25f, 0.5f, 0.75f, 1);
    EXPECT_EQ(q[1].u, 0.75f);
    EXPECT_EQ(q[1].v, 0.5f);
    EXPECT_EQ(q[3].u, 0.25f);
    EXPECT_EQ(q[3].v, 1);
    q.TransformUV(2, 2, true, false);
    EXPECT_FLOAT_EQ(q[0].u, 1.5f);
    EXPECT_FLOAT_EQ(q[1].u, 0.5f);
    // The previous texture coordinates are replaced by position over size: V2 at (20, 10) gives 20
    // / 40 = 0.5 and 10 / 40 = 0.25.
    q.MapUVToPosition(40, 40);
    EXPECT_FLOAT_EQ(q[2].u, 0.5f);
    EXPECT_FLOAT_EQ(q[2].v, 0.25f);

    // Colour arguments run alpha, red, green, blue, so 0.5 is the alpha that SetColor must keep.
    q.SetColorAndAlpha(Color(0.5f, 1, 1, 1));
    q.SetColor(Color(1, 0.5f, 0.25f, 0));
    EXPECT_EQ(q[3].color, Color(0.5f, 0.5f, 0.25f, 0)) << "alpha stays";
    q.MultiplyColorAndAlpha(Color(0.5f, 0.5f, 1, 1));
    EXPECT_EQ(q[0].color, Color(0.25f, 0.25f, 0.25f, 0));
    EXPECT_EQ(q[0].color.packed, Color::Pack(0.25f, 0.25f, 0.25f, 0));
}

TEST(Fans, PushSkipsTheFirstAndLastPosition)
{
    Fan_t<Point_t<float>> fan;
    // In a closed outline, repeating the last or the first position would add an edge of no
    // length.
    EXPECT_TRUE(fan.push_if_not_equals_back_or_front(Point_t<float>(0, 0)));
    EXPECT_TRUE(fan.push_if_not_equals_back_or_front(Point_t<float>(1, 0)));
    EXPECT_FALSE(fan.push_if_not_equals_back_or_front(Point_t<float>(0, 0)));
    EXPECT_FALSE(fan.push_if_not_equals_back_or_front(Point_t<float>(1, 0)));
    // Across kinds only the position counts and travels.
    EXPECT_FALSE(fan.push_if_not_equals_back_or_front(VertexPoint(1, 0, Color::Red, 1, 1)));
    EXPECT_TRUE(fan.push_if_not_equals_back_or_front(VertexPoint(1, 1, Color::Red, 1, 1)));
    ASSERT_EQ(fan.size(), 3);
    EXPECT_EQ(fan[2], Point_t<float>(1, 1));

    Fan_t<VertexPoint> vertices;
    EXPECT_TRUE(vertices.push_if_not_equals_back_or_front(Point_t<float>(2, 3)));
    EXPECT_EQ(vertices[0].color, Color::White);
    EXPECT_EQ(vertices[0].x, 2);
}

TEST(Fans, ClipShapeBoxFollowsScalesAndDropsOnRotation)
{
    ClipShape shape;
    shape.set_rect(Rectangle_t<float>(0, 0, 10, 10));
    ASSERT_TRUE(shape.box);
    ASSERT_EQ(shape.fans.size(), 1);
    ASSERT_EQ(shape.fans[0].size(), 4);
    EXPECT_EQ(shape.fans[0][2], Point_t<float>(10, 10));

    // Copied before the rotation further down, which makes the original lose its box.
    ClipShape copy(shape);
    ASSERT_TRUE(copy.box);
    EXPECT_NE(copy.box.get(), shape.box.get()) << "the box is owned, not shared";

    Matrix3x3 scale;
    scale.MakeScalingMatrix(2, 2);
    scale.m02 = 5;
    scale.m12 = 5;
    copy.transform(scale);
    ASSERT_TRUE(copy.box);
    // Scaling comes first and the shift second: corner (10, 10) goes to 10 * 2 + 5 = 25, and the
    // box starts at 5 with size 20.
    EXPECT_EQ(*copy.box, Rectangle_t<float>(5, 5, 20, 20));
    EXPECT_EQ(copy.fans[0][2], Point_t<float>(25, 25));

    Matrix3x3 rotation;
    rotation.MakeRotationZMatrix(0.5f);
    shape.transform(rotation);
    // A turned rectangle no longer fits an axis-aligned box, so the box is dropped and the outline
    // in the fan remains.
    EXPECT_FALSE(shape.box);
    ASSERT_EQ(shape.fans.size(), 1);
    EXPECT_EQ(shape.fans[0].size(), 4);

    // set_rect of a negative size still lists the corners in the standard winding.
    shape.set_rect(Rectangle_t<float>(10, 10, -10, -10));
    EXPECT_EQ(shape.fans[0][0], Point_t<float>(0, 0));
    EXPECT_EQ(shape.fans[0][1], Point_t<float>(10, 0));
}

TEST(Fans, ReservedFansThatStayEmptyAreDropped)
{
    ClippedGeometry g;
    // A fan is reserved first and filled later, if at all. Once the first is filled, the next call
    // adds a second, which pop_back_if_empty takes away again because nothing was put in.
    Fan_t<VertexPoint>& first = g.push_new_if_not_empty();
    EXPECT_EQ(&g.push_new_if_not_empty(), &first) << "an empty last fan is reused";
    first.push_back(VertexPoint(1, 1));
    g.push_new_if_not_empty();
    EXPECT_EQ(g.fans.size(), 2);
    g.pop_back_if_empty();
    EXPECT_EQ(g.fans.size(), 1);
    g.pop_back_if_empty();
    EXPECT_EQ(g.fans.size(), 1) << "a filled fan stays";

    g.box = std::make_unique<Quad>();
    g.clear();
    EXPECT_FALSE(g.box);
    EXPECT_TRUE(g.fans.empty());
}

// ---- Readers from the property tree ----

namespace
{
// Appends a vertex as an unnamed node, which works repeatedly because a vector keeps elements of
// equal name. Colour and u are added only when given, so that the reader's defaults can be tested.
std::shared_ptr<PropertyNode> VertexNode(PropertyVector& vector, const char* x, const char* y, const char* color = nullptr,
                                         const char* u = nullptr)
{
    std::shared_ptr<PropertyNode> node = vector.InsertNode("", "");
    node->InsertValue(new PropertyValue("x", x, true));
    node->InsertValue(new PropertyValue("y", y, true));
    if (color)
        node->InsertValue(new PropertyValue("color", "Integer", color));
    if (u)
        node->InsertValue(new PropertyValue("u", "Float", u));
    return node;
}
} // namespace

TEST(QuadProperties, NodeIsARectangleAndVectorGivesFreeVertices)
{
    PropertyNode rect("frame", "");
    rect.InsertValue(new PropertyValue("x", "10", true));
    rect.InsertValue(new PropertyValue("y", "20", true));
    rect.InsertValue(new PropertyValue("width", "30", true));
    rect.InsertValue(new PropertyValue("height", "40", true));
    // Read from a node, the quad takes x, y, width and height and gives the same corners as the
    // matching Rectangle_t.
    const Quad fromNode(&rect);
    ExpectCorners(fromNode, kRect10_20_30_40);
    EXPECT_TRUE(fromNode.IsRectangle());

    PropertyVector corners("corners");
    VertexNode(corners, "0", "0", "-16777216"); // 0xFF000000: opaque black
    VertexNode(corners, "10", "2", nullptr, "1");
    VertexNode(corners, "12", "12");
    VertexNode(corners, "1", "10");
    VertexNode(corners, "99", "99"); // a fifth element is ignored
    // Elements 0 to 3 become V0 to V3 in the order they were inserted.
    const Quad free(&corners);
    const float xy[4][2] = {{0, 0}, {10, 2}, {12, 12}, {1, 10}};
    ExpectCorners(free, xy);
    EXPECT_EQ(free[0].color, Color::Black);
    EXPECT_EQ(free[1].color, Color::White);
    EXPECT_EQ(free[1].u, 1);
    EXPECT_FALSE(free.IsRectangle());
    EXPECT_TRUE(free.IsConvex());

    PropertyVector two("two");
    VertexNode(two, "5", "6");
    VertexNode(two, "7", "8");
    // Two elements set V0 and V1 only; the other corners stay at 0.
    const Quad partial(&two);
    ExpectPosition(partial[1], 7, 8);
    ExpectPosition(partial[2], 0, 0);

    // Null, and below it a property that is neither node nor vector, leave the corners at 0.
    const Quad none(static_cast<const AbstractProperty*>(nullptr));
    ExpectPosition(none[0], 0, 0);
    PropertyValue value("v", "1", true);
    const Quad fromValue(&value);
    ExpectPosition(fromValue[2], 0, 0);
}
