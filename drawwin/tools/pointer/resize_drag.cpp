/*
 * Tracks the resize of a shape, a line's end or side, or a text block, and sends a shape's result
 * as a size command. The begin reads the starting size, corners and glue into the tail of the drag
 * record; a move works out a new proposal from that tail and the pointer, takes the old feedback
 * off and draws the new. The end clears away feedback, pen, route and drag DC, and the commit
 * turns the tail into a parameter record. The tail is the state shared between messages, and its
 * start values must stay as the begin wrote them.
 */
#include "drawwin/tools/pointer/resize_drag.h"

#include <cmath>
#include <cstring>

#include "drawwin/tools/tracker_call.h"
#include "core/base/app_control_block.h"
#include "drawwin/glue/connector_route.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/select/outline_entry.h"
#include "drawwin/tools/pointer/move_size_object.h"
#include "drawwin/tools/pointer/pin_alignment.h"
#include "drawwin/tools/pointer/resize_geometry.h"
#include "drawwin/tools/text/text_block_frame.h"
#include "drawwin/tools/text/text_block_resize.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/eval/cell_inheritance.h"
#include "model/glue/glue_records.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_protection.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "core/store/object_store.h"
#include "platform/kernel/handles.h"
#include "render/render_context.h"
#include "render/shape_extents.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/status_bar.h"
#include "shell/commands/command_table.h"
#include "text/value_format.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
constexpr double kTiny = 1e-9;
constexpr WORD kTransformRow = 1, kEndPointRow = 4;
constexpr WORD kKeyShift = 4;
constexpr WORD kBoxSnapMask = 0x0138, kBoxGlueMask = 0x000E, kOneDSnapAdd = 0x0800, kFinalSnapBit = 0x0100;
constexpr UINT kPromptWidth = 412, kPromptHeight = 413, kPromptLength = 414, kPromptAngle = 415, kPromptDx = 428,
               kPromptDy = 429;
constexpr BYTE kAngleDigits = 2;
constexpr BYTE kCellDynFeedback = 8;
constexpr WORD kCtrlKey = 8;
constexpr WORD kMarkedGlueKinds = kSnapFraction | kSnapCellPoint | kSnapConnection | kSnapShape;

// Each cell of a row takes nine bytes with its number in the last eight: cell 2 is read from byte
// 19. The number is copied because such an offset need not be aligned for a double.
double Cell(const BYTE* row, int cell) {
    double v;
    std::memcpy(&v, row + 9 * cell + 1, 8);
    return v;
}

// `drag` points into the message's own parameter and not at a copy, so what one message writes to
// the tail is there for the next.
struct Call {
    DrawingViewRecord* view;
    ResizeDragRecord* drag;
};

ErrorCode Take(MessageRecord* record, void* parameter, Call* out) {
    out->view = record ? GetDrawingView(record->target) : nullptr;
    auto* head = static_cast<DragRecord*>(parameter);
    if (!out->view) return kErrNoViewRecord;
    // The size is checked before the cast: with a shorter record the tail would be read and
    // written past its end.
    if (!head || head->track.size < sizeof(ResizeDragRecord)) return kErrNullRef;
    out->drag = reinterpret_cast<ResizeDragRecord*>(head);
    return 0;
}

// The shape's local frame: local to page and back.
struct Frame {
    AffineMatrix m{1, 0, 0, 1, 0, 0};
    PagePoint ToPage(double x, double y) const { return {m.m00 * x + m.m01 * y + m.tx, m.m10 * x + m.m11 * y + m.ty}; }
    bool ToLocal(PagePoint p, double* x, double* y) const {
        const double det = m.m00 * m.m11 - m.m01 * m.m10;
        // The negated test also refuses a determinant that is not a number. For a quarter turn
        // with m00 = m11 = 0, m01 = -1, m10 = 1, tx = 5 and ty = 2, the page point (4, 5) gives
        // det = 1 and the local point (3, 1).
        if (!(std::fabs(det) > 1e-300)) return false;
        const double dx = p.x - m.tx, dy = p.y - m.ty;
        *x = (m.m11 * dx - m.m01 * dy) / det;
        *y = (-m.m10 * dx + m.m00 * dy) / det;
        return true;
    }
};

bool FrameOf(const DrawingViewRecord* view, WORD shape, Frame* f) {
    return GetShapeToAncestorMatrix(&f->m, view->shownSheetRef, shape, view->shownSheetId) == 0;
}

bool IsTextBlockDrag(const Call& c) { return c.drag->head.kind == kDragTextBlockSize; }

// The frame a box drag works in: a text block's own for a text block drag.
bool DragFrameOf(const Call& c, Frame* f) {
    if (!IsTextBlockDrag(c)) return FrameOf(c.view, c.drag->tail.shapeId, f);
    if (TextBlockToSheetMatrix(c.view->shownSheetRef, c.drag->tail.shapeId, c.view->shownSheetId, &f->m) == 0)
        return true;
    // The caller answers a missing text block frame by skipping the move, so the error must not
    // stay on the trace.
    ClearErrorTrace();
    return false;
}

POINT PageToDevice(const DrawingViewRecord* view, PagePoint p) {
    POINT d{};
    PageToDevicePoint(view, &p, &d);
    return d;
}

POINT MouseDevice(const Call& c) {
    const POINT window{c.drag->head.targetX, c.drag->head.targetY};
    POINT device{};
    WindowToDevice(c.view, &window, &device);
    return device;
}

PagePoint MousePage(const Call& c) {
    const POINT window{c.drag->head.targetX, c.drag->head.targetY};
    PagePoint p{};
    WindowToPage(c.view, &window, &p);
    return p;
}

bool Shift(const Call& c) { return c.drag->head.targetKeys & kKeyShift; }

void Pane(WORD pane, double value, BYTE unit) {
    char text[kValueTextMax];
    FormatValueWithUnits(value, unit, text, rsvd_appcb.MeasurementDigits_StatBar, rsvd_appcb.MeasurementFlags_StatBar);
    SetStatusPaneText(pane, text);
}

void AnglePane(WORD pane, double radians) {
    char text[kValueTextMax];
    FormatValueWithUnits(radians, static_cast<BYTE>(rsvd_appcb.MeasurementSystem_Angle), text, kAngleDigits,
                         rsvd_appcb.MeasurementFlags_StatBar);
    SetStatusPaneText(pane, text);
}

IConnectorRoute* RouteOf(const ResizeDragTail& t) { return RouteOfHandle(t.routeObject); }

void ReleaseRoute(ResizeDragTail* t) {
    DWORD handle = t->routeObject;
    ReleaseRouteHandle(&handle);
    // Zeroed so that later tests of `routeObject` find no route. The points are left alone, so a
    // caller that goes on drawing must zero `routePointCount` itself.
    t->routeObject = 0;
}

// The route's points, read back after an end changed, and their device points.
ErrorCode ReadRoute(const DrawingViewRecord* view, ResizeDragTail* t) {
    IConnectorRoute* route = RouteOf(*t);
    if (!route) return 0;
    RoutePath path{};
    if (ErrorCode e = route->GetRoute(&path)) return e;
    // The count is cut to `kMaxRoutePoints` before the loop fills both arrays. Page points and
    // their device points are kept side by side, the latter for drawing.
    t->routePointCount = path.count > kMaxRoutePoints ? kMaxRoutePoints : path.count;
    for (WORD i = 0; i < t->routePointCount; ++i) {
        t->routePoints[i][0] = path.points[i][0], t->routePoints[i][1] = path.points[i][1];
        POINT d{};
        const PagePoint p{path.points[i][0], path.points[i][1]};
        PageToDevicePoint(view, &p, &d);
        t->routeDevice[i] = d;
    }
    return 0;
}

// The glue an end already has, as the halves of its snap record.
void TakeEndGlue(const GlueList& glue, bool begin, SnapResult* snap) {
    for (WORD i = 0; i < glue.count && i < kMaxGlueRecords; ++i) {
        const GlueRecord& g = glue.records[i];
        const bool ofBegin = g.part >= kGlueBeginX && g.part <= kGlueBegin;
        const bool ofEnd = g.part >= kGlueEndX && g.part <= kGlueEnd;
        if (begin ? !ofBegin : !ofEnd) continue;
        // Guide glue in y goes to the second half; point, shape and other guide glue goes to the
        // first, which is why the mark and the leaving side look at `part[0]` alone. A later
        // record for the same half replaces an earlier one.
        const int axis = g.kind == kGlueToGuideY ? 1 : 0;
        SnapPart& half = snap->part[axis];
        half.kind = g.kind == kGlueToPoint   ? kSnapConnection
                    : g.kind == kGlueToShape ? kSnapShape
                                             : kSnapGuide;
        half.sheet = g.target.sheet, half.row = g.target.row, half.section = g.target.section;
        half.cell = g.target.cell;
    }
}

// The live route of a connector whose end is dragged: a route object over
// the page with the shape's route style, walk preference and both ends.
// Without one the drag goes on with the straight line.
void PrepareEndRoute(const DrawingViewRecord* view, ResizeDragTail* t) {
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    SheetCursor* cursor = &c;
    t->routePointCount = 0;
    t->routeObject = 0;
    t->walkingGlue = 0;
    t->routeStyle = 0;
    GlueList glue{};
    WORD walk = 1;
    if (SeekSheet(cursor, t->shapeId) == 0 && GetShapeGlueFlags(cursor, &glue) != 0) glue = GlueList{};
    if (SeekSheetCell(cursor, t->shapeId, kSectionSingleRows, kGlueInfoRow, kNoCell) == 0) {
        t->routeStyle = static_cast<BYTE>(ReadCellNumber(cursor, kSectionSingleRows, kGlueInfoRow, kCellDynFeedback));
        const WORD type = static_cast<WORD>(ReadCellNumber(cursor, kSectionSingleRows, kGlueInfoRow, kCellGlueType));
        t->walkingGlue = (type & kGlueTypeWalking) ? 1 : 0;
        walk = static_cast<WORD>(ReadCellNumber(cursor, kSectionSingleRows, kGlueInfoRow, kCellWalkPreference));
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    TakeEndGlue(glue, true, &t->beginSnap);
    TakeEndGlue(glue, false, &t->endSnap);
    IConnectorRoute* route = nullptr;
    if (NewListCOMObject(view->shownSheetRef, &route) != 0 || !route) {
        ClearErrorTrace();
        return;
    }
    t->routeObject = AddressToHandle32(route);
    // The steps run in this order and stop at the first that fails; both ends are set before the
    // route's points are read.
    if (!t->routeObject || route->SetRouteStyle(t->routeStyle) || route->SetWalkPreference(walk) ||
        route->SetRouteEnd(kEndBegin, &t->beginSnap) || route->SetRouteEnd(kEndEnd, &t->endSnap) ||
        ReadRoute(view, t)) {
        // Once a handle exists the route is released through it, otherwise directly, so it is
        // given back once. Clearing the count makes the feedback fall back to the straight line.
        if (t->routeObject) ReleaseRoute(t);
        else route->Release();
        t->routePointCount = 0;
        ClearErrorTrace();
    }
}

// The mark around the glue target of the dragged end: the target's extent
// for whole-shape glue, else a small square around the end. False when the
// target's extent cannot be read.
bool PlaceGlueMark(const DrawingViewRecord* view, ResizeDragTail* t) {
    t->glueMarkShown = 0;
    const bool begin = t->handle == kHandleBeginPoint;
    const SnapPart& half = (begin ? t->beginSnap : t->endSnap).part[0];
    if (!t->routeObject || !(half.kind & kMarkedGlueKinds)) return true;
    POINT end;
    std::memcpy(&end, begin ? &t->beginDevice : &t->endDevice, sizeof end);  // a packed record
    // Right and bottom lie one past the last pixel: an end at (100, 100) gives 95 to 106, eleven
    // pixels with the end in the middle.
    RECT mark{end.x - 5, end.y - 5, end.x + 6, end.y + 6};
    if (half.kind & kSnapShape) {
        ExtentRect r{};
        if (GetShapeExtents(view->shownSheetRef, view->shownSheetId, &r, half.sheet) != 0) {
            ClearErrorTrace();
            return false;
        }
        const PageRect box{r.xmin, r.ymax, r.xmax, r.ymin};
        PageRectToDevice(view, &box, &mark);
        mark.right += 1, mark.bottom += 1;
    }
    std::memcpy(&t->glueMark, &mark, sizeof mark);
    t->glueMarkShown = 1;
    return true;
}

void DrawResizeFeedback(DrawingViewRecord* view, const ResizeDragTail& t, bool drawing) {
    // Lines are drawn alike for both values of `drawing`: taking feedback off means drawing the
    // same lines a second time, so the tail passed must be the one last drawn. The flag matters to
    // the glue highlight alone.
    HDC dc = view->dragDC;
    if (!dc) return;
    if (t.isOneD && (t.isEndDrag || t.handle == kHandleBeginPoint || t.handle == kHandleEndPoint)) {
        if (t.routePointCount >= 2) {
            POINT route[6];
            std::memcpy(route, t.routeDevice, sizeof route);
            Polyline(dc, route, t.routePointCount > 6 ? 6 : t.routePointCount);
        } else {
            MoveToEx(dc, t.beginDevice.x, t.beginDevice.y, nullptr);
            LineTo(dc, t.endDevice.x, t.endDevice.y);
        }
        if (!t.isEndDrag) return;
        RECT mark;
        std::memcpy(&mark, &t.glueMark, sizeof mark);
        if (drawing && t.glueMarkShown) ShowGlueHighlight(view, mark);
        else if (drawing) HideGlueHighlight(view);
        return;
    }
    POINT k[4];
    std::memcpy(k, t.corners, sizeof k);
    // Both paths run from corner 3 to corner 1, one by corner 0 and one by corner 2, so together
    // they go round the box with no side drawn twice.
    const POINT first[3] = {k[3], k[0], k[1]}, second[3] = {k[3], k[2], k[1]};
    Polyline(dc, first, 3);
    // With two neighbouring corners on one pixel the second path would retrace the first and take
    // it off again, so it is left out.
    const bool flat = (k[1].x == k[0].x && k[1].y == k[0].y) || (k[3].x == k[0].x && k[3].y == k[0].y);
    if (!flat) Polyline(dc, second, 3);
}

void LocalCornersToDevice(const Call& c, const Frame& f, double ox, double oy, double w, double h) {
    // Corners go round from the local origin: (ox, oy), then along the width, then up the height,
    // then back. The feedback and the pin codes count on this order.
    const double x[4] = {ox, ox + w, ox + w, ox}, y[4] = {oy, oy, oy + h, oy + h};
    for (int i = 0; i < 4; ++i) c.drag->tail.corners[i] = PageToDevice(c.view, f.ToPage(x[i], y[i]));
}

// A two-dimensional shape's box for the pointer.
ErrorCode ResizeBox(const Call& c) {
    ResizeDragTail& t = c.drag->tail;
    Frame f;
    if (!DragFrameOf(c, &f)) return 0;
    const double w = t.startWidth, h = t.startHeight;
    const bool keep = KeepsProportions(t.handle, t.lockBits, Shift(c), w, h, IsTextBlockDrag(c));
    double lx, ly;
    if (!f.ToLocal(MousePage(c), &lx, &ly)) return 0;
    // Clamping comes before snapping, so the search starts at a point already limited for this
    // handle. The snapped point is then turned back into local units, where the new box is worked
    // out.
    ClampResizePoint(t.handle, w, h, keep, &lx, &ly);
    const PagePoint clamped = f.ToPage(lx, ly);
    double point[2] = {clamped.x, clamped.y};
    SnapResult glue{};
    if (ErrorCode e = SnapPoint(c.view, t.snapFlags, t.glueFlags, 0, false, 0, point, &glue)) return e;
    if (!f.ToLocal(PagePoint{point[0], point[1]}, &lx, &ly)) return 0;
    // The proposal starts from the size at the beginning of the drag and not from the last one, so
    // rounding does not build up over many moves.
    const BoxProposal p = ProposeBox(t.handle, w, h, keep, lx, ly);
    LocalCornersToDevice(c, f, p.originX, p.originY, p.width, p.height);
    t.newWidth = p.width, t.newHeight = p.height;
    ShowLengthReadout(c.view->drawingUnit, true, true, p.width, p.height);
    return 0;
}

// A line's side handle: its height around the pin.
ErrorCode ResizeOneDHeight(const Call& c) {
    ResizeDragTail& t = c.drag->tail;
    Frame f;
    if (!FrameOf(c.view, t.shapeId, &f)) return 0;
    PagePoint m = MousePage(c);
    double point[2] = {m.x, m.y};
    SnapResult glue{};
    if (ErrorCode e = SnapPoint(c.view, t.snapFlags, 0, 0, false, 0, point, &glue)) return e;
    double lx, ly;
    if (!f.ToLocal(PagePoint{point[0], point[1]}, &lx, &ly)) return 0;
    const LineHeightStep s = ProposeLineHeight(t.handle, t.startWidth, t.startHeight, t.locPinY, ly);
    // The handle returned is kept even when nothing else changed, since the next move starts from
    // it.
    t.handle = s.handle;
    if (!s.changed) return 0;
    // `fromY` is the lower edge for the low side and the upper edge otherwise: from 2 with height
    // 0.5 the box runs from 2 to 2.5, or from 1.5 to 2.
    const double from = t.handle == kHandleLowSide ? s.fromY : s.fromY - s.height;
    LocalCornersToDevice(c, f, 0, from, t.startWidth, s.height);
    t.newHeight = s.height;
    ShowLengthReadout(c.view->drawingUnit, true, true, t.newWidth, t.newHeight);
    return 0;
}

// A line's end: snapped and glued, with Shift held to 0, 45 or 90 degrees.
ErrorCode DragOneDEnd(const Call& c) {
    ResizeDragTail& t = c.drag->tail;
    const bool begin = t.handle == kHandleBeginPoint;
    const bool shift = Shift(c);
    SnapResult* snap = begin ? &t.beginSnap : &t.endSnap;
    const PagePoint m = MousePage(c);
    double point[2] = {m.x, m.y};
    // With Shift no glue is searched for, as the constraint below may move the end off its target.
    // Ctrl adds whole-shape glue when there is a route.
    WORD glueFlags = shift ? 0 : t.glueFlags;
    if (!shift && t.routeObject && (c.drag->head.targetKeys & kCtrlKey)) glueFlags |= kGlueWholeShapes;
    // Only walking glue holds an end on a whole shape: a shape without it is
    // offered none, rather than a glue its commit would refuse.
    if (!t.walkingGlue) glueFlags &= ~kGlueWholeShapes;
    if (ErrorCode e = SnapPoint(c.view, t.snapFlags, glueFlags, 0, false, 0, point, snap)) return e;

    const double ox = begin ? t.endX : t.beginX, oy = begin ? t.endY : t.beginY;
    if (shift) {
        ConstrainToEighths(ox, oy, &point[0], &point[1]);
        for (int axis = 0; axis < 2; ++axis) {
            // A half that the constraint moved no longer lies on what it snapped to and becomes
            // free; one left within the tolerance keeps its kind. If the snap gave (3, 1) and the
            // constraint (3, 0), x keeps its kind and y is free.
            SnapPart& half = snap->part[axis];
            if (std::fabs(half.coordinate - point[axis]) > kTiny) half.kind = kSnapFree;
            half.coordinate = point[axis];
        }
    }
    // The commit sends these records, so they must hold the final point whether or not Shift was
    // down.
    snap->part[0].coordinate = point[0], snap->part[1].coordinate = point[1];
    const POINT device = PageToDevice(c.view, PagePoint{point[0], point[1]});
    if (begin) {
        t.beginX = point[0], t.beginY = point[1];
        t.beginDevice = device;
    } else {
        t.endX = point[0], t.endY = point[1];
        t.endDevice = device;
    }
    if (IConnectorRoute* route = RouteOf(t)) {
        if (route->SetRouteEnd(begin ? kEndBegin : kEndEnd, snap) || ReadRoute(c.view, &t)) {
            // The route is lost: the straight line serves from here.
            ReleaseRoute(&t);
            t.routePointCount = 0;
            ClearErrorTrace();
        }
    }
    const double dx = t.endX - t.beginX, dy = t.endY - t.beginY;
    const double length = std::hypot(dx, dy);
    t.newWidth = length;
    // With proportions kept the height follows the length: a start of 4 by 1 drawn out to 6 gives
    // 1.5.
    t.newHeight = KeepsProportions(t.handle, t.lockBits, shift, t.startWidth, t.startHeight, false)
                      ? t.startHeight * length / t.startWidth
                      : t.startHeight;
    if (!rsvd_appcb.StatusBarWindow) return 0;
    Pane(3, length, c.view->drawingUnit);
    // A line without length reads 0, as atan2 of signed zeros could give pi.
    AnglePane(5, dx == 0 && dy == 0 ? 0 : std::atan2(dy, dx));
    Pane(7, dx, c.view->drawingUnit);
    Pane(9, dy, c.view->drawingUnit);
    return 0;
}

ErrorCode Prepare(const Call& c) {
    ResizeDragTail& t = c.drag->tail;
    DrawingViewRecord* view = c.view;
    SheetCursor cur;
    InitSheetCursor(&cur, view->shownSheetRef, 0);
    BYTE row[96] = {};
    ErrorCode e = SeekSheet(&cur, t.shapeId);
    if (!e) e = GetRowWithInheritance(&cur, kSectionSingleRows, kTransformRow, row, sizeof row, nullptr, nullptr);
    if (e) {
        ReleaseSheetCursor(&cur);
        return e;
    }
    t.startWidth = Cell(row, 2);
    // Start and new sizes begin equal, so a box drag that ends without a move commits no width or
    // height.
    t.newWidth = t.startWidth;
    t.startHeight = Cell(row, 3);
    t.newHeight = t.startHeight;
    t.startAngle = Cell(row, 6);
    t.locPinX = Cell(row, 4), t.locPinY = Cell(row, 5);
    // The flip cells come after seven cells of nine bytes, 7 * 9 = 63, and are read as single
    // bytes.
    const bool flipX = row[63] != 0, flipY = row[64] != 0;
    t.lockBits = GetShapeLockBits(&cur);
    BYTE ends[96] = {};
    // A shape counts as a line if its end point row can be read. For other shapes the failed
    // search is expected, so its error is cleared.
    t.isOneD = SeekSheetCell(&cur, t.shapeId, kSectionSingleRows, kEndPointRow, kNoCell) == 0 &&
               GetRowWithInheritance(&cur, kSectionSingleRows, kEndPointRow, ends, sizeof ends, nullptr, nullptr) == 0;
    ClearErrorTrace();
    ReleaseSheetCursor(&cur);
    if (!t.isOneD) {
        // A flipped shape shows its handles mirrored, so the handle is mapped once here and the
        // later geometry can take it as a local one.
        t.handle = MapHandleForFlips(t.handle, flipX, flipY);
        t.snapFlags = view->snapFlags & ~kBoxSnapMask;
        t.glueFlags = view->glueFlags & ~kBoxGlueMask;
    } else {
        t.snapFlags = view->snapFlags | kOneDSnapAdd;
        t.glueFlags = view->glueFlags;
        t.beginX = Cell(ends, 0), t.beginY = Cell(ends, 1), t.endX = Cell(ends, 2), t.endY = Cell(ends, 3);
        // An end drag commits both ends, so the one that is not dragged needs its present
        // coordinates in its record as well.
        EmptySnapResult(&t.beginSnap);
        EmptySnapResult(&t.endSnap);
        t.beginSnap.part[0].coordinate = t.beginX, t.beginSnap.part[1].coordinate = t.beginY;
        t.endSnap.part[0].coordinate = t.endX, t.endSnap.part[1].coordinate = t.endY;
        t.beginDevice = PageToDevice(view, PagePoint{t.beginX, t.beginY});
        t.endDevice = PageToDevice(view, PagePoint{t.endX, t.endY});
        if (t.handle == kHandleBeginPoint || t.handle == kHandleEndPoint) {
            t.isEndDrag = 1;
            // The route comes before the pen, whose dots depend on the route style read there. The
            // pen stays in the tail because it must last until the drag's end deletes it.
            PrepareEndRoute(view, &t);
            HPEN pen = CreatePen(t.routeStyle == 1 || t.routeStyle == 2 ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
            t.feedbackPen = pen;
            if (pen && view->dragDC) SelectObject(view->dragDC, pen);
        } else {
            t.handle = MapHandleForFlips(t.handle, flipX, flipY);
        }
    }
    BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, t.shapeId);
    if (!entry) return ReportError(kErrNoOutlineEntry, nullptr, kLine + __LINE__);
    const OutlineCacheEntry* o = OutlineEntryOf(entry);
    // The cached corners are the first feedback, until a move proposes others. They are copied
    // before the block holding them is released.
    for (int i = 0; i < 4; ++i) t.corners[i] = POINT{o->handles[i].x, o->handles[i].y};
    ReleaseBlock(&entry, nullptr, 0);
    return 0;
}

void ShowBeginStatus(const Call& c) {
    const ResizeDragTail& t = c.drag->tail;
    if (t.isEndDrag) {
        ShowStatusPrompt(2, kPromptLength);
        ShowStatusPrompt(4, kPromptAngle);
        ShowStatusPrompt(6, kPromptDx);
        ShowStatusPrompt(8, kPromptDy);
        SetProgramCursor(10000);
        return;
    }
    ShowStatusPrompt(2, t.isOneD ? kPromptLength : kPromptWidth);
    ShowStatusPrompt(4, kPromptHeight);
    ShowLengthReadout(c.view->drawingUnit, true, true, t.newWidth, t.newHeight);
}

// A text block's drag: its sizes, the view's flags unchanged, no locks, and
// its corners from the block itself.
ErrorCode PrepareTextBlock(const Call& c) {
    ResizeDragTail& t = c.drag->tail;
    DrawingViewRecord* view = c.view;
    TextBlockFrame text{};
    ErrorCode e = ReadTextBlockFrame(view->shownSheetRef, t.shapeId, &text);
    if (e) return e;
    t.startWidth = t.newWidth = text.width;
    t.startHeight = t.newHeight = text.height;
    t.startAngle = text.shapeAngle;
    t.locPinX = text.locPinX, t.locPinY = text.locPinY;
    // The handle is mapped by the flips of the shape, while the width, height and local pin are
    // the text block's own.
    t.handle = MapHandleForFlips(t.handle, text.shapeFlipX, text.shapeFlipY);
    t.lockBits = 0;
    t.snapFlags = view->snapFlags;
    t.glueFlags = view->glueFlags;
    CornerPoints k{};
    if ((e = GetShapeCornerPoints(t.shapeId, view->shownSheetId, view->shownSheetRef, &k)) != 0) return e;
    for (int i = 0; i < 4; ++i) t.corners[i] = PageToDevice(view, PagePoint{k.x[i], k.y[i]});
    return 0;
}

// The begin of a shape's resize, or of its text block's: a text block's box
// is proposed for the press point at once.
WORD BeginDrag(MessageRecord* record, void* parameter, bool textBlock) {
    Call c{};
    if (ErrorCode e = Take(record, parameter, &c)) return e;
    if (!c.view->dragDC) return kErrNoFeedbackDC;
    const POINT mouse = MouseDevice(c);
    c.drag->tail.mouseBegin = mouse;
    c.drag->tail.mouseEnd = mouse;
    ErrorCode e = textBlock ? PrepareTextBlock(c) : Prepare(c);
    if (!e && textBlock) e = ResizeBox(c);
    if (e) return e;
    // This first drawing is what the first move takes off, so it must happen before the begin
    // reports success.
    DrawResizeFeedback(c.view, c.drag->tail, true);
    ShowBeginStatus(c);
    return 0;
}

WORD BeginResizeDrag(HandlerNode*, MessageRecord* record, void* parameter) { return BeginDrag(record, parameter, false); }
WORD BeginTextBlockResize(HandlerNode*, MessageRecord* record, void* parameter) {
    return BeginDrag(record, parameter, true);
}

ErrorCode Step(const Call& c) {
    ResizeDragTail& t = c.drag->tail;
    if (t.isEndDrag) return DragOneDEnd(c);
    return t.isOneD ? ResizeOneDHeight(c) : ResizeBox(c);
}

WORD ResizeDragMove(HandlerNode*, MessageRecord* record, void* parameter) {
    Call c{};
    if (ErrorCode e = Take(record, parameter, &c)) return e;
    if (!c.view->dragDC) return kErrNoFeedbackDC;
    ResizeDragTail& t = c.drag->tail;
    // A copy of what is on the screen, taken before the step changes the tail; the old feedback
    // can be taken off only with exactly these points.
    const ResizeDragTail drawn = t;
    const POINT mouse = MouseDevice(c);
    // Keys count as well as position: pressing Shift or Ctrl with the mouse at rest must still
    // give a new end.
    if (t.isEndDrag && mouse.x == t.mouseEnd.x && mouse.y == t.mouseEnd.y &&
        c.drag->head.targetKeys == c.drag->head.previousKeys)
        return 0;
    t.mouseEnd = mouse;
    if (ErrorCode e = Step(c)) return e;
    if (t.isEndDrag && !PlaceGlueMark(c.view, &t)) {
        t = drawn;  // the target's extent is not to be had: this move shows nothing new
        return 0;
    }
    DrawResizeFeedback(c.view, drawn, false);
    DrawResizeFeedback(c.view, t, true);
    return 0;
}

WORD ResizeDragScrolled(HandlerNode*, MessageRecord* record, void* parameter) {
    Call c{};
    if (ErrorCode e = Take(record, parameter, &c)) return e;
    return RedrawFeedbackWithin(c.view, c.drag->head, [&] { DrawResizeFeedback(c.view, c.drag->tail, false); });
}

WORD EndResizeDrag(HandlerNode* node, MessageRecord* record, void* parameter) {
    // Read before the checks, because the tracker is removed even when the record is refused.
    const HWND window = record ? record->target : 0;
    Call c{};
    ErrorCode e = Take(record, parameter, &c);
    if (!e) {
        ResizeDragTail& t = c.drag->tail;
        // The feedback is taken off with its own pen still selected. The stock pen goes in next,
        // because a pen should not be deleted while it is selected into a DC, and then the
        // feedback pen can go.
        DrawResizeFeedback(c.view, t, false);
        HideGlueHighlight(c.view);
        if (c.view->dragDC) SelectObject(c.view->dragDC, GetStockObject(BLACK_PEN));
        if (t.feedbackPen) DeleteObject(t.feedbackPen);
        t.feedbackPen = 0;
        // With the final snap bit set, an end still free in both halves is searched for once more
        // at the last position. This uses the route and so comes before its release.
        const SnapResult& end = t.handle == kHandleBeginPoint ? t.beginSnap : t.endSnap;
        if (t.isEndDrag && (t.snapFlags & kFinalSnapBit) && end.part[0].kind == kSnapFree &&
            end.part[1].kind == kSnapFree)
            e = DragOneDEnd(c);
        // Walking glue to a whole shape keeps the side the route leaves it by.
        if (IConnectorRoute* route = t.walkingGlue ? RouteOf(t) : nullptr) {
            // Bit 0 belongs to the begin and bit 1 to the end: a value of 2 gives cell 0 for the
            // begin and 1 for the end. This must be read before the route is released below.
            const WORD leaving = route->GetLeavingDirections();
            SnapResult* ends[2] = {&t.beginSnap, &t.endSnap};
            for (int i = 0; i < 2; ++i)
                if (ends[i]->part[0].kind == kSnapShape) ends[i]->part[0].cell = static_cast<BYTE>((leaving >> i) & 1);
        }
        ReleaseRoute(&t);
        CloseDragDC(c.view);
    }
    RemoveDragTracker(window, node);
    return e;
}

// Guide glue of a resized box: the edge that met a guide keeps it when it
// stays where it was.
bool EdgeStaysOnGuide(const DrawingViewRecord* view, WORD shape, DWORD code, const POINT corners[4]) {
    BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, shape);
    if (!entry) return false;
    const OutlineCacheEntry* o = OutlineEntryOf(entry);
    int oldV = 0, newV = 0;
    // Device y grows downwards, so the bottom edge is the greatest y and the top the least. With
    // old x values 10, 60, 60, 10 and new ones 10, 80, 80, 10, code 1 compares 10 with 10 and the
    // edge stays, while code 3 compares 60 with 80 and it does not.
    for (int i = 0; i < 4; ++i) {
        const int ox = o->handles[i].x, oy = o->handles[i].y, nx = corners[i].x, ny = corners[i].y;
        const bool first = i == 0;
        switch (code) {
        case 1: oldV = first ? ox : std::min(oldV, ox), newV = first ? nx : std::min(newV, nx); break;
        case 3: oldV = first ? ox : std::max(oldV, ox), newV = first ? nx : std::max(newV, nx); break;
        case 4: oldV = first ? oy : std::max(oldV, oy), newV = first ? ny : std::max(newV, ny); break;
        case 6: oldV = first ? oy : std::min(oldV, oy), newV = first ? ny : std::min(newV, ny); break;
        default: break;
        }
    }
    ReleaseBlock(&entry, nullptr, 0);
    // Other codes leave both values at 0, so the code has to be tested too or they would count as
    // unmoved. Edges are compared in whole device units, so a shift too small to change them
    // counts as staying.
    return (code == 1 || code == 3 || code == 4 || code == 6) && oldV == newV;
}

ErrorCode CommitBoxResize(DrawingViewRecord* view, const ResizeDragTail& t) {
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    BYTE row[96] = {};
    ErrorCode e = SeekSheet(&c, t.shapeId);
    if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, kTransformRow, row, sizeof row, nullptr, nullptr);
    // The pin's place as a share of the width and height; if either cannot be read, both fall back
    // to the middle.
    double fx = 0.5, fy = 0.5;
    if (!e && (GetCellWidthRatio(&c, t.shapeId, kSectionSingleRows, kTransformRow, 4, &fx) != 0 ||
               GetCellHeightRatio(&c, t.shapeId, kSectionSingleRows, kTransformRow, 5, &fy) != 0)) {
        fx = fy = 0.5;
        ClearErrorTrace();
    }
    GlueList glue{};
    if (!e && SeekSheet(&c, t.shapeId) == 0) e = GetShapeGlueFlags(&c, &glue);
    BoxMoveSizeRecord r{};
    r.length = sizeof r;
    r.shape = t.shapeId;
    // The pin is written in any case, a size only when it changed by more than 1e-9.
    r.mask = kBoxPin;
    if (std::fabs(t.newWidth - t.startWidth) > kTiny) r.mask |= kBoxWidth;
    if (std::fabs(t.newHeight - t.startHeight) > kTiny) r.mask |= kBoxHeight;
    r.width = t.newWidth, r.height = t.newHeight;
    double sx, sy;
    PinShiftForHandle(t.handle, t.newWidth - t.startWidth, t.newHeight - t.startHeight, fx, fy, &sx, &sy);
    Frame f;
    FrameOf(view, t.shapeId, &f);
    // The shift is a difference, so it takes the matrix without its translation: for a quarter
    // turn with m01 = -1 and m10 = 1, (1, 0) becomes (0, 1).
    const double px = f.m.m00 * sx + f.m.m01 * sy, py = f.m.m10 * sx + f.m.m11 * sy;
    EmptySnapResult(&r.pin);
    r.pin.part[0].coordinate = Cell(row, 0) + px;
    r.pin.part[1].coordinate = Cell(row, 1) + py;
    POINT device[4];
    std::memcpy(device, t.corners, sizeof device);
    PagePoint corners[4];
    for (int i = 0; i < 4; ++i) {
        POINT w{};
        DeviceToWindow(view, &device[i], &w);
        corners[i] = PagePoint{double(w.x), double(w.y)};
    }
    const PinAlignment codes = SetPinAlignmentCodes(t.handle, corners, t.startAngle);
    // These codes stand unless a guide record below puts its own part in their place.
    r.pin.part[0].extra = codes.x, r.pin.part[1].extra = codes.y;
    for (WORD i = 0; !e && i < glue.count && i < kMaxGlueRecords; ++i) {
        const GlueRecord& g = glue.records[i];
        // Only guide glue is carried over, and the first guide that still holds an axis keeps it;
        // an axis left free may be tried by a later record.
        const int axis = g.kind == kGlueToGuideX ? 0 : g.kind == kGlueToGuideY ? 1 : -1;
        if (axis < 0 || r.pin.part[axis].kind != kSnapFree) continue;
        SnapPart& half = r.pin.part[axis];
        half.sheet = g.target.sheet, half.row = g.target.row, half.section = g.target.section,
        half.cell = g.target.cell;
        if (SeekSheet(&c, g.target.sheet) == 0)
            half.reference = ReadCellNumber(&c, g.target.section, g.target.row, g.target.cell);
        ClearErrorTrace();
        half.extra = g.part;
        // Glue survives if the pin did not move along this axis or the glued edge stayed in place;
        // otherwise the half is marked free and keeps the pin's new coordinate.
        const bool pinStill = std::fabs(axis == 0 ? px : py) <= kTiny;
        half.kind = pinStill || EdgeStaysOnGuide(view, t.shapeId, g.part, device) ? kSnapGuide : kSnapFree;
    }
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    return RunCommand(view->viewWindow, kCmdSizeObjectTwoD, &r);
}

ErrorCode CommitOneDResize(DrawingViewRecord* view, const ResizeDragTail& t) {
    OneDMoveSizeRecord r{};
    r.length = sizeof r;
    r.shape = t.shapeId;
    r.height = t.newHeight;
    // An end drag writes both ends and no height; a side drag writes the height and sends empty
    // end records that its mask leaves out.
    if (t.isEndDrag) {
        r.mask = kOneDBegin | kOneDEnd;
        r.beginSnap = t.beginSnap;
        r.endSnap = t.endSnap;
    } else {
        r.mask = kOneDHeight;
        EmptySnapResult(&r.beginSnap);
        EmptySnapResult(&r.endSnap);
    }
    return RunCommand(view->viewWindow, kCmdSizeObjectOneD, &r);
}

const MessageMapEntry kMap[] = {
    MapNode(kMsgDragShow, kMsgDragShow, &BeginResizeDrag),
    MapNode(kMsgDragOver, kMsgDragOver, &ResizeDragMove),
    TRACKER_REDRAW_NODES(&ResizeDragScrolled, &ResizeDragScrolled),
    MapNode(kMsgDragLeave, kMsgDragLeave, &EndResizeDrag),
    MapEnd(),
};
// Differs from the map above in its begin alone; the shared steps tell a text block by the drag
// kind in the record's head.
const MessageMapEntry kTextBlockMap[] = {
    MapNode(kMsgDragShow, kMsgDragShow, &BeginTextBlockResize),
    MapNode(kMsgDragOver, kMsgDragOver, &ResizeDragMove),
    TRACKER_REDRAW_NODES(&ResizeDragScrolled, &ResizeDragScrolled),
    MapNode(kMsgDragLeave, kMsgDragLeave, &EndResizeDrag),
    MapEnd(),
};

}  // namespace

const MessageMapEntry* ResizeDragTrackerMap() { return kMap; }
const MessageMapEntry* TextBlockResizeDragMap() { return kTextBlockMap; }

WORD CommitResizeDrag(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || !IsActiveDrawingWindow(record->target)) return PassToNextHandler(node, record, parameter);
    Call c{};
    if (ErrorCode e = Take(record, parameter, &c)) return ReportError(e, nullptr, kLine + __LINE__);
    const ResizeDragTail t = c.drag->tail;
    if (t.startWidth == 0 && t.startHeight == 0 && t.newWidth == 0 && t.newHeight == 0) return 0;  // never begun
    return t.isOneD ? CommitOneDResize(c.view, t) : CommitBoxResize(c.view, t);
}

void JoinResizeDrags() {
    SetDragTrackerMap(kDragSizeHandle, ResizeDragTrackerMap());
    SetDragTrackerMap(kDragTextBlockSize, TextBlockResizeDragMap());
    // The same commit is set for each of these tools, so a resize ends alike whichever of them is
    // active.
    for (ToolMap map : {ToolMap::Pointer, ToolMap::DrawingTool, ToolMap::ShapeTool, ToolMap::Connector, ToolMap::Text,
                        ToolMap::Rotation})
        SetToolHandler(map, ToolSlot::ResizeEnd, &CommitResizeDrag);
}
