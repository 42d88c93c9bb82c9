#pragma once

#include <memory>

#include "core/BaseObject.h"
#include "core/TZVector.h"
#include "graphics/BlendMode.h"
#include "particles/kit/iDevice.h"

namespace TZ2
{
class Graphics;
class Image;
class ImageFrame;
class Mutex;
class Renderer;

// What the particle library draws through. Its textures become frames of
// shared 1024 x 1024 atlases; its quads become slices of the drawing context
// set for the effect being drawn, transformed, mapped and tinted on the CPU.
//
// Textures are made on the loader thread and released on any thread; the
// texture mutex serialises that with itself and, as each atlas's upload lock,
// with the renderer uploading the atlas. Drawing and the state setters belong
// to the main thread.
class ParticleDevice : public BaseObject, public ParticleKit::iDevice
{
public:
    explicit ParticleDevice(const std::shared_ptr<Renderer>& renderer);
    ~ParticleDevice() override;
    ParticleDevice(const ParticleDevice&) = delete;
    ParticleDevice& operator=(const ParticleDevice&) = delete;

    // State 0 is whether the layer blends by its alpha; others are ignored.
    bool SetRenderState(int state, int value) override;
    bool SetBlendFunc(int source, int destination) override;
    bool CreateVertexBuffer2(std::unique_ptr<ParticleKit::iVertexBuffer2>& out, int vertexCount,
                             int vertexSize) override;
    bool CreateIndexBuffer(std::unique_ptr<ParticleKit::iIndexBuffer>& out, int indexCount) override;
    // Places the bitmap in an atlas; false for an empty bitmap, one larger
    // than an atlas with its border, or when no atlas can be made.
    bool CreateTexture(std::unique_ptr<ParticleKit::iTexture>& out, const ParticleKit::Bitmap* bitmap) override;
    // Records the values; the pixels are not copied.
    bool CreateBitmap(std::unique_ptr<ParticleKit::Bitmap>& out, const uint8_t* data, int width, int height,
                      int bitsPerPixel) override;
    bool SetWorldMatrix(const float*) override { return true; }
    bool SetTexture(int stage, ParticleKit::iTexture* texture) override;
    bool RenderQuads2(ParticleKit::iVertexBuffer2* vertices, ParticleKit::iIndexBuffer* indices, int firstVertex,
                      int quadCount) override;
    bool IsRGBA() override { return true; }

    // Takes the frame out of its atlas, and the atlas out of the list when
    // that was its last frame.
    void RemoveFrame(ImageFrame* frame);

    // The context the library draws into; empty outside an effect's drawing.
    void SetGraphics(std::shared_ptr<Graphics> graphics) { m_Graphics = std::move(graphics); }
    const std::shared_ptr<Graphics>& GetGraphics() const { return m_Graphics; }
    const std::shared_ptr<ImageFrame>& GetTextureFrame() const { return m_TextureFrame; }
    // A copy of the atlas list, taken under the texture mutex.
    TZVector<std::shared_ptr<Image>> GetAtlases() const;
    const std::shared_ptr<Mutex>& GetTextureMutex() const { return m_TextureMutex; }

    // The engine blend mode of a pair of the library's blend factors.
    static eBlendMode BlendModeOf(int source, int destination);

    static const int ATLAS_SIZE = 1024;

private:
    std::weak_ptr<Renderer> m_Renderer;
    std::shared_ptr<Graphics> m_Graphics;
    std::shared_ptr<ImageFrame> m_TextureFrame;
    TZVector<std::shared_ptr<Image>> m_Atlases;
    // Shared with the atlases' image data, which may outlive the device.
    std::shared_ptr<Mutex> m_TextureMutex;
};
} // namespace TZ2
