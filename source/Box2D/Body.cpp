/*
 * Turns a description tree into Box2D definitions and pixel outlines, then keeps a sprite and its
 * Box2D body in step. InitWorld drives the set-up: Load reads into locals through Reader and the
 * Read functions, which share one fault string, and commits to the members if it stays empty; then
 * the world takes the body and MakePivot may hang it on "ground". Afterwards the setters push
 * sprite changes into Box2D, and Render pulls position and angle back. Pixels belong to the sprite
 * and the descriptions, metres to Box2D, so values are scaled at each crossing. Joints are
 * forgotten by their owners before they are destroyed.
 */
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
bool Contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// Later markers win over earlier ones.
std::string KindOf(const std::string& name)
{
    // The tests are independent, not an else chain, so a name with both "TEETER" and
    // "REVOLVING_PEG" ends as "RevolvingPeg". Matching is case-sensitive, and a name without a
    // marker gives an empty kind, for which MakePivot does nothing.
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
    // The node and the fault string are held by pointer and reference, so both must outlive the
    // reader. Readers built on the same string stop together: a bad vertex also silences the
    // reader of its shape.
    Reader(const TZ2::PropertyNode* node, std::string where, std::string& fault)
        : m_Node(node), m_Where(std::move(where)), m_Fault(fault)
    {
    }

    bool Has(const char* key) const { return m_Node->HasProperty(key); }

    // A finite number within [lo, hi].
    void Float(const char* key, float& out, float lo, float hi)
    {
        // On a fault the output keeps its old value, so the caller's default survives.
        const TZ2::AbstractProperty* value = Value(key);
        if (!value)
            return;
        const float number = TZ2::AbstractProperty::AsFloat(value);
        // The finiteness test is needed because NaN compares false with both bounds and would
        // otherwise pass.
        if (!std::isfinite(number) || number < lo || number > hi)
            Fail("\"" + std::string(key) + "\" is " + TZ2::AbstractProperty::AsString(value) + ", out of range");
        else
            out = number;
    }
    void OptionalFloat(const char* key, float& out, float lo, float hi)
    {
        // A missing key is no fault here, but a key that is present with a bad value still is.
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
        // The empty string can mean a missing key or an empty text; callers tell them apart by the
        // fault.
        return value ? TZ2::AbstractProperty::AsString(value) : std::string();
    }
    void Fail(const std::string& why)
    {
        // Later faults are dropped, so the message names the first cause, with the place it was
        // read from in front.
        if (m_Fault.empty())
            m_Fault = m_Where + why;
    }

private:
    // The required value, or null with the fault noted.
    const TZ2::AbstractProperty* Value(const char* key)
    {
        // This check is what turns later reads into no-ops once something has failed.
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

std::string Number(float value) { return TZ2::Utils::ToString(static_cast<double>(value), -1, true); }

TZ2::eAnchorPoint AnchorOf(const std::string& text)
{
    // Text other than "topleft", the empty string included, falls back to the centre.
    return text == "topleft" ? TZ2::ANCHOR_TOP_LEFT : TZ2::ANCHOR_CENTER;
}

constexpr float TEETER_LIMIT = 0.5f;      // radians either way
constexpr float MOTOR_SPEED = 1.0f;       // radians per second
constexpr float MOTOR_MAX_TORQUE = 10.0f; // newton metres

// The body node: its place in pixels, its angle and its motion settings. A
// ball's damping and rotation are world settings.
void ReadBodyDef(const TZ2::PropertyNode& node, bool ball, std::string& fault, b2BodyDef& def, b2Vec2& location)
{
    // These keys are all required, for a ball too: its damping and rotation are read and checked
    // before the world settings replace them.
    Reader body(&node, "\"body\": ", fault);
    body.Float("x", location.x, -MAX_EXTENT, MAX_EXTENT);
    body.Float("y", location.y, -MAX_EXTENT, MAX_EXTENT);
    body.Float("angle", def.angle, -MAX_EXTENT, MAX_EXTENT);
    body.Float("linearDamping", def.linearDamping, 0.0f, MAX_EXTENT);
    body.Float("angularDamping", def.angularDamping, 0.0f, MAX_EXTENT);
    body.Bool("isBullet", def.bullet);
    bool sleeping = false;
    body.Bool("isSleeping", sleeping);
    // The description states sleeping while Box2D wants awake, hence the inversion.
    def.awake = !sleeping;
    body.Bool("fixedRotation", def.fixedRotation);
    body.Bool("allowSleep", def.allowSleep);
    // Box2D gets metres, while the location stays in pixels because Load hands it to the sprite.
    def.position.Set(location.x * PIXELS_TO_METRES, location.y * PIXELS_TO_METRES);
    if (ball)
    {
        // This must follow the reads above, or the values of the description would overwrite the
        // world settings.
        def.linearDamping = g_BallLinearDamping;
        def.angularDamping = g_BallAngularDamping;
        def.fixedRotation = g_BallFixedRotation;
    }
}

// The vector's own offsets are values among its shape nodes; the polygons start from them.
void ReadShapeOffsets(const TZ2::PropertyVector& shapes, std::string& fault, b2Vec2& offset)
{
    for (const TZ2::PropertyPtr& element : shapes.GetElements())
    {
        // Shape nodes are no values and are passed over here; ReadShapes in turn passes over the
        // values.
        if (!element || !element->IsValue())
            continue;
        const float number = TZ2::AbstractProperty::AsFloat(element.get());
        // Both names share one range check and one assignment below, and this flag picks the
        // coordinate. If a name occurs twice, the later element wins.
        const bool isX = element->GetName() == "offsetx";
        if (!isX && element->GetName() != "offsety")
            continue;
        if (!std::isfinite(number) || std::fabs(number) > MAX_EXTENT)
            fault = "\"shapes\": \"" + element->GetName() + "\" is out of range";
        else
            (isX ? offset.x : offset.y) = number;
    }
}

// One shape as read: its definition (null when it is refused, with the
// reason) and its outline in pixels.
struct ReadShape
{
    // Load moves this on to the body's definitions, so it is shared rather than copied.
    std::shared_ptr<ShapeDef> made;
    TZ2::PolygonF outline;
    std::string refused;
};

// A circle, outlined by a polygon of at least eight corners. The ball's size
// in the physics is a world setting; its picture keeps "radius".
void ReadCircle(Reader& shape, bool ballNormal, const std::string& fault, ReadShape& read)
{
    float cx = 0.0f;
    float cy = 0.0f;
    float radius = 1.0f;
    shape.OptionalFloat("x", cx, -MAX_EXTENT, MAX_EXTENT);
    shape.OptionalFloat("y", cy, -MAX_EXTENT, MAX_EXTENT);
    // Negative radii pass the range check on purpose of the split below: a radius of -5 refuses
    // this one shape, whereas a fault would stop the whole body from loading.
    shape.OptionalFloat("radius", radius, -MAX_EXTENT, MAX_EXTENT);
    // The setting is in pixels like the radius it replaces, since both are scaled to metres in the
    // same way below.
    const float physical = ballNormal ? g_BallRadius : radius;
    if (!fault.empty())
        return;
    // Both radii must be positive: one makes the physical circle, the other the picture. Written
    // as a negation, the test also refuses NaN.
    if (!(physical > 0.0f && physical <= MAX_EXTENT && radius > 0.0f))
    {
        read.refused = "a circle of radius " + Number(physical) + " has no area";
        return;
    }
    read.made = ShapeDef::MakeCircle(b2Vec2(cx * PIXELS_TO_METRES, cy * PIXELS_TO_METRES), physical * PIXELS_TO_METRES);
    const float twoPi = 2.0f * b2_pi;
    // About one corner for every 20 pixels of circumference. A radius of 100 gives 628.3 / 20 =
    // 31.4, so 31 corners; a radius of 10 gives 3.1 and is raised to 8.
    const int n = static_cast<int>(std::max(8.0f, radius * twoPi / 20.0f));
    const float step = twoPi / static_cast<float>(n);
    // Stopping 0.1 rad short of the full turn keeps rounding from adding the first corner again at
    // the end. With 8 corners the last one is at 5.50 rad, and the next, at 6.28, is past the
    // limit of 6.18.
    for (int k = 0; static_cast<float>(k) * step < twoPi - 0.1f; ++k)
    {
        const float a = static_cast<float>(k) * step;
        read.outline.Add(TZ2::VertexPoint(std::cos(a) * radius, std::sin(a) * radius));
    }
}

// A convex polygon of 3 to 8 corners, its vertices placed from the offset.
void ReadPolygon(Reader& shape, const TZ2::PropertyNode& node, const std::string& where, b2Vec2 offset,
                 std::string& fault, ReadShape& read)
{
    // The shape's own offset replaces that of the vector and is not added to it: with 10 on the
    // vector, 5 on the shape and a vertex at 3, the corner lies at 8. The offset came by value, so
    // the next shape starts from the vector's again.
    shape.OptionalFloat("offsetx", offset.x, -MAX_EXTENT, MAX_EXTENT);
    shape.OptionalFloat("offsety", offset.y, -MAX_EXTENT, MAX_EXTENT);
    const std::shared_ptr<TZ2::PropertyVector> vertices = node.GetVector("vertices");
    if (fault.empty() && !vertices)
        shape.Fail("\"vertices\" is missing or no vector");
    std::vector<b2Vec2> points;
    // The fault is tested first, which also guards the pointer: without vertices a fault is
    // already noted and the count is not asked for.
    for (int v = 0; fault.empty() && v < vertices->GetCount(); ++v)
    {
        const std::shared_ptr<TZ2::PropertyNode> vertex = vertices->GetNode(v);
        if (!vertex)
            continue;
        float vx = 0.0f;
        float vy = 0.0f;
        // Vertices are numbered from 1 by the corners gathered so far, so elements that are no
        // nodes do not shift the number in the message.
        Reader corner(vertex.get(), where + "vertex " + std::to_string(points.size() + 1) + ": ", fault);
        corner.Float("x", vx, -MAX_EXTENT, MAX_EXTENT);
        corner.Float("y", vy, -MAX_EXTENT, MAX_EXTENT);
        points.emplace_back(offset.x + vx, offset.y + vy);
    }
    if (!fault.empty())
        return;
    std::vector<b2Vec2> metres;
    for (const b2Vec2& p : points)
    {
        // The same corners go two ways: scaled to metres for the physics, in pixels for the
        // outline.
        metres.emplace_back(p.x * PIXELS_TO_METRES, p.y * PIXELS_TO_METRES);
        read.outline.Add(TZ2::VertexPoint(p.x, p.y));
    }
    // The corner count and the convexity are left to MakePolygon, whose null result becomes a
    // refusal and not a fault.
    read.made = ShapeDef::MakePolygon(metres.data(), static_cast<int>(metres.size()));
    if (!read.made)
        read.refused =
            "a polygon of " + std::to_string(points.size()) + " points that is not 3 to 8 corners of a convex polygon";
}

// A box about its centre, turned by its angle.
void ReadBox(Reader& shape, const std::string& fault, ReadShape& read)
{
    float cx = 0.0f;
    float cy = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float angle = 0.0f;
    shape.OptionalFloat("x", cx, -MAX_EXTENT, MAX_EXTENT);
    shape.OptionalFloat("y", cy, -MAX_EXTENT, MAX_EXTENT);
    // Width and height are required, unlike the place and the angle, which default to 0. A
    // negative size passes the range check, and MakeBox decides whether the box can be made.
    shape.Float("width", width, -MAX_EXTENT, MAX_EXTENT);
    shape.Float("height", height, -MAX_EXTENT, MAX_EXTENT);
    shape.OptionalFloat("angle", angle, -MAX_EXTENT, MAX_EXTENT);
    if (!fault.empty())
        return;
    // MakeBox takes half sizes: a width of 40 pixels goes in as 20 pixels scaled to metres.
    read.made = ShapeDef::MakeBox(width * 0.5f * PIXELS_TO_METRES, height * 0.5f * PIXELS_TO_METRES,
                                  b2Vec2(cx * PIXELS_TO_METRES, cy * PIXELS_TO_METRES), angle);
    if (!read.made)
        read.refused = "a box of " + Number(width) + " x " + Number(height) + " has no area";
    // The corners run once round the box. For 40 x 20 they are (-20, -10), (20, -10), (20, 10) and
    // (-20, 10). A refused box gets them too, but ReadShapes then drops the outline with the
    // shape.
    read.outline.Add(TZ2::VertexPoint(-width * 0.5f, -height * 0.5f));
    read.outline.Add(TZ2::VertexPoint(width * 0.5f, -height * 0.5f));
    read.outline.Add(TZ2::VertexPoint(width * 0.5f, height * 0.5f));
    read.outline.Add(TZ2::VertexPoint(-width * 0.5f, height * 0.5f));
}

// The shape's surface and collision filter, read whether the shape is kept or not.
struct Fixture
{
    b2FixtureDef def;
    // The filter values are plain ints because Reader::Int writes to an int; ApplyFixture narrows
    // them to Box2D's 16-bit types.
    int category = 0;
    int mask = 0;
    int group = 0;
};

void ReadFixture(Reader& shape, Fixture& fixture)
{
    // All seven keys are required of each circle, polygon and box; one missing key fails the load
    // of the body.
    shape.Float("friction", fixture.def.friction, 0.0f, MAX_EXTENT);
    shape.Float("restitution", fixture.def.restitution, 0.0f, MAX_EXTENT);
    shape.Float("density", fixture.def.density, 0.0f, MAX_EXTENT);
    shape.Bool("isSensor", fixture.def.isSensor);
    shape.Int("filterCategoryBits", fixture.category, 0, 0xFFFF);
    shape.Int("filterMaskBits", fixture.mask, 0, 0xFFFF);
    shape.Int("filterGroupIndex", fixture.group, -0x8000, 0x7FFF);
}

void ApplyFixture(const Fixture& fixture, ShapeDef& shape)
{
    // Copied field by field, because a b2FixtureDef also holds a shape pointer, and assigning the
    // whole struct would overwrite the one in the target.
    b2FixtureDef& target = shape.GetFixtureDef();
    target.friction = fixture.def.friction;
    target.restitution = fixture.def.restitution;
    target.density = fixture.def.density;
    target.isSensor = fixture.def.isSensor;
    // The casts lose nothing, since ReadFixture has limited these to 0 to 65535 and the group to
    // -32768 to 32767.
    target.filter.categoryBits = static_cast<uint16>(fixture.category);
    target.filter.maskBits = static_cast<uint16>(fixture.mask);
    target.filter.groupIndex = static_cast<int16>(fixture.group);
}

// The shapes kept, and their outlines in the same order.
struct LoadedShapes
{
    std::vector<std::shared_ptr<ShapeDef>> defs;
    std::vector<TZ2::PolygonF> outlines;
};

// Every shape node of the vector in order: a fault stops the reading; a
// shape of another kind or without area is left out, with a line on stderr.
void ReadShapes(const TZ2::PropertyVector& shapes, const std::string& name, bool ballNormal, std::string& fault,
                LoadedShapes& loaded)
{
    b2Vec2 offset(0.0f, 0.0f);
    // Done before the loop, so an offset listed after the shapes still applies to all polygons.
    ReadShapeOffsets(shapes, fault, offset);
    int index = 0;
    for (int i = 0; fault.empty() && i < shapes.GetCount(); ++i)
    {
        const std::shared_ptr<TZ2::PropertyNode> shapeNode = shapes.GetNode(i);
        if (!shapeNode)
            continue;
        // Shape nodes are counted apart from the vector's index, so offset values between them do
        // not change the number in messages. Shapes that are left out still count.
        ++index;
        const std::string where = "shape " + std::to_string(index) + ": ";
        Reader shape(shapeNode.get(), where, fault);
        const std::string kind = shape.Text("shape");
        if (!fault.empty())
            break;
        // Such a shape is skipped before its fixture keys are read, so they may be missing without
        // failing the load.
        if (kind != "circle" && kind != "polygon" && kind != "box")
        {
            OutputDebugString("Body '" + name + "': " + where + "\"shape\" \"" + kind +
                              "\" is none of circle, polygon and box; it is left out\n");
            continue;
        }
        ReadShape read;
        // Closing joins the last corner to the first, so the readers add no end point.
        read.outline.SetClosed(true);
        if (kind == "circle")
            ReadCircle(shape, ballNormal, fault, read);
        else if (kind == "polygon")
            ReadPolygon(shape, *shapeNode, where, offset, fault, read);
        else
            ReadBox(shape, fault, read);
        Fixture fixture;
        // Read before the refusal is handled, so a refused shape with a missing "friction" still
        // fails the whole load.
        ReadFixture(shape, fixture);
        if (!fault.empty())
            break;
        if (!read.made)
        {
            OutputDebugString("Body '" + name + "': " + where + read.refused + "; it is left out\n");
            continue;
        }
        ApplyFixture(fixture, *read.made);
        // Both lists grow together here and nowhere else in the loading, which keeps equal indices
        // on the same shape.
        loaded.defs.push_back(read.made);
        loaded.outlines.push_back(read.outline);
    }
}

// What "settings_global" may set for the whole body.
struct GlobalSettings
{
    bool gravity = true;
    TZ2::eAnchorPoint anchor = TZ2::ANCHOR_CENTER;
    TZ2::eAnchorPoint pivot = TZ2::ANCHOR_CENTER;
};

// Its density, when given, becomes every shape's.
void ReadGlobalSettings(const TZ2::PropertyNode& global, std::string& fault, GlobalSettings& settings,
                        const std::vector<std::shared_ptr<ShapeDef>>& shapes)
{
    Reader reader(&global, "\"settings_global\": ", fault);
    // Without the key the gravity setting stays as Load filled it in, from the body's present
    // value.
    if (reader.Has("gravity"))
        reader.Bool("gravity", settings.gravity);
    if (reader.Has("density"))
    {
        float density = 0.0f;
        // An out-of-range density leaves 0 here and puts it into the shapes, but the fault makes
        // Load throw those shapes away.
        reader.Float("density", density, 0.0f, MAX_EXTENT);
        for (const std::shared_ptr<ShapeDef>& shape : shapes)
            shape->GetFixtureDef().density = density;
    }
    if (reader.Has("anchorpoint"))
        settings.anchor = AnchorOf(reader.Text("anchorpoint"));
    if (reader.Has("pivotpoint"))
        settings.pivot = AnchorOf(reader.Text("pivotpoint"));
}

// Box2D ends the process when a turning body's inertia about its centre of
// mass comes out at 0 or below, which rounding gives for small shapes far
// from the body's origin; it weighs the body after each fixture.
bool TooSmallToTurn(const std::vector<std::shared_ptr<ShapeDef>>& shapes)
{
    float mass = 0.0f;
    float inertia = 0.0f;
    b2Vec2 moment(0.0f, 0.0f);
    for (const std::shared_ptr<ShapeDef>& shape : shapes)
    {
        const float density = shape->GetFixtureDef().density;
        // Shapes without density add neither mass nor inertia, and Box2D passes over them in its
        // own sum as well.
        if (density == 0.0f)
            continue;
        b2MassData data;
        // Box2D gives this inertia about the body's origin, not about the shape's centre, so the
        // values can simply be added up.
        shape->GetShape().ComputeMass(&data, density);
        mass += data.mass;
        moment += data.mass * data.center;
        inertia += data.I;
        // As long as there is no mass or inertia there is no centre to shift to, so the check
        // waits for the next shape.
        if (!(mass > 0.0f) || !(inertia > 0.0f))
            continue;
        const b2Vec2 centre = (1.0f / mass) * moment;
        // The parallel axis theorem moves the inertia to the centre of mass. With mass 2 and the
        // centre 10 m away, an inertia of 200.01 leaves 0.01, below the limit of about 0.02, so
        // the body is refused; an inertia of 250 leaves 50 and passes.
        const float turning = inertia - mass * b2Dot(centre, centre);
        // Well above rounding, whatever order Box2D sums in.
        if (!(turning > 1e-4f * inertia))
            return true;
    }
    return false;
}

// The size of the outlines' bounding box; false without any outline point.
bool OutlineSize(const std::vector<TZ2::PolygonF>& outlines, float& width, float& height)
{
    // The bounds start inside out, so the first point sets all four of them.
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxX = -std::numeric_limits<float>::max();
    float maxY = -std::numeric_limits<float>::max();
    for (const TZ2::PolygonF& outline : outlines)
        for (const TZ2::VertexPoint& point : outline.GetPoints())
        {
            minX = std::min(minX, point.x);
            minY = std::min(minY, point.y);
            maxX = std::max(maxX, point.x);
            maxY = std::max(maxY, point.y);
        }
    // Still inside out means that no point was seen. A single point passes and gives a size of 0 x
    // 0.
    if (minX > maxX)
        return false;
    width = maxX - minX;
    height = maxY - minY;
    return true;
}
} // namespace

// The kind is settled here once from the name passed in.
Body::Body(const std::string& name) : WorldObject(name), m_Kind(KindOf(name)) {}

Body::~Body()
{
    // A body released while still registered (marked extinct after its
    // world's last step of the frame, then purged) must not stay behind in
    // the register or as Box2D's user data.
    if (!m_World || !m_World->HasBody(this))
        return;
    // Box2D forbids destroying bodies while it is locked, so the normal way out is open only
    // between steps.
    if (!m_World->IsLocked())
    {
        m_World->DelBody(this);
        return;
    }
    // The Box2D body outlives this object, so its link back must be cleared; ForgetJoint, for one,
    // follows that pointer and skips a null.
    if (m_Body)
        m_Body->GetUserData().pointer = 0;
    m_World->Unregister(this);
    OutputDebugString("Body '" + GetName() +
                      "': released inside a step's callbacks; its Box2D body stays until the world goes\n");
}

bool Body::IsDynamic() const { return m_Body && m_Body->GetType() == b2_dynamicBody; }

bool Body::IsStatic() const { return m_Body && m_Body->GetType() == b2_staticBody; }

bool Body::IsSleeping() const { return m_Body && !m_Body->IsAwake(); }

bool Body::IsFrozen() const { return m_Body && m_Frozen; }

bool Body::IsBullet() const { return m_Body && m_Body->IsBullet(); }

void Body::PutToSleep()
{
    if (m_Body)
        m_Body->SetAwake(false);
}

float Body::GetMass() const { return m_Body ? m_Body->GetMass() : 0.0f; }

float Body::GetAngle() const { return m_Body ? m_Body->GetAngle() : 0.0f; }

b2Vec2 Body::GetPosition() const { return m_Body ? m_Body->GetPosition() : b2Vec2(0.0f, 0.0f); }

b2Vec2 Body::GetLinearVelocity() const { return m_Body ? m_Body->GetLinearVelocity() : b2Vec2(0.0f, 0.0f); }

float Body::GetAngularVelocity() const { return m_Body ? m_Body->GetAngularVelocity() : 0.0f; }

int Body::NumShapes() const
{
    // Counted from Box2D's own fixture list, not from m_Shapes.
    int count = 0;
    if (m_Body)
        for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture; fixture = fixture->GetNext())
            ++count;
    return count;
}

int Body::NumJoints() const
{
    // Box2D lists a joint at both of its bodies, so "ground" counts the pivot of each part that
    // turns on it.
    int count = 0;
    if (m_Body)
        for (const b2JointEdge* edge = m_Body->GetJointList(); edge; edge = edge->next)
            ++count;
    return count;
}

void Body::Step(float)
{
    // Repeated on each step, so an extinct body whose node was set back to not obsolete is marked
    // again.
    if (m_Extinct)
        SetObsolete(true);
}

b2Body* Body::MovableBody()
{
    if (!m_Body)
        return nullptr;
    // Box2D does not allow SetTransform during a step. The callers have moved the sprite by then,
    // and the next Render puts it back where the physics has it.
    if (m_Body->GetWorld()->IsLocked())
    {
        OutputDebugString("Body '" + GetName() + "': not moved, Box2D is inside its step\n");
        return nullptr;
    }
    return m_Body;
}

void Body::SetXForm(float angle)
{
    // The base setter is named outright because our own SetRotation calls this method, and an
    // unqualified call would recurse without end.
    GraphicsSettings::SetRotation(angle);
    if (b2Body* body = MovableBody())
        body->SetTransform(body->GetPosition(), angle);
}

void Body::SetXForm(float x, float y)
{
    // The base setters leave Box2D alone, so the body moves once, to the full position, and not
    // once for each axis.
    Sprite::SetX(x);
    Sprite::SetY(y);
    if (b2Body* body = MovableBody())
        body->SetTransform(b2Vec2(x * PIXELS_TO_METRES, y * PIXELS_TO_METRES), body->GetAngle());
}

void Body::SetXForm(float x, float y, float angle)
{
    // Two transforms: the first keeps the body's angle, the second keeps the position just set.
    SetXForm(x, y);
    SetXForm(angle);
}

void Body::SetRotation(float radians) { SetXForm(radians); }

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
    // Cleared before the null check, so after an earlier failure a null description lets the body
    // enter the world with the definitions it has.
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
    b2Vec2 location(0.0f, 0.0f);
    // The concrete type picks the world settings: any Ball takes its damping and rotation from
    // them, and a BallNormal below also its radius.
    if (fault.empty())
        ReadBodyDef(*bodyNode, dynamic_cast<const Ball*>(this) != nullptr, fault, def, location);
    LoadedShapes loaded;
    if (fault.empty())
        ReadShapes(*shapes, GetName(), dynamic_cast<const BallNormal*>(this) != nullptr, fault, loaded);
    GlobalSettings settings;
    // Starts from the present setting, so a description that is silent about gravity does not
    // change it.
    settings.gravity = m_DoGravity;
    // This node is optional. It is read after the shapes, because its density overrides theirs,
    // and before the inertia check, which needs the final densities.
    if (const std::shared_ptr<TZ2::PropertyNode> global = node ? node->GetNode("settings_global") : nullptr)
        if (fault.empty())
            ReadGlobalSettings(*global, fault, settings, loaded.defs);
    // A body with fixed rotation is exempt, since Box2D then sets its inertia to 0 and skips the
    // centre-of-mass step.
    if (fault.empty() && !def.fixedRotation && TooSmallToTurn(loaded.defs))
        fault = "its shapes are too small for their distance from the body's origin to turn";

    if (!fault.empty())
    {
        m_LoadFailed = true;
        OutputDebugString("Body '" + GetName() + "': " + fault + "; it is not built\n");
        return;
    }

    // From here on nothing can fail. The loaded shapes and outlines replace those already present,
    // including shapes put in with AddShapeDef.
    m_BodyDef = def;
    m_ShapeDefs = loaded.defs;
    m_Polygons = loaded.outlines;
    m_DoGravity = settings.gravity;
    // Without any outline the sprite keeps its size.
    float width = 0.0f;
    float height = 0.0f;
    // The outlines give the size when either side is still 0; a sprite that already has both keeps
    // them.
    if ((GetWidth() == 0.0f || GetHeight() == 0.0f) && OutlineSize(m_Polygons, width, height))
        SetDimension(width, height);
    // The definition already carries the place and angle in Box2D's units, so just the sprite is
    // set here, past our own overrides.
    Sprite::SetX(location.x);
    Sprite::SetY(location.y);
    GraphicsSettings::SetRotation(def.angle);
    SetAnchorPoint(settings.anchor);
    SetPivotPoint(settings.pivot);
}

void Body::InitWorld(World* world, TZ2::AbstractProperty* description)
{
    WorldObject::InitWorld(world);
    Load(description);
    // Without a world the description has still been loaded, but neither body nor joint is made.
    if (!world || m_LoadFailed)
        return;
    world->AddBody(this);
    // Must follow AddBody, since the pivot needs the Box2D body and its entry in the register.
    MakePivot();
}

void Body::MakePivot()
{
    // An empty kind and "RevolvingPeg" leave here.
    if (m_Kind != "SpinBarNormal" && m_Kind != "SpinBarFree" && m_Kind != "SpinBarMotor")
        return;
    if (!m_Body || !m_World->HasBody(this))
        return;
    // "ground" has to be in the world before its turning parts are initialised, as the pivot is
    // not tried again later.
    Body* ground = m_World->HasBody("ground") ? m_World->GetBody("ground") : nullptr;
    if (!ground || !ground->m_Body || ground == this)
    {
        OutputDebugString("Body '" + GetName() + "': the world has no body \"ground\" to turn on; it gets no pivot\n");
        return;
    }
    b2RevoluteJointDef def;
    // The anchor is the part's own origin. Initialize also records the present angle between the
    // two bodies as zero, so a teeter loaded at 0.3 rad may swing from -0.2 to 0.8.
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
    // The Box2D world owns the joint. This plain pointer must be cleared before the joint goes,
    // which is the task of ForgetJoint.
    m_RevoluteJoint = static_cast<b2RevoluteJoint*>(m_World->GetB2World()->CreateJoint(&def));
}

void Body::SetExtinct(bool extinct)
{
    // Without a change nothing is touched, so passing false to a body that is not extinct leaves
    // an obsolete mark set elsewhere in place.
    if (extinct == m_Extinct)
        return;
    SetObsolete(extinct);
    m_Extinct = extinct;
}

void Body::Render(TZ2::Graphics& graphics)
{
    // Without a Box2D body the sprite is drawn at its own position and angle.
    if (m_Body)
    {
        // The sprite's own setters: ours would move the body back onto itself.
        const b2Vec2& position = m_Body->GetPosition();
        Sprite::SetX(position.x * METRES_TO_PIXELS);
        Sprite::SetY(position.y * METRES_TO_PIXELS);
        const float angle = m_Body->GetAngle();
        // Skips the setter while the body has not turned.
        if (angle != GetRotation())
            GraphicsSettings::SetRotation(angle);
    }
    Sprite::Render(graphics);
}

void Body::SetX(float x)
{
    Sprite::SetX(x);
    // The other coordinate comes from the body, not the sprite, so a sprite that lags behind the
    // physics cannot pull the body back along y.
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
    // One transform for both axes, so the body is never at the new x with the old y.
    if (b2Body* body = MovableBody())
        body->SetTransform(b2Vec2(x * PIXELS_TO_METRES, y * PIXELS_TO_METRES), body->GetAngle());
}

bool Body::IsInside(float x, float y)
{
    // With an image the fixtures are not consulted, so the hit area is the sprite's.
    if (GetImage())
        return Sprite::IsInside(x, y);
    if (!m_Body)
        return false;
    const b2Vec2 point(x * PIXELS_TO_METRES, y * PIXELS_TO_METRES);
    // One fixture containing the point is enough, and the first hit ends the search.
    for (const b2Fixture* fixture : m_Shapes)
        if (fixture->TestPoint(point))
            return true;
    return false;
}

void Body::SetObsolete(bool obsolete) { Sprite::SetObsolete(obsolete); }

void Body::KillBox2D()
{
    // Destroying a Box2D body also destroys its joints, which would leave pivot pointers dangling
    // here and in the bodies at the other end, so they are released first.
    DestroyJoints(m_Body);
    WorldObject::KillBox2D();
}

void Body::KillWorld()
{
    // Leaves the world before the base class does its part, while m_World can still be used.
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
    // Destroying a joint unlinks its edge, so the head of the list is fetched afresh on each turn
    // instead of following the next pointer of a freed edge.
    while (b2JointEdge* edge = body->GetJointList())
    {
        b2Joint* joint = edge->joint;
        // Has to come first, because ForgetJoint reads both bodies from the joint.
        ForgetJoint(joint);
        world->DestroyJoint(joint);
    }
}

void Body::ForgetJoint(b2Joint* joint)
{
    for (b2Body* side : {joint->GetBodyA(), joint->GetBodyB()})
    {
        // The user data is taken to be a Body or null, so nothing else may be stored there on
        // bodies of this world.
        Body* owner = reinterpret_cast<Body*>(side->GetUserData().pointer);
        // The comparison spares a pivot that is a different joint: when a part leaves "ground", a
        // pivot "ground" might keep for itself stays.
        if (owner && owner->m_RevoluteJoint == joint)
            owner->m_RevoluteJoint = nullptr;
    }
}
