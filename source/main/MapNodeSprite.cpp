/*
 * Shows one node of a land map as a button with its icon, title, captions, markers and effects.
 * SetMapNodeData comes first: it fills the record, and the node's type then decides which effects
 * are created and where they hang in the tree. SetNodeState afterwards brings the picture,
 * effects, tint and visibility in line with the locked, unlocked or completed state. AnimateUnlock
 * plays a sequence that suits the node and ends in SetNodeState, so a node opens the same way with
 * or without animation. The parent scene has to be set before the data if a boss is to get the
 * land's own artwork.
 */
#include "main/MapNodeSprite.h"

#include <cstdio>
#include <functional>
#include <iterator>
#include <set>

#include "framework/Application.h"
#include "framework/Scene.h"
#include "input/MouseMessageData.h"
#include "math/Color.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "main/MapFile.h"
#include "main/iMapHost.h"
#include "sound/Sound.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/Identity.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const SECTION = "scenelandmap";

const char* const ICON_LOCKED = "MAPNODES_DEFAULT_STATE";
const char* const ICON_UNLOCKED = "MAPNODES_UNLOCKED_STATE";
const char* const ICON_COMPLETED = "MAPNODES_COMPLETED_STATE";
// The other pictures a node may show, of the same section.
const char* const CHECK_MARK = "MAPNODES_CHECKMARK";
const char* const KEY_BLOCK = "KEYBLOCK_ANIM";
const char* const BIG_POW_1 = "1BIGPOW_ANIM";
const char* const BIG_POW_2 = "2BIGPOW_ANIM";
const char* const TITLE_PLATE = "MAPNODE_TITLE";
const char* const CAPTION_PLAY = "CLICK_TO_PLAY";
const char* const CAPTION_REPLAY = "CLICK_TO_REPLAY";
const char* const CAPTION_ENTER = "CLICK_TO_ENTER";
const char* const ARCADE_COIN = "ARCADE_COIN_SPIN";

// The effects of the same section.
const char* const EFFECT_KEY_INTRO = "PARTICLE_KEY_INTRO";
const char* const EFFECT_SECONDARY_SPIN = "PARTICLE_SECONDARY_OBJECTIVE_SPIN";
const char* const EFFECT_SECONDARY_GIFTBOX = "PARTICLE_SECONDARY_OBJECTIVE_GIFTBOX";
const char* const EFFECT_EXPLOSION = "PARTICLE_MAPNODESPRITE_EXPLOSION";
const char* const EFFECT_UNLOCKED_CHALLENGE = "PARTICLE_UNLOCKED_CHALLENGE";
const char* const EFFECT_UNLOCKED_BOSS = "PARTICLE_BOSSUNLOCK";
const char* const EFFECT_UNLOCKED_SHOP = "PARTICLE_UNLOCKEDSHOP";
const char* const EFFECT_UNLOCKED_CASINO = "PARTICLE_UNLOCKEDARCADE";
const char* const EFFECT_UNLOCKED_SHOP_INTRO = "PARTICLE_UNLOCKEDSHOPINTRO";
const char* const EFFECT_UNLOCKED_CASINO_INTRO = "PARTICLE_UNLOCKEDARCADEINTRO";

const uint32_t DARK = 0xff606060u;
const uint32_t UNTINTED = 0xffffffffu;
const int DARKEN_MS = 2000;
const int TITLE_FADE_MS = 200;
const int CHECK_IN_MS = 500;
const int CHECK_OUT_MS = 300;
const int COIN_FRAME_MS = 40;
// Secret nodes carry their plate and captions a little higher.
const float SECRET_TITLE_Y = -20.0f;

// Each of these names is the same for every node, except that FadeOutCheckMarkGroup adds the
// node's identity to GROUP_CHECK_OUT.
const char* const GROUP_DARKEN = "DARKEN_NODE";
const char* const GROUP_COIN = "MapNodeSprite-ArcadeCoinSpin";
const char* const GROUP_TITLE_IN = "MapNodeSprite::ShowMapNodeTitle(true)";
const char* const GROUP_TITLE_OUT = "MapNodeSprite::ShowMapNodeTitle(false)";
const char* const GROUP_CAPTION_IN = "MapNodeSprite::ShowClickToPlay(true)";
const char* const GROUP_CAPTION_OUT = "MapNodeSprite::ShowClickToPlay(false)";
const char* const GROUP_CHECK_IN = "MapNodeSprite::FadeInCompletedCheckMark";
const char* const GROUP_CHECK_OUT = "MapNodeSprite::FadeOutCompletedCheckMark";
const char* const GROUP_UNLOCK = "ShowUnlockAnimation";
const char* const GROUP_UNLOCK_SECRET = "ShowUnlockAnimationNoImage";

const char* const SOUND_MAPNODE_UNLOCK = "SOUND_MAPNODE_UNLOCK";
const char* const SOUND_HIDDEN_UNLOCK = "SOUND_HIDDEN_UNLOCK";
const char* const SOUND_CASINO_SHOP_UNLOCK = "SOUND_CASINO_SHOP_UNLOCK";

// The unlock animation's timings, in ms.
const int SECRET_FADE_MS = 1000;
const int HIDDEN_FADE_MS = 1200;
const int KEY_FADE_IN_MS = 1000;
const int KEY_HOLD_MS = 200;
const int UNLOCK_FRAME_MS = 40;
const int KEY_FADE_OUT_MS = 100;
const int BURST_WAIT_MS = 120;

// Where the boss's unlocked effect stands beside the boss figure, per land.
const float BOSS_EFFECT_X[] = {2613, 1888, 1919, 611, 893, 175, 89, 1765};
// Read with the same index as BOSS_EFFECT_X. BossEffectLocation checks the land against the size
// of the X table alone, so both tables must keep the same length.
const float BOSS_EFFECT_Y[] = {395, 259, 489, 151, 945, 1017, 169, 136};

// Gives null without a resource manager or with an empty section, so callers have to cope with a
// missing picture.
std::shared_ptr<Image> FindImage(const std::string& name, const std::string& section)
{
    ResourceManager* resources = Resources();
    return resources && !section.empty() ? resources->GetImage(name, section) : nullptr;
}

// The boss's plate and captions, one picture of three frames in the land's own section.
std::string BossTitle(int land) { return "BOSSTITLE" + std::to_string(land); }

// Fades one sprite as part of a set that shares the chain. The first sprite that exists opens the
// group and becomes the chain, and later ones join with Also, so that all fade together. A null
// sprite leaves the chain as it was, so the next one can still open the group.
void Tint(Sprite* sprite, uint32_t colour, std::shared_ptr<Modifier>& chain)
{
    if (!sprite)
        return;
    std::shared_ptr<Modifier> fade = Animate::Colors(sprite, Color(colour), DARKEN_MS, false);
    if (chain)
        chain->Also(fade);
    else if (std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_DARKEN))
        chain = group->Then(fade);
}

// The unlock groups are shared by every node of the scene: a second unlock
// joins the live group, so finishing the group by name completes them all.
std::shared_ptr<ModifierGroup> UnlockGroup(const char* name)
{
    const std::shared_ptr<ModifierGroup>& scene = Animate::Animation();
    if (!scene)
        return nullptr;
    if (std::shared_ptr<ModifierGroup> live = scene->FindGroup(name))
        return live;
    return scene->ThenGroup(name);
}

void ShowAndPlay(ParticleEffect* effect)
{
    if (!effect)
        return;
    effect->SetVisible(true);
    effect->Play();
}

// Null is allowed, as in ShowAndPlay: start and empty nodes have no unlocked effect, yet their
// state changes come through here too.
void HideAndStop(ParticleEffect* effect)
{
    if (!effect)
        return;
    effect->SetVisible(false);
    effect->Stop();
}
} // namespace

// Builds the parts that do not depend on the node's type; the arcade coin and the unlocked effects
// follow once SetMapNodeData has filled the record. The node starts locked and disabled.
MapNodeSprite::MapNodeSprite()
    : Button(0.0f, 0.0f, nullptr, nullptr), m_NodeState(NODE_LOCKED), m_ShowingTitle(false), m_ParentScene(nullptr)
{
    SetState(BUTTON_DISABLED, true);
    m_NodeIcon = AddSprite(ICON_LOCKED, 0, 0, true, true);
    m_CheckMark = AddSprite(CHECK_MARK, 0, 0, true, false);
    // The second key block stands 40 units from the first in y (-9 and -49), and the two key intro
    // effects keep the same distance (37 and -3), so the pairs have to be moved together.
    m_KeyBlock1 = AddSprite(KEY_BLOCK, -115, -9, false, false);
    m_KeyBlock2 = AddSprite(KEY_BLOCK, -118, -49, false, false);
    m_KeyIntroParticle1 = AddEffect(EFFECT_KEY_INTRO, -66, 37);
    m_KeyIntroParticle2 = AddEffect(EFFECT_KEY_INTRO, -72, -3);
    m_BigPow1 = AddSprite(BIG_POW_1, -91, -83, false, false);
    m_BigPow2 = AddSprite(BIG_POW_2, -97, -135, false, false);
    m_TitlePlate = AddSprite(TITLE_PLATE, 0, 0, true, false);
    m_ClickToPlay = AddSprite(CAPTION_PLAY, 0, 0, true, false);
    m_ClickToReplay = AddSprite(CAPTION_REPLAY, 0, 0, true, false);
    m_ClickToEnter = AddSprite(CAPTION_ENTER, 0, 0, true, false);
    m_SecondaryObjectiveSpin = AddEffect(EFFECT_SECONDARY_SPIN, 40, -71);
    // Both markers stay hidden until SetNodeSecondaryState picks the one that fits the node.
    m_SecondaryObjectiveSpin->SetVisible(false);
    m_SecondaryObjectiveGiftBox = AddEffect(EFFECT_SECONDARY_GIFTBOX, 40, -71);
    m_SecondaryObjectiveGiftBox->SetVisible(false);
    m_ExplosionParticle = AddEffect(EFFECT_EXPLOSION, 0, 0);
    SetShape(Rectangle_t<float>(0.0f, -15.0f, 130.0f, 130.0f));
}

// Lets go of the parts while the node itself still stands, before the Button base is destroyed.
// Some of them may hang elsewhere in the tree by then, such as a boss's plate beside its anchor.
MapNodeSprite::~MapNodeSprite()
{
    m_MapNodeData.m_Title = UTF8String();
    m_UnlockedParticle = nullptr;
    m_UnlockedIntroParticle = nullptr;
    m_ExplosionParticle = nullptr;
    m_KeyIntroParticle2 = nullptr;
    m_KeyIntroParticle1 = nullptr;
    m_SecondaryObjectiveGiftBox = nullptr;
    m_SecondaryObjectiveSpin = nullptr;
    m_CheckMark = nullptr;
    m_ArcadeCoin = nullptr;
    m_TitlePlate = nullptr;
    m_ClickToEnter = nullptr;
    m_ClickToReplay = nullptr;
    m_ClickToPlay = nullptr;
    m_BigPow2 = nullptr;
    m_BigPow1 = nullptr;
    m_KeyBlock2 = nullptr;
    m_KeyBlock1 = nullptr;
    m_NodeIcon = nullptr;
}

// Makes a child sprite even when its picture is not found. The members that the constructor fills
// from here are therefore never null at first, and later methods use the plate and the captions
// without a test.
Sprite* MapNodeSprite::AddSprite(const char* image, float x, float y, bool centre, bool visible)
{
    auto* sprite = new Sprite(0.0f, 0.0f, FindImage(image, SECTION));
    AddChild(sprite);
    if (centre)
        sprite->SetAnchorPoint(ANCHOR_CENTER);
    sprite->SetLocation(x, y);
    sprite->SetVisible(visible);
    return sprite;
}

ParticleEffect* MapNodeSprite::AddEffect(const char* library, float x, float y)
{
    ResourceManager* resources = Resources();
    auto* effect = new ParticleEffect(resources ? resources->GetParticleLibrary(library, SECTION) : nullptr);
    // The node keeps its effects and plays them when needed, so a finished one must stay in the
    // tree.
    effect->m_RemoveWhenFinished = false;
    AddChild(effect);
    effect->SetLocation(x, y);
    return effect;
}

// Lists the name and section of each picture and effect this class looks up. A new constant that
// is fetched from the section has to be added here as well.
std::vector<std::pair<std::string, std::string>> MapNodeSprite::FetchedResources(int land,
                                                                                 const std::string& landSection)
{
    std::vector<std::pair<std::string, std::string>> found;
    for (const char* name : {ICON_LOCKED,
                             ICON_UNLOCKED,
                             ICON_COMPLETED,
                             CHECK_MARK,
                             KEY_BLOCK,
                             BIG_POW_1,
                             BIG_POW_2,
                             TITLE_PLATE,
                             CAPTION_PLAY,
                             CAPTION_REPLAY,
                             CAPTION_ENTER,
                             ARCADE_COIN,
                             EFFECT_KEY_INTRO,
                             EFFECT_SECONDARY_SPIN,
                             EFFECT_SECONDARY_GIFTBOX,
                             EFFECT_EXPLOSION,
                             EFFECT_UNLOCKED_CHALLENGE,
                             EFFECT_UNLOCKED_BOSS,
                             EFFECT_UNLOCKED_SHOP,
                             EFFECT_UNLOCKED_CASINO,
                             EFFECT_UNLOCKED_SHOP_INTRO,
                             EFFECT_UNLOCKED_CASINO_INTRO})
        found.emplace_back(name, SECTION);
    // An empty section is left out because FindImage would not look there either.
    if (!landSection.empty())
        found.emplace_back(BossTitle(land), landSection);
    return found;
}

void MapNodeSprite::SetIconImage(const char* image)
{
    if (m_NodeIcon)
        m_NodeIcon->SetImage(FindImage(image, SECTION));
}

// ---- Node data ----

void MapNodeSprite::SetMapNodeData(const std::vector<UTF8String>& tokens)
{
    MapFile::Fill(tokens, m_MapNodeData);
    if (m_MapNodeData.m_Secret != 0)
    {
        // Done before the boss step, which gives the same three sprites the anchor's position when
        // there is one.
        for (Sprite* sprite : {m_TitlePlate.get(), m_ClickToPlay.get(), m_ClickToReplay.get()})
            sprite->SetLocation(0.0f, SECRET_TITLE_Y);
    }
    if (IsBoss() && m_ParentScene)
    {
        // The boss's plate and captions are the land's own artwork, beside the boss.
        const std::string name = BossTitle(m_ParentScene->GetMapNumber());
        std::shared_ptr<Image> title = FindImage(name, m_ParentScene->GetLandSection());
        GameNode* anchor = m_ParentScene->GetMapScene()->GetChild("bosstitle", true);
        // The plate takes frame 0, the play caption frame 1 and the replay caption frame 2.
        // Without the picture each gets -1.
        int frame = 0;
        for (Sprite* sprite : {m_TitlePlate.get(), m_ClickToPlay.get(), m_ClickToReplay.get()})
        {
            sprite->SetImage(title);
            sprite->SetCurrentFrame(title ? frame : -1);
            ++frame;
            // The sprites move to the anchor's own parent, which is why its coordinates can be
            // used as they are. With no anchor in the tree they stay children of the node.
            if (anchor && anchor->GetParent())
            {
                GameTree::LinkNodeAfter(anchor, sprite);
                sprite->SetAnchorPoint(ANCHOR_TOP_LEFT);
                sprite->SetLocation(anchor->GetX(), anchor->GetY());
            }
        }
    }
    // Comes last because it reads the filled record.
    InterpretMapNodeData();
}

// Applies the record to the sprites. It is meant to run once for a node, since SetAmbientAnimation
// and SetUnlockedParticle create new children on each call.
void MapNodeSprite::InterpretMapNodeData()
{
    SetLocation(static_cast<float>(m_MapNodeData.m_X), static_cast<float>(m_MapNodeData.m_Y));
    if (IsBoss() || IsStart())
        m_NodeIcon->SetVisible(false);
    else if (GetType() >= 0)
    {
        // One frame per node type, in the icon as in the title plate. The type -1 of an unfilled
        // record leaves both frames alone.
        m_NodeIcon->SetCurrentFrame(GetType());
        m_TitlePlate->SetCurrentFrame(GetType());
    }
    // Must run before SetUnlockedParticle, which places a casino's effect relative to the coin
    // made here.
    SetAmbientAnimation();
    SetUnlockedParticle();
    // For a secret node Fill has already put 9 here, so its gift box shows whatever the file gives
    // as bonus goal.
    SetNodeSecondaryState(m_MapNodeData.m_SecondaryObjectiveType);
    // Hidden and secret nodes stay out of sight until SetNodeState opens them.
    SetVisible(m_MapNodeData.m_Hidden == 0 && m_MapNodeData.m_Secret == 0);
    DarkenNode(true, false);
}

void MapNodeSprite::SetAdjacencyList(TZVector<UTF8String> tokens)
{
    // Token 0 is skipped, so "5 4 6" adds 4 and 6. Unlike MapFile::Neighbours, this checks no
    // range, and a second call appends to the list.
    for (int i = 1; i < static_cast<int>(tokens.size()); ++i)
        m_vAdjacencyList.push_back(MapFile::ReadNumber(tokens[i]));
}

// ---- State ----

void MapNodeSprite::SetNodeState(int state)
{
    // Every way of opening a node ends here. A number that is none of the three known states is
    // stored, but changes neither the button nor the effects.
    m_NodeState = state;
    if (state == NODE_UNLOCKED || state == NODE_COMPLETED)
    {
        SetState(BUTTON_DISABLED, false);
        SetIconImage(state == NODE_UNLOCKED ? ICON_UNLOCKED : ICON_COMPLETED);
        if (state == NODE_UNLOCKED)
            ShowUnlockedParticle();
        else
        {
            // The mark is for challenges alone; a completed shop or casino keeps its unlocked
            // effect instead, see ShowCompletedParticle.
            if (IsChallenge())
                m_CheckMark->SetVisible(true);
            ShowCompletedParticle();
        }
        DarkenNode(false, false);
        StartAmbientAnimation();
        if (m_ParentScene)
            m_ParentScene->CheckToShowPocket(this);
    }
    else if (state == NODE_LOCKED)
    {
        SetState(BUTTON_DISABLED, true);
        SetIconImage(ICON_LOCKED);
        ShowLockedParticle();
        DarkenNode(true, false);
    }

    // Chosen again after the state's picture was set, because the frame picks the node type within
    // that picture.
    m_NodeIcon->SetCurrentFrame(GetType());
    if (IsBoss())
    {
        // The boss figure stands in for the icon.
        m_NodeIcon->SetVisible(false);
        // A boss is shown in every state, even locked, and its hidden and secret flags are not
        // looked at.
        SetVisible(true);
    }
    else if (m_MapNodeData.m_Hidden != 0)
    {
        // While locked, the node keeps the invisibility that InterpretMapNodeData gave it.
        if (state != NODE_LOCKED)
            SetVisible(true);
    }
    else if (m_MapNodeData.m_Secret != 0 && state != NODE_LOCKED)
    {
        // A secret node never shows an icon, even when open. The scene is told true for a node
        // that is unlocked and false for one already completed. A node both hidden and secret
        // takes the branch above and does not report to the scene.
        m_NodeIcon->SetVisible(false);
        SetVisible(true);
        if (m_ParentScene)
            m_ParentScene->ShowSecretUnlocked(state == NODE_UNLOCKED);
    }
}

void MapNodeSprite::SetNodeSecondaryState(int value)
{
    // A node uses one marker of the two: the gift box if it is secret, the spinning one otherwise.
    // A value of 0 or below hides it, which covers both "none" and the default of -1.
    ParticleEffect* marker =
        m_MapNodeData.m_Secret != 0 ? m_SecondaryObjectiveGiftBox.get() : m_SecondaryObjectiveSpin.get();
    if (value > 0)
        ShowAndPlay(marker);
    else
        HideAndStop(marker);
}

// ---- Effects ----

void MapNodeSprite::SetAmbientAnimation()
{
    // Only a casino has a coin, so m_ArcadeCoin stays null for the other types and its users test
    // for that.
    if (GetType() != NODE_CASINO)
        return;
    m_ArcadeCoin = new Sprite(0.0f, 0.0f, FindImage(ARCADE_COIN, SECTION));
    m_ArcadeCoin->SetAnchorPoint(ANCHOR_CENTER);
    AddChild(m_ArcadeCoin.get());
    GameTree::LinkNodeAfter(m_NodeIcon.get(), m_ArcadeCoin.get());
    m_ArcadeCoin->SetLocation(0.0f, -33.0f);
    m_ArcadeCoin->SetVisible(true);
    m_ArcadeCoin->SetCurrentFrame(0);
}

void MapNodeSprite::StartAmbientAnimation()
{
    if (GetType() != NODE_CASINO || !m_ArcadeCoin)
        return;
    // SetNodeState calls this on unlocking and again on completion; stopping the old group first
    // keeps two loops from driving the same coin.
    Animate::Stop(GROUP_COIN);
    std::shared_ptr<ModifierGroup> group;
    // The map scene's own group is preferred; the current animation group serves when there is no
    // parent scene or the map has no group.
    if (m_ParentScene && m_ParentScene->GetMapScene()->AnimationGroup())
        group = m_ParentScene->GetMapScene()->AnimationGroup()->ThenGroup(GROUP_COIN);
    else
        group = Animate::Animation(GROUP_COIN);
    if (group)
        group->Then(Animate::Frame(m_ArcadeCoin.get(), COIN_FRAME_MS, -1, FRAME_FORWARD, ANIMATION_LOOP));
}

// Creates the effects that go with the node's type, hidden until a state change shows them. Start
// and empty nodes get none, so both members stay null for them.
void MapNodeSprite::SetUnlockedParticle()
{
    ResourceManager* resources = Resources();
    auto make = [&](const char* library) {
        auto* effect = new ParticleEffect(resources ? resources->GetParticleLibrary(library, SECTION) : nullptr);
        effect->m_RemoveWhenFinished = false;
        effect->SetVisible(false);
        AddChild(effect);
        return effect;
    };
    const int type = GetType();
    if (IsChallenge())
    {
        m_UnlockedParticle = make(EFFECT_UNLOCKED_CHALLENGE);
        // Linked before the icon in the child order, so that the icon is drawn over the effect.
        GameTree::LinkNodeBefore(m_NodeIcon.get(), m_UnlockedParticle.get());
        m_UnlockedParticle->SetLocation(-4.0f, -23.0f);
    }
    else if (type == NODE_BOSS)
    {
        m_UnlockedParticle = make(EFFECT_UNLOCKED_BOSS);
        GameNode* boss = m_ParentScene ? m_ParentScene->GetMapScene()->GetChild("Boss_Idle", true) : nullptr;
        // The effect moves in beside the boss figure, under the same parent, and is then placed
        // from the land table. Without a figure in the tree it stays a child of the node.
        if (boss && boss->GetParent())
            GameTree::LinkNodeBefore(boss, m_UnlockedParticle.get());
        Point_t<float> beside;
        if (BossEffectLocation(m_ParentScene ? m_ParentScene->GetMapNumber() : 0, beside))
            m_UnlockedParticle->SetLocation(beside.x, beside.y);
    }
    else if (IsShopOrCasino())
    {
        const bool shop = type == NODE_SHOP;
        m_UnlockedParticle = make(shop ? EFFECT_UNLOCKED_SHOP : EFFECT_UNLOCKED_CASINO);
        // A shop's effect goes before the icon. A casino's goes before the coin, which itself
        // follows the icon, so it ends up between the two.
        GameNode* behind = shop ? static_cast<GameNode*>(m_NodeIcon.get()) : m_ArcadeCoin.get();
        if (behind)
            GameTree::LinkNodeBefore(behind, m_UnlockedParticle.get());
        m_UnlockedParticle->SetLocation(0.0f, 0.0f);
        m_UnlockedIntroParticle = make(shop ? EFFECT_UNLOCKED_SHOP_INTRO : EFFECT_UNLOCKED_CASINO_INTRO);
        GameTree::LinkNodeAfter(m_NodeIcon.get(), m_UnlockedIntroParticle.get());
        m_UnlockedIntroParticle->SetLocation(0.0f, 0.0f);
    }
}

bool MapNodeSprite::BossEffectLocation(int land, Point_t<float>& location)
{
    // Lands count from 1: land 3 reads index 2 and gives (1919, 489). Land 0, which the caller
    // passes without a parent scene, and land 9 give false and leave location untouched.
    if (land < 1 || land > static_cast<int>(std::size(BOSS_EFFECT_X)))
        return false;
    location = Point_t<float>(BOSS_EFFECT_X[land - 1], BOSS_EFFECT_Y[land - 1]);
    return true;
}

void MapNodeSprite::ShowUnlockedParticle()
{
    // A secret node is left without this effect when it opens, just as it is left without an icon.
    if (m_UnlockedParticle && m_MapNodeData.m_Secret == 0)
        ShowAndPlay(m_UnlockedParticle.get());
}

void MapNodeSprite::ShowCompletedParticle()
{
    if (!m_UnlockedParticle)
        return;
    // Shops and casinos stay open for visits, so their effect goes on. The visibility test avoids
    // restarting one that is already playing.
    if (IsShopOrCasino())
    {
        if (!m_UnlockedParticle->IsVisible())
            ShowAndPlay(m_UnlockedParticle.get());
    }
    else
        HideAndStop(m_UnlockedParticle.get());
}

void MapNodeSprite::ShowLockedParticle() { HideAndStop(m_UnlockedParticle.get()); }

void MapNodeSprite::DarkenNode(bool darken, bool animate)
{
    // A boss has no icon of its own on show, so the scene tints its figure.
    if (IsBoss())
    {
        if (m_ParentScene)
            m_ParentScene->DarkenBoss(darken, animate);
        return;
    }
    const uint32_t colour = darken ? DARK : UNTINTED;
    Sprite* tinted[] = {m_NodeIcon.get(), m_SecondaryObjectiveSpin.get(), m_SecondaryObjectiveGiftBox.get(),
                        m_ArcadeCoin.get()};
    if (animate)
    {
        // Handed from one Tint call to the next, so that the sprites fade side by side in one
        // group.
        std::shared_ptr<Modifier> chain;
        for (Sprite* sprite : tinted)
            Tint(sprite, colour, chain);
        return;
    }
    for (Sprite* sprite : tinted)
        if (sprite)
            sprite->SetColor32(colour);
}

// ---- Input ----

bool MapNodeSprite::IsInside(float x, float y) { return Sprite::IsInside(x, y); }

std::string MapNodeSprite::ToString() const { return Sprite::ToString() + "state=" + std::to_string(m_NodeState); }

void MapNodeSprite::UpdateVisualState()
{
    // A disabled node makes no claim on the cursor, even while the mouse is over it.
    const bool used = !HasState(BUTTON_DISABLED) && (HasState(BUTTON_HOVER) || HasState(BUTTON_PRESSED));
    m_CursorCounter.SetUsed(used);
}

// Reports a click to the nearest map host up the tree. The node's state is not asked, so a locked
// node reports its click too. The result is false on every path, even after a report.
bool MapNodeSprite::OnMouseLeftDown(const MouseMessageData& data)
{
    if (!IsInside(data.x, data.y))
        return false;
    // The land map is the nearest land map up the tree: the scene's
    // description puts its own nodes between the scene and the map.
    iMapHost* scene = nullptr;
    for (GameNode* up = GetParent(); up && !scene; up = up->GetParent())
        scene = dynamic_cast<iMapHost*>(up);
    if (!scene)
        return false;
    // Over the boss figure the click region reports the press as it is let
    // go; reporting it here as well would take one click twice.
    Button* region = IsBoss() ? scene->GetBossClickRegion() : nullptr;
    if (!(region && region->IsEnabled() && region->IsVisible() && region->IsInside(data.x, data.y)))
        scene->OnNodeClicked(this);
    return false;
}

bool MapNodeSprite::OnMouseMoved(const MouseMessageData& data)
{
    if (!IsBoss())
    {
        // Fades start only when the mouse crosses the edge, not on each move. If a visible caption
        // blocks the title, m_ShowingTitle stays false and the next move inside tries again.
        const bool inside = IsInside(data.x, data.y);
        if (m_ShowingTitle && !inside)
            ShowMapNodeTitle(false);
        else if (!m_ShowingTitle && inside)
            ShowMapNodeTitle(true);
    }
    return Button::OnMouseMoved(data);
}

// ---- Title, captions, check mark ----

void MapNodeSprite::ShowMapNodeTitle(bool show)
{
    if (IsStart())
        return;
    if (show)
    {
        // The title and the captions share one place, so the title gives way while any caption
        // shows.
        if (m_ClickToPlay->IsVisible() || m_ClickToReplay->IsVisible() || m_ClickToEnter->IsVisible())
            return;
        m_ShowingTitle = true;
        if (std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_TITLE_IN))
            group->Then(Animate::Visible(m_TitlePlate.get(), true))
                ->Then(Animate::Alpha(m_TitlePlate.get(), 0.0f, 1.0f, TITLE_FADE_MS));
        return;
    }
    m_ShowingTitle = false;
    if (std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_TITLE_OUT))
        group->Then(Animate::Alpha(m_TitlePlate.get(), 1.0f, 0.0f, TITLE_FADE_MS))
            ->Then(Animate::Visible(m_TitlePlate.get(), false));
}

void MapNodeSprite::ShowClickToPlay(bool show)
{
    // The caption follows the state at the time of the call: replay for a completed node, play for
    // any other. A show and its matching hide must therefore see the same state to reach the same
    // sprite.
    Sprite* caption = nullptr;
    if (IsShopOrCasino())
        caption = m_ClickToEnter.get();
    else if (IsStart())
        return;
    else
        caption = m_NodeState == NODE_COMPLETED ? m_ClickToReplay.get() : m_ClickToPlay.get();
    if (show)
    {
        // Clears the title from the place that the caption is about to take.
        ShowMapNodeTitle(false);
        if (std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_CAPTION_IN))
            group->Then(Animate::Visible(caption, true))->Then(Animate::Alpha(caption, 0.0f, 1.0f, TITLE_FADE_MS));
        return;
    }
    if (std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_CAPTION_OUT))
        group->Then(Animate::Alpha(caption, 1.0f, 0.0f, TITLE_FADE_MS))->Then(Animate::Visible(caption, false));
}

void MapNodeSprite::FadeInCompletedCheckMark()
{
    if (m_NodeState != NODE_COMPLETED || !IsChallenge())
        return;
    // Only a hidden mark starts from 0. One caught halfway through a fade keeps its alpha, and the
    // fade below goes on from there without a jump.
    if (!m_CheckMark->IsVisible())
        m_CheckMark->SetAlpha(0.0f);
    m_CheckMark->SetVisible(true);
    if (std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_CHECK_IN))
        group->Then(Animate::Alpha(m_CheckMark.get(), m_CheckMark->GetColor().a, 1.0f, CHECK_IN_MS));
}

// With the identity in the name each node has a group of its own, which can be found or stopped
// without touching the fades of other nodes.
std::string MapNodeSprite::FadeOutCheckMarkGroup() const { return GROUP_CHECK_OUT + IdentityOf(this); }

void MapNodeSprite::FadeOutCompletedCheckMark()
{
    if (m_NodeState != NODE_COMPLETED || !IsChallenge())
        return;
    // Starts from the mark's present alpha, so a fade-in that was cut short does not flash to full
    // first. The mark is hidden only once the fade is over.
    if (std::shared_ptr<ModifierGroup> group = Animate::Animation(FadeOutCheckMarkGroup()))
        group->Then(Animate::Alpha(m_CheckMark.get(), m_CheckMark->GetColor().a, 0.0f, CHECK_OUT_MS))
            ->Then(Animate::Visible(m_CheckMark.get(), false));
}

// ---- Unlock animation ----

void MapNodeSprite::PlayKeyIntroParticle()
{
    if (m_KeyIntroParticle1)
        m_KeyIntroParticle1->Play();
    // A double challenge (and anything that is not a single one) shows two blocks.
    if (!IsSingleChallenge() && m_KeyIntroParticle2)
        m_KeyIntroParticle2->Play();
}

void MapNodeSprite::PlayBlockExplodeParticle()
{
    if (m_ExplosionParticle)
        m_ExplosionParticle->Play();
}

void MapNodeSprite::PlayShowUnlockedIntroParticle() { ShowAndPlay(m_UnlockedIntroParticle.get()); }

void MapNodeSprite::PlaySoundEffect(std::string name)
{
    // Said once a name: every node of every land would say it again.
    static std::set<std::string> reported;
    // Without a resource manager nothing is reported or remembered, so a later failure under the
    // same name is still told once.
    const bool say = Resources() && !reported.count(name);
    if (!PlaySoundOnce(name, SECTION, say ? "map node" : "", "the unlock is silent") && say)
        reported.insert(name);
}

// Picks the unlock sequence. The order of the tests matters: a boss opens at once, and a secret
// node takes its own plain fade whatever its type, before the type is looked at. Each path ends in
// SetNodeState with NODE_UNLOCKED.
void MapNodeSprite::AnimateUnlock()
{
    if (IsBoss())
    {
        SetNodeState(NODE_UNLOCKED);
        return;
    }
    if (m_MapNodeData.m_Secret != 0)
    {
        AnimateSecretUnlock();
        return;
    }
    std::shared_ptr<ModifierGroup> group = UnlockGroup(GROUP_UNLOCK);
    if (!group)
    {
        // No scene to run in: open at once rather than stay locked.
        SetNodeState(NODE_UNLOCKED);
        return;
    }
    // For a hidden node this is the end of its fade-in, otherwise the group itself; the steps
    // below hang on either in the same way.
    const std::shared_ptr<Modifier> start = UnlockStart(group);
    if (IsSingleChallenge() || IsDoubleChallenge())
        BreakKeyBlocks(start, IsDoubleChallenge());
    else if (IsShopOrCasino())
        start->Then(Animate::Call(this, &MapNodeSprite::PlayShowUnlockedIntroParticle))
            ->Then(Animate::Call(this, &MapNodeSprite::PlaySoundEffect, std::string(SOUND_CASINO_SHOP_UNLOCK)))
            ->Then(Animate::Call(this, &MapNodeSprite::SetNodeState, NODE_UNLOCKED));
    else
        // An empty node (or a type the table lacks) has no blocks to break,
        // but the profile already holds it unlocked: it opens as its group starts.
        start->Then(Animate::Call(this, &MapNodeSprite::SetNodeState, NODE_UNLOCKED));
}

void MapNodeSprite::AnimateSecretUnlock()
{
    // The whole node fades in without an icon. It opens after the 1000 ms fade, with the sound
    // beside the state change, and without a scene it opens at once.
    m_NodeIcon->SetVisible(false);
    std::shared_ptr<ModifierGroup> group = UnlockGroup(GROUP_UNLOCK_SECRET);
    if (!group)
    {
        SetNodeState(NODE_UNLOCKED);
        return;
    }
    group->Then(Animate::Visible(this, true))
        ->Then(Animate::Alpha(this, 0.0f, 1.0f, SECRET_FADE_MS))
        ->Then(Animate::Call(this, &MapNodeSprite::SetNodeState, NODE_UNLOCKED))
        ->Also(Animate::Call(this, &MapNodeSprite::PlaySoundEffect, std::string(SOUND_HIDDEN_UNLOCK)));
}

// Returns the modifier that the rest of the unlock sequence is chained to. A hidden node's key
// blocks or intro effect thus wait for the 1200 ms fade.
std::shared_ptr<Modifier> MapNodeSprite::UnlockStart(const std::shared_ptr<ModifierGroup>& group)
{
    if (m_MapNodeData.m_Hidden == 0)
        return group;
    // A hidden node fades in first.
    m_NodeIcon->SetVisible(true);
    // Set at once, not in the chain, so that the node does not appear at full strength when it is
    // made visible.
    SetAlpha(0.0f);
    return group->Then(Animate::Visible(this, true))->Then(Animate::Alpha(this, 0.0f, 1.0f, HIDDEN_FADE_MS));
}

// Plays the breaking of one or two key blocks and then opens the node. The blocks fade in for 1000
// ms and hold for 200, so their frames start 1200 ms after the start; for a hidden node its own
// fade-in adds another 1200.
void MapNodeSprite::BreakKeyBlocks(const std::shared_ptr<Modifier>& start, bool two)
{
    Sprite* first = m_KeyBlock1.get();
    Sprite* second = two ? m_KeyBlock2.get() : nullptr;
    Sprite* pow = two ? m_BigPow2.get() : m_BigPow1.get();
    // Put back to the first frame and made transparent before the chain begins, since the first
    // fade expects to start from 0.
    for (Sprite* block : {first, second})
        if (block)
        {
            block->SetCurrentFrame(0);
            block->SetAlpha(0.0f);
            block->SetVisible(true);
        }
    pow->SetCurrentFrame(0);
    // Each step of the first block, and the same beside it for the second.
    std::shared_ptr<Modifier> step =
        start->Then(Animate::Call(this, &MapNodeSprite::PlayKeyIntroParticle))
            ->Also(Animate::Call(this, &MapNodeSprite::PlaySoundEffect, std::string(SOUND_MAPNODE_UNLOCK)));
    // Adds the same step for both blocks and moves step on to the last one added. The next step
    // then hangs on the second block if there is one; as both run equally long, neither is cut
    // short.
    const auto both = [&](const std::function<std::shared_ptr<Modifier>(Sprite*)>& make) {
        step = step->Then(make(first));
        if (second)
            step = step->Also(make(second));
    };
    both([](Sprite* block) { return Animate::Alpha(block, 0.0f, 1.0f, KEY_FADE_IN_MS); });
    // Keeps the full blocks in view for a moment before they break.
    step = step->Then(Animate::Delay(KEY_HOLD_MS));
    both([](Sprite* block) { return Animate::Frame(block, UNLOCK_FRAME_MS, 1, FRAME_FORWARD, ANIMATION_LOOP); });
    both([](Sprite* block) { return Animate::Alpha(block, 1.0f, 0.0f, KEY_FADE_OUT_MS); });
    // The burst picture appears beside the blocks' fade-out. The opening of the node is chained
    // behind the 120 ms delay that runs along with the burst, so the new state arrives while the
    // burst still covers the change of icon.
    step->Also(Animate::Visible(pow, true))
        ->Then(Animate::Frame(pow, UNLOCK_FRAME_MS, 1, FRAME_FORWARD, ANIMATION_LOOP))
        ->Also(Animate::Call(this, &MapNodeSprite::PlayBlockExplodeParticle))
        ->Also(Animate::Delay(BURST_WAIT_MS))
        ->Then(Animate::Call(this, &MapNodeSprite::SetNodeState, NODE_UNLOCKED));
}
