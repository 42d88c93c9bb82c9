#pragma once

#include <memory>

#include "modifier/Distributor.h"
#include "modifier/ModifierLocationPolygonicPath.h"

namespace TZ2
{
// A walk along a path that may be cut short: ended early, it leaves its node
// where the walk had brought it instead of putting it on the path's end, and
// a run that ends does not rewind to the start point. The avatar walks its
// map paths with it, so that a walk stopped half-way stays half-way.
class ModifierLocationPartialPolygonicPath : public ModifierLocationPolygonicPath
{
public:
    // The easing kinds 1..8 give their curves; any other value is linear.
    ModifierLocationPartialPolygonicPath(const std::shared_ptr<PolygonF>& path, int duration, int repeatCount,
                                         eDistribution distribution, int startIndex);
    ~ModifierLocationPartialPolygonicPath() override;

    // Stays where the walk stands.
    void OnDurationEnded(bool last) override;
    // Ended before its time, the node keeps its place; at its time it stands
    // on the path's end.
    void EndModifier() override;
};
} // namespace TZ2
