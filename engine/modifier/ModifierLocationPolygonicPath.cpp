#include "modifier/ModifierLocationPolygonicPath.h"

#include <cmath>

#include "math/Math.h"
#include "math/MathConstants.h"
#include "math/PolygonF.h"

namespace TZ2
{
ModifierLocationPolygonicPath::ModifierLocationPolygonicPath(const std::shared_ptr<PolygonF>& path, int duration,
                                                             int repeatCount, const Distributor& distributor,
                                                             int startIndex)
    : ModifierLocation(0.0f, 0.0f, duration, repeatCount, distributor), m_Path(path), m_StartIndex(startIndex),
      m_CurrentIndex(startIndex)
{
    if (!HasPoints())
        return;
    m_PathLength = m_Path->GetPerimeter();
    const VertexPoint& start = PointAt(m_StartIndex);
    SetStartPosition(start.x, start.y);
}

ModifierLocationPolygonicPath::~ModifierLocationPolygonicPath() = default;

bool ModifierLocationPolygonicPath::HasPoints() const { return m_Path && m_Path->GetCount() > 0; }

const VertexPoint& ModifierLocationPolygonicPath::PointAt(int index) const
{
    // Wrapped here, not by the polygon, whose remainder keeps the sign of a
    // negative index.
    return m_Path->GetPoints()[Math::Mod(index, m_Path->GetCount())];
}

int ModifierLocationPolygonicPath::Tick(int ms)
{
    const int result = ModifierLocation::Tick(ms);
    // An ending tick has placed the node on the end point already.
    if (IsEnded() || !HasPoints())
        return result;
    const double target = static_cast<double>(m_Fraction) * m_PathLength;
    double remaining = target - m_DistanceDone;
    // A path changed by its other owners since its length was taken may have
    // no length left to walk: a full round of empty segments ends the walk.
    int emptySegments = 0;
    while (remaining > SMALL_DOUBLE && emptySegments < m_Path->GetCount())
    {
        const VertexPoint& a = PointAt(m_CurrentIndex);
        const VertexPoint& b = PointAt(m_CurrentIndex + 1);
        const float h = Math::CalcDistance(a.x, a.y, b.x, b.y);
        const double left = h - (m_DistanceDone - m_SegmentStart);
        if (remaining <= left && std::fabs(h) > SMALL_FLOAT)
        {
            const float t = static_cast<float>((target - m_SegmentStart) / h);
            SetPosition(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
            m_DistanceDone = target;
            break;
        }
        // The target lies beyond this segment, or the segment has no length:
        // on to the corner at its end.
        emptySegments = std::fabs(h) > SMALL_FLOAT ? 0 : emptySegments + 1;
        ++m_CurrentIndex;
        m_SegmentStart += h;
        m_DistanceDone = m_SegmentStart;
        remaining -= left;
        const VertexPoint& corner = PointAt(m_CurrentIndex);
        SetPosition(corner.x, corner.y);
    }
    return result;
}

void ModifierLocationPolygonicPath::OnDurationEnded(bool last)
{
    ModifierLocation::OnDurationEnded(last);
    if (last)
        return;
    m_CurrentIndex = m_StartIndex;
    m_DistanceDone = 0.0;
    m_SegmentStart = 0.0;
}

void ModifierLocationPolygonicPath::EndModifier()
{
    ModifierLocation::EndModifier();
    if (!HasPoints())
        return;
    const VertexPoint& end = PointAt(m_StartIndex + m_Path->GetLineCount());
    SetPosition(end.x, end.y);
}

float ModifierLocationPolygonicPath::GetDelta() const { return static_cast<float>(m_PathLength); }
} // namespace TZ2
