/*
 * Counts the living test nodes and works out the upright box around a node's transformed
 * rectangle.
 */
#include "scene/TestNode.h"

#include <algorithm>

#include "math/VertexPoint.h"

int TestNode::s_Alive = 0;

TZ2::Region_t<float> TestNode::CalculateOwnBoundingBox(const TZ2::Matrix3x3& m) const
{
    // One positive side is enough for an own box, so 0 by 5 still counts.
    if (m_Width <= 0.0f && m_Height <= 0.0f)
        return GameNode::CalculateOwnBoundingBox(m);
    // The parent's matrix times the node's own.
    TZ2::Matrix3x3 own;
    TZ2::Matrix3x3 toParent = m;
    if (BuildToGlobalTransformation(own))
        toParent = m * own;
    TZ2::Region_t<float> box = TZ2::g_EmptyRegionF;
    // All four are needed, because a rotation can make any corner the outermost.
    const TZ2::Point_t<float> corners[] = {{0, 0}, {m_Width, 0}, {m_Width, m_Height}, {0, m_Height}};
    for (TZ2::Point_t<float> p : corners)
    {
        TZ2::VertexPoint::Transform(p, toParent);
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}
