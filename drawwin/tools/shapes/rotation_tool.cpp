/*
 * Turns a mouse drag on a rotation handle or on a pin into live feedback and, when the drag ends,
 * into a command. RotationToolDragBegun pushes a tracker with a record naming the shape; the
 * tracker's begin handler fills the record's tail, each move rewrites it, and the Done handler
 * reads the result from it. The tail is the state these handlers share, and its began flag is set
 * as the last step of a begin, so a begin that fails leads to no command. A text block's turn has
 * its own begin and its own command but shares move, scroll and end with a shape's turn.
 */
#include "drawwin/tools/shapes/rotation_tool.h"

#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/select/outline_entry.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/shapes/rotate_commands.h"
#include "drawwin/tools/text/text_block_change.h"
#include "drawwin/tools/text/text_block_frame.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/tools/tracker_call.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/shapes/shape_cell_setters.h"
#include "formula/eval/cell_inheritance.h"
#include "model/shapes/shape_creation.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "render/render_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/status_bar.h"
#include "shell/commands/command_table.h"
#include "text/value_format.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
// The tail keeps angles in degrees while cells and trigonometry use radians. These two factors
// serve the readout and the feedback; the Done handlers convert with kCommitPi / 180 instead.
constexpr double kDegreesPerRadian = 57.295779505601, kRadiansPerDegree = 0.01745329252222;
constexpr double kPi = 3.141592653589793, kCommitPi = 3.1415926535898;
constexpr WORD kRotateSnapBit = 64;
constexpr UINT kPromptX = 410, kPromptY = 411, kPromptAngle = 415, kPromptSnap = 416;
constexpr WORD kAngleDigits = 2, kAngleFlags = 0x8211;
constexpr WORD kCursorRotate = 10023, kCursorPin = 10024, kCursorRotationIdle = 10018;

POINT MouseDevice(const DrawingViewRecord* view, const DragRecord& head) {
    const POINT window{head.targetX, head.targetY};
    POINT device{};
    WindowToDevice(view, &window, &device);
    return device;
}

PagePoint MousePage(const DrawingViewRecord* view, const DragRecord& head) {
    const POINT window{head.targetX, head.targetY};
    PagePoint p{};
    WindowToPage(view, &window, &p);
    return p;
}

POINT ToDevice(const DrawingViewRecord* view, double x, double y) {
    const PagePoint p{x, y};
    POINT d{};
    PageToDevicePoint(view, &p, &d);
    return d;
}

// Takes degrees but hands the formatter radians, which it shows in the user's angle unit. Without
// a status bar there is nothing to update.
void ShowAngle(WORD pane, double degrees) {
    if (!rsvd_appcb.StatusBarWindow) return;
    char text[kValueTextMax];
    FormatValueWithUnits(degrees * kRadiansPerDegree, static_cast<BYTE>(rsvd_appcb.MeasurementSystem_Angle), text,
                         kAngleDigits, kAngleFlags);
    SetStatusPaneText(pane, text);
}

// A row of section 1 as drawn (with inheritance): its cells' numbers.
struct RowCells {
    BYTE bytes[128] = {};
    // A cell takes nine bytes, one byte and then its double, so the number of cell 2 starts at
    // byte 19. That address is not aligned for a double, hence the memcpy. The 128 bytes hold
    // cells 0 to 13; a higher index would read past them.
    double operator[](int cell) const {
        double v;
        std::memcpy(&v, bytes + 9 * cell + 1, 8);
        return v;
    }
};

// Reads from the sheet the view shows. The row is read only when the seek succeeds, but the cursor
// is released on both paths before the error goes back.
ErrorCode ReadRow(DrawingViewRecord* view, WORD shape, WORD row, RowCells* out) {
    SheetCursor cur;
    InitSheetCursor(&cur, view->shownSheetRef, 0);
    ErrorCode e = SeekSheet(&cur, shape);
    if (!e) e = GetRowWithInheritance(&cur, kSectionSingleRows, row, out->bytes, sizeof out->bytes, nullptr, nullptr);
    ReleaseSheetCursor(&cur);
    return e;
}

// The figure is taken off the view by drawing it a second time, so a caller must pass the same
// tail values that were drawn before. The box goes out as two open halves, 3-0-1 and 1-2-3, which
// together trace each edge once. Points are copied into locals because the packed tail may leave
// them unaligned.
void DrawRotateFeedback(DrawingViewRecord* view, const RotateDragTail& t) {
    HDC dc = view->dragDC;
    if (!dc) return;
    POINT k[4];
    std::memcpy(k, t.boxDevice, sizeof k);
    const POINT first[3] = {k[3], k[0], k[1]};
    Polyline(dc, first, 3);
    // In a box collapsed to a line the second half would run back over the first and cancel it, so
    // one half is enough. The line from pin to pointer is left out as well.
    if (t.degenerate) return;
    const POINT second[3] = {k[1], k[2], k[3]};
    Polyline(dc, second, 3);
    POINT pin, pointer;
    std::memcpy(&pin, &t.pinDevice, sizeof pin);
    std::memcpy(&pointer, &t.pointerDevice, sizeof pointer);
    MoveToEx(dc, pin.x, pin.y, nullptr);
    LineTo(dc, pointer.x, pointer.y);
}

// The drag's box about the pin: edges from the local pin, with the flips.
void SetBox(RotateDragTail* t, double w, double h, double locPinX, double locPinY, bool flipX, bool flipY) {
    // A flip swaps the distances on either side of the pin. With w 4 and locPinX 1 the edges lie
    // at -1 and 3; flipped they lie at -3 and 1. The rotation is not in these numbers; the move
    // handler adds it.
    const double left = -(flipX ? w - locPinX : locPinX), right = flipX ? locPinX : w - locPinX;
    const double bottom = -(flipY ? h - locPinY : locPinY), top = flipY ? locPinY : h - locPinY;
    const double x[4] = {left, right, right, left}, y[4] = {bottom, bottom, top, top};
    for (int k = 0; k < 4; ++k) {
        const double r = std::hypot(x[k], y[k]);
        t->corner[k][0] = r;
        // A pin right on a corner has no direction to that corner. The test is needed because a
        // negated zero edge is -0.0, for which atan2 could answer pi instead of 0.
        t->corner[k][1] = r == 0 ? 0 : std::atan2(y[k], x[k]);
    }
    // The direction from pin to grabbed handle in the unrotated box; a line's begin lies to the
    // left, at pi, and its end at 0. Subtracting it from the pointer's direction leaves the
    // shape's own angle, so the box does not jump when a corner is grabbed.
    t->grabAngle = t->handle < 4 ? t->corner[t->handle][1] : t->handle == 4 ? kPi : 0;
}

// Takes the first box to draw from the outline cache, so the feedback starts on the handles
// already held there. The points are copied before ReleaseBlock gives the entry back. An error is
// reported here, and the callers return it as it is.
ErrorCode TakeOutline(DrawingViewRecord* view, RotateDragTail* t) {
    BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, t->shapeId);
    if (!entry) return ReportError(kErrNoOutlineForRotate, nullptr, kLine + __LINE__);
    const OutlineCacheEntry* o = OutlineEntryOf(entry);
    POINT k[4];
    for (int i = 0; i < 4; ++i) k[i] = POINT{o->handles[i].x, o->handles[i].y};
    ReleaseBlock(&entry, nullptr, 0);
    std::memcpy(t->boxDevice, k, sizeof k);
    auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
    // Corner 0 meeting either neighbour means the box has no width or no height on the device.
    // This is decided once, at the begin, and holds for the whole drag.
    t->degenerate = same(k[1], k[0]) || same(k[3], k[0]) ? 1 : 0;
    return 0;
}

// The common last part of both begins; it needs the pin, the angle and the outline already in the
// tail. The prompts in panes 2 and 4 label the readouts in panes 3 and 5, and pane 5 gets its
// value on the first snapped move.
void FinishBegin(const TrackerCall<RotateDragRecord>& c) {
    RotateDragTail& t = c.drag->tail;
    const POINT pin = ToDevice(c.view, t.pinX, t.pinY), pointer = MouseDevice(c.view, c.drag->head);
    std::memcpy(&t.pinDevice, &pin, sizeof pin);
    std::memcpy(&t.pointerDevice, &pointer, sizeof pointer);
    DrawRotateFeedback(c.view, t);
    ShowStatusPrompt(2, kPromptAngle);
    ShowStatusPrompt(4, kPromptSnap);
    ShowAngle(3, t.angleDegrees);
    SetProgramCursor(kCursorRotate);
    t.began = 1;
}

WORD BeginRotateDrag(HandlerNode*, MessageRecord* record, void* parameter) {
    TrackerCall<RotateDragRecord> c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return e;
    if (!c.view->dragDC) return kErrNoFeedbackDC;
    RotateDragTail& t = c.drag->tail;
    RowCells x;
    if (ErrorCode e = ReadRow(c.view, t.shapeId, kTransformRow, &x)) return ReportError(e, nullptr, kLine + __LINE__);
    // Read once here, so a change of the view's snap setting during the drag does not affect this
    // turn.
    t.snapping = (c.view->snapFlags & kRotateSnapBit) ? 1 : 0;
    t.angleDegrees = x[kCellAngle] * kDegreesPerRadian;
    t.pinX = x[kCellPinX], t.pinY = x[kCellPinY];
    // The box is built from cells read with inheritance, so a shape that keeps no value of its own
    // still turns by the size and pin it is drawn with.
    SetBox(&t, x[kCellWidth], x[kCellHeight], x[kCellLocPinX], x[kCellLocPinY], x[kCellFlipX] != 0, x[kCellFlipY] != 0);
    if (ErrorCode e2 = TakeOutline(c.view, &t)) return e2;
    FinishBegin(c);
    return 0;
}

// The text block turns about the text pin, on the page.
WORD BeginTextRotateDrag(HandlerNode*, MessageRecord* record, void* parameter) {
    TrackerCall<RotateDragRecord> c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return e;
    if (!c.view->dragDC) return kErrNoFeedbackDC;
    RotateDragTail& t = c.drag->tail;
    RowCells x;
    ErrorCode e = ReadRow(c.view, t.shapeId, kTransformRow, &x);
    // A shape without a text transform row turns the block that row would give it.
    TextBlockFrame text{};
    if (!e) e = ReadTextBlockFrame(c.view->shownSheetRef, t.shapeId, &text);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // Starts as the identity. A failed matrix call does not stop the drag: its error trace is
    // cleared and m is used as it stands.
    AffineMatrix m{1, 0, 0, 1, 0, 0};
    if (GetShapeToAncestorMatrix(&m, c.view->shownSheetRef, t.shapeId, c.view->shownSheetId) != 0) ClearErrorTrace();
    // The text pin is given in the shape's coordinates, while the tail's pin must be on the page,
    // where the pointer is measured. The matrix carries it over.
    t.pinX = m.m00 * text.pinX + m.m01 * text.pinY + m.tx;
    t.pinY = m.m10 * text.pinX + m.m11 * text.pinY + m.ty;
    t.snapping = (c.view->snapFlags & kRotateSnapBit) ? 1 : 0;
    // The block's angle is relative to the shape, so the two add up to the angle on the page: a
    // shape at 30 degrees with text at 15 starts at 45.
    t.angleDegrees = (x[kCellAngle] + text.angle) * kDegreesPerRadian;
    SetBox(&t, text.width, text.height, text.locPinX, text.locPinY, text.flipX, text.flipY);
    if (ErrorCode e2 = TakeOutline(c.view, &t)) return e2;
    FinishBegin(c);
    return 0;
}

// The angle under the pointer, in radians; the shown degrees in the tail.
double ComputeRotateAngle(const TrackerCall<RotateDragRecord>& c) {
    RotateDragTail& t = c.drag->tail;
    const PagePoint p = MousePage(c.view, c.drag->head);
    const double dx = p.x - t.pinX, dy = p.y - t.pinY;
    // With the pointer exactly on the pin there is no direction to take, so the last angle stays.
    if (dx == 0 && dy == 0) return t.angleDegrees * kRadiansPerDegree;
    double step = 0;
    if (t.snapping) {
        POINT pin, pointer = MouseDevice(c.view, c.drag->head);
        std::memcpy(&pin, &t.pinDevice, sizeof pin);
        // The distance is measured in device pixels, not page units, so the steps depend on how
        // far the hand has moved on the screen and not on the zoom.
        const int d = static_cast<int>(std::hypot(double(pointer.x - pin.x), double(pointer.y - pin.y)));
        step = RotateSnapStep(d, rsvd_appcb.ScreenLogPixelsX);
        ShowAngle(5, step);
    }
    // The angle is worked out afresh from pointer and handle on each move, so rounding does not
    // add up. A pointer at 100 degrees with a grab angle of 27 gives 73, which a step of 15 turns
    // into 75.
    t.angleDegrees = SnapShownAngle((std::atan2(dy, dx) - t.grabAngle) * kDegreesPerRadian, step);
    return t.angleDegrees * kRadiansPerDegree;
}

WORD RotateDragMove(HandlerNode*, MessageRecord* record, void* parameter) {
    TrackerCall<RotateDragRecord> c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return e;
    if (!c.view->dragDC) return kErrNoFeedbackDC;
    RotateDragTail& t = c.drag->tail;
    // Kept before anything changes, because the old figure can be taken off only with the points
    // it was drawn with.
    const RotateDragTail drawn = t;
    const double a = ComputeRotateAngle(c);
    POINT k[4];
    // Each corner is placed from its unrotated radius and direction plus the new angle, so
    // repeated moves do not distort the box. A corner at radius 2 and direction 0, turned by 90
    // degrees, lands 2 above the pin on the page.
    for (int i = 0; i < 4; ++i)
        k[i] = ToDevice(c.view, t.pinX + std::cos(t.corner[i][1] + a) * t.corner[i][0],
                        t.pinY + std::sin(t.corner[i][1] + a) * t.corner[i][0]);
    std::memcpy(t.boxDevice, k, sizeof k);
    const POINT pointer = MouseDevice(c.view, c.drag->head);
    std::memcpy(&t.pointerDevice, &pointer, sizeof pointer);
    DrawRotateFeedback(c.view, drawn);
    DrawRotateFeedback(c.view, t);
    ShowAngle(3, t.angleDegrees);
    return 0;
}

WORD RotateDragScrolled(HandlerNode*, MessageRecord* record, void* parameter) {
    TrackerCall<RotateDragRecord> c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return e;
    return RedrawFeedbackWithin(c.view, c.drag->head, [&] { DrawRotateFeedback(c.view, c.drag->tail); });
}

// Draws the figure once more to take it off, which has to happen before the drag DC is closed. The
// tracker is removed even when the call could not be unpacked. Nothing is committed here; that is
// left to the handler of the drag's end message.
WORD EndRotateDrag(HandlerNode* node, MessageRecord* record, void* parameter) {
    TrackerCall<RotateDragRecord> c{};
    const ErrorCode e = TakeTrackerCall(record, parameter, &c);
    if (!e) {
        DrawRotateFeedback(c.view, c.drag->tail);
        CloseDragDC(c.view);
    }
    RemoveDragTracker(record ? record->target : 0, node);
    return e;
}

// SnapPoint moves the point in place, and the tail keeps the outcome, so the command later gets
// the position last shown. The glue found is dropped, since a pin only takes a position. The
// readout counts from the ruler's zero: with the zero at 2, a pin at 5 on the page reads 3.
void ShowPin(const TrackerCall<PinDragRecord>& c) {
    PinDragTail& t = c.drag->tail;
    const PagePoint p = MousePage(c.view, c.drag->head);
    double point[2] = {p.x, p.y};
    SnapResult glue{};
    if (SnapPoint(c.view, c.view->snapFlags, 0, 0, false, 0, point, &glue) != 0) ClearErrorTrace();
    t.pinX = point[0], t.pinY = point[1];
    ShowLengthReadout(c.view->drawingUnit, true, true, t.pinX - c.view->rulerZeroX, t.pinY - c.view->rulerZeroY);
}

WORD BeginPinDrag(HandlerNode*, MessageRecord* record, void* parameter) {
    TrackerCall<PinDragRecord> c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return e;
    SheetCursor cur;
    InitSheetCursor(&cur, c.view->shownSheetRef, 0);
    // Seeking with kNoCell asks for the row alone. A shape without a transform row has no pin to
    // move, and the drag is refused before began is set.
    const bool hasTransform =
        SeekSheetCell(&cur, c.drag->tail.shapeId, kSectionSingleRows, kTransformRow, kNoCell) == 0;
    ReleaseSheetCursor(&cur);
    if (!hasTransform) return ReportError(kErrNoTransform, nullptr, kLine + __LINE__);
    ShowStatusPrompt(2, kPromptX);
    ShowStatusPrompt(4, kPromptY);
    ShowPin(c);
    SetProgramCursor(kCursorPin);
    c.drag->tail.began = 1;
    return 0;
}

WORD PinDragMove(HandlerNode*, MessageRecord* record, void* parameter) {
    TrackerCall<PinDragRecord> c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return e;
    ShowPin(c);
    return 0;
}

WORD PinDragScrolled(HandlerNode*, MessageRecord* record, void* parameter) {
    TrackerCall<PinDragRecord> c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return e;
    (void)c;  // the pin's drag draws nothing over the view
    return 0;
}

// The pin's drag leaves no figure to take off, so closing the DC is enough. As with the turn, the
// tracker is removed whatever the unpacking returned.
WORD EndPinDrag(HandlerNode* node, MessageRecord* record, void* parameter) {
    TrackerCall<PinDragRecord> c{};
    const ErrorCode e = TakeTrackerCall(record, parameter, &c);
    if (!e) CloseDragDC(c.view);
    RemoveDragTracker(record ? record->target : 0, node);
    return e;
}

WORD PinDragDone(HandlerNode*, MessageRecord* record, void* parameter) {
    TrackerCall<PinDragRecord> c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return ReportError(e, nullptr, kLine + __LINE__);
    // The tracker's end comes even when its begin failed: nothing was shown, nothing is set.
    if (!c.drag->tail.began) return 0;
    // The record opens with its own size and carries the snapped pin in page coordinates, not the
    // raw pointer.
    SetPinRecord r{sizeof r, c.drag->tail.shapeId, c.drag->tail.pinX, c.drag->tail.pinY};
    return RunCommand(c.view->viewWindow, kCmdSetPin, &r);
}

const MessageMapEntry kRotateMap[] = {
    MapNode(kMsgDragShow, kMsgDragShow, &BeginRotateDrag),
    MapNode(kMsgDragOver, kMsgDragOver, &RotateDragMove),
    TRACKER_REDRAW_NODES(&RotateDragScrolled, &RotateDragScrolled),
    MapNode(kMsgDragLeave, kMsgDragLeave, &EndRotateDrag),
    MapEnd(),
};
// Differs from the shape's map in the begin handler alone; the later handlers work from the tail
// and need not know what is turning.
const MessageMapEntry kTextRotateMap[] = {
    MapNode(kMsgDragShow, kMsgDragShow, &BeginTextRotateDrag),
    MapNode(kMsgDragOver, kMsgDragOver, &RotateDragMove),
    TRACKER_REDRAW_NODES(&RotateDragScrolled, &RotateDragScrolled),
    MapNode(kMsgDragLeave, kMsgDragLeave, &EndRotateDrag),
    MapEnd(),
};
const MessageMapEntry kPinMap[] = {
    MapNode(kMsgDragShow, kMsgDragShow, &BeginPinDrag),
    MapNode(kMsgDragOver, kMsgDragOver, &PinDragMove),
    TRACKER_REDRAW_NODES(&PinDragScrolled, &PinDragScrolled),
    MapNode(kMsgDragLeave, kMsgDragLeave, &EndPinDrag),
    MapEnd(),
};

// Starts a tracker with a zeroed record, so began is 0 until a begin succeeds. The record types
// are told apart by size, and the handle line must be compiled out for the pin, whose tail has no
// such field. A further record type as large as the turn's would take that branch too.
template <typename Record>
ErrorCode PushDrag(const MouseTrackState* track, DrawingViewRecord* view, WORD kind, DWORD end) {
    Record r{};
    r.head.track.size = sizeof r;
    r.tail.shapeId = view->hitShape;
    if constexpr (sizeof(Record) == sizeof(RotateDragRecord)) r.tail.handle = view->hitPart;
    return PushTrackingHandler(track, view->viewWindow, kind, kTrackFixedTarget, end, &r);
}

}  // namespace

double RotateSnapStep(int distance, int pixelsPerInch) {
    // Two thirds of an inch in whole pixels. At 96 pixels per inch that is 64, so distances 0 to
    // 63 give 15 degrees, 64 to 127 give 5, 128 to 191 give 1, and anything beyond gives 0.1. A
    // unit of zero would divide by zero and takes the finest step instead.
    const int unit = 2 * pixelsPerInch / 3;
    const WORD band = static_cast<WORD>(unit > 0 ? distance / unit : 3);
    static constexpr double kSteps[4] = {15, 5, 1, 0.1};
    return kSteps[band < 3 ? band : 3];
}

double SnapShownAngle(double degrees, double step) {
    // Halves round upward: with a step of 15, 22.5 becomes 30 and -22.5 becomes -15. A value that
    // is not finite is turned into 0 before fmod, which would return NaN for infinity.
    if (step > 0) degrees = std::floor((degrees + step / 2) / step) * step;
    if (!std::isfinite(degrees)) return 0;
    // One step into (-180, 180].
    degrees = std::fmod(degrees, 360.0);
    // The remainder lies strictly between -360 and 360, so a single turn is enough: 270 becomes
    // -90, and -180 becomes 180.
    if (degrees <= -180) degrees += 360;
    else if (degrees > 180) degrees -= 360;
    return degrees;
}

WORD RotationToolHover(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    UpdateToolHit(view, POINT{track->x, track->y}, false, kDragAreaSelect, kCursorRotationIdle, true, track->keys);
    const RulerMarkServices* marks = RulerMarkHooks();
    // The hook is optional, so both the table and its entry are tested, and it is called only when
    // the view has marks to clear.
    if ((view->horzMarkCount || view->vertMarkCount) && marks && marks->ClearDragMarks) marks->ClearDragMarks(view);
    return 0;
}

// The kind under the pointer chooses the tracker, and that kind must have a map set in
// JoinRotationTool. The message passed with it comes back when the drag ends and selects the Done
// handler.
WORD RotationToolDragBegun(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    ErrorCode e = 0;
    switch (view->hitKind) {
    case kDragRotateShape:
        view->editZoom = 0;
        e = PushDrag<RotateDragRecord>(track, view, kDragRotateShape, kMsgRotateDragEnd);
        break;
    case kDragMovePin:
        view->editZoom = 0;
        e = PushDrag<PinDragRecord>(track, view, kDragMovePin, kMsgPinDragEnd);
        break;
    default: return PointerDragStart(node, record, parameter);  // the drags every tool starts
    }
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

WORD RotateDragDone(HandlerNode*, MessageRecord* record, void* parameter) {
    TrackerCall<RotateDragRecord> c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return ReportError(e, nullptr, kLine + __LINE__);
    if (!c.drag->tail.began) return 0;  // the turn never began
    // The angle is absolute, not an increment, and goes out in radians: 30 degrees becomes about
    // 0.5236.
    RotateRecord r{sizeof r, c.drag->tail.shapeId, c.drag->tail.angleDegrees * kCommitPi / 180};
    return RunCommand(c.view->viewWindow, kCmdRotate, &r);
}

WORD TextRotateDragDone(HandlerNode*, MessageRecord* record, void* parameter) {
    TrackerCall<RotateDragRecord> c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return ReportError(e, nullptr, kLine + __LINE__);
    if (!c.drag->tail.began) return 0;  // the turn never began
    // The text block turns to the angle on the page through Modify Text Block.
    TextBlockChange change{};
    change.length = sizeof change;
    change.shape = c.drag->tail.shapeId;
    // Only the angle is flagged; the fields not set here stay zero.
    change.flags = kTextBlockAngle;
    change.angle = c.drag->tail.angleDegrees * kCommitPi / 180;
    return RunCommand(c.view->viewWindow, kCmdModifyTextBlock, &change);
}

// Both end messages arrive in one slot, so the id tells them apart, and anything but the pin's end
// is taken as a turn's. Messages for a window that is not the active drawing window go on down the
// chain.
WORD RotationToolEnd(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || !IsActiveDrawingWindow(record->target)) return PassToNextHandler(node, record, parameter);
    return record->id == kMsgPinDragEnd ? PinDragDone(node, record, parameter)
                                        : RotateDragDone(node, record, parameter);
}

// Kind 108 is mapped here although this tool's own drag start does not push it, so that a text
// block's turn finds its tracker.
void JoinRotationTool() {
    SetToolHandler(ToolMap::Rotation, ToolSlot::Hover, &RotationToolHover);
    SetToolHandler(ToolMap::Rotation, ToolSlot::DragStart, &RotationToolDragBegun);
    SetToolHandler(ToolMap::Rotation, ToolSlot::Other, &RotationToolEnd);
    SetDragTrackerMap(kDragRotateShape, kRotateMap);
    SetDragTrackerMap(kDragRotateText, kTextRotateMap);
    SetDragTrackerMap(kDragMovePin, kPinMap);
}
