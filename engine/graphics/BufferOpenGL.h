/*
 * Stands for the window's own frame buffer, which needs no steps around drawing, so those
 * overrides are empty.
 */
#pragma once

#include <memory>

#include "graphics/iRenderTarget.h"

namespace TZ2
{
class Renderer;

// The window's frame buffer as a render target.
class BufferOpenGL : public iRenderTarget, public std::enable_shared_from_this<BufferOpenGL>
{
public:
    BufferOpenGL(const std::shared_ptr<Renderer>& renderer, int width, int height);

    void Begin() override {}
    void End() override {}
    void ReleaseResources() override {}
    std::shared_ptr<Graphics> CreateGraphics() override;

    std::shared_ptr<Renderer> GetRenderer() const { return m_Renderer.lock(); }

protected:
    // Weak, so the buffer does not keep the renderer alive.
    std::weak_ptr<Renderer> m_Renderer;
};
} // namespace TZ2
