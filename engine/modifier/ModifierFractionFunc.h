#pragma once

#include <functional>

#include "modifier/ModifierFraction.h"

namespace TZ2
{
// Hands the fraction of one linear run to a callback, on every tick or once
// per interval of elapsed time.
class ModifierFractionFunc : public ModifierFraction
{
public:
    typedef std::function<void(float)> Callback;

    // An interval of 0 or less calls on every tick.
    ModifierFractionFunc(int duration, const Callback& callback, int interval);
    ~ModifierFractionFunc() override;

    int Tick(int ms) override;

private:
    Callback m_Callback;
    int m_CallInterval;
    int m_LastCallTime = 0;
};
} // namespace TZ2
