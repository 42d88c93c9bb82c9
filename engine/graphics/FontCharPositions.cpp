/*
 * Gathers character positions while keeping running maxima, so a width is read without walking the
 * characters again.
 */
#include "graphics/FontCharPositions.h"

namespace TZ2
{
void FontCharPositions::Add(const FontCharPosition& position)
{
    m_Positions.push_back(position);
    // The maxima start at 0, so an entry whose edges are all negative leaves them unchanged.
    if (position.m_Right > m_MaxRight)
        m_MaxRight = position.m_Right;
    if (position.m_PaddedRight > m_MaxPaddedRight)
        m_MaxPaddedRight = position.m_PaddedRight;
    if (position.m_AdvanceEnd > m_MaxAdvanceEnd)
        m_MaxAdvanceEnd = position.m_AdvanceEnd;
}

float FontCharPositions::GetMax(eFontWidth kind) const
{
    switch (kind)
    {
    case FONT_WIDTH_PADDED:
        return m_MaxPaddedRight;
    case FONT_WIDTH_ADVANCE:
        return m_MaxAdvanceEnd;
    case FONT_WIDTH_RIGHT:
    default:
        return m_MaxRight;
    }
}
} // namespace TZ2
