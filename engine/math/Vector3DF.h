#pragma once

namespace TZ2
{
enum eAxis
{
    AXIS_X = 0,
    AXIS_Y = 1,
    AXIS_Z = 2,
};

// A three-component float vector, the column vector of Matrix3x3.
struct Vector3DF
{
    float x;
    float y;
    float z;

    constexpr Vector3DF() : x(0), y(0), z(0) {}
    constexpr Vector3DF(float px, float py, float pz) : x(px), y(py), z(pz) {}

    static const Vector3DF xUp;
    static const Vector3DF yUp;
    static const Vector3DF zUp;
    static const Vector3DF zeroVector;

    constexpr bool operator==(const Vector3DF& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vector3DF& o) const { return !(*this == o); }
    constexpr Vector3DF operator+(const Vector3DF& o) const { return Vector3DF(x + o.x, y + o.y, z + o.z); }
    constexpr Vector3DF operator-(const Vector3DF& o) const { return Vector3DF(x - o.x, y - o.y, z - o.z); }
    constexpr Vector3DF operator-() const { return Vector3DF(-x, -y, -z); }
    constexpr Vector3DF operator*(float f) const { return Vector3DF(x * f, y * f, z * f); }

    constexpr float Dot(const Vector3DF& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector3DF Cross(const Vector3DF& o) const
    {
        return Vector3DF(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }

    float Length() const;
    float Length2D() const;
    // Square root of the planar dot product with v.
    float Module2D(const Vector3DF& v) const;

    // Returns the length before normalizing; the zero vector stays zero.
    float Normalize();
    float NormalizeTo(Vector3DF& out) const;

    // Splits v into its parts along and across this vector.
    void Decompose(const Vector3DF& v, Vector3DF& parallel, Vector3DF& perpendicular) const;
    // Parallel or anti-parallel, within SMALL_FLOAT.
    bool IsParallelTo(const Vector3DF& v) const;

    // Ties go to the earlier axis.
    float GetMaxAbsComponent(eAxis& axis) const;
    float GetMinAbsComponent(eAxis& axis) const;

    // Some vector perpendicular to this one.
    void ArbitraryNormal(Vector3DF& out) const;
};

inline constexpr Vector3DF Vector3DF::xUp(1, 0, 0);
inline constexpr Vector3DF Vector3DF::yUp(0, 1, 0);
inline constexpr Vector3DF Vector3DF::zUp(0, 0, 1);
inline constexpr Vector3DF Vector3DF::zeroVector(0, 0, 0);
} // namespace TZ2
