#pragma once

#include <memory>

#include "particles/kit/iDevice.h"

namespace TZ2
{
class ImageFrame;
class ParticleDevice;

// A particle texture: a frame of one of the device's atlases. Making it copies
// the bitmap's pixels into the frame; destroying it gives the frame back.
class ParticleImageData : public ParticleKit::iTexture
{
public:
    // The device's texture mutex must be held: the atlas may be drawn meanwhile.
    ParticleImageData(const ParticleKit::Bitmap& bitmap, const std::shared_ptr<ImageFrame>& frame,
                      const std::weak_ptr<ParticleDevice>& device);
    ~ParticleImageData() override;
    ParticleImageData(const ParticleImageData&) = delete;
    ParticleImageData& operator=(const ParticleImageData&) = delete;

    // Empty once the atlas is gone.
    std::shared_ptr<ImageFrame> GetFrame() const { return m_Frame.lock(); }

private:
    // Bitmap pixels (R, G, B, A bytes) become 0xAARRGGBB words at the frame,
    // with the border filled from the edge. Image data that cannot be locked
    // keeps what it held.
    static void Fill(const ParticleKit::Bitmap& bitmap, const ImageFrame& frame);

    std::weak_ptr<ImageFrame> m_Frame;
    std::weak_ptr<ParticleDevice> m_Device;
};
} // namespace TZ2
