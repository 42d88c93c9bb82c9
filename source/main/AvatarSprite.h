#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "main/QuarrixPlayer.h"
#include "math/Point.h"
#include "sprite/Sprite.h"

namespace TZ2
{
class GameNode;
class ModifierGroup;
class PolygonF;
class PropertyNode;
class Scene;
class SoundNode;
} // namespace TZ2

class MapNodeSprite;
class iMapHost;

// The player's figure: a body and a head in one of sixteen colours, eyes, and
// a piece in each outfit slot (head, face, body). The same class is the small
// figure of the maps, the large one of the play scenes and dialogs, the
// wardrobe's figure (which keeps every piece to step through) and the shop's
// mannequin (a stand that shows one costume). The pieces come from an outfit
// scene built by name and dropped again; the figure stands on its bottom centre.
//
// Outfit slots are 0 head, 1 face, 2 body. In a slot's list, index 0 is the
// bare piece and 1..19 the outfits; outfit i of slot s is costume s * 19 + i - 1
// of the current profile.
class AvatarSprite : public TZ2::Sprite
{
public:
    static constexpr int COLOR_COUNT = QuarrixPlayer::AVATAR_COLOR_COUNT;
    static constexpr int OUTFITS_PER_SLOT = 19;
    static constexpr int PATH_NODES = 50;

    AvatarSprite(bool large, bool mannequin, bool keepOutfits);
    ~AvatarSprite() override;

    // Section and outfit scene for the size; takes the eyes and, when the
    // figure keeps its outfits, the piece lists.
    void SetType(bool large);
    void SetBaseImage();
    void SetHeadBodySprites(int color);
    void SetNakedHeadImage(int color);
    // A colour 1..16, or -1 for the next one; past 16 it starts again at 1.
    void ChangeColor(int color);
    void RandomizeColor();
    int GetColorIndex() const { return m_Color; }

    void StoreOutfits(TZ2::Scene* scene);
    void PlaceOutfitInCorrectVector(TZ2::GameNode* node);

    // The kept piece at that list index (its image loaded), which becomes the
    // slot's index; null, and nothing changes, outside the list.
    TZ2::Sprite* RetrieveHeadOutfit(int index);
    TZ2::Sprite* RetrieveFaceOutfit(int index);
    TZ2::Sprite* RetrieveBodyOutfit(int index);
    // The piece of that name in the scene (its image loaded); the slot's index becomes -1.
    TZ2::Sprite* RetrieveHeadOutfit(const TZ2::UTF8String& name, TZ2::Scene* scene);
    TZ2::Sprite* RetrieveFaceOutfit(const TZ2::UTF8String& name, TZ2::Scene* scene);
    TZ2::Sprite* RetrieveBodyOutfit(const TZ2::UTF8String& name, TZ2::Scene* scene);

    // Wears the kept piece at that index; outside the list nothing changes.
    void ChangeHeadOutfit(int index);
    void ChangeFaceOutfit(int index);
    void ChangeBodyOutfit(int index);
    // Steps the slot to the next (or previous) owned outfit, wears it and reports its index.
    void ChangeHeadOutfit(bool forward, int& index);
    void ChangeFaceOutfit(bool forward, int& index);
    void ChangeBodyOutfit(bool forward, int& index);
    // The bare piece is always one stop of the cycle.
    int GetNextUnlockedOutfitIndex(bool forward, int slot) const;
    // 0 or an owned outfit of the slot, drawn from the global generator.
    int GetRandomUnlockedOutfit(int slot) const;
    void RandomizeOutfit(int& head, int& face, int& body);

    // Dresses the figure by the names of its head, face and body pieces; a
    // name the outfit scene lacks leaves that slot empty.
    void SetOutfit(const TZ2::TZVector<TZ2::UTF8String>& names);
    void SetOutfit(const std::vector<TZ2::UTF8String>& names);
    // Each worn piece's name, or the bare piece's name for an empty slot.
    void ConstructOutfitNamesVector();
    TZ2::TZVector<TZ2::UTF8String> GetCurrentOutfitNames() const { return m_OutfitNames; }
    void GetOutfitIndexes(int& head, int& face, int& body) const;

    // Colour and outfit as the player's profile keeps them.
    void DressAs(const QuarrixPlayer& player);
    // Stands where a dialog's guide sprite says: the guide's pivot and scale,
    // and the guide's anchor naming the figure's point that lands on the
    // guide's place (the figure keeps its top-left anchor, which its pieces
    // are placed from); linked as the parent's last child and shown.
    void StandOnGuide(const TZ2::Sprite& guide, TZ2::GameNode& parent);
    // The same on a dialog's own "AVATAR_GUIDE" in its "AVATAR_PANEL"; a
    // dialog that lacks either is named on stderr and shows no figure.
    void StandOnDialogGuide(TZ2::GameNode& dialog, const char* kind);
    // A mannequin's place in a prize panel: the guide's scale, at the guide's
    // place within the panel, wherever the figure is linked.
    void StandAtPanelGuide(const TZ2::Sprite& guide, const TZ2::GameNode& panel);
    // A map's figure: added to the map's container right after the
    // placeholder (over everything on the map without one), with a new shadow
    // of the small figure right under it, which is returned; `map` names the
    // map in what stderr is told.
    TZ2::SmartPtr<TZ2::Sprite> JoinMap(TZ2::Sprite* container, TZ2::GameNode* placeholder, const std::string& map);

    void SetParentScene(TZ2::Scene* scene) { m_ParentScene = scene; }
    TZ2::Scene* GetParentScene() const { return m_ParentScene; }
    void SetShadow(TZ2::Sprite* shadow) { m_Shadow = shadow; }
    TZ2::Sprite* GetShadow() const { return m_Shadow.get(); }
    // The rest scale, which the walking and animations return to.
    void SetScale(float scale) override;
    float GetRestScale() const { return m_Scale; }
    void CreateSoundNodeMap();
    TZ2::SoundNode* GetSoundNode(const std::string& name) const;

    bool IsLarge() const { return m_IsLarge; }
    bool IsMannequin() const { return m_IsMannequin; }
    bool KeepsOutfits() const { return m_KeepOutfits; }
    const std::string& GetSection() const { return m_Section; }
    const std::string& GetOutfitSceneName() const { return m_OutfitSceneName; }
    TZ2::Sprite* GetBaseBody() const { return m_BaseBody.get(); }
    TZ2::Sprite* GetBaseHead() const { return m_BaseHead.get(); }
    TZ2::Sprite* GetEyes() const { return m_Eyes.get(); }
    TZ2::Sprite* GetHeadPiece() const { return m_HeadPiece.get(); }
    TZ2::Sprite* GetFacePiece() const { return m_FacePiece.get(); }
    TZ2::Sprite* GetBodyPiece() const { return m_BodyPiece.get(); }
    // The kept pieces of slot 0 head, 1 face or 2 body.
    const TZ2::TZVector<TZ2::SmartPtr<TZ2::Sprite>>& GetOutfitList(int slot) const;
    // Each entry its own polygon, made when first asked for.
    const std::shared_ptr<TZ2::PolygonF>& GetPath(int from, int to) const;

    // ---- Walking on maps (node indices 0..49) ----
    // Adds the paths of "mapdata/controlpoints<map>-guide.dat"; false when the
    // file cannot be opened. Reading a file twice doubles its paths.
    bool ReadMapControlPoints(int map);
    // Where the figure stands on the node: the first point of the first path
    // that starts there; false when none does.
    bool GetNodeAvatarLocation(int node, TZ2::Point_t<float>& location) const;
    TZ2::Point_t<float> GetNodeAvatarLocation(int node) const;
    // Puts the figure and its shadow on the node at once, with a bounce when boing.
    void PlaceAtNode(int node, bool boing);
    // Walks from node a to node b along their path; the walk's duration in
    // ms, 0 (and nothing happens) when there is no path.
    int Move(int a, int b);
    // The arrival, called by the walk itself.
    void OnDoneMoving(int node);
    // Stops a walk where it is, silences it; no arrival follows.
    void StopMoveModifiers();
    // The walking wobble with the number of 150 ms steps still to go; 1 or
    // less settles and hands over to the idle loop.
    void AnimateWalk(int steps);
    // The path moved to where the shadow's centre stands under the figure.
    std::shared_ptr<TZ2::PolygonF> ConvertPolygonForShadow(const std::shared_ptr<TZ2::PolygonF>& path) const;
    void ShowNodeClickToPlay(int node, bool show);
    void FadeInCompletedMarker(int node);
    void FadeOutCompletedMarker(int node);

    // A walk's duration in ms along the path as it stands (open or closed):
    // its length at 120 units per second on a land, 250 on the world map,
    // cut toward zero.
    static int WalkDuration(const TZ2::PolygonF& path, bool worldMap);
    // The count a walk of that duration gives AnimateWalk: one 150 ms step
    // per whole 150 ms, the last of them the settle step.
    static int WalkSteps(int duration);

    int GetCurrentNode() const { return m_CurrentNode; }
    int GetTargetNode() const { return m_TargetNode; }
    bool IsMoving() const { return m_IsMoving; }
    int GetWalkPhase() const { return m_WalkPhase; }

    // ---- Animations ----
    // Breathing, until its group is stopped.
    void AnimateIdle();
    // The landing bounce (800 ms), then idle.
    void AnimateBoing();
    // The victory dance from a phase: 0 the first hop, 1 and 2 the rocking beats.
    void AnimateDance(int phase);
    // The phase of the last dance step started, -1 before any.
    int GetDance() const { return m_Dance; }
    // A squash that ends where it began.
    void AnimateSquish();
    // Shows eye frame n (0 or more) for a while, or with -1 blinks and glances at random.
    void ChangeEyes(int frame);
    int GetEyesFrame() const;
    // Bubbles from the mouth in the play scenes.
    void CreateGameBreathingBubbles();
    // Bubbles on the underwater land map, left in the map's coordinates as
    // the figure walks on; only under a land map scene.
    void CreateMapBreathingBubbles();
    bool HasBreathingBubbles() const { return m_Bubbles; }

    // Set by the world map right after construction.
    bool m_OnWorldMap = false;

private:
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Sprite>>& List(int slot);
    TZ2::SmartPtr<TZ2::Sprite>& Piece(int slot);
    int& IndexOf(int slot);
    TZ2::Sprite* RetrieveOutfit(int slot, int index);
    TZ2::Sprite* RetrieveOutfit(int slot, const TZ2::UTF8String& name, TZ2::Scene* scene);
    // The same over a lookup of nodes by name.
    TZ2::Sprite* RetrieveOutfit(int slot, const TZ2::UTF8String& name,
                                const std::function<TZ2::GameNode*(const std::string&)>& find);
    void ChangeOutfit(int slot, int index);
    void ChangeOutfit(int slot, bool forward, int& index);
    // The outfit scene built from its description, or null with a line.
    TZ2::SmartPtr<TZ2::Scene> BuildOutfitScene();
    // The outfit scene's description, or null with a line.
    TZ2::PropertyNode* OutfitSceneDescription() const;
    // Only the node of that name, built from its place in the outfit scene's
    // description: the first of that name in the order a deep child search
    // of the built scene visits. Null when the description has none.
    TZ2::SmartPtr<TZ2::GameNode> BuildOutfitNode(TZ2::PropertyNode* scene, const std::string& name) const;
    void DropOutfitScene(TZ2::Scene* scene);
    std::shared_ptr<TZ2::Image> AvatarImage(const std::string& name, int color) const;
    // The land map that shows the figure, null elsewhere.
    iMapHost* LandMap() const;
    // The node sprite at that index of the land map, null elsewhere.
    MapNodeSprite* MapNode(int node) const;
    // Where the shadow's centre stands for a figure at (x, y).
    TZ2::Point_t<float> ShadowSpot(float x, float y) const;
    // A new group of that name among the current main scene's animations.
    static std::shared_ptr<TZ2::ModifierGroup> Group(const std::string& name);
    void DanceBeat(int phase);

    TZ2::Scene* m_ParentScene = nullptr;
    std::map<TZ2::UTF8String, TZ2::SmartPtr<TZ2::SoundNode>> m_SoundNodes;
    float m_Scale = 1.0f;
    bool m_IsLarge = false;
    std::string m_Section = "avatarsmall";
    std::string m_OutfitSceneName = "SCENE_AVATAR_OUTFITS_SMALL";
    TZ2::TZVector<TZ2::UTF8String> m_OutfitNames;
    int m_CurrentNode = -1;
    int m_TargetNode = -1;
    bool m_IsMoving = false;
    int m_HeadIndex = -1;
    int m_FaceIndex = -1;
    int m_BodyIndex = -1;
    // Row = start node, column = end node; empty until first asked for.
    mutable std::shared_ptr<TZ2::PolygonF> m_Paths[PATH_NODES][PATH_NODES];
    // The control-point file gave no path, and said so: placing the figure
    // on a node without one says nothing more.
    bool m_NoPathsSaid = false;
    TZ2::SmartPtr<TZ2::Sprite> m_BaseBody;
    TZ2::SmartPtr<TZ2::Sprite> m_BaseHead;
    TZ2::SmartPtr<TZ2::Sprite> m_Eyes;
    TZ2::SmartPtr<TZ2::Sprite> m_HeadPiece;
    TZ2::SmartPtr<TZ2::Sprite> m_FacePiece;
    TZ2::SmartPtr<TZ2::Sprite> m_BodyPiece;
    TZ2::SmartPtr<TZ2::Sprite> m_Shadow;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Sprite>> m_HeadOutfits;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Sprite>> m_FaceOutfits;
    TZ2::TZVector<TZ2::SmartPtr<TZ2::Sprite>> m_BodyOutfits;
    int m_Color = 1;
    int m_WalkPhase = 0;
    bool m_IsMannequin;
    bool m_KeepOutfits;

    bool m_Bubbles = false;
    // The bubble effects and their holder, children of the figure.
    std::vector<TZ2::SmartPtr<TZ2::Sprite>> m_BubbleNodes;
    int m_Dance = -1;
};
