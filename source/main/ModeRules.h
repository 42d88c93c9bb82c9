#pragma once

#include <cstdint>

#include "main/LevelRules.h"

// The rules of the continuous and countdown games without sprites, clock or
// scene: the boards hand them their counters, and tests call them on literal
// values. Their power-up draws are with the others in QuickPlayDraws.
namespace ModeRules
{
// The continuous game's colour and speed tuning, as the data gives it; the
// line counts of its power-ups are on the power-ups' rows.
struct ContinuousKeys
{
    int fourColours = 0;
    int fiveColours = 0;
    int sixColours = 0;
    int speedIncrease = 0;
};

// A line count of the data as it counts in the game: halved with two boards.
int ContinuousThreshold(int key, bool twoBoards);
// Lines between two speed steps; below 1 there are none.
int ContinuousSpeedPeriod(int key, bool twoBoards);

// Quick play, after the line that brought the count to lines: the level, the
// speed and the colours of the board's counters may change.
void ContinuousLine(LevelRules::Progress& progress, int lines, const ContinuousKeys& keys, bool twoBoards);

// The counters of the continuous and countdown draws (QuickPlayDraws).
struct DrawState
{
    int blocksSincePowerup = 0;
    int powerupsFed = 0;
    int blocksFed = 0;
};

// A plain group bigger than this earns its colour bomb in the countdown game.
int CountdownBonusThreshold(int colours);
// What clearing the whole field is worth in the countdown game.
int CountdownAllClearBonus(int colours);

// Seconds a countdown game lasts.
constexpr int COUNTDOWN_SECONDS = 120;
// From this many seconds left a push raises the colours to 4.
constexpr int COUNTDOWN_FOURTH_COLOUR_SECONDS = 45;
// From this many seconds left each shown second sounds.
constexpr int COUNTDOWN_ALMOST_COMPLETE_SECONDS = 10;
// Whole seconds since the start; the clock wraps modulo 2^32.
int CountdownElapsedSeconds(uint32_t now, uint32_t start);
} // namespace ModeRules
