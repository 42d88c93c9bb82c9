#pragma once

// How a block sprite goes to its cell: at once, or by one of the motions of
// the board, each with its own default time and its own end.
enum class ePositionMode : int
{
    PLACE = 0,    // at once, no motion
    FALL = 1,     // a fall of one row
    SHIFT = 2,    // a shift of one column
    SCRAMBLE = 3, // a scramble's exchange
    ENTER = 4,    // the blocks entering at a level's start
    DROP_IN = 5,  // the puzzle's drop-in, with its bounce
};
