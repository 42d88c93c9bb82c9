// boxfont: writes the glyph sheet of a box font, a font whose every glyph is
// the same solid box. The sheet is one glyph cell: an opaque white box of the
// glyph's size inside a transparent border of the glyph padding, so that a
// drawn glyph covers exactly its box.
//
//   boxfont <out.png> <glyph width> <glyph height> <padding>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
bool ParseSize(const char* text, int minimum, int& size)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || value < minimum || value > 256)
        return false;
    size = static_cast<int>(value);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    int glyphWidth = 0;
    int glyphHeight = 0;
    int padding = 0;
    if (argc != 5 || !ParseSize(argv[2], 1, glyphWidth) || !ParseSize(argv[3], 1, glyphHeight) ||
        !ParseSize(argv[4], 0, padding))
    {
        std::fprintf(stderr, "usage: boxfont <out.png> <glyph width> <glyph height> <padding>\n");
        return 2;
    }

    const int width = glyphWidth + 2 * padding;
    const int height = glyphHeight + 2 * padding;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
    for (int y = padding; y < padding + glyphHeight; ++y)
        for (int x = padding; x < padding + glyphWidth; ++x)
            std::memset(&pixels[(static_cast<size_t>(y) * width + x) * 4], 0xFF, 4);

    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[1], 0, pixels.data(), 0, nullptr))
    {
        std::fprintf(stderr, "boxfont: cannot write %s: %s\n", argv[1], image.message);
        return 1;
    }
    return 0;
}
