#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "core/TZVector.h"
#include "core/WeakPtr.h"
#include "node/GameNode.h"
#include "math/Point.h"
#include "math/Rectangle.h"

class Body;
class WorldCollisions;
class iWorldScene;

// The game node that owns one Box2D world and the register of the bodies in
// it. It turns frame time into fixed steps of 17 ms, lets every body and its
// scene act once a step, pulls the bodies that ask for gravity (Box2D's own
// gravity is zero) and takes out bodies marked extinct only after the step:
// Box2D is locked while it reports contacts.
//
// Box2D 2.4 has no world bounds: a dynamic body whose fixtures have all left
// the world's area is frozen after the step (stopped and disabled for good).
//
// Units: 100 pixels to the metre, radians, y down; gravity and forces are
// accelerations in m/s², impulses velocity changes in m/s. The bodies are the
// node's children (the tree owns them); the register holds plain pointers.
class World : public TZ2::GameNode
{
public:
    // The 1024 x 768 screen with a margin of 100 pixels, in pixels.
    static const TZ2::Rectangle_t<float> DEFAULT_BOUNDS;
    static const TZ2::Point_t<float> DEFAULT_GRAVITY;

    // The step time of these three is 17 ms x worldSpeed / 1000 (1000 is real time).
    explicit World(iWorldScene* scene);
    World(iWorldScene* scene, const TZ2::Point_t<float>& gravity);
    World(iWorldScene* scene, const TZ2::Rectangle_t<float>& bounds);
    // This form's step time is 17 ms x 1000 / worldSpeed.
    World(iWorldScene* scene, const TZ2::Rectangle_t<float>& bounds, const TZ2::Point_t<float>& gravity);
    ~World() override;

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // bounds in pixels (a negative size counts as its mirror), gravity in m/s².
    void Init(const TZ2::Rectangle_t<float>& bounds, const TZ2::Point_t<float>& gravity, bool doSleep);

    // Runs a step as soon as any frame time is not yet covered, paying 17 ms ahead.
    void Tick(int ms) override;
    // One step of the given simulated seconds: bodies, scene, Box2D, then
    // extinct bodies out, frozen bodies stopped, gravity for the next step.
    void Step(float seconds);

    // Enters a body whose definitions are filled: its Box2D body (static when
    // no shape has density, else dynamic) and fixtures. A name already
    // registered, or a call during a step's callbacks, adds nothing.
    void AddBody(Body* body);
    // Destroys the body's Box2D body and fixtures, marks it extinct and drops
    // it from the register; the node stays linked until the purge. During a
    // step's callbacks it only marks the body extinct.
    void DelBody(Body* body);
    bool HasBody(const std::string& name) const;
    // Registered under its name, and this very body.
    bool HasBody(Body* body) const;
    // One of the registered bodies, by address.
    bool ValidBody(Body* body) const;
    // Null, with a line on stderr, for a name that is not registered.
    Body* GetBody(const std::string& name) const;

    // Append the registered bodies of class T in name order; the vector's size afterwards.
    template <class T>
    int GetClass(std::vector<Body*>& out) const;
    int GetBalls(std::vector<Body*>& out) const;
    int NumBalls() const;
    // Appends, in name order, every body the point (pixels) is inside.
    int Query(float x, float y, std::vector<Body*>& out) const;

    // Pushes the body at its centre of mass with mass x acceleration and wakes
    // it; the velocity changes by acceleration x step time. During a step's
    // callbacks, where Box2D would drop a force, the same change is applied
    // as an impulse. Static bodies and bodies without a Box2D body stay.
    void ApplyForce(Body* body, const TZ2::Point_t<float>& acceleration);
    // Nothing, with a line on stderr, for a name that is not registered.
    void ApplyForce(const std::string& name, const TZ2::Point_t<float>& acceleration);
    // Changes the body's velocity by the given m/s and wakes it.
    void ApplyImpulse(Body* body, const TZ2::Point_t<float>& velocityChange);

    // Every body leaves the world: joints first, then bodies by name.
    void Clear();
    // Clear, then the contact handling and the Box2D world go.
    void Kill();
    void Load(TZ2::AbstractProperty*) {}
    void Save(TZ2::AbstractProperty*) {}

    b2World* GetB2World() const { return m_B2World.get(); }
    // Whether Box2D is inside a step (its callbacks run then).
    bool IsLocked() const { return m_B2World && m_B2World->IsLocked(); }
    float GetTimeStep() const { return m_TimeStep; }
    int GetStepTime() const { return m_StepTime; }
    int GetTimeAccumulator() const { return m_TimeAccumulator; }
    const TZ2::Point_t<float>& GetGravity() const { return m_Gravity; }
    const b2AABB& GetWorldBounds() const { return m_WorldBounds; }
    const std::map<std::string, Body*>& GetBodies() const { return m_Bodies; }
    WorldCollisions* GetCollisions() const { return m_Collisions.get(); }

    // 17 ms x worldSpeed / 1000 in seconds; 0 for a worldSpeed that is not above 0.
    static float ScaledStepTime(float worldSpeed);
    // 17 ms x 1000 / worldSpeed in seconds; 0 for a worldSpeed that is not above 0.
    static float InverseStepTime(float worldSpeed);

private:
    // Clears the pivot a body keeps when Box2D destroys its joint with the other body.
    class JointListener : public b2DestructionListener
    {
    public:
        void SayGoodbye(b2Joint* joint) override;
        void SayGoodbye(b2Fixture*) override {}
    };

    friend class Body;

    World(iWorldScene* scene, float timeStep);
    // Freezes a dynamic body that has left the world's area.
    void FreezeIfOutside(Body* body);
    void Unregister(Body* body);
    // The register in name order, rebuilt after it changed.
    const std::vector<Body*>& Ordered();

    iWorldScene* m_Scene;
    int m_TimeAccumulator = 0;
    int m_StepTime = 17;
    int m_Iterations = 10;
    float m_TimeStep;
    // The seconds of the step in progress, for forces asked for in its callbacks.
    float m_RunningStep = 0.0f;
    std::map<std::string, Body*> m_Bodies;
    // The same bodies in the same order, walked by every step.
    std::vector<Body*> m_Ordered;
    bool m_OrderedStale = false;
    TZ2::WeakPtr<TZ2::GameNode> m_LastLinked;
    // Reused by each step for the bodies it takes out.
    std::vector<Body*> m_Leaving;
    std::unique_ptr<WorldCollisions> m_Collisions;
    TZ2::Point_t<float> m_Gravity;
    b2AABB m_WorldBounds;
    JointListener m_JointListener;
    std::unique_ptr<b2World> m_B2World;
};

template <class T>
int World::GetClass(std::vector<Body*>& out) const
{
    for (const auto& entry : m_Bodies)
        if (dynamic_cast<T*>(entry.second))
            out.push_back(entry.second);
    return static_cast<int>(out.size());
}

// The element of the list nearest to the value (plain integers, no wrap-around);
// the first of equally near ones; the value itself for an empty list.
int ClampAngle(int value, const TZ2::TZVector<int>& list);
