#pragma once

#include <memory>

#include "graphics/IndexBuffer.h"

namespace TZ2
{
// The shared index buffer as plain memory.
class IndexBufferOpenGL : public IndexBuffer
{
public:
    IndexBufferOpenGL(unsigned indexSize, unsigned capacity);

    uint16_t* GetLockedIndices() const override { return IsLocked() ? m_Indices.get() : nullptr; }
    // Frees the memory; no run is handed out afterwards.
    void ReleaseResources() override;
    // The memory whether locked or not, for the renderer that draws from it.
    const uint16_t* GetIndices() const { return m_Indices.get(); }

protected:
    bool DoLock(eLockType type) override;
    bool DoUnlock() override { return true; }

private:
    std::unique_ptr<uint16_t[]> m_Indices;
};
} // namespace TZ2
