/*
 * Gives a byte string operations that take and return character indexes. An index is turned into a
 * byte position by scanning for start bytes from the front, the work is done on bytes through
 * std::string, and a byte hit is turned back into an index where needed. Changes mark the cached
 * count stale, or keep or set it where the new count is known, and Length recounts on demand.
 * Searches and trimming step from one start byte to the next and compare decoded code points, so
 * loops that look characters up by index cost quadratic time.
 */
#include "core/UTF8String.h"

#include <cstdint>

#include "core/Utils.h"

namespace TZ2
{
namespace
{
bool IsContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// Byte positions are unsigned long in the interface; the all-ones value of
// either width stands for the position before the start.
bool IsBeforeStart(unsigned long bytePos)
{
    // Where unsigned long has 64 bits, the iterator's 32-bit kBeforeStart widens to 0xFFFFFFFF,
    // which differs from -1 converted to unsigned long, so both values are tested.
    return bytePos == static_cast<unsigned long>(-1) || bytePos == 0xFFFFFFFFul;
}
} // namespace

UTF8String::UTF8String(const char* text) : std::string(text ? text : ""), m_Stale(true), m_Count(0)
{
}

// A null text forces the byte count to 0; otherwise std::string would read byteCount bytes from
// the one-byte literal.
UTF8String::UTF8String(const char* text, unsigned long byteCount)
    : std::string(text ? text : "", text ? byteCount : 0), m_Stale(true), m_Count(0)
{
}

// An empty text starts with a valid count, since 0 is already right.
UTF8String::UTF8String(const std::string& text) : std::string(text), m_Stale(!text.empty()), m_Count(0)
{
}

// The count is known without scanning: 1, or 0 when the code point is above 0x1FFFFF and encodes
// to nothing. Code point 0 gives one zero byte and counts as a character.
UTF8String::UTF8String(unsigned long codePoint)
    : std::string(ConvertUTF32CharacterToUTF8String(codePoint)), m_Stale(false), m_Count(empty() ? 0 : 1)
{
}

// Moving the std::string base leaves other's m_Stale and m_Count untouched, so they can still be
// read afterwards.
UTF8String::UTF8String(UTF8String&& other) noexcept
    : std::string(std::move(other)), m_Stale(other.m_Stale), m_Count(other.m_Count)
{
    other.m_Stale = true;
}

UTF8String& UTF8String::operator=(UTF8String&& other) noexcept
{
    if (this != &other)
    {
        std::string::operator=(std::move(other));
        m_Stale = other.m_Stale;
        m_Count = other.m_Count;
        other.m_Stale = true;
    }
    return *this;
}

UTF8String& UTF8String::operator=(unsigned long codePoint)
{
    std::string::operator=(ConvertUTF32CharacterToUTF8String(codePoint));
    MarkStale();
    return *this;
}

UTF8String UTF8String::operator+(const char* text) const
{
    // The cast picks std::string's operator+; without it the expression would call this same
    // operator again without end.
    return UTF8String(static_cast<const std::string&>(*this) + (text ? text : ""));
}

UTF8String UTF8String::operator+(const std::string& text) const
{
    return UTF8String(static_cast<const std::string&>(*this) + text);
}

UTF8String UTF8String::operator+(std::string&& text) const
{
    // A named rvalue reference is an lvalue, so the argument is copied from and keeps its
    // contents.
    return UTF8String(static_cast<const std::string&>(*this) + text);
}

UTF8String UTF8String::operator+(const UTF8String& text) const
{
    return UTF8String(static_cast<const std::string&>(*this) + static_cast<const std::string&>(text));
}

// The lead byte takes the top bits and each following byte the next six. U+20AC falls in the
// three-byte range: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
std::string UTF8String::ConvertUTF32CharacterToUTF8String(unsigned long c)
{
    std::string bytes;
    if (c < 0x80)
    {
        bytes += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c <= 0x1FFFFF)
    {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

unsigned long UTF8String::ConvertUTF32CharacterToIntegerComposite(unsigned long c)
{
    static const unsigned long kLeadMarks[4] = {0x00, 0xC0, 0xE0, 0xF0};
    int continuation;
    if (c < 0x80)
        continuation = 0;
    else if (c < 0x800)
        continuation = 1;
    else if (c < 0x10000)
        continuation = 2;
    else if (c <= 0x1FFFFF)
        continuation = 3;
    else
        return 0;
    unsigned long composite = 0;
    // The last byte of the encoding goes lowest. For U+00E9 the loop puts 0xA9 in the low byte,
    // then the lead mark 0xC0 | 3 is shifted by 8, giving 0xC3A9.
    for (int i = 0; i < continuation; ++i)
        composite |= (0x80 | ((c >> (6 * i)) & 0x3F)) << (8 * i);
    composite |= (kLeadMarks[continuation] | (c >> (6 * continuation))) << (8 * continuation);
    return composite;
}

// Counts the bytes that start a character. Although const, it writes the cache when the count is
// stale, so a text shared between threads has to be counted before they read it.
int UTF8String::Length() const
{
    if (m_Stale)
    {
        int count = 0;
        for (char byte : static_cast<const std::string&>(*this))
        {
            if (!IsContinuation(static_cast<unsigned char>(byte)))
                ++count;
        }
        m_Count = count;
        m_Stale = false;
    }
    return m_Count;
}

bool UTF8String::IsUTF8StartByte(unsigned long bytePos) const
{
    return bytePos < size() && !IsContinuation(static_cast<unsigned char>((*this)[bytePos]));
}

// An index equal to the length also gives -1, not the byte size, so callers that need the end
// position must handle it themselves.
int UTF8String::GetBufferPosition(int index) const
{
    if (index < 0)
        return -1;
    int count = 0;
    const unsigned long length = size();
    for (unsigned long position = 0; position < length; ++position)
    {
        if (IsContinuation(static_cast<unsigned char>((*this)[position])))
            continue;
        if (count == index)
            return static_cast<int>(position);
        ++count;
    }
    return -1;
}

// Counts the start bytes before bytePos, so a position inside a character gives the index of the
// following one: in the bytes C3 A9, position 1 gives 1. Positions past the end give the character
// count.
int UTF8String::GetTextPosition(unsigned long bytePos) const
{
    if (IsBeforeStart(bytePos))
        return -1;
    const unsigned long end = bytePos < size() ? bytePos : size();
    int count = 0;
    for (unsigned long position = 0; position < end; ++position)
    {
        if (!IsContinuation(static_cast<unsigned char>((*this)[position])))
            ++count;
    }
    return count;
}

int UTF8String::GetPreviousBufferPosition(unsigned long bytePos) const
{
    if (bytePos == 0 || IsBeforeStart(bytePos) || empty())
        return -1;
    // Signed, so that the scan can run down to -1 when only continuation bytes lie before the
    // position. A position past the end is treated as the end and finds the last character.
    long position = static_cast<long>(bytePos <= size() ? bytePos : size()) - 1;
    while (position >= 0 && IsContinuation(static_cast<unsigned char>((*this)[position])))
        --position;
    return static_cast<int>(position);
}

unsigned long UTF8String::GetCharacter(int index) const
{
    const int position = GetBufferPosition(index);
    // A missing character reads as 0, the same as a zero byte in the text.
    return position < 0 ? 0 : ConvertUTF8StringToUTF32Character(*this, static_cast<unsigned long>(position));
}

void UTF8String::Append(const std::string& text)
{
    append(text);
    MarkStale();
}

void UTF8String::Append(unsigned long codePoint)
{
    append(ConvertUTF32CharacterToUTF8String(codePoint));
    MarkStale();
}

void UTF8String::Insert(int index, const std::string& text)
{
    int position = GetBufferPosition(index);
    // No such character means the front for a negative index and the end for one at or past the
    // length.
    if (position < 0)
        position = index < 0 ? 0 : static_cast<int>(size());
    insert(static_cast<size_type>(position), text);
    MarkStale();
}

void UTF8String::SetCharacter(int index, unsigned long codePoint)
{
    const int position = GetBufferPosition(index);
    if (position < 0)
        return;
    const unsigned long start = static_cast<unsigned long>(position);
    unsigned long length = static_cast<unsigned long>(GetNumBytesToAdd(static_cast<unsigned char>((*this)[start])));
    // A lead byte near the end may announce more bytes than the text still has.
    if (length > size() - start)
        length = size() - start;
    const std::string bytes = ConvertUTF32CharacterToUTF8String(codePoint);
    // One character replaces one unless the old bytes held more than one start
    // byte (malformed text) or the code point has no encoding.
    bool oneForOne = !bytes.empty();
    // For the bytes E2 41 42 the lead byte announces three, so two other characters are swallowed
    // with it and the cached count would be 2 too high.
    for (unsigned long k = 1; k < length; ++k)
        oneForOne = oneForOne && IsContinuation(static_cast<unsigned char>((*this)[start + k]));
    const bool wasStale = m_Stale;
    replace(start, length, bytes);
    if (wasStale || !oneForOne)
        MarkStale();
}

// Steps by byte class, not by the length the lead byte announces, so the indexes counted along a
// walk agree with GetBufferPosition even on malformed text.
unsigned long UTF8String::NextStart(unsigned long bytePos) const
{
    const unsigned long length = size();
    unsigned long position = bytePos + 1;
    while (position < length && IsContinuation(static_cast<unsigned char>((*this)[position])))
        ++position;
    return position < length ? position : length;
}

// With start -2 and count 5 on four characters, count becomes 3 and start 0, so the range covers
// the first three. When it returns false, first and last are left unset.
bool UTF8String::ClampRange(int start, int count, unsigned long& first, unsigned long& last) const
{
    if (start < 0)
    {
        count += start;
        start = 0;
    }
    const int length = Length();
    if (start >= length || count < 1)
        return false;
    // Compared by subtraction because start + count could overflow for a very large count.
    if (count > length - start)
        count = length - start;
    first = static_cast<unsigned long>(GetBufferPosition(start));
    const int end = start + count;
    // An end equal to the length has no character and would give -1, so the byte size is used.
    last = end < length ? static_cast<unsigned long>(GetBufferPosition(end)) : size();
    return true;
}

void UTF8String::Erase(int start, int count)
{
    unsigned long first = 0;
    unsigned long last = 0;
    if (!ClampRange(start, count, first, last))
        return;
    erase(first, last - first);
    MarkStale();
}

void UTF8String::Truncate(int index)
{
    const int position = GetBufferPosition(index);
    // An index at or past the length, or a negative one, leaves the text as it is; index 0 empties
    // it.
    if (position < 0)
        return;
    resize(static_cast<size_type>(position));
    MarkStale();
}

void UTF8String::Replace(const std::string& from, const std::string& to, bool all)
{
    Utils::Replace(*this, from, to, all);
    MarkStale();
}

// One forward pass finds where the first character outside the set begins and where the last one
// ends. Trimming spaces from " ab " gives firstKeeper 1 and keepersEnd 3; with both flags bytes 1
// to 3 remain, with front alone bytes 1 to 4.
void UTF8String::Trim(const UTF8String& set, bool front, bool back)
{
    const unsigned long length = size();
    unsigned long firstKeeper = length;
    unsigned long keepersEnd = 0;
    for (unsigned long position = 0; position < length;)
    {
        const unsigned long next = NextStart(position);
        if (set.Find(ConvertUTF8StringToUTF32Character(*this, position), 0) < 0)
        {
            if (firstKeeper == length)
                firstKeeper = position;
            keepersEnd = next;
        }
        position = next;
    }
    // Still at its initial value, so no character was kept; an empty text ends here too.
    if (firstKeeper == length)
    {
        clear();
        SetCount(0);
        return;
    }
    const unsigned long begin = front ? firstKeeper : 0;
    const unsigned long end = back ? keepersEnd : length;
    // Nothing to cut, so the cached count stays valid.
    if (begin == 0 && end == length)
        return;
    std::string::operator=(substr(begin, end - begin));
    MarkStale();
}

void UTF8String::TrimWhiteSpace(bool front, bool back)
{
    // Counted once here, so threads trimming at the same time only read it.
    static const UTF8String kWhiteSpace = [] {
        UTF8String set(" \t\xE2\x80\x82\xC2\xA0");
        set.Length();
        return set;
    }();
    Trim(kWhiteSpace, front, back);
}

UTF8String UTF8String::SubString(int start, int count) const
{
    unsigned long first = 0;
    unsigned long last = 0;
    if (!ClampRange(start, count, first, last))
        return UTF8String();
    return UTF8String(substr(first, last - first));
}

void UTF8String::SplitInto(TZVector<UTF8String>& out, const UTF8String& separator, bool keepEmpty) const
{
    if (separator.empty())
    {
        // Nothing to split at.
        if (!empty())
            out.push_back(*this);
        return;
    }
    size_type start = 0;
    for (;;)
    {
        // The search runs on bytes. In well-formed text it cannot match in the middle of a
        // character, because lead and continuation bytes have separate ranges.
        const size_type at = find(separator, start);
        if (at == npos)
            break;
        if (at > start)
            out.push_back(UTF8String(substr(start, at - start)));
        else if (keepEmpty)
            out.push_back(UTF8String());
        start = at + separator.size();
    }
    // Splitting "a,,b," at "," leaves start at the end after the last separator, so nothing is
    // added here: the parts are "a" and "b", with an empty one between them under keepEmpty.
    if (start < size())
        out.push_back(UTF8String(substr(start)));
}

int UTF8String::Find(const std::string& text, int from) const
{
    if (from < 0)
        from = 0;
    // Also keeps the -1 of GetBufferPosition from being cast to a huge offset below. An empty text
    // finds nothing, not even an empty string.
    if (from >= Length())
        return -1;
    const size_type at = find(text, static_cast<size_type>(GetBufferPosition(from)));
    // In the bytes C3 A9 3D, "=" is found at byte 2 and reported as character 1.
    return at == npos ? -1 : GetTextPosition(at);
}

int UTF8String::Find(unsigned long codePoint, int from) const
{
    if (from < 0)
        from = 0;
    const int start = GetBufferPosition(from);
    if (start < 0)
        return -1;
    int index = from;
    for (unsigned long position = static_cast<unsigned long>(start); position < size(); position = NextStart(position))
    {
        if (ConvertUTF8StringToUTF32Character(*this, position) == codePoint)
            return index;
        ++index;
    }
    return -1;
}

// Walks forward to the end and remembers the latest match. A negative from means the first
// character here, unlike in FindLastOfSet.
int UTF8String::FindLast(unsigned long codePoint, int from) const
{
    if (from < 0)
        from = 0;
    const int start = GetBufferPosition(from);
    if (start < 0)
        return -1;
    int found = -1;
    int index = from;
    for (unsigned long position = static_cast<unsigned long>(start); position < size(); position = NextStart(position))
    {
        if (ConvertUTF8StringToUTF32Character(*this, position) == codePoint)
            found = index;
        ++index;
    }
    return found;
}

int UTF8String::FindFirstOfSet(const UTF8String& set, int from) const
{
    if (from < 0)
        from = 0;
    const int start = GetBufferPosition(from);
    if (start < 0)
        return -1;
    int index = from;
    for (unsigned long position = static_cast<unsigned long>(start); position < size(); position = NextStart(position))
    {
        // The set is scanned for each character, so the cost grows with the product of both
        // lengths; sets are best kept short.
        if (set.Find(ConvertUTF8StringToUTF32Character(*this, position), 0) >= 0)
            return index;
        ++index;
    }
    return -1;
}

int UTF8String::FindLastOfSet(const UTF8String& set, int from) const
{
    const int length = Length();
    if (from < 0)
        from = length - 1;
    // For an empty text, from has become -1 by now and the search ends here.
    if (from >= length || from < 0)
        return -1;
    int position = GetBufferPosition(from);
    // Index and byte position step back together; before the first character the position becomes
    // -1, which ends the loop.
    for (int index = from; position >= 0; --index)
    {
        if (set.Find(ConvertUTF8StringToUTF32Character(*this, static_cast<unsigned long>(position)), 0) >= 0)
            return index;
        position = GetPreviousBufferPosition(static_cast<unsigned long>(position));
    }
    return -1;
}
} // namespace TZ2
