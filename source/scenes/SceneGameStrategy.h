#pragma once

#include "scenes/SceneGameBase.h"

// The single-board strategy scene: the base play scene without the hourglass
// in its tray, since a strategy board has no feed to pause.
class SceneGameStrategy : public SceneGameBase
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    SceneGameStrategy();
    ~SceneGameStrategy() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void InitializePowerupTray() override;
};
