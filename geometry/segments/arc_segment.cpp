/*
 * Represents an arc by a centre, two semi-axes and a parameter range, and derives points, bounds,
 * area, device polylines and geometry rows from them. The constructors that take points find
 * centre and range, then call MirrorParameter where the arc runs clockwise, so that a finished
 * range ascends. They set *status to 0 as their last step; after any other status the object is
 * half filled and must not be used. The evaluators share ReduceAngle, and both row writers take
 * their values from GetRowData. ArcRowFromBulge builds a temporary arc in the frame of its chord
 * to measure how far it bulges.
 */
#include "geometry/segments/arc_segment.h"

#include <climits>
#include <cmath>

#include "formula/values/float_state.h"
#include "geometry/base/geom_context.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/base/transform.h"
#include "sheet/sheet_cursor.h"

namespace {

// Base of the place numbers given to ReportError; each call below adds its own offset, so a new
// call needs an unused one.
constexpr SHORT kLine = 28900;
constexpr double kEps = 1e-9;
constexpr double kDegenerate = 1e-6;

double Atan2(double y, double x) {
    double a = std::atan2(y, x);
    ResetFloatState();
    return a;
}

// The angle of p about the centre; false when p lies on it.
bool AngleAbout(const CGeomPoint& p, const CGeomPoint& c, double* angle) {
    CGeomPoint d = p - c;
    // A box of 1e-9 around the centre rather than a distance: the direction of a vanishing vector
    // would mean nothing.
    if (std::fabs(d.x) <= kEps && std::fabs(d.y) <= kEps) return false;
    *angle = Atan2(d.y, d.x);
    return true;
}

}  // namespace

// --- construction ------------------------------------------------------------------

CEllipticalArc::CEllipticalArc() : centre(0, 0), axisU(0, 0), axisV(0, 0) { period = kArcTwoPi; }

CEllipticalArc::CEllipticalArc(const CGeomPoint& c, double rx, double ry, double theta, ErrorCode* status)
    : CEllipticalArc() {
    double cs = std::cos(theta), sn = std::sin(theta);
    centre = c;
    axisU = CGeomPoint(rx * cs, rx * sn);
    axisV = CGeomPoint(-ry * sn, ry * cs);
    t0 = 0;
    t1 = kArcTwoPi;
    *status = 0;
}

// Turning by -theta and stretching y by ratio makes the ellipse a circle, which three points
// determine; the result is then mapped back. With theta 0 and ratio 2, an ellipse of radii 4 and 2
// becomes a circle of radius 4, giving U = (4, 0) and V = (0, 2).
CEllipticalArc::CEllipticalArc(const CGeomPoint& p1, const CGeomPoint& p2, const CGeomPoint& p3, double theta,
                               double ratio, ErrorCode* status)
    : CEllipticalArc() {
    *status = kErrGeomUnsupported;
    double c = std::cos(theta), s = std::sin(theta);
    if (p1.IsNearLine(p2, p3, kDegenerate)) return;
    const double m[4] = {c, s, -ratio * s, ratio * c};
    CGeomPoint q1 = TransformByMatrix2(m, p1), q2 = TransformByMatrix2(m, p2), q3 = TransformByMatrix2(m, p3);
    if (SetCircleThroughPoints(q1, q2, q3)) return;
    // Radius and range must be taken before centre is mapped back: q1 to q3 and centre still share
    // the circle's frame here, and only there is the angle about the centre equal to the
    // parameter.
    double r = (q1 - centre).Length();
    if (std::fabs(r) <= kDegenerate) return;
    if (SetRangeThroughPoints(q1, q2, q3)) return;
    const double inverse[4] = {c, -s / ratio, s, c / ratio};
    centre = TransformByMatrix2(inverse, centre);
    axisU = CGeomPoint(r * c, r * s);
    axisV = CGeomPoint(-(r / ratio) * s, (r / ratio) * c);
    // Points that run clockwise leave a descending range.
    if (t1 < t0) MirrorParameter();
    *status = 0;
}

CCircularArc::CCircularArc(const CGeomPoint& c, double r, ErrorCode* status) {
    *status = kErrGeomUnsupported;
    if (std::fabs(r) <= kDegenerate) return;
    centre = c;
    axisU = CGeomPoint(r, 0);
    axisV = CGeomPoint(0, r);
    radius = r;
    t0 = 0;
    t1 = kArcTwoPi;
    *status = 0;
}

// With h half the chord, r = (h * h / bow + bow) / 2 carries the sign of the bow, and so does the
// centre's offset r - bow along the left normal n. From (0, 0) to (8, 0) with bow 2: h = 4, r = 5,
// centre (4, 3), and the middle of the arc is (4, -2).
CCircularArc::CCircularArc(const CGeomPoint& a, double bow, const CGeomPoint& b, ErrorCode* status) {
    *status = kErrGeomUnsupported;
    CGeomPoint d = b - a;
    double len = d.Length(), h = len / 2;
    if (std::fabs(h) <= kDegenerate || std::fabs(bow) <= kDegenerate) return;
    double r = (h * h / bow + bow) / 2;
    CGeomPoint n(-d.y / len, d.x / len);
    centre = (a + b) * 0.5 + n * (r - bow);
    radius = std::fabs(r);
    axisU = CGeomPoint(radius, 0);
    axisV = CGeomPoint(0, radius);
    if (!AngleAbout(a, centre, &t0) || !AngleAbout(b, centre, &t1)) return;
    // A negative bow is travelled clockwise, so its angles fall from a to b until they are
    // mirrored. This has to come before the wrap below, which assumes an ascending arc.
    if (bow < 0) MirrorParameter();
    // Which end is shifted depends on the sign of t1, so that both stay within one turn of zero:
    // t0 = 2.5 and t1 = -2.5 give t1 = 3.78.
    if (t1 < t0) {
        if (t1 < 0)
            t1 += kArcTwoPi;
        else
            t0 -= kArcTwoPi;
    }
    *status = 0;
}

// The centre lies at distance r from a, square to the tangent and on the side where b is. b
// supplies just a direction from that centre, so the arc ends at b itself only if r fits the two
// points. From (0, 0) along (1, 0) to (5, 5) with r = 5 the centre is (0, 5) and the range -pi/2
// to 0.
CCircularArc::CCircularArc(const CGeomPoint& a, const CGeomPoint& tangent, const CGeomPoint& b, double r,
                           ErrorCode* status) {
    *status = kErrGeomUnsupported;
    double k = Cross(tangent, b - a);
    // b on the tangent line has no side to put the centre on.
    if (std::fabs(k) <= kEps || std::fabs(r) <= kDegenerate) return;
    CGeomPoint n = tangent;
    n.TurnLeft();
    if (k < 0) n = -n;
    if (ErrorCode e = n.Normalize()) {
        *status = e;
        return;
    }
    centre = a + n * r;
    axisU = CGeomPoint(r, 0);
    axisV = CGeomPoint(0, r);
    radius = r;
    if (!AngleAbout(b, centre, &t1) || !AngleAbout(a, centre, &t0)) return;
    // Also turns away a negative r, for which the product cannot be positive.
    if (r * std::fabs(t1 - t0) < kDegenerate) return;
    // Positive when the tangent leads counter-clockwise round the centre. In the other case t0 is
    // first lifted above t1, so that the mirrored range ascends.
    if (Cross(a - centre, tangent) > 0) {
        if (t0 > t1) t1 += kArcTwoPi;
    } else {
        if (t0 < t1) t0 += kArcTwoPi;
        MirrorParameter();
    }
    *status = 0;
}

CSegment* CEllipticalArc::Clone() const { return new CEllipticalArc(*this); }

// Needed besides the base version so that the copy keeps its radius and its kind.
CSegment* CCircularArc::Clone() const { return new CCircularArc(*this); }

// --- helpers ---------------------------------------------------------------------

ErrorCode CEllipticalArc::ReduceAngle(double* t) {
    // fmod keeps the sign, so the result lies between -2 pi and 2 pi. A NaN fails this comparison
    // and ends as 0 with the error code.
    if (std::fabs(*t) <= 1000) {
        *t = std::fmod(*t, kArcTwoPi);
        return 0;
    }
    *t = 0;
    return kErrGeomUnsupported;
}

// Cosine is even and sine odd, so negating both the parameter and V leaves P(t) where it was.
// Start remains start, unlike in Reverse.
void CEllipticalArc::MirrorParameter() {
    t0 = -t0;
    t1 = -t1;
    axisV = -axisV;
}

// Solves the two equations that put the centre at equal distance from a, b and c, with squares
// taken relative to a. For (0, 0), (2, 0), (0, 2): d = 8, kb = kc = 4, centre (1, 1). Collinear
// points leave centre unchanged.
ErrorCode CEllipticalArc::SetCircleThroughPoints(const CGeomPoint& a, const CGeomPoint& b, const CGeomPoint& c) {
    double d = 2 * Cross(b - a, c - a);
    if (std::fabs(d) <= kEps) return ReportError(kErrGeomUnsupported, nullptr, kLine + 1);
    double aa = a.Dot(a), kb = b.Dot(b) - aa, kc = c.Dot(c) - aa;
    centre.x = ((c.y - a.y) * kb - (b.y - a.y) * kc) / d;
    centre.y = ((b.x - a.x) * kc - (c.x - a.x) * kb) / d;
    return 0;
}

ErrorCode CEllipticalArc::SetRangeThroughPoints(const CGeomPoint& a, const CGeomPoint& m, const CGeomPoint& b) {
    double ta, tb, tm;
    if (!AngleAbout(a, centre, &ta) || !AngleAbout(b, centre, &tb) || !AngleAbout(m, centre, &tm))
        return ReportError(kErrGeomUnsupported, nullptr, kLine + 2);
    t0 = ta;
    t1 = tb;
    bool between = (t0 < tm && tm < t1) || (t1 < tm && tm < t0);
    // The direct way from a to b misses m, so the arc goes round the other way. Angles 0.5 and 1
    // with m at 3 give a range from 6.78 down to 1; the caller has to deal with a descending
    // range.
    if (!between) t0 += t0 < t1 ? kArcTwoPi : -kArcTwoPi;
    return 0;
}

// Compares the stored axes, which gives the largest radius as long as U and V are perpendicular.
double CEllipticalArc::MaxRadius() const {
    double u = axisU.Length(), v = axisV.Length();
    return u > v ? u : v;
}

// --- evaluation ------------------------------------------------------------------

ErrorCode CEllipticalArc::PointAt(double t, CGeomPoint* p) const {
    // A parameter that is refused becomes 0, so p is still written, with the point at centre + U,
    // next to the error.
    ErrorCode e = ReduceAngle(&t);
    double c = std::cos(t), s = std::sin(t);
    p->x = centre.x + axisU.x * c + axisV.x * s;
    p->y = centre.y + axisU.y * c + axisV.y * s;
    return e ? ReportError(e, nullptr, kLine + 3) : 0;
}

ErrorCode CEllipticalArc::PointAndTangent(double t, CGeomPoint* p, CGeomPoint* d) const {
    ErrorCode e = ReduceAngle(&t);
    double c = std::cos(t), s = std::sin(t);
    p->x = centre.x + axisU.x * c + axisV.x * s;
    p->y = centre.y + axisU.y * c + axisV.y * s;
    // The derivative by t, not a unit vector.
    d->x = axisV.x * c - axisU.x * s;
    d->y = axisV.y * c - axisU.y * s;
    return e ? ReportError(e, nullptr, kLine + 4) : 0;
}

// out needs room for n + 1 entries. The derivatives repeat after four steps, hence k % 4; the
// centre belongs to the point alone, so out[0] is written separately.
ErrorCode CEllipticalArc::EvalDerivatives(double t, int n, CGeomPoint* out) const {
    ErrorCode e = ReduceAngle(&t);
    double c = std::cos(t), s = std::sin(t);
    CGeomPoint cycle[4];
    cycle[0] = axisU * c + axisV * s;
    cycle[1] = axisV * c - axisU * s;
    cycle[2] = -cycle[0];
    cycle[3] = -cycle[1];
    for (int k = 1; k <= n; ++k) out[k] = cycle[k % 4];
    out[0] = centre + cycle[0];
    return e ? ReportError(e, nullptr, kLine + 5) : 0;
}

// The first argument is not used: the box is always the exact one. On an error r may already have
// grown by the ends or some extremes.
ErrorCode CEllipticalArc::AddBounds(int, CGeomRect* r) const {
    CGeomPoint p;
    ErrorCode e = PointAt(t0, &p);
    if (e) return ReportError(e, nullptr, kLine + 6);
    r->Include(p);
    if ((e = PointAt(t1, &p)) != 0) return ReportError(e, nullptr, kLine + 7);
    r->Include(p);
    // The extremes on each axis lie where that coordinate's derivative
    // vanishes: at ta and ta + pi.
    const double axes[2][2] = {{axisV.x, axisU.x}, {axisV.y, axisU.y}};
    for (const auto& axis : axes) {
        // Both components vanish when the arc has no extent along this axis, and the angle of its
        // extreme is then undefined.
        if (std::fabs(axis[0]) <= kEps && std::fabs(axis[1]) <= kEps)
            return ReportError(kErrGeomUnsupported, nullptr, kLine + 8);
        // V cos t - U sin t = 0 gives tan t = V / U for this coordinate. U = (3, 0) and V = (0, 2)
        // have their x extremes at 0 and pi, their y extremes at pi/2 and 3 pi/2.
        double ta = Atan2(axis[0], axis[1]);
        for (double t : {ta, ta + kArcPi}) {
            if (!NormalizeParam(&t)) continue;
            if ((e = PointAt(t, &p)) != 0) return ReportError(e, nullptr, kLine + 9);
            r->Include(p);
        }
    }
    return 0;
}

// Adds the integral of Cross(P, P') over the range, which is twice the swept area about the
// origin: a full circle of radius r about it adds 2 pi r * r.
ErrorCode CEllipticalArc::AddAreaIntegral(double* sum) const {
    *sum += Cross(centre, axisU) * (std::cos(t1) - std::cos(t0)) + Cross(centre, axisV) * (std::sin(t1) - std::sin(t0)) +
            Cross(axisU, axisV) * (t1 - t0);
    return 0;
}

// Judges the range, not the end points, and needs an ascending full turn.
int CEllipticalArc::IsClosed() const { return std::fabs(t1 - t0 - kArcTwoPi) <= kEps; }

// The start point is not sent: the first point is the one at t0 + step, so the sink must already
// stand at the start.
ErrorCode CEllipticalArc::Flatten(IGeomContext* context, CPointSink* sink) const {
    double tol = context->GetTolerance(), r = MaxRadius(), delta = t1 - t0;
    double n = 1;
    if (!(r < tol || r < kEps)) {
        // A chord over the angle a has the sagitta r * (1 - cos(a / 2)) = tol. With tol 0.1 and r
        // 10, a is 0.283 and a full circle takes 23 chords.
        double a = 2 * std::acos(1 - tol / r);
        ResetFloatState();
        n = a < kEps ? 100 : std::trunc(delta / a) + 1;
    }
    // A range beyond any drawable count (or not a number) draws its end only.
    long long count = n >= 1 && n <= INT_MAX ? static_cast<long long>(n) : 1;
    double step = delta / count;
    const CTransform* device = context->GetDeviceTransform();
    CGeomPoint c, u, v;
    // An affine map keeps the parameter, so mapping centre and axes once replaces mapping each
    // point.
    device->Map(centre, &c);
    device->MapVector(axisU, &u);
    device->MapVector(axisV, &v);
    double cs = std::cos(t0 + step), sn = std::sin(t0 + step);
    double cStep = std::cos(step), sStep = std::sin(step);
    double t = t0;
    for (long long k = 1; k <= count; ++k) {
        t += step;
        CGeomPoint p(c.x + u.x * cs + v.x * sn, c.y + u.y * cs + v.y * sn);
        if (ErrorCode e = sink->AddPoint(p, t)) return ReportError(e, nullptr, kLine + 10);
        // Advances the angle by the addition theorems instead of calling cos and sin per chord; nc
        // holds the new cosine because the sine still needs the old one.
        double nc = cs * cStep - sn * sStep;
        sn = sn * cStep + cs * sStep;
        cs = nc;
    }
    return 0;
}

// The range carries over unchanged, since an affine map moves points but not their parameters. The
// caller owns the copy.
ErrorCode CEllipticalArc::TransformedCopy(const CTransform& m, CSegment** out) const {
    CEllipticalArc* copy = static_cast<CEllipticalArc*>(Clone());
    *out = copy;
    if (!copy) return ReportError(kErrOutOfMemory, nullptr, kLine + 11);
    m.Map(copy->centre, &copy->centre);
    m.MapVector(copy->axisU, &copy->axisU);
    m.MapVector(copy->axisV, &copy->axisV);
    return 0;
}

// With V negated, the new P(t) is the old P(-t), so the range swaps its ends as well as its signs:
// [0, 1] becomes [-1, 0].
ErrorCode CEllipticalArc::Reverse() {
    double a = t0;
    t0 = -t1;
    t1 = -a;
    axisV = -axisV;
    return 0;
}

// --- rows --------------------------------------------------------------------------

ErrorCode CEllipticalArc::GetRowData(CGeomPoint* control, CGeomPoint* end, double* angle, double* ratio,
                                     WORD* rowType) const {
    *rowType = kRowEllipticalArcTo;
    ErrorCode e = CGeomPoint(1, 0).AngleTo(axisU, angle);
    if (!e) e = PointAt((t0 + t1) / 2, control);
    if (!e) e = PointAt(t1, end);
    if (e) return e;
    *ratio = axisV.Length();
    // Without a second axis the arc is flat and *ratio is not a ratio, so callers look at the row
    // type before they use it.
    if (std::fabs(*ratio) <= kEps)
        *rowType = kRowLineTo;
    else
        *ratio = axisU.Length() / *ratio;
    return 0;
}

ErrorCode CEllipticalArc::AppendRow(SheetCursor* cursor, WORD* row) const {
    CGeomPoint control, end;
    double angle, ratio;
    GeometryRowRecord record{};
    ErrorCode e = GetRowData(&control, &end, &angle, &ratio, &record.rowType);
    if (e) return e;
    if (record.rowType == kRowEllipticalArcTo) {
        StandardFormula* f = record.cells;
        // The control coordinates go in as factors of width and height, so the row follows the
        // shape's size. Circular arcs are written here too, as elliptical-arc rows of ratio 1.
        f[2].kind = kFormulaWidthTimes;
        f[2].sheet = kOwnSheet;
        f[2].k = control.x;
        f[3].kind = kFormulaHeightTimes;
        f[3].sheet = kOwnSheet;
        f[3].k = control.y;
        f[4].kind = kFormulaNumberUnit;
        f[4].unit = kUnitDefaultAngle;
        f[4].n = angle;
        f[5].kind = kFormulaAspectTimes;
        f[5].sheet = kOwnSheet;
        f[5].k = ratio;
    }
    return end.AppendRelativeRow(cursor, &record, row);
}

ErrorCode CEllipticalArc::AppendRowEx(const CTransform* m, double width, double height, SheetCursor* cursor, WORD* row,
                                      UndoLog* undoLog) const {
    if (m) return ReportError(kErrGeomArgument, nullptr, kLine + 12);
    CGeomPoint control, end;
    double angle, ratio;
    GeometryRowRecord record{};
    ErrorCode e = GetRowData(&control, &end, &angle, &ratio, &record.rowType);
    if (e) return e;
    if (record.rowType == kRowEllipticalArcTo) {
        BuildPointFormulas(&record, control.x, control.y, 2, width, height);
        // Takes the row number by value, before AppendScaledRow receives the pointer and may
        // change it.
        BuildEllipseFormulas(&record, angle, ratio, cursor->section, *row, width, height);
    }
    return end.AppendScaledRow(nullptr, width, height, cursor, &record, row, undoLog);
}

ErrorCode ArcRowFromBulge(const double begin[2], const double end[2], WORD rowType, const double cells[4],
                          double out[4], double* height, double* baseline) {
    // Set first, so that a line row can return at once with these results.
    for (int i = 0; i < 4; ++i) out[i] = 0;
    *height = 0;
    *baseline = 0.5;
    const CGeomPoint b(begin[0], begin[1]), e(end[0], end[1]);
    const CGeomPoint d = e - b;
    const double length = d.Length();
    if (!std::isfinite(length) || length <= kDegenerate) return kErrGeomUnsupported;
    const CGeomPoint u(d.x / length, d.y / length);
    // Page point to the chord's frame: begin at the origin, end at (length, 0).
    auto local = [&](const CGeomPoint& p) {
        const CGeomPoint q = p - b;
        return CGeomPoint(q.x * u.x + q.y * u.y, q.y * u.x - q.x * u.y);
    };
    const CGeomPoint start(0, 0), finish(length, 0);
    CGeomRect bounds;
    CGeomPoint control;
    ErrorCode status = 0;
    if (rowType == kRowLineTo) return 0;
    if (rowType == kRowArcTo) {
        // The bow is measured from the chord, so it is the same in the frame.
        CCircularArc arc(start, cells[0], finish, &status);
        if (!status) status = arc.AddBounds(1, &bounds);
        out[0] = cells[0];
    } else if (rowType == kRowEllipticalArcTo) {
        control = local(CGeomPoint(cells[0], cells[1]));
        // The frame is turned by the chord's angle, so the axis angle is reduced by it.
        const double angle = cells[2] - std::atan2(u.y, u.x);
        CEllipticalArc arc(start, control, finish, angle, cells[3], &status);
        if (!status) status = arc.AddBounds(1, &bounds);
        out[2] = angle;
        out[3] = cells[3];
    } else {
        return kErrGeomUnsupported;
    }
    if (status) return status;
    // Puts the chord, y = 0, inside the box despite rounding, which keeps *baseline within 0 to 1.
    // A chord of 8 with bow 2 spans y from -2 to 0: height 2, baseline 1.
    bounds.Include(start);
    const double h = bounds.ymax - bounds.ymin;
    if (!std::isfinite(h)) return kErrGeomUnsupported;
    *height = h;
    *baseline = h > kDegenerate ? -bounds.ymin / h : 0.5;
    if (rowType == kRowEllipticalArcTo) {
        out[0] = control.x;
        out[1] = control.y - bounds.ymin;
    }
    return 0;
}
