#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "math/Point.h"
#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class BaseObject;
class ParticleEffect;
class Sprite;
} // namespace TZ2

class AvatarSprite;

// The quest's hub between the main menu and the eight lands: the lands as
// buttons on a map two screens wide, the small avatar standing at one of
// them, the coins and a way back to the menu. Built anew for every visit from
// "SCENE_WORLD_MAP"; whoever opens it may call SetCurrentLand (and the land
// map sets m_UnlockingNextLand) before it is shown.
class SceneWorldMap : public SceneQuarrix
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    SceneWorldMap();
    ~SceneWorldMap() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    void OnShow() override;
    void OnHide() override;
    void OnInitialize() override;
    void OnActivate() override;
    void OnDeactivate() override;

    // The land (1 to 8) the avatar is first placed at; -1, the highest unlocked.
    void SetCurrentLand(int land) { m_CurrentLand = land; }
    int GetCurrentLand() const { return m_CurrentLand; }
    // Shows or hides the click-to-play marker at the land of that index (land - 1).
    void ShowClickToPlay(int landIndex, bool show);

    // Set by the land map when it returns after a completed land.
    bool m_UnlockingNextLand;

private:
    int m_CurrentLand;
};
