/*
 * Supplies the arithmetic of points taken as vectors: lengths, turns, angles, range widening and
 * the 16-byte form. The methods that need a direction compare its size with kEps first and report
 * kErrZeroDirection, leaving their result untouched. Write and Read mirror each other and advance
 * the caller's cursor, so points can be chained through one stream.
 */
#include "geometry/base/geom_point.h"

#include <cmath>
#include <cstring>

#include "formula/values/float_state.h"
#include "platform/kernel/crt.h"

namespace {
constexpr SHORT kLine = 28000;
constexpr double kEps = 1e-9;
}  // namespace

int CGeomPoint::IsEqual(const CGeomPoint& o) const { return std::fabs(x - o.x) < kEps && std::fabs(y - o.y) < kEps; }

double CGeomPoint::Length() const { return std::hypot(x, y); }

double Distance(const CGeomPoint& a, const CGeomPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

void CGeomPoint::TurnLeft() {
    // The old x must be kept, since the next line overwrites it before y is set.
    double t = x;
    x = -y;
    y = t;
}

void CGeomPoint::TurnRandomly() {
    // For r from 0 to 32767, t lies in [-0.5, 0.5], so the root's argument is at least 0.75. With
    // t as cosine and s as sine the length is kept.
    double t = CrtRand() / 32767.0 - 0.5;
    double s = std::sqrt(1 - t * t);
    double nx = x * t + y * s;
    double ny = y * t - x * s;
    x = nx;
    y = ny;
}

ErrorCode CGeomPoint::Normalize() {
    double len = Length();
    if (len <= kEps) return ReportError(kErrZeroDirection, nullptr, kLine + 1);
    x /= len;
    y /= len;
    return 0;
}

ErrorCode CGeomPoint::AngleTo(const CGeomPoint& o, double* angle) const {
    double c = Cross(*this, o), d = Dot(o);
    // Both must be tiny: perpendicular vectors have d = 0 and opposite ones c = 0, yet each pair
    // has a definite angle.
    if (std::fabs(d) <= kEps && std::fabs(c) <= kEps) return ReportError(kErrZeroDirection, nullptr, kLine + 2);
    *angle = std::atan2(c, d);
    ResetFloatState();
    return 0;
}

ErrorCode CGeomPoint::CosineTo(const CGeomPoint& o, double* cosine) const {
    double l = Length() * o.Length();
    if (std::fabs(l) <= kEps) return ReportError(kErrZeroDirection, nullptr, kLine + 3);
    *cosine = Dot(o) / l;
    return 0;
}

int CGeomPoint::IsNearLine(const CGeomPoint& b, const CGeomPoint& c, double tol) const {
    CGeomPoint d = *this - b, e = c - b;
    double len = e.Length();
    if (len <= tol) return 1;
    // The cross product is len times the distance from the line, so no division is needed. With e
    // = (10, 0), d = (3, 0.15) and tol = 0.1, 1.5 <= 2 gives 1.
    return std::fabs(Cross(e, d)) <= 2 * tol * len;
}

double CGeomPoint::Coordinate(int axis) const { return axis == 0 ? x : axis == 1 ? y : 0.0; }

ErrorCode CGeomPoint::ExtendXRange(double* min, double* max) const {
    if (x < *min) *min = x;
    if (x > *max) *max = x;
    return 0;
}

ErrorCode CGeomPoint::ExtendYRange(double* min, double* max) const {
    if (y < *min) *min = y;
    if (y > *max) *max = y;
    return 0;
}

ErrorCode CGeomPoint::ExtendRange(int axis, double* min, double* max) const {
    if (axis == 0) return ExtendXRange(min, max);
    if (axis == 1) return ExtendYRange(min, max);
    return ReportError(kErrGeomUnsupported, nullptr, kLine + 4);
}

ErrorCode CGeomPoint::Write(BYTE** cursor) const {
    std::memcpy(*cursor, &x, 8);
    std::memcpy(*cursor + 8, &y, 8);
    *cursor += 16;
    return 0;
}

ErrorCode CGeomPoint::Read(const BYTE** cursor) {
    std::memcpy(&x, *cursor, 8);
    std::memcpy(&y, *cursor + 8, 8);
    *cursor += 16;
    return 0;
}
