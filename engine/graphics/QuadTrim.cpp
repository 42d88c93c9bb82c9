#include "graphics/QuadTrim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/QuadShape.h"
#include "graphics/SliceLog.h"

namespace TZ2
{
namespace
{
bool IsWholeFloat(float value) { return std::isfinite(value) && std::floor(value) == value; }

// A quad's corners along one axis as the renderer trims it: the pixel edges
// lo and hi (vertex coordinate plus a half, whole) and the texel coordinate
// at lo, with texels running along (step 1) or against (step -1) the pixels.
struct QuadAxis
{
    float lo, hi, texelAtLo;
    int step;
};

// The axis of a quad whose corners 0 and 2 are opposite, in position p and
// texel coordinate t, if it maps whole texels one to one onto whole pixels.
bool GetQuadAxis(const VertexOpenGL* q, float VertexOpenGL::*p, float VertexOpenGL::*t, QuadAxis& axis)
{
    const float p0 = q[0].*p + 0.5f, p2 = q[2].*p + 0.5f;
    const float t0 = q[0].*t, t2 = q[2].*t;
    if (!IsWholeFloat(p0) || !IsWholeFloat(p2) || !IsWholeFloat(t0) || !IsWholeFloat(t2) || p0 == p2)
        return false;
    const float dp = p2 - p0, dt = t2 - t0;
    if (dt != dp && dt != -dp)
        return false;
    axis.step = dt == dp ? 1 : -1;
    axis.lo = std::min(p0, p2);
    axis.hi = std::max(p0, p2);
    axis.texelAtLo = p0 < p2 ? t0 : t2;
    // Every corner on one of the two edges, with the texel that edge has.
    for (int k = 0; k < 4; ++k)
    {
        const float pk = q[k].*p + 0.5f;
        if (!(pk == axis.lo || pk == axis.hi) || q[k].*t != axis.texelAtLo + axis.step * (pk - axis.lo))
            return false;
    }
    return true;
}

// Cuts the axis down to the pixels whose nearest texel lies in [from, to);
// false when none does.
bool TrimQuadAxis(QuadAxis& axis, float from, float to)
{
    // Pixel i (from lo) samples texel texelAtLo + i along, or texelAtLo - 1 - i against.
    float first, last;
    if (axis.step > 0)
    {
        first = from - axis.texelAtLo;
        last = to - axis.texelAtLo;
    }
    else
    {
        first = axis.texelAtLo - to;
        last = axis.texelAtLo - from;
    }
    const float lo = std::max(axis.lo, axis.lo + first), hi = std::min(axis.hi, axis.lo + last);
    if (!(hi > lo))
        return false;
    axis.texelAtLo += axis.step * (lo - axis.lo);
    axis.lo = lo;
    axis.hi = hi;
    return true;
}
} // namespace

bool TrimQuads(const uint16_t* indices, int count, const VertexOpenGL* vertices, int vertexCapacity, float textureWidth,
               float textureHeight, const NarrowTexels& narrow, std::vector<VertexOpenGL>& out)
{
    out.clear();
    bool trimmed = false;
    int i = 0;
    while (i < count)
    {
        const int s = indices[i];
        if (!IsQuadAt(indices, i, count, vertexCapacity))
        {
            for (int k = 0; k < 3; ++k)
            {
                if (indices[i + k] >= vertexCapacity)
                    return false;
                out.push_back(vertices[indices[i + k]]);
            }
            i += 3;
            continue;
        }
        const VertexOpenGL* q = vertices + s;
        QuadAxis x, y;
        // An axis-aligned rectangle with corners 0 and 2 opposite, one colour
        // (nothing to interpolate), a mapping of whole texels onto whole
        // pixels, and texels inside the texture (no clamping to its edge).
        bool cut = IsAxisAlignedRectangle(q) && std::memcmp(&q[0].r, &q[1].r, 4 * sizeof(float)) == 0 &&
                   std::memcmp(&q[0].r, &q[2].r, 4 * sizeof(float)) == 0 &&
                   std::memcmp(&q[0].r, &q[3].r, 4 * sizeof(float)) == 0 &&
                   GetQuadAxis(q, &VertexOpenGL::x, &VertexOpenGL::u, x) &&
                   GetQuadAxis(q, &VertexOpenGL::y, &VertexOpenGL::v, y);
        int left = 0, top = 0, right = 0, bottom = 0;
        if (cut)
        {
            const float u0 = x.texelAtLo, u1 = x.texelAtLo + x.step * (x.hi - x.lo);
            const float v0 = y.texelAtLo, v1 = y.texelAtLo + y.step * (y.hi - y.lo);
            cut = std::min(u0, u1) >= 0 && std::max(u0, u1) <= textureWidth && std::min(v0, v1) >= 0 &&
                  std::max(v0, v1) <= textureHeight;
            left = static_cast<int>(std::min(u0, u1));
            right = static_cast<int>(std::max(u0, u1));
            top = static_cast<int>(std::min(v0, v1));
            bottom = static_cast<int>(std::max(v0, v1));
            cut = cut && narrow(left, top, right, bottom);
        }
        if (!cut)
        {
            for (int k = 0; k < 6; ++k)
                out.push_back(vertices[indices[i + k]]);
            i += 6;
            continue;
        }
        const QuadAxis wholeX = x, wholeY = y;
        i += 6;
        if (!TrimQuadAxis(x, static_cast<float>(left), static_cast<float>(right)) ||
            !TrimQuadAxis(y, static_cast<float>(top), static_cast<float>(bottom)))
        {
            // Nothing visible: no pixel would change.
            trimmed = true;
            continue;
        }
        trimmed |= x.lo != wholeX.lo || x.hi != wholeX.hi || y.lo != wholeY.lo || y.hi != wholeY.hi;
        // The same corners in the same order, moved onto the cut edges.
        VertexOpenGL corners[4];
        for (int k = 0; k < 4; ++k)
        {
            corners[k] = q[k];
            const bool atLeft = q[k].x + 0.5f == wholeX.lo, atTop = q[k].y + 0.5f == wholeY.lo;
            const float px = atLeft ? x.lo : x.hi, py = atTop ? y.lo : y.hi;
            corners[k].x = px - 0.5f;
            corners[k].y = py - 0.5f;
            corners[k].u = x.texelAtLo + x.step * (px - x.lo);
            corners[k].v = y.texelAtLo + y.step * (py - y.lo);
        }
        for (int k : {0, 1, 2, 0, 2, 3})
            out.push_back(corners[k]);
    }
    return trimmed;
}

bool VisibleQuadBox(const VertexOpenGL* q, int textureWidth, int textureHeight, int viewHeight, const PixelBox& clip,
                    const NarrowTexels& narrow, PixelBox& box, double& area)
{
    // A linear sample reaches the texels either side of its point: beyond
    // half a texel outside the visible ones it weighs only texels of alpha 0.
    // One more texel, and a pixel more on each side, for rounding. A visible
    // texel on the texture's edge reaches on without end, as sampling clamps there.
    const double reach = 1.5;
    // The pixels (window columns, engine rows from the top) whose centres
    // map into the band, along one axis of the quad: corners a and b at
    // pixel coordinates pa and pb with texel coordinates ta and tb.
    auto band = [](double pa, double pb, double ta, double tb, double from, double to, int& lo, int& hi) {
        double p0 = pa + (from - ta) * (pb - pa) / (tb - ta), p1 = pa + (to - ta) * (pb - pa) / (tb - ta);
        if (p0 > p1)
            std::swap(p0, p1);
        p0 = std::max(p0, std::min(pa, pb));
        p1 = std::min(p1, std::max(pa, pb));
        lo = static_cast<int>(std::floor(std::max(p0, -FAR_AWAY))) - 1;
        hi = static_cast<int>(std::ceil(std::min(p1, FAR_AWAY))) + 1;
    };
    // An axis-aligned rectangle with corners 0 and 2 opposite, texels along its axes.
    const bool rectangle =
        IsAxisAlignedRectangle(q, true) && q[0].x != q[2].x && q[0].y != q[2].y && q[0].u != q[2].u && q[0].v != q[2].v;
    if (!rectangle || !std::isfinite(q[0].x + q[0].y + q[2].x + q[2].y + q[0].u + q[0].v + q[2].u + q[2].v))
        return false;
    // Window columns and engine rows: vertex coordinates plus a half.
    const double x0 = q[0].x + 0.5, x2 = q[2].x + 0.5, y0 = q[0].y + 0.5, y2 = q[2].y + 0.5;
    // The texels that the quad's samples may reach.
    int left = static_cast<int>(std::floor(std::min(q[0].u, q[2].u) - 1.0));
    int right = static_cast<int>(std::ceil(std::max(q[0].u, q[2].u) + 1.0));
    int top = static_cast<int>(std::floor(std::min(q[0].v, q[2].v) - 1.0));
    int bottom = static_cast<int>(std::ceil(std::max(q[0].v, q[2].v) + 1.0));
    if (!narrow(left, top, right, bottom))
        return false;
    const double uFrom = left > 0 ? left - reach : -FAR_AWAY;
    const double uTo = right < textureWidth ? right + reach : FAR_AWAY;
    const double vFrom = top > 0 ? top - reach : -FAR_AWAY;
    const double vTo = bottom < textureHeight ? bottom + reach : FAR_AWAY;
    int columnFrom = 0, columnTo = 0, rowFrom = 0, rowTo = 0;
    box = PixelBox();
    if (right > left && bottom > top)
    {
        band(x0, x2, q[0].u, q[2].u, uFrom, uTo, columnFrom, columnTo);
        band(y0, y2, q[0].v, q[2].v, vFrom, vTo, rowFrom, rowTo);
        box = PixelBox{columnFrom, viewHeight - rowTo, columnTo, viewHeight - rowFrom}.Intersection(clip);
    }
    area = std::fabs((x2 - x0) * (y2 - y0));
    return true;
}
bool VisibleTexelsMemo::Narrow(const void* texture, uint64_t version, const NarrowTexels& narrow, int& left, int& top,
                               int& right, int& bottom)
{
    if (m_Texture == texture && m_Version == version && m_In[0] == left && m_In[1] == top && m_In[2] == right &&
        m_In[3] == bottom)
    {
        left = m_Out[0];
        top = m_Out[1];
        right = m_Out[2];
        bottom = m_Out[3];
        return true;
    }
    const int in[4] = {left, top, right, bottom};
    if (!narrow(left, top, right, bottom))
        return false;
    m_Texture = texture;
    m_Version = version;
    std::copy(in, in + 4, m_In);
    const int out[4] = {left, top, right, bottom};
    std::copy(out, out + 4, m_Out);
    return true;
}
} // namespace TZ2
