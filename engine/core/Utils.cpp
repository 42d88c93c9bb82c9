/*
 * Turns numbers and clock times into text, reads numbers back, edits byte strings and classifies
 * code points. Formatting takes two paths: FormatNumber makes one attempt on the stack for short
 * integers, while Printf and VPrintF take text of any length and retry in a larger buffer. Parsing
 * rests on sscanf into a variable preset to 0, which is why unreadable text yields 0. Replace and
 * TrimString change the caller's string in place and report whether they did. Calls share nothing
 * but constant tables, so they need no order.
 */
#include "core/Utils.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/fastvector.h"

namespace TZ2
{
namespace Utils
{
namespace
{
const int kStackBuffer = 256;

// The format must match T. snprintf returns the length the whole text would have, so a larger
// result is cut to 255 characters; the integers passed in need far fewer.
template <class T>
std::string FormatNumber(const char* format, T value)
{
    char buffer[kStackBuffer];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length < 0)
        return std::string();
    return std::string(buffer, length < kStackBuffer ? length : kStackBuffer - 1);
}
} // namespace

std::string ToString(int value)
{
    return FormatNumber("%d", value);
}

std::string ToString(unsigned int value)
{
    return FormatNumber("%u", value);
}

std::string ToString(long value)
{
    return FormatNumber("%ld", value);
}

std::string ToString(long long value)
{
    return FormatNumber("%lld", value);
}

std::string ToString(double value)
{
    return Printf("%lg", value);
}

std::string ToString(double value, int decimals, bool stripZeros)
{
    // Returns before zeros are stripped: a whole number such as 100 would otherwise lose its own
    // zeros and read 1.
    if (decimals == 0)
        return Printf("%.lf", value);
    std::string text;
    // A positive count takes two passes: decimals 2 first makes the format "%.2lf", which then
    // formats the value.
    if (decimals < 0)
        text = Printf("%lf", value);
    else
        text = Printf(Printf("%%.%dlf", decimals).c_str(), value);
    if (stripZeros)
    {
        while (!text.empty())
        {
            const char last = text.back();
            if (last == '0')
            {
                text.pop_back();
            }
            else
            {
                // The point ends the loop, so zeros before it survive: "1.500" becomes "1.5" and
                // "10.00" becomes "10".
                if (last == '.')
                    text.pop_back();
                break;
            }
        }
    }
    return text;
}

std::string ToHexString(unsigned int value, int digits)
{
    // Digits 4 builds the format "%04X", so 0x1AF reads 01AF; longer values are not cut.
    if (digits > 0)
        return Printf(Printf("%%0%dX", digits).c_str(), value);
    return Printf("%X", value);
}

std::string ToPointerString(const void* address)
{
    return Printf("0x%08" PRIXPTR, reinterpret_cast<uintptr_t>(address));
}

std::string ToNumberString(unsigned int value, const std::string& groupSymbol)
{
    const std::string digits = FormatNumber("%u", value);
    std::string result;
    const size_t count = digits.size();
    // 1234567 has seven digits, so a symbol goes in at i = 1 and i = 4, where 6 and 3 digits
    // remain: 1,234,567. The i > 0 test keeps a symbol from leading a text of 3 or 6 digits.
    for (size_t i = 0; i < count; ++i)
    {
        // A symbol precedes every digit that starts a group of three from the right.
        if (i > 0 && (count - i) % 3 == 0)
            result += groupSymbol;
        result += digits[i];
    }
    return result;
}

int ParseInt(const std::string& text)
{
    const char* s = text.c_str();
    unsigned int hex = 0;
    int value = 0;
    if (text.empty())
        return 0;
    // Hexadecimal is read as unsigned and then cast, so all 32 bits can be given: "#ffffffff"
    // yields -1.
    if (text[0] == '#')
    {
        std::sscanf(s, "#%x", &hex);
        return static_cast<int>(hex);
    }
    // Two-character texts skip this branch, so "05" reads as decimal 5, while "010" enters it,
    // matches neither prefix and returns the preset 0.
    if (text.size() > 2 && text[0] == '0')
    {
        if (text[1] == 'x')
            std::sscanf(s, "0x%x", &hex);
        else if (text[1] == 'X')
            std::sscanf(s, "0X%x", &hex);
        return static_cast<int>(hex);
    }
    std::sscanf(s, "%d", &value);
    return value;
}

long long ParseInt64(const std::string& text)
{
    const char* s = text.c_str();
    unsigned long long hex = 0;
    long long value = 0;
    if (text.empty())
        return 0;
    // Same rules as ParseInt but at 64 bits, so "#ffffffff" stays positive here and gives
    // 4294967295.
    if (text[0] == '#')
    {
        std::sscanf(s, "#%llx", &hex);
        return static_cast<long long>(hex);
    }
    if (text.size() > 2 && text[0] == '0')
    {
        if (text[1] == 'x')
            std::sscanf(s, "0x%llx", &hex);
        else if (text[1] == 'X')
            std::sscanf(s, "0X%llx", &hex);
        return static_cast<long long>(hex);
    }
    std::sscanf(s, "%lld", &value);
    return value;
}

double ParseDouble(const std::string& text)
{
    double value = 0;
    std::sscanf(text.c_str(), "%lf", &value);
    return value;
}

float ParseFloat(const std::string& text)
{
    float value = 0;
    std::sscanf(text.c_str(), "%f", &value);
    return value;
}

std::string Printf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = VPrintF(format, arguments);
    va_end(arguments);
    return text;
}

std::string VPrintF(const char* format, va_list arguments)
{
    char stackBuffer[kStackBuffer];
    fastvector<char> buffer(stackBuffer, sizeof stackBuffer);
    // The vector starts empty; raising its size to the full buffer is what gives vsnprintf room,
    // as size() is the limit passed to it.
    buffer.resize(sizeof stackBuffer, '\0');
    for (;;)
    {
        // Each attempt formats from a fresh copy: a va_list is spent once used.
        va_list attempt;
        va_copy(attempt, arguments);
        const int length = std::vsnprintf(buffer.begin(), buffer.size(), format, attempt);
        va_end(attempt);
        if (length < 0)
            return std::string();
        // Strictly less, because the terminating zero needs a place too: 255 characters fit in 256
        // bytes, 256 do not.
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.begin(), static_cast<size_t>(length));
        size_t size = buffer.size();
        // vsnprintf has told the full length, so doubling past it makes the next attempt fit: 600
        // characters take 256 to 1024.
        while (size <= static_cast<size_t>(length))
            size *= 2;
        buffer.resize(size, '\0');
    }
}

bool Replace(std::string& text, const std::string& from, const std::string& to, bool all)
{
    if (from.empty())
        return false;
    // Searching from the start again lets a replacement feed the next match
    // (runs of blanks collapse to one); that only ends when every replacement
    // shortens the text. Otherwise the search goes on behind the inserted text.
    const bool restart = to.size() < from.size();
    bool replaced = false;
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type at = text.find(from, restart ? 0 : start);
        if (at == std::string::npos)
            break;
        text.replace(at, from.size(), to);
        replaced = true;
        // Stepping over the inserted text keeps it from being searched again; replacing "a" by
        // "aa" would otherwise go on for ever.
        start = at + to.size();
        if (!all)
            break;
    }
    return replaced;
}

bool TrimString(std::string& text, const std::string& set, bool front, bool back)
{
    if (text.empty())
        return false;
    const std::string::size_type first = text.find_first_not_of(set);
    if (first == std::string::npos)
    {
        text.clear();
        return true;
    }
    const std::string::size_type begin = front ? first : 0;
    // find_last_not_of cannot fail here, since a byte outside the set was found above. For "  ab "
    // with blanks cut on both sides, begin is 2 and end is 4.
    const std::string::size_type end = back ? text.find_last_not_of(set) + 1 : text.size();
    if (begin == 0 && end == text.size())
        return false;
    text = text.substr(begin, end - begin);
    return true;
}

void SplitString(const std::string& text, TZVector<std::string>& out, const std::string& separator, bool keepEmpty)
{
    if (separator.empty())
    {
        // Nothing to split at.
        if (!text.empty())
            out.push_back(text);
        return;
    }
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type at = text.find(separator, start);
        if (at == std::string::npos)
            break;
        // "a,,b," gives a and b, with an empty part between them under keepEmpty; a separator at
        // the very front closes an empty part too.
        if (at > start)
            out.push_back(text.substr(start, at - start));
        else if (keepEmpty)
            out.push_back(std::string());
        start = at + separator.size();
    }
    if (start < text.size())
        out.push_back(text.substr(start));
}

void LongToTime(unsigned long ms, int& hours, int& minutes, int& seconds)
{
    // 3725000 gives 1 hour, leaves 125000 ms for 2 minutes, and then 5 seconds. Fractions of a
    // second are dropped.
    hours = static_cast<int>(ms / 3600000);
    minutes = static_cast<int>((ms % 3600000) / 60000);
    seconds = static_cast<int>((ms % 60000) / 1000);
}

std::string LongToTimeStr(unsigned long ms, bool showMinutes, bool padMinutes)
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    LongToTime(ms, hours, minutes, seconds);
    std::string text;
    if (hours > 0)
        text += ToString(hours) + ":";
    // Minutes must appear once hours do, or an hour and five seconds would read as 1:05. 3725000
    // ms gives "1:2:05", or "1:02:05" with padMinutes; 5000 ms gives "05", or "0:05" with
    // showMinutes.
    if (hours > 0 || minutes > 0 || showMinutes)
    {
        if (padMinutes && minutes <= 9)
            text += "0";
        text += ToString(minutes) + ":";
    }
    if (seconds <= 9)
        text += "0";
    text += ToString(seconds);
    return text;
}

UTF8String ToPercentEscaped(const UTF8String& text)
{
    static const char kKept[] = "-._~!$'()*+,;=:/";
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (char ch : static_cast<const std::string&>(text))
    {
        // Unsigned, so that bytes above 127 give a valid index into kHex. The test for 0 below is
        // needed because strchr also finds the terminator. A two-byte character becomes two
        // escapes, and "%" itself becomes "%25".
        const unsigned char byte = static_cast<unsigned char>(ch);
        const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                          (byte != 0 && std::strchr(kKept, byte) != nullptr);
        if (kept)
        {
            escaped += ch;
        }
        else
        {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        }
    }
    return UTF8String(escaped);
}

bool IsSpace(unsigned int c)
{
    // Includes the no-break spaces 0xA0 and 0x202F, which IsBreakingSpace leaves out; otherwise
    // the two lists agree and should be changed together.
    return c == 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsBreakingSpace(unsigned int c)
{
    return c == 0x20 || (c >= 0x2000 && c <= 0x200B) || c == 0x205F || c == 0x3000;
}

bool IsNewLine(unsigned int c)
{
    // Carriage return and line feed each count on their own, so a caller that goes by code point
    // sees a pair as two.
    return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029;
}

bool IsWhitespace(unsigned int c)
{
    return c == 0x09 || IsNewLine(c) || IsSpace(c);
}

bool IsBreakingWhitespace(unsigned int c)
{
    return c == 0x09 || IsNewLine(c) || IsBreakingSpace(c);
}

bool IsHyphen(unsigned int c)
{
    switch (c)
    {
    case 0x002D:
    case 0x058A:
    case 0x05BE:
    case 0x1806:
    case 0x2E17:
    case 0x2E1A:
    case 0x301C:
    case 0x3030:
    case 0x30A0:
    case 0xFE31:
    case 0xFE32:
    case 0xFE58:
    case 0xFE63:
    case 0xFF0D:
        return true;
    default:
        // The consecutive hyphens and dashes from 0x2010 to 0x2015 are tested as one range instead
        // of six cases.
        return c >= 0x2010 && c <= 0x2015;
    }
}
} // namespace Utils
} // namespace TZ2
