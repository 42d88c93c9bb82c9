/*
 * Runs a boss battle on a single GameBoardIceCube. OnInitialize gives the boss base this battle's
 * own pair of attack timer keys, after the base has initialized itself. From then on DoBossAttack
 * passes the base the board method that freezes blocks, and AnimateBossAttack adds a light shake.
 */
#include "scenes/SceneGameIceCubeBoss.h"

#include "core/ObjectFactory.h"
#include "main/GameBoardIceCube.h"

using namespace TZ2;

const char* const SceneGameIceCubeBoss::KEY_ATTACK_BASE_TIME = "ICECUBE_ATTACK_BASE_TIME";
const char* const SceneGameIceCubeBoss::KEY_ATTACK_ADDITIONAL_DELTA = "ICECUBE_ATTACK_ADDITIONAL_DELTA";

std::shared_ptr<Factory> SceneGameIceCubeBoss::Factory()
{
    return std::make_shared<NodeFactory<SceneGameIceCubeBoss>>();
}

SceneGameIceCubeBoss::SceneGameIceCubeBoss() = default;

SceneGameIceCubeBoss::~SceneGameIceCubeBoss() = default;

void SceneGameIceCubeBoss::SetProperties(PropertyNode* node) { SceneGameBase::SetProperties(node); }

void SceneGameIceCubeBoss::Setup(const LuaVar&) {}

void SceneGameIceCubeBoss::OnInitialize()
{
    SceneGameBossBase::OnInitialize();
    ReadAttackTimerKeys(KEY_ATTACK_BASE_TIME, KEY_ATTACK_ADDITIONAL_DELTA);
}

void SceneGameIceCubeBoss::OnActivate() { SceneGameBossBase::OnActivate(); }

// Without covers, as the battle is made: the feed row shows as it fills.
void SceneGameIceCubeBoss::CreateGameBoards() { AddSingleBoard(new GameBoardIceCube(), false); }

// The pointer is to a method of GameBoardIceCube itself, so it has to stay in step with the class
// made in CreateGameBoards.
void SceneGameIceCubeBoss::DoBossAttack() { AttackDrawnBoard(&GameBoardIceCube::FreezeSomeBlocks); }

void SceneGameIceCubeBoss::AnimateBossAttack(int board, Point_t<float>) { ShakeBoardAt(board, LIGHT_SHAKE); }

void SceneGameIceCubeBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_SINGLE_BLUEPRINT"); }
