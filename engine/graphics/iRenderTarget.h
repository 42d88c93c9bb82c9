#pragma once

#include <memory>

namespace TZ2
{
class Graphics;

// Anything drawing can go to: the window's frame buffer or an image. A full
// fill covers the rectangle from minus the origin with the target's size.
class iRenderTarget
{
public:
    iRenderTarget(int width, int height) : m_Width(width), m_Height(height), m_OriginX(0), m_OriginY(0) {}
    virtual ~iRenderTarget() = default;

    // Around the slices drawn into the target.
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual void ReleaseResources() = 0;
    virtual void RestoreTarget() {}
    virtual bool IsRenderTargetValid() const { return true; }
    // A new drawing context bound to this target.
    virtual std::shared_ptr<Graphics> CreateGraphics() = 0;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetOriginX() const { return m_OriginX; }
    int GetOriginY() const { return m_OriginY; }
    void SetOrigin(int x, int y)
    {
        m_OriginX = x;
        m_OriginY = y;
    }
    // The picture's size when the target is image data, else the target's size.
    int GetImageWidth() const;
    int GetImageHeight() const;

protected:
    int m_Width;
    int m_Height;
    int m_OriginX;
    int m_OriginY;
};
} // namespace TZ2
