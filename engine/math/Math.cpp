/*
 * Small numeric helpers for geometry and motion: floored modulo, distances, projection onto a
 * segment, a normal, and one time step of an accelerated movement. They share no state; results go
 * back by return value or through references, and the motion step expects the caller to keep
 * position and speed between calls.
 */
#include "math/Math.h"

#include <climits>
#include <cmath>

namespace TZ2
{
namespace Math
{
int Mod(int a, int b)
{
    // INT_MIN % -1 overflows (and traps on x86); every value is a multiple of -1.
    if (b == -1)
        return 0;
    int r = a % b;
    // The % operator gives the sign of a, so a remainder on the wrong side of zero moves by one b:
    // Mod(-7, 3) goes from -1 to 2, Mod(7, -3) from 1 to -2.
    if (r != 0 && (b > 0) != (r >= 0))
        r += b;
    return r;
}

float Mod(float a, float b)
{
    const float quotient = a / b;
    double r;
    if (b > 0.0f)
    {
        if (a >= 0.0f)
            return static_cast<float>(static_cast<double>(a) - static_cast<double>(std::floor(quotient)) * b);
        // Operands of opposite sign round the quotient toward zero, then correct by one b: for -7
        // and 3, ceil(-2.33) = -2 leaves -1, which becomes 2.
        r = static_cast<double>(a) - static_cast<double>(std::ceil(quotient)) * b;
        if (r < 0.0)
            r += b;
    }
    else
    {
        if (a < 0.0f)
            return static_cast<float>(static_cast<double>(a) - static_cast<double>(std::floor(quotient)) * b);
        r = static_cast<double>(a) - static_cast<double>(std::ceil(quotient)) * b;
        if (r > 0.0)
            r += b;
    }
    return static_cast<float>(r);
}

double CalcDistance(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

float CalcDistance(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

int CalcDistance(int x1, int y1, int x2, int y2)
{
    // Squares in double: far-apart points would overflow 32-bit integers, and
    // double holds every sum that fits in them exactly.
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    const float squared = static_cast<float>(dx * dx + dy * dy);
    const double distance = std::sqrt(static_cast<double>(squared));
    // Opposite corners of the int range lie further apart than INT_MAX, and converting such a
    // value to int would be undefined.
    return distance >= INT_MAX ? INT_MAX : static_cast<int>(distance);
}

float FindNearestPoint(const Point_t<float>& p, const Point_t<float>& a, const Point_t<float>& b,
                       Point_t<float>* out)
{
    const float t1 = (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y);
    if (t1 < 0.0f)
    {
        if (out && out != &a)
            *out = a;
        return t1;
    }
    // t1 and t2 are projections measured from either end and add up to the squared length. For a =
    // (0, 0), b = (10, 0), p = (4, 3) they are 40 and 60, so f = 0.4 and the point is (4, 0).
    const float t2 = (p.x - b.x) * (a.x - b.x) + (p.y - b.y) * (a.y - b.y);
    if (t2 < 0.0f)
    {
        if (out && out != &b)
            *out = b;
        return -t2;
    }
    if (out)
    {
        // A segment without length is its start point; 0 / 0 would give NaN.
        const float length2 = t1 + t2;
        if (length2 > 0.0f)
        {
            const float f = t1 / length2;
            *out = Point_t<float>(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
        }
        else if (out != &a)
        {
            *out = a;
        }
    }
    return 0.0f;
}

void CalcNormal(float x1, float y1, float x2, float y2, float& nx, float& ny)
{
    const float d = CalcDistance(x1, y1, x2, y2);
    // The direction turned a quarter: (1, 0) gives (0, 1). The points must differ, or this divides
    // by zero.
    nx = (y1 - y2) / d;
    ny = (x2 - x1) / d;
}

void CalculateNewSpeedAndPosition(int ms, float& position, float target, float& speed, float maxSpeed,
                                  float acceleration, float deceleration, bool bothWays)
{
    const float v = speed;
    const float d = target - position;
    // Stopping from speed v takes v² / (2 * deceleration): 100 units/s at 50 units/s² needs 100
    // units.
    if (v * v / (2.0f * deceleration) > std::fabs(d))
    {
        // Braking distance exceeds what is left: slow down toward a standstill.
        const float dv = ms * deceleration / 1000.0f;
        if (v > 0.0f)
            speed = v - dv < 0.0f ? 0.0f : v - dv;
        else
            speed = v + dv > 0.0f ? 0.0f : v + dv;
    }
    else
    {
        const float dv = ms * acceleration / 1000.0f;
        // Without bothWays, a target that is not ahead leaves the speed as it was.
        if (d > 0.0f)
            speed = v + dv > maxSpeed ? maxSpeed : v + dv;
        else if (bothWays)
            speed = v - dv < -maxSpeed ? -maxSpeed : v - dv;
    }
    const float old = position;
    position = old + ms * speed / 1000.0f;
    // The comparison flips when the step crosses the target, so an overshoot ends on it at rest.
    if ((target > position) != (target > old))
    {
        position = target;
        speed = 0.0f;
    }
}
} // namespace Math
} // namespace TZ2
