#pragma once

#include <memory>

#include "core/TZVector.h"
#include "math/Matrix3x3.h"
#include "math/Quad.h"
#include "math/Rectangle.h"
#include "math/VertexPoint.h"

namespace TZ2
{
// The corners of one convex polygon in the standard winding, drawn and
// intersected as the triangle fan (p0, p1, p2), (p0, p2, p3), ...
// P is Point_t<float> or VertexPoint.
template <class P>
class Fan_t : public TZVector<P>
{
public:
    // Appends unless the position equals (exactly) the first or the last
    // corner, so a walk that comes back to where it began adds nothing.
    template <class Q>
    bool push_if_not_equals_back_or_front(const Q& p)
    {
        const int n = this->size();
        if (n > 0)
        {
            const Point_t<float>& first = (*this)[0];
            const Point_t<float>& last = (*this)[n - 1];
            if ((p.x == first.x && p.y == first.y) || (n >= 2 && p.x == last.x && p.y == last.y))
                return false;
        }
        this->push_back(Convert(p));
        return true;
    }

private:
    static P Convert(const P& p) { return p; }
    // Across point kinds only the position travels.
    template <class Q>
    static P Convert(const Q& p)
    {
        return P(Point_t<float>(p.x, p.y));
    }
};

template <class P>
struct IsTriviallyRelocatable<Fan_t<P>> : std::true_type
{
};

// A list of convex fans with an optional box, in two roles:
// - the clip shape (points, rectangle box): the union of the fans is where
//   drawing may go; with a box the region is exactly that rectangle, held
//   also as one four-corner fan, and code may test against the box alone;
// - the clipped geometry (vertices, quad box): with a box the result is that
//   one quad and there are no fans; otherwise the result is the fans.
template <class P, class Box>
class Fans_t
{
public:
    std::unique_ptr<Box> box;
    TZVector<Fan_t<P>> fans;

    Fans_t() = default;
    Fans_t(const Fans_t& other) : box(other.box ? std::make_unique<Box>(*other.box) : nullptr), fans(other.fans) {}
    Fans_t& operator=(const Fans_t& other)
    {
        if (this != &other)
        {
            box = other.box ? std::make_unique<Box>(*other.box) : nullptr;
            fans = other.fans;
        }
        return *this;
    }

    // Clip shape: exactly the rectangle.
    void set_rect(const Rectangle_t<float>& r)
    {
        if (box)
            *box = r;
        else
            box = std::make_unique<Box>(r);
        fans.resize(1);
        Fan_t<P>& fan = fans[0];
        fan.resize(4);
        fan[0] = P(r.GetMinX(), r.GetMinY());
        fan[1] = P(r.GetMaxX(), r.GetMinY());
        fan[2] = P(r.GetMaxX(), r.GetMaxY());
        fan[3] = P(r.GetMinX(), r.GetMaxY());
    }

    // Clip shape: the box survives only a matrix without rotation or skew. A
    // mirroring matrix reverses the fans' winding, and nothing corrects it here.
    void transform(const Matrix3x3& m)
    {
        if (box && m.m10 == 0 && m.m01 == 0)
        {
            box->x *= m.m00;
            box->width *= m.m00;
            box->y *= m.m11;
            box->height *= m.m11;
            box->x += m.m02;
            box->y += m.m12;
        }
        else
        {
            box.reset();
        }
        for (Fan_t<P>& fan : fans)
        {
            for (P& p : fan)
                VertexPoint::Transform(p, m);
        }
    }

    void clear()
    {
        box.reset();
        fans.clear();
    }

    // The last fan when it is still empty, else a new one: a producer reserves
    // a fan, fills it or not, and pop_back_if_empty drops what stayed empty.
    Fan_t<P>& push_new_if_not_empty()
    {
        if (!fans.empty() && fans[fans.size() - 1].empty())
            return fans[fans.size() - 1];
        return *fans.push_new();
    }

    void pop_back_if_empty()
    {
        if (!fans.empty() && fans[fans.size() - 1].empty())
            fans.resize(fans.size() - 1);
    }
};

// A triangle made of three points or vertices stored elsewhere.
template <class P>
struct TriRef
{
    const P* p[3];

    TriRef(const P& a, const P& b, const P& c) : p{&a, &b, &c} {}
    const P& operator[](int i) const { return *p[i]; }
};

// The region drawing is confined to.
typedef Fans_t<Point_t<float>, Rectangle_t<float>> ClipShape;
typedef std::shared_ptr<ClipShape> ClipShapePtr;
// A quad after clipping: the box quad, or fans of interpolated vertices.
typedef Fans_t<VertexPoint, Quad> ClippedGeometry;
} // namespace TZ2
