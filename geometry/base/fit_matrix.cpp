/*
 * Solves the linear systems of curve fitting by LU factorisation in place, for dense, banded and
 * bordered band matrices. The caller fills the cells through Element, calls Factor once, and may
 * then solve for several right-hand sides, each overwritten by its solution. The solvers read the
 * cells as L and U, so Factor must have succeeded before them. The bordered form builds on the
 * other two: it factors the band, reduces the border with it, and leaves a small dense system for
 * the corner.
 */
#include "geometry/base/fit_matrix.h"

#include <cmath>
#include <cstring>

#include "geometry/base/geom_point.h"
#include "geometry/base/param_list.h"
#include "geometry/base/point_array.h"

namespace {

constexpr SHORT kLine = 29500;
constexpr double kPivotTolerance = 1e-9;

INT Wrap(INT i, INT n) {
    // The remainder takes the sign of i: with n = 5, -1 gives -1 and becomes 4.
    INT r = i % n;
    return r < 0 ? r + n : r;
}

}  // namespace

ErrorCode CMatrix::WrapMatrixIndex(INT* i) const {
    INT n = Size();
    if (n <= 0) return ReportError(kErrGeomUnsupported, nullptr, kLine + 1);
    *i = Wrap(*i, n);
    return 0;
}

// --- dense -------------------------------------------------------------------------

CDenseMatrix::CDenseMatrix(INT n, ErrorCode* status) : table(n, n, status) {}

double* CDenseMatrix::Element(INT i, INT j) {
    if (WrapMatrixIndex(&i) || WrapMatrixIndex(&j)) return nullptr;
    return &table.rowTable[i][j];
}

// Eliminates row by row, leaving the factors of L below the diagonal and U on and above it. {2,
// 1}, {4, 5} becomes {2, 1}, {2, 3}: the factor is 4 / 2 = 2, and 5 - 2 * 1 = 3. A failure part
// way leaves earlier rows already changed, so the matrix has to be filled again before another
// attempt.
ErrorCode CDenseMatrix::Factor() {
    if (factored) return 0;
    const INT n = table.rows;
    if (n <= 0 || std::fabs(table[0][0]) <= kPivotTolerance) return ReportError(kErrGeomUnsupported, nullptr, kLine + 2);
    for (INT r = 1; r < n; ++r) {
        double* row = table[r];
        for (INT c = 0; c < r; ++c) {
            if (row[c] == 0) continue;
            const double* pivotRow = table[c];
            row[c] /= pivotRow[c];
            for (INT m = c + 1; m < n; ++m)
                if (pivotRow[m] != 0) row[m] -= row[c] * pivotRow[m];
        }
        if (std::fabs(row[r]) <= kPivotTolerance) return ReportError(kErrGeomUnsupported, nullptr, kLine + 3);
    }
    factored = 1;
    return 0;
}

template <class T>
void CDenseMatrix::Solve(T* b) {
    const INT n = table.rows;
    // Forward through L, whose diagonal of ones is not stored, then backward through U. With the
    // factors {2, 1}, {2, 3} and b = (4, 14), the first pass gives (4, 6) and the second (1, 2).
    for (INT r = 0; r < n; ++r)
        for (INT c = 0; c < r; ++c) b[r] -= b[c] * table[r][c];
    for (INT r = n - 1; r >= 0; --r) {
        for (INT c = r + 1; c < n; ++c) b[r] -= b[c] * table[r][c];
        b[r] /= table[r][r];
    }
}

ErrorCode CDenseMatrix::SolveValues(CParamList* b) {
    if (b->count < table.rows) return ReportError(kErrGeomUnsupported, nullptr, kLine + 4);
    Solve(b->values);
    return 0;
}

ErrorCode CDenseMatrix::SolvePoints(CPointArray* b) {
    if (b->count < table.rows) return ReportError(kErrGeomUnsupported, nullptr, kLine + 5);
    Solve(b->points);
    return 0;
}

// --- band --------------------------------------------------------------------------

CBandMatrix::CBandMatrix(INT size, INT halfWidth, ErrorCode* status) {
    *status = 0;
    if (size <= 0) return;
    if (halfWidth > size - 1) halfWidth = size - 1;
    if (halfWidth < 0) halfWidth = 0;
    // Counts the cells inside the band with the clipped corners left out. For size 5 and half
    // width 1 that is 9 * 2 - 5 = 13, the sum of rows of 2, 3, 3, 3 and 2.
    size_t cells = static_cast<size_t>(2 * size - halfWidth) * (halfWidth + 1) - size;
    rowBase = static_cast<INT*>(MemNew(sizeof(INT) * static_cast<size_t>(size)));
    values = static_cast<double*>(MemNew(sizeof(double) * cells));
    if (!rowBase || !values) {
        MemDelete(rowBase);
        MemDelete(values);
        rowBase = nullptr;
        values = nullptr;
        *status = kErrOutOfMemory;
        return;
    }
    std::memset(values, 0, sizeof(double) * cells);
    // First and Last read n and k, so both must be set before the row offsets are computed. Until
    // here n is 0, which marks the matrix as empty.
    n = size;
    k = halfWidth;
    INT offset = 0;
    for (INT r = 0; r < n; ++r) {
        // Subtracting First(r) lets At add the true column number. For size 5 and half width 1,
        // row 2 starts at offset 5 with column 1, so its base is 4.
        rowBase[r] = offset - First(r);
        offset += Last(r) - First(r) + 1;
    }
}

CBandMatrix::~CBandMatrix() {
    MemDelete(rowBase);
    MemDelete(values);
}

double* CBandMatrix::Element(INT i, INT j) {
    if (WrapMatrixIndex(&i) || WrapMatrixIndex(&j)) return nullptr;
    if (j - k <= i && i <= j + k) return &At(i, j);
    zero = 0;  // whatever was written here last is no element
    return &zero;
}

ErrorCode CBandMatrix::Factor() {
    if (factored) return 0;
    if (n <= 0 || std::fabs(At(0, 0)) <= kPivotTolerance) return ReportError(kErrGeomUnsupported, nullptr, kLine + 6);
    for (INT r = 1; r < n; ++r) {
        for (INT c = First(r); c < r; ++c) {
            double& f = At(r, c);
            if (f == 0) continue;
            f /= At(c, c);
            // Row c ends at Last(c), which is not beyond Last(r), so the elimination creates no
            // values outside the stored band. Row exchanges would break this.
            for (INT m = c + 1; m <= Last(c); ++m) {
                double u = At(c, m);
                if (u != 0) At(r, m) -= f * u;
            }
        }
        if (std::fabs(At(r, r)) <= kPivotTolerance) return ReportError(kErrGeomUnsupported, nullptr, kLine + 7);
    }
    factored = 1;
    return 0;
}

// Kept apart from BackwardU because the bordered matrix needs the forward pass alone.
template <class T>
void CBandMatrix::ForwardL(T* b) {
    for (INT r = 0; r < n; ++r)
        for (INT c = First(r); c < r; ++c) b[r] -= b[c] * At(r, c);
}

template <class T>
void CBandMatrix::BackwardU(T* b) {
    for (INT r = n - 1; r >= 0; --r) {
        for (INT c = r + 1; c <= Last(r); ++c) b[r] -= b[c] * At(r, c);
        b[r] /= At(r, r);
    }
}

ErrorCode CBandMatrix::SolveValues(CParamList* b) {
    if (b->count < n) return ReportError(kErrGeomUnsupported, nullptr, kLine + 8);
    ForwardL(b->values);
    BackwardU(b->values);
    return 0;
}

ErrorCode CBandMatrix::SolvePoints(CPointArray* b) { return SolvePointsAt(b, 0); }

ErrorCode CBandMatrix::SolvePointsAt(CPointArray* b, INT offset) {
    if (offset < 0 || b->count - offset < n) return ReportError(kErrGeomUnsupported, nullptr, kLine + 9);
    ForwardL(b->points + offset);
    BackwardU(b->points + offset);
    return 0;
}

// --- bordered band -----------------------------------------------------------------

CBorderedBandMatrix::CBorderedBandMatrix(CBandMatrix* band, INT borders, ErrorCode* status) : a(band), m(borders) {
    *status = 0;
    // The band must already have its final size, since the border is dimensioned from it here.
    const INT n = band->n;
    ErrorCode e1 = 0, e2 = 0, e3 = 0;
    bottom = new CDoubleMatrix(m, n, &e1);
    right = new CDoubleMatrix(m, n, &e2);
    corner = new CDenseMatrix(m, &e3);
    if (!bottom || !right || !corner || e1 || e2 || e3) {
        *status = kErrOutOfMemory;
        return;
    }
    // Set last, so that a failed construction keeps size 0 and Factor refuses it.
    size = n + m;
}

CBorderedBandMatrix::~CBorderedBandMatrix() {
    delete bottom;
    delete right;
    delete corner;
}

double* CBorderedBandMatrix::Element(INT i, INT j) {
    if (WrapMatrixIndex(&i) || WrapMatrixIndex(&j)) return nullptr;
    const INT n = a->n;
    if (i < n && j < n) return a->Element(i, j);
    // The right border is stored by columns: element (i, n + c) is in row c at position i.
    if (i < n) return &(*right)[j - n][i];
    if (j < n) return &(*bottom)[i - n][j];
    return corner->Element(i - n, j - n);
}

ErrorCode CBorderedBandMatrix::Factor() {
    if (factored) return 0;
    if (size <= 0) return ReportError(kErrGeomUnsupported, nullptr, kLine + 10);
    ErrorCode e = a->Factor();
    if (e) return ReportError(e, nullptr, kLine + 11);
    const INT n = a->n;
    // Replaces B by L^-1 B. Each column of B lies contiguous in memory, so ForwardL can treat it
    // as a right-hand side.
    for (INT c = 0; c < m; ++c) a->ForwardL((*right)[c]);
    // Each row of C times U^-1: y U = c, solved from the left.
    for (INT c = 0; c < m; ++c) {
        double* y = (*bottom)[c];
        for (INT j = 0; j < n; ++j) {
            // Column j of U begins at row First(j), because the band is equally wide on both sides
            // of the diagonal.
            for (INT i = a->First(j); i < j; ++i) y[j] -= y[i] * a->At(i, j);
            y[j] /= a->At(j, j);
        }
    }
    // The corner becomes D minus the product of the reduced borders, which is what remains for the
    // last m unknowns. Both borders must be reduced before this.
    for (INT r = 0; r < m; ++r)
        for (INT c = 0; c < m; ++c) {
            double s = 0;
            for (INT i = 0; i < n; ++i) s += (*bottom)[r][i] * (*right)[c][i];
            corner->table[r][c] -= s;
        }
    if ((e = corner->Factor()) != 0) return ReportError(e, nullptr, kLine + 12);
    factored = 1;
    return 0;
}

template <class T>
void CBorderedBandMatrix::Solve(T* b) {
    const INT n = a->n;
    T* b2 = b + n;
    a->ForwardL(b);
    // Takes the band unknowns out of the last m equations. The corner solve then yields those m
    // unknowns, which the backward pass needs for its border terms.
    for (INT r = 0; r < m; ++r)
        for (INT i = 0; i < n; ++i) b2[r] -= b[i] * (*bottom)[r][i];
    corner->Solve(b2);
    for (INT i = n - 1; i >= 0; --i) {
        for (INT j = i + 1; j <= a->Last(i); ++j) b[i] -= b[j] * a->At(i, j);
        for (INT c = 0; c < m; ++c) b[i] -= b2[c] * (*right)[c][i];
        b[i] /= a->At(i, i);
    }
}

ErrorCode CBorderedBandMatrix::SolveValues(CParamList* b) {
    if (b->count < size) return ReportError(kErrGeomUnsupported, nullptr, kLine + 13);
    Solve(b->values);
    return 0;
}

ErrorCode CBorderedBandMatrix::SolvePoints(CPointArray* b) {
    if (b->count < size) return ReportError(kErrGeomUnsupported, nullptr, kLine + 14);
    Solve(b->points);
    return 0;
}
