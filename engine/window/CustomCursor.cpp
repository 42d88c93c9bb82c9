/*
 * Steps an animated cursor through its image's frames by accumulated time; GameWindow calls Update
 * while the cursor is shown and Rewind when it is selected.
 */
#include "window/CustomCursor.h"

#include "graphics/Image.h"
#include "graphics/ImageFrame.h"

namespace TZ2
{
CustomCursor::CustomCursor(std::shared_ptr<Image> image, const Point_t<int>& hotSpot, int frameTimeMs)
    : m_Image(std::move(image)), m_HotSpot(hotSpot), m_FrameTime(frameTimeMs), m_Elapsed(0), m_Frame(0)
{
}

bool CustomCursor::Update(int elapsedMs)
{
    if (m_FrameTime < 1)
        return false;
    m_Elapsed += elapsedMs;
    const int frameCount = m_Image ? m_Image->GetFrameCount() : 0;
    bool changed = false;
    // With a frame time of 100 and 30 already accumulated, 250 ms advances two frames and leaves
    // 80 for the next call.
    while (m_Elapsed >= m_FrameTime)
    {
        m_Elapsed -= m_FrameTime;
        if (++m_Frame >= frameCount)
            m_Frame = 0;
        changed = true;
    }
    return changed;
}

std::shared_ptr<ImageFrame> CustomCursor::GetFrame() const
{
    if (!m_Image)
        return std::shared_ptr<ImageFrame>();
    return m_Image->GetFrame(m_Frame);
}

void CustomCursor::Rewind()
{
    m_Elapsed = 0;
    m_Frame = 0;
}
} // namespace TZ2
