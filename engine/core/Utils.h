#pragma once

#include <cstdarg>
#include <string>

#include "core/TZVector.h"
#include "core/UTF8String.h"

namespace TZ2
{
// The engine's free text functions: number conversions, parsing, formatting,
// byte-string editing, clock texts and the character classes of text layout.
// Parsing never fails loudly: text that does not parse gives 0. All functions
// are reentrant.
namespace Utils
{
std::string ToString(int value);
std::string ToString(unsigned int value);
std::string ToString(long value);
std::string ToString(long long value);
// Six significant digits ("%lg").
std::string ToString(double value);
// decimals 0: rounded to a whole number; below 0: six decimals; above 0: that
// many. With stripZeros (and decimals other than 0), trailing zeros go, and
// the decimal point with them when nothing follows it.
std::string ToString(double value, int decimals, bool stripZeros);

// Upper-case hexadecimal, zero-padded to at least digits when digits > 0.
std::string ToHexString(unsigned int value, int digits);
// "0x" and the full address in upper-case hexadecimal, at least eight digits.
std::string ToPointerString(const void* address);
// Decimal digits with groupSymbol between groups of three, from the right.
std::string ToNumberString(unsigned int value, const std::string& groupSymbol);

// The string table's text of key (from the application's basic properties),
// "_" standing for an en space (U+2002); "" without basic properties.
std::string GetDigitGroupingSymbol(const std::string& key);

// "#ff" and "0x1A"/"0X1A" read as hexadecimal; another text of more than two
// characters starting with "0" gives 0; everything else reads as decimal up
// to the first character that does not fit.
int ParseInt(const std::string& text);
long long ParseInt64(const std::string& text);
double ParseDouble(const std::string& text);
float ParseFloat(const std::string& text);

// printf-style formatting into a string of any length.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VPrintF(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

// Replaces the first occurrence of from by to; with all, repeats: from the
// start again while to is shorter than from, else behind each inserted text,
// so it always ends. Returns whether anything was replaced.
bool Replace(std::string& text, const std::string& from, const std::string& to, bool all);
// Cuts bytes of set from the front and/or back; a text made only of such
// bytes becomes empty. Returns whether the text changed.
bool TrimString(std::string& text, const std::string& set, bool front, bool back);
// Appends the parts between separators to out. Empty parts only with
// keepEmpty, and never an empty part after a trailing separator.
void SplitString(const std::string& text, TZVector<std::string>& out, const std::string& separator, bool keepEmpty);

void LongToTime(unsigned long ms, int& hours, int& minutes, int& seconds);
// "h:m:ss"; hours only when above 0, minutes when there are hours or minutes
// or showMinutes is set (zero-padded with padMinutes); seconds always padded.
std::string LongToTimeStr(unsigned long ms, bool showMinutes, bool padMinutes);

// The text's UTF-8 bytes escaped for a URL: ASCII letters, digits and
// -._~!$'()*+,;=:/ stay, every other byte becomes "%XX".
UTF8String ToPercentEscaped(const UTF8String& text);

// Character classes over code points.
bool IsSpace(unsigned int c);
bool IsBreakingSpace(unsigned int c);
bool IsNewLine(unsigned int c);
bool IsWhitespace(unsigned int c);
bool IsBreakingWhitespace(unsigned int c);
bool IsHyphen(unsigned int c);
} // namespace Utils
} // namespace TZ2

// Game code, outside the engine's namespace, names the functions Utils::...
namespace Utils = TZ2::Utils;
