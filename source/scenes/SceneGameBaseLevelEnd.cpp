// The play scene's level end: the end sequences, rewards, scores, retry and
// the way back. Until the level end is built, a level stops in its end state.
#include "scenes/SceneGameBase.h"

#include "main/GameBoardBase.h"

void SceneGameBase::CommunicateLevelComplete(bool)
{
    if (m_GameState == STATE_LEVEL_COMPLETE)
        return;
    StopAI();
    SetState(STATE_LEVEL_COMPLETE);
}

void SceneGameBase::CommunicateGameOver()
{
    UpdateScoreSprite(true);
    m_GameOver = true;
    StopAI();
    SetState(STATE_GAME_OVER);
}

void SceneGameBase::ShowLevelCompleteSequence(int) {}

void SceneGameBase::ShowGameOverSequence(int) {}

void SceneGameBase::HideLevelComplete()
{
    if (m_FinishingBoards > 0)
        --m_FinishingBoards;
}

void SceneGameBase::HideGameOver()
{
    if (m_FinishingBoards > 0)
        --m_FinishingBoards;
}

void SceneGameBase::OnLevelCompleteSequenceDone() {}

void SceneGameBase::ShowQuestLevelCompleteDialog() {}

void SceneGameBase::OnGameOverSequenceDone() {}

void SceneGameBase::ShowRetryDialog() {}

void SceneGameBase::ReplayLevel()
{
    m_Score = m_ScoreAtLevelStart;
    SetupSecondaryObjectives();
    InitializeLevel(m_Level);
    StartNewLevelSequence(m_Level);
    SetState(STATE_READY);
}

void SceneGameBase::UnlockLevel() {}

void SceneGameBase::OnLevelCompleteDialogClosed() {}

void SceneGameBase::GiveCoins(int coins, bool fromToughBlocks)
{
    if (fromToughBlocks)
        m_ToughBlockCoins += coins;
    else
        m_LevelCoins = coins;
}

void SceneGameBase::SubtractToughBlockCoinsOnLoss() {}

void SceneGameBase::CheckForNewMaxLevel() {}

int SceneGameBase::CheckForQuickplayUnlock() { return 0; }

void SceneGameBase::SetHighScores(bool) {}

bool SceneGameBase::CheckForBossDefeatDialog() { return false; }

void SceneGameBase::TransitionBackToLandMap(bool, bool, int) {}
