// artgen: draws the game's pictures from their descriptions.
//
//   artgen [--fonts <folder>] --out <data folder> <description.xml>...
//   artgen --list <description.xml>...   prints the files each would write
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ArtDescription.h"
#include "Families.h"
#include "Paint.h"

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: artgen [--fonts <folder>] --out <data folder> <description.xml>...\n"
                         "       artgen --list <description.xml>...\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::string out;
    bool list = false;
    std::vector<std::string> descriptions;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Either option counts only when another argument follows. A trailing "--out" therefore
        // falls through to the dash test below and prints the usage. The value is taken as it
        // stands, even if it begins with a dash.
        if ((arg == "--out" || arg == "--fonts") && i + 1 < argc)
        {
            const std::string value = argv[++i];
            if (arg == "--out")
                out = value;
            else
                Art::SetFontFolder(value);
        }
        else if (arg == "--list")
            list = true;
        else if (!arg.empty() && arg[0] == '-')
            return Usage();
        else
            descriptions.push_back(arg);
    }
    // Listing writes nothing, so only drawing needs the output folder.
    if (descriptions.empty() || (!list && out.empty()))
        return Usage();

    int status = 0;
    for (const std::string& path : descriptions)
    {
        // The try block sits inside the loop, so a description that fails is reported and the next
        // one is still handled. The status stays 1 once set, even if later descriptions succeed.
        try
        {
            const Art::Description description = Art::LoadDescription(path);
            if (list)
            {
                for (const Art::Picture& picture : description.pictures)
                    for (const Art::Output& output : picture.outputs)
                        std::printf("%s\n", output.path.c_str());
            }
            else
                Art::DrawDescription(description, out);
        }
        catch (const std::exception& error)
        {
            std::fprintf(stderr, "artgen: %s\n", error.what());
            status = 1;
        }
    }
    // Cairo's own caches go too, so that leak checkers see a clean exit.
    Art::ReleaseFonts();
    // This has to follow ReleaseFonts, because cairo expects no live objects when its static data
    // is reset.
    cairo_debug_reset_static_data();
    return status;
}
