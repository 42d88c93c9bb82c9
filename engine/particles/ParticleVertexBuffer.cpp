/*
 * Holds the library's vertices in a zeroed block of fixed size and copies new data into it after a
 * range check.
 */
#include "particles/ParticleVertexBuffer.h"

#include <cstring>

namespace TZ2
{
ParticleVertexBuffer::ParticleVertexBuffer(size_t bytes) : m_Data(new uint8_t[bytes]()), m_Size(bytes) {}

ParticleVertexBuffer::~ParticleVertexBuffer() = default;

int ParticleVertexBuffer::CopyBufferSubData(const void* source, int offset, int length)
{
    // Subtracting instead of adding keeps the test free of overflow: with 100 bytes, offset 90 and
    // length 20, 20 exceeds the remaining 10.
    if (offset < 0 || length < 0 || static_cast<size_t>(offset) > m_Size ||
        static_cast<size_t>(length) > m_Size - static_cast<size_t>(offset))
        return 1;
    if (length > 0)
        std::memcpy(m_Data.get() + offset, source, static_cast<size_t>(length));
    return 0;
}
} // namespace TZ2
