#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/TZVector.h"
#include "math/Color.h"
#include "graphics/FontCharPositions.h"
#include "graphics/FontLine.h"

namespace TZ2
{
// A font's layout of a settings' lines, kept with them so that drawing lines
// that have not changed does not lay them out again. The font checks on
// every drawing that it was made by the same font, unchanged since, from the
// same texts and spacing.
class FontLayoutCache
{
public:
    // The font's layout key; 0 while nothing is laid out.
    uint64_t m_FontKey = 0;
    float m_ExtraSpacing = 0;
    std::vector<std::string> m_Texts;
    std::vector<std::vector<uint32_t>> m_Codes;
    std::vector<FontCharPositions> m_Positions;
    // How many times the lines were laid out; read by measurements.
    int m_Passes = 0;
};

// What a caller hands to Font::Render: the lines, a colour per layer (by
// layer index; it may be shorter than the layer list) and spacing added to
// the font's own for this drawing.
class FontDrawSettings
{
public:
    FontDrawSettings() : m_ExtraSpacing(0) {}

    void Reset()
    {
        m_Lines.clear();
        m_LayerColors.clear();
        m_ExtraSpacing = 0;
    }

    TZVector<FontLine> m_Lines;
    TZVector<Color> m_LayerColors;
    float m_ExtraSpacing;
    // Filled by the font while drawing.
    mutable FontLayoutCache m_Layout;
};
} // namespace TZ2
