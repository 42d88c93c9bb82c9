#pragma once

#include <cstdint>

#include "core/UTF8String.h"
#include "math/Point.h"

namespace TZ2
{
// One finished line of text and the top-left corner of its box in the
// drawing context's coordinates. Callers break text into lines themselves.
class FontLine
{
public:
    FontLine() : m_Data(0), m_Width(0) {}
    FontLine(const UTF8String& text, const Point_t<float>& position)
        : m_Text(text), m_Data(0), m_Width(0), m_Position(position)
    {
    }

    UTF8String m_Text;
    // Free for the caller; the font never reads it.
    int32_t m_Data;
    // The width the caller measured when it laid the line out; the font never reads it.
    float m_Width;
    Point_t<float> m_Position;
};
} // namespace TZ2
