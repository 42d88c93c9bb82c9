#pragma once

#include "core/TZVector.h"
#include "graphics/Color.h"
#include "graphics/FontLine.h"

namespace TZ2
{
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
};
} // namespace TZ2
