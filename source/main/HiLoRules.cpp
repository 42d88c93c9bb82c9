/*
 * Settles a hi-lo guess, prices each guess step for a bet and shuffles an array with the caller's
 * random source. Table supplies the tuning, and Payouts runs each step through Payout. Load has to
 * come first: a fresh Table holds zeros, and a bet of 0 would count as affordable with no coins at
 * all.
 */
#include "main/HiLoRules.h"

#include <cmath>
#include <string>

#include "io/BasicProperties.h"
#include "utils/GameData.h"

namespace HiLoRules
{
int Judge(int choice, int previous, int next)
{
    // Tested before the tie, so that a missing guess loses even on equal values.
    if (choice == CHOICE_NONE)
        return LOSE;
    if (next == previous)
        return PUSH;
    if (choice == CHOICE_HIGHER)
        return next > previous ? WIN : LOSE;
    if (choice == CHOICE_LOWER)
        return next < previous ? WIN : LOSE;
    return LOSE;
}

int Payout(int bet, float multiplier, int rounding)
{
    float x = static_cast<float>(bet);
    if (multiplier > 0.0f)
        x = x * multiplier;
    // A bet of 25 at 1.5 gives 37.5: 38 rounded up, 37 otherwise.
    if (rounding == ROUND_UP)
        x = std::ceil(x);
    else if (rounding == ROUND_DOWN)
        x = std::floor(x);
    return static_cast<int>(std::fmax(1.0f, x));
}

void Table::Load(TZ2::BasicProperties& properties)
{
    for (int k = 1; k <= STEPS; ++k)
    {
        multipliers[k - 1] = TuningFloatEntered(properties, "HILO_PAYOUT_MULTIPLIER_" + std::to_string(k));
        rounding[k - 1] = TuningIntEntered(properties, "HILO_PAYOUT_ROUNDING_INFO_" + std::to_string(k));
    }
    for (int k = 1; k <= BETS; ++k)
        bets[k - 1] = TuningIntEntered(properties, "HILO_BET_" + std::to_string(k));
}

void Table::Payouts(int bet, int* out) const
{
    // The caller's array must have room for STEPS entries.
    for (int k = 0; k < STEPS; ++k)
        out[k] = Payout(bet, multipliers[k], rounding[k]);
}

bool Table::AnyAffordable(int coins) const
{
    for (int bet : bets)
        if (coins >= bet)
            return true;
    return false;
}

void Shuffle(int* entries, int count, const std::function<int(int, int)>& getInt)
{
    if (count < 2)
        return;
    for (int i = 1; i < count; ++i)
    {
        const int r = getInt(0, count - 1);
        std::swap(entries[r % count], entries[i - 1]);
    }
}
} // namespace HiLoRules
