#pragma once

#include "main/GameBoardStrategy.h"
#include "scenes/SceneGameDouble.h"

// Two strategy boards side by side. Neither completes on its own: both
// complete together when the shared count runs out.
class SceneGameDoubleStrategy : public SceneGameDouble<GameBoardStrategy>
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    void DecrementLinesLeft(int& lines, GameBoardBase* board) override;
};
