/*
 * Moves a cursor over a UTF-8 text it holds by reference, keeping byte position, character index
 * and code point in step, so the text must outlive the iterator.
 */
#include "core/UTF8Iterator.h"

#include "core/UTF8String.h"

namespace TZ2
{
UTF8Iterator::UTF8Iterator(const UTF8String& text, int index) : m_Text(text), m_Position(0), m_Index(0), m_Current(0)
{
    if (index > 0)
    {
        for (int i = 0; i < index; ++i)
            Next();
    }
    else if (!m_Text.empty())
    {
        m_Current = static_cast<uint32_t>(UTF8String::ConvertUTF8StringToUTF32Character(m_Text, 0));
    }
}

unsigned long UTF8Iterator::Prev()
{
    // At the first character this gets -1, which the cast turns into kBeforeStart; IsValid then
    // fails and the code point becomes 0.
    m_Position = static_cast<uint32_t>(m_Text.GetPreviousBufferPosition(m_Position));
    --m_Index;
    m_Current = IsValid() ? static_cast<uint32_t>(UTF8String::ConvertUTF8StringToUTF32Character(m_Text, m_Position)) : 0;
    return m_Current;
}

unsigned long UTF8Iterator::ReadNext() const
{
    const uint32_t size = static_cast<uint32_t>(m_Text.size());
    if (m_Position == kBeforeStart)
        return size > 0 ? UTF8String::ConvertUTF8StringToUTF32Character(m_Text, 0) : 0;
    if (m_Position >= size)
        return 0;
    const uint32_t step = static_cast<uint32_t>(UTF8String::GetNumBytesToAdd(static_cast<unsigned char>(m_Text[m_Position])));
    // Position is below size here, so the subtraction cannot wrap, and a sequence cut off by the
    // end counts as the last character.
    if (step >= size - m_Position)
        return 0;
    return UTF8String::ConvertUTF8StringToUTF32Character(m_Text, m_Position + step);
}
} // namespace TZ2
