#pragma once

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/SmartPtr.h"
#include "core/UTF8String.h"
#include "math/Point.h"
#include "scenes/LandTravelRules.h"
#include "math/Rectangle.h"
#include "main/MapFile.h"
#include "main/iMapHost.h"
#include "scenes/MapUnlockRules.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class Button;
class ModifierGroup;
class SoundNode;
class Sprite;
} // namespace TZ2

class AvatarSprite;
class MapNodeSprite;

// A land of the quest: its picture with the nodes, the avatar and its
// shadow in a container that scrolls, the boss figure, the scroll and menu
// buttons and the coin count. The scene descriptions "SCENE_LAND_1" to
// "SCENE_LAND_8" build it; whoever opens it sets the land with SetMapNumber
// before it is shown. It reads the land's map files when it initializes and
// lives for one visit: hidden, it leaves the scene manager and lets the
// land's resource section go.
//
// Travel and the node launches live in SceneLandMapTravel.cpp, the boss
// figure and the land's intro and finale in SceneLandMapSequences.cpp, the
// ambients in SceneLandMapAmbients.cpp. A land without map files, start or
// boss node shows no nodes and still leads out through its menu.
class SceneLandMap : public SceneQuarrix, public iLandMapLaunch, public iMapHost
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    SceneLandMap();
    ~SceneLandMap() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    // Takes nothing from a table.
    void Setup(const TZ2::LuaVar& table) override;
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // Presses go on to the node sprites and buttons.
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;
    // The boss title follows the mouse over the boss, then the scroll buttons.
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    void OnShow() override;
    // Leaves the scene manager and unloads the land's section.
    void OnHide() override;
    void OnInitialize() override;
    // With what its nodes fetch by name as they are made.
    std::vector<std::pair<std::string, std::string>> GetDescribedResources() const override;
    // The map's container starts at the view of the avatar's node (see
    // PlaceAvatar); the nodes' overlays go as their nodes' states say.
    bool FirstDrawPlace(const std::string& component, TZ2::Point_t<float>& offset) const override;
    void OnActivate() override;
    void OnDeactivate() override;

    // The land, 1 to 8.
    void SetMapNumber(int land) override { m_MapNumber = land; }
    int GetMapNumber() const override { return m_MapNumber; }
    TZ2::Scene* GetMapScene() override { return this; }
    void SetInformationalDialogCode(int code) override { m_InformationalDialogCode = code; }
    int GetInformationalDialogCode() const { return m_InformationalDialogCode; }
    // Set by the world map: the stinger plays when the land shows.
    void SetOpenedFromWorldMap(bool opened) { m_OpenedFromWorldMap = opened; }

    void LoadAvatarOutfit();
    // The sprite's position in the node list, -1 when it is none of them.
    int GetMapNodeSpriteIndex(MapNodeSprite* node) const;
    MapNodeSprite* GetBossMapNode() const { return m_BossMapNode.get(); }
    // The last start node; null when the land has none.
    MapNodeSprite* GetStartNode();
    // The first shop or casino node's index, -1 when none.
    int GetShopMapNodeSpriteIndex();
    int GetCasinoMapNodeSpriteIndex();
    // ---- Travel and the node's challenge ----
    // Walk, teleport, launch or nothing, by where the avatar stands and what
    // the clicked node can be reached through.
    void OnNodeClicked(MapNodeSprite* node) override;
    // Whether `to` (unlocked or completed) can be reached from `from` through
    // completed nodes, or found is already set. path is the way so far (empty
    // from every caller), never passed again, and ends with `from` appended;
    // best receives path and the shortest way on, both ends included, unless
    // it already holds one as short.
    bool FindPath(int from, int to, std::vector<int>& path, std::vector<int>& best, bool found);
    // A walk to the node with the map following it.
    void MoveAvatarToNode(MapNodeSprite* node);
    // The avatar on the node at once; the map glides there (animate) or jumps.
    void PlaceAvatarAtNode(MapNodeSprite* node, bool animate, bool teleport);
    void PlaceAvatarAtStart(bool animate);
    // The profile's current node, or the start node.
    void PlaceAvatar();
    // Starts the node's play scene, boss battle, shop or casino.
    void LaunchCurrentChallenge(MapNodeSprite* node);
    // The notice the play scene left its code for.
    void ShowInformationalDialog();
    void DisplayOutfitEarnedDialog();
    void DisplayBossDefeatDialog();
    void DisplayLandIntroDialog();
    // After the land's finale: to the world map, which walks on to the next land.
    void TransitionBackToWorldMapUnlockingNextLand();

    // ---- The boss on the map and the land's big moments ----
    void CheckToShowBossStars();
    void CreateBossClickRegion();
    // The land-complete finale, from the boss-defeat notice's close.
    void RunMapCompleteSequence();
    void OnMapCompleteScrollingDone();
    void AvatarGrowAndExit();
    // One burst; it queues the next.
    void StartFireworks();
    void StopFireworks();
    void ShowLandCompleteCongratulationsImage();
    void HideLandCompleteCongratulationsImage();
    void TransitionToQuestCompleteScene();
    // The first visit: the avatar falls onto the start node and the first nodes open.
    void ShowLandIntroFlyBy();
    void ShowAvatarFallingIn();
    void SquishAvatar();

    // Shows the node's "SPOT_POCKET_%02d" child when the land has one.
    void CheckToShowPocket(MapNodeSprite* node) override;
    // Plays or stops the secret-node effect.
    void ShowSecretUnlocked(bool show) override;
    // The boss node's darkening goes to the boss figure.
    void DarkenBoss(bool darken, bool animate) override;
    // The click region over the land's boss figure, in the map's coordinates;
    // false outside lands 1 to 8.
    static bool BossClickRegion(int land, TZ2::Rectangle_t<float>& region);
    TZ2::Button* GetBossClickRegion() const override { return m_BossClickRegion.get(); }
    const std::vector<TZ2::SmartPtr<MapNodeSprite>>& GetMapNodeSprites() const override { return m_MapNodeSprites; }

    // Node states: the profile's state 1 and the node opened, with its
    // animation or at once; state 3, unlocking first when locked.
    void UnlockNode(int index, bool animate);
    void SetNodeCompleted(int index);
    // Opens the locked neighbours of the node (introduction dialogs first
    // for a shop or casino not met before).
    void UnlockAdjacentNodes(MapNodeSprite* node);
    // Opens the neighbours of the avatar's node when it is the start or completed.
    void HandleUnlockingOfAdjacentNodes();
    void ShowNodeUnlockAnimations(int index);
    // The node's covers: gone at once, or faded out.
    void HideSpotTransitionOverlays(int index);
    void FadeOutSpotTransitionOverlays(int index);
    const std::vector<TZ2::SmartPtr<TZ2::Sprite>>& GetSpotTransitionOverlays() const
    {
        return m_SpotTransitionOverlays;
    }
    const std::map<TZ2::UTF8String, TZ2::SmartPtr<TZ2::Sprite>>& GetAmbientSpotTransitionOverlays() const
    {
        return m_AmbientSpotTransitionOverlays;
    }
    bool IsFogOfWarFadePending() const { return m_FogOfWarFadePending; }
    // "SPOT_OVERLAY_%02d" and "AMB_SPOT_OVERLAY_%02d" of a node index.
    static std::string SpotOverlayName(int index);
    static std::string AmbientSpotOverlayName(int index);

    // The land's resource section; empty outside lands 1 to 8.
    std::string GetLandSection() const override;

    const std::vector<MapFile::Tokens>& GetMapNodeLines() const { return m_MapNodeLines; }
    const std::vector<MapFile::Tokens>& GetAdjacencyLines() const { return m_AdjacencyLines; }
    AvatarSprite* GetAvatar() const { return m_Avatar.get(); }
    TZ2::Sprite* GetAvatarShadow() const { return m_AvatarShadow.get(); }
    TZ2::Sprite* GetMapItemsContainer() const override { return m_MapItemsContainer.get(); }
    const std::map<TZ2::UTF8String, TZ2::SmartPtr<TZ2::SoundNode>>& GetSoundNodeMap() const { return m_SoundNodeMap; }
    // The land's one-shot ambient sounds; element 0 plays the sound numbered 1.
    const std::vector<TZ2::SmartPtr<TZ2::SoundNode>>& GetAmbientSoundNodes() const { return m_AmbientSoundNodes; }
    bool IsMapBusy() const { return m_IsMapBusy; }
    bool IsLandComplete() const { return m_IsLandComplete; }

    // Screens and scrolling. The container's location decides what shows;
    // the screen recorded in m_CurrentMapMatrixCoordinate changes only when
    // a move settles.
    static TZ2::Point_t<int> GetMapMatrixCoordinateFromLocation(const TZ2::Point_t<float>& location);
    void UpdateCurrentMapMatrixCoordinate();
    TZ2::Point_t<int> GetCurrentMapMatrixCoordinate() const { return m_CurrentMapMatrixCoordinate; }
    bool HasScreen(int row, int column) const;
    // Whether a one-screen scroll that way is possible now.
    bool CheckMoveUp();
    bool CheckMoveDown();
    bool CheckMoveLeft();
    bool CheckMoveRight();
    // A one-screen scroll (group "SceneLandMap::ScrollMap", 1500 ms), busy until it settles.
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();
    // The end of every scroll and of the map following the avatar.
    void OnScrollingDone();
    void OnLandIntroFlyByDone();
    void HideAllScrollButtons();
    // The container locations, in order, that bring the node into view; the
    // last is where the map settles. Never empty.
    std::vector<TZ2::Point_t<float>> GetNewSceneLocation(const TZ2::Point_t<float>& nodeLocation, int nodeIndex);
    // The container at once at the view of the start node.
    void PlaceMapAtStart();
    // The container at once 50 pixels that way, unchecked.
    void ScrollMapLeft();
    void ScrollMapRight();
    void ScrollMapUp();
    void ScrollMapDown();

protected:
    // The map files of the land, read anew: false when a file cannot be opened.
    bool ReadMapDataFile();
    bool ReadAdjacencyData();
    // The file's bytes; false, said with the file's kind and why, when it cannot be read.
    bool LoadMapFile(const std::string& name, const char* what, std::string& bytes) const;

    // Spot overlays.
    // The node's ambient overlays: the plain one (plain true) or the lettered
    // ones from "A" up to the first missing letter.
    std::vector<TZ2::Sprite*> AmbientOverlaysOf(int index, bool& plain) const;
    // Land 6's pinwheel when the node is the one that turns it, else null.
    TZ2::Sprite* Pinwheel(int index) const;
    // A new group of that name in this scene's animations.
    std::shared_ptr<TZ2::ModifierGroup> SceneGroup(const std::string& name);
    void StoreSpotTransitionOverlays();
    void StoreAmbientSpotTransitionOverlays();
    void AnimateAmbientSpotTransitionOverlays();
    // Nodes and their unlocking.
    int StoredNodeState(int index) const;
    void StoreNodeState(int index, int state);
    MapNodeSprite* NodeAt(int index) const;
    std::vector<int> NodeTypes() const;
    MapUnlock::Land UnlockLand() const;
    void CarryOut(const std::vector<MapUnlock::Step>& steps);
    // The steps of LaunchCurrentChallenge: the node becomes the profile's
    // current one, the transition shows the land's picture (or the shop's),
    // and the new scene, of the class the challenge needs, learns what it plays.
    void RememberChallengeNode(MapNodeSprite* node, int index);
    void ShowChallengeBackground(bool game, const std::string& landSection);
    static void SetUpChallengeScene(TZ2::Scene* next, const LandTravel::Launch& launch, const MapNodeData& record,
                                    int land);
    // Has the loader decode the land's picture that a level or boss node
    // shows as its challenge starts, so that the click finds it decoded.
    void AskAheadForChallengeBackground();
    void CreateMapNodeSprites();
    void UnlockAllAppropriateNodesOnShow();
    void UnlockShopNode();
    void UnlockCasinoNode();
    void CompleteCasinoNodeAndUnlockNeighbours();
    // Sounds and ambients.
    void CreateSoundNodeMap();
    void CreateAmbientSoundNodeVector();
    void StartAmbientAnimations();
    void CheckAlienFogOfWar();
    void AnimateBossAmbient();
    void PlayAmbientSound(int delayMs);
    // Per-node ambients, each for one node index.
    void SetupJungleEyes(int index);
    void SetupCityMoths(int index);
    void SetupDesertTornado(int index);
    void SetupDesertSnakeTails(int index);
    void SetupBombWorldRain(int index);
    void SetupBombWorldFuse(int index);
    // The underwater land's ink clouds: each breathes and drifts without end.
    void AnimateInk(TZ2::Sprite* cloud, int offsetMs);
    void ScaleInkX(TZ2::Sprite* cloud);
    void ScaleInkY(TZ2::Sprite* cloud);
    void MoveInk(TZ2::Sprite* cloud);
    // Screens and scrolling.
    void InitializeScreenMatrix();
    void HandleScrollButtonHover(float x, float y);
    // A one-screen scroll of the container to the target x (alongX) or y.
    void ScrollTo(bool alongX, int target);
    // Travel: the land's links (read once) with the node sprites' states now.
    const LandTravel::Graph& TravelGraph();
    // ---- The boss figure and the land's big moments ----
    // The description's sprite of that name; null, said with what goes without it.
    TZ2::Sprite* DescribedSprite(const char* name, const char* use);
    // The end of the finale: the world map or, after the last land, the quest's end.
    void LeaveCompletedLand();
    // Says once per scene that a firework's resource is missing.
    void ReportMissingOnce(const std::string& name, const char* kind, const char* section);

    bool m_OpenedFromWorldMap;
    int m_MapNumber;
    bool m_IsMapBusy;
    bool m_IsLandComplete;
    int m_InformationalDialogCode;
    std::map<TZ2::UTF8String, TZ2::SmartPtr<TZ2::SoundNode>> m_SoundNodeMap;
    std::vector<TZ2::SmartPtr<TZ2::SoundNode>> m_AmbientSoundNodes;
    TZ2::SmartPtr<AvatarSprite> m_Avatar;
    TZ2::SmartPtr<TZ2::Sprite> m_AvatarShadow;
    TZ2::SmartPtr<TZ2::Button> m_BossClickRegion;
    std::vector<MapFile::Tokens> m_MapNodeLines;
    // The map data file's lines read before the map was built, for the place
    // it starts at; building it takes them instead of reading the file again.
    mutable std::optional<std::vector<MapFile::Tokens>> m_MapLinesAhead;
    mutable int m_MapLinesAheadLand = 0;
    std::vector<MapFile::Tokens> m_AdjacencyLines;
    std::vector<TZ2::SmartPtr<MapNodeSprite>> m_MapNodeSprites;
    std::vector<TZ2::SmartPtr<TZ2::Sprite>> m_SpotTransitionOverlays;
    std::map<TZ2::UTF8String, TZ2::SmartPtr<TZ2::Sprite>> m_AmbientSpotTransitionOverlays;
    TZ2::SmartPtr<TZ2::Sprite> m_MapItemsContainer;
    TZ2::SmartPtr<TZ2::Sprite> m_BossIdle;
    TZ2::SmartPtr<TZ2::Sprite> m_BossAngry;
    TZ2::SmartPtr<MapNodeSprite> m_BossMapNode;
    // [row][column]: 1 where the land has a screen.
    int m_ScreenMatrix[3][3];
    // (column, row) of the screen shown.
    TZ2::Point_t<int> m_CurrentMapMatrixCoordinate;
    bool m_FogOfWarFadePending;
    LandTravel::Graph m_TravelGraph;
    // The firework resources found missing so far.
    std::set<std::string> m_MissingSaid;
};
