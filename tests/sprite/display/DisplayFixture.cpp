/*
 * Copies the GL back buffer into memory when a Shot is built, then answers questions about colours
 * from that copy, so later drawing does not change it. A Shot is therefore built after drawing,
 * with the window's context current. The queries all go through At, which turns top-down
 * coordinates into GL's bottom-up rows; Save hands over the raw rows with a negative stride
 * instead.
 */
#include "sprite/display/DisplayFixture.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "graphics/OpenGL.h"

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << "," << actual.g << "," << actual.b
                                         << "), expected (" << expected.r << "," << expected.g << "," << expected.b
                                         << ")";
}

Shot::Shot() : m_Pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4)
{
    glFinish();
    // Four bytes per pixel keep each row a multiple of GL's default pack alignment, so the rows
    // fill the buffer without padding.
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
}

Rgb Shot::At(int x, int y) const
{
    // Row 0 on screen is the last row in memory. x must be in 0..WIDTH-1 and y in 0..HEIGHT-1.
    const unsigned char* p = &m_Pixels[(static_cast<size_t>(HEIGHT - 1 - y) * WIDTH + x) * 4];
    return Rgb{p[0], p[1], p[2]};
}

uint32_t Shot::Hex(int x, int y) const
{
    const Rgb c = At(x, y);
    return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b);
}

bool Shot::IsBlack(int x, int y) const
{
    const Rgb c = At(x, y);
    return c.r == 0 && c.g == 0 && c.b == 0;
}

int Shot::Lit(int left, int top, int right, int bottom) const
{
    int lit = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            lit += !IsBlack(x, y);
    return lit;
}

Rgb Shot::Dominant(int left, int top, int right, int bottom) const
{
    std::map<Rgb, int> counts;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
        {
            const Rgb c = At(x, y);
            // One strong channel is enough: (0, 192, 255) counts, (128, 128, 128) does not.
            if (std::max({c.r, c.g, c.b}) >= 200)
                ++counts[c];
        }
    // Returned when no pixel is bright enough; no pixel read back can equal it.
    Rgb best{-1, -1, -1};
    int most = 0;
    for (const auto& entry : counts)
        if (entry.second > most)
        {
            most = entry.second;
            best = entry.first;
        }
    return best;
}

std::string Shot::Save(const std::string& name, bool opaque) const
{
    std::vector<unsigned char> pixels(m_Pixels);
    if (opaque)
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 255;
    // GL reads rows from the bottom up.
    return SaveTestPicture(name, WIDTH, HEIGHT, pixels.data(), -WIDTH * 4);
}
