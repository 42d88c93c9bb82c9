/*
 * Parses XML text with TinyXML and repairs text that is not valid UTF-8. The two functions are
 * independent: the parser does not repair its input, so a caller that needs that calls
 * WellFormedUtf8 itself.
 */
#include "io/XmlText.h"

#include <mutex>
#include <string>

namespace TZ2
{
namespace
{
// The white space setting is static in TinyXML and shared by all documents, so setting it and
// parsing must happen under one lock.
std::mutex g_ParseMutex;
} // namespace

bool ParseXmlText(TiXmlDocument& document, const char* text, size_t length, bool condenseWhiteSpace,
                  TiXmlEncoding encoding)
{
    // The parser takes a C string, while the caller's text need not end in a zero; the copy
    // supplies it. Null is parsed as empty text, whatever the length.
    std::string padded(text ? text : "", text ? length : 0);
    padded.append(8, '\0');
    std::lock_guard<std::mutex> lock(g_ParseMutex);
    TiXmlBase::SetCondenseWhiteSpace(condenseWhiteSpace);
    document.Parse(padded.c_str(), nullptr, encoding);
    return !document.Error();
}

std::string WellFormedUtf8(const std::string& text)
{
    static const char* const REPLACEMENT = "\xEF\xBF\xBD";
    // Most text is plain ASCII, which is kept as it is.
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    if (i == text.size())
        return text;
    std::string out(text, 0, i);
    const size_t size = text.size();
    while (i < size)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        // The range of the second byte, which rules out overlong forms, surrogates and code points past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        // Length 0 marks a byte that cannot start a character, such as 0x80 or 0xFF. A sequence
        // running past the end of the text is refused before its bytes are read.
        bool whole = length > 0 && length <= size - i;
        for (size_t k = 1; whole && k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            whole = k == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
        }
        if (whole)
        {
            out.append(text, i, length);
            i += length;
        }
        else
        {
            // Only one byte is given up, so a good character after a broken one survives: E2 82 41
            // becomes two replacements and "A".
            out += REPLACEMENT;
            ++i;
        }
    }
    return out;
}
} // namespace TZ2
