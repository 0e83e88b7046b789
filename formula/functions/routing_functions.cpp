/*
 * Works out how a connector runs between two glued shapes: the way it leaves each end, the code
 * for its route's shape and the offsets of its bends. The formula routines fetch their arguments,
 * fill in missing glue boxes and spacing, and hand plain numbers to the exported route functions.
 * For most legs these build a LegAxis for x or y and apply one of its rules R1 to R10, measured
 * from the begin coordinate. Glue boxes, glue reports and glue walking come from a registered
 * service, through an object bound to the sheet in work and released after each use.
 */
#include "formula/functions/routing_functions.h"

#include <algorithm>

#include "core/base/service_tables.h"
#include "formula/eval/interpreter.h"
#include "formula/functions/arithmetic_functions.h"
#include "formula/functions/route_spacing.h"
#include "formula/values/value_context.h"
#include "sheet/section_map.h"
#include "text/units.h"

namespace {

using namespace function_routines;

constexpr SHORT kLine = 7100;  // trace lines of this file: kLine + line

constexpr WORD kFnUconC1 = FunctionIdOfIndex(101);
constexpr WORD kFnUconC2 = FunctionIdOfIndex(102);
constexpr WORD kFnUconD1 = FunctionIdOfIndex(103);
constexpr WORD kFnUconD2 = FunctionIdOfIndex(104);
constexpr WORD kFnUconX1 = FunctionIdOfIndex(105);
constexpr WORD kFnUconX2 = FunctionIdOfIndex(106);
constexpr WORD kFnUconY1 = FunctionIdOfIndex(107);
constexpr WORD kFnUconY2 = FunctionIdOfIndex(108);
constexpr WORD kFnUconSimple = FunctionIdOfIndex(109);
constexpr WORD kFnUconBegTyp = FunctionIdOfIndex(110);
constexpr WORD kFnUconEndTyp = FunctionIdOfIndex(111);
constexpr WORD kFnWalkGlue = FunctionIdOfIndex(112);
constexpr WORD kFnUconC3 = FunctionIdOfIndex(116);
constexpr WORD kFnUconD3 = FunctionIdOfIndex(117);
constexpr WORD kFnUconX3 = FunctionIdOfIndex(118);
constexpr WORD kFnUconY3 = FunctionIdOfIndex(119);
constexpr WORD kFnUconGeoTyp = FunctionIdOfIndex(120);

// The glue row of a connector: its trigger cells BegTrigger (11) and
// EndTrigger (12).
constexpr WORD kRowGlue = 17;
constexpr BYTE kCellBegTrigger = 11;

// Null until a service table is registered. BoundGeometry then gives kErrNoElement, so glue boxes
// fall back to the ends' own points, while _WALKGLUE gives an error value.
const RoutingServices* g_services = nullptr;

// A code outside the four directions is neither horizontal nor vertical. The trailing returns of
// the route functions exist for such codes, so neither test may be replaced by the negation of the
// other.
bool IsHorizontal(WORD dir) { return dir == kRouteTowardSmallerX || dir == kRouteTowardLargerX; }
bool IsVertical(WORD dir) { return dir == kRouteTowardSmallerY || dir == kRouteTowardLargerY; }

// A box widened to take in a point.
GlueBox Widened(GlueBox b, double x, double y) {
    b.xmin = std::min(b.xmin, x);
    b.xmax = std::max(b.xmax, x);
    b.ymin = std::min(b.ymin, y);
    b.ymax = std::max(b.ymax, y);
    return b;
}

// Box 2 meets box 1 widened by d on every side (touching counts).
bool Near(const GlueBox& b1, const GlueBox& b2, double d) {
    // A gap of exactly d is still near: with b1.xmax = 4, d = 2 and b2.xmin = 6, the test 4 + 2 <
    // 6 fails. Both axes must be within d, so boxes far apart on one axis are not near however
    // much they overlap on the other.
    return !(b1.xmax + d < b2.xmin || b2.xmax < b1.xmin - d || b1.ymax + d < b2.ymin || b2.ymax < b1.ymin - d);
}

// One axis of a leg function: the begin and end coordinates on it, the
// boxes' ranges on it widened to take in their own end's coordinate, and
// the boxes with those ranges for the nearness test.
struct LegAxis {
    WORD dir1, dir2;
    // D is p2 - p1 with its sign, so D < 0 means that the end lies on the smaller side of the
    // begin.
    double p1, p2, D;
    double lo1, hi1, lo2, hi2;
    // The direction codes of this axis and of the one across it. They let the same rules serve x
    // and y without naming either.
    WORD small, crossSmall, crossLarge;
    // g is 0 when the boxes are near each other and d otherwise. Near boxes therefore still get a
    // bend in the middle of whatever gap they have, while others need a full d of room for it.
    double d, g;  // the spacing and the margin of R6 to R9
    bool separated;  // the boxes lie at least d apart on the cross axis

    // Both ends leave the same way along the axis. If the begin is the outer one, the leg passes
    // its box by d; otherwise it passes box 2 with the flag, or takes the middle of the gap
    // without it. Toward smaller values with D < 0, lo1 = 10 and hi2 = 4, the unflagged result is
    // 7.
    double R1(bool f) const {
        if (dir1 == small) return D >= 0 ? lo1 - d : f ? lo2 - d : (lo1 + hi2) / 2;
        return D < 0 ? hi1 + d : f ? hi2 + d : (hi1 + lo2) / 2;
    }
    // The ends leave opposite ways along the axis. The flag selects the middle between the facing
    // sides. Without it the leg goes round the outside, past box 1 alone when that box reaches
    // further or the boxes are separated across the axis, else past box 2.
    double R2(bool f) const {
        if (dir1 == small) return f ? (lo1 + hi2) / 2 : (lo1 < lo2 || separated ? lo1 - d : lo2 - d);
        return f ? (hi1 + lo2) / 2 : (hi1 > hi2 || separated ? hi1 + d : hi2 + d);
    }
    // Each range contains its own end's coordinate, so a gap of a positive d also fixes the sign
    // of D, and the D test picks the matching middle. Ranges 0 to 4 and 10 to 14 with d = 2 give
    // 7. With less room than d, the leg runs outside both boxes on the side D points to.
    double R3() const {
        if (lo2 - hi1 >= d || lo1 - hi2 >= d) return D < 0 ? (lo1 + hi2) / 2 : (hi1 + lo2) / 2;
        return D < 0 ? std::min(lo1, lo2) - d : std::max(hi1, hi2) + d;
    }
    // Only the sign of c matters here, and 0 counts as positive. The leg runs beside box 1 or
    // beside box 2, in each case on the side that faces the other end.
    double R4(double c) const {
        bool nearSide = dir1 == crossSmall ? c >= 0 : c < 0;  // leaves beside box 1
        if (nearSide) return D >= 0 ? hi1 + d : lo1 - d;
        return D >= 0 ? lo2 - d : hi2 + d;
    }
    // The counterpart of R1 for the last leg of ends that leave the same way. Where R1 passes box
    // 1, this takes the middle of the gap, and where R1 deals with box 2 or the gap, this passes
    // box 2 by d.
    double R5() const {
        if (dir1 == small) return D < 0 ? lo2 - d : (hi1 + lo2) / 2;
        return D >= 0 ? hi2 + d : (lo1 + hi2) / 2;
    }
    // For a begin that leaves toward smaller values. With lo1 = 10, hi2 = 6 and g = 2 the gap of 4
    // is enough, and the bend is at 8. Without room it passes box 1 if that box reaches lower;
    // otherwise the sign of c, read against dir2, chooses the box. A c of 0 chooses box 2, here
    // and in R7 to R9.
    double R6(double c) const {
        bool t = dir2 == crossLarge;
        if (lo1 - hi2 >= g) return (lo1 + hi2) / 2;
        if (lo2 > lo1) return lo1 - d;
        return (t ? c < 0 : c > 0) ? lo1 - d : lo2 - d;
    }
    // R6 mirrored, for a begin that leaves toward larger values: high sides replace low ones and d
    // is added.
    double R7(double c) const {
        bool t = dir2 == crossLarge;
        if (lo2 - hi1 >= g) return (hi1 + lo2) / 2;
        if (hi2 < hi1) return hi1 + d;
        return (t ? c < 0 : c > 0) ? hi1 + d : hi2 + d;
    }
    // For an end that leaves toward larger values, so the leg has to reach it from beyond box 2's
    // high side. When hi2 is at least hi1, hi2 + d clears both boxes. Otherwise c is read against
    // dir1, because here it is the begin that leaves across the axis.
    double R8(double c) const {
        bool t = dir1 == crossLarge;
        if (lo1 - hi2 >= g) return (lo1 + hi2) / 2;
        if (hi2 >= hi1) return hi2 + d;
        return (t ? c < 0 : c > 0) ? hi1 + d : hi2 + d;
    }
    // R8 mirrored, for an end that leaves toward smaller values. Several leg functions also fall
    // back on it when a direction code is none of the four.
    double R9(double c) const {
        bool t = dir1 == crossLarge;
        if (lo2 - hi1 >= g) return (hi1 + lo2) / 2;
        if (lo2 <= lo1) return lo2 - d;
        return (t ? c < 0 : c > 0) ? lo1 - d : lo2 - d;
    }
    // Used for ends that leave opposite ways. The end's direction is then the reverse of dir1, so
    // a begin toward smaller values puts the last leg beyond box 2's high side.
    double R10() const { return dir1 == small ? hi2 + d : lo2 - d; }

    // A rule's position relative to the begin coordinate, and half of it.
    double Rel(double x) const { return x - p1; }
    // Places a point in the middle of a leg that starts at the begin coordinate, where Rel would
    // give the leg's far end.
    double Half(double x) const { return (x - p1) / 2; }
};

LegAxis MakeAxis(bool onX, WORD dir1, WORD dir2, double p1, double p2, const GlueBox& box1, const GlueBox& box2,
                 double d) {
    LegAxis a{};
    a.dir1 = dir1;
    a.dir2 = dir2;
    a.p1 = p1;
    a.p2 = p2;
    a.D = p2 - p1;
    GlueBox b1 = box1, b2 = box2;
    // These references alias the local copies b1 and b2, so widening them below also widens the
    // boxes that Near tests. The widening has to come before that test, and the caller's boxes
    // stay unchanged.
    double& lo1 = onX ? b1.xmin : b1.ymin;
    double& hi1 = onX ? b1.xmax : b1.ymax;
    double& lo2 = onX ? b2.xmin : b2.ymin;
    double& hi2 = onX ? b2.xmax : b2.ymax;
    lo1 = std::min(lo1, p1);
    hi1 = std::max(hi1, p1);
    lo2 = std::min(lo2, p2);
    hi2 = std::max(hi2, p2);
    a.lo1 = lo1;
    a.hi1 = hi1;
    a.lo2 = lo2;
    a.hi2 = hi2;
    a.small = onX ? kRouteTowardSmallerX : kRouteTowardSmallerY;
    a.crossSmall = onX ? kRouteTowardSmallerY : kRouteTowardSmallerX;
    a.crossLarge = onX ? kRouteTowardLargerY : kRouteTowardLargerX;
    a.d = d;
    a.g = Near(b1, b2, d) ? 0 : d;
    // The cross ranges were not widened, since only the coordinates on this axis are known here.
    // The separation is thus measured between the glue boxes as passed in.
    double clo1 = onX ? b1.ymin : b1.xmin, chi1 = onX ? b1.ymax : b1.xmax;
    double clo2 = onX ? b2.ymin : b2.xmin, chi2 = onX ? b2.ymax : b2.xmax;
    a.separated = clo2 - chi1 >= d || clo1 - chi2 >= d;
    return a;
}

// The direction class of the axis (horizontal codes for x) and the cross's.
bool OnAxis(bool onX, WORD dir) { return onX ? IsHorizontal(dir) : IsVertical(dir); }
bool OnCross(bool onX, WORD dir) { return onX ? IsVertical(dir) : IsHorizontal(dir); }

// The first leg's offset from the begin. When both ends leave across the axis, it is half the
// distance to the end with the flag, or half of len without it; mixed directions need no offset
// and give 0. For example, R1 giving 7 with p1 = 10 returns -3.
double LegKind1(bool onX, WORD dir1, WORD dir2, bool flag, double p1, double p2, double len, const GlueBox& box1,
                const GlueBox& box2, double d) {
    if (OnCross(onX, dir1) && OnCross(onX, dir2)) return flag ? (p2 - p1) / 2 : len / 2;
    if (!(OnAxis(onX, dir1) && OnAxis(onX, dir2))) return 0;
    LegAxis a = MakeAxis(onX, dir1, dir2, p1, p2, box1, box2, d);
    return a.Rel(dir1 == dir2 ? a.R1(flag) : a.R2(flag));
}

// ((R5 - p1) + (R1 without the flag - p1)) / 2, or D / 2 for opposite ends.
double BetweenSameEnds(const LegAxis& a) {
    if (a.dir1 != a.dir2) return a.D / 2;
    // The middle of the crossing leg between the first bend and the last. Toward smaller values
    // with p1 = 0, p2 = 10, box 1 from -2 to 2, lo2 = 8 and d = 1, R1 gives -3 and R5 gives 5, so
    // the result is 1.
    return (a.Rel(a.R5()) + a.Rel(a.R1(false))) / 2;
}

// The default box of an end that has none: its point, (p, 0) on the x
// axis, (0, p) on the y axis.
GlueBox PointBox(double x, double y) { return GlueBox{x, y, x, y}; }
GlueBox AxisPointBox(bool onX, double p) { return onX ? PointBox(p, 0) : PointBox(0, p); }

// The spacing of two boxes: a sixteenth of their widths and heights,
// rounded to the step of the store in work.
double SpacingOfBoxes(const GlueBox& b1, const GlueBox& b2) {
    // Two boxes of 2 by 1 give 6 / 16 = 0.375, which a step of 0.25 rounds to 0.5. Two point boxes
    // give 0, which becomes one whole step. With no context there is no store, so the value stays
    // unrounded.
    const ValueContext* top = TopValueContext();
    return RouteSpacing(b1.xmax - b1.xmin, b1.ymax - b1.ymin, b2.xmax - b2.xmin, b2.ymax - b2.ymin,
                        top ? top->store : nullptr);
}

// The connection-geometry object of the store in work, bound to the sheet
// in work: 0 with the object, 1 when nothing provides one, or a code.
ErrorCode BoundGeometry(ConnectionGeometry** out) {
    *out = nullptr;
    const ValueContext* top = TopValueContext();
    if (!top || !top->store) return kErrNoElement;
    if (!g_services || !g_services->NewConnectionGeometry) return kErrNoElement;
    ConnectionGeometry* object = nullptr;
    ErrorCode e = g_services->NewConnectionGeometry(top->store, &object);
    if (!e && !object) e = kErrNoElement;
    // On success the caller owns the object and must release it. If binding fails it is released
    // here, and the output stays null.
    if (!e && (e = object->ops->Bind(object, top->sheet)) != 0) object->ops->Release(object);
    if (e) return e;
    *out = object;
    return 0;
}

// The end (0 begin, 1 end) a trigger reference names: true when the value
// names a cell of the glue row of the sheet in work.
bool TriggerEnd(const ValueRecord* v, WORD* end) {
    const ValueContext* top = TopValueContext();
    CellRef cell;
    if (!top || !FirstCellOfValue(v, &cell)) return false;
    // All three tests are needed: a trigger cell of another sheet says nothing about the connector
    // in work. When they fail, the output is left untouched.
    if (cell.sheet != top->sheet || cell.section != kSectionSingleRows || cell.row != kRowGlue) return false;
    *end = cell.cell == kCellBegTrigger ? 0 : 1;
    return true;
}

GlueBox BoxOrDefault(const ValueRecord* end, const GlueBox& fallback) {
    GlueBox box;
    // Any failure leads to the fallback. GetGlueBox has already reported the ones worth tracing,
    // so the code can be dropped here.
    return GetGlueBox(end, &box) == 0 ? box : fallback;
}

double SpacingArgument(double d, const GlueBox& b1, const GlueBox& b2) {
    // A spacing of exactly 0 stands for "not given" and is computed from the boxes.
    return d == 0 ? SpacingOfBoxes(b1, b2) : d;
}

// The routines. A: truth values arrive as non-zero words.

FunctionResult UconC1(const FunctionCall& call) {
    const FunctionArgument* g = call.args;
    return Integer(RouteShapeC1(g[0].integer, g[1].integer, g[2].integer != 0, g[3].number, g[4].number));
}
FunctionResult UconD1(const FunctionCall& call) {
    const FunctionArgument* g = call.args;
    return Integer(RouteShapeD1(g[0].integer, g[1].integer, g[2].integer != 0, g[3].number, g[4].number));
}
FunctionResult UconC2(const FunctionCall& call) { return Integer(RouteShapeC2(call.args[0].integer, call.args[1].integer)); }
FunctionResult UconC3(const FunctionCall& call) { return Integer(RouteShapeC3(call.args[0].integer, call.args[1].integer)); }
FunctionResult UconD2(const FunctionCall& call) { return Integer(RouteShapeD2(call.args[0].integer, call.args[1].integer)); }
FunctionResult UconD3(const FunctionCall& call) { return Integer(RouteShapeD3(call.args[0].integer, call.args[1].integer)); }
FunctionResult UconGeoTyp(const FunctionCall& call) {
    return Integer(RouteGeometryType(call.args[0].integer, call.args[1].integer));
}

// The coordinates, glue boxes and spacing of a leg function's call: p1 and
// p2 at places `at` and at + 1, end1, end2 and the spacing from `endsAt`.
struct LegCall {
    double p1, p2, d;
    GlueBox b1, b2;
};
LegCall FetchLeg(const FunctionCall& call, bool onX, int at, int endsAt) {
    const FunctionArgument* g = call.args;
    LegCall l{g[at].number, g[at + 1].number, 0, {}, {}};
    // The order matters: the coordinates supply the default boxes, and the boxes supply the
    // default spacing.
    l.b1 = BoxOrDefault(g[endsAt].value, AxisPointBox(onX, l.p1));
    l.b2 = BoxOrDefault(g[endsAt + 1].value, AxisPointBox(onX, l.p2));
    l.d = SpacingArgument(g[endsAt + 2].number, l.b1, l.b2);
    return l;
}

// _UCON_X1 and _UCON_Y1: dir1, dir2, flag, p1, p2, extra, len, end1, end2, d.
FunctionResult LegCall1(const FunctionCall& call, bool onX) {
    const FunctionArgument* g = call.args;
    LegCall l = FetchLeg(call, onX, 3, 7);
    auto core = onX ? RouteLegX1 : RouteLegY1;
    return Number(core(g[0].integer, g[1].integer, g[2].integer != 0, l.p1, l.p2, g[5].number, g[6].number, l.b1,
                       l.b2, l.d));
}
FunctionResult UconX1(const FunctionCall& call) { return LegCall1(call, true); }
FunctionResult UconY1(const FunctionCall& call) { return LegCall1(call, false); }

// _UCON_X2 and _UCON_Y2: dir1, dir2, p1, p2, c, end1, end2, d.
FunctionResult LegCall2(const FunctionCall& call, bool onX) {
    const FunctionArgument* g = call.args;
    LegCall l = FetchLeg(call, onX, 2, 5);
    auto core = onX ? RouteLegX2 : RouteLegY2;
    return Number(core(g[0].integer, g[1].integer, l.p1, l.p2, g[4].number, l.b1, l.b2, l.d));
}
FunctionResult UconX2(const FunctionCall& call) { return LegCall2(call, true); }
FunctionResult UconY2(const FunctionCall& call) { return LegCall2(call, false); }

// _UCON_X3 and _UCON_Y3: dir1, dir2, p1, p2, c, len, end1, end2, d.
FunctionResult LegCall3(const FunctionCall& call, bool onX) {
    const FunctionArgument* g = call.args;
    LegCall l = FetchLeg(call, onX, 2, 6);
    auto core = onX ? RouteLegX3 : RouteLegY3;
    return Number(core(g[0].integer, g[1].integer, l.p1, l.p2, g[4].number, g[5].number, l.b1, l.b2, l.d));
}
FunctionResult UconX3(const FunctionCall& call) { return LegCall3(call, true); }
FunctionResult UconY3(const FunctionCall& call) { return LegCall3(call, false); }

// _UCON_SIMPLE: dir1, dir2, x1, x2, y1, y2, end1, end2.
FunctionResult UconSimple(const FunctionCall& call) {
    const FunctionArgument* g = call.args;
    double x1 = g[2].number, x2 = g[3].number, y1 = g[4].number, y2 = g[5].number;
    GlueBox b1 = BoxOrDefault(g[6].value, PointBox(x1, y1));
    GlueBox b2 = BoxOrDefault(g[7].value, PointBox(x2, y2));
    return Integer(static_cast<WORD>(
        IsSimpleRoute(g[0].integer, g[1].integer, x1, x2, y1, y2, b1, b2, SpacingOfBoxes(b1, b2))));
}

// _UCON_BEGTYP and _UCON_ENDTYP: x1, y1, x2, y2, end. A glue report that
// cannot be had counts as mode 0 without flags, so the box decides.
FunctionResult EndType(const FunctionCall& call, WORD end) {
    const FunctionArgument* g = call.args;
    double x = end ? g[2].number : g[0].number, y = end ? g[3].number : g[1].number;
    double ox = end ? g[0].number : g[2].number, oy = end ? g[1].number : g[3].number;
    GlueBox box = BoxOrDefault(g[4].value, PointBox(x, y));
    DWORD mode = 0;
    WORD flags = 0;
    // Both values are cleared together, so that nothing a failed report left behind can force a
    // direction.
    if (GetEndGlueReport(end, &mode, &flags)) mode = flags = 0;
    return Integer(ChooseEndDirection(x, y, ox, oy, box, mode, flags));
}
FunctionResult UconBegTyp(const FunctionCall& call) { return EndType(call, 0); }
FunctionResult UconEndTyp(const FunctionCall& call) { return EndType(call, 1); }

// _WALKGLUE(end, extra, mode): the point the trigger's end walks to, in the
// first argument's record; any other first argument comes back unchanged.
FunctionResult WalkGlue(const FunctionCall& call) {
    ValueRecord* end = call.args[0].value;
    if (!end) return ErrorResult(call.result, kErrorValue);
    ConnectionGeometry* object = nullptr;
    if (BoundGeometry(&object)) {
        SetErrorValue(end, kErrorValue);
        return Value(end);
    }
    WORD which = 0;
    if (TriggerEnd(end, &which)) {
        double x = 0, y = 0;
        if (object->ops->WalkGlue(object, which, call.args[2].integer, &x, &y)) {
            SetErrorValue(end, kErrorValue);
        } else {
            // The result reuses the argument's record, so its old contents are freed before the
            // point is written. TriggerEnd has read the reference by then.
            FreeValue(end);
            end->tag = kTagPoint;
            end->point = ValuePoint{kUnitDefaultDrawing, x, kUnitDefaultDrawing, y};
        }
    }
    // Reached with or without a trigger and after a failed walk as well, so the bound object is
    // released once on each path.
    object->ops->Release(object);
    return Value(end);
}

}  // namespace

// Keeps the pointer and not a copy, so the table must outlive every evaluation that uses it.
void RegisterRoutingServices(const RoutingServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(RoutingServices, g_services);

// Mixed or unknown directions give 5 and two vertical ones give 1, whatever the other arguments
// are. For ends that leave the same horizontal way, 4 needs both the flag and u of at least 0.
WORD RouteShapeC1(WORD dir1, WORD dir2, bool flag, double u, double v) {
    if (IsVertical(dir1) && IsVertical(dir2)) return 1;
    if (!(IsHorizontal(dir1) && IsHorizontal(dir2))) return 5;
    if (dir1 != dir2) return v == 0 ? 5 : flag ? 3 : 2;
    if (!flag || u < 0) return 2;
    return 4;
}

// Here, unlike in RouteShapeC1, the sign test depends on the direction. With the flag and v = -3,
// two ends toward smaller y give 4, while two toward larger y give 2.
WORD RouteShapeD1(WORD dir1, WORD dir2, bool flag, double u, double v) {
    if (IsVertical(dir1) && IsVertical(dir2) && dir1 != dir2) return u == 0 ? 5 : flag ? 3 : 2;
    if (dir1 == kRouteTowardSmallerY && dir2 == kRouteTowardSmallerY) return !flag ? 2 : v < 0 ? 4 : 2;
    if (dir1 == kRouteTowardLargerY && dir2 == kRouteTowardLargerY) return !flag ? 2 : v < 0 ? 2 : 4;
    if (IsHorizontal(dir1) && IsHorizontal(dir2)) return 1;
    return 5;
}

// In this function and the three after it the flag overrides the direction and gives 5.
WORD RouteShapeC2(WORD dir, bool flag) { return flag ? 5 : IsHorizontal(dir) ? 1 : 3; }
WORD RouteShapeC3(WORD dir, bool flag) { return flag ? 5 : IsVertical(dir) ? 1 : 4; }
WORD RouteShapeD2(WORD dir, bool flag) { return flag ? 5 : IsVertical(dir) ? 1 : 3; }
WORD RouteShapeD3(WORD dir, bool flag) { return flag ? 5 : IsHorizontal(dir) ? 1 : 4; }

WORD RouteGeometryType(WORD dir1, WORD dir2) {
    if (IsVertical(dir1) && IsVertical(dir2)) return 1;
    if (IsHorizontal(dir1) && IsHorizontal(dir2)) return 2;
    // Only dir1 is looked at by now, so the result tells which kind of leg a mixed route begins
    // with.
    return IsHorizontal(dir1) ? 4 : 3;
}

double RouteLegX1(WORD dir1, WORD dir2, bool flag, double p1, double p2, double, double len, const GlueBox& box1,
                  const GlueBox& box2, double d) {
    return LegKind1(true, dir1, dir2, flag, p1, p2, len, box1, box2, d);
}

double RouteLegY1(WORD dir1, WORD dir2, bool flag, double p1, double p2, double, double len, const GlueBox& box1,
                  const GlueBox& box2, double d) {
    return LegKind1(false, dir1, dir2, flag, p1, p2, len, box1, box2, d);
}

// The position of the second bend on x. Ends that both leave across the axis use the rule's
// position itself; where the leg ends beside box 2, its middle is used, and RouteLegX3 gives the
// far end from the same R8 or R9.
double RouteLegX2(WORD dir1, WORD dir2, double p1, double p2, double c, const GlueBox& box1, const GlueBox& box2,
                  double d) {
    LegAxis a = MakeAxis(true, dir1, dir2, p1, p2, box1, box2, d);
    if (IsVertical(dir1)) {
        if (IsVertical(dir2)) return a.Rel(dir1 == dir2 ? a.R4(c) : a.R3());
        return a.Half(dir2 == kRouteTowardLargerX ? a.R8(c) : a.R9(c));
    }
    if (IsHorizontal(dir1)) {
        if (IsHorizontal(dir2)) return BetweenSameEnds(a);
        if (IsVertical(dir2)) return a.Rel(dir1 == kRouteTowardLargerX ? a.R7(c) : a.R6(c));
        return a.Half(a.R9(c));
    }
    return a.Half(dir2 == kRouteTowardLargerX ? a.R8(c) : a.R9(c));
}

// The y twin of RouteLegX2 with the roles of the directions exchanged. Its last fallback differs:
// R6 unhalved, where x uses half of R8 or R9.
double RouteLegY2(WORD dir1, WORD dir2, double p1, double p2, double c, const GlueBox& box1, const GlueBox& box2,
                  double d) {
    LegAxis a = MakeAxis(false, dir1, dir2, p1, p2, box1, box2, d);
    if (IsVertical(dir1)) {
        if (IsVertical(dir2)) return BetweenSameEnds(a);
        return a.Rel(dir1 == kRouteTowardLargerY ? a.R7(c) : a.R6(c));
    }
    if (IsHorizontal(dir1)) {
        if (IsHorizontal(dir2)) return a.Rel(dir1 == dir2 ? a.R4(c) : a.R3());
        if (IsVertical(dir2)) return a.Half(dir2 == kRouteTowardLargerY ? a.R8(c) : a.R9(c));
    }
    return a.Rel(a.R6(c));
}

double RouteLegX3(WORD dir1, WORD dir2, double p1, double p2, double c, double len, const GlueBox& box1,
                  const GlueBox& box2, double d) {
    LegAxis a = MakeAxis(true, dir1, dir2, p1, p2, box1, box2, d);
    // Halfway between len and the end coordinate, both measured from the begin: D = 10 and len = 4
    // give 7.
    double middle = (a.D + len) / 2;
    if (IsVertical(dir1)) {
        if (IsVertical(dir2)) return middle;
        return a.Rel(dir2 == kRouteTowardLargerX ? a.R8(c) : a.R9(c));
    }
    if (IsHorizontal(dir1)) {
        if (IsHorizontal(dir2)) return a.Rel(dir1 == dir2 ? a.R5() : a.R10());
        if (IsVertical(dir2)) return middle;
        return a.Rel(a.R9(c));
    }
    return a.Rel(dir2 == kRouteTowardLargerX ? a.R8(c) : a.R9(c));
}

double RouteLegY3(WORD dir1, WORD dir2, double p1, double p2, double c, double len, const GlueBox& box1,
                  const GlueBox& box2, double d) {
    LegAxis a = MakeAxis(false, dir1, dir2, p1, p2, box1, box2, d);
    if (IsVertical(dir1) && IsVertical(dir2)) return a.Rel(dir1 == dir2 ? a.R5() : a.R10());
    if (IsHorizontal(dir1) && IsVertical(dir2)) return a.Rel(dir2 == kRouteTowardLargerY ? a.R8(c) : a.R9(c));
    // Covers a vertical begin with a horizontal end, two horizontal ends and unknown codes.
    // RouteLegX3 treats unknown codes differently and applies R8 or R9 to them.
    return (a.D + len) / 2;
}

int IsSimpleRoute(WORD dir1, WORD dir2, double x1, double x2, double y1, double y2, const GlueBox& box1,
                  const GlueBox& box2, double d) {
    GlueBox b1 = Widened(box1, x1, y1), b2 = Widened(box2, x2, y2);
    auto inside = [](const GlueBox& b, double x, double y) {
        return x >= b.xmin && x <= b.xmax && y >= b.ymin && y <= b.ymax;
    };
    // An end inside the other end's box leaves no room for a detour, so the route counts as simple
    // before any direction is looked at.
    if (inside(b2, x1, y1) || inside(b1, x2, y2)) return 1;
    // The small allowance keeps a gap of exactly d from failing through rounding, both in the
    // nearness test and in the comparisons with g.
    double margin = d - 1e-9;
    double g = Near(b1, b2, margin) ? 0 : margin;
    double dx = x2 - x1, dy = y2 - y1;
    // Ends on the same axis: opposite ends need room between them; ends that
    // leave the same way need the tested end clear of the other box.
    auto sameAxis = [g](WORD d1, WORD d2, WORD smallCode, double delta, double begin, double end, double lo1,
                        double hi1, double lo2, double hi2) {
        if (d1 != d2) return d1 == smallCode ? delta <= -g : delta >= g;
        // Of two ends leaving the same way, the one whose path runs toward the other box is
        // tested, by its coordinate across that path. With v = 5, a range of 0 to 4 and g = 1 it
        // is just clear, since 5 < 4 + 1 is false; 4.5 would be blocked.
        bool testBegin = d1 == smallCode ? delta < 0 : delta >= 0;
        double v = testBegin ? begin : end, lo = testBegin ? lo2 : lo1, hi = testBegin ? hi2 : hi1;
        return !(v > lo - g && v < hi + g);
    };
    if (IsVertical(dir1) && IsVertical(dir2))
        return sameAxis(dir1, dir2, kRouteTowardSmallerY, dy, x1, x2, b1.xmin, b1.xmax, b2.xmin, b2.xmax);
    if (IsHorizontal(dir1) && IsHorizontal(dir2))
        return sameAxis(dir1, dir2, kRouteTowardSmallerX, dx, y1, y2, b1.ymin, b1.ymax, b2.ymin, b2.ymax);
    // When g is 0, a difference of 0 counts as both left and right, or as both down and up, so
    // aligned ends pass either test.
    bool left = dx <= -g, right = dx >= g, down = dy <= -g, up = dy >= g;
    // For ends at right angles, one bend is enough when the end lies ahead of the begin and the
    // begin lies ahead of the end. A begin toward smaller y with an end toward larger x needs the
    // end to be left of and below the begin.
    switch (dir1) {
    case kRouteTowardSmallerY: return dir2 == kRouteTowardLargerX ? left && down : right && down;
    case kRouteTowardLargerY: return dir2 == kRouteTowardLargerX ? left && up : right && up;
    case kRouteTowardSmallerX:
        if (dir2 == kRouteTowardSmallerY) return left && up;
        if (dir2 == kRouteTowardLargerY) return left && down;
        return right && down;
    case kRouteTowardLargerX:
        if (dir2 == kRouteTowardSmallerY) return right && up;
        return right && down;
    default: return dir2 == kRouteTowardLargerX ? left && down : right && down;
    }
}

WORD ChooseEndDirection(double x, double y, double ox, double oy, const GlueBox& box, DWORD glueMode,
                        WORD glueFlags) {
    GlueBox b = box;
    double w = b.xmax - b.xmin, h = b.ymax - b.ymin;
    WORD horizontal = x <= ox ? kRouteTowardLargerX : kRouteTowardSmallerX;
    WORD vertical = y <= oy ? kRouteTowardLargerY : kRouteTowardSmallerY;
    // A mode of 0 with just one flag set fixes the axis, and the other end merely chooses the way
    // along it. With both flags or none, the position in the box decides.
    if (glueMode == 0 && glueFlags == 2) return horizontal;
    if (glueMode == 0 && glueFlags == 1) return vertical;
    if (w == 0 && h == 0) {
        // A point has no diagonals, so it becomes the centre of a 2 by 2 square and the other end
        // decides. From (0, 0) toward (5, 1), the other end is below line A (at 5) and above line
        // B (at -5), which gives 3.
        b = GlueBox{b.xmin - 1, b.ymin - 1, b.xmax + 1, b.ymax + 1};
        w = h = 2;
    } else if (w == 0) {
        // A box without width has to leave here, because the diagonals below divide by w.
        return horizontal;
    } else if (h == 0) {
        return vertical;
    }
    // The diagonals: A through the low and the high corner, B through the
    // other two. -1 below, 0 on, 1 above; the other point only on or above.
    double t = h / 16;
    auto lineA = [&](double px) { return b.ymin + (px - b.xmin) * h / w; };
    auto lineB = [&](double px) { return b.ymin - (px - b.xmax) * h / w; };
    auto side = [t](double py, double line) { return py > line + t ? 1 : py < line - t ? -1 : 0; };
    int a = side(y, lineA(x)), bb = side(y, lineB(x));
    bool otherA = oy >= lineA(ox), otherB = oy >= lineB(ox);
    // Above both diagonals gives 5, the left part 2, the right part 3, and below both 4. On a
    // single diagonal, the other end's side of that same diagonal settles the choice.
    if (a == 1) return bb == 1 ? 5 : bb == -1 ? 2 : otherB ? 5 : 2;
    if (a == -1) return bb == 1 ? 3 : bb == -1 ? 4 : otherB ? 3 : 4;
    if (bb == 1) return otherA ? 5 : 3;
    if (bb == -1) return otherA ? 2 : 4;
    if (otherA && otherB) return 5;
    if (otherA) return 2;
    if (otherB) return 3;
    return 4;
}

// Picks the side of b1 that faces b2. A full gap of d on the preferred axis wins, then one on the
// other axis; overlapping boxes compare centres on the preferred axis. A preferred code that is
// not vertical is treated as horizontal.
WORD ChooseFacingSide(const GlueBox& b1, const GlueBox& b2, WORD preferred, double d) {
    double cx1 = (b1.xmin + b1.xmax) / 2, cy1 = (b1.ymin + b1.ymax) / 2;
    double cx2 = (b2.xmin + b2.xmax) / 2, cy2 = (b2.ymin + b2.ymax) / 2;
    // Negative when the ranges overlap on that axis. With ranges 0 to 4 and 6 to 9, the larger of
    // 2 and -9 gives a gap of 2.
    double gx = std::max(b2.xmin - b1.xmax, b1.xmin - b2.xmax);
    double gy = std::max(b2.ymin - b1.ymax, b1.ymin - b2.ymax);
    bool overlap = !(b1.xmax < b2.xmin || b2.xmax < b1.xmin || b1.ymax < b2.ymin || b2.ymax < b1.ymin);
    WORD byX = cx2 <= cx1 ? kRouteTowardSmallerX : kRouteTowardLargerX;
    WORD byY = cy1 < cy2 ? kRouteTowardLargerY : kRouteTowardSmallerY;
    bool above = b1.ymax + d <= b2.ymin, below = b2.ymax <= b1.ymin - d;
    bool right = b1.xmax + d <= b2.xmin, left = b2.xmax <= b1.xmin - d;
    if (IsVertical(preferred)) {
        if (above) return kRouteTowardLargerY;
        if (below) return kRouteTowardSmallerY;
        if (right) return kRouteTowardLargerX;
        if (left) return kRouteTowardSmallerX;
        if (overlap) return byY;
        // Neither gap reaches d here, so the wider one decides. A tie stays on the preferred axis,
        // which is why this test is strict and the one at the end of the function is not.
        return gy < gx ? byX : byY;
    }
    if (right) return kRouteTowardLargerX;
    if (left) return kRouteTowardSmallerX;
    if (above) return kRouteTowardLargerY;
    if (below) return kRouteTowardSmallerY;
    if (overlap) return byX;
    return gy <= gx ? byX : byY;
}

ErrorCode GetGlueBox(const ValueRecord* endReference, GlueBox* out) {
    ConnectionGeometry* object = nullptr;
    ErrorCode e = BoundGeometry(&object);
    // Having no geometry, or a value that names no trigger, is an ordinary case and is returned
    // without a trace entry. Other codes are reported once, after the object has been released.
    if (e == kErrNoElement) return kErrNoElement;
    if (!e) {
        WORD end = 0;
        e = TriggerEnd(endReference, &end) ? object->ops->GetGlueBox(object, end, out) : kErrNoElement;
        object->ops->Release(object);
    }
    if (e && e != kErrNoElement) ReportError(e, nullptr, kLine + __LINE__);
    return e;
}

ErrorCode GetEndGlueReport(WORD end, DWORD* glueMode, WORD* glueFlags) {
    *glueMode = 0;
    *glueFlags = 0;
    ConnectionGeometry* object = nullptr;
    ErrorCode e = BoundGeometry(&object);
    if (e == kErrNoElement) return e;
    if (!e) {
        WORD first = 0, second = 0;
        e = object->ops->GetGlueReport(object, end, glueMode, &first, &second);
        // Packs the two answers into the flags ChooseEndDirection reads: the first alone gives 1,
        // the second alone 2, both together 3.
        if (!e) *glueFlags = static_cast<WORD>((first ? 1 : 0) | (second ? 2 : 0));
        object->ops->Release(object);
    }
    return e && e != kErrNoElement ? ReportError(e, nullptr, kLine + __LINE__) : e;
}

void RegisterRoutingFunctions() {
    static const struct {
        WORD id;
        FunctionRoutine routine;
    } kRoutines[] = {
        {kFnUconC1, UconC1},         {kFnUconC2, UconC2},         {kFnUconC3, UconC3},
        {kFnUconD1, UconD1},         {kFnUconD2, UconD2},         {kFnUconD3, UconD3},
        {kFnUconGeoTyp, UconGeoTyp}, {kFnUconX1, UconX1},         {kFnUconY1, UconY1},
        {kFnUconX2, UconX2},         {kFnUconY2, UconY2},         {kFnUconX3, UconX3},
        {kFnUconY3, UconY3},         {kFnUconSimple, UconSimple}, {kFnUconBegTyp, UconBegTyp},
        {kFnUconEndTyp, UconEndTyp}, {kFnWalkGlue, WalkGlue},
    };
    // Both evaluation entry points and ids meet only in this table, so a new routine needs its id
    // constant and a row here.
    for (const auto& r : kRoutines) SetFunctionRoutine(r.id, r.routine);
}
