#pragma once

// The decoder states of ImageLoader; only its own sources include this.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include "graphics/ImageData.h"
#include "graphics/ImageLoader.h"

namespace TZ2
{
// libpng's read state and the decoded rows. Rows arrive as 8-bit grey (1
// byte), BGR (3) or BGRA (4): every PNG is normalised to one of these.
struct ImageLoader::PngData
{
    PngData() = default;
    ~PngData();
    PngData(const PngData&) = delete;
    PngData& operator=(const PngData&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
    // libpng's message of the error that ended a stage.
    std::string error;
    // The memory source: what is left of the buffer.
    const unsigned char* cursor = nullptr;
    size_t left = 0;
    // Decoded rows, set by LoadPng.
    unsigned char* pixels = nullptr;
    png_bytep* rows = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
};

// libjpeg's error manager with the jump back into the loader. Corrupt or
// missing data is only a warning to libjpeg, which goes on with made-up
// pixels; the loader records it and fails the load instead.
struct JpegErrorManager
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool corrupt;
    // libjpeg's message of the error that ended a stage.
    char message[JMSG_LENGTH_MAX];
};

// A source reading from the loader's buffer through a window of its own.
struct JpegMemorySource
{
    static constexpr size_t WINDOW = 4096;
    jpeg_source_mgr manager;
    const unsigned char* cursor;
    size_t left;
    JOCTET window[WINDOW];
    bool startOfFile;
};

struct ImageLoader::JpegData
{
    JpegData();
    ~JpegData();
    JpegData(const JpegData&) = delete;
    JpegData& operator=(const JpegData&) = delete;

    jpeg_decompress_struct info;
    JpegErrorManager error;
    JpegMemorySource source;
    // RGB rows from libjpeg's permanent pool, set by LoadJpeg.
    JSAMPARRAY rows;
};

struct ImageLoader::J2kData
{
};

// Whether the rectangle lies within a picture of width x height.
inline bool SourceRectFits(int x, int y, int w, int h, int width, int height)
{
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && static_cast<long long>(x) + w <= width &&
           static_cast<long long>(y) + h <= height;
}

// Whether the rectangle lies within the pixel buffer of locked image data.
inline bool DataRectFits(ImageData* data, int x, int y, int w, int h)
{
    if (!data || !data->GetPixelData())
        return false;
    const int rowPixels = std::min(data->GetTextureWidth(), data->GetPitch() / 4);
    return SourceRectFits(x, y, w, h, rowPixels, data->GetTextureHeight());
}
} // namespace TZ2
