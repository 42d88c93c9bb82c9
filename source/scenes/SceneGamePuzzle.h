#pragma once

#include "scenes/SceneGameBase.h"

// The play scene of puzzle mode. For now it holds only what the puzzle board
// calls on it; the scene's buttons and its move goal come with the scene.
class SceneGamePuzzle : public SceneGameBase
{
public:
    SceneGamePuzzle();
    ~SceneGamePuzzle() override;

    // The move goal: met when the level was solved in at most its moves.
    virtual void CheckSecondaryGeniusSolution(int moves);
    // Makes the hint button usable again while hints remain.
    virtual void InitializePuzzleHintButton();

    // The current main scene when it is a puzzle play scene, else null.
    static SceneGamePuzzle* GetCurrent();
};
