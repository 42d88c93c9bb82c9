#pragma once

namespace TZ2
{
// Where one character's padded cell is drawn, relative to its line's
// position, and how far the character reaches to the right.
class FontCharPosition
{
public:
    FontCharPosition(float x, float y) : m_X(x), m_Y(y), m_Right(0), m_PaddedRight(0), m_AdvanceEnd(0) {}

    float m_X;
    float m_Y;
    // The glyph's right edge; the last character of a text keeps its right padding.
    float m_Right;
    // The right edge with the padding.
    float m_PaddedRight;
    // Where the pen stands after the character.
    float m_AdvanceEnd;
};
} // namespace TZ2
