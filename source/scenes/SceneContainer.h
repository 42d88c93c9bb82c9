#pragma once

#include <memory>

#include "framework/Scene.h"

// A plain engine scene that data can name: it keeps the engine's hide and
// close behaviour (it stays registered when hidden, and a close request
// quits without asking).
class SceneContainer : public TZ2::Scene
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    // Bound to the application's scene manager, which must exist.
    SceneContainer();
    ~SceneContainer() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    // Scenes of the game take nothing from a table.
    void Setup(const TZ2::LuaVar& table) override;
};
