// The preferences file's reader. Whatever it accepts must be written back as a
// file that reads again to the same content.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/PreferencesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    TZ2::PreferencesFile file("unused");
    if (!file.ParseXMLText(text))
        return 0;
    std::string written = file.ToXMLText();
    TZ2::PreferencesFile back("unused");
    if (!back.ParseXMLText(written))
        std::abort();
    if (back.ToXMLText() != written)
        std::abort();
    for (const auto& entry : back.GetEntries())
    {
        entry.second.GetInteger();
        entry.second.GetNumberText();
    }
    return 0;
}
