#pragma once

#include <string>

#include "particles/kit/TextureImage.h"

namespace TZ2
{
namespace ParticleKit
{
// Reads a PNG file into R, G, B, A pixels. Images larger than
// TextureImage::MAX_SIDE on a side are refused before their pixels are read.
class PngTexture
{
public:
    static bool Load(const std::string& path, TextureImage& image, std::string& error);
};
} // namespace ParticleKit
} // namespace TZ2
