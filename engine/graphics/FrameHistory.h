#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/DrawLog.h"

namespace TZ2
{
// What the frames drawn into the window were, draw by draw, so that the next
// frame can be compared with the last one shown: a frame equal to it need
// not be drawn or presented, and one that differs in a few draws needs only
// the pixels those draws cover (old and new) drawn again, where the window
// still holds the last frame. A draw is its bytes in the frame's log (its
// settings, compared as bytes, so callers fill every byte, padding included;
// the vertex and index data it reads) and the window pixels it may touch.
class FrameHistory
{
public:
    enum eVerdict
    {
        // Equal to the frame kept: nothing to draw.
        SAME,
        // Only the damage differs.
        DAMAGED,
        // To be drawn whole.
        WHOLE,
    };

    // Starts recording a frame: its draws go into the log returned, each
    // logged once; the one recorded before stays to compare with.
    DrawLog& Begin(const FrameSetup& setup);
    // One draw of the frame being recorded: its settings, the data it reads
    // (in up to two blocks) and the pixels it may touch.
    void Add(const void* settings, size_t settingsSize, const void* data, size_t dataSize, const PixelBox& touched,
             const void* moreData = nullptr, size_t moreSize = 0);
    // The frame cannot be compared (a draw reads what was not recorded): it
    // is drawn whole, and the next one too.
    void MarkIncomparable() { m_Current.log.comparable = false; }
    // The first draw covers every pixel of the viewport and replaces them:
    // no pixel depends on what the window held before the frame, so parts
    // of the frame may be drawn on their own.
    void SetCoveredByFirstDraw(bool covered) { m_Current.coveredByFirst = covered; }

    // The frame being recorded against the one kept. With partial true the
    // window holds the kept frame, so a frame that differs in a few draws is
    // DAMAGED, with damage set to at most maxBoxes boxes that cover what
    // changed, none overlapping; else it is WHOLE. A frame whose boxes would
    // cover more than wholeShare of the viewport is WHOLE too.
    eVerdict Compare(bool partial, std::vector<PixelBox>& damage, size_t maxBoxes = 4,
                     double wholeShare = 0.6) const;
    // The frame recorded becomes the one kept, if it can be compared.
    void Keep();
    // Nothing kept, nor anything recorded since the last Begin: the next
    // frame is drawn whole (the window's picture is lost or was drawn over
    // from elsewhere).
    void Forget()
    {
        m_HasKept = false;
        m_Current.log.comparable = false;
    }
    bool HasKept() const { return m_HasKept; }

    // The log of the frame being recorded.
    const DrawLog& GetCurrentLog() const { return m_Current.log; }
    const FrameSetup& GetCurrentSetup() const { return m_Current.log.setup; }
    // The pixels that draw i of the frame being recorded may touch.
    const PixelBox& GetTouched(int i) const { return m_Current.log.entries[static_cast<size_t>(i)].touched; }
    int GetDrawCount() const { return static_cast<int>(m_Current.log.entries.size()); }

private:
    struct Frame
    {
        DrawLog log;
        bool coveredByFirst = false;
    };

    static bool SameDraw(const Frame& a, size_t i, const Frame& b, size_t j);
    static void AddBox(std::vector<PixelBox>& boxes, const PixelBox& box);

    Frame m_Current;
    Frame m_Kept;
    bool m_HasKept = false;
};
} // namespace TZ2
