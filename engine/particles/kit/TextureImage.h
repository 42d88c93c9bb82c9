#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TZ2
{
namespace ParticleKit
{
// A texture of a particle file, decoded or drawn at load time.
struct TextureImage
{
    // Textures never exceed this on a side, so that each fits a 1024 px atlas with a border.
    static const int MAX_SIDE = 1022;

    std::string m_Name;
    int m_Width = 0;
    int m_Height = 0;
    // Rows of m_Width pixels, top row first, bytes R, G, B, A.
    std::vector<uint8_t> m_Pixels;
};
} // namespace ParticleKit
} // namespace TZ2
