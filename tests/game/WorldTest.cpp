/*
 * Runs the physics world in whole steps of 17 ms and checks what a step does to the bodies in it:
 * their pull, pushes, order and freezing. Bodies enter by name, become children of the world node
 * and get a Box2D body; leaving destroys the Box2D body first, and a later purge unlinks the node.
 * Sizes and places are given in pixels and read back in Box2D units of 100 pixels. The world speed
 * is a global that counts when a world is made, so it is set before the constructor runs. The
 * angle test at the end needs no world.
 */
#include <cmath>
#include <limits>

#include "Box2D/Bucket.h"
#include "Box2D/Ground.h"
#include "Box2D/Peg.h"
#include "Box2D/WorldDefaults.h"
#include "node/GameTree.h"
#include "game/PhysicsFixture.h"

using namespace TZ2;

using WorldTest = PhysicsTest;

TEST_F(WorldTest, FramesRunStepsAsSoonAsTimeIsUncovered)
{
    struct Frame
    {
        int ms;
        int steps;
        // Milliseconds already simulated ahead of the frames' time. A step runs only when a frame
        // needs more than this, so it stays between 0 and 16.
        int inHand;
    };
    // From rest, one world: 1 ms pays a whole step ahead, so the next 16 ms run none.
    const Frame sequence[] = {{0, 0, 0}, {1, 1, 16}, {16, 0, 0}, {17, 1, 0}, {34, 2, 0}, {18, 2, 16}};
    // The world is kept through the whole list, so each row starts with the time the row before
    // left in hand. The last has none: 18 ms need two steps, 34 ms, and leave 16.
    for (const Frame& frame : sequence)
    {
        const int before = m_Scene->steps;
        m_World->Tick(frame.ms);
        EXPECT_EQ(m_Scene->steps - before, frame.steps) << frame.ms << " ms";
        EXPECT_EQ(m_World->GetTimeAccumulator(), frame.inHand) << frame.ms << " ms";
    }

    // A second world starts with no time in hand but reports its steps to the same scene, hence
    // the new starting count.
    SmartPtr<World> fresh(new World(m_Scene.get()));
    const int before = m_Scene->steps;
    fresh->Tick(100);
    EXPECT_EQ(m_Scene->steps - before, 6) << "the longest frame";
    // Six steps make 102 ms, 2 more than the frame asked for.
    EXPECT_EQ(fresh->GetTimeAccumulator(), 2);
}

TEST_F(WorldTest, StepTimeFollowsTheWorldSpeed)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float worldSpeed;
        // 0.017 times the speed over 1000, so double speed gives 0.034. A speed that is zero,
        // negative or not a number gives 0.
        float scaled;  // the gravity, bounds and default forms
        // This form divides by the speed: 17 / 2000 is 0.0085. At 1000 both forms agree, so only
        // the row with 2000 tells them apart.
        float inverse; // the bounds-and-gravity form
    };
    const Case cases[] = {
        {1000.0f, 0.017f, 0.017f}, {2000.0f, 0.034f, 0.0085f}, {0.0f, 0.0f, 0.0f},
        {-500.0f, 0.0f, 0.0f},     {nan, 0.0f, 0.0f},
    };
    const Rectangle_t<float> bounds(0.0f, 0.0f, 100.0f, 100.0f);
    const Point_t<float> gravity(0.0f, 1.0f);
    for (const Case& c : cases)
    {
        g_WorldSpeed = c.worldSpeed;
        SmartPtr<World> worlds[] = {new World(nullptr), new World(nullptr, gravity), new World(nullptr, bounds),
                                    new World(nullptr, bounds, gravity)};
        // The first three forms share one rule; the fourth is checked on its own below.
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(worlds[i]->GetTimeStep(), c.scaled) << c.worldSpeed << " form " << i;
        EXPECT_FLOAT_EQ(worlds[3]->GetTimeStep(), c.inverse) << c.worldSpeed;
    }
}

TEST_F(WorldTest, AWorldWithoutSpeedStepsButNothingMoves)
{
    g_WorldSpeed = 0.0f;
    SmartPtr<World> still(new World(nullptr, Point_t<float>(0.0f, 10.0f)));
    SmartPtr<Ball> ball(new Ball("BALL"));
    // Shape, place and gravity are set before InitWorld, which builds the Box2D body from them.
    // The position here is in Box2D units, not pixels.
    ball->AddShapeDef(Circle(10.0f));
    ball->GetBodyDef().position.Set(1.0f, 1.0f);
    ball->SetDoGravity(true);
    ball->InitWorld(still.get(), nullptr);
    for (int i = 0; i < 10; ++i)
        still->Tick(17);
    EXPECT_FLOAT_EQ(ball->GetPosition().y, 1.0f);
    // Clear takes the ball out of Box2D and marks it extinct, and the purge then unlinks it from
    // the world node.
    still->Clear();
    GameTree::Purge(still.get());
}

TEST_F(WorldTest, InitTakesBoundsInPixelsAndMirrorsNegativeSizes)
{
    World& world = *m_World;
    // The area the fixture's world starts with, read before Init replaces it.
    EXPECT_FLOAT_EQ(world.GetWorldBounds().lowerBound.x, -1.0f);
    EXPECT_FLOAT_EQ(world.GetWorldBounds().upperBound.y, 8.68f);
    // A negative size reaches back from the corner: x runs from 200 - 300 = -100 to 200 and y from
    // 50 to 100, in Box2D units -1 to 2 and 0.5 to 1.
    world.Init(Rectangle_t<float>(200.0f, 100.0f, -300.0f, -50.0f), Point_t<float>(1.0f, 2.0f), false);
    EXPECT_FLOAT_EQ(world.GetWorldBounds().lowerBound.x, -1.0f);
    EXPECT_FLOAT_EQ(world.GetWorldBounds().lowerBound.y, 0.5f);
    EXPECT_FLOAT_EQ(world.GetWorldBounds().upperBound.x, 2.0f);
    EXPECT_FLOAT_EQ(world.GetWorldBounds().upperBound.y, 1.0f);
    EXPECT_EQ(world.GetGravity().y, 2.0f);
    EXPECT_FALSE(world.GetB2World()->GetAllowSleeping());
    // If Box2D had gravity too, bodies that never asked for it would fall.
    EXPECT_EQ(world.GetB2World()->GetGravity().y, 0.0f) << "gravity is the world's own pull, per body";
}

TEST_F(WorldTest, OnlyBodiesThatAskForGravityFall)
{
    SmartPtr<Ball> falling = Add<Ball>("A", 100.0f, 100.0f, {Circle(10.0f)});
    SmartPtr<Ball> floating = Add<Ball>("B", 300.0f, 100.0f, {Circle(10.0f)});
    falling->SetDoGravity(true);

    Steps(1);
    EXPECT_FLOAT_EQ(falling->GetLinearVelocity().y, 0.0f) << "gravity applied after a step acts in the next";
    Steps(1);
    // One step of pull: 10 times 0.017 is 0.17.
    EXPECT_NEAR(falling->GetLinearVelocity().y, 10.0f * 0.017f, 1e-5f);
    Steps(8);
    // Ten steps in all, of which the first had no pull yet, so nine count: 9 times 0.17 is 1.53.
    EXPECT_NEAR(falling->GetLinearVelocity().y, 9 * 10.0f * 0.017f, 1e-4f);
    EXPECT_GT(falling->GetPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(floating->GetPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(floating->GetLinearVelocity().y, 0.0f);
}

TEST_F(WorldTest, BodiesStepInNameOrderBeforeTheScene)
{
    // Notes its name each time the world steps it, after the base class has done its own step.
    struct Logged : Body
    {
        Logged(const std::string& name, std::vector<std::string>& log) : Body(name), m_Log(log) {}
        void Step(float seconds) override
        {
            Body::Step(seconds);
            m_Log.push_back(GetName());
        }
        std::vector<std::string>& m_Log;
    };
    // Declared before the bodies, which hold a reference to it, so it outlives them.
    std::vector<std::string> log;
    std::vector<SmartPtr<Logged>> bodies;
    for (const char* name : {"b", "C", "a"})
    {
        bodies.push_back(new Logged(name, log));
        bodies.back()->InitWorld(m_World.get(), nullptr);
    }
    // This is \"b\", the first one made. Capitals come before small letters in byte order, which
    // leaves C and then a.
    bodies[0]->SetExtinct(true);
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"C", "a"})) << "byte order; extinct bodies skip their step";
    EXPECT_EQ(m_Scene->steps, 1);
    EXPECT_FALSE(m_World->HasBody("b")) << "taken out after the step";
}

TEST_F(WorldTest, TheRegisterGoesByNameAndAddress)
{
    SmartPtr<Peg> peg = Add<Peg>("PEG_1", 100.0f, 100.0f, {Circle(5.0f, 0.0f)});
    // Same name, other object: it is turned away with a message and keeps neither a Box2D body nor
    // a parent.
    SmartPtr<Peg> twin = Add<Peg>("PEG_1", 200.0f, 100.0f, {Circle(5.0f, 0.0f)});
    EXPECT_TRUE(Said("'PEG_1' is already in the world"));
    EXPECT_EQ(twin->GetB2Body(), nullptr) << "a second body of a name stays out";
    EXPECT_EQ(twin->GetParent(), nullptr);
    EXPECT_TRUE(m_World->HasBody("PEG_1"));
    EXPECT_TRUE(m_World->HasBody(peg.get()));
    EXPECT_FALSE(m_World->HasBody(twin.get()));
    EXPECT_TRUE(m_World->ValidBody(peg.get()));
    EXPECT_FALSE(m_World->ValidBody(twin.get()));
    EXPECT_EQ(m_World->GetBody("PEG_1"), peg.get());
    EXPECT_EQ(peg->GetParent(), m_World.get()) << "bodies are the world node's children";

    // The twin shares its name with a registered body, so removal has to compare the address as
    // well; going by name alone would take the real peg out.
    m_World->DelBody(twin.get());
    EXPECT_TRUE(m_World->HasBody(peg.get())) << "the outsider takes no one out";
    EXPECT_NE(peg->GetB2Body(), nullptr);

    EXPECT_EQ(m_World->GetBody("PEG_9"), nullptr);
    EXPECT_TRUE(Said("no body named 'PEG_9'"));

    // The Box2D body goes at once, but the node stays a child of the world until the next purge.
    m_World->DelBody(peg.get());
    EXPECT_FALSE(m_World->HasBody("PEG_1"));
    EXPECT_EQ(peg->GetB2Body(), nullptr);
    EXPECT_TRUE(peg->IsExtinct());
    EXPECT_TRUE(peg->IsObsolete());
    EXPECT_EQ(peg->GetParent(), m_World.get()) << "the purge unlinks it";
    EXPECT_EQ(m_World->GetB2World()->GetBodyCount(), 0);
}

TEST_F(WorldTest, BodiesAreDrawnInTheOrderTheyEntered)
{
    auto children = [this] {
        std::vector<std::string> names;
        for (GameNode* child = m_World->GetFirstChild(); child; child = child->GetSibling())
            names.push_back(child->GetName());
        return names;
    };
    Add<Peg>("Z", 0.0f, 0.0f, {});
    {
        // The inner block drops the test's own reference before the purge, so nothing outside the
        // world keeps this body.
        SmartPtr<Peg> gone = Add<Peg>("B", 0.0f, 0.0f, {});
        gone->SetExtinct(true);
    }
    GameTree::Purge(m_World.get());
    Add<Peg>("C", 0.0f, 0.0f, {});
    m_World->AddChild(new GameNode("decoration"));
    Add<Peg>("A", 0.0f, 0.0f, {});
    // Neither name order, which would begin with A, nor a gap where B was: plain nodes and bodies
    // share one list in the order they were added.
    EXPECT_EQ(children(), (std::vector<std::string>{"Z", "C", "decoration", "A"}));
}

TEST_F(WorldTest, TheBodyTypeComesFromTheShapesMass)
{
    struct Case
    {
        const char* name;
        // One circle is added for each entry. A density of 0 adds no mass, and a body without mass
        // is static.
        std::vector<float> densities;
        bool isStatic;
    };
    const Case cases[] = {
        {"no shape", {}, true},
        {"all without density", {0.0f, 0.0f}, true},
        {"one with density", {0.0f, 2.0f}, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // The counter keeps the names apart, since a second body of the same name would not be let
        // in.
        SmartPtr<Body> body(new Body("BODY_" + std::to_string(n++)));
        for (float density : c.densities)
            body->AddShapeDef(Circle(10.0f, density));
        body->InitWorld(m_World.get(), nullptr);
        EXPECT_EQ(body->IsStatic(), c.isStatic) << c.name;
        EXPECT_EQ(body->IsDynamic(), !c.isStatic) << c.name;
        EXPECT_EQ(body->GetMass() == 0.0f, c.isStatic) << c.name;
        EXPECT_EQ(body->NumShapes(), static_cast<int>(c.densities.size())) << c.name;
    }
}

TEST_F(WorldTest, QueryAndBallListsAppendInNameOrder)
{
    // PEG_B enters first, so a result in name order cannot be mistaken for the order of entry.
    SmartPtr<Peg> b = Add<Peg>("PEG_B", 100.0f, 100.0f, {Circle(20.0f, 0.0f)});
    SmartPtr<Peg> a = Add<Peg>("PEG_A", 110.0f, 100.0f, {Circle(20.0f, 0.0f)});
    SmartPtr<Ball> ball = Add<Ball>("BALL", 400.0f, 400.0f, {Circle(10.0f)});

    std::vector<Body*> found;
    // PEG_A covers x 90 to 130 and PEG_B 80 to 120, so 105 lies in both.
    EXPECT_EQ(m_World->Query(105.0f, 100.0f, found), 2);
    EXPECT_EQ(found, (std::vector<Body*>{a.get(), b.get()}));
    found.clear();
    EXPECT_EQ(m_World->Query(125.0f, 100.0f, found), 1) << "only PEG_A reaches 130";
    // The return value is the length of the list after the call, not the number of hits: the PEG_A
    // found before still counts. GetBalls below returns 2 for the same reason.
    EXPECT_EQ(m_World->Query(0.0f, 0.0f, found), 1) << "nothing there; the list keeps its entry";

    std::vector<Body*> balls{a.get()};
    EXPECT_EQ(m_World->GetBalls(balls), 2) << "appends to what the vector holds";
    EXPECT_EQ(balls.back(), ball.get());
    EXPECT_EQ(m_World->NumBalls(), 1);
}

TEST_F(WorldTest, ForcesChangeTheVelocityByAccelerationTimesStep)
{
    SmartPtr<Ball> ball = Add<Ball>("BALL", 100.0f, 100.0f, {Circle(10.0f, 3.0f)});
    SmartPtr<Peg> peg = Add<Peg>("PEG", 300.0f, 100.0f, {Circle(10.0f, 0.0f)});
    // Given a speed first, so that the zero after falling asleep is seen to come from PutToSleep.
    ball->GetB2Body()->SetLinearVelocity(b2Vec2(1.0f, 1.0f));
    ball->PutToSleep();
    EXPECT_EQ(ball->GetLinearVelocity().x, 0.0f) << "asleep means stopped";
    m_World->ApplyForce(ball.get(), Point_t<float>(5.0f, 0.0f));
    EXPECT_FALSE(ball->IsSleeping()) << "the push wakes it";
    Steps(1);
    EXPECT_NEAR(ball->GetLinearVelocity().x, 5.0f * 0.017f, 1e-5f) << "whatever the mass";
    Steps(1);
    EXPECT_NEAR(ball->GetLinearVelocity().x, 5.0f * 0.017f, 1e-5f) << "a force acts in one step only";

    // Unlike a force, this changes the velocity at once, without a step, and by the full amount in
    // spite of the ball's density of 3.
    m_World->ApplyImpulse(ball.get(), Point_t<float>(0.0f, -2.0f));
    EXPECT_NEAR(ball->GetLinearVelocity().y, -2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ball->GetAngularVelocity(), 0.0f) << "at the centre of mass";

    // Once by name and once by pointer, as both ways of pushing must leave a static body where it
    // is.
    m_World->ApplyForce("PEG", Point_t<float>(5.0f, 5.0f));
    m_World->ApplyImpulse(peg.get(), Point_t<float>(5.0f, 5.0f));
    Steps(1);
    EXPECT_FLOAT_EQ(peg->GetPosition().x, 3.0f) << "static bodies stay";

    m_World->ApplyForce("NOBODY", Point_t<float>(1.0f, 1.0f));
    EXPECT_TRUE(Said("no body named 'NOBODY'"));
}

TEST_F(WorldTest, ABodyLeavingTheAreaIsFrozenForGood)
{
    SmartPtr<Ball> leaving = Add<Ball>("BALL_1", 1100.0f, 300.0f, {Circle(10.0f)});
    // The left edge of the area is at -100 pixels. The ball spans -115 to -95, so part of it is
    // still inside.
    SmartPtr<Ball> edge = Add<Ball>("BALL_2", -105.0f, 300.0f, {Circle(10.0f)});
    SmartPtr<Peg> outside = Add<Peg>("PEG", 2000.0f, 300.0f, {Circle(10.0f, 0.0f)});
    leaving->SetDoGravity(true);
    m_World->ApplyImpulse(leaving.get(), Point_t<float>(20.0f, 0.0f));

    int steps = 0;
    // The limit ends the loop if the ball never freezes. It moves about 0.34 units a step, so a
    // few steps are enough.
    while (!leaving->IsFrozen() && steps < 100)
    {
        Steps(1);
        ++steps;
    }
    ASSERT_TRUE(leaving->IsFrozen());
    EXPECT_GT(leaving->GetPosition().x, 11.24f) << "only once all of it is outside";
    EXPECT_FLOAT_EQ(leaving->GetLinearVelocity().x, 0.0f);
    EXPECT_FALSE(leaving->GetB2Body()->IsEnabled());
    // A copy, so the later comparison is with the place where the ball froze. The ball still asks
    // for gravity, which makes the next five steps a real trial.
    const b2Vec2 where = leaving->GetPosition();
    Steps(5);
    EXPECT_TRUE(leaving->IsFrozen());
    EXPECT_EQ(leaving->GetPosition().x, where.x) << "gravity no longer moves it";
    EXPECT_EQ(leaving->GetPosition().y, where.y);

    EXPECT_FALSE(edge->IsFrozen()) << "a body that still overlaps the area stays";
    EXPECT_FALSE(outside->IsFrozen()) << "static bodies are never frozen";
}

TEST_F(WorldTest, ClearTakesEveryBodyOutOfBox2D)
{
    SmartPtr<Ground> ground = Add<Ground>("ground", 500.0f, 500.0f, {Box(20.0f, 20.0f)});
    SmartPtr<Body> bar = Add<Body>("SPINBAR_FREE_1", 500.0f, 450.0f, {Box(80.0f, 10.0f, 1.0f)});
    SmartPtr<Ball> ball = Add<Ball>("BALL", 100.0f, 100.0f, {Circle(10.0f)});
    // Makes sure there is a joint to remove; otherwise the joint checks after Clear would prove
    // nothing.
    ASSERT_NE(bar->GetRevoluteJoint(), nullptr);

    m_World->Clear();
    EXPECT_TRUE(m_World->GetBodies().empty());
    EXPECT_EQ(m_World->GetB2World()->GetBodyCount(), 0);
    EXPECT_EQ(m_World->GetB2World()->GetJointCount(), 0);
    // The casts give the list a single element type. The smart pointers keep the bodies alive, so
    // they can still be looked at after they have left.
    for (Body* body : {static_cast<Body*>(ground.get()), bar.get(), static_cast<Body*>(ball.get())})
    {
        EXPECT_EQ(body->GetB2Body(), nullptr) << body->GetName();
        EXPECT_TRUE(body->IsExtinct()) << body->GetName();
    }
    EXPECT_EQ(bar->GetRevoluteJoint(), nullptr);
}

TEST_F(WorldTest, ABodyReleasedWhileRegisteredLeavesTheWorld)
{
    // Marked extinct outside a step (after the frame's last step), then purged
    // at the end of the frame: the next step must not reach it.
    {
        SmartPtr<Ball> ball = Add<Ball>("BALL", 100.0f, 100.0f, {Circle(10.0f)});
        ball->SetExtinct(true);
    }
    GameTree::Purge(m_World.get());
    EXPECT_FALSE(m_World->HasBody("BALL"));
    EXPECT_EQ(m_World->GetB2World()->GetBodyCount(), 0);
    // If the register still held the ball, these steps would reach a body that has been released.
    Steps(2);
}

// Distance is the plain difference between the numbers: 350 is 80 from 270 and 350 from 0, so 270
// wins although 0 is nearer on a circle. For -40 the distances to 90, -90 and 0 are 130, 50 and
// 40, which gives 0. An empty list returns the value unchanged.
TEST(ClampAngleTest, TheNearestElementWins)
{
    struct Case
    {
        int value;
        std::vector<int> list;
        int expected;
    };
    const Case cases[] = {
        {5, {0, 10}, 0},               // a tie: the first wins
        {7, {}, 7},                    // nothing to clamp to
        {350, {0, 90, 180, 270}, 270}, // no wrap-around
        {-40, {90, -90, 0}, 0},
        {-60, {90, -90, 0}, -90},
        {6, {10, 0}, 10},
    };
    for (const Case& c : cases)
    {
        TZVector<int> list;
        for (int v : c.list)
            list.push_back(v);
        EXPECT_EQ(ClampAngle(c.value, list), c.expected) << c.value;
    }
}
