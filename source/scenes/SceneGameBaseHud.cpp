// The play scene's heads-up display: score, level, lines and coins, the
// points pop-ups and the challenge title.
#include "scenes/SceneGameBase.h"

#include "utils/NumberLabel.h"

void SceneGameBase::SetupUILabels() {}

void SceneGameBase::SetScoreSprite(int score)
{
    m_Score = score;
    m_ShownScore = score;
    if (m_ScoreLabel)
        m_ScoreLabel->SetNumber(score);
}

void SceneGameBase::SetLevelSprite(int level)
{
    if (m_QuestMode || !m_LevelLabel)
        return;
    m_LevelLabel->SetVisible(true);
    m_LevelLabel->SetNumber(level);
}

void SceneGameBase::UpdateScoreSprite(bool)
{
    m_ShownScore = m_Score;
    if (m_ScoreLabel)
        m_ScoreLabel->SetNumber(m_Score);
}

void SceneGameBase::SetLinesLeftSprite(int lines)
{
    if (!m_LinesLabel)
        return;
    m_LinesLabel->SetVisible(true);
    m_LinesLabel->SetNumber(lines);
}

void SceneGameBase::SetUICoinCount(int) {}

void SceneGameBase::ShowBonusScore(int, float, float) {}

void SceneGameBase::OnBonusScoreDoneAnimating(NumberLabel*) {}

void SceneGameBase::DisplayChallengeTitle() { StartGame(m_Level); }
