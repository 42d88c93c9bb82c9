#pragma once

namespace TZ2
{
// A box of window pixels, half open: from left to right, from bottom to top
// in GL's terms (y from the bottom). Empty when either side is not positive.
struct PixelBox
{
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;

    bool IsEmpty() const { return right <= left || top <= bottom; }
    long long Area() const { return IsEmpty() ? 0 : static_cast<long long>(right - left) * (top - bottom); }
    bool Overlaps(const PixelBox& o) const
    {
        return !IsEmpty() && !o.IsEmpty() && left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
    // The smallest box holding both; an empty one adds nothing.
    PixelBox Union(const PixelBox& o) const;
    PixelBox Intersection(const PixelBox& o) const;
    bool operator==(const PixelBox& o) const
    {
        return left == o.left && bottom == o.bottom && right == o.right && top == o.top;
    }
};
} // namespace TZ2
