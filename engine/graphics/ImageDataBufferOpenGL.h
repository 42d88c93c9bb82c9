#pragma once

#include "graphics/BufferOpenGL.h"
#include "graphics/ImageDataOpenGL.h"

namespace TZ2
{
// Image data that can be drawn into. Drawing goes straight into its texture
// through the renderer's frame-buffer object, so a target of any size up to
// the texture limit works whatever the window's size. The texture keeps its
// rows bottom-up, as GL draws them; the pixel buffer keeps them from the top,
// and uploads and read-backs turn them over.
class ImageDataBufferOpenGL : public BufferOpenGL, public ImageDataOpenGL
{
public:
    ImageDataBufferOpenGL(const std::shared_ptr<Renderer>& renderer, ImageManager* manager, const std::string& name,
                          int imageWidth, int imageHeight, int textureWidth, int textureHeight);

    // Directs drawing into the texture, after bringing pixels changed in
    // memory into it, so that drawing continues on top of them.
    void Begin() override;
    // Returns drawing to the frame buffer; pixels that were changed in memory
    // are read back, so that memory holds the whole picture again.
    void End() override;
    void RestoreTarget() override { Restore(); }
    bool IsTextureBottomUp() const override { return m_TextureBottomUp; }

    // The picture's size, as a target and as image data alike.
    using ImageData::GetImageHeight;
    using ImageData::GetImageWidth;

    bool ArePixelsChangedInMemory() const { return m_PixelsChangedInMemory; }

protected:
    bool DoUnlock() override;
    void UploadPixels(bool allocate) override;
    bool MayLeavePixelsInTexture() const override { return false; }

private:
    bool m_PixelsChangedInMemory;
    bool m_TextureBottomUp;
    // Read the texture back at End: the pixels in memory were merged in at Begin.
    bool m_ReadBackAtEnd;
    int m_SavedViewport[4];
};
} // namespace TZ2
