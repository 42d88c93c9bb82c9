// The pixel operations on masks. Masks are treated as 8 bits per pixel with
// rows as wide as the mask; a mask without data is left alone.
#include <algorithm>
#include <cstring>

#include "graphics/ImageFrame.h"
#include "graphics/ImageUtils.h"
#include "graphics/ImageUtilsInternal.h"
#include "graphics/Mask.h"

namespace TZ2
{
namespace ImageUtils
{
using namespace Internal;

namespace
{
// Null only when the mask has no data: the offset y * width + x is added unchecked, so callers
// stay inside the mask. At width 10, (3, 2) lands on byte 23.
unsigned char* MaskRow(const Mask& mask, int x, int y) { return mask.GetData<unsigned char>(x, y); }

// Width x height bytes, but never more than the data holds (a packed bit mask holds fewer).
size_t WholeMaskBytes(const Mask& mask)
{
    const MaskData* data = mask.GetMaskData();
    if (!data)
        return 0;
    const size_t count = static_cast<size_t>(data->GetWidth()) * static_cast<size_t>(data->GetHeight());
    // A 10 x 3 mask has 30 pixels: at 8 bits both counts are 30, at 1 bit ByteCount gives (30 + 7)
    // / 8 = 4 and wins. A side of zero or less makes ByteCount 0, which also discards the huge
    // product a negative side can leave after the cast.
    return std::min(count, MaskData::ByteCount(data->GetWidth(), data->GetHeight(), data->GetBitsPerPixel()));
}

// Hands each source byte and the destination byte it lands on to combine and stores the result.
// The rectangle is not clipped, so it has to lie inside both masks; a w or h of zero or less
// changes nothing.
template <class Combine>
bool CombineMasks(const Mask& src, int sx, int sy, int w, int h, const Mask& dst, int dx, int dy, Combine combine)
{
    if (!src.GetMaskData() || !dst.GetMaskData())
        return true;
    for (int j = 0; j < h; ++j)
    {
        // Row addresses are worked out afresh for each row because the two masks may differ in
        // width.
        const unsigned char* s = MaskRow(src, sx, sy + j);
        unsigned char* d = MaskRow(dst, dx, dy + j);
        for (int i = 0; i < w; ++i)
            d[i] = combine(s[i], d[i]);
    }
    return true;
}

// One channel of the frame's pixels into mask bytes; keep(b, m) says whether b replaces m.
template <class Keep>
bool ChannelToMask(const ImageFrame& src, eColorChannel channel, int sx, int sy, int w, int h, const Mask& dst,
                   int dx, int dy, Keep replaces)
{
    // The frame is locked before the channel is checked, so a frame that cannot be locked fails
    // the call even when dst has no data, and every later exit has to unlock.
    if (!LockFrame(src, LOCK_READ))
        return false;
    uint32_t value, keep;
    int shift;
    if (!ChannelMasks(channel, value, keep, shift))
    {
        UnlockFrame(src);
        return false;
    }
    if (dst.GetMaskData())
    {
        for (int j = 0; j < h; ++j)
        {
            const uint32_t* s = RowOf(src, sx, sy + j);
            unsigned char* m = MaskRow(dst, dx, dy + j);
            for (int i = 0; i < w; ++i)
            {
                // With value 0x00FF0000 and shift 16, the pixel 0x80402010 gives 0x40.
                const unsigned char b = static_cast<unsigned char>((s[i] & value) >> shift);
                if (replaces(b, m[i]))
                    m[i] = b;
            }
        }
    }
    UnlockFrame(src);
    return true;
}

// Mask bytes into one channel of the frame's pixels; replaces(t, p) compares
// the shifted byte with the pixel's channel.
template <class Keep>
bool MaskToChannel(const Mask& src, eColorChannel channel, int sx, int sy, int w, int h, const ImageFrame& dst,
                   int dx, int dy, Keep replaces)
{
    if (!LockFrame(dst, LOCK_WRITE))
        return false;
    uint32_t value, keep;
    int shift;
    if (!ChannelMasks(channel, value, keep, shift))
    {
        UnlockFrame(dst);
        return false;
    }
    if (src.GetMaskData())
    {
        for (int j = 0; j < h; ++j)
        {
            const unsigned char* m = MaskRow(src, sx, sy + j);
            uint32_t* d = RowOf(dst, dx, dy + j);
            for (int i = 0; i < w; ++i)
            {
                // Widened before the shift: as an int, 0x80 shifted by 24 would run into the sign
                // bit.
                const uint32_t t = static_cast<uint32_t>(m[i]) << shift;
                // Both sides stay at the channel's bit position, so the unsigned comparison orders
                // them as their bytes would: at shift 8, 0x7F becomes 0x7F00 and is below a
                // pixel's 0x8000.
                if (replaces(t, d[i] & value))
                    d[i] = t | (d[i] & keep);
            }
        }
    }
    UnlockFrame(dst);
    return true;
}
} // namespace

bool DrawMask(const Mask&, int, int, int, int, const ImageFrame&, int, int, unsigned int) { return true; }

bool DrawMaskAdditive(const Mask&, int, int, int, int, const ImageFrame&, int, int, unsigned int) { return true; }

bool DrawPixelMask(const Mask& mask, int x, int y, unsigned char value)
{
    if (unsigned char* pixel = MaskRow(mask, x, y))
        *pixel = value;
    return true;
}

// In a packed mask each byte flips eight pixels at once. Unused bits at the end of the last byte
// flip too, but GetBit does not reach them. Without data the count is 0, so the null pointer is
// not touched.
bool InvertMask(const Mask& mask)
{
    unsigned char* bytes = MaskRow(mask, 0, 0);
    const size_t count = WholeMaskBytes(mask);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(~bytes[i]);
    return true;
}

bool FillMask(const Mask& mask, int x, int y, int w, int h, unsigned char value)
{
    // A negative w would turn into a huge size_t in the memset below; a negative h merely skips
    // the loop.
    if (!mask.GetMaskData() || w <= 0)
        return true;
    for (int j = 0; j < h; ++j)
        std::memset(MaskRow(mask, x, y + j), value, static_cast<size_t>(w));
    return true;
}

bool FillMask(const Mask& mask, unsigned char value)
{
    // On a packed mask the value is a pattern for eight pixels: 0xFF makes them all solid, 0x01
    // only the last of each eight.
    if (const size_t count = WholeMaskBytes(mask))
        std::memset(MaskRow(mask, 0, 0), value, count);
    return true;
}

bool CopyMask(const Mask& src, int sx, int sy, int w, int h, const Mask& dst, int dx, int dy)
{
    if (!src.GetMaskData() || !dst.GetMaskData() || w <= 0)
        return true;
    // memmove keeps a row intact when source and destination are the same mask and the row
    // overlaps itself.
    for (int j = 0; j < h; ++j)
        std::memmove(MaskRow(dst, dx, dy + j), MaskRow(src, sx, sy + j), static_cast<size_t>(w));
    return true;
}

bool CopyMaxMask(const Mask& src, int sx, int sy, int w, int h, const Mask& dst, int dx, int dy)
{
    return CombineMasks(src, sx, sy, w, h, dst, dx, dy,
                        [](unsigned char s, unsigned char d) { return std::max(s, d); });
}

bool CopyMinMask(const Mask& src, int sx, int sy, int w, int h, const Mask& dst, int dx, int dy)
{
    return CombineMasks(src, sx, sy, w, h, dst, dx, dy,
                        [](unsigned char s, unsigned char d) { return std::min(s, d); });
}

bool CopyColorChannel(const ImageFrame& src, eColorChannel channel, int sx, int sy, int w, int h, const Mask& dst,
                      int dx, int dy)
{
    // The constant true drops the comparison, so each mask byte in the rectangle is overwritten.
    return ChannelToMask(src, channel, sx, sy, w, h, dst, dx, dy, [](unsigned char, unsigned char) { return true; });
}

bool CopyMaxColorChannel(const ImageFrame& src, eColorChannel channel, int sx, int sy, int w, int h,
                         const Mask& dst, int dx, int dy)
{
    return ChannelToMask(src, channel, sx, sy, w, h, dst, dx, dy,
                         [](unsigned char b, unsigned char m) { return b > m; });
}

bool CopyMinColorChannel(const ImageFrame& src, eColorChannel channel, int sx, int sy, int w, int h,
                         const Mask& dst, int dx, int dy)
{
    return ChannelToMask(src, channel, sx, sy, w, h, dst, dx, dy,
                         [](unsigned char b, unsigned char m) { return b < m; });
}

bool CopyColorChannel(const Mask& src, eColorChannel channel, int sx, int sy, int w, int h, const ImageFrame& dst,
                      int dx, int dy)
{
    return MaskToChannel(src, channel, sx, sy, w, h, dst, dx, dy, [](uint32_t, uint32_t) { return true; });
}

bool CopyMaxColorChannel(const Mask& src, eColorChannel channel, int sx, int sy, int w, int h,
                         const ImageFrame& dst, int dx, int dy)
{
    return MaskToChannel(src, channel, sx, sy, w, h, dst, dx, dy, [](uint32_t t, uint32_t p) { return t > p; });
}

bool CopyMinColorChannel(const Mask& src, eColorChannel channel, int sx, int sy, int w, int h,
                         const ImageFrame& dst, int dx, int dy)
{
    return MaskToChannel(src, channel, sx, sy, w, h, dst, dx, dy, [](uint32_t t, uint32_t p) { return t < p; });
}
} // namespace ImageUtils
} // namespace TZ2
