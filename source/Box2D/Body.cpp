#include "Box2D/Body.h"

#include "Box2D/PhysicsUnits.h"
#include "platform/Platform.h"

using TZ2::Platform::OutputDebugString;

namespace
{
bool Contains(const std::string& name, const char* part)
{
    return name.find(part) != std::string::npos;
}

// Later markers win over earlier ones.
std::string KindOf(const std::string& name)
{
    std::string kind;
    if (Contains(name, "TEETER"))
        kind = "SpinBarNormal";
    if (Contains(name, "SpinBarNormal"))
        kind = "SpinBarNormal";
    if (Contains(name, "SpinBarFree"))
        kind = "SpinBarFree";
    if (Contains(name, "SPINBAR_FREE"))
        kind = "SpinBarFree";
    if (Contains(name, "SpinBarMotor"))
        kind = "SpinBarMotor";
    if (Contains(name, "REVOLVING_PEG"))
        kind = "RevolvingPeg";
    return kind;
}

constexpr float TEETER_LIMIT = 0.5f;      // radians either way
constexpr float MOTOR_SPEED = 1.0f;       // radians per second
constexpr float MOTOR_MAX_TORQUE = 10.0f; // newton metres
} // namespace

Body::Body(const std::string& name) : WorldObject(name), m_Kind(KindOf(name))
{
}

Body::~Body()
{
    // A body released while still registered (marked extinct after its
    // world's last step of the frame, then purged) must not stay behind in
    // the register or as Box2D's user data.
    if (!m_World || !m_World->HasBody(this))
        return;
    if (!m_World->IsLocked())
    {
        m_World->DelBody(this);
        return;
    }
    if (m_Body)
        m_Body->GetUserData().pointer = 0;
    m_World->Unregister(this);
    OutputDebugString("Body '" + GetName() +
                      "': released inside a step's callbacks; its Box2D body stays until the world goes\n");
}

bool Body::IsDynamic() const
{
    return m_Body && m_Body->GetType() == b2_dynamicBody;
}

bool Body::IsStatic() const
{
    return m_Body && m_Body->GetType() == b2_staticBody;
}

bool Body::IsSleeping() const
{
    return m_Body && !m_Body->IsAwake();
}

bool Body::IsFrozen() const
{
    return m_Body && m_Frozen;
}

bool Body::IsBullet() const
{
    return m_Body && m_Body->IsBullet();
}

void Body::PutToSleep()
{
    if (m_Body)
        m_Body->SetAwake(false);
}

float Body::GetMass() const
{
    return m_Body ? m_Body->GetMass() : 0.0f;
}

float Body::GetAngle() const
{
    return m_Body ? m_Body->GetAngle() : 0.0f;
}

b2Vec2 Body::GetPosition() const
{
    return m_Body ? m_Body->GetPosition() : b2Vec2(0.0f, 0.0f);
}

b2Vec2 Body::GetLinearVelocity() const
{
    return m_Body ? m_Body->GetLinearVelocity() : b2Vec2(0.0f, 0.0f);
}

float Body::GetAngularVelocity() const
{
    return m_Body ? m_Body->GetAngularVelocity() : 0.0f;
}

int Body::NumShapes() const
{
    int count = 0;
    if (m_Body)
        for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture; fixture = fixture->GetNext())
            ++count;
    return count;
}

int Body::NumJoints() const
{
    int count = 0;
    if (m_Body)
        for (const b2JointEdge* edge = m_Body->GetJointList(); edge; edge = edge->next)
            ++count;
    return count;
}

void Body::Step(float)
{
    if (m_Extinct)
        SetObsolete(true);
}

b2Body* Body::MovableBody()
{
    if (!m_Body)
        return nullptr;
    if (m_Body->GetWorld()->IsLocked())
    {
        OutputDebugString("Body '" + GetName() + "': not moved, Box2D is inside its step\n");
        return nullptr;
    }
    return m_Body;
}

void Body::SetXForm(float angle)
{
    GraphicsSettings::SetRotation(angle);
    if (b2Body* body = MovableBody())
        body->SetTransform(body->GetPosition(), angle);
}

void Body::SetXForm(float x, float y)
{
    Sprite::SetX(x);
    Sprite::SetY(y);
    if (b2Body* body = MovableBody())
        body->SetTransform(b2Vec2(x * PIXELS_TO_METRES, y * PIXELS_TO_METRES), body->GetAngle());
}

void Body::SetXForm(float x, float y, float angle)
{
    SetXForm(x, y);
    SetXForm(angle);
}

void Body::SetRotation(float radians)
{
    SetXForm(radians);
}

void Body::SetRotateAround(float x, float y, float a, float b, float c, bool flag)
{
    m_RotateAround[0] = x;
    m_RotateAround[1] = y;
    m_RotateAround[2] = a;
    m_RotateAround[3] = b;
    m_RotateAround[4] = c;
    m_RotateAroundFlag = flag;
}

void Body::Load(TZ2::AbstractProperty*)
{
    // The definitions come from the world description; without a reader for
    // it they are whatever the caller filled in.
}

void Body::InitWorld(World* world, TZ2::AbstractProperty* description)
{
    WorldObject::InitWorld(world);
    Load(description);
    if (!world)
        return;
    world->AddBody(this);
    MakePivot();
}

void Body::MakePivot()
{
    if (m_Kind != "SpinBarNormal" && m_Kind != "SpinBarFree" && m_Kind != "SpinBarMotor")
        return;
    if (!m_Body || !m_World->HasBody(this))
        return;
    Body* ground = m_World->HasBody("ground") ? m_World->GetBody("ground") : nullptr;
    if (!ground || !ground->m_Body || ground == this)
    {
        OutputDebugString("Body '" + GetName() + "': the world has no body \"ground\" to turn on; it gets no pivot\n");
        return;
    }
    b2RevoluteJointDef def;
    def.Initialize(ground->m_Body, m_Body, m_Body->GetPosition());
    if (m_Kind == "SpinBarNormal")
    {
        def.enableLimit = true;
        def.lowerAngle = -TEETER_LIMIT;
        def.upperAngle = TEETER_LIMIT;
    }
    else if (m_Kind == "SpinBarMotor")
    {
        def.enableMotor = true;
        def.motorSpeed = MOTOR_SPEED;
        def.maxMotorTorque = MOTOR_MAX_TORQUE;
    }
    m_RevoluteJoint = static_cast<b2RevoluteJoint*>(m_World->GetB2World()->CreateJoint(&def));
}

void Body::SetExtinct(bool extinct)
{
    if (extinct == m_Extinct)
        return;
    SetObsolete(extinct);
    m_Extinct = extinct;
}

void Body::Render(TZ2::Graphics& graphics)
{
    if (m_Body)
    {
        // The sprite's own setters: ours would move the body back onto itself.
        const b2Vec2& position = m_Body->GetPosition();
        Sprite::SetX(position.x * METRES_TO_PIXELS);
        Sprite::SetY(position.y * METRES_TO_PIXELS);
        const float angle = m_Body->GetAngle();
        if (angle != GetRotation())
            GraphicsSettings::SetRotation(angle);
    }
    Sprite::Render(graphics);
}

void Body::SetX(float x)
{
    Sprite::SetX(x);
    if (b2Body* body = MovableBody())
        body->SetTransform(b2Vec2(x * PIXELS_TO_METRES, body->GetPosition().y), body->GetAngle());
}

void Body::SetY(float y)
{
    Sprite::SetY(y);
    if (b2Body* body = MovableBody())
        body->SetTransform(b2Vec2(body->GetPosition().x, y * PIXELS_TO_METRES), body->GetAngle());
}

void Body::SetLocation(float x, float y)
{
    Sprite::SetX(x);
    Sprite::SetY(y);
    if (b2Body* body = MovableBody())
        body->SetTransform(b2Vec2(x * PIXELS_TO_METRES, y * PIXELS_TO_METRES), body->GetAngle());
}

bool Body::IsInside(float x, float y)
{
    if (GetImage())
        return Sprite::IsInside(x, y);
    if (!m_Body)
        return false;
    const b2Vec2 point(x * PIXELS_TO_METRES, y * PIXELS_TO_METRES);
    for (const b2Fixture* fixture : m_Shapes)
        if (fixture->TestPoint(point))
            return true;
    return false;
}

void Body::SetObsolete(bool obsolete)
{
    Sprite::SetObsolete(obsolete);
}

void Body::KillBox2D()
{
    DestroyJoints(m_Body);
    WorldObject::KillBox2D();
}

void Body::KillWorld()
{
    if (m_World)
        m_World->DelBody(this);
    WorldObject::KillWorld();
}

void Body::DestroyJoints(b2Body* body)
{
    if (!body)
        return;
    b2World* world = body->GetWorld();
    if (world->IsLocked())
    {
        OutputDebugString("Body '" + GetName() + "': joints are not destroyed inside a step's callbacks\n");
        return;
    }
    while (b2JointEdge* edge = body->GetJointList())
    {
        b2Joint* joint = edge->joint;
        ForgetJoint(joint);
        world->DestroyJoint(joint);
    }
}

void Body::ForgetJoint(b2Joint* joint)
{
    for (b2Body* side : {joint->GetBodyA(), joint->GetBodyB()})
    {
        Body* owner = reinterpret_cast<Body*>(side->GetUserData().pointer);
        if (owner && owner->m_RevoluteJoint == joint)
            owner->m_RevoluteJoint = nullptr;
    }
}
