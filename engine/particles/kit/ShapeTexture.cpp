/*
 * Draws white square images whose alpha is worked out pixel by pixel. FromName turns a name into a
 * shape and Make fills the image for it. Disc, ring and star pass an inside test to Coverage,
 * which samples it on a grid within the pixel; the glow is evaluated once at the pixel centre, and
 * the square stays opaque. Shapes are defined on [-1, 1] with y down, so they span the image at
 * whatever size is asked for.
 */
#include "particles/kit/ShapeTexture.h"

#include <algorithm>
#include <cmath>

namespace TZ2
{
namespace ParticleKit
{
namespace
{
const float PI = 3.14159265358979f;

// Subsamples per pixel side for the hard-edged shapes.
const int SUBSAMPLES = 4;

// Ten corners 36 degrees apart, with even ones at radius 1 (tips) and odd ones at 0.42 (notches).
struct Star
{
    float x[10], y[10];

    Star()
    {
        // Five points, the first straight up.
        for (int i = 0; i < 10; ++i)
        {
            float r = (i % 2 == 0) ? 1.0f : 0.42f;
            // With y down, -PI / 2 points up: corner 0 is (0, -1) and corner 1 about (0.25,
            // -0.34).
            float a = -PI / 2.0f + static_cast<float>(i) * PI / 5.0f;
            x[i] = r * std::cos(a);
            y[i] = r * std::sin(a);
        }
    }

    bool Contains(float px, float py) const
    {
        // Even-odd rule: each edge crossed by a ray running right from the point flips the answer,
        // so an odd number of crossings means inside. j trails i by one, starting at 9 to close
        // the outline.
        bool inside = false;
        for (int i = 0, j = 9; i < 10; j = i++)
        {
            // The first test passes only when the edge's ends lie on different sides of py. It
            // therefore has to stay first: it skips horizontal edges, for which the division would
            // be by zero.
            if ((y[i] > py) != (y[j] > py) && px < (x[j] - x[i]) * (py - y[i]) / (y[j] - y[i]) + x[i])
                inside = !inside;
        }
        return inside;
    }
};

// Coverage of a pixel by a hard-edged shape given in [-1, 1] coordinates.
template <typename Inside> float Coverage(int ix, int iy, int size, const Inside& inside)
{
    int hits = 0;
    for (int sy = 0; sy < SUBSAMPLES; ++sy)
    {
        for (int sx = 0; sx < SUBSAMPLES; ++sx)
        {
            // Samples sit at the centres of the subcells: with size 4, ix 0 and sx 0 this is 0.125
            // / 4 * 2 - 1 = -0.9375.
            float px = ((static_cast<float>(ix) + (static_cast<float>(sx) + 0.5f) / SUBSAMPLES) / static_cast<float>(size)) * 2.0f - 1.0f;
            float py = ((static_cast<float>(iy) + (static_cast<float>(sy) + 0.5f) / SUBSAMPLES) / static_cast<float>(size)) * 2.0f - 1.0f;
            if (inside(px, py))
                ++hits;
        }
    }
    // One of 17 levels from 0 to 1; 8 hits of 16 give 0.5, which Make stores as 128.
    return static_cast<float>(hits) / (SUBSAMPLES * SUBSAMPLES);
}
} // namespace

// The match is exact, including case; shape is left untouched when the name is unknown.
bool ShapeTexture::FromName(const std::string& name, eShape& shape)
{
    static const struct
    {
        const char* name;
        eShape shape;
    } names[] = {
        {"disc", SHAPE_DISC}, {"glow", SHAPE_GLOW}, {"ring", SHAPE_RING}, {"star", SHAPE_STAR}, {"square", SHAPE_SQUARE},
    };
    for (const auto& n : names)
    {
        if (name == n.name)
        {
            shape = n.shape;
            return true;
        }
    }
    return false;
}

void ShapeTexture::Make(eShape shape, int size, TextureImage& image)
{
    image.m_Width = size;
    image.m_Height = size;
    // Sets colour and alpha alike to 255. The loop rewrites only the alpha byte, so fully
    // transparent pixels stay white too.
    image.m_Pixels.assign(static_cast<size_t>(size) * size * 4, 255);

    const Star star;
    for (int iy = 0; iy < size; ++iy)
    {
        for (int ix = 0; ix < size; ++ix)
        {
            float alpha = 1.0f;
            switch (shape)
            {
            case SHAPE_DISC:
                alpha = Coverage(ix, iy, size, [](float x, float y) { return x * x + y * y <= 1.0f; });
                break;
            case SHAPE_GLOW:
            {
                float x = ((static_cast<float>(ix) + 0.5f) / static_cast<float>(size)) * 2.0f - 1.0f;
                float y = ((static_cast<float>(iy) + 0.5f) / static_cast<float>(size)) * 2.0f - 1.0f;
                // The clamp matters in the corners, where the distance exceeds 1: squaring a
                // negative value would make them light up again. Halfway out, 0.5 squared gives an
                // alpha of 0.25.
                float fall = std::max(0.0f, 1.0f - std::sqrt(x * x + y * y));
                alpha = fall * fall;
                break;
            }
            case SHAPE_RING:
                alpha = Coverage(ix, iy, size, [](float x, float y) {
                    float d = x * x + y * y;
                    return d <= 1.0f && d >= 0.75f * 0.75f;
                });
                break;
            case SHAPE_STAR:
                alpha = Coverage(ix, iy, size, [&star](float x, float y) { return star.Contains(x, y); });
                break;
            case SHAPE_SQUARE:
                break;
            }
            image.m_Pixels[(static_cast<size_t>(iy) * size + ix) * 4 + 3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
        }
    }
}
} // namespace ParticleKit
} // namespace TZ2
