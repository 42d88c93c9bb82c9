#pragma once

#include <string>
#include <vector>

#include "core/SmartPtr.h"

namespace TZ2
{
class Button;
class Scene;
class Sprite;
} // namespace TZ2

class MapNodeSprite;

// What a land map's nodes and avatar ask of the land map they stand on. The
// land map scene implements it; a node finds it as its parent scene, or up
// the tree for a press, and the avatar as the scene it walks in.
class iMapHost
{
public:
    virtual ~iMapHost() = default;

    // The scene itself: its named nodes and its animation group.
    virtual TZ2::Scene* GetMapScene() = 0;
    // The land, 1 to 8, and its resource section (empty outside them).
    virtual int GetMapNumber() const = 0;
    virtual std::string GetLandSection() const = 0;

    // ---- Nodes ----
    // A press on the node, locked or not.
    virtual void OnNodeClicked(MapNodeSprite* node) = 0;
    // Shows the node's pocket when the land has one.
    virtual void CheckToShowPocket(MapNodeSprite* node) = 0;
    // Plays or stops the secret-node effect.
    virtual void ShowSecretUnlocked(bool show) = 0;
    // The boss node's darkening goes to the boss figure.
    virtual void DarkenBoss(bool darken, bool animate) = 0;
    // The click region over the boss figure; null without one.
    virtual TZ2::Button* GetBossClickRegion() const = 0;

    // ---- Avatar ----
    // The land's nodes, in the order of its map file.
    virtual const std::vector<TZ2::SmartPtr<MapNodeSprite>>& GetMapNodeSprites() const = 0;
    // The scrolling container of the map's items; null without one.
    virtual TZ2::Sprite* GetMapItemsContainer() const = 0;
};
