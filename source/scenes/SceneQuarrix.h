#pragma once

#include <memory>

#include "framework/Scene.h"

// The base of the game's screens. A screen leaves the scene manager when it
// is hidden, so entering it again builds it anew from its description; and a
// request to close the window while it is in front asks the quit question
// instead of quitting.
class SceneQuarrix : public TZ2::Scene
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    // Bound to the application's scene manager, which must exist.
    SceneQuarrix();
    ~SceneQuarrix() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    // Screens take nothing from a table.
    void Setup(const TZ2::LuaVar& table) override;
    // Leaves the scene manager's registry.
    void OnHide() override;
    // Asks the quit question and vetoes the request.
    bool HandleCloseMessage() override;
};
