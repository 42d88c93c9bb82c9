/*
 * Maps characters through three sorted tables, found by binary search. Single characters go
 * through MapCharacter and whole texts through MapText; both turn a found entry into UTF-8 with
 * EntryText and keep a character that has no entry. The array and 7-bit functions hand out the raw
 * entry or its first result instead. All lookups rely on ascending keys and on five words per
 * entry.
 */
#include "core/CaseMapping.h"

#include "core/UTF8String.h"

namespace TZ2
{
namespace
{
const int kEntryWords = 5;

std::string EntryText(const uint32_t* entry)
{
    std::string text;
    // Stops at the first zero word, so an entry whose first result is zero gives an empty string.
    for (int i = 1; i < kEntryWords && entry[i] != 0; ++i)
        text += UTF8String::ConvertUTF32CharacterToUTF8String(entry[i]);
    return text;
}

std::string MapCharacter(const uint32_t* table, int count, unsigned long c)
{
    if (c == 0)
        return std::string();
    // A value above 32 bits is not searched, because the cast would wrap it onto another key:
    // 0x100000041 would become 0x41.
    const uint32_t* entry = c <= UINT32_MAX ? BinarySearch(table, count, static_cast<unsigned int>(c)) : nullptr;
    if (entry)
        return EntryText(entry);
    return UTF8String::ConvertUTF32CharacterToUTF8String(c);
}

std::string MapText(const uint32_t* table, int count, const UTF8String& text)
{
    std::string result;
    result.reserve(text.size());
    const unsigned long size = text.size();
    unsigned long position = 0;
    while (position < size)
    {
        unsigned long length = UTF8String::GetNumBytesToAdd(static_cast<unsigned char>(text[position]));
        // A lead byte that announces more bytes than remain is cut to the end of the text: 3
        // announced with 2 left copies 2.
        if (length > size - position)
            length = size - position;
        const unsigned long c = UTF8String::ConvertUTF8StringToUTF32Character(text, position);
        const uint32_t* entry = BinarySearch(table, count, static_cast<unsigned int>(c));
        // Unmapped characters keep their own bytes, malformed ones included.
        if (entry)
            result += EntryText(entry);
        else
            result.append(text, position, length);
        position += length;
    }
    return result;
}

unsigned long First7Bit(const uint32_t* table, int count, unsigned char c)
{
    const uint32_t* entry = BinarySearch(table, count, c);
    // Returns a code point, not UTF-8, and drops the further results of a mapping to several
    // characters.
    return entry ? entry[1] : c;
}
} // namespace

std::string ToLowercase(unsigned long c)
{
    return MapCharacter(g_ToLowercase, g_ToLowercaseCount, c);
}

std::string ToUppercase(unsigned long c)
{
    return MapCharacter(g_ToUppercase, g_ToUppercaseCount, c);
}

std::string StripDiacriticals(unsigned long c)
{
    return MapCharacter(g_Diacritical, g_DiacriticalCount, c);
}

std::string ToLowercase(const UTF8String& text)
{
    return MapText(g_ToLowercase, g_ToLowercaseCount, text);
}

std::string ToUppercase(const UTF8String& text)
{
    return MapText(g_ToUppercase, g_ToUppercaseCount, text);
}

std::string StripDiacriticals(const UTF8String& text)
{
    return MapText(g_Diacritical, g_DiacriticalCount, text);
}

const uint32_t* GetLowercaseArray(unsigned long c)
{
    return c <= UINT32_MAX ? BinarySearch(g_ToLowercase, g_ToLowercaseCount, static_cast<unsigned int>(c)) : nullptr;
}

const uint32_t* GetUppercaseArray(unsigned long c)
{
    return c <= UINT32_MAX ? BinarySearch(g_ToUppercase, g_ToUppercaseCount, static_cast<unsigned int>(c)) : nullptr;
}

const uint32_t* GetDiacriticalArray(unsigned long c)
{
    return c <= UINT32_MAX ? BinarySearch(g_Diacritical, g_DiacriticalCount, static_cast<unsigned int>(c)) : nullptr;
}

unsigned long GetLowercase7Bit(unsigned char c)
{
    return First7Bit(g_ToLowercase, g_ToLowercaseCount, c);
}

unsigned long GetUppercase7Bit(unsigned char c)
{
    return First7Bit(g_ToUppercase, g_ToUppercaseCount, c);
}

// Looks at the middle entry and drops the half that cannot hold the key: with 5 entries it tries
// index 2, then (3 + 4) / 2 = 3 for a larger key. A count of 0 starts with high at -1 and gives
// null.
const uint32_t* BinarySearch(const uint32_t* table, int count, unsigned int key)
{
    int low = 0;
    int high = count - 1;
    while (low <= high)
    {
        const int middle = (low + high) / 2;
        const uint32_t* entry = table + middle * kEntryWords;
        if (key < entry[0])
            high = middle - 1;
        else if (key > entry[0])
            low = middle + 1;
        else
            return entry;
    }
    return nullptr;
}

std::string ToUTF8(unsigned long c)
{
    return UTF8String::ConvertUTF32CharacterToUTF8String(c);
}
} // namespace TZ2
