/*
 * Decodes an image file into a plain vector of pixels for a window icon. Load asks the loader for
 * the size first, so that an oversized picture is turned away before any pixel memory is
 * allocated. The loader then copies into an ImageData that merely wraps a local vector, and the
 * members are filled only after every step has succeeded.
 */
#include "window/IconPicture.h"

#include <memory>

#include "graphics/ImageData.h"
#include "graphics/ImageLoader.h"

namespace TZ2
{
namespace
{
// Pixels in memory for the decoder to copy into.
class IconPixels : public ImageData
{
public:
    IconPixels(int width, int height, std::vector<uint32_t>& pixels)
        : ImageData(nullptr, "window icon", width, height, width, height, true), m_Pixels(pixels)
    {
        // Bytes per row, four to a pixel: a 48-pixel-wide icon has a pitch of 192.
        m_Pitch = width * 4;
        m_Pixels.assign(static_cast<size_t>(width) * height, 0);
    }

    uint32_t* GetPixelData() override { return m_Pixels.data(); }

protected:
    bool DoLock(eLockType) override { return true; }
    bool DoUnlock() override { return true; }

private:
    std::vector<uint32_t>& m_Pixels;
};
} // namespace

bool IconPicture::Load(const std::string& file, std::string& error)
{
    width = height = 0;
    pixels.clear();
    ImageLoader loader(file, nullptr, 0);
    int w = 0, h = 0;
    if (!loader.GetImageSize(w, h))
    {
        error = loader.GetErrorText().empty() ? "cannot be read" : loader.GetErrorText();
        return false;
    }
    if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE)
    {
        error = std::to_string(w) + " x " + std::to_string(h) + " pixels, more than an icon's " +
                std::to_string(MAX_SIDE) + " a side";
        return false;
    }
    // IconPixels holds only a reference to this vector, so it is declared first and outlives the
    // local pointer.
    std::vector<uint32_t> decoded;
    auto data = std::make_shared<IconPixels>(w, h, decoded);
    bool alphaFound = false;
    if (!loader.Load() || !loader.CopyFileToImage(0, 0, w, h, data, 0, 0, false, false, 0, alphaFound, false))
    {
        error = loader.GetErrorText().empty() ? "cannot be decoded" : loader.GetErrorText();
        return false;
    }
    width = w;
    height = h;
    pixels.swap(decoded);
    return true;
}
} // namespace TZ2
