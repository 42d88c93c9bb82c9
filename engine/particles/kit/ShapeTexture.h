#pragma once

#include <string>

#include "particles/kit/TextureImage.h"

namespace TZ2
{
namespace ParticleKit
{
// Draws the built-in texture shapes: white, with the shape in the alpha channel,
// so that a layer's colour keys tint them.
class ShapeTexture
{
public:
    enum eShape
    {
        SHAPE_DISC,
        SHAPE_GLOW,
        SHAPE_RING,
        SHAPE_STAR,
        SHAPE_SQUARE,
    };

    // Shape names as particle files write them; false for an unknown name.
    static bool FromName(const std::string& name, eShape& shape);
    // A size x size image; size from 1 to TextureImage::MAX_SIDE.
    static void Make(eShape shape, int size, TextureImage& image);
};
} // namespace ParticleKit
} // namespace TZ2
