#pragma once

#include <string>

// The money side of the pachinko, free of the scene: the four bets, the
// nineteen buckets' multipliers, which body names are buckets, what a bet
// costs and a bucket pays, and which game state follows a ball. The scene
// keeps its coins in the profile and asks these rules about every change.
class PachinkoRules
{
public:
    static constexpr int BETS = 4;
    static constexpr int BUCKETS = 19;
    // Buckets 1 to 13 are the bottom row, named by their number; 14 to 19 the small cups.
    static constexpr int ROW_BUCKETS = 13;
    static constexpr int STATE_READY = 1;
    static constexpr int STATE_OUT_OF_COINS = 4;

    PachinkoRules();

    // Values below 0 are taken as 0 (a negative bet would pay the player for
    // launching); each such value is reported on stderr with its key.
    void SetBet(int index, int amount, const std::string& key = std::string());
    void SetMultiplier(int bucket, int multiplier, const std::string& key = std::string());
    int GetBet(int index) const;
    int GetMultiplier(int bucket) const;

    // Coins that bucket 1..19 pays at this stake; 0 for another bucket.
    int Payout(int bucket, int stake) const;
    // The bet at index can be staked: it exists and the coins cover it.
    bool CanAfford(int coins, int index) const;
    // The highest bet at or below index that the coins cover; -1 when none.
    int AffordableAtOrBelow(int coins, int index) const;
    // Ready when at least one bet is affordable with at least 1 coin, else out of coins.
    int NextState(int coins) const;

    // The bucket that a body of this name identifies, 1..19; 0 for walls and
    // every other body (an exact "BUCKET_14" included).
    static int BucketOfBody(const std::string& name);

    // The coin moves. Never below 0.
    static int Stake(int coins, int bet);
    static int Credit(int coins, int payout);

private:
    int m_Bets[BETS];
    int m_Multipliers[BUCKETS];
};
