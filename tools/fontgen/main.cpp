// fontgen: renders a TrueType face into a bitmap font description and glyph sheets.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "FontGenerator.h"
#include "FontOptions.h"

// Exits with 0 on success or for a lone help option, 2 when the command line is refused and 1 when
// generating the font throws.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    {
        std::fputs(FontGen::UsageText(), stdout);
        return 0;
    }
    FontGen::FontOptions options;
    std::string error;
    if (!FontGen::ParseArguments(args, options, error))
    {
        std::fprintf(stderr, "fontgen: %s\n%s", error.c_str(), FontGen::UsageText());
        return 2;
    }
    try
    {
        // Declared inside the try block, so the notes are printed only once GenerateFont has
        // returned; if it throws, they are lost.
        std::vector<std::string> notes;
        FontGen::GenerateFont(options, notes);
        for (const std::string& note : notes)
            std::fprintf(stderr, "fontgen: note: %s\n", note.c_str());
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "fontgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
