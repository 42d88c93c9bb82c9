#pragma once

#include <memory>

#include "math/Point.h"

namespace TZ2
{
class ImageFrame;
class LuaVar;
class Mask;
class PropertyNode;

// Answers of CheckHitMask.
enum eHitMaskResult : int
{
    HITMASK_HIT = 0,
    HITMASK_MISS = 1,
    // Nothing to test against: the owner's shape decides alone.
    HITMASK_NONE = 2,
};

// Per-pixel hit test for clickable objects: a point counts only where a bit
// mask is solid. The mask is a mask resource named in the owner's data, or is
// built on the first test from the alpha of the frame the owner supplies. A
// threshold of 0 or more switches building and alpha masks on; a negative one
// leaves only a bit-mask resource to test.
class iHitMask
{
public:
    explicit iHitMask(float threshold);

    // "hitmask" (a mask resource in the node's "section") and "hitmaskthreshold".
    virtual void SetProperties(PropertyNode* node);
    // "hitmask" as a mask object or as a resource name with "section", and the threshold.
    virtual void Setup(const LuaVar& table);
    virtual ~iHitMask();
    // Drops the mask and switches the test off.
    virtual void Reset();
    // Only a threshold that switches the test on is written; the mask never is.
    virtual void Save(LuaVar& table) const;
    // The point in the owner's local coordinates from its top-left corner, in
    // frame pixels. An eHitMaskResult.
    virtual int CheckHitMask(const Point_t<float>& point);
    // Only a real hit; no mask counts as outside.
    virtual bool IsInsideMask(const Point_t<float>& point);
    // The frame a mask is built from when none is held.
    virtual std::shared_ptr<ImageFrame> GetHitMaskFrame() const = 0;

    const std::shared_ptr<Mask>& GetHitMask() const { return m_HitMask; }
    float GetHitMaskThreshold() const { return m_HitMaskThreshold; }
    void SetHitMaskThreshold(float threshold) { m_HitMaskThreshold = threshold; }
    int GetHitMaskRadius() const { return m_HitMaskRadius; }

protected:
    // The bit mask to test, obtaining or converting it first; null when there is none.
    Mask* AcquireBitMask();
    // A NaN threshold counts as negative too.
    bool IsThresholdOn() const { return m_HitMaskThreshold >= 0.0f; }

    std::shared_ptr<Mask> m_HitMask;
    float m_HitMaskThreshold;
    // Pixels around the point that also count; nothing changes it.
    int m_HitMaskRadius = 0;
};
} // namespace TZ2
