/*
 * Tweens an x and a y value together, while subclasses decide which drawing setting the pair
 * stands for. The starts are either given or read through ReadAxes on initialization. Each running
 * tick then interpolates both axes with one shared fraction and hands them to WriteAxes, and the
 * end of the run writes the final pair.
 */
#include "modifier/ModifierAxisPair.h"

#include "core/Utils.h"

namespace TZ2
{
namespace
{
std::string Number(float value) { return Utils::ToString(value, 2, false); }
} // namespace

ModifierAxisPair::ModifierAxisPair(float targetX, float targetY, int duration, bool relative,
                                   const Distributor& distributor)
    : GraphicsSettingsStep(duration, 1, distributor), m_TargetX(targetX), m_TargetY(targetY)
{
    SetOptions(OPTION_START_FROM_CURRENT | (relative ? OPTION_RELATIVE : 0u));
    m_ObsoleteWithSettings = true;
}

ModifierAxisPair::ModifierAxisPair(float startX, float startY, float targetX, float targetY, int duration,
                                   const Distributor& distributor)
    : GraphicsSettingsStep(duration, 1, distributor), m_StartX(startX), m_StartY(startY), m_TargetX(targetX),
      m_TargetY(targetY)
{
    m_ObsoleteWithSettings = true;
}

ModifierAxisPair::~ModifierAxisPair() = default;

// For a relative step the stored target is an offset, so the final value depends on the start and
// is settled only after OnInitialize has read it.
float ModifierAxisPair::GetFinalX() const
{
    return (GetOptions() & OPTION_RELATIVE) ? m_StartX + m_TargetX : m_TargetX;
}

float ModifierAxisPair::GetFinalY() const
{
    return (GetOptions() & OPTION_RELATIVE) ? m_StartY + m_TargetY : m_TargetY;
}

void ModifierAxisPair::OnInitialize()
{
    GraphicsSettingsStep::OnInitialize();
    GraphicsSettings* settings = GetSettings();
    if ((GetOptions() & OPTION_START_FROM_CURRENT) && settings)
        ReadAxes(*settings, m_StartX, m_StartY);
}

int ModifierAxisPair::Tick(int ms)
{
    const int result = GraphicsSettingsStep::Tick(ms);
    // The base tick has already called EndModifier, which wrote the final values. Interpolating
    // again at fraction 1 could miss them by a rounding error.
    if (IsEnded())
        return result;
    WriteAxes(m_StartX + m_Fraction * (GetFinalX() - m_StartX), m_StartY + m_Fraction * (GetFinalY() - m_StartY));
    return result;
}

void ModifierAxisPair::EndModifier()
{
    GraphicsSettingsStep::EndModifier();
    WriteAxes(GetFinalX(), GetFinalY());
}

std::string ModifierAxisPair::ToString() const
{
    // The stored targets are printed, not the final values: a relative step of 0.5 from 1 shows
    // 0.5 although it ends at 1.5. With both axes off no bracket is added.
    std::string text = GraphicsSettingsStep::ToString();
    if (m_ApplyX && m_ApplyY)
        text += "[" + Number(m_StartX) + "," + Number(m_StartY) + " -> " + Number(m_TargetX) + "," +
                Number(m_TargetY) + "] ";
    else if (m_ApplyX)
        text += "[" + Number(m_StartX) + ", -> " + Number(m_TargetX) + ",] ";
    else if (m_ApplyY)
        text += "[," + Number(m_StartY) + " -> ," + Number(m_TargetY) + "] ";
    return text;
}
} // namespace TZ2
