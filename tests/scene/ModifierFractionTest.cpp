/*
 * Checks steps that turn elapsed time into a fraction from 0 to 1, and the curves that bend this
 * fraction. The first tests tick such a step directly and compare results, run ends and elapsed
 * time; the curve tests compare each kind with its polynomial and with known points. The last ones
 * run steps with a callback in frames, to see when it is called and what completing an animation
 * from a script does.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modifier/Distributor.h"
#include "modifier/ModifierFraction.h"
#include "modifier/ModifierFractionFunc.h"
#include "scene/AnimFixture.h"

using namespace TZ2;

namespace
{
// Records the ends of its runs: "f" for one followed by another run, "t" for the last.
class RecordingFraction : public ModifierFraction
{
public:
    RecordingFraction(int duration, int repeatCount, eDistribution kind)
        : ModifierFraction(duration, repeatCount, Distributor(kind))
    {
    }
    // Called once per finished run, so the string shows both the number of runs and which one was
    // the last.
    void OnDurationEnded(bool last) override { m_Ends += last ? "t" : "f"; }
    std::string m_Ends;
};

TEST(ModifierFraction, RunsRepeatsAndLeftovers)
{
    struct Case
    {
        int duration;
        int repeat;
        std::vector<int> ticks;
        std::vector<int> results;
        const char* ends;
        bool ended;
        int elapsed;
    };
    // With three runs of 100 ms, a single tick of 350 finishes them all and returns 50. A repeat
    // count of 0 or less never ends: 250 ms finish two runs and leave 50 elapsed. A duration of 0
    // or less ends at once with one last run, whatever the count, and hands the whole tick on.
    const Case cases[] = {
        {0, 5, {16}, {16}, "t", true, 0},
        {-10, 1, {16}, {16}, "t", true, -10},
        {100, 3, {350}, {50}, "fft", true, 100},
        {100, 1, {40, 40, 40}, {-1, -1, 20}, "t", true, 100},
        {100, 0, {250}, {-1}, "ff", false, 50},
        {100, -1, {99, 1, 100}, {-1, -1, -1}, "ff", false, 0},
        {100, 2, {100, 100}, {-1, 0}, "ft", true, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.duration) + " x " + std::to_string(c.repeat));
        std::shared_ptr<RecordingFraction> step =
            std::make_shared<RecordingFraction>(c.duration, c.repeat, DISTRIBUTION_LINEAR);
        std::vector<int> results;
        for (int ms : c.ticks)
            results.push_back(step->Tick(ms));
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(step->m_Ends, c.ends);
        EXPECT_EQ(step->IsEnded(), c.ended);
        EXPECT_EQ(step->GetElapsed(), c.elapsed);
        // Also covers durations of 0 and below, where elapsed time divided by duration would give
        // no usable fraction.
        if (c.ended)
        {
            EXPECT_EQ(step->GetFraction(), 1.0f);
        }
    }
}

TEST(ModifierFraction, FractionIsEasedUntilTheEndAndExactlyOneThen)
{
    RecordingFraction step(100, 1, DISTRIBUTION_EASE_IN_OUT);
    EXPECT_EQ(step.GetFraction(), 0.0f);
    step.Tick(40);
    step.Tick(40);
    // Two ticks of 40 make 0.8 of the duration, and the curve gives 3 * 0.64 - 2 * 0.512 = 0.896.
    EXPECT_EQ(step.GetFraction(), Distributor(DISTRIBUTION_EASE_IN_OUT)(0.8f));
    EXPECT_NEAR(step.GetFraction(), 0.896f, 1e-6f);
    step.Tick(40);
    EXPECT_EQ(step.GetFraction(), 1.0f);

    // Ended from outside, before its time.
    RecordingFraction early(100, 3, DISTRIBUTION_OVERSHOOT);
    early.Tick(30);
    // Ending from outside moves the elapsed time from 30 to the full 100 and skips the remaining
    // runs without reporting a run end.
    early.EndModifier();
    EXPECT_TRUE(early.IsEnded());
    EXPECT_EQ(early.GetElapsed(), 100);
    EXPECT_EQ(early.GetFraction(), 1.0f);
    EXPECT_EQ(early.m_Ends, "");
    EXPECT_EQ(early.ToString(), early.Modifier::ToString() + "in 100ms, progress = 100. ");
}

TEST(Distributor, KindsFollowTheirCurves)
{
    typedef std::function<double(double)> Curve;
    // The position in this table is the numeric value of the kind, so the order has to follow the
    // enumeration.
    const Curve curves[] = {
        [](double x) { return x; },
        [](double x) { return 3 * x * x - 2 * x * x * x; },
        [](double x) { return x * x; },
        [](double x) { return 2 * x - x * x; },
        [](double x) { return std::pow(x, 4) - 4 * std::pow(x, 3) + 5 * x * x - x; },
        [](double x) { return -std::pow(x, 4) + x * x + x; },
        [](double x) { return -4 * std::pow(x, 3) + 6 * x * x - x; },
        [](double x) { return std::pow(x, 4) - 4 * std::pow(x, 3) + 4 * x * x; },
        [](double x) { return 2 * x * x - std::pow(x, 4); },
    };
    for (int kind = 0; kind < 9; ++kind)
    {
        SCOPED_TRACE(kind);
        const Distributor d(static_cast<eDistribution>(kind));
        // The ends are compared exactly, because a finished step must land on its target; points
        // in between only have to be close.
        EXPECT_EQ(d(0.0f), 0.0f);
        EXPECT_EQ(d(1.0f), 1.0f);
        for (int i = 1; i < 20; ++i)
        {
            const float x = i / 20.0f;
            EXPECT_NEAR(d(x), curves[kind](x), 1e-5) << x;
        }
    }
}

TEST(Distributor, PointValuesAndUnknownKinds)
{
    struct Case
    {
        int kind;
        float x;
        float expected;
        float tolerance;
    };
    // Kind 1 at 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. The points of kinds 4, 5 and 6 lie
    // where these curves swing furthest below 0 or above 1. Numbers outside the known kinds return
    // x unchanged, hence the tolerance of 0.
    const Case cases[] = {
        {1, 0.25f, 0.15625f, 1e-6f}, {3, 0.5f, 0.75f, 1e-6f},   {5, 0.885f, 1.055f, 5e-4f},
        {4, 0.115f, -0.055f, 5e-4f}, {6, 0.092f, -0.044f, 5e-4f}, {6, 0.908f, 1.044f, 5e-4f},
        {9, 0.3f, 0.3f, 0.0f},       {-1, 0.3f, 0.3f, 0.0f},      {100, 0.7f, 0.7f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Distributor(static_cast<eDistribution>(c.kind))(c.x), c.expected, c.tolerance) << c.kind;

    const char* words[] = {"linear",     "easeInOut", "easeIn",
                           "easeOut",    "bounceBack", "overshoot",
                           "bounceBackOvershoot", "bounceBackEaseOut", "easeInOvershoot"};
    for (int kind = 0; kind < 9; ++kind)
        EXPECT_STREQ(g_DistributionKeywords[kind], words[kind]);
    // A null entry closes the table, so it can be walked without knowing its length.
    EXPECT_EQ(g_DistributionKeywords[9], nullptr);
}

class ModifierFractionFuncTest : public AnimFixture
{
};

TEST_F(ModifierFractionFuncTest, CallsBackPerIntervalOrEveryTick)
{
    std::vector<float> everyInterval;
    std::vector<float> everyTick;
    Container()->Then(std::make_shared<ModifierFractionFunc>(1000, [&](float f) { everyInterval.push_back(f); }, 100));
    Container()
        ->Then(std::make_shared<ModifierFractionFunc>(1000, [&](float f) { everyTick.push_back(f); }, 0))
        ->Then(Probe("after"));
    // 63 frames of 16 ms make 1008, so the steps end in the last frame and 8 ms remain for the
    // follower.
    Frames(63, 16);
    // The boundaries from 100 to 900 give nine calls; reaching the end at 1000 adds none. The
    // first is passed at 112 ms and the last at 912.
    EXPECT_EQ(everyInterval.size(), 9u);
    // Each call gets the fraction of the tick that passed the boundary.
    EXPECT_FLOAT_EQ(everyInterval.front(), 112 / 1000.0f);
    EXPECT_FLOAT_EQ(everyInterval.back(), 912 / 1000.0f);
    // An interval of 0 means a call in every tick, including the last one, which delivers exactly
    // 1.
    ASSERT_EQ(everyTick.size(), 63u);
    EXPECT_FLOAT_EQ(everyTick.front(), 0.016f);
    EXPECT_EQ(everyTick.back(), 1.0f);
    EXPECT_EQ(m_Trace.Text(), "63 after 8 8\n");

    // Several boundaries passed in one tick: one call each, with the same fraction.
    std::vector<float> burst;
    std::shared_ptr<ModifierFractionFunc> step =
        std::make_shared<ModifierFractionFunc>(1000, [&](float f) { burst.push_back(f); }, 100);
    step->Tick(350);
    // 350 ms pass the boundaries at 100, 200 and 300, hence three calls with 0.35.
    EXPECT_EQ(burst, std::vector<float>(3, 0.35f));
    // Without a callback it just runs.
    std::shared_ptr<ModifierFractionFunc> silent = std::make_shared<ModifierFractionFunc>(50, nullptr, 0);
    EXPECT_EQ(silent->Tick(60), 10);
}

TEST_F(ModifierFractionFuncTest, CompletionPutsTheStepAtItsEnd)
{
    std::vector<float> fractions;
    std::shared_ptr<ModifierGroup> group = Animate::Group("tween");
    Container()->Then(group);
    std::shared_ptr<ModifierFractionFunc> step =
        std::make_shared<ModifierFractionFunc>(500, [&](float f) { fractions.push_back(f); }, 0);
    group->Then(step);
    Frame(16);
    // The script names the group, and the step inside it is ended after only 16 of its 500 ms.
    // Elapsed time and fraction must then read as if it had run to the end.
    EXPECT_TRUE(Run("tzn.completeAnimation('tween')"));
    EXPECT_TRUE(step->IsEnded());
    EXPECT_EQ(step->GetFraction(), 1.0f);
    EXPECT_EQ(step->GetElapsed(), 500);
}
} // namespace
