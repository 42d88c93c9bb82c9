#pragma once

#include <cstdint>

#include "graphics/Lockable.h"

namespace TZ2
{
// The shared buffer of 16-bit indices. Indices address vertices of the shared
// vertex buffer absolutely, so neighbouring runs stay valid when merged.
class IndexBuffer : public Lockable
{
public:
    IndexBuffer(unsigned indexSize, unsigned capacity)
        : m_IndexSize(indexSize), m_ByteSize(indexSize * capacity), m_Capacity(capacity), m_FillPosition(0)
    {
    }

    virtual uint16_t* GetLockedIndices() const = 0;
    virtual void ReleaseResources() = 0;

    // Whether a run of count indices may be handed out now: the buffer is
    // locked (or nothing is asked) and the run ends before the capacity; the
    // last slot is never used.
    bool CanReserve(unsigned count) const;
    bool Reserve(unsigned count, unsigned& start);

    unsigned GetIndexSize() const { return m_IndexSize; }
    unsigned GetByteSize() const { return m_ByteSize; }
    unsigned GetCapacity() const { return m_Capacity; }
    unsigned GetFillPosition() const { return m_FillPosition; }
    void SetFillPosition(unsigned position) { m_FillPosition = position; }

protected:
    unsigned m_IndexSize;
    unsigned m_ByteSize;
    unsigned m_Capacity;
    unsigned m_FillPosition;
};
} // namespace TZ2
