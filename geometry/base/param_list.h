// Growable lists of f64 (segment parameters, lengths, knots) with sorted
// insertion that merges nearby values. Several operations expect the list
// ascending; only SortedInsert keeps it so.
#pragma once

#include "core/base/errors.h"
#include "geometry/base/geom_object.h"

class CParamList : public CGeomArray {
public:
    CParamList() = default;
    // n unset values (none when n < 1); *status 2 when memory is short.
    CParamList(INT n, ErrorCode* status);
    CParamList(const CParamList& source, ErrorCode* status);
    CParamList(const CParamList&) = delete;
    CParamList& operator=(const CParamList&) = delete;
    ~CParamList() override;

    virtual void RemoveRange(INT index, INT n);

    ErrorCode Append(double v);
    ErrorCode InsertSpace(INT index, INT n);
    ErrorCode InsertAt(double v, INT index);
    // Inserts v unless an entry lies within the tolerance; *index names the
    // entry found or inserted.
    ErrorCode SortedInsert(double v, double tolerance, INT* index);
    // *index: the last entry e with e - tolerance <= v (-1 when none); 1
    // when that entry lies within the tolerance of v.
    int Find(double v, double tolerance, INT* index) const;
    // The entry at or below v within [lo, hi).
    INT FindInterval(double v, INT lo, INT hi) const;
    ErrorCode AppendRange(const CParamList& source, INT first, INT n);
    void RemoveAll();
    double Sum() const;

    double& operator[](INT i) { return values[i]; }
    double operator[](INT i) const { return values[i]; }

    double* values = nullptr;

private:
    ErrorCode Reserve(INT newCapacity, SHORT line);
};
