/*
 * Stages the water boss fight. OnInitialize reads the attack timing and places the attack
 * particle, and DoBossAttack shakes the board and plays rain at once, then adds a line of water
 * after a delay.
 */
#include "scenes/SceneGameWaterBoss.h"

#include "core/ObjectFactory.h"
#include "main/GameBoardWaterBoss.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "platform/Platform.h"
#include "sprite/ParticleEffect.h"

using namespace TZ2;

namespace
{
const float PARTICLE_X = 914.0f;
const float PARTICLE_Y = 139.0f;
const int ATTACK_PARTICLE_DELAY_MS = 40;
} // namespace

const char* const SceneGameWaterBoss::KEY_ATTACK_BASE_TIME = "WATER_ATTACK_BASE_TIME";
const char* const SceneGameWaterBoss::KEY_ATTACK_ADDITIONAL_DELTA = "WATER_ATTACK_ADDITIONAL_DELTA";
// Names the animation group in which the attack's delayed steps run.
const char* const SceneGameWaterBoss::GROUP_ATTACK = "SceneGameWaterBoss::DoBossAttack";

std::shared_ptr<Factory> SceneGameWaterBoss::Factory() { return std::make_shared<NodeFactory<SceneGameWaterBoss>>(); }

SceneGameWaterBoss::SceneGameWaterBoss() = default;

SceneGameWaterBoss::~SceneGameWaterBoss() = default;

void SceneGameWaterBoss::SetProperties(PropertyNode* node) { SceneGameBase::SetProperties(node); }

void SceneGameWaterBoss::Setup(const LuaVar&) {}

void SceneGameWaterBoss::OnInitialize()
{
    SceneGameBossBase::OnInitialize();
    // The base's initialization comes first; the timing keys and the particle then fit its attack
    // to this boss.
    ReadAttackTimerKeys(KEY_ATTACK_BASE_TIME, KEY_ATTACK_ADDITIONAL_DELTA);
    PlaceAttackParticle(PARTICLE_X, PARTICLE_Y, ATTACK_PARTICLE_DELAY_MS);
}

void SceneGameWaterBoss::OnActivate() { SceneGameBase::OnActivate(); }

void SceneGameWaterBoss::CreateGameBoards() { AddSingleBoard(new GameBoardWaterBoss(), true); }

void SceneGameWaterBoss::DoBossAttack()
{
    for (const SmartPtr<GameBoardBase>& held : m_Boards)
    {
        // Boards of any other type are passed over.
        auto* board = dynamic_cast<GameBoardWaterBoss*>(held.get());
        if (!board)
            continue;
        std::shared_ptr<ModifierGroup> attack = Animate::Animation(GROUP_ATTACK);
        // Checked before the shake and the rain, so that neither plays without the water that
        // should follow. Returning here ends the whole attack, including the call after the loop.
        if (!attack)
        {
            Platform::OutputDebugString("Water boss: no current main scene to run the attack in");
            return;
        }
        board->ShakeBoard(LIGHT_SHAKE);
        board->PlayRainParticle();
        // The steps run in sequence: the wait of RISE_DELAY_MS must end before the board gets its
        // new line.
        attack->Then(Animate::Delay(RISE_DELAY_MS))
            ->Then(Animate::Call(board, &GameBoardWaterBoss::AddNewLineOfWater, 0));
    }
    // The override below is empty, so this adds nothing visible for this boss.
    AnimateBossAttack(0, Point_t<float>(0.0f, 0.0f));
}

void SceneGameWaterBoss::AnimateBossAttack(int, Point_t<float>) {}

void SceneGameWaterBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_SINGLE_BLUEPRINT"); }
