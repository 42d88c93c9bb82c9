#pragma once

#include <cstdint>

#include "graphics/ImageUtils.h"
#include "graphics/Lockable.h"

namespace TZ2
{
namespace ImageUtils
{
// Helpers shared by the pixel and the mask operations.
namespace Internal
{
// The masks and shift of one channel; false for anything but a single channel.
bool ChannelMasks(eColorChannel channel, uint32_t& valueMask, uint32_t& keepMask, int& shift);
// The union of the value masks of a set of channels.
uint32_t SetValueMask(const ColorChannels& channels);
// False for a frame without image data or a refused lock.
bool LockFrame(const ImageFrame& frame, eLockType type);
void UnlockFrame(const ImageFrame& frame);
// Locks first, then second; on failure nothing stays locked.
bool LockFrames(const ImageFrame& first, eLockType firstType, const ImageFrame& second, eLockType secondType);
uint32_t* RowOf(const ImageFrame& frame, int x, int y);
} // namespace Internal
} // namespace ImageUtils
} // namespace TZ2
