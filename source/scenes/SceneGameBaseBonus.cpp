// The play scene's bonus goal: its HUD area, its checks and its result.
#include "scenes/SceneGameBase.h"

#include "core/Utils.h"
#include "dialogs/DialogSecondaryObjectiveDescription.h"
#include "framework/Application.h"
#include "io/BasicProperties.h"
#include "main/GameBoardBase.h"
#include "platform/Platform.h"
#include "sprite/Dialog.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"

using namespace TZ2;

namespace
{
// The scene must hold a child with this name for SetupSecondaryObjectives to prepare anything.
const char* const AREA = "SECONDARY_OBJECTIVE_AREA";
const char* const PARTICLE_BACKGROUND = "PARTICLE_SECONDARY_OBJECTIVE_BACKGROUND";
const char* const PARTICLE_ACCOMPLISHED = "PARTICLE_SECONDARY_OBJECTIVE_ACCOMPLISHED";
const char* const DIALOG_SECONDARY_INTRO = "DIALOG_SECONDARY_INTRO";
const char* const DIALOG_HIDDEN_OUTFIT_INTRO = "DIALOG_HIDDEN_OUTFIT_INTRO";
const char* const COMPLETED = "COMPLETED";
// The time goal counts as run out below one second.
const int TIME_LEFT_MINIMUM_MS = 1000;

std::string Text(const char* key)
{
    // Without the application or its properties the result is an empty string, so callers can
    // build their text without checking first.
    if (!g_App || !g_App->m_BasicProperties)
        return std::string();
    return g_App->m_BasicProperties->GetString(key);
}

// The key's text with every "#" replaced.
UTF8String Marked(const char* key, const std::string& mark)
{
    UTF8String text(Text(key));
    text.Replace("#", mark, true);
    return text;
}

std::string Grouped(int value)
{
    // Goal values come from map data; a negative one shows as 0.
    return Utils::ToNumberString(value > 0 ? static_cast<unsigned int>(value) : 0u,
                                 Utils::GetDigitGroupingSymbol("CTEXT_DIGIT_GROUPING_SYMBOL"));
}

std::string TimeText(int ms)
{
    // A negative int cast to unsigned long would turn into a huge time, so anything below zero is
    // formatted as zero.
    return Utils::LongToTimeStr(ms > 0 ? static_cast<unsigned long>(ms) : 0ul, true, false);
}
} // namespace

int SceneGameBase::GetSecondaryObjective() { return m_SecondaryObjective; }

int SceneGameBase::GetSecondaryObjectiveGoal() { return m_SecondaryObjectiveGoal; }

void SceneGameBase::SetSecondaryText(const UTF8String& text)
{
    if (m_SecondaryText)
        m_SecondaryText->SetText(text);
}

ParticleEffect* SceneGameBase::FindParticle(const char* name) const
{
    // Yields null when the scene has no such effect, and each caller tests for that before it
    // plays or stops anything.
    auto* effect = ChildAs<ParticleEffect>(this, name);
    // The scene replays its own effects; they stay when they finish.
    if (effect)
        effect->m_RemoveWhenFinished = false;
    return effect;
}

// Besides the HUD text this sets the clock of goal 2 and draws the row lines of goal 6, so it has
// to run before UpdateSecondaryObjectiveTimer starts counting down.
void SceneGameBase::SetupSecondaryObjectives()
{
    GameNode* area = FindChild(AREA);
    if (!area)
        return;
    const int type = m_SecondaryObjective;
    const int goal = m_SecondaryObjectiveGoal;
    // Goal 0 means there is none, and goal 9 is kept out of the HUD; it has its own intro dialog
    // and is granted at level end.
    const bool shown = type != 0 && type != 9;
    area->SetVisible(shown);
    // Frames count from 0 while goals count from 1: goal 1 shows frame 0 and goal 7 shows frame 6.
    if (shown && m_SecondaryInProgress)
        m_SecondaryInProgress->SetCurrentFrame(type - 1);
    SetSecondaryObjectiveInProgress();

    UTF8String text;
    switch (type)
    {
    case 1:
        text = Marked("TEXT_HUD_SECONDARY_SCORE", Grouped(goal));
        break;
    case 2:
        // Whole seconds from the data; a goal too large for the clock is capped.
        m_SecondaryTimeLeft = goal > 0 && goal < 2000000 ? goal * 1000 : 0;
        text = Marked("TEXT_HUD_SECONDARY_TIME", TimeText(m_SecondaryTimeLeft));
        break;
    case 3:
        text = Marked("TEXT_HUD_SECONDARY_ALLCLEAR", Grouped(goal));
        break;
    case 4:
        text = Marked("TEXT_HUD_SECONDARY_ACCURACY", Grouped(goal));
        text += "%";
        break;
    case 5:
        text = Marked("TEXT_HUD_SECONDARY_BIGGROUP", Grouped(goal));
        break;
    case 6:
        text = Marked("TEXT_HUD_SECONDARY_BELOWROW", Grouped(goal));
        // The goal value is the row. SetSecondaryObjectiveFailed hides the line with the same
        // value on the same boards, so both loops must keep skipping the AI boards.
        for (const SmartPtr<GameBoardBase>& board : m_Boards)
            if (!board->IsAI())
                board->CreateBelowRowLine(goal);
        break;
    case 7:
        text = UTF8String(Text("TEXT_HUD_SECONDARY_NOPOWERUPS"));
        break;
    default:
        break;
    }
    // For a goal with no case above, the text is still empty and clears whatever the label showed
    // before.
    SetSecondaryText(text);
}

// Resets only the sprites and the background effect; the completed and failed flags keep their
// values.
void SceneGameBase::SetSecondaryObjectiveInProgress()
{
    if (m_SecondaryObjective == 9)
        return;
    if (m_SecondaryInProgress)
        m_SecondaryInProgress->SetVisible(true);
    if (m_SecondaryFailed)
        m_SecondaryFailed->SetVisible(false);
    if (m_SecondaryCompleted)
        m_SecondaryCompleted->SetVisible(false);
    if (ParticleEffect* background = FindParticle(PARTICLE_BACKGROUND))
    {
        // Stopping first makes the effect start over even if it is still running from an earlier
        // call.
        background->Stop();
        background->Play();
    }
}

// The shared end of every won goal. It leaves the label alone, so the checks made during play
// write their own closing text after calling it.
void SceneGameBase::SetSecondaryObjectiveCompleted()
{
    if (m_SecondaryObjective == 0)
        return;
    PlaySoundNode("SOUND_SECONDARY_OBJECTIVE_COMPLETED", false);
    if (m_SecondaryFailed)
        m_SecondaryFailed->SetVisible(false);
    if (m_SecondaryCompleted)
        m_SecondaryCompleted->SetVisible(true);
    if (ParticleEffect* accomplished = FindParticle(PARTICLE_ACCOMPLISHED))
    {
        accomplished->SetVisible(true);
        accomplished->Play();
    }
    m_SecondaryObjectiveCompleted = true;
}

// Unlike completion, failure also stops the background effect and, for goal 6, takes the row line
// off the boards.
void SceneGameBase::SetSecondaryObjectiveFailed()
{
    if (m_SecondaryObjective == 0)
        return;
    PlaySoundNode("SOUND_SECONDARY_OBJECTIVE_FAILED", false);
    if (m_SecondaryFailed)
        m_SecondaryFailed->SetVisible(true);
    if (m_SecondaryCompleted)
        m_SecondaryCompleted->SetVisible(false);
    if (ParticleEffect* background = FindParticle(PARTICLE_BACKGROUND))
        background->Stop();
    // CheckForLevelEndSecondaryComplete reads this flag: goals 6 and 7 count as won unless it is
    // set.
    m_SecondaryObjectiveFailed = true;
    if (m_SecondaryObjective == 6)
        for (const SmartPtr<GameBoardBase>& board : m_Boards)
            if (!board->IsAI())
                board->HideBelowRowLine(m_SecondaryObjectiveGoal);
}

void SceneGameBase::CommunicateSecondaryObjectiveAchieved() { SetSecondaryObjectiveCompleted(); }

void SceneGameBase::CheckSecondaryObjectiveScore()
{
    // Compares the real score, not the number rolling up on the label, so the goal can complete
    // before the HUD has caught up. A score equal to the goal is enough.
    if (m_SecondaryObjective != 1 || m_Score < m_SecondaryObjectiveGoal)
        return;
    SetSecondaryObjectiveCompleted();
    SetSecondaryText(Marked("TEXT_HUD_SECONDARY_SCORE", COMPLETED));
}

void SceneGameBase::UpdateSecondaryObjectiveTimer(int ms)
{
    // The clock stands still outside play and while any pause powerup is counted.
    if (m_SecondaryObjective != 2 || m_GameState != eGameState::PLAYING || m_PausePowerupCount != 0)
        return;
    // Once the clock is below the minimum, the failure below has already been handled; returning
    // here keeps later frames from failing the goal again.
    if (m_SecondaryTimeLeft < TIME_LEFT_MINIMUM_MS)
        return;
    m_SecondaryTimeLeft -= ms;
    // With 1500 ms left, a frame of 600 ms leaves 900, which is under 1000, so the label shows 0
    // and the goal fails although some milliseconds remain.
    if (m_SecondaryTimeLeft < TIME_LEFT_MINIMUM_MS)
    {
        SetSecondaryText(Marked("TEXT_HUD_SECONDARY_TIME", "0"));
        SetSecondaryObjectiveFailed();
    }
    else
        SetSecondaryText(Marked("TEXT_HUD_SECONDARY_TIME", TimeText(m_SecondaryTimeLeft)));
}

void SceneGameBase::CheckSecondaryObjectiveAllClear()
{
    // Counted for every goal, before the type is tested, so the total does not depend on goal 3
    // being active.
    ++m_AllClearCount;
    if (m_SecondaryObjective != 3)
        return;
    // With a goal of 3, the first clear shows 2 left, the second shows 1 and the third completes
    // the goal.
    if (m_AllClearCount < m_SecondaryObjectiveGoal)
        SetSecondaryText(
            Marked("TEXT_HUD_SECONDARY_ALLCLEAR", Utils::ToString(m_SecondaryObjectiveGoal - m_AllClearCount)));
    else
    {
        SetSecondaryObjectiveCompleted();
        SetSecondaryText(Marked("TEXT_HUD_SECONDARY_ALLCLEAR", COMPLETED));
    }
}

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

// Accuracy is a percentage kept up to date for every goal: 10 clicks with 3 bad ones give 7 / 10 *
// 100 = 70. Only goal 4 also shows it.
void SceneGameBase::UpdateAccuracy()
{
    // A bad click is always counted as a click first; without one there is nothing to divide.
    if (m_ClickCount > 0)
        m_Accuracy = static_cast<float>(static_cast<double>(m_ClickCount - m_BadClickCount) /
                                        static_cast<double>(m_ClickCount) * 100.0);
    if (m_SecondaryObjective == 4)
        UpdateSecondaryObjectiveAccuracy();
}

void SceneGameBase::UpdateSecondaryObjectiveAccuracy()
{
    // This string carries two marks: "#" takes the goal, and "$" takes the current accuracy.
    UTF8String text = Marked("TEXT_HUD_SECONDARY_ACCURACY_INPROGRESS", Utils::ToString(m_SecondaryObjectiveGoal));
    text.Replace("$", Utils::ToString(static_cast<double>(m_Accuracy), 1, false), true);
    SetSecondaryText(text);
}

void SceneGameBase::CheckSecondaryBigGroup(int size)
{
    if (m_SecondaryObjective != 5 || size < m_SecondaryObjectiveGoal)
        return;
    SetSecondaryObjectiveCompleted();
    SetSecondaryText(Marked("TEXT_HUD_SECONDARY_BIGGROUP", COMPLETED));
}

void SceneGameBase::CheckSecondaryNoPowerups()
{
    // The call itself is the report that the rule was broken; no powerup is examined here, so
    // callers must call it only when one counts against the goal.
    if (m_SecondaryObjective == 7)
        SetSecondaryObjectiveFailed();
}

// Settles the goals that can only be judged once the level is over. Goals 1, 3 and 5 are completed
// during play by their own checks and therefore fall through to the default.
void SceneGameBase::CheckForLevelEndSecondaryComplete()
{
    switch (m_SecondaryObjective)
    {
    case 2:
        // For whole milliseconds this means at least 1000, the exact opposite of the timer's
        // failure test, so a goal cannot both run out and be granted here.
        if (m_SecondaryTimeLeft > TIME_LEFT_MINIMUM_MS - 1)
            SetSecondaryObjectiveCompleted();
        break;
    case 4:
        // Both sides are percentages and equality wins: a goal of 75 is met by 3 good clicks out
        // of 4.
        if (m_Accuracy >= static_cast<float>(m_SecondaryObjectiveGoal))
            SetSecondaryObjectiveCompleted();
        break;
    case 6:
    case 7:
        if (!m_SecondaryObjectiveFailed)
            SetSecondaryObjectiveCompleted();
        break;
    case 9:
        SetSecondaryObjectiveCompleted();
        break;
    default:
        break;
    }
}

void SceneGameBase::DisplaySecondaryObjectiveIntroDialog()
{
    const char* name = m_SecondaryObjective == 9 ? DIALOG_HIDDEN_OUTFIT_INTRO : DIALOG_SECONDARY_INTRO;
    Dialog* dialog = ConstructDialog(name);
    if (!dialog)
    {
        // DisplayChallengeTitle also leads to StartGame, so leaving without calling it would keep
        // this path from starting the level.
        Platform::OutputDebugStringFormat("Play scene: no dialog \"%s\"; the bonus goal goes unannounced\n", name);
        // Without the dialog nothing would show the challenge title.
        DisplayChallengeTitle();
        return;
    }
    if (m_SecondaryObjective != 9)
    {
        // A dialog of another class is still activated below, only without the goal's details.
        if (auto* description = dynamic_cast<DialogSecondaryObjectiveDescription*>(dialog))
            description->SetSecondaryObjectiveInformation(m_SecondaryObjective, m_SecondaryObjectiveGoal);
        else
            Platform::OutputDebugStringFormat("Play scene: dialog \"%s\" takes no bonus goal\n", name);
    }
    ActivateDialog(dialog);
}
