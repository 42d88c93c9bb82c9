/*
 * Runs a battle against the computer in which the boss spins webs on the player's board.
 * OnInitialize lets the boss base load the shared parts and then sets the attack's timing and
 * particle, while CreateGameBoards hands both boards and the computer's tuning keys to
 * BuildVersusBattle. The boss base decides when an attack is due and calls DoBossAttack, which
 * puts the web into m_Boards[0], the player's board, and passes its place to AnimateBossAttack to
 * be shown.
 */
#include "scenes/SceneGameBlockWidowBoss.h"

#include <vector>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "io/AbstractPlayer.h"
#include "io/PlayerManager.h"
#include "main/BlockCover.h"
#include "main/GameBoardBlockWidow.h"
#include "main/GameBoardRelapse.h"
#include "main/QuarrixAI.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "utils/Children.h"
#include "utils/GameData.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const float PARTICLE_X = 824.0f;
const float PARTICLE_Y = 77.0f;
// Time from the start of the boss's attack animation to the particle and the web.
const int ATTACK_PARTICLE_DELAY_MS = 480;
} // namespace

const char* const SceneGameBlockWidowBoss::KEY_ATTACK_BASE_TIME = "BLOCKWIDOW_ATTACK_BASE_TIME";
const char* const SceneGameBlockWidowBoss::KEY_ATTACK_ADDITIONAL_DELTA = "BLOCKWIDOW_ATTACK_ADDITIONAL_DELTA";
const char* const SceneGameBlockWidowBoss::KEY_AI_MOVEMENT_TIME = "BLOCKWIDOW_AI_MOVEMENT_TIME";
const char* const SceneGameBlockWidowBoss::KEY_AI_MOVEMENT_ADDITIONAL_DELTA = "BLOCKWIDOW_AI_MOVEMENT_ADDITIONAL_DELTA";
const char* const SceneGameBlockWidowBoss::KEY_AI_DECISION_TIME = "BLOCKWIDOW_AI_DECISION_TIME";
const char* const SceneGameBlockWidowBoss::KEY_AI_DECISION_ADDITIONAL_DELTA = "BLOCKWIDOW_AI_DECISION_ADDITIONAL_DELTA";
const char* const SceneGameBlockWidowBoss::KEY_AI_STRATEGY_LEVEL = "BLOCKWIDOW_AI_STRATEGY_LEVEL";

std::shared_ptr<Factory> SceneGameBlockWidowBoss::Factory()
{
    return std::make_shared<NodeFactory<SceneGameBlockWidowBoss>>();
}

SceneGameBlockWidowBoss::SceneGameBlockWidowBoss() = default;

SceneGameBlockWidowBoss::~SceneGameBlockWidowBoss() = default;

void SceneGameBlockWidowBoss::SetProperties(PropertyNode* node) { SceneGameBase::SetProperties(node); }

// The Lua table is not read; the tuning comes from the keys above.
void SceneGameBlockWidowBoss::Setup(const LuaVar&) {}

void SceneGameBlockWidowBoss::OnShow() { SceneGameBossBase::OnShow(); }

void SceneGameBlockWidowBoss::OnInitialize()
{
    SceneGameBossBase::OnInitialize();
    ReadAttackTimerKeys(KEY_ATTACK_BASE_TIME, KEY_ATTACK_ADDITIONAL_DELTA);
    if (GameNode* lines = FindChild("CONSOLE_LINES_LEFT"))
        lines->SetVisible(false);
    // Must follow the base OnInitialize, which creates the particle that is placed here.
    PlaceAttackParticle(PARTICLE_X, PARTICLE_Y, ATTACK_PARTICLE_DELAY_MS);
}

void SceneGameBlockWidowBoss::OnActivate() { SceneGameBossBase::OnActivate(); }

void SceneGameBlockWidowBoss::CreateGameBoards()
{
    // The order matters: BuildVersusBattle passes the five values on by position.
    const char* const keys[] = {KEY_AI_MOVEMENT_TIME, KEY_AI_MOVEMENT_ADDITIONAL_DELTA, KEY_AI_DECISION_TIME,
                                KEY_AI_DECISION_ADDITIONAL_DELTA, KEY_AI_STRATEGY_LEVEL};
    BuildVersusBattle(new GameBoardBlockWidow(), new GameBoardRelapse(), keys);
    ColorizeAIBoard();
}

void SceneGameBlockWidowBoss::ColorizeAIBoard() { ColourOpponentSide(AI_TINT); }

void SceneGameBlockWidowBoss::DoBossAttack()
{
    // Index 0 is the board given to BuildVersusBattle as the player's. The cast gives null for
    // another kind of board, and the attack is then dropped.
    auto* board = m_Boards.empty() ? nullptr : dynamic_cast<GameBoardBlockWidow*>(m_Boards[0].get());
    if (!board)
        return;
    for (int attempt = 0; attempt < ATTACK_ATTEMPTS; ++attempt)
    {
        Point_t<int> place(0, 0);
        // AddSpiderWeb reports through its result whether a web was placed and through the
        // argument where. The first success ends the attack; if all 101 tries fail, it passes
        // without a web.
        if (board->AddSpiderWeb(place))
        {
            AnimateBossAttack(0, Point_t<float>(static_cast<float>(place.x), static_cast<float>(place.y)));
            return;
        }
    }
}

void SceneGameBlockWidowBoss::AnimateBossAttack(int index, Point_t<float> where)
{
    if (index < 0 || index >= static_cast<int>(m_Boards.size()))
        return;
    auto* board = dynamic_cast<GameBoardBlockWidow*>(m_Boards[index].get());
    if (!board)
        return;
    board->ShakeBoard(LIGHT_SHAKE);
    // The place travels as floats only because the shared signature asks for them; the whole
    // numbers from DoBossAttack come back unchanged.
    board->ShowWeb(Point_t<int>(static_cast<int>(where.x), static_cast<int>(where.y)));
}

void SceneGameBlockWidowBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_DOUBLE_BLUEPRINT"); }
