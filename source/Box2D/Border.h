#pragma once

#include <string>

#include "Box2D/Body.h"

// A wall that only bounces the ball; nothing hears of its contacts.
class Border : public Body
{
public:
    explicit Border(const std::string& name) : Body(name) {}
};
