#pragma once

#include <string>

#include "Box2D/Body.h"
#include "Box2D/FactoryWorld.h"

// A bucket at the bottom: the ball always meets it, and its contacts reach
// the wall handler, then the bucket handler.
class Bucket : public Body, public FactoryWorld<Bucket>
{
public:
    explicit Bucket(const std::string& name) : Body(name) {}
};
