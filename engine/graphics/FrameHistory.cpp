/*
 * Decides how much of a window frame must be drawn again by comparing its draws with those of the
 * frame kept before. Begin and Add record the current frame, Compare gives the verdict and the
 * damaged boxes, and Keep makes the recorded frame the reference for the next one.
 */
#include "graphics/FrameHistory.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace TZ2
{
DrawLog& FrameHistory::Begin(const FrameSetup& setup)
{
    m_Current.log.Begin(setup);
    m_Current.coveredByFirst = false;
    return m_Current.log;
}

void FrameHistory::Add(const void* settings, size_t settingsSize, const void* data, size_t dataSize,
                       const PixelBox& touched, const void* moreData, size_t moreSize)
{
    DrawLog& log = m_Current.log;
    log.Append(settings, settingsSize);
    log.Append(data, dataSize);
    log.Append(moreData, moreSize);
    // The engine-coordinate area is left at 0 because the comparison here uses only the bytes and
    // the touched pixels.
    log.Close(0, 0, 0, 0, touched);
}

bool FrameHistory::SameDraw(const Frame& a, size_t i, const Frame& b, size_t j)
{
    return a.log.entries[i].touched == b.log.entries[j].touched && a.log.Same(i, b.log, j);
}

void FrameHistory::AddBox(std::vector<PixelBox>& boxes, const PixelBox& box)
{
    if (box.IsEmpty())
        return;
    // Overlapping boxes become one, so that no pixel is drawn twice.
    PixelBox merged = box;
    bool grew = true;
    // Starts over after each merge, since the grown box may now reach boxes that were passed
    // before.
    while (grew)
    {
        grew = false;
        for (size_t k = 0; k < boxes.size(); ++k)
        {
            if (!boxes[k].Overlaps(merged))
                continue;
            merged = merged.Union(boxes[k]);
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(k));
            grew = true;
            break;
        }
    }
    boxes.push_back(merged);
}

FrameHistory::eVerdict FrameHistory::Compare(bool partial, std::vector<PixelBox>& damage, size_t maxBoxes,
                                             double wholeShare) const
{
    damage.clear();
    if (!m_HasKept || !m_Current.log.comparable || !m_Kept.log.comparable || m_Current.log.setup != m_Kept.log.setup)
        return WHOLE;
    const size_t now = m_Current.log.entries.size();
    const size_t before = m_Kept.log.entries.size();
    size_t prefix = 0;
    while (prefix < now && prefix < before && SameDraw(m_Current, prefix, m_Kept, prefix))
        ++prefix;
    if (prefix == now && now == before)
        return SAME;
    // Without a first draw that covers everything, a part drawn alone could blend with old pixels
    // of the window.
    if (!partial || !m_Current.coveredByFirst)
        return WHOLE;

    if (now == before)
    {
        // Draw by draw: what changed covers the pixels of both versions.
        for (size_t i = prefix; i < now; ++i)
        {
            if (SameDraw(m_Current, i, m_Kept, i))
                continue;
            // The old box is needed too: a sprite that moved must also be erased where it was.
            AddBox(damage, m_Current.log.entries[i].touched);
            AddBox(damage, m_Kept.log.entries[i].touched);
        }
    }
    else
    {
        // Draws came or went: between the equal start and the equal end,
        // every draw of either frame.
        size_t suffix = 0;
        // The bounds keep a draw from counting in both prefix and suffix. From A B C to A X B C
        // the prefix is 1 and the suffix 2, so only X is damage.
        while (suffix < now - prefix && suffix < before - prefix &&
               SameDraw(m_Current, now - 1 - suffix, m_Kept, before - 1 - suffix))
            ++suffix;
        for (size_t i = prefix; i < now - suffix; ++i)
            AddBox(damage, m_Current.log.entries[i].touched);
        for (size_t i = prefix; i < before - suffix; ++i)
            AddBox(damage, m_Kept.log.entries[i].touched);
    }
    while (damage.size() > maxBoxes && damage.size() > 1)
    {
        // The two boxes whose union adds the least area become one.
        size_t bestA = 0, bestB = 1;
        long long bestCost = std::numeric_limits<long long>::max();
        for (size_t a = 0; a < damage.size(); ++a)
            for (size_t b = a + 1; b < damage.size(); ++b)
            {
                // Two 10x10 boxes in a row with a gap of 10 cost 300 - 100 - 100 = 100.
                const long long cost = damage[a].Union(damage[b]).Area() - damage[a].Area() - damage[b].Area();
                if (cost < bestCost)
                {
                    bestCost = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        const PixelBox merged = damage[bestA].Union(damage[bestB]);
        damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(bestB));
        damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(bestA));
        // The union may overlap a third box, so it goes through AddBox again; each round leaves at
        // least one box fewer.
        AddBox(damage, merged);
    }
    // The draws that differ touch no pixel.
    if (damage.empty())
        return SAME;
    const int* v = m_Current.log.setup.viewport;
    long long area = 0;
    for (const PixelBox& box : damage)
        area += box.Area();
    // With a 1000x500 viewport and a share of 0.6, more than 300000 damaged pixels mean a whole
    // frame.
    if (static_cast<double>(area) > wholeShare * static_cast<double>(v[2]) * static_cast<double>(v[3]))
    {
        damage.clear();
        return WHOLE;
    }
    return DAMAGED;
}

void FrameHistory::Keep()
{
    // Swapping lets the next Begin reuse the old frame's storage.
    std::swap(m_Kept, m_Current);
    m_HasKept = m_Kept.log.comparable;
}
} // namespace TZ2
