#pragma once

#include <memory>

#include "graphics/ImageData.h"

namespace TZ2
{
class GLTextureID;

// Image data with its pixels in memory and a rectangle texture made from them
// when it is first drawn. Every write lock marks the pixels for upload.
class ImageDataOpenGL : public ImageData
{
public:
    // Without noBuffer, owns a zeroed texture-sized pixel buffer; with
    // pictureUnset only what lies outside the picture is zeroed, for a caller
    // that writes every pixel of the picture before the data is used.
    ImageDataOpenGL(ImageManager* manager, const std::string& name, unsigned imageWidth, unsigned imageHeight,
                    unsigned textureWidth, unsigned textureHeight, bool managed, bool noBuffer,
                    bool pictureUnset = false);
    // A managed copy of source: its sizes, flags and pixels.
    ImageDataOpenGL(ImageManager* manager, const std::string& name, const std::shared_ptr<ImageData>& source,
                    bool noBuffer);
    ~ImageDataOpenGL() override;

    bool HasPixelData() const override { return m_Pixels != nullptr; }
    uint32_t* GetPixelData() override { return m_Pixels.get(); }
    // Drops the texture; the pixels are uploaded again when next drawn.
    void DestroyTexture() override;

    // Replaces the texture name by a new one; main thread.
    void GenerateGLTextureID();
    const std::shared_ptr<GLTextureID>& GetTextureID() const { return m_TextureID; }
    // The texture's GL name, 0 when there is none.
    unsigned int GetTextureName() const;
    bool IsChanged() const { return m_Changed; }
    void SetChanged(bool changed) { m_Changed = changed; }

    // Makes the texture current on the rectangle target, creating and
    // uploading it first or uploading changed pixels. Main thread, with a context.
    void BindTexture();
    // Nearest or linear sampling of the bound texture; GL is told only of a
    // change. A new texture samples linearly.
    void SetNearestSampling(bool nearest);
    bool IsNearestSampling() const { return m_NearestSampling; }
    // Whether every texel of the texture, padding included, was opaque when
    // the pixels were last uploaded. Main thread.
    bool HasOnlyOpaqueTexels() const { return m_OnlyOpaqueTexels; }

protected:
    bool DoLock(eLockType type) override;
    bool DoUnlock() override { return true; }
    // Uploads the pixel buffer into the bound texture: the whole texture when
    // allocate is set (made from nothing when there are no pixels).
    virtual void UploadPixels(bool allocate);

    std::shared_ptr<GLTextureID> m_TextureID;
    bool m_Changed;
    std::unique_ptr<uint32_t[]> m_Pixels;
    bool m_NearestSampling = false;
    bool m_OnlyOpaqueTexels = false;
};
} // namespace TZ2
