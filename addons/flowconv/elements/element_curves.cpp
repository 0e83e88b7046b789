// Point lists drawn as curves, figures of several sub-paths, polygon sets,
// disjoint polylines, circles, arcs and ellipses as cubic Bezier lists, and
// the smooth curve through points. The angle constants 3.141, 6.283 and 1.57
// are those the pictures were made against, not the exact values.
#include <algorithm>
#include <cmath>

#include "addons/flowconv/elements/element_state.h"

namespace {

constexpr double kPi = 3.141;
// Not twice kPi, which would be 6.282, just as kHalfPi is not its half. The three are written out
// separately, and deriving one from another would move the computed points.
constexpr double kTwoPi = 6.283;
constexpr double kHalfPi = 1.57;

LONG ToLong(double v) {
    // Written as a negated comparison so that NaN also ends here. The limits keep the cast within
    // LONG, where an out-of-range double would be undefined, and leave room to add two results:
    // 2e9 still fits in 32 bits.
    if (!(v > -1e9)) return -1000000000;
    if (v > 1e9) return 1000000000;
    return static_cast<LONG>(std::trunc(v));
}
// (value + 0.5) truncated toward zero.
LONG Rounded(double v) { return ToLong(v + 0.5); }

bool Same(SourcePoint a, SourcePoint b) { return a.x == b.x && a.y == b.y; }

// A sub-path piece from one point to the next.
void AddFigureSegment(ElementState& s, SourcePoint from, SourcePoint to) {
    // The first segment of a sub-path fixes the point it will close to. A caller that has already
    // set figureFirst must also have raised subpathPoints, as HandlePolygonSet does.
    if (s.subpathPoints == 0) s.figureFirst = from;
    // A repeated point draws nothing, yet it is counted below like any other.
    if (!Same(from, to) && s.drawing && s.drawing->DrawPolyline({from, to}) != 0)
        ReportElementError(s, kElementDrawingFailed);
    s.figureLast = to;
    s.subpathPoints += 1;
}

}  // namespace

// The sign test comes first because a negative state would have high bits set and could match the
// mask by accident.
bool InFigure(const ElementState& s) { return s.state > 0 && (s.state & (kElementsFigureOpen | 256)); }

void BeginElementFigure(ElementState& s) {
    // A figure can begin only in the picture body. The state set below replaces that one, so a
    // second begin inside an open figure is ignored.
    if (!(s.state & kElementsPictureBody)) return;
    // The waiting-text bit is carried over here and again at the figure's end, and all other state
    // bits are dropped.
    s.state = kElementsFigureOpen | (s.state & kElementsTextWaiting);
    s.subpathPoints = s.closedSubpaths = 0;
    s.figureFirst = s.figureLast = {0, 0};
    s.points.clear();
    // Marks the page's shape count, so it must come before the figure's first piece is drawn.
    if (s.drawing) s.drawing->BeginFigure();
}

void AddFigurePoints(ElementState& s, const std::vector<SourcePoint>& points) {
    if (points.empty()) return;
    s.points = points;
    if (s.subpathPoints == 0) s.figureFirst = points.front();
    s.figureLast = points.back();
    // A single point draws nothing but still counts and can become the sub-path's first or last
    // point.
    if (points.size() >= 2 && s.drawing && s.drawing->DrawPolyline(points) != 0)
        ReportElementError(s, kElementDrawingFailed);
    s.subpathPoints += static_cast<int>(points.size());
}

// Ends the current sub-path and makes the next point start a new one. It does nothing outside a
// figure and may be called when no points are pending, which lets the other functions call it
// freely before and after a piece.
void CloseElementSubpath(ElementState& s) {
    if (!InFigure(s)) return;
    // Two points or fewer enclose no area: a line already drawn stays, but it is not counted or
    // joined as a closed sub-path.
    if (s.subpathPoints > 2) {
        ++s.closedSubpaths;
        // The closing segment is drawn only when the ends differ. Points (0,0), (10,0), (10,10)
        // get a third line back to (0,0).
        if (!Same(s.figureLast, s.figureFirst) && s.drawing &&
            s.drawing->DrawPolyline({s.figureLast, s.figureFirst}) != 0)
            ReportElementError(s, kElementDrawingFailed);
        if (s.drawing) s.drawing->CloseSubpath();
    }
    s.subpathPoints = 0;
}

// Closes what is pending, lets the drawing finish the figure, styles the result and returns to the
// picture body. Outside an explicitly opened figure it does nothing.
void EndElementFigure(ElementState& s) {
    if (!(s.state & kElementsFigureOpen)) return;
    CloseElementSubpath(s);
    // Both start at 0, so if neither count can be read they compare equal and only closed
    // sub-paths lead to styling.
    SHORT before = 0, after = 0;
    if (s.drawing) {
        s.drawing->ShapeCount(&before);
        s.drawing->EndFigure();
        s.drawing->ShapeCount(&after);
    }
    // Style the figure's shape only when the figure made one.
    if (s.drawing && (s.closedSubpaths > 0 || after != before)) {
        // The fill goes first because it may set a thin outline in the fill colour, which a
        // visible edge then overwrites on the same shape.
        ApplyElementFill(s);
        if (EdgeVisible(s)) ApplyElementEdge(s, false);
    }
    s.subpathPoints = s.closedSubpaths = 0;
    s.figureFirst = s.figureLast = {0, 0};
    s.state = kElementsPictureBody | (s.state & kElementsTextWaiting);
    // A text finished while the figure was open is drawn now.
    if (s.textAtFigureEnd) {
        // Runs after the state has gone back to the picture body, so the text is no longer emitted
        // inside the figure.
        EmitElementText(s);
        ClearTextRuns(s);
    }
}

// Draws a Bezier list, styles it and keeps the figure's bookkeeping. A close of -1 means an open
// curve and any other value a closed one. The arcs pass 0 or 1 and whole ellipses in a figure pass
// -2. For degree 3 the list holds 3n + 1 points.
void DrawPoints(ElementState& s, const std::vector<SourcePoint>& points, SHORT degree, int close) {
    if (points.empty()) return;
    const bool closed = close != -1;
    const bool figure = InFigure(s);
    if (figure) {
        // A closed curve is a sub-path of its own, so one still pending is finished first and
        // cannot be joined to it.
        if (closed) CloseElementSubpath(s);
        if (s.subpathPoints == 0) s.figureFirst = points.front();
    }
    s.points = points;
    if (!s.drawing || s.drawing->DrawBezier(points, degree) != 0) {
        ReportElementError(s, kElementDrawingFailed);
    } else {
        if (closed) ApplyElementFill(s);
        else ApplyElementLine(s, Same(points.front(), points.back()));
        // Outside a figure the edge is a second, unfilled copy on top of the filled one, so that
        // each keeps its own outline. Inside a figure this is left to EndElementFigure, which
        // styles the combined shape.
        if (!figure && closed && EdgeVisible(s)) {
            if (s.drawing->DrawBezier(points, degree) != 0) ReportElementError(s, kElementDrawingFailed);
            else ApplyElementEdge(s, true);
        }
    }
    // Done even when drawing failed, so the sub-path's first point, last point and count still
    // follow the element stream.
    if (figure) {
        s.figureLast = points.back();
        s.subpathPoints += static_cast<int>(points.size());
        if (closed) CloseElementSubpath(s);
    }
}

// --- ellipses ---

namespace {

// An ellipse by its half-axes a and b and the turn of a from the x axis. Orientation -1 sweeps
// arcs through increasing angles and 1 through decreasing ones.
struct Axes {
    int orientation = 0;  // 0: no ellipse
    double a = 0, b = 0;
    double rotation = 0;  // degrees
};

// Angle of a vector, moved from atan2's half-turn range to start at 0. The zero vector gives 0.
double Direction(double x, double y) {
    double d = std::atan2(y, x);
    if (d < 0) d += kTwoPi;
    return d;
}

// Finds the ellipse about c through d1 and d2. Perpendicular vectors are the axes themselves; for
// others the curve N x² + 2 O xy + R y² = 1 through both points is solved for its axes.
// Orientation stays 0 when there is no ellipse, though other fields may already be filled, so
// callers must test it first.
Axes EllipseAxes(SourcePoint c, SourcePoint d1, SourcePoint d2) {
    Axes out;
    const double X = static_cast<double>(d1.x) - c.x, Y = static_cast<double>(d1.y) - c.y;
    const double P = static_cast<double>(d2.x) - c.x, Q = static_cast<double>(d2.y) - c.y;
    if ((X == 0 && Y == 0) || (P == 0 && Q == 0)) return out;
    const double au = std::atan2(Y, X) * 180 / kPi, av = std::atan2(Q, P) * 180 / kPi;
    // The angle between the vectors in whole degrees. A multiple of 180 means they lie on one
    // line. The rounding also absorbs the short kPi: a right angle comes out as about 90.02 and
    // still counts as 90.
    const long whole = static_cast<long>(std::trunc(std::fabs(au - av) + 0.5));
    if (whole % 180 == 0) return out;
    // The sign of the cross product gives the turn from d1 to d2: (100,0) and (0,100) give 10000
    // and so -1.
    const int orientation = Q * X - Y * P > 0 ? -1 : 1;
    if (whole % 90 == 0) {
        out.a = std::trunc(std::hypot(X, Y));
        out.b = std::trunc(std::hypot(P, Q));
        // Folded into 0 to 179 degrees, since an axis turned by half a turn is the same axis: -30
        // becomes 150.
        out.rotation = static_cast<double>((static_cast<long>(std::trunc(au)) % 180 + 180) % 180);
    } else {
        const double L = Q * Q * Q * X * X * X - Y * Y * Y * P * P * P + Q * Y * P * X * (Y * P - Q * X);
        if (L == 0) return out;
        const double N = -(Y * Y * Y * P - Q * Q * Q * X) / L;
        const double O = -((X * X - P * P) * Q * Y + (Q * Q - Y * Y) * P * X) / (2 * L);
        const double R = -(P * P * P * Y - X * X * X * Q) / L;
        const double S = R + N, T = R * N - O * O;
        if (T == 0) return out;
        // S and T are the sum and product of the form's two eigenvalues, and each half-axis is 1
        // over the root of one of them. a comes from the smaller eigenvalue and is therefore the
        // longer axis.
        const double W = std::sqrt(S * S - 4 * T);
        const double a = std::sqrt((S + W) / (2 * T)), b = std::sqrt((S - W) / (2 * T));
        // A negative T describes no ellipse and makes a square root NaN, which is caught here
        // together with infinite and zero axes.
        if (!std::isfinite(a) || !std::isfinite(b) || a == 0 || b == 0) return out;
        out.rotation = O != 0 ? std::atan((1 / (a * a) - N) / O) * 180 / kPi : 0;
        out.a = std::trunc(a + 0.5);
        out.b = std::trunc(b + 0.5);
        if (out.a == 0 || out.b == 0) return out;
    }
    if (out.rotation < 0) out.rotation += 360;
    // Larger axes would pass the limit that ToLong puts on coordinates, so they count as no
    // ellipse.
    if (out.a > 1e9 || out.b > 1e9) return Axes{};
    out.orientation = orientation;
    return out;
}

// Turns a direction into the parameter t of the point (a cos t, b sin t), which is not the same
// angle unless a equals b. With a 200, b 100 and no rotation, the vector (1,1) gives atan2(2,1),
// about 63 degrees instead of 45.
double ParameterAngle(const Axes& axes, SourcePoint vector) {
    const double angle = Direction(vector.x, vector.y) - axes.rotation * kPi / 180;
    double t = std::atan2(std::sin(angle) * axes.a, std::cos(angle) * axes.b);
    if (t < 0) t += kTwoPi;
    return t;
}

}  // namespace

// Draws the arc between two directions as one or two cubic pieces. The arc is built on a circle of
// radius a, and place then flattens, turns and moves each point. A close of 0 adds lines through
// the centre, 1 adds the chord, and negative values add nothing.
void DrawEllipticalArc(ElementState& s, SourcePoint c, SourcePoint d1, SourcePoint d2, SourcePoint startVector,
                       SourcePoint endVector, int close) {
    const Axes axes = EllipseAxes(c, d1, d2);
    // Without an ellipse nothing is drawn and no error is reported.
    if (axes.orientation == 0 || axes.a == 0) return;
    const double alpha = ParameterAngle(axes, startVector), beta = ParameterAngle(axes, endVector);
    double sweep = beta - alpha;
    // Makes the sweep follow the orientation: from 6.0 to 1.0 the difference of -5 becomes 1.283.
    // Equal angles give a full turn in either orientation, which DrawEllipse relies on.
    if (axes.orientation == -1 && !(beta > alpha)) sweep += kTwoPi;
    if (axes.orientation == 1 && beta >= alpha) sweep -= kTwoPi;
    // One cubic approximates a short arc well but not a full turn, so anything beyond half a turn
    // is split in two.
    const int pieces = std::fabs(sweep) > kPi ? 2 : 1;
    const double d = sweep / pieces;
    const double a = axes.a, ratio = axes.b / axes.a;
    const double phi = axes.rotation * kPi / 180, cp = std::cos(phi), sp = std::sin(phi);
    // The order is fixed: y is flattened by b/a while the ellipse still lies along the axes, and
    // only then is the point turned about the centre.
    auto place = [&](double x, double y) {
        const double px = c.x + static_cast<double>(Rounded(x));
        const double py = c.y + std::trunc(ratio * static_cast<double>(Rounded(y)));
        return SourcePoint{c.x + ToLong(cp * (px - c.x) - sp * (py - c.y)), c.y + ToLong(cp * (py - c.y) + sp * (px - c.x))};
    };
    std::vector<SourcePoint> list;
    for (int i = 0; i < pieces; ++i) {
        const double start = alpha + i * d;
        const double half = d / 2;
        // Distance of the control points along the tangents. For a quarter turn it is about 0.552
        // a. It takes the sign of the sweep, so backward arcs need no case of their own, and the
        // other branch avoids dividing by zero for an empty sweep.
        const double k = std::sin(half) != 0 ? 4.0 / 3 * a * (1 - std::cos(half)) / std::sin(half)
                                             : 4.0 / 3 * a * (1 - std::cos(half));
        const double p0x = a * std::cos(start), p0y = a * std::sin(start);
        const double p3x = a * std::cos(start + d), p3y = a * std::sin(start + d);
        const double p1x = p0x + k * std::cos(start + kHalfPi), p1y = p0y + k * std::sin(start + kHalfPi);
        const double p2x = p3x + k * std::cos(start + d - kHalfPi), p2y = p3y + k * std::sin(start + d - kHalfPi);
        // Pieces share their joint, so only the first adds its start: one piece gives 4 points and
        // two give 7.
        if (i == 0) list.push_back(place(p0x, p0y));
        list.push_back(place(p1x, p1y));
        list.push_back(place(p2x, p2y));
        list.push_back(place(p3x, p3y));
    }
    const SourcePoint first = list.front(), last = list.back();
    // The closing lines are written as degenerate cubics in groups of three, which keeps the list
    // at 3n + 1 points: 7 becomes 13 through the centre or 10 with the chord.
    if (close == 0) list.insert(list.end(), {last, c, c, c, first, first});
    else if (close == 1) list.insert(list.end(), {last, first, first});
    DrawPoints(s, list, 3, close);
}

namespace {

void DrawEllipse(ElementState& s, SourcePoint c, SourcePoint d1, SourcePoint d2) {
    if (InFigure(s)) {
        // Equal start and end vectors make a full turn. The Bezier form lets the ellipse take part
        // in the figure as a sub-path, which the ellipse primitive would not.
        DrawEllipticalArc(s, c, d1, d2, {100, 0}, {100, 0}, -2);
        return;
    }
    Axes axes = EllipseAxes(c, d1, d2);
    // A failed solution can leave a rotation or an axis behind. Resetting it makes the box shrink
    // to the centre point with no turn.
    if (axes.orientation == 0) axes = Axes{};
    const LONG a = ToLong(axes.a), b = ToLong(axes.b);
    const SourceRect box{c.x - a, c.y - b, c.x + a, c.y + b};
    ElementDrawing* dr = s.drawing;
    if (!dr || dr->DrawEllipse(box) != 0) {
        ReportElementError(s, kElementDrawingFailed);
        return;
    }
    const double angle = axes.rotation * kPi / 180;
    // The cell takes radians. It is set again on the edge's ellipse below, because that is a new
    // shape and starts without a turn.
    dr->SetCell("Angle", angle);
    ApplyElementFill(s);
    if (EdgeVisible(s)) {
        if (dr->DrawEllipse(box) != 0) {
            ReportElementError(s, kElementDrawingFailed);
            return;
        }
        dr->SetCell("Angle", angle);
        ApplyElementEdge(s, true);
    }
}

SourcePoint Minus(SourcePoint a, SourcePoint b) { return {a.x - b.x, a.y - b.y}; }

// Draws the circular arc from p1 through p2 to p3 by finding the circle's centre and passing two
// of its radii to DrawEllipticalArc.
void Arc3(ElementState& s, SourcePoint p1, SourcePoint p2, SourcePoint p3, int close) {
    const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
    const double d = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
    // Points on one line define no circle: they are drawn as the polyline through them.
    if (d == 0) {
        EmitPolyline(s, {p1, p2, p3});
        return;
    }
    // The sign of d tells on which side of the line from p1 to p2 the third point lies, and so
    // which way round the arc passes p2.
    const int orientation = d <= 0 ? 1 : -1;
    // D equals 2d, so the test above also rules out a division by zero. For (10,0), (0,10),
    // (-10,0) d is 200, the centre comes out at (0,0) and the radius is 10.
    const double D = 2 * (x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
    const double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3;
    const double cx = (s1 * (y2 - y3) + s2 * (y3 - y1) + s3 * (y1 - y2)) / D;
    const double cy = (s1 * (x3 - x2) + s2 * (x1 - x3) + s3 * (x2 - x1)) / D;
    const SourcePoint c{ToLong(cx), ToLong(cy)};
    const LONG r = ToLong(std::hypot(x1 - cx, y1 - cy));
    // The second radius points up or down only to make EllipseAxes report the wanted orientation.
    // The size of the circle is the same either way.
    DrawEllipticalArc(s, c, {c.x + r, c.y}, orientation == 1 ? SourcePoint{c.x, c.y - r} : SourcePoint{c.x, c.y + r},
                      Minus(p1, c), Minus(p3, c), close);
}

void ArcCentre(ElementState& s, const ElementRecord& e, int close) {
    const SourcePoint c = PointAt(e, 8);
    const LONG r = I16(e, 20);
    // The values at 12 and 16 are directions from the centre, not page points, so they are passed
    // on without subtracting c. Both radii use +r, which fixes the sweep to increasing angles.
    DrawEllipticalArc(s, c, {c.x + r, c.y}, {c.x, c.y + r}, PointAt(e, 12), PointAt(e, 16), close);
}

}  // namespace

int HandleBeginFigure(ElementState& s, const ElementRecord&) {
    BeginElementFigure(s);
    return 0;
}
int HandleEndFigure(ElementState& s, const ElementRecord&) {
    EndElementFigure(s);
    return 0;
}
int HandleCloseSubpath(ElementState& s, const ElementRecord&) {
    CloseElementSubpath(s);
    return 0;
}

int HandleDisjointPolyline(ElementState& s, const ElementRecord& e) {
    DrawDisjointPairs(s, PointsFrom(e, 8));
    return 0;
}

int HandlePolygonSet(ElementState& s, const ElementRecord& e) {
    // Each entry is a point and a 16-bit flag, 6 bytes together, and a partial entry at the end is
    // ignored: 20 bytes hold 3 entries.
    const size_t n = e.size / 6;
    if (n < 3) return 0;
    // Inside an open figure the polygons become further sub-paths of it. Otherwise this element
    // opens a figure for itself and ends it after the last point.
    const bool own = !InFigure(s);
    if (own) BeginElementFigure(s);
    else CloseElementSubpath(s);
    // BeginElementFigure refuses outside the picture body, and the polygons are then skipped.
    if (!InFigure(s)) return 0;
    bool startOfSubpath = true;
    SourcePoint previous{0, 0};
    for (size_t i = 0; i < n; ++i) {
        const size_t at = 8 + 6 * i;
        const SourcePoint p = PointAt(e, at);
        const SHORT flag = I16(e, at + 4);
        // Each point adds the segment from the point before it.
        if (startOfSubpath) {
            // The first point draws nothing. Setting the count to 1 here keeps AddFigureSegment
            // from taking it as a new start.
            s.figureFirst = s.figureLast = p;
            s.subpathPoints = 1;
            startOfSubpath = false;
        } else {
            AddFigureSegment(s, previous, p);
        }
        previous = p;
        // Flags 2 and 3 end the sub-path at this point. Other flags go on with the next one, and a
        // last sub-path without such a flag is closed by the end of the figure.
        if (flag == 2 || flag == 3) {
            CloseElementSubpath(s);
            startOfSubpath = true;
        }
    }
    if (own) EndElementFigure(s);
    return 0;
}

int HandleCircle(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 14)) return kElementShortData;
    const SourcePoint c = PointAt(e, 8);
    const LONG r = I16(e, 12);
    // A circle is the perpendicular case of the ellipse. A zero radius gives zero vectors and so
    // no axes.
    DrawEllipse(s, c, {c.x + r, c.y}, {c.x, c.y + r});
    return 0;
}

int HandleArc3(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 20)) return kElementShortData;
    Arc3(s, PointAt(e, 8), PointAt(e, 12), PointAt(e, 16), -1);
    return 0;
}
int HandleArc3Close(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 22)) return kElementShortData;
    // The record's 0 closes through the centre and every other value closes with the chord.
    // Mapping to 1 keeps -1, the mark for an open arc, from coming in from the data.
    Arc3(s, PointAt(e, 8), PointAt(e, 12), PointAt(e, 16), I16(e, 20) == 0 ? 0 : 1);
    return 0;
}
int HandleArcCentre(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 22)) return kElementShortData;
    ArcCentre(s, e, -1);
    return 0;
}
int HandleArcCentreClose(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 24)) return kElementShortData;
    ArcCentre(s, e, I16(e, 22) == 0 ? 0 : 1);
    return 0;
}
int HandleEllipse(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 20)) return kElementShortData;
    DrawEllipse(s, PointAt(e, 8), PointAt(e, 12), PointAt(e, 16));
    return 0;
}
int HandleEllipticalArc(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 28)) return kElementShortData;
    DrawEllipticalArc(s, PointAt(e, 8), PointAt(e, 12), PointAt(e, 16), PointAt(e, 20), PointAt(e, 24), -1);
    return 0;
}
int HandleEllipticalArcClose(ElementState& s, const ElementRecord& e) {
    if (!Has(e, 30)) return kElementShortData;
    DrawEllipticalArc(s, PointAt(e, 8), PointAt(e, 12), PointAt(e, 16), PointAt(e, 20), PointAt(e, 24),
                      I16(e, 28) == 0 ? 0 : 1);
    return 0;
}

// --- smooth curves and the curve primitives of the generalised element ---

std::vector<SourcePoint> SmoothCurve(const std::vector<SourcePoint>& p) {
    // Builds a cubic through all the points. At an inner point the tangent follows the line
    // between its two neighbours, so adjoining pieces meet without a corner. The result has 3(n -
    // 1) + 1 points: 4 points give 10.
    const size_t n = p.size();
    if (n < 3) return {};
    // The shift rounds down, so -3 becomes -2 and not -1 as division would give.
    auto half = [](SourcePoint a) { return SourcePoint{a.x >> 1, a.y >> 1}; };
    auto sum = [](SourcePoint a, SourcePoint b) { return SourcePoint{a.x + b.x, a.y + b.y}; };
    std::vector<SourcePoint> q(n - 2);
    for (size_t j = 0; j + 2 < n; ++j) {
        const SourcePoint h0 = half(p[j]), h2 = half(p[j + 2]);
        q[j] = {2 * p[j + 1].x - h0.x - h2.x, 2 * p[j + 1].y - h0.y - h2.y};
    }
    // Raises a quadratic control point m to the cubic one next to end: a third of the end plus two
    // thirds of m.
    auto control = [](SourcePoint end, SourcePoint m) {
        return SourcePoint{Rounded(end.x / 3.0 + 2.0 * m.x / 3), Rounded(end.y / 3.0 + 2.0 * m.y / 3)};
    };
    std::vector<SourcePoint> out{p[0]};
    for (size_t i = 0; i + 1 < n; ++i) {
        SourcePoint m1, m2;
        // The first and last pieces lack a neighbour on one side, so one quadratic control point
        // serves both ends of the piece.
        if (i == 0) m1 = m2 = half(sum(p[0], q[0]));
        else if (i == n - 2) m1 = m2 = half(sum(p[n - 1], q[n - 3]));
        else {
            // With x values 0, 60, 120 around the middle point, q is 60, m1 is 90 and the control
            // point is 80, a sixth of the neighbours' distance past the point.
            m1 = half(sum(p[i + 1], q[i - 1]));
            m2 = half(sum(p[i], q[i]));
        }
        out.push_back(control(p[i], m1));
        out.push_back(control(p[i + 1], m2));
        out.push_back(p[i + 1]);
    }
    return out;
}

void DrawSplinePrimitive(ElementState& s, const std::vector<SourcePoint>& points) {
    // Fewer than three points make no curve: the polyline through them.
    if (points.size() < 3) {
        EmitPolyline(s, points);
        return;
    }
    DrawPoints(s, SmoothCurve(points), 3, -1);
}

// The kind serves as the degree. With kind 3, 7 points make two pieces and are drawn as a curve,
// while 6 points fall back to the polyline. Testing for at least 1 first also keeps zero out of
// the remainder.
void DrawCurvePrimitive(ElementState& s, const std::vector<SourcePoint>& points, SHORT kind, double factor) {
    (void)factor;
    // A curve of the kind's degree when the points make whole pieces of it, else the polyline.
    if (kind >= 1 && points.size() > static_cast<size_t>(kind) && (points.size() - 1) % static_cast<size_t>(kind) == 0) {
        DrawPoints(s, points, kind, -1);
        return;
    }
    EmitPolyline(s, points);
}
