#pragma once

#include <string>

#include "core/TZVector.h"

namespace TZ2
{
// Text of UTF-8 bytes with operations by character (code point) and a cached
// character count. Everything std::string offers works on the bytes; changing
// the bytes through std::string's own operations does not mark the count
// stale, so follow such a change with an operation here that does, or assign
// a new string.
//
// Malformed UTF-8 is never rejected: a byte starts a character unless it is a
// continuation byte (0x80 to 0xBF), and decoding follows the lead byte alone.
class UTF8String : public std::string
{
public:
    UTF8String() : m_Stale(false), m_Count(0) {}
    UTF8String(const char* text);
    UTF8String(const char* text, unsigned long byteCount);
    UTF8String(const std::string& text);
    // One character.
    UTF8String(unsigned long codePoint);
    UTF8String(const UTF8String& other) = default;
    // The moved-from text recounts if it is used again.
    UTF8String(UTF8String&& other) noexcept;
    UTF8String& operator=(const UTF8String& other) = default;
    UTF8String& operator=(UTF8String&& other) noexcept;

    UTF8String& operator=(unsigned long codePoint);

    UTF8String operator+(const char* text) const;
    UTF8String operator+(const std::string& text) const;
    // Without this, std::string's own rvalue operator+ makes "text + std::string(...)" ambiguous.
    UTF8String operator+(std::string&& text) const;
    UTF8String operator+(const UTF8String& text) const;

    // Encoding: 1 to 4 bytes up to 0x1FFFFF, the empty string above.
    static std::string ConvertUTF32CharacterToUTF8String(unsigned long codePoint);
    // Decodes the character at a byte position by its lead byte; bytes that a
    // cut-off text lacks count as 0. Any other byte decodes to its own value.
    static inline unsigned long ConvertUTF8StringToUTF32Character(const std::string& text, unsigned long bytePos);
    // The encoded bytes packed into one number, lead byte highest; 0 above 0x1FFFFF.
    static unsigned long ConvertUTF32CharacterToIntegerComposite(unsigned long codePoint);
    // The sequence length a lead byte announces (1 for any byte that is not one).
    static int GetNumBytesToAdd(unsigned char leadByte)
    {
        if (leadByte >= 0xC2 && leadByte <= 0xDF)
            return 2;
        if (leadByte >= 0xE0 && leadByte <= 0xEF)
            return 3;
        if (leadByte >= 0xF0 && leadByte <= 0xF4)
            return 4;
        return 1;
    }

    int Length() const;
    bool IsUTF8StartByte(unsigned long bytePos) const;
    // Byte position of a character, or -1 when there is no such character.
    int GetBufferPosition(int index) const;
    // Character index of a byte position; the all-ones position gives -1.
    int GetTextPosition(unsigned long bytePos) const;
    // Byte position of the character before bytePos, or -1.
    int GetPreviousBufferPosition(unsigned long bytePos) const;
    // The index must name a character of the text.
    unsigned long GetCharacter(int index) const;

    void Append(const std::string& text);
    void Append(unsigned long codePoint);
    // Inserts before the character with that index (0 <= index < length).
    void Insert(int index, const std::string& text);
    // Replaces one character; the count stays valid.
    void SetCharacter(int index, unsigned long codePoint);
    // Clamps like SubString; erasing nothing leaves the text and its count alone.
    void Erase(int start, int count);
    // Removes everything from the character with that index on.
    void Truncate(int index);
    // Replaces the first occurrence of from by to; with all, repeats,
    // searching from the start each time.
    void Replace(const std::string& from, const std::string& to, bool all);
    // Cuts characters of set from the front and/or back; a text made only of
    // such characters becomes empty whatever the flags say.
    void Trim(const UTF8String& set, bool front, bool back);
    // Trim with space, tab, en space (U+2002) and no-break space (U+00A0).
    void TrimWhiteSpace(bool front, bool back);

    // A negative start shortens the count; a count past the end is cut there.
    UTF8String SubString(int start, int count) const;
    // Appends to out the parts between separators. Empty parts only with
    // keepEmpty, and never an empty part after a trailing separator.
    void SplitInto(TZVector<UTF8String>& out, const UTF8String& separator, bool keepEmpty) const;

    // Searches give character indexes, -1 when nothing is found.
    int Find(const std::string& text, int from = 0) const;
    int Find(unsigned long codePoint, int from = 0) const;
    // The last equal character at or after from.
    int FindLast(unsigned long codePoint, int from = 0) const;
    int FindFirstOfSet(const UTF8String& set, int from = 0) const;
    // Searches backwards from from; -1 stands for the last character.
    int FindLastOfSet(const UTF8String& set, int from = -1) const;

private:
    void MarkStale() { m_Stale = true; }
    void SetCount(int count)
    {
        m_Stale = false;
        m_Count = count;
    }
    // Byte position of the next starting byte after bytePos, or the end.
    unsigned long NextStart(unsigned long bytePos) const;
    // Byte range of count characters from start, clamped; false when empty.
    bool ClampRange(int start, int count, unsigned long& first, unsigned long& last) const;

    mutable bool m_Stale;
    mutable int m_Count;
};
// Inline: every character walk decodes through it.
unsigned long UTF8String::ConvertUTF8StringToUTF32Character(const std::string& text, unsigned long bytePos)
{
    const unsigned long size = text.size();
    if (bytePos >= size)
        return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data()) + bytePos;
    const unsigned long available = size - bytePos;
    // Bytes past the end of a cut-off sequence read as 0.
    const unsigned long b = bytes[0];
    const unsigned long b1 = available > 1 ? bytes[1] : 0;
    const unsigned long b2 = available > 2 ? bytes[2] : 0;
    const unsigned long b3 = available > 3 ? bytes[3] : 0;
    if (b >= 0xC2 && b <= 0xDF)
        return ((b & 0x1F) << 6) + (b1 & 0x3F);
    if (b >= 0xE0 && b <= 0xEF)
        return ((b & 0x0F) << 12) + ((b1 & 0x3F) << 6) + (b2 & 0x3F);
    if (b >= 0xF0 && b <= 0xF4)
        return ((b & 0x07) << 18) + ((b1 & 0x3F) << 12) + ((b2 & 0x3F) << 6) + (b3 & 0x3F);
    return b;
}
} // namespace TZ2

#include "core/CaseMapping.h"
#include "core/UTF8Iterator.h"
