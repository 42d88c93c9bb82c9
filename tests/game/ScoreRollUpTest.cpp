// The score label's roll-up, one heartbeat at a time, without a scene.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/SceneGameBase.h"

namespace
{
// The numbers shown from shown towards score, heartbeat by heartbeat, until
// the label has caught up; the step left for the next heartbeat in step.
std::vector<int> RollUp(int shown, int score, int& step)
{
    std::vector<int> steps;
    for (int beat = 0; beat < 1000 && shown < score; ++beat)
    {
        step = SceneGameBase::RollUpScore(shown, score, step);
        steps.push_back(shown);
    }
    return steps;
}
} // namespace

TEST(ScoreRollUp, ANewSceneRollsFromZeroToAHundredFasterAndFasterWithoutOvershooting)
{
    int step = 0;
    EXPECT_EQ(RollUp(0, 100, step), (std::vector<int>{1, 3, 6, 10, 15, 22, 31, 42, 56, 73, 94, 100}));
    // The last step was halved from 26 to 6; once caught up the step starts again at 1.
    EXPECT_EQ(step, 8);
    int shown = 100;
    EXPECT_EQ(SceneGameBase::RollUpScore(shown, 100, step), 1);
    EXPECT_EQ(shown, 100);
}

TEST(ScoreRollUp, ScoreGainsWhileCatchingUpNeverShowMoreThanTheScore)
{
    // Points come in every few heartbeats, as clicks do; the label chases them.
    int shown = 0;
    int step = 0;
    int score = 0;
    for (int beat = 0; beat < 400; ++beat)
    {
        if (beat % 7 == 0 && beat < 300)
            score += 15 + beat;
        const int before = shown;
        step = SceneGameBase::RollUpScore(shown, score, step);
        ASSERT_LE(shown, score) << "heartbeat " << beat;
        ASSERT_GE(shown, before);
        ASSERT_GE(step, 1);
    }
    // A hundred quiet heartbeats are plenty to catch up.
    EXPECT_EQ(shown, score);
}

TEST(ScoreRollUp, ALabelAheadOfTheScoreStaysAndHugeScoresDoNotWrap)
{
    // A replay that lowers the score leaves the label alone until it is set.
    int shown = 500;
    EXPECT_EQ(SceneGameBase::RollUpScore(shown, 200, 40), 1);
    EXPECT_EQ(shown, 500);

    // Near the top of the range the sum of shown and step must not wrap.
    shown = INT_MAX - 10;
    int step = INT_MAX - 1;
    step = SceneGameBase::RollUpScore(shown, INT_MAX, step);
    EXPECT_LE(shown, INT_MAX);
    EXPECT_GT(shown, INT_MAX - 10);
    EXPECT_GE(step, 1);
    const std::vector<int> rest = RollUp(shown, INT_MAX, step);
    EXPECT_EQ(rest.empty() ? shown : rest.back(), INT_MAX);
}
