#include "graphics/FrameHistory.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace TZ2
{
PixelBox PixelBox::Union(const PixelBox& o) const
{
    if (o.IsEmpty())
        return *this;
    if (IsEmpty())
        return o;
    return PixelBox{std::min(left, o.left), std::min(bottom, o.bottom), std::max(right, o.right), std::max(top, o.top)};
}

PixelBox PixelBox::Intersection(const PixelBox& o) const
{
    PixelBox box{std::max(left, o.left), std::max(bottom, o.bottom), std::min(right, o.right), std::min(top, o.top)};
    return box.IsEmpty() ? PixelBox() : box;
}

void FrameHistory::Frame::Clear()
{
    draws.clear();
    bytes.clear();
    comparable = true;
    coveredByFirst = false;
}

void FrameHistory::Begin(const Setup& setup)
{
    m_Current.Clear();
    m_Current.setup = setup;
}

void FrameHistory::Add(const void* settings, size_t settingsSize, const void* data, size_t dataSize,
                       const PixelBox& touched, const void* moreData, size_t moreSize)
{
    Draw draw{m_Current.bytes.size(), settingsSize, m_Current.bytes.size() + settingsSize, dataSize + moreSize,
              touched};
    const unsigned char* s = static_cast<const unsigned char*>(settings);
    m_Current.bytes.insert(m_Current.bytes.end(), s, s + settingsSize);
    if (dataSize > 0)
    {
        const unsigned char* d = static_cast<const unsigned char*>(data);
        m_Current.bytes.insert(m_Current.bytes.end(), d, d + dataSize);
    }
    if (moreSize > 0)
    {
        const unsigned char* d = static_cast<const unsigned char*>(moreData);
        m_Current.bytes.insert(m_Current.bytes.end(), d, d + moreSize);
    }
    m_Current.draws.push_back(draw);
}

bool FrameHistory::SameDraw(const Frame& a, size_t i, const Frame& b, size_t j)
{
    const Draw& x = a.draws[i];
    const Draw& y = b.draws[j];
    if (x.settingsSize != y.settingsSize || x.dataSize != y.dataSize || !(x.touched == y.touched))
        return false;
    return std::memcmp(a.bytes.data() + x.settingsOffset, b.bytes.data() + y.settingsOffset,
                       x.settingsSize + x.dataSize) == 0;
}

void FrameHistory::AddBox(std::vector<PixelBox>& boxes, const PixelBox& box)
{
    if (box.IsEmpty())
        return;
    // Overlapping boxes become one, so that no pixel is drawn twice.
    PixelBox merged = box;
    bool grew = true;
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
    if (!m_HasKept || !m_Current.comparable || !m_Kept.comparable ||
        std::memcmp(&m_Current.setup, &m_Kept.setup, sizeof(Setup)) != 0)
        return WHOLE;
    const size_t now = m_Current.draws.size();
    const size_t before = m_Kept.draws.size();
    size_t prefix = 0;
    while (prefix < now && prefix < before && SameDraw(m_Current, prefix, m_Kept, prefix))
        ++prefix;
    if (prefix == now && now == before)
        return SAME;
    if (!partial || !m_Current.coveredByFirst)
        return WHOLE;

    if (now == before)
    {
        // Draw by draw: what changed covers the pixels of both versions.
        for (size_t i = prefix; i < now; ++i)
        {
            if (SameDraw(m_Current, i, m_Kept, i))
                continue;
            AddBox(damage, m_Current.draws[i].touched);
            AddBox(damage, m_Kept.draws[i].touched);
        }
    }
    else
    {
        // Draws came or went: between the equal start and the equal end,
        // every draw of either frame.
        size_t suffix = 0;
        while (suffix < now - prefix && suffix < before - prefix &&
               SameDraw(m_Current, now - 1 - suffix, m_Kept, before - 1 - suffix))
            ++suffix;
        for (size_t i = prefix; i < now - suffix; ++i)
            AddBox(damage, m_Current.draws[i].touched);
        for (size_t i = prefix; i < before - suffix; ++i)
            AddBox(damage, m_Kept.draws[i].touched);
    }
    while (damage.size() > maxBoxes && damage.size() > 1)
    {
        // The two boxes whose union adds the least area become one.
        size_t bestA = 0, bestB = 1;
        long long bestCost = std::numeric_limits<long long>::max();
        for (size_t a = 0; a < damage.size(); ++a)
            for (size_t b = a + 1; b < damage.size(); ++b)
            {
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
        AddBox(damage, merged);
    }
    if (damage.empty())
        return SAME;
    const int* v = m_Current.setup.viewport;
    long long area = 0;
    for (const PixelBox& box : damage)
        area += box.Area();
    if (static_cast<double>(area) > wholeShare * static_cast<double>(v[2]) * static_cast<double>(v[3]))
    {
        damage.clear();
        return WHOLE;
    }
    return DAMAGED;
}

void FrameHistory::Keep()
{
    std::swap(m_Kept, m_Current);
    m_HasKept = m_Kept.comparable;
}
} // namespace TZ2
