#include "graphics/BufferOpenGL.h"

namespace TZ2
{
BufferOpenGL::BufferOpenGL(const std::shared_ptr<Renderer>& renderer, int width, int height)
    : iRenderTarget(width, height), m_Renderer(renderer)
{
}

// No drawing context can be made for a target yet.
std::shared_ptr<Graphics> BufferOpenGL::CreateGraphics() { return std::shared_ptr<Graphics>(); }
} // namespace TZ2
