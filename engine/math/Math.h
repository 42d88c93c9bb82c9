#pragma once

#include "math/Point.h"

namespace TZ2
{
namespace Math
{
// Floored modulo: the result takes the sign of b, in [0, b) or (b, 0]. b must not be 0.
int Mod(int a, int b);
// The same on floats; a zero b gives NaN.
float Mod(float a, float b);

double CalcDistance(double x1, double y1, double x2, double y2);
float CalcDistance(float x1, float y1, float x2, float y2);
// Truncated toward zero.
int CalcDistance(int x1, int y1, int x2, int y2);

// a + (b - a) * t, per component.
template <typename P>
P Average(const P& a, const P& b, float t)
{
    P result(a);
    result.x = a.x + (b.x - a.x) * t;
    result.y = a.y + (b.y - a.y) * t;
    return result;
}

// The point of segment a-b nearest to p goes to out (when given). The result is
// negative when p falls before a, positive beyond b and 0 between them; its size
// is the squared-length overshoot. A segment with a == b gives a, with result 0.
float FindNearestPoint(const Point_t<float>& p, const Point_t<float>& a, const Point_t<float>& b,
                       Point_t<float>* out = nullptr);

// Unit normal of the direction from point 1 to point 2.
void CalcNormal(float x1, float y1, float x2, float y2, float& nx, float& ny);

// One step of a one-dimensional motion that accelerates toward target and brakes
// in time to stop there. Times in ms, speeds in units/s, accelerations in units/s².
void CalculateNewSpeedAndPosition(int ms, float& position, float target, float& speed, float maxSpeed,
                                  float acceleration, float deceleration, bool bothWays);
} // namespace Math
} // namespace TZ2
