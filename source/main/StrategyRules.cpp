/*
 * Chooses which special block comes, if any, and returns -1 for none. The counter b is read and
 * set back to 0 here, but not raised. Conditions stop at the first that decides, so reordering
 * them changes which random numbers are drawn.
 */
#include "main/StrategyRules.h"

#include "main/BlockTypes.h"

namespace StrategyRules
{
namespace
{
const int POWERUP_GAP = 11;     // plain blocks before a power-up may come
const int POWERUP_CERTAIN = 90; // beyond this many a due power-up comes for certain
const int TOUGH_LEVEL_LIMIT = 110;

// r(n) = 0 for a positive bound.
bool Zero(iRandomSource& random, int bound) { return random.GetInt(0, bound) == 0; }
} // namespace

int Powerup(iRandomSource& random, int level, int speed, bool twoBoards, const Levels& k, int& b,
            const LevelRules::BlockCounter& count)
{
    // The bound is 38 at speed 0 and 95 at speed 3, so speed makes power-ups rarer.
    const bool due = b > POWERUP_GAP && (Zero(random, (speed + 2) * 19) || b > POWERUP_CERTAIN);
    if (!due)
    {
        // The middle test keeps the bound positive, as Zero requires.
        if (level >= k.toughBlock && TOUGH_LEVEL_LIMIT - level > 0 && Zero(random, TOUGH_LEVEL_LIMIT - level))
            return BLOCK_TOUGH;
        return -1;
    }
    if (level > 1 && Zero(random, 7))
    {
        b = 0;
        return BLOCK_SCRAMBLE_BOMB;
    }
    b = 0;
    if (level > 2 && !Zero(random, 5))
    {
        if (!Zero(random, 8) && level >= k.rowColumnBomb && count(BLOCK_ROW_COLUMN_BOMB) == 0 && Zero(random, 7))
            return BLOCK_ROW_COLUMN_BOMB;
        if (twoBoards && level >= k.colourSwap && Zero(random, 2))
            return BLOCK_COLOR_SWAP;
        return BLOCK_COLOR_BOMB;
    }
    if (twoBoards && level >= k.warpBomb && Zero(random, 2))
        return BLOCK_WARP_BOMB;
    return BLOCK_SUPER_BOMB;
}
} // namespace StrategyRules
