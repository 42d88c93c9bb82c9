#pragma once

#include <initializer_list>
#include <utility>

#include "main/BlockTypes.h"
#include "main/Powerups.h"

// First levels by power-up type; the types not named keep 0.
inline Powerups::ByRow FirstLevels(std::initializer_list<std::pair<int, int>> levels)
{
    Powerups::ByRow k;
    for (const auto& [type, level] : levels)
        k.Set(type, level);
    return k;
}

// The first levels the game's data gives the power-ups of the classic and
// relapse draws.
inline Powerups::ByRow DataFirstLevels()
{
    return FirstLevels({{BLOCK_TOUGH, 11},
                        {BLOCK_HOURGLASS, 4},
                        {BLOCK_ROW_BOMB, 7},
                        {BLOCK_ROW_COLUMN_BOMB, 9},
                        {BLOCK_WARP_BOMB, 3},
                        {BLOCK_COLOR_SWAP, 5}});
}

// The first levels the game's data gives the power-ups of the strategy draw.
inline Powerups::ByRow DataStrategyLevels()
{
    return FirstLevels({{BLOCK_TOUGH, 11}, {BLOCK_ROW_COLUMN_BOMB, 9}, {BLOCK_COLOR_SWAP, 5}, {BLOCK_WARP_BOMB, 3}});
}
