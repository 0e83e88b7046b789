/*
 * Turns a stream of points into path segments and the finished path into a shape. The base builder
 * joins successive points with straight pieces, the Bezier builder fills one curve whose size is
 * fixed at construction, and the curve fitter gathers runs of points and fits lines, arcs or a
 * curve to each. Points go in through AddPoint, and Finish comes last, since it adds what is still
 * pending before the base class creates the shape. Segments belong to the path once they are
 * handed to AddSegment, even if it refuses them.
 */
#include "geometry/editing/path_builder.h"

#include <cmath>

#include "core/component/class_table.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/segments/param_curve.h"
#include "geometry/editing/stroke_fit.h"
#include "model/glue/shape_ends.h"

namespace {

constexpr SHORT kLine = 32500;
// Steps shorter than this are dropped by the fitter, and the ends of a run this close together
// count as the same point.
constexpr double kRepeatedPoint = 1e-6;

// The ends of a built path go to the shape as snap results that are plain
// page points, glued to nothing.
SnapResult FreePlace(const CGeomPoint& p) {
    SnapResult r{};
    r.part[0].coordinate = p.x;
    r.part[1].coordinate = p.y;
    r.part[0].kind = r.part[1].kind = kSnapFree;
    return r;
}

ErrorCode Report(ErrorCode e, SHORT offset) { return e ? ReportError(e, nullptr, kLine + offset) : 0; }

}  // namespace

CPolylineSegment::CPolylineSegment(const CGeomPoint& a, const CGeomPoint& b) {
    origin = a;
    direction = b - a;
    t0 = 0;
    t1 = direction.Length();
    // The parameter is the length along the line: (0,0) to (3,4) gives direction (0.6,0.8) and t
    // from 0 to 5. Shorter pieces get a zero direction and an empty range, which avoids dividing
    // by almost nothing.
    if (t1 >= 1e-6) {
        direction /= t1;
    } else {
        direction = CGeomPoint(0, 0);
        t1 = 0;
    }
}

// ---------------------------------------------------------------------------

CPathBuilder::CPathBuilder(ActionContext* o, WORD f, ErrorCode* status) : flags(f), pointCount(0), owner(o) {
    *status = 0;
    path = NewGeomPath();
    if (!path) *status = kErrGeomUnsupported;
}

CPathBuilder::~CPathBuilder() {
    if (path) path->Release();
}

// The first point is only remembered, so n points make n - 1 segments. A point counts as the last
// one even when its segment fails.
ErrorCode CPathBuilder::AddPoint(CGeomPoint p) {
    ErrorCode e = 0;
    if (pointCount == 0) {
        firstPoint = p;
    } else if (!path) {
        e = kErrGeomUnsupported;
    } else {
        CPolylineSegment* s = new CPolylineSegment(lastPoint, p);
        if (!s)
            e = kErrOutOfMemory;
        else if (FAILED(path->AddSegment(s)))  // the path deletes what it refuses
            e = kErrGeomUnsupported;
    }
    ++pointCount;
    lastPoint = p;
    return Report(e, 1);
}

ErrorCode CPathBuilder::Finish(WORD* shape) {
    // The closed state is brought up to date before the shape is created from the path.
    if (!path || FAILED(path->UpdateClosed())) return Report(kErrGeomUnsupported, 2);
    const SnapResult begin = FreePlace(firstPoint), end = FreePlace(lastPoint);
    return Report(path->CreateShapeFromPath(owner, flags & kBuildOneD, reinterpret_cast<const SnapPlace*>(&begin),
                                            reinterpret_cast<const SnapPlace*>(&end), shape),
                  3);
}

// ---------------------------------------------------------------------------

CBezierBuilder::CBezierBuilder(ActionContext* o, INT d, INT n, WORD f, ErrorCode* status)
    : CPathBuilder(o, f, status) {
    if (*status) return;
    // Pieces share their end points: n = pieces * d + 1. (Counting the
    // pieces as n / d would refuse every request of degree 1.)
    if (d < 1 || d > kMaxSplineDegree || n > kMaxBezierPoints || n < 2 || (n - 1) % d != 0) {
        *status = kErrGeomArgument;
        return;
    }
    degree = d;
    // With degree 3, 7 points make 2 pieces that share the middle point; 8 points have been
    // refused above.
    pieces = (n - 1) / d;
    count = n;
    curve = new CParamCurve(d, n, status);
    if (!curve) {
        *status = kErrOutOfMemory;
        return;
    }
    if (*status) {
        delete curve;
        curve = nullptr;
        return;
    }
    // Room for every knot and control point, set as the points arrive.
    curve->knots->count = n;
    for (INT i = 0; i < n; ++i) {
        curve->knots->values[i] = 0;
        (*curve->controlPoints)[i] = CGeomPoint(0, 0);
    }
}

CBezierBuilder::~CBezierBuilder() { delete curve; }

ErrorCode CBezierBuilder::AddPoint(CGeomPoint p) {
    lastPoint = p;
    const INT i = pointCount;
    if (!curve || i >= count) return Report(kErrGeomArgument, 4);
    // The division is meant to be whole. With degree 3, points 0 to 6 get knots 0 0 0 0 1 1 1, and
    // Finish adds the closing 2. Point 0 is set apart because degree 1 would give it -1.
    curve->knots->SetKnot(i, i == 0 ? 0 : static_cast<double>((i - 1) / degree));
    (*curve->controlPoints)[i] = p;
    if (i == 0) firstPoint = p;
    ++pointCount;
    return 0;
}

ErrorCode CBezierBuilder::Finish(WORD* shape) {
    if (!curve || !path) return Report(kErrGeomUnsupported, 5);
    curve->knots->SetKnot(count, pieces);
    ErrorCode e = curve->FinishCurve();
    if (e) return e;
    CParamCurve* c = curve;
    // Cleared before the hand-over, so the destructor does not delete a curve that the path now
    // owns.
    curve = nullptr;
    if (FAILED(path->AddSegment(c))) return Report(kErrGeomUnsupported, 6);
    return CPathBuilder::Finish(shape);
}

// ---------------------------------------------------------------------------

CCurveFitter::CCurveFitter(ActionContext* o, double tol, WORD f, ErrorCode* status)
    : CPathBuilder(o, f, status), tolerance(tol), cubicTolerance(40 * tol) {}

// Leaves windowStart alone: it is set to 0 again with the first point of the next run.
void CCurveFitter::ClearRun() {
    points.RemoveAll();
    lengths.RemoveAll();
    breaks.RemoveAll();
}

// Decides whether the run should end at its last point when p follows at distance d. At least two
// points are needed to have a direction.
int CCurveFitter::IsCorner(const CGeomPoint& p, double d) const {
    const INT n = points.count;
    if (n < 2) return 0;
    const CGeomPoint& a = points[n - 1];
    const CGeomPoint& b = points[n - 2];
    const double tol = tolerance + 1e-15;
    if (!a.IsNearLine(b, p, 2 * tol)) return 1;
    if ((a - b).Dot(p - a) < 0) return 1;  // turns back by more than a right angle
    // Lengths are running totals, so their difference is the last step. A step more than twice or
    // less than half of it makes a corner: after a step of 3, both 1 and 7 do, while 1.5 does not.
    const double stepIn = lengths[n - 1] - lengths[n - 2];
    return 2 * d < stepIn || 2 * stepIn < d ? 1 : 0;
}

ErrorCode CCurveFitter::AddPoint(CGeomPoint p) {
    ErrorCode e;
    double d = 0;
    if (points.count > 0) {
        d = StrokeStepLength(lastPoint, p);
        // lastPoint stays as it was, so many tiny steps add up until one is long enough to count.
        if (d < kRepeatedPoint) return 0;
        if ((flags & kBuildSplitCorners) && IsCorner(p, d)) {
            // Cleared before FitRun, which reads it: a stroke with a corner in it is not treated
            // as one smooth closed run.
            noCorner = 0;
            if ((e = FitRun()) != 0) return e;
            // The corner starts the next run.
            if ((e = points.Add(lastPoint)) != 0 || (e = lengths.Append(0)) != 0 || (e = breaks.Append(0)) != 0)
                return Report(e, 7);
            windowStart = 0;
        }
        d += lengths[lengths.count - 1];
    } else {
        firstPoint = p;
    }
    lastPoint = p;
    if ((e = points.Add(p)) != 0 || (e = lengths.Append(d)) != 0) return Report(e, 8);
    return UpdateBreaks();
}

// Keeps breaks, the lengths at which the curve may change from one cubic to the next. While the
// points from windowStart to the newest still fit one cubic, the window just grows.
ErrorCode CCurveFitter::UpdateBreaks() {
    const INT i = points.count - 1;
    if (i == 0) {
        windowStart = 0;
        return Report(breaks.Append(lengths[0]), 9);
    }
    if (WindowFitsCubic(points, lengths, windowStart, i, cubicTolerance)) return 0;
    // The break goes two points back and the next window starts there. If point 7 no longer fits,
    // the break is at point 5. At k = 0 none is added, as the run's start already has one.
    const INT k = i - 2;
    windowStart = k;
    return k > 0 ? Report(breaks.Append(lengths[k]), 10) : 0;
}

// Looks for breaks across the seam of a closed run. The points of the last window are copied and
// followed by those from the start, whose lengths are raised by the total; FitRun must have added
// the closing break before.
ErrorCode CCurveFitter::CloseBreaks() {
    const INT n = points.count;
    if (breaks.count < 2) return 0;
    const double total = lengths[n - 1];
    const INT s = windowStart - 1 > 0 ? windowStart - 1 : 0;
    ErrorCode e;
    CPointArray localPoints;
    CParamList localLengths;
    if ((e = localPoints.Append(points, s, n - s)) != 0 || (e = localLengths.AppendRange(lengths, s, n - s)) != 0)
        return Report(e, 11);
    // Carry the run on past the seam as far as its first break.
    INT m = 1;
    for (; m < n && lengths[m - 1] <= breaks[1]; ++m)
        if ((e = localLengths.Append(total + lengths[m])) != 0) return Report(e, 12);
    if (m > 1 && (e = localPoints.Append(points, 1, m - 1)) != 0) return Report(e, 13);
    INT p = 0;
    for (INT i = 4; i < localLengths.count; ++i) {
        if (WindowFitsCubic(localPoints, localLengths, p, i, cubicTolerance)) continue;
        double t = localLengths[i - 2];
        // Brings a length past the seam back into the run: with a total of 10, 11.5 becomes 1.5.
        if (total < t) t -= total;
        INT at;
        if ((e = breaks.SortedInsert(t, 1e-6, &at)) != 0) return Report(e, 14);
        p = i - 3;
    }
    return 0;
}

// Fits one line or circular arc from point i to point k, using the points after i up to j. The end
// k may be 0, for the second half of a closed run.
ErrorCode CCurveFitter::FitLineOrArc(INT i, INT j, INT k, CSegment** piece, INT* kind, CGeomPoint* centre) {
    *piece = nullptr;
    const double tol = tolerance + 1e-9;
    const CGeomPoint mid = (points[i] + points[k]) * 0.5;
    *centre = mid;
    CGeomPoint n = points[k] - points[i];
    const double q = n.Dot(n) / 4;
    ErrorCode e = n.Normalize();
    if (e) return e;
    n.TurnLeft();
    double sumGH = 0, sumHH = 0, sumH = 0;
    bool straight = true;
    for (INT m = i + 1; m <= j; ++m) {
        const CGeomPoint v = points[m] - mid;
        // h is the height above the chord and g the squared distance from its middle less the
        // squared half chord. On a circle centred s along the normal, g = 2 * s * h.
        const double h = v.Dot(n), g = v.Dot(v) - q;
        sumGH += g * h;
        sumHH += h * h;
        sumH += h;
        if (std::fabs(h) > tol) straight = false;
    }
    if (straight) {
        *kind = 1;
        CLineSegment* line = new CLineSegment(points[i], points[k], &e);
        if (!line) return Report(kErrOutOfMemory, 15);
        if (e) {
            delete line;
            return Report(e, 16);
        }
        *piece = line;
        return 0;
    }
    // The least-squares circle through points i and k: its centre on the
    // chord's perpendicular bisector.
    const double s = sumGH / (2 * sumHH);
    const CGeomPoint c = mid + n * s;
    double radius = std::sqrt(s * s + q);
    for (INT m = k + 1; m <= j; ++m)
        if (std::fabs(Distance(points[m], c) - radius) > tol) return Report(kErrNoMessage, 17);
    *kind = 2;
    *centre = c;
    // A negative sum means that the points lie on the other side of the chord, so the arc's middle
    // point has to be taken there.
    if (sumH < 0) radius = -radius;
    CEllipticalArc* arc = new CEllipticalArc(points[i], c + n * radius, points[k], 0, 1, &e);
    if (!arc) return Report(kErrOutOfMemory, 18);
    if (e) {
        delete arc;
        return Report(e, 19);
    }
    *piece = arc;
    return 0;
}

ErrorCode CCurveFitter::FitLinesAndArcs(INT closed, CSegment* pieces[2], INT* count) {
    const INT n = points.count;
    INT mid = n / 2;
    // A closed run is always halved, as a single piece from a point back to itself would have no
    // chord.
    bool two = closed != 0;
    if (!two) {
        const CGeomPoint b = points[mid] - points[0], a = points[n - 1] - points[mid];
        two = a.Dot(b) < -a.Length() * b.Length() / 2;  // turns by more than 120 degrees
    }
    // One piece then spans the whole run, from point 0 to point n - 1.
    if (!two) mid = n - 1;
    INT kinds[2] = {0, 0};
    CGeomPoint centres[2];
    ErrorCode e = FitLineOrArc(0, mid - 1, mid, &pieces[0], &kinds[0], &centres[0]);
    if (!e && two)
        e = closed ? FitLineOrArc(mid, n - 1, 0, &pieces[1], &kinds[1], &centres[1])
                   : FitLineOrArc(mid, n - 2, n - 1, &pieces[1], &kinds[1], &centres[1]);
    if (!e && two &&
        (kinds[0] != kinds[1] || (kinds[0] == 2 && Distance(centres[0], centres[1]) > tolerance + 1e-9)))
        e = kErrNoMessage;
    if (e) {
        // Two pieces must be of one kind, and arcs must share a centre. Otherwise both are dropped
        // and their pointers cleared, since FitRun deletes the same array again.
        for (INT k = 0; k < 2; ++k) {
            delete pieces[k];
            pieces[k] = nullptr;
        }
        return e;
    }
    *count = two ? 2 : 1;
    return 0;
}

// Fits the gathered run in order of simplicity: two points make a line, then lines and arcs are
// tried if asked for, then a curve. The run is cleared on every way out.
ErrorCode CCurveFitter::FitRun() {
    const INT n = points.count;
    if (n < 2) {
        ClearRun();
        return 0;
    }
    INT closed = (flags & kBuildClosedRuns) && Distance(points[n - 1], points[0]) <= kRepeatedPoint &&
                         noCorner == 1 && n >= 5
                     ? 1
                     : 0;
    // Tests the seam itself: the run's second point is taken as the one that follows its last. A
    // corner there makes the run an open one.
    if ((flags & kBuildSplitCorners) && closed && IsCorner(points[1], lengths[1] - lengths[0])) closed = 0;

    CSegment* pieces[2] = {nullptr, nullptr};
    INT count = 0;
    ErrorCode e = 0;
    if (n == 2) {
        CLineSegment* line = new CLineSegment(points[0], points[1], &e);
        if (!line) e = kErrOutOfMemory;
        if (e) delete line;
        else {
            pieces[0] = line;
            count = 1;
        }
        Report(e, 20);
    } else if (flags & kBuildLinesAndArcs) {
        e = FitLinesAndArcs(closed, pieces, &count);
        if (e == kErrNoMessage) e = 0;  // no simple fit: a curve then
    }
    if (!e && count == 0) {
        // The end of the run is a break too, and has to be there before CloseBreaks reads the
        // second one.
        if ((e = breaks.Append(lengths[n - 1])) == 0 && closed) e = CloseBreaks();
        CParamCurve* curve = nullptr;
        if (!e) {
            curve = breaks.count + 2 >= n ? new CParamCurve(points, lengths, closed, &e)
                                          : new CParamCurve(points, lengths, breaks, closed, &e);
            if (!curve) e = kErrOutOfMemory;
        }
        if (!e) e = BeginCurve(closed, curve);
        if (e)
            delete curve;
        else {
            pieces[0] = curve;
            count = 1;
        }
        Report(e, 21);
    }
    for (INT k = 0; k < count && !e; ++k) e = EmitSegment(&pieces[k]);
    // EmitSegment clears each pointer it hands over, so this deletes just the pieces left after a
    // failure.
    for (INT k = 0; k < 2; ++k) delete pieces[k];
    ClearRun();
    return e;
}

// Accepts every curve; an error from this step makes FitRun delete the curve instead of adding it.
ErrorCode CCurveFitter::BeginCurve(INT, CParamCurve*) { return 0; }

ErrorCode CCurveFitter::EmitSegment(CSegment** segment) {
    if (!path) return Report(kErrGeomUnsupported, 22);
    CSegment* s = *segment;
    *segment = nullptr;  // the path owns it, also when it refuses it
    return FAILED(path->AddSegment(s)) ? Report(kErrGeomUnsupported, 23) : 0;
}

ErrorCode CCurveFitter::Finish(WORD* shape) {
    // Corners are what end a run while points arrive, so the last run is still waiting here.
    ErrorCode e = FitRun();
    return e ? e : CPathBuilder::Finish(shape);
}
