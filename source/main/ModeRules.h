#pragma once

#include <cstdint>

#include "main/LevelRules.h"

// The rules of the continuous and countdown games without sprites, clock or
// scene: the boards hand them their counters and random source, and tests
// call them on literal values.
namespace ModeRules
{
// The continuous game's tuning values, as the data gives them.
struct ContinuousKeys
{
    int fourColours = 0;
    int fiveColours = 0;
    int sixColours = 0;
    int speedIncrease = 0;
    int scramble = 0;
    int colourBomb = 0;
    int colourSwap = 0;
    int warpBomb = 0;
    int rowBomb = 0;
    int rowColumnBomb = 0;
    int hourglass = 0;
    int toughBlock = 0;
};

// A line count of the data as it counts in the game: halved with two boards.
int ContinuousThreshold(int key, bool twoBoards);
// Lines between two speed steps; below 1 there are none.
int ContinuousSpeedPeriod(int key, bool twoBoards);

// The counters a counted line may change.
struct ContinuousProgress
{
    int level = 1;
    int speed = 0;
    int colours = 0;
};

// Quick play, after the line that brought the count to lines.
void ContinuousLine(ContinuousProgress& progress, int lines, const ContinuousKeys& keys, bool twoBoards);

// The counters of this game's draws.
struct DrawState
{
    int blocksSincePowerup = 0;
    int powerupsFed = 0;
    int blocksFed = 0;
};

// The continuous quick-play power-up draw: a type or -1; blocksSincePowerup is
// reset as the draw says.
int ContinuousPowerup(iRandomSource& random, int level, int speed, int lines, bool twoBoards,
                      const ContinuousKeys& keys, DrawState& state, const LevelRules::BlockCounter& count);

// The countdown game's power-up draw, by the rows pushed so far.
int CountdownPowerup(iRandomSource& random, int rowsPushed, DrawState& state);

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
