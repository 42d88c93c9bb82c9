/*
 * Reads vertices from Lua values and property nodes, maps their positions and texture coordinates,
 * measures distances, and compares or copies selected parts. Both readers leave a field alone when
 * its source is missing, so the constructors end up with the member defaults there. Equals and
 * SetTo take the same flags, which choose the parts they touch.
 */
#include "math/VertexPoint.h"

#include <cmath>

#include "core/Keywords.h"
#include "io/PropertyNode.h"
#include "math/MathConstants.h"
#include "math/Matrix3x3.h"
#include "math/Rectangle.h"
#include "script/LuaVar.h"

namespace TZ2
{
// The member defaults are in place before this assignment runs, so it has valid values to keep.
VertexPoint::VertexPoint(const LuaVar& value) { *this = value; }

VertexPoint::VertexPoint(const AbstractProperty* property)
{
    const PropertyNode* node = dynamic_cast<const PropertyNode*>(property);
    if (!node)
        return;
    if (node->HasProperty(PROP_X))
        x = AbstractProperty::AsFloat(node->GetProp(PROP_X));
    if (node->HasProperty(PROP_Y))
        y = AbstractProperty::AsFloat(node->GetProp(PROP_Y));
    if (node->HasProperty(PROP_COLOR))
        color = Color(AbstractProperty::AsInt(node->GetProp(PROP_COLOR)));
    if (node->HasProperty(PROP_U))
        u = AbstractProperty::AsFloat(node->GetProp(PROP_U));
    if (node->HasProperty(PROP_V))
        v = AbstractProperty::AsFloat(node->GetProp(PROP_V));
}

// Only a source typed as a plain point lands here. Assigning one VertexPoint to another uses the
// implicit copy assignment, which keeps the source's colour and texture coordinate.
VertexPoint& VertexPoint::operator=(const Point_t<float>& p)
{
    x = p.x;
    y = p.y;
    color = Color::White;
    u = 0;
    v = 0;
    return *this;
}

namespace
{
void ReadCoordinate(const LuaVar& value, const char* key, int element, float& out)
{
    if (!value.QueryKey(key, out))
        value.QueryKey(element, out);
}

bool IsColorValue(const LuaVar& value) { return value.IsNumber() || value.IsTable(); }
} // namespace

VertexPoint& VertexPoint::operator=(const LuaVar& value)
{
    Point_t<float>::operator=(value);
    ReadCoordinate(value, PROP_U, 3, u);
    ReadCoordinate(value, PROP_V, 4, v);
    LuaVar c = value.QueryVar(PROP_COLOR);
    // A "color" of an unusable type counts as missing, so element 5 gets its chance; if that fails
    // too, the colour stays.
    if (!IsColorValue(c))
        c = value.QueryVar(5);
    if (IsColorValue(c))
        color = c;
    return *this;
}

void VertexPoint::TransformUV(float su, float sv, bool flipU, bool flipV)
{
    // The flip must precede the scaling to stay within 0..su: u 0.25 with su 0.5 becomes 0.75,
    // then 0.375. Scaling first would give 0.875.
    if (flipU)
        u = 1 - u;
    if (flipV)
        v = 1 - v;
    u *= su;
    v *= sv;
}

void VertexPoint::TransformUV(const Rectangle_t<float>& r, bool flipU, bool flipV)
{
    if (flipU)
        u = 1 - u;
    if (flipV)
        v = 1 - v;
    // With x 0.5 and width 0.25, u 0 maps to 0.5 and u 1 to 0.75. A negative width runs the
    // mapping backwards from x.
    u = u * r.width + r.x;
    v = v * r.height + r.y;
}

void VertexPoint::Transform(Point_t<float>& p, const Matrix3x3& m)
{
    // Both inputs are saved first, because p.x is overwritten before the second row needs it.
    const float px = p.x;
    const float py = p.y;
    p.x = m.m00 * px + m.m01 * py + m.m02;
    p.y = m.m10 * px + m.m11 * py + m.m12;
}

float VertexPoint::DistanceTo(const Point_t<float>& o) const { return std::sqrt(DistanceToSquared(o)); }

float VertexPoint::DistanceToSquared(const Point_t<float>& o) const
{
    const float dx = o.x - x;
    const float dy = o.y - y;
    return dx * dx + dy * dy;
}

float VertexPoint::DistanceFromLine(const Point_t<float>& a, const Point_t<float>& b) const
{
    // Coincident points give no direction and would make the division below one by zero.
    if (std::fabs(a.x - b.x) <= SMALL_FLOAT && std::fabs(a.y - b.y) <= SMALL_FLOAT)
        return DistanceTo(a);
    // The cross product is the line segment's length times the height above it. For a (0, 0), b
    // (4, 0) and the point (1, 3) it is 12, and 12 / 4 gives distance 3.
    const float cross = (y - a.y) * (b.x - a.x) - (x - a.x) * (b.y - a.y);
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return static_cast<float>(std::fabs(cross) / std::sqrt(dx * dx + dy * dy));
}

bool VertexPoint::Equals(const VertexPoint& o, PointFlags flags) const
{
    // Parts whose flag is clear are skipped, so empty flags make any two vertices equal.
    if (flags.Has(POINTPROPERTY_X) && std::fabs(x - o.x) > SMALL_FLOAT)
        return false;
    if (flags.Has(POINTPROPERTY_Y) && std::fabs(y - o.y) > SMALL_FLOAT)
        return false;
    if (flags.Has(POINTPROPERTY_COLOR) && color != o.color)
        return false;
    if (flags.Has(POINTPROPERTY_ALPHA) && color.a != o.color.a)
        return false;
    if (flags.Has(POINTPROPERTY_U) && std::fabs(u - o.u) > SMALL_FLOAT)
        return false;
    if (flags.Has(POINTPROPERTY_V) && std::fabs(v - o.v) > SMALL_FLOAT)
        return false;
    return true;
}

void VertexPoint::SetTo(const VertexPoint& o, PointFlags flags)
{
    if (flags.Has(POINTPROPERTY_X))
        x = o.x;
    if (flags.Has(POINTPROPERTY_Y))
        y = o.y;
    if (flags.Has(POINTPROPERTY_U))
        u = o.u;
    if (flags.Has(POINTPROPERTY_V))
        v = o.v;
    if (flags.Has(POINTPROPERTY_COLOR))
        color.SetRGB(o.color);
    if (flags.Has(POINTPROPERTY_ALPHA))
    {
        color.a = o.color.a;
        // Alpha was written straight into the channel, so the colour's hex value has to be
        // refreshed afterwards.
        color.UpdateHexValue();
    }
}
} // namespace TZ2
