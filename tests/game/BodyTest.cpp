/*
 * Checks how sprites and their Box2D bodies work together: which pivot a name brings, how a move
 * on one side reaches the other, and what steps, extinction and teardown leave behind. A typical
 * test puts bodies into m_World with Add, changes them through the sprite or directly in Box2D,
 * advances time with Steps and compares both sides. Sprites count in pixels and bodies in metres,
 * 100 pixels to the metre; angles are radians on both, and one step lasts 0.017 s. A spin bar
 * looks for the body "ground" while it is being added, so tests that want a pivot add the ground
 * first.
 */
#include <cmath>

#include "Box2D/BallNormal.h"
#include "Box2D/Ground.h"
#include "Box2D/Latch.h"
#include "Box2D/Peg.h"
#include "Box2D/RevolvingPeg.h"
#include "Box2D/SpinBar.h"
#include "Box2D/WorldDefaults.h"
#include "node/GameTree.h"
#include "game/PhysicsFixture.h"
#include "graphics/Graphics.h"
#include "media/RecordingRenderer.h"
#include "modifier/ModifierRotation.h"

using namespace TZ2;

using BodyTest = PhysicsTest;

TEST_F(BodyTest, TheNameChoosesThePivot)
{
    struct Case
    {
        const char* name;
        const char* kind;
        bool joint;
        bool limit;
        bool motor;
    };
    // Some names match two kinds, which fixes the precedence: free wins over TEETER, and
    // REVOLVING_PEG wins over the motor and takes the joint away. The lower-case "teeter_1"
    // matches nothing, so the comparison heeds case.
    const Case cases[] = {
        {"TEETER_3", "SpinBarNormal", true, true, false},
        {"SpinBarNormal_1", "SpinBarNormal", true, true, false},
        {"SPINBAR_FREE_2", "SpinBarFree", true, false, false},
        {"SpinBarFree_7", "SpinBarFree", true, false, false},
        {"SpinBarMotor_1", "SpinBarMotor", true, false, true},
        {"TEETER_SPINBAR_FREE", "SpinBarFree", true, false, false},
        {"SpinBarMotor_REVOLVING_PEG", "RevolvingPeg", false, false, false},
        {"teeter_1", "", false, false, false},
        {"PEG_1", "", false, false, false},
    };
    SmartPtr<Ground> ground = Add<Ground>("ground", 500.0f, 500.0f, {Box(40.0f, 40.0f)});
    float x = 100.0f;
    for (const Case& c : cases)
    {
        SmartPtr<SpinBar> bar = Add<SpinBar>(c.name, x, 300.0f, {Box(60.0f, 8.0f, 1.0f)});
        // The bars are 60 pixels wide, so a spacing of 80 leaves 20 pixels between neighbours and
        // no bar overlaps the one before it.
        x += 80.0f;
        EXPECT_EQ(bar->GetKind(), c.kind) << c.name;
        b2RevoluteJoint* joint = bar->GetRevoluteJoint();
        // An assertion rather than an expectation: a joint missing where one is due ends the test
        // here, before the lines below would read through a null pointer.
        ASSERT_EQ(joint != nullptr, c.joint) << c.name;
        EXPECT_EQ(bar->NumJoints(), c.joint ? 1 : 0) << c.name;
        if (!joint)
            continue;
        // The ground is body A and the bar body B, so the second anchor is the one to compare with
        // the bar's position.
        EXPECT_EQ(joint->GetBodyA(), ground->GetB2Body()) << c.name;
        EXPECT_EQ(joint->GetBodyB(), bar->GetB2Body()) << c.name;
        EXPECT_NEAR(joint->GetAnchorB().x, bar->GetPosition().x, 1e-6f) << "pivot at the body's origin";
        EXPECT_EQ(joint->IsLimitEnabled(), c.limit) << c.name;
        EXPECT_EQ(joint->IsMotorEnabled(), c.motor) << c.name;
        EXPECT_FALSE(joint->GetCollideConnected()) << c.name;
        if (c.limit)
        {
            // Radians: a bar with limits tips about 28.6 degrees to either side.
            EXPECT_FLOAT_EQ(joint->GetLowerLimit(), -0.5f);
            EXPECT_FLOAT_EQ(joint->GetUpperLimit(), 0.5f);
        }
        if (c.motor)
        {
            EXPECT_FLOAT_EQ(joint->GetMotorSpeed(), 1.0f);
            EXPECT_FLOAT_EQ(joint->GetMaxMotorTorque(), 10.0f);
        }
    }
}

// A missing ground is reported and survived. The bar keeps its body and only goes without the
// joint.
TEST_F(BodyTest, ASpinBarWithoutGroundGetsNoPivot)
{
    SmartPtr<SpinBar> bar = Add<SpinBar>("TEETER_1", 100.0f, 100.0f, {Box(60.0f, 8.0f, 1.0f)});
    EXPECT_EQ(bar->GetRevoluteJoint(), nullptr);
    EXPECT_NE(bar->GetB2Body(), nullptr) << "the body itself is built";
    EXPECT_TRUE(Said("'TEETER_1': the world has no body \"ground\""));
}

TEST_F(BodyTest, LosingGroundFirstLeavesNoPivotBehind)
{
    // Ground destroyed through the world (Box2D takes the joints with it) or
    // its joints destroyed directly: either way the bars forget their pivots.
    for (bool throughWorld : {true, false})
    {
        SmartPtr<Ground> ground = Add<Ground>("ground", 500.0f, 500.0f, {Box(40.0f, 40.0f)});
        // The keyword stands at the end of this name, so the match is not tied to the start.
        SmartPtr<SpinBar> bar = Add<SpinBar>("zz_TEETER", 500.0f, 400.0f, {Box(60.0f, 8.0f, 1.0f)});
        ASSERT_NE(bar->GetRevoluteJoint(), nullptr);
        // KillWorld takes the ground out by way of the world, KillBox2D works on the ground
        // itself. The bar hears of its joint's end only indirectly in both cases, and must drop
        // its pointer.
        if (throughWorld)
            ground->KillWorld();
        else
            ground->KillBox2D();
        EXPECT_EQ(bar->GetRevoluteJoint(), nullptr) << throughWorld;
        EXPECT_EQ(bar->NumJoints(), 0) << throughWorld;
        // Stepping and then killing the bar would touch the destroyed joint if the bar or the
        // world still held on to it.
        Steps(2);
        bar->KillBox2D();
        // Empties the world and the tree so that the second pass can add the same two names again.
        m_World->Clear();
        GameTree::Purge(m_World.get());
    }
}

TEST_F(BodyTest, MovingTheSpriteMovesTheBody)
{
    SmartPtr<Peg> peg = Add<Peg>("PEG", 100.0f, 200.0f, {Circle(10.0f, 0.0f)});
    // With one argument only the rotation changes; the position has to stay as it was given to
    // Add.
    peg->SetXForm(0.25f);
    peg->SetX(300.0f);
    // 300 pixels become 3 metres, while the y of 200 pixels given at the start is still there as 2
    // metres.
    EXPECT_FLOAT_EQ(peg->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(peg->GetPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(peg->GetAngle(), 0.25f);
    peg->SetY(50.0f);
    EXPECT_FLOAT_EQ(peg->GetPosition().y, 0.5f);
    peg->SetLocation(10.0f, 20.0f);
    EXPECT_FLOAT_EQ(peg->GetPosition().x, 0.1f);
    EXPECT_FLOAT_EQ(peg->GetPosition().y, 0.2f);
    EXPECT_FLOAT_EQ(peg->GetAngle(), 0.25f) << "moves keep the angle";
    peg->SetXForm(40.0f, 60.0f, -1.0f);
    EXPECT_FLOAT_EQ(peg->GetPosition().x, 0.4f);
    EXPECT_FLOAT_EQ(peg->GetAngle(), -1.0f);
    EXPECT_FLOAT_EQ(peg->GetX(), 40.0f);
    EXPECT_FLOAT_EQ(peg->GetRotation(), -1.0f);

    // Any rotation of the sprite's drawing settings turns the body, a modifier's too.
    GraphicsSettings& settings = *peg;
    // Called through the base type, as drawing code would do it, so the body has to follow even
    // when the caller does not know that it holds a peg.
    settings.SetRotation(0.5f);
    EXPECT_FLOAT_EQ(peg->GetAngle(), 0.5f);
    auto turn = std::make_shared<ModifierRotation>(0.5f, 1.5f, 100, Distributor());
    turn->SetSettings(peg.get());
    // The modifier is driven by hand here; no clock runs it from 0.5 to 1.5.
    turn->SetRotation(1.5f);
    EXPECT_FLOAT_EQ(peg->GetAngle(), 1.5f);
}

TEST_F(BodyTest, DrawingTakesThePlaceFromThePhysics)
{
    SmartPtr<Ball> ball = Add<Ball>("BALL", 100.0f, 100.0f, {Circle(10.0f)});
    m_World->ApplyImpulse(ball.get(), Point_t<float>(1.0f, 2.0f));
    ball->GetB2Body()->SetAngularVelocity(3.0f);
    Steps(3);
    // Unlike the peg above, a ball's body ignores SetX. The false place lasts until Render copies
    // the body's place back over it.
    ball->SetX(900.0f);
    EXPECT_FLOAT_EQ(ball->GetX(), 900.0f) << "a ball's sprite moves alone";

    std::shared_ptr<RecordingRenderer> renderer = RecordingRenderer::Create();
    std::shared_ptr<Graphics> graphics = renderer->GetBackBufferGraphics();
    ASSERT_TRUE(graphics->BeginBatch());
    ball->Render(*graphics);
    graphics->EndBatch();
    renderer->Cleanup();

    EXPECT_NEAR(ball->GetX(), ball->GetPosition().x * 100.0f, 1e-3f);
    EXPECT_NEAR(ball->GetY(), ball->GetPosition().y * 100.0f, 1e-3f);
    // The impulse gives 1 metre per second along x, so each step adds 0.017 metres, or 1.7 pixels:
    // 105.1 after three steps.
    EXPECT_NEAR(ball->GetX(), 100.0f + 3 * 1.7f, 1e-3f);
    EXPECT_FLOAT_EQ(ball->GetRotation(), ball->GetAngle());
    // Three steps at 3 radians per second turn the ball by 3 * 3 * 0.017 = 0.153.
    EXPECT_NEAR(ball->GetAngle(), 3 * 3.0f * 0.017f, 1e-5f);
}

// SetLocation, in contrast to SetX, does move a ball's body, and it also clears the angle and both
// velocities and puts the body to sleep.
TEST_F(BodyTest, SetLocationStopsABall)
{
    SmartPtr<Ball> ball = Add<Ball>("BALL", 100.0f, 100.0f, {Circle(10.0f)});
    // Gravity and the spin give the ball a speed and an angle to lose; without them the zeros
    // below would prove nothing.
    ball->SetDoGravity(true);
    ball->GetB2Body()->SetAngularVelocity(4.0f);
    Steps(5);
    ball->SetLocation(250.0f, 50.0f);
    EXPECT_FLOAT_EQ(ball->GetPosition().x, 2.5f);
    EXPECT_FLOAT_EQ(ball->GetPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(ball->GetAngle(), 0.0f);
    EXPECT_FLOAT_EQ(ball->GetLinearVelocity().y, 0.0f);
    EXPECT_FLOAT_EQ(ball->GetAngularVelocity(), 0.0f);
    EXPECT_TRUE(ball->IsSleeping());
    EXPECT_FLOAT_EQ(ball->GetX(), 250.0f);
}

TEST_F(BodyTest, TheBallsSpeedIsCutBeforeBox2DIntegrates)
{
    g_BallSpeedMax = 2.0f;
    struct Case
    {
        b2Vec2 velocity;
        b2Vec2 expected;
    };
    // A velocity over the limit is shortened and keeps its direction: (-3, 4) has length 5, so it
    // is scaled by 2 / 5 to (-1.2, 1.6).
    const Case cases[] = {
        {b2Vec2(3.0f, 0.0f), b2Vec2(2.0f, 0.0f)},
        {b2Vec2(0.0f, -2.0f), b2Vec2(0.0f, -2.0f)}, // exactly at the limit: untouched
        {b2Vec2(-3.0f, 4.0f), b2Vec2(-1.2f, 1.6f)},
        {b2Vec2(0.5f, 0.5f), b2Vec2(0.5f, 0.5f)},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SmartPtr<Ball> ball = Add<Ball>("BALL_" + std::to_string(n++), 500.0f, 400.0f, {Circle(10.0f)});
        ball->GetB2Body()->SetLinearVelocity(c.velocity);
        ball->GetB2Body()->SetAngularVelocity(30.0f);
        Steps(1);
        EXPECT_NEAR(ball->GetLinearVelocity().x, c.expected.x, 1e-5f) << n;
        EXPECT_NEAR(ball->GetLinearVelocity().y, c.expected.y, 1e-5f) << n;
        // At the cut speed of 2 the first ball gets to 5.034; cutting only after the move would
        // have let it reach 5.051.
        EXPECT_NEAR(ball->GetPosition().x, 5.0f + c.expected.x * 0.017f, 1e-5f) << "the step moved it at the cut speed";
        EXPECT_FLOAT_EQ(ball->GetAngularVelocity(), 30.0f) << "turning is not limited";
        // The next ball starts at the same place and would otherwise collide with this one.
        m_World->DelBody(ball.get());
    }
}

TEST_F(BodyTest, ARevolvingPegTravelsItsCircle)
{
    struct Case
    {
        float radius;
        float speed;
        float rotation; // before the first step
    };
    // A standing peg off its anchor, a peg turning on the anchor itself, and one going backwards,
    // from 1.0 through 0.9 and 0.8 to 0.7.
    const Case cases[] = {{50.0f, 0.0f, 0.5f}, {0.0f, 0.2f, 0.0f}, {30.0f, -0.1f, 1.0f}};
    int n = 0;
    for (const Case& c : cases)
    {
        SmartPtr<RevolvingPeg> peg = Add<RevolvingPeg>("REVOLVING_PEG_" + std::to_string(n++), 0.0f, 0.0f,
                                                       {Circle(8.0f, 0.0f)});
        peg->SetRevolveAnchor(400.0f, 300.0f);
        peg->SetRevolveRadius(c.radius);
        peg->SetRevolveSpeed(c.speed);
        peg->SetRotation(c.rotation);
        for (int step = 1; step <= 3; ++step)
        {
            Steps(1);
            // The angle advances before the place is worked out, so the first step already shows
            // one full increment. The same angle serves as the peg's rotation and as its place on
            // the circle.
            const float angle = c.rotation + step * c.speed;
            EXPECT_NEAR(peg->GetAngle(), angle, 1e-5f) << n << " step " << step;
            EXPECT_NEAR(peg->GetPosition().x, (400.0f + std::cos(angle) * c.radius) * 0.01f, 1e-5f) << n;
            EXPECT_NEAR(peg->GetPosition().y, (300.0f + std::sin(angle) * c.radius) * 0.01f, 1e-5f) << n;
        }
        EXPECT_TRUE(peg->IsStatic()) << "teleported, not driven";
        EXPECT_EQ(peg->GetRevoluteJoint(), nullptr);
    }
}

// Open and Close only note a request, which the next step carries out and clears. A later request
// replaces an earlier one that is still waiting.
TEST_F(BodyTest, TheLatchTurnsAtTheNextStepToTheLastRequest)
{
    SmartPtr<Latch> latch = Add<Latch>("LATCH", 200.0f, 200.0f, {Box(40.0f, 6.0f)});
    latch->SetOpenRotation(1.2f);
    latch->SetClosedRotation(0.1f);
    EXPECT_FALSE(latch->IsExtinct());
    latch->Open();
    EXPECT_FLOAT_EQ(latch->GetAngle(), 0.0f) << "nothing before the step";
    Steps(1);
    EXPECT_FLOAT_EQ(latch->GetAngle(), 1.2f);
    EXPECT_EQ(latch->GetPendingMove(), Latch::MOVE_NONE);
    latch->Open();
    // Close comes last before the step, so the latch goes to 0.1 and the Open before it has no
    // effect.
    latch->Close();
    Steps(1);
    EXPECT_FLOAT_EQ(latch->GetAngle(), 0.1f);
    EXPECT_FLOAT_EQ(latch->GetRotation(), 0.1f);
}

TEST_F(BodyTest, ExtinctionMarksTheNodeOnceAndKeepsTheBodyUntilTheStepEnds)
{
    // Counts the calls that mark the node obsolete and passes each one on, so the ball behaves as
    // usual.
    struct Counting : Ball
    {
        using Ball::Ball;
        void SetObsolete(bool obsolete) override
        {
            ++marks;
            Ball::SetObsolete(obsolete);
        }
        int marks = 0;
    };
    SmartPtr<Counting> ball(new Counting("BALL"));
    ball->AddShapeDef(Circle(10.0f));
    ball->InitWorld(m_World.get(), nullptr);
    // Taken after InitWorld, so that marks made while the ball is being built are left out of the
    // count.
    const int before = ball->marks;
    ball->SetExtinct(true);
    ball->SetExtinct(true);
    EXPECT_EQ(ball->marks - before, 1);
    EXPECT_TRUE(ball->IsExtinct());
    EXPECT_TRUE(ball->IsObsolete());
    EXPECT_NE(ball->GetB2Body(), nullptr);

    ball->SetExtinct(false);
    EXPECT_FALSE(ball->IsObsolete()) << "undone before the step";
    // Only the step removes the body and its name from the world; until then the extinction can be
    // taken back, as just shown.
    ball->SetExtinct(true);
    Steps(1);
    EXPECT_EQ(ball->GetB2Body(), nullptr);
    EXPECT_FALSE(m_World->HasBody("BALL"));
}

TEST_F(BodyTest, AccessorsWithoutABox2DBodyAnswerNothing)
{
    SmartPtr<Ball> ball(new Ball("BALL"));
    EXPECT_FALSE(ball->IsDynamic());
    EXPECT_FALSE(ball->IsStatic());
    EXPECT_FALSE(ball->IsSleeping());
    EXPECT_FALSE(ball->IsFrozen());
    EXPECT_FALSE(ball->IsBullet());
    EXPECT_EQ(ball->GetMass(), 0.0f);
    EXPECT_EQ(ball->GetPosition().x, 0.0f);
    EXPECT_EQ(ball->NumShapes(), 0);
    EXPECT_EQ(ball->NumJoints(), 0);
    EXPECT_EQ(ball->GetRadius(), 0.0f);
    EXPECT_FALSE(ball->IsInside(0.0f, 0.0f));
    // Without a body these calls must do nothing to Box2D and still return. The sprite's own
    // rotation is set all the same.
    ball->SetXForm(10.0f, 20.0f, 0.5f);
    ball->PutToSleep();
    ball->KillBox2D();
    ball->KillWorld();
    EXPECT_FLOAT_EQ(ball->GetRotation(), 0.5f);
    m_World->ApplyForce(ball.get(), Point_t<float>(1.0f, 1.0f));
}

TEST_F(BodyTest, BodiesWithoutAnImageAreHitByTheirFixtures)
{
    SmartPtr<Peg> peg = Add<Peg>("PEG", 200.0f, 100.0f, {Circle(10.0f, 0.0f), Box(10.0f, 10.0f)});
    peg->GetB2Body()->SetTransform(b2Vec2(2.0f, 1.0f), 0.0f);
    EXPECT_TRUE(peg->IsInside(209.0f, 100.0f));
    EXPECT_FALSE(peg->IsInside(211.0f, 100.0f));
    // The point is 7.5 pixels off on both axes: about 10.6 from the centre, beyond the radius of
    // 10, and past the box, which reaches 5 pixels each way.
    EXPECT_FALSE(peg->IsInside(207.5f, 107.5f)) << "outside the circle, outside the box";
    EXPECT_EQ(peg->NumShapes(), 2);
    EXPECT_EQ(peg->GetShapes().size(), 2u);
    // Box2D puts a new fixture at the head of the body's list, so the list has to be turned round
    // to give the circle first.
    EXPECT_EQ(peg->GetShapes()[0]->GetType(), b2Shape::e_circle) << "the definitions' order";
}

TEST_F(BodyTest, TheNormalBallHasItsOwnSprite)
{
    SmartPtr<BallNormal> ball =
        safe_dynamic_cast<BallNormal>(FactoryWorld<BallNormal>::Create("BALL_NORMAL_1", m_World.get(), nullptr));
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->GetBallType(), 1);
    ASSERT_NE(ball->GetBallSprite(), nullptr);
    EXPECT_EQ(ball->GetBallSprite()->GetAnchorPoint().type, ANCHOR_CENTER);
    EXPECT_TRUE(m_World->HasBody(ball.get()));
    EXPECT_EQ(ball->GetWorld(), m_World.get());
    // The visible picture is a separate sprite, so hiding the ball has to be passed on to it.
    ball->SetVisible(false);
    EXPECT_FALSE(ball->GetBallSprite()->IsVisible());
    // A plain ball has no type number of its own and answers -1.
    EXPECT_EQ(SmartPtr<Ball>(new Ball("B"))->GetBallType(), -1);
}
