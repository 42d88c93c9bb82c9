/*
 * Answers whether a point hits a solid pixel of a mask. SetProperties and Setup choose the mask
 * and the threshold; CheckHitMask then gets a bit mask from AcquireBitMask and looks at the pixels
 * around the point. A test can change state: a mask may be converted or built on first use, and it
 * then stays in m_HitMask for later tests.
 */
#include "sprite/HitMask.h"

#include <cmath>

#include "core/Keywords.h"
#include "framework/Application.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/Mask.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "resources/ResourceManager.h"
#include "script/LuaTableRef.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
// Null without an application or resource manager; callers store that result, so a failed lookup
// also drops the mask held before.
std::shared_ptr<Mask> FindMask(const std::string& name, const std::string& section)
{
    ResourceManager* resources = g_App ? g_App->m_ResourceManager.get() : nullptr;
    return resources ? resources->GetMask(name, section) : std::shared_ptr<Mask>();
}

// Truncated toward zero. Far-off and NaN coordinates are pinned well outside
// any mask first: converting them to int directly is undefined.
int PixelOf(float coordinate)
{
    const float limit = 1.0e9f;
    // The negated comparison also catches NaN, for which every ordered comparison is false. The
    // limit fits an int with room left to add a small radius.
    if (!(coordinate > -limit))
        return -static_cast<int>(limit);
    if (coordinate > limit)
        return static_cast<int>(limit);
    // For example 7.9 gives 7, and -0.5 gives 0, which still counts as the first pixel.
    return static_cast<int>(coordinate);
}
} // namespace

iHitMask::iHitMask(float threshold) : m_HitMaskThreshold(threshold) {}

iHitMask::~iHitMask() = default;

void iHitMask::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_HITMASK))
    {
        const std::string section = node->HasProperty(PROP_SECTION) ? node->GetPropString(PROP_SECTION) : "";
        m_HitMask = FindMask(node->GetPropString(PROP_HITMASK), section);
    }
    if (node->HasProperty(PROP_HITMASK_THRESHOLD))
        m_HitMaskThreshold = AbstractProperty::AsFloat(node->GetProp(PROP_HITMASK_THRESHOLD));
}

void iHitMask::Setup(const LuaVar& table)
{
    const LuaVar mask = table.QueryVar(PROP_LUA_HITMASK);
    std::string name;
    Mask* object = nullptr;
    if (mask.Query(name))
    {
        std::string section;
        // A name takes effect only together with a section; otherwise the mask held stays.
        if (table.QueryKey(PROP_SECTION, section))
            m_HitMask = FindMask(name, section);
    }
    else if (mask.Query(object) && object)
    {
        // Scripts hold masks as light user values; the shared pointer is
        // recovered from the mask's own reference.
        if (std::shared_ptr<Mask> shared = std::dynamic_pointer_cast<Mask>(object->weak_from_this().lock()))
            m_HitMask = shared;
    }
    table.QueryKey(PROP_LUA_WIDGET_HITMASK_THRESHOLD, m_HitMaskThreshold);
}

void iHitMask::Reset()
{
    m_HitMask.reset();
    m_HitMaskThreshold = -1.0f;
}

void iHitMask::Save(LuaVar& table) const
{
    if (IsThresholdOn())
        table[PROP_SAVE_HITMASK_THRESHOLD] = m_HitMaskThreshold;
}

// A held mask takes precedence over the frame, even when it cannot be used and the answer is null.
Mask* iHitMask::AcquireBitMask()
{
    if (m_HitMask)
    {
        switch (m_HitMask->GetType())
        {
        case MASK_BIT:
            return m_HitMask.get();
        case MASK_ALPHA:
            if (!IsThresholdOn())
                return nullptr;
            // In place: a shared resource is converted once, for every owner.
            m_HitMask->SetThreshold(m_HitMaskThreshold);
            m_HitMask->ToBitMask();
            return m_HitMask.get();
        default:
            return nullptr;
        }
    }
    if (!IsThresholdOn())
        return nullptr;
    const std::shared_ptr<ImageFrame> frame = GetHitMaskFrame();
    // Nothing is stored in this case, so the next test tries again once pixels are there.
    if (!frame || !frame->GetImageData() || !frame->GetImageData()->HasPixelData())
        return nullptr;
    // Held until Reset, whatever frame or threshold comes later.
    m_HitMask = std::make_shared<Mask>(frame, MASK_BIT, m_HitMaskThreshold);
    return m_HitMask.get();
}

int iHitMask::CheckHitMask(const Point_t<float>& point)
{
    const int r = m_HitMaskRadius;
    const int px = PixelOf(point.x);
    const int py = PixelOf(point.y);
    // Points wholly left of or above the mask miss before any mask is built, even when there is
    // none to test.
    if (px + r < 0 || py + r < 0)
        return HITMASK_MISS;
    const Mask* mask = AcquireBitMask();
    if (!mask)
        return HITMASK_NONE;
    const int width = mask->GetWidth();
    const int height = mask->GetHeight();
    for (int i = px - r; i <= px + r; ++i)
    {
        // Keeps the square inside the mask: with width 10, px 9 and radius 1, columns 8 and 9 are
        // tested and 10 is skipped.
        if (i < 0 || i >= width)
            continue;
        for (int j = py - r; j <= py + r; ++j)
        {
            if (j < 0 || j >= height)
                continue;
            if (mask->GetBit(i, j))
                return HITMASK_HIT;
        }
    }
    return HITMASK_MISS;
}

bool iHitMask::IsInsideMask(const Point_t<float>& point) { return CheckHitMask(point) == HITMASK_HIT; }
} // namespace TZ2
