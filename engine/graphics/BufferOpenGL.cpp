/*
 * Makes drawing contexts bound to the window's buffer.
 */
#include "graphics/BufferOpenGL.h"

#include "graphics/Graphics.h"

namespace TZ2
{
BufferOpenGL::BufferOpenGL(const std::shared_ptr<Renderer>& renderer, int width, int height)
    : iRenderTarget(width, height), m_Renderer(renderer)
{
}

std::shared_ptr<Graphics> BufferOpenGL::CreateGraphics()
{
    // The buffer must already belong to a shared_ptr for shared_from_this to work.
    return std::make_shared<Graphics>(m_Renderer.lock(), shared_from_this());
}
} // namespace TZ2
