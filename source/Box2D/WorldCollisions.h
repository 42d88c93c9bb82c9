#pragma once

#include <box2d/box2d.h>

#include "core/BaseObject.h"

class Body;
struct ContactPoint;

// The contact filter and contact listener of one world. The ball always meets
// the parts that score or sound (buckets, walls, pegs) whatever their filter
// bits say; other pairs follow Box2D's filter; a fixture whose body is no
// Body meets nothing. Each new touch of the ball calls the handler of the
// current main scene chosen by what the ball touched (iBallCollisionHandler).
class WorldCollisions : public TZ2::BaseObject, public b2ContactFilter, public b2ContactListener
{
public:
    WorldCollisions() = default;
    ~WorldCollisions() override;

    bool ShouldCollide(b2Fixture* fixture1, b2Fixture* fixture2) override;
    // Box2D 2.4 reports a touching pair once, when it begins to touch.
    void BeginContact(b2Contact* contact) override;

    // The Body behind a fixture: its Box2D body's user data, or null.
    static Body* BodyOf(b2Fixture* fixture);
    // The contact as the peg handler receives it.
    static ContactPoint MakeContactPoint(b2Contact* contact);
};
