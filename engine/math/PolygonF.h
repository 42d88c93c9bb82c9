#pragma once

#include "core/TZVector.h"
#include "math/Rectangle.h"
#include "math/Region.h"
#include "math/VertexPoint.h"

namespace TZ2
{
class Quad;

// A free-form polygon of vertices: motion paths, map paths, physics outlines.
// It caches its bounding rectangle and its rectangle and convexity tests like
// Quad; the tests and containment assume the standard winding and, for
// containment, a convex polygon.
class PolygonF
{
public:
    typedef TZVector<VertexPoint> Points;

    PolygonF();
    explicit PolygonF(const Quad& q);
    explicit PolygonF(const Rectangle_t<float>& r);
    // A node is read as a rectangle, a vector as the vertices in order.
    explicit PolygonF(const AbstractProperty* property);
    PolygonF(const PolygonF& other) = default;

    PolygonF& operator=(const PolygonF& other) = default;
    PolygonF& operator=(const Rectangle_t<float>& r);

    // The truncating remainder of i by the vertex count: -1 gives -1, so
    // callers add the count first.
    int GetIdx(int i) const { return i % m_Points.size(); }
    // For writing: every cache goes stale.
    VertexPoint& At(int i);
    const VertexPoint& operator[](int i) const { return m_Points[GetIdx(i)]; }
    // Unless readOnly, every cache goes stale.
    Points& GetPoints(bool readOnly);
    const Points& GetPoints() const { return m_Points; }
    int GetCount() const { return m_Points.size(); }

    void Add(const VertexPoint& v);
    void Insert(int index, const VertexPoint& v);
    void Insert(VertexPoint* position, const VertexPoint& v);
    void Erase(int index);
    void Erase(VertexPoint* position);
    void Reverse();

    bool IsClosed() const { return m_Closed; }
    void SetClosed(bool closed) { m_Closed = closed; }
    // The count of edges: n when closed, n - 1 when open.
    int GetLineCount() const;
    float GetPerimeter() const;

    void ResetToRect(const Rectangle_t<float>& r);
    // Four vertices on the stored bounding rectangle's edges, texture 0..1.
    void ResetToBoundingRect();
    const Rectangle_t<float>& GetBoundingRect() const;

    bool IsRectangle() const;
    bool IsConvex() const;
    bool Contains(const Point_t<float>& p) const;

    void Translate(const Point_t<float>& offset);
    void Transform(const Matrix3x3& m);

private:
    friend struct VertexShape;

    void MarkStale();

    Points m_Points;
    mutable Rectangle_t<float> m_BoundingRect;
    bool m_Closed = true;
    mutable bool m_IsRectangle = false;
    mutable bool m_IsConvex = true;
    mutable bool m_BoundsStale = false;
    mutable bool m_RectangleStale = false;
    mutable bool m_ConvexStale = false;
};

// steps + 1 samples of the cubic Hermite segment from p0 to p1 with end
// tangents m0 and m1, inserted at the front of list: afterwards it starts
// H(1), ..., H(0). A step count below 1 gives H(0) alone.
void ComputeSpline(float p0, float p1, float m0, float m1, int steps, TZVector<float>& list);

namespace Math
{
// Grows the region by every position; the region is not reset first.
void GetMaxRegion(const TZVector<VertexPoint>& points, Region_t<float>& region);

// Replaces the segments from vertex first to vertex last by Hermite curves of
// steps - 1 inner points each. The closing segment of a closed polygon stays
// straight. source and out may be the same polygon.
void SmoothenPolygon(const PolygonF& source, PolygonF& out, int first, int last, int steps, bool clampEnds);
void SmoothenPolygon(const PolygonF& source, PolygonF& out, int steps, bool clampEnds);
void SmoothenPolygon(PolygonF& polygon, int steps, bool clampEnds);
} // namespace Math
} // namespace TZ2
