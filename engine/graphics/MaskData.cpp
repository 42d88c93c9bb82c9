/*
 * Owns one block of mask pixels and computes its size from width, height and depth.
 */
#include "graphics/MaskData.h"

namespace TZ2
{
MaskData::MaskData(int width, int height, int bitsPerPixel)
    : m_Data(new unsigned char[ByteCount(width, height, bitsPerPixel)]()), m_Width(width), m_Height(height),
      m_BitsPerPixel(bitsPerPixel)
{
}

MaskData::~MaskData() = default;

size_t MaskData::ByteCount(int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0)
        return 0;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Bits are rounded up to whole bytes: 10 x 3 pixels take 4 bytes at depth 1 and 120 at depth
    // 32.
    return bitsPerPixel == 1 ? (pixels + 7) / 8 : pixels * static_cast<size_t>(bitsPerPixel / 8);
}

void MaskData::Replace(std::unique_ptr<unsigned char[]> data, int width, int height, int bitsPerPixel)
{
    // Frees the old block, so pointers from GetData end here.
    m_Data = std::move(data);
    m_Width = width;
    m_Height = height;
    m_BitsPerPixel = bitsPerPixel;
}
} // namespace TZ2
