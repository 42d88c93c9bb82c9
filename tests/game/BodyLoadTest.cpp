// A body reading its combined description: definitions, outlines, sprite.
#include <cmath>
#include <memory>
#include <string>

#include "Box2D/BallNormal.h"
#include "Box2D/Peg.h"
#include "Box2D/WorldDefaults.h"
#include "game/PhysicsFixture.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"

using namespace TZ2;

namespace
{
// The default body node. It has each key the loader asks for, so a test that passes its own node
// must list them all again.
const std::string BODY = "<Node id=\"body\" x=\"100\" y=\"200\" angle=\"0.25\" linearDamping=\"0.1\" "
                         "angularDamping=\"0.2\" isBullet=\"false\" isSleeping=\"false\" fixedRotation=\"false\" "
                         "allowSleep=\"true\" />";
// The keys each shape needs besides its geometry. Density is 0, so a test that wants a body with
// mass has to write its own shape node.
const std::string MATERIAL = "friction=\"0.2\" restitution=\"0.3\" density=\"0\" isSensor=\"false\" "
                             "filterCategoryBits=\"1\" filterMaskBits=\"65535\" filterGroupIndex=\"0\"";

// The attributes must not repeat a key of MATERIAL, since XML allows an attribute once per
// element. Tests that need another friction, density or filter therefore write the whole node out.
std::string Shape(const std::string& attributes, const std::string& inner = std::string())
{
    return "<Node " + attributes + " " + MATERIAL + ">" + inner + "</Node>";
}

// The points keep the order given, in pixels relative to the body. The id "vertices" is the name
// under which a polygon shape looks for its list.
std::string VertexList(std::initializer_list<std::pair<float, float>> points)
{
    std::string text = "<Vector id=\"vertices\">";
    for (const auto& p : points)
        text += "<Node x=\"" + std::to_string(p.first) + "\" y=\"" + std::to_string(p.second) + "\" />";
    return text + "</Vector>";
}

// The description of a template named D of the given class.
std::shared_ptr<PropertyNode> Description(const std::string& shapes, const std::string& rest = std::string(),
                                          const std::string& body = BODY, const std::string& type = "Peg")
{
    // The body node comes first, then the vector of shapes, then rest as their sibling, which is
    // where a settings_global node goes. An empty body leaves the node out altogether.
    auto store = std::make_shared<PropertyStore>();
    // EXPECT and not ASSERT, because a fatal googletest check returns without a value and cannot
    // stand in a function that returns one.
    EXPECT_TRUE(store->ParseFromBuffer(("<root><" + type + " id=\"D\">" + body + "<Vector id=\"shapes\">" + shapes +
                                        "</Vector>" + rest + "</" + type + "></root>")
                                           .c_str()));
    // The store ends with this function, so the returned node has to remain usable without it.
    return store->GetNode("D");
}

struct OutlineBox
{
    float minX, minY, maxX, maxY;
};

// Starts from an inverted box so that the first point sets all four sides. An outline without
// points leaves it inverted, with minX above maxX.
OutlineBox Extent(const PolygonF& outline)
{
    OutlineBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const VertexPoint& p : outline.GetPoints())
    {
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}
} // namespace

// Bodies are looked up in the world by name, so a test that builds several gives each its own
// name, mostly with a running number.
class BodyLoadTest : public PhysicsTest
{
protected:
    // Creates the body under its name and lets InitWorld read the description. Nothing is thrown
    // or returned on a bad description: the caller has to ask HasLoadFailed. The description is
    // often a temporary that ends with the calling statement, so the later checks see what the
    // body kept for itself.
    template <class T = Peg>
    SmartPtr<T> Build(const std::shared_ptr<PropertyNode>& description, const std::string& name = "BODY")
    {
        SmartPtr<T> body(new T(name));
        body->InitWorld(m_World.get(), description.get());
        return body;
    }
};

TEST_F(BodyLoadTest, TheBodyKeysReachTheDefinitionAndTheSprite)
{
    // The four flags are the opposite of those in BODY, so a loader that ignored them and used
    // ordinary values would be noticed.
    SmartPtr<Peg> peg = Build(Description(Shape("shape=\"circle\" radius=\"10\""),
                                          "",
                                          "<Node id=\"body\" x=\"100\" y=\"200\" angle=\"0.25\" linearDamping=\"0.1\" "
                                          "angularDamping=\"0.2\" isBullet=\"true\" isSleeping=\"true\" "
                                          "fixedRotation=\"true\" allowSleep=\"false\" />"));
    ASSERT_FALSE(peg->HasLoadFailed());
    const b2BodyDef& def = peg->GetBodyDef();
    // The physics works in metres at 100 pixels each, so x 100 becomes 1.0, while the sprite below
    // keeps the 100. The angle is the same number in both.
    EXPECT_FLOAT_EQ(def.position.x, 1.0f);
    EXPECT_FLOAT_EQ(def.position.y, 2.0f);
    EXPECT_FLOAT_EQ(def.angle, 0.25f);
    EXPECT_FLOAT_EQ(def.linearDamping, 0.1f);
    EXPECT_FLOAT_EQ(def.angularDamping, 0.2f);
    EXPECT_TRUE(def.bullet);
    // The description says whether the body sleeps, the definition whether it is awake, so the
    // value is inverted on the way.
    EXPECT_FALSE(def.awake) << "isSleeping";
    EXPECT_TRUE(def.fixedRotation);
    EXPECT_FALSE(def.allowSleep);
    EXPECT_FLOAT_EQ(peg->GetX(), 100.0f);
    EXPECT_FLOAT_EQ(peg->GetY(), 200.0f);
    EXPECT_FLOAT_EQ(peg->GetRotation(), 0.25f);
    EXPECT_TRUE(m_World->HasBody(peg.get()));
    EXPECT_FLOAT_EQ(peg->GetPosition().x, 1.0f) << "the Box2D body starts there";
}

TEST_F(BodyLoadTest, ShapesGiveBox2DShapesAndOutlinesInPixels)
{
    // Circle of radius 10: 10 x 2pi / 20 is about 3.1, so the minimum of 8
    // points; radius 50 gives 15 (about 15.7).
    SmartPtr<Peg> small = Build(Description(Shape("shape=\"circle\" radius=\"10\" x=\"3\"")), "SMALL");
    // Has to stop the test when it fails, because the next lines index the first outline.
    ASSERT_EQ(small->GetPolygons().size(), 1u);
    EXPECT_EQ(small->GetPolygons()[0].GetCount(), 8);
    EXPECT_TRUE(small->GetPolygons()[0].IsClosed());
    EXPECT_NEAR(small->GetWidth(), 20.0f, 0.5f) << "a zero-size sprite takes the outline's size";
    EXPECT_NEAR(small->GetHeight(), 20.0f, 1.5f);
    // Both the radius and the centre are scaled by 0.01: 10 becomes 0.1 and x 3 becomes 0.03. The
    // cast to b2CircleShape is unchecked and holds only because the description says circle.
    const b2Shape& circle = small->GetShapeDefs()[0]->GetShape();
    EXPECT_FLOAT_EQ(circle.m_radius, 0.1f);
    EXPECT_FLOAT_EQ(static_cast<const b2CircleShape&>(circle).m_p.x, 0.03f);
    // Had the outline followed x 3, its right edge would be at 13.
    EXPECT_NEAR(Extent(small->GetPolygons()[0]).maxX, 10.0f, 1e-4f) << "the outline ignores the circle's x";

    SmartPtr<Peg> large = Build(Description(Shape("shape=\"circle\" radius=\"50\"")), "LARGE");
    EXPECT_EQ(large->GetPolygons()[0].GetCount(), 15);

    // A box 40 x 10 with x 5: Box2D's box sits 0.05 m right; the outline does not move.
    SmartPtr<Peg> box = Build(Description(Shape("shape=\"box\" width=\"40\" height=\"10\" x=\"5\"")), "BOX");
    // The box is centred on its offset, so the centroid gives the offset directly: 5 pixels are
    // 0.05 m.
    const auto& polygon = static_cast<const b2PolygonShape&>(box->GetShapeDefs()[0]->GetShape());
    EXPECT_NEAR(polygon.m_centroid.x, 0.05f, 1e-6f);
    EXPECT_NEAR(polygon.m_centroid.y, 0.0f, 1e-6f);
    const OutlineBox extent = Extent(box->GetPolygons()[0]);
    EXPECT_FLOAT_EQ(extent.minX, -20.0f);
    EXPECT_FLOAT_EQ(extent.maxX, 20.0f);
    EXPECT_FLOAT_EQ(extent.minY, -5.0f);
    EXPECT_FLOAT_EQ(extent.maxY, 5.0f);
    EXPECT_FLOAT_EQ(box->GetWidth(), 40.0f);
    EXPECT_FLOAT_EQ(box->GetHeight(), 10.0f);
}

// Unlike the x of a circle or box, a polygon's offset moves the outline as well as the Box2D
// shape. It is looked up in the shape node first, then as a value inside the "shapes" vector.
TEST_F(BodyLoadTest, PolygonOffsetsComeFromTheShapeElseTheVector)
{
    const std::string triangle = VertexList({{0, 0}, {20, 0}, {0, 20}});
    struct Case
    {
        const char* what;
        std::string shapes;
        float shift;
    };
    // The second case gives an offset of 0 on purpose: the shape's own key wins because it is
    // present, so the loader must not treat 0 as "not given" and fall back to the vector's 10.
    const Case cases[] = {
        {"vector offsetx 10", "<Float id=\"offsetx\">10</Float>" + Shape("shape=\"polygon\"", triangle), 10.0f},
        {"shape offsetx 0 wins",
         "<Float id=\"offsetx\">10</Float>" + Shape("shape=\"polygon\" offsetx=\"0\"", triangle), 0.0f},
        {"no offsets", Shape("shape=\"polygon\"", triangle), 0.0f},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SmartPtr<Peg> peg = Build(Description(c.shapes), "POLY_" + std::to_string(++n));
        // The Float stands in the same vector as the shape nodes, so the loader has to tell the
        // two apart; counting it as a shape would give 2 here.
        ASSERT_EQ(peg->GetShapeDefs().size(), 1u) << c.what << " (the offset value is no shape)";
        const PolygonF& outline = peg->GetPolygons()[0];
        ASSERT_EQ(outline.GetCount(), 3) << c.what;
        EXPECT_FLOAT_EQ(outline[0].x, c.shift) << c.what;
        EXPECT_FLOAT_EQ(outline[1].x, 20.0f + c.shift) << c.what;
        const auto& polygon = static_cast<const b2PolygonShape&>(peg->GetShapeDefs()[0]->GetShape());
        // The centroid's x is the mean of 0, 20 and 0, so 6.67 pixels; with the shift of 10 it is
        // 16.67 pixels, or 0.1667 m.
        EXPECT_NEAR(polygon.m_centroid.x, (20.0f / 3.0f + c.shift) * 0.01f, 1e-5f) << c.what;
    }
}

// Here the keys are all readable but the geometry is unusable, which costs only that shape. A key
// that is missing or out of range fails the whole body, as the next test shows.
TEST_F(BodyLoadTest, ShapesBox2DCannotTakeAreLeftOutAndTheBodyIsBuiltWithoutThem)
{
    struct Case
    {
        const char* what;
        std::string shape;
        const char* said;
    };
    // A polygon needs at least 3 points, and Box2D's usual limit is 8, so 2 and 9 fall just
    // outside. In the collinear case (10, 0) lies on the edge from (0, 0) to (20, 0), although the
    // four points do enclose an area.
    const Case cases[] = {
        {"two points", Shape("shape=\"polygon\"", VertexList({{0, 0}, {10, 0}})), "a polygon of 2 points"},
        {"nine points",
         Shape("shape=\"polygon\"",
               VertexList({{10, 0}, {8, 6}, {3, 9}, {-3, 9}, {-8, 6}, {-10, 0}, {-8, -6}, {-3, -9}, {3, -9}})),
         "a polygon of 9 points"},
        {"collinear", Shape("shape=\"polygon\"", VertexList({{0, 0}, {10, 0}, {20, 0}, {0, 10}})),
         "a polygon of 4 points"},
        {"box of width 0", Shape("shape=\"box\" width=\"0\" height=\"10\""), "a box of 0 x 10 has no area"},
        {"circle of radius 0", Shape("shape=\"circle\" radius=\"0\""), "a circle of radius"},
        {"unknown shape", Shape("shape=\"triangle\""), "\"shape\" \"triangle\" is none of"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string name = "LEFT_OUT_" + std::to_string(++n);
        // The good circle comes first, so the body still has something to be built from and the
        // bad shape is number 2 in the message, which counts from 1.
        SmartPtr<Peg> peg = Build(Description(Shape("shape=\"circle\" radius=\"5\"") + c.shape), name);
        EXPECT_FALSE(peg->HasLoadFailed()) << c.what;
        EXPECT_TRUE(m_World->HasBody(peg.get())) << c.what;
        EXPECT_EQ(peg->NumShapes(), 1) << c.what;
        // The outline is dropped together with its shape, so the two lists stay the same length.
        EXPECT_EQ(peg->GetPolygons().size(), 1u) << c.what;
        EXPECT_TRUE(Said("'" + name + "': shape 2: " + c.said)) << c.what;
    }
}

TEST_F(BodyLoadTest, AMissingOrBadKeyBuildsNothing)
{
    struct Case
    {
        const char* what;
        std::shared_ptr<PropertyNode> description;
        const char* said;
    };
    const std::string circle = "shape=\"circle\" radius=\"5\"";
    // Where several keys are missing, the expected text names the first one the loader asks for:
    // linearDamping after the angle, restitution after the friction. In the tiny circle's case the
    // radius is 0.00001 m at a distance of 10 m. Its own share of the inertia, about 5e-11 per
    // unit of mass, vanishes beside the 100 from the distance in float arithmetic, so nothing is
    // left to turn the body with.
    const Case cases[] = {
        {"no body", Description(Shape(circle), "", ""), "no node \"body\""},
        {"no shapes", [] {
             // Description writes a "shapes" vector in any case, if only an empty one, so it has
             // to be taken out again afterwards.
             auto d = Description("");
             d->RemoveProperty("shapes");
             return d;
         }(), "no vector \"shapes\""},
        {"body key missing", Description(Shape(circle), "", "<Node id=\"body\" x=\"1\" y=\"2\" angle=\"0\" />"),
         "\"body\": \"linearDamping\" is missing"},
        {"negative damping", Description(Shape(circle), "",
                                         "<Node id=\"body\" x=\"1\" y=\"2\" angle=\"0\" linearDamping=\"-1\" "
                                         "angularDamping=\"0\" isBullet=\"\" isSleeping=\"\" fixedRotation=\"\" "
                                         "allowSleep=\"\" />"),
         "\"linearDamping\" is -1, out of range"},
        {"shape key missing", Description("<Node shape=\"circle\" friction=\"0\" />"),
         "shape 1: \"restitution\" is missing"},
        {"no shape kind", Description("<Node radius=\"5\" " + MATERIAL + " />"), "shape 1: \"shape\" is missing"},
        {"box without height", Description(Shape("shape=\"box\" width=\"5\"")), "\"height\" is missing"},
        {"vertex without y",
         Description(Shape("shape=\"polygon\"", "<Vector id=\"vertices\"><Node x=\"1\" /></Vector>")),
         "vertex 1: \"y\" is missing"},
        {"category beyond 16 bits", Description("<Node shape=\"circle\" friction=\"0\" restitution=\"0\" density=\"0\" "
                                                "isSensor=\"\" filterCategoryBits=\"70000\" filterMaskBits=\"1\" "
                                                "filterGroupIndex=\"0\" />"),
         "\"filterCategoryBits\" is 70000, out of range"},
        {"position not finite", Description(Shape(circle), "",
                                            "<Node id=\"body\" x=\"nan\" y=\"2\" angle=\"0\" linearDamping=\"0\" "
                                            "angularDamping=\"0\" isBullet=\"\" isSleeping=\"\" fixedRotation=\"\" "
                                            "allowSleep=\"\" />"),
         "\"x\" is nan, out of range"},
        {"a turning body of a tiny circle far out",
         Description("<Node shape=\"circle\" radius=\"0.001\" x=\"1000\" friction=\"0\" restitution=\"0\" "
                     "density=\"1\" isSensor=\"\" filterCategoryBits=\"1\" filterMaskBits=\"1\" "
                     "filterGroupIndex=\"0\" />"),
         "too small for their distance from the body's origin to turn"},
        {"negative global density", Description(Shape(circle), "<Node id=\"settings_global\" density=\"-2\" />"),
         "\"settings_global\": \"density\" is -2"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string name = "BAD_" + std::to_string(++n);
        SmartPtr<Peg> peg = Build(c.description, name);
        // A failed load has to leave no trace: no entry in the world, no Box2D body and no shape
        // definitions, even when the error came after some of them could have been read.
        EXPECT_TRUE(peg->HasLoadFailed()) << c.what;
        EXPECT_FALSE(m_World->HasBody(name)) << c.what;
        EXPECT_EQ(peg->GetB2Body(), nullptr) << c.what;
        EXPECT_TRUE(peg->GetShapeDefs().empty()) << c.what << ": nothing half-read is kept";
        // The message must name the body as well as the cause, so that a bad description can be
        // found among many.
        EXPECT_TRUE(Said("Body '" + name + "': ")) << c.what;
        EXPECT_TRUE(Said(c.said)) << c.what;
    }
}

TEST_F(BodyLoadTest, ShapeValuesAndTheirConversions)
{
    // Written out in full because Shape would add MATERIAL's friction, density and filter keys a
    // second time.
    SmartPtr<Peg> peg = Build(Description("<Node shape=\"circle\" radius=\"5\" friction=\"0.7\" restitution=\"0.8\" "
                                          "density=\"3\" isSensor=\"0\" filterCategoryBits=\"0x4\" "
                                          "filterMaskBits=\"#FFFF\" filterGroupIndex=\"-3\" />"));
    const b2FixtureDef& def = peg->GetShapeDefs()[0]->GetFixtureDef();
    EXPECT_FLOAT_EQ(def.friction, 0.7f);
    EXPECT_FLOAT_EQ(def.restitution, 0.8f);
    EXPECT_FLOAT_EQ(def.density, 3.0f);
    EXPECT_TRUE(def.isSensor) << "only \"false\" or empty text is false";
    // Filter bits may be written in hexadecimal, with 0x or with #: "0x4" is 4 and "#FFFF" is
    // 65535, all 16 bits.
    EXPECT_EQ(def.filter.categoryBits, 4);
    EXPECT_EQ(def.filter.maskBits, 0xFFFF);
    EXPECT_EQ(def.filter.groupIndex, -3);
    EXPECT_TRUE(peg->IsDynamic()) << "a shape with density";
}

TEST_F(BodyLoadTest, GlobalSettingsChooseGravityDensityAnchorAndPivot)
{
    struct Case
    {
        const char* what;
        std::string settings;
        eAnchorPoint anchor;
        eAnchorPoint pivot;
        bool gravity;
        float density;
    };
    // Only the text "topleft" moves a point away from the centre; "left" leaves it there. Anchor
    // and pivot are read separately, so setting one does not change the other. Without a global
    // density the shapes keep the 0 from MATERIAL.
    const Case cases[] = {
        {"none", "", ANCHOR_CENTER, ANCHOR_CENTER, false, 0.0f},
        {"topleft anchor only", "<Node id=\"settings_global\" anchorpoint=\"topleft\" />", ANCHOR_TOP_LEFT,
         ANCHOR_CENTER, false, 0.0f},
        {"both, other text", "<Node id=\"settings_global\" anchorpoint=\"left\" pivotpoint=\"topleft\" />",
         ANCHOR_CENTER, ANCHOR_TOP_LEFT, false, 0.0f},
        {"gravity and density", "<Node id=\"settings_global\" gravity=\"true\" density=\"4\" />", ANCHOR_CENTER,
         ANCHOR_CENTER, true, 4.0f},
        {"gravity false", "<Node id=\"settings_global\" gravity=\"false\" />", ANCHOR_CENTER, ANCHOR_CENTER, false,
         0.0f},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // Two shapes, so that the loop below can tell a global density applied to each of them
        // from one applied to the first alone.
        const std::string shapes =
            Shape("shape=\"circle\" radius=\"5\"") + Shape("shape=\"box\" width=\"4\" height=\"4\"");
        SmartPtr<Peg> peg = Build(Description(shapes, c.settings), "GLOBAL_" + std::to_string(++n));
        EXPECT_EQ(peg->GetAnchorPoint().type, c.anchor) << c.what;
        EXPECT_EQ(peg->GetPivotPoint().type, c.pivot) << c.what;
        EXPECT_EQ(peg->DoGravity(), c.gravity) << c.what;
        for (const auto& shape : peg->GetShapeDefs())
            EXPECT_FLOAT_EQ(shape->GetFixtureDef().density, c.density) << c.what;
    }
}

TEST_F(BodyLoadTest, TheBallTakesItsDampingRotationAndRadiusFromTheWorldSettings)
{
    // Set before the ball is built, and each different from the description, so the checks show
    // which source was used: 0.05 against 0.5, 0.07 against 0.6, true against false, 9 against 10.
    g_BallLinearDamping = 0.05f;
    g_BallAngularDamping = 0.07f;
    g_BallFixedRotation = true;
    g_BallRadius = 9.0f;
    SmartPtr<BallNormal> ball =
        Build<BallNormal>(Description("<Node shape=\"circle\" radius=\"10\" friction=\"0\" restitution=\"0\" "
                                      "density=\"1\" isSensor=\"false\" filterCategoryBits=\"1\" "
                                      "filterMaskBits=\"65535\" filterGroupIndex=\"0\" />",
                                      "",
                                      "<Node id=\"body\" x=\"100\" y=\"200\" angle=\"0\" linearDamping=\"0.5\" "
                                      "angularDamping=\"0.6\" isBullet=\"true\" isSleeping=\"false\" "
                                      "fixedRotation=\"false\" allowSleep=\"true\" />",
                                      "BallNormal"),
                          "BALL");
    EXPECT_FLOAT_EQ(ball->GetLinearDamping(), 0.05f);
    EXPECT_FLOAT_EQ(ball->GetAngularDamping(), 0.07f);
    EXPECT_TRUE(ball->GetBodyDef().fixedRotation);
    // ballRadius is in pixels too: 9 becomes 0.09 m. The description's 10 would have given 0.1.
    EXPECT_FLOAT_EQ(ball->GetRadius(), 0.09f) << "the physics uses ballRadius";
    EXPECT_NEAR(ball->GetWidth(), 20.0f, 0.5f) << "the picture keeps \"radius\"";
}

TEST_F(BodyLoadTest, ANullDescriptionKeepsWhatTheCallerFilledIn)
{
    SmartPtr<Peg> peg(new Peg("FILLED"));
    // The shape has to be added before InitWorld. With no description to read, InitWorld neither
    // reports a failure nor clears the list, and the count stays 1.
    peg->AddShapeDef(Circle(5.0f, 0.0f));
    peg->InitWorld(m_World.get(), nullptr);
    EXPECT_FALSE(peg->HasLoadFailed());
    EXPECT_EQ(peg->NumShapes(), 1);
}
