/*
 * Ties two strategy boards to one shared lines count.
 */
#include "scenes/SceneGameDoubleStrategy.h"

#include "core/ObjectFactory.h"

using namespace TZ2;

std::shared_ptr<Factory> SceneGameDoubleStrategy::Factory()
{
    return std::make_shared<NodeFactory<SceneGameDoubleStrategy>>();
}

// A board's own count waits at 2 while the shared one goes on: with 5 shown and lines at 2, lines
// stays 2 and the sprite gets 4.
void SceneGameDoubleStrategy::DecrementLinesLeft(int& lines, GameBoardBase*)
{
    const int shown = GetLinesLeft();
    if (shown == 1)
    {
        // The shared count has run out: both boards complete together.
        lines = 0;
        for (const SmartPtr<GameBoardBase>& each : m_Boards)
            each->SetLinesLeft(0);
        for (const SmartPtr<GameBoardBase>& each : m_Boards)
            each->LevelComplete(false);
    }
    else if (lines != 2)
        --lines;
    SetLinesLeftSprite(shown - 1);
}
