/*
 * Tests clipping from single segment crossings up through triangle pairs, quads against clip
 * shapes and nested shapes. Known shapes are checked against worked coordinates, and random ones
 * against two other clippers: ReferenceClip, a plain edge-by-edge cutter in doubles, and
 * WalkingQuadClipper, whose fans must match corner by corner. Areas are compared first, then
 * corners, texture coordinates and colours. The triangle and quad builders keep to the standard
 * winding, which the clipping relies on, except where a test reverses it on purpose. The random
 * tests use fixed seeds and count their interesting cases, so a sample that misses them fails.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/WalkingQuadClipper.h"
#include "math/Clipping.h"
#include "math/Matrix3x3.h"

using namespace TZ2;

namespace
{
typedef Point_t<float> PointF;

// ---- A reference clipper, independent of the walk under test ----

struct DPoint
{
    // Doubles keep the reference's own rounding far below the tolerances that the float results
    // are held to.
    double x, y;
};
typedef std::vector<DPoint> DPolygon;

// Twice the signed area of the triangle o, a, b, so the sign tells on which side of the line from
// o to a the point b lies. For o (0, 0), a (10, 0) and b (5, 5) it is 10 * 5 - 0 * 5 = 50, the
// inside of that edge.
double Cross(const DPoint& o, const DPoint& a, const DPoint& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The subject cut by each edge of a convex clip polygon in the standard
// winding in turn (the inside of an edge is where the cross product is positive).
DPolygon ReferenceClip(DPolygon subject, const DPolygon& clip)
{
    // Each pass cuts what the previous one left, which is only right for a convex clip polygon.
    for (size_t e = 0; e < clip.size() && !subject.empty(); ++e)
    {
        const DPoint& a = clip[e];
        const DPoint& b = clip[(e + 1) % clip.size()];
        DPolygon kept;
        for (size_t k = 0; k < subject.size(); ++k)
        {
            const DPoint& p = subject[k];
            const DPoint& q = subject[(k + 1) % subject.size()];
            const double sp = Cross(a, b, p);
            const double sq = Cross(a, b, q);
            // A point exactly on the edge is kept. Shapes that merely touch can therefore leave a
            // point or a line here instead of an empty polygon, which is why callers compare areas
            // and not corner counts.
            if (sp >= 0)
                kept.push_back(p);
            if ((sp >= 0) != (sq >= 0))
            {
                // The two signs differ, so the divisor cannot be zero. With sp = 5 and sq = -15
                // the cut lies at t = 0.25 of the way from p to q. When p lies on the edge and q
                // outside, t is 0 and p is pushed twice, which adds no area.
                const double t = sp / (sp - sq);
                kept.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
            }
        }
        subject = kept;
    }
    return subject;
}

// Signed area: positive in the standard winding.
template <class Polygon>
double SignedArea(const Polygon& p, int n)
{
    double sum = 0;
    for (int k = 0; k < n; ++k)
    {
        const auto& a = p[k];
        const auto& b = p[(k + 1) % n];
        // The cast comes before the multiplication, so float corners do not lose digits in the
        // products. The triangle (0, 0), (10, 0), (10, 10) sums to 0 + 100 + 0 and gives 50.
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum / 2;
}

// Projects the point onto the line through a and b and clamps the fraction to the segment, so a
// point beyond an end is measured to that end. A segment of no length takes t = 0 and is measured
// to a.
double DistanceToSegment(double px, double py, const DPoint& a, const DPoint& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + dx * t), py - (a.y + dy * t));
}

double DistanceToBoundary(const PointF& p, const DPolygon& polygon)
{
    // An empty polygon leaves the distance infinite, so a corner reported where the reference has
    // nothing fails the check.
    double best = INFINITY;
    for (size_t k = 0; k < polygon.size(); ++k)
        best = std::min(best, DistanceToSegment(p.x, p.y, polygon[k], polygon[(k + 1) % polygon.size()]));
    return best;
}

template <class P>
DPolygon ToD(const P* points, int n)
{
    DPolygon out;
    for (int k = 0; k < n; ++k)
        out.push_back({points[k].x, points[k].y});
    return out;
}

// Owns the three corners and hands them out in the two forms needed: Ref for the clipper under
// test and D for the reference.
struct Triangle
{
    PointF p[3];
    TriRef<PointF> Ref() const { return TriRef<PointF>(p[0], p[1], p[2]); }
    DPolygon D() const { return ToD(p, 3); }
};

// A random triangle in the standard winding, not too thin.
Triangle RandomTriangle(std::mt19937& rng)
{
    std::uniform_real_distribution<float> coordinate(0, 10);
    for (;;)
    {
        // Values in braces are evaluated from left to right, so the order of the random draws is
        // fixed and a seed repeats its triangles.
        Triangle t{{{coordinate(rng), coordinate(rng)}, {coordinate(rng), coordinate(rng)},
                    {coordinate(rng), coordinate(rng)}}};
        double area = SignedArea(t.p, 3);
        // Thin triangles are drawn again: with little area, rounding could decide the outcome and
        // the comparison with the reference would say nothing.
        if (std::fabs(area) < 0.5)
            continue;
        // Swapping two corners turns the sign of the area and leaves the shape as it is.
        if (area < 0)
            std::swap(t.p[1], t.p[2]);
        return t;
    }
}

// Clips s by c. The order matters to callers that compare corners, since the walk starts from the
// subject.
std::vector<PointF> Clip(const Triangle& s, const Triangle& c)
{
    Fan_t<PointF> fan;
    IntersectTriangles(s.Ref(), c.Ref(), fan);
    return std::vector<PointF>(fan.begin(), fan.end());
}

// Coordinates print with six decimals, so corners closer than about a millionth look the same in a
// failure message.
std::string Describe(const Triangle& s, const Triangle& c)
{
    std::string text;
    for (const Triangle* t : {&s, &c})
    {
        text += t == &s ? "subject" : " clip";
        for (const PointF& p : t->p)
            text += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    }
    return text;
}

// Corners are compared index by index, so the fan must also start at the expected corner, not just
// have the same outline. The size check returns from this function only; the calling test goes on.
void ExpectFan(const std::vector<PointF>& fan, const std::vector<PointF>& expected)
{
    ASSERT_EQ(fan.size(), expected.size());
    for (size_t k = 0; k < fan.size(); ++k)
    {
        EXPECT_NEAR(fan[k].x, expected[k].x, 1e-4f) << "corner " << k;
        EXPECT_NEAR(fan[k].y, expected[k].y, 1e-4f) << "corner " << k;
    }
}
} // namespace

TEST(SegmentCrossing, OnlyCrossingsIntoThePositiveSideCount)
{
    // A runs along the x axis, so its positive side is where y is greater than 0. Both segments
    // are half open, start included and end excluded, so that a corner shared by two consecutive
    // edges is counted once.
    const PointF a1(0, 0), a2(10, 0);
    struct Case
    {
        PointF b1, b2;
        int result;
        PointF point;
        // False when the crossing falls on A's start, a corner that exists already.
        bool isNew;
    };
    const Case cases[] = {
        {{5, -5}, {5, 5}, 1, {5, 0}, true},
        {{5, 5}, {5, -5}, 0, {}, false},  // ends on the negative side
        {{0, -5}, {0, 5}, 1, {0, 0}, false}, // at A's start: no new point
        {{5, -5}, {5, 0}, 0, {}, false},  // B's end is excluded
        {{10, -5}, {10, 5}, 0, {}, false}, // A's end is excluded
        {{5, 0}, {5, 5}, 1, {5, 0}, true},  // B's start is included
        {{0, 1}, {10, 1}, 0, {}, false},  // parallel
        {{20, -5}, {20, 5}, 0, {}, false}, // beyond A
    };
    for (const Case& c : cases)
    {
        IntersectionResult r;
        // No case expects this point, so a crossing that is reported but never written shows up.
        r.point = PointF(-1, -1);
        const int result = Math::GetLineIntersectState(a1, a2, c.b1, c.b2, r);
        EXPECT_EQ(result, c.result) << c.b1.x << "," << c.b1.y << " -> " << c.b2.x << "," << c.b2.y;
        // Without a crossing, the point and the flag carry no meaning and are not compared.
        if (result && c.result)
        {
            EXPECT_EQ(r.point, c.point);
            EXPECT_EQ(r.isNew, c.isNew);
        }
    }
}

TEST(TriangleClip, KnownShapes)
{
    const Triangle s{{{0, 0}, {10, 0}, {10, 10}}};
    // Both triangles lie on the same side of the diagonal y = x. The clip adds y >= 5 and the
    // subject x <= 10, which leaves the triangle between (5, 5), (10, 5) and (10, 10).
    ExpectFan(Clip(s, Triangle{{{5, 5}, {15, 5}, {15, 15}}}), {{10, 5}, {10, 10}, {5, 5}});
    // Touching along the diagonal only.
    EXPECT_TRUE(Clip(s, Triangle{{{5, 5}, {15, 15}, {5, 15}}}).empty());
    EXPECT_TRUE(Clip(s, Triangle{{{20, 0}, {30, 0}, {30, 10}}}).empty());
    // Containment either way gives the inner triangle whole.
    const Triangle big{{{-10, -10}, {30, -10}, {10, 30}}};
    ExpectFan(Clip(s, big), {{0, 0}, {10, 0}, {10, 10}});
    ExpectFan(Clip(big, s), {{0, 0}, {10, 0}, {10, 10}});
    ExpectFan(Clip(s, s), {{0, 0}, {10, 0}, {10, 10}});

    // Two equilateral triangles as a six-pointed star meet in the hexagon.
    const float h = std::sqrt(3.0f);
    const Triangle up{{{0, -2}, {h, 1}, {-h, 1}}};
    const Triangle down{{{0, 2}, {-h, -1}, {h, -1}}};
    for (const auto& pair : {std::make_pair(up, down), std::make_pair(down, up)})
    {
        const std::vector<PointF> hexagon = Clip(pair.first, pair.second);
        ASSERT_EQ(hexagon.size(), 6u);
        // Side and corner radius of the hexagon are both 2 / h, about 1.155. Its area is 3h / 2
        // times the squared side, 4 / 3, which makes 2h or about 3.464.
        EXPECT_NEAR(SignedArea(hexagon, 6), 2 * h, 1e-4);
        for (const PointF& p : hexagon)
            EXPECT_NEAR(std::hypot(p.x, p.y), 2 / h, 1e-4) << "a corner of the hexagon";
    }
}

TEST(TriangleClip, AgreesWithAReferenceClipperOnRandomPairs)
{
    std::mt19937 rng(20240613);
    int nonEmpty = 0;
    int sixCorners = 0;
    for (int pair = 0; pair < 10000; ++pair)
    {
        const Triangle s = RandomTriangle(rng);
        const Triangle c = RandomTriangle(rng);
        const std::vector<PointF> fan = Clip(s, c);
        const DPolygon reference = ReferenceClip(s.D(), c.D());
        // Fewer than three corners enclose nothing, and the reference may well end with such a
        // remnant.
        const double referenceArea = reference.size() >= 3 ? SignedArea(reference, reference.size()) : 0;
        const double area = fan.size() >= 3 ? SignedArea(fan, fan.size()) : 0;
        ASSERT_NEAR(area, referenceArea, 1e-3) << Describe(s, c);
        // Below this size rounding may tip the sign of the area, so the winding is judged only for
        // larger overlaps.
        if (referenceArea > 1e-3)
        {
            ASSERT_GT(area, 0) << "standard winding: " << Describe(s, c);
        }
        // Equal areas could still belong to different shapes; this ties each corner to the outline
        // of the reference.
        for (const PointF& p : fan)
            ASSERT_LE(DistanceToBoundary(p, reference), 1e-3) << Describe(s, c);
        // The vertex version walks the same way; its guard must not cut a hexagon.
        VertexPoint vs[3] = {VertexPoint(s.p[0]), VertexPoint(s.p[1]), VertexPoint(s.p[2])};
        Fan_t<VertexPoint> vertices;
        Math::IntersectTriangles(TriRef<VertexPoint>(vs[0], vs[1], vs[2]), c.Ref(), vertices, POINTPROPERTY_ALL);
        ASSERT_EQ(vertices.size(), static_cast<int>(fan.size())) << Describe(s, c);
        for (int k = 0; k < vertices.size(); ++k)
            ASSERT_EQ(vertices[k], fan[k]) << Describe(s, c);
        nonEmpty += !fan.empty();
        sixCorners += fan.size() == 6;
    }
    // The sample must hold the interesting cases, not just disjoint pairs.
    EXPECT_GT(nonEmpty, 3000);
    EXPECT_GT(sixCorners, 0);
}

TEST(TriangleClip, TouchingPairsGiveNothing)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> unit(0.2f, 0.8f);
    std::uniform_real_distribution<float> scale(0.5f, 3.0f);
    for (int pair = 0; pair < 2000; ++pair)
    {
        const Triangle s = RandomTriangle(rng);
        const PointF& a = s.p[0];
        const PointF& b = s.p[1];
        const PointF& c = s.p[2];
        // A triangle on the other side of the edge a-b, sharing it.
        const float t = unit(rng);
        // The third corner stands over a point between 20 and 80 percent of the edge, away from
        // its ends, so the new triangle does not get too thin.
        const PointF mid(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        // The edge turned by a quarter turn, away from c. For a (0, 0) and b (10, 0) it is (0,
        // -10), while the inside of the triangle has y above 0.
        const PointF outward(b.y - a.y, a.x - b.x);
        // The shared edge runs from b to a here: seen from the other side, that is what keeps the
        // standard winding.
        const Triangle edgeTouch{{b, a, mid + outward * scale(rng)}};
        EXPECT_TRUE(Clip(s, edgeTouch).empty()) << Describe(s, edgeTouch);
        EXPECT_TRUE(Clip(edgeTouch, s).empty()) << Describe(edgeTouch, s);
        // A triangle in the opposite cone at the corner a, sharing only that corner.
        const PointF ab = b - a;
        const PointF ac = c - a;
        // Both corners are positive mixes of ab and ac, subtracted from a, so they lie in the cone
        // mirrored through a. Taking the mix closer to ab first keeps the winding: with ab (10,
        // 0), ac (10, 10) and a scale of 1 the offsets are (-10, -2) and (-10, -8), whose cross
        // product is 80 - 20 = 60.
        const Triangle cornerTouch{{a, a - (ab * 0.8f + ac * 0.2f) * scale(rng), a - (ab * 0.2f + ac * 0.8f) * scale(rng)}};
        EXPECT_TRUE(Clip(s, cornerTouch).empty()) << Describe(s, cornerTouch);
        EXPECT_TRUE(Clip(cornerTouch, s).empty()) << Describe(cornerTouch, s);
    }
}

TEST(TriangleClip, VerticesTakeTheirPropertiesFromTheSubject)
{
    // u = x / 10, v = y / 10 and a red channel that follows x.
    auto vertex = [](float x, float y) { return VertexPoint(x, y, Color(1, x / 10, 0, 0), x / 10, y / 10); };
    // Every property is linear in the position, so the right values at a cut can be read off its
    // own coordinates: at (10, 5), u is 1 and v is 0.5.
    const VertexPoint s0 = vertex(0, 0), s1 = vertex(10, 0), s2 = vertex(10, 10);
    const TriRef<VertexPoint> subject(s0, s1, s2);
    const PointF c[3] = {{5, 5}, {15, 5}, {15, 15}};
    Fan_t<VertexPoint> fan;
    Math::IntersectTriangles(subject, TriRef<PointF>(c[0], c[1], c[2]), fan, POINTPROPERTY_ALL);
    ASSERT_EQ(fan.size(), 3);
    for (const VertexPoint& v : fan)
    {
        EXPECT_NEAR(v.u, v.x / 10, 1e-5f);
        EXPECT_NEAR(v.v, v.y / 10, 1e-5f);
        EXPECT_NEAR(v.color.r, v.x / 10, 1e-5f);
    }

    // A clip triangle inside the subject: its corners, interpolated unless
    // only the position is asked for.
    const PointF inner[3] = {{4, 1}, {8, 1}, {8, 5}};
    const TriRef<PointF> innerRef(inner[0], inner[1], inner[2]);
    fan.clear();
    Math::IntersectTriangles(subject, innerRef, fan, POINTPROPERTY_ALL);
    ASSERT_EQ(fan.size(), 3);
    // Corner 2 is the clip's corner (8, 5), hence 0.8 and 0.5.
    EXPECT_NEAR(fan[2].u, 0.8f, 1e-5f);
    EXPECT_NEAR(fan[2].v, 0.5f, 1e-5f);
    fan.clear();
    Math::IntersectTriangles(subject, innerRef, fan, POINTPROPERTY_POSITION);
    // This corner comes from the clip triangle, which has positions only. Without interpolation it
    // shows the defaults, not values of the subject.
    EXPECT_EQ(fan[2].u, 0);
    EXPECT_EQ(fan[2].color, Color::White);

    // A subject inside the clip comes out whole.
    const PointF outer[3] = {{-10, -10}, {30, -10}, {10, 30}};
    fan.clear();
    Math::IntersectTriangles(subject, TriRef<PointF>(outer[0], outer[1], outer[2]), fan, POINTPROPERTY_POSITION);
    ASSERT_EQ(fan.size(), 3);
    // The subject's own corners bring their texture and colour along even when only the position
    // is asked for; the flags matter just for corners that have to be computed.
    EXPECT_EQ(fan[1].u, 1);
    EXPECT_EQ(fan[1].color, s1.color);
}

#ifndef NDEBUG
TEST(TriangleClip, ReversedTriangleIsReportedInDebugBuilds)
{
    // The last two corners are in the wrong order, which makes the signed area -50.
    const Triangle s{{{0, 0}, {10, 10}, {10, 0}}};
    const Triangle c{{{5, 5}, {15, 5}, {15, 15}}};
    testing::internal::CaptureStderr();
    Clip(s, c);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("standard winding"), std::string::npos) << text;
    // Only one capture can be open at a time, so the first has to be fetched before this one
    // starts. The second pair has the standard winding and must not print anything.
    testing::internal::CaptureStderr();
    Clip(c, Triangle{{{0, 0}, {10, 0}, {10, 10}}});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
#endif

TEST(TriangleClip, WalkEndsOnSliversThatLoseTheirCrossings)
{
    // Slivers a millionth of a unit across, where rounding makes the walk
    // circle for ever; they clip to nothing.
    const Triangle cases[][2] = {
        {{{{0.999999225f, 1.00000048f}, {1, 1}, {4, 1}}}, {{{0.999999225f, 1.00000048f}, {1.00000024f, 1.00000012f}, {1, 2.00000024f}}}},
        {{{{2.00000048f, 2.00000072f}, {0, 1}, {2, 2}}}, {{{1.99999952f, 1.99999988f}, {1.06715059f, -0.222635508f}, {2, 2}}}},
        {{{{3, 1}, {0, 0}, {-5.78509912e-07f, -7.05487196e-07f}}}, {{{3.00000072f, 2.99999905f}, {-5.78509912e-07f, -7.05487196e-07f}, {0, 0}}}},
    };
    for (const auto& c : cases)
    {
        // The output is dropped, as only the result counts here. A walk that did not end would
        // hang in the next line, so returning at all is half of what is tested.
        testing::internal::CaptureStderr(); // a sliver may count as reversed in debug builds
        const std::vector<PointF> fan = Clip(c[0], c[1]);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(fan.empty()) << Describe(c[0], c[1]);
    }
}

// ---- Quads against clip shapes ----

namespace
{
Quad MakeQuad(const Rectangle_t<float>& r)
{
    Quad q(r);
    // The components are given as alpha, red, green, blue; they all differ from one another except
    // alpha and blue.
    q.SetColorAndAlpha(Color(1, 0.5f, 0.25f, 1));
    return q;
}

Quad RotatedQuad(float cx, float cy, float w, float h, float angle)
{
    // The rectangle is built around the origin and the centre goes into the matrix as its
    // translation, so the quad turns about its own centre and not about the corner of the plane.
    Quad q(Rectangle_t<float>(-w / 2, -h / 2, w, h));
    q.SetColorAndAlpha(Color(1, 0.5f, 0.25f, 1));
    Matrix3x3 m;
    m.MakeRotationZMatrix(angle);
    m.m02 = cx;
    m.m12 = cy;
    q.Transform(m);
    return q;
}

ClipShapePtr RectShape(const Rectangle_t<float>& r)
{
    ClipShapePtr shape = std::make_shared<ClipShape>();
    shape->set_rect(r);
    return shape;
}

// Adds up whatever form the result has, a box, fans or neither, so one number can be compared with
// the reference. Overlapping fans would count twice and gaps would be missing, so a wrong split
// shows too.
double FansArea(const ClippedGeometry& g)
{
    double area = 0;
    if (g.box)
    {
        const Quad& q = *g.box;
        const VertexPoint corners[4] = {q[0], q[1], q[2], q[3]};
        area += SignedArea(corners, 4);
    }
    for (const Fan_t<VertexPoint>& fan : g.fans)
        area += SignedArea(fan.begin(), fan.size());
    return area;
}

// Reads the first fan only, so it fits shapes whose whole outline is one convex fan. A shape made
// by intersecting others may have several fans or none.
DPolygon ShapePolygon(const ClipShape& shape)
{
    return ToD(shape.fans[0].begin(), shape.fans[0].size());
}

// The texture coordinate of the quad's own affine mapping at p.
PointF ExpectedUV(const Quad& q, const PointF& p)
{
    // Three corners are enough, because the mapping is affine over the whole quad. The weights
    // also hold outside their triangle: corner 3 of a rectangle gets 1, -1 and 1.
    float w[3];
    Math::GetBarycentricFractions(p, q[0], q[1], q[2], w);
    return PointF(w[0] * q[0].u + w[1] * q[1].u + w[2] * q[2].u, w[0] * q[0].v + w[1] * q[1].v + w[2] * q[2].v);
}
} // namespace

TEST(ClipState, InsideHiddenOrClipped)
{
    const ClipShapePtr box = RectShape(Rectangle_t<float>(0, 0, 100, 100));
    const ClipShapePtr rotated = Math::ToClipShape(RotatedQuad(50, 50, 60, 60, 0.4f));
    // The cases below count on this shape having no box, so that the decision must come from its
    // fans.
    ASSERT_FALSE(rotated->box);
    ClipShape empty;
    struct Case
    {
        Quad q;
        // A reference, so the shapes must outlive the table of cases.
        const ClipShape& shape;
        int state;
    };
    // CLIPSTATE_CLIPPED only means that the quad has to go through the clipper, not that a part of
    // it is visible: the turned quad at (500, 500) misses the box and still gets it.
    const Case cases[] = {
        {MakeQuad({10, 10, 20, 20}), *box, CLIPSTATE_INSIDE},
        {MakeQuad({0, 0, 100, 100}), *box, CLIPSTATE_INSIDE},
        {MakeQuad({-50, 0, 100, 100}), *box, CLIPSTATE_CLIPPED},
        {MakeQuad({100, 0, 10, 10}), *box, CLIPSTATE_HIDDEN}, // touches the right edge only
        {MakeQuad({200, 200, 10, 10}), *box, CLIPSTATE_HIDDEN},
        {RotatedQuad(50, 50, 10, 10, 0.3f), *box, CLIPSTATE_INSIDE},
        {RotatedQuad(0, 50, 10, 10, 0.3f), *box, CLIPSTATE_CLIPPED},
        // A quad that is no true rectangle is decided by the fans alone.
        {RotatedQuad(500, 500, 10, 10, 0.3f), *box, CLIPSTATE_CLIPPED},
        {MakeQuad({10, 10, 20, 20}), *rotated, CLIPSTATE_CLIPPED},
        {MakeQuad({10, 10, 0, 20}), *rotated, CLIPSTATE_HIDDEN},
        {MakeQuad({10, 10, 20, 20}), empty, CLIPSTATE_HIDDEN},
    };
    for (size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k)
        EXPECT_EQ(Math::GetClipState(cases[k].q, cases[k].shape), cases[k].state) << "case " << k;
}

TEST(ClipQuad, BoxCases)
{
    const ClipShapePtr box = RectShape(Rectangle_t<float>(50, 0, 100, 100));
    // Used for all the calls below, so each one also has to replace what the previous one left,
    // down to the hidden quad that must clear the box.
    ClippedGeometry g;

    const Quad inside = MakeQuad({60, 10, 20, 20});
    Math::ClipQuad(inside, *box, g, POINTPROPERTY_ALL);
    ASSERT_TRUE(g.box);
    EXPECT_TRUE(g.box->Equals(inside, POINTPROPERTY_ALL));
    EXPECT_TRUE(g.fans.empty());

    const Quad half = MakeQuad({0, 0, 100, 100});
    Math::ClipQuad(half, *box, g, POINTPROPERTY_ALL);
    ASSERT_TRUE(g.box);
    EXPECT_TRUE(g.fans.empty());
    const Quad& q = *g.box;
    const float xy[4][2] = {{50, 0}, {100, 0}, {100, 100}, {50, 100}};
    // The box begins at x = 50, halfway across the quad, so u starts at 0.5 on the left while v
    // keeps its full range.
    const float uv[4][2] = {{0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(q[k].x, xy[k][0]);
        EXPECT_FLOAT_EQ(q[k].y, xy[k][1]);
        EXPECT_FLOAT_EQ(q[k].u, uv[k][0]);
        EXPECT_FLOAT_EQ(q[k].v, uv[k][1]);
        EXPECT_EQ(q[k].color, half[0].color);
    }
    EXPECT_TRUE(q.IsRectangle());

    // A corner cut: all four fractions lie inside, so the mapping goes through
    // the barycentric weights.
    Quad corner = MakeQuad({0, 0, 100, 100});
    corner.SetRectangleUVs(0.5f, 0.5f, 1, 1);
    Math::ClipQuad(corner, *RectShape({25, 40, 50, 20}), g, POINTPROPERTY_ALL);
    ASSERT_TRUE(g.box);
    // The clip runs from 25 to 75 across and from 40 to 60 down. With texture coordinates from 0.5
    // to 1, the first corner gets 0.5 + 0.25 * 0.5 = 0.625 and 0.5 + 0.4 * 0.5 = 0.7, the opposite
    // one 0.875 and 0.8.
    EXPECT_FLOAT_EQ((*g.box)[0].u, 0.625f);
    EXPECT_FLOAT_EQ((*g.box)[0].v, 0.7f);
    EXPECT_FLOAT_EQ((*g.box)[2].u, 0.875f);
    EXPECT_FLOAT_EQ((*g.box)[2].v, 0.8f);

    Math::ClipQuad(MakeQuad({200, 0, 10, 10}), *box, g, POINTPROPERTY_ALL);
    EXPECT_FALSE(g.box);
    EXPECT_TRUE(g.fans.empty());

    // A rotated quad against the box goes through the fans: at most four.
    Math::ClipQuad(RotatedQuad(50, 50, 40, 40, 0.6f), *box, g, POINTPROPERTY_ALL);
    EXPECT_FALSE(g.box);
    EXPECT_GE(g.fans.size(), 1);
    EXPECT_LE(g.fans.size(), 4);
    for (const Fan_t<VertexPoint>& fan : g.fans)
        EXPECT_GE(fan.size(), 3);
}

TEST(ClipQuad, RandomRotatedQuadsMatchTheReferenceIntersection)
{
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> position(-20, 120);
    std::uniform_real_distribution<float> size(5, 60);
    std::uniform_real_distribution<float> angle(-3.14f, 3.14f);
    const ClipShapePtr shapes[] = {RectShape({10, 20, 80, 60}), Math::ToClipShape(RotatedQuad(50, 50, 70, 50, 0.7f))};
    // Counts the rounds that produced fans, separately for the box and the turned shape.
    int clipped[2] = {0, 0};
    for (int round = 0; round < 2000; ++round)
    {
        const Quad q = RotatedQuad(position(rng), position(rng), size(rng), size(rng), angle(rng));
        for (int s = 0; s < 2; ++s)
        {
            const ClipShape& shape = *shapes[s];
            ClippedGeometry g;
            Math::ClipQuad(q, shape, g, POINTPROPERTY_ALL);
            const VertexPoint corners[4] = {q[0], q[1], q[2], q[3]};
            const DPolygon reference = ReferenceClip(ToD(corners, 4), ShapePolygon(shape));
            const double referenceArea = reference.size() >= 3 ? SignedArea(reference, reference.size()) : 0;
            // The quad may come back in several pieces, so only the sum of their areas can be held
            // against the single reference polygon.
            ASSERT_NEAR(FansArea(g), referenceArea, 1e-2) << "round " << round << " shape " << s;
            for (const Fan_t<VertexPoint>& fan : g.fans)
            {
                ASSERT_GE(fan.size(), 3) << "round " << round << " shape " << s;
                for (const VertexPoint& v : fan)
                {
                    // Computed from the position of the clipped corner and the unclipped quad, so
                    // it does not depend on how the clipper cut.
                    const PointF uv = ExpectedUV(q, v);
                    ASSERT_NEAR(v.u, uv.x, 1e-3) << "round " << round << " shape " << s;
                    ASSERT_NEAR(v.v, uv.y, 1e-3) << "round " << round << " shape " << s;
                    // All corners share one colour, so interpolating between them must leave it
                    // unchanged.
                    ASSERT_NEAR(v.color.g, q[0].color.g, 1e-5f);
                }
            }
            clipped[s] += !g.fans.empty();
        }
    }
    EXPECT_GT(clipped[0], 200);
    EXPECT_GT(clipped[1], 200);
}

TEST(ClipShapes, NestedShapes)
{
    // Boxes that do not meet leave a box and no fan: everything under it is hidden.
    const ClipShapePtr nothing =
        Math::IntersectClipShapes(*RectShape({0, 0, 10, 10}), *RectShape({20, 20, 10, 10}));
    ASSERT_TRUE(nothing->box);
    EXPECT_TRUE(nothing->fans.empty());
    // An empty overlap is stored as a box without extent. Zero and negative widths are both
    // accepted, so code that reads the box must not take its width for positive.
    EXPECT_LE(nothing->box->width, 0);
    // This quad covers both of the original boxes, and the next one lies wholly within the second,
    // yet neither may show.
    EXPECT_EQ(Math::GetClipState(MakeQuad({0, 0, 30, 30}), *nothing), CLIPSTATE_HIDDEN);
    EXPECT_EQ(Math::GetClipState(MakeQuad({22, 22, 2, 2}), *nothing), CLIPSTATE_HIDDEN);
    EXPECT_EQ(Math::GetClipState(RotatedQuad(5, 5, 4, 4, 0.5f), *nothing), CLIPSTATE_HIDDEN);
    ClippedGeometry g;
    Math::ClipQuad(RotatedQuad(5, 5, 4, 4, 0.5f), *nothing, g, POINTPROPERTY_ALL);
    EXPECT_TRUE(g.fans.empty());
    EXPECT_FALSE(g.box);

    const ClipShapePtr overlap = Math::IntersectClipShapes(*RectShape({0, 0, 10, 10}), *RectShape({5, 5, 10, 10}));
    ASSERT_TRUE(overlap->box);
    EXPECT_EQ(*overlap->box, Rectangle_t<float>(5, 5, 5, 5));
    ASSERT_EQ(overlap->fans.size(), 1);
    // Corner 2 is the one opposite the origin of the box.
    EXPECT_EQ(overlap->fans[0][2], PointF(10, 10));

    // A rectangle quad against a box takes the box rule too.
    const ClipShapePtr fromQuad = Math::IntersectClipShapes(MakeQuad({5, 5, 10, 10}), *RectShape({0, 0, 10, 10}));
    ASSERT_TRUE(fromQuad->box);
    EXPECT_EQ(*fromQuad->box, Rectangle_t<float>(5, 5, 5, 5));

    // A rotated clip inside a box: fans of triangle pieces covering the overlap.
    const Quad diamond = RotatedQuad(10, 10, 10, 10, 0.785398f);
    const ClipShapePtr rotated = Math::IntersectClipShapes(diamond, *RectShape({0, 0, 10, 20}));
    EXPECT_FALSE(rotated->box);
    double area = 0;
    for (const Fan_t<PointF>& fan : rotated->fans)
    {
        EXPECT_GE(fan.size(), 3);
        area += SignedArea(fan.begin(), fan.size());
    }
    // The diamond has an area of 100 and is centred on the right edge of the box at x = 10. It
    // reaches from about 2.9 to 17.1 in y, within the box's 0 to 20, so exactly its left half
    // remains.
    EXPECT_NEAR(area, 50, 1e-3);
    // ... and the same area when two fan shapes meet.
    const ClipShapePtr again = Math::IntersectClipShapes(*Math::ToClipShape(diamond), *RectShape({0, 0, 10, 20}));
    double area2 = 0;
    for (const Fan_t<PointF>& fan : again->fans)
        area2 += SignedArea(fan.begin(), fan.size());
    EXPECT_NEAR(area2, 50, 1e-3);

    // A shape without box or fans lets nothing through, and neither does a quad of no width in the
    // next check.
    EXPECT_TRUE(Math::IntersectClipShapes(*Math::ToClipShape(diamond), ClipShape())->fans.empty());
    EXPECT_TRUE(Math::IntersectClipShapes(MakeQuad({0, 0, 0, 10}), *Math::ToClipShape(diamond))->fans.empty());
}

TEST(ClipShapes, ToClipShapeAndContraction)
{
    const ClipShapePtr rect = Math::ToClipShape(MakeQuad({1, 2, 3, 4}));
    ASSERT_TRUE(rect->box);
    EXPECT_EQ(*rect->box, Rectangle_t<float>(1, 2, 3, 4));
    ASSERT_EQ(rect->fans.size(), 1);
    EXPECT_EQ(rect->fans[0].size(), 4);

    Quad square(Rectangle_t<float>(0, 0, 10, 10));
    Math::ContractInnerShape(square);
    // Only the right and the bottom edge move in by one unit; the left and the top edge stay where
    // they are.
    const float xy[4][2] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(square[k].x, xy[k][0]);
        EXPECT_FLOAT_EQ(square[k].y, xy[k][1]);
    }
    EXPECT_EQ(square.GetBoundingRect(), Rectangle_t<float>(0, 0, 9, 9)) << "written through at: bounds are fresh";

    // A turned square: only the two leftward edges move in, by one unit along their normals.
    Quad turned(VertexPoint(10, 0), VertexPoint(20, 10), VertexPoint(10, 20), VertexPoint(0, 10));
    Math::ContractInnerShape(turned);
    const float r = std::sqrt(0.5f);
    // The moved edges are V1-V2 and V2-V3. The first lies on x + y = 30 and goes to 30 - 2r, about
    // 28.59. V1 and V3 slide along the edges that stay, and V2 goes to the point where both moved
    // edges meet.
    const float turnedXY[4][2] = {{10, 0}, {20 - r, 10 - r}, {10, 20 - 2 * r}, {r, 10 - r}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(turned[k].x, turnedXY[k][0], 1e-5f) << "V" << k;
        EXPECT_NEAR(turned[k].y, turnedXY[k][1], 1e-5f) << "V" << k;
    }
}

TEST(ClipMath, InterpolationNeedsBothBitsOfAPart)
{
    const VertexPoint a(0, 0, Color(1, 0, 0, 0), 0, 0);
    const VertexPoint b(10, 0, Color(0, 1, 1, 1), 1, 1);
    struct Case
    {
        PointFlags flags;
        float u, alpha;
    };
    // A quarter of the way from a to b, u is 0.25 and alpha is 1 - 0.25 = 0.75. The values 0 and 1
    // are those the new point starts with, so they show that a part was left alone because only
    // one of its bits was given.
    const Case cases[] = {
        {POINTPROPERTY_ALL, 0.25f, 0.75f},
        {POINTPROPERTY_U, 0, 1},
        {POINTPROPERTY_UV, 0.25f, 1},
        {POINTPROPERTY_COLOR, 0, 1},
        {POINTPROPERTY_RGBA, 0, 0.75f},
    };
    for (const Case& c : cases)
    {
        VertexPoint out(3, 4);
        Math::InterpolatePoint2(out, a, b, 0.25f, c.flags);
        EXPECT_FLOAT_EQ(out.u, c.u) << c.flags.GetMask();
        EXPECT_FLOAT_EQ(out.color.a, c.alpha) << c.flags.GetMask();
        // The packed value repeats the components, so it must be renewed whenever they change, and
        // also agree when they do not.
        EXPECT_EQ(out.color.packed, Color::Pack(out.color.a, out.color.r, out.color.g, out.color.b));
        EXPECT_EQ(out.x, 3) << "the position stays";
    }

    float t = -1;
    // The fraction follows the axis along which the segment runs; here that is x, so the point's y
    // of 7 has no effect and 5 / 10 remains.
    Math::GetBarycentricFraction(PointF(5, 7), PointF(0, 0), PointF(10, 0), t);
    EXPECT_FLOAT_EQ(t, 0.5f);
    Math::GetBarycentricFraction(PointF(5, 7), PointF(5, 0), PointF(5, 10), t);
    EXPECT_FLOAT_EQ(t, 0.7f);
    // Both ends coincide, so there is no length to divide by, and the middle is the agreed answer.
    Math::GetBarycentricFraction(PointF(5, 7), PointF(5, 5), PointF(5, 5), t);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // The left edge of a quad turned half round, vertical but for a rounding
    // error in x: the fraction still follows y.
    Math::GetBarycentricFraction(PointF(41.000004f, 83.8f), PointF(40.999996f, 194), PointF(41.000004f, 78), t);
    // The point has the same x as the far end, so a fraction taken from x would be 1; y gives
    // 110.2 / 116 = 0.95.
    EXPECT_NEAR(t, (194 - 83.8f) / 116, 1e-5f);
    Math::GetBarycentricFraction(PointF(20, 1), PointF(10, 0), PointF(30, 2), t);
    EXPECT_FLOAT_EQ(t, 0.5f);

    float w[3];
    Math::GetBarycentricFractions(PointF(2, 1), PointF(0, 0), PointF(10, 0), PointF(10, 10), w);
    // The weights rebuild the point: 0.1 * (10, 0) + 0.1 * (10, 10) is (2, 1), and the remaining
    // 0.8 falls to the corner at the origin.
    EXPECT_FLOAT_EQ(w[0], 0.8f);
    EXPECT_FLOAT_EQ(w[1], 0.1f);
    EXPECT_NEAR(w[2], 0.1f, 1e-6f);

    Quad q(Rectangle_t<float>(0, 0, 10, 10));
    EXPECT_TRUE(Math::IsTrueRectangle(q));
    // The corners still form a rectangle; the texture coordinate alone breaks the rule, because
    // the mapping is no longer the even one that the box path can cut by fractions.
    q.at(1).u = 0.9f;
    EXPECT_FALSE(Math::IsTrueRectangle(q));
    q = Rectangle_t<float>(0, 0, 10, 10);
    q.at(2).color = Color::Red;
    EXPECT_FALSE(Math::IsTrueRectangle(q));
}

// ---- The box path against the clipper it replaced ----

namespace
{
// A quad whose corners differ in texture and colour, so every property shows
// whether it was interpolated from the right corners.
Quad PaintedQuad(float cx, float cy, float w, float h, float angle)
{
    Quad q = RotatedQuad(cx, cy, w, h, angle);
    q.SetRectangleUVs(0.25f, 0.125f, 0.75f, 0.875f);
    // No single affine mapping fits these colours: the alphas of opposite corners add up to 1.75
    // and 0.75. A corner coloured from the wrong half of the quad therefore gets a different
    // value.
    q.at(0).color = Color(1, 1, 0, 0);
    q.at(1).color = Color(0.5f, 0, 1, 0);
    q.at(2).color = Color(0.75f, 0, 0, 1);
    q.at(3).color = Color(0.25f, 1, 1, 1);
    return q;
}

// Stricter than comparing shapes: the fans, and the corners in each, must come in the same order.
// The ASSERT checks leave only this function, so a caller that wants to stop has to look at
// HasFailure itself.
void ExpectSameGeometry(const ClippedGeometry& got, const ClippedGeometry& expected, const std::string& what)
{
    ASSERT_EQ(static_cast<bool>(got.box), static_cast<bool>(expected.box)) << what;
    if (got.box)
    {
        EXPECT_TRUE(got.box->Equals(*expected.box, POINTPROPERTY_ALL)) << what;
    }
    ASSERT_EQ(got.fans.size(), expected.fans.size()) << what;
    // Compared before the corners, so a failure shows whether the covered area differs or only its
    // split.
    EXPECT_NEAR(FansArea(got), FansArea(expected), 1e-3) << what;
    for (int f = 0; f < got.fans.size(); ++f)
    {
        const Fan_t<VertexPoint>& a = got.fans[f];
        const Fan_t<VertexPoint>& b = expected.fans[f];
        ASSERT_EQ(a.size(), b.size()) << what << " fan " << f;
        for (int k = 0; k < a.size(); ++k)
        {
            const std::string where = what + " fan " + std::to_string(f) + " corner " + std::to_string(k);
            EXPECT_NEAR(a[k].x, b[k].x, 1e-4f) << where;
            EXPECT_NEAR(a[k].y, b[k].y, 1e-4f) << where;
            EXPECT_NEAR(a[k].u, b[k].u, 1e-5f) << where;
            EXPECT_NEAR(a[k].v, b[k].v, 1e-5f) << where;
            EXPECT_NEAR(a[k].color.a, b[k].color.a, 1e-5f) << where;
            EXPECT_NEAR(a[k].color.r, b[k].color.r, 1e-5f) << where;
            EXPECT_NEAR(a[k].color.g, b[k].color.g, 1e-5f) << where;
            EXPECT_NEAR(a[k].color.b, b[k].color.b, 1e-5f) << where;
            EXPECT_EQ(a[k].color.packed, b[k].color.packed) << where;
        }
    }
}
} // namespace

TEST(ClipQuad, AgreesWithTheWalkingClipper)
{
    std::mt19937 rng(90210);
    std::uniform_real_distribution<float> unit(0, 1);
    std::uniform_real_distribution<float> angle(-3.14f, 3.14f);
    const float quarterTurns[] = {0, 1.5707964f, 3.1415927f, -1.5707964f};
    int fans = 0;
    int fourFans = 0;
    // One geometry clipped into again and again, as the drawing context does.
    ClippedGeometry got;
    for (int round = 0; round < 4000; ++round)
    {
        // Whole coordinates, and sides of at least 1, so the box is never empty.
        const Rectangle_t<float> box(std::floor(unit(rng) * 200 - 50), std::floor(unit(rng) * 200 - 50),
                                     std::floor(1 + unit(rng) * 150), std::floor(1 + unit(rng) * 150));
        // The centre falls up to 30 percent of the box's size outside it on either side, which
        // mixes quads that are inside, cut and hidden.
        float cx = box.x + unit(rng) * box.width * 1.6f - box.width * 0.3f;
        float cy = box.y + unit(rng) * box.height * 1.6f - box.height * 0.3f;
        float w = 2 + unit(rng) * 120;
        float h = 2 + unit(rng) * 120;
        float turn = angle(rng);
        // Rounds divisible by four keep the random placement; the others each force one special
        // position.
        switch (round % 4)
        {
        case 1:
            // Turned by quarter turns, or not at all: edges along the box's
            // edges and its diagonal, the walk's hardest cases.
            turn = quarterTurns[round / 4 % 4];
            cx = std::round(cx);
            cy = std::round(cy);
            // An even size around a whole centre puts the unturned corners on whole coordinates. A
            // width of 7.3 becomes round(3.65) * 2 = 8, reaching 4 to either side.
            w = std::round(w / 2) * 2;
            h = std::round(h / 2) * 2;
            break;
        case 2:
            // Centred on a corner of the box.
            cx = round % 8 < 4 ? box.x : box.x + box.width;
            cy = round % 16 < 8 ? box.y : box.y + box.height;
            break;
        case 3:
            // The box's own diagonal through the quad.
            cx = box.x + box.width * 0.5f;
            cy = box.y + box.height * 0.5f;
            break;
        }
        Quad q = PaintedQuad(cx, cy, w, h, turn);
        // As 97 and 4 share no factor, the reversed quads fall on each of the four placements in
        // turn: rounds 0, 97, 194 and 291 leave 0, 1, 2 and 3.
        if (round % 97 == 0)
            q.Reverse(); // clipped wrongly, but alike

        // The box as it is pushed, scaled with it, mirrored, and turned.
        const ClipShapePtr rect = RectShape(box);
        ClipShape scaled = *rect;
        Matrix3x3 m;
        m.m00 = 1.5f;
        m.m11 = 0.75f;
        m.m02 = 3;
        m.m12 = -2;
        scaled.transform(m);
        ClipShape mirrored = *rect;
        // Only the horizontal scale changes; the mirrored shape keeps the vertical scale and the
        // shift set above.
        m.m00 = -1;
        mirrored.transform(m);
        const ClipShapePtr turned = Math::ToClipShape(
            RotatedQuad(box.x + box.width / 2, box.y + box.height / 2, box.width, box.height, angle(rng)));
        const ClipShape* shapes[] = {rect.get(), &scaled, &mirrored, turned.get()};
        for (int k = 0; k < 4; ++k)
        {
            // The mirrored shape takes part in every tenth round only.
            if (k == 2 && round % 10 != 0)
                continue;
            const std::string what = "round " + std::to_string(round) + " shape " + std::to_string(k);
            ClippedGeometry expected;
            testing::internal::CaptureStderr(); // reversed triangles are reported in debug builds
            Math::ClipQuad(q, *shapes[k], got, POINTPROPERTY_ALL);
            WalkingQuadClipper::ClipQuad(q, *shapes[k], expected, POINTPROPERTY_ALL);
            testing::internal::GetCapturedStderr();
            ExpectSameGeometry(got, expected, what);
            // Stops at the first difference; going on would bury it under the output of thousands
            // of further rounds.
            if (HasFailure())
                return;
            // Agreement only shows that both clippers do the same, so the plain box is also
            // checked against the quad's own mapping. Reversed quads are left out, as their result
            // is known to be wrong.
            if (k == 0 && round % 97 != 0)
            {
                for (const Fan_t<VertexPoint>& fan : got.fans)
                {
                    for (const VertexPoint& v : fan)
                    {
                        const PointF uv = ExpectedUV(q, v);
                        ASSERT_NEAR(v.u, uv.x, 1e-4) << what;
                        ASSERT_NEAR(v.v, uv.y, 1e-4) << what;
                    }
                }
                fans += got.fans.size();
                fourFans += got.fans.size() == 4;
            }

            // Only the position asked for.
            ClippedGeometry positions;
            testing::internal::CaptureStderr();
            // The result with all properties is still in got, so anything this call fails to
            // replace shows as a difference. Texture and colour are compared here too: both
            // clippers must leave the same values in corners they did not interpolate.
            Math::ClipQuad(q, *shapes[k], got, POINTPROPERTY_POSITION);
            WalkingQuadClipper::ClipQuad(q, *shapes[k], positions, POINTPROPERTY_POSITION);
            testing::internal::GetCapturedStderr();
            ExpectSameGeometry(got, positions, what + " (position only)");
            if (HasFailure())
                return;
        }
    }
    // The sample must reach the cases that need clipping.
    EXPECT_GT(fans, 4000);
    // Four is the most fans a quad against a box can give, two triangles on each side, so these
    // rounds exercise the full set of pairs.
    EXPECT_GT(fourFans, 100);
}
