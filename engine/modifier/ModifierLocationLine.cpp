/*
 * Interpolates between a start and a final point by the eased fraction that the base tick works
 * out. The final point is computed on each use, so a relative target follows a start that is taken
 * from the node only on the first tick.
 */
#include "modifier/ModifierLocationLine.h"

#include <cmath>

namespace TZ2
{
ModifierLocationLine::ModifierLocationLine(float targetX, float targetY, int duration, bool relative,
                                           const Distributor& distributor)
    : ModifierLocation(0.0f, 0.0f, duration, 1, distributor), m_TargetX(targetX), m_TargetY(targetY)
{
    SetOptions(OPTION_START_FROM_CURRENT | (relative ? OPTION_RELATIVE : 0u));
}

ModifierLocationLine::ModifierLocationLine(float startX, float startY, float targetX, float targetY, int duration,
                                           const Distributor& distributor)
    : ModifierLocation(startX, startY, duration, 1, distributor), m_TargetX(targetX), m_TargetY(targetY)
{
}

ModifierLocationLine::~ModifierLocationLine() = default;

float ModifierLocationLine::GetFinalX() const
{
    // With start 100 and target 50, the end is 150 when relative and 50 otherwise.
    return (GetOptions() & OPTION_RELATIVE) ? m_StartX + m_TargetX : m_TargetX;
}

float ModifierLocationLine::GetFinalY() const
{
    return (GetOptions() & OPTION_RELATIVE) ? m_StartY + m_TargetY : m_TargetY;
}

int ModifierLocationLine::Tick(int ms)
{
    // Goes first: the position below needs the fraction and the start as this tick leaves them.
    const int result = ModifierLocation::Tick(ms);
    // An ending tick has written the final position already.
    if (IsEnded())
        return result;
    // From 100 to 300, a fraction of 0.25 gives 150.
    SetPosition(m_StartX + m_Fraction * (GetFinalX() - m_StartX), m_StartY + m_Fraction * (GetFinalY() - m_StartY));
    return result;
}

void ModifierLocationLine::EndModifier()
{
    ModifierLocation::EndModifier();
    SetPosition(GetFinalX(), GetFinalY());
}

float ModifierLocationLine::GetDelta() const
{
    // A switched-off axis adds no length: offsets 3 and 4 give 5, but 3 with Y off.
    const float dx = m_ApplyX ? GetFinalX() - m_StartX : 0.0f;
    const float dy = m_ApplyY ? GetFinalY() - m_StartY : 0.0f;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace TZ2
