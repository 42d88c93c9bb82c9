#include "math/Clipping.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Platform.h"

namespace TZ2
{
namespace
{
typedef Point_t<float> PointF;

#ifndef NDEBUG
bool IsReversed(const PointF& a, const PointF& b, const PointF& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0;
}

// A reversed triangle clips wrongly without any other sign, so say so.
template <class S>
void ReportReversed(const TriRef<S>& subject, const TriRef<PointF>& clip)
{
    if (IsReversed(subject[0], subject[1], subject[2]) || IsReversed(clip[0], clip[1], clip[2]))
        Platform::OutputDebugString("IntersectTriangles: a triangle is not in the standard winding\n");
}
#endif

// The crossing test of GetLineIntersectState, inlined into the walks, which
// make a few dozen of them per pair of triangles. The cheap float side test
// goes first, and the ranges are tested on the numerators, so only a crossing
// that counts pays for a division.
inline int LineCrossing(const PointF& a1, const PointF& a2, const PointF& b1, const PointF& b2,
                        IntersectionResult& r)
{
    // B must end on A's positive side: only crossings into A's triangle count.
    const float side = (a1.x - b2.x) * (a2.y - b2.y) - (a1.y - b2.y) * (a2.x - b2.x);
    if (side < -TINY_FLOAT)
        return 0;
    // In double the differences and products of float coordinates are exact
    // and d and the numerators round alike, so a crossing at a corner the two
    // segments share gives a parameter of exactly 0 or 1 below.
    const double ax = static_cast<double>(a2.x) - a1.x;
    const double ay = static_cast<double>(a2.y) - a1.y;
    const double bx = static_cast<double>(b2.x) - b1.x;
    const double by = static_cast<double>(b2.y) - b1.y;
    const double d = ax * by - ay * bx;
    if (std::fabs(d) <= TINY_FLOAT)
        return 0;
    const double sx = static_cast<double>(a1.x) - b1.x;
    const double sy = static_cast<double>(a1.y) - b1.y;
    // -TINY_DOUBLE <= n / d < 1 - TINY_DOUBLE, for each segment's parameter:
    // each segment is half-open, its start included and its end excluded.
    const double na = bx * sy - by * sx;
    const double nb = ax * sy - ay * sx;
    const double low = -TINY_DOUBLE * std::fabs(d);
    const double high = (1 - TINY_DOUBLE) * std::fabs(d);
    const double sa = d > 0 ? na : -na;
    const double sb = d > 0 ? nb : -nb;
    if (!(sa >= low && sa < high && sb >= low && sb < high))
        return 0;
    const double ua = na / d;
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

// Everything the walk asks about one pair of triangles, each worked out once:
// the side of every corner of one against every edge of the other, and the
// crossing of each clip edge with each subject edge, on first use. A walk asks
// for the same crossings again and again as it goes round, and the start
// search and the walk ask for the same ones in both directions.
//
// The answers are those of the crossing test above. Its side test is one of
// the sides kept here. Swapping the two segments negates the determinant and
// the numerators exactly and swaps the parameters, so one determinant and two
// numerators serve both directions.
template <class S>
class TrianglePair
{
public:
    TrianglePair(const TriRef<S>& s, const TriRef<PointF>& c) : m_S(s), m_C(c)
    {
        for (int e = 0; e < 3; ++e)
        {
            const int next = e == 2 ? 0 : e + 1;
            for (int k = 0; k < 3; ++k)
            {
                m_SubjectByClip[e][k] = Side(c[e], c[next], s[k]);
                m_ClipBySubject[e][k] = Side(s[e], s[next], c[k]);
            }
            m_ClipEdge[e][0] = static_cast<double>(c[next].x) - c[e].x;
            m_ClipEdge[e][1] = static_cast<double>(c[next].y) - c[e].y;
            m_SubjectEdge[e][0] = static_cast<double>(s[next].x) - s[e].x;
            m_SubjectEdge[e][1] = static_cast<double>(s[next].y) - s[e].y;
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
        m_Apart = scale * scale * 1e-5f;
    }

    bool ClipContainsSubject() const { return Contains(m_SubjectByClip); }
    bool SubjectContainsClip() const { return Contains(m_ClipBySubject); }

    // Some edge of one has all corners of the other clearly outside. The
    // margin is far above the rounding of the side tests, so such a pair has
    // no crossing and neither contains the other: their intersection is empty.
    bool AreApart() const { return Separates(m_SubjectByClip) || Separates(m_ClipBySubject); }

    // The first clip edge b and subject edge a, in that nesting order, that
    // cross at a new point: the subject edge entering across the clip edge
    // (clip mode), else the clip edge entering across the subject edge.
    int FindStart(int& b, int& a)
    {
        for (b = 0; b < 3; ++b)
        {
            for (a = 0; a < 3; ++a)
            {
                const bool intoClip = m_SubjectByClip[b][Next(a)] >= -TINY_FLOAT;
                const bool intoSubject = m_ClipBySubject[a][Next(b)] >= -TINY_FLOAT;
                if (!intoClip && !intoSubject)
                    continue;
                const Crossing& x = GetCrossing(b, a);
                if (!x.valid)
                    continue;
                if (intoClip && !(std::fabs(x.nc / x.d) <= TINY_FLOAT))
                    return START_IN_CLIP_MODE;
                if (intoSubject && !(std::fabs(x.ns / x.d) <= TINY_FLOAT))
                    return START_IN_SUBJECT_MODE;
            }
        }
        return NO_START;
    }

    // Subject edge f crossing clip edge e into the clip triangle; the point on the clip edge.
    bool CrossClipEdge(int e, int f, IntersectionResult& r)
    {
        if (m_SubjectByClip[e][Next(f)] < -TINY_FLOAT)
            return false;
        const Crossing& x = GetCrossing(e, f);
        if (!x.valid)
            return false;
        SetPoint(m_C[e], m_ClipEdge[e], x.nc / x.d, r);
        return true;
    }

    // Clip edge e crossing subject edge f into the subject; the point on the subject edge.
    bool CrossSubjectEdge(int f, int e, IntersectionResult& r)
    {
        if (m_ClipBySubject[f][Next(e)] < -TINY_FLOAT)
            return false;
        const Crossing& x = GetCrossing(e, f);
        if (!x.valid)
            return false;
        SetPoint(m_S[f], m_SubjectEdge[f], x.ns / x.d, r);
        return true;
    }

private:
    // Clip edge e against subject edge f: the determinant, and the numerators
    // of the parameters along the clip edge and along the subject edge.
    struct Crossing
    {
        double d;
        double nc;
        double ns;
        bool valid; // not parallel, and each parameter in its half-open range
    };

    static int Next(int k) { return k == 2 ? 0 : k + 1; }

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
                if (!(std::fabs(side) <= TINY_FLOAT || side > TINY_FLOAT))
                    return false;
            }
        }
        return true;
    }

    bool Separates(const float (&sides)[3][3]) const
    {
        for (const auto& edge : sides)
        {
            if (edge[0] < -m_Apart && edge[1] < -m_Apart && edge[2] < -m_Apart)
                return true;
        }
        return false;
    }

    const Crossing& GetCrossing(int e, int f)
    {
        const unsigned bit = 1u << (e * 3 + f);
        Crossing& x = m_Crossings[e][f];
        if (m_Known & bit)
            return x;
        m_Known |= bit;
        // In double the differences and products of float coordinates are
        // exact and d and the numerators round alike, so a crossing at a
        // corner the two segments share gives a parameter of exactly 0 or 1.
        const double cx = m_ClipEdge[e][0];
        const double cy = m_ClipEdge[e][1];
        const double sx = m_SubjectEdge[f][0];
        const double sy = m_SubjectEdge[f][1];
        x.d = cx * sy - cy * sx;
        if (std::fabs(x.d) <= TINY_FLOAT)
        {
            x.valid = false;
            return x;
        }
        const double ox = static_cast<double>(m_C[e].x) - m_S[f].x;
        const double oy = static_cast<double>(m_C[e].y) - m_S[f].y;
        x.nc = sx * oy - sy * ox;
        x.ns = cx * oy - cy * ox;
        // -TINY_DOUBLE <= n / d < 1 - TINY_DOUBLE for both parameters, tested
        // on the numerators: each segment is half-open, start in, end out.
        const double low = -TINY_DOUBLE * std::fabs(x.d);
        const double high = (1 - TINY_DOUBLE) * std::fabs(x.d);
        const double tc = x.d > 0 ? x.nc : -x.nc;
        const double ts = x.d > 0 ? x.ns : -x.ns;
        x.valid = tc >= low && tc < high && ts >= low && ts < high;
        return x;
    }

    // The crossing at parameter u along the edge from a; at a itself it is no new point.
    static void SetPoint(const PointF& a, const double (&edge)[2], double u, IntersectionResult& r)
    {
        if (std::fabs(u) <= TINY_FLOAT)
        {
            r.point = a;
            r.isNew = false;
        }
        else
        {
            r.point.x = static_cast<float>(a.x + edge[0] * u);
            r.point.y = static_cast<float>(a.y + edge[1] * u);
            r.isNew = true;
        }
    }

    const TriRef<S>& m_S;
    const TriRef<PointF>& m_C;
    float m_SubjectByClip[3][3]; // [clip edge][subject corner]
    float m_ClipBySubject[3][3]; // [subject edge][clip corner]
    double m_ClipEdge[3][2];
    double m_SubjectEdge[3][2];
    float m_Apart;
    unsigned m_Known = 0;
    Crossing m_Crossings[3][3];
};

// On slivers far thinner than float precision the crossing tests can disagree
// and the walk circles for ever; a proper walk takes at most a few steps.
const int MAX_WALK_STEPS = 32;

// Walks the boundary of subject ∩ clip, alternating between the clip and the
// subject edges at each crossing, and hands every corner to the emitter.
// False when the walk had to be stopped: what it emitted is then no outline.
template <class S, class Emitter>
bool WalkIntersection(TrianglePair<S>& pair, const TriRef<S>& s, const TriRef<PointF>& c, Emitter& emit)
{
    int i;
    int j;
    const int start = pair.FindStart(i, j);
    if (start == NO_START)
        return true; // disjoint, or touching only
    bool clipMode = start == START_IN_CLIP_MODE;

    IntersectionResult r;
    const int i0 = i;
    const int j0 = j;
    for (int step = 0; step < MAX_WALK_STEPS; ++step)
    {
        if (i - i0 > 2 && j - j0 > 2)
            return true;
        if (emit.Overflowed())
            return true;
        bool hit = false;
        if (clipMode)
        {
            const int e = i % 3;
            for (int k = j; k < j + 3; ++k)
            {
                if (pair.CrossClipEdge(e, k % 3, r))
                {
                    if (r.isNew)
                        emit.Crossing(r.point, k % 3);
                    j = k;
                    clipMode = false;
                    hit = true;
                    break;
                }
            }
            if (!hit)
                emit.ClipCorner(c[(i + 1) % 3]);
            ++i;
        }
        else
        {
            const int f = j % 3;
            for (int k = i; k < i + 3; ++k)
            {
                if (pair.CrossSubjectEdge(f, k % 3, r))
                {
                    if (r.isNew)
                        emit.Crossing(r.point, f);
                    i = k;
                    clipMode = true;
                    hit = true;
                    break;
                }
            }
            if (!hit)
                emit.SubjectCorner(s[(j + 1) % 3]);
            ++j;
        }
    }
    return false;
}

struct PointEmitter
{
    Fan_t<PointF>& out;

    bool Overflowed() const { return false; }
    void Crossing(const PointF& p, int) { out.push_if_not_equals_back_or_front(p); }
    void ClipCorner(const PointF& p) { out.push_if_not_equals_back_or_front(p); }
    void SubjectCorner(const PointF& p) { out.push_if_not_equals_back_or_front(p); }
};

struct VertexEmitter
{
    const TriRef<VertexPoint>& s;
    Fan_t<VertexPoint>& out;
    PointFlags flags;

    // Two triangles meet in at most six corners; more means the walk went wrong.
    bool Overflowed()
    {
        if (out.size() <= 5)
            return false;
        out.resize(3);
        return true;
    }

    // The same test push_if_not_equals_back_or_front makes, done before the
    // properties are worked out.
    bool IsRepeat(const PointF& p) const
    {
        const int n = out.size();
        if (n == 0)
            return false;
        const VertexPoint& first = out[0];
        const VertexPoint& last = out[n - 1];
        return (p.x == first.x && p.y == first.y) || (n >= 2 && p.x == last.x && p.y == last.y);
    }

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

// The rule for two clip boxes: their overlap, or no fan at all when they do not meet.
void IntersectBoxes(const Rectangle_t<float>& a, const Rectangle_t<float>& b, ClipShape& out)
{
    Rectangle_t<float> r;
    Rectangle_t<float>::Intersect(a, b, r);
    if (r.width <= 0 || r.height <= 0)
        out.box = std::make_unique<Rectangle_t<float>>(r);
    else
        out.set_rect(r);
}

// Clips the subject triangle against every fan triangle of the shape into new fans of out.
void ClipAgainstShape(const TriRef<PointF>& subject, const ClipShape& shape, ClipShape& out)
{
    for (const Fan_t<PointF>& fan : shape.fans)
    {
        for (int k = 1; k + 1 < fan.size(); ++k)
            IntersectTriangles(subject, TriRef<PointF>(fan[0], fan[k], fan[k + 1]), out.push_new_if_not_empty());
    }
}
} // namespace

void IntersectTriangles(const TriRef<PointF>& subject, const TriRef<PointF>& clip, Fan_t<PointF>& out)
{
#ifndef NDEBUG
    ReportReversed(subject, clip);
#endif
    TrianglePair<PointF> pair(subject, clip);
    if (pair.AreApart())
        return;
    if (pair.SubjectContainsClip())
    {
        for (int k = 0; k < 3; ++k)
            out.push_back(clip[k]);
        return;
    }
    if (pair.ClipContainsSubject())
    {
        for (int k = 0; k < 3; ++k)
            out.push_back(subject[k]);
        return;
    }
    const int start = out.size();
    PointEmitter emit{out};
    if (!WalkIntersection(pair, subject, clip, emit))
        out.resize(start); // slivers where rounding kept the walk circling: next to nothing is left
}

namespace Math
{
int GetLineIntersectState(const PointF& a1, const PointF& a2, const PointF& b1, const PointF& b2,
                          IntersectionResult& r)
{
    return LineCrossing(a1, a2, b1, b2, r);
}

void GetBarycentricFraction(const PointF& p, const PointF& a, const PointF& b, float& t)
{
    // Measured along the edge's longer axis: on an edge that is vertical but
    // for a rounding error, x would give any fraction at all.
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    if (std::fabs(dx) >= std::fabs(dy) && std::fabs(dx) > TINY_FLOAT)
        t = (p.x - a.x) / dx;
    else if (std::fabs(dy) > TINY_FLOAT)
        t = (p.y - a.y) / dy;
    else
        t = 0.5f;
}

void GetBarycentricFractions(const PointF& p, const PointF& a, const PointF& b, const PointF& c, float w[3])
{
    w[0] = ((p.y - b.y) * (c.x - b.x) - (p.x - b.x) * (c.y - b.y)) /
           ((a.y - b.y) * (c.x - b.x) - (a.x - b.x) * (c.y - b.y));
    w[1] = ((p.y - c.y) * (a.x - c.x) - (p.x - c.x) * (a.y - c.y)) /
           ((b.y - c.y) * (a.x - c.x) - (b.x - c.x) * (a.y - c.y));
    w[2] = 1 - w[0] - w[1];
}

void InterpolatePoint2(VertexPoint& out, const VertexPoint& a, const VertexPoint& b, float t, PointFlags flags)
{
    const float s = 1 - t;
    if (flags.Has(POINTPROPERTY_UV))
    {
        out.u = s * a.u + t * b.u;
        out.v = s * a.v + t * b.v;
    }
    if (flags.Has(POINTPROPERTY_RGBA))
    {
        out.color.SetAll(s * a.color.a + t * b.color.a, s * a.color.r + t * b.color.r,
                         s * a.color.g + t * b.color.g, s * a.color.b + t * b.color.b);
    }
}

void InterpolatePoint3(VertexPoint& out, const VertexPoint& a, const VertexPoint& b, const VertexPoint& c,
                       const float w[3], PointFlags flags)
{
    if (flags.Has(POINTPROPERTY_UV))
    {
        out.u = w[0] * a.u + w[1] * b.u + w[2] * c.u;
        out.v = w[0] * a.v + w[1] * b.v + w[2] * c.v;
    }
    if (flags.Has(POINTPROPERTY_RGBA))
    {
        out.color.SetAll(w[0] * a.color.a + w[1] * b.color.a + w[2] * c.color.a,
                         w[0] * a.color.r + w[1] * b.color.r + w[2] * c.color.r,
                         w[0] * a.color.g + w[1] * b.color.g + w[2] * c.color.g,
                         w[0] * a.color.b + w[1] * b.color.b + w[2] * c.color.b);
    }
}

void InterpolateRectanglePoint(VertexPoint& out, const Quad& q, float fx, float fy, PointFlags flags)
{
    if (fx == 0)
    {
        if (fy == 0)
            out.SetTo(q[0], flags);
        else if (fy == 1)
            out.SetTo(q[3], flags);
        else
            InterpolatePoint2(out, q[0], q[3], fy, flags);
    }
    else if (fx == 1)
    {
        if (fy == 0)
            out.SetTo(q[1], flags);
        else if (fy == 1)
            out.SetTo(q[2], flags);
        else
            InterpolatePoint2(out, q[1], q[2], fy, flags);
    }
    else if (fy == 0)
    {
        InterpolatePoint2(out, q[0], q[1], fx, flags);
    }
    else if (fy == 1)
    {
        InterpolatePoint2(out, q[3], q[2], fx, flags);
    }
    else
    {
        const VertexPoint& a = q[0];
        const VertexPoint& b = fx > fy ? q[1] : q[2];
        const VertexPoint& c = fx > fy ? q[2] : q[3];
        float w[3];
        GetBarycentricFractions(out, a, b, c, w);
        InterpolatePoint3(out, a, b, c, w, flags);
    }
}

bool IsTrueRectangle(const Quad& q)
{
    if (!q.IsRectangle())
        return false;
    const VertexPoint& v0 = q[0];
    const VertexPoint& v1 = q[1];
    const VertexPoint& v2 = q[2];
    const VertexPoint& v3 = q[3];
    return v0.u == v3.u && v0.v == v1.v && v2.u == v1.u && v2.v == v3.v && v0.color == v1.color &&
           v0.color == v2.color && v0.color == v3.color;
}

void IntersectRectangles(const Quad& q, const Rectangle_t<float>& r, Quad& out, PointFlags flags)
{
    const Rectangle_t<float>& qb = q.GetBoundingRect();
    const float bx = qb.x;
    const float by = qb.y;
    const float bw = qb.width;
    const float bh = qb.height;
    const float left = std::max(bx, r.GetMinX());
    const float top = std::max(by, r.GetMinY());
    const float right = std::min(bx + bw, r.GetMaxX());
    const float bottom = std::min(by + bh, r.GetMaxY());
    VertexPoint& v0 = out.at(0);
    VertexPoint& v1 = out.at(1);
    VertexPoint& v2 = out.at(2);
    VertexPoint& v3 = out.at(3);
    v0.x = left, v0.y = top;
    v1.x = right, v1.y = top;
    v2.x = right, v2.y = bottom;
    v3.x = left, v3.y = bottom;
    const float fx0 = (left - bx) / bw;
    const float fx1 = (right - bx) / bw;
    const float fy0 = (top - by) / bh;
    const float fy1 = (bottom - by) / bh;
    InterpolateRectanglePoint(v0, q, fx0, fy0, flags);
    InterpolateRectanglePoint(v1, q, fx1, fy0, flags);
    InterpolateRectanglePoint(v2, q, fx1, fy1, flags);
    InterpolateRectanglePoint(v3, q, fx0, fy1, flags);
}

namespace
{
// Leftward, or straight down: the right and bottom edges of a quad in the standard winding.
bool IsContracted(const PointF& d)
{
    return d.x < -SMALL_FLOAT || (std::fabs(d.x) <= SMALL_FLOAT && d.y > SMALL_FLOAT);
}

PointF ContractionOf(const PointF& d) { return IsContracted(d) ? PointF(-d.y, d.x) : PointF(); }
} // namespace

void ContractInnerShape(Quad& q)
{
    // One pass round the corners, each moved as soon as it is done: the last
    // edge direction is taken from the already moved V1, which callers expect.
    PointF incoming = (q[1] - q[0]).GetNormalized(1);
    static const int order[4] = {1, 2, 3, 0};
    for (int index : order)
    {
        const PointF outgoing = (q[(index + 1) % 4] - q[index]).GetNormalized(1);
        const PointF move = ContractionOf(incoming) + ContractionOf(outgoing);
        VertexPoint& v = q.at(index);
        v.x += move.x;
        v.y += move.y;
        incoming = outgoing;
    }
}

void IntersectTriangles(const TriRef<VertexPoint>& subject, const TriRef<PointF>& clip, Fan_t<VertexPoint>& out,
                        PointFlags flags)
{
#ifndef NDEBUG
    ReportReversed(subject, clip);
#endif
    TrianglePair<VertexPoint> pair(subject, clip);
    if (pair.AreApart())
        return;
    if (pair.ClipContainsSubject())
    {
        for (int k = 0; k < 3; ++k)
            out.push_back(subject[k]);
        return;
    }
    if (pair.SubjectContainsClip())
    {
        const bool positionOnly = flags.GetMask() == POINTPROPERTY_POSITION;
        for (int k = 0; k < 3; ++k)
        {
            VertexPoint v(clip[k]);
            if (!positionOnly)
            {
                float w[3];
                GetBarycentricFractions(v, subject[0], subject[1], subject[2], w);
                InterpolatePoint3(v, subject[0], subject[1], subject[2], w, flags);
            }
            out.push_back(v);
        }
        return;
    }
    const int start = out.size();
    VertexEmitter emit{subject, out, flags};
    if (!WalkIntersection(pair, subject, clip, emit))
        out.resize(start);
}

int GetClipState(const Quad& q, const ClipShape& shape)
{
    const Rectangle_t<float>& qb = q.GetBoundingRect();
    if (shape.box)
    {
        const Rectangle_t<float>& b = *shape.box;
        const float dx = qb.x - b.x;
        const float dy = qb.y - b.y;
        if (b.width > 0 && b.height > 0 && qb.width >= 0 && qb.height >= 0 && dx >= 0 && dy >= 0 &&
            b.width >= qb.width + dx && b.height >= qb.height + dy)
            return CLIPSTATE_INSIDE;
        if (IsTrueRectangle(q))
        {
            if (b.width <= 0 || b.height <= 0 || qb.width < 0 || qb.height < 0)
                return CLIPSTATE_HIDDEN;
            const bool overlap = qb.width + dx > 0 && qb.height + dy > 0 && b.width > dx && b.height > dy;
            return overlap ? CLIPSTATE_CLIPPED : CLIPSTATE_HIDDEN;
        }
    }
    if (qb.width <= 0 || qb.height <= 0 || shape.fans.empty())
        return CLIPSTATE_HIDDEN;
    return CLIPSTATE_CLIPPED;
}

void ClipQuad(const Quad& q, const ClipShape& shape, ClippedGeometry& out, PointFlags flags)
{
    out.clear();
    if (shape.box)
    {
        const int state = GetClipState(q, shape);
        if (state == CLIPSTATE_INSIDE)
        {
            out.box = std::make_unique<Quad>(q);
            return;
        }
        if (IsTrueRectangle(q))
        {
            if (state == CLIPSTATE_CLIPPED)
            {
                out.box = std::make_unique<Quad>();
                IntersectRectangles(q, *shape.box, *out.box, flags);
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
            for (int k = 1; k + 1 < fan.size(); ++k)
                IntersectTriangles(triangle, TriRef<PointF>(fan[0], fan[k], fan[k + 1]), out.push_new_if_not_empty(),
                                   flags);
        }
    }
    out.pop_back_if_empty();
}

ClipShapePtr ToClipShape(const Quad& q)
{
    ClipShapePtr shape = std::make_shared<ClipShape>();
    Fan_t<PointF>& fan = *shape->fans.push_new();
    for (int k = 0; k < 4; ++k)
        fan.push_back(q[k]);
    if (q.IsRectangle())
        shape->box = std::make_unique<Rectangle_t<float>>(q.GetBoundingRect());
    return shape;
}

ClipShapePtr IntersectClipShapes(const Quad& q, const ClipShape& shape)
{
    ClipShapePtr result = std::make_shared<ClipShape>();
    if (q.IsRectangle() && shape.box)
    {
        IntersectBoxes(q.GetBoundingRect(), *shape.box, *result);
        return result;
    }
    const Rectangle_t<float>& qb = q.GetBoundingRect();
    if (qb.width <= 0 || qb.height <= 0 || shape.fans.empty())
        return result;
    for (int t = 0; t < 6; t += 3)
    {
        ClipAgainstShape(TriRef<PointF>(q[Vertices::g_QuadTris[t]], q[Vertices::g_QuadTris[t + 1]],
                                        q[Vertices::g_QuadTris[t + 2]]),
                         shape, *result);
    }
    result->pop_back_if_empty();
    return result;
}

ClipShapePtr IntersectClipShapes(const ClipShape& a, const ClipShape& b)
{
    ClipShapePtr result = std::make_shared<ClipShape>();
    if (a.box && b.box)
    {
        IntersectBoxes(*a.box, *b.box, *result);
        return result;
    }
    if (a.fans.empty() || b.fans.empty())
        return result;
    for (const Fan_t<PointF>& fan : a.fans)
    {
        for (int k = 1; k + 1 < fan.size(); ++k)
            ClipAgainstShape(TriRef<PointF>(fan[0], fan[k], fan[k + 1]), b, *result);
    }
    result->pop_back_if_empty();
    return result;
}
} // namespace Math
} // namespace TZ2
