#include "scenes/SceneGameIceCubeBoss.h"

#include "core/ObjectFactory.h"
#include "main/GameBoardIceCube.h"

using namespace TZ2;

namespace
{
const float BOARD_X = 242.0f;
const float BOARD_Y = 24.0f;
const int LIGHT_SHAKE = 40;
} // namespace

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
void SceneGameIceCubeBoss::CreateGameBoards() { AddBoard(new GameBoardIceCube(), 1.0f, BOARD_X, BOARD_Y, false); }

void SceneGameIceCubeBoss::DoBossAttack()
{
    const int index = DrawBoardIndex();
    if (index < 0)
        return;
    if (auto* board = dynamic_cast<GameBoardIceCube*>(m_Boards[index].get()))
        board->FreezeSomeBlocks();
    AnimateBossAttack(index, Point_t<float>(0.0f, 0.0f));
}

void SceneGameIceCubeBoss::AnimateBossAttack(int board, Point_t<float>) { ShakeBoardAt(board, LIGHT_SHAKE); }

void SceneGameIceCubeBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_SINGLE_BLUEPRINT"); }
