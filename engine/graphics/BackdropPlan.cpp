#include "graphics/BackdropPlan.h"

#include <algorithm>
#include <utility>

namespace TZ2
{
bool BackdropPlan::StandsIn(const DrawLog& frame, size_t cover, std::vector<uint8_t>& held) const
{
    const size_t drawn = frame.entries.size() - cover;
    held.assign(drawn, 0);
    size_t matched = 0;
    const size_t wanted = m_InBackdrop.entries.size();
    std::vector<const DrawLog::Entry*> between;
    for (size_t i = 0; i < drawn; ++i)
    {
        const bool take = matched < wanted && frame.Same(cover + i, m_InBackdrop, matched);
        if ((i == 0) != (take && matched == 0))
            return false;
        const DrawLog::Entry& e = frame.entries[cover + i];
        if (!take)
        {
            between.push_back(&e);
            continue;
        }
        for (const DrawLog::Entry* b : between)
            if (e.Overlaps(*b))
                return false;
        held[i] = 1;
        ++matched;
    }
    return matched == wanted;
}

BackdropPlan::eChoice BackdropPlan::Choose(const DrawLog& frame, size_t cover, bool whole, std::vector<uint8_t>& held)
{
    cover = std::min(cover, frame.entries.size());
    const size_t drawn = frame.entries.size() - cover;
    // How many frames each draw has been the same, matched in order with the
    // last frame's by hash and size: an age only tells when to compose, and
    // a backdrop is composed from this frame's own draws and kept only for
    // draws equal to its own byte for byte.
    std::vector<Seen> seen(drawn);
    const size_t LOOK_AHEAD = 64;
    for (size_t i = 0, j = 0; i < drawn; ++i)
    {
        const DrawLog::Entry& e = frame.entries[cover + i];
        seen[i] = Seen{e.hash, e.size, 0};
        for (size_t k = j; k < m_Last.size() && k < j + LOOK_AHEAD; ++k)
        {
            if (m_Last[k].hash == e.hash && m_Last[k].size == e.size)
            {
                seen[i].age = m_Last[k].age + 1;
                j = k + 1;
                break;
            }
        }
    }

    ++m_FramesSinceComposed;
    std::vector<uint8_t> keptHeld;
    const bool keptFits = m_HasBackdrop && frame.setup == m_Setup && StandsIn(frame, cover, keptHeld);

    // What a backdrop composed now would hold: the cover, then each draw
    // the same for a while, that no draw left out before overlaps.
    m_Candidate.clear();
    if (drawn > 0 && seen[0].age >= BACKDROP_AGE)
    {
        m_Candidate.push_back(0);
        std::vector<const DrawLog::Entry*> between;
        for (size_t i = 1; i < drawn; ++i)
        {
            const DrawLog::Entry& e = frame.entries[cover + i];
            bool free = seen[i].age >= BACKDROP_AGE && !e.clear;
            for (size_t k = 0; k < between.size() && free; ++k)
                free = !e.Overlaps(*between[k]);
            if (free)
                m_Candidate.push_back(i);
            else
                between.push_back(&e);
        }
    }
    // The frame before, drawn whole, would have put the same draws into it.
    std::vector<Key> candidate;
    candidate.reserve(m_Candidate.size());
    for (size_t i : m_Candidate)
        candidate.emplace_back(seen[i].hash, seen[i].size);
    const bool settled = m_LastWhole && candidate == m_LastCandidate;
    m_LastCandidate.swap(candidate);
    m_LastWhole = whole;
    m_Last.swap(seen);
    size_t keptCount = 0;
    for (uint8_t h : keptHeld)
        keptCount += h;
    // The backdrop kept does, unless one held for a while would take more
    // draws in, or it no longer stands in for its draws; so that draws that
    // settle or change one after the other do not compose it every frame,
    // not sooner than some frames after the last composition.
    const bool aged = !m_HasBackdrop || m_FramesSinceComposed >= BACKDROP_AGE;
    const bool better = m_Candidate.size() >= 2 && aged && settled && (!keptFits || m_Candidate.size() > keptCount);
    if (!better || !whole)
    {
        if (!keptFits)
        {
            held.assign(drawn, 0);
            return NONE;
        }
        held = std::move(keptHeld);
        return KEPT;
    }
    m_HasBackdrop = false;
    m_InBackdrop.Clear();
    held.assign(drawn, 0);
    for (size_t i : m_Candidate)
    {
        m_InBackdrop.CopyFrom(frame, cover + i);
        held[i] = 1;
    }
    m_Setup = frame.setup;
    m_FramesSinceComposed = 0;
    return COMPOSED;
}
} // namespace TZ2
