#pragma once

#include <cstdint>

#include "graphics/VertexOpenGL.h"

namespace TZ2
{
// The shapes of the quads Graphics writes.

// Twice the signed area of a triangle in engine coordinates; positive for
// the winding GL draws (engine y points down, front faces are clockwise).
float Cross(const VertexOpenGL& a, const VertexOpenGL& b, const VertexOpenGL& c);

// Whether indices i to i + 5 (of count) draw the quad of the four vertices
// from indices[i] on, as Graphics writes one: s, s+1, s+2, s, s+2, s+3,
// with s + 4 within the vertex capacity.
bool IsQuadAt(const uint16_t* indices, int i, int count, int vertexCapacity);

// Whether the quad's four corners form an axis-aligned rectangle with
// corners 0 and 2 opposite; with texels, its texture coordinates run along
// its axes too.
bool IsAxisAlignedRectangle(const VertexOpenGL* q, bool withTexels = false);
} // namespace TZ2
