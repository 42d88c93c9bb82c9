/*
 * Plays the results of a finished level as a chain of animations: score, coins, accuracy, then the
 * bonus goal or the genius comparison, each stage starting the next when it ends. OnShow sets the
 * texts, hides the later rows and starts the chain; FadeInRow and RollUp are the steps that stages
 * share. m_Animating stays true until the last stage or a skip clears it, and decides whether a
 * continue command jumps to the final values or closes. The result fields have to be filled in
 * before OnShow, because they choose the branches and the targets.
 */
#include "dialogs/DialogLevelComplete.h"

#include <functional>

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "core/Utils.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "io/BasicProperties.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "sprite/Label.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/NumberLabel.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const NUM_TOTAL_SCORE = "NUM_TOTAL_SCORE";
const char* const COINS = "COINS";
const char* const COINS_TOTAL = "COINS_TOTAL";
const char* const ACCURACY = "ACCURACY";
const char* const ACCURACY_NUM = "ACCURACY_NUM";
const char* const OBJECTIVE = "OBJECTIVE";
const char* const IN_PROGRESS = "SECONDARY_OBJECTIVE_INPROGRESS";
const char* const FAILED = "SECONDARY_OBJECTIVE_FAILED";
const char* const COMPLETED = "SECONDARY_OBJECTIVE_COMPLETED";
const char* const GIFT_BOX = "GIFT_BOX";
const char* const SPIN_TOKEN = "SPIN_TOKEN";
const char* const PARTICLES[] = {"PARTICLE_SECONDARY_OBJECTIVE_BACKGROUND",
                                 "PARTICLE_SECONDARY_OBJECTIVE_ACCOMPLISHED"};
const char* const HINT_TIP = "HINT_TIP";
const char* const GENIUS_TEXT = "GENIUS_TEXT";

const char* const ROLL_SOUND = "SOUND_LEVEL_COMPLETE_ROLL_POINTS";
const char* const ROLL_SOUND_SECTION = "scenegamebase";
const char* const COIN_SOUND = "SOUND_CASINOGENERIC_TOTALBLOSSOM";
const char* const COIN_SOUND_SECTION = "default";

// Has no entry in HINT_PREFIXES; it shows a gift box and its hint label stays hidden.
const int HIDDEN_GOAL = 9;
// Hint keys by bonus goal type, from type 1; a digit 1 or 2 follows.
const char* const HINT_PREFIXES[] = {
    "TEXT_BONUS_HINTS_SCORE",      "TEXT_BONUS_HINTS_TIME",     "TEXT_BONUS_HINTS_ALLCLEAR",
    "TEXT_BONUS_HINTS_ACCURACY",   "TEXT_BONUS_HINTS_BIGGROUP", "TEXT_BONUS_HINTS_BELOWLINE",
    "TEXT_BONUS_HINTS_NOPOWERUPS", "TEXT_BONUS_HINTS_GENIUS",
};
const int HINT_TYPES = static_cast<int>(sizeof(HINT_PREFIXES) / sizeof(HINT_PREFIXES[0]));

UTF8String Text(const std::string& key)
{
    std::shared_ptr<BasicProperties> strings = g_App ? g_App->m_BasicProperties : nullptr;
    return strings ? UTF8String(strings->GetString(key)) : UTF8String();
}

std::string Grouped(int value)
{
    const std::string group = Utils::GetDigitGroupingSymbol("CTEXT_DIGIT_GROUPING_SYMBOL");
    return (value < 0 ? "-" : "") + Utils::ToNumberString(static_cast<unsigned>(value < 0 ? -value : value), group);
}

// Steps appended one after another to an animation group.
class Chain
{
public:
    // m_Last starts as the group itself, so the first Then hangs on the group and later ones on
    // the step before. Declaration order matters: m_Group is built first, and m_Last copies it
    // because the parameter has been moved from.
    explicit Chain(std::shared_ptr<ModifierGroup> group) : m_Group(std::move(group)), m_Last(m_Group) {}
    explicit operator bool() const { return bool(m_Group); }
    // Lets a Chain be used with -> like the pointer it wraps, so each group->Then(...) goes
    // through the version below and extends the end of the chain.
    Chain* operator->() { return this; }
    std::shared_ptr<Modifier> Then(std::shared_ptr<Modifier> step)
    {
        m_Last = m_Last->Then(std::move(step));
        return m_Last;
    }

private:
    std::shared_ptr<ModifierGroup> m_Group;
    std::shared_ptr<Modifier> m_Last;
};

} // namespace

const char* const DialogLevelComplete::COMMAND_CONTINUE = "CONTINUE";
const char* const DialogLevelComplete::COMMAND_CLOSED = "LEVEL_COMPLETE_DIALOG_CLOSED";
// One name for all of this dialog's groups, so that a single StopAll halts whichever stage is
// running.
const char* const DialogLevelComplete::ANIMATION = "FadeInSprite";

std::shared_ptr<Factory> DialogLevelComplete::Factory() { return std::make_shared<NodeFactory<DialogLevelComplete>>(); }

// Two different markers: m_GeniusMoves of -1 means there is no genius comparison, while a missing
// bonus goal is type 0, not -1.
DialogLevelComplete::DialogLevelComplete()
    : m_StartScore(0), m_FinalScore(0), m_CoinsEarned(-1), m_BonusGoalType(-1), m_BonusGoalAchieved(false),
      m_Accuracy(-1.0f), m_Animating(false), m_Closed(false), m_GeniusMoves(-1), m_ActualMoves(-1)
{
}

DialogLevelComplete::~DialogLevelComplete()
{
    m_HintLabel.reset();
    m_GeniusLabel.reset();
}

void DialogLevelComplete::Setup(const LuaVar&) {}

void DialogLevelComplete::SetGeniusAndActual(int genius, int actual)
{
    m_GeniusMoves = genius;
    m_ActualMoves = actual;
}

// The step grows with the value, so large totals roll up quickly. From 0 to 2345 the count goes by
// 1 to 10, by 10 to 100, by 100 to 1000, then 2000 and 2345: 30 steps, or 1.5 seconds at 50 ms
// each.
int DialogLevelComplete::GetDigitRollUpStep(int v)
{
    if (v > 10000000)
        return 10000000;
    if (v > 1000000)
        return 1000000;
    if (v > 100000)
        return 100000;
    // From here up the limits are exclusive: 10000 still steps by 1000, and 10001 by 10000.
    if (v > 10000)
        return 10000;
    if (v >= 1000)
        return 1000;
    if (v >= 100)
        return 100;
    if (v >= 10)
        return 10;
    return 1;
}

GameNode* DialogLevelComplete::Child(const char* name) const
{
    GameNode* node = const_cast<DialogLevelComplete*>(this)->GetChild(name, true);
    if (!node)
        Platform::OutputDebugStringFormat("%s: no child \"%s\"\n", GetName().c_str(), name);
    return node;
}

void DialogLevelComplete::SetAlpha(const char* name, float alpha) const
{
    if (auto* sprite = dynamic_cast<Sprite*>(Child(name)))
        sprite->SetAlpha(alpha);
}

void DialogLevelComplete::SetShown(const char* name, bool shown) const
{
    if (GameNode* node = Child(name))
        node->SetVisible(shown);
}

void DialogLevelComplete::PlayRollSound(const char* name, const char* section) const
{
    // Silent when missing: the rolling digits ask for it at every step.
    PlaySoundOnce(name, section, "");
}

void DialogLevelComplete::OnShow()
{
    DialogMoving::OnShow();
    m_Animating = true;
    // Only the score row starts here; the rows below are made transparent and wait for their
    // stage.
    FadeInScore(ROW_DELAY_MS);
    SetAlpha(ACCURACY, 0.0f);
    SetAlpha(COINS, 0.0f);
    SetAlpha(OBJECTIVE, 0.0f);
    // m_Accuracy is printed as it is with a % sign, so it has to be a percentage already and not a
    // fraction.
    if (auto* accuracy = dynamic_cast<Label*>(Child(ACCURACY_NUM)))
        accuracy->SetText(UTF8String(Utils::ToString(static_cast<double>(m_Accuracy), 1, false) + "%"));
    SetShown(IN_PROGRESS, false);
    m_HintLabel = dynamic_cast<Label*>(Child(HINT_TIP));
    m_GeniusLabel = dynamic_cast<Label*>(Child(GENIUS_TEXT));
    if (m_HintLabel)
        m_HintLabel->SetVisible(false);
    if (m_GeniusLabel)
        m_GeniusLabel->SetVisible(false);
    // Without a bonus goal nothing below applies; FadeInAccuracy then goes on to the genius text
    // or to the end.
    if (m_BonusGoalType == 0)
    {
        SetShown(OBJECTIVE, false);
        return;
    }
    auto* objective = dynamic_cast<Label*>(Child(OBJECTIVE));
    if (objective)
    {
        objective->SetVisible(true);
        objective->SetAlpha(0.0f);
    }
    if (m_BonusGoalType == HIDDEN_GOAL)
    {
        SetShown(GIFT_BOX, true);
        if (objective)
            objective->SetText(Text("TEXT_BONUS_GOAL_ACHIEVED"));
    }
    else if (m_BonusGoalAchieved)
    {
        SetShown(SPIN_TOKEN, true);
        if (objective)
            objective->SetText(Text("TEXT_BONUS_GOAL_ACHIEVED"));
        if (m_HintLabel)
            m_HintLabel->SetText(Text("TEXT_SPIN_TOKEN_EARNED_DESCRIPTION"));
    }
    else
    {
        if (objective)
            objective->SetText(Text("TEXT_BONUS_GOAL_FAILED"));
        if (auto* icon = dynamic_cast<Sprite*>(Child(IN_PROGRESS)))
        {
            // The icon's frames follow the goal types from 1, so type 4, accuracy, shows frame 3.
            icon->SetCurrentFrame(m_BonusGoalType - 1);
            icon->SetVisible(true);
        }
    }
    SetShown(FAILED, false);
    SetShown(COMPLETED, false);
    if (m_BonusGoalAchieved)
    {
        for (const char* name : PARTICLES)
            if (auto* effect = dynamic_cast<ParticleEffect*>(Child(name)))
            {
                effect->SetVisible(true);
                effect->Play();
            }
        return;
    }
    SetShown(FAILED, true);
    // Without a random source the hint is number 1.
    const int n = (Random::g_Random ? Random::g_Random->GetInt(0, 2) : 0) + 1;
    if (!m_HintLabel)
        return;
    // Type 2 with n = 1 gives TEXT_BONUS_HINTS_TIME1. Other types would index outside the table,
    // so the range is tested first.
    if (m_BonusGoalType >= 1 && m_BonusGoalType <= HINT_TYPES)
        m_HintLabel->SetText(Text(std::string(HINT_PREFIXES[m_BonusGoalType - 1]) + Utils::ToString(n)));
    else
        m_HintLabel->SetVisible(false);
}

void DialogLevelComplete::FadeInScore(int delay)
{
    SetScoreValue(m_StartScore);
    FadeInRow(NUM_TOTAL_SCORE, delay, Animate::Call(this, &DialogLevelComplete::RollUpScore, m_StartScore));
}

// A missing row only loses its fade: the delay and next still run, so the later stages are
// reached.
void DialogLevelComplete::FadeInRow(const char* name, int delay, std::shared_ptr<Modifier> next)
{
    auto* row = dynamic_cast<Sprite*>(Child(name));
    if (row)
        row->SetAlpha(0.0f);
    Chain group(Animate::Animation(ANIMATION));
    if (!group)
        return;
    group->Then(Animate::Delay(delay));
    if (row)
        group->Then(Animate::Alpha(row, 1.0f, FADE_MS, false));
    group->Then(std::move(next));
}

void DialogLevelComplete::RollUpScore(int value)
{
    RollUp(value, m_FinalScore, &DialogLevelComplete::SetScoreValue, ROLL_SOUND, ROLL_SOUND_SECTION,
           [this]() { FadeInCoins(ROW_DELAY_MS); });
}

void DialogLevelComplete::RollUp(int value, int target, void (DialogLevelComplete::*show)(int), const char* sound,
                                 const char* section, const std::function<void()>& done)
{
    // Nothing to count when the start is at or past the target, as with a level that earned no
    // coins; the next stage starts at once without a sound.
    if (value >= target)
    {
        done();
        return;
    }
    PlayRollSound(sound, section);
    Chain group(Animate::Animation(ANIMATION));
    if (!group)
        return;
    // One step for the whole count: every 50 ms the next value and, unless it
    // is the last, the sound again. The time a frame runs past a step counts
    // towards the next, so the count keeps 50 ms a value at any frame rate.
    group->Then(Animate::Repeat(this, ROLL_STEP_MS, [this, value, target, show, sound, section, done]() mutable {
        // value is the lambda's own copy and, as the lambda is mutable, carries the count from one
        // call to the next. Comparing the remaining distance with the step lands exactly on
        // target: at 2000 of 2345 the step is 1000 and only 345 remain, so 2345 comes next.
        const int step = GetDigitRollUpStep(value);
        value = target - value > step ? value + step : target;
        (this->*show)(value);
        if (value >= target)
        {
            done();
            return false;
        }
        PlayRollSound(sound, section);
        return true;
    }));
}

void DialogLevelComplete::SetScoreValue(int value)
{
    if (auto* score = dynamic_cast<NumberLabel*>(Child(NUM_TOTAL_SCORE)))
        score->SetNumber(value);
}

void DialogLevelComplete::FadeInCoins(int delay)
{
    SetCoinValue(0);
    FadeInRow(COINS, delay, Animate::Call(this, &DialogLevelComplete::RollUpCoins, 0));
}

void DialogLevelComplete::RollUpCoins(int value)
{
    RollUp(value, m_CoinsEarned, &DialogLevelComplete::SetCoinValue, COIN_SOUND, COIN_SOUND_SECTION,
           [this]() { FadeInAccuracy(ROW_DELAY_MS, false); });
}

void DialogLevelComplete::SetCoinValue(int value)
{
    if (auto* coins = dynamic_cast<Label*>(Child(COINS_TOTAL)))
        coins->SetText(UTF8String(Utils::ToString(value)));
}

void DialogLevelComplete::FadeInAccuracy(int delay, bool immediate)
{
    // HandleCommand uses this path when the player skips: the row appears at once and no further
    // stage is queued.
    if (immediate)
    {
        if (auto* accuracy = dynamic_cast<Sprite*>(Child(ACCURACY)))
            accuracy->SetAlpha(1.0f);
        return;
    }
    std::shared_ptr<Modifier> next;
    // The bonus goal takes precedence; the genius text appears only when there is none. With
    // neither, the chain ends here and continue closes the dialog from then on.
    if (m_BonusGoalType != 0)
        next = Animate::Call(this, &DialogLevelComplete::FadeInBonusPrize, ROW_DELAY_MS, false);
    else if (m_GeniusMoves != -1)
        next = Animate::Call(this, &DialogLevelComplete::FadeInPuzzleGenius, ROW_DELAY_MS, false);
    else
        next = Animate::Call(this, &DialogLevelComplete::SetAnimationDone);
    FadeInRow(ACCURACY, delay, next);
}

void DialogLevelComplete::FadeInBonusPrize(int delay, bool immediate)
{
    if (m_BonusGoalType != HIDDEN_GOAL && m_HintLabel)
        m_HintLabel->SetVisible(true);
    auto* objective = dynamic_cast<Sprite*>(Child(OBJECTIVE));
    const float alpha = immediate ? 1.0f : 0.0f;
    if (objective)
        objective->SetAlpha(alpha);
    if (m_HintLabel)
        m_HintLabel->SetAlpha(alpha);
    if (immediate)
        return;
    Chain group(Animate::Animation(ANIMATION));
    if (!group)
        return;
    group->Then(Animate::Delay(delay));
    std::shared_ptr<Modifier> fade;
    if (objective)
        fade = group->Then(Animate::Alpha(objective, 1.0f, FADE_MS, false));
    if (m_HintLabel)
    {
        // Also runs the hint beside the objective's fade, not after it. Chain does not follow it,
        // so SetAnimationDone waits for the objective's fade, which lasts the same FADE_MS.
        std::shared_ptr<Modifier> hint = Animate::Alpha(m_HintLabel.get(), 1.0f, FADE_MS, false);
        if (fade)
            fade->Also(hint);
        else
            group->Then(hint);
    }
    group->Then(Animate::Call(this, &DialogLevelComplete::SetAnimationDone));
}

void DialogLevelComplete::FadeInPuzzleGenius(int delay, bool immediate)
{
    UTF8String text;
    // With 12 genius and 15 actual moves, # becomes 12 and % becomes 15; equal counts use the
    // success text, which takes one number.
    if (m_GeniusMoves == m_ActualMoves)
    {
        text = Text("TEXT_GENIUS_ACTUAL_PUZZLE_DESCRIPTION_SUCCESS");
        text.Replace("#", Grouped(m_GeniusMoves), true);
    }
    else
    {
        text = Text("TEXT_GENIUS_ACTUAL_PUZZLE_DESCRIPTION");
        text.Replace("#", Grouped(m_GeniusMoves), true);
        text.Replace("%", Grouped(m_ActualMoves), true);
    }
    if (!m_GeniusLabel)
        return;
    m_GeniusLabel->SetText(text);
    m_GeniusLabel->SetVisible(true);
    m_GeniusLabel->SetAlpha(immediate ? 1.0f : 0.0f);
    if (immediate)
        return;
    Chain group(Animate::Animation(ANIMATION));
    if (!group)
        return;
    group->Then(Animate::Delay(delay));
    group->Then(Animate::Alpha(m_GeniusLabel.get(), 1.0f, FADE_MS, false));
    group->Then(Animate::Call(this, &DialogLevelComplete::SetAnimationDone));
}

void DialogLevelComplete::SetAnimationDone() { m_Animating = false; }

void DialogLevelComplete::HandleCommand(const std::string& command, BaseObject*)
{
    if (command != COMMAND_CONTINUE)
        return;
    if (!m_Animating)
    {
        CloseDialog();
        return;
    }
    // From here a second continue closes the dialog at once instead of waiting for the timer.
    m_Animating = false;
    // Has to come before the final values, which a running step would overwrite, and before the
    // closing timer, which uses the same animation name and would be stopped too.
    Animate::StopAll(ANIMATION);
    SetScoreValue(m_FinalScore);
    SetAlpha(NUM_TOTAL_SCORE, 1.0f);
    SetCoinValue(m_CoinsEarned);
    SetAlpha(COINS_TOTAL, 1.0f);
    SetAlpha(COINS, 1.0f);
    FadeInAccuracy(1, true);
    if (m_BonusGoalType != 0)
        FadeInBonusPrize(1, true);
    else if (m_GeniusMoves != -1)
        FadeInPuzzleGenius(1, true);
    if (Chain group{Animate::Animation(ANIMATION)})
    {
        group->Then(Animate::Delay(CLOSE_AFTER_CONTINUE_MS));
        group->Then(Animate::Call(this, &DialogLevelComplete::CloseDialog));
    }
}

void DialogLevelComplete::CloseDialog()
{
    // A timed close and a click in the same frame close once.
    if (m_Closed)
        return;
    m_Closed = true;
    Scene* scene = MainScene();
    if (!scene)
    {
        Platform::OutputDebugStringFormat("%s: no scene in front to report to\n", GetName().c_str());
        return;
    }
    // Removing the dialog may release its last reference, yet the scene is still handed this
    // afterwards; both stay alive until the report has been made.
    SmartPtr<DialogLevelComplete> keep(this);
    SmartPtr<Scene> keepScene(scene);
    scene->RemoveDialog(this);
    scene->HandleCommand(COMMAND_CLOSED, this);
}
