// Store parsing from a buffer, as plain text and as its scrambled form. Whatever
// parses from UTF-8 text must be written back as text that parses again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/Cipher.h"
#include "io/PropertyStore.h"

namespace
{
bool IsUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || (length > 1 && c < 0xC2) || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

void ParseAndWriteBack(const std::string& text, bool allNodes, bool condense)
{
    TZ2::PropertyStore store;
    store.SetAllNodes(allNodes);
    store.SetCondenseWhiteSpace(condense);
    store.SetKeepComments(true);
    if (!store.ParseFromBuffer(text.c_str()))
        return;
    std::string written = store.ToXMLText();
    TZ2::PropertyStore back;
    back.SetKeepComments(true);
    // Stores are UTF-8: other bytes may be read in the parser's legacy mode, which the
    // written declaration no longer allows.
    if (!back.ParseFromBuffer(written.c_str()) && IsUtf8(text))
        std::abort();
    store.Clone();
    store.Setup();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ParseAndWriteBack(text, true, true);
    ParseAndWriteBack(text, false, false);
    TZ2::Cipher(reinterpret_cast<unsigned char*>(&text[0]), 0, static_cast<int64_t>(text.size()));
    ParseAndWriteBack(text, true, false);
    return 0;
}
