#pragma once

#include <string>

#include "modifier/GraphicsSettingsStep.h"
#include "modifier/ModifierFraction.h"

namespace TZ2
{
// A one-run tween of an x and a y value of a node's drawing settings (scale,
// skew). An axis switched off is never written, not even at the end.
class ModifierAxisPair : public GraphicsSettingsStep<ModifierFraction>
{
public:
    // To the targets, or by them when relative, from the values found on the first tick.
    ModifierAxisPair(float targetX, float targetY, int duration, bool relative, const Distributor& distributor);
    ModifierAxisPair(float startX, float startY, float targetX, float targetY, int duration,
                     const Distributor& distributor);
    ~ModifierAxisPair() override;

    void OnInitialize() override;
    int Tick(int ms) override;
    // Writes the final values.
    void EndModifier() override;
    std::string ToString() const override;

    void SetApplyX(bool apply) { m_ApplyX = apply; }
    void SetApplyY(bool apply) { m_ApplyY = apply; }
    bool GetApplyX() const { return m_ApplyX; }
    bool GetApplyY() const { return m_ApplyY; }
    float GetStartX() const { return m_StartX; }
    float GetStartY() const { return m_StartY; }
    float GetTargetX() const { return m_TargetX; }
    float GetTargetY() const { return m_TargetY; }
    // The targets, added to the starts when relative.
    float GetFinalX() const;
    float GetFinalY() const;

protected:
    // The two values the step animates, as the settings hold them now.
    virtual void ReadAxes(const GraphicsSettings& settings, float& x, float& y) const = 0;
    // Writes the switched-on axes, x first.
    virtual void WriteAxes(float x, float y) = 0;

    float m_StartX = 1.0f;
    float m_StartY = 1.0f;
    float m_TargetX;
    float m_TargetY;
    bool m_ApplyX = true;
    bool m_ApplyY = true;
};
} // namespace TZ2
