// The pachinko's money rules on their own: which bet can be staked, which
// state follows, what a body name identifies and what a bucket pays.
#include <string>

#include <gtest/gtest.h>

#include "Box2D/Pachinko/PachinkoRules.h"

namespace
{
PachinkoRules Rules(const int (&bets)[4])
{
    PachinkoRules rules;
    for (int i = 0; i < 4; ++i)
        rules.SetBet(i, bets[i]);
    return rules;
}
} // namespace

TEST(PachinkoRules, BetsTheCoinsCoverAndTheStateThatFollows)
{
    struct Case
    {
        int coins;
        int chosen;    // the bet index asked for
        bool canStake; // that bet is affordable
        int fallback;  // the highest affordable index at or below it; -1 none
        int next;      // the state after a ball
    };
    const Case cases[] = {
        {100, 3, true, 3, 1},  {99, 3, false, 2, 1}, {50, 2, true, 2, 1}, {20, 3, false, 1, 1},
        {10, 0, true, 0, 1},   {9, 1, false, -1, 4}, {3, 0, false, -1, 4}, {1, 0, false, -1, 4},
        {0, 0, false, -1, 4},  {-5, 0, false, -1, 4}, {100, 7, false, 3, 1}, {100, -1, false, -1, 1},
    };
    const PachinkoRules rules = Rules({10, 20, 50, 100});
    for (const Case& c : cases)
    {
        SCOPED_TRACE("coins " + std::to_string(c.coins) + " bet " + std::to_string(c.chosen));
        EXPECT_EQ(rules.CanAfford(c.coins, c.chosen), c.canStake);
        EXPECT_EQ(rules.AffordableAtOrBelow(c.coins, c.chosen), c.fallback);
        EXPECT_EQ(rules.NextState(c.coins), c.next);
    }
    // A missing bet key reads 0: a balance of at least one coin still plays,
    // an empty one does not.
    const PachinkoRules missing = Rules({0, 0, 0, 0});
    EXPECT_EQ(missing.NextState(1), PachinkoRules::STATE_READY);
    EXPECT_EQ(missing.NextState(0), PachinkoRules::STATE_OUT_OF_COINS);
}

TEST(PachinkoRules, BodyNamesIdentifyBuckets)
{
    struct Case
    {
        const char* name;
        int bucket;
    };
    const Case cases[] = {
        {"BUCKET_1", 1},
        {"BUCKET_5", 5},
        {"BUCKET_13", 13},
        {"BUCKET_14", 0}, // only the cups' triggers name buckets 14 to 19
        {"BUCKET_19", 0},
        {"BUCKET_5X", 0},
        {"BUCKET_SMALL_COLLISION_TRIGGER_1", 14},
        {"BUCKET_SMALL_COLLISION_TRIGGER_2", 15},
        {"BUCKET_SMALL_COLLISION_TRIGGER_4", 17},
        {"BUCKET_SMALL_COLLISION_TRIGGER_6", 19},
        {"BUCKET_SMALL_COLLISION_BORDER_SIDE_2_1", 0},
        {"BUCKET_SMALL_COLLISION_BORDER_BOTTOM_3", 0},
        {"BOTTOM_BUCKET_WALL_3", 0},
        {"PEG_12", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PachinkoRules::BucketOfBody(c.name), c.bucket) << c.name;
}

TEST(PachinkoRules, PayoutsAndCoinMoves)
{
    PachinkoRules rules = Rules({10, 20, 50, 100});
    rules.SetMultiplier(5, 3);
    rules.SetMultiplier(15, 5);
    rules.SetMultiplier(1, -2, "PACHINKO_BUCKET_PAYOUT_MULTIPLIER_1"); // refused: taken as 0
    rules.SetMultiplier(20, 9);                                        // no such bucket
    struct Case
    {
        int coins, bucket, stake;
        int afterLaunch; // coins once the stake is taken
        int payout;
        int afterHit;
    };
    const Case cases[] = {
        {100, 5, 10, 90, 30, 120},  // bucket 5, bet 10, multiplier 3: "+30"
        {100, 15, 20, 80, 100, 180}, // a cup
        {100, 1, 10, 90, 0, 90},    // a losing bucket
        {100, 2, 10, 90, 0, 90},    // no multiplier read
        {10, 5, 10, 0, 30, 30},     // the last coins staked and won back
        {100, 20, 10, 90, 0, 90},   // no bucket 20
        {100, 0, 10, 90, 0, 90},
        {100, 5, 0, 100, 0, 100},   // nothing staked pays nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("bucket " + std::to_string(c.bucket) + " stake " + std::to_string(c.stake));
        const int left = PachinkoRules::Stake(c.coins, c.stake);
        EXPECT_EQ(left, c.afterLaunch);
        EXPECT_EQ(rules.Payout(c.bucket, c.stake), c.payout);
        EXPECT_EQ(PachinkoRules::Credit(left, rules.Payout(c.bucket, c.stake)), c.afterHit);
    }
    EXPECT_EQ(rules.GetMultiplier(1), 0);
    EXPECT_EQ(PachinkoRules::Stake(3, 10), 0) << "never below 0";
    // A refund is a credit of the stake taken.
    EXPECT_EQ(PachinkoRules::Credit(PachinkoRules::Stake(60, 50), 50), 60);
}
