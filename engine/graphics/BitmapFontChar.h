#pragma once

#include <cstdint>
#include <map>

namespace TZ2
{
// The metrics of one glyph and its kerning against following characters.
class BitmapFontChar
{
public:
    typedef std::map<uint32_t, float> Kerning;

    // Added to the advance when the character is followed by next.
    float GetKerning(uint32_t next) const
    {
        Kerning::const_iterator it = m_Kerning.find(next);
        return it == m_Kerning.end() ? 0.0f : it->second;
    }

    // Column and row of the glyph's cell, to step over the padding of padded sheets.
    int32_t m_IX = 0;
    int32_t m_IY = 0;
    // Top-left corner in a sheet without padding; a sheet whose cells have
    // padding p has this glyph's cell at (ix * 2p + sx, iy * 2p + sy).
    float m_SX = 0;
    float m_SY = 0;
    float m_SW = 0;
    float m_SH = 0;
    // Offset of the glyph rectangle from the pen; by from the line top.
    float m_BX = 0;
    float m_BY = 0;
    // Advance of the pen.
    float m_Width = 0;
    Kerning m_Kerning;
};
} // namespace TZ2
