#include "graphics/BackdropPlan.h"

#include <algorithm>
#include <cstring>

namespace TZ2
{
namespace
{
uint64_t HashBytes(uint64_t hash, const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}
} // namespace

void DrawLog::Append(const void* data, size_t size)
{
    const unsigned char* from = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), from, from + size);
}

void DrawLog::Close(float minX, float minY, float maxX, float maxY)
{
    Entry entry{0, m_Open, bytes.size() - m_Open, minX, minY, maxX, maxY};
    entry.hash = HashBytes(1469598103934665603ull, bytes.data() + entry.offset, entry.size);
    entries.push_back(entry);
    m_Open = bytes.size();
}

bool DrawLog::Same(size_t i, const DrawLog& other, size_t j) const
{
    const Entry& a = entries[i];
    const Entry& b = other.entries[j];
    return a.hash == b.hash && a.size == b.size &&
           (a.size == 0 || std::memcmp(bytes.data() + a.offset, other.bytes.data() + b.offset, a.size) == 0);
}

void DrawLog::CopyFrom(const DrawLog& other, size_t j)
{
    Entry entry = other.entries[j];
    const size_t offset = bytes.size();
    bytes.insert(bytes.end(), other.bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset),
                 other.bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset + entry.size));
    entry.offset = offset;
    entries.push_back(entry);
    m_Open = bytes.size();
}

DrawLog& BackdropPlan::StartFrame()
{
    std::swap(m_ThisFrame, m_LastFrame);
    m_ThisFrame.Clear();
    return m_ThisFrame;
}

bool BackdropPlan::StandsIn(const DrawLog* backdrop, const std::vector<int>* chosen, std::vector<uint8_t>& held) const
{
    const size_t drawn = m_ThisFrame.entries.size();
    held.assign(drawn, 0);
    size_t matched = 0;
    const size_t wanted = backdrop ? backdrop->entries.size() : chosen->size();
    std::vector<const DrawLog::Entry*> between;
    for (size_t i = 0; i < drawn; ++i)
    {
        const bool take = matched < wanted && (backdrop ? m_ThisFrame.Same(i, *backdrop, matched)
                                                        : static_cast<size_t>((*chosen)[matched]) == i);
        if ((i == 0) != (take && matched == 0))
            return false;
        const DrawLog::Entry& e = m_ThisFrame.entries[i];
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

BackdropPlan::eChoice BackdropPlan::Choose(const std::vector<uint8_t>& clears, const std::vector<int>& setup,
                                           bool whole, std::vector<uint8_t>& held)
{
    const size_t drawn = m_ThisFrame.entries.size();
    // How many frames each draw has been the same, matched in order.
    std::vector<int> ages(drawn, 0);
    const size_t LOOK_AHEAD = 64;
    for (size_t i = 0, j = 0; i < drawn && j < m_LastFrame.entries.size(); ++i)
    {
        for (size_t k = j; k < m_LastFrame.entries.size() && k < j + LOOK_AHEAD; ++k)
        {
            if (m_ThisFrame.Same(i, m_LastFrame, k))
            {
                ages[i] = (k < m_LastAges.size() ? m_LastAges[k] : 0) + 1;
                j = k + 1;
                break;
            }
        }
    }
    m_LastAges = ages;

    ++m_FramesSinceComposed;
    std::vector<uint8_t> keptHeld;
    const bool keptFits = m_HasBackdrop && setup == m_Setup && StandsIn(&m_InBackdrop, nullptr, keptHeld);

    // What a backdrop composed now would hold: the cover, then each draw
    // the same for a while, that no draw left out before overlaps.
    m_Candidate.clear();
    if (drawn > 0 && ages[0] >= BACKDROP_AGE)
    {
        m_Candidate.push_back(0);
        std::vector<const DrawLog::Entry*> between;
        for (size_t i = 1; i < drawn; ++i)
        {
            const DrawLog::Entry& e = m_ThisFrame.entries[i];
            bool free = ages[i] >= BACKDROP_AGE && !(i < clears.size() && clears[i]);
            for (size_t k = 0; k < between.size() && free; ++k)
                free = !e.Overlaps(*between[k]);
            if (free)
                m_Candidate.push_back(static_cast<int>(i));
            else
                between.push_back(&e);
        }
    }
    size_t keptCount = 0;
    for (uint8_t h : keptHeld)
        keptCount += h;
    // The backdrop kept does, unless one held for a while would take more
    // draws in; so that draws settling one after the other do not compose it
    // every frame, not sooner than some frames after the last composition.
    const bool better = m_Candidate.size() >= 2 &&
                        (!keptFits || (m_Candidate.size() > keptCount && m_FramesSinceComposed >= BACKDROP_AGE));
    if (!better || !whole)
    {
        if (!keptFits)
        {
            held.assign(drawn, 0);
            return NONE;
        }
        held = keptHeld;
        return KEPT;
    }
    m_HasBackdrop = false;
    m_InBackdrop.Clear();
    held.assign(drawn, 0);
    for (int i : m_Candidate)
    {
        m_InBackdrop.CopyFrom(m_ThisFrame, static_cast<size_t>(i));
        held[static_cast<size_t>(i)] = 1;
    }
    m_Setup = setup;
    m_FramesSinceComposed = 0;
    return COMPOSED;
}
} // namespace TZ2
