#pragma once

#include <string>
#include <vector>

#include "game/RecordingBoardHost.h"
#include "main/iPuzzleHost.h"

// The puzzle play scene as the puzzle board sees it: a plain scene whose
// board-host calls go on to a RecordingBoardHost, which records them and runs
// its flows; the two puzzle calls are recorded here.
class RecordingPuzzleScene : public SceneQuarrix, public iBoardHost, public iPuzzleHost
{
public:
    explicit RecordingPuzzleScene(RecordingBoardHost* inner) : m_Inner(inner) {}

    void CheckSecondaryGeniusSolution(int moves) override { m_GeniusMoves.push_back(moves); }
    void InitializePuzzleHintButton() override { ++m_HintButtonInits; }

    void AddBoardFinishing() override { m_Inner->AddBoardFinishing(); }
    void BlocksDoneEntering() override { m_Inner->BlocksDoneEntering(); }
    void CheckForPushingUpOtherBoard(GameBoardBase* board) override { m_Inner->CheckForPushingUpOtherBoard(board); }
    void CheckSecondaryBigGroup(int size) override { m_Inner->CheckSecondaryBigGroup(size); }
    void CheckSecondaryNoPowerups() override { m_Inner->CheckSecondaryNoPowerups(); }
    void CheckSecondaryObjectiveAllClear() override { m_Inner->CheckSecondaryObjectiveAllClear(); }
    void CommunicateBigChunkBonus() override { m_Inner->CommunicateBigChunkBonus(); }
    void CommunicateGameOver() override { m_Inner->CommunicateGameOver(); }
    void CommunicateLevelComplete(bool flag) override { m_Inner->CommunicateLevelComplete(flag); }
    void CountClick() override { m_Inner->CountClick(); }
    void CountBadClick() override { m_Inner->CountBadClick(); }
    void DecrementLinesLeft(int& lines, GameBoardBase* board) override { m_Inner->DecrementLinesLeft(lines, board); }
    void EnableUndoButton(bool enabled) override { m_Inner->EnableUndoButton(enabled); }
    void FlashBoard(bool on, GameBoardBase* board) override { m_Inner->FlashBoard(on, board); }
    void GiveCoins(int coins, bool fromToughBlocks) override { m_Inner->GiveCoins(coins, fromToughBlocks); }
    void HideGameOver() override { m_Inner->HideGameOver(); }
    void HideLevelComplete() override { m_Inner->HideLevelComplete(); }
    void IncreaseScore(int points) override { m_Inner->IncreaseScore(points); }
    void PlaySoundNode(TZ2::UTF8String name, bool restart) override { m_Inner->PlaySoundNode(name, restart); }
    void StopSoundNode(TZ2::UTF8String name, bool flag) override { m_Inner->StopSoundNode(name, flag); }
    void PlayHourglassSoundLoop() override { m_Inner->PlayHourglassSoundLoop(); }
    void SetLevelSprite(int level) override { m_Inner->SetLevelSprite(level); }
    void SetLinesLeftSprite(int lines) override { m_Inner->SetLinesLeftSprite(lines); }
    void SetScoreSprite(int score) override { m_Inner->SetScoreSprite(score); }
    void ShowBonusScore(int points, float x, float y) override { m_Inner->ShowBonusScore(points, x, y); }
    void WarpBlocks(GameBoardBase* from, const std::vector<BlockSprite*>& blocks) override { m_Inner->WarpBlocks(from, blocks); }
    void SetSecondaryObjectiveFailed() override { m_Inner->SetSecondaryObjectiveFailed(); }
    int GetAestheticMode() override { return m_Inner->GetAestheticMode(); }
    int GetLinesLeft() override { return m_Inner->GetLinesLeft(); }
    int GetPowerupTrayClickedType() override { return m_Inner->GetPowerupTrayClickedType(); }
    void ResetPowerupTrayClickedType() override { m_Inner->ResetPowerupTrayClickedType(); }
    int GetSecondaryObjective() override { return m_Inner->GetSecondaryObjective(); }
    int GetSecondaryObjectiveGoal() override { return m_Inner->GetSecondaryObjectiveGoal(); }
    bool IsDoubleGame() override { return m_Inner->IsDoubleGame(); }
    bool IsComputerOpponentActive() override { return m_Inner->IsComputerOpponentActive(); }
    void AddTraySprite(int type) override { m_Inner->AddTraySprite(type); }
    void CommunicateTrayPowerupClick(int type) override { m_Inner->CommunicateTrayPowerupClick(type); }
    void SetPaletteNumber(int palette) override { m_Inner->SetPaletteNumber(palette); }
    TZ2::GameNode* GetHostNode() override { return this; }
    TZ2::Point_t<float> GetOpponentCursorPosition() override { return m_Inner->GetOpponentCursorPosition(); }
    bool IsWarpingTo(const GameBoardBase* board) const override { return m_Inner->IsWarpingTo(board); }
    std::optional<std::string> GetBossEffectSection() override { return m_Inner->GetBossEffectSection(); }

    std::vector<int> m_GeniusMoves;
    int m_HintButtonInits = 0;

private:
    RecordingBoardHost* m_Inner;
};
