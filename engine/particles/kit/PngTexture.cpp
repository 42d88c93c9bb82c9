/*
 * Turns a PNG on disk into the byte layout of TextureImage. Load works in stages that each stop
 * with a message: the size check and whole-file read, the type and dimension checks, then the
 * decode into a DecodedPixels buffer. Only after the last of these does it write to the caller's
 * image, so a refused file leaves that image as it was. The texture's name is not set here.
 */
#include "particles/kit/PngTexture.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "core/MemoryBuffer.h"
#include "graphics/ImageData.h"
#include "graphics/ImageLoader.h"
#include "io/FileArchive.h"

namespace TZ2
{
namespace ParticleKit
{
namespace
{
// A PNG of the largest size, stored without compression, is well below this.
const std::uintmax_t MAX_FILE_BYTES = 16 * 1024 * 1024;

// Pixels in memory for the decoder to copy into.
class DecodedPixels : public ImageData
{
public:
    DecodedPixels(int width, int height)
        : ImageData(nullptr, "particle texture", width, height, width, height, true),
          m_Pixels(static_cast<size_t>(width) * height)
    {
        // The pitch is in bytes: rows are packed, so 100 pixels take 400. It has to agree with
        // m_Pixels, which has no room for row padding.
        m_Pitch = width * 4;
    }

    uint32_t* GetPixelData() override { return m_Pixels.data(); }

protected:
    bool DoLock(eLockType) override { return true; }
    bool DoUnlock() override { return true; }

private:
    std::vector<uint32_t> m_Pixels;
};
} // namespace

bool PngTexture::Load(const std::string& path, TextureImage& image, std::string& error)
{
    // Read as a plain file whatever the archive type, so the decoder looks at the bytes as they are.
    std::error_code failed;
    // With the error_code overload a missing file sets failed instead of throwing. Asking for the
    // size first keeps an oversized file from being read into memory.
    const std::uintmax_t bytes = std::filesystem::file_size(path, failed);
    MemoryBuffer_t<unsigned char> file;
    if (failed || bytes > MAX_FILE_BYTES || !FileArchive::LoadFile(path, file, ArchiveFlags()))
    {
        error = "cannot read PNG \"" + path + "\"";
        return false;
    }
    ImageLoader loader(path, file.GetData(), file.GetSize());
    int width = 0, height = 0;
    if (loader.DetermineImageType() != ImageLoader::IMAGE_TYPE_PNG || !loader.GetImageSize(width, height))
    {
        error = "\"" + path + "\" is not a readable PNG";
        return false;
    }
    // Must come before the buffers are sized: it keeps the size_t casts below on positive values
    // and caps the pixel count at 1022 x 1022.
    if (width < 1 || height < 1 || width > TextureImage::MAX_SIDE || height > TextureImage::MAX_SIDE)
    {
        error = "PNG \"" + path + "\" is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; at most " + std::to_string(TextureImage::MAX_SIDE) + " a side";
        return false;
    }
    auto pixels = std::make_shared<DecodedPixels>(width, height);
    bool alphaFound = false;
    if (!loader.Load() ||
        !loader.CopyFileToImage(0, 0, width, height, pixels, 0, 0, false, false, 0, alphaFound, false))
    {
        error = "cannot decode PNG \"" + path + "\"";
        return false;
    }
    image.m_Width = width;
    image.m_Height = height;
    image.m_Pixels.resize(static_cast<size_t>(width) * height * 4);
    const uint32_t* from = pixels->GetPixelData();
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
    {
        uint8_t* to = &image.m_Pixels[i * 4];
        // Each decoded pixel is one word with alpha in the top byte, then red, green and blue.
        // Shifting gives the same bytes on any byte order: 0x80FF4000 becomes FF, 40, 00, 80.
        to[0] = static_cast<uint8_t>(from[i] >> 16);
        to[1] = static_cast<uint8_t>(from[i] >> 8);
        to[2] = static_cast<uint8_t>(from[i]);
        to[3] = static_cast<uint8_t>(from[i] >> 24);
    }
    return true;
}
} // namespace ParticleKit
} // namespace TZ2
