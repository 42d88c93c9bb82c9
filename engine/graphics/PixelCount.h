#pragma once

#include <cstdint>

#include "graphics/FrameHistory.h"
#include "graphics/VertexOpenGL.h"

namespace TZ2
{
class VertexBufferSlice;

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

// The pixels a scene's draws cover, counted in the view's pixels whatever
// the picture's scale (the unit the benchmarks report): triangles by their
// area within the scissor box or the view, boxes of window pixels by the
// view pixels they hold.
class PixelCount
{
public:
    // The view's size, where it lies in the window's pixels, and the scissor box in force (null for none).
    PixelCount(float viewWidth, float viewHeight, const PixelBox& viewport, const PixelBox* scissor);

    // Where triangles are counted, in the view's pixels from the bottom.
    struct Clip
    {
        double left, bottom, right, top;
    };
    const Clip& GetClip() const { return m_Clip; }
    // A box given in the view's pixels from the bottom.
    static Clip ClipOf(const PixelBox& box);

    // How many window pixels a pixel of the view covers.
    double WindowPixelsPerViewPixel() const;
    // What covering the scissor box (or, without one, the whole view) counts.
    double Covered() const;
    // A box of window pixels.
    double WindowBox(const PixelBox& box) const;
    // A triangle: its area, times the share of its bounds inside the clip.
    double Triangle(const Clip& clip, const VertexOpenGL& a, const VertexOpenGL& b, const VertexOpenGL& c) const;
    // The triangles a slice draws from the vertex array and the indices, within the clip.
    double Slice(const VertexBufferSlice& slice, const VertexOpenGL* vertices, int vertexCapacity,
                 const uint16_t* indices, long long indexCapacity) const;

private:
    float m_ViewWidth;
    float m_ViewHeight;
    PixelBox m_Viewport;
    const PixelBox* m_Scissor;
    Clip m_Clip;
};
} // namespace TZ2
