/*
 * Holds a sequence up, either for a set time or until another modifier is finished. The sign of
 * the remaining time tells the two forms apart, so the timed form must never leave it negative
 * between ticks.
 */
#include "modifier/ModifierDelay.h"

#include "core/ToStringable.h"

namespace TZ2
{
// A negative time becomes 0, which ends on the first tick and hands back all of its time.
ModifierDelay::ModifierDelay(int ms) : m_Remaining(ms > 0 ? ms : 0) {}

ModifierDelay::ModifierDelay(const std::shared_ptr<Modifier>& awaited) : m_Remaining(WAITING), m_Awaited(awaited) {}

ModifierDelay::~ModifierDelay() = default;

int ModifierDelay::Tick(int ms)
{
    if (m_Remaining >= 0)
    {
        m_Remaining -= ms;
        // With 100 ms to go, a tick of 30 returns -70, still waiting; a following tick of 90 ends
        // the delay and returns 20 unused.
        if (m_Remaining > 0)
            return -m_Remaining;
        // Back to 0 at the end: a negative time would read as the waiting form.
        const int left = -m_Remaining;
        m_Remaining = 0;
        EndModifier();
        return left;
    }
    std::shared_ptr<Modifier> awaited = m_Awaited.lock();
    if (!awaited || awaited->IsEnded())
    {
        EndModifier();
        return ms;
    }
    return -1;
}

std::string ModifierDelay::ToString() const
{
    std::string text = ToStringable::ToString();
    if (!m_Name.empty())
        text += "\"" + m_Name + "\"; ";
    text += "for ";
    if (m_Remaining >= 0)
    {
        text += std::to_string(m_Remaining) + " ms to go";
    }
    else
    {
        std::shared_ptr<Modifier> awaited = m_Awaited.lock();
        text += "<" + (awaited ? awaited->ToStringShort() : std::string("empty")) + ">";
    }
    return text + "; ";
}
} // namespace TZ2
