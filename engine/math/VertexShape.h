#pragma once

#include "math/Matrix3x3.h"
#include "math/Point.h"
#include "math/VertexPoint.h"

namespace TZ2
{
// The moves a polygon and a quad make alike: both keep their vertices and
// the same caches (bounds, rectangle and convexity tests with their stale
// flags), which these keep true. A shape names this its friend.
struct VertexShape
{
    // Bounds that are up to date move with the vertices.
    template <class Shape, class Vertices>
    static void Translate(Shape& shape, Vertices& vertices, const Point_t<float>& offset)
    {
        for (VertexPoint& v : vertices)
        {
            v.x += offset.x;
            v.y += offset.y;
        }
        if (!shape.m_BoundsStale)
        {
            shape.m_BoundingRect.x += offset.x;
            shape.m_BoundingRect.y += offset.y;
        }
    }

    template <class Shape, class Vertices>
    static void Transform(Shape& shape, Vertices& vertices, const Matrix3x3& m)
    {
        const bool wasConvex = shape.IsConvex();
        for (VertexPoint& v : vertices)
            VertexPoint::Transform(v, m);
        shape.m_ConvexStale = true;
        // A mirror turns the winding round; turn it back.
        if (wasConvex && !shape.IsConvex())
            shape.Reverse();
        shape.m_BoundsStale = true;
        shape.m_RectangleStale = true;
    }
};
} // namespace TZ2
