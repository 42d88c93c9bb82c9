#pragma once

#include <memory>

#include "graphics/VertexBuffer.h"

namespace TZ2
{
// The shared vertex buffer as plain memory; GL reads it through the renderer's
// own vertex array.
class VertexBufferOpenGL : public VertexBuffer
{
public:
    VertexBufferOpenGL(unsigned vertexSize, unsigned capacity);

    Vertex* GetLockedVertices() const override { return IsLocked() ? m_Vertices.get() : nullptr; }
    void ReleaseResources() override {}
    // The memory whether locked or not, for the renderer that draws from it.
    const Vertex* GetVertices() const { return m_Vertices.get(); }

protected:
    bool DoLock(eLockType type) override;
    bool DoUnlock() override { return true; }

private:
    std::unique_ptr<Vertex[]> m_Vertices;
};
} // namespace TZ2
