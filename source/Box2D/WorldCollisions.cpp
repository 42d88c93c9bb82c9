/*
 * Decides which fixtures may collide and tells the current main scene what the ball has touched.
 * BodyOf leads from a fixture to its game object through the pointer that World::AddBody stored.
 * ShouldCollide is asked before a contact exists; BeginContact then finds the ball, sorts the
 * other body into one kind and calls the matching handler. BeginContact runs while the world is
 * locked, so a handler's DelBody takes effect after the step.
 */
#include "Box2D/WorldCollisions.h"

#include "Box2D/Ball.h"
#include "Box2D/Body.h"
#include "Box2D/BorderNormal.h"
#include "Box2D/Bucket.h"
#include "Box2D/ContactPoint.h"
#include "Box2D/Peg.h"
#include "Box2D/RevolvingPeg.h"
#include "Box2D/SpinBar.h"
#include "Box2D/iBallCollisionHandler.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "utils/Services.h"

namespace
{
// Whether one of the two is a ball and the other a T.
template <class T>
bool BallAnd(Body* a, Body* b)
{
    return (dynamic_cast<Ball*>(a) && dynamic_cast<T*>(b)) || (dynamic_cast<Ball*>(b) && dynamic_cast<T*>(a));
}

// The current main scene as a handler; null when there is none or it handles
// no ball contacts (a transition can lead to another scene while the world steps).
iBallCollisionHandler* CurrentHandler() { return MainSceneAs<iBallCollisionHandler>(); }
} // namespace

WorldCollisions::~WorldCollisions() = default;

Body* WorldCollisions::BodyOf(b2Fixture* fixture)
{
    if (!fixture)
        return nullptr;
    return reinterpret_cast<Body*>(fixture->GetBody()->GetUserData().pointer);
}

bool WorldCollisions::ShouldCollide(b2Fixture* fixture1, b2Fixture* fixture2)
{
    Body* a = BodyOf(fixture1);
    Body* b = BodyOf(fixture2);
    if (!a || !b)
        return false;
    // These pairs skip Box2D's mask bits and group index; the test works whichever fixture comes
    // first.
    if (BallAnd<Bucket>(a, b) || BallAnd<BorderNormal>(a, b) || BallAnd<Peg>(a, b))
        return true;
    return b2ContactFilter::ShouldCollide(fixture1, fixture2);
}

void WorldCollisions::BeginContact(b2Contact* contact)
{
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    Body* a = BodyOf(fixtureA);
    Body* b = BodyOf(fixtureB);
    if (!a || !b)
        return;
    // The ball can be on either side of the contact, so both are tried. With two balls the second
    // becomes other, fits no kind below, and no handler is called.
    Ball* ball = dynamic_cast<Ball*>(a);
    Body* other = b;
    b2Fixture* ballFixture = fixtureA;
    if (!ball)
    {
        ball = dynamic_cast<Ball*>(b);
        other = a;
        ballFixture = fixtureB;
    }
    if (!ball || ballFixture->IsSensor())
        return;
    // A ball already taken out (a bucket paid for it) may touch more parts
    // before the step ends; those contacts must not pay again.
    if (ball->IsExtinct())
        return;

    // Each test counts only if those before it failed, so one contact leads to one branch even for
    // a body that fits several kinds.
    const bool wall = dynamic_cast<Bucket*>(other) || dynamic_cast<BorderNormal*>(other);
    const bool peg = !wall && dynamic_cast<Peg*>(other);
    const bool revolvingPeg = !wall && !peg && dynamic_cast<RevolvingPeg*>(other);
    const bool spinBar = !wall && !peg && !revolvingPeg && dynamic_cast<SpinBar*>(other);
    if (!wall && !peg && !revolvingPeg && !spinBar)
        return;
    iBallCollisionHandler* handler = CurrentHandler();
    if (!handler)
        return;
    if (wall)
    {
        handler->OnBallWallCollision(ball, other);
        handler->OnBallBucketCollision(ball, other);
    }
    else if (peg)
    {
        // The point lives in this block, so the pointer given to the handler is valid only during
        // the call.
        const ContactPoint point = MakeContactPoint(contact);
        handler->OnBallPegCollision(ball, other, &point);
    }
    else if (revolvingPeg)
        handler->OnBallRevolvingPegCollision(ball, other);
    else
        handler->OnBallSpinBarCollision(ball, other);
}

ContactPoint WorldCollisions::MakeContactPoint(b2Contact* contact)
{
    ContactPoint point;
    point.fixture1 = contact->GetFixtureA();
    point.fixture2 = contact->GetFixtureB();
    point.pointCount = contact->GetManifold()->pointCount;
    // A contact with a sensor fixture has no manifold points, so a body's centre of mass serves as
    // the position.
    if (point.pointCount == 0)
    {
        point.position = point.fixture1->GetBody()->GetWorldCenter();
        return point;
    }
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    point.normal = manifold.normal;
    b2Vec2 sum(0.0f, 0.0f);
    point.separation = manifold.separations[0];
    for (int i = 0; i < point.pointCount; ++i)
    {
        // The position is the mean of the points: (1, 2) and (3, 2) give (2, 2). The separation is
        // the smallest, negative when shapes overlap: 0.002 and -0.01 give -0.01.
        sum += manifold.points[i];
        point.separation = std::min(point.separation, manifold.separations[i]);
    }
    point.position = (1.0f / static_cast<float>(point.pointCount)) * sum;
    return point;
}
