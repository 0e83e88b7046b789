/*
 * Edits a point array through indices that are first reduced into 0..count-1, then hands the real
 * work to the plain array operations. An empty array makes the wrapping edits fail, while
 * reversing it does nothing.
 */
#include "geometry/base/cyclic_point_array.h"

#include <utility>

namespace {
constexpr SHORT kLine = 29400;
}  // namespace

ErrorCode CCyclicPointArray::WrapPointIndex(INT* i) const {
    if (count <= 0) return ReportError(kErrGeomUnsupported, nullptr, kLine + 1);
    *i = Wrapped(*i);
    return 0;
}

ErrorCode CCyclicPointArray::SetAtWrapped(INT i, const CGeomPoint& p) {
    ErrorCode e = WrapPointIndex(&i);
    if (e) return e;
    points[i].x = p.x;
    points[i].y = p.y;
    return 0;
}

ErrorCode CCyclicPointArray::InsertSpaceWrapped(INT i, INT n) {
    ErrorCode e = WrapPointIndex(&i);
    if (e) return e;
    // An index equal to count wraps to 0, so the space opens before the first point.
    return InsertSpace(i, n);
}

ErrorCode CCyclicPointArray::RemoveAtWrapped(INT i, INT n) {
    ErrorCode e = WrapPointIndex(&i);
    if (e) return e;
    if (n <= 0) return 0;
    if (n > count) n = count;
    INT k = i + n - count;
    if (k > 0) {
        // The tail goes first, while i still fits. With 5 points, i = 3 and n = 4, k is 2: points
        // 3 and 4 go, then 0 and 1.
        RemoveAt(i, n - k);
        RemoveAt(0, k);
    } else {
        RemoveAt(i, n);
    }
    return 0;
}

ErrorCode CCyclicPointArray::RotatePoints(INT k) {
    ErrorCode e = WrapPointIndex(&k);
    if (e) return e;
    for (INT j = 0; j < k; ++j) {
        // The copy is taken before Add may grow (and release) the buffer.
        CGeomPoint first = points[0];
        if ((e = Add(first)) != 0) return ReportError(e, nullptr, kLine + 2);
        RemoveAt(0, 1);
    }
    return 0;
}

ErrorCode CCyclicPointArray::ReversePoints() {
    for (INT a = 0, b = count - 1; a < b; ++a, --b) std::swap(points[a], points[b]);
    return 0;
}
