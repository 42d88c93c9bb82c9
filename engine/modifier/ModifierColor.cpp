/*
 * Blends a drawing colour from start to target, channel by channel, using the fraction the base
 * step computes. Running ticks write the blend, and the tick that ends the run leaves the write to
 * EndModifier. Both go through SetColor, which decides whether alpha is written too and does
 * nothing without settings, though time still runs.
 */
#include "modifier/ModifierColor.h"

#include "core/Utils.h"

namespace TZ2
{
namespace
{
float Blend(float start, float target, float f) { return (1.0f - f) * start + f * target; }
} // namespace

ModifierColor::ModifierColor(const Color& target, int duration, bool withAlpha)
    : GraphicsSettingsStep(duration, 1, Distributor()), m_Target(target), m_WithAlpha(withAlpha)
{
    SetOptions(OPTION_START_FROM_CURRENT);
}

ModifierColor::ModifierColor(const Color& start, const Color& target, int duration, bool withAlpha)
    : GraphicsSettingsStep(duration, 1, Distributor()), m_Start(start), m_Target(target), m_WithAlpha(withAlpha)
{
}

ModifierColor::~ModifierColor() = default;

void ModifierColor::OnInitialize()
{
    GraphicsSettingsStep::OnInitialize();
    GraphicsSettings* settings = GetSettings();
    if ((GetOptions() & OPTION_START_FROM_CURRENT) && settings)
        m_Start = settings->GetColor();
}

int ModifierColor::Tick(int ms)
{
    const int result = GraphicsSettingsStep::Tick(ms);
    // EndModifier has already written the target colour.
    if (IsEnded())
        return result;
    const float f = m_Fraction;
    // The channels go in as alpha, red, green, blue.
    SetColor(Color(Blend(m_Start.a, m_Target.a, f), Blend(m_Start.r, m_Target.r, f), Blend(m_Start.g, m_Target.g, f),
                   Blend(m_Start.b, m_Target.b, f)));
    return result;
}

void ModifierColor::EndModifier()
{
    GraphicsSettingsStep::EndModifier();
    SetColor(m_Target);
}

void ModifierColor::SetColor(const Color& color)
{
    GraphicsSettings* settings = GetSettings();
    if (!settings)
        return;
    if (m_WithAlpha)
        settings->SetColorAndAlpha(color);
    else
        settings->SetColor(color);
}

std::string ModifierColor::ToString() const
{
    return GraphicsSettingsStep::ToString() + "[#" + Utils::ToHexString(m_Start.packed, 8) + " -> #" +
           Utils::ToHexString(m_Target.packed, 8) + "] ";
}
} // namespace TZ2
