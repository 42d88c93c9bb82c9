/*
 * Allocates the vertex memory zeroed and, when a lock asks for discard, rewinds the fill position
 * to 0.
 */
#include "graphics/VertexBufferOpenGL.h"

namespace TZ2
{
VertexBufferOpenGL::VertexBufferOpenGL(unsigned vertexSize, unsigned capacity)
    : VertexBuffer(vertexSize, capacity), m_Vertices(new Vertex[capacity]())
{
}

bool VertexBufferOpenGL::DoLock(eLockType type)
{
    if (type & LOCK_DISCARD)
        m_FillPosition = 0;
    return true;
}
} // namespace TZ2
