#pragma once

#include <cstddef>
#include <memory>

#include "graphics/ImageData.h"
#include "math/Point.h"
#include "math/Rectangle.h"

namespace TZ2
{
// A rectangle of an image data with a draw offset: one animation frame, one
// glyph cell, one tile. The texture rectangle is the pixel rectangle in units
// of the texture size.
class ImageFrame
{
public:
    // The whole picture.
    explicit ImageFrame(std::shared_ptr<ImageData> data);
    ImageFrame(std::shared_ptr<ImageData> data, const Rectangle_t<int>& rect, const Point_t<float>& offset);
    virtual ~ImageFrame();

    // Whether the frame covers the texture from edge to edge, within 0.001.
    bool SpansWholeBufferWidth() const;
    bool SpansWholeBufferHeight() const;

    const std::shared_ptr<ImageData>& GetImageData() const { return m_ImageData; }
    const Rectangle_t<float>& GetTextureRect() const { return m_TextureRect; }
    int GetX() const { return m_X; }
    int GetY() const { return m_Y; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    float GetDrawOffsetX() const { return m_DrawOffsetX; }
    float GetDrawOffsetY() const { return m_DrawOffsetY; }
    void SetDrawOffset(float x, float y)
    {
        m_DrawOffsetX = x;
        m_DrawOffsetY = y;
    }

    // The address of pixel (x, y), relative to the frame's rectangle, in its
    // image data's buffer; null without data or buffer. Not clipped.
    template <class T>
    T* GetPixelData(int x, int y) const
    {
        unsigned char* base = m_ImageData ? reinterpret_cast<unsigned char*>(m_ImageData->GetPixelData()) : nullptr;
        if (!base)
            return nullptr;
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(y + m_Y) * m_ImageData->GetPitch() +
                                      static_cast<std::ptrdiff_t>(x + m_X) * 4;
        return reinterpret_cast<T*>(base + offset);
    }

private:
    std::shared_ptr<ImageData> m_ImageData;
    Rectangle_t<float> m_TextureRect;
    int m_X;
    int m_Y;
    int m_Width;
    int m_Height;
    float m_DrawOffsetX;
    float m_DrawOffsetY;
};
} // namespace TZ2
