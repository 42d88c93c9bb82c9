#pragma once

#include <cstdint>
#include <functional>

#include "core/TZVector.h"
#include "graphics/DrawLog.h"
#include "graphics/VertexOpenGL.h"

namespace TZ2
{
class VertexBufferSlice;
struct Vertex;

// Beyond any window: keeps runaway coordinates inside int.
const double FAR_AWAY = 1.0e7;

// The arrays a window frame's slices draw from: the renderer's vertex
// array, the vertices as written (lines are drawn from them) and the indices.
struct SliceArrays
{
    const VertexOpenGL* vertices = nullptr;
    int vertexCapacity = 0;
    const Vertex* rawVertices = nullptr;
    const uint16_t* indices = nullptr;
    long long indexCapacity = 0;
};

// What a triangle slice's texture gives its draw: the texture bound (which
// uploads what changed), its content version tells the texels drawn.
struct SliceTexture
{
    const void* texture = nullptr;
    uint64_t version = 0;
    bool maskOnly = false;
};

// A draw's settings as the frame history compares them: every field that
// changes what the draw puts on the screen, beside its vertices and indices.
struct DrawRecord
{
    int32_t kind;
    int32_t primitive;
    int32_t blendMode;
    uint8_t alphaBlend;
    uint8_t nearestSampling;
    uint8_t blendOnlyIfTranslucent;
    uint8_t maskOnly;
    float clearColor[4];
    int32_t vertexCount;
    int32_t indexCount;
    uint64_t textureVersion;
    const void* texture;
};

// Whether the slice draws triangles or lines from vertices within a vertex array of the capacity.
bool IsDrawable(const VertexBufferSlice& slice, int vertexCapacity);
// The slice's draw record, every byte set; drawable as IsDrawable tells.
DrawRecord MakeDrawRecord(const VertexBufferSlice& slice, int vertexCapacity, const SliceTexture& texture,
                          bool& drawable);
// The slice's draw added to the log: its record, the vertices and the
// indices (relative to its first vertex) it reads, the window pixels it may
// touch (placed by the log's setup) and the area it may reach in engine
// coordinates. A slice that reads a vertex outside itself may reach
// anything, and its frame cannot be compared with another.
void LogSlice(const VertexBufferSlice& slice, const DrawRecord& record, bool drawable, const SliceArrays& arrays,
              DrawLog& log);
// Whether the slice, drawn unblended, is one quad over every pixel of a view
// of the size: its edges before from and beyond the size less one.
bool CoversSize(const VertexBufferSlice& slice, const SliceArrays& arrays, bool unblended, float width, float height,
                float from = 0);

// What the renderer gives a slice of a window frame: its texture, bound
// (binding uploads what changed, so that the version tells the texels
// drawn), and whether the slice is drawn unblended.
struct SliceFacts
{
    SliceTexture texture;
    bool unblended = false;
};
// What the walk over a window frame finds besides its log.
struct FrameCovers
{
    // The last slice, not a clear, that replaces every pixel of the view
    // (in a scaled picture up to its outer pixels' edges, where the window's
    // pixel centres may lie); -1 for none.
    int cover = -1;
    // Whether the first slice replaces every pixel of the view (a clear does).
    bool coveredByFirst = false;
};
// The window frame's slices, up to count, each logged once into the log
// (begun with the frame's setup), with facts asked once for each.
FrameCovers LogWindowFrame(const TZVector<VertexBufferSlice>& slices, int count, const SliceArrays& arrays,
                           const std::function<SliceFacts(const VertexBufferSlice&)>& facts, DrawLog& log);
} // namespace TZ2
