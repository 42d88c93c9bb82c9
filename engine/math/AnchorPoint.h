#pragma once

#include "math/Point.h"

namespace TZ2
{
class LuaVar;

// Named positions in a drawing, plus a free point.
enum eAnchorPoint
{
    ANCHOR_TOP_LEFT = 0,
    ANCHOR_TOP = 1,
    ANCHOR_TOP_RIGHT = 2,
    ANCHOR_LEFT = 3,
    ANCHOR_CENTER = 4,
    ANCHOR_RIGHT = 5,
    ANCHOR_BOTTOM_LEFT = 6,
    ANCHOR_BOTTOM = 7,
    ANCHOR_BOTTOM_RIGHT = 8,
    ANCHOR_FREE = 9,
};

// Keywords of the named types, indexed by type and closed by a null entry.
extern const char* g_AnchorKeywords[10];

// Where a drawing is placed relative to its position, in the drawing's own units
// from its top-left corner. A named type gets its point from AlignToAnchorType.
struct AnchorPoint
{
    eAnchorPoint type;
    Point_t<float> point;
    bool roundDown;

    AnchorPoint() : type(ANCHOR_TOP_LEFT), point(0, 0), roundDown(true) {}
    AnchorPoint(float x, float y) : type(ANCHOR_FREE), point(x, y), roundDown(true) {}
    explicit AnchorPoint(const Point_t<float>& p) : type(ANCHOR_FREE), point(p), roundDown(true) {}
    AnchorPoint(eAnchorPoint anchorType, float width, float height);
    // A keyword, a type number, {x, y} (a free point) or {type = keyword}, each
    // with an optional "roundDown"; the point of a named type stays (0, 0).
    AnchorPoint(const LuaVar& value);

    // A named type that rounds down saves as its bare keyword, anything else as a table.
    void Save(LuaVar& value) const;

    // Places the point of a named type in a drawing of the given size.
    void AlignToAnchorType(float width, float height);
    void RoundDownCoordinates();

    // Named types compare by type alone; free points also by their coordinates.
    bool operator==(const AnchorPoint& o) const;
    bool operator!=(const AnchorPoint& o) const { return !(*this == o); }
};
} // namespace TZ2
