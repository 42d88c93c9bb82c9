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
const float BOARD_SCALE = 0.68f;
const float PLAYER_X = 131.0f;
const float AI_X = 525.0f;
const float BOARDS_Y = 143.0f;
const float CURSOR_X = 700.0f;
const float CURSOR_Y = 300.0f;
const float PARTICLE_X = 824.0f;
const float PARTICLE_Y = 77.0f;
const int ATTACK_PARTICLE_DELAY_MS = 480;
const int LIGHT_SHAKE = 40;
const char* const AI_CURSOR_PLACEHOLDER = "AI_CURSOR_Z_PLACEHOLDER";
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

void SceneGameBlockWidowBoss::Setup(const LuaVar&) {}

void SceneGameBlockWidowBoss::OnShow() { SceneGameBossBase::OnShow(); }

void SceneGameBlockWidowBoss::OnInitialize()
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

void SceneGameBlockWidowBoss::OnActivate() { SceneGameBossBase::OnActivate(); }

void SceneGameBlockWidowBoss::CreateGameBoards()
{
    m_ComputerOpponent = new QuarrixAI();
    m_ComputerOpponent->SetParameters(TuningInt(KEY_AI_MOVEMENT_TIME), TuningInt(KEY_AI_MOVEMENT_ADDITIONAL_DELTA),
                                      TuningInt(KEY_AI_DECISION_TIME), TuningInt(KEY_AI_DECISION_ADDITIONAL_DELTA),
                                      TuningInt(KEY_AI_STRATEGY_LEVEL));

    GameBoardBase* player = AddBoard(new GameBoardBlockWidow(), BOARD_SCALE, PLAYER_X, BOARDS_Y, false);
    player->AssignBlockCovers(ChildAs<BlockCover>(this, "CONSOLE_BLOCK_COVER_BOTTOM_1"),
                              ChildAs<BlockCover>(this, "CONSOLE_BLOCK_COVER_TOP_1"));

    GameBoardBase* computer = AddBoard(new GameBoardRelapse(), BOARD_SCALE, AI_X, BOARDS_Y, false);
    computer->SetAI(true);
    computer->AssignBlockCovers(ChildAs<BlockCover>(this, "CONSOLE_BLOCK_COVER_BOTTOM_2"),
                                ChildAs<BlockCover>(this, "CONSOLE_BLOCK_COVER_TOP_2"));

    if (m_OpponentCursor)
    {
        m_OpponentCursor->SetLocation(CURSOR_X, CURSOR_Y);
        m_OpponentCursor->SetVisible(true);
        if (GameNode* placeholder = FindChild(AI_CURSOR_PLACEHOLDER))
            GameTree::LinkNodeAfter(placeholder, m_OpponentCursor.get());
        else
            Platform::OutputDebugStringFormat("Block widow battle: the description has no child \"%s\"\n",
                                              AI_CURSOR_PLACEHOLDER);
    }
    m_ComputerOpponent->SetCursor(m_OpponentCursor.get());
    m_ComputerOpponent->AssignGameBoards({SmartPtr<GameBoardBase>(computer)});
    ColorizeAIBoard();
}

void SceneGameBlockWidowBoss::ColorizeAIBoard()
{
    for (const char* name : {"BOSS_VS", "CONSOLE_BLOCK_COVER_TOP_2", "CONSOLE_BLOCK_COVER_BOTTOM_2", "CONSOLE_FRAME_2"})
    {
        if (auto* sprite = ChildAs<Sprite>(this, name))
            sprite->SetColor32(AI_TINT);
        else
            Platform::OutputDebugStringFormat("Block widow battle: no sprite \"%s\" to tint\n", name);
    }
    if (auto* label = ChildAs<Label>(this, "PLAYER_NAME"))
    {
        PlayerManager* players = Players();
        std::shared_ptr<AbstractPlayer> player = players ? players->GetCurrentPlayer() : nullptr;
        label->SetText(player ? player->GetName() : UTF8String());
    }
}

void SceneGameBlockWidowBoss::DoBossAttack()
{
    auto* board = m_Boards.empty() ? nullptr : dynamic_cast<GameBoardBlockWidow*>(m_Boards[0].get());
    if (!board)
        return;
    for (int attempt = 0; attempt < ATTACK_ATTEMPTS; ++attempt)
    {
        Point_t<int> place(0, 0);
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
    board->ShowWeb(Point_t<int>(static_cast<int>(where.x), static_cast<int>(where.y)));
}

void SceneGameBlockWidowBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_DOUBLE_BLUEPRINT"); }
