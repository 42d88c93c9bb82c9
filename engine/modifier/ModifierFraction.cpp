/*
 * Turns elapsed milliseconds into a fraction for the tweens built on it. Tick counts off completed
 * runs, tells OnDurationEnded about each, and recalculates the fraction only while the step is
 * still running.
 */
#include "modifier/ModifierFraction.h"

namespace TZ2
{
ModifierFraction::ModifierFraction(int duration, int repeatCount, const Distributor& distributor)
    : m_Duration(duration), m_RepeatCount(repeatCount), m_Distributor(distributor)
{
}

ModifierFraction::~ModifierFraction() = default;

int ModifierFraction::Tick(int ms)
{
    // Ends at once whatever the repeat count. A duration of 0 would otherwise keep the loop below
    // from finishing.
    if (m_Duration <= 0)
    {
        OnDurationEnded(true);
        EndModifier();
        return ms;
    }
    m_Elapsed += ms;
    int result = -1;
    // One tick may end several runs; each run's overshoot carries into the next.
    while (m_Elapsed >= m_Duration)
    {
        if (m_RepeatCount == 1)
        {
            // Must be read before EndModifier, which sets elapsed back to the duration. Two runs
            // of 100 given a single tick of 250 leave 50.
            result = m_Elapsed - m_Duration;
            OnDurationEnded(true);
            EndModifier();
            break;
        }
        m_Elapsed -= m_Duration;
        // Counts of 0 or less are left alone and so repeat without end.
        if (m_RepeatCount > 0)
            --m_RepeatCount;
        OnDurationEnded(false);
    }
    if (!IsEnded())
        RecalculateFraction();
    return result;
}

void ModifierFraction::EndModifier()
{
    Modifier::EndModifier();
    m_Elapsed = m_Duration;
    m_Fraction = 1.0f;
}

void ModifierFraction::RecalculateFraction()
{
    m_Fraction = m_Distributor(static_cast<float>(m_Elapsed) / static_cast<float>(m_Duration));
}

void ModifierFraction::OnDurationEnded(bool) {}

std::string ModifierFraction::ToString() const
{
    return Modifier::ToString() + "in " + std::to_string(m_Duration) + "ms, progress = " + std::to_string(m_Elapsed) +
           ". ";
}
} // namespace TZ2
