#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TZ2
{
// A window frame's draws as bytes (settings, vertices, indices) with the
// area each may touch in engine coordinates, so that draws can be compared
// with those of other frames.
struct DrawLog
{
    struct Entry
    {
        uint64_t hash;
        size_t offset;
        size_t size;
        float minX, minY, maxX, maxY;

        // Whether the areas the two draws may touch overlap.
        bool Overlaps(const Entry& o) const { return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY; }
    };
    std::vector<Entry> entries;
    std::vector<unsigned char> bytes;

    void Clear()
    {
        entries.clear();
        bytes.clear();
        m_Open = 0;
    }
    // Bytes of the draw being logged.
    void Append(const void* data, size_t size);
    // The draw being logged ends, with the area it may touch.
    void Close(float minX, float minY, float maxX, float maxY);
    bool Same(size_t i, const DrawLog& other, size_t j) const;
    void CopyFrom(const DrawLog& other, size_t j);

private:
    size_t m_Open = 0;
};

// The backdrop's choice, frame by frame: the draws of a window frame that
// stayed the same from frame to frame, from its last opaque draw over the
// whole view (its cover) on, and that no other draw between them overlaps,
// composed once into one opaque picture. Drawn first in their place, it
// puts the same pixels into the view as they would.
class BackdropPlan
{
public:
    enum eChoice
    {
        // Every draw drawn as it is.
        NONE,
        // The backdrop composed before stands in for the draws held.
        KEPT,
        // A backdrop of the draws held is to be composed now.
        COMPOSED,
    };

    // Frames a draw stays the same before it goes into the backdrop (one
    // that changes now and then does not cost a composition each time).
    static const int BACKDROP_AGE = 10;

    // A frame without a cover: the draws of the frames before are forgotten.
    void ForgetFrames()
    {
        m_LastFrame.Clear();
        m_LastAges.clear();
    }
    // The log for this frame's draws from its cover on, to be filled before Choose.
    DrawLog& StartFrame();
    // The backdrop of the frame logged. clears tells which draws are clears
    // (which only the cover's place takes into a backdrop); setup, what the
    // backdrop's pixels depend on besides the draws (a kept one serves only
    // the same). A new backdrop is chosen only for a frame drawn whole.
    // held[i] tells whether the backdrop stands in for draw i.
    eChoice Choose(const std::vector<uint8_t>& clears, const std::vector<int>& setup, bool whole,
                   std::vector<uint8_t>& held);
    // The backdrop chosen has been composed.
    void Composed() { m_HasBackdrop = true; }
    // The backdrop is gone.
    void Release()
    {
        m_HasBackdrop = false;
        m_InBackdrop.Clear();
    }
    bool HasBackdrop() const { return m_HasBackdrop; }

private:
    // Which draws of this frame a backdrop of the given draws (or the chosen
    // ones) stands in for: each found in order, the first being the cover,
    // none overlapped by a draw left out of it before. False when it cannot.
    bool StandsIn(const DrawLog* backdrop, const std::vector<int>* chosen, std::vector<uint8_t>& held) const;

    DrawLog m_ThisFrame;
    DrawLog m_LastFrame;
    // The draws the backdrop holds, in their order, and the setup it was composed with.
    DrawLog m_InBackdrop;
    std::vector<int> m_Setup;
    bool m_HasBackdrop = false;
    // How many frames in a row each draw of the last frame had been the same.
    std::vector<int> m_LastAges;
    // The draws this frame would put into the backdrop.
    std::vector<int> m_Candidate;
    int m_FramesSinceComposed = 0;
};
} // namespace TZ2
