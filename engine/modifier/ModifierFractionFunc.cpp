/*
 * Reports the progress of a single run to a callback, after the base tick has updated the
 * fraction.
 */
#include "modifier/ModifierFractionFunc.h"

namespace TZ2
{
ModifierFractionFunc::ModifierFractionFunc(int duration, const Callback& callback, int interval)
    : ModifierFraction(duration, 1, Distributor()), m_Callback(callback), m_CallInterval(interval)
{
}

ModifierFractionFunc::~ModifierFractionFunc() = default;

int ModifierFractionFunc::Tick(int ms)
{
    const int result = ModifierFraction::Tick(ms);
    if (!m_Callback)
        return result;
    if (m_CallInterval > 0)
    {
        // A long tick catches up with several calls, all given the same fraction: at interval 30,
        // elapsed 100 makes three.
        while (m_LastCallTime + m_CallInterval < m_Elapsed)
        {
            m_LastCallTime += m_CallInterval;
            m_Callback(m_Fraction);
        }
    }
    else
    {
        m_Callback(m_Fraction);
    }
    return result;
}
} // namespace TZ2
