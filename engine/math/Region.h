#pragma once

#include <limits>

namespace TZ2
{
// A box by its four edges; T is int or float.
template <typename T>
struct Region_t
{
    T left;
    T top;
    T right;
    T bottom;

    constexpr Region_t() : left(0), top(0), right(0), bottom(0) {}
    constexpr Region_t(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}

    constexpr bool operator==(const Region_t& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const Region_t& o) const { return !(*this == o); }

    Region_t& SetLeft(T v)
    {
        left = v;
        return *this;
    }
    Region_t& SetTop(T v)
    {
        top = v;
        return *this;
    }
    Region_t& SetRight(T v)
    {
        right = v;
        return *this;
    }
    Region_t& SetBottom(T v)
    {
        bottom = v;
        return *this;
    }
};

// Starting values of bounding-box accumulation: the first point grown into them
// becomes the whole region. Left greater than right means no point yet.
inline constexpr Region_t<int> g_EmptyRegionI(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                                              std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
inline constexpr Region_t<float> g_EmptyRegionF(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                                                -std::numeric_limits<float>::max(),
                                                -std::numeric_limits<float>::max());
} // namespace TZ2
