/*
 * Sorts a cell's int type into special-block families: most tests match one exact value, while the
 * two coloured families match a range.
 */
#include "main/BlockTypes.h"

// The range takes odd, highlighted values too: 41 passes, whereas 81 fails the exact test for a
// super bomb.
bool IsAColorBomb(int type) { return type >= BLOCK_COLOR_BOMB && type < BLOCK_SUPER_BOMB; }
bool IsASuperBomb(int type) { return type == BLOCK_SUPER_BOMB; }
bool IsAPausePowerup(int type) { return type == BLOCK_HOURGLASS; }
bool IsARowBomb(int type) { return type == BLOCK_ROW_BOMB; }
bool IsARowColumnBomb(int type) { return type == BLOCK_ROW_COLUMN_BOMB; }
bool IsAScrambleBomb(int type) { return type == BLOCK_SCRAMBLE_BOMB; }
bool IsAGravityBomb(int type) { return type == BLOCK_GRAVITY_BOMB; }
bool IsAToughBlock(int type) { return type == BLOCK_TOUGH; }
bool IsARainbowBomb(int type) { return type == BLOCK_RAINBOW_BOMB; }
bool IsAColorSwap(int type) { return type >= BLOCK_COLOR_SWAP && type < BLOCK_WARP_BOMB; }
bool IsAWarpBomb(int type) { return type == BLOCK_WARP_BOMB; }
