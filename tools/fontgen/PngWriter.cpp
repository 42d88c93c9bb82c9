/*
 * Writes a sheet to disk as a PNG through libpng. WritePng sets up the row pointers and the file,
 * Encode does the libpng work and reports failure as false, and WritePng closes the file before
 * turning that into an exception.
 */
#include "PngWriter.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include <png.h>

namespace FontGen
{
namespace
{
// libpng reports errors by longjmp; nothing with a destructor lives in that frame.
bool Encode(FILE* file, const Sheet& sheet, const std::vector<png_bytep>& rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in a later libpng call returns here with a nonzero value, so both structs are
    // released on this path too.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(sheet.width), static_cast<png_uint_32>(sheet.height), 8,
                 sheet.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

void WritePng(const std::string& path, const Sheet& sheet)
{
    if (sheet.width <= 0 || sheet.height <= 0)
        throw std::runtime_error("empty sheet for '" + path + "'");
    std::vector<png_bytep> rows(static_cast<size_t>(sheet.height));
    const size_t stride = static_cast<size_t>(sheet.width) * sheet.channels;
    // The pointers refer straight into the sheet's pixels, which must outlive the encoding. The
    // cast is there because libpng's row type is not const.
    for (int y = 0; y < sheet.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(sheet.pixels.data() + y * stride);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write '" + path + "'");
    bool ok = Encode(file, sheet, rows);
    // Closing flushes buffered data, so a full disk may only show up here.
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok)
    {
        // Removes the partial file, so a failed run leaves no truncated PNG behind.
        std::remove(path.c_str());
        throw std::runtime_error("cannot write '" + path + "'");
    }
}
} // namespace FontGen
