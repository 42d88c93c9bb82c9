#pragma once

#include <cstdint>

#include "graphics/PixelBox.h"
#include "graphics/VertexOpenGL.h"

namespace TZ2
{
class VertexBufferSlice;

// The pixels a scene's draws cover, counted in view pixels whatever
// the picture's scale (the unit the benchmarks report): triangles by their
// area within the scissor box or the view, boxes of window pixels by the
// view pixels they hold.
class PixelCount
{
public:
    // The view's size, where it lies in the window's pixels, and the scissor box in force (null for none).
    PixelCount(float viewWidth, float viewHeight, const PixelBox& viewport, const PixelBox* scissor);

    // Where triangles are counted, in view pixels from the bottom.
    struct Clip
    {
        double left, bottom, right, top;
    };
    const Clip& GetClip() const { return m_Clip; }
    // A box given in view pixels from the bottom.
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
