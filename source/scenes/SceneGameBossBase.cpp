/*
 * Drives what the boss battles share: the attack timer, the boss's animations and sounds, the
 * music and the end of the battle. The timer only writes m_NextBossAnimationState; the request is
 * taken up when the running animation ends and OnBossAnimationDone starts the next. Pre-attack
 * leads to attack, whose start books the particle and the derived boss's DoBossAttack. The
 * player's current land selects the resource section for all of this. Derived bosses call
 * OnInitialize here before they place the particle, and build their boards with the helpers at the
 * end.
 */
#include "scenes/SceneGameBossBase.h"

#include "dialogs/DialogLevelComplete.h"
#include "framework/Application.h"
#include "main/BlockCover.h"
#include "main/BoardModel.h"
#include "main/GameBoardBase.h"
#include "main/QuarrixAI.h"
#include "main/QuarrixPlayer.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sound/SoundNode.h"
#include "sound/SoundStream.h"
#include "sprite/Dialog.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/GameConstants.h"
#include "utils/GameData.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
// The layout of a battle against the computer.
const float VERSUS_SCALE = 0.68f;
// Board places for a battle against the computer, both at the reduced scale.
const float VERSUS_PLAYER_X = 131.0f;
const float VERSUS_COMPUTER_X = 525.0f;
const float VERSUS_Y = 143.0f;
const float VERSUS_CURSOR_X = 700.0f;
const float VERSUS_CURSOR_Y = 300.0f;
const char* const VERSUS_CURSOR_PLACEHOLDER = "AI_CURSOR_Z_PLACEHOLDER";
// The place of a battle's one board.
const float SINGLE_X = 242.0f;
const float SINGLE_Y = 24.0f;

const char* const ZORDER_DEFINER = "BOSS_ZORDER_DEFINER";
const char* const ATTACK_PARTICLE = "PARTICLE_ATTACK_BOSS";
const char* const MUSIC_STREAM = "SOUND_BOSS_LOOP";
const char* const BACKGROUND_IMAGE = "GAMEPLAY_BACKGROUND_BOSS";
const char* const DIALOG_BOSS_INTRO = "DIALOG_BOSS_INTRO";
const char* const DIALOG_COMPLETE = "DIALOG_COMPLETE";
const char* const DIALOG_COMPLETE_B = "DIALOG_COMPLETE_B";
const char* const FIREWORKS_SECTION = "fireworks";
const char* const SOUND_ATTACK = "SOUND_BOSS_ATTACK";
const char* const SOUND_ANGRY = "SOUND_BOSS_ANGRY";
const char* const SOUND_HAPPY = "SOUND_BOSS_HAPPY";
// The sounds that CreateSoundNodeMap makes nodes for; a name left out here is not found by
// GetBossSoundNode and stays silent.
const char* const EMOTION_SOUNDS[] = {SOUND_ATTACK, SOUND_ANGRY, SOUND_HAPPY};
// The code with which TransitionBackToLandMap keeps the fireworks loaded.
const int BOSS_DEFEATED_CODE = 2;
const int HIDDEN_GOAL = 9;
// Beating the boss of land 7 still opens land 8; with land 8 open there is nothing further to
// unlock.
const int LAST_LAND_UNLOCKED_BY_BOSS = 7;

// The music: the playing tune fades out over 1 s while the boss's waits 0.6 s
// and rises to full volume in 0.1 s, looped.
const int MUSIC_FADE_OUT_MS = 1000;
const int MUSIC_FADE_IN_MS = 100;
const int MUSIC_DELAY_MS = 600;
const unsigned MUSIC_MODE_LOOPED = 306;

// The boss's sprites are linked before the z-order node in this order.
const int LINK_ORDER[] = {SceneGameBossBase::BOSS_PRE_ATTACK, SceneGameBossBase::BOSS_ATTACK,
                          SceneGameBossBase::BOSS_IDLE, SceneGameBossBase::BOSS_HAPPY, SceneGameBossBase::BOSS_ANGRY};

// The current player's land; -1 without a player (a scene built outside a
// game, as the data check does), which is no fault to report.
int CurrentLand()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    return player ? player->m_CurrentLand : -1;
}
} // namespace

// Names of the animation groups. Pausing and stopping find a group by its name, so each kind of
// work that must be halted separately has its own.
const char* const SceneGameBossBase::GROUP_ATTACK_TIMER = "BossAttack";
const char* const SceneGameBossBase::GROUP_MOON_ATTACK = "MoonAttack";
const char* const SceneGameBossBase::GROUP_ATTACK_SEQUENCE = "SceneGameBossBase::ShowParticleAndDoAttack";
const char* const SceneGameBossBase::GROUP_FADE_OUT = "SceneGameBossBase::FadeOutGameElements";
const char* const SceneGameBossBase::GROUP_LEVEL_COMPLETE_DONE = "SceneGameBossBase::OnLevelCompleteSequenceDone";
// This table and the next are indexed by the boss state, so their entries must stay in the order
// of the BOSS_ constants: idle, pre-attack, attack, happy, angry.
const char* const SceneGameBossBase::BOSS_SPRITE_NAMES[BOSS_STATE_COUNT] = {"Boss_Idle", "Boss_PreAttack",
                                                                            "Boss_Attack", "Boss_Happy", "Boss_Upset"};
const char* const SceneGameBossBase::BOSS_ANIMATION_NAMES[BOSS_STATE_COUNT] = {
    "BossIdleAnimation", "BossPreAttackAnimation", "BossAttackAnimation", "BossHappyAnimation", "BossAngryAnimation"};
// Indexed by land number less one: land 1 is the blockodile's section, land 5 the block widow's.
const char* const SceneGameBossBase::BOSS_SECTION_NAMES[LAND_COUNT] = {
    "scenegameblockodileboss", "scenegameblocktopusboss", "scenegamecityboss",  "scenegameabombinablesnowmanboss",
    "scenegameblockwidowboss", "scenegamemoonboss",       "scenegamewaterboss", "scenegamealienboss"};

SceneGameBossBase::SceneGameBossBase() : m_Random(&GlobalRandomSource::Instance())
{
    for (const char* name : BOSS_SECTION_NAMES)
        m_BossResourceSectionNames.push_back(UTF8String(name));
}

SceneGameBossBase::~SceneGameBossBase() = default;

// Replaces the source of the attack draws; null goes back to the global one. Only the pointer is
// kept, so the source must outlive its use by the scene.
void SceneGameBossBase::SetRandomSource(iRandomSource* source)
{
    m_Random = source ? source : &GlobalRandomSource::Instance();
}

// Turns the current land into its section name. Lands count from 1 and the list from 0, so land 3
// reads entry 2. A land outside the list gives an empty name, which callers take as having no
// resources; only a missing player, -1, goes unreported.
UTF8String SceneGameBossBase::GetResourceSectionName()
{
    const int land = CurrentLand();
    if (land < 1 || land > m_BossResourceSectionNames.size())
    {
        if (land != -1)
            Platform::OutputDebugStringFormat("Boss scene: the current land %d has no boss section\n", land);
        return UTF8String();
    }
    return m_BossResourceSectionNames[land - 1];
}

// The optional is always filled, but the string in it is empty when the land has no section.
std::optional<std::string> SceneGameBossBase::GetBossEffectSection() { return std::string(GetResourceSectionName()); }

// ---- Scene life ----

void SceneGameBossBase::OnInitialize()
{
    SceneGameBase::OnInitialize();
    GameNode* definer = FindChild(ZORDER_DEFINER);
    if (!definer)
        Platform::OutputDebugStringFormat("Boss scene \"%s\": the description has no child \"%s\"\n", GetName().c_str(),
                                          ZORDER_DEFINER);
    // Each sprite is linked directly before the definer, so a later one ends up nearer to it: the
    // children read pre-attack, attack, idle, happy, angry, definer. A missing sprite is reported
    // and its entry stays null, which the animation code allows for.
    for (int state : LINK_ORDER)
    {
        auto* sprite = ChildAs<Sprite>(this, BOSS_SPRITE_NAMES[state]);
        m_BossSprites[state] = sprite;
        if (!sprite)
            Platform::OutputDebugStringFormat("Boss scene \"%s\": the description has no sprite \"%s\"\n",
                                              GetName().c_str(), BOSS_SPRITE_NAMES[state]);
        else if (definer)
            GameTree::LinkNodeBefore(definer, sprite);
    }

    const std::string section = GetResourceSectionName();
    ResourceManager* resources = Resources();
    // A section without the particle leaves m_AttackParticle null; the methods that place and show
    // it check for that.
    if (resources && !section.empty() && resources->HasResource(ATTACK_PARTICLE, section))
        if (std::shared_ptr<ParticleLibrary> library = resources->GetParticleLibrary(ATTACK_PARTICLE, section))
        {
            m_AttackParticle = new ParticleEffect(library);
            // Played again at every attack.
            m_AttackParticle->m_RemoveWhenFinished = false;
            m_AttackParticle->SetName(ATTACK_PARTICLE);
            AddChild(m_AttackParticle.get());
            if (definer)
                GameTree::LinkNodeAfter(definer, m_AttackParticle.get());
        }
    // Needs the section name, as the particle does; StartNextBossAnimation looks its sounds up in
    // this map.
    CreateSoundNodeMap();
}

void SceneGameBossBase::OnShow()
{
    SceneGameBase::OnShow();
    // Starts the chain of animations: each one's last step starts the next, so the boss needs no
    // further push.
    ForceBossAnimation(BOSS_IDLE);
}

void SceneGameBossBase::OnActivate() { SceneGameBase::OnActivate(); }

void SceneGameBossBase::OnDeactivate()
{
    SceneGameBase::OnDeactivate();
    // The section is found again from the player's current land, so that land must still be this
    // boss's when the scene is deactivated.
    const std::string section = GetResourceSectionName();
    if (ResourceManager* resources = Resources())
        if (!section.empty())
            resources->UnloadSection(section);
}

// Keeps the attack timers in step with the game: held while paused, released on play. Game over
// stops the attack timer outright, so that a later PLAYING has nothing to release.
void SceneGameBossBase::SetState(eGameState state)
{
    switch (state)
    {
    case eGameState::PAUSED:
        Animate::SetPaused(GROUP_ATTACK_TIMER, true);
        Animate::SetPaused(GROUP_MOON_ATTACK, true);
        break;
    case eGameState::PLAYING:
        Animate::SetPaused(GROUP_ATTACK_TIMER, false);
        Animate::SetPaused(GROUP_MOON_ATTACK, false);
        break;
    case eGameState::GAME_OVER:
        Animate::Stop(GROUP_ATTACK_TIMER);
        break;
    default:
        break;
    }
    SceneGameBase::SetState(state);
}

// ---- Boss animations ----

Sprite* SceneGameBossBase::GetBossSprite(int state) const
{
    // Null both for a state out of range and for a sprite that the description lacks.
    return state >= 0 && state < BOSS_STATE_COUNT ? m_BossSprites[state].get() : nullptr;
}

// Only books the state. It shows when the running animation ends, and a later request before then
// replaces it; ForceBossAnimation is the way to switch at once.
void SceneGameBossBase::SetNextBossAnimationState(int state) { m_NextBossAnimationState = state; }

void SceneGameBossBase::ForceBossAnimation(int state)
{
    m_NextBossAnimationState = state;
    // The running group is stopped first, as its last step would otherwise call
    // OnBossAnimationDone and cut into the forced animation.
    EndCurrentBossAnimation();
    StartNextBossAnimation(1);
}

void SceneGameBossBase::EndCurrentBossAnimation()
{
    // The state is checked because it indexes the name table.
    if (AnimationGroup() && m_CurrentBossAnimationState >= 0 && m_CurrentBossAnimationState < BOSS_STATE_COUNT)
        Animate::Stop(AnimationGroup()->FindGroup(BOSS_ANIMATION_NAMES[m_CurrentBossAnimationState]));
}

void SceneGameBossBase::HideAllBossAnimations()
{
    for (const SmartPtr<Sprite>& sprite : m_BossSprites)
        if (sprite)
            sprite->SetVisible(false);
}

// Starts the booked animation: hides all sprites, plays the state's sound, shows its sprite and
// builds a group that plays the frames and ends in OnBossAnimationDone. It then books the
// follow-up, attack after pre-attack and idle after the rest, which may be overwritten while the
// animation runs.
void SceneGameBossBase::StartNextBossAnimation(int passes)
{
    HideAllBossAnimations();
    int state = m_NextBossAnimationState;
    if (state < 0 || state >= BOSS_STATE_COUNT)
    {
        Platform::OutputDebugStringFormat("Boss scene: no boss animation %d; the boss idles\n", state);
        state = BOSS_IDLE;
    }
    switch (state)
    {
    case BOSS_PRE_ATTACK:
        // The attack sound starts with the wind-up, so BOSS_ATTACK below has no sound of its own
        // and lets this one play on.
        StopAllBossEmotionSounds("");
        if (SoundNode* sound = GetBossSoundNode(SOUND_ATTACK))
            sound->PlaySample(false);
        break;
    case BOSS_ATTACK:
        break;
    case BOSS_HAPPY:
        // The happy sound is excepted, so a sample of it that is still playing is not stopped
        // here.
        StopAllBossEmotionSounds(SOUND_HAPPY);
        if (SoundNode* sound = GetBossSoundNode(SOUND_HAPPY))
            sound->PlaySample(false);
        break;
    case BOSS_ANGRY:
        StopAllBossEmotionSounds("");
        if (SoundNode* sound = GetBossSoundNode(SOUND_ANGRY))
            sound->PlaySample(false);
        break;
    default:
        break;
    }
    m_CurrentBossAnimationState = state;
    Sprite* sprite = m_BossSprites[state].get();
    if (sprite)
    {
        sprite->SetVisible(true);
        sprite->SetCurrentFrame(0);
    }

    const char* name = BOSS_ANIMATION_NAMES[state];
    std::shared_ptr<ModifierGroup>& scene = AnimationGroup();
    if (scene)
    {
        // Removes an earlier group of the same name, so that its steps do not run next to the new
        // ones, as when idle follows idle.
        Animate::Stop(scene->FindGroup(name));
        std::shared_ptr<ModifierGroup> group = scene->ThenGroup(name);
        std::shared_ptr<Modifier> last;
        // Without its sprite the boss still keeps time, one frame per pass.
        auto frames = [&](int first, int loops) -> std::shared_ptr<Modifier> {
            if (!sprite)
                return Animate::Delay(BOSS_FRAME_MS * loops);
            // Frames count from 0, so a sprite of 12 frames ends at 11. A start frame beyond the
            // end is pulled back to the last frame.
            const int end = sprite->GetFrameCount() - 1;
            return Animate::Frame(sprite, BOSS_FRAME_MS, first < end ? first : end, end, loops, FRAME_FORWARD,
                                  ANIMATION_LOOP);
        };
        // The blow is booked before the frames, so m_AttackParticleDelay counts from the start of
        // the attack animation, not from its end.
        if (state == BOSS_ATTACK)
            last =
                group->Then(Animate::Call(this, &SceneGameBossBase::ShowParticleAndDoAttack))->Then(frames(0, passes));
        else
            last = group->Then(frames(0, passes));
        // The wind-up plays through and then repeats its tail from PRE_ATTACK_LOOP_FRAME, which
        // holds the threat before the attack follows.
        if (state == BOSS_PRE_ATTACK)
            last = last->Then(frames(PRE_ATTACK_LOOP_FRAME, PRE_ATTACK_LOOP_PASSES));
        last->Then(Animate::Call(this, &SceneGameBossBase::OnBossAnimationDone, state));
    }
    // Set only after the state has been used. Without the reset, a single request for an angry
    // boss would repeat for ever.
    m_NextBossAnimationState = state == BOSS_PRE_ATTACK ? BOSS_ATTACK : BOSS_IDLE;
}

// Last step of each animation group. After game over a happy or angry boss books the same state
// again and so keeps it up; otherwise the state booked meanwhile is played.
void SceneGameBossBase::OnBossAnimationDone(int state)
{
    if (m_GameState == eGameState::GAME_OVER && (state == BOSS_HAPPY || state == BOSS_ANGRY))
        m_NextBossAnimationState = state;
    StartNextBossAnimation(1);
}

// ---- Attacks ----

void SceneGameBossBase::StartNextBossAttackTimer(bool first)
{
    // Negative tuning values count as 0, and without a delta no random number is drawn.
    const int delta = m_AttackAdditionalDelta > 0 ? m_AttackAdditionalDelta : 0;
    const int r = delta > 0 ? m_Random->GetInt(0, delta) : 0;
    int wait = (m_AttackBaseTime > 0 ? m_AttackBaseTime : 0) + r;
    // The first attack comes after half the wait: a base of 20000 ms and a draw of 3000 give 23000
    // ms, but 11500 ms the first time.
    if (first)
        wait /= 2;
    // Replaces the old timer, so that there is one chain of attacks however often this is called.
    Animate::Stop(GROUP_ATTACK_TIMER);
    std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_ATTACK_TIMER);
    if (!group)
        return;
    // After the wait the pre-attack is booked, and after a short gap the method calls itself for
    // the next round, now with the full wait. The boss's current animation still finishes first,
    // so the visible attack may lag behind the timer.
    group->Then(Animate::Delay(wait))
        ->Then(Animate::Call(this, &SceneGameBossBase::SetNextBossAnimationState, int(BOSS_PRE_ATTACK)))
        ->Then(Animate::Delay(ATTACK_REQUEST_GAP_MS))
        ->Then(Animate::Call(this, &SceneGameBossBase::StartNextBossAttackTimer, false));
}

// Books the blow in a group of its own, apart from the animation, so that the end of the game can
// cancel a blow already on its way while the boss goes on moving.
void SceneGameBossBase::ShowParticleAndDoAttack()
{
    std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_ATTACK_SEQUENCE);
    if (!group)
        return;
    group->Then(Animate::Delay(m_AttackParticleDelay))->Then(Animate::Call(this, std::function<void()>([this] {
                                                                               // One call does both, so the particle starts
                                                                               // together with the attack on the board.
                                                                               ShowBossAttackParticle();
                                                                               DoBossAttack();
                                                                           })));
}

void SceneGameBossBase::ShowBossAttackParticle()
{
    if (!m_AttackParticle)
        return;
    m_AttackParticle->SetVisible(true);
    m_AttackParticle->Play();
}

// Angers the boss after a big chunk, unless an attack is already booked; the attack must not be
// lost to the mood. The anger shows when the running animation ends.
void SceneGameBossBase::CommunicateBigChunkBonus()
{
    if (m_NextBossAnimationState != BOSS_PRE_ATTACK && m_NextBossAnimationState != BOSS_ATTACK)
        m_NextBossAnimationState = BOSS_ANGRY;
}

// ---- Sounds, music and background ----

void SceneGameBossBase::CreateSoundNodeMap()
{
    m_BossSoundNodes.clear();
    const std::string section = GetResourceSectionName();
    ResourceManager* resources = Resources();
    for (const char* name : EMOTION_SOUNDS)
    {
        std::shared_ptr<Sound> sound =
            resources && !section.empty() ? resources->GetSound(name, section) : std::shared_ptr<Sound>();
        // A node is stored even when the sound was not found, so the map has an entry for each
        // emotion name.
        m_BossSoundNodes[UTF8String(name)] = std::make_shared<SoundNode>(sound);
    }
}

SoundNode* SceneGameBossBase::GetBossSoundNode(const std::string& name) const
{
    auto found = m_BossSoundNodes.find(UTF8String(name));
    return found == m_BossSoundNodes.end() ? nullptr : found->second.get();
}

// Stops the emotion sounds other than the one named by except, which may play on.
void SceneGameBossBase::StopAllBossEmotionSounds(std::string except)
{
    for (const auto& entry : m_BossSoundNodes)
        if (std::string(entry.first) != except && entry.second)
            entry.second->StopSample(true);
}

void SceneGameBossBase::PlayBackgroundLoop()
{
    SoundManager* sounds = Sounds();
    ResourceManager* resources = Resources();
    const std::string section = GetResourceSectionName();
    // Without a sound manager, resources or a section the tune already playing is left alone.
    if (!sounds || !resources || section.empty())
        return;
    std::shared_ptr<SoundStream> stream = resources->GetStream(MUSIC_STREAM, section);
    if (!stream)
    {
        Platform::OutputDebugStringFormat("Boss scene: no stream \"%s\" in section \"%s\"; the music stays\n",
                                          MUSIC_STREAM, section.c_str());
        return;
    }
    sounds->CrossFadeStream(MUSIC_FADE_OUT_MS, 1.0f, MUSIC_FADE_IN_MS, stream, MUSIC_DELAY_MS, MUSIC_MODE_LOOPED);
}

// Names the backdrop from the land map's own section list, not from the boss sections. A land
// outside that list gives a pair of empty strings.
std::pair<std::string, std::string> SceneGameBossBase::BackgroundImageResource() const
{
    const int land = CurrentLand();
    if (land < 1 || land > static_cast<int>(g_vLandMapResourceSectionNames.size()))
        return {};
    return {BACKGROUND_IMAGE, std::string(g_vLandMapResourceSectionNames[land - 1])};
}

void SceneGameBossBase::SetGameplayBackgroundImage()
{
    // The section alone tells whether there is a backdrop, as the pair is either filled or empty
    // as a whole.
    const std::string section = BackgroundImageResource().second;
    if (section.empty())
    {
        if (const int land = CurrentLand(); land != -1)
            Platform::OutputDebugStringFormat("Boss scene: the current land %d has no section; no boss background\n",
                                              land);
        return;
    }
    ResourceManager* resources = Resources();
    std::shared_ptr<Image> image = resources ? resources->GetImage(BACKGROUND_IMAGE, section) : nullptr;
    if (!image)
    {
        Platform::OutputDebugStringFormat("Boss scene: no image \"%s\" in section \"%s\"\n", BACKGROUND_IMAGE,
                                          section.c_str());
        return;
    }
    SetImage(image);
}

void SceneGameBossBase::SetupWatermarks() {}

// ---- Boss intro ----

bool SceneGameBossBase::DisplayModeIntroDialog()
{
    DisplayBossIntroDialog();
    // Without the intro's data the level goes on as after it.
    return GetDialog(DIALOG_BOSS_INTRO) != nullptr;
}

void SceneGameBossBase::DisplayBossIntroDialog()
{
    Dialog* dialog = ConstructDialog(DIALOG_BOSS_INTRO);
    if (!dialog)
    {
        Platform::OutputDebugStringFormat("Boss scene: no dialog \"%s\"; the level starts without it\n",
                                          DIALOG_BOSS_INTRO);
        return;
    }
    if (auto* intro = dynamic_cast<iModeIntroIndex*>(dialog))
        intro->SetIndex(CurrentLand());
    else
        Platform::OutputDebugStringFormat("Boss scene: dialog \"%s\" takes no land\n", DIALOG_BOSS_INTRO);
    ActivateDialog(dialog);
}

// ---- The end of the battle ----

void SceneGameBossBase::ShowGameOverSequence(int n)
{
    // Cancels a blow waiting for its delay, which would otherwise still change the board after the
    // game is decided.
    Animate::Stop(GROUP_ATTACK_SEQUENCE);
    // A timer left running would book a pre-attack over the mood set in the next line.
    Animate::Stop(GROUP_ATTACK_TIMER);
    // Booked, not forced, so the running animation ends first; OnBossAnimationDone then keeps the
    // boss happy while the state is GAME_OVER.
    m_NextBossAnimationState = BOSS_HAPPY;
    SceneGameBase::ShowGameOverSequence(n);
}

void SceneGameBossBase::ShowLevelCompleteSequence(int n)
{
    Animate::Stop(GROUP_ATTACK_SEQUENCE);
    Animate::Stop(GROUP_ATTACK_TIMER);
    // The beaten boss turns angry once its running animation has ended.
    m_NextBossAnimationState = BOSS_ANGRY;
    SceneGameBase::ShowLevelCompleteSequence(n);
    // A developer launch has no quest to advance.
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!m_QuestMode || !player)
        return;
    // Only a win on the furthest land opened counts as new. With lands up to 3 open, beating land
    // 3 opens land 4, while a replay of land 2 changes nothing. On land 8 the boss is marked as
    // defeated but no land is added.
    if (player->m_CurrentLand >= player->m_MaxUnlockedLand)
    {
        m_BossDefeated = true;
        if (player->m_MaxUnlockedLand <= LAST_LAND_UNLOCKED_BY_BOSS)
            player->m_MaxUnlockedLand = player->m_CurrentLand + 1;
    }
}

void SceneGameBossBase::OnLevelCompleteSequenceDone()
{
    if (m_QuestMode)
    {
        // 1 while a secondary objective exists and is not yet met, 0 when it is met or the level
        // has none; stored below as the node's secondary state.
        const int open = (m_SecondaryObjective > 0 && !m_SecondaryObjectiveCompleted) ? 1 : 0;
        GiveCoins(m_LevelRecord.m_CoinReward, false);
        if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        {
            // Reward and map state are written before the victory show starts, so they do not hang
            // on its animation steps.
            const int node = player->GetCurrentNode();
            player->SetMapNodeState(player->m_CurrentLand, node, NODE_COMPLETED, false);
            player->SetMapNodeSecondaryState(player->m_CurrentLand, node, open);
        }
    }
    std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_LEVEL_COMPLETE_DONE);
    if (!group)
        return;
    // The fade runs in its own group, so the delay counts from the fade's start, not from its end.
    group->Then(Animate::Call(this, &SceneGameBossBase::FadeOutGameElements))
        ->Then(Animate::Delay(VICTORY_START_DELAY_MS))
        ->Then(Animate::Call(this, &SceneGameBossBase::StartOdeToJoy));
}

void SceneGameBossBase::ShowQuestLevelCompleteDialog()
{
    // A level with a secondary objective gets DIALOG_COMPLETE, one without gets DIALOG_COMPLETE_B.
    Dialog* built =
        BuildLevelCompleteDialog(m_SecondaryObjective != 0 ? DIALOG_COMPLETE : DIALOG_COMPLETE_B, "Boss scene");
    // Linked last, over the victory's backdrop; the victory music goes on.
    if (built)
        ActivateDialog(built);
}

void SceneGameBossBase::OnLevelCompleteDialogClosed()
{
    if (m_QuestMode)
        SceneGameBase::OnLevelCompleteDialogClosed();
    else
        TransitionBackToLandMap(true, false, 0);
}

// Set by ShowLevelCompleteSequence for a win on the furthest land; a replay of an earlier boss
// does not set it.
bool SceneGameBossBase::CheckForBossDefeatDialog() { return m_BossDefeated; }

void SceneGameBossBase::TransitionBackToLandMap(bool first, bool second, int code)
{
    // The land map's boss-defeated notice shows the fireworks.
    if (code != BOSS_DEFEATED_CODE)
        if (ResourceManager* resources = Resources())
            resources->UnloadSection(FIREWORKS_SECTION);
    SceneGameBase::TransitionBackToLandMap(first, second, code);
}

// ---- For the bosses ----

void SceneGameBossBase::BuildVersusBattle(GameBoardBase* player, GameBoardBase* computer,
                                          const char* const opponentKeys[5])
{
    m_ComputerOpponent = new QuarrixAI();
    m_ComputerOpponent->SetParameters(TuningInt(opponentKeys[0]), TuningInt(opponentKeys[1]),
                                      TuningInt(opponentKeys[2]), TuningInt(opponentKeys[3]),
                                      TuningInt(opponentKeys[4]));
    // The player's board goes in first: the bosses' attacks expect it at m_Boards[0].
    AddBoard(player, VERSUS_SCALE, VERSUS_PLAYER_X, VERSUS_Y, true);
    // Linked after the placeholder as well, so it comes before the player's board.
    AddBoard(computer, VERSUS_SCALE, VERSUS_COMPUTER_X, VERSUS_Y, false);
    // Marks the board as the computer's, which is how the tray's power-ups know to pass it over.
    computer->SetAI(true);
    // The second set of covers belongs to the computer's board, which was added without covers
    // above.
    computer->AssignBlockCovers(ChildAs<BlockCover>(this, "CONSOLE_BLOCK_COVER_BOTTOM_2"),
                                ChildAs<BlockCover>(this, "CONSOLE_BLOCK_COVER_TOP_2"));
    if (m_OpponentCursor)
    {
        m_OpponentCursor->SetLocation(VERSUS_CURSOR_X, VERSUS_CURSOR_Y);
        m_OpponentCursor->SetVisible(true);
        if (GameNode* anchor = RequireChild<GameNode>(this, VERSUS_CURSOR_PLACEHOLDER, "Boss scene"))
            GameTree::LinkNodeAfter(anchor, m_OpponentCursor.get());
    }
    // The cursor may be null here, as the block above allows for a scene without one.
    m_ComputerOpponent->SetCursor(m_OpponentCursor.get());
    // The opponent is given only its own board, so it does not play on the player's.
    m_ComputerOpponent->AssignGameBoards({SmartPtr<GameBoardBase>(computer)});
}

void SceneGameBossBase::ColourOpponentSide(uint32_t colour)
{
    // A missing sprite is passed over and the others are still coloured.
    for (const char* name : {"BOSS_VS", "CONSOLE_BLOCK_COVER_TOP_2", "CONSOLE_BLOCK_COVER_BOTTOM_2", "CONSOLE_FRAME_2"})
        if (auto* sprite = RequireChild<Sprite>(this, name, "Boss scene"))
            sprite->SetColor32(colour);
    if (auto* label = RequireChild<Label>(this, "PLAYER_NAME", "Boss scene"))
    {
        QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
        // Without a current player the label is cleared, so no placeholder text from the layout
        // remains.
        label->SetText(player ? player->GetName() : UTF8String());
    }
}

void SceneGameBossBase::PlaceAttackParticle(float x, float y, int delayMs)
{
    if (m_AttackParticle)
    {
        m_AttackParticle->SetLocation(x, y);
        // Hidden until ShowBossAttackParticle plays it at the first blow.
        m_AttackParticle->SetVisible(false);
    }
    // Stored even without a particle, because the same delay also times DoBossAttack.
    m_AttackParticleDelay = delayMs;
}

void SceneGameBossBase::AddSingleBoard(GameBoardBase* board, bool covers)
{
    AddBoard(board, 1.0f, SINGLE_X, SINGLE_Y, covers);
}

// Picks a random board for an attack, or gives -1 when there are no boards or the draw falls
// outside the list. ShakeBoardAt ignores -1, but a caller that indexes m_Boards itself must check
// for it.
int SceneGameBossBase::DrawBoardIndex()
{
    const int boards = static_cast<int>(m_Boards.size());
    if (boards == 0)
        return -1;
    const int index = m_Random->GetInt(0, boards);
    return index >= 0 && index < boards ? index : -1;
}

void SceneGameBossBase::ShakeBoardAt(int index, int strength)
{
    if (index >= 0 && index < static_cast<int>(m_Boards.size()) && m_Boards[static_cast<size_t>(index)])
        m_Boards[static_cast<size_t>(index)]->ShakeBoard(strength);
}

// Fills the two times used by StartNextBossAttackTimer, so it must run before the first timer is
// started.
void SceneGameBossBase::ReadAttackTimerKeys(const char* baseKey, const char* deltaKey)
{
    m_AttackBaseTime = TuningIntNotNegative(baseKey, "Boss scene");
    m_AttackAdditionalDelta = TuningIntNotNegative(deltaKey, "Boss scene");
}

// Fades out the given board frame, the shared boss layout and the boards. The caller names the
// frame that fits its layout, double for two boards and single for one. Each fade is hung on the
// group itself, not on the fade before it, and a missing sprite is reported without holding up the
// rest.
void SceneGameBossBase::FadeOutLayout(const char* boardFrame)
{
    std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_FADE_OUT);
    if (!group)
        return;
    for (const char* name : {boardFrame, "GAME_BOSS_BLUEPRINT"})
    {
        if (auto* sprite = ChildAs<Sprite>(this, name))
            group->Then(Animate::Alpha(sprite, 1.0f, 0.0f, FADE_OUT_MS));
        else
            Platform::OutputDebugStringFormat("Boss scene \"%s\": no sprite \"%s\" to fade out\n", GetName().c_str(),
                                              name);
    }
    for (const SmartPtr<GameBoardBase>& board : m_Boards)
        group->Then(Animate::Alpha(board.get(), 1.0f, 0.0f, FADE_OUT_MS));
}
