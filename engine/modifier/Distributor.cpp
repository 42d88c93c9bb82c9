/*
 * Turns the linear progress x of a timed step into eased progress by blending two basic curves. An
 * easing kind is resolved to its pair through a table at construction, and calling the object
 * evaluates that pair.
 */
#include "modifier/Distributor.h"

#include "core/Keywords.h"

namespace TZ2
{
const char* g_DistributionKeywords[10] = {
    PROP_VAL_LINEAR,
    PROP_VAL_EASE_IN_OUT,
    PROP_VAL_EASE_IN,
    PROP_VAL_EASE_OUT,
    PROP_VAL_BOUNCE_BACK,
    PROP_VAL_OVERSHOOT,
    PROP_VAL_BOUNCE_BACK_OVERSHOOT,
    PROP_VAL_BOUNCE_BACK_EASE_OUT,
    PROP_VAL_EASE_IN_OVERSHOOT,
    nullptr,
};

namespace
{
struct CurvePair
{
    Distributor::Curve in;
    Distributor::Curve out;
};

// Indexed by the value of eDistribution, so the rows must keep the order of the enum.
const CurvePair g_Pairs[] = {
    {Distributor::Linear, Distributor::Linear},       {Distributor::Ease, Distributor::Ease},
    {Distributor::Zero, Distributor::Linear},         {Distributor::Linear, Distributor::Zero},
    {Distributor::OverShoot, Distributor::Linear},    {Distributor::Linear, Distributor::OverShoot},
    {Distributor::OverShoot, Distributor::OverShoot}, {Distributor::OverShoot, Distributor::Zero},
    {Distributor::Zero, Distributor::OverShoot},
};
} // namespace

Distributor::Distributor() : m_In(Linear), m_Out(Linear) {}

Distributor::Distributor(Curve in, Curve out) : m_In(in), m_Out(out) {}

Distributor::Distributor(eDistribution kind) : m_In(Linear), m_Out(Linear)
{
    const int index = static_cast<int>(kind);
    if (index >= 0 && index < static_cast<int>(sizeof(g_Pairs) / sizeof(g_Pairs[0])))
    {
        m_In = g_Pairs[index].in;
        m_Out = g_Pairs[index].out;
    }
}

// For ease in and out, x = 0.25 gives (1 - 0.5625) * 0.25 + 0.75 * 0.0625 = 0.15625. A new basic
// curve must return 0 at 0, or the ends drift.
float Distributor::operator()(float x) const { return (1.0f - m_Out(1.0f - x)) * x + (1.0f - x) * m_In(x); }

float Distributor::Linear(float x) { return x; }

float Distributor::Ease(float x) { return x * x; }

float Distributor::Zero(float) { return 0.0f; }

// Negative between 0 and about 0.38, so D can leave the range 0 to 1: paired with Linear as out,
// D(0.1) is about -0.054.
float Distributor::OverShoot(float x) { return 3.0f * x * x - x * x * x - x; }
} // namespace TZ2
