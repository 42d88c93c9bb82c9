/*
 * Hands out consecutive index runs by advancing one fill position.
 */
#include "graphics/IndexBuffer.h"

namespace TZ2
{
bool IndexBuffer::CanReserve(unsigned count) const
{
    if (count == 0)
        return true;
    if (!IsLocked())
        return false;
    // Added in 64 bits so a huge count cannot wrap around.
    return static_cast<uint64_t>(m_FillPosition) + count < m_Capacity;
}

bool IndexBuffer::Reserve(unsigned count, unsigned& start)
{
    if (!CanReserve(count))
        return false;
    start = m_FillPosition;
    m_FillPosition += count;
    return true;
}
} // namespace TZ2
