#pragma once

namespace TZ2
{
// Easing kinds of timed steps; any other value eases linearly.
enum eDistribution : int
{
    DISTRIBUTION_LINEAR = 0,
    DISTRIBUTION_EASE_IN_OUT = 1,
    DISTRIBUTION_EASE_IN = 2,
    DISTRIBUTION_EASE_OUT = 3,
    DISTRIBUTION_BOUNCE_BACK = 4,
    DISTRIBUTION_OVERSHOOT = 5,
    DISTRIBUTION_BOUNCE_BACK_OVERSHOOT = 6,
    DISTRIBUTION_BOUNCE_BACK_EASE_OUT = 7,
    DISTRIBUTION_EASE_IN_OVERSHOOT = 8,
};

// The script words of the easing kinds, by value, closed by a null entry.
extern const char* g_DistributionKeywords[10];

// An easing curve made of a pair of basic curves: `in` shapes the start and
// `out`, applied to 1 - x, the end. D(0) = 0 and D(1) = 1 for every pair of
// the basic curves.
class Distributor
{
public:
    typedef float (*Curve)(float);

    // Linear.
    Distributor();
    Distributor(Curve in, Curve out);
    // The pair of the easing kind.
    explicit Distributor(eDistribution kind);

    // D(x) = (1 - out(1 - x)) x + (1 - x) in(x), in single precision.
    float operator()(float x) const;

    static float Linear(float x);
    static float Ease(float x);
    static float Zero(float x);
    static float OverShoot(float x);

    Curve GetIn() const { return m_In; }
    Curve GetOut() const { return m_Out; }

private:
    Curve m_In;
    Curve m_Out;
};
} // namespace TZ2
