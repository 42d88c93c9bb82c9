#pragma once

#include "modifier/ModifierAxisPair.h"

namespace TZ2
{
// Tweens the skew of a node's drawing settings in one run, eased.
class ModifierSkew : public ModifierAxisPair
{
public:
    // To the targets, or by them when relative, from the skew found on the first tick.
    ModifierSkew(float targetX, float targetY, int duration, bool relative, const Distributor& distributor);
    ModifierSkew(float startX, float startY, float targetX, float targetY, int duration,
                 const Distributor& distributor);
    // The same start and target on both axes.
    ModifierSkew(float start, float target, int duration, const Distributor& distributor);
    ~ModifierSkew() override;

    // Writes x, then y, each only when switched on.
    void SetSkew(float x, float y);

protected:
    void ReadAxes(const GraphicsSettings& settings, float& x, float& y) const override;
    void WriteAxes(float x, float y) override;
};
} // namespace TZ2
