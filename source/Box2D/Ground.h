#pragma once

#include <string>

#include "Box2D/Body.h"
#include "Box2D/FactoryWorld.h"

// The fixed partner of every pivot: the turning parts are jointed to the body
// named "ground". The ball's contacts with it reach no handler.
class Ground : public Body, public FactoryWorld<Ground>
{
public:
    explicit Ground(const std::string& name) : Body(name) {}
};
