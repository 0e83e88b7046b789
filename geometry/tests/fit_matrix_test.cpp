// Cyclic point arrays and the fitting matrices: wrapped indices, rotation
// and removal past the end; band and bordered band against dense solutions,
// the pivot test and repeated factoring.
#include <gtest/gtest.h>

#include "geometry/base/cyclic_point_array.h"
#include "geometry/base/fit_matrix.h"
#include "geometry/base/param_list.h"

namespace {

// Point i is (i, 10 * i), so its x tells which element it was after wrapping, removal or rotation.
// Returning a copy also puts the copy constructor to use.
CCyclicPointArray Points(int n) {
    ErrorCode e;
    CCyclicPointArray a(n, &e);
    for (int i = 0; i < n; ++i) a[i] = CGeomPoint(i, 10 * i);
    return CCyclicPointArray(a, &e);
}

TEST(CyclicPointArray, WrappedAccessRemovalRotation) {
    CCyclicPointArray a = Points(5);
    EXPECT_EQ(a.growthStep, 4);
    EXPECT_EQ(a.AtWrapped(-1)->x, 4);
    EXPECT_EQ(a.AtWrapped(5)->x, 0);
    EXPECT_EQ(a.AtWrapped(12)->x, 2);
    // Wrapping adds or subtracts whole turns of 5, even several of them: -11 + 15 = 4, and 12 - 10
    // = 2 above.
    EXPECT_EQ(a.AtWrapped(-11)->x, 4);
    ASSERT_EQ(a.SetAtWrapped(-2, CGeomPoint(7, 7)), 0);
    EXPECT_EQ(a[3].x, 7);

    CCyclicPointArray r = Points(5);
    // Removing four points from index 3 passes the end and takes 3, 4, 0 and 1, which leaves only
    // point 2.
    ASSERT_EQ(r.RemoveAtWrapped(3, 4), 0);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r[0].x, 2);

    // Rotation by k brings element k to the front. A k of 6 on four points goes past the size and
    // acts like 2.
    for (int k : {0, 2, 4, 6}) {
        CCyclicPointArray p = Points(4);
        ASSERT_EQ(p.RotatePoints(k), 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i].x, (i + k) % 4) << k;
    }

    CCyclicPointArray odd = Points(5);
    odd.ReversePoints();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(odd[i].x, 4 - i);

    // An empty array is refused, never looped over.
    CCyclicPointArray empty;
    INT i = 3;
    EXPECT_EQ(empty.WrapPointIndex(&i), 0xFFFF);
    EXPECT_EQ(empty.AtWrapped(0), nullptr);
    EXPECT_EQ(empty.RotatePoints(1), 0xFFFF);
    EXPECT_EQ(empty.RemoveAtWrapped(0, 1), 0xFFFF);
}

// Fills the 3-by-3 tridiagonal system 4 on the diagonal, 1 beside it.
void FillTridiagonal(CMatrix& m, int n) {
    for (int i = 0; i < n; ++i) {
        *m.Element(i, i) = 4;
        // Indices wrap, so without this guard row 0 would write its left neighbour into the last
        // column and the matrix would no longer be tridiagonal.
        if (i > 0) *m.Element(i, i - 1) = 1;
        if (i + 1 < n) *m.Element(i, i + 1) = 1;
    }
}

TEST(FitMatrix, BandMatchesDense) {
    ErrorCode e;
    CDenseMatrix d(3, &e);
    CBandMatrix b(3, 1, &e);
    ASSERT_EQ(e, 0);
    FillTridiagonal(d, 3);
    FillTridiagonal(b, 3);
    EXPECT_EQ(*b.Element(0, 2), 0);
    *b.Element(0, 2) = 5;  // outside the band: nothing is kept
    // The 5 written outside the band must not show up when another outside element is read.
    EXPECT_EQ(*b.Element(2, 0), 0);
    EXPECT_EQ(d.Element(-1, 0), d.Element(2, 0));
    ASSERT_EQ(d.Factor(), 0);
    ASSERT_EQ(b.Factor(), 0);
    // Factoring works in place, so eliminating again would spoil the factors. The second call has
    // to notice that the work is done.
    ASSERT_EQ(b.Factor(), 0);  // a second time changes nothing
    CParamList x(3, &e), y(3, &e);
    const double rhs[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) x[i] = y[i] = rhs[i];
    // The solution replaces the right-hand side in the list, here 5/28, 2/7 and 19/28. The first
    // and last equations are checked directly below.
    ASSERT_EQ(d.SolveValues(&x), 0);
    ASSERT_EQ(b.SolveValues(&y), 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], y[i], 1e-15);
    EXPECT_NEAR(4 * x[0] + x[1], 1, 1e-14);
    EXPECT_NEAR(x[1] + 4 * x[2], 3, 1e-14);

    // A wider band and points, against the dense solution.
    CDenseMatrix d5(6, &e);
    // Two diagonals on each side of the main one. The elements are not symmetric, for example 1/3
    // at (0, 1) but 1/2 at (1, 0), so swapping rows and columns would show.
    CBandMatrix b5(6, 2, &e);
    for (int i = 0; i < 6; ++i)
        for (int j = i - 2; j <= i + 2; ++j)
            if (j >= 0 && j < 6) *d5.Element(i, j) = *b5.Element(i, j) = (i == j ? 6 : 1.0 / (1 + i + 2 * j));
    ASSERT_EQ(d5.Factor(), 0);
    ASSERT_EQ(b5.Factor(), 0);
    // The band solver works inside a longer array: its six points sit at indices 2 to 7 of 8.
    // Starting at 3 would leave room for only five, so that call is refused below.
    CPointArray pd(6, &e), pb(8, &e);
    for (int i = 0; i < 6; ++i) pd[i] = pb[i + 2] = CGeomPoint(i, -i * i);
    ASSERT_EQ(d5.SolvePoints(&pd), 0);
    ASSERT_EQ(b5.SolvePointsAt(&pb, 2), 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(pd[i].x, pb[i + 2].x, 1e-14);
        EXPECT_NEAR(pd[i].y, pb[i + 2].y, 1e-14);
    }
    EXPECT_EQ(b5.SolvePointsAt(&pb, 3), 0xFFFF);
}

TEST(FitMatrix, BorderedCyclicTridiagonalMatchesDense) {
    const int n = 6;
    ErrorCode e;
    CBandMatrix band(n - 1, 1, &e);
    // The border adds one row and column to the band of n - 1, giving n in all. It is built on the
    // band's address, so the band must outlive it.
    CBorderedBandMatrix cyc(&band, 1, &e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(cyc.Size(), n);
    CDenseMatrix dense(n, &e);
    for (int i = 0; i < n; ++i) {
        // In the first row the left value falls on column -1, which wraps to 5, and in the last
        // row the right value falls on column 6, which wraps to 0. The 0.01 * i term makes the two
        // sides differ, so a mix-up of the corners changes the solution.
        const double v[3] = {1.0 / 6 + 0.01 * i, 2.0 / 3, 1.0 / 6 - 0.01 * i};
        for (int j = 0; j < 3; ++j) {
            *cyc.Element(i, i - 1 + j) = v[j];
            *dense.Element(i, i - 1 + j) = v[j];
        }
    }
    ASSERT_EQ(cyc.Factor(), 0);
    ASSERT_EQ(dense.Factor(), 0);
    CPointArray a(n, &e), b(n, &e);
    for (int i = 0; i < n; ++i) a[i] = b[i] = CGeomPoint(i * i, 3 - i);
    ASSERT_EQ(cyc.SolvePoints(&a), 0);
    ASSERT_EQ(dense.SolvePoints(&b), 0);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-12);
        EXPECT_NEAR(a[i].y, b[i].y, 1e-12);
    }
}

TEST(FitMatrix, SmallPivotsFail) {
    ErrorCode e;
    CDenseMatrix d(2, &e);
    *d.Element(0, 0) = 1e-10;
    *d.Element(1, 1) = 1;
    // A pivot of 1e-10 is not zero but still counts as too small, and the matrix must not be
    // marked as factored.
    EXPECT_EQ(d.Factor(), 0xFFFF);
    EXPECT_EQ(d.factored, 0);
    CBandMatrix b(3, 1, &e);
    FillTridiagonal(b, 3);
    *b.Element(1, 0) = 0;  // skipped, never divided
    *b.Element(1, 1) = 1e-10;
    *b.Element(1, 2) = 0;
    // With 0 at (1, 0) elimination takes nothing from row 1, so its pivot is still 1e-10 when it
    // is tested.
    EXPECT_EQ(b.Factor(), 0xFFFF);
    CParamList shortList(1, &e);
    // The matrix was never factored and the list has one value for two unknowns, so solving is
    // refused.
    EXPECT_EQ(d.SolveValues(&shortList), 0xFFFF);
}

}  // namespace
