/*
 * Computes the counter changes of a continuous game after a line, and the bonus limits and elapsed
 * time of a countdown game. No state is kept here: ContinuousLine edits the Progress it is given,
 * the others just return a value.
 */
#include "main/ModeRules.h"

namespace ModeRules
{
namespace
{
const int MIN_SPEED = 2;
} // namespace

int ContinuousThreshold(int key, bool twoBoards) { return twoBoards ? key / 2 : key; }

// The division comes first and truncates: with two boards 100 gives 33 * 2 = 66, and a key below 3
// gives 0, so no steps.
int ContinuousSpeedPeriod(int key, bool twoBoards) { return twoBoards ? key / 3 * 2 : key; }

void ContinuousLine(LevelRules::Progress& p, int lines, const ContinuousKeys& keys, bool twoBoards)
{
    // A count of 0 is no line yet: a missing key (0) must not step.
    if (lines < 1)
        return;
    // Equality means a count that skips a threshold misses its colours. Six is tested first, so it
    // wins when thresholds coincide.
    if (lines == ContinuousThreshold(keys.sixColours, twoBoards))
    {
        p.m_NumColors = 6;
        p.m_Speed += 3;
    }
    else if (lines == ContinuousThreshold(keys.fiveColours, twoBoards))
    {
        p.m_NumColors = 5;
        p.m_Speed += 2;
    }
    else if (lines == ContinuousThreshold(keys.fourColours, twoBoards))
    {
        p.m_NumColors = 4;
        p.m_Speed += 1;
    }
    const int period = ContinuousSpeedPeriod(keys.speedIncrease, twoBoards);
    if (period >= 1 && lines % period == 0)
    {
        ++p.m_Level;
        if (p.m_Speed > MIN_SPEED)
            --p.m_Speed;
    }
}

int CountdownBonusThreshold(int colours)
{
    switch (colours)
    {
    case 3:
        return 24;
    case 4:
        return 14;
    case 5:
        return 10;
    default:
        return 8;
    }
}

int CountdownAllClearBonus(int colours) { return colours < 4 ? 10000 : 25000; }

// Unsigned subtraction survives the wrap: start 4294967000 and now 704 give 1000 ms, so 1.
int CountdownElapsedSeconds(uint32_t now, uint32_t start) { return static_cast<int>((now - start) / 1000u); }
} // namespace ModeRules
