#pragma once

// The scene that owns a world (the physics scene base implements it): the
// world calls its Step once per physics step, after the bodies' own steps
// and before Box2D's.
class iWorldScene
{
public:
    virtual ~iWorldScene() = default;
    // seconds: the simulated time of the step.
    virtual void Step(float seconds) = 0;
};
