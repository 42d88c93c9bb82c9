#pragma once

#include "math/Point.h"
#include "math/Vector3DF.h"

namespace TZ2
{
// Status codes of the axis-angle extraction.
enum eAxisAngleResult
{
    AXISANGLE_NOT_SINGULAR = 4,     // I - M is regular: no rotation axis
    AXISANGLE_AXIS_TOO_SHORT = 5,
    AXISANGLE_DIAGONAL_MISMATCH = 6,
    AXISANGLE_OFF_DIAGONAL_MISMATCH = 7,
    AXISANGLE_NOT_ORTHOGONAL = 8,
    AXISANGLE_NOT_RIGHT_HANDED = 9,
    AXISANGLE_OK = 10,
    AXISANGLE_ROWS_CHOSEN = 11,     // ComputeImMRows: I - M is singular
};

// A 3x3 float matrix, row-major; as a 2D affine transformation it maps the column
// vector (x, y, 1), with the translation in m02 and m12. A * B applies B first.
// A positive angle turns +x toward +y, which is clockwise on the screen.
class Matrix3x3
{
public:
    float m00, m01, m02;
    float m10, m11, m12;
    float m20, m21, m22;

    static const Matrix3x3 IdentityMatrix;
    static const Matrix3x3 ZeroMatrix;

    // true gives the identity; false leaves the elements for the caller to fill.
    explicit Matrix3x3(bool identity = true)
    {
        if (identity)
            SetIdentity();
    }
    constexpr Matrix3x3(float a00, float a01, float a02, float a10, float a11, float a12, float a20, float a21,
                        float a22)
        : m00(a00), m01(a01), m02(a02), m10(a10), m11(a11), m12(a12), m20(a20), m21(a21), m22(a22)
    {
    }
    Matrix3x3(const Matrix3x3& o) = default;
    Matrix3x3& operator=(const Matrix3x3& o);
    virtual ~Matrix3x3() = default;

    void Copy(const Matrix3x3& o);

    Matrix3x3& operator*=(const Matrix3x3& o);
    Matrix3x3& operator*=(float f);
    Matrix3x3& operator+=(const Matrix3x3& o);
    Vector3DF operator*(const Vector3DF& v) const;
    void Multiply(float in0, float in1, float in2, float& out0, float& out1, float& out2) const;
    // Element-wise within 1e-6.
    bool operator==(const Matrix3x3& o) const;
    bool operator!=(const Matrix3x3& o) const { return !(*this == o); }

    // These write only the elements they name; apply them to an identity matrix.
    void MakeTranslationMatrix(float tx, float ty);
    void MakeInvTranslationMatrix(float tx, float ty);
    void MakeScalingMatrix(float sx, float sy);
    void MakeInvScalingMatrix(float sx, float sy);
    void MakeSkewingMatrix(float kx, float ky);
    void MakeInvSkewingMatrix(float kx, float ky);
    void MakeRotationZMatrix(float angle);
    void MakeInvRotationZMatrix(float angle);

    // this = this * translation(tx, ty).
    Matrix3x3& MultiplyByTranslationMatrix(float tx, float ty);
    void Transpose();

    // A drawable's transformation: p maps to R(angle) * S * K * (p - pivot) + pivot + (x, y),
    // with K = [[1, skewX], [skewY, 1]]. The inverse builder gives its exact inverse;
    // a zero divisor yields FLT_MAX there instead of an infinity.
    void BuildTransformationMatrix(float x, float y, const Point_t<float>& pivot, float angle, float scaleX,
                                   float scaleY, float skewX, float skewY);
    void BuildInvTransformationMatrix(float x, float y, const Point_t<float>& pivot, float angle, float scaleX,
                                      float scaleY, float skewX, float skewY);

    float Determinant() const;
    float GetTrace() const;
    // The largest diagonal element by signed value; ties go to the lower index.
    float GetLargestDiagonalElement(int& index) const;
    void ExtractRows(Vector3DF& row0, Vector3DF& row1, Vector3DF& row2) const;
    bool IsRightHanded() const;
    bool IsOrthogonal() const;

    static Matrix3x3 RotationMatrixX(float angle);
    static Matrix3x3 RotationMatrixY(float angle);
    static Matrix3x3 RotationMatrixZ(float angle);
    static Matrix3x3 RotationMatrix(eAxis axis, float angle);
    static Matrix3x3 RotationMatrix(const Vector3DF& axis, float angle);
    // The rotation turning direction `from` into `to`.
    static Matrix3x3 RotationMatrix(const Vector3DF& from, const Vector3DF& to);
    // Turns `from` into `to` and then about `to` so that fromUp lines up with toUp.
    static Matrix3x3 RotationMatrix(const Vector3DF& from, const Vector3DF& fromUp, const Vector3DF& to,
                                    const Vector3DF& toUp);
    // Times w gives v x w.
    static Matrix3x3 CrossProductMatrix(const Vector3DF& v);
    static Matrix3x3 TensorProductMatrix(const Vector3DF& a, const Vector3DF& b);
    static Matrix3x3 ScaleMatrix(float sx, float sy, float sz);
    static Matrix3x3 MirrorMatrix(eAxis axis);
    static Matrix3x3 MirrorMatrix(const Vector3DF& normal);
    static Matrix3x3 ShearMatrix(const Vector3DF& a, const Vector3DF& b, float k);
    static Matrix3x3 EyeCoordinateSystem(const Vector3DF& direction, const Vector3DF& up);

    // Axis and angle of a rotation matrix; returns an eAxisAngleResult.
    int ExtractAxisAngle(Vector3DF& axis, float& angle) const;
    int ExtractPrimitiveAxisAngle(int axisIndex, Vector3DF& axis, float& angle) const;
    int ComputeImMRows(Matrix3x3& imm, Vector3DF rows[3], int& i, int& j) const;

private:
    void SetIdentity();
};

Matrix3x3 operator*(const Matrix3x3& a, const Matrix3x3& b);
Matrix3x3 operator+(const Matrix3x3& a, const Matrix3x3& b);
Matrix3x3 operator-(const Matrix3x3& a, const Matrix3x3& b);
Matrix3x3 operator*(float f, const Matrix3x3& m);
} // namespace TZ2
