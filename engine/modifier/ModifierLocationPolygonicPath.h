#pragma once

#include <memory>

#include "modifier/ModifierLocation.h"

namespace TZ2
{
class PolygonF;
class VertexPoint;

// Moves its node along the points of a polygon at an even speed over the
// path's length, eased, from a start point; each run walks the path again
// from there. The walk only goes forward: while the eased fraction falls the
// node stays. Indices wrap around the points, so a fraction beyond 1 walks on
// past the end of the path. A path without points makes the step a plain
// wait. Open for game motions that walk part of a path.
class ModifierLocationPolygonicPath : public ModifierLocation
{
public:
    // The path is shared with the caller; its length is taken now.
    ModifierLocationPolygonicPath(const std::shared_ptr<PolygonF>& path, int duration, int repeatCount,
                                  const Distributor& distributor, int startIndex);
    ~ModifierLocationPolygonicPath() override;

    int Tick(int ms) override;
    // Places the node on the end of the path: the start point of a closed one.
    void EndModifier() override;
    // A run that another follows restarts the walk from the start point.
    void OnDurationEnded(bool last) override;
    // The path's length.
    float GetDelta() const override;

    const std::shared_ptr<PolygonF>& GetPath() const { return m_Path; }
    double GetPathLength() const { return m_PathLength; }
    double GetDistanceDone() const { return m_DistanceDone; }
    double GetSegmentStart() const { return m_SegmentStart; }
    int GetStartIndex() const { return m_StartIndex; }
    int GetCurrentIndex() const { return m_CurrentIndex; }

protected:
    bool HasPoints() const;
    // The point at any index, wrapped onto the path; the path must have points.
    const VertexPoint& PointAt(int index) const;

    std::shared_ptr<PolygonF> m_Path;
    double m_PathLength = 0.0;
    // Where along the path the node was last placed inside a segment.
    double m_DistanceDone = 0.0;
    // Where along the path the current segment begins.
    double m_SegmentStart = 0.0;
    int m_StartIndex;
    // The segment walked runs from this point to the next.
    int m_CurrentIndex;
};
} // namespace TZ2
