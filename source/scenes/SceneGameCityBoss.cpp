/*
 * Runs a boss battle on a single GameBoardCityBoss. OnInitialize gives the boss base the two
 * tuning keys for the attack timer, DoBossAttack passes it the board method that carries out the
 * attack, and AnimateBossAttack answers with a light shake.
 */
#include "scenes/SceneGameCityBoss.h"

#include "core/ObjectFactory.h"
#include "main/GameBoardCityBoss.h"

using namespace TZ2;

const char* const SceneGameCityBoss::KEY_ATTACK_BASE_TIME = "CITY_BOSS_ATTACK_BASE_TIME";
const char* const SceneGameCityBoss::KEY_ATTACK_ADDITIONAL_DELTA = "CITY_BOSS_ATTACK_ADDITIONAL_DELTA";

std::shared_ptr<Factory> SceneGameCityBoss::Factory() { return std::make_shared<NodeFactory<SceneGameCityBoss>>(); }

SceneGameCityBoss::SceneGameCityBoss() = default;

SceneGameCityBoss::~SceneGameCityBoss() = default;

void SceneGameCityBoss::SetProperties(PropertyNode* node) { SceneGameBase::SetProperties(node); }

void SceneGameCityBoss::Setup(const LuaVar&) {}

void SceneGameCityBoss::OnInitialize()
{
    SceneGameBossBase::OnInitialize();
    ReadAttackTimerKeys(KEY_ATTACK_BASE_TIME, KEY_ATTACK_ADDITIONAL_DELTA);
}

void SceneGameCityBoss::OnActivate() { SceneGameBossBase::OnActivate(); }

void SceneGameCityBoss::CreateGameBoards() { AddSingleBoard(new GameBoardCityBoss(), true); }

// The member pointer belongs to the board class made in CreateGameBoards; if one changes to
// another class, the other has to follow.
void SceneGameCityBoss::DoBossAttack() { AttackDrawnBoard(&GameBoardCityBoss::AddElectricitySpike); }

void SceneGameCityBoss::AnimateBossAttack(int board, Point_t<float>) { ShakeBoardAt(board, LIGHT_SHAKE); }

void SceneGameCityBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_SINGLE_BLUEPRINT"); }
