/*
 * Sets up the alien's battle on top of the shared boss scene and ties the slime's animation to the
 * state of the game. OnInitialize passes on the attack timing and places the attack particle, and
 * CreateGameBoards puts the alien board at index 0, where DoBossAttack looks for it. A successful
 * attack adds slime there and shakes the board. SetState controls the multiplying through the
 * animation group named by the board class, then lets the base class handle the state.
 */
#include "scenes/SceneGameAlienBoss.h"

#include "core/ObjectFactory.h"
#include "graphics/GraphicsSettings.h"
#include "main/BlockCover.h"
#include "main/GameBoardAlienBoss.h"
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
const float PARTICLE_X = 956.0f;
const float PARTICLE_Y = 109.0f;
const int ATTACK_PARTICLE_DELAY_MS = 80;
} // namespace

const char* const SceneGameAlienBoss::KEY_ATTACK_BASE_TIME = "ALIEN_ATTACK_BASE_TIME";
const char* const SceneGameAlienBoss::KEY_ATTACK_ADDITIONAL_DELTA = "ALIEN_ATTACK_ADDITIONAL_DELTA";
const char* const SceneGameAlienBoss::OPPONENT_KEYS[5] = {
    "ALIEN_AI_MOVEMENT_TIME", "ALIEN_AI_MOVEMENT_ADDITIONAL_DELTA", "ALIEN_AI_DECISION_TIME",
    "ALIEN_AI_DECISION_ADDITIONAL_DELTA", "ALIEN_AI_STRATEGY_LEVEL"};

std::shared_ptr<Factory> SceneGameAlienBoss::Factory() { return std::make_shared<NodeFactory<SceneGameAlienBoss>>(); }

SceneGameAlienBoss::SceneGameAlienBoss() = default;

SceneGameAlienBoss::~SceneGameAlienBoss() = default;

void SceneGameAlienBoss::SetProperties(PropertyNode* node) { SceneGameBase::SetProperties(node); }

void SceneGameAlienBoss::Setup(const LuaVar&) {}

void SceneGameAlienBoss::OnInitialize()
{
    SceneGameBossBase::OnInitialize();
    ReadAttackTimerKeys(KEY_ATTACK_BASE_TIME, KEY_ATTACK_ADDITIONAL_DELTA);
    // Only the display is hidden; a layout that lacks it is reported and initialization continues.
    if (GameNode* lines = FindChild("CONSOLE_LINES_LEFT"))
        lines->SetVisible(false);
    else
        Platform::OutputDebugStringFormat("Alien battle: the description has no child \"CONSOLE_LINES_LEFT\"\n");
    PlaceAttackParticle(PARTICLE_X, PARTICLE_Y, ATTACK_PARTICLE_DELAY_MS);
}

void SceneGameAlienBoss::OnActivate() { SceneGameBossBase::OnActivate(); }

void SceneGameAlienBoss::CreateGameBoards()
{
    // The alien board goes first because the attack casts entry 0 of m_Boards to that type; with
    // the order reversed, no attack would take effect.
    BuildVersusBattle(new GameBoardAlienBoss(), new GameBoardClassic(), OPPONENT_KEYS);
    ColorizeAIBoard();
}

void SceneGameAlienBoss::ColorizeAIBoard() { ColourOpponentSide(AI_TINT); }

// Pausing holds the multiplying group so that PLAYING can resume it, while the two end states stop
// it for good. Other states leave it as it is. The base class receives the state in every case.
void SceneGameAlienBoss::SetState(eGameState state)
{
    switch (state)
    {
    case eGameState::PAUSED:
        Animate::SetPaused(GameBoardAlienBoss::GROUP_MULTIPLY, true);
        break;
    case eGameState::PLAYING:
        Animate::SetPaused(GameBoardAlienBoss::GROUP_MULTIPLY, false);
        break;
    case eGameState::LEVEL_COMPLETE:
    case eGameState::GAME_OVER:
        Animate::Stop(GameBoardAlienBoss::GROUP_MULTIPLY);
        break;
    default:
        break;
    }
    SceneGameBossBase::SetState(state);
}

void SceneGameAlienBoss::DoBossAttack()
{
    // Null both when there are no boards yet and when the first is of another kind; the attack is
    // then dropped.
    auto* board = m_Boards.empty() ? nullptr : dynamic_cast<GameBoardAlienBoss*>(m_Boards[0].get());
    if (!board)
        return;
    // AddSlimeBlock can fail, so it is tried up to 101 times. The first success shakes the board
    // and returns, which limits an attack to one successful call: if the third try works, the
    // other 98 are not made. If every try fails, there is no shake either.
    for (int attempt = 0; attempt < ATTACK_ATTEMPTS; ++attempt)
        if (board->AddSlimeBlock())
        {
            AnimateBossAttack(0, Point_t<float>(0.0f, 0.0f));
            return;
        }
}

void SceneGameAlienBoss::AnimateBossAttack(int board, Point_t<float>) { ShakeBoardAt(board, LIGHT_SHAKE); }

void SceneGameAlienBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_DOUBLE_BLUEPRINT"); }
