#pragma once

#include <string>

#include "Box2D/Body.h"
#include "Box2D/FactoryWorld.h"

// A spin bar or teeter turning on its pivot (its name chooses the pivot);
// its contacts reach the spin-bar handler.
class SpinBar : public Body, public FactoryWorld<SpinBar>
{
public:
    explicit SpinBar(const std::string& name) : Body(name) {}
};
