/*
 * Keeps a vertex list of variable length together with three cached answers about it: bounding
 * box, rectangle test and convexity test. Edits raise stale flags, and the const queries recompute
 * an answer when its flag is up. Contains draws on the box and the rectangle answer before it
 * tests single edges. The smoothing functions turn straight segments into samples from
 * ComputeSpline, collected in a separate polygon that is assigned to the output last.
 */
#include "math/PolygonF.h"

#include <algorithm>
#include <cmath>

#include "io/AbstractProperty.h"
#include "io/PropertyVector.h"
#include "math/Math.h"
#include "math/MathConstants.h"
#include "math/Quad.h"
#include "math/VertexShape.h"

namespace TZ2
{
PolygonF::PolygonF() : m_Points(0, 8) {}

PolygonF::PolygonF(const Quad& q) : m_Points(0, 4)
{
    for (int k = 0; k < 4; ++k)
        m_Points.push_back(q[k]);
    // A placeholder: with the stale flag set, IsConvex works out the real value before returning
    // it.
    m_IsConvex = false;
    MarkStale();
}

PolygonF::PolygonF(const Rectangle_t<float>& r) { ResetToRect(r); }

PolygonF::PolygonF(const AbstractProperty* property) : m_Points(0, 4)
{
    m_IsConvex = false;
    MarkStale();
    // A null property, or one that is neither node nor vector, leaves the polygon empty;
    // IsRectangle then answers false and IsConvex true.
    if (!property)
        return;
    if (property->IsNode())
    {
        // This clears the stale flags, so it has to come after MarkStale.
        ResetToRect(Rectangle_t<float>(property));
    }
    else if (property->IsVector())
    {
        const PropertyVector* vector = static_cast<const PropertyVector*>(property);
        for (int i = 0; i < vector->GetCount(); ++i)
            m_Points.push_back(VertexPoint(vector->GetProp(i)));
    }
}

PolygonF& PolygonF::operator=(const Rectangle_t<float>& r)
{
    ResetToRect(r);
    return *this;
}

void PolygonF::MarkStale()
{
    m_BoundsStale = true;
    m_RectangleStale = true;
    m_ConvexStale = true;
}

// Needs at least one vertex, because GetIdx takes a remainder by the count. The flags are raised
// before the caller writes, so a query made while the reference is held caches the shape of that
// moment; call At again before writing afterwards.
VertexPoint& PolygonF::At(int i)
{
    MarkStale();
    return m_Points[GetIdx(i)];
}

PolygonF::Points& PolygonF::GetPoints(bool readOnly)
{
    if (!readOnly)
        MarkStale();
    return m_Points;
}

void PolygonF::Add(const VertexPoint& v)
{
    m_Points.push_back(v);
    MarkStale();
}

// The index is used as it stands and not wrapped, unlike in At.
void PolygonF::Insert(int index, const VertexPoint& v) { Insert(m_Points.begin() + index, v); }

void PolygonF::Insert(VertexPoint* position, const VertexPoint& v)
{
    VertexPoint copy = v; // v may be one of our own vertices
    VertexPoint* const first = &copy;
    VertexPoint* const last = first + 1;
    m_Points.insert(position, first, last);
    MarkStale();
}

void PolygonF::Erase(int index) { Erase(m_Points.begin() + index); }

void PolygonF::Erase(VertexPoint* position)
{
    VertexPoint* const next = position + 1;
    m_Points.erase(position, next);
    MarkStale();
}

void PolygonF::Reverse()
{
    m_Points.reverse(m_Points.begin(), m_Points.end());
    // The same positions remain, so the bounding box stays valid; both shape tests depend on the
    // vertex order.
    m_RectangleStale = true;
    m_ConvexStale = true;
}

// An empty open polygon gives -1, which the loop in GetPerimeter treats like 0.
int PolygonF::GetLineCount() const { return m_Closed ? m_Points.size() : m_Points.size() - 1; }

float PolygonF::GetPerimeter() const
{
    const int n = m_Points.size();
    float sum = 0;
    for (int i = 0; i < GetLineCount(); ++i)
    {
        const VertexPoint& a = m_Points[i];
        // The remainder matters for the closing edge: with 4 vertices, i = 3 pairs vertex 3 with
        // vertex 0. An open polygon stops at i = 2.
        const VertexPoint& b = m_Points[(i + 1) % n];
        sum += Math::CalcDistance(a.x, a.y, b.x, b.y);
    }
    return sum;
}

void PolygonF::ResetToRect(const Rectangle_t<float>& r)
{
    // The rectangle must be stored first, as ResetToBoundingRect reads its edges from the member.
    m_BoundingRect = r;
    ResetToBoundingRect();
}

void PolygonF::ResetToBoundingRect()
{
    m_Points.resize(4);
    const float minX = m_BoundingRect.GetMinX();
    const float maxX = m_BoundingRect.GetMaxX();
    const float minY = m_BoundingRect.GetMinY();
    const float maxY = m_BoundingRect.GetMaxY();
    VertexPoint* v = m_Points.begin();
    v[0].x = minX, v[0].y = minY, v[0].u = 0, v[0].v = 0;
    v[1].x = maxX, v[1].y = minY, v[1].u = 1, v[1].v = 0;
    v[2].x = maxX, v[2].y = maxY, v[2].u = 1, v[2].v = 1;
    v[3].x = minX, v[3].y = maxY, v[3].u = 0, v[3].v = 1;
    // The corners were just written in the order both tests accept, so their answers are stored
    // without computing them.
    m_BoundsStale = m_RectangleStale = m_ConvexStale = false;
    m_IsRectangle = m_IsConvex = true;
}

const Rectangle_t<float>& PolygonF::GetBoundingRect() const
{
    if (m_BoundsStale)
    {
        // With no vertices nothing would widen the start region, so a default rectangle is stored
        // instead.
        if (m_Points.empty())
        {
            m_BoundingRect = Rectangle_t<float>();
        }
        else
        {
            Region_t<float> region = g_EmptyRegionF;
            Math::GetMaxRegion(m_Points, region);
            m_BoundingRect = Rectangle_t<float>(region.left, region.top, region.right - region.left,
                                                region.bottom - region.top);
        }
        m_BoundsStale = false;
    }
    return m_BoundingRect;
}

bool PolygonF::IsRectangle() const
{
    if (m_RectangleStale)
    {
        const VertexPoint* v = m_Points.begin();
        // The size test comes first so that shorter lists are never read past their end. The
        // comparisons are exact and depend on the start vertex: (0,0), (4,0), (4,3), (0,3) passes,
        // but the same corners starting at (4,0) fail.
        m_IsRectangle = m_Points.size() == 4 && v[0].x == v[3].x && v[0].y == v[1].y && v[1].x == v[2].x &&
                        v[3].y == v[2].y && v[1].x >= v[0].x && v[3].y >= v[0].y;
        m_RectangleStale = false;
    }
    return m_IsRectangle;
}

bool PolygonF::IsConvex() const
{
    if (m_ConvexStale)
    {
        const int n = m_Points.size();
        m_IsConvex = true;
        // Looks at the turn of each three consecutive vertices. (0,0), (4,0), (4,3) gives 12, and
        // the same three reversed give -12, which ends the search. Zero, from vertices in line, is
        // accepted, and fewer than three vertices count as convex.
        for (int i = 0; i < n && n >= 3; ++i)
        {
            const VertexPoint& r = m_Points[i];
            const VertexPoint& q = m_Points[(i + 1) % n];
            const VertexPoint& s = m_Points[(i + 2) % n];
            if ((r.x - s.x) * (q.y - s.y) - (q.x - s.x) * (r.y - s.y) < 0)
            {
                m_IsConvex = false;
                break;
            }
        }
        m_ConvexStale = false;
    }
    return m_IsConvex;
}

bool PolygonF::Contains(const Point_t<float>& p) const
{
    const Rectangle_t<float>& box = GetBoundingRect();
    // The negation makes a NaN coordinate fail. The upper bounds are exclusive, so a point on the
    // right or bottom edge is outside.
    if (!(p.x - box.x >= 0 && p.y - box.y >= 0 && p.x - box.x < box.width && p.y - box.y < box.height))
        return false;
    if (IsRectangle())
        return true;
    const int n = m_Points.size();
    for (int i = 0; i < n; ++i)
    {
        const VertexPoint& a = m_Points[i];
        // The outline is closed here even when IsClosed is false.
        const VertexPoint& b = m_Points[(i + 1) % n];
        // Twice the signed area of the triangle p, a, b, so the tolerance below is an area and not
        // a distance. In the triangle (0,0), (4,0), (0,4) the point (1,1) gives 4, 8 and 4; (3,3)
        // lies in the box but gives -8 at the second edge.
        const float c = (a.x - p.x) * (b.y - p.y) - (b.x - p.x) * (a.y - p.y);
        if (!(std::fabs(c) <= TINY_FLOAT || c > TINY_FLOAT))
            return false;
    }
    return true;
}

void PolygonF::Translate(const Point_t<float>& offset) { VertexShape::Translate(*this, m_Points, offset); }

void PolygonF::Transform(const Matrix3x3& m) { VertexShape::Transform(*this, m_Points, m); }

void ComputeSpline(float p0, float p1, float m0, float m1, int steps, TZVector<float>& list)
{
    // Coefficients of a*t^3 + b*t^2 + c*t + d, which is p0 at t = 0 and p1 at t = 1. For p0 = 0,
    // p1 = 10, zero tangents and 2 steps, a = -20 and b = 30, so the samples are 10, 5, 0.
    const float a = 2 * p0 - 2 * p1 + m0 + m1;
    const float b = -3 * p0 + 3 * p1 - 2 * m0 - m1;
    const float c = m0;
    const float d = p0;
    if (steps < 1)
        steps = 0;
    // H(1) first, down to H(0), all ahead of what the list held.
    TZVector<float> samples(0, steps + 1 + list.size());
    for (int k = steps; k >= 0; --k)
    {
        const double t = steps > 0 ? static_cast<double>(k) / steps : 0.0;
        samples.push_back(static_cast<float>(a * t * t * t + b * t * t + c * t + d));
    }
    float* const first = list.begin();
    float* const last = list.end();
    samples.insert(samples.end(), first, last);
    list = samples;
}

namespace Math
{
void GetMaxRegion(const TZVector<VertexPoint>& points, Region_t<float>& region)
{
    // The four tests are independent, so one vertex can move opposite edges at once. A NaN
    // coordinate compares false and moves nothing.
    for (const VertexPoint& v : points)
    {
        region.left = v.x < region.left ? v.x : region.left;
        region.top = v.y < region.top ? v.y : region.top;
        region.right = v.x > region.right ? v.x : region.right;
        region.bottom = v.y > region.bottom ? v.y : region.bottom;
    }
}

void SmoothenPolygon(const PolygonF& source, PolygonF& out, int first, int last, int steps, bool clampEnds)
{
    const int n = source.GetCount();
    PolygonF result;
    result.SetClosed(source.IsClosed());
    if (n == 0)
    {
        out = result;
        return;
    }
    // Indices outside the polygon would never meet the stop test, or read
    // outside the vertex list.
    first = std::min(std::max(first, 0), n - 1);
    // The overload without a range passes the edge count, which is n for a closed polygon, so this
    // brings it down to the last vertex.
    last = std::min(std::max(last, 0), n - 1);

    const PolygonF::Points& p = source.GetPoints();
    // Built back to front, then turned round.
    PolygonF::Points& t = result.GetPoints(false);
    TZVector<float> xs;
    TZVector<float> ys;
    int cur = last;
    int prev;
    for (;;)
    {
        // Neighbours wrap round the list, so an end vertex takes its tangent from the far end as
        // well, unless clampEnds sets that tangent to zero.
        prev = source.GetIdx(cur - 1 + n);
        const int pprev = source.GetIdx(prev - 1 + n);
        const int next = source.GetIdx(cur + 1 + n);
        // Differences of the neighbours, without the usual factor one half.
        const Point_t<float> tangentPrev =
            clampEnds && prev == first ? Point_t<float>() : Point_t<float>(p[cur] - p[pprev]);
        const Point_t<float> tangentCur =
            clampEnds && cur == last ? Point_t<float>() : Point_t<float>(p[next] - p[prev]);

        // The original vertex is copied whole; the inner points below are built from a position
        // alone.
        t.push_back(p[cur]);
        // ComputeSpline keeps what the list held, so without clearing, the samples of earlier
        // segments would pile up.
        xs.clear();
        ys.clear();
        ComputeSpline(p[prev].x, p[cur].x, tangentPrev.x, tangentCur.x, steps, xs);
        ComputeSpline(p[prev].y, p[cur].y, tangentPrev.y, tangentCur.y, steps, ys);
        // xs holds H(1) .. H(0): sample k sits at steps - k.
        for (int k = steps - 1; k >= 1; --k)
            t.push_back(VertexPoint(xs[steps - k], ys[steps - k]));

        // For a closed polygon of 4 vertices with first = 0 and last = 3, cur runs 3, 2, 1 and
        // stops there. With 4 steps that gives 3 * 3 inner points and 4 vertices, 13 in all.
        if (source.IsClosed() ? cur == (first + 1) % n : prev == first)
            break;
        cur = prev;
    }
    // The start of the last segment handled; the loop itself adds only segment ends.
    t.push_back(p[prev]);
    t.reverse(t.begin(), t.end());
    // Assigned only now, because source is read throughout the loop and may be the same object as
    // out.
    out = result;
}

void SmoothenPolygon(const PolygonF& source, PolygonF& out, int steps, bool clampEnds)
{
    SmoothenPolygon(source, out, 0, source.GetLineCount(), steps, clampEnds);
}

void SmoothenPolygon(PolygonF& polygon, int steps, bool clampEnds)
{
    SmoothenPolygon(polygon, polygon, steps, clampEnds);
}
} // namespace Math
} // namespace TZ2
