/*
 * Lets the two-axis tween of ModifierAxisPair drive the skew in the drawing settings. The
 * constructors only pass their values to the base class, which works on the skew through ReadAxes
 * and WriteAxes, the latter by way of SetSkew.
 */
#include "modifier/ModifierSkew.h"

namespace TZ2
{
ModifierSkew::ModifierSkew(float targetX, float targetY, int duration, bool relative, const Distributor& distributor)
    : ModifierAxisPair(targetX, targetY, duration, relative, distributor)
{
}

ModifierSkew::ModifierSkew(float startX, float startY, float targetX, float targetY, int duration,
                           const Distributor& distributor)
    : ModifierAxisPair(startX, startY, targetX, targetY, duration, distributor)
{
}

ModifierSkew::ModifierSkew(float start, float target, int duration, const Distributor& distributor)
    : ModifierAxisPair(start, start, target, target, duration, distributor)
{
}

ModifierSkew::~ModifierSkew() = default;

void ModifierSkew::SetSkew(float x, float y)
{
    GraphicsSettings* settings = GetSettings();
    if (!settings)
        return;
    // An axis that is switched off keeps the skew it has, so something else can drive it during
    // this tween.
    if (m_ApplyX)
        settings->SetSkewX(x);
    if (m_ApplyY)
        settings->SetSkewY(y);
}

void ModifierSkew::ReadAxes(const GraphicsSettings& settings, float& x, float& y) const
{
    x = settings.GetSkewX();
    y = settings.GetSkewY();
}

void ModifierSkew::WriteAxes(float x, float y) { SetSkew(x, y); }
} // namespace TZ2
