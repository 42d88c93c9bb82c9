#include "main/ModeRules.h"

#include <algorithm>
#include <climits>

#include "main/BlockTypes.h"

namespace ModeRules
{
namespace
{
const int POWERUP_GAP = 12; // plain blocks before a power-up may come
const int MIN_SPEED = 2;
const int CONTINUOUS_STEP = 5;
const int COUNTDOWN_DRAW = 7225;
const int COUNTDOWN_STEP = 15;
const int COUNTDOWN_BLOCKS_PER_STEP = 85;
const int COUNTDOWN_COLOUR_BOMB_ROWS = 5; // rows pushed before colour bombs come
const int RARE_DRAW = 300;
const int SCRAMBLE_DRAW = 350;
const int SCRAMBLE_DRAW_TWO_BOARDS = 400;
const int MAX_TOUGH_BLOCKS = 4;

bool Zero(iRandomSource& random, int bound) { return random.GetInt(0, bound) == 0; }
} // namespace

int ContinuousThreshold(int key, bool twoBoards) { return twoBoards ? key / 2 : key; }

int ContinuousSpeedPeriod(int key, bool twoBoards) { return twoBoards ? key / 3 * 2 : key; }

void ContinuousLine(ContinuousProgress& p, int lines, const ContinuousKeys& keys, bool twoBoards)
{
    // A count of 0 is no line yet: a missing key (0) must not step.
    if (lines < 1)
        return;
    if (lines == ContinuousThreshold(keys.sixColours, twoBoards))
    {
        p.colours = 6;
        p.speed += 3;
    }
    else if (lines == ContinuousThreshold(keys.fiveColours, twoBoards))
    {
        p.colours = 5;
        p.speed += 2;
    }
    else if (lines == ContinuousThreshold(keys.fourColours, twoBoards))
    {
        p.colours = 4;
        p.speed += 1;
    }
    const int period = ContinuousSpeedPeriod(keys.speedIncrease, twoBoards);
    if (period >= 1 && lines % period == 0)
    {
        ++p.level;
        if (p.speed > MIN_SPEED)
            --p.speed;
    }
}

int ContinuousPowerup(iRandomSource& random, int level, int speed, int n, bool twoBoards, const ContinuousKeys& keys,
                      DrawState& state, const LevelRules::BlockCounter& count)
{
    int& b = state.blocksSincePowerup;
    if (b < POWERUP_GAP || level < 2)
        return -1;
    const auto reached = [n, twoBoards](int key) { return n >= ContinuousThreshold(key, twoBoards); };
    const int k = 3 * speed + 110;
    // A speed from outside quick play could make k² overflow the draw's bound.
    const int draw = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(k) * k, 1, INT_MAX));
    const int64_t chance =
        (1 - static_cast<int64_t>(state.powerupsFed) + state.blocksFed / std::max(k, 1)) * CONTINUOUS_STEP + k;
    const bool due = random.GetInt(0, draw) < chance;
    if (due)
    {
        b = 0;
        if (!twoBoards)
        {
            if (reached(keys.scramble) && Zero(random, 5))
                return BLOCK_SCRAMBLE_BOMB;
            if (!reached(keys.scramble) || Zero(random, 5))
                return BLOCK_SUPER_BOMB;
            if (reached(keys.colourBomb) && Zero(random, 2))
                return BLOCK_COLOR_BOMB;
            return BLOCK_SUPER_BOMB;
        }
        const auto swapOrBomb = [&] {
            return reached(keys.colourSwap) && Zero(random, 2) ? BLOCK_COLOR_SWAP : BLOCK_COLOR_BOMB;
        };
        if (reached(keys.colourBomb) && Zero(random, 3))
            return swapOrBomb();
        if (reached(keys.scramble) && Zero(random, 5))
            return BLOCK_SCRAMBLE_BOMB;
        if (reached(keys.colourBomb) && Zero(random, 6))
            return swapOrBomb();
        if (reached(keys.warpBomb) && Zero(random, 2))
            return BLOCK_WARP_BOMB;
        return BLOCK_SUPER_BOMB;
    }
    const auto one = [&random](int bound) { return random.GetInt(0, bound) == 1; };
    const int scrambleDraw = twoBoards ? SCRAMBLE_DRAW_TWO_BOARDS : SCRAMBLE_DRAW;
    const struct
    {
        int key;
        int type;
        int bound;
    } rare[] = {
        {keys.scramble, BLOCK_SCRAMBLE_BOMB, scrambleDraw},
        {keys.rowBomb, BLOCK_ROW_BOMB, RARE_DRAW},
        {keys.rowColumnBomb, BLOCK_ROW_COLUMN_BOMB, RARE_DRAW},
        {keys.hourglass, BLOCK_HOURGLASS, RARE_DRAW},
    };
    for (const auto& r : rare)
        if (reached(r.key) && count(r.type) <= 1 && one(r.bound))
        {
            b = 0;
            return r.type;
        }
    if (reached(keys.toughBlock) && count(BLOCK_TOUGH) <= MAX_TOUGH_BLOCKS && one(RARE_DRAW))
        return BLOCK_TOUGH;
    return -1;
}

int CountdownPowerup(iRandomSource& random, int rowsPushed, DrawState& state)
{
    if (state.blocksSincePowerup < POWERUP_GAP)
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

int CountdownElapsedSeconds(uint32_t now, uint32_t start) { return static_cast<int>((now - start) / 1000u); }
} // namespace ModeRules
