#pragma once

// Test pictures made by the tests themselves: PNGs written with libpng, so
// colour types and depths are exact, and JPEGs made with ImageMagick.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "io/FileUtils.h"
#include "support/TestSupport.h"

namespace ImageFiles
{
typedef std::vector<unsigned char> Bytes;

struct PngPicture
{
    int width = 1;
    int height = 1;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    // Packed rows as libpng takes them (16-bit samples big-endian).
    Bytes rows;
    std::vector<png_color> palette;
    // Palette alphas, or for grey and RGB the one transparent colour.
    Bytes paletteAlpha;
    bool hasTransparentColour = false;
    png_color_16 transparentColour = {};
    bool interlaced = false;
};

inline void AppendToBytes(png_structp png, png_bytep data, size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void NoFlush(png_structp) {}

inline Bytes EncodePng(const PngPicture& picture)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::abort();
    }
    png_set_write_fn(png, &out, AppendToBytes, NoFlush);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    if (!picture.paletteAlpha.empty())
        png_set_tRNS(png, info, picture.paletteAlpha.data(), static_cast<int>(picture.paletteAlpha.size()), nullptr);
    if (picture.hasTransparentColour)
        png_set_tRNS(png, info, nullptr, 0, &picture.transparentColour);
    png_write_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(picture.height);
    Bytes pixels = picture.rows;
    pixels.resize(rowBytes * picture.height);
    for (int y = 0; y < picture.height; ++y)
        rows[y] = pixels.data() + y * rowBytes;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An 8-bit RGBA picture from 0xAARRGGBB pixels, row by row.
inline Bytes EncodeArgb(int width, int height, const std::vector<uint32_t>& pixels, bool withAlpha = true)
{
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    for (uint32_t p : pixels)
    {
        picture.rows.push_back(static_cast<unsigned char>(p >> 16));
        picture.rows.push_back(static_cast<unsigned char>(p >> 8));
        picture.rows.push_back(static_cast<unsigned char>(p));
        if (withAlpha)
            picture.rows.push_back(static_cast<unsigned char>(p >> 24));
    }
    return EncodePng(picture);
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder of the running test's own: CTest runs tests at once, and a
// test may run twice at once (on X and on the offscreen driver).
inline std::string ScratchDirOfThisTest(const std::string& prefix)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return TestSupport::MakeScratchDir(prefix + "." + (test ? test->name() : "none") + "." +
                                       std::to_string(getpid()));
}

// Resource files are named relative to the working folder: the test's own
// folder is the working folder while the object lives.
class ScopedWorkPath
{
public:
    explicit ScopedWorkPath(const std::string& path) : m_Before(TZ2::GetWorkPath()) { TZ2::SetWorkPath(path); }
    ~ScopedWorkPath() { TZ2::SetWorkPath(m_Before); }
    ScopedWorkPath(const ScopedWorkPath&) = delete;
    ScopedWorkPath& operator=(const ScopedWorkPath&) = delete;

private:
    std::string m_Before;
};

// Runs ImageMagick's convert with the arguments; the output is the last one.
inline bool Convert(const std::string& arguments)
{
    const std::string command = "convert " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The JPEG with its APP0 (JFIF) segment replaced by a minimal APP1 "Exif" one.
inline Bytes WithExifInsteadOfJfif(const Bytes& jpeg)
{
    if (jpeg.size() < 6 || jpeg[2] != 0xFF || jpeg[3] != 0xE0)
        return Bytes();
    const size_t app0Length = (jpeg[4] << 8) | jpeg[5];
    Bytes out = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x08, 'E', 'x', 'i', 'f', 0x00, 0x00};
    out.insert(out.end(), jpeg.begin() + 4 + app0Length, jpeg.end());
    return out;
}
} // namespace ImageFiles
