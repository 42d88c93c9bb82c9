#pragma once

#include <box2d/box2d.h>

// A new contact as the contact routing hands it to the peg handler, taken from
// Box2D's world manifold when the two fixtures begin to touch.
struct ContactPoint
{
    b2Fixture* fixture1 = nullptr; // Box2D's fixture A
    b2Fixture* fixture2 = nullptr; // Box2D's fixture B
    int pointCount = 0;            // 0 for a sensor, which has no manifold
    b2Vec2 position{0.0f, 0.0f};   // metres; the mean of the touching points, else fixture 1's body centre
    b2Vec2 normal{0.0f, 0.0f};     // from fixture 1 to fixture 2
    float separation = 0.0f;       // metres; the deepest point's, negative when overlapping
};
