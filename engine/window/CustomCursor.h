#pragma once

#include <memory>

#include "math/Point.h"

namespace TZ2
{
class Image;
class ImageFrame;

// An animated image cursor, shown by the window for cursor types of 1000 and
// above. A frame time below 1 makes it a still cursor.
class CustomCursor
{
public:
    CustomCursor(std::shared_ptr<Image> image, const Point_t<int>& hotSpot, int frameTimeMs);

    // Advances by the elapsed time, several frames at once when due; true when
    // the current frame changed.
    bool Update(int elapsedMs);

    // The current frame; null without an image or beyond its frames.
    std::shared_ptr<ImageFrame> GetFrame() const;

    // Back to the first frame with nothing accumulated.
    void Rewind();

    const std::shared_ptr<Image>& GetImage() const { return m_Image; }
    const Point_t<int>& GetHotSpot() const { return m_HotSpot; }
    int GetFrameTime() const { return m_FrameTime; }
    int GetElapsed() const { return m_Elapsed; }
    int GetFrameIndex() const { return m_Frame; }

private:
    std::shared_ptr<Image> m_Image;
    Point_t<int> m_HotSpot;
    int m_FrameTime;
    int m_Elapsed;
    int m_Frame;
};
} // namespace TZ2
