/*
 * Works directly on 32-bit pixels in memory: blending, copying, filling, turning and edge repair,
 * on whole pixels or chosen channels. The frame operations share one path: lock the image data
 * through the Internal helpers, fetch row addresses, loop over the rectangle, unlock. The three
 * draw functions differ just in the mode they hand to Blend, and the max and min channel copies
 * just in the comparison they hand to a shared template. The two edge functions take the image
 * data itself and lock it for reading and writing at once.
 */
#include "graphics/ImageUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageUtilsInternal.h"
#include "math/Math.h"

namespace TZ2
{
namespace ImageUtils
{
namespace Internal
{
// Gives a single channel's byte as a mask, the complement and the bit offset: green yields
// 0x0000FF00, 0xFFFF00FF and 8. A combination such as blue plus green (3) matches no case and
// leaves the outputs unwritten, so callers must test the result first.
bool ChannelMasks(eColorChannel channel, uint32_t& valueMask, uint32_t& keepMask, int& shift)
{
    switch (channel)
    {
    case COLOR_CHANNEL_BLUE: shift = 0; break;
    case COLOR_CHANNEL_GREEN: shift = 8; break;
    case COLOR_CHANNEL_RED: shift = 16; break;
    case COLOR_CHANNEL_ALPHA: shift = 24; break;
    default: return false;
    }
    valueMask = 0xFFu << shift;
    keepMask = ~valueMask;
    return true;
}

// Expands flag bit n to byte n, so green and alpha (2 + 8) give 0xFF00FF00. An empty set gives 0.
uint32_t SetValueMask(const ColorChannels& channels)
{
    uint32_t mask = 0;
    for (int bit = 0; bit < 4; ++bit)
        if (channels.GetMask() & (1u << bit))
            mask |= 0xFFu << (bit * 8);
    return mask;
}

bool LockFrame(const ImageFrame& frame, eLockType type)
{
    ImageData* data = frame.GetImageData().get();
    return data && data->Lock(type);
}

void UnlockFrame(const ImageFrame& frame)
{
    if (ImageData* data = frame.GetImageData().get())
        data->Unlock();
}

// Takes both locks or none: when the second is refused the first is given back, so a caller that
// gets false has nothing to unlock. Argument order is locking order; Blend passes the source
// first, the copy functions and FlipRotate the destination.
bool LockFrames(const ImageFrame& first, eLockType firstType, const ImageFrame& second, eLockType secondType)
{
    if (!LockFrame(first, firstType))
        return false;
    if (!LockFrame(second, secondType))
    {
        UnlockFrame(first);
        return false;
    }
    return true;
}

uint32_t* RowOf(const ImageFrame& frame, int x, int y) { return frame.GetPixelData<uint32_t>(x, y); }
} // namespace Internal

using namespace Internal;

namespace
{
// floor(value / 256), also for negative values.
inline int FloorDiv256(int value) { return value >= 0 ? value >> 8 : -((-value + 255) >> 8); }

inline uint32_t Byte(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

enum eBlend
{
    BLEND_NORMAL,
    BLEND_ADDITIVE,
    BLEND_BUFFERED,
};

// Blends s onto d with weight k in 1/256; Blend passes 1 to 255. Normal mode moves each colour
// byte towards the source: from 100 to 200 at k = 128 gives 150. The other two modes add the
// weighted source and stop at 255: 200 + (200 * 128 >> 8) = 300 becomes 255.
inline uint32_t BlendPixel(uint32_t s, uint32_t d, uint32_t k, eBlend blend)
{
    const uint32_t da = d >> 24;
    // In buffered mode this bypasses the sum, so s arrives with its own alpha byte rather than k.
    // At k = 254 or 255 it replaces even an opaque destination.
    if (blend == BLEND_BUFFERED && (da == 0 || k >= 254))
        return s;
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int sc = static_cast<int>(Byte(s, shift));
        const int dc = static_cast<int>(Byte(d, shift));
        int c;
        // The difference is negative when the source is darker. Rounding down rather than towards
        // zero lets 0 over 255 at k = 255 reach 0 instead of 1.
        if (blend == BLEND_NORMAL)
            c = dc + FloorDiv256((sc - dc) * static_cast<int>(k));
        else
            c = std::min(255, dc + ((sc * static_cast<int>(k)) >> 8));
        result |= static_cast<uint32_t>(c) << shift;
    }
    const uint32_t alpha = blend == BLEND_BUFFERED ? std::max(da, k) : da;
    return result | (alpha << 24);
}

bool Blend(const ImageFrame& src, int sx, int sy, int w, int h, const ImageFrame& dst, int dx, int dy, float alpha,
           eBlend blend)
{
    if (alpha == 0)
        return true;
    // The weight in 1/256: 256 for alpha 1.
    const int weight = std::clamp(static_cast<int>(std::clamp(alpha, 0.0f, 1.0f) * 256.0f + 0.5f), 0, 256);
    if (!LockFrames(src, LOCK_READ, dst, LOCK_WRITE))
        return false;
    for (int j = 0; j < h; ++j)
    {
        const uint32_t* s = RowOf(src, sx, sy + j);
        uint32_t* d = RowOf(dst, dx, dy + j);
        for (int i = 0; i < w; ++i)
        {
            // Scales the source alpha by the weight: alpha 255 at 0.5 gives 255 * 128 >> 8 = 127.
            // A result of 0 leaves the destination pixel untouched, which also keeps buffered mode
            // from storing a transparent source pixel.
            const uint32_t k = ((s[i] >> 24) * static_cast<uint32_t>(weight)) >> 8;
            if (k != 0)
                d[i] = BlendPixel(s[i], d[i], k, blend);
        }
    }
    UnlockFrame(dst);
    UnlockFrame(src);
    return true;
}

inline bool IsTransparent(uint32_t pixel) { return (pixel >> 24) == 0; }

// Neighbour directions of the edge table.
enum eNeighbour
{
    N_LEFT,
    N_RIGHT,
    N_ABOVE,
    N_BELOW,
};

// The edge and corner pixels: their neighbour lists depend on where they lie.
void FillEdgePixel(unsigned char* base, int pitch, int x, int y, int w, int h, int i, int j)
{
    uint32_t* pixel = reinterpret_cast<uint32_t*>(base + static_cast<std::ptrdiff_t>(y + j) * pitch +
                                                  static_cast<std::ptrdiff_t>(x + i) * 4);
    if (!IsTransparent(*pixel))
        return;
    // These flags can overlap: in a rectangle one pixel wide, left and right are both true. The
    // first matching branch then decides, and the bounds tests in the switch drop neighbours
    // outside the rectangle.
    const bool top = j == 0, bottom = j == h - 1, left = i == 0, right = i == w - 1;
    static const eNeighbour topLeft[] = {N_RIGHT, N_BELOW};
    static const eNeighbour topRight[] = {N_LEFT, N_BELOW};
    static const eNeighbour bottomRight[] = {N_LEFT, N_ABOVE};
    static const eNeighbour bottomLeft[] = {N_RIGHT, N_ABOVE};
    static const eNeighbour topRow[] = {N_LEFT, N_RIGHT, N_BELOW};
    static const eNeighbour bottomRow[] = {N_LEFT, N_RIGHT, N_ABOVE};
    static const eNeighbour leftColumn[] = {N_ABOVE, N_RIGHT, N_BELOW};
    static const eNeighbour rightColumn[] = {N_ABOVE, N_LEFT, N_BELOW};
    const eNeighbour* order;
    int count;
    if (top && left)
        order = topLeft, count = 2;
    else if (top && right)
        order = topRight, count = 2;
    else if (bottom && right)
        order = bottomRight, count = 2;
    else if (bottom && left)
        order = bottomLeft, count = 2;
    else if (top)
        order = topRow, count = 3;
    else if (bottom)
        order = bottomRow, count = 3;
    else if (left)
        order = leftColumn, count = 3;
    else
        order = rightColumn, count = 3;
    const int rowStep = pitch / 4;
    for (int n = 0; n < count; ++n)
    {
        const uint32_t* neighbour = nullptr;
        switch (order[n])
        {
        case N_LEFT: neighbour = i > 0 ? pixel - 1 : nullptr; break;
        case N_RIGHT: neighbour = i < w - 1 ? pixel + 1 : nullptr; break;
        case N_ABOVE: neighbour = j > 0 ? pixel - rowStep : nullptr; break;
        case N_BELOW: neighbour = j < h - 1 ? pixel + rowStep : nullptr; break;
        }
        if (neighbour && !IsTransparent(*neighbour))
        {
            *pixel = *neighbour & 0x00FFFFFF;
            return;
        }
    }
}
} // namespace

unsigned int ConvertARGB2ES(unsigned int pixel) { return pixel; }

// With x = 1, y = 1 and a size of 4 by 4, rows 0 and 5 and columns 0 and 5 are written. An empty
// rectangle writes nothing, and the result is then that of Unlock.
bool CopyPaddingPixels(ImageData* data, int x, int y, int w, int h)
{
    if (!data || !data->Lock(LOCK_READ | LOCK_WRITE))
        return false;
    unsigned char* base = reinterpret_cast<unsigned char*>(data->GetPixelData());
    const int pitch = data->GetPitch();
    auto at = [&](int px, int py) {
        return reinterpret_cast<uint32_t*>(base + static_cast<std::ptrdiff_t>(py) * pitch +
                                           static_cast<std::ptrdiff_t>(px) * 4);
    };
    if (w > 0 && h > 0)
    {
        std::memcpy(at(x, y - 1), at(x, y), static_cast<size_t>(w) * 4);
        std::memcpy(at(x, y + h), at(x, y + h - 1), static_cast<size_t>(w) * 4);
        for (int row = y; row < y + h; ++row)
        {
            *at(x - 1, row) = *at(x, row);
            *at(x + w, row) = *at(x + w - 1, row);
        }
    }
    return data->Unlock();
}

bool CopyOpaqueInnerPixels(ImageData* data, int x, int y, int w, int h)
{
    if (!data || !data->Lock(LOCK_READ | LOCK_WRITE))
        return false;
    if (w <= 2 && h <= 2)
        return data->Unlock();
    unsigned char* base = reinterpret_cast<unsigned char*>(data->GetPixelData());
    const int pitch = data->GetPitch();
    const int rowStep = pitch / 4;
    for (int j = 0; j < h; ++j)
    {
        const bool edgeRow = j == 0 || j == h - 1;
        if (edgeRow)
        {
            for (int i = 0; i < w; ++i)
                FillEdgePixel(base, pitch, x, y, w, h, i, j);
            continue;
        }
        // Columns 0 and w - 1 go through the bounds-checked path so that the loop between them can
        // read p[-1], p[1] and the rows above and below without tests.
        FillEdgePixel(base, pitch, x, y, w, h, 0, j);
        // Inner pixels: left, right, above, below. Filled pixels keep alpha 0,
        // so filling in place spreads only colours that were there before.
        uint32_t* row = reinterpret_cast<uint32_t*>(base + static_cast<std::ptrdiff_t>(y + j) * pitch) + x;
        for (int i = 1; i < w - 1; ++i)
        {
            uint32_t* p = row + i;
            if (!IsTransparent(*p))
                continue;
            if (!IsTransparent(p[-1]))
                *p = p[-1] & 0x00FFFFFF;
            else if (!IsTransparent(p[1]))
                *p = p[1] & 0x00FFFFFF;
            else if (!IsTransparent(p[-rowStep]))
                *p = p[-rowStep] & 0x00FFFFFF;
            else if (!IsTransparent(p[rowStep]))
                *p = p[rowStep] & 0x00FFFFFF;
        }
        if (w > 1)
            FillEdgePixel(base, pitch, x, y, w, h, w - 1, j);
    }
    return data->Unlock();
}

bool DrawImage(const ImageFrame& src, int sx, int sy, int w, int h, const ImageFrame& dst, int dx, int dy,
               float alpha)
{
    return Blend(src, sx, sy, w, h, dst, dx, dy, alpha, BLEND_NORMAL);
}

bool DrawImageAdditive(const ImageFrame& src, int sx, int sy, int w, int h, const ImageFrame& dst, int dx, int dy,
                       float alpha)
{
    return Blend(src, sx, sy, w, h, dst, dx, dy, alpha, BLEND_ADDITIVE);
}

bool DrawImageBuffered(const ImageFrame& src, int sx, int sy, int w, int h, const ImageFrame& dst, int dx, int dy,
                       float alpha)
{
    return Blend(src, sx, sy, w, h, dst, dx, dy, alpha, BLEND_BUFFERED);
}

bool FlipRotate(const ImageFrame& src, const ImageFrame& dst, bool mirrorLeftRight, bool mirrorTopBottom,
                int quarterTurns)
{
    if (!LockFrames(dst, LOCK_WRITE, src, LOCK_READ))
        return false;
    // Reduces the orientation to a number from 0 to 7: clockwise quarter turns, plus 4 for a
    // left-right mirror afterwards. A top-bottom mirror equals a half turn plus a left-right
    // mirror, so it adds 2 turns, and both mirrors together leave just the half turn. Without
    // turns, top-bottom gives 2 + 4 = 6 and both give 2.
    const int r = Math::Mod(quarterTurns + (mirrorTopBottom ? 2 : 0), 4) + (mirrorLeftRight != mirrorTopBottom ? 4 : 0);
    const int W = src.GetWidth(), H = src.GetHeight();
    const bool odd = (r & 1) != 0;
    const int resultWidth = odd ? H : W, resultHeight = odd ? W : H;
    // Tested against the turned size: a 3 by 2 source with one quarter turn needs 2 by 3. A larger
    // destination keeps its pixels outside the result.
    if (dst.GetWidth() < resultWidth || dst.GetHeight() < resultHeight)
    {
        UnlockFrame(dst);
        UnlockFrame(src);
        return false;
    }
    if (W > 0 && H > 0)
    {
        // The source corner that becomes result (0, 0), and the source steps in
        // bytes for one result column (di) and one result row (dj).
        const std::ptrdiff_t pitch = src.GetImageData()->GetPitch();
        int cx = 0, cy = 0;
        std::ptrdiff_t di = 4, dj = pitch;
        // For r = 1 and a source 3 wide and 2 high, result (0, 0) is source (0, 1); one result
        // column further steps up a source row to (0, 0), and one result row further steps a pixel
        // right to (1, 1).
        switch (r)
        {
        case 0: break;
        case 1: cy = H - 1, di = -pitch, dj = 4; break;
        case 2: cx = W - 1, cy = H - 1, di = -4, dj = -pitch; break;
        case 3: cx = W - 1, di = pitch, dj = -4; break;
        case 4: cx = W - 1, di = -4, dj = pitch; break;
        case 5: di = pitch, dj = 4; break;
        case 6: cy = H - 1, di = 4, dj = -pitch; break;
        case 7: cx = W - 1, cy = H - 1, di = -pitch, dj = -4; break;
        }
        const unsigned char* corner = src.GetPixelData<unsigned char>(cx, cy);
        for (int j = 0; j < resultHeight; ++j)
        {
            const unsigned char* s = corner + j * dj;
            uint32_t* d = RowOf(dst, 0, j);
            for (int i = 0; i < resultWidth; ++i, s += di)
                std::memcpy(d + i, s, 4);
        }
    }
    UnlockFrame(dst);
    UnlockFrame(src);
    return true;
}

bool FillRect(const ImageFrame& frame, int x, int y, int w, int h, unsigned int colour)
{
    if (!LockFrame(frame, LOCK_WRITE))
        return false;
    for (int j = 0; j < h; ++j)
        std::fill_n(RowOf(frame, x, y + j), std::max(w, 0), colour);
    UnlockFrame(frame);
    return true;
}

bool FillRectColorChannels(const ImageFrame& frame, int x, int y, int w, int h, const ColorChannels& channels,
                           unsigned int colour)
{
    if (!LockFrame(frame, LOCK_WRITE))
        return false;
    const uint32_t value = SetValueMask(channels), keep = ~value;
    // Both parts are masked so that OR can join them: red alone with colour 0xFF123456 gives
    // 0x00120000, and the pixel's other three bytes stay.
    const uint32_t fill = colour & value;
    for (int j = 0; j < h; ++j)
    {
        uint32_t* row = RowOf(frame, x, y + j);
        for (int i = 0; i < w; ++i)
            row[i] = fill | (row[i] & keep);
    }
    UnlockFrame(frame);
    return true;
}

bool SetPixelColorChannels(const ImageFrame& frame, int x, int y, const ColorChannels& channels,
                           unsigned char value)
{
    if (!LockFrame(frame, LOCK_WRITE))
        return false;
    // The multiplication below repeats the byte four times, 0x7F becoming 0x7F7F7F7F, so this mask
    // can pick whichever channels are wanted.
    const uint32_t valueMask = SetValueMask(channels);
    uint32_t* pixel = RowOf(frame, x, y);
    *pixel = (*pixel & ~valueMask) | ((value * 0x01010101u) & valueMask);
    UnlockFrame(frame);
    return true;
}

bool CopyImage(const ImageFrame& src, int sx, int sy, int w, int h, const ImageFrame& dst, int dx, int dy)
{
    if (!LockFrames(dst, LOCK_WRITE, src, LOCK_READ))
        return false;
    // A negative width becomes 0 before the cast, which would otherwise turn it into a huge size.
    // The pixel size is taken from the destination and used for both frames, so their formats must
    // match.
    const size_t rowBytes = static_cast<size_t>(std::max(w, 0)) * dst.GetImageData()->GetBytesPerPixel();
    for (int j = 0; j < h; ++j)
        std::memmove(RowOf(dst, dx, dy + j), RowOf(src, sx, sy + j), rowBytes);
    UnlockFrame(dst);
    UnlockFrame(src);
    return true;
}

bool CopyImage(const ImageFrame& src, const ImageFrame& dst, int dx, int dy)
{
    return CopyImage(src, 0, 0, std::min(src.GetWidth(), dst.GetWidth()), std::min(src.GetHeight(), dst.GetHeight()),
                     dst, dx, dy);
}

namespace
{
// Shared body of the max and min copies. The predicate gets both channel values still at their
// place in the pixel; as they are unsigned and sit in the same byte, comparing them orders them
// like the bare bytes.
template <class Keep>
bool CopyChannelBetweenFrames(const ImageFrame& src, eColorChannel channel, int sx, int sy, int w, int h,
                              const ImageFrame& dst, int dx, int dy, Keep replaces)
{
    if (!LockFrames(dst, LOCK_WRITE, src, LOCK_READ))
        return false;
    uint32_t value, keep;
    int shift;
    // The channel is checked once the locks are held, so a bad one must release both before
    // failing.
    if (!ChannelMasks(channel, value, keep, shift))
    {
        UnlockFrame(dst);
        UnlockFrame(src);
        return false;
    }
    for (int j = 0; j < h; ++j)
    {
        const uint32_t* s = RowOf(src, sx, sy + j);
        uint32_t* d = RowOf(dst, dx, dy + j);
        for (int i = 0; i < w; ++i)
            if (replaces(s[i] & value, d[i] & value))
                d[i] = (s[i] & value) | (d[i] & keep);
    }
    UnlockFrame(dst);
    UnlockFrame(src);
    return true;
}
} // namespace

// The comparison is strict, so equal values cause no write. Source 0x80 over 0x40 stores 0x80;
// source 0x40 over 0x80 changes nothing.
bool CopyMaxColorChannel(const ImageFrame& src, eColorChannel channel, int sx, int sy, int w, int h,
                         const ImageFrame& dst, int dx, int dy)
{
    return CopyChannelBetweenFrames(src, channel, sx, sy, w, h, dst, dx, dy,
                                    [](uint32_t s, uint32_t d) { return d < s; });
}

bool CopyMinColorChannel(const ImageFrame& src, eColorChannel channel, int sx, int sy, int w, int h,
                         const ImageFrame& dst, int dx, int dy)
{
    return CopyChannelBetweenFrames(src, channel, sx, sy, w, h, dst, dx, dy,
                                    [](uint32_t s, uint32_t d) { return s < d; });
}

bool CopyColorChannels(const ImageFrame& src, const ColorChannels& channels, int sx, int sy, int w, int h,
                       const ImageFrame& dst, int dx, int dy)
{
    if (!LockFrames(dst, LOCK_WRITE, src, LOCK_READ))
        return false;
    const uint32_t value = SetValueMask(channels), keep = ~value;
    // An empty channel set skips the loops, but after locking, so a refused lock still gives
    // false.
    if (value != 0)
    {
        for (int j = 0; j < h; ++j)
        {
            const uint32_t* s = RowOf(src, sx, sy + j);
            uint32_t* d = RowOf(dst, dx, dy + j);
            for (int i = 0; i < w; ++i)
                d[i] = (s[i] & value) | (d[i] & keep);
        }
    }
    UnlockFrame(dst);
    UnlockFrame(src);
    return true;
}
} // namespace ImageUtils
} // namespace TZ2
