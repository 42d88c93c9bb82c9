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
#include "utils/GameData.h"

using namespace TZ2;

namespace
{
const float PLAYER_BOARD_X = 131.0f;
const float PLAYER_BOARD_Y = 143.0f;
const float AI_BOARD_X = 525.0f;
const float AI_BOARD_Y = 143.0f;
const float CURSOR_X = 700.0f;
const float CURSOR_Y = 300.0f;
const float PARTICLE_X = 956.0f;
const float PARTICLE_Y = 109.0f;
const int ATTACK_PARTICLE_DELAY_MS = 80;
const int LIGHT_SHAKE = 40;
const char* const TINTED[] = {"BOSS_VS", "CONSOLE_BLOCK_COVER_TOP_2", "CONSOLE_BLOCK_COVER_BOTTOM_2",
                              "CONSOLE_FRAME_2"};
} // namespace

const char* const SceneGameAlienBoss::KEY_ATTACK_BASE_TIME = "ALIEN_ATTACK_BASE_TIME";
const char* const SceneGameAlienBoss::KEY_ATTACK_ADDITIONAL_DELTA = "ALIEN_ATTACK_ADDITIONAL_DELTA";
const char* const SceneGameAlienBoss::OPPONENT_KEYS[5] = {
    "ALIEN_AI_MOVEMENT_TIME", "ALIEN_AI_MOVEMENT_ADDITIONAL_DELTA", "ALIEN_AI_DECISION_TIME",
    "ALIEN_AI_DECISION_ADDITIONAL_DELTA", "ALIEN_AI_STRATEGY_LEVEL"};

std::shared_ptr<Factory> SceneGameAlienBoss::Factory()
{
    return std::make_shared<NodeFactory<SceneGameAlienBoss>>();
}

SceneGameAlienBoss::SceneGameAlienBoss() = default;

SceneGameAlienBoss::~SceneGameAlienBoss() = default;

void SceneGameAlienBoss::SetProperties(PropertyNode* node) { SceneGameBase::SetProperties(node); }

void SceneGameAlienBoss::Setup(const LuaVar&) {}

void SceneGameAlienBoss::OnInitialize()
{
    SceneGameBossBase::OnInitialize();
    ReadAttackTimerKeys(KEY_ATTACK_BASE_TIME, KEY_ATTACK_ADDITIONAL_DELTA);
    if (GameNode* lines = FindChild("CONSOLE_LINES_LEFT"))
        lines->SetVisible(false);
    else
        Platform::OutputDebugStringFormat("Alien battle: the description has no child \"CONSOLE_LINES_LEFT\"\n");
    if (m_AttackParticle)
    {
        m_AttackParticle->SetLocation(PARTICLE_X, PARTICLE_Y);
        m_AttackParticle->SetVisible(false);
    }
    m_AttackParticleDelay = ATTACK_PARTICLE_DELAY_MS;
}

void SceneGameAlienBoss::OnActivate() { SceneGameBossBase::OnActivate(); }

void SceneGameAlienBoss::CreateGameBoards()
{
    m_ComputerOpponent = new QuarrixAI();
    m_ComputerOpponent->SetParameters(TuningInt(OPPONENT_KEYS[0]), TuningInt(OPPONENT_KEYS[1]),
                                      TuningInt(OPPONENT_KEYS[2]), TuningInt(OPPONENT_KEYS[3]),
                                      TuningInt(OPPONENT_KEYS[4]));

    AddBoard(new GameBoardAlienBoss(), BOARD_SCALE, PLAYER_BOARD_X, PLAYER_BOARD_Y, true);

    // Linked after the placeholder too, so it comes before the player's board.
    GameBoardBase* computer = AddBoard(new GameBoardClassic(), BOARD_SCALE, AI_BOARD_X, AI_BOARD_Y, false);
    computer->SetAI(true);
    computer->AssignBlockCovers(dynamic_cast<BlockCover*>(FindChild("CONSOLE_BLOCK_COVER_BOTTOM_2")),
                                dynamic_cast<BlockCover*>(FindChild("CONSOLE_BLOCK_COVER_TOP_2")));

    if (m_OpponentCursor)
    {
        m_OpponentCursor->SetLocation(CURSOR_X, CURSOR_Y);
        m_OpponentCursor->SetVisible(true);
        if (GameNode* anchor = FindChild("AI_CURSOR_Z_PLACEHOLDER"))
            GameTree::LinkNodeAfter(anchor, m_OpponentCursor.get());
        else
            Platform::OutputDebugStringFormat("Alien battle: the description has no child \"AI_CURSOR_Z_PLACEHOLDER\"\n");
    }
    m_ComputerOpponent->SetCursor(m_OpponentCursor.get());
    m_ComputerOpponent->AssignGameBoards({SmartPtr<GameBoardBase>(computer)});
    ColorizeAIBoard();
}

void SceneGameAlienBoss::ColorizeAIBoard()
{
    for (const char* name : TINTED)
    {
        if (auto* settings = dynamic_cast<GraphicsSettings*>(FindChild(name)))
            settings->SetColor32(AI_TINT);
        else
            Platform::OutputDebugStringFormat("Alien battle: the description has no child \"%s\" to tint\n", name);
    }
    auto* label = dynamic_cast<Label*>(FindChild("PLAYER_NAME"));
    if (!label)
    {
        Platform::OutputDebugStringFormat("Alien battle: the description has no label \"PLAYER_NAME\"\n");
        return;
    }
    if (QuarrixPlayer* player = QuarrixPlayer::GetCurrent())
        label->SetText(player->GetName());
}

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
    auto* board = m_Boards.empty() ? nullptr : dynamic_cast<GameBoardAlienBoss*>(m_Boards[0].get());
    if (!board)
        return;
    for (int attempt = 0; attempt < ATTACK_ATTEMPTS; ++attempt)
        if (board->AddSlimeBlock())
        {
            AnimateBossAttack(0, Point_t<float>(0.0f, 0.0f));
            return;
        }
}

void SceneGameAlienBoss::AnimateBossAttack(int board, Point_t<float>)
{
    if (board >= 0 && board < static_cast<int>(m_Boards.size()) && m_Boards[board])
        m_Boards[board]->ShakeBoard(LIGHT_SHAKE);
}

void SceneGameAlienBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_DOUBLE_BLUEPRINT"); }
