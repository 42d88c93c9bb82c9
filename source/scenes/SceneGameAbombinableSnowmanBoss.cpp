#include "scenes/SceneGameAbombinableSnowmanBoss.h"

#include "core/ObjectFactory.h"
#include "main/BlockCover.h"
#include "main/GameBoardClassic.h"
#include "main/GameBoardIceCube.h"
#include "main/QuarrixAI.h"
#include "main/QuarrixPlayer.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/GameData.h"

using namespace TZ2;

namespace
{
const float BOARD_SCALE = 0.68f;
const float PLAYER_X = 131.0f;
const float OPPONENT_X = 525.0f;
const float BOARDS_Y = 143.0f;
const float CURSOR_X = 700.0f;
const float CURSOR_Y = 300.0f;
const int LIGHT_SHAKE = 40;

void PlaceCoverBesideOpponent(GameNode* own, GameNode* opponents)
{
    auto* cover = dynamic_cast<Sprite*>(own);
    auto* model = dynamic_cast<Sprite*>(opponents);
    if (!cover || !model)
        return;
    cover->SetLocation(PLAYER_X + model->GetX() - OPPONENT_X, model->GetY());
    cover->SetScaleX(model->GetScaleX());
    cover->SetScaleY(model->GetScaleY());
}
} // namespace

const char* const SceneGameAbombinableSnowmanBoss::KEY_ATTACK_BASE_TIME = "ABOMBINABLESNOWMAN_ATTACK_BASE_TIME";
const char* const SceneGameAbombinableSnowmanBoss::KEY_ATTACK_ADDITIONAL_DELTA =
    "ABOMBINABLESNOWMAN_ATTACK_ADDITIONAL_DELTA";
const char* const SceneGameAbombinableSnowmanBoss::KEY_AI[5] = {
    "ABOMBINABLESNOWMAN_AI_MOVEMENT_TIME", "ABOMBINABLESNOWMAN_AI_MOVEMENT_ADDITIONAL_DELTA",
    "ABOMBINABLESNOWMAN_AI_DECISION_TIME", "ABOMBINABLESNOWMAN_AI_DECISION_ADDITIONAL_DELTA",
    "ABOMBINABLESNOWMAN_AI_STRATEGY_LEVEL"};

std::shared_ptr<Factory> SceneGameAbombinableSnowmanBoss::Factory()
{
    return std::make_shared<NodeFactory<SceneGameAbombinableSnowmanBoss>>();
}

SceneGameAbombinableSnowmanBoss::SceneGameAbombinableSnowmanBoss() = default;

SceneGameAbombinableSnowmanBoss::~SceneGameAbombinableSnowmanBoss() = default;

void SceneGameAbombinableSnowmanBoss::SetProperties(PropertyNode* node) { SceneGameBase::SetProperties(node); }

void SceneGameAbombinableSnowmanBoss::Setup(const LuaVar&) {}

void SceneGameAbombinableSnowmanBoss::OnInitialize()
{
    SceneGameBossBase::OnInitialize();
    ReadAttackTimerKeys(KEY_ATTACK_BASE_TIME, KEY_ATTACK_ADDITIONAL_DELTA);
    if (GameNode* lines = FindChild("CONSOLE_LINES_LEFT"))
        lines->SetVisible(false);
    else
        Platform::OutputDebugStringFormat("Boss scene \"%s\": the description has no child \"CONSOLE_LINES_LEFT\"\n",
                                          GetName().c_str());
}

void SceneGameAbombinableSnowmanBoss::OnActivate() { SceneGameBossBase::OnActivate(); }

void SceneGameAbombinableSnowmanBoss::CreateGameBoards()
{
    auto child = [this](const char* name) {
        GameNode* node = FindChild(name);
        if (!node)
            Platform::OutputDebugStringFormat("Boss scene \"%s\": the description has no child \"%s\"\n",
                                              GetName().c_str(), name);
        return node;
    };

    m_ComputerOpponent = new QuarrixAI();
    m_ComputerOpponent->SetParameters(TuningInt(KEY_AI[0]), TuningInt(KEY_AI[1]), TuningInt(KEY_AI[2]),
                                      TuningInt(KEY_AI[3]), TuningInt(KEY_AI[4]));

    AddBoard(new GameBoardIceCube(), BOARD_SCALE, PLAYER_X, BOARDS_Y, true);
    // The layout's own covers stand where one full-size board would: they
    // take the computer's covers' height and scale beside the player's board.
    PlaceCoverBesideOpponent(child("CONSOLE_BLOCK_COVER_BOTTOM_1"), child("CONSOLE_BLOCK_COVER_BOTTOM_2"));
    PlaceCoverBesideOpponent(child("CONSOLE_BLOCK_COVER_TOP_1"), child("CONSOLE_BLOCK_COVER_TOP_2"));

    GameBoardBase* opponent = AddBoard(new GameBoardClassic(), BOARD_SCALE, OPPONENT_X, BOARDS_Y, false);
    opponent->SetAI(true);
    opponent->AssignBlockCovers(dynamic_cast<BlockCover*>(child("CONSOLE_BLOCK_COVER_BOTTOM_2")),
                                dynamic_cast<BlockCover*>(child("CONSOLE_BLOCK_COVER_TOP_2")));

    if (m_OpponentCursor)
    {
        m_OpponentCursor->SetLocation(CURSOR_X, CURSOR_Y);
        m_OpponentCursor->SetVisible(true);
        if (GameNode* anchor = child("AI_CURSOR_Z_PLACEHOLDER"))
            GameTree::LinkNodeAfter(anchor, m_OpponentCursor.get());
    }
    m_ComputerOpponent->SetCursor(m_OpponentCursor.get());
    m_ComputerOpponent->AssignGameBoards({SmartPtr<GameBoardBase>(opponent)});
    ColorizeAIBoard();
}

void SceneGameAbombinableSnowmanBoss::ColorizeAIBoard()
{
    for (const char* name : {"BOSS_VS", "CONSOLE_BLOCK_COVER_TOP_2", "CONSOLE_BLOCK_COVER_BOTTOM_2", "CONSOLE_FRAME_2"})
    {
        if (auto* sprite = ChildAs<Sprite>(this, name))
            sprite->SetColor32(AI_COLOR);
        else
            Platform::OutputDebugStringFormat("Boss scene \"%s\": no sprite \"%s\" to tint\n", GetName().c_str(), name);
    }
    auto* label = ChildAs<Label>(this, "PLAYER_NAME");
    if (!label)
    {
        Platform::OutputDebugStringFormat("Boss scene \"%s\": no label \"PLAYER_NAME\"\n", GetName().c_str());
        return;
    }
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    label->SetText(player ? player->GetName() : UTF8String());
}

void SceneGameAbombinableSnowmanBoss::DoBossAttack()
{
    if (m_Boards.empty())
        return;
    if (auto* board = dynamic_cast<GameBoardIceCube*>(m_Boards[0].get()))
        board->FreezeSomeBlocks();
    AnimateBossAttack(0, Point_t<float>(0.0f, 0.0f));
}

void SceneGameAbombinableSnowmanBoss::AnimateBossAttack(int board, Point_t<float>)
{
    if (board >= 0 && board < static_cast<int>(m_Boards.size()))
        m_Boards[board]->ShakeBoard(LIGHT_SHAKE);
}

void SceneGameAbombinableSnowmanBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_DOUBLE_BLUEPRINT"); }
