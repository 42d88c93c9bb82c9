/*
 * Checks Matrix3x3 by numbers worked out by hand and by round trips through inverses. The 2D
 * affine builders are judged by where Apply sends a point, while rotations, reflections and frames
 * are judged by multiplying Vector3DF values or comparing whole matrices. Results that floats hold
 * exactly are compared with ==, and those that pass through trigonometry or division go through
 * ExpectNear or EXPECT_POINT_NEAR with a tolerance. One test draws random transforms from a seeded
 * Rand, and others feed in zero scales, zero vectors and parallel directions to pin down the
 * fallbacks.
 */
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "math/Matrix3x3.h"
#include "math/Rand.h"

using namespace TZ2;

namespace
{
const float kPi = 3.14159265f;

// Treats p as (x, y, 1) and uses only the two upper rows. A wrong m20, m21 or m22 therefore goes
// unnoticed here, whereas ExpectNear compares all nine elements.
Point_t<float> Apply(const Matrix3x3& m, Point_t<float> p)
{
    return Point_t<float>(m.m00 * p.x + m.m01 * p.y + m.m02, m.m10 * p.x + m.m11 * p.y + m.m12);
}

// Flattens both matrices row by row, so index i is row i / 3, column i % 3. A mismatch at i = 5 is
// reported as "element 12", which is m12.
void ExpectNear(const Matrix3x3& a, const Matrix3x3& b, float tolerance)
{
    const float x[9] = {a.m00, a.m01, a.m02, a.m10, a.m11, a.m12, a.m20, a.m21, a.m22};
    const float y[9] = {b.m00, b.m01, b.m02, b.m10, b.m11, b.m12, b.m20, b.m21, b.m22};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(x[i], y[i], tolerance) << "element " << i / 3 << i % 3;
}

// A macro rather than a function, so that a failure is reported at the calling line. The copy in
// p_ evaluates the point expression once, and the do/while makes the whole a single statement.
#define EXPECT_POINT_NEAR(actual, ex, ey, tolerance)                                                             \
    do                                                                                                         \
    {                                                                                                          \
        const Point_t<float> p_ = (actual);                                                                    \
        EXPECT_NEAR(p_.x, (ex), (tolerance));                                                                  \
        EXPECT_NEAR(p_.y, (ey), (tolerance));                                                                  \
    } while (0)

} // namespace

namespace TZ2
{
// Readable failure messages.
void PrintTo(const Matrix3x3& m, std::ostream* os)
{
    *os << "[" << m.m00 << " " << m.m01 << " " << m.m02 << "; " << m.m10 << " " << m.m11 << " " << m.m12 << "; "
        << m.m20 << " " << m.m21 << " " << m.m22 << "]";
}
// GoogleTest finds PrintTo by argument-dependent lookup, which is why these overloads sit in TZ2
// and not in the unnamed namespace with the other helpers.
void PrintTo(const Vector3DF& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
} // namespace TZ2

namespace
{
float Uniform(Rand& r, float lo, float hi) { return lo + (hi - lo) * r.NextFloat(); }
} // namespace

TEST(Matrix3x3, ProductsApplyTheRightOperandFirst)
{
    // b takes (3, 7) to (-2, 1), and a takes that to (3, 5). The opposite order would end at (-6,
    // 18), so the operands can't be swapped unnoticed. Small whole numbers are exact in float,
    // which allows the strict comparisons.
    const Matrix3x3 a(1, 2, 3, 0, 1, 4, 0, 0, 1);
    const Matrix3x3 b(0, -1, 5, 1, 0, -2, 0, 0, 1);
    const Point_t<float> p(3, 7);
    const Point_t<float> viaProduct = Apply(a * b, p);
    const Point_t<float> stepwise = Apply(a, Apply(b, p));
    EXPECT_EQ(viaProduct, stepwise);

    Matrix3x3 c(a);
    c *= b;
    EXPECT_EQ(c, a * b);
    EXPECT_EQ(c * Vector3DF(3, 7, 1), Vector3DF(viaProduct.x, viaProduct.y, 1));

    // A default-constructed matrix is the identity; later tests count on this when they call a
    // setter on a fresh matrix.
    EXPECT_EQ(Matrix3x3(), Matrix3x3::IdentityMatrix);
    EXPECT_EQ(a - a, Matrix3x3::ZeroMatrix);
    EXPECT_EQ(2.0f * a, a + a);
}

TEST(Matrix3x3, EqualityToleratesOneMillionth)
{
    const Matrix3x3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_TRUE(m == m);
    Matrix3x3 close(m);
    close.m12 += 1e-7f;
    EXPECT_EQ(m, close);
    // One element of nine that differs by about ten millionths is enough to make two matrices
    // unequal.
    Matrix3x3 far(m);
    far.m12 += 1e-5f;
    EXPECT_NE(m, far);
}

TEST(Matrix3x3, PartialSettersAndTranslationProduct)
{
    Matrix3x3 skew;
    skew.MakeSkewingMatrix(0.3f, -0.7f);
    Matrix3x3 inverse;
    inverse.MakeInvSkewingMatrix(0.3f, -0.7f);
    // With skews 0.3 and -0.7 the determinant 1 - kx * ky is 1.21. Negating the skews alone would
    // leave 1.21 on the diagonal, so this fails unless the inverse also divides by it.
    ExpectNear(inverse * skew, Matrix3x3::IdentityMatrix, 1e-6f);

    Matrix3x3 scale;
    // A scale of 0 has no reciprocal, and FLT_MAX stands in for it; the scale of 4 gives exactly
    // 0.25.
    scale.MakeInvScalingMatrix(0, 4);
    EXPECT_EQ(scale.m00, FLT_MAX);
    EXPECT_EQ(scale.m11, 0.25f);

    Matrix3x3 rotation;
    rotation.MakeRotationZMatrix(0.4f);
    Matrix3x3 back;
    back.MakeInvRotationZMatrix(0.4f);
    ExpectNear(back * rotation, Matrix3x3::IdentityMatrix, 1e-6f);

    Matrix3x3 moved(1, 2, 3, 4, 5, 6, 0, 0, 1);
    Matrix3x3 translation;
    translation.MakeTranslationMatrix(7, -8);
    // Computed before the member call, so the comparison holds whether or not that call changes
    // moved. The new last column is 1 * 7 + 2 * -8 + 3 = -6 and 4 * 7 + 5 * -8 + 6 = -6.
    const Matrix3x3 expected = moved * translation;
    EXPECT_EQ(moved.MultiplyByTranslationMatrix(7, -8), expected);

    Matrix3x3 t(1, 2, 3, 4, 5, 6, 7, 8, 9);
    t.Transpose();
    EXPECT_EQ(t, Matrix3x3(1, 4, 7, 2, 5, 8, 3, 6, 9));
}

TEST(Matrix3x3, TransformationScalesAndTurnsAboutThePivot)
{
    Matrix3x3 m;
    // The pivot moves by the translation alone: (5, 5) goes to (15, 25). A point one unit to its
    // right lands two units to the right of that, at x = 17, because only the offset from the
    // pivot is scaled.
    m.BuildTransformationMatrix(10, 20, Point_t<float>(5, 5), 0, 2, 2, 0, 0);
    EXPECT_POINT_NEAR(Apply(m, {5, 5}), 15, 25, 1e-5f);
    EXPECT_POINT_NEAR(Apply(m, {6, 5}), 17, 25, 1e-5f);

    // A positive angle turns +x toward +y.
    const Point_t<float> pivot(3, -4);
    m.BuildTransformationMatrix(10, 20, pivot, kPi / 2, 1, 1, 0, 0);
    // The offset (1, 0) turns into (0, 1), so (4, -4) goes to pivot + (0, 1) + (10, 20) = (13,
    // 17).
    EXPECT_POINT_NEAR(Apply(m, {pivot.x + 1, pivot.y}), pivot.x + 10, pivot.y + 20 + 1, 1e-5f);

    // Pure translation, and the inverse of it.
    m.BuildTransformationMatrix(4, 5, Point_t<float>(9, 9), 0, 1, 1, 0, 0);
    // Without scale, turn or skew the pivot cancels out, so (9, 9) must leave no trace in the last
    // column.
    EXPECT_EQ(m, Matrix3x3(1, 0, 4, 0, 1, 5, 0, 0, 1));
    m.BuildInvTransformationMatrix(4, 5, Point_t<float>(9, 9), 0, 1, 1, 0, 0);
    EXPECT_EQ(m, Matrix3x3(1, 0, -4, 0, 1, -5, 0, 0, 1));

    // Skew: x' = x + kx * y about the pivot.
    m.BuildTransformationMatrix(0, 0, Point_t<float>(0, 0), 0, 1, 1, 0.5f, 0);
    EXPECT_POINT_NEAR(Apply(m, {0, 2}), 1, 2, 1e-6f);
}

TEST(Matrix3x3, InverseBuilderUndoesTheForwardBuilder)
{
    Rand r(2024);
    for (int i = 0; i < 400; ++i)
    {
        const float x = Uniform(r, -300, 300), y = Uniform(r, -300, 300);
        const Point_t<float> pivot(Uniform(r, -50, 50), Uniform(r, -50, 50));
        // Splits the 400 cases evenly: 0 has no rotation, 1 is fully general, 2 has only the ky
        // skew and 3 has no skew.
        const int variant = i % 4;
        const float angle = variant == 0 ? 0.0f : Uniform(r, -2 * kPi, 2 * kPi);
        // Scales stay at least 0.2 away from zero and skews within 0.6, so 1 - kx * ky is at least
        // 0.64. The inverse then never comes near a division by zero, which has its own test
        // below.
        float sx = Uniform(r, 0.2f, 3), sy = Uniform(r, 0.2f, 3);
        // A negative sx mirrors the transform, so the inverse must cope with a negative
        // determinant too.
        if (r.NextBoolean())
            sx = -sx;
        float kx = Uniform(r, -0.6f, 0.6f), ky = Uniform(r, -0.6f, 0.6f);
        if (variant == 2)
            kx = 0;  // one skew only
        if (variant == 3)
            kx = ky = 0;

        Matrix3x3 forward, inverse;
        forward.BuildTransformationMatrix(x, y, pivot, angle, sx, sy, kx, ky);
        inverse.BuildInvTransformationMatrix(x, y, pivot, angle, sx, sy, kx, ky);
        const Matrix3x3 product = inverse * forward;
        // Adds the inputs to each failure in this iteration, since the index alone would not tell
        // which transform broke.
        SCOPED_TRACE(testing::Message() << "case " << i << " angle " << angle << " scales " << sx << "," << sy
                                        << " skews " << kx << "," << ky);
        ExpectNear(product, Matrix3x3::IdentityMatrix, 1e-3f);
        const Point_t<float> p(Uniform(r, -100, 100), Uniform(r, -100, 100));
        // Looser than the matrix check, because the rounding errors of the elements are multiplied
        // by coordinates that can run into the hundreds.
        EXPECT_POINT_NEAR(Apply(inverse, Apply(forward, p)), p.x, p.y, 1e-2f);
    }
}

TEST(Matrix3x3, DegenerateInversesStayFinite)
{
    Matrix3x3 m;
    m.BuildInvTransformationMatrix(0, 0, Point_t<float>(0, 0), 0, 0, 2, 0, 0);
    EXPECT_EQ(m.m00, FLT_MAX);
    // Here sy is zero and the angle is not, so the second row combines the replaced reciprocal
    // with sine and cosine and must still be finite.
    m.BuildInvTransformationMatrix(0, 0, Point_t<float>(0, 0), 0.5f, 2, 0, 0, 0);
    EXPECT_TRUE(std::isfinite(m.m10) && std::isfinite(m.m11));
    // Skews 2 and 0.5 make 1 - kx * ky zero even though both scales are 1, so the skew part needs
    // its own guard.
    m.BuildInvTransformationMatrix(0, 0, Point_t<float>(0, 0), 0, 1, 1, 2, 0.5f);
    EXPECT_EQ(m.m00, FLT_MAX) << "kx * ky = 1";
    EXPECT_FALSE(std::isinf(m.m11));
}

TEST(Matrix3x3, QueriesOfRows)
{
    const Matrix3x3 m(2, 0, 1, 1, 3, 0, 0, 1, 4);
    // Expansion along the first row: 2 * (3 * 4 - 0 * 1) = 24, nothing for the middle zero, and 1
    // * (1 * 1 - 3 * 0) = 1, which gives 25.
    EXPECT_FLOAT_EQ(m.Determinant(), 2 * 12 - 0 + 1 * 1);
    EXPECT_FLOAT_EQ(m.GetTrace(), 9);
    int index = -1;
    EXPECT_FLOAT_EQ(m.GetLargestDiagonalElement(index), 4);
    EXPECT_EQ(index, 2);
    EXPECT_FLOAT_EQ(Matrix3x3(5, 0, 0, 0, 5, 0, 0, 0, 1).GetLargestDiagonalElement(index), 5);
    EXPECT_EQ(index, 0) << "ties go to the lower index";

    EXPECT_TRUE(Matrix3x3::RotationMatrixZ(0.7f).IsOrthogonal());
    EXPECT_TRUE(Matrix3x3::RotationMatrixZ(0.7f).IsRightHanded());
    // Every row has length 1, but the first two have a dot product of -0.6. Checking row lengths
    // alone would accept this matrix.
    EXPECT_FALSE(Matrix3x3(1, 0, 0, -0.6f, 0.8f, 0, 0, 0, 1).IsOrthogonal());
    EXPECT_FALSE(Matrix3x3::MirrorMatrix(AXIS_Y).IsRightHanded());
}

TEST(Matrix3x3, RotationBuildersAgree)
{
    // The axes of length 2 and 3 must give the same matrices as unit axes, so the builder has to
    // normalize. A zero axis can't be normalized and yields the identity.
    ExpectNear(Matrix3x3::RotationMatrix(Vector3DF(0, 0, 2), 0.6f), Matrix3x3::RotationMatrixZ(0.6f), 1e-6f);
    ExpectNear(Matrix3x3::RotationMatrix(Vector3DF(3, 0, 0), 0.6f), Matrix3x3::RotationMatrixX(0.6f), 1e-6f);
    ExpectNear(Matrix3x3::RotationMatrix(Vector3DF(0, 1, 0), 0.6f), Matrix3x3::RotationMatrixY(0.6f), 1e-6f);
    EXPECT_EQ(Matrix3x3::RotationMatrix(AXIS_Y, 0.6f), Matrix3x3::RotationMatrixY(0.6f));
    EXPECT_EQ(Matrix3x3::RotationMatrix(Vector3DF(0, 0, 0), 0.6f), Matrix3x3::IdentityMatrix);

    // Turning one direction into another.
    const Vector3DF from(1, 2, 3), to(-2, 0.5f, 1);
    // A rotation keeps lengths, and from and to differ in length (about 3.74 and 2.29), so only
    // their unit vectors can be compared.
    Vector3DF f, t;
    from.NormalizeTo(f);
    to.NormalizeTo(t);
    const Vector3DF turned = Matrix3x3::RotationMatrix(from, to) * f;
    EXPECT_NEAR(turned.x, t.x, 1e-5f);
    EXPECT_NEAR(turned.y, t.y, 1e-5f);
    EXPECT_NEAR(turned.z, t.z, 1e-5f);

    // Opposite directions have a zero cross product and thus no unique axis; the expected choice
    // is a half turn about zUp. Parallel directions, whatever their lengths, give the identity.
    ExpectNear(Matrix3x3::RotationMatrix(Vector3DF(1, 0, 0), Vector3DF(-1, 0, 0)),
               Matrix3x3::RotationMatrix(Vector3DF::zUp, 3.1415927f), 1e-6f);
    EXPECT_EQ(Matrix3x3::RotationMatrix(Vector3DF(0, 2, 0), Vector3DF(0, 5, 0)), Matrix3x3::IdentityMatrix);

    // With up vectors: the direction and the up vector both line up.
    const Vector3DF fromUp(0, 0, 1), toUp(0, 1, 0);
    const Matrix3x3 both = Matrix3x3::RotationMatrix(Vector3DF(1, 0, 0), fromUp, Vector3DF(0, 0, -1), toUp);
    // Orthogonality keeps dir and up at unit length, so checking the one component that should be
    // -1 or 1 also forces the other two to about zero.
    EXPECT_TRUE(both.IsOrthogonal());
    const Vector3DF dir = both * Vector3DF(1, 0, 0);
    const Vector3DF up = both * fromUp;
    EXPECT_NEAR(dir.z, -1, 1e-5f);
    EXPECT_NEAR(up.y, 1, 1e-5f);
}

TEST(Matrix3x3, ReflectionsShearsAndFrames)
{
    const Vector3DF v(1, 2, 3), w(-4, 0.5f, 2);
    const Vector3DF cross = Matrix3x3::CrossProductMatrix(v) * w;
    EXPECT_EQ(cross, v.Cross(w));
    // The product is v * (w . p). For p = (0, 1, 0) the dot product is 0.5, which halves v.
    EXPECT_EQ(Matrix3x3::TensorProductMatrix(v, w) * Vector3DF(0, 1, 0), Vector3DF(0.5f, 1, 1.5f));
    EXPECT_EQ(Matrix3x3::ScaleMatrix(2, 3, 4) * v, Vector3DF(2, 6, 12));

    EXPECT_EQ(Matrix3x3::MirrorMatrix(AXIS_Z) * v, Vector3DF(1, 2, -3));
    // An axis value outside the enumeration gives the identity instead of a mirror.
    EXPECT_EQ(Matrix3x3::MirrorMatrix(static_cast<eAxis>(7)), Matrix3x3::IdentityMatrix);
    // The normal has length 5 on purpose. Used as it is in p - 2 * n * (n . p), it would turn y =
    // 2 into -98 instead of -2.
    const Vector3DF mirrored = Matrix3x3::MirrorMatrix(Vector3DF(0, 5, 0)) * v;
    EXPECT_NEAR(mirrored.y, -2, 1e-6f);
    EXPECT_EQ(Matrix3x3::MirrorMatrix(Vector3DF(0, 0, 0)), Matrix3x3::IdentityMatrix);

    // Shear: p + k * b * (a . p).
    EXPECT_EQ(Matrix3x3::ShearMatrix(Vector3DF(0, 1, 0), Vector3DF(1, 0, 0), 0.5f) * v, Vector3DF(2, 2, 3));

    // Rows: up x direction, the up part across the direction, the direction.
    const Matrix3x3 eye = Matrix3x3::EyeCoordinateSystem(Vector3DF(0, 0, 2), Vector3DF(3, 0, 1));
    EXPECT_EQ(eye, Matrix3x3(0, -1, 0, 1, 0, 0, 0, 0, 1));
    EXPECT_EQ(Matrix3x3::EyeCoordinateSystem(Vector3DF(0, 0, 2), Vector3DF(0, 0, 1)), Matrix3x3::IdentityMatrix);
    EXPECT_EQ(Matrix3x3::EyeCoordinateSystem(Vector3DF(), Vector3DF(0, 1, 0)), Matrix3x3::IdentityMatrix);
}

TEST(Matrix3x3, AxisAngleExtraction)
{
    struct Case
    {
        Vector3DF axis;
        float angle;
    };
    // The axes need not be unit length. The angle 2.5 gives a negative trace, 1 + 2 * cos(2.5),
    // about -0.6, and -1.1 covers a negative angle.
    const Case rotations[] = {
        {{1, 2, 3}, 0.8f}, {{-1, 0.5f, 0.2f}, 2.5f}, {{0, 0, 1}, 0.3f}, {{0, 1, 0}, -1.1f}, {{1, 0, 0}, 1.0f},
    };
    for (const Case& c : rotations)
    {
        Vector3DF expectedAxis;
        c.axis.NormalizeTo(expectedAxis);
        const Matrix3x3 m = Matrix3x3::RotationMatrix(c.axis, c.angle);
        Vector3DF axis;
        float angle = 0;
        ASSERT_EQ(m.ExtractAxisAngle(axis, angle), AXISANGLE_OK);
        // (axis, angle) and (-axis, -angle) are the same rotation.
        const float sign = axis.Dot(expectedAxis) < 0 ? -1.0f : 1.0f;
        // For the -1.1 case, a result of (-y, 1.1) has sign -1, and -1 * 1.1 matches c.angle
        // again.
        EXPECT_NEAR(sign * angle, c.angle, 1e-4f);
        EXPECT_NEAR(std::fabs(axis.Dot(expectedAxis)), 1, 1e-4f);
    }

    Vector3DF axis;
    float angle = 0;
    EXPECT_EQ(Matrix3x3(1, 0, 0, -0.6f, 0.8f, 0, 0, 0, 1).ExtractAxisAngle(axis, angle), AXISANGLE_NOT_ORTHOGONAL);
    // A mirror is orthogonal, so it passes the first check and fails only on its determinant of
    // -1.
    EXPECT_EQ(Matrix3x3::MirrorMatrix(AXIS_X).ExtractAxisAngle(axis, angle), AXISANGLE_NOT_RIGHT_HANDED);

    angle = 42;
    // A turn about z has cos(0.5), about 0.88, at m00, where a turn about x needs 1.
    EXPECT_EQ(Matrix3x3::RotationMatrixZ(0.5f).ExtractPrimitiveAxisAngle(0, axis, angle),
              AXISANGLE_DIAGONAL_MISMATCH);
    EXPECT_EQ(axis, Vector3DF::xUp) << "the axis is set before the checks";
    EXPECT_EQ(angle, 42) << "a failed check leaves the angle";
    // The diagonal fits a turn about z by zero, but 0.5 and 0.4 are not opposites as the sines of
    // a rotation must be.
    EXPECT_EQ(Matrix3x3(1, 0.5f, 0, 0.4f, 1, 0, 0, 0, 1).ExtractPrimitiveAxisAngle(2, axis, angle),
              AXISANGLE_OFF_DIAGONAL_MISMATCH);

    Matrix3x3 imm(false);
    Vector3DF rows[3];
    int i = -1, j = -1;
    // A rotation leaves its axis in place, so the identity minus the rotation is singular. About x
    // its row 0 is all zero, which leaves rows 1 and 2 as the usable pair. For a scale by 2 the
    // difference is the negated identity, which is not singular.
    EXPECT_EQ(Matrix3x3::RotationMatrixX(0.5f).ComputeImMRows(imm, rows, i, j), AXISANGLE_ROWS_CHOSEN);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 2);
    EXPECT_EQ(Matrix3x3::ScaleMatrix(2, 2, 2).ComputeImMRows(imm, rows, i, j), AXISANGLE_NOT_SINGULAR);
}
