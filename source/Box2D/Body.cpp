#include "Box2D/Body.h"

#include <cmath>
#include <limits>

#include "Box2D/BallNormal.h"
#include "Box2D/PhysicsUnits.h"
#include "Box2D/WorldDefaults.h"
#include "core/Utils.h"
#include "io/PropertyNode.h"
#include "io/PropertyVector.h"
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

// Positions, offsets and sizes in pixels stay within this, so that outlines
// stay small and Box2D's sums stay exact enough.
constexpr float MAX_EXTENT = 100000.0f;

// Reads required and optional keys of one description node; the first fault
// is kept, and later reads then do nothing.
class Reader
{
public:
    Reader(const TZ2::PropertyNode* node, std::string where, std::string& fault)
        : m_Node(node), m_Where(std::move(where)), m_Fault(fault)
    {
    }

    bool Has(const char* key) const { return m_Node->HasProperty(key); }

    // A finite number within [lo, hi].
    void Float(const char* key, float& out, float lo, float hi)
    {
        const TZ2::AbstractProperty* value = Value(key);
        if (!value)
            return;
        const float number = TZ2::AbstractProperty::AsFloat(value);
        if (!std::isfinite(number) || number < lo || number > hi)
            Fail("\"" + std::string(key) + "\" is " + TZ2::AbstractProperty::AsString(value) + ", out of range");
        else
            out = number;
    }
    void OptionalFloat(const char* key, float& out, float lo, float hi)
    {
        if (Has(key))
            Float(key, out, lo, hi);
    }
    void Bool(const char* key, bool& out)
    {
        if (const TZ2::AbstractProperty* value = Value(key))
            out = TZ2::AbstractProperty::AsBool(value);
    }
    // An integer within [lo, hi].
    void Int(const char* key, int& out, int lo, int hi)
    {
        const TZ2::AbstractProperty* value = Value(key);
        if (!value)
            return;
        const int number = TZ2::AbstractProperty::AsInt(value);
        if (number < lo || number > hi)
            Fail("\"" + std::string(key) + "\" is " + TZ2::AbstractProperty::AsString(value) + ", out of range");
        else
            out = number;
    }
    std::string Text(const char* key)
    {
        const TZ2::AbstractProperty* value = Value(key);
        return value ? TZ2::AbstractProperty::AsString(value) : std::string();
    }
    void Fail(const std::string& why)
    {
        if (m_Fault.empty())
            m_Fault = m_Where + why;
    }

private:
    // The required value, or null with the fault noted.
    const TZ2::AbstractProperty* Value(const char* key)
    {
        if (!m_Fault.empty())
            return nullptr;
        const TZ2::PropertyPtr property = m_Node->GetProperty(key);
        if (!property)
            Fail("\"" + std::string(key) + "\" is missing");
        else if (!property->IsValue())
            Fail("\"" + std::string(key) + "\" is no value");
        else
            return property.get();
        return nullptr;
    }

    const TZ2::PropertyNode* m_Node;
    std::string m_Where;
    std::string& m_Fault;
};

std::string Number(float value)
{
    return TZ2::Utils::ToString(static_cast<double>(value), -1, true);
}

TZ2::eAnchorPoint AnchorOf(const std::string& text)
{
    return text == "topleft" ? TZ2::ANCHOR_TOP_LEFT : TZ2::ANCHOR_CENTER;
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

void Body::Load(TZ2::AbstractProperty* description)
{
    m_LoadFailed = false;
    if (!description)
        return;
    std::string fault;
    const auto* node = dynamic_cast<const TZ2::PropertyNode*>(description);
    const std::shared_ptr<TZ2::PropertyNode> bodyNode = node ? node->GetNode("body") : nullptr;
    const std::shared_ptr<TZ2::PropertyVector> shapes = node ? node->GetVector("shapes") : nullptr;
    if (!node)
        fault = "the description is no node";
    else if (!bodyNode)
        fault = "the description has no node \"body\"";
    else if (!shapes)
        fault = "the description has no vector \"shapes\"";

    // Everything is read into locals first: a fault leaves the body as it was.
    b2BodyDef def = m_BodyDef;
    float x = 0.0f;
    float y = 0.0f;
    if (fault.empty())
    {
        Reader body(bodyNode.get(), "\"body\": ", fault);
        body.Float("x", x, -MAX_EXTENT, MAX_EXTENT);
        body.Float("y", y, -MAX_EXTENT, MAX_EXTENT);
        body.Float("angle", def.angle, -MAX_EXTENT, MAX_EXTENT);
        body.Float("linearDamping", def.linearDamping, 0.0f, MAX_EXTENT);
        body.Float("angularDamping", def.angularDamping, 0.0f, MAX_EXTENT);
        body.Bool("isBullet", def.bullet);
        bool sleeping = false;
        body.Bool("isSleeping", sleeping);
        def.awake = !sleeping;
        body.Bool("fixedRotation", def.fixedRotation);
        body.Bool("allowSleep", def.allowSleep);
        def.position.Set(x * PIXELS_TO_METRES, y * PIXELS_TO_METRES);
        if (dynamic_cast<const Ball*>(this))
        {
            def.linearDamping = g_BallLinearDamping;
            def.angularDamping = g_BallAngularDamping;
            def.fixedRotation = g_BallFixedRotation;
        }
    }

    std::vector<std::shared_ptr<ShapeDef>> shapeDefs;
    std::vector<TZ2::PolygonF> outlines;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    if (fault.empty())
    {
        // The vector's own offsets are values among its shape nodes.
        for (const TZ2::PropertyPtr& element : shapes->GetElements())
        {
            if (!element || !element->IsValue())
                continue;
            const float number = TZ2::AbstractProperty::AsFloat(element.get());
            const bool isX = element->GetName() == "offsetx";
            if (!isX && element->GetName() != "offsety")
                continue;
            if (!std::isfinite(number) || std::fabs(number) > MAX_EXTENT)
                fault = "\"shapes\": \"" + element->GetName() + "\" is out of range";
            else
                (isX ? offsetX : offsetY) = number;
        }
    }
    int index = 0;
    for (int i = 0; fault.empty() && i < shapes->GetCount(); ++i)
    {
        const std::shared_ptr<TZ2::PropertyNode> shapeNode = shapes->GetNode(i);
        if (!shapeNode)
            continue;
        ++index;
        const std::string where = "shape " + std::to_string(index) + ": ";
        Reader shape(shapeNode.get(), where, fault);
        const std::string kind = shape.Text("shape");
        if (!fault.empty())
            break;
        if (kind != "circle" && kind != "polygon" && kind != "box")
        {
            OutputDebugString("Body '" + GetName() + "': " + where + "\"shape\" \"" + kind +
                              "\" is none of circle, polygon and box; it is left out\n");
            continue;
        }
        std::shared_ptr<ShapeDef> made;
        TZ2::PolygonF outline;
        outline.SetClosed(true);
        std::string refused;
        if (kind == "circle")
        {
            float cx = 0.0f;
            float cy = 0.0f;
            float radius = 1.0f;
            shape.OptionalFloat("x", cx, -MAX_EXTENT, MAX_EXTENT);
            shape.OptionalFloat("y", cy, -MAX_EXTENT, MAX_EXTENT);
            shape.OptionalFloat("radius", radius, -MAX_EXTENT, MAX_EXTENT);
            // The ball's size in the physics is a world setting; its picture keeps "radius".
            const float physical = dynamic_cast<const BallNormal*>(this) ? g_BallRadius : radius;
            if (fault.empty() && !(physical > 0.0f && physical <= MAX_EXTENT && radius > 0.0f))
                refused = "a circle of radius " + Number(physical) + " has no area";
            else if (fault.empty())
            {
                made = ShapeDef::MakeCircle(b2Vec2(cx * PIXELS_TO_METRES, cy * PIXELS_TO_METRES),
                                            physical * PIXELS_TO_METRES);
                const float twoPi = 2.0f * b2_pi;
                const int n = static_cast<int>(std::max(8.0f, radius * twoPi / 20.0f));
                const float step = twoPi / static_cast<float>(n);
                for (int k = 0; static_cast<float>(k) * step < twoPi - 0.1f; ++k)
                {
                    const float a = static_cast<float>(k) * step;
                    outline.Add(TZ2::VertexPoint(std::cos(a) * radius, std::sin(a) * radius));
                }
            }
        }
        else if (kind == "polygon")
        {
            float dx = offsetX;
            float dy = offsetY;
            shape.OptionalFloat("offsetx", dx, -MAX_EXTENT, MAX_EXTENT);
            shape.OptionalFloat("offsety", dy, -MAX_EXTENT, MAX_EXTENT);
            const std::shared_ptr<TZ2::PropertyVector> vertices = shapeNode->GetVector("vertices");
            if (fault.empty() && !vertices)
                shape.Fail("\"vertices\" is missing or no vector");
            std::vector<b2Vec2> points;
            for (int v = 0; fault.empty() && v < vertices->GetCount(); ++v)
            {
                const std::shared_ptr<TZ2::PropertyNode> vertex = vertices->GetNode(v);
                if (!vertex)
                    continue;
                float vx = 0.0f;
                float vy = 0.0f;
                Reader corner(vertex.get(), where + "vertex " + std::to_string(points.size() + 1) + ": ", fault);
                corner.Float("x", vx, -MAX_EXTENT, MAX_EXTENT);
                corner.Float("y", vy, -MAX_EXTENT, MAX_EXTENT);
                points.emplace_back(dx + vx, dy + vy);
            }
            if (fault.empty())
            {
                std::vector<b2Vec2> metres;
                for (const b2Vec2& p : points)
                {
                    metres.emplace_back(p.x * PIXELS_TO_METRES, p.y * PIXELS_TO_METRES);
                    outline.Add(TZ2::VertexPoint(p.x, p.y));
                }
                made = ShapeDef::MakePolygon(metres.data(), static_cast<int>(metres.size()));
                if (!made)
                    refused = "a polygon of " + std::to_string(points.size()) +
                              " points that is not 3 to 8 corners of a convex polygon";
            }
        }
        else
        {
            float cx = 0.0f;
            float cy = 0.0f;
            float width = 0.0f;
            float height = 0.0f;
            float angle = 0.0f;
            shape.OptionalFloat("x", cx, -MAX_EXTENT, MAX_EXTENT);
            shape.OptionalFloat("y", cy, -MAX_EXTENT, MAX_EXTENT);
            shape.Float("width", width, -MAX_EXTENT, MAX_EXTENT);
            shape.Float("height", height, -MAX_EXTENT, MAX_EXTENT);
            shape.OptionalFloat("angle", angle, -MAX_EXTENT, MAX_EXTENT);
            if (fault.empty())
            {
                made = ShapeDef::MakeBox(width * 0.5f * PIXELS_TO_METRES, height * 0.5f * PIXELS_TO_METRES,
                                         b2Vec2(cx * PIXELS_TO_METRES, cy * PIXELS_TO_METRES), angle);
                if (!made)
                    refused = "a box of " + Number(width) + " x " + Number(height) + " has no area";
                outline.Add(TZ2::VertexPoint(-width * 0.5f, -height * 0.5f));
                outline.Add(TZ2::VertexPoint(width * 0.5f, -height * 0.5f));
                outline.Add(TZ2::VertexPoint(width * 0.5f, height * 0.5f));
                outline.Add(TZ2::VertexPoint(-width * 0.5f, height * 0.5f));
            }
        }

        b2FixtureDef fixture;
        int category = 0;
        int mask = 0;
        int group = 0;
        shape.Float("friction", fixture.friction, 0.0f, MAX_EXTENT);
        shape.Float("restitution", fixture.restitution, 0.0f, MAX_EXTENT);
        shape.Float("density", fixture.density, 0.0f, MAX_EXTENT);
        shape.Bool("isSensor", fixture.isSensor);
        shape.Int("filterCategoryBits", category, 0, 0xFFFF);
        shape.Int("filterMaskBits", mask, 0, 0xFFFF);
        shape.Int("filterGroupIndex", group, -0x8000, 0x7FFF);
        if (!fault.empty())
            break;
        if (!made)
        {
            OutputDebugString("Body '" + GetName() + "': " + where + refused + "; it is left out\n");
            continue;
        }
        b2FixtureDef& target = made->GetFixtureDef();
        target.friction = fixture.friction;
        target.restitution = fixture.restitution;
        target.density = fixture.density;
        target.isSensor = fixture.isSensor;
        target.filter.categoryBits = static_cast<uint16>(category);
        target.filter.maskBits = static_cast<uint16>(mask);
        target.filter.groupIndex = static_cast<int16>(group);
        shapeDefs.push_back(made);
        outlines.push_back(outline);
    }

    // Global settings.
    const std::shared_ptr<TZ2::PropertyNode> global = node ? node->GetNode("settings_global") : nullptr;
    bool gravity = m_DoGravity;
    TZ2::eAnchorPoint anchor = TZ2::ANCHOR_CENTER;
    TZ2::eAnchorPoint pivot = TZ2::ANCHOR_CENTER;
    if (fault.empty() && global)
    {
        Reader settings(global.get(), "\"settings_global\": ", fault);
        if (settings.Has("gravity"))
            settings.Bool("gravity", gravity);
        if (settings.Has("density"))
        {
            float density = 0.0f;
            settings.Float("density", density, 0.0f, MAX_EXTENT);
            for (const std::shared_ptr<ShapeDef>& shape : shapeDefs)
                shape->GetFixtureDef().density = density;
        }
        if (settings.Has("anchorpoint"))
            anchor = AnchorOf(settings.Text("anchorpoint"));
        if (settings.Has("pivotpoint"))
            pivot = AnchorOf(settings.Text("pivotpoint"));
    }

    // Box2D ends the process when a turning body's inertia about its centre
    // of mass comes out at 0 or below, which rounding gives for small shapes
    // far from the body's origin; it weighs the body after each fixture.
    if (fault.empty() && !def.fixedRotation)
    {
        float mass = 0.0f;
        float inertia = 0.0f;
        b2Vec2 moment(0.0f, 0.0f);
        for (const std::shared_ptr<ShapeDef>& shape : shapeDefs)
        {
            const float density = shape->GetFixtureDef().density;
            if (density == 0.0f)
                continue;
            b2MassData data;
            shape->GetShape().ComputeMass(&data, density);
            mass += data.mass;
            moment += data.mass * data.center;
            inertia += data.I;
            if (!(mass > 0.0f) || !(inertia > 0.0f))
                continue;
            const b2Vec2 centre = (1.0f / mass) * moment;
            const float turning = inertia - mass * b2Dot(centre, centre);
            // Well above rounding, whatever order Box2D sums in.
            if (!(turning > 1e-4f * inertia))
            {
                fault = "its shapes are too small for their distance from the body's origin to turn";
                break;
            }
        }
    }

    if (!fault.empty())
    {
        m_LoadFailed = true;
        OutputDebugString("Body '" + GetName() + "': " + fault + "; it is not built\n");
        return;
    }

    m_BodyDef = def;
    m_ShapeDefs = shapeDefs;
    m_Polygons = outlines;
    m_DoGravity = gravity;
    if (GetWidth() == 0.0f || GetHeight() == 0.0f)
    {
        float minX = std::numeric_limits<float>::max();
        float minY = std::numeric_limits<float>::max();
        float maxX = -std::numeric_limits<float>::max();
        float maxY = -std::numeric_limits<float>::max();
        for (const TZ2::PolygonF& outline : m_Polygons)
            for (const TZ2::VertexPoint& point : outline.GetPoints())
            {
                minX = std::min(minX, point.x);
                minY = std::min(minY, point.y);
                maxX = std::max(maxX, point.x);
                maxY = std::max(maxY, point.y);
            }
        // Without any outline the sprite keeps its size.
        if (minX <= maxX)
            SetDimension(maxX - minX, maxY - minY);
    }
    Sprite::SetX(x);
    Sprite::SetY(y);
    GraphicsSettings::SetRotation(def.angle);
    SetAnchorPoint(anchor);
    SetPivotPoint(pivot);
}

void Body::InitWorld(World* world, TZ2::AbstractProperty* description)
{
    WorldObject::InitWorld(world);
    Load(description);
    if (!world || m_LoadFailed)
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
