#pragma once

#include <cstdint>
#include <string>

namespace TZ2
{
class UTF8String;

// Sorted tables of five-word entries: the key code point, its one to three
// results, then zeros. Their counts are entries, not words.
extern const uint32_t g_ToLowercase[];
extern const int g_ToLowercaseCount;
extern const uint32_t g_ToUppercase[];
extern const int g_ToUppercaseCount;
extern const uint32_t g_Diacritical[];
extern const int g_DiacriticalCount;

// The UTF-8 of a code point's mapping, or of the code point itself when the
// table has no entry; the code point 0 gives the empty string.
std::string ToLowercase(unsigned long c);
std::string ToUppercase(unsigned long c);
std::string StripDiacriticals(unsigned long c);

// The same for every character of a text; characters without an entry are
// copied unchanged.
std::string ToLowercase(const UTF8String& text);
std::string ToUppercase(const UTF8String& text);
std::string StripDiacriticals(const UTF8String& text);

// The table entry of a code point, or null.
const uint32_t* GetLowercaseArray(unsigned long c);
const uint32_t* GetUppercaseArray(unsigned long c);
const uint32_t* GetDiacriticalArray(unsigned long c);

// The first result for a byte's entry, or the byte itself.
unsigned long GetLowercase7Bit(unsigned char c);
unsigned long GetUppercase7Bit(unsigned char c);

// The entry with that key in a sorted table of count entries, or null.
const uint32_t* BinarySearch(const uint32_t* table, int count, unsigned int key);

// The UTF-8 encoding of one code point.
std::string ToUTF8(unsigned long c);
} // namespace TZ2
