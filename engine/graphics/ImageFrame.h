#pragma once

#include <memory>

#include "math/Point.h"
#include "math/Rectangle.h"

namespace TZ2
{
class ImageData;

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
