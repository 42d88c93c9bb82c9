#include "modifiers/ModifierLocationPartialPolygonicPath.h"

namespace TZ2
{
ModifierLocationPartialPolygonicPath::ModifierLocationPartialPolygonicPath(const std::shared_ptr<PolygonF>& path,
                                                                           int duration, int repeatCount,
                                                                           eDistribution distribution, int startIndex)
    : ModifierLocationPolygonicPath(path, duration, repeatCount, Distributor(distribution), startIndex)
{
}

ModifierLocationPartialPolygonicPath::~ModifierLocationPartialPolygonicPath() = default;

void ModifierLocationPartialPolygonicPath::OnDurationEnded(bool) {}

void ModifierLocationPartialPolygonicPath::EndModifier()
{
    // A walk whose time is up arrives on the path's end (its last tick moves
    // nothing); one ended before its time stays where it is.
    if (m_Elapsed >= m_Duration)
        ModifierLocationPolygonicPath::EndModifier();
    else
        ModifierFraction::EndModifier();
}
} // namespace TZ2
