#pragma once

#include <string>

#include "modifier/GraphicsSettingsStep.h"
#include "modifier/ModifierFraction.h"

namespace TZ2
{
// Fades the alpha of a node's drawing settings, linearly, in one run.
class ModifierAlpha : public GraphicsSettingsStep<ModifierFraction>
{
public:
    // To the target, or by it when relative, from the alpha found on the first tick.
    ModifierAlpha(float target, int duration, bool relative);
    ModifierAlpha(float start, float target, int duration);
    ~ModifierAlpha() override;

    void OnInitialize() override;
    int Tick(int ms) override;
    // Writes the final alpha.
    void EndModifier() override;
    std::string ToString() const override;

    void SetAlpha(float alpha);

    float GetStart() const { return m_Start; }
    float GetTarget() const { return m_Target; }
    // The target, added to the start when relative.
    float GetFinal() const;

private:
    float m_Start = 1.0f;
    float m_Target;
};
} // namespace TZ2
