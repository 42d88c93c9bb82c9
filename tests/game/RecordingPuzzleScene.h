#pragma once

#include <vector>

#include "game/RecordingBoardHost.h"
#include "main/iPuzzleHost.h"

// The puzzle play scene as the puzzle board sees it: a plain scene that is
// its own recording board host, as RecordingHostScene is, and records the two
// puzzle calls too.
class RecordingPuzzleScene : public RecordingHostScene, public iPuzzleHost
{
public:
    void CheckSecondaryGeniusSolution(int moves) override { m_GeniusMoves.push_back(moves); }
    void InitializePuzzleHintButton() override { ++m_HintButtonInits; }

    std::vector<int> m_GeniusMoves;
    int m_HintButtonInits = 0;
};
