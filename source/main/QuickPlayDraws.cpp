#include "main/QuickPlayDraws.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "main/BlockTypes.h"

namespace QuickPlayDraws
{
namespace
{
const int POWERUP_GAP = 11;      // plain blocks before a level draw's power-up may come
const int POWERUP_CERTAIN = 100; // beyond this many a due power-up comes for certain
const int STRATEGY_CERTAIN = 90; // the same for the strategy draw
const int TOUGH_LEVEL_LIMIT = 110;
const int CONTINUOUS_GAP = 12; // plain blocks before a continuous or countdown power-up may come
const int CONTINUOUS_STEP = 5;
const int COUNTDOWN_DRAW = 7225;
const int COUNTDOWN_STEP = 15;
const int COUNTDOWN_BLOCKS_PER_STEP = 85;
const int COUNTDOWN_COLOUR_BOMB_ROWS = 5; // rows pushed before colour bombs come
const int RARE_DRAW = 300;
const int SCRAMBLE_DRAW = 350;
const int SCRAMBLE_DRAW_TWO_BOARDS = 400;
const int MAX_TOUGH_BLOCKS = 4;

// r(n) = 0 for a positive bound.
bool Zero(iRandomSource& random, int bound) { return random.GetInt(0, bound) == 0; }

// A level draw's power-up is due after the gap: by chance, or for certain
// after long enough.
bool Due(iRandomSource& random, int chance, int blocksSincePowerup, int certain = POWERUP_CERTAIN)
{
    return blocksSincePowerup > POWERUP_GAP && (Zero(random, chance) || blocksSincePowerup > certain);
}

// A tough block by a chance that grows with the level, none from its limit on; -1 a plain block.
int Tough(iRandomSource& random, int level)
{
    return TOUGH_LEVEL_LIMIT - level > 0 && Zero(random, TOUGH_LEVEL_LIMIT - level) ? static_cast<int>(BLOCK_TOUGH)
                                                                                    : -1;
}

// The classic and relapse draws when no power-up is due: a tough block from
// its first level on, else an hourglass from its own while at most one
// stands; -1 a plain block.
int NotDue(iRandomSource& random, int level, int chance, const Powerups::ByRow& firstLevels, int blocksSincePowerup,
           const LevelRules::BlockCounter& count)
{
    if (level >= firstLevels.Of(BLOCK_TOUGH))
        return Tough(random, level);
    if (level >= firstLevels.Of(BLOCK_HOURGLASS) && blocksSincePowerup > 3 && count(BLOCK_HOURGLASS) <= 1 &&
        Zero(random, chance))
        return BLOCK_HOURGLASS;
    return -1;
}

// Seven of eight due draws go on to the line bombs, each by a chance of five
// while few stand; -1 when neither comes.
int LineBomb(iRandomSource& random, int level, const Powerups::ByRow& firstLevels,
             const LevelRules::BlockCounter& count)
{
    if (Zero(random, 8))
        return -1;
    if (level >= firstLevels.Of(BLOCK_ROW_BOMB) && count(BLOCK_ROW_BOMB) <= 1 && Zero(random, 5))
        return BLOCK_ROW_BOMB;
    if (level >= firstLevels.Of(BLOCK_ROW_COLUMN_BOMB) && count(BLOCK_ROW_COLUMN_BOMB) == 0 && Zero(random, 5))
        return BLOCK_ROW_COLUMN_BOMB;
    return -1;
}

// With two boards, half the colour bombs from the swapper's level on are swappers.
int SwapperOrColourBomb(iRandomSource& random, int level, bool twoBoards, const Powerups::ByRow& firstLevels)
{
    if (twoBoards && level >= firstLevels.Of(BLOCK_COLOR_SWAP) && Zero(random, 2))
        return BLOCK_COLOR_SWAP;
    return BLOCK_COLOR_BOMB;
}

// With two boards, half the super bombs from the warp bomb's level on are warp bombs.
int WarpOrSuperBomb(iRandomSource& random, int level, bool twoBoards, const Powerups::ByRow& firstLevels)
{
    if (twoBoards && level >= firstLevels.Of(BLOCK_WARP_BOMB) && Zero(random, 2))
        return BLOCK_WARP_BOMB;
    return BLOCK_SUPER_BOMB;
}

// The classic and relapse draws, which differ only in the bomb that one due
// draw in seven gives from level 2 on.
int LevelDraw(iRandomSource& random, int level, int speed, bool twoBoards, const Powerups::ByRow& firstLevels,
              int& blocksSincePowerup, const LevelRules::BlockCounter& count, int rareBomb)
{
    const int chance = (speed + 2) * 20;
    if (!Due(random, chance, blocksSincePowerup))
        return NotDue(random, level, chance, firstLevels, blocksSincePowerup, count);
    blocksSincePowerup = 0;
    if (level > 1 && Zero(random, 7))
        return rareBomb;
    if (level < 3 || Zero(random, 5))
        return WarpOrSuperBomb(random, level, twoBoards, firstLevels);
    const int lineBomb = LineBomb(random, level, firstLevels, count);
    return lineBomb >= 0 ? lineBomb : SwapperOrColourBomb(random, level, twoBoards, firstLevels);
}
} // namespace

int Base(iRandomSource& random, int level, int speed, int& blocksSincePowerup, const LevelRules::BlockCounter& count)
{
    const int chance = speed * 20 + 40;
    if (Due(random, chance, blocksSincePowerup))
    {
        blocksSincePowerup = 0;
        if (level > 1 && Zero(random, 6))
            return BLOCK_SCRAMBLE_BOMB;
        if (level > 2 && !Zero(random, 4))
            return BLOCK_COLOR_BOMB;
        return BLOCK_SUPER_BOMB;
    }
    if (level > 10 && level < TOUGH_LEVEL_LIMIT && Zero(random, TOUGH_LEVEL_LIMIT - level))
        return BLOCK_TOUGH;
    if (level <= 6 || blocksSincePowerup <= POWERUP_GAP)
        return -1;
    if (!Zero(random, chance) || !Zero(random, 2))
        return -1;
    if (count(BLOCK_ROW_COLUMN_BOMB) <= 1 && level >= 9)
    {
        blocksSincePowerup = 0;
        return BLOCK_ROW_COLUMN_BOMB;
    }
    if (count(BLOCK_ROW_BOMB) > 1)
        return -1;
    blocksSincePowerup = 0;
    return BLOCK_ROW_BOMB;
}

int Classic(iRandomSource& random, int level, int speed, bool twoBoards, const Powerups::ByRow& firstLevels,
            int& blocksSincePowerup, const LevelRules::BlockCounter& count)
{
    return LevelDraw(random, level, speed, twoBoards, firstLevels, blocksSincePowerup, count, BLOCK_SCRAMBLE_BOMB);
}

int Relapse(iRandomSource& random, int level, int speed, bool twoBoards, const Powerups::ByRow& firstLevels,
            int& blocksSincePowerup, const LevelRules::BlockCounter& count)
{
    return LevelDraw(random, level, speed, twoBoards, firstLevels, blocksSincePowerup, count, BLOCK_GRAVITY_BOMB);
}

int Strategy(iRandomSource& random, int level, int speed, bool twoBoards, const Powerups::ByRow& firstLevels,
             int& blocksSincePowerup, const LevelRules::BlockCounter& count)
{
    if (!Due(random, (speed + 2) * 19, blocksSincePowerup, STRATEGY_CERTAIN))
        return level >= firstLevels.Of(BLOCK_TOUGH) ? Tough(random, level) : -1;
    blocksSincePowerup = 0;
    if (level > 1 && Zero(random, 7))
        return BLOCK_SCRAMBLE_BOMB;
    if (level < 3 || Zero(random, 5))
        return WarpOrSuperBomb(random, level, twoBoards, firstLevels);
    if (!Zero(random, 8) && level >= firstLevels.Of(BLOCK_ROW_COLUMN_BOMB) && count(BLOCK_ROW_COLUMN_BOMB) == 0 &&
        Zero(random, 7))
        return BLOCK_ROW_COLUMN_BOMB;
    return SwapperOrColourBomb(random, level, twoBoards, firstLevels);
}

int Continuous(iRandomSource& random, int level, int speed, int lines, bool twoBoards,
               const Powerups::ByRow& firstLines, ModeRules::DrawState& state, const LevelRules::BlockCounter& count)
{
    int& blocksSincePowerup = state.blocksSincePowerup;
    if (blocksSincePowerup < CONTINUOUS_GAP || level < 2)
        return -1;
    const auto reached = [lines, twoBoards, &firstLines](int type) {
        return lines >= ModeRules::ContinuousThreshold(firstLines.Of(type), twoBoards);
    };
    const int scale = 3 * speed + 110;
    // A speed from outside quick play could make k² overflow the draw's bound.
    const int draw = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(scale) * scale, 1, INT_MAX));
    const int64_t chance =
        (1 - static_cast<int64_t>(state.powerupsFed) + state.blocksFed / std::max(scale, 1)) * CONTINUOUS_STEP + scale;
    const bool due = random.GetInt(0, draw) < chance;
    if (due)
    {
        blocksSincePowerup = 0;
        if (!twoBoards)
        {
            if (reached(BLOCK_SCRAMBLE_BOMB) && Zero(random, 5))
                return BLOCK_SCRAMBLE_BOMB;
            if (!reached(BLOCK_SCRAMBLE_BOMB) || Zero(random, 5))
                return BLOCK_SUPER_BOMB;
            if (reached(BLOCK_COLOR_BOMB) && Zero(random, 2))
                return BLOCK_COLOR_BOMB;
            return BLOCK_SUPER_BOMB;
        }
        const auto swapOrBomb = [&] {
            return reached(BLOCK_COLOR_SWAP) && Zero(random, 2) ? BLOCK_COLOR_SWAP : BLOCK_COLOR_BOMB;
        };
        if (reached(BLOCK_COLOR_BOMB) && Zero(random, 3))
            return swapOrBomb();
        if (reached(BLOCK_SCRAMBLE_BOMB) && Zero(random, 5))
            return BLOCK_SCRAMBLE_BOMB;
        if (reached(BLOCK_COLOR_BOMB) && Zero(random, 6))
            return swapOrBomb();
        if (reached(BLOCK_WARP_BOMB) && Zero(random, 2))
            return BLOCK_WARP_BOMB;
        return BLOCK_SUPER_BOMB;
    }
    const auto one = [&random](int bound) { return random.GetInt(0, bound) == 1; };
    const int scrambleDraw = twoBoards ? SCRAMBLE_DRAW_TWO_BOARDS : SCRAMBLE_DRAW;
    const struct
    {
        int type;
        int bound;
    } rare[] = {
        {BLOCK_SCRAMBLE_BOMB, scrambleDraw},
        {BLOCK_ROW_BOMB, RARE_DRAW},
        {BLOCK_ROW_COLUMN_BOMB, RARE_DRAW},
        {BLOCK_HOURGLASS, RARE_DRAW},
    };
    for (const auto& r : rare)
        if (reached(r.type) && count(r.type) <= 1 && one(r.bound))
        {
            blocksSincePowerup = 0;
            return r.type;
        }
    if (reached(BLOCK_TOUGH) && count(BLOCK_TOUGH) <= MAX_TOUGH_BLOCKS && one(RARE_DRAW))
        return BLOCK_TOUGH;
    return -1;
}

int Countdown(iRandomSource& random, int rowsPushed, ModeRules::DrawState& state)
{
    if (state.blocksSincePowerup < CONTINUOUS_GAP)
        return -1;
    const int steps = state.blocksFed / COUNTDOWN_BLOCKS_PER_STEP - state.powerupsFed + 1;
    const int chance = steps * COUNTDOWN_STEP + COUNTDOWN_BLOCKS_PER_STEP;
    if (random.GetInt(0, COUNTDOWN_DRAW) >= chance)
        return -1;
    state.blocksSincePowerup = 0;
    if (rowsPushed > COUNTDOWN_COLOUR_BOMB_ROWS && !Zero(random, 4))
        return BLOCK_COLOR_BOMB;
    return BLOCK_SUPER_BOMB;
}
} // namespace QuickPlayDraws
