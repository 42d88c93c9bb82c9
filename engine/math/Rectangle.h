#pragma once

#include <algorithm>

namespace TZ2
{
class AbstractProperty;
class LuaVar;

// A rectangle by corner and size; T is int or float. A negative size puts the
// corner on the maximum edge of that axis, and every edge operation honours it.
template <typename T>
struct Rectangle_t
{
    T x;
    T y;
    T width;
    T height;

    constexpr Rectangle_t() : x(0), y(0), width(0), height(0) {}
    constexpr Rectangle_t(T px, T py, T w, T h) : x(px), y(py), width(w), height(h) {}
    // From a property node's "x", "y", "width", "height", then the edges "minx",
    // "miny", "maxx", "maxy"; missing keys stay 0. Built for int and float.
    explicit Rectangle_t(const AbstractProperty* property);

    // Reads x, y, "w|width", "h|height" (else elements 1 to 4), then the edges
    // "minx", "miny", "maxx", "maxy"; fields not given keep their values.
    Rectangle_t& operator=(const LuaVar& value);

    constexpr bool operator==(const Rectangle_t& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Rectangle_t& o) const { return !(*this == o); }

    void SetX(T v) { x = v; }
    void SetY(T v) { y = v; }
    void SetWidth(T v) { width = v; }
    void SetHeight(T v) { height = v; }

    constexpr T GetMinX() const { return width >= 0 ? x : x + width; }
    constexpr T GetMaxX() const { return width >= 0 ? x + width : x; }
    constexpr T GetMinY() const { return height >= 0 ? y : y + height; }
    constexpr T GetMaxY() const { return height >= 0 ? y + height : y; }

    // Move the rectangle so that one edge lies at v; the size and its sign stay.
    void SetMinX(T v) { x = width >= 0 ? v : v - width; }
    void SetMaxX(T v) { x = width >= 0 ? v - width : v; }
    void SetMinY(T v) { y = height >= 0 ? v : v - height; }
    void SetMaxY(T v) { y = height >= 0 ? v - height : v; }

    // The overlap of a and b. Without overlap the width or height of out is zero
    // or negative; callers test the sizes. out may be a or b.
    static void Intersect(const Rectangle_t& a, const Rectangle_t& b, Rectangle_t& out)
    {
        T left = std::max(a.GetMinX(), b.GetMinX());
        T top = std::max(a.GetMinY(), b.GetMinY());
        T right = std::min(a.GetMaxX(), b.GetMaxX());
        T bottom = std::min(a.GetMaxY(), b.GetMaxY());
        out = Rectangle_t(left, top, right - left, bottom - top);
    }
};
} // namespace TZ2
