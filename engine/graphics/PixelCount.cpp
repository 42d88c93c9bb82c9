/*
 * Estimates how many view pixels a slice of triangles covers, without rasterising it. The
 * constructor fixes a clip box in view pixels; Slice checks the ranges, splits the slice into
 * triangles and sums what Triangle finds of each inside that box. Overlapping triangles count each
 * time. WindowBox brings window boxes to the same unit.
 */
#include "graphics/PixelCount.h"

#include <algorithm>
#include <cmath>

#include "graphics/QuadShape.h"
#include "graphics/VertexBufferSlice.h"

namespace TZ2
{
// The scissor is kept as a pointer and read again by Covered, so it has to outlive this object.
PixelCount::PixelCount(float viewWidth, float viewHeight, const PixelBox& viewport, const PixelBox* scissor)
    : m_ViewWidth(viewWidth), m_ViewHeight(viewHeight), m_Viewport(viewport),
      m_Scissor(scissor), m_Clip{0, 0, viewWidth, viewHeight}
{
    // Within the scissor box, or else the view; in view pixels, from
    // the bottom, as the viewport maps them.
    if (m_Scissor)
    {
        const double vw = m_Viewport.right - m_Viewport.left, vh = m_Viewport.top - m_Viewport.bottom;
        // An 800 x 600 view on a 1600 x 1200 viewport at the origin gives scales of 0.5, so a
        // scissor edge at 400 becomes 200.
        const double sx = vw > 0 ? m_ViewWidth / vw : 1, sy = vh > 0 ? m_ViewHeight / vh : 1;
        m_Clip = {(m_Scissor->left - m_Viewport.left) * sx, (m_Scissor->bottom - m_Viewport.bottom) * sy,
                  (m_Scissor->right - m_Viewport.left) * sx, (m_Scissor->top - m_Viewport.bottom) * sy};
    }
}

PixelCount::Clip PixelCount::ClipOf(const PixelBox& box)
{
    return Clip{static_cast<double>(box.left), static_cast<double>(box.bottom), static_cast<double>(box.right),
                static_cast<double>(box.top)};
}

double PixelCount::WindowPixelsPerViewPixel() const
{
    const double area = static_cast<double>(m_ViewWidth) * static_cast<double>(m_ViewHeight);
    const double pixels = static_cast<double>(m_Viewport.Area());
    // The fallback of 1.0 keeps WindowBox from dividing by zero.
    return area > 0 && pixels > 0 ? pixels / area : 1.0;
}

double PixelCount::Covered() const
{
    return m_Scissor ? WindowBox(*m_Scissor) : static_cast<double>(m_ViewWidth) * static_cast<double>(m_ViewHeight);
}

double PixelCount::WindowBox(const PixelBox& box) const
{
    return static_cast<double>(box.Area()) / WindowPixelsPerViewPixel();
}

double PixelCount::Triangle(const Clip& clip, const VertexOpenGL& a, const VertexOpenGL& b, const VertexOpenGL& c) const
{
    double area = std::fabs(static_cast<double>(Cross(a, b, c))) / 2;
    if (area > 0)
    {
        // The share of the triangle's bounds inside the box, in view pixels.
        const float minX = std::min({a.x, b.x, c.x}) + 0.5f, maxX = std::max({a.x, b.x, c.x}) + 0.5f;
        // Vertex y counts from the top and the clip box from the bottom, so the largest y yields
        // the lower edge.
        const float minY = m_ViewHeight - (std::max({a.y, b.y, c.y}) + 0.5f);
        const float maxY = m_ViewHeight - (std::min({a.y, b.y, c.y}) + 0.5f);
        const double w = std::min<double>(maxX, clip.right) - std::max<double>(minX, clip.left);
        const double h = std::min<double>(maxY, clip.top) - std::max<double>(minY, clip.bottom);
        const double whole = static_cast<double>(maxX - minX) * (maxY - minY);
        // Treats the area as spread evenly over the bounds: 5000 pixels with half the bounds
        // inside count as 2500. w and h are tested separately because two negative sides would
        // multiply to a positive share.
        area = w > 0 && h > 0 && whole > 0 ? area * std::min(1.0, w * h / whole) : 0;
    }
    // Keeps one non-finite vertex from spoiling the whole sum.
    return std::isfinite(area) ? area : 0;
}

double PixelCount::Slice(const VertexBufferSlice& slice, const VertexOpenGL* v, int vertexCapacity,
                         const uint16_t* indices, long long indexCapacity) const
{
    if (!v || slice.m_VertexStart < 0 || slice.m_VertexCount <= 0 ||
        static_cast<long long>(slice.m_VertexStart) + slice.m_VertexCount > vertexCapacity)
        return 0;
    double pixels = 0;
    const int start = slice.m_VertexStart;
    const int end = start + slice.m_VertexCount;
    switch (slice.m_Primitive)
    {
    case VertexBufferSlice::PRIMITIVE_LIST:
        if (!indices || slice.m_IndexStart < 0 ||
            static_cast<long long>(slice.m_IndexStart) + slice.m_IndexCount > indexCapacity)
            return 0;
        // Indices address the whole vertex buffer, so they are tested against its capacity and not
        // the slice's vertex range. One or two leftover indices are ignored.
        for (int i = slice.m_IndexStart; i + 2 < slice.m_IndexStart + slice.m_IndexCount; i += 3)
            if (indices[i] < vertexCapacity && indices[i + 1] < vertexCapacity && indices[i + 2] < vertexCapacity)
                pixels += Triangle(m_Clip, v[indices[i]], v[indices[i + 1]], v[indices[i + 2]]);
        break;
    case VertexBufferSlice::PRIMITIVE_STRIP:
        // Winding alternates along a strip, which does not matter because Triangle takes the
        // absolute area.
        for (int i = start; i + 2 < end; ++i)
            pixels += Triangle(m_Clip, v[i], v[i + 1], v[i + 2]);
        break;
    case VertexBufferSlice::PRIMITIVE_FAN:
        for (int i = start + 1; i + 1 < end; ++i)
            pixels += Triangle(m_Clip, v[start], v[i], v[i + 1]);
        break;
    default:
        break;
    }
    return pixels;
}
} // namespace TZ2
