/*
 * Copies a bitmap into its atlas frame when the texture is made, and takes the frame out of the
 * atlas when the texture is destroyed. Both the frame and the device are held weakly, so a texture
 * keeps neither alive and its destructor does nothing once either is gone.
 */
#include "particles/ParticleImageData.h"

#include <cstring>

#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageUtils.h"
#include "particles/ParticleDevice.h"

namespace TZ2
{
ParticleImageData::ParticleImageData(const ParticleKit::Bitmap& bitmap, const std::shared_ptr<ImageFrame>& frame,
                                     const std::weak_ptr<ParticleDevice>& device)
    : m_Frame(frame), m_Device(device)
{
    if (frame)
        Fill(bitmap, *frame);
}

ParticleImageData::~ParticleImageData()
{
    std::shared_ptr<ParticleDevice> device = m_Device.lock();
    std::shared_ptr<ImageFrame> frame = m_Frame.lock();
    if (device && frame)
        device->RemoveFrame(frame.get());
}

void ParticleImageData::Fill(const ParticleKit::Bitmap& bitmap, const ImageFrame& frame)
{
    ImageData* data = frame.GetImageData().get();
    if (!data || !data->Lock(LOCK_WRITE))
        return;
    uint32_t* pixels = data->GetPixelData();
    // The pitch is in bytes but the pixels are addressed as 32-bit words: a pitch of 4096 gives a
    // stride of 1024.
    const int stride = data->GetPitch() / 4;
    if (pixels && stride > 0 && bitmap.m_Data)
    {
        const int x = frame.GetX(), y = frame.GetY(), w = frame.GetWidth(), h = frame.GetHeight();
        for (int row = 0; row < h; ++row)
        {
            const uint8_t* from = bitmap.m_Data + static_cast<size_t>(row) * bitmap.m_Width * 4;
            uint32_t* to = pixels + static_cast<size_t>(y + row) * stride + x;
            // The bytes 10, 20, 30, FF (hex) become the word FF102030, whatever the byte order of
            // the machine.
            for (int column = 0; column < w; ++column, from += 4)
                to[column] = static_cast<uint32_t>(from[3]) << 24 | static_cast<uint32_t>(from[0]) << 16 |
                             static_cast<uint32_t>(from[1]) << 8 | from[2];
        }
        ImageUtils::CopyPaddingPixels(data, x, y, w, h);
        ImageUtils::CopyOpaqueInnerPixels(data, x, y, w, h);
    }
    data->Unlock();
}
} // namespace TZ2
