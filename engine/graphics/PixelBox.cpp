/*
 * Combines boxes edge by edge, with empty boxes handled apart.
 */
#include "graphics/PixelBox.h"

#include <algorithm>

namespace TZ2
{
PixelBox PixelBox::Union(const PixelBox& o) const
{
    if (o.IsEmpty())
        return *this;
    if (IsEmpty())
        return o;
    return PixelBox{std::min(left, o.left), std::min(bottom, o.bottom), std::max(right, o.right), std::max(top, o.top)};
}

PixelBox PixelBox::Intersection(const PixelBox& o) const
{
    PixelBox box{std::max(left, o.left), std::max(bottom, o.bottom), std::min(right, o.right), std::min(top, o.top)};
    // Boxes that do not meet give crossed edges; returning the default box makes all empty
    // intersections compare equal.
    return box.IsEmpty() ? PixelBox() : box;
}
} // namespace TZ2
