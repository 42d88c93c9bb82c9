#include "math/AnchorPoint.h"

#include "core/Keywords.h"

namespace TZ2
{
const char* g_AnchorKeywords[10] = {
    PROP_VAL_TOP_LEFT, PROP_VAL_TOP,         PROP_VAL_TOP_RIGHT, PROP_VAL_LEFT,         PROP_VAL_CENTER,
    PROP_VAL_RIGHT,    PROP_VAL_BOTTOM_LEFT, PROP_VAL_BOTTOM,    PROP_VAL_BOTTOM_RIGHT, nullptr,
};

AnchorPoint::AnchorPoint(eAnchorPoint anchorType, float width, float height)
    : type(anchorType), point(0, 0), roundDown(true)
{
    AlignToAnchorType(width, height);
}

void AnchorPoint::AlignToAnchorType(float width, float height)
{
    const float halfWidth = width * 0.5f;
    const float halfHeight = height * 0.5f;
    switch (type)
    {
    case ANCHOR_TOP_LEFT: point = Point_t<float>(0, 0); break;
    case ANCHOR_TOP: point = Point_t<float>(halfWidth, 0); break;
    case ANCHOR_TOP_RIGHT: point = Point_t<float>(width, 0); break;
    case ANCHOR_LEFT: point = Point_t<float>(0, halfHeight); break;
    case ANCHOR_CENTER: point = Point_t<float>(halfWidth, halfHeight); break;
    case ANCHOR_RIGHT: point = Point_t<float>(width, halfHeight); break;
    case ANCHOR_BOTTOM_LEFT: point = Point_t<float>(0, height); break;
    case ANCHOR_BOTTOM: point = Point_t<float>(halfWidth, height); break;
    case ANCHOR_BOTTOM_RIGHT: point = Point_t<float>(width, height); break;
    default: break;
    }
    RoundDownCoordinates();
}

void AnchorPoint::RoundDownCoordinates()
{
    if (roundDown && type != ANCHOR_FREE)
        point.RoundDown();
}

bool AnchorPoint::operator==(const AnchorPoint& o) const
{
    if (type != o.type)
        return false;
    return type != ANCHOR_FREE || point == o.point;
}
} // namespace TZ2
