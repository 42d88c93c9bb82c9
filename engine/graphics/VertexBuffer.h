#pragma once

#include "graphics/Lockable.h"
#include "graphics/Vertex.h"

namespace TZ2
{
// The shared buffer of vertices that every drawing context fills. Runs are
// handed out from the fill position; a lock with discard starts over at 0.
class VertexBuffer : public Lockable
{
public:
    VertexBuffer(unsigned vertexSize, unsigned capacity)
        : m_VertexSize(vertexSize), m_ByteSize(vertexSize * capacity), m_Capacity(capacity), m_FillPosition(0)
    {
    }

    virtual Vertex* GetLockedVertices() const { return nullptr; }
    virtual void ReleaseResources() = 0;

    // Whether a run of count vertices may be handed out now: the buffer is
    // locked (or nothing is asked) and the run ends at or before the capacity.
    bool CanReserve(unsigned count) const;
    // Hands out the run at the fill position; false, with nothing changed, when it may not.
    bool Reserve(unsigned count, unsigned& start);

    unsigned GetVertexSize() const { return m_VertexSize; }
    unsigned GetByteSize() const { return m_ByteSize; }
    unsigned GetCapacity() const { return m_Capacity; }
    unsigned GetFillPosition() const { return m_FillPosition; }
    void SetFillPosition(unsigned position) { m_FillPosition = position; }

protected:
    unsigned m_VertexSize;
    unsigned m_ByteSize;
    unsigned m_Capacity;
    unsigned m_FillPosition;
};
} // namespace TZ2
