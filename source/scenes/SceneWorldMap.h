#pragma once

#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "math/Point.h"
#include "scenes/SceneQuarrix.h"
#include "main/iWorldMapHost.h"

namespace TZ2
{
class BaseObject;
class Button;
class GameNode;
class ModifierGroup;
class ParticleEffect;
class Sprite;
} // namespace TZ2

class AvatarSprite;

// The quest's hub between the main menu and the eight lands: the lands as
// buttons on a map two screens wide, the small avatar standing at one of
// them, the coins and a way back to the menu. Built anew for every visit from
// "SCENE_WORLD_MAP"; whoever opens it may call SetCurrentLand (and the land
// map sets m_UnlockingNextLand) before it is shown.
//
// A click on the land the avatar stands at opens that land's map; a click on
// another open land makes the avatar jump there while the map glides after
// it. Back from a completed land, the avatar walks on to the land it opened,
// after a reward-code notice at two fixed points of progress.
//
// Land indexes are land numbers minus one (0 to 7); they are the avatar's
// node indexes on the world map's control points.
class SceneWorldMap : public SceneQuarrix, public iWorldMapHost
{
public:
    static const int LAND_COUNT = 8;
    // Where the fog hides the far lands, in the container's coordinates.
    static const float FOG_X;
    static const float FOG_Y;

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneWorldMap();
    ~SceneWorldMap() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    // Takes nothing from a table.
    void Setup(const TZ2::LuaVar& table) override;
    // The land buttons, the scroll buttons and the reward-code notice's close;
    // the base is not asked.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // The scroll buttons show near an edge where the map goes on; never consumed.
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    // The stinger, the music and the land buttons' states.
    void OnShow() override;
    // Leaves the scene manager and unloads the world map's section.
    void OnHide() override;
    void OnInitialize() override;
    // The walk to a newly opened land, a reward-code notice or the opening story.
    void OnActivate() override;
    void OnDeactivate() override;

    // The land (1 to 8) the avatar is first placed at; -1, the highest unlocked.
    void SetCurrentLand(int land) { m_CurrentLand = land; }
    int GetCurrentLand() const { return m_CurrentLand; }
    // Shows or hides the click-to-play marker at the button of that land index.
    void ShowClickToPlay(int landIndex, bool show) override;

    // Opens the map of land 1 to 8 behind the tip transition; other numbers do nothing.
    void LaunchLand(int land);
    // At m_CurrentLand, or at the highest unlocked land; never beyond land 8.
    void PlaceAvatar();
    // The index of the land PlaceAvatar places it at.
    int GetStartLandIndex() const;
    // The avatar on the land at once; the map glides there in 1000 ms (scroll) or jumps.
    void PlaceAvatarAtNode(int landIndex, bool scroll, bool boing);
    // The walk from where the avatar stands to the land, the map following it.
    void MoveAvatarToLand(int landIndex);
    // The walk to the highest unlocked land.
    void ShowUnlockingOfNextLand();
    // A one-screen scroll (group "SceneWorldMap::ScrollMap", 1500 ms).
    void MoveLeft();
    void MoveRight();
    bool CheckMoveLeft();
    bool CheckMoveRight();
    // The end of every scroll and of the map following the avatar.
    void OnScrollingDone();
    void UpdateCurrentMapMatrixCoordinate();
    // (column, row) of the screen that a container location shows.
    static TZ2::Point_t<int> GetMapMatrixCoordinateFromLocation(const TZ2::Point_t<float>& location);
    // The container's location that shows the land of that index.
    static TZ2::Point_t<float> GetNewSceneLocation(int landIndex);
    void InitializeScreenMatrix();
    // Each land's button enabled when the land is open; the highest open one
    // gets the unlocked-land effect behind it.
    void InitializeLandButtons();
    void HideAllScrollButtons();
    void LoadAvatarOutfit();
    void StartAmbientAnimations();
    // The back button's handler: to the main menu.
    static void OnBackToMainMenuClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    AvatarSprite* GetAvatar() const { return m_Avatar.get(); }
    TZ2::Sprite* GetAvatarShadow() const { return m_AvatarShadow.get(); }
    TZ2::Sprite* GetMapItemsContainer() const { return m_MapItemsContainer.get(); }
    TZ2::ParticleEffect* GetUnlockedLandParticle() const { return m_UnlockedLandParticle.get(); }
    bool IsScrolling() const { return m_IsScrolling; }
    TZ2::Point_t<int> GetCurrentMapMatrixCoordinate() const { return m_CurrentMapMatrixCoordinate; }
    // Whether the map has the screen at [row][column]; outside the 3 by 3 grid it has none.
    bool HasScreen(int row, int column) const;
    // The button of land 1 to 8, null when the description lacks it.
    TZ2::Button* GetLandButton(int land) const;

    // Set by the land map when it returns after a completed land.
    bool m_UnlockingNextLand;

protected:
    // The map's container starts at the view of the avatar's land.
    bool FirstDrawPlace(const std::string& component, TZ2::Point_t<float>& offset) const override;

private:
    // A new group of that name in this scene's animations.
    std::shared_ptr<TZ2::ModifierGroup> SceneGroup(const std::string& name);
    // Stops the map following the avatar and any scroll by the buttons.
    void StopMapMotions();
    // The container glides to the target in duration ms in the group of that name.
    void ScrollContainer(const std::string& group, TZ2::Point_t<float> target, int duration);
    // The children the scene works with, looked up once; a missing one is named once.
    void FindChildren();

    bool m_IsScrolling;
    int m_CurrentLand;
    TZ2::SmartPtr<TZ2::Sprite> m_MapItemsContainer;
    TZ2::SmartPtr<AvatarSprite> m_Avatar;
    TZ2::SmartPtr<TZ2::Sprite> m_AvatarShadow;
    // [row][column]: 1 where the map has a screen, -1 where it has none.
    int m_ScreenMatrix[3][3];
    // (column, row) of the screen shown.
    TZ2::Point_t<int> m_CurrentMapMatrixCoordinate;
    TZ2::SmartPtr<TZ2::ParticleEffect> m_UnlockedLandParticle;

    TZ2::SmartPtr<TZ2::Button> m_LandButtons[LAND_COUNT];
    TZ2::SmartPtr<TZ2::GameNode> m_ClickToPlay;
    TZ2::SmartPtr<TZ2::GameNode> m_ScrollLeft;
    TZ2::SmartPtr<TZ2::GameNode> m_ScrollRight;
};
