#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace TZ2
{
// Frees what NewPixelBuffer made, the way it was made.
struct PixelBufferRelease
{
    size_t bytes = 0;
    void operator()(uint32_t* pixels) const;
};

using PixelBuffer = std::unique_ptr<uint32_t[], PixelBufferRelease>;

// A buffer of count pixels, zeroed when asked. Buffers of a picture's size
// are mapped from the system and unmapped when freed, so that freeing one
// lowers the process's memory at once: the allocator keeps large blocks for
// reuse, spread over the loader's and the main thread's arenas. Null when
// there is no memory.
PixelBuffer NewPixelBuffer(size_t count, bool zeroed);

namespace PixelBufferTestHooks
{
// The next count buffers asked for are refused, as without memory.
void RefuseNextBuffers(int count);
} // namespace PixelBufferTestHooks
} // namespace TZ2
