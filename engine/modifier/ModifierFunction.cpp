#include "modifier/ModifierFunction.h"

namespace TZ2
{
ModifierFunction::ModifierFunction(const std::function<void()>& function) : m_Function(function) {}

ModifierFunction::~ModifierFunction() = default;

int ModifierFunction::Tick(int ms)
{
    EndModifier();
    return ms;
}

void ModifierFunction::EndModifier()
{
    if (IsEnded())
        return;
    // Ended before the call: a function that completes this step's own group
    // does not reach it again.
    SetEnded();
    if (m_Function)
        m_Function();
}
} // namespace TZ2
