#pragma once

// The prize kinds of the casino's wheel. They stand apart from the wheel's
// rules so that the power-up rows, which the rules read, can name their prize.
namespace WheelRules
{
// The prize kinds; section n pays kind n.
enum eKind
{
    KIND_COINS = 1,
    KIND_RAINBOW = 2,
    KIND_HEAD = 3,
    KIND_COINS_X10 = 4,
    KIND_MYSTERY = 5,
    KIND_TWO_SPINS = 6,
    KIND_COINS_X2 = 7,
    KIND_SUPER = 8,
    KIND_BODY = 9,
    KIND_MODE = 10,
    KIND_ROW_COLUMN = 11,
    KIND_HOURGLASS = 12,
    KIND_COINS_X5 = 13,
    KIND_WARP = 14,
    KIND_FACE = 15,
    KIND_JACKPOT = 16,
    KIND_ROW = 17,
    KIND_SCRAMBLER = 18,
};
} // namespace WheelRules
