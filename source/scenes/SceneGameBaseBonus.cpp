// The play scene's bonus goal: its HUD area, its checks and its result.
// Until the bonus goals are built, only the counts and flags are kept.
#include "scenes/SceneGameBase.h"

int SceneGameBase::GetSecondaryObjective() { return m_SecondaryObjective; }

int SceneGameBase::GetSecondaryObjectiveGoal() { return m_SecondaryObjectiveGoal; }

void SceneGameBase::SetupSecondaryObjectives() {}

void SceneGameBase::SetSecondaryObjectiveInProgress() {}

void SceneGameBase::SetSecondaryObjectiveCompleted()
{
    if (m_SecondaryObjective != 0)
        m_SecondaryObjectiveCompleted = true;
}

void SceneGameBase::SetSecondaryObjectiveFailed()
{
    if (m_SecondaryObjective != 0)
        m_SecondaryObjectiveFailed = true;
}

void SceneGameBase::CommunicateSecondaryObjectiveAchieved() { SetSecondaryObjectiveCompleted(); }

void SceneGameBase::CheckSecondaryObjectiveScore() {}

void SceneGameBase::UpdateSecondaryObjectiveTimer(int) {}

void SceneGameBase::CheckSecondaryObjectiveAllClear() { ++m_AllClearCount; }

void SceneGameBase::CountClick()
{
    ++m_ClickCount;
    UpdateAccuracy();
}

void SceneGameBase::CountBadClick()
{
    ++m_BadClickCount;
    UpdateAccuracy();
}

void SceneGameBase::UpdateAccuracy()
{
    if (m_ClickCount > 0)
        m_Accuracy = static_cast<float>(m_ClickCount - m_BadClickCount) / static_cast<float>(m_ClickCount) * 100.0f;
}

void SceneGameBase::UpdateSecondaryObjectiveAccuracy() {}

void SceneGameBase::CheckSecondaryBigGroup(int) {}

void SceneGameBase::CheckSecondaryNoPowerups() {}

void SceneGameBase::CheckForLevelEndSecondaryComplete() {}

void SceneGameBase::DisplaySecondaryObjectiveIntroDialog() {}
