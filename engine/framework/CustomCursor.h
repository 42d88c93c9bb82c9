#pragma once

#include <memory>

#include "core/TZVector.h"
#include "graphics/ImageFrame.h"
#include "math/Point.h"

namespace TZ2
{
class Image;

// An animated image cursor. Until images exist, its frames are handed to it
// directly; the image is only kept.
class CustomCursor
{
public:
    CustomCursor(std::shared_ptr<Image> image, const Point_t<int>& hotSpot, int frameTimeMs)
        : m_Image(std::move(image)), m_HotSpot(hotSpot), m_FrameTime(frameTimeMs), m_Elapsed(0), m_Frame(0)
    {
    }

    void SetFrames(const TZVector<std::shared_ptr<ImageFrame>>& frames) { m_Frames = frames; }

    // Advances by the elapsed time; true when the current frame changed.
    bool Update(int elapsedMs)
    {
        if (m_FrameTime < 1)
            return false;
        m_Elapsed += elapsedMs;
        bool changed = false;
        while (m_Elapsed >= m_FrameTime)
        {
            m_Elapsed -= m_FrameTime;
            if (++m_Frame >= m_Frames.size())
                m_Frame = 0;
            changed = true;
        }
        return changed;
    }

    // The current frame; null when the index is beyond the frames.
    std::shared_ptr<ImageFrame> GetFrame() const
    {
        if (m_Frame < 0 || m_Frame >= m_Frames.size())
            return std::shared_ptr<ImageFrame>();
        return m_Frames[m_Frame];
    }

    void Rewind()
    {
        m_Elapsed = 0;
        m_Frame = 0;
    }

    const Point_t<int>& GetHotSpot() const { return m_HotSpot; }
    int GetFrameIndex() const { return m_Frame; }

private:
    std::shared_ptr<Image> m_Image;
    TZVector<std::shared_ptr<ImageFrame>> m_Frames;
    Point_t<int> m_HotSpot;
    int m_FrameTime;
    int m_Elapsed;
    int m_Frame;
};
} // namespace TZ2
