#pragma once

#include <cstdint>

#include "core/UTF8String.h"

namespace TZ2
{
// Walks the characters of a text forwards and backwards. The byte position is
// the text's byte length at the end and all ones before the start; the current
// code point is 0 when the position is not on a character.
class UTF8Iterator
{
public:
    static constexpr uint32_t kBeforeStart = 0xFFFFFFFFu;

    // Starts on the character with that index.
    UTF8Iterator(const UTF8String& text, int index = 0);

    // Steps to the next character and returns it (0 at the end).
    inline unsigned long Next();
    // Steps to the previous character and returns it (0 before the start).
    unsigned long Prev();
    // The character after the current one, without moving; 0 at the end.
    unsigned long ReadNext() const;

    uint32_t GetBufferPosition() const { return m_Position; }
    int GetIndex() const { return m_Index; }
    unsigned long GetCharacter() const { return m_Current; }
    // On a character: neither at the end nor before the start.
    bool IsValid() const { return m_Position < static_cast<uint32_t>(m_Text.size()); }

private:
    const UTF8String& m_Text;
    uint32_t m_Position;
    int m_Index;
    uint32_t m_Current;
};
// Inline: loops over characters call it once per character.
unsigned long UTF8Iterator::Next()
{
    const uint32_t size = static_cast<uint32_t>(m_Text.size());
    if (m_Position == kBeforeStart)
    {
        // From before the start, the next character is the first.
        m_Position = 0;
    }
    else if (m_Position < size)
    {
        const uint32_t step = static_cast<uint32_t>(UTF8String::GetNumBytesToAdd(static_cast<unsigned char>(m_Text[m_Position])));
        m_Position = step < size - m_Position ? m_Position + step : size;
    }
    else
    {
        return m_Current;
    }
    ++m_Index;
    m_Current = m_Position < size ? static_cast<uint32_t>(UTF8String::ConvertUTF8StringToUTF32Character(m_Text, m_Position)) : 0;
    return m_Current;
}
} // namespace TZ2
