/*
 * Cuts a quad against a clip shape and leaves either one box or a list of fans. ClipQuad settles
 * boxes first, then splits the quad into two triangles and pairs each with every triangle of the
 * shape's fans. PairSides sorts out pairs that are apart or nested; the others go to
 * WalkIntersection, which follows the two outlines by turns and changes over at crossings.
 * VertexEmitter appends the points, with properties taken from the subject triangle. The side
 * tests need both triangles wound like (0,0), (4,0), (0,4).
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "math/Clipping.h"

// The quad clipper as it was before its walk was reworked for speed: every
// crossing test of the walk worked out afresh from the corners. It stays here
// as the reference the reworked one must agree with.
namespace WalkingQuadClipper
{
using namespace TZ2;
typedef Point_t<float> PointF;

// Finds where edge b crosses edge a towards a's inner side; returns 1 with the point in r, or 0
// with r untouched. For a from (0,0) to (4,0) and b from (1,-2) to (1,2), d is 16, na 4 and nb 8,
// so the point lies a quarter along a, at (1,0). With b reversed, side is -8 and the crossing is
// refused.
inline int LineCrossing(const PointF& a1, const PointF& a2, const PointF& b1, const PointF& b2,
                        IntersectionResult& r)
{
    const float side = (a1.x - b2.x) * (a2.y - b2.y) - (a1.y - b2.y) * (a2.x - b2.x);
    if (side < -TINY_FLOAT)
        return 0;
    const double ax = static_cast<double>(a2.x) - a1.x;
    const double ay = static_cast<double>(a2.y) - a1.y;
    const double bx = static_cast<double>(b2.x) - b1.x;
    const double by = static_cast<double>(b2.y) - b1.y;
    const double d = ax * by - ay * bx;
    if (std::fabs(d) <= TINY_FLOAT)
        return 0;
    const double sx = static_cast<double>(a1.x) - b1.x;
    const double sy = static_cast<double>(a1.y) - b1.y;
    const double na = bx * sy - by * sx;
    const double nb = ax * sy - ay * sx;
    const double low = -TINY_DOUBLE * std::fabs(d);
    const double high = (1 - TINY_DOUBLE) * std::fabs(d);
    const double sa = d > 0 ? na : -na;
    const double sb = d > 0 ? nb : -nb;
    // Both fractions must lie in about [0, 1), so a crossing at an edge's end belongs to the edge
    // that starts there. The negated form also refuses NaN.
    if (!(sa >= low && sa < high && sb >= low && sb < high))
        return 0;
    const double ua = na / d;
    // At a's start the corner itself is returned, free of rounding, and marked as not new: the
    // walk turns there without emitting it.
    if (std::fabs(ua) <= TINY_FLOAT)
    {
        r.point = a1;
        r.isNew = false;
    }
    else
    {
        r.point.x = static_cast<float>(a1.x + ax * ua);
        r.point.y = static_cast<float>(a1.y + ay * ua);
        r.isNew = true;
    }
    return 1;
}

enum
{
    NO_START,
    START_IN_CLIP_MODE,
    START_IN_SUBJECT_MODE,
};

// Tells whether the walk can begin where clip edge c crosses subject edge s, and on which outline.
// It begins on the outline it is about to leave, so the first step finds this same crossing, emits
// it and turns onto the other.
inline int StartCrossing(const PointF& c1, const PointF& c2, const PointF& s1, const PointF& s2)
{
    const float sideIntoClip = (c1.x - s2.x) * (c2.y - s2.y) - (c1.y - s2.y) * (c2.x - s2.x);
    const float sideIntoSubject = (s1.x - c2.x) * (s2.y - c2.y) - (s1.y - c2.y) * (s2.x - c2.x);
    const bool intoClip = sideIntoClip >= -TINY_FLOAT;
    const bool intoSubject = sideIntoSubject >= -TINY_FLOAT;
    if (!intoClip && !intoSubject)
        return NO_START;
    const double cx = static_cast<double>(c2.x) - c1.x;
    const double cy = static_cast<double>(c2.y) - c1.y;
    const double sx = static_cast<double>(s2.x) - s1.x;
    const double sy = static_cast<double>(s2.y) - s1.y;
    const double d = cx * sy - cy * sx;
    if (std::fabs(d) <= TINY_FLOAT)
        return NO_START;
    const double ox = static_cast<double>(c1.x) - s1.x;
    const double oy = static_cast<double>(c1.y) - s1.y;
    const double nc = sx * oy - sy * ox;
    const double ns = cx * oy - cy * ox;
    const double low = -TINY_DOUBLE * std::fabs(d);
    const double high = (1 - TINY_DOUBLE) * std::fabs(d);
    const double tc = d > 0 ? nc : -nc;
    const double ts = d > 0 ? ns : -ns;
    if (!(tc >= low && tc < high && ts >= low && ts < high))
        return NO_START;
    // A crossing at the very start of the walked edge would come back from LineCrossing as not
    // new, and the outline would lack its first point.
    if (intoClip && !(std::fabs(nc / d) <= TINY_FLOAT))
        return START_IN_CLIP_MODE;
    if (intoSubject && !(std::fabs(ns / d) <= TINY_FLOAT))
        return START_IN_SUBJECT_MODE;
    return NO_START;
}

class PairSides
{
public:
    PairSides(const TriRef<VertexPoint>& s, const TriRef<PointF>& c)
    {
        for (int e = 0; e < 3; ++e)
        {
            for (int k = 0; k < 3; ++k)
            {
                m_SubjectByClip[e][k] = Side(c[e], c[(e + 1) % 3], s[k]);
                m_ClipBySubject[e][k] = Side(s[e], s[(e + 1) % 3], c[k]);
            }
        }
        float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
        for (int k = 0; k < 3; ++k)
        {
            minX = std::min(minX, std::min(s[k].x, c[k].x));
            maxX = std::max(maxX, std::max(s[k].x, c[k].x));
            minY = std::min(minY, std::min(s[k].y, c[k].y));
            maxY = std::max(maxY, std::max(s[k].y, c[k].y));
        }
        const float scale = std::max(maxX - minX, maxY - minY);
        // Side values are doubled areas and grow with the square of the size, so the margin does
        // too: a pair spanning 100 units gets 100 * 100 * 1e-5 = 0.1.
        m_Apart = scale * scale * 1e-5f;
    }

    bool ClipContainsSubject() const { return Contains(m_SubjectByClip); }
    bool SubjectContainsClip() const { return Contains(m_ClipBySubject); }
    bool AreApart() const { return Separates(m_SubjectByClip) || Separates(m_ClipBySubject); }

private:
    // Twice the signed area of a, b and p, positive when p is on the inner side: for (0,0), (4,0)
    // and p at (1,1) it is 4.
    static float Side(const PointF& a, const PointF& b, const PointF& p)
    {
        return (a.x - p.x) * (b.y - p.y) - (b.x - p.x) * (a.y - p.y);
    }

    static bool Contains(const float (&sides)[3][3])
    {
        for (const auto& edge : sides)
        {
            for (float side : edge)
            {
                // A corner on an edge counts as inside; a NaN side makes the answer false.
                if (!(std::fabs(side) <= TINY_FLOAT || side > TINY_FLOAT))
                    return false;
            }
        }
        return true;
    }

    // Two triangles that do not meet are parted by the line of one of their edges, so the six
    // edges are enough to test. Pairs parted by less than the margin go on to the later tests.
    bool Separates(const float (&sides)[3][3]) const
    {
        for (const auto& edge : sides)
        {
            if (edge[0] < -m_Apart && edge[1] < -m_Apart && edge[2] < -m_Apart)
                return true;
        }
        return false;
    }

    // Indexed [edge][corner]: here the edge is the clip's and the corner the subject's, below it
    // is the other way round.
    float m_SubjectByClip[3][3];
    float m_ClipBySubject[3][3];
    float m_Apart;
};

struct VertexEmitter
{
    const TriRef<VertexPoint>& s;
    Fan_t<VertexPoint>& out;
    PointFlags flags;

    bool Overflowed()
    {
        if (out.size() <= 5)
            return false;
        out.resize(3);
        return true;
    }

    // The walk closes by meeting its first crossing again, so the first point is compared as well
    // as the last. Only exactly equal coordinates count as a repeat.
    bool IsRepeat(const PointF& p) const
    {
        const int n = out.size();
        if (n == 0)
            return false;
        const VertexPoint& first = out[0];
        const VertexPoint& last = out[n - 1];
        return (p.x == first.x && p.y == first.y) || (n >= 2 && p.x == last.x && p.y == last.y);
    }

    // A crossing lies on a subject edge whichever outline is being walked, so that edge's two ends
    // are enough to interpolate from.
    void Crossing(const PointF& p, int edge)
    {
        if (IsRepeat(p))
            return;
        const VertexPoint& a = s[edge];
        const VertexPoint& b = s[(edge + 1) % 3];
        VertexPoint v(p);
        float t;
        Math::GetBarycentricFraction(p, a, b, t);
        Math::InterpolatePoint2(v, a, b, t, flags);
        out.push_back(v);
    }

    void ClipCorner(const PointF& p)
    {
        if (IsRepeat(p))
            return;
        VertexPoint v(p);
        float w[3];
        Math::GetBarycentricFractions(p, s[0], s[1], s[2], w);
        Math::InterpolatePoint3(v, s[0], s[1], s[2], w, flags);
        out.push_back(v);
    }

    void SubjectCorner(const VertexPoint& p) { out.push_if_not_equals_back_or_front(p); }
};

// Returns false only when the step limit runs out. With clip (0,0), (4,0), (0,4) and subject
// (1,1), (5,1), (1,5) it starts on subject edge 0, emits (3,1), follows the clip to (1,3), then
// the subject to its corner (1,1), and meets (3,1) again, which is dropped as a repeat.
inline bool WalkIntersection(const TriRef<VertexPoint>& s, const TriRef<PointF>& c, VertexEmitter& emit)
{
    IntersectionResult r;
    int i = -1;
    int j = -1;
    bool clipMode = false;
    for (int b = 0; b < 3 && i < 0; ++b)
    {
        for (int a = 0; a < 3; ++a)
        {
            const int start = StartCrossing(c[b], c[(b + 1) % 3], s[a], s[(a + 1) % 3]);
            if (start == NO_START)
                continue;
            clipMode = start == START_IN_CLIP_MODE;
            i = b;
            j = a;
            break;
        }
    }
    if (i < 0)
        return true;

    // i and j count on past 2 and are reduced only for indexing, so their growth tells when both
    // outlines have been gone round. In the example they go from 1 and 0 to 4 and 4.
    const int i0 = i;
    const int j0 = j;
    for (int step = 0; step < 32; ++step)
    {
        // Tested before the overflow, so an outline that closes with six points is kept whole.
        if (i - i0 > 2 && j - j0 > 2)
            return true;
        if (emit.Overflowed())
            return true;
        bool hit = false;
        if (clipMode)
        {
            const PointF& c1 = c[i % 3];
            const PointF& c2 = c[(i + 1) % 3];
            for (int k = j; k < j + 3; ++k)
            {
                if (LineCrossing(c1, c2, s[k % 3], s[(k + 1) % 3], r))
                {
                    if (r.isNew)
                        emit.Crossing(r.point, k % 3);
                    // The search goes round from j, and ++i leaves the crossed clip edge behind,
                    // so the next search does not begin at the crossing just used.
                    j = k;
                    clipMode = false;
                    hit = true;
                    break;
                }
            }
            if (!hit)
                emit.ClipCorner(c2);
            ++i;
        }
        else
        {
            const VertexPoint& s1 = s[j % 3];
            const VertexPoint& s2 = s[(j + 1) % 3];
            for (int k = i; k < i + 3; ++k)
            {
                if (LineCrossing(s1, s2, c[k % 3], c[(k + 1) % 3], r))
                {
                    if (r.isNew)
                        emit.Crossing(r.point, j % 3);
                    i = k;
                    clipMode = true;
                    hit = true;
                    break;
                }
            }
            if (!hit)
                emit.SubjectCorner(s2);
            ++j;
        }
    }
    return false;
}

inline void IntersectTriangles(const TriRef<VertexPoint>& subject, const TriRef<PointF>& clip,
                               Fan_t<VertexPoint>& out, PointFlags flags)
{
    const PairSides sides(subject, clip);
    if (sides.AreApart())
        return;
    // Nested triangles may have no crossing at all, and the walk would then emit nothing, so they
    // are settled before it. Identical triangles end here too.
    if (sides.ClipContainsSubject())
    {
        for (int k = 0; k < 3; ++k)
            out.push_back(subject[k]);
        return;
    }
    if (sides.SubjectContainsClip())
    {
        const bool positionOnly = flags.GetMask() == POINTPROPERTY_POSITION;
        for (int k = 0; k < 3; ++k)
        {
            VertexPoint v(clip[k]);
            if (!positionOnly)
            {
                float w[3];
                Math::GetBarycentricFractions(v, subject[0], subject[1], subject[2], w);
                Math::InterpolatePoint3(v, subject[0], subject[1], subject[2], w, flags);
            }
            out.push_back(v);
        }
        return;
    }
    const int start = out.size();
    VertexEmitter emit{subject, out, flags};
    // A walk that ran out of steps leaves a partial outline, so the fan is cut back to its length
    // on entry.
    if (!WalkIntersection(subject, clip, emit))
        out.resize(start);
}

inline void ClipQuad(const Quad& q, const ClipShape& shape, ClippedGeometry& out, PointFlags flags)
{
    out.clear();
    if (shape.box)
    {
        const int state = Math::GetClipState(q, shape);
        if (state == CLIPSTATE_INSIDE)
        {
            out.box = std::make_unique<Quad>(q);
            return;
        }
        if (Math::IsTrueRectangle(q))
        {
            if (state == CLIPSTATE_CLIPPED)
            {
                out.box = std::make_unique<Quad>();
                Math::IntersectRectangles(q, *shape.box, *out.box, flags);
            }
            return;
        }
    }
    const Rectangle_t<float>& qb = q.GetBoundingRect();
    if (qb.width <= 0 || qb.height <= 0 || shape.fans.empty())
        return;
    for (int t = 0; t < 6; t += 3)
    {
        const TriRef<VertexPoint> triangle(q[Vertices::g_QuadTris[t]], q[Vertices::g_QuadTris[t + 1]],
                                           q[Vertices::g_QuadTris[t + 2]]);
        for (const Fan_t<PointF>& fan : shape.fans)
        {
            // A fan of n points gives n - 2 triangles around point 0: five points give three,
            // fewer than three give none.
            for (int k = 1; k + 1 < fan.size(); ++k)
                IntersectTriangles(triangle, TriRef<PointF>(fan[0], fan[k], fan[k + 1]), out.push_new_if_not_empty(),
                                   flags);
        }
    }
    out.pop_back_if_empty();
}
} // namespace WalkingQuadClipper
