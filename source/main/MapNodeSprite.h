#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "main/MapNodeData.h"
#include "main/MapNodeKinds.h"
#include "math/Point.h"
#include "sprite/Button.h"

namespace TZ2
{
class Modifier;
class ModifierGroup;
class ParticleEffect;
class Sprite;
} // namespace TZ2

class iMapHost;

// One node of a land map: a level, the boss, the shop, the casino or the
// start. It carries its own copy of the node's level record, its neighbours
// and its state (0 locked, 1 unlocked, 3 completed), and its look follows the
// state: the icon picture, darkening, the unlocked effect, the check mark, the
// casino's coin. A press inside its shape goes to the land map scene, locked
// or not, and is never consumed; the mouse over it shows its title plate.
class MapNodeSprite : public TZ2::Button
{
public:
    MapNodeSprite();
    ~MapNodeSprite() override;

    bool IsInside(float x, float y) override;
    std::string ToString() const override;
    // Only the hand cursor: the look comes from the children.
    void UpdateVisualState() override;
    bool OnMouseMoved(const TZ2::MouseMessageData& data) override;
    // Reports a press inside to the scene; always false.
    bool OnMouseLeftDown(const TZ2::MouseMessageData& data) override;

    // The node line's tokens: 33 numbers, then the title.
    void SetMapNodeData(const std::vector<TZ2::UTF8String>& tokens);
    // Places the node and sets its look from the record.
    void InterpretMapNodeData();
    // The connection line: the node's own number, then its neighbours';
    // appends the neighbours.
    void SetAdjacencyList(TZ2::TZVector<TZ2::UTF8String> tokens);

    void SetNodeState(int state);
    void SetNodeSecondaryState(int value);
    // The node type, an eMapNodeType.
    int GetType() const { return m_MapNodeData.m_Type; }
    bool IsBoss() const { return GetType() == NODE_BOSS; }
    bool IsStart() const { return GetType() == NODE_START; }
    bool IsShopOrCasino() const { return GetType() == NODE_SHOP || GetType() == NODE_CASINO; }
    // The level nodes, classic to double strategy.
    bool IsChallenge() const { return GetType() >= NODE_CLASSIC && GetType() <= NODE_DOUBLE_STRATEGY; }
    // A level on one board, classic to puzzle.
    bool IsSingleChallenge() const { return GetType() >= NODE_CLASSIC && GetType() <= NODE_PUZZLE; }
    bool IsDoubleChallenge() const { return GetType() >= NODE_DOUBLE_CLASSIC && GetType() <= NODE_DOUBLE_STRATEGY; }
    bool HasSecondaryObjective() const { return m_MapNodeData.m_SecondaryObjectiveType > 0; }

    // Casino nodes only: the spinning coin.
    void SetAmbientAnimation();
    void StartAmbientAnimation();
    void SetUnlockedParticle();
    // Where a boss node's unlocked effect stands beside the land's boss
    // figure, in the map's coordinates; false outside lands 1 to 8.
    static bool BossEffectLocation(int land, TZ2::Point_t<float>& location);
    // The pictures and effects, (name, section), that the nodes of a land may
    // fetch by name as they are made and unlocked: for the loader to decode
    // ahead of the land map's first frame.
    static std::vector<std::pair<std::string, std::string>> FetchedResources(int land, const std::string& landSection);
    void ShowUnlockedParticle();
    void ShowCompletedParticle();
    void ShowLockedParticle();
    void DarkenNode(bool darken, bool animate);

    void ShowMapNodeTitle(bool show);
    bool ShowingTitle() const { return m_ShowingTitle; }
    void ShowClickToPlay(bool show);
    void FadeInCompletedCheckMark();
    void FadeOutCompletedCheckMark();
    // The group of this node's check-mark fade-out.
    std::string FadeOutCheckMarkGroup() const;

    // The unlock animation: key blocks fade in over the node and break, a
    // burst and particles follow, and the node ends unlocked. A boss opens at
    // once; a secret node fades in; a hidden one fades in before its blocks.
    void AnimateUnlock();
    // The animation's call steps.
    void PlayKeyIntroParticle();
    void PlayBlockExplodeParticle();
    void PlayShowUnlockedIntroParticle();
    // Once, from the section "scenelandmap"; a missing sound plays nothing.
    void PlaySoundEffect(std::string name);

    // Read by the scene and the avatar: an eMapNodeState.
    int m_NodeState;
    bool m_ShowingTitle;
    iMapHost* m_ParentScene;
    TZ2::TZVector<int> m_vAdjacencyList;
    TZ2::SmartPtr<TZ2::Sprite> m_NodeIcon;
    TZ2::SmartPtr<TZ2::Sprite> m_KeyBlock1;
    TZ2::SmartPtr<TZ2::Sprite> m_KeyBlock2;
    TZ2::SmartPtr<TZ2::Sprite> m_BigPow1;
    TZ2::SmartPtr<TZ2::Sprite> m_BigPow2;
    TZ2::SmartPtr<TZ2::Sprite> m_ClickToPlay;
    TZ2::SmartPtr<TZ2::Sprite> m_ClickToReplay;
    TZ2::SmartPtr<TZ2::Sprite> m_ClickToEnter;
    TZ2::SmartPtr<TZ2::Sprite> m_TitlePlate;
    TZ2::SmartPtr<TZ2::Sprite> m_ArcadeCoin;
    TZ2::SmartPtr<TZ2::Sprite> m_CheckMark;
    TZ2::SmartPtr<TZ2::ParticleEffect> m_SecondaryObjectiveSpin;
    TZ2::SmartPtr<TZ2::ParticleEffect> m_SecondaryObjectiveGiftBox;
    TZ2::SmartPtr<TZ2::ParticleEffect> m_KeyIntroParticle1;
    TZ2::SmartPtr<TZ2::ParticleEffect> m_KeyIntroParticle2;
    TZ2::SmartPtr<TZ2::ParticleEffect> m_ExplosionParticle;
    TZ2::SmartPtr<TZ2::ParticleEffect> m_UnlockedIntroParticle;
    TZ2::SmartPtr<TZ2::ParticleEffect> m_UnlockedParticle;
    MapNodeData m_MapNodeData;

private:
    // The unlock animation's parts: a secret node's fade-in; a hidden node's
    // fade-in before the rest (the step to chain from); the key blocks of a
    // level, one or two, fading in and breaking.
    void AnimateSecretUnlock();
    std::shared_ptr<TZ2::Modifier> UnlockStart(const std::shared_ptr<TZ2::ModifierGroup>& group);
    void BreakKeyBlocks(const std::shared_ptr<TZ2::Modifier>& start, bool two);
    TZ2::Sprite* AddSprite(const char* image, float x, float y, bool centre, bool visible);
    TZ2::ParticleEffect* AddEffect(const char* library, float x, float y);
    void SetIconImage(const char* image);
};
