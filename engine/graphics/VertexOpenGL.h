#pragma once

namespace TZ2
{
// The vertex GL reads: position in pixels, colour channels 0..1, texture
// coordinates in texels of the rectangle texture. 32 bytes.
struct VertexOpenGL
{
    float x;
    float y;
    float r;
    float g;
    float b;
    float a;
    float u;
    float v;
};
static_assert(sizeof(VertexOpenGL) == 32, "GL reads the vertex array with a stride of 32 bytes");
} // namespace TZ2
