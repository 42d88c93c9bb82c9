// colorstrip: writes a PNG strip of equal frames side by side, each frame one
// solid colour; with --vertical the frames are stacked from the top instead,
// which makes one tall picture of coloured bands.
//
//   colorstrip [--vertical] <out.png> <frame width> <frame height> <AARRGGBB>...
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The length test refuses a colour whose alpha byte was left out: "FF0000" parses as hex but has
// six characters, not eight.
bool ParseColour(const char* text, unsigned long& argb)
{
    char* end = nullptr;
    argb = std::strtoul(text, &end, 16);
    return end && *end == '\0' && std::strlen(text) == 8;
}

// Unparsed trailing text such as "16px" is refused, and size is left untouched on failure.
bool ParseSize(const char* text, int& size)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || value < 1 || value > 4096)
        return false;
    size = static_cast<int>(value);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    bool vertical = false;
    if (argc > 1 && std::strcmp(argv[1], "--vertical") == 0)
    {
        vertical = true;
        // Dropping the flag shifts the rest down by one, so the output path is argv[1] and the
        // sizes are argv[2] and argv[3] in both forms.
        --argc;
        ++argv;
    }
    int width = 0;
    int height = 0;
    // Five counts the program, the path, two sizes and at least one colour, so the colour list
    // below is never empty. It is tested first, which keeps argv[2] and argv[3] in range.
    if (argc < 5 || !ParseSize(argv[2], width) || !ParseSize(argv[3], height))
    {
        std::fprintf(stderr, "usage: colorstrip [--vertical] <out.png> <frame width> <frame height> <AARRGGBB>...\n");
        return 2;
    }
    std::vector<unsigned long> colours;
    for (int i = 4; i < argc; ++i)
    {
        unsigned long argb = 0;
        if (!ParseColour(argv[i], argb))
        {
            std::fprintf(stderr, "colorstrip: '%s' is no AARRGGBB colour\n", argv[i]);
            return 2;
        }
        colours.push_back(argb);
    }

    const int count = static_cast<int>(colours.size());
    const int stripWidth = vertical ? width : width * count;
    const int stripHeight = vertical ? height * count : height;
    std::vector<unsigned char> pixels(static_cast<size_t>(stripWidth) * stripHeight * 4);
    for (int y = 0; y < stripHeight; ++y)
        for (int x = 0; x < stripWidth; ++x)
        {
            // Integer division picks the frame: with a frame width of 16, x = 20 gives 20 / 16 =
            // 1, the second colour.
            const unsigned long argb = colours[static_cast<size_t>(vertical ? y / height : x / width)];
            unsigned char* p = &pixels[(static_cast<size_t>(y) * stripWidth + x) * 4];
            // The bytes go out as R, G, B, A while alpha is the top byte of the number, so
            // 80FF4020 becomes FF 40 20 80.
            p[0] = static_cast<unsigned char>(argb >> 16);
            p[1] = static_cast<unsigned char>(argb >> 8);
            p[2] = static_cast<unsigned char>(argb);
            p[3] = static_cast<unsigned char>(argb >> 24);
        }

    png_image image;
    // libpng's simplified API requires the structure to be zeroed before its version and format
    // are set.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(stripWidth);
    image.height = static_cast<png_uint_32>(stripHeight);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows are packed without gaps.
    if (!png_image_write_to_file(&image, argv[1], 0, pixels.data(), 0, nullptr))
    {
        std::fprintf(stderr, "colorstrip: cannot write %s: %s\n", argv[1], image.message);
        return 1;
    }
    return 0;
}
