#pragma once

// The shop's item kinds, the number of the bucket that shows each. They stand
// apart from the shop's rules so that the power-up rows, which the rules
// read, can name their item.
namespace ShopRules
{
enum eItemKind
{
    ITEM_SPIN_TOKEN = 1,
    ITEM_BACKPACK = 2,
    ITEM_SUPER_BOMB = 3,
    ITEM_RAINBOW_BOMB = 4,
    ITEM_ROW_BOMB = 5,
    ITEM_WARP_BOMB = 6,
    ITEM_ROW_COLUMN_BOMB = 7,
    ITEM_SCRAMBLER = 8,
    ITEM_HOURGLASS = 9,
    ITEM_PUZZLE_HINT = 10,
    ITEM_CONTINUOUS_MODE = 11,
    ITEM_DOUBLE_CLASSIC_MODE = 12,
};
const int FIRST_ITEM = 1;
} // namespace ShopRules
