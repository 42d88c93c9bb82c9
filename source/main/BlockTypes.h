#pragma once

// The int value of a board cell, which is also the frame of the block sheet
// that shows it; the highlighted look of a type is the next frame. Plain
// colours are the even numbers 0, 2, 4 ... 2(n - 1).
enum eBlockType : int
{
    BLOCK_EMPTY = -1,
    BLOCK_COLOR_BOMB = 40, // + colour, up to 79
    BLOCK_SUPER_BOMB = 80,
    BLOCK_HOURGLASS = 82,
    BLOCK_ROW_BOMB = 84,
    BLOCK_ROW_COLUMN_BOMB = 86,
    BLOCK_SCRAMBLE_BOMB = 88,
    BLOCK_GRAVITY_BOMB = 90,
    BLOCK_NON_FALLING = 92,
    BLOCK_TOUGH = 94,
    BLOCK_RAINBOW_BOMB = 96,
    BLOCK_COLOR_SWAP = 98, // + colour, up to 137
    BLOCK_WARP_BOMB = 138,
    BLOCK_ICICLE = 140,
    BLOCK_SLIMED = 146,
    BLOCK_ERASER = 148,
    BLOCK_BONUS = 150,
    BLOCK_LAST_LINE = 152,
    BLOCK_HINT = 160,
    BLOCK_ICICLE_TIP = 178,
};

bool IsAColorBomb(int type);
bool IsASuperBomb(int type);
bool IsAPausePowerup(int type);
bool IsARowBomb(int type);
bool IsARowColumnBomb(int type);
bool IsAScrambleBomb(int type);
bool IsAGravityBomb(int type);
// Inline, as the row push asks it of every cell.
inline bool IsANonFallBlock(int type) { return type == BLOCK_NON_FALLING; }
bool IsAToughBlock(int type);
bool IsARainbowBomb(int type);
bool IsAColorSwap(int type);
bool IsAWarpBomb(int type);
// The icicle piece and its tip; inline, as the row push asks it of every cell.
inline bool IsAnIcicleBlock(int type) { return type == BLOCK_ICICLE || type == BLOCK_ICICLE_TIP; }
// a matches b when they are equal, or when a is a plain colour and b is its
// colour bomb or swapper. Not symmetric. Inline, as the group walks ask it
// for every neighbour of every cell.
inline bool BlocksMatch(int a, int b)
{
    if (a == b)
        return true;
    return a < BLOCK_COLOR_BOMB && (b == a + BLOCK_COLOR_BOMB || b == a + BLOCK_COLOR_SWAP);
}
