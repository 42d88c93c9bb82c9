#pragma once

#include <memory>

#include <box2d/box2d.h>

// One shape of a body before the body enters a world: Box2D's fixture
// definition together with the shape it describes, in metres and body
// coordinates. The world makes one fixture from each record, in order.
//
// The makers refuse what Box2D cannot take: its library ends the process on
// a polygon it cannot hull and on a shape without area on a body with mass.
class ShapeDef
{
public:
    static std::shared_ptr<ShapeDef> MakeCircle(const b2Vec2& centre, float radius);
    // Null unless both half sizes are above 0 and the box has area.
    static std::shared_ptr<ShapeDef> MakeBox(float halfWidth, float halfHeight, const b2Vec2& centre, float angle);
    // Null unless there are 3 to 8 points whose convex hull keeps every one of
    // them: Box2D welds points closer than 0.0025 m and drops points that are
    // inside the hull or on one of its edges.
    static std::shared_ptr<ShapeDef> MakePolygon(const b2Vec2* points, int count);

    ShapeDef(const ShapeDef&) = delete;
    ShapeDef& operator=(const ShapeDef&) = delete;

    // Friction, restitution, density, sensor flag and filter (Box2D's defaults
    // until set); its shape pointer is not used, the record's own shape is.
    b2FixtureDef& GetFixtureDef() { return m_Fixture; }
    const b2FixtureDef& GetFixtureDef() const { return m_Fixture; }
    const b2Shape& GetShape() const;
    b2Shape::Type GetType() const { return m_Type; }
    // The definition to hand to Box2D: the fixture values with this shape.
    b2FixtureDef Resolve() const;

private:
    explicit ShapeDef(b2Shape::Type type);

    b2Shape::Type m_Type;
    b2FixtureDef m_Fixture;
    b2CircleShape m_Circle;
    b2PolygonShape m_Polygon;
};
