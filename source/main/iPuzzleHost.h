#pragma once

// What a puzzle board asks of the puzzle scene besides its board host.
class iPuzzleHost
{
public:
    virtual ~iPuzzleHost() = default;

    // The hint button reads the board's solution again.
    virtual void InitializePuzzleHintButton() = 0;
    // The puzzle was solved in that many moves.
    virtual void CheckSecondaryGeniusSolution(int moves) = 0;
};
