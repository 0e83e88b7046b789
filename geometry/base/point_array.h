// Growable arrays of points on the library heap, and their byte form: u32
// count, then count points of 16 bytes (capacity and growth step are not
// written). Indexes are not checked: callers keep them in range.
#pragma once

#include <cstddef>

#include "geometry/base/geom_object.h"
#include "geometry/base/geom_point.h"

class CPointArray : public CGeomArray {
public:
    CPointArray() = default;
    // n points, coordinates unset; *error 2 when the buffer cannot be had.
    CPointArray(INT n, ErrorCode* error);
    // A copy of the source's points (the growth step is the default).
    CPointArray(const CPointArray& source, ErrorCode* error);
    // Reads the byte form from at most `available` bytes at *cursor. A count
    // that does not fit in them fails with 0xFFFF and nothing is read past
    // the count's four bytes; on success the cursor moves past the points.
    CPointArray(const BYTE** cursor, size_t available, ErrorCode* error);
    CPointArray(const CPointArray&) = delete;
    CPointArray& operator=(const CPointArray&) = delete;
    ~CPointArray() override;

    ErrorCode Add(const CGeomPoint& p);
    // Opens a gap of n unset points at index.
    ErrorCode InsertSpace(INT index, INT n);
    ErrorCode InsertAt(const CGeomPoint& p, INT index);
    ErrorCode Append(const CPointArray& source, INT first, INT n);
    void RemoveAt(INT index, INT n);
    void RemoveAll();

    ErrorCode Write(BYTE** cursor) const;
    DWORD StreamSize() const { return 4 + 16 * static_cast<DWORD>(count); }

    CGeomPoint& operator[](INT i) { return points[i]; }
    const CGeomPoint& operator[](INT i) const { return points[i]; }
    CGeomPoint* ElementAt(INT i) { return &points[i]; }

    CGeomPoint* points = nullptr;  // capacity points, null only when capacity is 0
};
