#pragma once

#include "main/GameBoardRelapse.h"
#include "scenes/SceneGameDouble.h"

// Two relapse boards side by side.
class SceneGameDoubleRelapse : public SceneGameDouble<GameBoardRelapse>
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();
};
