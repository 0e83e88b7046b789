/*
 * Does the plane geometry behind arc segments: matrix helpers, the circle through three points,
 * the bow of an arc, the moves of control points and eccentricity handles, and the drawing of an
 * arc as short chords. The functions share no state, and results go out by return value or
 * pointer. CircleThroughThreePoints is the base of both the bow and the drawing code. Matrices are
 * stored row by row, with a shift, where there is one, in the last two places. Angles are in
 * radians, and a positive turn is counter-clockwise with y pointing up.
 */
#include "geometry/segments/arc_math.h"

#include <cmath>

#include "geometry/base/render_context.h"
#include "geometry/segments/segment.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSweepTolerance = 1e-6;
// Margin in radians that keeps directions at the very ends of a sweep out of it.
constexpr double kSweepEnd = kPi * 1e-6;

CGeomPoint Midpoint(const CGeomPoint& a, const CGeomPoint& b) { return CGeomPoint((a.x + b.x) / 2, (a.y + b.y) / 2); }

// The angle from u to v in [0, 2 pi); *degenerate when both products lie
// within the tolerance.
double SweepAngle(const CGeomPoint& u, const CGeomPoint& v, double tol, int* degenerate) {
    const double cross = Cross(u, v), dot = u.Dot(v);
    *degenerate = std::fabs(dot) <= tol && std::fabs(cross) <= tol;
    double a = std::atan2(cross, dot);
    // atan2 gives (-pi, pi]; a quarter turn clockwise, -pi/2, becomes 3 pi/2.
    if (a < 0) a += 2 * kPi;
    return a;
}

}  // namespace

CGeomPoint ApplyAffine(const double m[6], double x, double y) {
    return CGeomPoint(m[0] * x + m[1] * y + m[4], m[2] * x + m[3] * y + m[5]);
}

CGeomPoint ApplyLinear2x2(const double m[4], double x, double y) { return TransformByMatrix2(m, CGeomPoint(x, y)); }

// Swaps and negates entries without dividing by the determinant, so it is the inverse only for a
// determinant of 1, which EllipseMatrix gives.
CGeomPoint ApplyInverseUnitMatrix(const double m[4], double x, double y) {
    return CGeomPoint(m[3] * x - m[1] * y, m[0] * y - m[2] * x);
}

// The linear part is b times a, so a acts first. The shift is b's alone, which equals the full
// composition only when a has no shift. All results are worked out before the first write, so out
// may be a or b.
void ComposeLinear(const double a[6], const double b[6], double out[6]) {
    const double r0 = b[0] * a[0] + b[1] * a[2], r1 = b[0] * a[1] + b[1] * a[3];
    const double r2 = b[2] * a[0] + b[3] * a[2], r3 = b[2] * a[1] + b[3] * a[3];
    const double tx = b[4], ty = b[5];
    out[0] = r0;
    out[1] = r1;
    out[2] = r2;
    out[3] = r3;
    out[4] = tx;
    out[5] = ty;
}

// Replaces b by A.B.A^-1, the same map as b seen in the coordinates that A leads to. A singular A
// leaves b as it was.
void ConjugateByMatrix(double b[4], const double a[4]) {
    const double det = a[0] * a[3] - a[1] * a[2];
    if (det == 0) return;
    const double i0 = a[3] / det, i1 = -a[1] / det, i2 = -a[2] / det, i3 = a[0] / det;
    // A.B first, then times A^-1.
    const double p0 = a[0] * b[0] + a[1] * b[2], p1 = a[0] * b[1] + a[1] * b[3];
    const double p2 = a[2] * b[0] + a[3] * b[2], p3 = a[2] * b[1] + a[3] * b[3];
    b[0] = p0 * i0 + p1 * i2;
    b[1] = p0 * i1 + p1 * i3;
    b[2] = p2 * i0 + p3 * i2;
    b[3] = p2 * i1 + p3 * i3;
}

CGeomPoint PageToShapeLocal(const RenderContext* ctx, const CGeomPoint& page) {
    const AffineMatrix& m = ctx->current;
    return PageDeltaToLocal(ctx, page.x - m.tx, page.y - m.ty);
}

CGeomPoint PageDeltaToLocal(const RenderContext* ctx, double dx, double dy) {
    const AffineMatrix& m = ctx->current;
    const double det = m.m00 * m.m11 - m.m01 * m.m10;
    // A singular transform has no inverse; the answer is then a zero vector, not an error.
    if (det == 0) return CGeomPoint(0, 0);
    return CGeomPoint((m.m11 * dx - m.m01 * dy) / det, (m.m00 * dy - m.m10 * dx) / det);
}

// Keeps the ratio positive, so that the square root and the divisions by it in the callers hold; 0
// and negative ratios become 0.01.
double ClampEllipseRatio(double r) {
    if (r > 100) return 100;
    if (r < 0.01) return 0.01;
    return r;
}

// A stretch by s along x and 1/s along y, then a rotation by theta. The axes' ratio is s * s = r
// and the determinant is 1: r = 4 and theta = 0 give 2, 0, 0, 0.5.
void EllipseMatrix(double out[4], double theta, double r) {
    const double s = std::sqrt(ClampEllipseRatio(r));
    const double c = std::cos(theta), n = std::sin(theta);
    out[0] = c * s;
    out[1] = -n / s;
    out[2] = n * s;
    out[3] = c / s;
}

// Returns the turn from p0p1 to p1p2, half the arc's sweep, positive for counter-clockwise. Test
// the return value for failure, not the centre, since (0, 0) can be a real centre.
double CircleThroughThreePoints(const CGeomPoint& p0, const CGeomPoint& p1, const CGeomPoint& p2,
                                CGeomPoint* centre) {
    const CGeomPoint a = p1 - p0, b = p2 - p1;
    const double cross = Cross(a, b), dot = a.Dot(b);
    // Relative to the dot product, so the size of the figure doesn't matter. It also catches
    // coincident points and a path that doubles straight back.
    if (std::fabs(cross) <= std::fabs(dot) * kArcSecond) {
        *centre = CGeomPoint(0, 0);
        return 0;
    }
    // Each centre coordinate solves the two perpendicular bisectors.
    const double k1 = a.Dot(Midpoint(p0, p1)), k2 = b.Dot(Midpoint(p1, p2));
    *centre = CGeomPoint((b.y * k1 - a.y * k2) / cross, (a.x * k2 - b.x * k1) / cross);
    return std::atan2(cross, dot);
}

double BowFromThreePoints(const CGeomPoint& start, const CGeomPoint& end, const CGeomPoint& q) {
    CGeomPoint c;
    const double turn = CircleThroughThreePoints(start, q, end, &c);
    if (std::fabs(turn) <= kArcSecond) return 0;
    const double radius = Distance(q, c), d = Distance(Midpoint(start, end), c);
    // Beyond a half circle the centre lies between chord and arc, so the distances add. From (3,
    // 4) to (-3, 4) about the origin, passing (0, 5) gives 5 - 4 = 1; passing (0, -5) gives -(5 +
    // 4) = -9.
    const double bow = std::fabs(turn) > kPi / 2 ? radius + d : radius - d;
    return turn < 0 ? -bow : bow;
}

CGeomPoint SetVectorLength(const CGeomPoint& v, double len) {
    const double n = v.Length();
    // A vector that is tiny beside the wanted length has no reliable direction and gives zero. A
    // negative length reverses the vector.
    if (n <= 1e-9 * std::fabs(len) || n == 0) return CGeomPoint(0, 0);
    return v * (len / n);
}

CGeomPoint ArcPointFromBow(const CGeomPoint& start, const CGeomPoint& end, double bow) {
    // The chord turned a quarter clockwise, so a positive bow lies to the right of start to end.
    // This matches the sign of BowFromThreePoints: (3, 4), (-3, 4) and -9 give (0, -5) again.
    const CGeomPoint v = SetVectorLength(CGeomPoint(end.y - start.y, start.x - end.x), bow);
    return Midpoint(start, end) + v;
}

// Expects start and end already moved and gets the old chord by taking the move back. The control
// point keeps its place relative to the chord, which may turn and stretch.
void FollowChordControlPoint(double dx, double dy, const CGeomPoint& start, const CGeomPoint& end,
                             CGeomPoint* control, double* angle, int flags) {
    if (flags & kFollowWhole) {
        control->x += dx;
        control->y += dy;
        return;
    }
    const CGeomPoint move(dx, dy);
    const CGeomPoint oldStart = (flags & kFollowStart) ? start - move : start;
    const CGeomPoint oldEnd = (flags & kFollowEnd) ? end - move : end;
    const CGeomPoint c1 = end - start, m1 = Midpoint(start, end);
    const CGeomPoint c0 = oldEnd - oldStart, m0 = Midpoint(oldStart, oldEnd);
    const double len2 = c0.Dot(c0);
    // An old chord of no length gives no frame to measure in; control and angle stay unchanged.
    if (len2 == 0) return;
    const CGeomPoint uv = *control - m0;
    // s is the offset across the old chord and t along it, as fractions of its length. With chord
    // (0, 0) to (2, 0) and control (1, 1), s = 0.5 and t = 0; moving the end to (4, 0) puts the
    // control at (2, 2).
    const double s = Cross(c0, uv) / len2, t = uv.Dot(c0) / len2;
    *control = CGeomPoint(c1.x * t - c1.y * s + m1.x, c1.y * t + c1.x * s + m1.y);
    const int ends = flags & (kFollowStart | kFollowEnd);
    // The chord turns only when a single end moves; with both moved it just shifts.
    if (angle && (ends == kFollowStart || ends == kFollowEnd)) {
        const double dot = c1.Dot(c0), cross = Cross(c0, c1);
        if (dot != 0 || cross != 0) *angle += std::atan2(cross, dot);
    }
}

// Compares directions only; q's distance from the centre plays no part. A clockwise arc is tested
// as the counter-clockwise one from p2 to p1.
int IsAngleWithinSweep(const CGeomPoint& p1, const CGeomPoint& centre, const CGeomPoint& p2, const CGeomPoint& q,
                       int ccw) {
    const CGeomPoint& from = ccw ? p1 : p2;
    const CGeomPoint& to = ccw ? p2 : p1;
    const CGeomPoint u = from - centre, w = to - centre, v = q - centre;
    const double tol = (std::fabs(Cross(u, w)) + std::fabs(u.Dot(w))) * kSweepTolerance;
    int degenerate;
    const double a12 = SweepAngle(u, w, tol, &degenerate);
    if (degenerate) return 0;
    const double a1q = SweepAngle(u, v, tol, &degenerate);
    if (degenerate) return 0;
    // Both ends are excluded. For p1 at 0 and p2 at 90 degrees, q at 45 is inside when ccw is set;
    // otherwise the sweep runs from 90 round to 360, and q at 180 is inside.
    return a1q > kSweepEnd && a12 - kSweepEnd > a1q ? 1 : 0;
}

void EccentricityHandlePoints(const CGeomPoint& start, const CGeomPoint& end, const CGeomPoint& control,
                              double theta, double r, CGeomPoint out[3]) {
    const double d = Distance(Midpoint(start, end), control);
    r = ClampEllipseRatio(r);
    const CGeomPoint dir = r >= 1 ? CGeomPoint(std::cos(theta), std::sin(theta))
                                  : CGeomPoint(-std::sin(theta), std::cos(theta));
    // The handles lie on the longer axis, and their distance shows the ratio: d = 2 gives 4 for r
    // = 3 and 2 for r = 0.5. At r = 1 they fall on the control point.
    const double len = r >= 1 ? d * (r - 1) : d * (1 / r - 1);
    const CGeomPoint v = SetVectorLength(dir, len);
    out[0] = control + v;
    out[1] = control - v;
    out[2] = out[1];
}

// Undoes EccentricityHandlePoints for the dragged handle. The new ratio is at least 1 with theta
// along the longer axis, so an ellipse stored with r below 1 comes back turned a quarter. With
// neither flag set, nothing is written.
void EccentricityFromHandle(double dx, double dy, const CGeomPoint& start, const CGeomPoint& end,
                            const CGeomPoint& control, const CGeomPoint handles[3], double* theta, double* r,
                            int flags) {
    const CGeomPoint move(dx, dy);
    CGeomPoint w;
    if (flags & kDragEccentricityFirst)
        w = handles[0] + move - control;
    else if (flags & kDragEccentricitySecond)
        w = control - (handles[1] + move);
    else
        return;
    // This distance is the unit of the handle length: d = 2 and a handle 4 away give r = 1 + 4 / 2
    // = 3. When d is 0 the ratio becomes 1.
    const double d = Distance(control, Midpoint(start, end));
    const double len = w.Length();
    *theta = len > d * 1e-9 ? std::atan2(w.y, w.x) : 0;
    *r = ClampEllipseRatio(d > 0 ? 1 + len / d : 1);
}

namespace {

constexpr SHORT kLine = 32750;
constexpr ErrorCode kErrFloatFault = 0xFFFF;

ErrorCode AppendRounded(CPointSink* figure, const CGeomPoint& p) {
    ErrorCode e = figure->AddPoint(CGeomPoint(RoundToInt(p.x), RoundToInt(p.y)), 0);
    return e ? ReportError(e, nullptr, kLine + 1) : 0;
}

}  // namespace

// Appends the points after p0 up to p2; p0 itself is not added.
ErrorCode AppendArcThroughPoints(CPointSink* figure, const double m[6], const CGeomPoint& p0, const CGeomPoint& p1,
                                 const CGeomPoint& p2) {
    const CGeomPoint a = p1 - p0, b = p2 - p1;
    const double cross = Cross(a, b), eps = 1e-9 * (a.Dot(a) + b.Dot(b));
    CGeomPoint c;
    double sweep, radius;
    if (std::fabs(cross) <= eps) {
        const CGeomPoint back = p2 - p0;
        // Points in line that don't return to the start make a straight segment to p2. Three equal
        // points end here too, because eps is then 0.
        if (!(back.Dot(back) < eps)) return AppendRounded(figure, ApplyAffine(m, p2.x, p2.y));
        // Back where it began: the circle whose diameter runs from p0 to p1.
        c = Midpoint(p1, Midpoint(p0, p2));
        radius = Distance(p1, c);
        sweep = 2 * kPi;
    } else {
        CircleThroughThreePoints(p0, p1, p2, &c);
        const CGeomPoint u = p0 - c, w = p2 - c;
        // The short way round, which may not be the way through p1; the next two lines correct
        // that.
        sweep = std::atan2(Cross(u, w), u.Dot(w));
        if (a.Dot(b) < 0) sweep += sweep > 0 ? -2 * kPi : 2 * kPi;  // more than a half circle
        // At a half circle atan2 may answer pi or -pi; the turn at p1 decides the direction.
        if ((sweep < 0) != (cross < 0)) sweep = -sweep;
        radius = u.Length();
    }
    // One device unit along the diagonal, in local lengths, sets the step.
    const double pixel = 1 / CGeomPoint(m[0] + m[1], m[2] + m[3]).Length();
    // Gives chords that stray from the arc by about half a device unit. Radius 100 with pixel 1
    // gives a step of 0.1995, so a full circle takes 32 steps.
    const double step = std::sqrt(2 * std::fabs((2 * radius - pixel) * pixel)) / radius;
    const double steps = std::fabs(sweep / step);
    // Must come before the cast to INT, which is undefined for NaN; a NaN in the points shows up
    // here.
    if (!std::isfinite(steps)) return ReportError(kErrFloatFault, nullptr, kLine + 2);
    const INT n = (steps > 32767 ? 32767 : static_cast<INT>(std::floor(steps + 0.5))) + 1;
    // Dividing the sweep by the whole count makes the last step land on p2.
    const double angle = sweep / n;
    // The rotation by one step, rewritten for device space.
    double rotation[4] = {std::cos(angle), -std::sin(angle), std::sin(angle), std::cos(angle)};
    // Lets the loop turn device vectors directly, without transforming each point.
    ConjugateByMatrix(rotation, m);
    const CGeomPoint centre = ApplyAffine(m, c.x, c.y);
    CGeomPoint v = ApplyAffine(m, p0.x, p0.y) - centre;
    for (INT i = 0; i < n; ++i) {
        // Turns the unrounded vector, so the rounding of appended points doesn't add up along the
        // arc.
        v = ApplyLinear2x2(rotation, v.x, v.y);
        const CGeomPoint q = centre + v;
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return ReportError(kErrFloatFault, nullptr, kLine + 3);
        ErrorCode e = AppendRounded(figure, q);
        if (e) return e;
    }
    return 0;
}
