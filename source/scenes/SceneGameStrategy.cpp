/*
 * Adapts the base play scene by switching off the hourglass in its power-up tray.
 */
#include "scenes/SceneGameStrategy.h"

#include "core/ObjectFactory.h"
#include "main/BlockTypes.h"
#include "main/PowerupTraySprite.h"

std::shared_ptr<TZ2::Factory> SceneGameStrategy::Factory()
{
    return std::make_shared<TZ2::NodeFactory<SceneGameStrategy>>();
}

SceneGameStrategy::SceneGameStrategy() = default;

SceneGameStrategy::~SceneGameStrategy() = default;

void SceneGameStrategy::SetProperties(TZ2::PropertyNode* node) { SceneGameBase::SetProperties(node); }

void SceneGameStrategy::Setup(const TZ2::LuaVar&) {}

void SceneGameStrategy::InitializePowerupTray()
{
    // The base sets up the tray first, so that its work cannot undo the change below. A missing
    // hourglass slot is skipped.
    SceneGameBase::InitializePowerupTray();
    if (PowerupTraySprite* hourglass = FindTraySlot(BLOCK_HOURGLASS))
        hourglass->SetActive(false);
}
