#pragma once

#include <cstdint>

#include "math/Rectangle.h"
#include "math/Region.h"
#include "math/VertexPoint.h"

namespace TZ2
{
namespace Vertices
{
// The two triangles (V0, V1, V2) and (V0, V2, V3) in which a quad is drawn and clipped.
extern const uint16_t g_QuadTris[6];
} // namespace Vertices

// The four-vertex shape of every sprite, frame and glyph. A quad made from a
// rectangle has V0 top-left, V1 top-right, V2 bottom-right and V3 bottom-left,
// so (V1 - V0) x (V2 - V0) is positive (x right, y down). The shape tests and
// all clipping rely on that winding; Transform restores it after a mirror.
// The bounding rectangle and both tests are cached and refreshed on demand.
class Quad
{
public:
    // Four default vertices; a convex non-rectangle with nothing stale.
    Quad();
    Quad(const VertexPoint& v0, const VertexPoint& v1, const VertexPoint& v2, const VertexPoint& v3);
    explicit Quad(const Rectangle_t<float>& r);
    // A rectangle from "x", "y", "w", "h" (or elements 1 to 4), then every table
    // element 1 to 4 as that vertex.
    explicit Quad(const LuaVar& value);
    // A node is read as a rectangle, a vector as up to four vertices.
    explicit Quad(const AbstractProperty* property);
    Quad(const Quad& other) = default;

    Quad& operator=(const Quad& other) = default;
    Quad& operator=(const Rectangle_t<float>& r);

    const VertexPoint& operator[](int index) const { return m_V[index]; }
    // For writing: every cache goes stale.
    VertexPoint& at(int index);

    void Clear();
    void ResetToRect(const Rectangle_t<float>& r);
    // Positions from the stored bounding rectangle's edges, texture 0..1; colours stay.
    void ResetToBoundingRect();
    void SetRectangleUVs(float uLeft, float vTop, float uRight, float vBottom);
    void TransformUV(float su, float sv, bool flipU, bool flipV);
    void TransformUV(const Rectangle_t<float>& r, bool flipU, bool flipV);
    void MapUVToPosition(float w, float h);

    void SetColor(const Color& c);
    void SetColorAndAlpha(const Color& c);
    void MultiplyColorAndAlpha(const Color& c);

    void Translate(const Point_t<float>& offset);
    void Transform(const Matrix3x3& m);
    // Order 0, 3, 2, 1.
    void Reverse();
    // Moves every corner one unit outward along its corner's bisector. The
    // amount is not used: the one caller outlines a frame by a unit.
    void Grow(float amount);

    const Rectangle_t<float>& GetBoundingRect() const;
    // Grows the region by the four positions; the region is not reset first.
    void GetMaxRegion(Region_t<float>& region) const;

    // An axis-aligned rectangle in the standard winding (zero sizes allowed).
    bool IsRectangle() const;
    // Convex in the standard winding; a reversed quad is not.
    bool IsConvex() const;
    // Inside the half-open bounding box and on the inner side of every edge.
    bool Contains(const Point_t<float>& p) const;

    // The same corners in the same winding, from any start vertex.
    bool Equals(const Quad& other, PointFlags flags) const;

private:
    friend struct VertexShape;

    void MarkStale();

    VertexPoint m_V[4];
    mutable Rectangle_t<float> m_BoundingRect;
    mutable bool m_IsRectangle = false;
    mutable bool m_IsConvex = true;
    mutable bool m_BoundsStale = false;
    mutable bool m_RectangleStale = false;
    mutable bool m_ConvexStale = false;
};
} // namespace TZ2
