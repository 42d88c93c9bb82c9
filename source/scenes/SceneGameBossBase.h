#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "math/Point.h"
#include "scenes/SceneGameBase.h"

namespace TZ2
{
class GameNode;
class ParticleEffect;
class SoundNode;
class Sprite;
} // namespace TZ2

class iRandomSource;

// The play scene of every boss battle: a quest level of the classic mode in
// which a boss stands beside the board and attacks on a timer. The base runs
// the boss's animations, the attack timer and sequence, the boss's sounds and
// music, the boss intro, and the win and loss; what an attack does and how
// the boards are laid out is each boss's own (the three pure operations).
//
// The boss intro dialog is reached through iModeIntroIndex (its SetIndex
// takes the land).
class SceneGameBossBase : public SceneGameBase
{
public:
    // Boss animation states.
    static constexpr int BOSS_IDLE = 0;
    static constexpr int BOSS_PRE_ATTACK = 1;
    static constexpr int BOSS_ATTACK = 2;
    static constexpr int BOSS_HAPPY = 3;
    static constexpr int BOSS_ANGRY = 4;
    static constexpr int BOSS_STATE_COUNT = 5;

    // Milliseconds per frame of every boss animation.
    static constexpr int BOSS_FRAME_MS = 40;
    // The wind-up loop of the pre-attack starts at this frame.
    static constexpr int PRE_ATTACK_LOOP_FRAME = 12;
    static constexpr int PRE_ATTACK_LOOP_PASSES = 3;
    // Between an attack request and the next interval.
    static constexpr int ATTACK_REQUEST_GAP_MS = 3200;
    static constexpr int DEFAULT_ATTACK_PARTICLE_DELAY_MS = 480;
    static constexpr int FADE_OUT_MS = 2000;
    static constexpr int VICTORY_START_DELAY_MS = 200;
    // The shake kind of an attacked board's light shake (a colour bomb's, GameBoardBase::ShakeBoard).
    static constexpr int LIGHT_SHAKE = 40;

    // Names of the animation groups the base runs.
    static const char* const GROUP_ATTACK_TIMER;        // "BossAttack"
    static const char* const GROUP_MOON_ATTACK;         // "MoonAttack"
    static const char* const GROUP_ATTACK_SEQUENCE;     // "SceneGameBossBase::ShowParticleAndDoAttack"
    static const char* const GROUP_FADE_OUT;            // "SceneGameBossBase::FadeOutGameElements"
    static const char* const GROUP_LEVEL_COMPLETE_DONE; // "SceneGameBossBase::OnLevelCompleteSequenceDone"
    // Sprite and animation group of each boss state.
    static const char* const BOSS_SPRITE_NAMES[BOSS_STATE_COUNT];
    static const char* const BOSS_ANIMATION_NAMES[BOSS_STATE_COUNT];
    // The boss resource sections, lands 1 to 8.
    static const int LAND_COUNT = 8;
    static const char* const BOSS_SECTION_NAMES[LAND_COUNT];

    SceneGameBossBase();
    ~SceneGameBossBase() override;

    // ---- Each boss's own ----
    // Performs the attack on the boards; normally calls AnimateBossAttack.
    virtual void DoBossAttack() = 0;
    // The attacked board's reaction; the point is the attacked place or (0, 0).
    virtual void AnimateBossAttack(int board, TZ2::Point_t<float> where) = 0;
    // Fades the boss's layout and the boards out when the battle is won.
    virtual void FadeOutGameElements() = 0;

    // ---- Play scene overrides ----
    void OnShow() override;
    void OnInitialize() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void SetState(eGameState state) override;
    void CommunicateBigChunkBonus() override;
    void TransitionBackToLandMap(bool first, bool second, int code) override;
    void ShowGameOverSequence(int n) override;
    void ShowLevelCompleteSequence(int n) override;
    void StartNextBossAttackTimer(bool first) override;
    bool DisplayModeIntroDialog() override;
    void OnLevelCompleteSequenceDone() override;
    void PlayBackgroundLoop() override;
    bool CheckForBossDefeatDialog() override;
    void SetupWatermarks() override;
    void SetGameplayBackgroundImage() override;
    std::pair<std::string, std::string> BackgroundImageResource() const override;
    void ShowQuestLevelCompleteDialog() override;
    // Outside the quest the way back is the current land's map without a notice.
    void OnLevelCompleteDialogClosed() override;

    // ---- The boss ----
    // The boss section of the current player's land; empty outside 1..8.
    TZ2::UTF8String GetResourceSectionName();
    // The battle's section, read as the effect plays.
    std::optional<std::string> GetBossEffectSection() override;
    // The next state only; it shows when the running animation ends.
    void SetNextBossAnimationState(int state);
    // Ends the running animation at once and starts the given state's.
    void ForceBossAnimation(int state);
    void EndCurrentBossAnimation();
    void StartNextBossAnimation(int passes);
    void OnBossAnimationDone(int state);
    void HideAllBossAnimations();
    void ShowParticleAndDoAttack();
    void ShowBossAttackParticle();
    void CreateSoundNodeMap();
    // Stops every emotion sound whose name differs from the given one (empty: all).
    void StopAllBossEmotionSounds(std::string except);
    void DisplayBossIntroDialog();

    // ---- Victory sequence (SceneGameBossVictory.cpp) ----
    // Backdrop, stars, the avatar's and the boss's drop-in; ends 10 s into the
    // rain with ShowQuestLevelCompleteDialog.
    void StartOdeToJoy();
    // Victory music, the avatar's dance and the 24 falling blocks.
    void OTJ_BlockSpinRain();
    // One more fall of a block container; calls itself at the end of it.
    void OTJ_RespawnBlockSpinRain(TZ2::Sprite* block);
    void ScaleDownAvatar();

    // ---- Read by tests and by the bosses ----
    int GetCurrentBossAnimationState() const { return m_CurrentBossAnimationState; }
    int GetNextBossAnimationState() const { return m_NextBossAnimationState; }
    int GetAttackParticleDelay() const { return m_AttackParticleDelay; }
    int GetAttackBaseTime() const { return m_AttackBaseTime; }
    int GetAttackAdditionalDelta() const { return m_AttackAdditionalDelta; }
    bool IsBossDefeated() const { return m_BossDefeated; }
    TZ2::Sprite* GetBossSprite(int state) const;
    TZ2::ParticleEffect* GetAttackParticle() const { return m_AttackParticle.get(); }
    TZ2::SoundNode* GetBossSoundNode(const std::string& name) const;
    // The attack timer's draws; null: the global generator.
    void SetRandomSource(iRandomSource* source);

protected:
    // Sets the timer's tuning from two integer keys of the basic properties.
    void ReadAttackTimerKeys(const char* baseKey, const char* deltaKey);
    // Fades the named children and the boards out together, as the bosses do.
    void FadeOutLayout(const char* boardFrame);
    // The battle against the computer that four bosses share: the opponent
    // from its five tuning keys (movement time and delta, decision time and
    // delta, strategy level); the player's board at (131, 143) with the first
    // covers and the computer's at (525, 143) with the second, both at 0.68;
    // the opponent's cursor at (700, 300) just after "AI_CURSOR_Z_PLACEHOLDER";
    // the opponent plays the computer's board.
    void BuildVersusBattle(GameBoardBase* player, GameBoardBase* computer, const char* const opponentKeys[5]);
    // The computer's side ("BOSS_VS", its covers and frame) in that colour and
    // the player's name over the player's board.
    void ColourOpponentSide(uint32_t colour);
    // The attack particle, hidden, at its place; it shows that long after an attack starts.
    void PlaceAttackParticle(float x, float y, int delayMs);
    // The one board of a battle without an opponent: full size at (242, 24),
    // with the first covers or without.
    void AddSingleBoard(GameBoardBase* board, bool covers);
    // A board's index for an attack, drawn from the boards there are; -1 without boards.
    int DrawBoardIndex();
    // The attack on one drawn board: that board, when it is a Board, suffers
    // the attack, and AnimateBossAttack follows with its index and (0, 0)
    // whatever the attack did; nothing without boards.
    template <class Board, class Result>
    void AttackDrawnBoard(Result (Board::*attack)())
    {
        const int index = DrawBoardIndex();
        if (index < 0)
            return;
        if (auto* board = dynamic_cast<Board*>(m_Boards[index].get()))
            (board->*attack)();
        AnimateBossAttack(index, TZ2::Point_t<float>(0.0f, 0.0f));
    }
    // Shakes the board of that index that hard; nothing for an index outside the boards.
    void ShakeBoardAt(int index, int strength);

    TZ2::SmartPtr<TZ2::Sprite> m_BossSprites[BOSS_STATE_COUNT];
    int m_CurrentBossAnimationState = BOSS_IDLE;
    int m_NextBossAnimationState = BOSS_IDLE;
    int m_AttackParticleDelay = DEFAULT_ATTACK_PARTICLE_DELAY_MS;
    bool m_BossDefeated = false;
    std::map<TZ2::UTF8String, std::shared_ptr<TZ2::SoundNode>> m_BossSoundNodes;
    int m_AttackBaseTime = 0;
    int m_AttackAdditionalDelta = 0;
    TZ2::TZVector<TZ2::UTF8String> m_BossResourceSectionNames;
    TZ2::SmartPtr<TZ2::ParticleEffect> m_AttackParticle;
    iRandomSource* m_Random;
};
