/*
 * Implements a row-by-row 3x3 matrix in two uses. As a 2D affine transform it holds the linear
 * part in the upper left and the translation in m02 and m12; as a 3D matrix it builds rotations,
 * mirrors and shears and takes a rotation apart into axis and angle. Vectors are columns, so in a
 * product the right factor acts first. Directions too short to normalise lead the builders that
 * need them to the identity, and axis extraction reports failure through a status code.
 */
#include "math/Matrix3x3.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace TZ2
{
namespace
{
const float kEpsilon = 1e-6f;
// A diagonal element of a rotation comes this close to 1 when the axis is nearly a coordinate axis
// or the angle is nearly zero.
const float kPrimitiveAxisLimit = 0.999999f;
const float kHalfTurn = 3.1415927f;

// 1/d, or FLT_MAX for d == 0 so that degenerate inverses stay finite.
float SafeReciprocal(float d) { return d == 0.0f ? FLT_MAX : 1.0f / d; }

// With d == 0 the numerator does not matter, so even 0 / 0 gives FLT_MAX and not NaN.
float SafeDivide(float n, float d) { return d == 0.0f ? FLT_MAX : n / d; }
} // namespace

const Matrix3x3 Matrix3x3::IdentityMatrix(1, 0, 0, 0, 1, 0, 0, 0, 1);
const Matrix3x3 Matrix3x3::ZeroMatrix(0, 0, 0, 0, 0, 0, 0, 0, 0);

void Matrix3x3::SetIdentity()
{
    m00 = 1, m01 = 0, m02 = 0;
    m10 = 0, m11 = 1, m12 = 0;
    m20 = 0, m21 = 0, m22 = 1;
}

Matrix3x3& Matrix3x3::operator=(const Matrix3x3& o)
{
    if (this != &o)
        Copy(o);
    return *this;
}

void Matrix3x3::Copy(const Matrix3x3& o)
{
    m00 = o.m00, m01 = o.m01, m02 = o.m02;
    m10 = o.m10, m11 = o.m11, m12 = o.m12;
    m20 = o.m20, m21 = o.m21, m22 = o.m22;
}

// Element (row, column) is the row of a times the column of b. Applied to a vector, b acts first
// and a second.
Matrix3x3 operator*(const Matrix3x3& a, const Matrix3x3& b)
{
    return Matrix3x3(a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20, a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21,
                     a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22,

                     a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20, a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21,
                     a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22,

                     a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20, a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21,
                     a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22);
}

Matrix3x3 operator+(const Matrix3x3& a, const Matrix3x3& b)
{
    return Matrix3x3(a.m00 + b.m00, a.m01 + b.m01, a.m02 + b.m02, a.m10 + b.m10, a.m11 + b.m11, a.m12 + b.m12,
                     a.m20 + b.m20, a.m21 + b.m21, a.m22 + b.m22);
}

Matrix3x3 operator-(const Matrix3x3& a, const Matrix3x3& b)
{
    return Matrix3x3(a.m00 - b.m00, a.m01 - b.m01, a.m02 - b.m02, a.m10 - b.m10, a.m11 - b.m11, a.m12 - b.m12,
                     a.m20 - b.m20, a.m21 - b.m21, a.m22 - b.m22);
}

Matrix3x3 operator*(float f, const Matrix3x3& m)
{
    Matrix3x3 result(m);
    result *= f;
    return result;
}

Matrix3x3& Matrix3x3::operator*=(const Matrix3x3& o)
{
    // The product is complete in a temporary before Copy overwrites anything, so m *= m works. The
    // new factor goes on the right and therefore acts before what the matrix already held.
    Copy(*this * o);
    return *this;
}

Matrix3x3& Matrix3x3::operator*=(float f)
{
    m00 *= f, m01 *= f, m02 *= f;
    m10 *= f, m11 *= f, m12 *= f;
    m20 *= f, m21 *= f, m22 *= f;
    return *this;
}

Matrix3x3& Matrix3x3::operator+=(const Matrix3x3& o)
{
    Copy(*this + o);
    return *this;
}

Vector3DF Matrix3x3::operator*(const Vector3DF& v) const
{
    Vector3DF result;
    Multiply(v.x, v.y, v.z, result.x, result.y, result.z);
    return result;
}

// All three sums are finished before the first output is written, so the outputs may be the
// variables the inputs came from, or even elements of this matrix.
void Matrix3x3::Multiply(float in0, float in1, float in2, float& out0, float& out1, float& out2) const
{
    const float r0 = m00 * in0 + m01 * in1 + m02 * in2;
    const float r1 = m10 * in0 + m11 * in1 + m12 * in2;
    const float r2 = m20 * in0 + m21 * in1 + m22 * in2;
    out0 = r0;
    out1 = r1;
    out2 = r2;
}

bool Matrix3x3::operator==(const Matrix3x3& o) const
{
    const float a[9] = {m00, m01, m02, m10, m11, m12, m20, m21, m22};
    const float b[9] = {o.m00, o.m01, o.m02, o.m10, o.m11, o.m12, o.m20, o.m21, o.m22};
    for (int i = 0; i < 9; ++i)
    {
        // The tolerance is absolute, not relative: floats near 100 are about 7.6e-6 apart, so
        // translations of that size must match exactly. The negated test makes a NaN element
        // compare unequal.
        if (!(std::fabs(a[i] - b[i]) < kEpsilon))
            return false;
    }
    return true;
}

// Writes the translation elements and leaves the other seven alone, so the matrix must be the
// identity beforehand to become a pure translation. The other Make methods below likewise set just
// the elements they need.
void Matrix3x3::MakeTranslationMatrix(float tx, float ty)
{
    m02 = tx;
    m12 = ty;
}

void Matrix3x3::MakeInvTranslationMatrix(float tx, float ty)
{
    m02 = -tx;
    m12 = -ty;
}

void Matrix3x3::MakeScalingMatrix(float sx, float sy)
{
    m00 = sx;
    m11 = sy;
}

void Matrix3x3::MakeInvScalingMatrix(float sx, float sy)
{
    // A zero scale has no inverse; the element becomes FLT_MAX.
    m00 = SafeReciprocal(sx);
    m11 = SafeReciprocal(sy);
}

void Matrix3x3::MakeSkewingMatrix(float kx, float ky)
{
    m01 = kx;
    m10 = ky;
}

void Matrix3x3::MakeInvSkewingMatrix(float kx, float ky)
{
    // The inverse of [1 kx; ky 1] is [1 -kx; -ky 1] divided by its determinant 1 - kx * ky. For kx
    // = ky = 0.5 that is 0.75, so the diagonal becomes 1.333 and the rest -0.667. With kx * ky ==
    // 1 the skew flattens the plane and d is FLT_MAX.
    const float d = SafeReciprocal(1.0f - kx * ky);
    m00 = d;
    m01 = -kx * d;
    m10 = -ky * d;
    m11 = d;
}

// The angle is in radians, and a positive one turns the x axis toward the y axis: (1, 0) goes to
// (cos, sin).
void Matrix3x3::MakeRotationZMatrix(float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    m00 = c;
    m01 = -s;
    m10 = s;
    m11 = c;
}

void Matrix3x3::MakeInvRotationZMatrix(float angle) { MakeRotationZMatrix(-angle); }

Matrix3x3& Matrix3x3::MultiplyByTranslationMatrix(float tx, float ty)
{
    // The same as multiplying by a translation matrix on the right, where only the last column can
    // change. The offset passes through the existing linear part: under a scale of 2, tx = 3 adds
    // 6 to m02.
    m02 += m00 * tx + m01 * ty;
    m12 += m10 * tx + m11 * ty;
    m22 += m20 * tx + m21 * ty;
    return *this;
}

void Matrix3x3::Transpose()
{
    std::swap(m01, m10);
    std::swap(m02, m20);
    std::swap(m12, m21);
}

// Builds T(t + P) * R * S * K * T(-P), with t = (x, y), P the pivot and K holding kx in m01 and ky
// in m10. All nine elements are written, so the previous content does not matter, unlike in the
// Make methods. The cases without rotation or skew skip the trigonometry and the products that
// would be 0.
void Matrix3x3::BuildTransformationMatrix(float x, float y, const Point_t<float>& pivot, float angle, float sx,
                                          float sy, float kx, float ky)
{
    const float px = pivot.x;
    const float py = pivot.y;
    m20 = 0, m21 = 0, m22 = 1;
    if (angle == 0.0f)
    {
        if (kx == 0.0f && ky == 0.0f)
        {
            m01 = 0, m10 = 0;
            if (sx == 1.0f && sy == 1.0f)
            {
                m00 = 1, m11 = 1, m02 = x, m12 = y;
                return;
            }
            m00 = sx, m11 = sy;
            // The pivot itself lands at pivot + x: with px = 10, sx = 2 and x = 5, m02 is -5 and
            // the point 10 goes to 20 - 5 = 15.
            m02 = px - sx * px + x;
            m12 = py - sy * py + y;
            return;
        }
        // S * K: the skew is applied first, so each row of K is multiplied by its own scale.
        m00 = sx, m01 = sx * kx;
        m10 = sy * ky, m11 = sy;
    }
    else
    {
        // L = R(angle) * S * K.
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        m00 = c * sx - s * sy * ky;
        m01 = c * sx * kx - s * sy;
        m10 = s * sx + c * sy * ky;
        m11 = s * sx * kx + c * sy;
    }
    // The pivot is the fixed point of L; then move by (x, y).
    m02 = x + px - (m00 * px + m01 * py);
    m12 = y + py - (m10 * px + m11 * py);
}

// Takes the same arguments as BuildTransformationMatrix and composes the inverse directly, each
// factor inverted and in reverse order, without a general matrix inversion. Its branches mirror
// the forward ones, and a zero scale or a singular skew goes through the guarded divisions.
void Matrix3x3::BuildInvTransformationMatrix(float x, float y, const Point_t<float>& pivot, float angle, float sx,
                                             float sy, float kx, float ky)
{
    // T(P) * K^-1 * S^-1 * R(-angle) * T(-(t + P)).
    const float px = pivot.x;
    const float py = pivot.y;
    const float tx = x + px;
    const float ty = y + py;
    m20 = 0, m21 = 0, m22 = 1;
    if (angle != 0.0f)
    {
        const double d = SafeReciprocal(1.0f - kx * ky);
        const float c = static_cast<float>(d * std::cos(-static_cast<double>(angle)));
        // The sine is that of the negated angle, so c and s already describe the turn back. Both
        // carry the factor d of the inverse skew, which is why it does not appear again below.
        const float s = static_cast<float>(d * std::sin(-static_cast<double>(angle)));
        // These four are S^-1 * R(-angle), row by row: a and b are divided by sx, cc and e by sy.
        const float a = SafeDivide(c, sx);
        const float b = SafeDivide(-s, sx);
        const float cc = SafeDivide(s, sy);
        const float e = SafeDivide(c, sy);
        m00 = a - kx * cc;
        m01 = b - kx * e;
        m10 = cc - ky * a;
        m11 = e - ky * b;
        // The offset t + P goes through the same two steps as the linear part: first S^-1 *
        // R(-angle) here, then the skew terms when m02 and m12 are set, and the pivot is added
        // last.
        const float u = -(a * tx + b * ty);
        const float v = -(cc * tx + e * ty);
        m02 = u - kx * v + px;
        m12 = v - ky * u + py;
        return;
    }
    const float rx = SafeReciprocal(sx);
    const float ry = SafeReciprocal(sy);
    if (kx != 0.0f || ky != 0.0f)
    {
        const float d = SafeReciprocal(1.0f - kx * ky);
        // K^-1 * S^-1: here the scale acts first, so each column, not each row, takes its
        // reciprocal.
        m00 = d * rx;
        m01 = -d * kx * ry;
        m10 = -d * ky * rx;
        m11 = d * ry;
        m02 = px - m00 * tx - m01 * ty;
        m12 = py - m10 * tx - m11 * ty;
        return;
    }
    m01 = 0, m10 = 0;
    if (sx == 1.0f && sy == 1.0f)
    {
        // At unit scale the pivot cancels out: px - (x + px) = -x.
        m00 = 1, m11 = 1, m02 = -x, m12 = -y;
        return;
    }
    m00 = rx, m11 = ry;
    // Undoes the forward example: px = 10, sx = 2 and x = 5 give 10 - 0.5 * 15 = 2.5, and the
    // point 15 returns to 7.5 + 2.5 = 10.
    m02 = px - rx * tx;
    m12 = py - ry * ty;
}

float Matrix3x3::Determinant() const
{
    return m00 * (m11 * m22 - m21 * m12) - m01 * (m10 * m22 - m12 * m20) + m02 * (m10 * m21 - m11 * m20);
}

float Matrix3x3::GetTrace() const { return m00 + m11 + m22; }

float Matrix3x3::GetLargestDiagonalElement(int& index) const
{
    index = 0;
    float best = m00;
    // Strict comparisons, so on a tie the lower index stays.
    if (m11 > best)
    {
        index = 1;
        best = m11;
    }
    if (m22 > best)
    {
        index = 2;
        best = m22;
    }
    return best;
}

void Matrix3x3::ExtractRows(Vector3DF& row0, Vector3DF& row1, Vector3DF& row2) const
{
    row0 = Vector3DF(m00, m01, m02);
    row1 = Vector3DF(m10, m11, m12);
    row2 = Vector3DF(m20, m21, m22);
}

bool Matrix3x3::IsRightHanded() const
{
    Vector3DF r0, r1, r2;
    ExtractRows(r0, r1, r2);
    // The triple product of the rows has the sign of the determinant; a mirroring matrix gives a
    // negative value and a flat one 0.
    return r0.Cross(r1).Dot(r2) > 0.0f;
}

// Tests for rows of unit length that are perpendicular in pairs. A mirror passes too, which is why
// ExtractAxisAngle also asks IsRightHanded, while a 2D matrix with a translation fails because m02
// lengthens its row.
bool Matrix3x3::IsOrthogonal() const
{
    Vector3DF r0, r1, r2;
    ExtractRows(r0, r1, r2);
    return std::fabs(r0.Length() - 1.0f) <= kEpsilon && std::fabs(r1.Length() - 1.0f) <= kEpsilon &&
           std::fabs(r2.Length() - 1.0f) <= kEpsilon && std::fabs(r0.Dot(r1)) < kEpsilon &&
           std::fabs(r0.Dot(r2)) < kEpsilon && std::fabs(r1.Dot(r2)) < kEpsilon;
}

Matrix3x3 Matrix3x3::RotationMatrixX(float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    return Matrix3x3(1, 0, 0, 0, c, -s, 0, s, c);
}

Matrix3x3 Matrix3x3::RotationMatrixY(float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    return Matrix3x3(c, 0, s, 0, 1, 0, -s, 0, c);
}

Matrix3x3 Matrix3x3::RotationMatrixZ(float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    return Matrix3x3(c, -s, 0, s, c, 0, 0, 0, 1);
}

Matrix3x3 Matrix3x3::RotationMatrix(eAxis axis, float angle)
{
    switch (axis)
    {
    case AXIS_X: return RotationMatrixX(angle);
    case AXIS_Y: return RotationMatrixY(angle);
    default: return RotationMatrixZ(angle);
    }
}

Matrix3x3 Matrix3x3::RotationMatrix(const Vector3DF& axis, float angle)
{
    Vector3DF n;
    if (axis.NormalizeTo(n) < kEpsilon)
        return IdentityMatrix;
    // Rodrigues: cos * I + sin * [n]x + (1 - cos) * n n^T.
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // For n along z and a quarter turn the cosine is 0 and the sine 1, which leaves the cross
    // matrix plus a 1 in m22, the same as RotationMatrixZ.
    return c * IdentityMatrix + s * CrossProductMatrix(n) + (1.0f - c) * TensorProductMatrix(n, n);
}

Matrix3x3 Matrix3x3::RotationMatrix(const Vector3DF& from, const Vector3DF& to)
{
    Vector3DF f, t;
    if (from.NormalizeTo(f) < kEpsilon || to.NormalizeTo(t) < kEpsilon)
        return IdentityMatrix;
    Vector3DF axis = f.Cross(t);
    const float c = f.Dot(t);
    // For unit vectors the cross product has the sine as its length and the dot product is the
    // cosine; atan2 of both stays accurate where acos would not, near 0 and half a turn. From x to
    // y gives axis z, s = 1, c = 0.
    const float s = axis.Normalize();
    const float angle = std::atan2(s, c);
    if (s >= kEpsilon)
        return RotationMatrix(axis, angle);
    // A vanishing sine means the directions are parallel or opposite, and the cross product no
    // longer provides an axis.
    if (c > 0.0f)
        return IdentityMatrix;
    // Opposite directions: half a turn about any axis perpendicular to from.
    Vector3DF perpendicular;
    // A component near 0 makes that coordinate axis perpendicular to f, so a ready-made axis will
    // do; other directions need a computed normal.
    if (std::fabs(f.z) < kEpsilon)
        perpendicular = Vector3DF::zUp;
    else if (std::fabs(f.y) < kEpsilon)
        perpendicular = Vector3DF::yUp;
    else if (std::fabs(f.x) < kEpsilon)
        perpendicular = Vector3DF::xUp;
    else
        f.ArbitraryNormal(perpendicular);
    return RotationMatrix(perpendicular, kHalfTurn);
}

Matrix3x3 Matrix3x3::RotationMatrix(const Vector3DF& from, const Vector3DF& fromUp, const Vector3DF& to,
                                    const Vector3DF& toUp)
{
    Vector3DF n;
    if (to.NormalizeTo(n) < kEpsilon)
        return IdentityMatrix;
    // Works in two turns: r1 brings from onto to, then r2 spins about to until the up directions
    // agree. Only the parts of the up vectors perpendicular to n count for the spin, since turning
    // about n cannot change the rest.
    const Matrix3x3 r1 = RotationMatrix(from, to);
    Vector3DF parallel, p1, p2;
    n.Decompose(r1 * fromUp, parallel, p1);
    n.Decompose(toUp, parallel, p2);
    Matrix3x3 r2;
    if (p1.IsParallelTo(p2))
    {
        if (p1.Dot(p2) > 0.0f)
            return r1;
        // The half turn names n as its axis: the two-vector form would choose some perpendicular
        // of p1 for opposite vectors, which could turn the result away from to.
        r2 = RotationMatrix(n, kHalfTurn);
    }
    else
    {
        // Both vectors are perpendicular to n, so the axis of this turn lies along n and the
        // direction to stays in place.
        r2 = RotationMatrix(p1, p2);
    }
    // r1 is on the right because it has to act first; r2 is measured on its result.
    return r2 * r1;
}

// Multiplying this matrix by w gives the cross product of v and w.
Matrix3x3 Matrix3x3::CrossProductMatrix(const Vector3DF& v) { return Matrix3x3(0, -v.z, v.y, v.z, 0, -v.x, -v.y, v.x, 0); }

Matrix3x3 Matrix3x3::TensorProductMatrix(const Vector3DF& a, const Vector3DF& b)
{
    // Multiplying this matrix by w gives a scaled by the dot product of b and w, which is how the
    // rotation, mirror and shear builders use it.
    return Matrix3x3(a.x * b.x, a.x * b.y, a.x * b.z, a.y * b.x, a.y * b.y, a.y * b.z, a.z * b.x, a.z * b.y,
                     a.z * b.z);
}

Matrix3x3 Matrix3x3::ScaleMatrix(float sx, float sy, float sz) { return Matrix3x3(sx, 0, 0, 0, sy, 0, 0, 0, sz); }

Matrix3x3 Matrix3x3::MirrorMatrix(eAxis axis)
{
    Matrix3x3 result(IdentityMatrix);
    switch (axis)
    {
    case AXIS_X: result.m00 = -1; break;
    case AXIS_Y: result.m11 = -1; break;
    case AXIS_Z: result.m22 = -1; break;
    default: break;
    }
    return result;
}

Matrix3x3 Matrix3x3::MirrorMatrix(const Vector3DF& normal)
{
    Vector3DF n;
    if (normal.NormalizeTo(n) < kEpsilon)
        return IdentityMatrix;
    // Subtracts the component along n twice, which reflects in the plane perpendicular to n. For n
    // = (1, 0, 0) only m00 changes, to -1, as in MirrorMatrix(AXIS_X).
    return IdentityMatrix - 2.0f * TensorProductMatrix(n, n);
}

Matrix3x3 Matrix3x3::ShearMatrix(const Vector3DF& a, const Vector3DF& b, float k)
{
    // Moves v along b by k times its dot product with a; neither vector is normalised. With a =
    // (0, 1, 0), b = (1, 0, 0) and k = 0.5 only m01 changes, to 0.5, so x gains half of y.
    return IdentityMatrix + k * TensorProductMatrix(b, a);
}

Matrix3x3 Matrix3x3::EyeCoordinateSystem(const Vector3DF& direction, const Vector3DF& up)
{
    Vector3DF n;
    if (direction.NormalizeTo(n) < kEpsilon)
        return IdentityMatrix;
    Vector3DF parallel, u;
    n.Decompose(up, parallel, u);
    // An up vector along the direction has no perpendicular part, so no frame can be built from
    // it.
    if (u.Normalize() < kEpsilon)
        return IdentityMatrix;
    const Vector3DF side = u.Cross(n);
    // With the frame's axes as rows, the matrix turns world coordinates into eye coordinates: the
    // direction maps to +z and u to +y. For direction z and up y the result is the identity.
    return Matrix3x3(side.x, side.y, side.z, u.x, u.y, u.z, n.x, n.y, n.z);
}

// Use axis and angle only when the status is AXISANGLE_OK. The orthogonality and handedness checks
// come first because the formulas below hold only for a proper rotation.
int Matrix3x3::ExtractAxisAngle(Vector3DF& axis, float& angle) const
{
    if (!IsOrthogonal())
        return AXISANGLE_NOT_ORTHOGONAL;
    if (!IsRightHanded())
        return AXISANGLE_NOT_RIGHT_HANDED;

    int largest = 0;
    if (GetLargestDiagonalElement(largest) > kPrimitiveAxisLimit)
    {
        int index = 0;
        // Equal diagonal elements fall through to index 0, so the identity is reported as angle 0
        // about x.
        if (m22 > m00 && m22 > m11)
            index = 2;
        else if (m00 < m11)
            index = 1;
        return ExtractPrimitiveAxisAngle(index, axis, angle);
    }

    Matrix3x3 imm(false);
    Vector3DF rows[3];
    int i = 0;
    int j = 0;
    const int status = ComputeImMRows(imm, rows, i, j);
    if (status != AXISANGLE_ROWS_CHOSEN)
        return status;

    // A rotation leaves its axis in place, so I - M maps the axis to zero and its rows are all
    // perpendicular to it; the cross product of two of them lies along the axis. Its sign may come
    // out either way, as the sine below is solved for this very vector.
    Vector3DF found = rows[i].Cross(rows[j]);
    if (found.Normalize() < kEpsilon)
        return AXISANGLE_AXIS_TOO_SHORT;

    // The trace of a rotation is 1 + 2 * cos. A cycle of the axes x to y to z to x has trace 0, so
    // c = -0.5 and k = 1.5; with the axis (1, 1, 1) / sqrt(3) the sine below is 0.5 / 0.577 =
    // 0.866, a third of a turn.
    const float c = (GetTrace() - 1.0f) / 2.0f;
    const float k = 1.0f - c;
    // The sine from the axis component of largest magnitude, for precision.
    eAxis big = AXIS_X;
    found.GetMaxAbsComponent(big);
    float s;
    if (big == AXIS_X)
        s = (m21 - k * found.y * found.z) / found.x;
    else if (big == AXIS_Y)
        s = (m02 - k * found.x * found.z) / found.y;
    else
        s = (m10 - k * found.y * found.x) / found.z;

    axis = found;
    angle = std::atan2(s, c);
    return AXISANGLE_OK;
}

// Reads the cosine and sine from where RotationMatrixX, Y and Z put them, then checks that their
// counterparts agree: equal on the diagonal, opposite in sign off it. The axis is written before
// the checks, the angle only after they pass.
int Matrix3x3::ExtractPrimitiveAxisAngle(int axisIndex, Vector3DF& axis, float& angle) const
{
    float c;
    float s;
    if (axisIndex == 0)
    {
        axis = Vector3DF::xUp;
        c = m11, s = m21;
        if (!(std::fabs(m11 - m22) < kEpsilon))
            return AXISANGLE_DIAGONAL_MISMATCH;
        if (!(std::fabs(m21 + m12) < kEpsilon))
            return AXISANGLE_OFF_DIAGONAL_MISMATCH;
    }
    else if (axisIndex == 1)
    {
        axis = Vector3DF::yUp;
        c = m00, s = m02;
        if (!(std::fabs(m00 - m22) < kEpsilon))
            return AXISANGLE_DIAGONAL_MISMATCH;
        if (!(std::fabs(m02 + m20) < kEpsilon))
            return AXISANGLE_OFF_DIAGONAL_MISMATCH;
    }
    else
    {
        axis = Vector3DF::zUp;
        c = m00, s = m10;
        if (!(std::fabs(m00 - m11) < kEpsilon))
            return AXISANGLE_DIAGONAL_MISMATCH;
        if (!(std::fabs(m10 + m01) < kEpsilon))
            return AXISANGLE_OFF_DIAGONAL_MISMATCH;
    }
    angle = static_cast<float>(std::atan2(static_cast<double>(s), static_cast<double>(c)));
    return AXISANGLE_OK;
}

int Matrix3x3::ComputeImMRows(Matrix3x3& imm, Vector3DF rows[3], int& i, int& j) const
{
    imm = IdentityMatrix - *this;
    imm.ExtractRows(rows[0], rows[1], rows[2]);
    // The tolerance applies to the squared length, so a row shorter than about 0.001 counts as
    // zero; it has no usable direction, and the other two rows are taken.
    if (rows[0].Dot(rows[0]) < kEpsilon)
        i = 1, j = 2;
    else if (rows[1].Dot(rows[1]) < kEpsilon)
        i = 0, j = 2;
    else if (rows[2].Dot(rows[2]) < kEpsilon)
        i = 0, j = 1;
    else
    {
        // The most nearly perpendicular pair gives the best-conditioned cross product.
        const float d01 = std::fabs(rows[0].Dot(rows[1]));
        const float d02 = std::fabs(rows[0].Dot(rows[2]));
        const float d12 = std::fabs(rows[1].Dot(rows[2]));
        if (d01 <= d02 && d01 <= d12)
            i = 0, j = 1;
        else if (d02 <= d12)
            i = 0, j = 2;
        else
            i = 1, j = 2;
    }
    // I - M is singular for every rotation because the axis maps to zero, so a determinant beyond
    // the tolerance rejects the matrix. The row choice in i and j is set either way.
    return std::fabs(imm.Determinant()) <= kEpsilon ? AXISANGLE_ROWS_CHOSEN : AXISANGLE_NOT_SINGULAR;
}
} // namespace TZ2
