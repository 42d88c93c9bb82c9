#pragma once

#include <cstdint>

#include "core/BitFlags.h"

namespace TZ2
{
class ImageData;
class ImageFrame;
class Mask;

// One byte of a 0xAARRGGBB pixel.
enum eColorChannel
{
    COLOR_CHANNEL_BLUE = 1,
    COLOR_CHANNEL_GREEN = 2,
    COLOR_CHANNEL_RED = 4,
    COLOR_CHANNEL_ALPHA = 8,
};

typedef BitFlags_t<eColorChannel> ColorChannels;

// Pixel operations in memory, without the renderer. Frame coordinates are
// relative to the frame's rectangle; nothing is clipped, so callers keep every
// rectangle inside its frame or mask. Each operation locks what it touches,
// releases it on every way out and returns false when a lock is refused.
namespace ImageUtils
{
unsigned int ConvertARGB2ES(unsigned int pixel);

// Masks are 8 bits per pixel here, rows as wide as the mask. These never fail.
bool DrawMask(const Mask& src, int sx, int sy, int w, int h, const ImageFrame& dst, int dx, int dy,
              unsigned int colour);
bool DrawMaskAdditive(const Mask& src, int sx, int sy, int w, int h, const ImageFrame& dst, int dx, int dy,
                      unsigned int colour);
bool DrawPixelMask(const Mask& mask, int x, int y, unsigned char value);
bool InvertMask(const Mask& mask);
bool FillMask(const Mask& mask, int x, int y, int w, int h, unsigned char value);
bool FillMask(const Mask& mask, unsigned char value);
bool CopyMask(const Mask& src, int sx, int sy, int w, int h, const Mask& dst, int dx, int dy);
bool CopyMaxMask(const Mask& src, int sx, int sy, int w, int h, const Mask& dst, int dx, int dy);
bool CopyMinMask(const Mask& src, int sx, int sy, int w, int h, const Mask& dst, int dx, int dy);

// Edges of a picture placed in a texture, in pixel coordinates of the data.
// Copies the rectangle's outermost pixels one pixel outwards (not the corners
// outside it): the rectangle needs a one-pixel margin in the buffer.
bool CopyPaddingPixels(ImageData* data, int x, int y, int w, int h);
// Gives transparent pixels next to opaque ones that neighbour's colour with
// alpha 0, so filtering at the edge of an opaque region does not blend in
// whatever colour the transparent pixels held. Only pixels inside the
// rectangle are consulted.
bool CopyOpaqueInnerPixels(ImageData* data, int x, int y, int w, int h);

// Blending of a source rectangle onto the destination at (dx, dy) with an
// extra alpha in 0..1. The source is locked before the destination, so both
// in one image data gives false.
bool DrawImage(const ImageFrame& src, int sx, int sy, int w, int h, const ImageFrame& dst, int dx, int dy,
               float alpha);
bool DrawImageAdditive(const ImageFrame& src, int sx, int sy, int w, int h, const ImageFrame& dst, int dx, int dy,
                       float alpha);
// Like additive, but a transparent destination or a near-opaque source pixel
// takes the source pixel as it is, and alpha grows to the source weight.
bool DrawImageBuffered(const ImageFrame& src, int sx, int sy, int w, int h, const ImageFrame& dst, int dx, int dy,
                       float alpha);

// Writes src turned clockwise by quarter turns, then mirrored, to dst at (0, 0).
// False when dst is smaller than the result.
bool FlipRotate(const ImageFrame& src, const ImageFrame& dst, bool mirrorLeftRight, bool mirrorTopBottom,
                int quarterTurns);

bool FillRect(const ImageFrame& frame, int x, int y, int w, int h, unsigned int colour);
bool FillRectColorChannels(const ImageFrame& frame, int x, int y, int w, int h, const ColorChannels& channels,
                           unsigned int colour);
bool SetPixelColorChannels(const ImageFrame& frame, int x, int y, const ColorChannels& channels,
                           unsigned char value);

bool CopyImage(const ImageFrame& src, int sx, int sy, int w, int h, const ImageFrame& dst, int dx, int dy);
// The overlap of both frames' sizes, from the source's top-left corner.
bool CopyImage(const ImageFrame& src, const ImageFrame& dst, int dx, int dy);

// One channel between pixels and mask bytes or between pixels; a channel
// value that is not a single channel gives false.
bool CopyColorChannel(const ImageFrame& src, eColorChannel channel, int sx, int sy, int w, int h, const Mask& dst,
                      int dx, int dy);
bool CopyMaxColorChannel(const ImageFrame& src, eColorChannel channel, int sx, int sy, int w, int h,
                         const Mask& dst, int dx, int dy);
bool CopyMinColorChannel(const ImageFrame& src, eColorChannel channel, int sx, int sy, int w, int h,
                         const Mask& dst, int dx, int dy);
bool CopyColorChannel(const Mask& src, eColorChannel channel, int sx, int sy, int w, int h, const ImageFrame& dst,
                      int dx, int dy);
bool CopyMaxColorChannel(const Mask& src, eColorChannel channel, int sx, int sy, int w, int h,
                         const ImageFrame& dst, int dx, int dy);
bool CopyMinColorChannel(const Mask& src, eColorChannel channel, int sx, int sy, int w, int h,
                         const ImageFrame& dst, int dx, int dy);
bool CopyMaxColorChannel(const ImageFrame& src, eColorChannel channel, int sx, int sy, int w, int h,
                         const ImageFrame& dst, int dx, int dy);
bool CopyMinColorChannel(const ImageFrame& src, eColorChannel channel, int sx, int sy, int w, int h,
                         const ImageFrame& dst, int dx, int dy);
bool CopyColorChannels(const ImageFrame& src, const ColorChannels& channels, int sx, int sy, int w, int h,
                       const ImageFrame& dst, int dx, int dy);
} // namespace ImageUtils
} // namespace TZ2
