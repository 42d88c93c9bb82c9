#pragma once

#include <string>

#include "modifier/Distributor.h"
#include "modifier/Modifier.h"

namespace TZ2
{
// A step that counts elapsed time against a duration, runs that duration a
// number of times, and turns the elapsed share of a run into an eased
// fraction. Tweens derive from it and apply the fraction to their targets.
class ModifierFraction : public Modifier
{
public:
    // Tween options kept in the modifier's options.
    enum eOption : unsigned
    {
        // The start value is taken from the target when the step starts.
        OPTION_START_FROM_CURRENT = 4,
        // The target is an offset added to the start value.
        OPTION_RELATIVE = 8,
    };

    // A repeat count of 1 runs once, n > 1 runs n times, 0 or less runs
    // without end.
    ModifierFraction(int duration, int repeatCount, const Distributor& distributor);
    ~ModifierFraction() override;

    int Tick(int ms) override;
    // Ends at once with elapsed at the duration and the fraction exactly 1.
    void EndModifier() override;
    std::string ToString() const override;
    // A run has ended; last is true for the final run.
    virtual void OnDurationEnded(bool last);

    void RecalculateFraction();

    int GetDuration() const { return m_Duration; }
    int GetElapsed() const { return m_Elapsed; }
    int GetRepeatCount() const { return m_RepeatCount; }
    float GetFraction() const { return m_Fraction; }
    const Distributor& GetDistributor() const { return m_Distributor; }

protected:
    int m_Duration;
    int m_Elapsed = 0;
    int m_RepeatCount;
    float m_Fraction = 0.0f;
    Distributor m_Distributor;
};
} // namespace TZ2
