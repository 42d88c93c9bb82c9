#pragma once

#include "modifier/Modifier.h"

namespace TZ2
{
// Marks its client obsolete, so the game tree's purge unlinks it at the end
// of the frame; passes all of its time on.
class ModifierObsolete : public Modifier
{
public:
    ModifierObsolete();
    ~ModifierObsolete() override;

    int Tick(int ms) override;
    void EndModifier() override;
};
} // namespace TZ2
