#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/DrawLog.h"

namespace TZ2
{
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
    // that changes now and then does not cost a composition each time), and
    // the fewest frames between two compositions.
    static const int BACKDROP_AGE = 10;

    // A frame without a cover: the draws of the frames before are forgotten.
    void ForgetFrames()
    {
        m_Last.clear();
        m_LastCandidate.clear();
        m_LastWhole = false;
    }
    // The backdrop of the frame logged, whose draws from cover on (the cover
    // first) it may hold; held[i] tells whether it stands in for draw
    // cover + i. A kept backdrop serves only the setup it was composed with
    // (its pixels depend on it besides the draws). A new one is chosen only
    // for a frame drawn whole (whole true), not sooner than BACKDROP_AGE
    // frames after the last composition, and only when the frame before was
    // drawn whole too and would have put the same draws into it: a frame that
    // changes what the backdrop would hold (a fade that ends, a draw that
    // comes or goes) composes nothing, and the composition, where it still
    // holds, follows in the next frame. A backdrop only spares later frames
    // pixels, so putting it off changes none.
    eChoice Choose(const DrawLog& frame, size_t cover, bool whole, std::vector<uint8_t>& held);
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
    // A draw as the next frame matches it: its hash and size, and how many
    // frames in a row it had been the same.
    struct Seen
    {
        uint64_t hash;
        size_t size;
        int age;
    };
    using Key = std::pair<uint64_t, size_t>;

    // Which draws of the frame from cover on the kept backdrop stands in
    // for: its draws found in order, the first being the cover, none
    // overlapped by a draw left out of it before. False when it cannot.
    bool StandsIn(const DrawLog& frame, size_t cover, std::vector<uint8_t>& held) const;

    // The last frame's draws from its cover on.
    std::vector<Seen> m_Last;
    // The draws the backdrop holds, in their order, and the setup it was composed with.
    DrawLog m_InBackdrop;
    FrameSetup m_Setup;
    bool m_HasBackdrop = false;
    // The draws this frame would put into the backdrop, from the cover on.
    std::vector<size_t> m_Candidate;
    // Those the last frame would have put into it, and whether it was drawn whole.
    std::vector<Key> m_LastCandidate;
    bool m_LastWhole = false;
    int m_FramesSinceComposed = 0;
};
} // namespace TZ2
