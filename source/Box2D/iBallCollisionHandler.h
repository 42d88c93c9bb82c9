#pragma once

class Ball;
class Body;
struct ContactPoint;

// What the contact routing calls on the current main scene when the ball
// begins to touch a part of the machine (the pachinko implements it). Calls
// come from inside the physics step, where Box2D is locked: a handler makes,
// removes and moves no body; it marks bodies extinct and applies forces.
class iBallCollisionHandler
{
public:
    virtual ~iBallCollisionHandler() = default;

    // A Bucket or BorderNormal body; OnBallBucketCollision follows at once.
    virtual void OnBallWallCollision(Ball* ball, Body* body) = 0;
    virtual void OnBallBucketCollision(Ball* ball, Body* body) = 0;
    virtual void OnBallPegCollision(Ball* ball, Body* body, const ContactPoint* point) = 0;
    virtual void OnBallRevolvingPegCollision(Ball* ball, Body* body) = 0;
    virtual void OnBallSpinBarCollision(Ball* ball, Body* body) = 0;
};
