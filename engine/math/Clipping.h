#pragma once

#include <cmath>

#include "math/Fans.h"
#include "math/MathConstants.h"
#include "math/Point.h"
#include "math/Quad.h"
#include "math/Rectangle.h"
#include "math/VertexPoint.h"

// Clipping of quads and triangles against clip shapes. Every triangle handled
// here must be in the standard winding: (p1 - p0) x (p2 - p0) positive with x
// to the right and y downward. The crossing tests pick the crossings that enter
// a triangle by that winding, so a reversed triangle gives wrong clips.
namespace TZ2
{
// A segment crossing: the point, and whether it lies off the start of the
// first segment (a point the caller has not seen yet).
struct IntersectionResult
{
    Point_t<float> point;
    bool isNew = false;
};

// What GetClipState answers.
enum eClipState
{
    CLIPSTATE_INSIDE = 0,  // inside the clip box: draw unchanged
    CLIPSTATE_HIDDEN = 1,  // nothing visible (or an empty quad): skip
    CLIPSTATE_CLIPPED = 2, // ClipQuad it
};

// Whether every corner of inner lies on the inner side (or on an edge) of outer.
template <class P, class Q>
bool TriangleContainsTriangle(const TriRef<P>& outer, const TriRef<Q>& inner);

// The corners of subject ∩ clip, in the standard winding, appended to out.
void IntersectTriangles(const TriRef<Point_t<float>>& subject, const TriRef<Point_t<float>>& clip,
                        Fan_t<Point_t<float>>& out);

namespace Math
{
// 1 when segment B crosses segment A (each taken half-open, start included,
// end excluded) and ends on A's positive side, the inner side of A in a
// triangle of the standard winding; 0 otherwise, also for parallel segments.
int GetLineIntersectState(const Point_t<float>& a1, const Point_t<float>& a2, const Point_t<float>& b1,
                          const Point_t<float>& b2, IntersectionResult& r);

// Where p lies along a to b, by x or y, whichever the edge spans further; 0.5
// when a and b coincide.
void GetBarycentricFraction(const Point_t<float>& p, const Point_t<float>& a, const Point_t<float>& b, float& t);
void GetBarycentricFractions(const Point_t<float>& p, const Point_t<float>& a, const Point_t<float>& b,
                             const Point_t<float>& c, float w[3]);

// Texture coordinates and colour (each only when the flags name all of its
// bits) mixed from a and b, or a, b and c; the position is not touched.
void InterpolatePoint2(VertexPoint& out, const VertexPoint& a, const VertexPoint& b, float t, PointFlags flags);
void InterpolatePoint3(VertexPoint& out, const VertexPoint& a, const VertexPoint& b, const VertexPoint& c,
                       const float w[3], PointFlags flags);
// The properties at fractions fx, fy across a rectangle quad, for a vertex
// whose position is already set.
void InterpolateRectanglePoint(VertexPoint& out, const Quad& q, float fx, float fy, PointFlags flags);

// A rectangle whose texture coordinates and colours vary only along its axes,
// so it can be clipped by intersecting rectangles.
bool IsTrueRectangle(const Quad& q);
void IntersectRectangles(const Quad& q, const Rectangle_t<float>& r, Quad& out, PointFlags flags);

// Pulls the right and bottom edges of a clip quad in by one unit.
void ContractInnerShape(Quad& q);

// With colours and texture coordinates interpolated from the subject.
void IntersectTriangles(const TriRef<VertexPoint>& subject, const TriRef<Point_t<float>>& clip,
                        Fan_t<VertexPoint>& out, PointFlags flags);

int GetClipState(const Quad& q, const ClipShape& shape);
void ClipQuad(const Quad& q, const ClipShape& shape, ClippedGeometry& out, PointFlags flags);

ClipShapePtr ToClipShape(const Quad& q);
// A shape with no box and no fan hides everything drawn under it.
ClipShapePtr IntersectClipShapes(const Quad& q, const ClipShape& shape);
ClipShapePtr IntersectClipShapes(const ClipShape& a, const ClipShape& b);
} // namespace Math

template <class P, class Q>
bool TriangleContainsTriangle(const TriRef<P>& outer, const TriRef<Q>& inner)
{
    for (int e = 0; e < 3; ++e)
    {
        const Point_t<float>& a = outer[e];
        const Point_t<float>& b = outer[(e + 1) % 3];
        for (int k = 0; k < 3; ++k)
        {
            const Point_t<float>& s = inner[k];
            const float c = (a.x - s.x) * (b.y - s.y) - (b.x - s.x) * (a.y - s.y);
            if (!(std::fabs(c) <= TINY_FLOAT || c > TINY_FLOAT))
                return false;
        }
    }
    return true;
}
} // namespace TZ2
