#include "Box2D/ShapeDef.h"

#include <cmath>

namespace
{
// Box2D asserts that a polygon's area, as it sums it, is above b2_epsilon;
// twice that leaves room for rounding in a different summation order.
constexpr float MIN_AREA = 2.0f * b2_epsilon;

// Points closer than this are welded into one by b2PolygonShape::Set; a
// little more, so that no pair near the limit gets through.
constexpr float WELD_DISTANCE = 0.5f * b2_linearSlop * 1.01f;

// Whether b2PolygonShape::Set would keep every point: no two welded, and the
// gift-wrapped hull, built as Box2D builds it, visits all of them with a
// strict turn at each.
bool HullKeepsAll(const b2Vec2* ps, int n)
{
    for (int i = 0; i < n; ++i)
    {
        if (!std::isfinite(ps[i].x) || !std::isfinite(ps[i].y))
            return false;
        for (int j = 0; j < i; ++j)
            if (b2DistanceSquared(ps[i], ps[j]) < WELD_DISTANCE * WELD_DISTANCE)
                return false;
    }

    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i)
    {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y))
        {
            i0 = i;
            x0 = x;
        }
    }

    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;)
    {
        if (m >= n)
            return false; // the wrap does not close over the points
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j)
        {
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f)
                ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
                ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0)
            break;
    }
    if (m != n)
        return false;

    // Every corner a strict turn, all the same way: no point on an edge.
    float area = 0.0f;
    for (int i = 0; i < m; ++i)
    {
        const b2Vec2& a = ps[hull[i]];
        const b2Vec2& b = ps[hull[(i + 1) % m]];
        const b2Vec2& c = ps[hull[(i + 2) % m]];
        if (!(b2Cross(b - a, c - b) > 0.0f))
            return false;
        if (i >= 1 && i + 1 < m)
            area += 0.5f * b2Cross(a - ps[hull[0]], b - ps[hull[0]]);
    }
    return area > MIN_AREA;
}

// The polygon's area summed as Box2D sums it when it computes the mass:
// triangles from the first corner.
float SummedArea(const b2PolygonShape& polygon)
{
    const b2Vec2 s = polygon.m_vertices[0];
    float area = 0.0f;
    for (int i = 0; i < polygon.m_count; ++i)
    {
        const b2Vec2 e1 = polygon.m_vertices[i] - s;
        const b2Vec2 e2 = (i + 1 < polygon.m_count ? polygon.m_vertices[i + 1] : polygon.m_vertices[0]) - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    return area;
}
} // namespace

ShapeDef::ShapeDef(b2Shape::Type type) : m_Type(type) {}

std::shared_ptr<ShapeDef> ShapeDef::MakeCircle(const b2Vec2& centre, float radius)
{
    std::shared_ptr<ShapeDef> def(new ShapeDef(b2Shape::e_circle));
    def->m_Circle.m_p = centre;
    def->m_Circle.m_radius = radius;
    return def;
}

std::shared_ptr<ShapeDef> ShapeDef::MakeBox(float halfWidth, float halfHeight, const b2Vec2& centre, float angle)
{
    if (!(halfWidth > 0.0f && halfHeight > 0.0f && std::isfinite(halfWidth) && std::isfinite(halfHeight)) ||
        !(4.0f * halfWidth * halfHeight > MIN_AREA))
        return nullptr;
    std::shared_ptr<ShapeDef> def(new ShapeDef(b2Shape::e_polygon));
    def->m_Polygon.SetAsBox(halfWidth, halfHeight, centre, angle);
    // Far from the body's origin the corners round: the area Box2D sums from
    // them when it weighs the box may no longer be above its limit.
    if (!(SummedArea(def->m_Polygon) > MIN_AREA))
        return nullptr;
    return def;
}

std::shared_ptr<ShapeDef> ShapeDef::MakePolygon(const b2Vec2* points, int count)
{
    if (!points || count < 3 || count > b2_maxPolygonVertices || !HullKeepsAll(points, count))
        return nullptr;
    std::shared_ptr<ShapeDef> def(new ShapeDef(b2Shape::e_polygon));
    def->m_Polygon.Set(points, count);
    if (!(SummedArea(def->m_Polygon) > MIN_AREA))
        return nullptr;
    return def;
}

const b2Shape& ShapeDef::GetShape() const
{
    if (m_Type == b2Shape::e_circle)
        return m_Circle;
    return m_Polygon;
}

b2FixtureDef ShapeDef::Resolve() const
{
    b2FixtureDef def = m_Fixture;
    def.shape = &GetShape();
    return def;
}
