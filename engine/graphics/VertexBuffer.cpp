#include "graphics/VertexBuffer.h"

#include <cstdint>

namespace TZ2
{
bool VertexBuffer::CanReserve(unsigned count) const
{
    if (count == 0)
        return true;
    if (!IsLocked())
        return false;
    // Filling exactly up to the capacity is allowed.
    return static_cast<uint64_t>(m_FillPosition) + count <= m_Capacity;
}

bool VertexBuffer::Reserve(unsigned count, unsigned& start)
{
    if (!CanReserve(count))
        return false;
    start = m_FillPosition;
    m_FillPosition += count;
    return true;
}
} // namespace TZ2
