/*
 * Holds the four corners of a quad and lets callers build, move, colour and texture them. The
 * bounding box and the rectangle and convexity answers sit in mutable members behind stale flags,
 * so const queries also write to the object. Edits of texture coordinates and colours leave these
 * caches alone, since they depend on positions only. Contains uses the box first, then the
 * rectangle answer, and tests single edges last.
 */
#include "math/Quad.h"

#include <cmath>

#include "io/AbstractProperty.h"
#include "io/PropertyVector.h"
#include "math/MathConstants.h"
#include "script/LuaVar.h"
#include "math/VertexShape.h"

namespace TZ2
{
namespace Vertices
{
// Both triangles share the diagonal from V0 to V2 and follow the quad's own winding.
const uint16_t g_QuadTris[6] = {0, 1, 2, 0, 2, 3};
} // namespace Vertices

Quad::Quad() = default;

Quad::Quad(const VertexPoint& v0, const VertexPoint& v1, const VertexPoint& v2, const VertexPoint& v3)
    : m_V{v0, v1, v2, v3}
{
    MarkStale();
}

Quad::Quad(const Rectangle_t<float>& r) { ResetToRect(r); }

Quad::Quad(const LuaVar& value)
{
    Rectangle_t<float> r;
    r = value;
    ResetToRect(r);
    for (int k = 1; k <= 4; ++k)
    {
        const LuaVar element = value.QueryVar(k);
        // Elements 1 to 4 may also be the plain numbers of the rectangle, so only tables replace a
        // corner. Script elements count from 1, corners from 0.
        if (element.IsTable())
            m_V[k - 1] = element;
    }
    // ResetToRect declared the caches fresh, but the loop may have moved corners since.
    MarkStale();
}

Quad::Quad(const AbstractProperty* property)
{
    m_IsConvex = false;
    MarkStale();
    // A null property leaves the four default vertices in place.
    if (!property)
        return;
    if (property->IsNode())
    {
        ResetToRect(Rectangle_t<float>(property));
    }
    else if (property->IsVector())
    {
        const PropertyVector* vector = static_cast<const PropertyVector*>(property);
        // Vertices after the fourth are ignored; a shorter vector leaves the remaining corners at
        // their defaults.
        const int count = vector->GetCount() < 4 ? vector->GetCount() : 4;
        for (int i = 0; i < count; ++i)
            m_V[i] = VertexPoint(vector->GetProp(i));
    }
}

Quad& Quad::operator=(const Rectangle_t<float>& r)
{
    ResetToRect(r);
    return *this;
}

// The index must be 0 to 3, as it is not wrapped. Write through the reference before the next
// shape query, or that query caches the old positions.
VertexPoint& Quad::at(int index)
{
    MarkStale();
    return m_V[index];
}

void Quad::MarkStale()
{
    m_BoundsStale = true;
    m_RectangleStale = true;
    m_ConvexStale = true;
}

void Quad::Clear()
{
    for (VertexPoint& v : m_V)
        v = VertexPoint();
    m_BoundingRect = Rectangle_t<float>();
    m_BoundsStale = m_RectangleStale = m_ConvexStale = false;
    // Four coinciding corners pass both tests, which allow zero sizes.
    m_IsRectangle = m_IsConvex = true;
}

void Quad::ResetToRect(const Rectangle_t<float>& r)
{
    m_BoundingRect = r;
    ResetToBoundingRect();
}

void Quad::ResetToBoundingRect()
{
    const float minX = m_BoundingRect.GetMinX();
    const float maxX = m_BoundingRect.GetMaxX();
    const float minY = m_BoundingRect.GetMinY();
    const float maxY = m_BoundingRect.GetMaxY();
    m_V[0].x = minX, m_V[0].y = minY, m_V[0].u = 0, m_V[0].v = 0;
    m_V[1].x = maxX, m_V[1].y = minY, m_V[1].u = 1, m_V[1].v = 0;
    m_V[2].x = maxX, m_V[2].y = maxY, m_V[2].u = 1, m_V[2].v = 1;
    m_V[3].x = minX, m_V[3].y = maxY, m_V[3].u = 0, m_V[3].v = 1;
    // Corners in standard order make both answers known, so no query needs to recompute them.
    m_BoundsStale = m_RectangleStale = m_ConvexStale = false;
    m_IsRectangle = m_IsConvex = true;
}

// Passing uLeft greater than uRight mirrors the texture without touching positions or winding.
void Quad::SetRectangleUVs(float uLeft, float vTop, float uRight, float vBottom)
{
    m_V[0].u = uLeft, m_V[0].v = vTop;
    m_V[1].u = uRight, m_V[1].v = vTop;
    m_V[2].u = uRight, m_V[2].v = vBottom;
    m_V[3].u = uLeft, m_V[3].v = vBottom;
}

void Quad::TransformUV(float su, float sv, bool flipU, bool flipV)
{
    for (VertexPoint& v : m_V)
        v.TransformUV(su, sv, flipU, flipV);
}

void Quad::TransformUV(const Rectangle_t<float>& r, bool flipU, bool flipV)
{
    for (VertexPoint& v : m_V)
        v.TransformUV(r, flipU, flipV);
}

// Neither w nor h may be zero. With a size of 64 by 32, a corner at (16, 8) gets the texture
// coordinates (0.25, 0.25).
void Quad::MapUVToPosition(float w, float h)
{
    for (VertexPoint& v : m_V)
    {
        v.u = v.x / w;
        v.v = v.y / h;
    }
}

void Quad::SetColor(const Color& c)
{
    for (VertexPoint& v : m_V)
        v.color.SetRGB(c);
}

void Quad::SetColorAndAlpha(const Color& c)
{
    for (VertexPoint& v : m_V)
        v.color = c;
}

void Quad::MultiplyColorAndAlpha(const Color& c)
{
    // White is the neutral factor, so the multiplications can be skipped.
    if (c == Color::White)
        return;
    for (VertexPoint& v : m_V)
        v.color *= c;
}

void Quad::Translate(const Point_t<float>& offset) { VertexShape::Translate(*this, m_V, offset); }

void Quad::Transform(const Matrix3x3& m) { VertexShape::Transform(*this, m_V, m); }

void Quad::Reverse()
{
    // Swapping V1 and V3 turns the winding round while V0 stays first. The positions are the same,
    // so the bounding box stays valid.
    const VertexPoint v1 = m_V[1];
    m_V[1] = m_V[3];
    m_V[3] = v1;
    // The tests are winding-sensitive: a passing quad fails once reversed.
    if (!m_ConvexStale && m_IsConvex)
        m_IsConvex = false;
    else
        m_ConvexStale = true;
    // A stored false says nothing about the reversed order, which may well pass, so that case is
    // left to be recomputed.
    if (!m_RectangleStale && m_IsRectangle)
        m_IsRectangle = false;
    else
        m_RectangleStale = true;
}

void Quad::Grow(float /*amount*/)
{
    Point_t<float> normals[4];
    for (int i = 0; i < 4; ++i)
    {
        // An edge of zero length gives a zero normal, and its corners then follow the other
        // adjoining edge alone.
        const Point_t<float> e = (m_V[(i + 1) % 4] - m_V[i]).GetNormalized(1);
        // Outward in the standard winding.
        normals[i] = Point_t<float>(e.y, -e.x);
    }
    Point_t<float> moves[4];
    // Edge i + 3 ends at corner i and edge i starts there. At the top-left corner of a rectangle
    // the normals (-1, 0) and (0, -1) add up to a move of about (-0.71, -0.71), so the corner
    // travels one unit and each side about 0.71.
    for (int i = 0; i < 4; ++i)
        moves[i] = (normals[(i + 3) % 4] + normals[i]).GetNormalized(1);
    // Corners move only after the normals are complete; moving them earlier would bend the edges
    // still to be measured.
    for (int i = 0; i < 4; ++i)
        m_V[i] += moves[i];
    m_BoundsStale = true;
}

const Rectangle_t<float>& Quad::GetBoundingRect() const
{
    if (m_BoundsStale)
    {
        // GetMaxRegion only widens what it is given, so it has to start from the empty region.
        Region_t<float> region = g_EmptyRegionF;
        GetMaxRegion(region);
        m_BoundingRect = Rectangle_t<float>(region.left, region.top, region.right - region.left,
                                            region.bottom - region.top);
        m_BoundsStale = false;
    }
    return m_BoundingRect;
}

void Quad::GetMaxRegion(Region_t<float>& region) const
{
    for (const VertexPoint& v : m_V)
    {
        region.left = v.x < region.left ? v.x : region.left;
        region.top = v.y < region.top ? v.y : region.top;
        region.right = v.x > region.right ? v.x : region.right;
        region.bottom = v.y > region.bottom ? v.y : region.bottom;
    }
}

bool Quad::IsRectangle() const
{
    if (m_RectangleStale)
    {
        // The comparisons are exact, so rounding from a rotation can be enough to make this false.
        m_IsRectangle = m_V[0].x == m_V[3].x && m_V[0].y == m_V[1].y && m_V[1].x == m_V[2].x &&
                        m_V[3].y == m_V[2].y && m_V[1].x >= m_V[0].x && m_V[3].y >= m_V[0].y;
        m_RectangleStale = false;
    }
    return m_IsRectangle;
}

bool Quad::IsConvex() const
{
    if (m_ConvexStale)
    {
        m_IsConvex = true;
        for (int i = 0; i < 4; ++i)
        {
            const VertexPoint& a = m_V[i];
            const VertexPoint& b = m_V[(i + 2) % 4];
            const VertexPoint& c = m_V[(i + 3) % 4];
            // Cross product at corner a of the directions to the two corners before it. For (0,0),
            // (4,0), (4,3), (0,3) the first one is 4 * 3 - 0 * 3 = 12; with the winding reversed
            // it is -12. Zero passes, so corners in line are accepted.
            if ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) < 0)
            {
                m_IsConvex = false;
                break;
            }
        }
        m_ConvexStale = false;
    }
    return m_IsConvex;
}

bool Quad::Contains(const Point_t<float>& p) const
{
    const Rectangle_t<float>& box = GetBoundingRect();
    if (p.x - box.x < 0 || p.y - box.y < 0 || p.x - box.x >= box.width || p.y - box.y >= box.height)
        return false;
    // An axis-aligned rectangle fills its bounding box, so the box test has already decided.
    if (IsRectangle())
        return true;
    for (int i = 0; i < 4; ++i)
    {
        const VertexPoint& a = m_V[i];
        const VertexPoint& b = m_V[(i + 1) % 4];
        const float c = (a.x - p.x) * (b.y - p.y) - (b.x - p.x) * (a.y - p.y);
        // Written so that a NaN counts as outside.
        if (!(std::fabs(c) <= TINY_FLOAT || c > TINY_FLOAT))
            return false;
    }
    return true;
}

bool Quad::Equals(const Quad& other, PointFlags flags) const
{
    // r is the corner of this quad that is matched with corner 0 of the other. Corners A, B, C, D
    // equal C, D, A, B at r = 2.
    for (int r = 0; r < 4; ++r)
    {
        bool same = true;
        for (int k = 0; k < 4 && same; ++k)
            same = m_V[(r + k) % 4].Equals(other.m_V[k], flags);
        if (same)
            return true;
    }
    return false;
}
} // namespace TZ2
