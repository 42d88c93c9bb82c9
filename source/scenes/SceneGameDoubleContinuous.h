#pragma once

#include "main/GameBoardContinuous.h"
#include "scenes/SceneGameDouble.h"

// Two continuous boards side by side; the lines count up.
class SceneGameDoubleContinuous : public SceneGameDouble<GameBoardContinuous>
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();
};
