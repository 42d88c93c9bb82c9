/*
 * Supplies what sets this battle apart from the shared boss scene: the kinds of board, the tuning
 * keys, the tint and the attack. OnInitialize hands the attack timing keys to the base class, and
 * CreateGameBoards has it build both sides before the covers are lined up and the computer's side
 * is tinted. The attack then works on the first entry of m_Boards, the player's board, so it
 * depends on the order in which the boards were passed.
 */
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
// Matching reference points on the two sides. Their difference, 525 - 131 = 394, is how far left
// of the computer's cover the player's cover goes.
const float PLAYER_X = 131.0f;
const float OPPONENT_X = 525.0f;

// Mirrors position and scale from the computer's cover to the player's by a plain shift, without
// flipping. A cover at x 600 on the right gives 131 + 600 - 525 = 206 on the left, at the same y.
// If either node is null or no Sprite, neither is changed.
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
    // The battle is decided by an overflowing board, so the count of lines left is hidden. A
    // layout without it is reported and the battle goes on.
    if (GameNode* lines = FindChild("CONSOLE_LINES_LEFT"))
        lines->SetVisible(false);
    else
        Platform::OutputDebugStringFormat("Boss scene \"%s\": the description has no child \"CONSOLE_LINES_LEFT\"\n",
                                          GetName().c_str());
}

void SceneGameAbombinableSnowmanBoss::OnActivate() { SceneGameBossBase::OnActivate(); }

void SceneGameAbombinableSnowmanBoss::CreateGameBoards()
{
    // The player's board must be the first argument: DoBossAttack expects the ice cube board at
    // index 0. The computer's tuning keys go along in the order of KEY_AI.
    BuildVersusBattle(new GameBoardIceCube(), new GameBoardClassic(), KEY_AI);
    // The player's covers stand beside the computer's, at their height and
    // scale, wherever the layout has put them.
    const auto cover = [this](const char* name) { return RequireChild<GameNode>(this, name, "Boss scene"); };
    // In these names the ending 1 is the player's side and 2 the computer's, which serves as the
    // model.
    PlaceCoverBesideOpponent(cover("CONSOLE_BLOCK_COVER_BOTTOM_1"), cover("CONSOLE_BLOCK_COVER_BOTTOM_2"));
    PlaceCoverBesideOpponent(cover("CONSOLE_BLOCK_COVER_TOP_1"), cover("CONSOLE_BLOCK_COVER_TOP_2"));
    ColorizeAIBoard();
}

void SceneGameAbombinableSnowmanBoss::ColorizeAIBoard() { ColourOpponentSide(AI_COLOR); }

void SceneGameAbombinableSnowmanBoss::DoBossAttack()
{
    // An attack that comes before the boards are built does nothing.
    if (m_Boards.empty())
        return;
    // The freeze needs an ice cube board, but the shake below follows whatever kind of board
    // stands at index 0.
    if (auto* board = dynamic_cast<GameBoardIceCube*>(m_Boards[0].get()))
        board->FreezeSomeBlocks();
    AnimateBossAttack(0, Point_t<float>(0.0f, 0.0f));
}

void SceneGameAbombinableSnowmanBoss::AnimateBossAttack(int board, Point_t<float>) { ShakeBoardAt(board, LIGHT_SHAKE); }

void SceneGameAbombinableSnowmanBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_DOUBLE_BLUEPRINT"); }
