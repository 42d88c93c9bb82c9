#pragma once

#include <cstdint>
#include <vector>

#include "graphics/BackdropPlan.h"
#include "graphics/FrameHistory.h"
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
// The slice's draw recorded in the frame history, with the window pixels
// of the view it may touch; scratch holds its indices relative to its first vertex.
void RecordSlice(FrameHistory& history, const VertexBufferSlice& slice, const DrawRecord& record, bool drawable,
                 const SliceArrays& arrays, const PixelBox& view, std::vector<uint16_t>& scratch);
// The slice's draw added to the log, with the area it may touch in engine coordinates.
void LogSlice(const VertexBufferSlice& slice, const DrawRecord& record, bool drawable, const SliceArrays& arrays,
              DrawLog& log);
// Whether the slice, drawn unblended, is one quad over every pixel of a view
// of the size: its edges before from and beyond the size less one.
bool CoversSize(const VertexBufferSlice& slice, const SliceArrays& arrays, bool unblended, float width, float height,
                float from = 0);
} // namespace TZ2
