#pragma once

#include <cmath>

namespace TZ2
{
class LuaVar;

// A point or planar vector; T is int or float.
template <typename T>
struct Point_t
{
    T x;
    T y;

    constexpr Point_t() : x(0), y(0) {}
    constexpr Point_t(T px, T py) : x(px), y(py) {}

    // Reads "x" (else element 1) and "y" (else element 2); a coordinate found
    // in neither place keeps its value.
    Point_t& operator=(const LuaVar& value);

    constexpr bool operator==(const Point_t& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point_t& o) const { return !(*this == o); }

    constexpr Point_t operator+(const Point_t& o) const { return Point_t(x + o.x, y + o.y); }
    constexpr Point_t operator-(const Point_t& o) const { return Point_t(x - o.x, y - o.y); }
    constexpr Point_t operator-() const { return Point_t(-x, -y); }
    constexpr Point_t operator*(T f) const { return Point_t(x * f, y * f); }
    constexpr Point_t operator/(T f) const { return Point_t(x / f, y / f); }
    Point_t& operator+=(const Point_t& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point_t& operator-=(const Point_t& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }

    // Float points only.
    void RoundDown()
    {
        x = std::floor(x);
        y = std::floor(y);
    }

    // Scales the point, seen as a vector, to the given length; the zero vector stays zero.
    Point_t& Normalize(float length)
    {
        float k = std::sqrt(x * x + y * y) / length;
        if (k != 0.0f)
        {
            x /= k;
            y /= k;
        }
        else
        {
            x = 0;
            y = 0;
        }
        return *this;
    }

    Point_t GetNormalized(float length) const
    {
        Point_t result(*this);
        return result.Normalize(length);
    }
};
} // namespace TZ2
