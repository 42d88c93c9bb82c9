#include "scenes/SceneGameBlockodileBoss.h"

#include <string>

#include "core/ObjectFactory.h"
#include "main/BlockCover.h"
#include "main/BlockTypes.h"
#include "main/GameBoardBlockodile.h"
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
const float BOARD_SCALE = 0.68f;
const float PLAYER_X = 131.0f;
const float AI_X = 525.0f;
const float BOARDS_Y = 143.0f;
const float CURSOR_X = 700.0f;
const float CURSOR_Y = 300.0f;
const float PARTICLE_X = 796.0f;
const float PARTICLE_Y = 97.0f;
const int ATTACK_PARTICLE_DELAY_MS = 200;
const char* const GAMEBOARD_Z_PLACEHOLDER = "GAMEBOARD_Z_PLACEHOLDER";
const char* const AI_CURSOR_Z_PLACEHOLDER = "AI_CURSOR_Z_PLACEHOLDER";
const char* const TINTED[] = {"BOSS_VS", "CONSOLE_BLOCK_COVER_TOP_2", "CONSOLE_BLOCK_COVER_BOTTOM_2",
                              "CONSOLE_FRAME_2"};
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
    if (m_AttackParticle)
    {
        m_AttackParticle->SetLocation(PARTICLE_X, PARTICLE_Y);
        m_AttackParticle->SetVisible(false);
    }
    m_AttackParticleDelay = ATTACK_PARTICLE_DELAY_MS;
}

void SceneGameBlockodileBoss::OnActivate() { SceneGameBossBase::OnActivate(); }

void SceneGameBlockodileBoss::CreateGameBoards()
{
    // Looked up from the last argument to the first, passed in the table's order.
    const int strategy = TuningInt(KEY_AI_STRATEGY_LEVEL);
    const int decisionDelta = TuningInt(KEY_AI_DECISION_ADDITIONAL_DELTA);
    const int decision = TuningInt(KEY_AI_DECISION_TIME);
    const int movementDelta = TuningInt(KEY_AI_MOVEMENT_ADDITIONAL_DELTA);
    const int movement = TuningInt(KEY_AI_MOVEMENT_TIME);
    m_ComputerOpponent = new QuarrixAI();
    m_ComputerOpponent->SetParameters(movement, movementDelta, decision, decisionDelta, strategy);

    GameBoardBase* player = AddBoard(new GameBoardBlockodile(), BOARD_SCALE, PLAYER_X, BOARDS_Y, false);
    player->AssignBlockCovers(dynamic_cast<BlockCover*>(FindChild("CONSOLE_BLOCK_COVER_BOTTOM_1")),
                              dynamic_cast<BlockCover*>(FindChild("CONSOLE_BLOCK_COVER_TOP_1")));

    // Linked after the placeholder as well, so it comes before the player's board.
    GameBoardBase* computer = AddBoard(new GameBoardClassic(), BOARD_SCALE, AI_X, BOARDS_Y, false);
    computer->SetAI(true);
    computer->AssignBlockCovers(dynamic_cast<BlockCover*>(FindChild("CONSOLE_BLOCK_COVER_BOTTOM_2")),
                                dynamic_cast<BlockCover*>(FindChild("CONSOLE_BLOCK_COVER_TOP_2")));
    std::vector<SmartPtr<GameBoardBase>> opponentBoards = {SmartPtr<GameBoardBase>(computer)};

    if (m_OpponentCursor)
    {
        m_OpponentCursor->SetLocation(CURSOR_X, CURSOR_Y);
        m_OpponentCursor->SetVisible(true);
        if (GameNode* anchor = FindChild(AI_CURSOR_Z_PLACEHOLDER))
            GameTree::LinkNodeAfter(anchor, m_OpponentCursor.get());
        else
            Platform::OutputDebugStringFormat("Boss scene \"%s\": the description has no child \"%s\"\n",
                                              GetName().c_str(), AI_CURSOR_Z_PLACEHOLDER);
    }
    m_ComputerOpponent->SetCursor(m_OpponentCursor.get());
    m_ComputerOpponent->AssignGameBoards(opponentBoards);
    ColorizeAIBoard();
}

void SceneGameBlockodileBoss::ColorizeAIBoard()
{
    for (const char* name : TINTED)
    {
        if (auto* sprite = dynamic_cast<Sprite*>(FindChild(name)))
            sprite->SetColor32(AI_BOARD_COLOUR);
        else
            Platform::OutputDebugStringFormat("Boss scene \"%s\": no sprite \"%s\" to tint\n", GetName().c_str(),
                                              name);
    }
    auto* label = dynamic_cast<Label*>(FindChild("PLAYER_NAME"));
    if (!label)
    {
        Platform::OutputDebugStringFormat("Boss scene \"%s\": no label \"PLAYER_NAME\"\n", GetName().c_str());
        return;
    }
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    label->SetText(player ? player->GetName() : UTF8String());
}

void SceneGameBlockodileBoss::DoBossAttack()
{
    Animate::Stop(GROUP_RETRY_ATTACK);
    auto* board = m_Boards.empty() ? nullptr : dynamic_cast<GameBoardBlockodile*>(m_Boards[0].get());
    if (!board)
        return;
    if (board->Spike3Columns())
    {
        AnimateBossAttack(0, Point_t<float>(0.0f, 0.0f));
        return;
    }
    std::shared_ptr<ModifierGroup> retry = Animate::Animation(GROUP_RETRY_ATTACK);
    if (!retry)
        return;
    retry->Then(Animate::Delay(RETRY_MS))->Then(Animate::Call(this, &SceneGameBlockodileBoss::DoBossAttack));
}

void SceneGameBlockodileBoss::AnimateBossAttack(int board, Point_t<float>)
{
    if (board >= 0 && board < static_cast<int>(m_Boards.size()))
        m_Boards[static_cast<size_t>(board)]->ShakeBoard(BLOCK_COLOR_BOMB);
}

void SceneGameBlockodileBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_DOUBLE_BLUEPRINT"); }

void SceneGameBlockodileBoss::SetState(eGameState state)
{
    switch (state)
    {
    case eGameState::PAUSED:
        Animate::SetPaused(GROUP_RETRY_ATTACK, true);
        break;
    case eGameState::PLAYING:
        Animate::SetPaused(GROUP_RETRY_ATTACK, false);
        break;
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
    Animate::Stop(GROUP_RETRY_ATTACK);
    SceneGameBossBase::ShowGameOverSequence(n);
}

void SceneGameBlockodileBoss::ShowLevelCompleteSequence(int n)
{
    Animate::Stop(GROUP_RETRY_ATTACK);
    SceneGameBossBase::ShowLevelCompleteSequence(n);
}
