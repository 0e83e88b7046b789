/*
 * Settles which kinds of target are in play for a set of page points, looks for the nearest one on
 * each axis among shapes, grid and ruler, and moves the caller's coordinates there.
 * InitSnapRequest fills a SnapRequest, and RunSnapSearch then works on that same record, leaving
 * in it the snapped X and Y with the kind and point index that won each axis. The public functions
 * share these two steps and differ in how they apply the result. How far a snap reaches comes from
 * the view's tolerances, so UpdateSnapTolerances must have run for the current scale.
 */
#include "drawwin/glue/snap_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "drawwin/glue/snap_candidates.h"
#include "drawwin/view/shape_grid_index.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "shell/tracking/mouse_tracking.h"

namespace {

constexpr const char* kSource = "drawwin/glue/snap_search";
// The kinds that need the shape walk; a request with none of them goes straight to grid and ruler.
constexpr WORD kShapeKinds = kSnapGuides | kSnapHandles | kSnapVertexes | kSnapConnections | kSnapWholeShapes |
                             kSnapGeometry;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// The memset has to come first, as it would wipe the all-ones markers. They stand for "none"
// because 0 is a usable row.
void EmptyHalf(SnapPart* p) {
    std::memset(p, 0, sizeof *p);
    p->sheet = 0xFFFF;
    p->row = 0xFFFF;
    p->section = 0xFF;
    p->cell = 0xFF;
}

// One axis of the grid or the ruler: the nearest line over all points.
void SnapToLines(SnapRequest* r, int axis, WORD kind, double tolerance, double origin, double spacing) {
    SnapAxis& a = r->axis[axis];
    if (r->snapFlags & (axis == 0 ? kSnapIgnoreX : kSnapIgnoreY)) return;
    // Kinds rank by their bit value, so an axis held by a guide (4) is closed to the grid (2), and
    // one held by the grid is closed to the ruler (1). The negated test turns away a NaN spacing
    // along with zero and negative ones, before the division below.
    if (a.kind > kind || !(spacing > 0) || !std::isfinite(spacing)) return;
    a.open = tolerance;
    for (WORD i = 0; i < r->count; ++i) {
        const double c = r->points[i][axis];
        // Rounds to the nearest line: with origin 0 and spacing 0.25, c = 0.6 gives floor(2.4 +
        // 0.5) = 2, so the line is 0.5 and the distance 0.1.
        const double line = std::floor((c - origin) / spacing + 0.5) * spacing + origin;
        const double d = std::fabs(line - c);
        // Strict, so a line exactly at the tolerance is not taken, and of two equally near points
        // the lower index keeps the axis.
        if (d < a.open) {
            (axis == 0 ? r->snappedX : r->snappedY) = line;
            a.kind = kind;
            a.open = d;
            a.point = i;
        }
    }
}

// The strength in pixels of what snapped on an axis.
int Strength(WORD kind, int axis) {
    const bool x = axis == 0;
    switch (kind) {
    // A whole-shape snap pulls no harder than no snap at all. Handles, vertexes, connection points
    // and geometry share the point strengths of the default case.
    case 0:
    case kSnapWholeShapes: return 0;
    case kSnapRuler: return x ? rsvd_appcb.SnapRulerX : rsvd_appcb.SnapRulerY;
    case kSnapGrid: return x ? rsvd_appcb.SnapGridX : rsvd_appcb.SnapGridY;
    case kSnapGuides: return x ? rsvd_appcb.SnapGuideX : rsvd_appcb.SnapGuideY;
    default: return x ? rsvd_appcb.SnapPointX : rsvd_appcb.SnapPointY;
    }
}

void ShowSnapFeedback(DrawingViewRecord* view, const SnapRequest& r) {
    if (!view->viewWindow) return;
    PagePoint p{r.snappedX, r.snappedY};
    POINT w{};
    PageToWindow(view, &p, &w);
    RECT area{};
    GetDrawingArea(view, &area, nullptr, nullptr);
    SetCursorSnap(view->viewWindow, w.x, w.y, Strength(r.axis[0].kind, 0), Strength(r.axis[1].kind, 1), &area,
                  r.axis[0].kind != 0, r.axis[1].kind != 0);
}

// Reads the first half alone. A guide's kind is not in the mask, so a point glued to a guide still
// gets feedback in mode 2; a null record counts as not glued.
bool Glued(const SnapResult* g) {
    return g && (g->part[0].kind & (kSnapFraction | kSnapCellPoint | kSnapConnection | kSnapShape));
}

}  // namespace

void EmptySnapResult(SnapResult* record) {
    EmptyHalf(&record->part[0]);
    EmptyHalf(&record->part[1]);
}

SnapResult UngluedSnapResult(double x, double y) {
    SnapResult s;
    EmptySnapResult(&s);
    s.part[0].coordinate = x, s.part[1].coordinate = y;
    return s;
}

void UpdateSnapTolerances(DrawingViewRecord* view) {
    if (!view) return;
    const POINT a{0, 0}, b{1, 1};
    PagePoint pa{}, pb{};
    DeviceToPagePoint(view, &a, &pa);
    DeviceToPagePoint(view, &b, &pb);
    // The page size of one device pixel, measured by converting two neighbouring pixels, so it
    // follows the view's current scale.
    const double px = std::fabs(pb.x - pa.x), py = std::fabs(pb.y - pa.y);
    const WORD strengths[8] = {rsvd_appcb.SnapRulerX, rsvd_appcb.SnapRulerY, rsvd_appcb.SnapGridX,
                               rsvd_appcb.SnapGridY,  rsvd_appcb.SnapGuideX, rsvd_appcb.SnapGuideY,
                               rsvd_appcb.SnapPointX, rsvd_appcb.SnapPointY};
    // The list above must keep the order of SnapToleranceIndex, where even entries are X and odd
    // ones Y. The added half pixel keeps a strength of 0 from giving a zero reach: strength 10 at
    // 0.01 page units per pixel gives 0.105.
    for (int i = 0; i < 8; ++i) view->snapTolerances[i] = std::fabs((strengths[i] + 0.5) * (i % 2 ? py : px));
}

ErrorCode InitSnapRequest(DrawingViewRecord* view, WORD snapFlags, WORD glueFlags, SnapResult* glue, WORD count,
                          const double (*points)[2], bool noSelection, DWORD callerValue, SnapRequest* out) {
    if (!view || !out || !points || count == 0) return Fail(kErrNullRef, __LINE__);
    std::memset(out, 0, sizeof *out);
    const double* tol = view->snapTolerances;
    const double mx = std::max(tol[kTolGuideX], tol[kTolPointX]);
    const double my = std::max(tol[kTolGuideY], tol[kTolPointY]);

    WORD snap = snapFlags, g = glueFlags;
    // Clears the kinds in the low byte and keeps the modifier bits above. Gluing can still bring
    // kinds back below: kSnapOff with kGlueHandles ends up with kSnapHandles set.
    if (snap & kSnapOff) snap &= 0xFF00;
    // Hidden connection points and guides lose their glue bit here, before glue bits are turned
    // into snap bits, or they would come back as targets.
    if (!view->connectDisplay) g &= ~kGlueConnections, snap &= ~kSnapConnections;
    if (!view->guideDisplay) g &= ~kGlueGuides, snap &= ~kSnapGuides;
    // With an axis ignored, targets that fix a point in both directions are dropped; guides, grid
    // and ruler can still serve the other axis.
    if (snap & (kSnapIgnoreX | kSnapIgnoreY)) {
        g &= ~(kGlueHandles | kGlueVertexes | kGlueConnections | kGlueWholeShapes);
        snap &= ~(kSnapHandles | kSnapVertexes | kSnapConnections | kSnapWholeShapes | kSnapGeometry);
    }
    if (g & kGlueOff) g = 0;
    if (g & kGlueWholeShapes) snap |= kSnapWholeShapes;
    if (g & kGlueConnections) snap |= kSnapConnections;
    if (g & kGlueVertexes) snap |= kSnapVertexes;
    if (g & kGlueHandles) snap |= kSnapHandles;
    if (g & kGlueGuides) snap |= kSnapGuides;
    // Without a record nothing is glued, yet the snap kinds just added for the glue flags stay on,
    // so the point is still pulled to them.
    if (glue) EmptySnapResult(glue);
    else g = 0;

    // The walk keeps the request's own address as its context, so the request must not be copied
    // or moved before the search. It also has to follow the memset, which clears the walk record.
    InstallSnapCandidates(&out->walk, out);
    out->view = view;
    out->count = count;
    out->points = points;
    // An axis that nothing takes keeps the first point's coordinate as its snapped value; callers
    // check the axis kind to tell the two apart.
    out->snappedX = points[0][0];
    out->snappedY = points[0][1];
    out->snapFlags = snap;
    out->axis[0] = {0, mx, -1};
    out->axis[1] = {0, my, -1};
    out->glueFlags = g;
    out->glue = glue;
    out->skipShape = (snap & kSnapSkipHitShape) ? view->hitShape : 0xFFFF;
    out->callerValue = callerValue;
    out->selection = noSelection ? nullptr : view->selectionRef;

    double left = points[0][0], right = left, bottom = points[0][1], top = bottom;
    for (WORD i = 1; i < count; ++i) {
        left = std::min(left, points[i][0]);
        right = std::max(right, points[i][0]);
        bottom = std::min(bottom, points[i][1]);
        top = std::max(top, points[i][1]);
    }
    // On an ignored axis the box spans the whole drawing area, so a target level with the points
    // is met however far along that axis it lies. The min and max make the order of the area's
    // edges irrelevant.
    if (snap & (kSnapIgnoreX | kSnapIgnoreY)) {
        PageRect area{};
        GetDrawingArea(view, nullptr, nullptr, &area);
        if (snap & kSnapIgnoreX) left = std::min(area.left, area.right), right = std::max(area.left, area.right);
        if (snap & kSnapIgnoreY) bottom = std::min(area.top, area.bottom), top = std::max(area.top, area.bottom);
    }
    // Widened by the larger of the guide and point reaches: points from x = 2 to 3 with mx = 0.1
    // search from 1.9 to 3.1.
    out->left = left - mx;
    out->right = right + mx;
    out->top = top + my;
    out->bottom = bottom - my;
    return 0;
}

ErrorCode RunSnapSearch(DrawingViewRecord* view, SnapRequest* r) {
    if (!view || !r) return Fail(kErrNullRef, __LINE__);
    ErrorCode e = 0;
    // If the mouse has already moved on, the shape walk is skipped for this position and grid and
    // ruler alone are tried. A caller that wants a glue record gets the full search regardless.
    const bool hurry = !r->glue && HasMouseMoved();
    if (!hurry && (r->snapFlags & kShapeKinds) && view->shownSheetRef) {
        r->walk.stop = 0;
        e = WalkShapesMeeting(view, PageRect{r->left, r->top, r->right, r->bottom}, &r->walk);
        r->selectionChild = nullptr;
        if (e) return Fail(e, __LINE__);
    }
    // Lines come after the shapes, and grid before ruler, because SnapToLines gives way to a
    // stronger kind already holding the axis.
    if ((r->snapFlags & kSnapGrid) && view->gridShown) {
        SnapToLines(r, 0, kSnapGrid, view->snapTolerances[kTolGridX], view->gridOriginX, view->gridSpacingX);
        SnapToLines(r, 1, kSnapGrid, view->snapTolerances[kTolGridY], view->gridOriginY, view->gridSpacingY);
    }
    if ((r->snapFlags & kSnapRuler) && view->rulerCornerWindow) {
        SnapToLines(r, 0, kSnapRuler, view->snapTolerances[kTolRulerX], view->rulerZeroX, view->rulerTickX);
        SnapToLines(r, 1, kSnapRuler, view->snapTolerances[kTolRulerY], view->rulerZeroY, view->rulerTickY);
    }
    return 0;
}

ErrorCode SnapPoint(DrawingViewRecord* view, WORD snapFlags, WORD glueFlags, int feedback, bool noSelection,
                    DWORD callerValue, double point[2], SnapResult* glue) {
    SnapRequest r;
    // A copy, since the request points at this array during the search; on an error the caller's
    // point is left as it was.
    const double pts[1][2] = {{point[0], point[1]}};
    ErrorCode e = InitSnapRequest(view, snapFlags, glueFlags, glue, 1, pts, noSelection, callerValue, &r);
    if (!e) e = RunSnapSearch(view, &r);
    if (e) return e;
    if (feedback == 1 || (feedback == 2 && glue && !Glued(glue))) ShowSnapFeedback(view, r);
    // An axis that took nothing is rounded to the screen instead, and the glue record gets the
    // same final value.
    const double x = r.axis[0].kind ? r.snappedX : RoundToScreenX(view, point[0]);
    const double y = r.axis[1].kind ? r.snappedY : RoundToScreenY(view, point[1]);
    if (glue) glue->part[0].coordinate = x, glue->part[1].coordinate = y;
    point[0] = x;
    point[1] = y;
    return 0;
}

ErrorCode SnapDevicePoint(DrawingViewRecord* view, POINT windowPoint, WORD snapFlags, SnapResult* glue,
                          POINT* outWindow, POINT* outDevice, double* outPage) {
    if (!view) return Fail(kErrNullRef, __LINE__);
    PagePoint p{};
    WindowToPage(view, &windowPoint, &p);
    double pt[2] = {p.x, p.y};
    if (ErrorCode e = SnapPoint(view, snapFlags, view->glueFlags, 0, true, 0, pt, glue)) return e;
    const PagePoint q{pt[0], pt[1]};
    if (outWindow) PageToWindow(view, &q, outWindow);
    if (outDevice) PageToDevicePoint(view, &q, outDevice);
    if (outPage) outPage[0] = q.x, outPage[1] = q.y;
    return 0;
}

ErrorCode SnapRectangle(DrawingViewRecord* view, WORD snapFlags, WORD glueFlags, bool noSelection, double rect[4],
                        SnapResult* glue) {
    const double l = rect[0], t = rect[1], rt = rect[2], b = rect[3];
    const double cx = l + (rt - l) / 2, cy = b + (t - b) / 2;
    // The order is what the two switches below rely on: corners from lower left round to upper
    // left, then middles of left, right, bottom and top, then the centre.
    const double pts[9][2] = {{l, b}, {rt, b}, {rt, t}, {l, t}, {l, cy}, {rt, cy}, {cx, b}, {cx, t}, {cx, cy}};
    SnapRequest r;
    ErrorCode e = InitSnapRequest(view, snapFlags, glueFlags, glue, 9, pts, noSelection, 0, &r);
    if (!e) e = RunSnapSearch(view, &r);
    if (e) return e;
    const double w = rt - l, h = t - b;
    // Tells which part of the rectangle snapped: 1 left, 2 centre, 3 right; 4 bottom, 5 middle, 6
    // top. 0 means the axis did not snap and leaves the extra field alone.
    DWORD codeX = 0, codeY = 0;
    if (r.axis[0].kind && r.axis[0].point >= 0) {
        switch (r.axis[0].point) {
        case 0: case 3: case 4: rect[0] = r.snappedX, codeX = 1; break;
        // The size is kept: with left 3, right 5 and the right side pulled to 5.1, left becomes
        // 3.1 and right 5.1.
        case 1: case 2: case 5: rect[0] = r.snappedX - w, codeX = 3; break;
        default: rect[0] = r.snappedX - w / 2, codeX = 2; break;
        }
        rect[2] = rect[0] + w;
    }
    if (r.axis[1].kind && r.axis[1].point >= 0) {
        switch (r.axis[1].point) {
        case 0: case 1: case 6: rect[3] = r.snappedY, codeY = 4; break;
        case 2: case 3: case 7: rect[3] = r.snappedY - h, codeY = 6; break;
        default: rect[3] = r.snappedY - h / 2, codeY = 5; break;
        }
        rect[1] = rect[3] + h;
    }
    if (glue) {
        glue->part[0].coordinate = r.snappedX;
        glue->part[1].coordinate = r.snappedY;
        if (codeX) glue->part[0].extra = codeX;
        if (codeY) glue->part[1].extra = codeY;
    }
    return 0;
}

ErrorCode SnapSegment(DrawingViewRecord* view, WORD snapFlags, bool noSelection, double first[2], double second[2],
                      SnapResult* firstGlue, SnapResult* secondGlue) {
    if (!view) return Fail(kErrNullRef, __LINE__);
    return SnapSegmentGluing(view, snapFlags, view->glueFlags, noSelection, first, second, firstGlue, secondGlue);
}

ErrorCode SnapSegmentGluing(DrawingViewRecord* view, WORD snapFlags, WORD glueFlags, bool noSelection,
                            double first[2], double second[2], SnapResult* firstGlue, SnapResult* secondGlue) {
    if (!view) return Fail(kErrNullRef, __LINE__);
    const double pts[2][2] = {{first[0], first[1]}, {second[0], second[1]}};
    SnapRequest r;
    ErrorCode e = InitSnapRequest(view, snapFlags, glueFlags, firstGlue, 2, pts, noSelection, 0, &r);
    if (!e) e = RunSnapSearch(view, &r);
    if (e) return e;
    const double snapped[2] = {r.snappedX, r.snappedY};
    for (int axis = 0; axis < 2; ++axis) {
        if (!r.axis[axis].kind || r.axis[axis].point < 0) continue;
        if (r.axis[axis].point == 0) {
            // The other end moves by the same amount, so length and direction survive. It must
            // move first, while the snapped end still has its old value: x from 1 to 4 with the
            // second end pulled to 4.2 gives 1.2 and 4.2.
            second[axis] += snapped[axis] - first[axis];
            first[axis] = snapped[axis];
        } else {
            first[axis] += snapped[axis] - second[axis];
            second[axis] = snapped[axis];
        }
    }
    // The search fills one record for both ends. Each axis then keeps its kind at the end whose
    // point snapped and is cleared at the other, so X may be glued at one end and Y at the other.
    if (firstGlue && secondGlue) {
        *secondGlue = *firstGlue;
        for (int axis = 0; axis < 2; ++axis) {
            firstGlue->part[axis].coordinate = first[axis];
            secondGlue->part[axis].coordinate = second[axis];
            const bool onSecond = r.axis[axis].point == 1;
            if (onSecond) firstGlue->part[axis].kind = 0;
            else secondGlue->part[axis].kind = 0;
        }
    }
    return 0;
}

ErrorCode SnapPoints(DrawingViewRecord* view, WORD snapFlags, WORD glueFlags, bool noSelection, WORD count,
                     double (*points)[2], SnapResult* glue) {
    SnapRequest r;
    ErrorCode e = InitSnapRequest(view, snapFlags, glueFlags, glue, count, points, noSelection, 0, &r);
    if (!e) e = RunSnapSearch(view, &r);
    if (e) return e;
    // Both shifts are worked out before the loop because the request reads the caller's own array,
    // which the loop overwrites. X and Y may come from different points, but all points move
    // alike.
    const double dx = r.axis[0].kind && r.axis[0].point >= 0 ? r.snappedX - points[r.axis[0].point][0] : 0;
    const double dy = r.axis[1].kind && r.axis[1].point >= 0 ? r.snappedY - points[r.axis[1].point][1] : 0;
    for (WORD i = 0; i < count; ++i) points[i][0] += dx, points[i][1] += dy;
    return 0;
}
