/*
 * Allocates the block of 16-bit indices, zeroed, and remembers its count.
 */
#include "particles/ParticleIndexBuffer.h"

namespace TZ2
{
ParticleIndexBuffer::ParticleIndexBuffer(size_t count) : m_Data(new uint16_t[count]()), m_Count(count) {}

ParticleIndexBuffer::~ParticleIndexBuffer() = default;
} // namespace TZ2
