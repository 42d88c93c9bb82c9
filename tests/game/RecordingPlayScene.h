#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/PlainPlayScene.h"
#include "scenes/SceneGameBase.h"

// The play scene as the boards see it, until the real one lands: it records
// every call in order as a line ("IncreaseScore 12"), answers the boards'
// questions from its script, and runs the few flows that let a board play a
// level to its end: lines left, the end of the entry, level complete, game
// over, score, boards finishing, and pushing the other board.
class RecordingPlayScene : public PlainPlayScene<SceneGameBase>
{
public:
    // What the scene answers.
    struct Script
    {
        int aestheticMode = 0;
        int trayType = -1;
        int secondaryObjective = 0;
        int secondaryObjectiveGoal = 0;
        bool doubleGame = false;
        bool computerOpponentActive = false;
    };

    RecordingPlayScene();
    ~RecordingPlayScene() override;

    // The calls so far, and those that start with a prefix.
    const std::vector<std::string>& Calls() const { return m_Calls; }
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    int Count(const std::string& call) const;
    void ClearCalls() { m_Calls.clear(); }

    // The boards of the scene, in its order; they are not owned.
    void AddBoard(GameBoardBase* board) { m_Boards.push_back(board); }

    void AddBoardFinishing() override;
    void BlocksDoneEntering() override;
    void CheckForPushingUpOtherBoard(GameBoardBase* board) override;
    void CheckSecondaryBigGroup(int size) override;
    void CheckSecondaryNoPowerups() override;
    void CheckSecondaryObjectiveAllClear() override;
    void CommunicateBigChunkBonus() override;
    void CommunicateGameOver() override;
    void CommunicateLevelComplete(bool flag) override;
    void CountClick() override;
    void CountBadClick() override;
    void DecrementLinesLeft(int& lines, GameBoardBase* board) override;
    void EnableUndoButton(bool enabled) override;
    void FlashBoard(bool on, GameBoardBase* board) override;
    void GiveCoins(int coins, bool fromToughBlocks) override;
    void HideGameOver() override;
    void HideLevelComplete() override;
    void IncreaseScore(int points) override;
    void PlaySoundNode(TZ2::UTF8String name, bool restart) override;
    void StopSoundNode(TZ2::UTF8String name, bool flag) override;
    void PlayHourglassSoundLoop() override;
    void SetLevelSprite(int level) override;
    void SetLinesLeftSprite(int lines) override;
    void SetScoreSprite(int score) override;
    void ShowBonusScore(int points, float x, float y) override;
    void WarpBlocks(GameBoardBase* from, const std::vector<BlockSprite*>& blocks) override;
    void SetSecondaryObjectiveFailed() override;
    int GetAestheticMode() override;
    int GetLinesLeft() override;
    int GetPowerupTrayClickedType() override;
    void ResetPowerupTrayClickedType() override;
    int GetSecondaryObjective() override;
    int GetSecondaryObjectiveGoal() override;
    bool IsDoubleGame() override;
    bool IsComputerOpponentActive() override;
    void AddTraySprite(int type) override;
    void CommunicateTrayPowerupClick(int type) override;
    void RemovePowerupTraySprite() override;
    void SetGameData(const MapNodeData& data, int land) override;
    void SetPaletteNumber(int palette) override;
    void SetMode(eGameMode mode) override;

    Script m_Script;
    eGameState m_State = eGameState::READY;
    // The state to resume to after a pause.
    eGameState m_ResumeState = eGameState::READY;
    int m_Score = 0;
    int m_LinesShown = 0;
    int m_BoardsFinishing = 0;
    int m_Palette = -1;
    // Called with the board whose strategy count goes up.
    std::function<void(GameBoardBase*)> m_OnPushOtherBoard;

private:
    void Record(const std::string& call) { m_Calls.push_back(call); }
    int BoardIndex(GameBoardBase* board) const;

    std::vector<std::string> m_Calls;
    std::vector<GameBoardBase*> m_Boards;
};
