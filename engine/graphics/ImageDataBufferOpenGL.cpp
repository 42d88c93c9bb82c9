/*
 * Makes a texture a drawing target while keeping a copy of its pixels in memory usable. Begin
 * saves the viewport, uploads pixels changed in memory and binds the texture; End reads the result
 * back if Begin found such changes, then unbinds and restores the viewport. The two must be
 * paired, since End relies on what Begin stored. Memory rows run top-down and texture rows
 * bottom-up, so both directions flip them.
 */
#include "graphics/ImageDataBufferOpenGL.h"

#include <algorithm>
#include <vector>

#include "graphics/GLTextureID.h"
#include "graphics/OpenGL.h"
#include "graphics/RendererOpenGL.h"

namespace TZ2
{
ImageDataBufferOpenGL::ImageDataBufferOpenGL(const std::shared_ptr<Renderer>& renderer, ImageManager* manager,
                                             const std::string& name, int imageWidth, int imageHeight,
                                             int textureWidth, int textureHeight)
    : BufferOpenGL(renderer, textureWidth, textureHeight),
      ImageDataOpenGL(manager, name, static_cast<unsigned>(imageWidth), static_cast<unsigned>(imageHeight),
                      static_cast<unsigned>(textureWidth), static_cast<unsigned>(textureHeight), false, false),
      m_PixelsChangedInMemory(false), m_TextureBottomUp(true), m_ReadBackAtEnd(false), m_SavedViewport{0, 0, 0, 0}
{
}

bool ImageDataBufferOpenGL::DoUnlock()
{
    // Tells the next Begin that memory is newer than the texture.
    m_PixelsChangedInMemory = true;
    return ImageDataOpenGL::DoUnlock();
}

void ImageDataBufferOpenGL::UploadPixels(bool allocate)
{
    // GL draws into it: which of its texels are visible is not known.
    m_VisibleTexelsKnown = false;
    if (!m_Pixels)
    {
        ImageDataOpenGL::UploadPixels(allocate);
        return;
    }
    // Rows from the top in memory, bottom-up in the texture.
    const size_t width = static_cast<size_t>(m_TextureWidth);
    // Flipped into a scratch buffer so m_Pixels keeps its top-down order. With height 4, row 0
    // lands in row 3 and row 1 in row 2.
    std::vector<uint32_t> flipped(width * static_cast<size_t>(m_TextureHeight));
    for (int y = 0; y < m_TextureHeight; ++y)
        std::copy_n(m_Pixels.get() + y * width, width, flipped.data() + (m_TextureHeight - 1 - y) * width);
    // The first call creates the texture's storage; the second overwrites storage that must
    // already exist at this size.
    if (allocate)
        glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA8, m_TextureWidth, m_TextureHeight, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, flipped.data());
    else
        glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, m_TextureWidth, m_TextureHeight, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, flipped.data());
    m_PixelsChangedInMemory = false;
}

void ImageDataBufferOpenGL::Begin()
{
    std::shared_ptr<RendererOpenGL> renderer = std::dynamic_pointer_cast<RendererOpenGL>(m_Renderer.lock());
    if (!renderer)
        return;
    glGetIntegerv(GL_VIEWPORT, m_SavedViewport);
    glViewport(0, 0, m_TextureWidth, m_TextureHeight);
    // Noted before BindTexture, because the upload it sets off clears m_PixelsChangedInMemory.
    m_ReadBackAtEnd = m_PixelsChangedInMemory;
    if (m_PixelsChangedInMemory)
        m_Changed = true;
    // Makes the texture, or brings changed pixels into it.
    BindTexture();
    // Comes after BindTexture, which may first have to create the texture named here.
    renderer->BindTargetTexture(GetTextureName());
}

void ImageDataBufferOpenGL::End()
{
    std::shared_ptr<RendererOpenGL> renderer = std::dynamic_pointer_cast<RendererOpenGL>(m_Renderer.lock());
    if (!renderer)
        return;
    if (m_ReadBackAtEnd && m_Pixels)
    {
        // Has to run before the target is unbound, as glReadPixels reads from the current
        // framebuffer.
        glReadPixels(0, 0, m_TextureWidth, m_TextureHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, m_Pixels.get());
        const size_t width = static_cast<size_t>(m_TextureWidth);
        // Reverses the rows in place: with height 5, rows 0 and 4 swap, then 1 and 3, and row 2
        // stays.
        for (int top = 0, bottom = m_TextureHeight - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(m_Pixels.get() + top * width, m_Pixels.get() + (top + 1) * width,
                             m_Pixels.get() + bottom * width);
        m_ReadBackAtEnd = false;
    }
    // The texture holds the drawing; nothing is waiting for upload.
    m_Changed = false;
    m_VisibleTexelsKnown = false;
    m_ContentVersion = NextContentVersion();
    m_PixelsChangedInMemory = false;
    renderer->UnbindTargetTexture();
    // Uses the values from the latest Begin; a second Begin before this End would have overwritten
    // them.
    glViewport(m_SavedViewport[0], m_SavedViewport[1], m_SavedViewport[2], m_SavedViewport[3]);
}
} // namespace TZ2
