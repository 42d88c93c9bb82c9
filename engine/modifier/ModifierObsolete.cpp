/*
 * Marks the step ended and its client obsolete, whether ticked or ended early.
 */
#include "modifier/ModifierObsolete.h"

namespace TZ2
{
ModifierObsolete::ModifierObsolete() = default;

ModifierObsolete::~ModifierObsolete() = default;

int ModifierObsolete::Tick(int ms)
{
    EndModifier();
    return ms;
}

void ModifierObsolete::EndModifier()
{
    SetEnded();
    SetClientObsolete();
}
} // namespace TZ2
