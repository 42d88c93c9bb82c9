// The physics scene base: world settings, the game's playfield, run-time
// objects, and the world taken down on every visit.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Box2D/BallNormal.h"
#include "Box2D/BorderNormal.h"
#include "Box2D/Ground.h"
#include "Box2D/SceneBox2D.h"
#include "Box2D/WorldDefaults.h"
#include "core/ObjectFactory.h"
#include "core/WeakPtr.h"
#include "framework/Application.h"
#include "game/PhysicsFixture.h"
#include "io/BasicProperties.h"
#include "io/FileUtils.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "math/Random.h"
#include "support/TestSupport.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// A physics scene as the pachinko uses the base: world node first, then the world.
class PlayfieldScene : public SceneBox2D
{
public:
    // Building the world here means that Activate in Visit is enough to give the scene a world; no
    // test calls BuildUpScene itself.
    void OnInitialize() override
    {
        SceneBox2D::OnInitialize();
        BuildUpScene();
    }
    // Counts calls and ignores the time handed in, so a test can compare the count with its ticks:
    // 30 + 600 ticks must give 630.
    void Step(float) override { ++steps; }

    int steps = 0;
};

// The store is local and ends with this call, while the returned node is shared and lives on with
// the caller. A failed parse is only recorded as a test failure; the caller still gets whatever
// GetNode returns.
std::shared_ptr<PropertyNode> Parse(const std::string& xml, const char* id)
{
    auto store = std::make_shared<PropertyStore>();
    EXPECT_TRUE(store->ParseFromBuffer(xml.c_str()));
    return store->GetNode(id);
}
} // namespace

class SceneBox2DTest : public PhysicsTest
{
protected:
    // The base fixture goes first, because the lines after it already write into g_App. The
    // "GameNode" factory is needed by the elements of that name in Visit's description.
    void SetUp() override
    {
        PhysicsTest::SetUp();
        g_App->m_ObjectFactory = std::make_shared<ObjectFactory>();
        g_App->m_ObjectFactory->SetFactory("GameNode", GameNode::Factory());
        g_App->m_BasicProperties = std::make_shared<BasicProperties>();
        // Saved before the first ASSERT below: a failing ASSERT leaves SetUp and skips the test
        // body, but GoogleTest still runs TearDown, which goes back to this folder.
        m_PreviousFolder = fs::current_path();
        ASSERT_TRUE(SetWorkPath(QUARRIX_DATA_DIR));
        // The game's own world settings.
        PropertyStore strings("properties/strings.xml");
        ASSERT_TRUE(strings.Load());
        ASSERT_TRUE(strings.GetNode("properties"));
        WorldInfo() = strings.GetNode("properties")->GetVector("WORLD_INFO");
        // A fixed seed keeps the numbers drawn for run-time names the same from run to run.
        Random::CreateInstance(20261217);
    }

    void TearDown() override
    {
        fs::current_path(m_PreviousFolder);
        PhysicsTest::TearDown();
    }

    // Returns the map's own slot by reference, so assigning to it replaces the settings the next
    // scene reads. SetUp relies on the slot being made on demand, since the BasicProperties are
    // new at that point.
    std::shared_ptr<PropertyVector>& WorldInfo() { return g_App->m_BasicProperties->m_VectorProperties["WORLD_INFO"]; }

    // Built from a description holding "NODE_WORLD" (or not), then entered.
    SmartPtr<PlayfieldScene> Visit(bool withWorldNode = true)
    {
        m_Description = Parse(std::string("<root><Scene id=\"SCENE_TEST\" width=\"1024\" height=\"768\">"
                                          "<Vector id=\"components\"><GameNode name=\"BACKGROUND\" />") +
                                  (withWorldNode ? "<GameNode name=\"NODE_WORLD\" />" : "") +
                                  "<GameNode name=\"FRONT\" /></Vector></Scene></root>",
                              "SCENE_TEST");
        // Name and properties are set before Activate: the children come from the properties, and
        // the name appears in the scene's messages, such as "SceneBox2D 'SCENE_TEST': no child".
        SmartPtr<PlayfieldScene> scene(new PlayfieldScene());
        scene->SetName("SCENE_TEST");
        scene->SetProperties(m_Description.get());
        scene->Activate();
        return scene;
    }

    // One tick of 17 ms makes one physics step at the game's own world speed, where the time step
    // is 0.017 s. So 600 ticks are about 10.2 s in the world.
    static void Frames(World* world, int count)
    {
        for (int i = 0; i < count; ++i)
            world->Tick(17);
    }

    // Owns the node whose raw pointer Visit hands to the scene. It is replaced at the next Visit,
    // so a test that visits again lets the earlier scene go first.
    std::shared_ptr<PropertyNode> m_Description;
    fs::path m_PreviousFolder;
};

TEST_F(SceneBox2DTest, TheGamesPlayfieldIsBuiltAndTheBallFallsToTheFloor)
{
    SmartPtr<PlayfieldScene> scene = Visit();
    World* world = scene->GetWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(scene->GetWorldNode(), nullptr);
    EXPECT_EQ(world->GetParent(), scene->GetWorldNode());
    EXPECT_FLOAT_EQ(g_Gravity, 9.8f) << "the data's world settings were read first";
    EXPECT_FLOAT_EQ(world->GetGravity().y, 9.8f);
    EXPECT_FLOAT_EQ(world->GetTimeStep(), 0.017f);

    EXPECT_TRUE(dynamic_cast<Ground*>(world->GetBody("ground")));
    // A plain body under one of these names would not do: each must be a BorderNormal and static,
    // or the ball could push it away.
    for (const char* wall : {"WALL_LEFT", "WALL_RIGHT", "WALL_TOP", "FLOOR", "LANE_WALL"})
    {
        ASSERT_TRUE(world->HasBody(wall)) << wall;
        EXPECT_TRUE(dynamic_cast<BorderNormal*>(world->GetBody(wall))) << wall;
        EXPECT_TRUE(world->GetBody(wall)->IsStatic()) << wall;
    }
    EXPECT_FALSE(Said("WorldLoader")) << "the game's world files build whole";
    EXPECT_FALSE(Said("Body '"));

    // Places are given in pixels while bodies answer in world units, 100 pixels to one: y = 300
    // here is 3.0 in GetPosition below.
    auto* ball = dynamic_cast<BallNormal*>(scene->CreateObject("BALL_NORMAL", 500.0f, 300.0f));
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->GetName().rfind("BALL_NORMAL", 0), 0u);
    EXPECT_TRUE(ball->IsDynamic());
    EXPECT_FALSE(ball->DoGravity()) << "the template says \"false\"";
    EXPECT_FLOAT_EQ(ball->GetRadius(), 0.09f) << "ballRadius of the data";
    Frames(world, 30);
    EXPECT_NEAR(ball->GetPosition().y, 3.0f, 1e-4f) << "no gravity yet";

    // As the launcher does: the world pulls it from now on.
    ball->SetDoGravity(true);
    Frames(world, 600);
    // The floor's top is at 744 pixels and the ball's radius of 0.09 is 9 pixels, so its centre
    // rests at 735. Falling 4.35 units at 9.8 takes just under a second without damping, some 55
    // ticks, and the rest of the 600 lets the bounces die out.
    EXPECT_NEAR(ball->GetPosition().y * 100.0f, 744.0f - 9.0f, 1.0f) << "on top of the floor";
    EXPECT_NEAR(ball->GetPosition().x * 100.0f, 500.0f, 1.0f);
    EXPECT_LT(ball->GetLinearVelocity().Length(), 0.05f);
    EXPECT_EQ(scene->steps, 630) << "the scene's step runs once a physics step";
    scene->Hide();
}

TEST_F(SceneBox2DTest, EveryVisitLeavesNoWorldAndNoBodyBehind)
{
    // Repeated so that the second and third visits also have to build a whole world after the one
    // before was taken down.
    for (int visit = 1; visit <= 3; ++visit)
    {
        SmartPtr<PlayfieldScene> scene = Visit();
        ASSERT_NE(scene->GetWorld(), nullptr);
        // Weak pointers watch the world and its bodies without keeping them alive; lock() gives
        // null once the object is destroyed.
        WeakPtr<World> world(scene->GetWorld());
        std::vector<WeakPtr<Body>> bodies;
        for (const auto& entry : scene->GetWorld()->GetBodies())
            bodies.emplace_back(entry.second);
        auto* ball = dynamic_cast<Body*>(scene->CreateObject("BALL_NORMAL", 500.0f, 300.0f));
        ASSERT_NE(ball, nullptr);
        bodies.emplace_back(ball);
        ball->SetDoGravity(true);
        Frames(scene->GetWorld(), 20);
        // Keeps the count below from passing on an empty list. The ball is one of the nine, so the
        // world files must supply at least eight.
        EXPECT_GE(bodies.size(), 9u);

        // The scene itself is still held here, so what disappears does so because of Hide and not
        // because the scene was destroyed.
        scene->Hide();
        EXPECT_EQ(scene->GetWorld(), nullptr) << "visit " << visit;
        EXPECT_EQ(scene->GetWorldLoader(), nullptr) << "visit " << visit;
        EXPECT_FALSE(world.lock()) << "visit " << visit << ": the world is gone";
        int alive = 0;
        for (const WeakPtr<Body>& body : bodies)
            alive += body.lock() ? 1 : 0;
        EXPECT_EQ(alive, 0) << "visit " << visit;
        // The world node outlives the world and is left empty, ready to take the next one.
        EXPECT_EQ(scene->GetWorldNode()->GetFirstChild(), nullptr);
        EXPECT_TRUE(scene->GetChild("FRONT", true)) << "the scene's own children stay";
    }
}

TEST_F(SceneBox2DTest, WithoutAWorldNodeTheWorldHangsUnderTheSceneAndStillGoes)
{
    SmartPtr<PlayfieldScene> scene = Visit(false);
    EXPECT_TRUE(Said("SceneBox2D 'SCENE_TEST': no child \"NODE_WORLD\""));
    ASSERT_NE(scene->GetWorld(), nullptr);
    // With no node to hang under, the world becomes a direct child of the scene, so Hide has to
    // remove it while leaving its siblings FRONT and BACKGROUND.
    EXPECT_EQ(scene->GetWorld()->GetParent(), scene.get());
    WeakPtr<World> world(scene->GetWorld());
    scene->Hide();
    EXPECT_FALSE(world.lock());
    EXPECT_TRUE(scene->GetChild("FRONT", true));
    EXPECT_TRUE(scene->GetChild("BACKGROUND", true));
}

TEST_F(SceneBox2DTest, AScenesWorldGoesWithItEvenWithoutAHide)
{
    // Declared outside the block so that it can be asked after the scene's only smart pointer has
    // gone out of scope, with no Hide called.
    WeakPtr<World> world;
    {
        SmartPtr<PlayfieldScene> scene = Visit();
        world.reset(scene->GetWorld());
    }
    EXPECT_FALSE(world.lock());
}

TEST_F(SceneBox2DTest, RunTimeNamesAreFreshEvenWhenTheNumberRepeats)
{
    SmartPtr<PlayfieldScene> scene = Visit();
    WorldObject* first = scene->CreateObject("BALL_NORMAL", 400.0f, 300.0f);
    WorldObject* second = scene->CreateObject("BALL_NORMAL", 450.0f, 300.0f);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->GetName(), second->GetName());

    // The same seed draws the same number: the name is drawn again.
    Random::CreateInstance(77);
    // Restarting the generator at 77 before each of these two calls makes the fourth object draw
    // the third's number first. Without a check against the names in the world, both would be
    // called the same.
    WorldObject* third = scene->CreateObject("PEG_NORMAL", 300.0f, 300.0f);
    Random::CreateInstance(77);
    WorldObject* fourth = scene->CreateObject("PEG_NORMAL", 320.0f, 300.0f);
    ASSERT_TRUE(third && fourth);
    EXPECT_NE(third->GetName(), fourth->GetName());
    EXPECT_TRUE(scene->GetWorld()->HasBody(dynamic_cast<Body*>(fourth)));

    // A given name already in the world: nothing is handed back.
    EXPECT_EQ(scene->CreateObject("WALL_LEFT", "PEG_NORMAL", 10.0f, 10.0f, 0.0f, 3000), nullptr);
    EXPECT_TRUE(Said("a body named 'WALL_LEFT' is already in the world"));
    // Here the caller chooses the name, ahead of the template; the fifth argument is the rotation
    // read back below.
    WorldObject* placed = scene->CreateObject("PEG_1", "PEG_NORMAL", 10.0f, 20.0f, 0.5f, 4001);
    ASSERT_NE(placed, nullptr);
    EXPECT_FLOAT_EQ(placed->GetRotation(), 0.5f);
    // An unknown template also gives null, so callers have to test the result before using it.
    EXPECT_EQ(scene->CreateObject("NOT_A_TEMPLATE", 1.0f, 1.0f), nullptr);
    scene->Hide();
}

TEST_F(SceneBox2DTest, TheWorldSettingsComeFromEveryInnerVectorInTurn)
{
    // These settings are globals that a load only overwrites key by key, so values set here show
    // which ones the load left alone.
    g_BallSpeedMax = 2.0f; // as on the first visit
    g_BallLinearDamping = 0.3f;
    // Three elements: a vector, a loose number and another vector. Gravity is set to 3 by the
    // first, the loose 99 is passed over, and the last sets 4. Elements are counted from one, so
    // the loose number is reported as element 2.
    WorldInfo() = Parse("<root><Node id=\"n\"><Vector id=\"WORLD_INFO\">"
                        "<Vector><Float id=\"gravity\">3</Float><Float id=\"worldSpeed\">500</Float>"
                        "<Float id=\"ballRadius\">7</Float><Boolean id=\"ballFixedRotation\">true</Boolean></Vector>"
                        "<Float id=\"gravity\">99</Float>"
                        "<Vector><Float id=\"gravity\">4</Float><Float id=\"ballLinearDamping\">-1</Float>"
                        "<Float id=\"geoRestitution\">nan</Float><Float id=\"unknown\">1</Float></Vector>"
                        "</Vector></Node></root>",
                        "n")
                      ->GetVector("WORLD_INFO");
    SmartPtr<PlayfieldScene> scene(new PlayfieldScene());
    // Noted before the load, to show that "nan" leaves the setting as it was.
    const float geo = g_GeoRestitution;
    scene->LoadWorldDefaults();
    EXPECT_FLOAT_EQ(g_Gravity, 4.0f) << "the later inner vector wins";
    EXPECT_FLOAT_EQ(g_WorldSpeed, 500.0f);
    EXPECT_FLOAT_EQ(g_BallRadius, 7.0f);
    EXPECT_TRUE(g_BallFixedRotation);
    EXPECT_FLOAT_EQ(g_BallSpeedMax, 2.0f) << "absent keys keep their values";
    EXPECT_FLOAT_EQ(g_BallLinearDamping, 0.3f) << "a negative damping is refused";
    EXPECT_FLOAT_EQ(g_GeoRestitution, geo);
    EXPECT_TRUE(Said("element 2 of \"WORLD_INFO\" is no vector"));
    EXPECT_TRUE(Said("\"WORLD_INFO\" sets \"ballLinearDamping\" to -1, out of range"));
    EXPECT_TRUE(Said("\"geoRestitution\" to nan"));

    // With the settings gone altogether the load only reports it, and gravity stays at the 4 from
    // the load before.
    g_App->m_BasicProperties->m_VectorProperties.clear();
    scene->LoadWorldDefaults();
    EXPECT_TRUE(Said("the basic properties have no vector \"WORLD_INFO\""));
    EXPECT_FLOAT_EQ(g_Gravity, 4.0f);
}

TEST_F(SceneBox2DTest, WithoutAWorldSpeedNothingMoves)
{
    // The settings below have no "worldSpeed", so this 0 survives the load inside Visit and gives
    // a time step of 0.
    g_WorldSpeed = 0.0f;
    WorldInfo() = Parse("<root><Node id=\"n\"><Vector id=\"WORLD_INFO\"><Vector><Float id=\"gravity\">9.8</Float>"
                        "<Float id=\"ballRadius\">9</Float></Vector></Vector></Node></root>",
                        "n")
                      ->GetVector("WORLD_INFO");
    SmartPtr<PlayfieldScene> scene = Visit();
    EXPECT_FLOAT_EQ(scene->GetWorld()->GetTimeStep(), 0.0f);
    auto* ball = dynamic_cast<Body*>(scene->CreateObject("BALL_NORMAL", 500.0f, 300.0f));
    ASSERT_NE(ball, nullptr);
    ball->SetDoGravity(true);
    Frames(scene->GetWorld(), 50);
    EXPECT_FLOAT_EQ(ball->GetPosition().y, 3.0f);
    // Dividing by a step of 0 would make the velocity infinite or not a number, which the position
    // alone might not show.
    EXPECT_TRUE(std::isfinite(ball->GetLinearVelocity().y));
    scene->Hide();
}

// A top file of its own, in a scratch data folder.
TEST_F(SceneBox2DTest, TheTopFilesListsReachTheLoaderBeforeTheTopFileItself)
{
    // The world settings were already read from the game's folder in SetUp, so only the world
    // files are looked up in this one.
    const std::string folder = TestSupport::MakeScratchDir("scene-box2d-top-file");
    ASSERT_TRUE(SetWorkPath(folder));
    fs::create_directories("properties/Pachinko");
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before Visit reads it.
    std::ofstream("properties/Pachinko/Pachinko1.xml")
        << "<root><Vector id=\"filesGeometry\"><String>one.xml</String><String>two/two.xml</String></Vector>"
           "<Node id=\"geometry\" />"
           "<Vector id=\"filesTemplates\"><String>t.xml</String></Vector></root>";
    SmartPtr<PlayfieldScene> scene = Visit();
    WorldLoader* loader = scene->GetWorldLoader();
    ASSERT_NE(loader, nullptr);
    const std::vector<std::string> geometry(loader->GetGeometryFiles().begin(), loader->GetGeometryFiles().end());
    // A bare name gets the top file's folder, so "one.xml" becomes "properties/Pachinko/one.xml",
    // while "two/two.xml" already names a folder and stays as it is. The top file comes last.
    EXPECT_EQ(geometry, (std::vector<std::string>{"properties/Pachinko/one.xml", "two/two.xml",
                                                  "properties/Pachinko/Pachinko1.xml"}));
    // Just "t.xml": the top file, which joined the geometry list, is not added to this one.
    EXPECT_EQ(loader->GetTemplatesFiles().size(), 1u);
    EXPECT_TRUE(loader->GetDefaultsFiles().empty());
    EXPECT_TRUE(loader->GetPathsFiles().empty());
    EXPECT_TRUE(scene->GetWorld()->GetBodies().empty()) << "none of the stores exists: an empty world";
    scene->Hide();
}
