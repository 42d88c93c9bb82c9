#pragma once

#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "Box2D/ShapeDef.h"
#include "Box2D/WorldObject.h"
#include "math/PolygonF.h"

namespace TZ2
{
class AbstractProperty;
}

// A world object with a Box2D body, its fixtures and, for the turning parts,
// a pivot joint to the body named "ground". The sprite is drawn where the
// physics puts it; moving or turning the sprite through the node or the
// drawing settings moves the Box2D body too (outside a step's callbacks,
// where Box2D is locked).
//
// Its turning behaviour comes from its name: "TEETER" or "SpinBarNormal" a
// pivot limited to ±0.5 rad, "SpinBarFree" or "SPINBAR_FREE" a free pivot,
// "SpinBarMotor" a motor; "REVOLVING_PEG" overrides them all and makes no joint.
class Body : public WorldObject
{
public:
    explicit Body(const std::string& name);
    // A body still registered in its world leaves it first.
    ~Body() override;

    using WorldObject::InitBox2D;
    using WorldObject::InitWorld;

    // The Box2D body exists and is of that type.
    virtual bool IsDynamic() const;
    virtual bool IsStatic() const;
    virtual bool IsSleeping() const;
    // Taken out for leaving the world's area (see World).
    virtual bool IsFrozen() const;
    virtual bool IsBullet() const;
    virtual bool DoGravity() const { return m_DoGravity; }
    // Velocities and forces become zero.
    virtual void PutToSleep();
    // Kilograms, radians, radians per second; 0 without a Box2D body.
    virtual float GetMass() const;
    virtual float GetAngle() const;
    // Metres and metres per second; (0, 0) without a Box2D body.
    virtual b2Vec2 GetPosition() const;
    virtual b2Vec2 GetLinearVelocity() const;
    virtual float GetAngularVelocity() const;
    virtual float GetLinearDamping() const { return m_BodyDef.linearDamping; }
    virtual float GetAngularDamping() const { return m_BodyDef.angularDamping; }
    virtual int NumShapes() const;
    virtual int NumJoints() const;
    // Once per physics step, before Box2D's: an extinct body marks its node obsolete.
    virtual void Step(float seconds);
    // Teleports (pixels, radians); no velocity changes.
    virtual void SetXForm(float angle);
    virtual void SetXForm(float x, float y);
    virtual void SetXForm(float x, float y, float angle);
    // Every rotation set on the sprite, by code or by a rotation modifier, turns the body.
    void SetRotation(float radians) override;
    // Kept only; nothing reads them.
    virtual void SetRotateAround(float x, float y, float a, float b, float c, bool flag);
    // Reads the combined description (body, shapes, global settings) into
    // the definitions, the outlines and the sprite. A description that lacks
    // a required key or holds a number out of range changes nothing and marks
    // the load failed, with a line on stderr; a shape Box2D cannot take is
    // left out, with a line. Null reads nothing: the definitions stay as filled.
    virtual void Load(TZ2::AbstractProperty* description);
    // Load, enter the world, then the pivot joint of a turning part. A body
    // whose load failed stays out of the world.
    virtual void InitWorld(World* world, TZ2::AbstractProperty* description);
    bool HasLoadFailed() const { return m_LoadFailed; }
    virtual void InitBox2D(TZ2::AbstractProperty*) {}
    // Extinct bodies leave the world after the current step; the node is
    // obsolete while extinct.
    virtual void SetExtinct(bool extinct);
    virtual bool IsExtinct() const { return m_Extinct; }

    // ---- Node ----
    // Takes the Box2D position and angle, then draws.
    void Render(TZ2::Graphics& graphics) override;
    void SetX(float x) override;
    void SetY(float y) override;
    void SetLocation(float x, float y) override;
    // Point in pixels: the image's hit test when there is an image, else the fixtures.
    bool IsInside(float x, float y) override;
    void SetObsolete(bool obsolete) override;

    // ---- World ----
    // The joints first, then the body.
    void KillBox2D() override;
    void KillWorld() override;
    // Destroys every joint on that Box2D body; each body that kept one as
    // its pivot forgets it.
    void DestroyJoints(b2Body* body);
    // Clears the pivot of both bodies of the joint when it is theirs.
    static void ForgetJoint(b2Joint* joint);

    // ---- Definitions, filled before the body enters its world ----
    b2BodyDef& GetBodyDef() { return m_BodyDef; }
    const b2BodyDef& GetBodyDef() const { return m_BodyDef; }
    const std::vector<std::shared_ptr<ShapeDef>>& GetShapeDefs() const { return m_ShapeDefs; }
    void AddShapeDef(const std::shared_ptr<ShapeDef>& shape) { m_ShapeDefs.push_back(shape); }
    std::vector<TZ2::PolygonF>& GetPolygons() { return m_Polygons; }
    void SetDoGravity(bool gravity) { m_DoGravity = gravity; }

    b2Body* GetB2Body() const { return m_Body; }
    // The fixtures, in the order of the shape definitions.
    const std::vector<b2Fixture*>& GetShapes() const { return m_Shapes; }
    b2RevoluteJoint* GetRevoluteJoint() const { return m_RevoluteJoint; }
    const std::string& GetKind() const { return m_Kind; }

protected:
    friend class World;

    // The Box2D body when it may be moved now; a line on stderr when Box2D is locked.
    b2Body* MovableBody();
    void MakePivot();

    b2BodyDef m_BodyDef;
    b2Body* m_Body = nullptr;
    std::vector<std::shared_ptr<ShapeDef>> m_ShapeDefs;
    std::vector<b2Fixture*> m_Shapes;
    b2RevoluteJoint* m_RevoluteJoint = nullptr;
    std::string m_Kind;
    bool m_DoGravity = false;
    std::vector<TZ2::PolygonF> m_Polygons;
    bool m_Extinct = false;
    bool m_Frozen = false;
    bool m_LoadFailed = false;
    float m_RotateAround[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    bool m_RotateAroundFlag = false;
};
