// PNG stages of ImageLoader. Every libpng call sequence runs under its own
// setjmp: an error jumps back there and the stage fails; nothing continues
// inside the library afterwards.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/ImageLoaderFormats.h"
#include "graphics/ImageUtils.h"

namespace TZ2
{
namespace
{
void PngError(png_structp png, png_const_charp message)
{
    if (auto* data = static_cast<ImageLoader::PngData*>(png_get_error_ptr(png)))
        data->error = message ? message : "";
    png_longjmp(png, 1);
}

// Warnings (unknown chunks, odd colour profiles) do not stop decoding.
void PngWarning(png_structp, png_const_charp) {}

void PngReadMemory(png_structp png, png_bytep out, size_t count)
{
    ImageLoader::PngData* data = static_cast<ImageLoader::PngData*>(png_get_io_ptr(png));
    if (count > data->left)
        png_error(png, "read past the end of the buffer");
    std::memcpy(out, data->cursor, count);
    data->cursor += count;
    data->left -= count;
}
} // namespace

ImageLoader::PngData::~PngData()
{
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::free(rows);
    std::free(pixels);
}

bool ImageLoader::PreloadPng()
{
    m_Png.reset(new PngData);
    PngData* data = m_Png.get();
    data->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, data, PngError, PngWarning);
    if (!data->png)
        return false;
    data->info = png_create_info_struct(data->png);
    if (!data->info)
        return false;
    if (setjmp(png_jmpbuf(data->png)))
        return false;
    // A damaged chunk of any kind fails the picture; by default libpng drops
    // ancillary ones such as tRNS silently, which loses the transparency.
    png_set_crc_action(data->png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    // Every chunk's CRC already covers the compressed data, so zlib's own
    // checksum of it adds nothing but time.
    png_set_option(data->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    if (m_Buffer)
    {
        data->cursor = m_Buffer;
        data->left = m_BufferSize > 0 ? static_cast<size_t>(m_BufferSize) : 0;
        png_set_read_fn(data->png, data, PngReadMemory);
    }
    else
    {
        png_init_io(data->png, m_File);
    }
    png_read_info(data->png, data->info);
    data->width = static_cast<int>(png_get_image_width(data->png, data->info));
    data->height = static_cast<int>(png_get_image_height(data->png, data->info));
    return true;
}

bool ImageLoader::LoadPng()
{
    PngData* data = m_Png.get();
    if (!data || !data->png || !data->info)
        return false;
    if (setjmp(png_jmpbuf(data->png)))
        return false;
    // Palettes become RGB (with tRNS as alpha), grey below 8 bits becomes
    // 8-bit grey, 16-bit channels keep their high byte, and grey with alpha
    // becomes RGBA. Colour arrives in B, G, R(, A) order, which is the
    // memory order of a 0xAARRGGBB pixel, so copies need no shuffling.
    const int colourType = png_get_color_type(data->png, data->info);
    const bool hasTransparency = png_get_valid(data->png, data->info, PNG_INFO_tRNS) != 0;
    png_set_expand(data->png);
    png_set_strip_16(data->png);
    if (!(colourType & PNG_COLOR_MASK_COLOR) && ((colourType & PNG_COLOR_MASK_ALPHA) || hasTransparency))
        png_set_gray_to_rgb(data->png);
    png_set_bgr(data->png);
    png_set_interlace_handling(data->png);
    png_read_update_info(data->png, data->info);

    const int channels = png_get_channels(data->png, data->info);
    const size_t rowBytes = png_get_rowbytes(data->png, data->info);
    const size_t width = png_get_image_width(data->png, data->info);
    const size_t height = png_get_image_height(data->png, data->info);
    if (png_get_bit_depth(data->png, data->info) != 8 || (channels != 1 && channels != 3 && channels != 4) ||
        rowBytes < width * static_cast<size_t>(channels) || height == 0)
        return false;
    data->rows = static_cast<png_bytep*>(std::malloc(height * sizeof(png_bytep)));
    if (height <= SIZE_MAX / rowBytes)
        data->pixels = static_cast<unsigned char*>(std::malloc(height * rowBytes));
    if (!data->rows || !data->pixels)
        return false;
    for (size_t row = 0; row < height; ++row)
        data->rows[row] = data->pixels + row * rowBytes;
    png_read_image(data->png, data->rows);
    png_read_end(data->png, nullptr);
    data->channels = channels;
    return true;
}

namespace
{
// A decoded pixel (grey; B, G, R; or B, G, R, A) as 0xAARRGGBB.
inline uint32_t PixelOf(const unsigned char* s, int channels)
{
    if (channels == 4)
        return (static_cast<uint32_t>(s[3]) << 24) | (static_cast<uint32_t>(s[2]) << 16) |
               (static_cast<uint32_t>(s[1]) << 8) | s[0];
    if (channels == 3)
        return 0xFF000000u | (static_cast<uint32_t>(s[2]) << 16) | (static_cast<uint32_t>(s[1]) << 8) | s[0];
    return 0xFF000000u | (s[0] * 0x010101u);
}

// Where the first channel lies: alpha for pictures with alpha, else red or grey.
inline int FirstChannel(int channels) { return channels == 4 ? 3 : channels == 3 ? 2 : 0; }
} // namespace

bool ImageLoader::CopyFromPng(int srcX, int srcY, int width, int height, ImageData* image, int dstX, int dstY,
                              bool fromMask, unsigned int colour, bool& alphaFound)
{
    const PngData* data = m_Png.get();
    if (!m_Loaded || !data || !data->rows)
        return false;
    if (!SourceRectFits(srcX, srcY, width, height, data->width, data->height) ||
        !DataRectFits(image, dstX, dstY, width, height))
        return false;
    const int channels = data->channels;
    const int first = FirstChannel(channels);
    const int pitch = image->GetPitch();
    unsigned char* base = reinterpret_cast<unsigned char*>(image->GetPixelData());
    const uint32_t rgb = colour & 0x00FFFFFF;
    // The and of every alpha copied: below 255 when some pixel is not opaque.
    uint32_t opaque = 0xFF;
    for (int j = 0; j < height; ++j)
    {
        const unsigned char* s = data->rows[srcY + j] + static_cast<size_t>(srcX) * channels;
        uint32_t* d = reinterpret_cast<uint32_t*>(base + static_cast<std::ptrdiff_t>(dstY + j) * pitch) + dstX;
        if (fromMask)
        {
            for (int i = 0; i < width; ++i, s += channels)
            {
                opaque &= s[first];
                d[i] = rgb | (static_cast<uint32_t>(s[first]) << 24);
            }
        }
        else if (channels == 4)
        {
            for (int i = 0; i < width; ++i, s += 4)
            {
                opaque &= s[3];
                d[i] = PixelOf(s, 4);
            }
        }
        else if (channels == 3)
        {
            for (int i = 0; i < width; ++i, s += 3)
                d[i] = PixelOf(s, 3);
        }
        else
        {
            for (int i = 0; i < width; ++i)
                d[i] = PixelOf(s + i, 1);
        }
    }
    if (opaque != 0xFF)
        alphaFound = true;
    return true;
}

namespace
{
// One decoded row of B, G, R, A bytes made final: with a mask, the colour and
// the mask's channel (byte `first` of the pixel) as alpha. Marks the frames
// of the row's grid row that hold a pixel that is not opaque.
void FinishRow(uint32_t* row, int columns, int frameWidth, bool fromMask, int first, uint32_t rgb,
               unsigned char* found)
{
    for (int c = 0; c < columns; ++c)
    {
        uint32_t* p = row + static_cast<size_t>(c) * frameWidth;
        uint32_t all = 0xFF000000u;
        if (fromMask)
        {
            const int shift = first * 8;
            for (int i = 0; i < frameWidth; ++i)
            {
                p[i] = rgb | (((p[i] >> shift) & 0xFF) << 24);
                all &= p[i];
            }
        }
        else
        {
            for (int i = 0; i < frameWidth; ++i)
                all &= p[i];
        }
        if (all < 0xFF000000u)
            found[c] = 1;
    }
}
} // namespace

bool ImageLoader::CanDecodePngInto() { return !m_Loaded && Preload() && m_Png; }

bool ImageLoader::ReadPngInto(unsigned char** rowPointers, bool fromMask, unsigned int colour, int columns,
                              int frameWidth, int frameHeight, unsigned char* found)
{
    PngData* data = m_Png.get();
    if (!data || !data->png || !data->info)
        return false;
    if (setjmp(png_jmpbuf(data->png)))
        return false;
    // The transformations of LoadPng, and every pixel made four bytes: grey
    // spread to colour, opaque alpha added where the picture has none, which
    // is what the copies of decoded rows make of them.
    const int colourType = png_get_color_type(data->png, data->info);
    const bool hasAlpha =
        (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(data->png, data->info, PNG_INFO_tRNS) != 0;
    png_set_expand(data->png);
    png_set_strip_16(data->png);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(data->png);
    if (!hasAlpha)
        png_set_filler(data->png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(data->png);
    const int passes = png_set_interlace_handling(data->png);
    png_read_update_info(data->png, data->info);
    const size_t width = png_get_image_width(data->png, data->info);
    const size_t height = png_get_image_height(data->png, data->info);
    if (png_get_bit_depth(data->png, data->info) != 8 || png_get_channels(data->png, data->info) != 4 ||
        png_get_rowbytes(data->png, data->info) != width * 4 || height == 0 ||
        width != static_cast<size_t>(columns) * frameWidth || height % static_cast<size_t>(frameHeight) != 0)
        return false;
    // A mask's channel: alpha where the picture has it, else red (or grey).
    const int first = hasAlpha ? 3 : 2;
    const uint32_t rgb = colour & 0x00FFFFFF;
    if (passes > 1)
    {
        png_read_image(data->png, rowPointers);
        for (size_t y = 0; y < height; ++y)
            FinishRow(reinterpret_cast<uint32_t*>(rowPointers[y]), columns, frameWidth, fromMask, first, rgb,
                      found + y / frameHeight * columns);
    }
    else
    {
        // Each row is finished while it is still in the cache.
        for (size_t y = 0; y < height; ++y)
        {
            png_read_row(data->png, rowPointers[y], nullptr);
            FinishRow(reinterpret_cast<uint32_t*>(rowPointers[y]), columns, frameWidth, fromMask, first, rgb,
                      found + y / frameHeight * columns);
        }
    }
    png_read_end(data->png, nullptr);
    return true;
}

bool ImageLoader::DecodePngInto(ImageData* image, int columns, int rows, bool fromMask, unsigned int colour,
                                bool opaqueInner, bool& alphaFound)
{
    if (!CanDecodePngInto() || !image || columns < 1 || rows < 1)
        return false;
    const int width = m_Png->width, height = m_Png->height;
    if (width % columns != 0 || height % rows != 0 || !image->Lock(LOCK_WRITE))
        return false;
    if (!DataRectFits(image, 0, 0, width, height))
    {
        image->Unlock();
        return false;
    }
    const int frameWidth = width / columns, frameHeight = height / rows;
    unsigned char* base = reinterpret_cast<unsigned char*>(image->GetPixelData());
    std::vector<unsigned char*> rowPointers(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rowPointers[static_cast<size_t>(y)] = base + static_cast<std::ptrdiff_t>(y) * image->GetPitch();
    std::vector<unsigned char> found(static_cast<size_t>(columns) * rows, 0);
    const bool read =
        ReadPngInto(rowPointers.data(), fromMask, colour, columns, frameWidth, frameHeight, found.data());
    if (!read)
        KeepErrorText("the picture could not be decoded");
    // The stream is used up either way; a later Load starts again.
    Unload();
    if (read)
    {
        for (int r = 0; r < rows; ++r)
        {
            for (int c = 0; c < columns; ++c)
            {
                if (!found[static_cast<size_t>(r) * columns + c])
                    continue;
                alphaFound = true;
                if (opaqueInner)
                    ImageUtils::CopyOpaqueInnerPixels(image, c * frameWidth, r * frameHeight, frameWidth,
                                                      frameHeight);
            }
        }
    }
    return image->Unlock() && read;
}

MaskData* ImageLoader::CreateMaskFromPng(int srcX, int srcY, int width, int height, eMaskType type, int dstX,
                                         int dstY)
{
    const PngData* data = m_Png.get();
    if (!m_Loaded || !data || !data->rows)
        return nullptr;
    if (type != MASK_ALPHA && type != MASK_BIT && type != MASK_COLOR_LUT)
        return nullptr;
    // The mask is exactly the rectangle's size, so only (0, 0) keeps it inside.
    if (width <= 0 || height <= 0 || !SourceRectFits(srcX, srcY, width, height, data->width, data->height) ||
        !SourceRectFits(dstX, dstY, width, height, width, height))
        return nullptr;
    const int channels = data->channels;
    const bool colours = type == MASK_COLOR_LUT;
    MaskData* mask = new MaskData(width, height, colours ? 32 : 8);
    const int first = FirstChannel(channels);
    for (int j = 0; j < height; ++j)
    {
        const unsigned char* s = data->rows[srcY + j] + static_cast<size_t>(srcX) * channels;
        unsigned char* d = mask->GetData() + static_cast<size_t>(j) * width * (colours ? 4 : 1);
        for (int i = 0; i < width; ++i, s += channels)
        {
            if (colours)
            {
                const uint32_t pixel = PixelOf(s, channels);
                std::memcpy(d + static_cast<size_t>(i) * 4, &pixel, 4);
            }
            else
            {
                d[i] = s[first];
            }
        }
    }
    return mask;
}
} // namespace TZ2
