/*
 * Runs a battle against the computer in which the boss spikes columns of the player's board. The
 * boss base times the attacks and calls DoBossAttack; when the board refuses, the attack books
 * itself again in the group GROUP_RETRY_ATTACK. The boss base does not know that group, so
 * SetState and the two end sequences here pause, resume or stop it before passing the call on.
 * Whoever adds another way to halt the battle must handle the group as well.
 */
#include "scenes/SceneGameBlockodileBoss.h"

#include <string>

#include "core/ObjectFactory.h"
#include "main/BlockCover.h"
#include "main/GameBoardBlockodile.h"
#include "main/GameBoardClassic.h"
#include "main/QuarrixAI.h"
#include "main/QuarrixPlayer.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "utils/Children.h"
#include "utils/GameData.h"

using namespace TZ2;

namespace
{
const float PARTICLE_X = 796.0f;
const float PARTICLE_Y = 97.0f;
// Time from the start of the boss's attack animation to the particle and the first try at spiking.
const int ATTACK_PARTICLE_DELAY_MS = 200;
const char* const GAMEBOARD_Z_PLACEHOLDER = "GAMEBOARD_Z_PLACEHOLDER";
const char* const AI_CURSOR_Z_PLACEHOLDER = "AI_CURSOR_Z_PLACEHOLDER";
} // namespace

const char* const SceneGameBlockodileBoss::KEY_ATTACK_BASE_TIME = "BLOCKODILE_ATTACK_BASE_TIME";
const char* const SceneGameBlockodileBoss::KEY_ATTACK_ADDITIONAL_DELTA = "BLOCKODILE_ATTACK_ADDITIONAL_DELTA";
const char* const SceneGameBlockodileBoss::KEY_AI_MOVEMENT_TIME = "BLOCKODILE_AI_MOVEMENT_TIME";
const char* const SceneGameBlockodileBoss::KEY_AI_MOVEMENT_ADDITIONAL_DELTA = "BLOCKODILE_AI_MOVEMENT_ADDITIONAL_DELTA";
const char* const SceneGameBlockodileBoss::KEY_AI_DECISION_TIME = "BLOCKODILE_AI_DECISION_TIME";
const char* const SceneGameBlockodileBoss::KEY_AI_DECISION_ADDITIONAL_DELTA = "BLOCKODILE_AI_DECISION_ADDITIONAL_DELTA";
const char* const SceneGameBlockodileBoss::KEY_AI_STRATEGY_LEVEL = "BLOCKODILE_AI_STRATEGY_LEVEL";
const char* const SceneGameBlockodileBoss::GROUP_RETRY_ATTACK = "RetryBossAttack";

std::shared_ptr<Factory> SceneGameBlockodileBoss::Factory()
{
    return std::make_shared<NodeFactory<SceneGameBlockodileBoss>>();
}

SceneGameBlockodileBoss::SceneGameBlockodileBoss() = default;

SceneGameBlockodileBoss::~SceneGameBlockodileBoss() = default;

void SceneGameBlockodileBoss::SetProperties(PropertyNode* node) { SceneGameBase::SetProperties(node); }

void SceneGameBlockodileBoss::Setup(const LuaVar&) {}

void SceneGameBlockodileBoss::OnInitialize()
{
    SceneGameBossBase::OnInitialize();
    ReadAttackTimerKeys(KEY_ATTACK_BASE_TIME, KEY_ATTACK_ADDITIONAL_DELTA);
    if (GameNode* lines = FindChild("CONSOLE_LINES_LEFT"))
        lines->SetVisible(false);
    // Must follow the base OnInitialize, which creates the particle that is placed here.
    PlaceAttackParticle(PARTICLE_X, PARTICLE_Y, ATTACK_PARTICLE_DELAY_MS);
}

void SceneGameBlockodileBoss::OnActivate() { SceneGameBossBase::OnActivate(); }

void SceneGameBlockodileBoss::CreateGameBoards()
{
    // The order matters: BuildVersusBattle passes the five values on by position.
    const char* const keys[] = {KEY_AI_MOVEMENT_TIME, KEY_AI_MOVEMENT_ADDITIONAL_DELTA, KEY_AI_DECISION_TIME,
                                KEY_AI_DECISION_ADDITIONAL_DELTA, KEY_AI_STRATEGY_LEVEL};
    BuildVersusBattle(new GameBoardBlockodile(), new GameBoardClassic(), keys);
    ColorizeAIBoard();
}

void SceneGameBlockodileBoss::ColorizeAIBoard() { ColourOpponentSide(AI_BOARD_COLOUR); }

// Tries to spike the player's board and, if that fails, calls itself again after RETRY_MS. There
// is no limit on the tries: a board that refuses at 0 and 80 ms and accepts at 160 ms is spiked on
// the third.
void SceneGameBlockodileBoss::DoBossAttack()
{
    // Drops a retry still waiting from an earlier attack, so that two chains of retries do not run
    // side by side.
    Animate::Stop(GROUP_RETRY_ATTACK);
    auto* board = m_Boards.empty() ? nullptr : dynamic_cast<GameBoardBlockodile*>(m_Boards[0].get());
    if (!board)
        return;
    if (board->Spike3Columns())
    {
        // The point is a filler, as AnimateBossAttack here uses only the board's index.
        AnimateBossAttack(0, Point_t<float>(0.0f, 0.0f));
        return;
    }
    std::shared_ptr<ModifierGroup> retry = Animate::Animation(GROUP_RETRY_ATTACK);
    if (!retry)
        return;
    retry->Then(Animate::Delay(RETRY_MS))->Then(Animate::Call(this, &SceneGameBlockodileBoss::DoBossAttack));
}

void SceneGameBlockodileBoss::AnimateBossAttack(int board, Point_t<float>) { ShakeBoardAt(board, LIGHT_SHAKE); }

void SceneGameBlockodileBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_DOUBLE_BLUEPRINT"); }

void SceneGameBlockodileBoss::SetState(eGameState state)
{
    switch (state)
    {
    case eGameState::PAUSED:
        // Without this the delay would run on during a pause and spike the board behind it.
        Animate::SetPaused(GROUP_RETRY_ATTACK, true);
        break;
    case eGameState::PLAYING:
        Animate::SetPaused(GROUP_RETRY_ATTACK, false);
        break;
    // Both endings drop the retry for good, so resuming play later cannot bring it back.
    case eGameState::GAME_OVER:
    case eGameState::LEVEL_COMPLETE:
        Animate::Stop(GROUP_RETRY_ATTACK);
        break;
    default:
        break;
    }
    SceneGameBossBase::SetState(state);
}

void SceneGameBlockodileBoss::ShowGameOverSequence(int n)
{
    // Stopped here too, so the sequence does not depend on SetState having been called first.
    Animate::Stop(GROUP_RETRY_ATTACK);
    SceneGameBossBase::ShowGameOverSequence(n);
}

void SceneGameBlockodileBoss::ShowLevelCompleteSequence(int n)
{
    Animate::Stop(GROUP_RETRY_ATTACK);
    SceneGameBossBase::ShowLevelCompleteSequence(n);
}
