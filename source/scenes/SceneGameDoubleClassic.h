#pragma once

#include "main/GameBoardClassic.h"
#include "scenes/SceneGameDouble.h"

// Two classic boards side by side.
class SceneGameDoubleClassic : public SceneGameDouble<GameBoardClassic>
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();
};
