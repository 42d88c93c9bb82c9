#pragma once

#include <string>

#include "modifier/Distributor.h"
#include "modifier/GraphicsSettingsStep.h"
#include "modifier/Modifier.h"
#include "modifier/ModifierFraction.h"

namespace TZ2
{
// Turns the drawing settings of a node, in radians: to an angle over a
// duration, eased, or without end, one full turn per period. It keeps its own
// clock because the endless form has no run to count.
class ModifierRotation : public GraphicsSettingsStep<Modifier>
{
public:
    // To the angle, or by it when relative, from the angle found on the first tick.
    ModifierRotation(float target, int duration, bool relative, const Distributor& distributor);
    ModifierRotation(float start, float target, int duration, const Distributor& distributor);
    // Without end: one turn per period from the start angle, eased within each turn.
    ModifierRotation(int period, bool clockwise, float start, const Distributor& distributor);
    ~ModifierRotation() override;

    void OnInitialize() override;
    int Tick(int ms) override;
    // Writes the final angle, or puts an endless turn back on its start angle.
    void EndModifier() override;
    std::string ToString() const override;

    void SetRotation(float radians);

    float GetStart() const { return m_Start; }
    // The angle, the offset when relative, or the direction (+1 or -1) when endless.
    float GetTarget() const { return m_Target; }
    float GetFinal() const;
    int GetElapsed() const { return m_Elapsed; }
    int GetDuration() const { return m_Duration; }
    bool IsContinuous() const { return m_Continuous; }

private:
    float m_Start = 0.0f;
    float m_Target;
    int m_Elapsed = 0;
    int m_Duration;
    Distributor m_Distributor;
    bool m_Continuous = false;
};
} // namespace TZ2
