/*
 * Grows a chain at its cursor: each call links the new step first and then makes it the current
 * one.
 */
#include "modifier/Anim.h"

#include "modifier/ModifierGroup.h"

namespace TZ2
{
Anim& Anim::Then(const std::shared_ptr<Modifier>& m)
{
    m_Current->Then(m);
    m_Current = m;
    return *this;
}

Anim& Anim::WaitOnLastGroup(const std::shared_ptr<Modifier>& m)
{
    if (std::shared_ptr<ModifierGroup> group = m_Current->EndGroup())
    {
        group->Then(m);
        m_Current = m;
        return *this;
    }
    return Then(m);
}
} // namespace TZ2
