#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>

namespace TZ2
{
namespace ParticleKit
{
// Blend factor codes passed to iDevice::SetBlendFunc.
enum eBlendFactor
{
    BLEND_ZERO = 0,
    BLEND_ONE = 1,
    BLEND_DEST_COLOR = 2,
    BLEND_SRC_ALPHA = 4,
    BLEND_INV_SRC_ALPHA = 5,
};

// States passed to iDevice::SetRenderState.
enum eRenderState
{
    // Value 1 when the layer being drawn needs alpha blending, 0 when it does not.
    RENDERSTATE_ALPHABLEND = 0,
};

// The vertex the kit writes into vertex buffers: 28 bytes. Colours are bytes R, G, B, A
// from the lowest address when the device reports IsRGBA, else B, G, R, A.
struct Vertex
{
    float x, y, z, w;
    uint8_t color[4];
    float u, v;
};
static_assert(sizeof(Vertex) == 28, "the kit's vertex is 28 bytes");

// Each quad is four vertices: top-left, top-right, bottom-right, bottom-left of the
// particle before it is turned, i.e. clockwise on a screen whose y points down.
const int VERTICES_PER_QUAD = 4;
const int INDICES_PER_QUAD = 6;
// The kit never passes more quads than this to one RenderQuads2 call.
const int MAX_QUADS_PER_CALL = 2000;

// True when the quad's corners run clockwise with y down. Quads too small for their
// float corners to keep an order (a particle shrunk to nothing) count as clockwise.
inline bool IsClockwiseQuad(const Vertex* quad)
{
    const double x0 = quad[0].x, y0 = quad[0].y;
    double area2 = 0.0, extent = 0.0;
    for (int i = 0; i < VERTICES_PER_QUAD; ++i)
    {
        const Vertex& a = quad[i];
        const Vertex& b = quad[(i + 1) % VERTICES_PER_QUAD];
        area2 += (a.x - x0) * (b.y - y0) - (b.x - x0) * (a.y - y0);
        extent = std::max(extent, std::max(std::fabs(a.x - x0), std::fabs(a.y - y0)));
    }
    const double grid = 4.0 * FLT_EPSILON * (1.0 + std::max(std::fabs(x0), std::fabs(y0)));
    return extent <= 4.0 * grid || area2 >= -8.0 * grid * extent;
}

// A texture's pixels as the kit hands them to the device. The device records the
// values; the pixels stay owned by the kit and live at least until CreateTexture returns.
struct Bitmap
{
    Bitmap(const uint8_t* data, int width, int height, int bitsPerPixel)
        : m_Data(data), m_Width(width), m_Height(height), m_BitsPerPixel(bitsPerPixel)
    {
    }
    virtual ~Bitmap() = default;

    // Rows of width pixels, packed, top row first; 4 bytes per pixel in the order IsRGBA says.
    const uint8_t* m_Data;
    int m_Width;
    int m_Height;
    int m_BitsPerPixel;
};

class iVertexBuffer2
{
public:
    virtual ~iVertexBuffer2() = default;
    // Copies length bytes from source to the buffer's start + offset; 0 on success.
    virtual int CopyBufferSubData(const void* source, int offset, int length) = 0;
};

class iIndexBuffer
{
public:
    virtual ~iIndexBuffer() = default;
    virtual bool Lock() = 0;
    virtual bool Unlock() = 0;
    // 16-bit indices, valid between Lock and Unlock.
    virtual void* GetBuffer() = 0;
};

class iTexture
{
public:
    virtual ~iTexture() = default;
};

// What the kit draws through. Results are true for success. Objects the device
// creates are owned by the kit and destroyed through their virtual destructors.
class iDevice
{
public:
    virtual ~iDevice() = default;

    virtual bool SetRenderState(int state, int value) = 0;
    virtual bool SetBlendFunc(int source, int destination) = 0;
    virtual bool CreateVertexBuffer2(std::unique_ptr<iVertexBuffer2>& out, int vertexCount, int vertexSize) = 0;
    virtual bool CreateIndexBuffer(std::unique_ptr<iIndexBuffer>& out, int indexCount) = 0;
    virtual bool CreateTexture(std::unique_ptr<iTexture>& out, const Bitmap* bitmap) = 0;
    virtual bool CreateBitmap(std::unique_ptr<Bitmap>& out, const uint8_t* data, int width, int height,
                              int bitsPerPixel) = 0;
    // 4x4 row-major; the kit's positions are already in world space, so it passes the identity.
    virtual bool SetWorldMatrix(const float* matrix) = 0;
    // A null texture draws the quads in their vertex colours alone.
    virtual bool SetTexture(int stage, iTexture* texture) = 0;
    // Draws quadCount quads from the start of the vertex buffer; the index buffer holds
    // the kit's quad indices (b, b+1, b+2, b, b+2, b+3) and firstVertex is always 0.
    virtual bool RenderQuads2(iVertexBuffer2* vertices, iIndexBuffer* indices, int firstVertex, int quadCount) = 0;
    // True when the device wants colour and pixel bytes in R, G, B, A order.
    virtual bool IsRGBA() = 0;
};
} // namespace ParticleKit
} // namespace TZ2
