#pragma once

#include <functional>
#include <utility>

namespace TZ2
{
class BasicProperties;
}

// The rules of the casino's hi-lo card game, free of any scene: card values,
// the judgement of a guess, the payout of a guess step, which bets the coins
// afford and the two shuffles. The scene holds the cards and the coins.
namespace HiLoRules
{
constexpr int CARDS = 52;
constexpr int RANKS = 13;
constexpr int PILES = 9;
constexpr int STEPS = PILES - 1;
constexpr int BETS = 4;

// The guesses.
constexpr int CHOICE_NONE = 0;
constexpr int CHOICE_LOWER = 1;
constexpr int CHOICE_HIGHER = 2;

// What a judged card means.
constexpr int WIN = 1;
constexpr int LOSE = 2;
constexpr int PUSH = 3;

// Rounding codes of a step's payout; any other code truncates.
constexpr int ROUND_UP = 1;
constexpr int ROUND_DOWN = -1;

// The suit of a card id: 0 clubs, 1 spades, 2 hearts, 3 diamonds.
inline int SuitOf(int id) { return id / RANKS; }
// The judged value of a card id: aces 14, the others 2 to 13.
inline int ValueOf(int id)
{
    const int rank = id % RANKS;
    return rank == 0 ? 14 : rank + 1;
}

// The new card against the one before under the guess: WIN, LOSE or PUSH.
// Equal values push whatever was guessed, except that no guess loses.
int Judge(int choice, int previous, int next);

// The coins a correct guess pays: the bet times the multiplier (one of 0 or
// below leaves the bet as it is), rounded by the code, at least 1. Computed
// in single precision, as the tables were tuned.
int Payout(int bet, float multiplier, int rounding);

// The tuning of the game.
struct Table
{
    int bets[BETS] = {};
    float multipliers[STEPS] = {};
    int rounding[STEPS] = {};

    // Missing keys read as 0 and are entered so.
    void Load(TZ2::BasicProperties& properties);
    // The payouts of the eight steps under a bet, step 1 first.
    void Payouts(int bet, int* out) const;
    // True when the coins cover at least one bet.
    bool AnyAffordable(int coins) const;
};

// The deck's shuffle: for i from 1 to count - 1, entry i swaps with entry
// rand() % (i + 1). The source yields what the C library's rand does.
template <class T>
void ShuffleDeck(T* entries, int count, const std::function<int()>& rand)
{
    for (int i = 1; i < count; ++i)
    {
        const int j = rand() % (i + 1);
        std::swap(entries[i], entries[j]);
    }
}

// The sheens' shuffle: for i from 1 to count - 1, r = getInt(0, count - 1)
// (lo to hi - 1) and the entries at r % count and i - 1 swap. The last entry
// never moves.
void Shuffle(int* entries, int count, const std::function<int(int, int)>& getInt);
} // namespace HiLoRules
