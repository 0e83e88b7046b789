/*
 * Turns one mouse drag on shape geometry into an edit of selected parts, a new path segment or a
 * new shape. The begin handler creates the view's edit state, each later drag message snaps the
 * pointer and rebuilds the outline, and the end handler erases it, frees the state and runs a
 * command. The view's hit kind picks the path: part kinds rebuild the outline from existing rows,
 * while stroke kinds feed points to a stroke. The edit state is reached through the view and a
 * failed outline build frees it, so pointers to it must not be kept across such calls.
 */
#include "drawwin/tools/geometry/geometry_drag.h"

#include <cmath>
#include <cstring>

#include "drawwin/tools/tracker_call.h"
#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/rulers/ruler_marks.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/geometry/edit_feedback.h"
#include "drawwin/tools/geometry/part_selection.h"
#include "drawwin/tools/geometry/pencil_stroke.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/editing/scribble.h"
#include "geometry/shapes/geometry_rows.h"
#include "model/commands/draw_line_or_arc.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"
#include "render/render_context.h"
#include "sheet/sheet_cursor.h"
#include "sheet/status_bar.h"
#include "shell/commands/command_table.h"
#include "shell/tracking/mouse_tracking.h"

namespace {

constexpr const char* kSource = "drawwin/tools/geometry_drag";
constexpr WORD kCmdAddSegment = 1204, kCmdEditSegment = 1206, kCmdDrawShape = 1276;
constexpr UINT kPromptX = 410, kPromptY = 411;
constexpr BYTE kFirstGeometry = 10, kLastGeometry = 239;
constexpr BYTE kNewPathSection = 255;
// Sent in place of a real row number when a segment is added: 1 for a stroke begun at the first
// vertex, 65534 for one begun at the last vertex or starting a new path.
constexpr WORD kRowBeforeFirst = 1, kRowAfterLast = 65534;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// Both tests rely on the hit kinds being numbered in consecutive groups; a new kind placed inside
// a range joins that group.
bool IsPartKind(WORD kind) { return kind >= kHitVertex && kind <= kHitArcControl; }
bool IsStrokeKind(WORD kind) { return kind >= kHitGeometryDefault && kind <= kHitLastVertex; }

struct Call {
    DrawingViewRecord* view = nullptr;
    DragRecord* drag = nullptr;
};
// A null record gives a null view and so the same error as a window without one. The error is
// returned unreported, so that each handler reports it with its own line number.
ErrorCode Take(MessageRecord* record, void* parameter, Call* out) {
    out->view = record ? GetDrawingView(record->target) : nullptr;
    out->drag = static_cast<DragRecord*>(parameter);
    if (!out->view || !out->drag) return kErrNoEditState;
    return 0;
}
POINT RecordPoint(const DragRecord* d) { return POINT{d->targetX, d->targetY}; }

// Snaps the window point into LastDevicePoint and HitPagePoint.
ErrorCode SnapInto(DrawingViewRecord* view, POINT point, WORD flags) {
    POINT window{}, device{};
    double page[2] = {};
    // The view is written only after the snap succeeds, so a failure leaves the last window point
    // and page position as they were.
    if (ErrorCode e = SnapDevicePoint(view, point, flags, nullptr, &window, &device, page)) return e;
    view->lastDevicePoint = window;
    view->hitPageX = page[0], view->hitPageY = page[1];
    return 0;
}

void ShowReadout(DrawingViewRecord* view, bool prompts) {
    if (prompts) {
        ShowStatusPrompt(2, kPromptX);
        ShowStatusPrompt(4, kPromptY);
    }
    // Lengths are measured from the ruler zero: with the zero at 2 and the pointer at 5, the
    // readout gets 3.
    ShowLengthReadout(view->drawingUnit, true, true, view->hitPageX - view->rulerZeroX,
                      view->hitPageY - view->rulerZeroY);
}

double Cell(SheetCursor* c, BYTE section, WORD row, BYTE cell) { return ReadCellNumber(c, section, row, cell); }
// A row that can't be reached reads as type 0, so callers can compare types without first testing
// that the row exists.
WORD RowTypeAt(SheetCursor* c, WORD shape, BYTE section, WORD row) {
    return SeekSheetCell(c, shape, section, row, kNoCell) == 0 && c->rowRef ? c->rowRef->type : 0;
}
// Counts up from row 1 until a seek fails: rows 1 to 3 fail at 4 and give 3, and a section without
// row 1 gives 0. That last failure is expected, and the callers clear the error trace afterwards.
WORD LastRow(SheetCursor* c, WORD shape, BYTE section) {
    WORD rows = 1;
    while (SeekSheetCell(c, shape, section, rows, kNoCell) == 0) ++rows;
    return static_cast<WORD>(rows - 1);
}

ErrorCode GlueAt(DrawingViewRecord* view, WORD snapFlags, WORD glueFlags, double x, double y, SnapResult* out) {
    // The snap works on a local copy, so callers get only the snap result; a position moved by the
    // snap is not handed back.
    double p[2] = {x, y};
    EmptySnapResult(out);
    return SnapPoint(view, snapFlags, glueFlags, 0, true, 1, p, out);
}

PagePoint WindowPage(const DrawingViewRecord* view, POINT w) {
    PagePoint p{};
    WindowToPage(view, &w, &p);
    return p;
}

}  // namespace

// --- what the stroke asks of the edit state -----------------------------------------------

namespace {

StrokeRecord* StrokeOf(DrawingViewRecord* view) {
    EditFeedbackState* s = ViewEditState(view);
    return s ? s->stroke : nullptr;
}
IScribble* InterpreterOf(DrawingViewRecord* view) {
    EditFeedbackState* s = ViewEditState(view);
    return s ? s->interpreter : nullptr;
}
void SetCurrent(DrawingViewRecord* view, double x, double y) {
    if (EditFeedbackState* s = ViewEditState(view)) s->currentX = x, s->currentY = y;
}
// The sink appends to whichever buffer is current, so the back buffer is made current and emptied
// for the build. EndBack must follow before anything is drawn, or the outline on the screen could
// no longer be erased from its own points.
CPointSink* BeginBack(DrawingViewRecord* view) {
    EditFeedbackState* s = ViewEditState(view);
    if (!s) return nullptr;
    SwapFeedbackBuffers(s);
    ResetFeedbackBuffer(s);
    s->sink.state = s;
    return &s->sink;
}
// Swaps back, so that the current buffer is again the one on the screen and DrawEditFeedback can
// erase it before showing the new one.
ErrorCode EndBack(DrawingViewRecord* view) {
    EditFeedbackState* s = ViewEditState(view);
    if (!s) return Fail(kErrNoEditState, __LINE__);
    SwapFeedbackBuffers(s);
    return 0;
}
const StrokeEditServices kStrokeEdit = {&StrokeOf, &InterpreterOf, &SetCurrent, &BeginBack, &EndBack, &FreeEditState};

bool IsStrokeLocked(const EditFeedbackState* s) { return s->stroke && s->stroke->lock != kStrokeDeciding; }

}  // namespace

// The table is a constant of this namespace, so the pointer handed over stays valid for the whole
// run.
void RegisterGeometryDragServices() { RegisterStrokeEditServices(&kStrokeEdit); }

// Describes the stroke as one geometry row. The meaning of a to d depends on the row type: an arc
// uses a for its bow, an elliptical arc uses a and b for the control point, c for the axis angle
// and d for the axis ratio. For other types they keep their defaults.
ErrorCode GetPendingRowRecord(DrawingViewRecord* view, PendingRowRecord* out) {
    EditFeedbackState* s = ViewEditState(view);
    if (!s || !s->stroke || !out) return Fail(kErrNoEditState, __LINE__);
    const StrokeRecord& k = *s->stroke;
    *out = PendingRowRecord{};
    out->rowType = k.rowType;
    out->x.value = k.end.x, out->y.value = k.end.y;
    if (k.rowType == kRowArcTo) {
        out->a.value = k.bow;
    } else if (k.rowType == kRowEllipticalArcTo) {
        out->a.value = k.control.x, out->b.value = k.control.y;
        out->c.value = k.axisAngle, out->d.value = k.axisRatio;
    }
    return 0;
}

// --- the state -------------------------------------------------------------------------

void FreeEditState(DrawingViewRecord* view) {
    EditFeedbackState* s = ViewEditState(view);
    if (!s) return;
    delete s->stroke;
    s->stroke = nullptr;
    DestroyEditState(view);
}

// When the view already has a state, the creation error returns at once and that state is left
// alone. After creation, the first error skips the remaining steps and the new state is freed as a
// whole.
ErrorCode BeginEditState(DrawingViewRecord* view) {
    EditFeedbackState* s = nullptr;
    if (ErrorCode e = CreateEditState(view, &s)) return e;
    s->startX = s->currentX = view->hitPageX;
    s->startY = s->currentY = view->hitPageY;
    ErrorCode e = 0;
    const WORD kind = view->hitKind;
    if (IsStrokeKind(kind) && (view->toolMode & kToolBitFreeform)) {
        s->interpreter = NewScribble();
        if (!s->interpreter) e = 1;
        // The interpreter is given the drag DC and the view's render context, so the DC must be
        // open before this runs; BeginGeometryDrag checks that.
        const StrokeView sv{view->dragDC, &view->render};
        if (!e && s->interpreter->BeginStroke(&sv) < 0) e = 1;
    }
    double angle = 0;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    // The default kind draws a new shape, so there is no hit shape to take an angle or a reference
    // point from. If the transform can't be read, the angle stays 0 and the drag goes on.
    if (!e && view->hitShape != kNoShape && kind != kHitGeometryDefault && SeekSheet(&c, view->hitShape) == 0) {
        ShapeXForm x{};
        if (GetShapeXForm(&c, &x) == 0) angle = x.angle;
        else ClearErrorTrace();
        e = SetSnapReferencePoint(view, s);
    }
    ReleaseSheetCursor(&c);
    if (!e && IsStrokeKind(kind)) {
        // The stroke's tolerance is 4 device units turned into a page length, so it covers the
        // same distance on the screen at any zoom. The absolute value is needed because the
        // conversion can carry a sign.
        double tolerance = 0;
        DeviceLengthToPageX(&view->render, 4, &tolerance);
        s->stroke = new StrokeRecord();
        InitStroke(s->stroke, std::fabs(tolerance), view->toolMode, angle);
    }
    if (e) {
        FreeEditState(view);
        return Fail(e, __LINE__);
    }
    return 0;
}

// Picks a point the drag should snap back to and stores it in page units. The radius is cleared
// first and set again last, so every early return, including a failed matrix, leaves this snap
// switched off.
ErrorCode SetSnapReferencePoint(DrawingViewRecord* view, EditFeedbackState* s) {
    s->snapRadius = 0;
    s->referenceX = s->referenceY = 0;
    const BYTE section = view->hitSection;
    if (section < kFirstGeometry || section > kLastGeometry) return 0;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    const WORD shape = view->hitShape, row = view->hitConnection, kind = view->hitKind;
    double x = 0, y = 0;
    WORD radius = 0;
    if (SeekSheet(&c, shape) != 0) {
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return 0;
    }
    // Dragging one end of an open path offers the other end as the target, which lets the path be
    // closed: with rows 1 to 4, dragging row 4 takes the point of row 1 and dragging row 1 takes
    // that of row 4. A path with a single row has no other end.
    if ((kind == kHitFirstVertex || kind == kHitLastVertex || kind == kHitVertex) && view->hitPart == kPartVertex) {
        BYTE header = 0;
        const bool open = GetRowWithInheritance(&c, section, 0, &header, 1, nullptr, nullptr) == 0 &&
                          (header & kGeometryNoFill);
        ClearErrorTrace();
        const WORD last = open ? LastRow(&c, shape, section) : 0;
        if (open && last > 1 && (row == last || row == 1)) {
            const WORD other = row == last ? 1 : last;
            x = Cell(&c, section, other, 0), y = Cell(&c, section, other, 1);
            radius = rsvd_appcb.SnapRulerX;
        }
    } else if (kind == kHitArcControl && row > 1) {
        // The midpoint of the chord from the previous row's end to this row's end: ends (0, 0) and
        // (4, 2) give (2, 1). A control point there makes the arc flat. Row 1 is excluded because
        // it has no previous point.
        x = (Cell(&c, section, row, 0) + Cell(&c, section, static_cast<WORD>(row - 1), 0)) / 2;
        y = (Cell(&c, section, row, 1) + Cell(&c, section, static_cast<WORD>(row - 1), 1)) / 2;
        radius = rsvd_appcb.SnapGridX;
    } else if (kind == kHitGeometryPart && RowTypeAt(&c, shape, section, row) == kRowEllipticalArcTo) {
        // Cells 2 and 3 are the arc's control point as it stands in the sheet, so the drag can
        // return exactly to where it began.
        x = Cell(&c, section, row, 2), y = Cell(&c, section, row, 3);
        radius = rsvd_appcb.SnapGridX;
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    if (!radius) return 0;
    AffineMatrix m{1, 0, 0, 1, 0, 0};
    if (GetShapeToAncestorMatrix(&m, view->shownSheetRef, shape, view->shownSheetId) != 0) return Fail(65535, __LINE__);
    // The cells are in the shape's own frame, while the reference is compared with the pointer
    // through page units. With an unrotated shape shifted by (3, 5), the local point (2, 1)
    // becomes (5, 6).
    s->referenceX = m.m00 * x + m.m01 * y + m.tx;
    s->referenceY = m.m10 * x + m.m11 * y + m.ty;
    s->snapRadius = radius;
    return 0;
}

// Returns 1 when the pointer is within reach of the reference point, and then sets the page
// position and the cursor and ruler marks. LastDevicePoint is not touched; the caller stores it
// from *out.
int SnapToReferencePoint(DrawingViewRecord* view, POINT point, POINT* out) {
    EditFeedbackState* s = ViewEditState(view);
    if (!s || !s->snapRadius) return 0;
    PagePoint ref{s->referenceX, s->referenceY};
    POINT w{};
    PageToWindow(view, &ref, &w);
    // Distance is taken in window pixels, so the reach doesn't change with zoom. The circle's edge
    // is outside: with radius 5, an offset of (3, 4) gives 25 < 25 and no snap.
    const double dx = double(point.x) - w.x, dy = double(point.y) - w.y, r = s->snapRadius;
    if (!(dx * dx + dy * dy < r * r)) return 0;
    // Takes the stored reference itself rather than converting the pixel back, which would lose
    // the fraction to rounding.
    view->hitPageX = ref.x, view->hitPageY = ref.y;
    RECT area{};
    GetDrawingArea(view, &area, nullptr, nullptr);
    SetCursorSnap(view->viewWindow, w.x, w.y, s->snapRadius, s->snapRadius, &area, true, true);
    if (view->horzRulerWindow) SetRulerMarks(view, 1, &ref.x, 1, &ref.y);
    if (out) *out = w;
    return 1;
}

// Answers 1 for a shape with row 4 in section 1 and exactly one geometry section, 10 present and
// 11 absent, that holds one segment. That is either two rows, or a spline start at row 2 followed
// only by knots: a start and three knots in rows 2 to 5 pass, while two lines in rows 2 and 3 do
// not.
int IsSingleSegmentPathShape(BlockRef* store, WORD shape) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    int result = 0;
    if (SeekSheetCell(&c, shape, 1, 4, kNoCell) == 0 && SeekSheetCell(&c, shape, 11, kNoRow, kNoCell) != 0 &&
        SeekSheetCell(&c, shape, 10, kNoRow, kNoCell) == 0) {
        const WORD last = LastRow(&c, shape, 10);
        if (last == 2) {
            result = 1;
        } else if (last >= 2 && RowTypeAt(&c, shape, 10, 2) == kRowSplineStart) {
            result = 1;
            for (WORD row = 3; row <= last && result; ++row)
                if (RowTypeAt(&c, shape, 10, row) != kRowSplineKnot) result = 0;
        }
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return result;
}

// --- the handlers ----------------------------------------------------------------------

WORD BeginGeometryDrag(HandlerNode*, MessageRecord* record, void* parameter) {
    Call c;
    if (ErrorCode e = Take(record, parameter, &c)) return Fail(e, __LINE__);
    DrawingViewRecord* view = c.view;
    if (!view->dragDC) return Fail(kErrNoFeedbackDC, __LINE__);
    // The state takes its start and current points from the hit position, so it must be created
    // before the snap below moves that position to the drag's target.
    ErrorCode e = BeginEditState(view);
    if (e) return e;
    // Keeps the press position, which the snap is about to overwrite. The offset of a part drag is
    // measured from this anchor.
    view->anchorX = view->hitPageX, view->anchorY = view->hitPageY;
    view->hitPoint = view->lastHitPoint;
    if ((e = SnapInto(view, RecordPoint(c.drag), static_cast<WORD>(view->snapFlags | kSnapFinal))) != 0)
        return Fail(e, __LINE__);
    // Kept so that CommitNewShape can tell a pointer that never left its first snapped position
    // from a real stroke.
    ViewEditState(view)->beginPoint = view->lastDevicePoint;
    const WORD kind = view->hitKind;
    if (IsPartKind(kind)) {
        // A part that is already selected is left alone, so the selection made before the drag is
        // what moves.
        const bool selected = view->hitFlags & view->hitPart;
        const bool openEnd = (view->hitFlags & (32 | 64)) && !(view->hitFlags & 0x400) && (view->hitPart & 2);
        if (!selected && !openEnd && (e = SelectHitPart(view, false)) != 0) return Fail(e, __LINE__);
        if ((e = BuildEditFeedback(view, true)) != 0) return Fail(e, __LINE__);
    } else {
        // The stroke is seeded with two points, the press and then the snapped target. Locals are
        // passed because AddStrokePoint takes pointers, and the view's own values must not change
        // through them.
        double x = view->anchorX, y = view->anchorY;
        e = AddStrokePoint(view, &x, &y, c.drag->targetKeys);
        x = view->hitPageX, y = view->hitPageY;
        if (!e) e = AddStrokePoint(view, &x, &y, c.drag->targetKeys);
        if (e) return Fail(e, __LINE__);
    }
    // No outline is on the window yet, so this draws without erasing first.
    if (ViewEditState(view)) DrawEditFeedback(view, true);
    ShowReadout(view, true);
    return 0;
}

WORD TrackGeometryDrag(HandlerNode*, MessageRecord* record, void* parameter) {
    Call c;
    if (ErrorCode e = Take(record, parameter, &c)) return Fail(e, __LINE__);
    DrawingViewRecord* view = c.view;
    EditFeedbackState* s = ViewEditState(view);
    if (!s) return Fail(kErrNoEditState, __LINE__);
    if (!view->dragDC) return Fail(kErrNoFeedbackDC, __LINE__);
    const WORD kind = view->hitKind;
    // Part drags and a stroke that has settled get the view's snap flags. While a stroke is still
    // deciding, and throughout a freeform one, no flags are passed.
    const bool locked = !s->interpreter && IsStrokeLocked(s);
    const WORD flags = IsPartKind(kind) || locked ? static_cast<WORD>(view->snapFlags | kSnapFinal) : 0;
    const POINT point = RecordPoint(c.drag);
    POINT snapped{};
    // Saved before the snap replaces it, for the test below of whether the snapped point moved at
    // all.
    const POINT before = view->lastDevicePoint;
    // The reference point is tried first, so within its radius it wins over the ordinary snap. It
    // has already set the page position, so only the window point remains to be stored.
    if (SnapToReferencePoint(view, point, &snapped)) {
        view->lastDevicePoint = snapped;
    } else if (ErrorCode e = SnapInto(view, point, flags)) {
        return Fail(e, __LINE__);
    }
    // Movement that snaps to the same pixel needs no rebuild. A change of keys alone still goes
    // on, since the keys are passed to the stroke.
    if (view->lastDevicePoint.x == before.x && view->lastDevicePoint.y == before.y &&
        c.drag->targetKeys == c.drag->previousKeys)
        return 0;
    s->currentX = view->hitPageX, s->currentY = view->hitPageY;
    ErrorCode e = 0;
    if (IsPartKind(kind)) {
        e = BuildEditFeedback(view, false);
    } else {
        double x = view->hitPageX, y = view->hitPageY;
        e = AddStrokePoint(view, &x, &y, c.drag->targetKeys);
    }
    // The state is looked up again because the build or the stroke may have freed it. With an
    // interpreter the buffers are not drawn, as it redraws its stroke itself.
    if (!e && ViewEditState(view) && !ViewEditState(view)->interpreter) DrawEditFeedback(view, false);
    ShowReadout(view, false);
    return e ? Fail(e, __LINE__) : 0;
}

WORD RedrawGeometryDragAfterScroll(HandlerNode*, MessageRecord* record, void* parameter) {
    Call c;
    if (ErrorCode e = Take(record, parameter, &c)) return Fail(e, __LINE__);
    EditFeedbackState* s = ViewEditState(c.view);
    if (!s) return Fail(kErrNoEditState, __LINE__);
    // Drawing on the inverting DC takes away a shown outline or puts back an erased one, so the
    // same handler serves both redraw nodes of the map.
    const ErrorCode e = RedrawFeedbackWithin(c.view, *c.drag, [&] {
        if (IsStrokeKind(c.view->hitKind) && s->interpreter)
            s->interpreter->RedrawStroke();
        else
            DrawEditFeedback(c.view, true);
    });
    return e ? Fail(e, __LINE__) : 0;
}

namespace {

ErrorCode CommitEdit(DrawingViewRecord* view, const DragRecord* drag, WORD flags) {
    const PagePoint p = WindowPage(view, RecordPoint(drag));
    view->hitPageX = p.x, view->hitPageY = p.y;
    BYTE record[kEditSegmentParamsSize] = {};
    const WORD size = kEditSegmentParamsSize;
    std::memcpy(record, &size, 2);
    SnapResult glue{};
    double point[2] = {p.x, p.y};
    EmptySnapResult(&glue);
    if (ErrorCode e = SnapPoint(view, flags, view->glueFlags, 0, true, 1, point, &glue)) return e;
    view->hitPageX = point[0], view->hitPageY = point[1];
    const double dx = view->hitPageX - view->anchorX, dy = view->hitPageY - view->anchorY;
    const DWORD one = 1;
    // Fields are copied by byte offset because 58 and 66 are not aligned for doubles. The glue
    // result runs from 2 to 58, so SnapResult has to stay 56 bytes; a larger one would be
    // overwritten by the offset.
    std::memcpy(record + 2, &glue, sizeof glue);
    // The command gets an offset, not a position: an anchor at (1, 1) and an end at (3, 1.5) send
    // (2, 0.5).
    std::memcpy(record + 58, &dx, 8);
    std::memcpy(record + 66, &dy, 8);
    std::memcpy(record + 74, &one, 4);
    FreeEditState(view);  // the spline objects let go of the rows before they change
    return RunCommand(view->viewWindow, kCmdEditSegment, record);
}

// Draws the stroke as a new shape, either from the pending row or from the record the interpreter
// makes. Returning 0 before a command runs means there is nothing to draw; EndGeometryDrag then
// frees the state.
ErrorCode CommitNewShape(DrawingViewRecord* view, const DragRecord* drag, WORD flags) {
    EditFeedbackState* s = ViewEditState(view);
    AddShapeParams params{};
    BYTE* interpreted = nullptr;
    WORD command = kCmdDrawLineOrArc;
    if (s->interpreter) {
        command = kCmdDrawShape;
        if (s->interpreter->FinishStroke(kCmdDrawShape, &interpreted) < 0 || !interpreted) return 0;
    } else {
        // The pointer never moved: at the press, or where the begin snapped it
        // (a press off the grid is not a line to the grid).
        const POINT last = view->lastDevicePoint;
        if ((last.x == view->hitPoint.x && last.y == view->hitPoint.y) ||
            (last.x == s->beginPoint.x && last.y == s->beginPoint.y))
            return 0;
        PendingRowRecord pending;
        if (ErrorCode e = GetPendingRowRecord(view, &pending)) return e;
        params.size = kAddShapeParamsSize;
        params.rowType = pending.rowType;
        params.a = pending.a.value, params.b = pending.b.value, params.c = pending.c.value, params.d = pending.d.value;
    }
    params.shape = kNewShapeId;
    const PagePoint press = WindowPage(view, view->hitPoint);
    ErrorCode e = GlueAt(view, flags, view->glueFlags, press.x, press.y, &params.begin);
    if (!e) {
        // With Shift held, the end is the edit state's current point, which the stroke code can
        // set through SetCurrent, and no snap or glue flags are passed for it. Otherwise the end
        // is the last pointer position, with both sets of flags.
        if (!s->interpreter && (drag->previousKeys & kTrackKeyShift)) {
            e = GlueAt(view, 0, 0, s->currentX, s->currentY, &params.end);
        } else {
            const PagePoint end = WindowPage(view, POINT{drag->previousX, drag->previousY});
            e = GlueAt(view, flags, view->glueFlags, end.x, end.y, &params.end);
        }
    }
    // All that the command needs has been copied out by now; s points to freed memory after this
    // call.
    FreeEditState(view);
    if (!e) {
        if (interpreted) {
            // The interpreter's record: its shape id and the two glue records.
            WORD size = 0;
            // The record states its own size in its first two bytes. One that ends before the row
            // type is not patched or run, and no error is raised for it.
            std::memcpy(&size, interpreted, 2);
            if (size >= offsetof(AddShapeParams, rowType)) {
                std::memcpy(interpreted + offsetof(AddShapeParams, shape), &params.shape, 2);
                std::memcpy(interpreted + offsetof(AddShapeParams, begin), &params.begin, sizeof(SnapResult));
                std::memcpy(interpreted + offsetof(AddShapeParams, end), &params.end, sizeof(SnapResult));
                e = RunCommand(view->viewWindow, command, interpreted);
            }
        } else {
            e = RunCommand(view->viewWindow, command, &params);
        }
    }
    MemDelete(interpreted);
    return e;
}

// Adds the stroke to the hit shape. The record holds the size at 0, sheet at 2, shape at 4,
// section at 6, options at 7, row at 8, row type at 10, end glue at 12, start glue at 68 and up to
// four doubles at 124.
ErrorCode CommitSegment(DrawingViewRecord* view, const DragRecord* drag, WORD flags) {
    EditFeedbackState* s = ViewEditState(view);
    BYTE local[kAddSegmentParamsSize] = {};
    BYTE* interpreted = nullptr;
    BYTE* record = local;
    SnapResult end{}, start{};
    ErrorCode e = 0;
    PendingRowRecord pending;
    if (s->interpreter) {
        if (s->interpreter->FinishStroke(kCmdAddSegment, &interpreted) < 0 || !interpreted) return 0;
        WORD size = 0;
        std::memcpy(&size, interpreted, 2);
        // An interpreter's record may lack the last 32 bytes, the four doubles, because only the
        // local record has them filled in below. The other writes end at 68 + 56 = 124.
        if (size < kAddSegmentParamsSize - 32) {
            MemDelete(interpreted);
            return 0;
        }
        record = interpreted;
        const PagePoint p = WindowPage(view, POINT{drag->previousX, drag->previousY});
        e = GlueAt(view, flags, view->glueFlags, p.x, p.y, &end);
    } else {
        if ((e = GetPendingRowRecord(view, &pending)) != 0) return e;
        const WORD size = kAddSegmentParamsSize;
        std::memcpy(record, &size, 2);
        std::memcpy(record + 10, &pending.rowType, 2);
        e = GlueAt(view, flags, 0, view->hitPageX, view->hitPageY, &end);
    }
    const WORD kind = view->hitKind;
    // Only a new path needs a start point of its own; the other kinds continue geometry that the
    // shape already has.
    if (!e && kind == kHitGeometryPrimary) e = GlueAt(view, flags, 0, s->startX, s->startY, &start);
    if (!e) {
        const WORD sheet = view->shownSheetId, shape = view->hitShape;
        const BYTE section = kind == kHitGeometryPrimary ? kNewPathSection : view->hitSection;
        const BYTE options = IsSingleSegmentPathShape(view->shownSheetRef, shape) ? 2 : 0;
        const WORD row = kind == kHitFirstVertex ? kRowBeforeFirst
                         : (kind == kHitGeometryPrimary || kind == kHitLastVertex) ? kRowAfterLast
                                                                                   : view->hitConnection;
        std::memcpy(record + 2, &sheet, 2);
        std::memcpy(record + 4, &shape, 2);
        record[6] = section;
        record[7] = options;
        std::memcpy(record + 8, &row, 2);
        std::memcpy(record + 12, &end, sizeof end);
        if (kind == kHitGeometryPrimary) std::memcpy(record + 68, &start, sizeof start);
        if (!s->interpreter) {
            if (pending.rowType == kRowArcTo) {
                // A segment added before the first vertex was drawn away from the path but is
                // stored running towards it. Reversing an arc swaps its sides, so the bow changes
                // sign: 0.5 becomes -0.5.
                const double bow = kind == kHitFirstVertex ? -pending.a.value : pending.a.value;
                std::memcpy(record + 124, &bow, 8);
            } else if (pending.rowType == kRowEllipticalArcTo) {
                double x = pending.a.value, y = pending.b.value;
                // The control point passes through the shape's transform. The push and pop keep
                // that transform from staying in the view's render context, which the rest of the
                // view goes on using.
                if (PushRenderTransform(&view->render) == 0) {
                    if (SetRenderShapeTransform(&view->render, view->shownSheetRef, shape, view->shownSheetId) == 0)
                        TransformPoint(&view->render, pending.a.value, pending.b.value, &x, &y);
                    PopRenderTransform(&view->render);
                }
                const double cells[4] = {x, y, pending.c.value, pending.d.value};
                std::memcpy(record + 124, cells, sizeof cells);
            }
        }
        // The state goes first, then the part selection is cleared and the outline cache
        // refreshed; the command runs only if both succeed. Neither s nor its interpreter may be
        // used from here on.
        FreeEditState(view);
        if ((e = ClearPartItems(view->selectionRef)) == 0 && (e = RefreshOutlineCache(view)) == 0)
            e = RunCommand(view->viewWindow, kCmdAddSegment, record);
    }
    MemDelete(interpreted);
    return e;
}

}  // namespace

WORD EndGeometryDrag(HandlerNode* node, MessageRecord* record, void* parameter) {
    // Taken before the record is checked, so that the tracker can be removed even when no view is
    // found.
    const HWND window = record ? record->target : 0;
    Call c;
    if (ErrorCode e = Take(record, parameter, &c)) {
        RemoveDragTracker(window, node);
        return Fail(e, __LINE__);
    }
    DrawingViewRecord* view = c.view;
    if (!ViewEditState(view)) {
        RemoveDragTracker(window, node);
        return Fail(kErrEditStateGone, __LINE__);
    }
    if (view->dragDC) {
        // On the inverting DC, drawing the current outline once more erases it. This has to happen
        // before the DC is closed and while the state still holds the points.
        DrawEditFeedback(view, true);
        CloseDragDC(view);
    }
    // Removed before the command runs, so this tracker gets no further drag messages while the
    // model changes.
    RemoveDragTracker(window, node);
    if (!ViewEditState(view)) return Fail(kErrNoEditState, __LINE__);
    const WORD flags = static_cast<WORD>(view->snapFlags | kSnapFinal);
    const WORD kind = view->hitKind;
    ErrorCode e = 0;
    if (IsPartKind(kind)) e = CommitEdit(view, c.drag, flags);
    else if (kind == kHitGeometryDefault) e = CommitNewShape(view, c.drag, flags);
    else if (IsStrokeKind(kind)) e = CommitSegment(view, c.drag, flags);
    // Covers commits that return before freeing the state, such as a click without movement or an
    // early error.
    FreeEditState(view);
    return e ? Fail(e, __LINE__) : 0;
}

const MessageMapEntry* GeometryDragMap() {
    // Leaving is the end of the drag and is what commits it. The map is static because callers
    // keep a pointer into it.
    static const MessageMapEntry kMap[] = {MapNode(kMsgDragShow, kMsgDragShow, &BeginGeometryDrag),
                                           MapNode(kMsgDragOver, kMsgDragOver, &TrackGeometryDrag),
                                           TRACKER_REDRAW_NODES(&RedrawGeometryDragAfterScroll,
                                                                &RedrawGeometryDragAfterScroll),
                                           MapNode(kMsgDragLeave, kMsgDragLeave, &EndGeometryDrag), MapEnd()};
    return kMap;
}
