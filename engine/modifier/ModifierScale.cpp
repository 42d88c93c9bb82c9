/*
 * Connects the two-axis tween of ModifierAxisPair to the scale in the drawing settings: ReadAxes
 * supplies the current scale and WriteAxes stores a new one through SetScale. Timing and easing
 * are left to the base class, and nothing is stored here.
 */
#include "modifier/ModifierScale.h"

namespace TZ2
{
ModifierScale::ModifierScale(float targetX, float targetY, int duration, bool relative, const Distributor& distributor)
    : ModifierAxisPair(targetX, targetY, duration, relative, distributor)
{
}

ModifierScale::ModifierScale(float startX, float startY, float targetX, float targetY, int duration,
                             const Distributor& distributor)
    : ModifierAxisPair(startX, startY, targetX, targetY, duration, distributor)
{
}

ModifierScale::ModifierScale(float start, float target, int duration, const Distributor& distributor)
    : ModifierAxisPair(start, start, target, target, duration, distributor)
{
}

ModifierScale::~ModifierScale() = default;

void ModifierScale::SetScale(float x, float y)
{
    GraphicsSettings* settings = GetSettings();
    if (!settings)
        return;
    if (m_ApplyX)
        settings->SetScaleX(x);
    if (m_ApplyY)
        settings->SetScaleY(y);
}

// Both axes are read even when one is switched off; the switches matter only when writing.
void ModifierScale::ReadAxes(const GraphicsSettings& settings, float& x, float& y) const
{
    x = settings.GetScaleX();
    y = settings.GetScaleY();
}

void ModifierScale::WriteAxes(float x, float y) { SetScale(x, y); }
} // namespace TZ2
