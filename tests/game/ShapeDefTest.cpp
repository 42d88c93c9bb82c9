/*
 * Checks which polygons, boxes and circles become shape records, what fixture definition a record
 * hands out, and how a revolving peg marker takes its values from a property node. The makers
 * answer null for refused geometry, so the tests look at the pointer before they read the Box2D
 * shape. The marker tests go through the object factory, except for the last one, which sets up a
 * marker directly from an empty Lua value.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Box2D/RevolvingPegSprite.h"
#include "Box2D/ShapeDef.h"
#include "core/ObjectFactory.h"
#include "io/PropertyNode.h"
#include "io/PropertyValue.h"
#include "script/LuaVar.h"

using namespace TZ2;

// What Box2D would refuse, by ending the process, never reaches it.
TEST(ShapeDefTest, PolygonsAreKeptOnlyWhenTheirHullKeepsEveryPoint)
{
    struct Case
    {
        const char* name;
        std::vector<b2Vec2> points;
        bool kept;
    };
    // The number of points must survive Box2D's hull building, which holds at most 8 vertices: the
    // octagon just fits and nine points do not. Points on an edge or inside drop out of the hull.
    // Points 0.001 apart are merged, as that is below half of Box2D's 0.005 slop.
    const Case cases[] = {
        {"triangle", {{0, 0}, {0.2f, 0}, {0, 0.2f}}, true},
        {"square, clockwise on screen", {{0, 0}, {0, 0.1f}, {0.1f, 0.1f}, {0.1f, 0}}, true},
        {"octagon",
         {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1}, {0.7f, -0.7f}},
         true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", {{1, 0}, {0.8f, 0.6f}, {0.3f, 0.95f}, {-0.3f, 0.95f}, {-0.8f, 0.6f}, {-1, 0}, {-0.5f, -0.85f},
                         {0.5f, -0.85f}, {0.9f, -0.4f}}, false},
        {"three in a line", {{0, 0}, {0.1f, 0}, {0.2f, 0}}, false},
        {"a point on an edge", {{0, 0}, {0.1f, 0}, {0.2f, 0}, {0.1f, 0.2f}}, false},
        {"a point inside", {{0, 0}, {0.3f, 0}, {0, 0.3f}, {0.05f, 0.05f}}, false},
        {"two points welded", {{0, 0}, {0.001f, 0}, {0.2f, 0}, {0, 0.2f}}, false},
        {"no area to speak of", {{0, 0}, {0.003f, 0}, {0, 0.00003f}}, false},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<ShapeDef> shape = ShapeDef::MakePolygon(c.points.data(), static_cast<int>(c.points.size()));
        EXPECT_EQ(shape != nullptr, c.kept) << c.name;
        if (!shape)
            continue;
        EXPECT_EQ(shape->GetType(), b2Shape::e_polygon);
        // The hull may start at another vertex, so the count is compared and not the order.
        EXPECT_EQ(static_cast<const b2PolygonShape&>(shape->GetShape()).m_count, static_cast<int>(c.points.size()))
            << c.name;
    }
    // A null array is refused even with a plausible count.
    EXPECT_EQ(ShapeDef::MakePolygon(nullptr, 3), nullptr);
}

TEST(ShapeDefTest, BoxesNeedAreaAndCirclesAreTakenAsGiven)
{
    EXPECT_EQ(ShapeDef::MakeBox(0.0f, 0.1f, b2Vec2(0, 0), 0), nullptr);
    EXPECT_EQ(ShapeDef::MakeBox(0.1f, -0.1f, b2Vec2(0, 0), 0), nullptr);
    // Both sides are positive here, but the area is only about 4e-10.
    EXPECT_EQ(ShapeDef::MakeBox(1e-5f, 1e-5f, b2Vec2(0, 0), 0), nullptr);
    // Near the origin it has area; far away its rounded corners have none left.
    EXPECT_NE(ShapeDef::MakeBox(2.5e-4f, 2.5e-4f, b2Vec2(0, 0), 0.0f), nullptr);
    // Floats near 8200 are about 0.00098 apart, so adding or taking away 0.00025 rounds back to
    // 8200 and all four corners fall together.
    EXPECT_EQ(ShapeDef::MakeBox(2.5e-4f, 2.5e-4f, b2Vec2(8200.0f, 8200.0f), 0.0f), nullptr);
    std::shared_ptr<ShapeDef> box = ShapeDef::MakeBox(0.2f, 0.05f, b2Vec2(0.05f, 0), 0.0f);
    ASSERT_TRUE(box);
    const b2PolygonShape& polygon = static_cast<const b2PolygonShape&>(box->GetShape());
    EXPECT_FLOAT_EQ(polygon.m_centroid.x, 0.05f);
    // Centre 0.05 plus 0.2 gives 0.25, so the sizes passed to MakeBox are half extents.
    EXPECT_FLOAT_EQ(polygon.m_vertices[1].x, 0.25f);

    std::shared_ptr<ShapeDef> circle = ShapeDef::MakeCircle(b2Vec2(0.1f, 0.2f), 0.3f);
    circle->GetFixtureDef().density = 2.0f;
    // Clears the pointer on purpose: Resolve has to put the shape back while it keeps the density
    // set above.
    circle->GetFixtureDef().shape = nullptr;
    const b2FixtureDef def = circle->Resolve();
    EXPECT_EQ(def.shape, &circle->GetShape()) << "always the record's own shape";
    EXPECT_EQ(def.density, 2.0f);
    EXPECT_EQ(def.restitutionThreshold, 1.0f) << "1 m/s, as Box2D 2.0 had it";
    EXPECT_FLOAT_EQ(circle->GetShape().m_radius, 0.3f);
}

TEST(RevolvingPegSpriteTest, TheMarkerReadsItsCircle)
{
    ObjectFactory factory;
    factory.SetFactory("RevolvingPegSprite", RevolvingPegSprite::Factory());

    PropertyNode full("REVOLVING_PEG_1", "RevolvingPegSprite");
    full.InsertProperty(std::make_shared<PropertyValue>("speed", 0.05f, true));
    full.InsertProperty(std::make_shared<PropertyValue>("revolveRadius", 40.0f, true));
    full.InsertProperty(std::make_shared<PropertyValue>("revolveAnchorX", 300.5f, true));
    full.InsertProperty(std::make_shared<PropertyValue>("revolveAnchorY", 200.0f, true));
    full.InsertProperty(std::make_shared<PropertyValue>("x", 12.0f, true));
    // The cast gives null for a missing object or one of another class, and the assertion below
    // stops the test before a getter is called on it.
    SmartPtr<RevolvingPegSprite> marker(dynamic_cast<RevolvingPegSprite*>(factory.CreateObject(&full).get()));
    ASSERT_TRUE(marker);
    EXPECT_FLOAT_EQ(marker->GetRevolveSpeed(), 0.05f);
    EXPECT_FLOAT_EQ(marker->GetRevolveRadius(), 40.0f);
    EXPECT_FLOAT_EQ(marker->GetRevolveAnchorX(), 300.5f);
    EXPECT_FLOAT_EQ(marker->GetRevolveAnchorY(), 200.0f);
    EXPECT_FLOAT_EQ(marker->GetX(), 12.0f) << "the sprite's own values too";

    PropertyNode partial("REVOLVING_PEG_2", "RevolvingPegSprite");
    partial.InsertProperty(std::make_shared<PropertyValue>("revolveRadius", 25.0f, true));
    SmartPtr<RevolvingPegSprite> other(dynamic_cast<RevolvingPegSprite*>(factory.CreateObject(&partial).get()));
    ASSERT_TRUE(other);
    EXPECT_FLOAT_EQ(other->GetRevolveRadius(), 25.0f);
    EXPECT_FLOAT_EQ(other->GetRevolveSpeed(), 0.0f) << "absent keys keep 0";

    SmartPtr<RevolvingPegSprite> fromTable(new RevolvingPegSprite());
    // An empty Lua value has no keys to read, so the radius must stay at its initial 0.
    fromTable->Setup(LuaVar());
    EXPECT_FLOAT_EQ(fromTable->GetRevolveRadius(), 0.0f);
}
