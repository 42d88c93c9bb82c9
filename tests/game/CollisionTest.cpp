/*
 * Puts a ball into a Box2D world together with other bodies and checks which scene handlers a
 * touch calls and what those handlers may do. The fixture's scene writes each call into a list and
 * can run a test's own function from inside the step, while Box2D is locked. Most tests go through
 * a table of cases: create the bodies, step the world, compare the list, then empty everything
 * with Reset. Changes asked for during a step are either refused with a message or carried out
 * once the step is over.
 */
#include <cmath>
#include <functional>

#include "Box2D/BorderNormal.h"
#include "Box2D/Bucket.h"
#include "Box2D/Ground.h"
#include "Box2D/Latch.h"
#include "Box2D/Peg.h"
#include "Box2D/RevolvingPeg.h"
#include "Box2D/SpinBar.h"
#include "Box2D/WorldCollisions.h"
#include "framework/Application.h"
#include "node/GameTree.h"
#include "game/PhysicsFixture.h"

using namespace TZ2;

namespace
{
// Makes a body of some type at a place, so that a table of cases can hold the type as a value.
typedef std::function<SmartPtr<Body>(const std::string& name, float x, float y)> Maker;
} // namespace

class CollisionTest : public PhysicsTest
{
protected:
    // The ball at (x, y) and a body of radius 10 px overlapping it from the
    // right: Box2D reports the touch in the next step's contact update.
    template <class T>
    SmartPtr<T> Touching(const std::string& name, float density = 0.0f)
    {
        // The centres are 15 px apart and the radii add up to 20 px, so the two overlap by 5 px
        // from the start and no movement is needed for a touch.
        return Add<T>(name, 115.0f, 100.0f, {Circle(10.0f, density)});
    }

    SmartPtr<Ball> AddBall(const std::string& name = "BALL", float x = 100.0f, float y = 100.0f)
    {
        return Add<Ball>(name, x, y, {Circle(10.0f)});
    }

    // Table rows use the same names again, so the bodies of one row must be gone before the next.
    // The list of calls is emptied too, as each row compares it as a whole.
    void Reset()
    {
        m_World->Clear();
        GameTree::Purge(m_World.get());
        m_Scene->calls.clear();
    }

    // Makes a T of radius 10 px without density at a given place (a
    // revolving peg stays there: its circle is that point).
    template <class T>
    Maker Making()
    {
        return [this](const std::string& name, float x, float y) {
            SmartPtr<T> body = Add<T>(name, x, y, {Circle(10.0f, 0.0f)});
            // Only a revolving peg has an anchor to set; for the other types the cast gives null
            // and the body stays as it was added.
            if (RevolvingPeg* peg = dynamic_cast<RevolvingPeg*>(body.get()))
                peg->SetRevolveAnchor(x, y);
            return SmartPtr<Body>(body.get());
        };
    }

    // Changes the first shape only, which is enough for the bodies here because each has just one.
    static void SetFilter(Body* body, uint16 category, uint16 mask, int16 group)
    {
        b2Filter filter;
        filter.categoryBits = category;
        filter.maskBits = mask;
        filter.groupIndex = group;
        body->GetShapes().front()->SetFilterData(filter);
    }

    // Asks the collision filter directly, without a step, so that both orders of a pair can be
    // tried.
    bool Collide(Body* a, Body* b) const
    {
        return m_World->GetCollisions()->ShouldCollide(a->GetShapes().front(), b->GetShapes().front());
    }
};

TEST_F(CollisionTest, EachNewTouchOfTheBallCallsTheHandlerOfWhatItTouched)
{
    struct Case
    {
        const char* name;
        Maker make;
        std::vector<std::string> calls;
    };
    // A bucket and a BorderNormal call the wall handler first and the bucket handler second. A
    // plain Border, the ground, a latch and a bare Body call nothing, so the type of the body
    // decides and not its name.
    const Case cases[] = {
        {"BUCKET_1", Making<Bucket>(), {"wall BALL BUCKET_1", "bucket BALL BUCKET_1"}},
        {"BORDER_1", Making<BorderNormal>(), {"wall BALL BORDER_1", "bucket BALL BORDER_1"}},
        {"PEG_1", Making<Peg>(), {"peg BALL PEG_1"}},
        {"REVOLVING_PEG_1", Making<RevolvingPeg>(), {"revolving BALL REVOLVING_PEG_1"}},
        {"BAR_1", Making<SpinBar>(), {"spinbar BALL BAR_1"}},
        {"ground", Making<Ground>(), {}},
        {"LATCH", Making<Latch>(), {}},
        {"WALL", Making<Border>(), {}},
        {"THING", Making<Body>(), {}},
    };
    for (const Case& c : cases)
    {
        SmartPtr<Ball> ball = AddBall();
        SmartPtr<Body> other = c.make(c.name, 115.0f, 100.0f);
        Steps(1);
        EXPECT_EQ(m_Scene->calls, c.calls) << c.name;
        Steps(3);
        EXPECT_EQ(m_Scene->calls, c.calls) << c.name << ": a lasting touch calls nothing more";
        Reset();
    }
}

TEST_F(CollisionTest, PairsWithoutABallReachNoHandler)
{
    // A spin bar lying on the ground, and two balls against each other.
    SmartPtr<Ground> ground = Add<Ground>("ground", 500.0f, 500.0f, {Box(200.0f, 20.0f)});
    SmartPtr<SpinBar> bar = Add<SpinBar>("BAR", 500.0f, 485.0f, {Box(60.0f, 12.0f, 1.0f)});
    SmartPtr<Ball> a = AddBall("BALL_A");
    SmartPtr<Ball> b = AddBall("BALL_B", 115.0f, 100.0f);
    Steps(2);
    // Shows that Box2D did have contacts for these pairs, so the empty list is not just a lack of
    // touches.
    EXPECT_GE(m_World->GetB2World()->GetContactCount(), 2);
    EXPECT_TRUE(m_Scene->calls.empty());
}

TEST_F(CollisionTest, TheCallPassesTheContactPointToThePegHandler)
{
    SmartPtr<Ball> ball = AddBall();
    SmartPtr<Peg> peg = Touching<Peg>("PEG");
    Steps(1);
    ASSERT_EQ(m_Scene->calls.size(), 1u);
    const ContactPoint& point = m_Scene->lastPoint;
    ASSERT_NE(point.fixture1, nullptr);
    // Box2D may name the two fixtures in either order, so both are accepted.
    EXPECT_TRUE((point.fixture1 == ball->GetShapes()[0] && point.fixture2 == peg->GetShapes()[0]) ||
                (point.fixture2 == ball->GetShapes()[0] && point.fixture1 == peg->GetShapes()[0]));
    EXPECT_EQ(point.pointCount, 1);
    // The ball's right edge is at 110 px and the peg's left edge at 105 px. Halfway is 107.5 px,
    // or 1.075 at 100 px to a Box2D unit, and the 5 px of overlap make the separation -0.05.
    EXPECT_NEAR(point.position.x, 1.075f, 1e-4f) << "between the two surfaces";
    EXPECT_NEAR(point.position.y, 1.0f, 1e-4f);
    EXPECT_NEAR(point.separation, -0.05f, 1e-4f);
    const b2Vec2 towards = point.fixture2->GetBody()->GetPosition() - point.fixture1->GetBody()->GetPosition();
    EXPECT_NEAR(point.normal.Length(), 1.0f, 1e-5f);
    EXPECT_GT(b2Dot(point.normal, towards), 0.0f) << "from fixture 1 to fixture 2";
}

TEST_F(CollisionTest, TheBallAlwaysMeetsThePartsThatScore)
{
    struct Case
    {
        const char* name;
        std::function<SmartPtr<Body>()> make;
        bool collide;
    };
    const Case cases[] = {
        {"peg", [this] { return SmartPtr<Body>(Touching<Peg>("PEG").get()); }, true},
        {"bucket", [this] { return SmartPtr<Body>(Touching<Bucket>("BUCKET").get()); }, true},
        {"wall", [this] { return SmartPtr<Body>(Touching<BorderNormal>("BORDER").get()); }, true},
        {"ground", [this] { return SmartPtr<Body>(Touching<Ground>("ground").get()); }, false},
        {"spin bar", [this] { return SmartPtr<Body>(Touching<SpinBar>("BAR", 1.0f).get()); }, false},
        {"plain wall", [this] { return SmartPtr<Body>(Touching<Border>("WALL").get()); }, false},
    };
    for (const Case& c : cases)
    {
        SmartPtr<Ball> ball = AddBall();
        SmartPtr<Body> other = c.make();
        // Categories that exclude each other.
        SetFilter(ball.get(), 0x0002, 0x0002, 0);
        SetFilter(other.get(), 0x0004, 0x0004, 0);
        EXPECT_EQ(Collide(ball.get(), other.get()), c.collide) << c.name;
        EXPECT_EQ(Collide(other.get(), ball.get()), c.collide) << c.name << ", either way round";
        // A real step confirms that the world uses the same filter as the direct question above.
        Steps(1);
        EXPECT_EQ(m_World->GetB2World()->GetContactCount() > 0, c.collide) << c.name;
        // Box2D's own rule: a shared negative group never collides, a positive one always.
        SetFilter(other.get(), 0x0004, 0x0004, 3);
        SetFilter(ball.get(), 0x0002, 0x0002, 3);
        EXPECT_TRUE(Collide(ball.get(), other.get())) << c.name;
        // These masks would let the pair collide, so the shared group -3 is the only thing that
        // forbids it. The parts that score are exempt from this rule too.
        SetFilter(other.get(), 0x0001, 0xFFFF, -3);
        SetFilter(ball.get(), 0x0001, 0xFFFF, -3);
        EXPECT_EQ(Collide(ball.get(), other.get()), c.collide) << c.name;
        Reset();
    }
}

TEST_F(CollisionTest, AFixtureThatNoBodyOwnsMeetsNothing)
{
    SmartPtr<Ball> ball = AddBall();
    b2BodyDef def;
    // The same place and size as in Touching, 115 px and 10 px in Box2D units, so the shapes
    // overlap and only the filter can keep them apart.
    def.position.Set(1.15f, 1.0f);
    b2Body* stranger = m_World->GetB2World()->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.1f;
    b2Fixture* fixture = stranger->CreateFixture(&circle, 0.0f);
    EXPECT_FALSE(m_World->GetCollisions()->ShouldCollide(ball->GetShapes()[0], fixture));
    EXPECT_FALSE(m_World->GetCollisions()->ShouldCollide(fixture, ball->GetShapes()[0]));
    Steps(2);
    EXPECT_EQ(m_World->GetB2World()->GetContactCount(), 0);
    // No Body stands behind it to take it out of the world, so the test does that itself.
    m_World->GetB2World()->DestroyBody(stranger);
}

TEST_F(CollisionTest, SomeBallsCallNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(Ball*)> prepare;
        bool contactAfter; // an extinct ball's contacts go with it after the step
    };
    const Case cases[] = {
        {"a ball whose shape is a sensor", [](Ball* ball) { ball->GetShapes()[0]->SetSensor(true); }, true},
        // Taken out already (a bucket paid for it); it stays in Box2D until the step ends.
        {"an extinct ball", [](Ball* ball) { ball->SetExtinct(true); }, false},
        {"while another scene is current",
         [this](Ball*) {
             m_Manager->AddScene("other", SmartPtr<Scene>(new Scene(m_Manager)));
             m_Manager->GotoScene("other");
             // The change of scene takes effect in the manager's update, so without this call the
             // old scene would still be current during the step.
             m_Manager->OnUpdate(0);
         },
         true},
        {"without a scene manager", [](Ball*) { g_App->m_SceneManager.reset(); }, true},
    };
    for (const Case& c : cases)
    {
        SmartPtr<Ball> ball = AddBall();
        SmartPtr<Peg> peg = Touching<Peg>("PEG");
        c.prepare(ball.get());
        Steps(1);
        EXPECT_TRUE(m_Scene->calls.empty()) << c.name;
        EXPECT_EQ(m_World->GetB2World()->GetContactCount() > 0, c.contactAfter) << c.name;
        Reset();
        // Undoes whatever the row did to the scenes: the manager goes back into the application
        // first, then the recording scene is made current again for the next row.
        g_App->m_SceneManager = m_Manager;
        m_Manager->GotoScene(m_Scene.get());
        m_Manager->OnUpdate(0);
    }
}

TEST_F(CollisionTest, ABallTakenOutInAHandlerIsPaidOnceAndLeavesAfterTheStep)
{
    // Two buckets touched in the same step: the first takes the ball out.
    SmartPtr<Ball> ball = AddBall();
    SmartPtr<Bucket> left = Add<Bucket>("BUCKET_1", 88.0f, 112.0f, {Box(20.0f, 10.0f)});
    SmartPtr<Bucket> right = Add<Bucket>("BUCKET_2", 112.0f, 112.0f, {Box(20.0f, 10.0f)});
    int paid = 0;
    bool keptDuringStep = false;
    m_Scene->onBucket = [&](Ball* hit, Body*) {
        // Marking the ball extinct is all the handler does. The second bucket's touch then calls
        // nothing, and the Box2D body lives on until the step has ended.
        ++paid;
        hit->SetExtinct(true);
        keptDuringStep = hit->GetB2Body() != nullptr;
    };
    Steps(1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(m_Scene->calls.size(), 2u) << "one wall call, one bucket call";
    EXPECT_TRUE(keptDuringStep);
    EXPECT_EQ(ball->GetB2Body(), nullptr) << "destroyed after the step";
    EXPECT_FALSE(m_World->HasBody("BALL"));
    EXPECT_TRUE(ball->IsObsolete());
    Steps(2);
    EXPECT_EQ(paid, 1);
}

// The velocity change of a force asked for inside Box2D's step, for a ball
// that already touches a peg (reported in the contact update, before Box2D
// integrates) and for a fast ball's first touch of a thin peg (reported in
// the continuous-collision phase, after which Box2D clears forces).
TEST_F(CollisionTest, AForceFromAHandlerChangesTheVelocityInEitherPhase)
{
    struct Case
    {
        const char* name;
        bool fast;
        bool raw; // Box2D's own ApplyForce, to show which phase it is
        float change;
    };
    // An acceleration of 50 over a step of 0.017 s changes the velocity by 0.85. The raw force is
    // multiplied by the mass to reach the same figure, while the world's ApplyForce is given the
    // 50 as it is.
    const float expected = 50.0f * 0.017f;
    const Case cases[] = {
        {"touching, through the world", false, false, expected},
        {"touching, Box2D's force", false, true, expected},
        {"first touch of a fast ball, through the world", true, false, expected},
        {"first touch of a fast ball, Box2D's force", true, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SmartPtr<Ball> ball = AddBall();
        SmartPtr<Peg> peg = c.fast ? Add<Peg>("PEG", 150.0f, 100.0f, {Box(4.0f, 200.0f)}) : Touching<Peg>("PEG");
        if (c.fast)
            ball->GetB2Body()->SetLinearVelocity(b2Vec2(100.0f, 0.0f));
        bool called = false;
        m_Scene->onPeg = [&](Ball* hit, Body*) {
            called = true;
            if (c.raw)
                hit->GetB2Body()->ApplyForce(b2Vec2(0.0f, 50.0f * hit->GetMass()), hit->GetB2Body()->GetWorldCenter(),
                                             true);
            else
                m_World->ApplyForce(hit, Point_t<float>(0.0f, 50.0f));
        };
        Steps(1);
        ASSERT_TRUE(called) << c.name;
        EXPECT_NEAR(ball->GetLinearVelocity().y, c.change, 1e-4f) << c.name;
        if (c.fast)
        {
            EXPECT_LT(ball->GetPosition().x, 1.5f) << "stopped at the peg, not through it";
        }
        // The function refers to variables of this round, so it must not outlive them.
        m_Scene->onPeg = nullptr;
        Reset();
    }
}

TEST_F(CollisionTest, HandlersCannotBreakBox2DsLock)
{
    SmartPtr<Ground> ground = Add<Ground>("ground", 500.0f, 500.0f, {Box(40.0f, 40.0f)});
    SmartPtr<SpinBar> bar = Add<SpinBar>("TEETER_1", 500.0f, 400.0f, {Box(60.0f, 8.0f, 1.0f)});
    SmartPtr<Ball> ball = AddBall();
    SmartPtr<Peg> peg = Touching<Peg>("PEG");
    // Given a shape but not put into the world, so that the handler can try to add it in the
    // middle of the step.
    SmartPtr<Ball> late(new Ball("LATE"));
    late->AddShapeDef(Circle(10.0f));
    // Tries everything that would alter the world while Box2D is locked: moving and turning
    // bodies, adding one, deleting one, destroying the ground's body, clearing, and stepping
    // again. The checks below look for the message each refusal or delay leaves behind.
    m_Scene->onPeg = [&](Ball* hit, Body* body) {
        hit->SetLocation(700.0f, 700.0f);
        body->SetXForm(0.3f);
        late->InitWorld(m_World.get(), nullptr);
        m_World->DelBody(body);
        ground->KillBox2D();
        m_World->Clear();
        m_World->Step(0.017f);
    };
    Steps(1);
    EXPECT_TRUE(Said("'BALL': not moved"));
    EXPECT_TRUE(Said("'LATE' cannot enter the world"));
    EXPECT_TRUE(Said("'PEG' leaves the world after the step"));
    EXPECT_TRUE(Said("joints are not destroyed"));
    EXPECT_TRUE(Said("cannot be cleared"));
    EXPECT_TRUE(Said("a step asked for inside a step"));
    // The handler asked for 700 px, which is 7 units; the ball is still near its start at 1.
    EXPECT_LT(ball->GetPosition().x, 2.0f);
    EXPECT_EQ(late->GetB2Body(), nullptr);
    EXPECT_FALSE(m_World->HasBody("PEG")) << "taken out once the step was over";
    // Box2D destroys the joints of a body along with it, so the bar's joint surviving shows that
    // the ground's body was left alone.
    EXPECT_NE(bar->GetRevoluteJoint(), nullptr);
    EXPECT_TRUE(m_World->HasBody("ground"));
    // The step asked for by the handler was not run, so only the outer one is counted.
    EXPECT_EQ(m_Scene->steps, 1);
}
