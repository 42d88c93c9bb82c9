/*
 * Keeps bets and multipliers in two zero-filled arrays; setters ignore an index out of range and
 * getters answer 0 for it. One affordability test serves both the search for a lower bet and the
 * choice of the next state. Coins are passed in and handed back, not stored here.
 */
#include "Box2D/Pachinko/PachinkoRules.h"

#include "platform/Platform.h"

namespace
{
int NotNegative(int value, const std::string& key, const char* what)
{
    if (value >= 0)
        return value;
    TZ2::Platform::OutputDebugStringFormat("Pachinko: %s \"%s\" is %d; 0 is used\n", what, key.c_str(), value);
    return 0;
}
} // namespace

PachinkoRules::PachinkoRules() : m_Bets{}, m_Multipliers{} {}

void PachinkoRules::SetBet(int index, int amount, const std::string& key)
{
    if (index >= 0 && index < BETS)
        m_Bets[index] = NotNegative(amount, key, "the bet");
}

void PachinkoRules::SetMultiplier(int bucket, int multiplier, const std::string& key)
{
    if (bucket >= 1 && bucket <= BUCKETS)
        m_Multipliers[bucket - 1] = NotNegative(multiplier, key, "the multiplier");
}

int PachinkoRules::GetBet(int index) const { return index >= 0 && index < BETS ? m_Bets[index] : 0; }

int PachinkoRules::GetMultiplier(int bucket) const
{
    return bucket >= 1 && bucket <= BUCKETS ? m_Multipliers[bucket - 1] : 0;
}

int PachinkoRules::Payout(int bucket, int stake) const { return stake > 0 ? stake * GetMultiplier(bucket) : 0; }

// At least 1 coin is required even for a bet of 0, so an empty purse can't play on for free.
bool PachinkoRules::CanAfford(int coins, int index) const
{
    return index >= 0 && index < BETS && coins >= 1 && coins >= m_Bets[index];
}

int PachinkoRules::AffordableAtOrBelow(int coins, int index) const
{
    if (index >= BETS)
        index = BETS - 1;
    // A negative index skips the loop and gives -1.
    for (int i = index; i >= 0; --i)
        if (CanAfford(coins, i))
            return i;
    return -1;
}

int PachinkoRules::NextState(int coins) const
{
    return AffordableAtOrBelow(coins, BETS - 1) >= 0 ? STATE_READY : STATE_OUT_OF_COINS;
}

int PachinkoRules::BucketOfBody(const std::string& name)
{
    if (name.find("BUCKET_") == std::string::npos)
        return 0;
    // Whole names are compared, so "BUCKET_13" is not taken for bucket 1.
    for (int n = 1; n <= ROW_BUCKETS; ++n)
        if (name == "BUCKET_" + std::to_string(n))
            return n;
    // Here the text may stand anywhere in the name: one containing
    // "BUCKET_SMALL_COLLISION_TRIGGER_2" gives 13 + 2 = 15.
    for (int j = 1; j <= BUCKETS - ROW_BUCKETS; ++j)
        if (name.find("BUCKET_SMALL_COLLISION_TRIGGER_" + std::to_string(j)) != std::string::npos)
            return ROW_BUCKETS + j;
    return 0;
}

int PachinkoRules::Stake(int coins, int bet) { return coins - bet < 0 ? 0 : coins - bet; }

int PachinkoRules::Credit(int coins, int payout) { return payout > 0 ? coins + payout : coins; }
