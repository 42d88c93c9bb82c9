#pragma once

#include <functional>

#include "framework/Scene.h"
#include "main/MapNodeKinds.h"
#include "main/MapNodeSprite.h"
#include "scenes/SceneLandMap.h"
#include "scenes/SceneQuickPlay.h"
#include "scenes/SceneSelection.h"
#include "scenes/SceneWorldMap.h"

// The calls a player's clicks make to change screens, each given the scene
// shown; false when that scene is not the one the click belongs to. For the
// tests and benchmarks that play the game's screen changes.
namespace ScreenChanges
{
using Click = std::function<bool(TZ2::Scene*)>;

// A command of the scene's own, as its button sends it.
template <class T> Click Command(const char* command)
{
    return [command](TZ2::Scene* scene) {
        auto* typed = dynamic_cast<T*>(scene);
        if (typed)
            typed->HandleCommand(command, nullptr);
        return typed != nullptr;
    };
}

// A land map's first node of that kind opens what it holds.
inline Click LaunchNode(int type)
{
    return [type](TZ2::Scene* scene) {
        auto* map = dynamic_cast<SceneLandMap*>(scene);
        if (!map)
            return false;
        for (const TZ2::SmartPtr<MapNodeSprite>& node : map->GetMapNodeSprites())
            if (node && node->GetType() == type)
            {
                map->LaunchCurrentChallenge(node.get());
                return true;
            }
        return false;
    };
}

inline bool MenuToWorldMap(TZ2::Scene* menu)
{
    if (!dynamic_cast<SceneSelection*>(menu))
        return false;
    SceneSelection::OnPlayQuestClick(menu, nullptr);
    return true;
}

inline bool MenuToQuickPlay(TZ2::Scene* menu)
{
    if (!dynamic_cast<SceneSelection*>(menu))
        return false;
    SceneSelection::OnPlayQuickplayClick(menu, nullptr);
    return true;
}

inline Click WorldMapToLand(int land)
{
    return [land](TZ2::Scene* scene) {
        auto* world = dynamic_cast<SceneWorldMap*>(scene);
        if (world)
            world->LaunchLand(land);
        return world != nullptr;
    };
}

// Quick play's first mode.
inline bool QuickPlayToALevel(TZ2::Scene* scene)
{
    auto* quickPlay = dynamic_cast<SceneQuickPlay*>(scene);
    TZ2::GameNode* play = quickPlay ? quickPlay->GetPlayButton(0) : nullptr;
    if (play)
        SceneQuickPlay::OnPlayClick(quickPlay, play);
    return play != nullptr;
}
} // namespace ScreenChanges
