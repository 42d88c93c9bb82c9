/*
 * Computes a frame's texture rectangle once, at construction, from its pixel rectangle and the
 * texture size; the span tests then read only that stored result.
 */
#include "graphics/ImageFrame.h"

#include <cmath>

#include "graphics/ImageData.h"

namespace TZ2
{
namespace
{
// A 64 x 32 rectangle at (32, 0) of a 128 x 64 texture gives (0.25, 0, 0.5, 0.5). Missing data or
// an empty texture gives a default rectangle instead of a division by zero.
Rectangle_t<float> TextureRectOf(const ImageData* data, const Rectangle_t<int>& r)
{
    if (!data || data->GetTextureWidth() <= 0 || data->GetTextureHeight() <= 0)
        return Rectangle_t<float>();
    const float tw = static_cast<float>(data->GetTextureWidth());
    const float th = static_cast<float>(data->GetTextureHeight());
    return Rectangle_t<float>(r.x / tw, r.y / th, r.width / tw, r.height / th);
}

Rectangle_t<int> WholePicture(const ImageData* data)
{
    return data ? Rectangle_t<int>(0, 0, data->GetImageWidth(), data->GetImageHeight()) : Rectangle_t<int>();
}

const float SPAN_TOLERANCE = 0.001f;
} // namespace

ImageFrame::ImageFrame(std::shared_ptr<ImageData> data)
    : ImageFrame(data, WholePicture(data.get()), Point_t<float>(0, 0))
{
}

// The texture rectangle is taken from m_ImageData, which is declared and so initialised first; by
// then the parameter has been moved from.
ImageFrame::ImageFrame(std::shared_ptr<ImageData> data, const Rectangle_t<int>& rect, const Point_t<float>& offset)
    : m_ImageData(std::move(data)), m_TextureRect(TextureRectOf(m_ImageData.get(), rect)), m_X(rect.x), m_Y(rect.y),
      m_Width(rect.width), m_Height(rect.height), m_DrawOffsetX(offset.x), m_DrawOffsetY(offset.y)
{
}

ImageFrame::~ImageFrame() = default;

bool ImageFrame::SpansWholeBufferWidth() const
{
    return std::fabs(m_TextureRect.x) <= SPAN_TOLERANCE && std::fabs(m_TextureRect.width - 1) <= SPAN_TOLERANCE;
}

bool ImageFrame::SpansWholeBufferHeight() const
{
    return std::fabs(m_TextureRect.y) <= SPAN_TOLERANCE && std::fabs(m_TextureRect.height - 1) <= SPAN_TOLERANCE;
}
} // namespace TZ2
