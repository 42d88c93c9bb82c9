#pragma once

#include <cstdint>
#include <memory>

#include "graphics/BlendMode.h"
#include "math/Color.h"
#include "graphics/Vertex.h"

namespace TZ2
{
class ImageData;
class IndexBuffer;
class VertexBuffer;

// One draw batch: a run of the shared vertex buffer and, for indexed
// triangles, a run of the shared index buffer, with how to draw them.
class VertexBufferSlice
{
public:
    enum eKind
    {
        KIND_CLEAR = 0,
        KIND_TRIANGLES = 1,
        KIND_LINES = 2,
    };
    // Triangles: 0 list (indexed), 1 strip, 2 fan. Lines: 0 list, 1 strip.
    enum ePrimitive
    {
        PRIMITIVE_LIST = 0,
        PRIMITIVE_STRIP = 1,
        PRIMITIVE_FAN = 2,
    };

    VertexBufferSlice();

    // Takes the next runs of both buffers: vertices from the vertex buffer's
    // fill position, indices from the index buffer's. Refused, with the slice
    // emptied and neither buffer advanced, when a buffer asked for is not
    // locked or the run does not fit (see the buffers' CanReserve).
    bool Reserve(VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer, unsigned vertices, unsigned indices);
    // Counts 0 and no buffers.
    void Empty();

    // Only valid while the buffers are locked; null without a buffer.
    Vertex* GetCurrentVertices() const;
    uint16_t* GetCurrentIndices() const;

    // Whether next may be drawn in the same call as this slice.
    bool IsBatchableWith(const VertexBufferSlice& next) const;

    int m_Kind;
    int m_Primitive;
    std::shared_ptr<ImageData> m_ImageData;
    eBlendMode m_BlendMode;
    bool m_AlphaBlend;
    // The texels land 1:1 on whole pixels, so nearest sampling gives what
    // linear sampling gives, at less cost.
    bool m_NearestSampling;
    // Normal blending of opaque vertex colours: without a translucent texel
    // in the texture, blending changes nothing and may be left off.
    bool m_BlendOnlyIfTranslucent;
    Color m_ClearColor;
    int m_VertexStart;
    int m_VertexCount;
    int m_IndexStart;
    int m_IndexCount;
    VertexBuffer* m_VertexBuffer;
    IndexBuffer* m_IndexBuffer;
};
} // namespace TZ2
