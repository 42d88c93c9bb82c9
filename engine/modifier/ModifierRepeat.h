#pragma once

#include <functional>
#include <string>

#include "modifier/Modifier.h"

namespace TZ2
{
// Calls a function at the end of every period of ticked time, for as long as
// the function asks for another period. The time a frame runs past the end of
// a period counts towards the next one, so the calls keep exactly one period
// apart whatever the frame length, and a frame longer than a period makes up
// the calls it spans. When the function stops, the time left over goes on to
// the followers, so a chain after it keeps time too.
//
// A step with a client ends, without a call, once the client is gone; one
// that is cancelled or ended from outside (its group stopped, a call that
// stops it) makes no further call.
class ModifierRepeat : public Modifier
{
public:
    // Runs at the end of each period; true asks for one more period.
    typedef std::function<bool()> Step;

    // Periods below 1 ms count as 1 ms.
    ModifierRepeat(int period, const Step& step);
    ~ModifierRepeat() override;

    int Tick(int ms) override;
    std::string ToString() const override;

    int GetPeriod() const { return m_Period; }
    // Milliseconds of the running period that have passed.
    int GetElapsed() const { return m_Elapsed; }
    // True while the function runs.
    bool IsFiring() const { return m_Firing; }

private:
    // Cancelled here or in a group above.
    bool IsCancelled() const;

    int m_Period;
    int m_Elapsed = 0;
    bool m_Firing = false;
    Step m_Step;
};
} // namespace TZ2
