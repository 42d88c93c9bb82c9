#pragma once

#include <cstddef>
#include <string>
#include <tinyxml.h>

namespace TZ2
{
// The one entry through which the engine hands XML text to TinyXML. The parser
// steps over a whole UTF-8 sequence by its lead byte, even past the terminator
// when the text ends inside one, so the text is parsed from a copy followed by
// enough zero bytes to stop it. TinyXML keeps its white-space mode in one
// process-wide switch: setting it and parsing happen under one lock, so each
// parse runs with the mode its caller asked for. Returns false when the
// document holds an error.
bool ParseXmlText(TiXmlDocument& document, const char* text, size_t length, bool condenseWhiteSpace = true,
                  TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

// The text with every byte that starts no well-formed UTF-8 sequence (a stray
// continuation, a cut or overlong sequence, a surrogate, a code point past
// U+10FFFF) replaced by U+FFFD. Written raw into a document that says UTF-8,
// such a byte makes the parser step over the bytes after it by its lead byte,
// so a text read from a damaged file would come back as another text.
std::string WellFormedUtf8(const std::string& text);
} // namespace TZ2
