#pragma once

#include "main/iPuzzleHost.h"
#include "scenes/SceneGameBase.h"

class GameBoardPuzzle;

// The play scene of puzzle mode: one puzzle board, a hint button with its
// count, an undo button, and the genius goal (solve within the puzzle's own
// number of moves). Its tray offers only hints; there are no points pop-ups,
// no board flash and no space-bar push.
class SceneGamePuzzle : public SceneGameBase, public iPuzzleHost
{
public:
    static std::shared_ptr<TZ2::Factory> Factory();

    SceneGamePuzzle();
    ~SceneGamePuzzle() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    // The play scene's show, then the puzzle is read and its genius count taken.
    void OnShow() override;
    void OnInitialize() override;
    void OnActivate() override;
    void CreateGameBoards() override;
    void SetupSecondaryObjectives() override;
    void SetGameData(const MapNodeData& data, int land) override;
    void InitializeLevel(int level) override;
    void BlocksDoneEntering() override;
    void InitializePowerupTray() override;
    void CommunicateTrayPowerupClick(int type) override;
    void ShowQuestLevelCompleteDialog() override;
    void FlashBoard(bool on, GameBoardBase* board) override;
    void ShowBonusScore(int points, float x, float y) override;
    void OnSpaceBarPressed() override;

    // The genius goal: met when the level was solved in at most its moves.
    void CheckSecondaryGeniusSolution(int moves) override;
    // The hint button is usable, and its count shown, exactly while hints remain.
    void InitializePuzzleHintButton() override;
    // The genius count becomes the goal value and the goal's text.
    void UpdateGeniusSecondaryValue();

    // The current main scene when it is a puzzle play scene, else null.
    static SceneGamePuzzle* GetCurrent();

protected:
    // The scene's puzzle board; null before the boards are built.
    GameBoardPuzzle* GetPuzzleBoard() const;
};
