/*
 * Works out where a connector's two ends meet their target shapes and lays the points of the route
 * between them, as a straight line or in three or five legs. The ends come from a bound connector,
 * read on first use and then kept, or from the caller. Setting an end, the walk bits or the style
 * drops a bound connector, so it has to be bound last. Page geometry is derived from each target's
 * transform row, turned and flipped. The same route object also serves the routing formulas
 * through a small table of operations, which must be registered before they can reach it.
 */
#include "drawwin/glue/connector_route.h"

#include "platform/kernel/handles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/component/interface_object.h"
#include "drawwin/glue/snap_search.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/functions/route_spacing.h"
#include "formula/functions/routing_functions.h"
#include "model/glue/connector_glue_geometry.h"
#include "model/shapes/shape_cell_setters.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"

namespace {

constexpr const char* kSource = "drawwin/glue/connector_route";
// The guide's row in the single rows section: cells 0 and 1 are read as its x and y, and a flags
// word is taken from its raw bytes.
constexpr WORD kGuideRow = 7;
constexpr double kTurn = 6.2831853071796, kEighth = 0.78539816339745;
// An error code with the same value that marks "no sheet", "no row" and "no connector" below, so
// the two uses must be told apart by context.
constexpr ErrorCode kErrNoTarget = 0xFFFF;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// Ties a sheet cursor to a scope, so that the many early returns below all release it.
struct Cursor {
    SheetCursor c;
    explicit Cursor(BlockRef* store) { InitSheetCursor(&c, store, 0); }
    ~Cursor() { ReleaseSheetCursor(&c); }
};

// What the route needs of a target shape.
struct Target {
    // These defaults stay when the seek fails: type 0 and not two-dimensional.
    WORD rowType = 0;
    bool twoD = false;
    TransformRow t{};
};

// Both conditions must hold for twoD: the read of the first endpoints cell leaves the flag clear,
// and the sheet type is 71, 72 or 78. twoD is set before the transform row is read, so it means
// something only when the result is 0.
ErrorCode ReadTarget(BlockRef* store, WORD shape, Target* out) {
    Cursor s(store);
    if (ErrorCode e = SeekSheet(&s.c, shape)) return e;
    out->rowType = s.c.sheetType;
    bool oneD = false;
    ReadCellNumber(&s.c, kSectionSingleRows, kEndpointsRow, 0, &oneD);
    out->twoD = !oneD && (out->rowType == 72 || out->rowType == 71 || out->rowType == 78);
    return GetRowWithInheritance(&s.c, kSectionSingleRows, 1, reinterpret_cast<BYTE*>(&out->t), sizeof out->t,
                                 nullptr, nullptr);
}

// A local point in the parent's coordinates.
void ToParent(const TransformRow& t, double x, double y, double out[2]) {
    // The offset is taken from the local pin, because the shape flips and turns about that pin.
    // With LocPin (2, 1), Pin (10, 10), no angle and FlipX, the local point (4, 1) has dx 2 and
    // lands on (8, 10).
    double dx = x - t.LocPinX.value, dy = y - t.LocPinY.value;
    const double a = t.Angle.value;
    // An angle below the threshold skips sine and cosine, so the coordinates of upright shapes
    // pick up no rounding from them.
    if (std::fabs(a) < kAngleThreshold) {
        out[0] = t.PinX.value + (t.FlipX ? -dx : dx);
        out[1] = t.PinY.value + (t.FlipY ? -dy : dy);
        return;
    }
    // The flip is applied before the rotation; TurnIndex counts on the same order when it undoes
    // the turn first and the flip second.
    const double fx = t.FlipX ? -1 : 1, fy = t.FlipY ? -1 : 1;
    out[0] = t.PinX.value + fx * dx * std::cos(a) - fy * dy * std::sin(a);
    out[1] = t.PinY.value + fx * dx * std::sin(a) + fy * dy * std::cos(a);
}

// A corner or side index turned by the shape's quarter turns and flips.
int TurnIndex(int index, const TransformRow& t, bool sideMode) {
    // Sides take the nearest quarter turn, hence the added eighth: 50 degrees counts as one turn.
    // Corners take the quarter turn already completed, so 50 degrees counts as none.
    double a = t.Angle.value + (sideMode ? kEighth : 0);
    double f = std::fmod(a / kTurn, 1.0);
    // A tiny negative angle can round up to exactly 1 here, which would make the quarter 4; the %
    // 4 below brings it back to 0. An angle that is not finite counts as no turn.
    if (f < 0) f += 1;
    if (!std::isfinite(f)) f = 0;
    const int k = static_cast<int>(std::floor(f * 4)) % 4;
    int i = ((index - k) % 4 + 4) % 4;
    if (!sideMode) {
        // The exclusive or swaps corners: 3 exchanges left and right (0 with 3, 1 with 2), 1
        // exchanges top and bottom (0 with 1, 2 with 3), and 2 does both.
        if (t.FlipX && t.FlipY) i ^= 2;
        else if (t.FlipX) i ^= 3;
        else if (t.FlipY) i ^= 1;
    } else {
        // A flip moves only the two sides across its axis: FlipX exchanges 0 and 2, FlipY
        // exchanges 1 and 3.
        if (t.FlipX && (i == 0 || i == 2)) i = 2 - i;
        if (t.FlipY && (i == 1 || i == 3)) i = 4 - i;
    }
    return i;
}

// The upright page box around a turned shape. Within one quarter turn each extreme belongs to a
// fixed corner, so once TurnIndex has renumbered the corners one coordinate of each is enough and
// no minimum or maximum is needed. At 30 degrees the local corner (0, h) gives the left edge and
// (w, h) the top.
GlueBox BoxOf(const TransformRow& t) {
    const double w = t.Width.value, h = t.Height.value;
    const double corners[4][2] = {{w, 0}, {w, h}, {0, h}, {0, 0}};
    double p[4][2];
    for (int i = 0; i < 4; ++i) {
        const int k = TurnIndex(i, t, false);
        ToParent(t, corners[k][0], corners[k][1], p[i]);
    }
    // Left from corner 2, bottom from corner 3, right from corner 0, top from corner 1.
    return GlueBox{p[2][0], p[3][1], p[0][0], p[1][1]};
}

double Width(const GlueBox& b) { return b.xmax - b.xmin; }
double Height(const GlueBox& b) { return b.ymax - b.ymin; }

struct RouteEnd {
    // State 0 is the only one that lets ReadEnd fill the record; 1 and 3 both keep what is there.
    WORD state = 0;  // 0 empty, 1 read from the connector, 3 set
    SnapResult record{};
};

// Sheet 0xFFFF is the mark for "no target" that the methods test before they read a shape.
void EmptyEnd(RouteEnd* e) {
    e->state = 0;
    EmptySnapResult(&e->record);
    e->record.part[0].kind = kGlueUnexamined;
    e->record.part[0].sheet = 0xFFFF;
}

// The object's own fields; its interface's slots call these members.
class ConnectorRoute {
public:
    explicit ConnectorRoute(BlockRef* store) : store_(store) {
        EmptyEnd(&ends_[0]);
        EmptyEnd(&ends_[1]);
    }

    // With a connector bound, both ends are dropped, since the other one was read from that
    // connector. Without one only this end is replaced, so a caller can set end 0 and then end 1
    // and keep both.
    WORD SetRouteEnd(WORD end, const SnapResult* record) {
        if (end > 1 || !record) return Fail(kErrNullRef, __LINE__);
        if (connector_ != 0xFFFF) Unbind();
        else EmptyEnd(&ends_[end]);
        ends_[end].record = *record;
        ends_[end].state = 3;
        return 0;
    }
    // Empties both ends even when the same shape is bound again, which is the way to have changed
    // glue read afresh. Ends set by the caller are lost too.
    WORD SetConnector(WORD shape) {
        connector_ = shape;
        EmptyEnd(&ends_[0]);
        EmptyEnd(&ends_[1]);
        return 0;
    }
    // Bit 0 speaks for the begin and bit 1 for the end: a set bit prefers leaving vertically. Ends
    // the caller set survive the call as long as no connector is bound.
    WORD SetWalkPreference(WORD bits) {
        if (connector_ != 0xFFFF) Unbind();
        walk_ = bits;
        return 0;
    }
    WORD SetRouteStyle(WORD style) {
        if (connector_ != 0xFFFF) Unbind();
        style_ = style;
        return 0;
    }
    // The zero mask converts nothing, so the record comes back as it is stored.
    WORD GetRouteEnd(WORD end, SnapResult* out) { return Resolve(end, 0, 0, out); }
    // Only an end glued to a whole shape is converted; it becomes one of the shape's connection
    // points or, where none fits, a fraction of its box.
    WORD GetEndAsConnection(WORD end, SnapResult* out) {
        return Resolve(end, kSnapShape, kSnapConnection, out);
    }
    // An end on a shape, a box fraction or a connection point becomes page coordinates; an end of
    // another kind comes back unchanged.
    WORD GetEndAsPoint(WORD end, SnapResult* out) {
        return Resolve(end, kSnapFraction | kSnapConnection | kSnapShape, kSnapFree, out);
    }
    // A which of 0 asks for the lower left corner of the target's box, any other value for the
    // upper right.
    WORD GetEndExtremePoint(WORD end, WORD which, double* x, double* y) {
        if (ErrorCode e = ReadEnd(end)) return e;
        Target t;
        const WORD shape = ends_[end].record.part[0].sheet;
        if (shape != 0xFFFF && ReadTarget(store_, shape, &t) == 0 && t.twoD) {
            const GlueBox b = BoxOf(t.t);
            *x = which ? b.xmax : b.xmin;
            *y = which ? b.ymax : b.ymin;
            return 0;
        }
        // Without a two-dimensional target the extremes are the connector's own begin and end
        // points, picked by which, or zero when no connector is bound.
        double p[4] = {};
        ConnectorEnds(p);
        *x = p[which ? 2 : 0];
        *y = p[which ? 3 : 1];
        return 0;
    }
    // The caller's walk bits decide here, not the stored ones, so a formula can try a direction
    // without dropping the bound connector.
    WORD GetPointToward(WORD end, WORD walkBits, double* x, double* y) {
        if (end > 1) return Fail(kErrNullRef, __LINE__);
        if (ErrorCode e = ReadEnd(end)) return e;
        const WORD shape = ends_[end].record.part[0].sheet;
        if (shape == 0xFFFF) return Fail(kErrNoTarget, __LINE__);
        int side = 0;
        if (ErrorCode e = ChooseSide(end, walkBits, &side)) return e;
        return PickConnectionPoint(shape, side, nullptr, x, y);
    }
    // Returns one bit for each end, set when that end leaves vertically. If the extent of either
    // end can't be found the result is 0, the same as both horizontal, and the error trace is
    // cleared.
    WORD GetLeavingDirections() {
        GlueBox b[2];
        for (WORD end = 0; end < 2; ++end)
            if (EndExtent(end, &b[end])) {
                ClearErrorTrace();
                return 0;
            }
        const double d = RouteSpacing(Width(b[0]), Height(b[0]), Width(b[1]), Height(b[1]), store_);
        WORD result = 0;
        for (int end = 0; end < 2; ++end) {
            // The facing side is asked for under both preferences. Differing answers mean that the
            // boxes leave the choice open, and the walk bit decides; equal answers mean that the
            // position forces the side, and the walk bit is ignored.
            const WORD vertical = ChooseFacingSide(b[end], b[1 - end], kRouteTowardLargerY, d);
            const WORD horizontal = ChooseFacingSide(b[end], b[1 - end], kRouteTowardLargerX, d);
            const bool bit = vertical != horizontal ? (walk_ >> end) & 1
                                                    : vertical == kRouteTowardSmallerY || vertical == kRouteTowardLargerY;
            if (bit) result |= 1 << end;
        }
        return result;
    }
    // A result of 1 means that the end has no two-dimensional target. That is an ordinary outcome,
    // so the trace is cleared; the four outputs are then zero.
    WORD GetTargetBox(WORD end, double* l, double* b, double* r, double* t) {
        *l = *b = *r = *t = 0;
        if (end > 1) return Fail(kErrNullRef, __LINE__);
        if (ErrorCode e = ReadEnd(end)) return e;
        const WORD shape = ends_[end].record.part[0].sheet;
        Target target;
        if (shape == 0xFFFF || ReadTarget(store_, shape, &target) != 0 || !target.twoD) {
            ClearErrorTrace();
            return 1;
        }
        const GlueBox box = BoxOf(target.t);
        *l = box.xmin, *b = box.ymin, *r = box.xmax, *t = box.ymax;
        return 0;
    }
    // The side is one of the page's, numbered as in TurnIndex, and is taken as given instead of
    // being worked out from the other end.
    WORD GetConnectionPointToward(WORD end, WORD side, double* x, double* y) {
        if (end > 1 || side > 3) return Fail(kErrNullRef, __LINE__);
        if (ErrorCode e = ReadEnd(end)) return e;
        const WORD shape = ends_[end].record.part[0].sheet;
        if (shape == 0xFFFF) return kErrNoTarget;
        return PickConnectionPoint(shape, side, nullptr, x, y);
    }
    // Reports how free the end is to leave its target: a two-dimensional target sets all three
    // outputs, a guide or a straight piece of outline sets at most one direction, and an end held
    // by two guides or by nothing sets none.
    WORD GetEndGlueState(WORD end, WORD* twoD, WORD* onHorizontal, WORD* onVertical) {
        *twoD = *onHorizontal = *onVertical = 0;
        if (end > 1) return Fail(kErrNullRef, __LINE__);
        if (ErrorCode e = ReadEnd(end)) return e;
        const SnapResult& r = ends_[end].record;
        if (r.part[0].kind == kSnapGuide && r.part[1].kind == kSnapGuide) return 0;
        // A guide in the second part takes precedence over whatever the first part names.
        const WORD shape = r.part[1].kind == kSnapGuide ? r.part[1].sheet : r.part[0].sheet;
        if (shape == 0xFFFF) return 0;
        Target t;
        if (ErrorCode e = ReadTarget(store_, shape, &t)) return Fail(e, __LINE__);
        if (t.twoD) {
            *twoD = *onHorizontal = *onVertical = 1;
            return 0;
        }
        if (t.rowType == 77) {
            // Exactly one of the two flags must be set; with both or neither the guide gives no
            // direction.
            const WORD flags = GuideFlags(shape);
            if ((flags & 2048) && !(flags & 1024)) *onHorizontal = 1;
            if ((flags & 1024) && !(flags & 2048)) *onVertical = 1;
            return 0;
        }
        // A connection point of a shape that is no box: the straight run
        // of the shape's first geometry section that it lies on. An end not
        // examined yet names its point by the first reference of the
        // connector's BeginX or EndX.
        WORD row = r.part[0].kind == kSnapConnection ? r.part[0].row : 0xFFFF;
        if (r.part[0].kind == kGlueUnexamined) row = EndFormulaConnectionRow(end);
        if (row != 0xFFFF) {
            int run = 0;
            if (ErrorCode e = PointOnLineRun(shape, row, &run)) return Fail(e, __LINE__);
            // The run is found in local coordinates, so the shape's angle decides what it is on
            // the page. Half turns keep it, quarter turns exchange horizontal and vertical, and
            // any other angle leaves neither. Flips need no check, as mirroring keeps a level line
            // level.
            double a = std::fmod(t.t.Angle.value, 3.1415926535898);
            if (a < 0) a = -a;
            const double tol = 4.848136811095371e-6;
            const bool quarter = std::fabs(a - 1.5707963267949) <= tol;
            // The remainder of an angle just short of a half turn lies near 3.14159 and not near
            // 0, so both ends of the range have to pass.
            if (!quarter && a > tol && std::fabs(a - 3.1415926535898) > tol) return 0;
            if (quarter) run = run == 1 ? 2 : run == 2 ? 1 : 0;
            if (run == 1) *onHorizontal = 1;
            if (run == 2) *onVertical = 1;
        }
        return 0;
    }
    // Fills 2 points for a straight route, 4 for three legs and 6 for five. The count depends on
    // the style alone: a route with fewer bends repeats points.
    WORD GetRoute(RoutePath* out) {
        if (!out) return Fail(kErrNullRef, __LINE__);
        SnapResult a, b;
        // Resolving both points first also fills ends_, which the loop below reads directly.
        // Resolve converts a copy, so the stored records still name their targets there.
        if (ErrorCode e = GetEndAsPoint(0, &a)) return e;
        if (ErrorCode e = GetEndAsPoint(1, &b)) return e;
        const double bx = a.part[0].coordinate, by = a.part[1].coordinate;
        const double ex = b.part[0].coordinate, ey = b.part[1].coordinate;
        if (style_ != kRouteThreeLegs && style_ != kRouteFiveLegs) {
            out->count = 2;
            out->points[0][0] = bx, out->points[0][1] = by;
            out->points[1][0] = ex, out->points[1][1] = ey;
            return 0;
        }
        const double dx = ex - bx, dy = ey - by;
        GlueBox box[2];
        const double pts[2][2] = {{bx, by}, {ex, ey}};
        WORD dir[2];
        for (WORD end = 0; end < 2; ++end) {
            // An end without a two-dimensional target gets a box of no size at its own point, so
            // the leg functions can treat both cases alike.
            box[end] = GlueBox{pts[end][0], pts[end][1], pts[end][0], pts[end][1]};
            const SnapPart& p = ends_[end].record.part[0];
            Target t;
            if ((p.kind & (kSnapShape | kSnapFraction | kSnapConnection)) && p.sheet != 0xFFFF &&
                ReadTarget(store_, p.sheet, &t) == 0 && t.twoD)
                box[end] = BoxOf(t.t);
            // A target that can't be read just leaves the point box in place, so its error must
            // not stay in the trace.
            ClearErrorTrace();
            WORD twoD = 0, onH = 0, onV = 0;
            if (ErrorCode e = GetEndGlueState(end, &twoD, &onH, &onV)) return e;
            const WORD lines = static_cast<WORD>((onH ? 1 : 0) | (onV ? 2 : 0));
            dir[end] = ChooseEndDirection(pts[end][0], pts[end][1], pts[1 - end][0], pts[1 - end][1], box[end], twoD,
                                          lines);
        }
        // The type selects a row in the tables below and must lie in 1 to 4; row 0 is only filler.
        // Types 1 and 3 start vertically, types 2 and 4 horizontally.
        const WORD c = RouteGeometryType(dir[0], dir[1]);
        const double d = RouteSpacing(Width(box[0]), Height(box[0]), Width(box[1]), Height(box[1]), store_);
        // For three legs these values are only fillers for the leg functions' arguments. For five
        // legs xa and yb must be found before the other legs, which take them as input.
        bool f = true;
        double xa = 1.0, yb = 1.0;
        if (style_ == kRouteFiveLegs) {
            f = IsSimpleRoute(dir[0], dir[1], bx, ex, by, ey, box[0], box[1], d) != 0;
            xa = RouteLegX2(dir[0], dir[1], bx, ex, dy, box[0], box[1], d);
            yb = RouteLegY2(dir[0], dir[1], by, ey, dx, box[0], box[1], d);
        }
        const double x1 = RouteLegX1(dir[0], dir[1], f, bx, ex, xa, dy, box[0], box[1], d);
        const double y1 = RouteLegY1(dir[0], dir[1], f, by, ey, yb, dx, box[0], box[1], d);
        // The points are offsets from the begin point, so p[0] stays at zero. With begin (1, 1),
        // end (5, 4), type 1 and y1 = 2, the three-leg offsets are (0, 0), (0, 2), (4, 2), (4, 3),
        // and the route is (1, 1), (1, 3), (5, 3), (5, 4).
        double p[kMaxRoutePoints][2] = {};
        if (style_ == kRouteThreeLegs) {
            out->count = 4;
            const double mids[5][2][2] = {{}, {{0, y1}, {dx, y1}}, {{x1, 0}, {x1, dy}}, {{0, dy}, {0, dy}},
                                          {{dx, 0}, {dx, 0}}};
            std::memcpy(p[1], mids[c][0], sizeof p[1]);
            std::memcpy(p[2], mids[c][1], sizeof p[2]);
            p[3][0] = dx, p[3][1] = dy;
        } else {
            out->count = 6;
            const double x2 = RouteLegX3(dir[0], dir[1], bx, ex, dy, xa, box[0], box[1], d);
            const double y2 = RouteLegY3(dir[0], dir[1], by, ey, dx, yb, box[0], box[1], d);
            // Keeps the middle bend strictly between the ends; otherwise it goes halfway. With dx
            // = 4 an x1 of 1 is kept, while 5 or -1 gives 2.
            const double x1s = std::fabs(x1) < std::fabs(dx) && x1 * dx >= 0 ? x1 : dx / 2;
            const double y1s = std::fabs(y1) < std::fabs(dy) && y1 * dy >= 0 ? y1 : dy / 2;
            const double simple[5][4][2] = {{},
                                            {{0, y1}, {x1s, y1}, {x1s, y1}, {dx, y1}},
                                            {{x1, 0}, {x1, y1s}, {x1, y1s}, {x1, dy}},
                                            {{0, dy}, {0, dy}, {0, dy}, {0, dy}},
                                            {{dx, 0}, {dx, 0}, {dx, 0}, {dx, 0}}};
            // The detour leaves the span between the two ends by way of xa or yb. In type 1 it
            // goes up to y1, across to xa, along to y2, across to dx and then on to the end.
            const double detour[5][4][2] = {{},
                                            {{0, y1}, {xa, y1}, {xa, y2}, {dx, y2}},
                                            {{x1, 0}, {x1, yb}, {x2, yb}, {x2, dy}},
                                            {{0, yb}, {0, yb}, {x2, yb}, {x2, dy}},
                                            {{xa, 0}, {xa, 0}, {xa, y2}, {dx, y2}}};
            // Eight doubles are the four inner points, p[1] to p[4].
            std::memcpy(p[1], f ? simple[c] : detour[c], sizeof(double) * 8);
            p[5][0] = dx, p[5][1] = dy;
        }
        for (WORD i = 0; i < out->count; ++i) {
            out->points[i][0] = p[i][0] + bx;
            out->points[i][1] = p[i][1] + by;
        }
        return 0;
    }

    WORD Connector() const { return connector_; }

private:

    void Unbind() {
        connector_ = 0xFFFF;
        EmptyEnd(&ends_[0]);
        EmptyEnd(&ends_[1]);
    }

    // Reads an empty end of the bound connector from its trigger cells.
    ErrorCode ReadEnd(WORD end) {
        // Reads at most once for each binding. A connector without a target reference at this end
        // is no error: the end counts as read, with sheet 0xFFFF. A reference to the connector
        // itself is treated the same way, so that it can't become its own target.
        if (end > 1) return Fail(kErrNullRef, __LINE__);
        RouteEnd& e = ends_[end];
        if (connector_ == 0xFFFF || e.state != 0) return 0;
        EmptyEnd(&e);
        WORD target = 0xFFFF, parent = 0xFFFF;
        ErrorCode r = GetTriggerTarget(store_, connector_, end, &target, &parent);
        if (r && r != kErrNoElement) return Fail(r, __LINE__);
        ClearErrorTrace();
        if (!r && target != connector_) e.record.part[0].sheet = target;
        e.state = 1;
        return 0;
    }

    // The connection row the first reference of the connector's BeginX (end
    // 0) or EndX (end 1) names; 0xFFFF for none.
    WORD EndFormulaConnectionRow(WORD end) const {
        // An unbound connector or a missing reference is an ordinary outcome here, so the trace is
        // cleared and the answer is "no row".
        Cursor s(store_);
        CellRef ref{};
        if (connector_ == 0xFFFF || SeekSheet(&s.c, connector_) != 0 || GetEndParRef(&s.c, end == 0, &ref) != 0) {
            ClearErrorTrace();
            return 0xFFFF;
        }
        return ref.section == kSectionConnections ? ref.row : 0xFFFF;
    }

    // The bound connector's BeginX, BeginY, EndX, EndY (zero when unbound).
    void ConnectorEnds(double out[4]) const {
        std::fill(out, out + 4, 0.0);
        if (connector_ == 0xFFFF) return;
        Cursor s(store_);
        if (SeekSheet(&s.c, connector_) != 0) return;
        for (BYTE i = 0; i < 4; ++i) out[i] = ReadCellNumber(&s.c, kSectionSingleRows, kEndpointsRow, i);
    }

    // Gives 0 when the guide can't be read, which the caller takes as no direction.
    WORD GuideFlags(WORD guide) const {
        Cursor s(store_);
        BYTE row[24] = {};
        if (SeekSheet(&s.c, guide) != 0 ||
            GetRowWithInheritance(&s.c, kSectionSingleRows, kGuideRow, row, sizeof row, nullptr, nullptr) != 0)
            return 0;
        WORD flags;
        // Copied byte by byte because the buffer is an array of BYTE with no alignment promised
        // for a WORD.
        std::memcpy(&flags, row + 18, 2);
        return flags;
    }
    double GuidePos(WORD guide, int axis) const {
        Cursor s(store_);
        if (SeekSheet(&s.c, guide) != 0) return 0;
        return ReadCellNumber(&s.c, kSectionSingleRows, kGuideRow, static_cast<BYTE>(axis));
    }

    // Whether the connection row's point lies on a horizontal (1) or a
    // vertical (2) run of lines of the shape's first geometry section, 0 on
    // neither.
    ErrorCode PointOnLineRun(WORD shape, WORD connectionRow, int* run) {
        *run = 0;
        Cursor s(store_);
        if (SeekSheetCell(&s.c, shape, kSectionConnections, connectionRow, kNoCell) != 0) return 0;
        const double px = ReadCellNumber(&s.c, kSectionConnections, connectionRow, 0);
        const double py = ReadCellNumber(&s.c, kSectionConnections, connectionRow, 1);
        // The wide tolerance accepts a point slightly off the line but refuses one within 0.0125
        // of the run's ends. The tiny one then accepts a point that lies on the line close to an
        // end: on a run from 0 to 1, a point at 0.005 passes only the second test.
        constexpr double kNear = 0.0125, kTiny = 1e-9;
        struct Run {
            int axis = 0;  // 1 horizontal, 2 vertical
            int sign = 0;
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        } current;
        const auto onRun = [&](const Run& r, double tol) {
            const double lo = std::min(r.axis == 1 ? r.x0 : r.y0, r.axis == 1 ? r.x1 : r.y1);
            const double hi = std::max(r.axis == 1 ? r.x0 : r.y0, r.axis == 1 ? r.x1 : r.y1);
            const double along = r.axis == 1 ? px : py, across = r.axis == 1 ? py - r.y0 : px - r.x0;
            if (along < lo - tol || along > hi + tol || std::fabs(across) > tol) return false;
            // The ends themselves don't count, since at a corner the point would belong to two
            // runs.
            return along > lo + tol && along < hi - tol;
        };
        const auto test = [&](const Run& r) {
            if (!r.axis) return false;
            return onRun(r, kNear) || onRun(r, kTiny);
        };
        double prevX = 0, prevY = 0;
        // Joins neighbouring lines of the same axis and direction into one run, so a point where
        // two such pieces meet lies inside the run and not at an end. The walk stops at the first
        // row that can't be found.
        for (WORD row = 1; SeekSheetCell(&s.c, shape, kFirstGeometrySection, row, kNoCell) == 0; ++row) {
            const WORD type = s.c.rowRef ? s.c.rowRef->type : 0;
            const double x = ReadCellNumber(&s.c, kFirstGeometrySection, row, 0);
            const double y = ReadCellNumber(&s.c, kFirstGeometrySection, row, 1);
            const double dx = x - prevX, dy = y - prevY;
            int axis = 0, sign = 0;
            if (type == 139 && std::fabs(dy) <= kTiny && std::fabs(dx) > kTiny) axis = 1, sign = dx > 0 ? 1 : -1;
            else if (type == 139 && std::fabs(dx) <= kTiny && std::fabs(dy) > kTiny) axis = 2, sign = dy > 0 ? 1 : -1;
            // A line of no length neither extends nor ends a run; without this check a doubled
            // point would cut the run in two.
            const bool zero = type == 139 && std::fabs(dx) <= kTiny && std::fabs(dy) <= kTiny;
            if (!zero) {
                if (axis && axis == current.axis && sign == current.sign) {
                    current.x1 = x, current.y1 = y;
                } else {
                    // A run is tested only when something else follows it, so the last one needs
                    // its own test after the loop. The first run that holds the point wins.
                    if (test(current)) {
                        *run = current.axis;
                        return 0;
                    }
                    current = axis ? Run{axis, sign, prevX, prevY, x, y} : Run{};
                }
            }
            prevX = x, prevY = y;
        }
        if (test(current)) *run = current.axis;
        return 0;
    }

    // The end's box for the side choice: its target's, or its point (the
    // bound connector's end, or the point the caller set).
    GlueBox SideBox(WORD end) {
        // Relies on ReadEnd having been called for this end; ChooseSide does that for the opposite
        // end, its callers for the own one.
        double p[4];
        ConnectorEnds(p);
        if (connector_ == 0xFFFF)
            for (int a = 0; a < 2; ++a) p[2 * end + a] = ends_[end].record.part[a].coordinate;
        GlueBox b{p[2 * end], p[2 * end + 1], p[2 * end], p[2 * end + 1]};
        const WORD shape = ends_[end].record.part[0].sheet;
        Target t;
        if (shape != 0xFFFF && ReadTarget(store_, shape, &t) == 0 && t.twoD) b = BoxOf(t.t);
        ClearErrorTrace();
        return b;
    }

    // Picks the page side of this end's box that faces the other end. The end's own walk bit
    // states the preferred axis, and the result uses the side numbers of TurnIndex.
    ErrorCode ChooseSide(WORD end, WORD walkBits, int* side) {
        if (ErrorCode e = ReadEnd(1 - end)) return e;
        const GlueBox own = SideBox(end), other = SideBox(1 - end);
        const double d = RouteSpacing(Width(own), Height(own), Width(other), Height(other), store_);
        const WORD mode = ((walkBits >> end) & 1) ? kRouteTowardLargerY : kRouteTowardLargerX;
        switch (ChooseFacingSide(own, other, mode, d)) {
        case kRouteTowardSmallerX: *side = 2; break;
        case kRouteTowardSmallerY: *side = 3; break;
        case kRouteTowardLargerY: *side = 1; break;
        default: *side = 0; break;
        }
        return 0;
    }

    // The connection point of the shape on the page side nearest the side's
    // midpoint; without one the side's midpoint as a box position.
    ErrorCode PickConnectionPoint(WORD shape, int side, SnapResult* record, double* x, double* y) {
        Target t;
        if (ErrorCode e = ReadTarget(store_, shape, &t)) return Fail(e, __LINE__);
        const double w = t.t.Width.value, h = t.t.Height.value;
        // The search runs in the shape's own coordinates, so the page side is first turned into
        // the local side that faces that way.
        const int local = TurnIndex(side, t.t, true);
        const double refs[4][2] = {{w, h / 2}, {w / 2, h}, {0, h / 2}, {w / 2, 0}};
        // The BoxRegion values for right, top, left and bottom. Points near a corner or a diagonal
        // give other values and match no side.
        static constexpr int kRegionOfSide[4] = {8, 10, 2, 0};
        int best = -1;
        double bestD = 0, bx = refs[local][0], by = refs[local][1];
        Cursor s(store_);
        for (WORD row = 0; SeekSheetCell(&s.c, shape, kSectionConnections, row, kNoCell) == 0; ++row) {
            const double cx = ReadCellNumber(&s.c, kSectionConnections, row, 0);
            const double cy = ReadCellNumber(&s.c, kSectionConnections, row, 1);
            if (BoxRegion(cx, cy, w, h) != kRegionOfSide[local]) continue;
            const double d = (cx - refs[local][0]) * (cx - refs[local][0]) + (cy - refs[local][1]) * (cy - refs[local][1]);
            // Squared distances are enough for comparing, and on a tie the earlier row stays. In a
            // shape 4 by 2 the right side's midpoint is (4, 1); a point at (4, 1.5) scores 0.25,
            // one at (4, 0.6) scores 0.16 and wins.
            if (best < 0 || d < bestD) best = row, bestD = d, bx = cx, by = cy;
        }
        // The record is optional: callers that want just the point pass null, and only Resolve
        // asks for the glue itself.
        if (record) {
            if (best >= 0) {
                record->part[0].kind = kSnapConnection;
                record->part[0].sheet = shape;
                record->part[0].row = static_cast<WORD>(best);
                record->part[0].section = kSectionConnections;
                record->part[0].cell = 0;
            } else {
                static constexpr double kFx[4] = {1.0, 0.5, 0.0, 0.5}, kFy[4] = {0.5, 1.0, 0.5, 0.0};
                for (int a = 0; a < 2; ++a) {
                    record->part[a].kind = kSnapFraction;
                    record->part[a].sheet = shape;
                }
                record->part[0].reference = kFx[side];
                record->part[1].reference = kFy[side];
            }
        }
        double p[2];
        ToParent(t.t, bx, by, p);
        if (x) *x = p[0];
        if (y) *y = p[1];
        return 0;
    }

    // The point of a box position or a connection point.
    ErrorCode PointOf(const SnapResult& r, double out[2]) {
        const WORD shape = r.part[0].sheet;
        if (shape == 0xFFFF) return Fail(kErrNoElement, __LINE__);
        Target t;
        if (ErrorCode e = ReadTarget(store_, shape, &t)) return Fail(e, __LINE__);
        double lx, ly;
        if (r.part[0].kind == kSnapFraction) {
            lx = r.part[0].reference * t.t.Width.value;
            ly = r.part[1].reference * t.t.Height.value;
        } else if (r.part[0].kind == kSnapConnection) {
            Cursor s(store_);
            // Section 0xFF in a record stands for the ordinary connection section.
            const BYTE section = r.part[0].section == 0xFF ? kSectionConnections : r.part[0].section;
            if (SeekSheetCell(&s.c, shape, section, r.part[0].row, kNoCell) != 0) return Fail(kErrNoElement, __LINE__);
            lx = ReadCellNumber(&s.c, section, r.part[0].row, 0);
            ly = ReadCellNumber(&s.c, section, r.part[0].row, 1);
        } else {
            return Fail(kErrNoElement, __LINE__);
        }
        ToParent(t.t, lx, ly, out);
        return 0;
    }

    // Mask lists the kinds to convert and target the kind wanted. An end whose kind is not in the
    // mask is returned unchanged with success, so a caller has to look at the kind before using
    // the coordinates.
    ErrorCode Resolve(WORD end, WORD mask, WORD target, SnapResult* out) {
        if (end > 1 || !out) return Fail(kErrNullRef, __LINE__);
        if (ErrorCode e = ReadEnd(end)) return e;
        // Works on a copy, so the stored end keeps its glue and a later call can choose another
        // side if the preference has changed.
        SnapResult r = ends_[end].record;
        const WORD kind = r.part[0].kind;
        if (kind & mask) {
            if (kind == kSnapShape && (target == kSnapConnection || target == kSnapFree)) {
                int side = 0;
                if (ErrorCode e = ChooseSide(end, walk_, &side)) return e;
                double x = 0, y = 0;
                if (ErrorCode e = PickConnectionPoint(r.part[0].sheet, side, &r, &x, &y)) return e;
                if (target == kSnapFree) {
                    r.part[0].coordinate = x, r.part[1].coordinate = y;
                    r.part[0].kind = r.part[1].kind = kSnapFree;
                }
            } else if ((kind == kSnapFraction || kind == kSnapConnection) && target == kSnapFree) {
                double p[2];
                if (ErrorCode e = PointOf(r, p)) return e;
                r.part[0].coordinate = p[0], r.part[1].coordinate = p[1];
                r.part[0].kind = r.part[1].kind = kSnapFree;
            } else {
                return Fail(kErrNoTarget, __LINE__);
            }
        }
        *out = r;
        return 0;
    }

    // The extent of an end for the leaving directions.
    ErrorCode EndExtent(WORD end, GlueBox* out) {
        if (ErrorCode e = ReadEnd(end)) return e;
        const SnapResult& r = ends_[end].record;
        const double x = r.part[0].coordinate, y = r.part[1].coordinate;
        switch (r.part[0].kind) {
        case kSnapFree: *out = GlueBox{x, y, x, y}; break;
        case kSnapGuide: {
            const double gx = GuidePos(r.part[0].sheet, 0);
            *out = GlueBox{gx, y, gx, y};
            break;
        }
        case kSnapFraction:
        case kSnapCellPoint:
        case kSnapConnection:
        case kSnapShape: {
            Target t;
            if (ErrorCode e = ReadTarget(store_, r.part[0].sheet, &t)) return Fail(e, __LINE__);
            *out = BoxOf(t.t);
            break;
        }
        default: return Fail(kErrNoTarget, __LINE__);
        }
        // A guide in the second part fixes y whatever the first part gave, so the extent becomes
        // flat at the guide's position.
        if (r.part[1].kind == kSnapGuide) out->ymin = out->ymax = GuidePos(r.part[1].sheet, 1);
        return 0;
    }

    // Borrowed and not released here; nearly every method reads through it, so the store must
    // outlive the route.
    BlockRef* store_;
    WORD connector_ = 0xFFFF;
    WORD style_ = kRouteStraight;
    // Binary 10: unless told otherwise, the begin prefers horizontal and the end vertical.
    WORD walk_ = 2;
    RouteEnd ends_[2];
};

using ConnectorRouteClass =
    FieldsObjectClass<ConnectorRoute, IConnectorRoute, IID_IConnectorRoute, CLSID_ConnectorRoute,
                      &ConnectorRoute::SetRouteEnd, &ConnectorRoute::SetConnector, &ConnectorRoute::SetWalkPreference,
                      &ConnectorRoute::SetRouteStyle, &ConnectorRoute::GetRouteEnd, &ConnectorRoute::GetEndAsConnection,
                      &ConnectorRoute::GetEndAsPoint, &ConnectorRoute::GetEndExtremePoint,
                      &ConnectorRoute::GetPointToward, &ConnectorRoute::GetLeavingDirections,
                      &ConnectorRoute::GetTargetBox, &ConnectorRoute::GetConnectionPointToward,
                      &ConnectorRoute::GetEndGlueState, &ConnectorRoute::GetRoute>;

// The routing formulas' connection geometry over a route object: bind is
// slot 4, walk slot 11, glue box slot 13, report slot 15.
struct RouteGeometry {
    // Must stay the first member, because Of turns a pointer to it back into a pointer to the
    // whole structure.
    ConnectionGeometry object;
    IConnectorRoute* route;
};
RouteGeometry* Of(ConnectionGeometry* o) { return reinterpret_cast<RouteGeometry*>(o); }

const ConnectionGeometryOps kRouteOps = {
    [](ConnectionGeometry* o) {
        // The geometry owns one reference to the route and gives it back before its own memory
        // goes.
        Of(o)->route->Release();
        delete Of(o);
    },
    [](ConnectionGeometry* o, WORD sheet) -> WORD { return Of(o)->route->SetConnector(sheet); },
    [](ConnectionGeometry* o, WORD end, WORD mode, double* x, double* y) -> WORD {
        return Of(o)->route->GetPointToward(end, mode, x, y);
    },
    [](ConnectionGeometry* o, WORD end, GlueBox* box) -> WORD {
        double l, b, r, t;
        const WORD e = Of(o)->route->GetTargetBox(end, &l, &b, &r, &t);
        // The box is written only on success; the result 1 for "no box" is passed on and leaves it
        // untouched.
        if (!e) *box = GlueBox{l, b, r, t};
        return e;
    },
    [](ConnectionGeometry* o, WORD end, DWORD* mode, WORD* first, WORD* second) -> WORD {
        // The local WORD is needed because the formulas' mode is a DWORD, too wide for the route
        // to write directly.
        WORD twoD = 0;
        const WORD e = Of(o)->route->GetEndGlueState(end, &twoD, first, second);
        *mode = twoD;
        return e;
    },
};

// On success the new geometry takes over the route's reference. If its allocation fails the route
// is released here, and out is still null.
ErrorCode NewRouteGeometry(BlockRef* store, ConnectionGeometry** out) {
    *out = nullptr;
    IConnectorRoute* route = nullptr;
    if (ErrorCode e = NewListCOMObject(store, &route)) return e;
    RouteGeometry* g = new (std::nothrow) RouteGeometry{{&kRouteOps}, route};
    if (!g) {
        route->Release();
        return kErrOutOfMemory;
    }
    *out = &g->object;
    return 0;
}

const RoutingServices kRouting = {NewRouteGeometry};

}  // namespace

// Sorts a local point by its place against the two diagonals of the box, with a band along them
// kept apart by the values 1 and 4. In a box 8 by 8 the point (8, 4) gives 8, the right side; the
// corner (8, 8) falls in the band and gives 9, which is no side.
int BoxRegion(double x, double y, double w, double h) {
    int r = 0;
    if ((y - h / 8) * w > x * h) r = 2;
    else if (w * y > (x - h / 8) * h) r = 1;
    if ((y - h) * w > -(x - h / 8) * h) r += 8;
    else if (-x * h < (y - 7 * h / 8) * w) r += 4;
    return r;
}

// The caller receives the reference and must release it. With a null out the object is created and
// released at once, so the call only shows whether creation works.
ErrorCode NewListCOMObject(BlockRef* store, IConnectorRoute** out) {
    if (out) *out = nullptr;
    if (!store) return kErrNullRef;
    IConnectorRoute* route = nullptr;
    if (ConnectorRouteClass::Create(&route, store)) return Fail(kErrOutOfMemory, __LINE__);
    if (out) *out = route;
    else route->Release();
    return 0;
}

// Hands over a pointer to a static table, so it stays valid for as long as the program runs.
void RegisterConnectorRouting() { RegisterRoutingServices(&kRouting); }

IConnectorRoute* RouteOfHandle(DWORD handle) {
    return handle ? static_cast<IConnectorRoute*>(Handle32ToAddress(handle)) : nullptr;
}

// The handle goes first, so that it never leads to a route already released. It is then set to 0,
// which makes a second call do nothing.
void ReleaseRouteHandle(DWORD* handle) {
    if (IConnectorRoute* route = RouteOfHandle(*handle)) {
        ReleaseHandle32(*handle);
        route->Release();
    }
    *handle = 0;
}
