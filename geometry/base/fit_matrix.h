// Square matrices of curve fitting: dense, banded, and a band bordered by a
// few extra rows and columns (the cyclic band of a closed curve). Each is
// factored in place into L (unit diagonal) and U without pivoting, and
// solves for a right-hand side of numbers or of points (x and y together).
// Indices wrap around the size.
#pragma once

#include "core/base/errors.h"
#include "geometry/base/geom_object.h"
#include "geometry/base/geom_object_list.h"

class CParamList;
class CPointArray;
class CGeomPoint;

class CMatrix : public CGeomObject {
public:
    CMatrix() = default;
    CMatrix(const CMatrix&) = delete;
    CMatrix& operator=(const CMatrix&) = delete;
    ~CMatrix() override = default;

    virtual INT Size() const = 0;
    // Null when the matrix is empty.
    virtual double* Element(INT i, INT j) = 0;
    // 0xFFFF (reported) for a pivot of at most 1e-9; a factored matrix is
    // left alone.
    virtual ErrorCode Factor() = 0;
    // The right-hand side is replaced by the solution; 0xFFFF when it holds
    // fewer entries than the size.
    virtual ErrorCode SolveValues(CParamList* b) = 0;
    virtual ErrorCode SolvePoints(CPointArray* b) = 0;

    // *i reduced into 0..Size()-1; 0xFFFF (reported) for an empty matrix.
    ErrorCode WrapMatrixIndex(INT* i) const;

    INT factored = 0;
};

class CDenseMatrix : public CMatrix {
public:
    // An n-by-n zero matrix; *status 2 (the matrix empty) when memory is short.
    CDenseMatrix(INT n, ErrorCode* status);
    ~CDenseMatrix() override = default;

    INT Size() const override { return table.rows; }
    double* Element(INT i, INT j) override;
    ErrorCode Factor() override;
    ErrorCode SolveValues(CParamList* b) override;
    ErrorCode SolvePoints(CPointArray* b) override;

    template <class T>
    void Solve(T* b);

    CDoubleMatrix table;
};

class CBandMatrix : public CMatrix {
public:
    // Half band width k, reduced to n - 1 when larger; *status 2 (size 0)
    // when memory is short.
    CBandMatrix(INT n, INT k, ErrorCode* status);
    ~CBandMatrix() override;

    INT Size() const override { return n; }
    // Outside the band: a zero cell that reads 0.0 and keeps nothing written.
    double* Element(INT i, INT j) override;
    ErrorCode Factor() override;
    ErrorCode SolveValues(CParamList* b) override;
    ErrorCode SolvePoints(CPointArray* b) override;
    // SolvePoints on the n points from the offset on.
    ErrorCode SolvePointsAt(CPointArray* b, INT offset);

    // Row i's stored columns: from First(i) to Last(i).
    INT First(INT i) const { return i - k > 0 ? i - k : 0; }
    INT Last(INT i) const { return i + k < n - 1 ? i + k : n - 1; }
    // The stored element at (i, j), j within row i's columns.
    double& At(INT i, INT j) { return values[rowBase[i] + j]; }

    template <class T>
    void ForwardL(T* b);
    template <class T>
    void BackwardU(T* b);

    INT n = 0;
    INT* rowBase = nullptr;    // row i's columns start at values + rowBase[i] + First(i)
    double* values = nullptr;  // (2n - k)(k + 1) - n values
    INT k = 0;
    double zero = 0;
};

class CBorderedBandMatrix : public CMatrix {
public:
    // m rows and columns around the band matrix, which the caller keeps;
    // *status 2 when memory is short (the size then 0).
    CBorderedBandMatrix(CBandMatrix* band, INT m, ErrorCode* status);
    ~CBorderedBandMatrix() override;

    INT Size() const override { return size; }
    double* Element(INT i, INT j) override;
    ErrorCode Factor() override;
    ErrorCode SolveValues(CParamList* b) override;
    ErrorCode SolvePoints(CPointArray* b) override;

    template <class T>
    void Solve(T* b);

    CBandMatrix* a;
    CDoubleMatrix* bottom = nullptr;  // C: m rows of n values
    CDoubleMatrix* right = nullptr;   // B: row c holds column n + c
    CDenseMatrix* corner = nullptr;   // D: m by m
    INT m = 0;
    INT size = 0;
};
