/*
 * Claims runs of the shared vertex and index buffers for one draw and tells which neighbouring
 * draws can be merged. Reserve stores the buffers with start offsets, and the two getters add
 * those offsets to the locked memory. The buffers are held as plain pointers and are not owned.
 */
#include "graphics/VertexBufferSlice.h"

#include "graphics/IndexBuffer.h"
#include "graphics/VertexBuffer.h"

namespace TZ2
{
VertexBufferSlice::VertexBufferSlice()
    : m_Kind(KIND_TRIANGLES), m_Primitive(PRIMITIVE_LIST), m_BlendMode(BLEND_ALPHA), m_AlphaBlend(true),
      m_NearestSampling(false), m_BlendOnlyIfTranslucent(false), m_ClearColor(Color::White), m_VertexStart(0), m_VertexCount(0), m_IndexStart(0), m_IndexCount(0),
      m_VertexBuffer(nullptr), m_IndexBuffer(nullptr)
{
}

bool VertexBufferSlice::Reserve(VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer, unsigned vertices,
                                unsigned indices)
{
    // Both buffers are asked before either is advanced: if 4 vertices fit but 6 indices do not, no
    // vertices are lost. A count of 0 passes even with a null buffer.
    const bool granted = (vertices == 0 || (vertexBuffer && vertexBuffer->CanReserve(vertices))) &&
                         (indices == 0 || (indexBuffer && indexBuffer->CanReserve(indices)));
    if (!granted)
    {
        Empty();
        return false;
    }
    unsigned vertexStart = vertexBuffer ? vertexBuffer->GetFillPosition() : 0;
    unsigned indexStart = indexBuffer ? indexBuffer->GetFillPosition() : 0;
    if (vertexBuffer)
        vertexBuffer->Reserve(vertices, vertexStart);
    if (indexBuffer)
        indexBuffer->Reserve(indices, indexStart);
    m_VertexBuffer = vertexBuffer;
    m_IndexBuffer = indexBuffer;
    m_VertexStart = static_cast<int>(vertexStart);
    m_VertexCount = static_cast<int>(vertices);
    m_IndexStart = static_cast<int>(indexStart);
    m_IndexCount = static_cast<int>(indices);
    return true;
}

void VertexBufferSlice::Empty()
{
    // Only the runs are dropped; kind, blending, image and clear colour keep their values.
    m_VertexStart = 0;
    m_VertexCount = 0;
    m_IndexStart = 0;
    m_IndexCount = 0;
    m_VertexBuffer = nullptr;
    m_IndexBuffer = nullptr;
}

Vertex* VertexBufferSlice::GetCurrentVertices() const
{
    if (!m_VertexBuffer)
        return nullptr;
    Vertex* vertices = m_VertexBuffer->GetLockedVertices();
    return vertices ? vertices + m_VertexStart : nullptr;
}

uint16_t* VertexBufferSlice::GetCurrentIndices() const
{
    if (!m_IndexBuffer)
        return nullptr;
    uint16_t* indices = m_IndexBuffer->GetLockedIndices();
    return indices ? indices + m_IndexStart : nullptr;
}

bool VertexBufferSlice::IsBatchableWith(const VertexBufferSlice& next) const
{
    // Whether the two runs adjoin in the buffers is not tested here.
    if (m_VertexBuffer != next.m_VertexBuffer || m_IndexBuffer != next.m_IndexBuffer || m_Kind != next.m_Kind)
        return false;
    if (m_Kind == KIND_CLEAR)
        return m_ClearColor == next.m_ClearColor;
    // Strips and fans are refused because their vertices depend on earlier ones: joined end to
    // end, two strips would gain primitives linking the last vertices of one to the first of the
    // next.
    return m_ImageData == next.m_ImageData && m_BlendMode == next.m_BlendMode && m_AlphaBlend == next.m_AlphaBlend &&
           m_NearestSampling == next.m_NearestSampling && m_BlendOnlyIfTranslucent == next.m_BlendOnlyIfTranslucent &&
           m_Primitive == PRIMITIVE_LIST && next.m_Primitive == PRIMITIVE_LIST;
}
} // namespace TZ2
