#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/SmartPtr.h"
#include "dialogs/DialogMoving.h"

namespace TZ2
{
class Label;
class Modifier;
class Sprite;
} // namespace TZ2

// The result panel of a won quest level. It drops in, then presents the
// result row by row, each fading in once the one before has finished: the
// score counted up from the level's start, the coins counted up from zero,
// the accuracy, and either the bonus goal (achieved with its prize, or failed
// with a hint) or, for a puzzle, the player's moves against the best
// solution. CONTINUE shows everything at once and closes 3 s later; after the
// presentation it closes at once. Closing tells the scene in front
// "LEVEL_COMPLETE_DIALOG_CLOSED". It only displays: the scene credits the
// player before it opens the panel.
class DialogLevelComplete : public DialogMoving
{
public:
    static const char* const COMMAND_CONTINUE;
    static const char* const COMMAND_CLOSED;
    // The animation of the current main scene every step runs in.
    static const char* const ANIMATION;
    static constexpr int ROW_DELAY_MS = 500;
    static constexpr int FADE_MS = 500;
    static constexpr int ROLL_STEP_MS = 50;
    static constexpr int CLOSE_AFTER_CONTINUE_MS = 3000;

    static std::shared_ptr<TZ2::Factory> Factory();

    DialogLevelComplete();
    ~DialogLevelComplete() override;

    void Setup(const TZ2::LuaVar& table) override;
    // Only CONTINUE.
    void HandleCommand(const std::string& command, TZ2::BaseObject* sender) override;
    // The drop-in, then the presentation.
    void OnShow() override;

    void SetGeniusAndActual(int genius, int actual);

    // The roll-up's step for the value shown now.
    static int GetDigitRollUpStep(int shown);

    void FadeInScore(int delay);
    void RollUpScore(int value);
    void SetScoreValue(int value);
    void FadeInCoins(int delay);
    void RollUpCoins(int value);
    void SetCoinValue(int value);
    void FadeInAccuracy(int delay, bool immediate);
    void FadeInBonusPrize(int delay, bool immediate);
    void FadeInPuzzleGenius(int delay, bool immediate);
    void SetAnimationDone();
    void CloseDialog();

    bool IsAnimating() const { return m_Animating; }

    // Assigned by the opener before activation.
    int m_StartScore;
    int m_FinalScore;
    int m_CoinsEarned;
    int m_BonusGoalType;
    bool m_BonusGoalAchieved;
    float m_Accuracy; // percent

private:
    TZ2::GameNode* Child(const char* name) const;
    // The row transparent, then faded in after the delay in the dialog's
    // animation; next follows. Nothing runs without the animation.
    void FadeInRow(const char* name, int delay, std::shared_ptr<TZ2::Modifier> next);
    void SetAlpha(const char* name, float alpha) const;
    void SetShown(const char* name, bool shown) const;
    void PlayRollSound(const char* name, const char* section) const;
    // Counts from value to target with show, a sound per step, then done.
    void RollUp(int value, int target, void (DialogLevelComplete::*show)(int), const char* sound, const char* section,
                const std::function<void()>& done);

    bool m_Animating;
    bool m_Closed;
    int m_GeniusMoves;
    int m_ActualMoves;
    TZ2::SmartPtr<TZ2::Label> m_HintLabel;
    TZ2::SmartPtr<TZ2::Label> m_GeniusLabel;
};
