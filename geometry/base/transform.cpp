/*
 * Builds affine maps from a shape's transform row, a frame or a pair of axis scales, and applies
 * them to point arrays. The setters fill the matrix and offset that Map reads, so one of them has
 * to run before a default-constructed map is used.
 */
#include "geometry/base/transform.h"

#include <cmath>

#include "geometry/base/point_array.h"
#include "geometry/base/render_context.h"

namespace {
constexpr SHORT kLine = 28500;
}  // namespace

CTransform::CTransform(const TransformRow& row) {
    double angle = row.Angle.value;
    if (std::fabs(angle) <= kAngleThreshold) {
        a = d = 1;
        b = c = 0;
    } else {
        // This is the rotation by minus the angle, since the map leads from the parent into the
        // shape; the flips below then negate whole rows, that is local x or y.
        double cs = std::cos(angle), sn = std::sin(angle);
        a = cs;
        b = sn;
        c = -sn;
        d = cs;
    }
    if (row.FlipX) {
        a = -a;
        b = -b;
    }
    if (row.FlipY) {
        c = -c;
        d = -d;
    }
    // The offset is solved last, from the finished matrix. Unrotated, with pin (3, 2) and local
    // pin (1, 1), it is (-2, -1).
    double px = row.PinX.value, py = row.PinY.value;
    offset = CGeomPoint(row.LocPinX.value - (a * px + b * py), row.LocPinY.value - (c * px + d * py));
}

void CTransform::Set(double pa, double pb, double pc, double pd, const CGeomPoint& o) {
    a = pa;
    b = pb;
    c = pc;
    d = pd;
    offset = o;
}

ErrorCode CTransform::MapPoints(const CPointArray& source, CPointArray* destination) const {
    if (destination->count < source.count) return ReportError(kErrGeomArgument, nullptr, kLine + 1);
    for (INT i = 0; i < source.count; ++i) Map(source[i], &(*destination)[i]);
    return 0;
}

ErrorCode CTransform::MapPointsInPlace(CPointArray* points) const {
    // Input and output are the same point, which works because Map holds the new x back until y is
    // computed.
    for (INT i = 0; i < points->count; ++i) Map((*points)[i], &(*points)[i]);
    return 0;
}

ErrorCode CTransform::SetFrame(const CGeomPoint& o, const CGeomPoint& u) {
    // x' is the dot product of u with p - o and y' their cross product, so lengths grow by the
    // length of u.
    Set(u.x, u.y, -u.y, u.x, CGeomPoint(-(o.Dot(u)), o.x * u.y - o.y * u.x));
    return 0;
}

ErrorCode CTransform::SetAxisScale(double sx, double sy, double y0) {
    if (std::fabs(sx) <= 1e-6) return ReportError(kErrGeomScale, nullptr, kLine + 2);
    a = 1 / sx;
    b = c = 0;
    offset.x = 0;
    if (std::fabs(sy) <= 1e-6) {
        d = 0;
        offset.y = 0;
    } else {
        d = 1 / sy;
        offset.y = -y0 / sy;
    }
    return 0;
}
