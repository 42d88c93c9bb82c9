#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "math/PolygonF.h"
#include "modifier/AnimTree.h"
#include "modifier/ModifierLocationLine.h"
#include "modifier/ModifierLocationPolygonicPath.h"
#include "scene/TestFrameDriver.h"
#include "sprite/RecordingSprite.h"
#include "sprite/SpriteFixture.h"

using namespace TZ2;

namespace
{
typedef Point_t<float> P;
typedef std::vector<P> Points;
typedef std::vector<std::string> Calls;

const Distributor LINEAR;

std::shared_ptr<PolygonF> PathOf(const Points& points, bool closed)
{
    auto path = std::make_shared<PolygonF>();
    for (const P& p : points)
        path->Add(VertexPoint(p.x, p.y));
    path->SetClosed(closed);
    return path;
}

// Four points 100 apart, walked 0 (top left), 1, 2, 3.
std::shared_ptr<PolygonF> Square()
{
    return PathOf({P(0, 0), P(100, 0), P(100, 100), P(0, 100)}, true);
}

class MotionStepTest : public SpriteFixture
{
protected:
    // A sprite held by the tree only, at (x, y).
    RecordingSprite* AddSprite(float x = 0, float y = 0)
    {
        RecordingSprite* sprite = new RecordingSprite();
        sprite->SetLocation(x, y);
        m_Root->AddChild(sprite);
        sprite->m_Calls.clear();
        return sprite;
    }

    template <class Step>
    std::shared_ptr<Step> Start(std::shared_ptr<Step> step, Sprite* sprite)
    {
        step->SetClient(SmartPtr<GameNode>(sprite));
        m_AnimTree->Then(step);
        return step;
    }

    // Where the sprite stands after each frame.
    Points Walk(Sprite& sprite, const std::vector<int>& frames)
    {
        Points seen;
        for (int ms : frames)
        {
            m_Driver.Frame(ms);
            seen.push_back(sprite.GetLocation());
        }
        return seen;
    }

    static void ExpectNear(const Points& actual, const Points& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
        {
            EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << "point " << i;
            EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << "point " << i;
        }
    }

    TestFrameDriver m_Driver;
};

// A game motion that walks a path only up to a stop point, with its own
// position writer, as the map walkers do.
class PartialPath : public ModifierLocationPolygonicPath
{
public:
    PartialPath(const std::shared_ptr<PolygonF>& path, int duration, int stopIndex)
        : ModifierLocationPolygonicPath(path, duration, 2, LINEAR, 0), m_StopIndex(stopIndex)
    {
        SetPositionWriter(&Record);
    }

    int Tick(int ms) override
    {
        const int result = ModifierLocationPolygonicPath::Tick(ms);
        if (!IsEnded() && GetCurrentIndex() >= m_StopIndex)
        {
            EndModifier();
            return 0;
        }
        return result;
    }

    void OnDurationEnded(bool last) override
    {
        s_Writes.push_back(last ? "last run" : "run");
        ModifierLocationPolygonicPath::OnDurationEnded(last);
    }

    // Stops on the stop point instead of the path's end.
    void EndModifier() override
    {
        ModifierFraction::EndModifier();
        const VertexPoint& stop = m_Path->GetPoints()[m_StopIndex];
        SetPosition(stop.x, stop.y);
    }

    static void Record(GameNode* node, float x, float y, bool, bool)
    {
        s_Writes.push_back(std::string(node ? node->GetName() : "none") + " " + Utils::Printf("%g,%g", x, y));
    }

    static Calls s_Writes;

private:
    int m_StopIndex;
};

Calls PartialPath::s_Writes;
} // namespace

TEST_F(MotionStepTest, Line)
{
    // By (100, 50) from (10, 10).
    RecordingSprite* sprite = AddSprite(10, 10);
    auto line = Start(std::make_shared<ModifierLocationLine>(100.0f, 50.0f, 1000, true, LINEAR), sprite);
    m_Driver.Frame(500);
    EXPECT_EQ(sprite->GetLocation(), P(60, 35));
    m_Driver.Frame(500);
    EXPECT_EQ(sprite->GetLocation(), P(110, 60));
    EXPECT_TRUE(line->IsEnded());
    EXPECT_FLOAT_EQ(line->GetDelta(), std::sqrt(100.0f * 100.0f + 50.0f * 50.0f));

    // To a target, eased, completed from outside: exactly on the target.
    RecordingSprite* eased = AddSprite(0, 0);
    Start(std::make_shared<ModifierLocationLine>(30.0f, 40.0f, 1000, false, Distributor(DISTRIBUTION_EASE_OUT)),
          eased);
    m_Driver.Frame(500);
    EXPECT_EQ(eased->GetLocation(), P(22.5f, 30));
    m_AnimTree->FinishAllAnimations();
    EXPECT_EQ(eased->GetLocation(), P(30, 40));

    // From and to: the node's own position is not the start.
    RecordingSprite* given = AddSprite(500, 500);
    auto fromTo = Start(std::make_shared<ModifierLocationLine>(0.0f, 0.0f, 0.0f, 80.0f, 400, LINEAR), given);
    m_Driver.Frame(100);
    EXPECT_EQ(given->GetLocation(), P(0, 20));
    EXPECT_FLOAT_EQ(fromTo->GetDelta(), 80);
}

TEST_F(MotionStepTest, AnAxisSwitchedOffIsNeverWritten)
{
    RecordingSprite* sprite = AddSprite(0, 7);
    auto line = std::make_shared<ModifierLocationLine>(100.0f, 100.0f, 200, false, LINEAR);
    line->SetApplyY(false);
    Start(line, sprite);
    m_Driver.Frame(100);
    m_Driver.Frame(100);
    EXPECT_EQ(sprite->m_Calls, (Calls{"x 50", "x 100"}));
    EXPECT_FLOAT_EQ(line->GetDelta(), 100) << "only applied axes count";
}

TEST_F(MotionStepTest, SquarePath)
{
    // Side 1 runs from point 0 to 1, side 2 from 1 to 2, side 3 from 2 to 3.
    RecordingSprite* sprite = AddSprite(-5, -5);
    auto path = Start(std::make_shared<ModifierLocationPolygonicPath>(Square(), 400, 1, LINEAR, 0), sprite);
    EXPECT_FLOAT_EQ(path->GetDelta(), 400);
    ExpectNear(Walk(*sprite, {100, 50}), {P(100, 0), P(100, 50)});

    // Two corners crossed in one tick are each written on the way.
    RecordingSprite* fast = AddSprite(-5, -5);
    Start(std::make_shared<ModifierLocationPolygonicPath>(Square(), 400, 1, LINEAR, 0), fast);
    m_Driver.Frame(250);
    EXPECT_EQ(fast->m_Calls, (Calls{"x 100", "y 0", "x 100", "y 100", "x 50", "y 100"}));

    // The end stands on the start point of a closed path.
    m_Driver.Frame(150);
    EXPECT_EQ(fast->GetLocation(), P(0, 0));
    ExpectNear(Walk(*sprite, {300}), {P(0, 0)});
}

TEST_F(MotionStepTest, StartIndex)
{
    struct Case
    {
        int startIndex;
        Points walked;
    };
    // 2 -> 3 -> 0 -> 1 -> 2; a negative index counts back from the end.
    for (const Case& c : {Case{2, {P(0, 100), P(0, 0), P(100, 0), P(100, 100)}},
                          Case{-2, {P(0, 100), P(0, 0), P(100, 0), P(100, 100)}},
                          Case{5, {P(100, 100), P(0, 100), P(0, 0), P(100, 0)}}})
    {
        SCOPED_TRACE(c.startIndex);
        RecordingSprite* sprite = AddSprite(-5, -5);
        auto path = Start(std::make_shared<ModifierLocationPolygonicPath>(Square(), 400, 1, LINEAR, c.startIndex),
                          sprite);
        EXPECT_EQ(P(path->GetStartX(), path->GetStartY()), c.walked.back());
        ExpectNear(Walk(*sprite, {100, 100, 100, 100}), c.walked);
        EXPECT_TRUE(path->IsEnded());
    }
}

TEST_F(MotionStepTest, EachRunWalksFromTheStart)
{
    // Three runs of 400 ms in ticks of 150: runs end at 400 and 800, each new
    // run goes on from point 0 with the time left over.
    RecordingSprite* sprite = AddSprite(-5, -5);
    auto path = Start(std::make_shared<ModifierLocationPolygonicPath>(Square(), 400, 3, LINEAR, 0), sprite);
    ExpectNear(Walk(*sprite, {150, 150, 150, 150, 150, 150, 150, 150}),
               {P(100, 50), P(0, 100), P(50, 0), P(100, 100), P(0, 50), P(100, 0), P(50, 100), P(0, 0)});
    EXPECT_TRUE(path->IsEnded());
}

TEST_F(MotionStepTest, PathCornerCases)
{
    // A point repeated makes a segment of no length: it is passed over.
    RecordingSprite* repeated = AddSprite(-5, -5);
    Start(std::make_shared<ModifierLocationPolygonicPath>(
              PathOf({P(0, 0), P(100, 0), P(100, 0), P(100, 100)}, false), 200, 1, LINEAR, 0),
          repeated);
    ExpectNear(Walk(*repeated, {150}), {P(100, 50)});
    EXPECT_EQ(repeated->m_Calls, (Calls{"x 100", "y 0", "x 100", "y 0", "x 100", "y 50"}));

    // Overshooting an open path walks on toward the first point and falls
    // back to nothing; the end stands on the last point.
    const Points corner = {P(0, 0), P(100, 0), P(100, 100)};
    RecordingSprite* over = AddSprite(-5, -5);
    Start(std::make_shared<ModifierLocationPolygonicPath>(PathOf(corner, false), 1000, 1,
                                                          Distributor(DISTRIBUTION_OVERSHOOT), 0),
          over);
    m_Driver.Frame(885);
    const P peak = over->GetLocation();
    EXPECT_LT(peak.x, 95);
    EXPECT_NEAR(peak.x, peak.y, 1e-3f) << "on the segment from the last point back to the first";
    over->m_Calls.clear();
    m_Driver.Frame(65);
    EXPECT_TRUE(over->m_Calls.empty()) << "the fraction falls: the node stays";
    m_Driver.Frame(50);
    EXPECT_EQ(over->GetLocation(), P(100, 100));

    // A bounce-back curve dips below 0 first: nothing moves until it rises
    // above its earlier high.
    RecordingSprite* bounce = AddSprite(-5, -5);
    Start(std::make_shared<ModifierLocationPolygonicPath>(PathOf(corner, false), 1000, 1,
                                                          Distributor(DISTRIBUTION_BOUNCE_BACK), 0),
          bounce);
    Walk(*bounce, {100, 100});
    EXPECT_TRUE(bounce->m_Calls.empty());
    m_Driver.Frame(100);
    EXPECT_EQ(bounce->GetLocation().y, 0);
    EXPECT_GT(bounce->GetLocation().x, 0);
}

TEST_F(MotionStepTest, AnEmptyPathOnlyWaits)
{
    for (const std::shared_ptr<PolygonF>& path : {std::shared_ptr<PolygonF>(), std::make_shared<PolygonF>()})
    {
        SCOPED_TRACE(path ? "no points" : "no path");
        RecordingSprite* sprite = AddSprite(-5, -5);
        auto wait = std::make_shared<ModifierLocationPolygonicPath>(path, 100, 2, LINEAR, 1);
        wait->SetClient(SmartPtr<GameNode>(sprite));
        EXPECT_EQ(wait->GetDelta(), 0);
        EXPECT_EQ(wait->Tick(150), -1);
        EXPECT_EQ(wait->Tick(100), 50);
        EXPECT_TRUE(wait->IsEnded());
        EXPECT_TRUE(sprite->m_Calls.empty());
    }
}

TEST_F(MotionStepTest, APathStepCanBeDerivedFrom)
{
    PartialPath::s_Writes.clear();
    RecordingSprite* sprite = AddSprite(-5, -5);
    sprite->SetName("walker");
    // Two runs over the square, each 400 ms, stopping on point 2 in the second.
    Start(std::make_shared<PartialPath>(Square(), 400, 2), sprite);
    Walk(*sprite, {100, 300, 100, 150});
    EXPECT_EQ(PartialPath::s_Writes, (Calls{"walker 100,0", "run", "walker 100,0", "walker 100,0", "walker 100,100",
                                            "walker 50,100", "walker 100,100"}));
    EXPECT_TRUE(sprite->m_Calls.empty()) << "the node is moved only by the own writer";

    // Completion from outside ends on the stop point too; a writer is told
    // when the node has gone.
    PartialPath::s_Writes.clear();
    SmartPtr<RecordingSprite> gone(new RecordingSprite());
    auto stopped = std::make_shared<PartialPath>(Square(), 400, 3);
    stopped->SetClient(gone);
    gone.reset();
    stopped->EndModifier();
    EXPECT_EQ(PartialPath::s_Writes, (Calls{"none 0,100"}));
}
