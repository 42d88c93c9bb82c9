/*
 * Computes lengths, directions and component extremes of a float vector. NormalizeTo normalizes a
 * copy, and Decompose and IsParallelTo build on it, so the length of a normalized operand does not
 * affect their results. ArbitraryNormal rearranges components instead and does not return a unit
 * vector.
 */
#include "math/Vector3DF.h"

#include <cmath>

#include "math/MathConstants.h"

namespace TZ2
{
float Vector3DF::Length() const { return std::sqrt(x * x + y * y + z * z); }

float Vector3DF::Length2D() const { return std::sqrt(x * x + y * y); }

float Vector3DF::Module2D(const Vector3DF& v) const { return std::sqrt(x * v.x + y * v.y); }

float Vector3DF::Normalize()
{
    float length = Length();
    // Dividing by a zero length would turn the components into NaN.
    if (length != 0.0f)
    {
        x /= length;
        y /= length;
        z /= length;
    }
    return length;
}

float Vector3DF::NormalizeTo(Vector3DF& out) const
{
    out = *this;
    return out.Normalize();
}

void Vector3DF::Decompose(const Vector3DF& v, Vector3DF& parallel, Vector3DF& perpendicular) const
{
    Vector3DF n;
    NormalizeTo(n);
    // For this (2, 0, 0) and v (3, 4, 0), n is (1, 0, 0) and the parts are (3, 0, 0) and (0, 4,
    // 0). v is read again on the next line, so parallel must not be the same object as v.
    parallel = n * v.Dot(n);
    perpendicular = v - parallel;
}

bool Vector3DF::IsParallelTo(const Vector3DF& v) const
{
    Vector3DF a;
    Vector3DF b;
    NormalizeTo(a);
    v.NormalizeTo(b);
    return std::fabs(1.0f - std::fabs(a.Dot(b))) <= SMALL_FLOAT;
}

float Vector3DF::GetMaxAbsComponent(eAxis& axis) const
{
    float ax = std::fabs(x);
    float ay = std::fabs(y);
    float az = std::fabs(z);
    axis = AXIS_X;
    float best = ax;
    if (ay > best)
    {
        axis = AXIS_Y;
        best = ay;
    }
    if (az > best)
    {
        axis = AXIS_Z;
        best = az;
    }
    return best;
}

float Vector3DF::GetMinAbsComponent(eAxis& axis) const
{
    float ax = std::fabs(x);
    float ay = std::fabs(y);
    float az = std::fabs(z);
    axis = AXIS_X;
    float best = ax;
    if (ay < best)
    {
        axis = AXIS_Y;
        best = ay;
    }
    if (az < best)
    {
        axis = AXIS_Z;
        best = az;
    }
    return best;
}

void Vector3DF::ArbitraryNormal(Vector3DF& out) const
{
    // Zero the smallest component (roughly) and swap the other two with one sign flipped.
    float ax = std::fabs(x);
    float ay = std::fabs(y);
    float az = std::fabs(z);
    // True when z is the smallest: (3, 2, 1) gives (2, -3, 0), whose dot product with the input is
    // 6 - 6 = 0.
    if ((ax >= ay && ay > az) || (ax < ay && ax > az))
    {
        if (ax > ay)
            out = Vector3DF(y, -x, 0);
        else
            out = Vector3DF(-y, x, 0);
    }
    else if (ax >= ay)
    {
        // The test for a tiny x catches vectors along z: (0, 0, 5) gives (5, 0, 0). The zero
        // vector also ends here and yields zero.
        if (ax > az || ax <= SMALL_FLOAT)
            out = Vector3DF(z, 0, -x);
        else
            out = Vector3DF(-z, 0, x);
    }
    else
    {
        if (ay > az)
            out = Vector3DF(0, z, -y);
        else
            out = Vector3DF(0, -z, y);
    }
}
} // namespace TZ2
