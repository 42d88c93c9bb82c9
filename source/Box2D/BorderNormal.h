#pragma once

#include <string>

#include "Box2D/Border.h"
#include "Box2D/FactoryWorld.h"

// A wall between or beside the buckets: the ball always meets it, and its
// contacts reach the wall and bucket handlers.
class BorderNormal : public Border, public FactoryWorld<BorderNormal>
{
public:
    explicit BorderNormal(const std::string& name) : Border(name) {}
};
