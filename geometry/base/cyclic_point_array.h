// Point arrays whose indices wrap: the point before the first is the last.
// The control points of curves, closed ones in particular.
#pragma once

#include "geometry/base/point_array.h"

class CCyclicPointArray : public CPointArray {
public:
    CCyclicPointArray() { growthStep = 4; }
    CCyclicPointArray(const CCyclicPointArray& source, ErrorCode* status) : CPointArray(source, status) {
        growthStep = 4;
    }
    CCyclicPointArray(const BYTE** cursor, size_t available, ErrorCode* status)
        : CPointArray(cursor, available, status) {
        growthStep = 4;
    }
    CCyclicPointArray(INT n, ErrorCode* status) : CPointArray(n, status) { growthStep = 4; }
    ~CCyclicPointArray() override = default;

    // *i reduced into 0..count-1; 0xFFFF (reported) for an empty array.
    ErrorCode WrapPointIndex(INT* i) const;
    // i mod count for a non-empty array (callers know it holds points).
    INT Wrapped(INT i) const {
        INT r = i % count;
        return r < 0 ? r + count : r;
    }
    // Null for an empty array.
    CGeomPoint* AtWrapped(INT i) { return count > 0 ? &points[Wrapped(i)] : nullptr; }
    const CGeomPoint* AtWrapped(INT i) const { return count > 0 ? &points[Wrapped(i)] : nullptr; }
    ErrorCode SetAtWrapped(INT i, const CGeomPoint& p);
    ErrorCode InsertSpaceWrapped(INT i, INT n);
    // Removes n points from i on, continuing at the start past the end.
    ErrorCode RemoveAtWrapped(INT i, INT n);
    // The point at k becomes the first, by moving first points to the end.
    ErrorCode RotatePoints(INT k);
    ErrorCode ReversePoints();
};
