#pragma once
// Single-precision 4 x 4 matrices and the transform record of animated widgets.
// Matrix4 is row-major (element r, c at 4r + c); points are column vectors multiplied on the right
// (p' = M p), so translations sit in elements 3, 7 and 11. Every builder puts its new step on the
// left (M = X * M): the step applies after the transform already held.

struct Matrix4
{
    // Identity when built, so a matrix is never read uninitialised.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator()(int row, int column) { return m[4 * row + column]; }
    float operator()(int row, int column) const { return m[4 * row + column]; }
};

Matrix4& MatrixIdentity(Matrix4& matrix);
Matrix4& MatrixCopy(Matrix4& destination, const Matrix4& source);
// out = a * b; out may be a or b.
Matrix4& MatrixMultiply(Matrix4& out, const Matrix4& a, const Matrix4& b);
// out = inverse of source; out is left untouched when the determinant is 0. out may be source.
Matrix4& MatrixInverse(const Matrix4& source, Matrix4& out);
// out = upper three rows of M applied to (x, y, z, 1); no division by w.
float* TransformPoint(float out[3], const float point[3], const Matrix4& matrix);
// out = M v.
float* TransformVector4(float out[4], const Matrix4& matrix, const float vector[4]);
// Byte-wise comparison: +0.0 and -0.0 differ, identical NaN patterns are equal.
bool MatrixEquals(const Matrix4& a, const Matrix4& b);
bool MatrixNotEquals(const Matrix4& a, const Matrix4& b);

void MatrixTranslate(Matrix4& matrix, float x, float y, float z);
void MatrixScale(Matrix4& matrix, float x, float y, float z);
// Rotation about Z by radians.
void MatrixRotate(Matrix4& matrix, float angle);
// Rotation about an axis by radians; the axis is normalised unless its squared length is exactly 1.
// A zero-length axis names no rotation: the matrix is left unchanged.
void MatrixRotateAxis(Matrix4& matrix, float angle, float x, float y, float z);
void MatrixRotateAxisDegrees(Matrix4& matrix, float degrees, float x, float y, float z);
// Values within 1e-5 of -1, 0 or 1 become exactly that value.
float SnapUnit(float value);

// The transform record of an animated widget. In simple mode the matrix is built lazily from the
// fields; in matrix mode (frozen) the matrix is the truth and the fields are not read.
struct TransformState
{
    Matrix4 matrix; // first, so a pointer to the record is a pointer to its matrix
    bool dirty;
    bool frozen;
    bool keepFrozen; // enter matrix mode again after every reset
    bool rotated;
    bool scaled;
    float x, y;
    float originX, originY;
    float scaleX, scaleY;
    float angle; // radians

    TransformState();
};

void InitTransform(TransformState& state);
// Simple form back to neutral; leaves matrix mode unless keepFrozen.
void ResetTransform(TransformState& state);
void BeginMatrixMode(TransformState& state);
void RebuildTransform(TransformState& state);
const Matrix4& GetTransformMatrix(TransformState& state);
void FreezeTransform(TransformState& state);
void TranslateTransform(TransformState& state, float x, float y, float z);
void RotateTransform(TransformState& state, float degrees, float x, float y, float z);
// Scales in the simple form when it can express the result, else in matrix mode.
void ScaleTransform(TransformState& state, float sx, float sy);
