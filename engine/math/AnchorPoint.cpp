/*
 * Turns anchor settings from Lua into a type and a point, works out the point for a drawing's
 * size, and writes the setting back. Reading a named type leaves its point at (0, 0), so
 * AlignToAnchorType has to run with the real size before the point is used. The keyword table ties
 * both directions together, as its index is the enum value.
 */
#include "math/AnchorPoint.h"

#include "core/Keywords.h"
#include "script/LuaVar.h"

namespace TZ2
{
// The order must follow eAnchorPoint, because an index found here is cast straight to the type and
// Save indexes by type. ANCHOR_FREE (9) falls on the closing null, so it must not be looked up.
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
    // A centred anchor in a 5 by 3 drawing is at (2.5, 1.5) before this step.
    RoundDownCoordinates();
}

void AnchorPoint::RoundDownCoordinates()
{
    // A free point keeps its fractions even when roundDown is set.
    if (roundDown && type != ANCHOR_FREE)
        point.RoundDown();
}

bool AnchorPoint::operator==(const AnchorPoint& o) const
{
    if (type != o.type)
        return false;
    // roundDown takes no part, so anchors that differ only in it are equal.
    return type != ANCHOR_FREE || point == o.point;
}
} // namespace TZ2

namespace TZ2
{
namespace
{
// x from "x" (else element 1), and only then y from "y" (else element 2).
bool ReadFreePoint(const LuaVar& value, Point_t<float>& point)
{
    LuaVar x = value.QueryVar(PROP_X);
    if (x.IsNil())
        x = value.QueryVar(1);
    if (x.IsNil())
        return false;
    LuaVar y = value.QueryVar(PROP_Y);
    if (y.IsNil())
        y = value.QueryVar(2);
    // On failure the point is untouched, and the caller goes on to look for a type keyword in the
    // same table.
    if (!x.IsNumber() || !y.IsNumber())
        return false;
    point = Point_t<float>(static_cast<float>(x.LuaToNumber()), static_cast<float>(y.LuaToNumber()));
    return true;
}
} // namespace

AnchorPoint::AnchorPoint(const LuaVar& value)
    : type(ANCHOR_TOP_LEFT), point(0, 0), roundDown(true)
{
    if (value.IsTable() && ReadFreePoint(value, point))
    {
        type = ANCHOR_FREE;
    }
    else if (value.IsString())
    {
        const int index = value.CheckOption(g_AnchorKeywords, -1);
        if (index >= 0)
            type = static_cast<eAnchorPoint>(index);
    }
    else if (value.IsNumber())
    {
        const int number = static_cast<int>(value.LuaToNumber());
        if (number >= ANCHOR_TOP_LEFT && number <= ANCHOR_FREE)
            type = static_cast<eAnchorPoint>(number);
    }
    else
    {
        // Reached by tables without a usable point; an unknown keyword leaves the top-left
        // default.
        const int index = value.CheckOption(PROP_TYPE, g_AnchorKeywords, -1);
        if (index >= 0)
            type = static_cast<eAnchorPoint>(index);
    }
    bool round = true;
    if (value.QueryKey(PROP_LUA_ROUNDDOWN, round))
        roundDown = round;
}

void AnchorPoint::Save(LuaVar& value) const
{
    if (type != ANCHOR_FREE && roundDown)
    {
        value = std::string(g_AnchorKeywords[type]);
        return;
    }
    // An existing table is reused, so its other keys survive.
    if (!value.IsTable())
        value.AssignNewTable();
    if (type == ANCHOR_FREE)
    {
        value[PROP_X] = point.x;
        value[PROP_Y] = point.y;
    }
    else
    {
        value[PROP_TYPE] = g_AnchorKeywords[type];
    }
    // Written only when false, since reading starts from true.
    if (!roundDown)
        value[PROP_ROUNDDOWN] = false;
}
} // namespace TZ2
