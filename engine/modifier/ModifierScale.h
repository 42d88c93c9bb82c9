#pragma once

#include "modifier/ModifierAxisPair.h"

namespace TZ2
{
// Tweens the scale of a node's drawing settings in one run, eased.
class ModifierScale : public ModifierAxisPair
{
public:
    // To the targets, or by them when relative, from the scale found on the first tick.
    ModifierScale(float targetX, float targetY, int duration, bool relative, const Distributor& distributor);
    ModifierScale(float startX, float startY, float targetX, float targetY, int duration,
                  const Distributor& distributor);
    // The same start and target on both axes.
    ModifierScale(float start, float target, int duration, const Distributor& distributor);
    ~ModifierScale() override;

    // Writes x, then y, each only when switched on.
    void SetScale(float x, float y);

protected:
    void ReadAxes(const GraphicsSettings& settings, float& x, float& y) const override;
    void WriteAxes(float x, float y) override;
};
} // namespace TZ2
