/*
 * Runs a battle on a single board in which the boss hardens blocks. The boss base keeps the timer
 * and the animations and calls DoBossAttack when a blow falls. There is no computer opponent, so
 * only the attack timer's two keys are read.
 */
#include "scenes/SceneGameBlocktopusBoss.h"

#include "core/ObjectFactory.h"
#include "main/GameBoardBlocktopus.h"
#include "sprite/ParticleEffect.h"

using namespace TZ2;

namespace
{
const float PARTICLE_X = 887.0f;
const float PARTICLE_Y = 287.0f;
const int ATTACK_PARTICLE_DELAY_MS = 200;
} // namespace

const char* const SceneGameBlocktopusBoss::KEY_ATTACK_BASE_TIME = "BLOCKTOPUS_ATTACK_BASE_TIME";
const char* const SceneGameBlocktopusBoss::KEY_ATTACK_ADDITIONAL_DELTA = "BLOCKTOPUS_ATTACK_ADDITIONAL_DELTA";

std::shared_ptr<Factory> SceneGameBlocktopusBoss::Factory()
{
    return std::make_shared<NodeFactory<SceneGameBlocktopusBoss>>();
}

SceneGameBlocktopusBoss::SceneGameBlocktopusBoss() = default;

SceneGameBlocktopusBoss::~SceneGameBlocktopusBoss() = default;

void SceneGameBlocktopusBoss::SetProperties(PropertyNode* node) { SceneGameBase::SetProperties(node); }

// The Lua table is not read; the timer's tuning comes from the keys above.
void SceneGameBlocktopusBoss::Setup(const LuaVar&) {}

void SceneGameBlocktopusBoss::OnShow() { SceneGameBossBase::OnShow(); }

void SceneGameBlocktopusBoss::OnInitialize()
{
    SceneGameBossBase::OnInitialize();
    ReadAttackTimerKeys(KEY_ATTACK_BASE_TIME, KEY_ATTACK_ADDITIONAL_DELTA);
    // Must follow the base OnInitialize, which creates the particle that is placed here.
    PlaceAttackParticle(PARTICLE_X, PARTICLE_Y, ATTACK_PARTICLE_DELAY_MS);
}

void SceneGameBlocktopusBoss::OnActivate() { SceneGameBossBase::OnActivate(); }

void SceneGameBlocktopusBoss::CreateGameBoards() { AddSingleBoard(new GameBoardBlocktopus(), true); }

// Draws a board and asks it for a tough block until one agrees. With one board a valid draw is
// always 0, so the repeats serve to ask that board again. After 101 failures the attack passes
// without effect.
void SceneGameBlocktopusBoss::DoBossAttack()
{
    const int boards = static_cast<int>(m_Boards.size());
    if (boards == 0)
        return;
    for (int attempt = 0; attempt < ATTACK_ATTEMPTS; ++attempt)
    {
        const int index = m_Random->GetInt(0, boards);
        // The index is checked before use, so a draw outside the list only costs one attempt.
        if (index >= 0 && index < boards && m_Boards[index]->AddToughBlock())
            return;
    }
}

void SceneGameBlocktopusBoss::AnimateBossAttack(int, Point_t<float>) {}

void SceneGameBlocktopusBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_SINGLE_BLUEPRINT"); }
