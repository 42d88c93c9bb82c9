#include "graphics/PixelBuffer.h"

#include <atomic>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace TZ2
{
namespace
{
// Below this the allocator's own blocks serve: small glyph pages and icons.
// Under the address sanitizer every buffer comes from the allocator, so that
// an overrun of one is caught.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PIXELS_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(PIXELS_UNDER_ADDRESS_SANITIZER)
const size_t MAPPED_FROM_BYTES = SIZE_MAX;
#else
const size_t MAPPED_FROM_BYTES = 64 * 1024;
#endif

std::atomic<int> g_RefusedBuffers{0};

bool Refused()
{
    int left = g_RefusedBuffers.load();
    while (left > 0)
        if (g_RefusedBuffers.compare_exchange_weak(left, left - 1))
            return true;
    return false;
}
} // namespace

void PixelBufferRelease::operator()(uint32_t* pixels) const
{
    if (!pixels)
        return;
    if (bytes >= MAPPED_FROM_BYTES)
        munmap(pixels, bytes);
    else
        delete[] pixels;
}

PixelBuffer NewPixelBuffer(size_t count, bool zeroed)
{
    if (count > SIZE_MAX / sizeof(uint32_t))
        return PixelBuffer();
    if (Refused())
        return PixelBuffer();
    const size_t bytes = count * sizeof(uint32_t);
    if (bytes < MAPPED_FROM_BYTES)
    {
        uint32_t* pixels = zeroed ? new (std::nothrow) uint32_t[count]() : new (std::nothrow) uint32_t[count];
        return PixelBuffer(pixels, PixelBufferRelease{bytes});
    }
    // Mapped pages come zeroed.
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return PixelBuffer();
    return PixelBuffer(static_cast<uint32_t*>(mapped), PixelBufferRelease{bytes});
}

namespace PixelBufferTestHooks
{
void RefuseNextBuffers(int count) { g_RefusedBuffers = count; }
} // namespace PixelBufferTestHooks
} // namespace TZ2
