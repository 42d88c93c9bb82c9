#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/BlendMode.h"
#include "graphics/PixelBox.h"
#include "graphics/VertexOpenGL.h"

namespace TZ2
{
// Whether a fragment of alpha 0 leaves the pixel as it was under the blend
// mode: its colour is weighted by its alpha, and its alpha adds nothing.
inline bool TransparentLeavesPixel(eBlendMode mode)
{
    return mode == BLEND_ALPHA || mode == BLEND_ADDITIVE || mode == BLEND_BUFFER;
}

// Narrows a box of texels (left, top, right, bottom) to its visible ones;
// false when the texture does not know them.
using NarrowTexels = std::function<bool(int& left, int& top, int& right, int& bottom)>;

// The last box of texels narrowed, kept with the texture and its content
// version: a sprite's quads, and a particle system's, mostly show one frame
// again and again, so the same box is asked for many times a frame.
class VisibleTexelsMemo
{
public:
    // The answer kept for the texture, version and box, else narrow's own
    // (kept when it is true).
    bool Narrow(const void* texture, uint64_t version, const NarrowTexels& narrow, int& left, int& top, int& right,
                int& bottom);

private:
    const void* m_Texture = nullptr;
    uint64_t m_Version = 0;
    int m_In[4] = {0, 0, 0, 0};
    int m_Out[4] = {0, 0, 0, 0};
};

// The triangles of count indices with each quad that maps whole texels one
// to one onto pixels (one colour, texels inside a texture of the size) cut
// down to its visible texels, the other triangles as they are, in the same
// order, into out. False when no quad gets smaller, or an index lies beyond
// the vertices.
bool TrimQuads(const uint16_t* indices, int count, const VertexOpenGL* vertices, int vertexCapacity, float textureWidth,
               float textureHeight, const NarrowTexels& narrow, std::vector<VertexOpenGL>& out);

// Where a quad (an axis-aligned rectangle with its texels along its axes,
// corners 0 and 2 opposite) shows anything: the box of pixels (window
// columns, rows from the bottom of a view of viewHeight rows, within clip;
// empty for none) that its visible texels, and the linear filter's reach
// around them, may reach; area, what the whole quad covers. False for
// another quad, or a texture that does not know its visible texels.
bool VisibleQuadBox(const VertexOpenGL* q, int textureWidth, int textureHeight, int viewHeight, const PixelBox& clip,
                    const NarrowTexels& narrow, PixelBox& box, double& area);
} // namespace TZ2
