#pragma once

// A renderer for particle tests without GL: it records slices like the
// recording renderer, makes atlas image data whose locks can be refused, and
// binds the textures it draws, where the upload copies the pixels as GL would.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "media/RecordingRenderer.h"
#include "particles/ParticleImageData.h"
#include "particles/kit/iDevice.h"

class TestAtlasData : public TZ2::ImageDataOpenGL
{
public:
    TestAtlasData(const std::string& name, int width, int height)
        : TZ2::ImageDataOpenGL(nullptr, name, width, height, width, height, true, false)
    {
    }

    uint32_t Pixel(int x, int y) { return GetPixelData()[y * GetPitch() / 4 + x]; }
    void SetPixel(int x, int y, uint32_t argb) { GetPixelData()[y * GetPitch() / 4 + x] = argb; }

    std::atomic<bool> refuseLocks{false};
    // What the last upload sent; main thread.
    std::vector<uint32_t> uploaded;
    int uploads = 0;

protected:
    bool DoLock(TZ2::eLockType type) override { return !refuseLocks && TZ2::ImageDataOpenGL::DoLock(type); }
    void UploadPixels(bool) override
    {
        const uint32_t* pixels = GetPixelData();
        uploaded.assign(pixels, pixels + static_cast<size_t>(GetTextureWidth()) * GetTextureHeight());
        ++uploads;
    }
};

class ParticleRenderer : public RecordingRenderer
{
public:
    explicit ParticleRenderer(const std::shared_ptr<TZ2::GameWindow>& window) : RecordingRenderer(window) {}

    std::shared_ptr<TZ2::ImageData> CreateImageDataManaged(const std::string& name, int width, int height, bool,
                                                           bool) override
    {
        if (refuseImageData)
            return nullptr;
        ++imageDataMade;
        return std::make_shared<TestAtlasData>(name, width, height);
    }

    void RenderVertexBufferSlice(const TZ2::VertexBufferSlice& slice) override
    {
        RecordingRenderer::RenderVertexBufferSlice(slice);
        if (auto* data = dynamic_cast<TZ2::ImageDataOpenGL*>(slice.m_ImageData.get()))
            data->BindTexture();
    }

    std::atomic<bool> refuseImageData{false};
    std::atomic<int> imageDataMade{0};
};

// A bitmap with its own pixels, R, G, B, A bytes.
struct TestBitmap
{
    // Opaque white; sides of 0 or less give no pixels.
    TestBitmap(int w, int h) : pixels(static_cast<size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0) * 4, 255), bitmap(nullptr, w, h, 32)
    {
        bitmap.m_Data = pixels.data();
    }
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        uint8_t* p = &pixels[(static_cast<size_t>(y) * bitmap.m_Width + x) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }

    std::vector<uint8_t> pixels;
    TZ2::ParticleKit::Bitmap bitmap;
};

inline std::shared_ptr<TZ2::ImageFrame> FrameOf(const std::unique_ptr<TZ2::ParticleKit::iTexture>& texture)
{
    auto* data = dynamic_cast<TZ2::ParticleImageData*>(texture.get());
    return data ? data->GetFrame() : nullptr;
}
