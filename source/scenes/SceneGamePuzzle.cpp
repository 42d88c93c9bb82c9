/*
 * Runs puzzle play on one board, which is looked up among the base scene's boards each time it is
 * needed. OnShow has the board load its puzzle and only then takes the length of the solution as
 * the move goal. CheckSecondaryGeniusSolution later measures the player's moves against that goal.
 * Hints come from the current player's stock, and the hint button and its number are both brought
 * in line with that stock in one place, InitializePuzzleHintButton.
 */
#include "scenes/SceneGamePuzzle.h"

#include <string>

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "dialogs/DialogLevelComplete.h"
#include "framework/Application.h"
#include "framework/SceneManager.h"
#include "io/BasicProperties.h"
#include "main/BlockTypes.h"
#include "main/GameBoardPuzzle.h"
#include "main/PowerupTraySprite.h"
#include "main/Powerups.h"
#include "main/QuarrixPlayer.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "sound/SoundManager.h"
#include "sprite/Button.h"
#include "sprite/Dialog.h"
#include "utils/Children.h"
#include "utils/NumberLabel.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
// Values of m_SecondaryObjective that get their own handling here: 8 compares moves with the
// solution, 9 hides the objective area. The value 0 stands for no secondary objective.
const int GENIUS_GOAL = 8;
const int HIDDEN_GOAL = 9;
const char* const GENIUS_TEXT = "TEXT_HUD_SECONDARY_GENIUS";

// Puts the mark in place of "#" in the goal's text. The mark is the move count while the goal is
// open, then MISSED or COMPLETED. Without the application or its properties the result is an empty
// text.
UTF8String GeniusText(const std::string& mark)
{
    UTF8String text(g_App && g_App->m_BasicProperties ? g_App->m_BasicProperties->GetString(GENIUS_TEXT)
                                                      : std::string());
    text.Replace("#", mark, true);
    return text;
}

// No current player counts as no hints, which leaves the hint button disabled.
int HintStock()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    return player ? player->Stock(BLOCK_HINT) : 0;
}
} // namespace

std::shared_ptr<Factory> SceneGamePuzzle::Factory() { return std::make_shared<NodeFactory<SceneGamePuzzle>>(); }

SceneGamePuzzle::SceneGamePuzzle() = default;

SceneGamePuzzle::~SceneGamePuzzle() = default;

void SceneGamePuzzle::SetProperties(PropertyNode* node) { SceneGameBase::SetProperties(node); }

void SceneGamePuzzle::Setup(const LuaVar&) {}

void SceneGamePuzzle::OnInitialize() { SceneGameBase::OnInitialize(); }

void SceneGamePuzzle::OnActivate() { SceneGameBase::OnActivate(); }

void SceneGamePuzzle::SetGameData(const MapNodeData& data, int land) { SceneGameBase::SetGameData(data, land); }

SceneGamePuzzle* SceneGamePuzzle::GetCurrent() { return MainSceneAs<SceneGamePuzzle>(); }

// Returns the first board of the puzzle type. Callers must expect null, since this can run before
// the boards are built.
GameBoardPuzzle* SceneGamePuzzle::GetPuzzleBoard() const
{
    for (const SmartPtr<GameBoardBase>& board : m_Boards)
        if (auto* puzzle = dynamic_cast<GameBoardPuzzle*>(board.get()))
            return puzzle;
    return nullptr;
}

void SceneGamePuzzle::CreateGameBoards()
{
    auto* board = new GameBoardPuzzle();
    // A quest level reads the puzzle of its land's node.
    board->SetLandNumber(m_LandNumber);
    AddBoard(board, 1.0f, 260.0f, 23.0f, false);
}

void SceneGamePuzzle::OnShow()
{
    SceneGameBase::OnShow();
    // The puzzle must be loaded before the goal is taken, because the goal is the size of the
    // loaded solution.
    if (GameBoardPuzzle* board = GetPuzzleBoard())
        board->LoadPuzzleLevelData();
    UpdateGeniusSecondaryValue();
}

void SceneGamePuzzle::UpdateGeniusSecondaryValue()
{
    GameBoardPuzzle* board = GetPuzzleBoard();
    // A solution of 5 steps gives a goal of 5 and puts "5" in the text; without a board both
    // become 0.
    const int genius = board ? static_cast<int>(board->GetSolution().size()) : 0;
    m_SecondaryObjectiveGoal = genius;
    SetSecondaryText(GeniusText(std::to_string(genius)));
}

void SceneGamePuzzle::SetupSecondaryObjectives()
{
    GameNode* area = FindChild("SECONDARY_OBJECTIVE_AREA");
    if (m_SecondaryObjective == HIDDEN_GOAL)
    {
        if (area)
            area->SetVisible(false);
        return;
    }
    if (!area)
        return;
    // The area shows for every objective except 0 and the hidden one handled above.
    area->SetVisible(m_SecondaryObjective != 0);
    SetSecondaryObjectiveInProgress();
    if (m_SecondaryObjective == GENIUS_GOAL)
        UpdateGeniusSecondaryValue();
}

void SceneGamePuzzle::CheckSecondaryGeniusSolution(int moves)
{
    if (m_SecondaryObjective != GENIUS_GOAL)
        return;
    // Matching the solution's length is enough: with a goal of 5, 5 moves complete it and 6 miss
    // it.
    if (moves > m_SecondaryObjectiveGoal)
    {
        SetSecondaryObjectiveFailed();
        SetSecondaryText(GeniusText("MISSED"));
    }
    else
    {
        SetSecondaryObjectiveCompleted();
        SetSecondaryText(GeniusText("COMPLETED"));
    }
}

void SceneGamePuzzle::InitializeLevel(int level)
{
    EnableUndoButton(false);
    SceneGameBase::InitializeLevel(level);
}

void SceneGamePuzzle::BlocksDoneEntering()
{
    // A repeated call during play must not start the level again.
    if (m_GameState == eGameState::PLAYING)
        return;
    PlayOnceBlocksAreIn();
    InitializePuzzleHintButton();
}

void SceneGamePuzzle::InitializePuzzleHintButton()
{
    const int stock = HintStock();
    // The button and its number are found by name, and either may be absent from the scene. The
    // number's node is hidden at zero stock whatever its type, but is given a value only if it is
    // a NumberLabel.
    if (auto* hint = ChildAs<Button>(this, "BUTTON_PUZZLE_HINT"))
        hint->SetEnabled(stock > 0);
    if (GameNode* count = FindChild("PUZZLE_HINT_NUM"))
    {
        count->SetVisible(stock > 0);
        if (auto* number = dynamic_cast<NumberLabel*>(count))
            number->SetNumber(stock);
    }
}

void SceneGamePuzzle::InitializePowerupTray()
{
    // The puzzle's tray holds only its hints.
    for (const Powerups::Powerup& powerup : Powerups::All())
        if (powerup.traySlot >= 0 && powerup.type != BLOCK_HINT)
            if (PowerupTraySprite* slot = FindTraySlot(powerup.type))
                slot->SetActive(false);
    InitializePuzzleHintButton();
}

void SceneGamePuzzle::CommunicateTrayPowerupClick(int)
{
    // Outside play a click spends no hint. The type argument is ignored, since this tray offers
    // nothing else.
    if (m_GameState != eGameState::PLAYING)
        return;
    ChangeTrayStock(BLOCK_HINT, -1);
    CheckSecondaryNoPowerups();
    if (GameBoardPuzzle* board = GetPuzzleBoard())
        board->ShowNextPuzzleHint();
    ResetPowerupTrayClickedType();
}

void SceneGamePuzzle::ShowQuestLevelCompleteDialog()
{
    Dialog* built = BuildLevelCompleteDialog("DIALOG_COMPLETE", "Puzzle scene");
    // The two move counts are given only when the level has no secondary objective. A dialog of
    // another type is still shown, just without them.
    if (auto* dialog = dynamic_cast<DialogLevelComplete*>(built); dialog && m_SecondaryObjective == 0)
        if (GameBoardPuzzle* board = GetPuzzleBoard())
            dialog->SetGeniusAndActual(static_cast<int>(board->GetSolution().size()), board->GetNumberOfMoves());
    ShowLevelCompleteDialog(built);
}

void SceneGamePuzzle::FlashBoard(bool, GameBoardBase*) {}

void SceneGamePuzzle::ShowBonusScore(int, float, float) {}

void SceneGamePuzzle::OnSpaceBarPressed() {}
