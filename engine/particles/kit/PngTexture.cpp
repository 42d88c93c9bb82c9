#include "particles/kit/PngTexture.h"

#include <png.h>

#include <cstring>

namespace TZ2
{
namespace ParticleKit
{
bool PngTexture::Load(const std::string& path, TextureImage& image, std::string& error)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
    {
        error = "cannot read PNG \"" + path + "\": " + png.message;
        png_image_free(&png);
        return false;
    }
    if (png.width < 1 || png.height < 1 || png.width > TextureImage::MAX_SIDE || png.height > TextureImage::MAX_SIDE)
    {
        error = "PNG \"" + path + "\" is " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                " pixels; at most " + std::to_string(TextureImage::MAX_SIDE) + " a side";
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    image.m_Width = static_cast<int>(png.width);
    image.m_Height = static_cast<int>(png.height);
    image.m_Pixels.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image.m_Pixels.data(), 0, nullptr))
    {
        error = "cannot decode PNG \"" + path + "\": " + png.message;
        png_image_free(&png);
        image.m_Pixels.clear();
        return false;
    }
    return true;
}
} // namespace ParticleKit
} // namespace TZ2
