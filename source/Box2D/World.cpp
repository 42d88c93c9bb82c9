/*
 * Drives the Box2D simulation from frame time. Tick turns milliseconds into calls of Step, which
 * runs the bodies and the scene, then the solver, then one sweep that freezes, pulls or removes
 * bodies. Bodies enter through AddBody and leave through DelBody; m_Bodies is the register by
 * name, and m_Ordered is a copy of it for walking, rebuilt when m_OrderedStale is set. Init has to
 * run before a body can enter or a step does anything. Adding, deleting and clearing check the
 * lock first, because contact callbacks run inside the solver.
 */
#include "Box2D/World.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Box2D/Ball.h"
#include "Box2D/Body.h"
#include "Box2D/PhysicsUnits.h"
#include "Box2D/WorldCollisions.h"
#include "Box2D/WorldDefaults.h"
#include "Box2D/iWorldScene.h"
#include "node/GameTree.h"
#include "platform/Platform.h"

using TZ2::Platform::OutputDebugString;

const TZ2::Rectangle_t<float> World::DEFAULT_BOUNDS(-100.0f, -100.0f, 1224.0f, 968.0f);
const TZ2::Point_t<float> World::DEFAULT_GRAVITY(0.0f, 10.0f);

namespace
{
// Has to agree with m_StepTime: Tick counts a step as m_StepTime milliseconds, while the simulated
// seconds come from this value.
constexpr float STEP_MS = 17.0f;
} // namespace

float World::ScaledStepTime(float worldSpeed)
{
    if (!(worldSpeed > 0.0f))
        return 0.0f;
    // At speed 1000 the divisor is 1000 and the step 0.017 s; at 2000 the divisor is 500 and the
    // step 0.034 s.
    return STEP_MS / ((1000.0f / worldSpeed) * 1000.0f);
}

float World::InverseStepTime(float worldSpeed)
{
    if (!(worldSpeed > 0.0f))
        return 0.0f;
    // Here a higher speed shortens the step: 2000 gives 17 / 2000 = 0.0085 s. At 1000 both
    // formulas give 0.017 s.
    return STEP_MS / ((worldSpeed / 1000.0f) * 1000.0f);
}

// Makes no b2World, so each public constructor calls Init in its body. The bounds are zeroed
// because b2AABB leaves its vectors uninitialised.
World::World(iWorldScene* scene, float timeStep) : TZ2::GameNode(std::string()), m_Scene(scene), m_TimeStep(timeStep)
{
    m_WorldBounds.lowerBound.SetZero();
    m_WorldBounds.upperBound.SetZero();
}

World::World(iWorldScene* scene) : World(scene, ScaledStepTime(g_WorldSpeed))
{
    Init(DEFAULT_BOUNDS, DEFAULT_GRAVITY, true);
}

World::World(iWorldScene* scene, const TZ2::Point_t<float>& gravity) : World(scene, ScaledStepTime(g_WorldSpeed))
{
    Init(DEFAULT_BOUNDS, gravity, true);
}

World::World(iWorldScene* scene, const TZ2::Rectangle_t<float>& bounds) : World(scene, ScaledStepTime(g_WorldSpeed))
{
    Init(bounds, DEFAULT_GRAVITY, true);
}

World::World(iWorldScene* scene, const TZ2::Rectangle_t<float>& bounds, const TZ2::Point_t<float>& gravity)
    : World(scene, InverseStepTime(g_WorldSpeed))
{
    Init(bounds, gravity, true);
}

World::~World()
{
    Kill();
    m_Bodies.clear();
    m_Ordered.clear();
}

void World::Init(const TZ2::Rectangle_t<float>& bounds, const TZ2::Point_t<float>& gravity, bool doSleep)
{
    if (m_B2World)
        Kill();
    m_Gravity = gravity;
    // The corners are sorted as well as scaled: x = 300 with width -200 gives 100 and 300 pixels,
    // so 1 m and 3 m.
    m_WorldBounds.lowerBound.Set(std::min(bounds.x, bounds.x + bounds.width) * PIXELS_TO_METRES,
                                 std::min(bounds.y, bounds.y + bounds.height) * PIXELS_TO_METRES);
    m_WorldBounds.upperBound.Set(std::max(bounds.x, bounds.x + bounds.width) * PIXELS_TO_METRES,
                                 std::max(bounds.y, bounds.y + bounds.height) * PIXELS_TO_METRES);
    m_B2World = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    m_B2World->SetAllowSleeping(doSleep);
    m_Collisions = std::make_unique<WorldCollisions>();
    // b2World keeps plain pointers to the filter and the listeners, so they have to outlive it.
    m_B2World->SetContactFilter(m_Collisions.get());
    m_B2World->SetContactListener(m_Collisions.get());
    m_B2World->SetDestructionListener(&m_JointListener);
}

// The accumulator holds milliseconds simulated but not yet used up by frames. From 0, Tick(40)
// gives -40 and runs three steps (-23, -6, 11); a following Tick(11) reaches 0 and runs none.
void World::Tick(int ms)
{
    m_TimeAccumulator -= ms;
    while (m_TimeAccumulator < 0)
    {
        Step(m_TimeStep);
        m_TimeAccumulator += m_StepTime;
    }
}

void World::Step(float seconds)
{
    if (!m_B2World)
        return;
    if (m_B2World->IsLocked())
    {
        OutputDebugString("World: a step asked for inside a step's callbacks is skipped\n");
        return;
    }
    // Body steps neither add nor remove bodies, so the list can be walked directly.
    for (Body* body : Ordered())
        if (!body->IsExtinct())
            body->Step(seconds);
    if (m_Scene)
        m_Scene->Step(seconds);

    // Set only while the solver runs; ApplyForce multiplies by it when it is called from a
    // callback.
    m_RunningStep = seconds;
    m_B2World->Step(seconds, m_Iterations, m_Iterations);
    m_RunningStep = 0.0f;

    // One walk: extinct bodies are gathered, the others may freeze, and the
    // ones that ask for gravity get it for the next step.
    m_Leaving.clear();
    // The list is asked for again because the scene's step may have changed the register.
    for (Body* body : Ordered())
    {
        if (body->IsExtinct())
        {
            m_Leaving.push_back(body);
            continue;
        }
        // The pull below has to follow the solver, which clears forces at its end. A body just
        // added therefore gets none from here in its first step.
        FreezeIfOutside(body);
        if (body->DoGravity())
            ApplyForce(body, m_Gravity);
    }
    for (Body* body : m_Leaving)
    {
        body->KillBox2D();
        body->KillWorld();
    }
    m_Leaving.clear();
}

// One fixture box that overlaps or touches the area keeps the body moving. With the right edge at
// 11.24 m, a circle of radius 0.1 m at x = 11.30 begins at 11.20 and stays; at 11.35 it begins at
// 11.25 and is frozen.
void World::FreezeIfOutside(Body* body)
{
    b2Body* b2 = body->m_Body;
    if (!b2 || body->m_Frozen || b2->GetType() != b2_dynamicBody)
        return;
    for (b2Fixture* fixture = b2->GetFixtureList(); fixture; fixture = fixture->GetNext())
    {
        const b2Shape* shape = fixture->GetShape();
        for (int child = 0; child < shape->GetChildCount(); ++child)
        {
            b2AABB box;
            shape->ComputeAABB(&box, b2->GetTransform(), child);
            if (b2TestOverlap(box, m_WorldBounds))
                return;
        }
    }
    // Box2D 2.0 froze such a body for good: it neither moved nor collided again.
    b2->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    b2->SetAngularVelocity(0.0f);
    b2->SetEnabled(false);
    body->m_Frozen = true;
}

// The checks come before any change, so a refused body is neither registered nor linked. The name
// is the register's key and must not change while the body is in: HasBody and Unregister look it
// up by its current name.
void World::AddBody(Body* body)
{
    if (!body || !m_B2World)
        return;
    if (m_B2World->IsLocked())
    {
        OutputDebugString("World: the body '" + body->GetName() +
                          "' cannot enter the world inside a step's callbacks\n");
        return;
    }
    if (HasBody(body->GetName()))
    {
        OutputDebugString("World: a body named '" + body->GetName() +
                          "' is already in the world; the new one stays out\n");
        return;
    }
    m_Bodies[body->GetName()] = body;
    m_OrderedStale = true;
    // Linked as the last child; a board of many bodies would walk the child
    // list for each one, so the last one linked is remembered while it is last.
    const TZ2::SmartPtr<TZ2::GameNode> last = m_LastLinked.lock();
    if (last && last->GetParent() == this && !last->GetSibling())
        TZ2::GameTree::LinkNodeAfter(last.get(), body);
    else
        TZ2::GameTree::LinkNodeUnder(this, body);
    m_LastLinked.reset(body);

    // 2.0 made a body static when its shapes had no mass; 2.4 must be told
    // before the body exists. Static bodies then match 2.0: mass 0, no
    // contacts among themselves, continuous collision against the ball.
    bool hasMass = false;
    for (const std::shared_ptr<ShapeDef>& shape : body->m_ShapeDefs)
        if (shape->GetFixtureDef().density != 0.0f)
            hasMass = true;
    b2BodyDef def = body->m_BodyDef;
    def.type = hasMass ? b2_dynamicBody : b2_staticBody;
    // WorldCollisions::BodyOf reads this pointer back; without it the body's fixtures would
    // collide with nothing.
    def.userData.pointer = reinterpret_cast<uintptr_t>(body);
    body->m_Body = m_B2World->CreateBody(&def);
    body->m_Frozen = false;
    body->m_Shapes.clear();
    for (const std::shared_ptr<ShapeDef>& shape : body->m_ShapeDefs)
    {
        const b2FixtureDef fixture = shape->Resolve();
        // CreateFixture copies the shape, so the local definition may go. Index i means the same
        // shape in m_Shapes and m_ShapeDefs.
        body->m_Shapes.push_back(body->m_Body->CreateFixture(&fixture));
    }
}

void World::DelBody(Body* body)
{
    if (!HasBody(body))
        return;
    if (IsLocked())
    {
        // Box2D cannot destroy it now; the step's end takes it out.
        OutputDebugString("World: the body '" + body->GetName() + "' leaves the world after the step\n");
        body->SetExtinct(true);
        return;
    }
    if (body->m_Body)
    {
        for (b2Fixture* fixture : body->m_Shapes)
            body->m_Body->DestroyFixture(fixture);
        body->m_Shapes.clear();
        // Box2D also destroys the joints still attached to the body here and reports each one to
        // m_JointListener.
        m_B2World->DestroyBody(body->m_Body);
        body->m_Body = nullptr;
    }
    body->SetExtinct(true);
    Unregister(body);
}

void World::Unregister(Body* body)
{
    m_Bodies.erase(body->GetName());
    m_OrderedStale = true;
}

// A change of the register only sets the flag, so a walk in progress keeps its list. Calling this
// again after a change refills the vector and would break that walk.
const std::vector<Body*>& World::Ordered()
{
    if (m_OrderedStale)
    {
        m_Ordered.clear();
        for (const auto& entry : m_Bodies)
            m_Ordered.push_back(entry.second);
        m_OrderedStale = false;
    }
    return m_Ordered;
}

bool World::HasBody(const std::string& name) const { return m_Bodies.find(name) != m_Bodies.end(); }

bool World::HasBody(Body* body) const
{
    if (!body)
        return false;
    const auto found = m_Bodies.find(body->GetName());
    return found != m_Bodies.end() && found->second == body;
}

// Compares addresses and does not read through the argument, unlike HasBody, so it can be asked
// about a pointer whose body may be gone.
bool World::ValidBody(Body* body) const
{
    for (const auto& entry : m_Bodies)
        if (entry.second == body)
            return true;
    return false;
}

Body* World::GetBody(const std::string& name) const
{
    const auto found = m_Bodies.find(name);
    if (found == m_Bodies.end())
    {
        OutputDebugString("World: no body named '" + name + "'\n");
        return nullptr;
    }
    return found->second;
}

int World::GetBalls(std::vector<Body*>& out) const { return GetClass<Ball>(out); }

int World::NumBalls() const
{
    int count = 0;
    for (const auto& entry : m_Bodies)
        if (dynamic_cast<Ball*>(entry.second))
            ++count;
    return count;
}

int World::Query(float x, float y, std::vector<Body*>& out) const
{
    for (const auto& entry : m_Bodies)
        if (entry.second->IsInside(x, y))
            out.push_back(entry.second);
    return static_cast<int>(out.size());
}

// Multiplying by the mass makes the effect independent of it: 2 kg at 10 m/s² gives 20 N, which
// over 0.017 s adds 0.17 m/s. The impulse branch gives 0.34, which adds the same.
void World::ApplyForce(Body* body, const TZ2::Point_t<float>& acceleration)
{
    b2Body* b2 = body ? body->m_Body : nullptr;
    if (!b2)
        return;
    const float mass = b2->GetMass();
    if (IsLocked())
    {
        // Box2D clears forces at the end of its step, after the phase that
        // also reports contacts: a force asked for there would be lost.
        const float scale = mass * m_RunningStep;
        b2->ApplyLinearImpulse(b2Vec2(acceleration.x * scale, acceleration.y * scale), b2->GetWorldCenter(), true);
        return;
    }
    b2->ApplyForce(b2Vec2(acceleration.x * mass, acceleration.y * mass), b2->GetWorldCenter(), true);
}

void World::ApplyForce(const std::string& name, const TZ2::Point_t<float>& acceleration)
{
    if (Body* body = GetBody(name))
        ApplyForce(body, acceleration);
}

void World::ApplyImpulse(Body* body, const TZ2::Point_t<float>& velocityChange)
{
    b2Body* b2 = body ? body->m_Body : nullptr;
    if (!b2)
        return;
    const float mass = b2->GetMass();
    b2->ApplyLinearImpulse(b2Vec2(velocityChange.x * mass, velocityChange.y * mass), b2->GetWorldCenter(), true);
}

// KillBox2D runs on all bodies while they are still registered, and removal follows. The second
// loop starts from begin() each time because KillWorld may erase the entry.
void World::Clear()
{
    if (IsLocked())
    {
        OutputDebugString("World: the world cannot be cleared inside a step's callbacks\n");
        return;
    }
    for (const auto& entry : m_Bodies)
        entry.second->KillBox2D();
    while (!m_Bodies.empty())
    {
        Body* first = m_Bodies.begin()->second;
        first->KillWorld();
        // A body whose KillWorld does not leave the register must not stop the loop.
        if (!m_Bodies.empty() && m_Bodies.begin()->second == first)
            DelBody(first);
    }
}

void World::Kill()
{
    if (IsLocked())
    {
        OutputDebugString("World: the world cannot be taken down inside a step's callbacks\n");
        return;
    }
    Clear();
    // The world goes before m_Collisions, to which it holds plain pointers. A second Kill finds
    // nothing left to do.
    m_B2World.reset();
    m_Collisions.reset();
}

void World::JointListener::SayGoodbye(b2Joint* joint) { Body::ForgetJoint(joint); }

// 350 against {0, 90, 180} gives 180, at distance 170, although 0 is closer round the circle; 45
// against {0, 90} gives 0, the first of the tie.
int ClampAngle(int value, const TZ2::TZVector<int>& list)
{
    int best = value;
    long long bestDistance = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
    {
        const long long distance = std::llabs(static_cast<long long>(list[i]) - value);
        if (bestDistance < 0 || distance < bestDistance)
        {
            best = list[i];
            bestDistance = distance;
        }
    }
    return best;
}
