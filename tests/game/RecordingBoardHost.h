#pragma once

#include <functional>
#include <string>
#include <vector>

#include "main/GameState.h"
#include "main/iBoardHost.h"
#include "main/GameModes.h"
#include "scenes/SceneQuarrix.h"

// A plain fake of the board host: it records every call in order as a line
// ("IncreaseScore 12"), answers the boards' questions from its script, and
// runs the few flows that let a board play a level to its end: lines left,
// the end of the entry, level complete, game over, score, boards finishing,
// and pushing the other board.
class RecordingBoardHost : public iBoardHost
{
public:
    // What the host answers.
    struct Script
    {
        int aestheticMode = 0;
        int trayType = -1;
        int secondaryObjective = 0;
        int secondaryObjectiveGoal = 0;
        bool doubleGame = false;
        bool computerOpponentActive = false;
    };

    // The calls so far, and those that start with a prefix.
    const std::vector<std::string>& Calls() const { return m_Calls; }
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    int Count(const std::string& call) const;
    void ClearCalls() { m_Calls.clear(); }

    // The boards of the host, in its order; they are not owned.
    void AddBoard(GameBoardBase* board) { m_Boards.push_back(board); }
    // The mode the lines count in: the continuous modes count up.
    void SetMode(eGameMode mode);
    void SetHostNode(TZ2::GameNode* node) { m_HostNode = node; }

    TZ2::GameNode* GetHostNode() override { return m_HostNode; }
    void IncreaseScore(int points) override;
    void AddBoardFinishing() override;
    void CommunicateBigChunkBonus() override;
    void DecrementLinesLeft(int& lines, GameBoardBase* board) override;
    int GetLinesLeft() override;
    int GetAestheticMode() override;
    bool IsDoubleGame() override;
    bool IsComputerOpponentActive() override;
    TZ2::Point_t<float> GetOpponentCursorPosition() override;
    void BlocksDoneEntering() override;
    void SetPaletteNumber(int palette) override;
    void EnableUndoButton(bool enabled) override;
    std::optional<std::string> GetBossEffectSection() override;
    int GetSecondaryObjective() override;
    int GetSecondaryObjectiveGoal() override;
    void SetSecondaryObjectiveFailed() override;
    void CheckSecondaryObjectiveAllClear() override;
    void CheckSecondaryBigGroup(int size) override;
    void CheckSecondaryNoPowerups() override;
    void CountClick() override;
    void CountBadClick() override;
    void SetScoreSprite(int score) override;
    void SetLevelSprite(int level) override;
    void SetLinesLeftSprite(int lines) override;
    void ShowBonusScore(int points, float x, float y) override;
    void CommunicateLevelComplete(bool flag) override;
    void CommunicateGameOver() override;
    void HideLevelComplete() override;
    void HideGameOver() override;
    void GiveCoins(int coins, bool fromToughBlocks) override;
    void CheckForPushingUpOtherBoard(GameBoardBase* board) override;
    void FlashBoard(bool on, GameBoardBase* board) override;
    void WarpBlocks(GameBoardBase* from, const std::vector<BlockSprite*>& blocks) override;
    bool IsWarpingTo(const GameBoardBase* board) const override;
    void PlaySoundNode(TZ2::UTF8String name, bool restart) override;
    void StopSoundNode(TZ2::UTF8String name, bool flag) override;
    void PlayHourglassSoundLoop() override;
    int GetPowerupTrayClickedType() override;
    void ResetPowerupTrayClickedType() override;
    void AddTraySprite(int type) override;
    void CommunicateTrayPowerupClick(int type) override;

    Script m_Script;
    eGameMode m_Mode = eGameMode::CLASSIC;
    eGameState m_State = eGameState::READY;
    // The state to resume to after a pause.
    eGameState m_ResumeState = eGameState::READY;
    int m_Score = 0;
    int m_LinesShown = 0;
    int m_BoardsFinishing = 0;
    int m_Palette = -1;
    int m_ClickCount = 0;
    int m_BadClickCount = 0;
    // Called with the board whose strategy count goes up.
    std::function<void(GameBoardBase*)> m_OnPushOtherBoard;

private:
    void Record(const std::string& call) { m_Calls.push_back(call); }
    int BoardIndex(GameBoardBase* board) const;

    std::vector<std::string> m_Calls;
    std::vector<GameBoardBase*> m_Boards;
    TZ2::GameNode* m_HostNode = nullptr;
};

// A plain scene that is its own recording board host, so that the boards,
// blocks and tray slots under it find it up the tree and its animation group
// runs their named animations.
class RecordingHostScene : public SceneQuarrix, public RecordingBoardHost
{
public:
    RecordingHostScene() { SetHostNode(this); }

    // The play state the tests read is the host's, not the scene's.
    using RecordingBoardHost::m_State;
};
