#pragma once

#include "modifier/ModifierLocation.h"

namespace TZ2
{
// Moves its node along a straight line in one run, eased.
class ModifierLocationLine : public ModifierLocation
{
public:
    // To the target, or by it when relative, from where the node is on the first tick.
    ModifierLocationLine(float targetX, float targetY, int duration, bool relative, const Distributor& distributor);
    ModifierLocationLine(float startX, float startY, float targetX, float targetY, int duration,
                         const Distributor& distributor);
    ~ModifierLocationLine() override;

    int Tick(int ms) override;
    // Writes the final position.
    void EndModifier() override;
    // The distance from start to end over the switched-on axes.
    float GetDelta() const override;

    float GetTargetX() const { return m_TargetX; }
    float GetTargetY() const { return m_TargetY; }
    // The target, added to the start when relative.
    float GetFinalX() const;
    float GetFinalY() const;

private:
    float m_TargetX;
    float m_TargetY;
};
} // namespace TZ2
