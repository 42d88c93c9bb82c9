/*
 * Holds the bookkeeping of a pixel buffer, whose storage a subclass supplies through GetPixelData.
 * The image manager may be null: the last use time then starts at 0 and the destructor has nothing
 * to deregister from.
 */
#include "graphics/ImageData.h"

#include "graphics/ImageManager.h"

namespace TZ2
{
// The time is taken from the parameter because m_ImageManager is declared after m_LastUseTime and
// is not yet set.
ImageData::ImageData(ImageManager* manager, const std::string& name, int imageWidth, int imageHeight,
                     int textureWidth, int textureHeight, bool managed)
    : m_BytesPerPixel(4), m_Pitch(0), m_Managed(managed), m_Flushed(false), m_Name(name), m_ImageWidth(imageWidth),
      m_ImageHeight(imageHeight), m_TextureWidth(textureWidth), m_TextureHeight(textureHeight), m_UsesAlpha(true),
      m_MaskOnly(false), m_LastUseTime(manager ? manager->GetCurrentTime() : 0), m_ImageManager(manager)
{
}

ImageData::~ImageData()
{
    if (m_ImageManager)
        m_ImageManager->RemoveImageData(this);
}

void ImageData::Flush()
{
    m_Flushed = true;
    m_LockCount = 0;
}

void ImageData::Restore() { m_Flushed = false; }

void ImageData::DestroyTexture() {}

bool ImageData::HasPixelData() const { return true; }

void ImageData::UpdateLastUseTime()
{
    if (m_ImageManager)
        m_LastUseTime = m_ImageManager->GetCurrentTime();
}

bool ImageData::ClearImageArea()
{
    if (!Lock(LOCK_WRITE))
        return false;
    uint32_t* pixels = GetPixelData();
    if (pixels && m_Pitch > 0)
    {
        // A picture 100 wide in a texture 128 wide clears 101 columns; at equal widths there is no
        // spare column to clear.
        const int columns = m_ImageWidth + (m_TextureWidth > m_ImageWidth ? 1 : 0);
        const int rows = m_ImageHeight + (m_TextureHeight > m_ImageHeight ? 1 : 0);
        // The pitch is in bytes, while the pointer steps in 4-byte pixels.
        const int stride = m_Pitch / 4;
        for (int y = 0; y < rows; ++y)
        {
            uint32_t* row = pixels + static_cast<size_t>(y) * stride;
            for (int x = 0; x < columns; ++x)
                row[x] = 0x00FFFFFFu;
        }
    }
    return Unlock();
}
} // namespace TZ2
