#include "scenes/SceneGameBossBase.h"

#include "sound/SoundNode.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"

using namespace TZ2;

const char* const SceneGameBossBase::GROUP_ATTACK_TIMER = "BossAttack";
const char* const SceneGameBossBase::GROUP_MOON_ATTACK = "MoonAttack";
const char* const SceneGameBossBase::GROUP_ATTACK_SEQUENCE = "SceneGameBossBase::ShowParticleAndDoAttack";
const char* const SceneGameBossBase::GROUP_FADE_OUT = "SceneGameBossBase::FadeOutGameElements";
const char* const SceneGameBossBase::GROUP_LEVEL_COMPLETE_DONE = "SceneGameBossBase::OnLevelCompleteSequenceDone";
const char* const SceneGameBossBase::BOSS_SPRITE_NAMES[BOSS_STATE_COUNT] = {"Boss_Idle", "Boss_PreAttack",
                                                                            "Boss_Attack", "Boss_Happy", "Boss_Upset"};
const char* const SceneGameBossBase::BOSS_ANIMATION_NAMES[BOSS_STATE_COUNT] = {
    "BossIdleAnimation", "BossPreAttackAnimation", "BossAttackAnimation", "BossHappyAnimation", "BossAngryAnimation"};
const char* const SceneGameBossBase::BOSS_SECTION_NAMES[LAND_COUNT] = {
    "scenegameblockodileboss", "scenegameblocktopusboss", "scenegamecityboss", "scenegameabombinablesnowmanboss",
    "scenegameblockwidowboss", "scenegamemoonboss",       "scenegamewaterboss", "scenegamealienboss"};

SceneGameBossBase::SceneGameBossBase()
{
    for (const char* name : BOSS_SECTION_NAMES)
        m_BossResourceSectionNames.push_back(UTF8String(name));
}

SceneGameBossBase::~SceneGameBossBase() = default;

void SceneGameBossBase::OnShow() { SceneGameBase::OnShow(); }
void SceneGameBossBase::OnInitialize() { SceneGameBase::OnInitialize(); }
void SceneGameBossBase::OnActivate() { SceneGameBase::OnActivate(); }
void SceneGameBossBase::OnDeactivate() { SceneGameBase::OnDeactivate(); }
void SceneGameBossBase::SetState(int state) { SceneGameBase::SetState(state); }
void SceneGameBossBase::CommunicateBigChunkBonus() {}
void SceneGameBossBase::TransitionBackToLandMap(bool first, bool second, int code)
{
    SceneGameBase::TransitionBackToLandMap(first, second, code);
}
void SceneGameBossBase::ShowGameOverSequence(int n) { SceneGameBase::ShowGameOverSequence(n); }
void SceneGameBossBase::ShowLevelCompleteSequence(int n) { SceneGameBase::ShowLevelCompleteSequence(n); }
void SceneGameBossBase::StartNextBossAttackTimer(bool) {}
bool SceneGameBossBase::DisplayModeIntroDialog() { return false; }
void SceneGameBossBase::OnLevelCompleteSequenceDone() { SceneGameBase::OnLevelCompleteSequenceDone(); }
void SceneGameBossBase::PlayBackgroundLoop() {}
bool SceneGameBossBase::CheckForBossDefeatDialog() { return m_BossDefeated; }
void SceneGameBossBase::SetupWatermarks() {}
void SceneGameBossBase::SetGameplayBackgroundImage() {}
void SceneGameBossBase::ShowQuestLevelCompleteDialog() { SceneGameBase::ShowQuestLevelCompleteDialog(); }
UTF8String SceneGameBossBase::GetResourceSectionName() { return UTF8String(); }
void SceneGameBossBase::SetNextBossAnimationState(int state) { m_NextBossAnimationState = state; }
void SceneGameBossBase::ForceBossAnimation(int) {}
void SceneGameBossBase::EndCurrentBossAnimation() {}
void SceneGameBossBase::StartNextBossAnimation(int) {}
void SceneGameBossBase::OnBossAnimationDone(int) {}
void SceneGameBossBase::HideAllBossAnimations() {}
void SceneGameBossBase::ShowParticleAndDoAttack() {}
void SceneGameBossBase::ShowBossAttackParticle() {}
void SceneGameBossBase::CreateSoundNodeMap() {}
void SceneGameBossBase::StopAllBossEmotionSounds(std::string) {}
void SceneGameBossBase::DisplayBossIntroDialog() {}
Sprite* SceneGameBossBase::GetBossSprite(int) const { return nullptr; }
SoundNode* SceneGameBossBase::GetBossSoundNode(const std::string&) const { return nullptr; }
void SceneGameBossBase::ReadAttackTimerKeys(const char*, const char*) {}
void SceneGameBossBase::FadeOutLayout(const char*) {}
