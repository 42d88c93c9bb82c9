#pragma once

#include <cstdint>

namespace TZ2
{
// One vertex of the shared vertex buffer, 24 bytes.
struct Vertex
{
    float x;
    float y;  // downward
    float z;  // always 0
    uint32_t color;  // 0xAARRGGBB
    float u;  // 0..1 across the texture
    float v;  // 0..1 down the texture
};
static_assert(sizeof(Vertex) == 24, "the shared vertex buffer holds 24-byte vertices");
} // namespace TZ2
