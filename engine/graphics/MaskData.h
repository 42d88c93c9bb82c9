#pragma once

#include <cstddef>
#include <memory>

namespace TZ2
{
enum eMaskType
{
    MASK_ALPHA = 0,     // 8 bits per pixel: alpha or grey
    MASK_BIT = 1,       // built at 8 bits per pixel, then packed to 1
    MASK_COLOR_LUT = 2, // 32 bits per pixel, 0xAARRGGBB
};

// The pixels of a mask: rows top to bottom without padding. At 1 bit per pixel
// the pixels form one bit string, most significant bit first, so rows do not
// start on byte boundaries.
class MaskData
{
public:
    // Allocates width x height pixels of the given depth, all zero.
    MaskData(int width, int height, int bitsPerPixel);
    virtual ~MaskData();
    MaskData(const MaskData&) = delete;
    MaskData& operator=(const MaskData&) = delete;

    unsigned char* GetData() const { return m_Data.get(); }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetBitsPerPixel() const { return m_BitsPerPixel; }
    // Bytes the block holds for this size and depth.
    static size_t ByteCount(int width, int height, int bitsPerPixel);

    // Replaces the block and the description (packing and cropping).
    void Replace(std::unique_ptr<unsigned char[]> data, int width, int height, int bitsPerPixel);

private:
    std::unique_ptr<unsigned char[]> m_Data;
    int m_Width;
    int m_Height;
    int m_BitsPerPixel;
};
} // namespace TZ2
