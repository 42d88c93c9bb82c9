/*
 * Counts ticked time and calls the function once for each full period in it, carrying the
 * remainder over. With a period of 100, a tick of 250 makes two calls and leaves 50 towards the
 * third.
 */
#include "modifier/ModifierRepeat.h"

#include <memory>

namespace TZ2
{
// A period of 0 would keep the loop in Tick from ever running out.
ModifierRepeat::ModifierRepeat(int period, const Step& step) : m_Period(period > 0 ? period : 1), m_Step(step) {}

ModifierRepeat::~ModifierRepeat() = default;

bool ModifierRepeat::IsCancelled() const
{
    if (IsObsolete())
        return true;
    for (std::shared_ptr<Modifier> m = GetParent(); m; m = m->GetParent())
    {
        if (m->IsObsolete())
            return true;
    }
    return false;
}

int ModifierRepeat::Tick(int ms)
{
    m_Elapsed += ms;
    while (m_Elapsed >= m_Period)
    {
        m_Elapsed -= m_Period;
        if ((m_ClientObject && !GetClient()) || !m_Step)
        {
            EndModifier();
            return 0;
        }
        m_Firing = true;
        const bool again = m_Step();
        m_Firing = false;
        if (IsEnded())
            return m_Elapsed;
        if (!again || IsCancelled())
        {
            EndModifier();
            return m_Elapsed;
        }
    }
    // Negative while the step goes on, its size being the time missing to the next call: 30 of 100
    // ms gives -70.
    return -(m_Period - m_Elapsed);
}

std::string ModifierRepeat::ToString() const
{
    std::string text = Modifier::ToString();
    text += "every " + std::to_string(m_Period) + " ms, " + std::to_string(m_Elapsed) + " ms into this one; ";
    return text;
}
} // namespace TZ2
