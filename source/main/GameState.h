#pragma once

// The game state of a level: the play scene holds it and passes it to each of
// its boards, which start or stop their feed and timers by it. The scene
// stores any other number it is given without acting on it.
enum class eGameState : int
{
    READY = 0,   // set up, not running
    PLAYING = 6, // the feed runs and clicks count
    GAME_OVER = 7,
    LEVEL_COMPLETE = 8,
    PAUSED = 15,
};
