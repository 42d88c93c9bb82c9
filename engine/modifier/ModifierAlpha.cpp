/*
 * Fades the alpha of a node's drawing settings from a start value to a final one. Tick lets the
 * base step advance time first and then writes the value for the new fraction. The tick that
 * completes the run goes through EndModifier instead, which writes the exact final alpha.
 */
#include "modifier/ModifierAlpha.h"

#include "core/Utils.h"

namespace TZ2
{
ModifierAlpha::ModifierAlpha(float target, int duration, bool relative)
    : GraphicsSettingsStep(duration, 1, Distributor()), m_Target(target)
{
    SetOptions(OPTION_START_FROM_CURRENT | (relative ? OPTION_RELATIVE : 0u));
}

ModifierAlpha::ModifierAlpha(float start, float target, int duration)
    : GraphicsSettingsStep(duration, 1, Distributor()), m_Start(start), m_Target(target)
{
}

ModifierAlpha::~ModifierAlpha() = default;

// No clamping here: a relative step of 0.25 from a start of 0.5 ends at 0.75, and one of 0.75 ends
// at 1.25.
float ModifierAlpha::GetFinal() const { return (GetOptions() & OPTION_RELATIVE) ? m_Start + m_Target : m_Target; }

void ModifierAlpha::OnInitialize()
{
    GraphicsSettingsStep::OnInitialize();
    GraphicsSettings* settings = GetSettings();
    // Without settings the start stays at its default of 1.
    if ((GetOptions() & OPTION_START_FROM_CURRENT) && settings)
        m_Start = settings->GetColor().a;
}

int ModifierAlpha::Tick(int ms)
{
    const int result = GraphicsSettingsStep::Tick(ms);
    // An ending tick has written the final value already.
    if (IsEnded())
        return result;
    SetAlpha(m_Start + m_Fraction * (GetFinal() - m_Start));
    return result;
}

void ModifierAlpha::EndModifier()
{
    GraphicsSettingsStep::EndModifier();
    SetAlpha(GetFinal());
}

void ModifierAlpha::SetAlpha(float alpha)
{
    if (GraphicsSettings* settings = GetSettings())
        settings->SetAlpha(alpha);
}

std::string ModifierAlpha::ToString() const
{
    return GraphicsSettingsStep::ToString() + "[" + Utils::ToString(m_Start, 2, false) + " -> " +
           Utils::ToString(GetFinal(), 2, false) + "] ";
}
} // namespace TZ2
