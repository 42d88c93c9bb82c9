#pragma once

#include <string>

#include "Box2D/Body.h"
#include "Box2D/FactoryWorld.h"

// A peg or bumper: the ball always meets it, and its contacts reach the peg
// handler with the contact point.
class Peg : public Body, public FactoryWorld<Peg>
{
public:
    explicit Peg(const std::string& name) : Body(name) {}
};
