/*
 * Keeps the indices in zeroed heap memory; a discarding lock starts the runs over at index 0.
 */
#include "graphics/IndexBufferOpenGL.h"

namespace TZ2
{
IndexBufferOpenGL::IndexBufferOpenGL(unsigned indexSize, unsigned capacity)
    : IndexBuffer(indexSize, capacity), m_Indices(new uint16_t[capacity]())
{
}

void IndexBufferOpenGL::ReleaseResources()
{
    m_Indices.reset();
    // Zero capacity makes CanReserve refuse every non-empty run.
    m_Capacity = 0;
    m_ByteSize = 0;
    m_FillPosition = 0;
}

bool IndexBufferOpenGL::DoLock(eLockType type)
{
    if (type & LOCK_DISCARD)
        m_FillPosition = 0;
    return true;
}
} // namespace TZ2
