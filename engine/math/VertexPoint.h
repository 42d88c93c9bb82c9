#pragma once

#include <type_traits>

#include "core/BitFlags.h"
#include "math/Color.h"
#include "math/Point.h"

namespace TZ2
{
class AbstractProperty;
class LuaVar;
class Matrix3x3;
template <typename T>
struct Rectangle_t;

// The parts of a vertex that an operation compares, copies or interpolates.
enum ePointProperty
{
    POINTPROPERTY_X = 1,
    POINTPROPERTY_Y = 2,
    POINTPROPERTY_COLOR = 4, // red, green and blue
    POINTPROPERTY_ALPHA = 8,
    POINTPROPERTY_U = 16,
    POINTPROPERTY_V = 32,

    POINTPROPERTY_POSITION = POINTPROPERTY_X | POINTPROPERTY_Y,
    POINTPROPERTY_RGBA = POINTPROPERTY_COLOR | POINTPROPERTY_ALPHA,
    POINTPROPERTY_UV = POINTPROPERTY_U | POINTPROPERTY_V,
    POINTPROPERTY_ALL = POINTPROPERTY_POSITION | POINTPROPERTY_RGBA | POINTPROPERTY_UV,
};
typedef BitFlags_t<ePointProperty> PointFlags;

// One drawable vertex: position, colour and texture coordinate. It is a point,
// so it goes wherever a Point_t<float> is expected.
class VertexPoint : public Point_t<float>
{
public:
    Color color;
    float u = 0;
    float v = 0;

    constexpr VertexPoint() = default;
    constexpr VertexPoint(float px, float py) : Point_t<float>(px, py) {}
    constexpr VertexPoint(float px, float py, const Color& c, float pu, float pv)
        : Point_t<float>(px, py), color(c), u(pu), v(pv)
    {
    }
    // A default vertex at the point.
    constexpr explicit VertexPoint(const Point_t<float>& p) : Point_t<float>(p) {}
    explicit VertexPoint(const LuaVar& value);
    explicit VertexPoint(const AbstractProperty* property);

    // The position; colour and texture coordinate go back to their defaults.
    VertexPoint& operator=(const Point_t<float>& p);
    // Position from "x"/"y" (else elements 1 and 2), u from "u" (else element 3),
    // v from "v" (else element 4), the colour from "color" (else element 5) when
    // that is a number or a table. What is not given keeps its value.
    VertexPoint& operator=(const LuaVar& value);

    void TransformUV(float su, float sv, bool flipU, bool flipV);
    // Flips, then maps 0..1 onto the rectangle.
    void TransformUV(const Rectangle_t<float>& r, bool flipU, bool flipV);

    static void Transform(Point_t<float>& p, const Matrix3x3& m);

    float DistanceTo(const Point_t<float>& o) const;
    float DistanceToSquared(const Point_t<float>& o) const;
    // Distance to the infinite line through a and b; to a when a and b coincide.
    float DistanceFromLine(const Point_t<float>& a, const Point_t<float>& b) const;

    // Positions and texture coordinates agree within SMALL_FLOAT, colours exactly.
    bool Equals(const VertexPoint& o, PointFlags flags) const;
    void SetTo(const VertexPoint& o, PointFlags flags);
};

static_assert(std::is_trivially_copyable<VertexPoint>::value, "vertices are copied as plain bytes");
} // namespace TZ2
