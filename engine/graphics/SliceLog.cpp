#include "graphics/SliceLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/QuadShape.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBufferSlice.h"

namespace TZ2
{
namespace
{
// Window pixels that a vertex's rasterising may reach beyond its position
// at the game's own size: rounding of the mapping, and the width of a line.
const int TOUCH_MARGIN = 2;

struct Extent
{
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;

    void Add(float x, float y)
    {
        if (!any)
        {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// The window pixels an extent in engine coordinates (after the half-pixel
// shift of quads) may touch, within the viewport.
PixelBox TouchedBox(const Extent& e, const FrameSetup& setup, const PixelBox& view)
{
    if (!e.any)
        return PixelBox();
    if (!std::isfinite(e.minX) || !std::isfinite(e.minY) || !std::isfinite(e.maxX) || !std::isfinite(e.maxY) ||
        setup.viewWidth <= 0 || setup.viewHeight <= 0)
        return view;
    const double sx = setup.viewport[2] / static_cast<double>(setup.viewWidth);
    const double sy = setup.viewport[3] / static_cast<double>(setup.viewHeight);
    auto clamp = [](double v) { return std::max(-FAR_AWAY, std::min(FAR_AWAY, v)); };
    const double left = clamp(setup.viewport[0] + (e.minX + 0.5) * sx);
    const double right = clamp(setup.viewport[0] + (e.maxX + 0.5) * sx);
    const double bottom = clamp(setup.viewport[1] + (setup.viewHeight - (e.maxY + 0.5)) * sy);
    const double top = clamp(setup.viewport[1] + (setup.viewHeight - (e.minY + 0.5)) * sy);
    // A scaled picture's view pixel spans more window pixels, and the linear
    // filter reaches a texel further: the margin grows by the scale's reach
    // beyond the first window pixel.
    const int marginX = TOUCH_MARGIN + std::max(0, static_cast<int>(std::ceil(std::min(sx, FAR_AWAY))) - 1);
    const int marginY = TOUCH_MARGIN + std::max(0, static_cast<int>(std::ceil(std::min(sy, FAR_AWAY))) - 1);
    const PixelBox box{static_cast<int>(std::floor(left)) - marginX, static_cast<int>(std::floor(bottom)) - marginY,
                       static_cast<int>(std::ceil(right)) + marginX, static_cast<int>(std::ceil(top)) + marginY};
    return box.Intersection(view);
}

// View pixels beyond a draw's vertices that its pixels may reach once
// scaled into the window (rounding, linear sampling's bleed, a line's width).
const float DRAW_AREA_MARGIN = 2.0f;
} // namespace

bool IsDrawable(const VertexBufferSlice& slice, int vertexCapacity)
{
    return (slice.m_Kind == VertexBufferSlice::KIND_TRIANGLES || slice.m_Kind == VertexBufferSlice::KIND_LINES) &&
           slice.m_VertexStart >= 0 && slice.m_VertexCount >= 0 &&
           static_cast<long long>(slice.m_VertexStart) + slice.m_VertexCount <= vertexCapacity;
}

DrawRecord MakeDrawRecord(const VertexBufferSlice& slice, int vertexCapacity, const SliceTexture& texture,
                          bool& drawable)
{
    DrawRecord record;
    std::memset(&record, 0, sizeof(record));
    record.kind = slice.m_Kind;
    record.primitive = slice.m_Primitive;
    drawable = false;
    if (slice.m_Kind == VertexBufferSlice::KIND_CLEAR)
    {
        record.clearColor[0] = slice.m_ClearColor.r;
        record.clearColor[1] = slice.m_ClearColor.g;
        record.clearColor[2] = slice.m_ClearColor.b;
        record.clearColor[3] = slice.m_ClearColor.a;
        return record;
    }
    record.blendMode = slice.m_BlendMode;
    record.alphaBlend = slice.m_AlphaBlend ? 1 : 0;
    record.nearestSampling = slice.m_NearestSampling ? 1 : 0;
    record.blendOnlyIfTranslucent = slice.m_BlendOnlyIfTranslucent ? 1 : 0;
    record.vertexCount = slice.m_VertexCount;
    record.indexCount = slice.m_IndexCount;
    drawable = IsDrawable(slice, vertexCapacity);
    if (drawable && slice.m_Kind == VertexBufferSlice::KIND_TRIANGLES)
    {
        record.texture = texture.texture;
        record.textureVersion = texture.version;
        record.maskOnly = texture.maskOnly ? 1 : 0;
    }
    return record;
}

bool CoversSize(const VertexBufferSlice& slice, const SliceArrays& arrays, bool unblended, float width, float height,
                float from)
{
    // One quad as Graphics writes it: four corners, two front-facing triangles.
    if (slice.m_Kind != VertexBufferSlice::KIND_TRIANGLES || slice.m_Primitive != VertexBufferSlice::PRIMITIVE_LIST ||
        slice.m_VertexCount != 4 || slice.m_IndexCount != 6 || slice.m_VertexStart < 0 ||
        slice.m_VertexStart + 4 > arrays.vertexCapacity || !arrays.indices || slice.m_IndexStart < 0 ||
        slice.m_IndexStart + 6 > arrays.indexCapacity)
        return false;
    if (!unblended)
        return false;
    const uint16_t* indices = arrays.indices + slice.m_IndexStart;
    if (indices[0] != slice.m_VertexStart || !IsQuadAt(indices, 0, 6, arrays.vertexCapacity))
        return false;
    const VertexOpenGL* v = arrays.vertices + slice.m_VertexStart;
    // An axis-aligned rectangle with corners 0 and 2 opposite.
    const bool rectangle = IsAxisAlignedRectangle(v) && v[0].x != v[2].x && v[0].y != v[2].y;
    if (!rectangle || !(Cross(v[0], v[1], v[2]) > 0) || !(Cross(v[0], v[2], v[3]) > 0))
        return false;
    // Pixel centres lie on whole vertex coordinates, 0 to the size less one.
    const float left = std::min(v[0].x, v[2].x), right = std::max(v[0].x, v[2].x);
    const float top = std::min(v[0].y, v[2].y), bottom = std::max(v[0].y, v[2].y);
    return left < from && top < from && right > width - 1 && bottom > height - 1;
}

void LogSlice(const VertexBufferSlice& slice, const DrawRecord& record, bool drawable, const SliceArrays& arrays,
              DrawLog& log)
{
    const float far = static_cast<float>(FAR_AWAY);
    log.Append(&record, sizeof(record));
    if (slice.m_Kind == VertexBufferSlice::KIND_CLEAR)
    {
        // It reaches every pixel: overlaps every draw.
        log.Close(-far, -far, far, far, log.setup.View(), true);
        return;
    }
    // Drawn as nothing.
    auto nothing = [&log]() { log.Close(0, 0, 0, 0); };
    if (!drawable)
    {
        nothing();
        return;
    }
    Extent extent;
    bool everywhere = false;
    if (slice.m_Kind == VertexBufferSlice::KIND_LINES)
    {
        if (!arrays.rawVertices)
        {
            nothing();
            return;
        }
        const Vertex* first = arrays.rawVertices + slice.m_VertexStart;
        log.Append(first, sizeof(Vertex) * static_cast<size_t>(slice.m_VertexCount));
        for (int i = 0; i < slice.m_VertexCount; ++i)
            extent.Add(first[i].x, first[i].y);
    }
    else
    {
        const bool list = slice.m_Primitive == VertexBufferSlice::PRIMITIVE_LIST;
        if (list && (!arrays.indices || slice.m_IndexStart < 0 || slice.m_IndexCount < 0 ||
                     static_cast<long long>(slice.m_IndexStart) + slice.m_IndexCount > arrays.indexCapacity))
        {
            nothing();
            return;
        }
        const VertexOpenGL* first = arrays.vertices + slice.m_VertexStart;
        log.Append(first, sizeof(VertexOpenGL) * static_cast<size_t>(slice.m_VertexCount));
        for (int i = 0; i < slice.m_VertexCount; ++i)
            extent.Add(first[i].x, first[i].y);
        if (list)
        {
            unsigned char* to = log.Extend(sizeof(uint16_t) * static_cast<size_t>(slice.m_IndexCount));
            const uint16_t* from = arrays.indices + slice.m_IndexStart;
            for (int i = 0; i < slice.m_IndexCount; ++i)
            {
                const int index = from[i] - slice.m_VertexStart;
                // A vertex outside the slice is not logged with it.
                everywhere |= index < 0 || index >= slice.m_VertexCount;
                const uint16_t relative = static_cast<uint16_t>(index);
                std::memcpy(to + sizeof(uint16_t) * static_cast<size_t>(i), &relative, sizeof(relative));
            }
            if (everywhere)
                log.comparable = false;
        }
    }
    const PixelBox touched = TouchedBox(extent, log.setup, log.setup.View());
    if (!extent.any)
        log.Close(0, 0, 0, 0, touched);
    else if (everywhere || !std::isfinite(extent.minX) || !std::isfinite(extent.minY) ||
             !std::isfinite(extent.maxX) || !std::isfinite(extent.maxY))
        log.Close(-far, -far, far, far, touched);
    else
        log.Close(extent.minX - DRAW_AREA_MARGIN, extent.minY - DRAW_AREA_MARGIN, extent.maxX + DRAW_AREA_MARGIN,
                  extent.maxY + DRAW_AREA_MARGIN, touched);
}

FrameCovers LogWindowFrame(const TZVector<VertexBufferSlice>& slices, int count, const SliceArrays& arrays,
                           const std::function<SliceFacts(const VertexBufferSlice&)>& facts, DrawLog& log)
{
    const FrameSetup& setup = log.setup;
    // In a scaled picture the window's pixel centres lie anywhere up to half
    // a pixel of the view beyond its outer pixels' centres: the cover must
    // reach (almost) that far, to its outer pixels' edges.
    const float beyond = setup.FillsWindow() ? 0.0f : 0.49f;
    FrameCovers covers;
    for (int i = 0; i < count && i < slices.size(); ++i)
    {
        const VertexBufferSlice& slice = slices[i];
        const SliceFacts given = facts(slice);
        bool drawable = false;
        const DrawRecord record = MakeDrawRecord(slice, arrays.vertexCapacity, given.texture, drawable);
        LogSlice(slice, record, drawable, arrays, log);
        if (slice.m_Kind == VertexBufferSlice::KIND_CLEAR)
        {
            covers.coveredByFirst |= i == 0;
            continue;
        }
        if (i == 0)
            covers.coveredByFirst = CoversSize(slice, arrays, given.unblended, setup.viewWidth, setup.viewHeight);
        if (CoversSize(slice, arrays, given.unblended, setup.viewWidth + beyond, setup.viewHeight + beyond, -beyond))
            covers.cover = i;
    }
    return covers;
}
} // namespace TZ2
