// The pachinko machine on the game's own board, world files and tuning,
// played headless by its mouse handlers on the manual clock, so that minutes
// of play take seconds: the pull of the handle must matter, launched balls
// must reach a bucket, and the buckets' frequencies are printed for the
// payout tuning.
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Box2D/Body.h"
#include "game/PachinkoFixture.h"

using namespace TZ2;
using namespace PachinkoTest;

namespace
{
const int LAUNCHES = 500;
const int FLIGHT_LIMIT_MS = 20000;
const int FRAME_MS = 20;

class PachinkoSimulationTest : public PachinkoFixture
{
};
} // namespace

TEST_F(PachinkoSimulationTest, TheLightestAndTheFullPullLaunchDifferently)
{
    struct Shot
    {
        float speed;
        float highest;
    };
    auto shoot = [this](float pullTo) {
        WatchedPachinko* game = Start(1000);
        EXPECT_TRUE(game);
        if (!game)
            return Shot{0.0f, 0.0f};
        Pull(*game, pullTo);
        EXPECT_TRUE(UntilLaunched(*game));
        Frames(3000, 17);
        Shot shot{game->speedAfterTwoSteps, game->highest};
        EndApp();
        return shot;
    };
    const Shot light = shoot(ScenePachinko::HANDLE_TOP + 1.0f);
    const Shot full = shoot(ScenePachinko::HANDLE_BOTTOM);
    std::printf("pachinko launch: lightest pull %.2f m/s, highest point y %.0f; full pull %.2f m/s, y %.0f\n",
                light.speed, light.highest, full.speed, full.highest);
    EXPECT_GE(full.speed, light.speed * 1.25f);
    EXPECT_GE(light.highest - full.highest, 50.0f);
}

TEST_F(PachinkoSimulationTest, ClickedLaunchesReachABucket)
{
    WatchedPachinko* game = Start(1000000, 23);
    ASSERT_TRUE(game);
    World* world = game->GetWorld();
    ASSERT_TRUE(world);
    std::map<std::string, int> buckets;
    std::map<std::string, int> lost;
    long long flightMs = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int launch = 0; launch < LAUNCHES; ++launch)
    {
        ASSERT_EQ(game->GetGameState(), ScenePachinko::STATE_READY) << "launch " << launch;
        const std::string before = game->GetLastBucket();
        const Point_t<float> at = OnHandle(*game);
        Down(*game, at.x, at.y);
        Up(*game, at.x, at.y);
        ASSERT_TRUE(UntilLaunched(*game)) << "launch " << launch;
        int t = 0;
        while (t < FLIGHT_LIMIT_MS && game->GetGameState() == ScenePachinko::STATE_IN_PLAY && game->GetBall())
        {
            Frame(FRAME_MS);
            t += FRAME_MS;
        }
        // The bucket's presentation, then the ready state.
        for (int wait = 0; wait < 3000 && game->GetGameState() == ScenePachinko::STATE_IN_PLAY; wait += FRAME_MS)
            Frame(FRAME_MS);
        flightMs += t;
        if (game->GetGameState() != ScenePachinko::STATE_IN_PLAY)
        {
            ++buckets[game->GetLastBucket()];
            continue;
        }
        // A lost ball, counted by where it stopped; the next one is set up by hand.
        BallNormal* ball = game->GetBall();
        std::string cause = "no ball";
        if (ball)
        {
            if (ball->IsFrozen())
                cause = "left the world";
            else if (ball->GetX() > 875.0f && ball->GetY() > 194.0f)
                cause = "back in the lane";
            else
                cause = "stuck in the field at (" + std::to_string(int(ball->GetX()) / 50 * 50) + ", " +
                        std::to_string(int(ball->GetY()) / 50 * 50) + ")";
        }
        ++lost[cause];
        if (ball)
            game->OnBallBucketCollision(ball, world->GetBody("BUCKET_1"));
        for (int wait = 0; wait < 3000 && game->GetGameState() != ScenePachinko::STATE_READY; wait += FRAME_MS)
            Frame(FRAME_MS);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    int reached = 0;
    std::printf("pachinko buckets over %d clicked launches (%.1f s simulated in %.1f s):\n", LAUNCHES,
                flightMs / 1000.0, seconds);
    for (const auto& entry : buckets)
    {
        reached += entry.second;
        std::printf("  %-36s %4d  %5.1f %%\n", entry.first.c_str(), entry.second, 100.0 * entry.second / LAUNCHES);
    }
    for (const auto& entry : lost)
        std::printf("  lost: %-30s %4d\n", entry.first.c_str(), entry.second);
    EXPECT_GE(reached * 100, LAUNCHES * 99);

    // The world's step on the full board with a ball in flight.
    const Point_t<float> at = OnHandle(*game);
    Down(*game, at.x, at.y);
    Up(*game, at.x, at.y);
    ASSERT_TRUE(UntilLaunched(*game));
    const int steps = 600;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i)
        world->Step(world->GetTimeStep());
    const double perStep =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / steps;
    std::printf("pachinko world step on the board: %.4f ms mean over %d steps\n", perStep, steps);
}

// What the machine returns on the data's multipliers: clicked launches at a
// bet of 10 (payouts are whole multiples of the bet, so one bet suffices),
// balls given back counting as never staked.
TEST_F(PachinkoSimulationTest, ReturnToPlayerStaysBelowTheStake)
{
    const int balls = 1000;
    WatchedPachinko* game = Start(1000000, 31);
    ASSERT_TRUE(game);
    long long staked = 0;
    long long paid = 0;
    for (int launch = 0; launch < balls; ++launch)
    {
        ASSERT_EQ(game->GetGameState(), ScenePachinko::STATE_READY) << "launch " << launch;
        const int before = Player().m_Coins;
        const int recovered = game->GetRecoveredBalls();
        const int bet = game->GetTotalBet();
        const Point_t<float> at = OnHandle(*game);
        Down(*game, at.x, at.y);
        Up(*game, at.x, at.y);
        // The flight ends within 30 s at the latest; the presentation within 3 s.
        for (int t = 0; t < 40000 && game->GetGameState() != ScenePachinko::STATE_READY; t += FRAME_MS)
            Frame(FRAME_MS);
        if (game->GetRecoveredBalls() != recovered)
        {
            EXPECT_EQ(Player().m_Coins, before) << "a recovered ball costs nothing";
            continue;
        }
        staked += bet;
        paid += Player().m_Coins - before + bet;
    }
    const int recovered = game->GetRecoveredBalls();
    ASSERT_GT(staked, 0);
    const double ratio = double(paid) / double(staked);
    std::printf("pachinko return over %d clicked launches: paid %lld / staked %lld = %.3f; recovered %d (%.1f %%)\n",
                balls, paid, staked, ratio, recovered, 100.0 * recovered / balls);
    EXPECT_LE(ratio, 0.95);
    EXPECT_LE(recovered * 100, balls * 5) << "most balls land";
}
