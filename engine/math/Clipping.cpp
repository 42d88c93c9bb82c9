#include "math/Clipping.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/Platform.h"

namespace TZ2
{
namespace
{
typedef Point_t<float> PointF;

// Four floats or ints side by side, for the arithmetic that clipping does
// four at a time: the sides of the rectangle path, and colour channels.
typedef float Floats4 __attribute__((vector_size(16)));
typedef int Ints4 __attribute__((vector_size(16)));

inline unsigned OrLanes(const Ints4& v) { return static_cast<unsigned>(v[0] | v[1] | v[2] | v[3]); }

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

// The crossing test of GetLineIntersectState. The cheap float side test goes
// first, and the ranges are tested on the numerators, so only a crossing that
// counts pays for a division.
int LineCrossing(const PointF& a1, const PointF& a2, const PointF& b1, const PointF& b2, IntersectionResult& r)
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

inline int Next(int k) { return k == 2 ? 0 : k + 1; }

// The side of p against the edge a-b, as the crossing test works it out:
// positive on the inner side of an edge of a triangle in the standard winding.
inline float Side(const PointF& a, const PointF& b, const PointF& p)
{
    return (a.x - p.x) * (b.y - p.y) - (b.x - p.x) * (a.y - p.y);
}

// The bodies of GetBarycentricFraction and InterpolatePoint2, inline for the
// walks, which emit most of the clipped vertices through them.
inline float FractionAlong(const PointF& p, const PointF& a, const PointF& b)
{
    // Measured along the edge's longer axis: on an edge that is vertical but
    // for a rounding error, x would give any fraction at all.
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    if (std::fabs(dx) >= std::fabs(dy) && std::fabs(dx) > TINY_FLOAT)
        return (p.x - a.x) / dx;
    if (std::fabs(dy) > TINY_FLOAT)
        return (p.y - a.y) / dy;
    return 0.5f;
}

static_assert(offsetof(Color, r) == 4 && offsetof(Color, g) == 8 && offsetof(Color, b) == 12,
              "the channels of a colour lie side by side");

// The channels a, r, g, b of a colour.
inline Floats4 ChannelsOf(const Color& c)
{
    Floats4 channels;
    std::memcpy(&channels, &c.a, sizeof(channels));
    return channels;
}

// Sets the channels and the packed value, as Color's constructor does.
inline void SetChannels(Color& c, const Floats4& channels)
{
    std::memcpy(&c.a, &channels, sizeof(channels));
    // Color::PackChannel, lane by lane: clamped before the conversion.
    const Floats4 zero = {0, 0, 0, 0};
    const Floats4 scaled = channels * 255.0f + 0.5f;
    const Ints4 atLeastOne = scaled >= zero + 1.0f;
    const Ints4 atMost = scaled >= zero + 255.0f;
    const Ints4 bits = (Ints4)scaled & atLeastOne;
    const Floats4 clamped = (Floats4)(((Ints4)(zero + 255.0f) & atMost) | (bits & ~atMost));
    const Ints4 bytes = __builtin_convertvector(clamped, Ints4);
#ifdef __SSE2__
    // Narrowed to one byte a lane, which puts alpha in the lowest byte, then
    // byte-swapped; every lane is within 0 to 255, so nothing saturates.
    const __m128i words = _mm_packs_epi32((__m128i)bytes, (__m128i)bytes);
    c.packed = __builtin_bswap32(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))));
#else
    c.packed = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
               static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
#endif
}

inline void MixAlong(VertexPoint& out, const VertexPoint& a, const VertexPoint& b, float t, PointFlags flags)
{
    const float s = 1 - t;
    if (flags.Has(POINTPROPERTY_UV))
    {
        out.u = s * a.u + t * b.u;
        out.v = s * a.v + t * b.v;
    }
    if (flags.Has(POINTPROPERTY_RGBA))
        SetChannels(out.color, s * ChannelsOf(a.color) + t * ChannelsOf(b.color));
}

// Sides of two triangles as 3x3 bit matrices, bit 3a + b for row a and
// column b: subject corner k inside clip edge e at bit 3e + k, clip corner k
// inside subject edge f at bit 3f + k.

// Bit 3a + b takes bit 3a + (b + 1) mod 3: from corners to edges ending there.
constexpr unsigned NextInRows(unsigned m) { return (m >> 1 & 0333) | (m << 2 & 0444); }

// Bit 3a + b goes to bit 3b + a.
constexpr unsigned Transpose(unsigned m)
{
    return (m & 0421) | (m & 042) << 2 | (m >> 2 & 042) | (m & 04) << 4 | (m >> 4 & 04);
}

// What CrossingMasks takes from either matrix alone, for every matrix: from
// the subject's, the edges that straddle each clip edge's line, and of those
// the ones ending inside; from the clip's, the same transposed.
struct MaskParts
{
    uint16_t subjectStraddles[512];
    uint16_t subjectEntersLine[512];
    uint16_t clipStraddles[512];
    uint16_t clipEntersLine[512];
    // For a crossing mask with at most one bit per column f: the row e of
    // that bit at bits 2f and 2f + 1, 3 for an empty column.
    uint8_t rowsOfColumns[512];

    constexpr MaskParts()
        : subjectStraddles(), subjectEntersLine(), clipStraddles(), clipEntersLine(), rowsOfColumns()
    {
        for (unsigned m = 0; m < 512; ++m)
        {
            unsigned rows = 0;
            for (unsigned f = 0; f < 3; ++f)
            {
                const unsigned column = m >> f & 0111;
                rows |= (column & 1 ? 0u : column & 010 ? 1u : column & 0100 ? 2u : 3u) << (2 * f);
            }
            rowsOfColumns[m] = static_cast<uint8_t>(rows);
            const unsigned end = NextInRows(m);
            subjectStraddles[m] = static_cast<uint16_t>(m ^ end);
            subjectEntersLine[m] = static_cast<uint16_t>((m ^ end) & end);
            clipStraddles[m] = static_cast<uint16_t>(Transpose(m ^ end));
            clipEntersLine[m] = static_cast<uint16_t>(Transpose((m ^ end) & end));
        }
    }
};
constexpr MaskParts g_MaskParts;

// Which edges cross, for two triangles whose corners all lie clearly off the
// other's edge lines: two edges cross exactly when each has its ends on
// opposite sides of the other. Bit 3e + f of intoClip: subject edge f enters
// across clip edge e; of intoSubject: clip edge e enters across subject edge f.
struct CrossingMasks
{
    unsigned intoClip;
    unsigned intoSubject;

    CrossingMasks() = default;
    CrossingMasks(unsigned subjectInside, unsigned clipInside)
        : intoClip(g_MaskParts.subjectEntersLine[subjectInside] & g_MaskParts.clipStraddles[clipInside]),
          intoSubject(g_MaskParts.subjectStraddles[subjectInside] & g_MaskParts.clipEntersLine[clipInside])
    {
    }
};

// The side of every corner of one triangle against every edge of the other,
// worked out once per pair: they answer both containment tests, show pairs
// that lie apart, and, away from touches, which edges cross.
template <class S>
class PairSides
{
public:
    const TriRef<S>& s;
    const TriRef<PointF>& c;
    float subjectByClip[3][3]; // [clip edge][subject corner]
    float clipBySubject[3][3]; // [subject edge][clip corner]
    float apart;               // a margin far above the rounding of the sides

    PairSides(const TriRef<S>& subject, const TriRef<PointF>& clip) : s(subject), c(clip)
    {
        for (int e = 0; e < 3; ++e)
        {
            const int next = Next(e);
            for (int k = 0; k < 3; ++k)
            {
                subjectByClip[e][k] = Side(c[e], c[next], s[k]);
                clipBySubject[e][k] = Side(s[e], s[next], c[k]);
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
        apart = scale * scale * 1e-5f;
    }

    bool ClipContainsSubject() const { return Contains(subjectByClip); }
    bool SubjectContainsClip() const { return Contains(clipBySubject); }

    // Some edge of one has all corners of the other clearly outside: such a
    // pair has no crossing and neither contains the other, so their
    // intersection is empty.
    bool AreApart() const { return Separates(subjectByClip) || Separates(clipBySubject); }

    // Which corners lie inside which edges (as CrossingMasks takes them),
    // when every side is clearly away from zero: by the margin, far above
    // their rounding, so the signs are right and the crossing tests answer as
    // CrossingMasks does, both parameters lying far inside their ranges.
    // False near a touch, where only the crossing tests themselves can tell.
    bool FindCrossings(unsigned& subjectInside, unsigned& clipInside) const
    {
        if (!(apart > 10 * TINY_FLOAT))
            return false; // tiny triangles: the tolerance of the crossing tests is no longer small
        // The reading of the signs holds for triangles in the standard
        // winding; a reversed one is left to the walk, wrong as it goes.
        if (!(Side(s[0], s[1], s[2]) > apart && Side(c[0], c[1], c[2]) > apart))
            return false;
        subjectInside = 0;
        clipInside = 0;
        bool clear = true;
        unsigned bit = 1; // 1 << (3e + k)
        for (int e = 0; e < 3; ++e)
        {
            for (int k = 0; k < 3; ++k, bit <<= 1)
            {
                clear &= std::fabs(subjectByClip[e][k]) > apart;
                clear &= std::fabs(clipBySubject[e][k]) > apart;
                subjectInside |= subjectByClip[e][k] > 0 ? bit : 0;
                clipInside |= clipBySubject[e][k] > 0 ? bit : 0;
            }
        }
        return clear;
    }

private:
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
            if (edge[0] < -apart && edge[1] < -apart && edge[2] < -apart)
                return true;
        }
        return false;
    }
};

// Clip edge c1-c2 against subject edge s1-s2: the determinant, and the
// numerators of the parameters along the clip edge and along the subject
// edge. Swapping the segments negates the determinant and the numerators
// exactly and swaps the parameters, so these serve both directions of the
// crossing test. In double the differences and products of float
// coordinates are exact and d and the numerators round alike, so a crossing
// at a corner the two segments share gives a parameter of exactly 0 or 1.
struct EdgeCrossing
{
    double d;
    double nc;
    double ns;

    EdgeCrossing(const PointF& c1, const PointF& c2, const PointF& s1, const PointF& s2)
    {
        const double cx = static_cast<double>(c2.x) - c1.x;
        const double cy = static_cast<double>(c2.y) - c1.y;
        const double sx = static_cast<double>(s2.x) - s1.x;
        const double sy = static_cast<double>(s2.y) - s1.y;
        const double ox = static_cast<double>(c1.x) - s1.x;
        const double oy = static_cast<double>(c1.y) - s1.y;
        d = cx * sy - cy * sx;
        nc = sx * oy - sy * ox;
        ns = cx * oy - cy * ox;
    }

    // Not parallel, and -TINY_DOUBLE <= n / d < 1 - TINY_DOUBLE for both
    // parameters, tested on the numerators: each segment is half-open.
    bool IsValid() const
    {
        if (std::fabs(d) <= TINY_FLOAT)
            return false;
        const double low = -TINY_DOUBLE * std::fabs(d);
        const double high = (1 - TINY_DOUBLE) * std::fabs(d);
        const double tc = d > 0 ? nc : -nc;
        const double ts = d > 0 ? ns : -ns;
        return tc >= low && tc < high && ts >= low && ts < high;
    }
};

// The crossing at parameter u along a to b; at a itself it is no new point.
inline void SetCrossingPoint(const PointF& a, const PointF& b, double u, IntersectionResult& r)
{
    if (std::fabs(u) <= TINY_FLOAT)
    {
        r.point = a;
        r.isNew = false;
    }
    else
    {
        r.point.x = static_cast<float>(a.x + (static_cast<double>(b.x) - a.x) * u);
        r.point.y = static_cast<float>(a.y + (static_cast<double>(b.y) - a.y) * u);
        r.isNew = true;
    }
}

enum
{
    NO_START,
    START_IN_CLIP_MODE,
    START_IN_SUBJECT_MODE,
};

// The crossing tests a walk makes, each pair of edges worked out once on
// first use: a walk asks for the same crossings again and again as it goes
// round, and the start search and the walk ask for them in both directions.
// The side test of each is one of the pair's sides.
template <class S>
class ExactCrossings
{
public:
    explicit ExactCrossings(const PairSides<S>& sides) : m_Sides(sides) {}

    // The first clip edge b and subject edge a, in that nesting order, that
    // cross at a new point: the subject edge entering across the clip edge
    // (clip mode), else the clip edge entering across the subject edge.
    int FindStart(int& b, int& a)
    {
        for (b = 0; b < 3; ++b)
        {
            for (a = 0; a < 3; ++a)
            {
                const bool intoClip = m_Sides.subjectByClip[b][Next(a)] >= -TINY_FLOAT;
                const bool intoSubject = m_Sides.clipBySubject[a][Next(b)] >= -TINY_FLOAT;
                if (!intoClip && !intoSubject)
                    continue;
                const Entry& x = Get(b, a);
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
        if (m_Sides.subjectByClip[e][Next(f)] < -TINY_FLOAT)
            return false;
        const Entry& x = Get(e, f);
        if (!x.valid)
            return false;
        SetCrossingPoint(m_Sides.c[e], m_Sides.c[Next(e)], x.nc / x.d, r);
        return true;
    }

    // Clip edge e crossing subject edge f into the subject; the point on the subject edge.
    bool CrossSubjectEdge(int f, int e, IntersectionResult& r)
    {
        if (m_Sides.clipBySubject[f][Next(e)] < -TINY_FLOAT)
            return false;
        const Entry& x = Get(e, f);
        if (!x.valid)
            return false;
        SetCrossingPoint(m_Sides.s[f], m_Sides.s[Next(f)], x.ns / x.d, r);
        return true;
    }

private:
    struct Entry
    {
        double d;
        double nc;
        double ns;
        bool valid;
    };

    const Entry& Get(int e, int f)
    {
        const unsigned bit = 1u << (3 * e + f);
        Entry& x = m_Entries[e][f];
        if (!(m_Known & bit))
        {
            m_Known |= bit;
            const EdgeCrossing crossing(m_Sides.c[e], m_Sides.c[Next(e)], m_Sides.s[f], m_Sides.s[Next(f)]);
            x.d = crossing.d;
            x.nc = crossing.nc;
            x.ns = crossing.ns;
            x.valid = crossing.IsValid();
        }
        return x;
    }

    const PairSides<S>& m_Sides;
    unsigned m_Known = 0;
    Entry m_Entries[3][3];
};

// On slivers far thinner than float precision the crossing tests can disagree
// and the walk circles for ever; a proper walk takes at most a few steps.
const int MAX_WALK_STEPS = 32;

// Walks the boundary of subject ∩ clip, alternating between the clip and the
// subject edges at each crossing, and hands every corner to the emitter.
// False when the walk had to be stopped: what it emitted is then no outline.
template <class S, class Crossings, class Emitter>
bool WalkIntersection(const TriRef<S>& s, const TriRef<PointF>& c, Crossings& crossings, Emitter& emit)
{
    int i;
    int j;
    const int start = crossings.FindStart(i, j);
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
                if (crossings.CrossClipEdge(e, k % 3, r))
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
                if (crossings.CrossSubjectEdge(f, k % 3, r))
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

// What the walk emits for a pair whose corners all lie clearly off the
// other's edge lines, laid out straight from the masks: the boundary of the
// intersection in the standard winding, from the walk's start round to it.
// Each subject edge in turn gives where it enters the clip triangle, where it
// leaves it followed by the clip corners up to where the subject enters
// next, and its end corner when that lies inside; a start where an edge
// leaves puts that edge's entry last. The crossings are worked out as the
// walk's crossing tests work them out, all of them before anything is
// emitted: they do not depend on each other, so their divisions overlap.
template <class S, class Emitter>
class ClearIntersection
{
public:
    // Left unset, for an array of pairs that may or may not walk.
    ClearIntersection() {}

    ClearIntersection(const TriRef<S>& s, const TriRef<PointF>& c, unsigned subjectInside, const CrossingMasks& masks)
    {
        Prepare(s, c, subjectInside, masks);
    }

    void Prepare(const TriRef<S>& s, const TriRef<PointF>& c, unsigned subjectInside, const CrossingMasks& masks)
    {
        m_S = &s;
        m_C = &c;
        m_Masks = masks;
        m_CornersInside = subjectInside & subjectInside >> 3 & subjectInside >> 6;
        const unsigned entering = g_MaskParts.rowsOfColumns[masks.intoClip];
        const unsigned leaving = g_MaskParts.rowsOfColumns[masks.intoSubject];
        static const int next[3] = {1, 2, 0};
        for (int f = 0; f < 3; ++f)
        {
            m_Entering[f] = static_cast<int>(entering >> (2 * f) & 3);
            m_Leaving[f] = static_cast<int>(leaving >> (2 * f) & 3);
            m_EnteringNew[f] = false;
            m_LeavingNew[f] = false;
            IntersectionResult r;
            const PointF& s1 = s[f];
            const PointF& s2 = s[next[f]];
            if (m_Entering[f] != NONE)
            {
                const PointF& c1 = c[m_Entering[f]];
                const PointF& c2 = c[next[m_Entering[f]]];
                const EdgeCrossing x(c1, c2, s1, s2);
                SetCrossingPoint(c1, c2, x.nc / x.d, r);
                m_EnteringNew[f] = r.isNew;
                m_Enterings[f] = Emitter::Prepare(s, r.point, f);
            }
            if (m_Leaving[f] != NONE)
            {
                const EdgeCrossing x(c[m_Leaving[f]], c[next[m_Leaving[f]]], s1, s2);
                SetCrossingPoint(s1, s2, x.ns / x.d, r);
                m_LeavingNew[f] = r.isNew;
                m_Leavings[f] = Emitter::Prepare(s, r.point, f);
            }
        }
    }

    void EmitTo(Emitter& emit) const
    {
        const unsigned any = m_Masks.intoClip | m_Masks.intoSubject;
        if (!any)
            return;
        // The walk starts at the first clip edge, and within it the first
        // subject edge, that cross.
        const int first = __builtin_ctz(any);
        const int start = first % 3;
        const bool startEntering = m_Masks.intoClip >> first & 1;
        if (startEntering)
            Enter(start, emit);
        Finish(start, emit);
        for (int f = Next(start); f != start; f = Next(f))
        {
            Enter(f, emit);
            Finish(f, emit);
        }
        if (!startEntering)
            Enter(start, emit);
    }

private:
    static const int NONE = 3; // no clip edge

    // The steps are forced inline: called a few times per pair, they cost
    // less than the calls would.
    __attribute__((always_inline)) void Enter(int f, Emitter& emit) const
    {
        if (m_EnteringNew[f])
            emit.Crossing(m_Enterings[f], f);
    }

    // Where subject edge f leaves, the clip corners up to where the subject
    // enters next, and the edge's end corner when it lies inside.
    __attribute__((always_inline)) void Finish(int f, Emitter& emit) const
    {
        if (m_Leaving[f] != NONE)
        {
            if (m_LeavingNew[f])
                emit.Crossing(m_Leavings[f], f);
            int g = Next(f);
            while (m_Entering[g] == NONE)
                g = Next(g);
            for (int k = m_Leaving[f]; k != m_Entering[g];)
            {
                k = Next(k);
                emit.ClipCorner((*m_C)[k]);
            }
        }
        if (m_CornersInside >> Next(f) & 1)
            emit.SubjectCorner((*m_S)[Next(f)]);
    }

    const TriRef<S>* m_S;
    const TriRef<PointF>* m_C;
    CrossingMasks m_Masks;
    unsigned m_CornersInside; // bit k: subject corner k inside the clip triangle
    int m_Entering[3];        // per subject edge, the clip edge it enters across, or NONE
    int m_Leaving[3];         // and the one it leaves across
    bool m_EnteringNew[3];
    bool m_LeavingNew[3];
    typename Emitter::Prepared m_Enterings[3];
    typename Emitter::Prepared m_Leavings[3];
};

// The walk, laid out straight when the pair is clear of touches.
template <class S, class Emitter>
bool WalkIntersection(const PairSides<S>& sides, Emitter& emit)
{
    unsigned subjectInside;
    unsigned clipInside;
    if (sides.FindCrossings(subjectInside, clipInside))
    {
        ClearIntersection<S, Emitter>(sides.s, sides.c, subjectInside, CrossingMasks(subjectInside, clipInside))
            .EmitTo(emit);
        return true;
    }
    ExactCrossings<S> crossings(sides);
    return WalkIntersection(sides.s, sides.c, crossings, emit);
}

struct PointEmitter
{
    Fan_t<PointF>& out;

    // A crossing worked out ahead of its turn.
    typedef PointF Prepared;

    bool Overflowed() const { return false; }
    void Crossing(const PointF& p, int) { out.push_if_not_equals_back_or_front(p); }
    static PointF Prepare(const TriRef<PointF>&, const PointF& p, int) { return p; }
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

    // A crossing on a subject edge, worked out ahead of its turn: its
    // position and its place along the edge. (Plain floats: arrays of them
    // are left unset until used.)
    struct Prepared
    {
        float x;
        float y;
        float t;
    };

    static Prepared Prepare(const TriRef<VertexPoint>& s, const PointF& p, int edge)
    {
        return Prepared{p.x, p.y, FractionAlong(p, s[edge], s[Next(edge)])};
    }

    void Crossing(const PointF& p, int edge) { Crossing(Prepare(s, p, edge), edge); }

    // Forced inline, as ClearIntersection's steps are.
    __attribute__((always_inline)) void Crossing(const Prepared& crossing, int edge)
    {
        if (IsRepeat(PointF(crossing.x, crossing.y)))
            return;
        // Made in place: a vertex built aside and copied in would be read
        // back whole before its parts are written out.
        VertexPoint& v = *out.push_new();
        v.x = crossing.x;
        v.y = crossing.y;
        MixAlong(v, s[edge], s[Next(edge)], crossing.t, flags);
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

// The sides of the four points (x, y) against the line from a to b, as the
// side test of a triangle edge from a to b has them.
inline Floats4 LineSides(const PointF& a, const PointF& b, const Floats4& x, const Floats4& y)
{
    return (b.y - a.y) * (a.x - x) - (b.x - a.x) * (a.y - y);
}

// The absolute values, by clearing the sign bits.
inline Floats4 Magnitude(const Floats4& v)
{
    const Ints4 signs = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    return (Floats4)((Ints4)v & ~signs);
}

// Hands out the fans of a clipped geometry as push_new_if_not_empty does, but
// reuses the fans the geometry already holds, storage and all: the drawing
// context clips into the same geometry for every clipped quad.
class FanSource
{
public:
    explicit FanSource(ClippedGeometry& out) : m_Fans(out.fans) {}

    Fan_t<VertexPoint>& Next()
    {
        if (m_Used > 0 && m_Fans[m_Used - 1].empty())
            return m_Fans[m_Used - 1];
        if (m_Used < m_Fans.size())
        {
            Fan_t<VertexPoint>& fan = m_Fans[m_Used++];
            fan.clear();
            return fan;
        }
        ++m_Used;
        return *m_Fans.push_new();
    }

    // Drops the fans not handed out, and the last one when it stayed empty.
    void Finish()
    {
        if (m_Used > 0 && m_Fans[m_Used - 1].empty())
            --m_Used;
        m_Fans.resize(m_Used);
    }

private:
    TZVector<Fan_t<VertexPoint>>& m_Fans;
    int m_Used = 0;
};

// Clips quads against a clip shape that is one axis-aligned rectangle fan in
// the standard winding, F0 (x0, y0), F1 (x1, y0), F2 (x1, y1), F3 (x0, y1),
// as every rectangular clip is. The fans are those of the general loop, from
// the same walk: quad triangle (V0, V1, V2), then (V0, V2, V3), each against
// the fan triangles (F0, F1, F2) and (F0, F2, F3). But here the sides come
// cheap: against the rectangle's edges they are differences of coordinates,
// and the four pairs share the quad's corners, its edge lines and the
// rectangle's diagonal. When every side is clear of zero the pairs are
// decided by their signs; a quad near a touch goes through
// IntersectTriangles itself.
class RectangleFanClipper
{
public:
    static bool Fits(const ClipShape& shape)
    {
        if (shape.fans.size() != 1)
            return false;
        const Fan_t<PointF>& f = shape.fans[0];
        return f.size() == 4 && f[0].y == f[1].y && f[1].x == f[2].x && f[2].y == f[3].y && f[3].x == f[0].x &&
               f[1].x > f[0].x && f[3].y > f[0].y;
    }

    RectangleFanClipper(const Fan_t<PointF>& fan, PointFlags flags)
        : m_Upper(fan[0], fan[1], fan[2]), m_Lower(fan[0], fan[2], fan[3]), m_Flags(flags), m_Left(fan[0].x),
          m_Top(fan[0].y), m_Right(fan[2].x), m_Bottom(fan[2].y)
    {
    }

    void Clip(const Quad& q, FanSource& fans) const
    {
        const TriRef<VertexPoint> first(q[0], q[1], q[2]);
        const TriRef<VertexPoint> second(q[0], q[2], q[3]);
        const Floats4 qx = {q[0].x, q[1].x, q[2].x, q[3].x};
        const Floats4 qy = {q[0].y, q[1].y, q[2].y, q[3].y};
        const float minX = std::min(std::min(qx[0], qx[1]), std::min(qx[2], qx[3]));
        const float maxX = std::max(std::max(qx[0], qx[1]), std::max(qx[2], qx[3]));
        const float minY = std::min(std::min(qy[0], qy[1]), std::min(qy[2], qy[3]));
        const float maxY = std::max(std::max(qy[0], qy[1]), std::max(qy[2], qy[3]));
        const float w = m_Right - m_Left;
        const float h = m_Bottom - m_Top;
        // Sides count as clear when they are this far from zero: well above
        // the rounding of the float side tests, here and in the walk, and the
        // tolerance of the crossing tests, which then all go by their signs.
        const float scale = std::max(std::max(maxX, m_Right) - std::min(minX, m_Left),
                                     std::max(maxY, m_Bottom) - std::min(minY, m_Top));
        const float margin = std::max(4e-6f * scale * scale, 10 * TINY_FLOAT);

        // Triangles not clearly in the standard winding go the general way,
        // which also reports a reversed one in debug builds; so do shapes too
        // large for float sides.
        if (!(Side(q[1], q[2], q[0]) > margin && Side(q[2], q[3], q[0]) > margin && scale < 1e15f))
        {
            ClipInGeneral(first, fans);
            ClipInGeneral(second, fans);
            return;
        }
        // Clearly beside the rectangle: nothing of it in either fan triangle.
        if ((m_Left - maxX) * h > margin || (minX - m_Right) * h > margin || (m_Top - maxY) * w > margin ||
            (minY - m_Bottom) * w > margin)
            return;

        // The sides, four at a time in float, whose rounding stays far below
        // the margin: the quad's corners against the rectangle's top, right,
        // bottom and left edges and its diagonal from F2 to F0, and the
        // rectangle's corners against the quad's edge lines V0-V1, V1-V2,
        // V2-V3, V3-V0 and V0-V2.
        const Floats4 fromLeft = qx - m_Left;
        const Floats4 toRight = m_Right - qx;
        const Floats4 fromTop = qy - m_Top;
        const Floats4 toBottom = m_Bottom - qy;
        const Floats4 cornerX = {m_Left, m_Right, m_Right, m_Left};
        const Floats4 cornerY = {m_Top, m_Top, m_Bottom, m_Bottom};
        const Floats4 zero = {0, 0, 0, 0};
        const Floats4 limit = zero + margin;
        const Floats4 top = fromTop * w;
        const Floats4 right = toRight * h;
        const Floats4 bottom = toBottom * w;
        const Floats4 left = fromLeft * h;
        const Floats4 diagonal = fromLeft * toBottom - toRight * fromTop;
        const Floats4 lines[5] = {LineSides(q[0], q[1], cornerX, cornerY), LineSides(q[1], q[2], cornerX, cornerY),
                                  LineSides(q[2], q[3], cornerX, cornerY), LineSides(q[3], q[0], cornerX, cornerY),
                                  LineSides(q[0], q[2], cornerX, cornerY)};
        const Ints4 unclear = (Magnitude(top) <= limit) | (Magnitude(right) <= limit) |
                              (Magnitude(bottom) <= limit) | (Magnitude(left) <= limit) |
                              (Magnitude(diagonal) <= limit) | (Magnitude(lines[0]) <= limit) |
                              (Magnitude(lines[1]) <= limit) | (Magnitude(lines[2]) <= limit) |
                              (Magnitude(lines[3]) <= limit) | (Magnitude(lines[4]) <= limit);
        if (OrLanes(unclear))
        {
            ClipInGeneral(first, fans);
            ClipInGeneral(second, fans);
            return;
        }
        // The masks of the four pairs, in the order of the general loop. The
        // corners of (V0, V1, V2) and of (F0, F1, F2) are lanes 0, 1, 2 of a
        // row, those of (V0, V2, V3) and of (F0, F2, F3) lanes 0, 2, 3. Each
        // row is an edge of two pairs that differ only in that choice of
        // lanes, so one lane weight puts a side's bit into both masks, the
        // second pair's in the upper half. The triangles' edges: (V0, V1, V2)
        // has V0-V1, V1-V2, V2-V0; (V0, V2, V3) has V0-V2, V2-V3, V3-V0;
        // (F0, F1, F2) the top, the right side and the diagonal F2-F0;
        // (F0, F2, F3) the diagonal F0-F2, the bottom and the left side.
        const auto inside = [&](const Floats4& sides, int edge) {
            const Ints4 weights = Ints4{1, 2, 4, 0} << (3 * edge) | Ints4{1 << 16, 0, 2 << 16, 4 << 16} << (3 * edge);
            return (sides > zero) & weights;
        };
        const auto outside = [&](const Floats4& sides, int edge) { return inside(-sides, edge); };
        const unsigned upper = OrLanes(inside(top, 0) | inside(right, 1) | inside(diagonal, 2));
        const unsigned lower = OrLanes(outside(diagonal, 0) | inside(bottom, 1) | inside(left, 2));
        const unsigned firstEdges = OrLanes(inside(lines[0], 0) | inside(lines[1], 1) | outside(lines[4], 2));
        const unsigned secondEdges = OrLanes(inside(lines[4], 0) | inside(lines[2], 1) | inside(lines[3], 2));
        const Pair pairs[4] = {{first, m_Upper, upper & 0777, firstEdges & 0777},
                               {first, m_Lower, lower & 0777, firstEdges >> 16},
                               {second, m_Upper, upper >> 16, secondEdges & 0777},
                               {second, m_Lower, lower >> 16, secondEdges >> 16}};
        // The crossings of all pairs first, then the fans in order.
        ClearIntersection<VertexPoint, VertexEmitter> walks[4];
        for (int k = 0; k < 4; ++k)
        {
            if (pairs[k].kind == Pair::WALK)
                walks[k].Prepare(pairs[k].s, pairs[k].c, pairs[k].subjectInside,
                                 CrossingMasks(pairs[k].subjectInside, pairs[k].clipInside));
        }
        for (int k = 0; k < 4; ++k)
            Emit(pairs[k], walks[k], fans);
    }

private:
    // A quad triangle and a fan triangle whose sides are all clear, by which
    // corners lie inside which edges (as CrossingMasks takes them).
    struct Pair
    {
        enum eKind
        {
            APART,          // some edge with all corners of the other outside
            SUBJECT_INSIDE, // the quad triangle lies in the fan triangle
            CLIP_INSIDE,    // the fan triangle lies in the quad triangle
            WALK,
        };

        const TriRef<VertexPoint>& s;
        const TriRef<PointF>& c;
        unsigned subjectInside;
        unsigned clipInside;
        eKind kind;

        Pair(const TriRef<VertexPoint>& subject, const TriRef<PointF>& clip, unsigned subjectSides, unsigned clipSides)
            : s(subject), c(clip), subjectInside(subjectSides), clipInside(clipSides)
        {
            const unsigned rowsHit = (subjectInside | subjectInside >> 1 | subjectInside >> 2) &
                                     (clipInside | clipInside >> 1 | clipInside >> 2) & 0111;
            kind = rowsHit != 0111         ? APART
                   : subjectInside == 0777 ? SUBJECT_INSIDE
                   : clipInside == 0777    ? CLIP_INSIDE
                                           : WALK;
        }
    };

    void ClipInGeneral(const TriRef<VertexPoint>& s, FanSource& fans) const
    {
        Math::IntersectTriangles(s, m_Upper, fans.Next(), m_Flags);
        Math::IntersectTriangles(s, m_Lower, fans.Next(), m_Flags);
    }

    // What IntersectTriangles gives for the pair.
    void Emit(const Pair& pair, const ClearIntersection<VertexPoint, VertexEmitter>& walk, FanSource& fans) const
    {
        if (pair.kind == Pair::APART)
            return;
        Fan_t<VertexPoint>& out = fans.Next();
        if (pair.kind == Pair::WALK)
        {
            VertexEmitter emit{pair.s, out, m_Flags};
            walk.EmitTo(emit);
        }
        else if (pair.kind == Pair::SUBJECT_INSIDE)
        {
            for (int k = 0; k < 3; ++k)
                out.push_back(pair.s[k]);
        }
        else
        {
            const bool positionOnly = m_Flags.GetMask() == POINTPROPERTY_POSITION;
            for (int k = 0; k < 3; ++k)
            {
                VertexPoint v(pair.c[k]);
                if (!positionOnly)
                {
                    float w[3];
                    Math::GetBarycentricFractions(v, pair.s[0], pair.s[1], pair.s[2], w);
                    Math::InterpolatePoint3(v, pair.s[0], pair.s[1], pair.s[2], w, m_Flags);
                }
                out.push_back(v);
            }
        }
    }

    const TriRef<PointF> m_Upper;
    const TriRef<PointF> m_Lower;
    const PointFlags m_Flags;
    const float m_Left, m_Top, m_Right, m_Bottom;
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
    const PairSides<PointF> sides(subject, clip);
    if (sides.AreApart())
        return;
    if (sides.SubjectContainsClip())
    {
        for (int k = 0; k < 3; ++k)
            out.push_back(clip[k]);
        return;
    }
    if (sides.ClipContainsSubject())
    {
        for (int k = 0; k < 3; ++k)
            out.push_back(subject[k]);
        return;
    }
    const int start = out.size();
    PointEmitter emit{out};
    if (!WalkIntersection(sides, emit))
        out.resize(start); // slivers where rounding kept the walk circling: next to nothing is left
}

namespace Math
{
int GetLineIntersectState(const PointF& a1, const PointF& a2, const PointF& b1, const PointF& b2,
                          IntersectionResult& r)
{
    return LineCrossing(a1, a2, b1, b2, r);
}

void GetBarycentricFraction(const PointF& p, const PointF& a, const PointF& b, float& t) { t = FractionAlong(p, a, b); }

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
    MixAlong(out, a, b, t, flags);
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
        out.color = Color(w[0] * a.color.a + w[1] * b.color.a + w[2] * c.color.a,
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
    const PairSides<VertexPoint> sides(subject, clip);
    if (sides.AreApart())
        return;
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
                GetBarycentricFractions(v, subject[0], subject[1], subject[2], w);
                InterpolatePoint3(v, subject[0], subject[1], subject[2], w, flags);
            }
            out.push_back(v);
        }
        return;
    }
    const int start = out.size();
    VertexEmitter emit{subject, out, flags};
    if (!WalkIntersection(sides, emit))
        out.resize(start);
}

namespace
{
// The quad's bounds qb lie within the clip box b.
bool LiesInBox(const Rectangle_t<float>& qb, const Rectangle_t<float>& b)
{
    const float dx = qb.x - b.x;
    const float dy = qb.y - b.y;
    return b.width > 0 && b.height > 0 && qb.width >= 0 && qb.height >= 0 && dx >= 0 && dy >= 0 &&
           b.width >= qb.width + dx && b.height >= qb.height + dy;
}

// A true rectangle with the bounds qb shows something within the clip box b.
bool MeetsBox(const Rectangle_t<float>& qb, const Rectangle_t<float>& b)
{
    if (b.width <= 0 || b.height <= 0 || qb.width < 0 || qb.height < 0)
        return false;
    const float dx = qb.x - b.x;
    const float dy = qb.y - b.y;
    return qb.width + dx > 0 && qb.height + dy > 0 && b.width > dx && b.height > dy;
}
} // namespace

int GetClipState(const Quad& q, const ClipShape& shape)
{
    const Rectangle_t<float>& qb = q.GetBoundingRect();
    if (shape.box)
    {
        if (LiesInBox(qb, *shape.box))
            return CLIPSTATE_INSIDE;
        if (IsTrueRectangle(q))
            return MeetsBox(qb, *shape.box) ? CLIPSTATE_CLIPPED : CLIPSTATE_HIDDEN;
    }
    if (qb.width <= 0 || qb.height <= 0 || shape.fans.empty())
        return CLIPSTATE_HIDDEN;
    return CLIPSTATE_CLIPPED;
}

void ClipQuad(const Quad& q, const ClipShape& shape, ClippedGeometry& out, PointFlags flags)
{
    out.box.reset();
    const Rectangle_t<float>& qb = q.GetBoundingRect();
    if (shape.box)
    {
        if (LiesInBox(qb, *shape.box))
        {
            out.fans.clear();
            out.box = std::make_unique<Quad>(q);
            return;
        }
        if (IsTrueRectangle(q))
        {
            out.fans.clear();
            if (MeetsBox(qb, *shape.box))
            {
                out.box = std::make_unique<Quad>();
                IntersectRectangles(q, *shape.box, *out.box, flags);
            }
            return;
        }
    }
    FanSource fans(out);
    if (qb.width > 0 && qb.height > 0 && !shape.fans.empty())
    {
        if (RectangleFanClipper::Fits(shape))
        {
            RectangleFanClipper(shape.fans[0], flags).Clip(q, fans);
        }
        else
        {
            for (int t = 0; t < 6; t += 3)
            {
                const TriRef<VertexPoint> triangle(q[Vertices::g_QuadTris[t]], q[Vertices::g_QuadTris[t + 1]],
                                                   q[Vertices::g_QuadTris[t + 2]]);
                for (const Fan_t<PointF>& fan : shape.fans)
                {
                    for (int k = 1; k + 1 < fan.size(); ++k)
                        IntersectTriangles(triangle, TriRef<PointF>(fan[0], fan[k], fan[k + 1]), fans.Next(), flags);
                }
            }
        }
    }
    fans.Finish();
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
