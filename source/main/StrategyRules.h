#pragma once

#include "main/BoardModel.h"
#include "main/LevelRules.h"

// The rules of the strategy board that need no sprites, clock or scene.
namespace StrategyRules
{
// A push that follows a request, or a repeated push, leaves this many beats
// before the next repeated push.
constexpr int PUSH_COUNTDOWN = 8;

// Whether a row asked for through the covers stands, with the pending count
// after the request: fewer than rows - 2 pending, and room in the top row.
inline bool RequestStands(int pendingAfter, int rows, bool topRowEmpty)
{
    return pendingAfter < rows - 2 && topRowEmpty;
}

// The first levels from which the strategy draw allows a power-up.
struct Levels
{
    int toughBlock = 0;
    int rowColumnBomb = 0;
    int colourSwap = 0;
    int warpBomb = 0;
};

// The quick-play power-up draw of the strategy board: a type or -1;
// blocksSincePowerup is reset as the draw says. It has no hourglass and no
// row bomb.
int Powerup(iRandomSource& random, int level, int speed, bool twoBoards, const Levels& levels, int& blocksSincePowerup,
            const LevelRules::BlockCounter& count);
} // namespace StrategyRules
