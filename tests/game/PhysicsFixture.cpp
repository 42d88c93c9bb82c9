/*
 * Builds and takes down the small physics world that the tests run in, and supplies their shapes,
 * time steps and diagnostic search. SetUp saves the global world defaults before changing them,
 * then creates the application, game tree, scene manager, recording scene and world, each needing
 * the ones before it. TearDown releases them from the world outwards and puts the defaults back
 * last. Diagnostic text reaches Said() through a list shared by the whole file.
 */
#include "game/PhysicsFixture.h"

#include "Box2D/WorldDefaults.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "platform/Platform.h"

using namespace TZ2;

namespace
{
// The platform takes a plain function as its callback, which cannot carry a fixture pointer, so
// the lines are kept at file level and cleared for each test.
std::vector<std::string> g_Lines;

void Capture(const std::string& text)
{
    g_Lines.push_back(text);
}
} // namespace

// The member initialisers copy the globals at construction, so an object must be made before SetUp
// overrides any of them. A new default that a test changes needs a line both here and in
// Restore().
struct PhysicsTest::Saved
{
    float gravity = g_Gravity;
    float worldSpeed = g_WorldSpeed;
    float geoRestitution = g_GeoRestitution;
    float ballRestitution = g_BallRestitution;
    float ballRadius = g_BallRadius;
    float ballAngularDamping = g_BallAngularDamping;
    float ballLinearDamping = g_BallLinearDamping;
    bool ballFixedRotation = g_BallFixedRotation;
    float ballSpeedMax = g_BallSpeedMax;

    void Restore() const
    {
        g_Gravity = gravity;
        g_WorldSpeed = worldSpeed;
        g_GeoRestitution = geoRestitution;
        g_BallRestitution = ballRestitution;
        g_BallRadius = ballRadius;
        g_BallAngularDamping = ballAngularDamping;
        g_BallLinearDamping = ballLinearDamping;
        g_BallFixedRotation = ballFixedRotation;
        g_BallSpeedMax = ballSpeedMax;
    }
};

void PhysicsTest::SetUp()
{
    m_Saved = std::make_shared<Saved>();
    g_WorldSpeed = 1000.0f;
    g_BallSpeedMax = 1000.0f;
    g_Lines.clear();
    Platform::SetOutputDebugStringCallback(Capture);

    // As the game's scene manager would: the recording scene is the current main scene.
    g_App = std::make_shared<Application>(std::string());
    g_App->m_GameTree = new GameTree(nullptr);
    m_Manager = std::make_shared<SceneManager>(SmartPtr<GameNode>(g_App->m_GameTree.get()), nullptr, nullptr, nullptr,
                                               nullptr);
    g_App->m_SceneManager = m_Manager;
    m_Scene = new RecordingScene(m_Manager);
    m_Manager->AddScene("pachinko", SmartPtr<Scene>(m_Scene.get()));
    m_Manager->GotoScene(m_Scene.get());
    m_Manager->OnUpdate(0);

    m_World = new World(m_Scene.get(), Point_t<float>(0.0f, 10.0f));
}

void PhysicsTest::TearDown()
{
    // The bodies hold the world and the world node holds them: the world
    // leaves only once its bodies are out and purged.
    m_World->Clear();
    GameTree::Purge(m_World.get());
    m_World.reset();
    m_Scene.reset();
    if (g_App)
    {
        // The manager was built on the game tree's node, so both references to it go before the
        // tree does.
        g_App->m_SceneManager.reset();
        m_Manager.reset();
        g_App->m_GameTree.reset();
    }
    g_App.reset();
    // Detached only after the application is gone, so messages from its shutdown are still
    // collected.
    Platform::SetOutputDebugStringCallback(nullptr);
    m_Saved->Restore();
}

std::shared_ptr<ShapeDef> PhysicsTest::Circle(float radius, float density)
{
    // 100 pixels make one metre: a radius of 50 becomes 0.5.
    std::shared_ptr<ShapeDef> shape = ShapeDef::MakeCircle(b2Vec2(0.0f, 0.0f), radius * 0.01f);
    shape->GetFixtureDef().density = density;
    shape->GetFixtureDef().friction = 0.0f;
    return shape;
}

std::shared_ptr<ShapeDef> PhysicsTest::Box(float width, float height, float density)
{
    // The box is given by half its sides, hence 0.005 instead of 0.01: a width of 200 pixels is 2
    // m and is passed as 1.0.
    std::shared_ptr<ShapeDef> shape = ShapeDef::MakeBox(width * 0.005f, height * 0.005f, b2Vec2(0.0f, 0.0f), 0.0f);
    shape->GetFixtureDef().density = density;
    shape->GetFixtureDef().friction = 0.0f;
    return shape;
}

void PhysicsTest::Steps(int count)
{
    for (int i = 0; i < count; ++i)
        m_World->Tick(17);
}

bool PhysicsTest::Said(const std::string& text) const
{
    for (const std::string& line : g_Lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}
