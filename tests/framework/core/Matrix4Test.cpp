/*
 * Tests the Matrix4 helpers and TransformState. The matrix tests cover the snapping of near-unit
 * values, the order in which the builders compose a new step with the one already held, rotation
 * about an axis, the inverse, and bitwise equality. The TransformState tests check when a scale
 * can stay in the simple fields and when the state freezes into its matrix. They also check how
 * the matrix is rebuilt from the fields and how reset treats a frozen state. Each test builds its
 * own matrices.
 */
#include "framework/core/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Elements count up from start in storage order, so Filled(1) holds 1 to 16 and each row is an
// arithmetic progression. Such a matrix is singular and plainly differs from the identity.
Matrix4 Filled(float start)
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = start + float(i);
    return m;
}

// Compares element by element within a tolerance and names each failing index. It is used where
// rounding makes the bitwise MatrixEquals too strict.
void ExpectNear(const Matrix4& a, const Matrix4& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}
} // namespace

TEST(Matrix4Test, SnapUnitTable)
{
    struct Case
    {
        float in, out;
    };
    // The snapping tolerance lies between the 5e-6 offsets, which snap to 0, 1 or -1, and the 1e-5
    // offsets, which stay as given. Values far from any unit value, such as 0.5 and 2, pass
    // through.
    const Case cases[] = {
        {0.999995f, 1.0f},    {-0.000009f, 0.0f},     {-0.999995f, -1.0f},
        {0.5f, 0.5f},         {-0.99999f, -0.99999f}, // 1.0014e-5 away from -1: outside the tolerance
        {1.00001f, 1.00001f}, {-1.000005f, -1.0f},    {2.0f, 2.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(SnapUnit(c.in), c.out) << c.in;
    EXPECT_TRUE(std::signbit(SnapUnit(-0.0f))); // exact zero is returned as it is
}

TEST(Matrix4Test, BuildersApplyNewStepAfterTheHeldOne)
{
    Matrix4 m;
    MatrixIdentity(m);
    MatrixTranslate(m, 10, 0, 0);
    MatrixScale(m, 2, 2, 1); // scale after translate
    const float p[3] = {1, 0, 0};
    float out[3];
    TransformPoint(out, p, m);
    // Traced: (1,0,0) is moved to 11 and then scaled to 22. Applying the scale after the held
    // translation also doubles the stored translation from 10 to 20.
    EXPECT_EQ(out[0], 22.0f);
    EXPECT_EQ(m.m[3], 20.0f); // translation column

    // Rotation by pi/2 snaps to exact values: (1, 0, 0) goes to (0, -1, 0).
    MatrixIdentity(m);
    // This is the float nearest pi/2. Its cosine is not exactly zero, so exact outputs are
    // possible only because of the snapping.
    MatrixRotate(m, 1.5707963705062866f);
    TransformPoint(out, p, m);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(out[2], 0.0f);

    const float v[4] = {1, 2, 3, 1};
    float w[4];
    Matrix4 t;
    // t is default-constructed and is the identity, as the later comparisons with Matrix4() show.
    // With w = 1 the translation is added: (1+5, 2+6, 3+7, 1).
    MatrixTranslate(t, 5, 6, 7);
    TransformVector4(w, t, v);
    EXPECT_EQ(w[0], 6.0f);
    EXPECT_EQ(w[1], 8.0f);
    EXPECT_EQ(w[2], 10.0f);
    EXPECT_EQ(w[3], 1.0f);
}

TEST(Matrix4Test, AxisRotationAgreesWithZRotationAndNormalises)
{
    // For each angle, including pi, a rotation about the z axis must equal MatrixRotate bit for
    // bit. The axis (0,0,2) must give the same result as (0,0,1), so the axis length does not
    // scale the result.
    for (float angle : {0.3f, 1.0f, -2.5f, 3.1415927f})
    {
        Matrix4 z, unit, twice;
        MatrixRotate(z, angle);
        MatrixRotateAxis(unit, angle, 0, 0, 1);
        MatrixRotateAxis(twice, angle, 0, 0, 2);
        EXPECT_TRUE(MatrixEquals(z, unit)) << angle;
        EXPECT_TRUE(MatrixEquals(unit, twice)) << angle;
    }
    Matrix4 deg, rad;
    // 90 degrees must give exactly the same bits as the float pi/2 in radians.
    MatrixRotateAxisDegrees(deg, 90.0f, 1, 0, 0);
    MatrixRotateAxis(rad, 3.1415927410125732f / 2.0f, 1, 0, 0);
    EXPECT_TRUE(MatrixEquals(deg, rad));

    // A zero-length axis leaves the matrix as it was (no division by zero).
    Matrix4 m = Filled(1.0f);
    const Matrix4 before = m;
    MatrixRotateAxis(m, 1.0f, 0, 0, 0);
    EXPECT_TRUE(MatrixEquals(m, before));
}

TEST(Matrix4Test, InverseAndEquality)
{
    Matrix4 zero;
    for (float& f : zero.m)
        f = 0.0f;
    Matrix4 out = Filled(7.0f);
    const Matrix4 before = out;
    // The source comes first and the destination second. out is prefilled with Filled(7) so that
    // any write to it on a singular input is detected.
    MatrixInverse(zero, out);
    EXPECT_TRUE(MatrixEquals(out, before)); // singular: untouched
    MatrixInverse(Filled(1.0f), out);       // rows in arithmetic progression: singular too
    EXPECT_TRUE(MatrixEquals(out, before));

    // The matrix mixes a translation, a rotation about a non-unit axis and a non-uniform scale. m
    // times its inverse is compared only within 1e-5 of the identity because of rounding.
    Matrix4 m;
    MatrixTranslate(m, 3, -4, 5);
    MatrixRotateAxis(m, 0.7f, 1, 2, 3);
    MatrixScale(m, 2, 0.5f, 4);
    Matrix4 inverse, product;
    MatrixInverse(m, inverse);
    MatrixMultiply(product, m, inverse);
    ExpectNear(product, Matrix4(), 1e-5f);
    // Passing the same matrix as source and destination must give the same bits as the inverse
    // computed into a separate matrix.
    MatrixInverse(m, m); // in place
    EXPECT_TRUE(MatrixEquals(m, inverse));

    // MatrixEquals compares bit patterns. 0 and -0 differ, while two copies of the same NaN
    // compare equal.
    Matrix4 a, b;
    a.m[1] = 0.0f;
    b.m[1] = -0.0f;
    EXPECT_FALSE(MatrixEquals(a, b));
    EXPECT_TRUE(MatrixNotEquals(a, b));
    a.m[2] = b.m[2] = std::nanf("");
    b.m[1] = 0.0f;
    EXPECT_TRUE(MatrixEquals(a, b));
}

TEST(TransformStateTest, ScaleStaysSimpleOnlyWhenTheFieldsCanSayIt)
{
    struct Case
    {
        float sx, sy;
        bool frozen;
    };
    // Each row is sx, sy and the expected frozen flag. (-1,1), (2,3) and (0,0) stay in the scale
    // fields, while (-2,1) and (2,-1) freeze the state. In every case the matrix diagonal carries
    // the scale.
    const Case cases[] = {{-1, 1, false}, {2, 3, false}, {0, 0, false}, {-2, 1, true}, {2, -1, true}};
    for (const Case& c : cases)
    {
        TransformState state;
        ScaleTransform(state, c.sx, c.sy);
        EXPECT_EQ(state.frozen, c.frozen) << c.sx << "," << c.sy;
        const Matrix4& m = GetTransformMatrix(state);
        EXPECT_EQ(m(0, 0), c.sx);
        EXPECT_EQ(m(1, 1), c.sy);
        if (!c.frozen)
        {
            EXPECT_EQ(state.scaleX, c.sx);
            EXPECT_TRUE(state.scaled);
        }
    }
    // Scale after a translation needs the matrix.
    TransformState moved;
    moved.x = 5;
    ScaleTransform(moved, 2, 2);
    EXPECT_TRUE(moved.frozen);
    // The translation 5 is doubled to 10, which shows the scale applied after the move. Only the
    // matrix can hold that, so the state is frozen.
    EXPECT_EQ(moved.matrix(0, 3), 10.0f);
}

TEST(TransformStateTest, RebuildOrderAndMatrixMode)
{
    TransformState state;
    state.x = 10;
    state.y = 20;
    state.originX = 1;
    state.originY = 2;
    state.scaled = true;
    state.scaleX = 3;
    state.scaleY = 4;
    state.rotated = true; // ignored while scaled
    state.angle = 1.0f;
    // The translation becomes x+originX and y+originY, that is 10+1=11 and 20+2=22. It is not
    // multiplied by the scale of 3 or 4. m(0,1) being 0 shows that no rotation was built in.
    const Matrix4& m = GetTransformMatrix(state);
    EXPECT_EQ(m(0, 0), 3.0f);
    EXPECT_EQ(m(0, 1), 0.0f);
    EXPECT_EQ(m(0, 3), 11.0f);
    EXPECT_EQ(m(1, 3), 22.0f);

    TransformState rotated;
    rotated.x = 1;
    rotated.rotated = true;
    rotated.angle = 1.5707963705062866f;
    // This is the same turn MatrixRotate gives pi/2, where (1,0,0) goes to (0,-1,0). A translation
    // of x = 1 therefore lands at y = -1.
    GetTransformMatrix(rotated);
    EXPECT_EQ(rotated.matrix(1, 3), -1.0f); // the rotation turns the translation too

    TransformState frozen;
    frozen.x = 9;
    // FreezeTransform copies the fields into the matrix: 9 is held there, and TranslateTransform
    // then adds to it, giving 10. Resetting a state frozen this way keeps it frozen, with an
    // identity matrix.
    FreezeTransform(frozen);
    EXPECT_EQ(frozen.matrix(0, 3), 9.0f);
    TranslateTransform(frozen, 1, 0, 0);
    EXPECT_EQ(frozen.matrix(0, 3), 10.0f);
    ResetTransform(frozen);
    EXPECT_TRUE(frozen.frozen);
    EXPECT_TRUE(MatrixEquals(frozen.matrix, Matrix4()));

    // Here the freeze comes from RotateTransform, and ResetTransform clears the frozen flag. This
    // differs from the FreezeTransform case above.
    TransformState plain;
    RotateTransform(plain, 90, 0, 0, 1);
    EXPECT_TRUE(plain.frozen);
    ResetTransform(plain);
    EXPECT_FALSE(plain.frozen);
}
