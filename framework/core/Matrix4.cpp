/*
 * Implements the row-major matrix helpers and the two-mode transform record. Every builder makes a
 * step matrix from identity and multiplies it on the left through ApplyStep. Products and
 * transforms are computed into a temporary, so an output may alias an input. TransformState starts
 * in simple mode, where RebuildTransform turns position, scale or angle, and origin into a matrix
 * whenever the record is dirty. BeginMatrixMode builds that matrix once and freezes it; after
 * that, translate, rotate and scale steps multiply onto it directly.
 */
#include "framework/core/Matrix4.h"

#include <cmath>
#include <cstring>

namespace
{
// Multiplies the new step on the left: matrix = step * matrix.
void ApplyStep(Matrix4& matrix, const Matrix4& step)
{
    // With the step on the left, a matrix holding a translation by (5, 0, 0) that is then scaled
    // by 2 ends with its translation at 10.
    Matrix4 result;
    MatrixMultiply(result, step, matrix);
    MatrixCopy(matrix, result);
}

float Det3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    // Expansion along the first row of the 3 x 3 matrix with rows (a, b, c), (d, e, f) and (g, h,
    // i).
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Cofactor of element (r, c): the signed determinant of the matrix without row r and column c.
float Cofactor(const Matrix4& s, int r, int c)
{
    float minor[9];
    int n = 0;
    // The nine remaining elements are copied row by row, so minor[] is the 3 x 3 matrix in its own
    // row-major order.
    for (int i = 0; i < 4; ++i)
    {
        if (i == r)
            continue;
        for (int j = 0; j < 4; ++j)
            if (j != c)
                minor[n++] = s(i, j);
    }
    const float det =
        Det3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6], minor[7], minor[8]);
    // The sign alternates like a chessboard: (0, 0) keeps it, while (0, 1) and (1, 0) flip it.
    return ((r + c) & 1) != 0 ? -det : det;
}
} // namespace

Matrix4& MatrixIdentity(Matrix4& matrix)
{
    // Diagonal elements sit at indices 0, 5, 10 and 15, the ones divisible by 5.
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return matrix;
}

Matrix4& MatrixCopy(Matrix4& destination, const Matrix4& source)
{
    std::memcpy(destination.m, source.m, sizeof destination.m);
    return destination;
}

Matrix4& MatrixMultiply(Matrix4& out, const Matrix4& a, const Matrix4& b)
{
    // Summing into a temporary lets out be a or b.
    Matrix4 result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a(i, k) * b(k, j);
            result(i, j) = sum;
        }
    return MatrixCopy(out, result);
}

Matrix4& MatrixInverse(const Matrix4& source, Matrix4& out)
{
    float cofactors[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            cofactors[4 * r + c] = Cofactor(source, r, c);
    float det = 0.0f;
    // The determinant comes from expansion along row 0, reusing the cofactors already computed.
    for (int c = 0; c < 4; ++c)
        det += source(0, c) * cofactors[c];
    // Only an exact zero is refused; a nearly singular matrix is still divided by its tiny
    // determinant.
    if (det == 0.0f)
        return out;
    Matrix4 result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            result(i, j) = cofactors[4 * j + i] / det; // adjugate: transposed cofactors
    return MatrixCopy(out, result);
}

float* TransformPoint(float out[3], const float point[3], const Matrix4& matrix)
{
    // Computed into a temporary, so out may be the same array as point.
    float result[3];
    for (int r = 0; r < 3; ++r)
        result[r] =
            matrix(r, 0) * point[0] + matrix(r, 1) * point[1] + matrix(r, 2) * point[2] + matrix(r, 3);
    std::memcpy(out, result, sizeof result);
    return out;
}

float* TransformVector4(float out[4], const Matrix4& matrix, const float vector[4])
{
    float result[4];
    for (int r = 0; r < 4; ++r)
        result[r] = matrix(r, 0) * vector[0] + matrix(r, 1) * vector[1] + matrix(r, 2) * vector[2] +
                    matrix(r, 3) * vector[3];
    std::memcpy(out, result, sizeof result);
    return out;
}

bool MatrixEquals(const Matrix4& a, const Matrix4& b)
{
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

bool MatrixNotEquals(const Matrix4& a, const Matrix4& b)
{
    return !MatrixEquals(a, b);
}

void MatrixTranslate(Matrix4& matrix, float x, float y, float z)
{
    Matrix4 step;
    step(0, 3) = x;
    step(1, 3) = y;
    step(2, 3) = z;
    ApplyStep(matrix, step);
}

void MatrixScale(Matrix4& matrix, float x, float y, float z)
{
    Matrix4 step;
    step(0, 0) = x;
    step(1, 1) = y;
    step(2, 2) = z;
    ApplyStep(matrix, step);
}

void MatrixRotate(Matrix4& matrix, float angle)
{
    // Snapping makes half and quarter turns exact: the sine of single-precision pi is about
    // -8.7e-8 and becomes 0.
    const float s = SnapUnit(std::sin(angle));
    const float c = SnapUnit(std::cos(angle));
    Matrix4 step;
    step(0, 0) = c;
    step(0, 1) = s;
    step(1, 0) = -s;
    step(1, 1) = c;
    ApplyStep(matrix, step);
}

void MatrixRotateAxis(Matrix4& matrix, float angle, float x, float y, float z)
{
    const float s = SnapUnit(std::sin(angle));
    const float c = SnapUnit(std::cos(angle));
    const float t = 1.0f - c;
    // This is the squared length: a (0, 0, 2) axis gives 4, so k = 0.5 and the unit axis is (0, 0,
    // 1).
    const float length = x * x + y * y + z * z;
    if (length == 0.0f)
        return; // no axis, no rotation
    if (length != 1.0f)
    {
        const float k = 1.0f / std::sqrt(length);
        x *= k;
        y *= k;
        z *= k;
    }
    Matrix4 step;
    // The axis-angle matrix; for the axis (0, 0, 1) it reduces to the step of MatrixRotate, with
    // c, s, -s, c in the upper left and 1 at (2, 2).
    step(0, 0) = t * x * x + c;
    step(0, 1) = t * x * y + s * z;
    step(0, 2) = SnapUnit(t * x * z - s * y);
    step(1, 0) = t * x * y - s * z;
    step(1, 1) = t * y * y + c;
    step(1, 2) = SnapUnit(t * y * z + s * x);
    step(2, 0) = SnapUnit(t * x * z + s * y);
    step(2, 1) = SnapUnit(t * y * z - s * x);
    step(2, 2) = SnapUnit(t * z * z + c);
    ApplyStep(matrix, step);
}

void MatrixRotateAxisDegrees(Matrix4& matrix, float degrees, float x, float y, float z)
{
    // Degrees become radians with pi in single precision, so 90 gives about 1.5708.
    const float radians = degrees * 3.1415927410125732f / 180.0f;
    MatrixRotateAxis(matrix, radians, x, y, z);
}

float SnapUnit(float value)
{
    const float tolerance = 1e-5f;
    // An exact zero, including -0.0, is returned as it is.
    if (value == 0.0f)
        return value;
    if (std::fabs(value) < tolerance)
        value = 0.0f;
    // For example, 0.999995 becomes 1.0; a value already snapped to 0 fails this test and stays 0.
    if (std::fabs(value - 1.0f) < tolerance)
        value = 1.0f;
    if (std::fabs(value + 1.0f) < tolerance)
        return -1.0f;
    return value;
}

TransformState::TransformState()
{
    InitTransform(*this);
}

void InitTransform(TransformState& state)
{
    // Cleared before the reset, so a new record starts in simple mode.
    state.keepFrozen = false;
    ResetTransform(state);
}

void ResetTransform(TransformState& state)
{
    state.x = state.y = 0.0f;
    state.originX = state.originY = 0.0f;
    state.scaleX = state.scaleY = 1.0f;
    state.angle = 0.0f;
    // Dirty makes the next rebuild produce identity from the neutral fields.
    state.dirty = true;
    state.frozen = false;
    state.rotated = false;
    state.scaled = false;
    // With keepFrozen, the reset re-enters matrix mode at once, holding that identity matrix.
    if (state.keepFrozen)
        BeginMatrixMode(state);
}

void BeginMatrixMode(TransformState& state)
{
    if (state.frozen)
        return;
    // Frozen is set before the rebuild, which clears dirty; the matrix now holds the simple
    // transform, and later steps multiply onto it.
    state.frozen = true;
    RebuildTransform(state);
}

void RebuildTransform(TransformState& state)
{
    // Without dirty, the held matrix is kept; the matrix-mode steps here do not set dirty, so
    // their work is not overwritten.
    if (!state.dirty)
        return;
    state.dirty = false;
    Matrix4& m = MatrixIdentity(state.matrix);
    m(0, 3) = state.x;
    m(1, 3) = state.y;
    // When scaled is set, the angle is not applied. Otherwise a rotation goes on the left of the
    // position, so the position is rotated too.
    if (state.scaled)
    {
        m(0, 0) = state.scaleX;
        m(1, 1) = state.scaleY;
    }
    else if (state.rotated)
        MatrixRotate(m, state.angle);
    // The origin is added after scale or rotation: x = 10 with originX = 5 gives element (0, 3) =
    // 15.
    if (state.originX != 0.0f || state.originY != 0.0f)
        MatrixTranslate(m, state.originX, state.originY, 0.0f);
}

const Matrix4& GetTransformMatrix(TransformState& state)
{
    // Brings the matrix up to date first; in matrix mode this returns at once.
    RebuildTransform(state);
    return state.matrix;
}

void FreezeTransform(TransformState& state)
{
    // Keeps the record in matrix mode through later resets.
    state.keepFrozen = true;
    BeginMatrixMode(state);
}

void TranslateTransform(TransformState& state, float x, float y, float z)
{
    // The simple fields are folded into the matrix first, so the step applies after them.
    BeginMatrixMode(state);
    MatrixTranslate(state.matrix, x, y, z);
}

void RotateTransform(TransformState& state, float degrees, float x, float y, float z)
{
    BeginMatrixMode(state);
    MatrixRotateAxisDegrees(state.matrix, degrees, x, y, z);
}

void ScaleTransform(TransformState& state, float sx, float sy)
{
    const float newScaleX = state.scaleX * sx;
    // The simple form holds only a scale at the origin without rotation: scaleX 1 with sx -1 gives
    // -1 and stays simple, while sx -2 gives -2 and switches to matrix mode.
    const bool simple = !state.frozen && !state.rotated && state.x == 0.0f && state.y == 0.0f &&
                        (newScaleX >= 0.0f || newScaleX == -1.0f) && sy >= 0.0f;
    if (simple)
    {
        state.scaleX = newScaleX;
        state.scaleY *= sy;
        state.dirty = true;
        state.scaled = true;
        return;
    }
    // In matrix mode the scale multiplies the whole matrix, translation included.
    BeginMatrixMode(state);
    MatrixScale(state.matrix, sx, sy, 1.0f);
}
