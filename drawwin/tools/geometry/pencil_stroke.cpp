/*
 * Turns the points of a pencil, line or arc stroke into one pending segment, a line or an
 * elliptical arc, and draws it as the drag outline. AddStrokePoint is the path for each pointer
 * position: it maps the point, stores it, and lets AnalyseStroke estimate a half angle until the
 * shape locks. From then on GrowLockedArc follows an arc by its length. FitPendingSegment then
 * writes the row type, ends and control point, and BuildStrokeFeedback draws them. All of them
 * share the StrokeRecord, whose first point is the segment's start.
 */
#include "drawwin/tools/geometry/pencil_stroke.h"

#include <cmath>
#include <cstring>

#include "core/base/service_tables.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "geometry/base/geom_point.h"
#include "geometry/editing/scribble.h"
#include "geometry/segments/arc_math.h"
#include "geometry/segments/segment.h"
#include "geometry/shapes/geometry_rows.h"
#include "render/render_context.h"
#include "ui/program_cursors.h"

namespace {

constexpr const char* kSource = "drawwin/tools/pencil_stroke";
constexpr double kPi = 3.14159265358979323846;
constexpr double kQuarterPi = kPi / 4;
constexpr double kOneDegree = 0.017453292519943334;
constexpr double kTwoDegrees = 0.03490658503988667;
constexpr double kFiveDegrees = 0.08726646259971667;
constexpr double kHalfPiLimit = 1.5707963267949;
// A half angle of 179 degrees, so a sweep of 358.
constexpr double kNearFullCircle = 3.124139361069857;
// Keeps the length of a flattened arc just above its chord.
constexpr double kChordOverLength = 1.0000048481368111;
// Weight of the newest deviation in the smoothed one, so a recent change of direction shows sooner
// than in the plain mean.
constexpr double kDeviationSmoothing = 0.3;
constexpr INT kLockAfter = 5;  // the lock tests need more points than this

const StrokeEditServices* g_edit = nullptr;

StrokePoint S(const CGeomPoint& p) { return StrokePoint{p.x, p.y}; }
double Distance(const StrokePoint& a, const StrokePoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }
StrokePoint Midpoint(const StrokePoint& a, const StrokePoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Only the first point kept: the stroke is being decided again.
WORD StartOver(StrokeRecord* s) {
    // The first point stays in points[0], and the mode is left as it was.
    s->count = 1;
    s->lock = kStrokeDeciding;
    s->theta = 0;
    s->meanDeviation = 0;
    return kCursorStrokeRestart;
}

// The control point of the arc with half angle theta from a to b: the chord's
// middle moved to its right by the bow.
StrokePoint ArcControl(const StrokePoint& a, const StrokePoint& b, double theta) {
    // The vector (dy, -dx) points to the right of a to b. From (0,0) to (2,0) with theta at 90
    // degrees the bow is 1, and the control point is (1,-1).
    const CGeomPoint w = SetVectorLength(CGeomPoint(b.y - a.y, a.x - b.x), BowFromHalfAngle(a, b, theta));
    const StrokePoint m = Midpoint(a, b);
    return {m.x + w.x, m.y + w.y};
}

void QuarterEllipse(StrokeRecord* s, const StrokePoint& start, const StrokePoint& end) {
    // Half of a quarter turn, keeping the side the stroke bends to; a theta of 0 counts as
    // negative.
    s->theta = s->theta > 0 ? kQuarterPi : -kQuarterPi;
    s->rowType = kRowEllipticalArcTo;
    s->axisAngle = -s->shapeAngle;  // the axes along the page's
    double e[4];
    // With ratio 1 the matrix only turns, so dx and dy are the spans along the ellipse's axes.
    EllipseMatrix(e, s->axisAngle, 1);
    CGeomPoint a = ApplyInverseUnitMatrix(e, start.x, start.y), b = ApplyInverseUnitMatrix(e, end.x, end.y);
    const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
    // Arc length is chord times theta over sin(theta), about 1.11 times the chord here. It is kept
    // up so that GrowLockedArc can continue when the right button is released.
    if (s->mode == kStrokeArc) s->arcLength = std::hypot(dx, dy) * kQuarterPi / std::sin(kQuarterPi);
    // Both spans must be a real share of the sum, or the ratio would go towards zero or infinity;
    // a flat stroke gets the chord's middle as its control. Spans of 4 and 2 give a ratio of 2.
    // The ends are mapped again with that ratio because the bow formula holds only for circles,
    // and the control is mapped back.
    if (dx > (dx + dy) * kArcSecond && dy > (dx + dy) * kArcSecond) {
        s->axisRatio = dx / dy;
        EllipseMatrix(e, s->axisAngle, s->axisRatio);
        a = ApplyInverseUnitMatrix(e, start.x, start.y);
        b = ApplyInverseUnitMatrix(e, end.x, end.y);
        const StrokePoint c = ArcControl(S(a), S(b), s->theta);
        s->control = S(ApplyLinear2x2(e, c.x, c.y));
    } else {
        s->control = Midpoint(start, end);
    }
}

}  // namespace

void InitStroke(StrokeRecord* stroke, double tolerance, WORD toolMode, double shapeAngle) {
    // Clearing comes first, as the settings below would be lost otherwise; StrokeRecord has to
    // stay a plain block of memory.
    std::memset(stroke, 0, sizeof *stroke);
    stroke->rowType = kRowLineTo;
    stroke->axisRatio = 1;
    stroke->tolerance = tolerance;
    stroke->shapeAngle = shapeAngle;
    // AddStrokePoint analyses only a deciding stroke, so the line tool's stroke never turns into
    // an arc by itself.
    if (toolMode & kToolBitLine) stroke->lock = kStrokeNeverAnalysed;
    if (toolMode & kToolBitArc) stroke->mode = kStrokeQuarterEllipse;
}

// The turn at p on the way from p0 to pn, positive to the left in axes with y up. For a point on a
// circular arc from p0 to pn it equals half the sweep: (0,0), (1,0), (1,1) turn by 90 degrees, and
// they lie on a half circle. When p coincides with either end the result is 0.
double TurnAngle(const StrokePoint& p0, const StrokePoint& p, const StrokePoint& pn) {
    const double ux = p.x - p0.x, uy = p.y - p0.y, vx = pn.x - p.x, vy = pn.y - p.y;
    const double cross = ux * vy - uy * vx, dot = ux * vx + uy * vy;
    return cross == 0 && dot == 0 ? 0 : std::atan2(cross, dot);
}

// Inverts sin(t)/t, the ratio of chord to arc length, for t from 0 to pi by an approximation for
// each range. Near 1 it uses sin(t)/t = 1 - t*t/6, so 0.97 gives about 0.424. The middle range is
// expanded around 2/pi, where t is pi/2. A ratio of 0 or less gives pi, the full circle.
double HalfAngleFromChordRatio(double x) {
    if (x >= 1) return 0;
    if (x > 0.892454) return std::sqrt(6 * (1 - x));
    if (x >= 0.47735) {
        const double u = x - 0.6366197723675814;
        return 1.570796326794897 -
               u * (2.467040110027234 +
                    u * (0.905772989732545 + u * (2.087796105966793 + u * (3.03083485547191 + u * 6.394414087560447))));
    }
    if (x > 0)
        return 3.1415926535898 +
               x * (-3.124586848477904 +
                    x * (2.541186241892925 + x * (-2.802613324571797 + x * (-0.51759365597039 + x * 1.954552222207505))));
    return 3.1415926535898;
}

double BowFromHalfAngle(const StrokePoint& start, const StrokePoint& end, double theta) {
    const double s = std::sin(theta);
    // Guards the division; this covers half angles near 0 and near 180 degrees.
    if (std::fabs(s) <= kArcSecond) return 0;
    // The bow takes the sign of theta. A chord of 2 with theta at 90 degrees gives 1, the radius
    // of the half circle.
    return Distance(start, end) * (1 - std::cos(theta)) / (2 * s);
}

// Forces the point onto an axis or a diagonal through the anchor, keeping the longer of its two
// offsets. An offset of (10,4) becomes (10,0), (10,6) becomes (10,10) and (10,-6) becomes
// (10,-10); exactly half, as in (10,5), goes to the diagonal.
void ConstrainStrokePoint(const StrokePoint& anchor, StrokePoint* p) {
    double dx = p->x - anchor.x, dy = p->y - anchor.y;
    if (std::fabs(dy) < std::fabs(dx)) {
        if (2 * std::fabs(dy) < std::fabs(dx))
            dy = 0;
        else
            dy = dx * dy > 0 ? dx : -dx;
    } else {
        if (2 * std::fabs(dx) < std::fabs(dy))
            dx = 0;
        else
            dx = dx * dy > 0 ? dy : -dy;
    }
    p->x = anchor.x + dx;
    p->y = anchor.y + dy;
}

void PushStrokePoint(StrokeRecord* stroke, const StrokePoint& local, WORD keys) {
    stroke->keys = keys;
    if (stroke->count < kStrokeRoom) {
        ++stroke->count;
    } else {
        // A full record drops its second point, not its first: points[0] is the segment's start,
        // which every later measure uses. The ranges overlap, hence memmove.
        std::memmove(&stroke->points[1], &stroke->points[2], sizeof(StrokePoint) * (kStrokeRoom - 2));
    }
    stroke->points[stroke->count - 1] = local;
}

// Estimates the half angle as the mean turn over the inner points, and decides between line, arc
// and locking. Returns a cursor number when the stroke locks, else 0.
WORD AnalyseStroke(StrokeRecord* s) {
    INT n = s->count;
    if (n <= 2) {
        s->theta = 0;
        s->meanDeviation = 0;
        return 0;
    }
    StrokePoint* p = s->points;
    // Thinning: a point too close to the one before it gives way to the newest.
    const double tol = n == 3 ? s->tolerance * 3 : s->tolerance;
    // With three points the distance is that from the start to the second one, and it must be
    // three times as long, since a short first leg gives an unreliable direction.
    if (Distance(p[n - 3], p[n - 2]) < tol) {
        p[n - 2] = p[n - 1];
        s->count = static_cast<WORD>(--n);
        if (n < 3) return 0;
    }
    double m = 0, d = 0, e = 0;
    for (INT i = 1, k = 1; i <= n - 2; ++i, ++k) {
        const double a = TurnAngle(p[0], p[i], p[n - 1]);
        // Running values: m is the mean turn, d the mean deviation from it, e the smoothed
        // deviation. Turns of 0.2 and 0.4 give m 0.3, d 0.05 and e 0.03.
        m += (a - m) / k;
        d += (std::fabs(a - m) - d) / k;
        e += (std::fabs(a - m) - e) * kDeviationSmoothing;
    }
    if (s->mode == kStrokeQuarterEllipse) m = m > 0 ? kQuarterPi : -kQuarterPi;
    // From the sixth kept point on, the stroke locks when the latest deviation exceeds twice the
    // previous mean, when the turn is no more than about two degrees above that mean, or when it
    // passes 90 degrees. Returning here keeps the theta, length and mode of the last analysis,
    // before the point that broke the pattern.
    if (n > kLockAfter) {
        const double previous = s->meanDeviation;
        if (2 * previous < e || previous + kTwoDegrees > std::fabs(m) || std::fabs(m) > kHalfPiLimit) {
            s->lock = kStrokeLocked;
            return s->mode == kStrokeLine ? kCursorStrokeLine : kCursorStrokeArc;
        }
    }
    const double sine = std::sin(m);
    if (std::fabs(sine) <= kArcSecond) {
        s->theta = 0;
        s->arcLength = 0;
    } else {
        s->theta = m;
        // The turn and its sine have the same sign, so the length is positive: a chord of 2 at 90
        // degrees gives pi.
        s->arcLength = Distance(p[n - 1], p[0]) * m / sine;
    }
    s->meanDeviation = d;
    // The bend has to stand out from the scatter by five degrees: theta 0.12 with a deviation of
    // 0.02 exceeds 0.107 and makes an arc.
    if (s->mode != kStrokeQuarterEllipse) s->mode = std::fabs(s->theta) > std::fabs(d) + kFiveDegrees ? kStrokeArc : kStrokeLine;
    return 0;
}

// Extends a locked arc by the last step. The new length comes from the old one and the step's
// direction, and the new half angle from the ratio of chord to length, so pulling back shortens
// the arc.
WORD GrowLockedArc(StrokeRecord* s) {
    const INT n = s->count;
    if (n < 3) return 0;
    const StrokePoint* p = s->points;
    const double sx = p[n - 1].x - p[n - 2].x, sy = p[n - 1].y - p[n - 2].y;
    const double cx = p[n - 2].x - p[0].x, cy = p[n - 2].y - p[0].y;
    const double cross = cx * sy - cy * sx, dot = cx * sx + cy * sy;
    double phi;
    if (cross != 0 || dot != 0) {
        // An arc's end direction differs from its chord's by theta, so phi is the angle between
        // the step and the arc's own continuation.
        phi = std::atan2(cross, dot) - s->theta;
    } else {
        // The step starts at the first point: measured against the way to the control point.
        const double wx = p[0].x - s->control.x, wy = p[0].y - s->control.y;
        const double wDot = wx * sx + wy * sy, wCross = wx * sy - wy * sx;
        // A step of no length leaves the arc unchanged.
        if (wDot == 0 && wCross == 0) return 0;
        phi = std::atan2(wDot, wCross);
    }
    const double step = std::hypot(sx, sy), l0 = s->arcLength;
    // Adds the step to the length as two vectors at angle phi. With a length of 4 and a step of 3,
    // straight on gives 7, sideways 5 and straight back 1.
    const double length = std::sqrt(l0 * l0 + 2 * l0 * step * std::cos(phi) + step * step);
    s->arcLength = length;
    const double chord = Distance(p[n - 1], p[0]);
    // An arc cannot be shorter than its chord, so it becomes flat, with a length slightly above
    // the chord for the next step to build on.
    if (chord >= length) {
        s->theta = 0;
        s->arcLength = chord * kChordOverLength;
        return 0;
    }
    if (length > s->tolerance) {
        const double t = HalfAngleFromChordRatio(chord / length);
        // The side of the bend is kept; a flat arc takes the side the step turns to.
        const bool left = s->theta > 0 || (s->theta == 0 && phi > 0);
        s->theta = left ? t : -t;
        return 0;
    }
    // The arc has shrunk to within the tolerance, so its shape is decided anew.
    return StartOver(s);
}

// Derives the segment's final form from the stroke's mode, lock and keys. Returns a cursor number
// when the stroke starts over, else 0.
WORD FitPendingSegment(const DrawingViewRecord* view, StrokeRecord* s) {
    // An empty stroke uses points[0] as its end too, instead of indexing before the array.
    const StrokePoint start = s->points[0], end = s->points[s->count ? s->count - 1 : 0];
    s->start = start;
    s->end = end;
    s->axisRatio = 1;
    s->axisAngle = 0;
    // A locked stroke brought back to its start becomes an empty line and may choose its shape
    // again.
    if (s->lock == kStrokeLocked && Distance(start, end) < s->tolerance) {
        const WORD cursor = StartOver(s);
        s->rowType = kRowLineTo;
        s->end = start;
        return cursor;
    }
    if (s->mode == kStrokeQuarterEllipse || (s->mode == kStrokeArc && (s->keys & kStrokeKeyRight))) {
        QuarterEllipse(s, start, end);
        return 0;
    }
    if (s->mode == kStrokeLine) {
        s->rowType = kRowLineTo;
        s->arcLength = 0;
        return 0;
    }
    if (s->keys & kStrokeKeyShift) {
        // Steps of 45 degrees in the half angle are quarter turns in the sweep: theta 0.9 becomes
        // pi/4. The length is recomputed to match, with the chord itself for theta 0, where the
        // quotient would be 0 over 0.
        s->theta = std::round(s->theta * 4 / kPi) * kQuarterPi;
        const double sine = std::sin(s->theta);
        s->arcLength = sine == 0 ? Distance(start, end) : Distance(start, end) * s->theta / sine;
    }
    // Only the row type becomes a line; mode and length stay, so later points can bend the arc
    // again.
    if (std::fabs(s->theta) <= kOneDegree) {
        s->rowType = kRowLineTo;
        return 0;
    }
    if (std::fabs(s->theta) < kNearFullCircle) {
        s->bow = BowFromHalfAngle(start, end, s->theta);
        s->control = ArcControl(start, end, s->theta);
        s->rowType = kRowEllipticalArcTo;
        return 0;
    }
    // 358 degrees or more: the circle closes.
    s->end = start;
    // The control point is still that of the previous fit, as a closed circle has no chord to
    // derive one from.
    if (view) {
        s->control.x = RoundToScreenX(view, s->control.x);
        s->control.y = RoundToScreenY(view, s->control.y);
    }
    return 0;
}

// Writes the segment into the figure in device coordinates. The start is added for both row types,
// and a line then needs only its end.
ErrorCode AppendStrokeOutline(const StrokeRecord& s, const double device[6], CPointSink* figure) {
    const CGeomPoint start = ApplyAffine(device, s.start.x, s.start.y);
    ErrorCode e = figure->AddPoint(CGeomPoint(RoundToInt(start.x), RoundToInt(start.y)), 0);
    if (e) return e;
    if (s.rowType != kRowEllipticalArcTo) {
        const CGeomPoint end = ApplyAffine(device, s.end.x, s.end.y);
        return figure->AddPoint(CGeomPoint(RoundToInt(end.x), RoundToInt(end.y)), 0);
    }
    // A circular arc in the ellipse's circle space, drawn through the ellipse's matrix.
    double ellipse[4];
    EllipseMatrix(ellipse, s.axisAngle, s.axisRatio);
    const double e6[6] = {ellipse[0], ellipse[1], ellipse[2], ellipse[3], 0, 0};
    double combined[6];
    // The ellipse's matrix applies before the device's, matching the three points, which are
    // handed over in circle space.
    ComposeLinear(e6, device, combined);
    return AppendArcThroughPoints(figure, combined, ApplyInverseUnitMatrix(ellipse, s.start.x, s.start.y),
                                  ApplyInverseUnitMatrix(ellipse, s.control.x, s.control.y),
                                  ApplyInverseUnitMatrix(ellipse, s.end.x, s.end.y));
}

// Keeps the pointer itself, so the table has to outlive its use.
void RegisterStrokeEditServices(const StrokeEditServices* services) { g_edit = services; }
PLEXA_SERVICE_TABLE(StrokeEditServices, g_edit);

ErrorCode BuildStrokeFeedback(DrawingViewRecord* view) {
    StrokeRecord* stroke = g_edit ? g_edit->GetStroke(view) : nullptr;
    if (!stroke) return ReportError(kErrGeomUnsupported, kSource, 2331);
    CPointSink* figure = g_edit->BeginBackOutline(view);
    ErrorCode e = figure ? 0 : kErrGeomUnsupported;
    if (!e) {
        const AffineMatrix& m = view->render.device;
        const double device[6] = {m.m00, m.m01, m.m10, m.m11, m.tx, m.ty};
        e = AppendStrokeOutline(*stroke, device, figure);
        // The outline that was begun is ended even when drawing failed; the earlier error takes
        // precedence.
        const ErrorCode swapped = g_edit->EndBackOutline(view);
        if (!e) e = swapped;
    }
    if (!e) return 0;
    // A failure ends the drag's edit state, so callers must not use the stroke afterwards without
    // fetching it again.
    g_edit->FreeEditState(view);
    return ReportError(e, kSource, 2331);
}

// Takes a page position and runs it through the whole stroke. With Shift on a line, *x and *y come
// back constrained, so the caller continues from the adjusted point.
ErrorCode AddStrokePoint(DrawingViewRecord* view, double* x, double* y, WORD keys) {
    StrokeRecord* stroke = g_edit ? g_edit->GetStroke(view) : nullptr;
    if (!stroke) return ReportError(kErrGeomUnsupported, kSource, 849);
    // Once set, the mode lasts for the rest of the stroke, as AnalyseStroke does not replace it.
    if ((view->toolMode & kToolBitArc) && (keys & kStrokeKeyShift)) stroke->mode = kStrokeQuarterEllipse;
    if (stroke->mode == kStrokeLine && (keys & kStrokeKeyShift)) {
        StrokePoint p{*x, *y};
        ConstrainStrokePoint(StrokePoint{view->anchorX, view->anchorY}, &p);
        *x = p.x;
        *y = p.y;
    }
    RenderContext* ctx = &view->render;
    const HDC dc = ctx->dc;
    const HWND window = ctx->window;
    // The render context is lent the drag's device context and window; the saved pair is put back
    // on success and failure alike.
    ctx->dc = view->dragDC;
    ctx->window = view->viewWindow;
    // A stroke that started on a shape is kept in that shape's coordinates, a new one in page
    // coordinates.
    const bool local = view->hitKind != kHitGeometryDefault;
    ErrorCode e = 0;
    bool pushed = false;
    if (local) {
        e = PushRenderTransform(ctx);
        // Recorded apart from e, so the transform is popped even when setting the shape's
        // transform fails after the push.
        pushed = !e;
        if (!e) e = SetRenderShapeTransform(ctx, view->shownSheetRef, view->hitShape, 0);
    }
    if (!e) {
        // An interpreter takes the page position in place of the stroke record, and no outline is
        // built here.
        if (IScribble* interpreter = g_edit->GetInterpreter(view)) {
            if (FAILED(interpreter->AddStrokePoint(*x, *y))) e = 1;
        } else {
            g_edit->SetCurrentPoint(view, *x, *y);
            const CGeomPoint p = local ? PageToShapeLocal(ctx, CGeomPoint(*x, *y)) : CGeomPoint(*x, *y);
            PushStrokePoint(stroke, S(p), keys);
            WORD cursor = 0;
            // A stroke that locks on this point is grown by the same point. The fit comes last, so
            // its cursor wins over the earlier ones.
            if (stroke->lock == kStrokeDeciding) cursor = AnalyseStroke(stroke);
            if (stroke->lock != kStrokeDeciding && stroke->mode == kStrokeArc && !(keys & kStrokeKeyShift))
                if (WORD grown = GrowLockedArc(stroke)) cursor = grown;
            if (WORD fitted = FitPendingSegment(view, stroke)) cursor = fitted;
            if (cursor) SetProgramCursor(cursor);
            e = BuildStrokeFeedback(view);
        }
    }
    if (pushed) PopRenderTransform(ctx);
    ctx->dc = dc;
    ctx->window = window;
    if (!e) return 0;
    // BuildStrokeFeedback may already have freed the edit state; asking for the stroke again
    // avoids freeing it twice.
    if (g_edit->GetStroke(view)) g_edit->FreeEditState(view);
    return ReportError(e, kSource, 849);
}
