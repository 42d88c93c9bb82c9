#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TZ2
{
// The picture a window shows as its icon, read from a PNG (or JPEG) file:
// 0xAARRGGBB pixels, rows from the top, no padding.
struct IconPicture
{
    // Window systems want icons of a few hundred pixels at most.
    static const int MAX_SIDE = 512;

    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    // False, with the reason in error, when the file cannot be read as a
    // picture of at most MAX_SIDE pixels a side; the picture is then empty.
    bool Load(const std::string& file, std::string& error);
};
} // namespace TZ2
