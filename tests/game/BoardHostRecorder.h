#pragma once

#include <functional>
#include <string>
#include <vector>

#include "main/GameModes.h"
#include "main/GameState.h"
#include "main/iBoardHost.h"

// The recording half of a board host, over the class that declares the
// board-host calls (the plain interface, or a play scene): it records every
// call in order as a line ("IncreaseScore 12"), answers the boards' questions
// from its script, and runs the few flows that let a board play a level to
// its end: lines left, the end of the entry, level complete, game over,
// score, boards finishing, and pushing the other board. The host node, the
// opponent, warps, the boss battle and the mode are left to the class that
// uses it.
template <class Base>
class BoardHostRecorder : public Base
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

    void IncreaseScore(int points) override;
    void AddBoardFinishing() override;
    void CommunicateBigChunkBonus() override;
    void DecrementLinesLeft(int& lines, GameBoardBase* board) override;
    int GetLinesLeft() override;
    int GetAestheticMode() override;
    bool IsDoubleGame() override;
    bool IsComputerOpponentActive() override;
    void BlocksDoneEntering() override;
    void SetPaletteNumber(int palette) override;
    void EnableUndoButton(bool enabled) override;
    int GetSecondaryObjective() override;
    int GetSecondaryObjectiveGoal() override;
    void SetSecondaryObjectiveFailed() override;
    void CheckSecondaryObjectiveAllClear() override;
    void CheckSecondaryBigGroup(int size) override;
    void CheckSecondaryNoPowerups() override;
    // Only recorded; the class that uses it counts the clicks.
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
    void PlaySoundNode(TZ2::UTF8String name, bool restart) override;
    void StopSoundNode(TZ2::UTF8String name, bool flag) override;
    void PlayHourglassSoundLoop() override;
    int GetPowerupTrayClickedType() override;
    void ResetPowerupTrayClickedType() override;
    void AddTraySprite(int type) override;
    void CommunicateTrayPowerupClick(int type) override;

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

protected:
    void Record(const std::string& call) { m_Calls.push_back(call); }
    void RecordSetMode(eGameMode mode);
    // The mode the lines count in: the continuous modes count up.
    virtual eGameMode CountingMode() const = 0;

private:
    int BoardIndex(GameBoardBase* board) const;

    std::vector<std::string> m_Calls;
    std::vector<GameBoardBase*> m_Boards;
};
