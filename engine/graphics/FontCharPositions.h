#pragma once

#include "core/TZVector.h"
#include "graphics/FontCharPosition.h"

namespace TZ2
{
// Which extent a string's width is measured by.
enum eFontWidth
{
    FONT_WIDTH_RIGHT = 0,   // largest right edge
    FONT_WIDTH_PADDED = 1,  // largest padded right edge
    FONT_WIDTH_ADVANCE = 2, // largest advance end
};

// The positions of a run of characters and the largest of each extent
// over them (all 0 while empty).
class FontCharPositions
{
public:
    FontCharPositions() : m_MaxRight(0), m_MaxPaddedRight(0), m_MaxAdvanceEnd(0) {}

    // Appends a copy and raises each maximum the entry exceeds.
    void Add(const FontCharPosition& position);
    float GetMax(eFontWidth kind) const;

    int size() const { return m_Positions.size(); }
    bool empty() const { return m_Positions.empty(); }
    const FontCharPosition& operator[](int i) const { return m_Positions[i]; }

    TZVector<FontCharPosition> m_Positions;
    float m_MaxRight;
    float m_MaxPaddedRight;
    float m_MaxAdvanceEnd;
};
} // namespace TZ2
