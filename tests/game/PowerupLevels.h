#pragma once

#include "main/BlockTypes.h"
#include "main/Powerups.h"

// The first levels the game's data gives the power-ups of the classic and
// relapse draws.
inline Powerups::ByRow DataFirstLevels()
{
    Powerups::ByRow k;
    k.Set(BLOCK_TOUGH, 11);
    k.Set(BLOCK_HOURGLASS, 4);
    k.Set(BLOCK_ROW_BOMB, 7);
    k.Set(BLOCK_ROW_COLUMN_BOMB, 9);
    k.Set(BLOCK_WARP_BOMB, 3);
    k.Set(BLOCK_COLOR_SWAP, 5);
    return k;
}

// The first levels the game's data gives the power-ups of the strategy draw.
inline Powerups::ByRow DataStrategyLevels()
{
    Powerups::ByRow k;
    k.Set(BLOCK_TOUGH, 11);
    k.Set(BLOCK_ROW_COLUMN_BOMB, 9);
    k.Set(BLOCK_COLOR_SWAP, 5);
    k.Set(BLOCK_WARP_BOMB, 3);
    return k;
}
