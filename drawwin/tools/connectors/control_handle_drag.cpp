/*
 * Tracks the drag of one control point of a shape, keeping the end command's operand up to date in
 * the tail of the drag record. Begin reads the control's cells and sets the snap and glue masks,
 * ControlStep turns the pointer target into shape, page and device points, and DrawControl paints
 * from the device points alone. Begin has to draw first, because Move removes the old mark by
 * drawing the previous tail again. End takes the last mark away before it ends the tracker.
 */
#include "drawwin/tools/connectors/control_handle_drag.h"

#include <cmath>
#include <cstring>

#include "drawwin/tools/tracker_call.h"
#include "controlbars/popup_tip.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/selection_readout.h"
#include "drawwin/tools/connectors/shape_frame.h"
#include "drawwin/tools/tool_drag_start.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/shapes/shape_cell_setters.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/region.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/status_bar.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kCursorControl = 10049;
constexpr WORD kBoxSnapMask = 0x0138;
// Converting to shape coordinates and back leaves rounding noise: a result of 3e-10 is stored as
// exactly 0, while 2e-9 stays.
constexpr double kTiny = 1e-9;
constexpr int kCross = 4;

ControlDragRecord* DragOf(MessageRecord* record, void* parameter, DrawingViewRecord** view) {
    return TrackerRecordOf<ControlDragRecord>(record, parameter, view);
}

POINT ToDevice(const DrawingViewRecord* view, double x, double y) {
    const PagePoint p{x, y};
    POINT d{};
    PageToDevicePoint(view, &p, &d);
    return d;
}

// Drawing the same tail twice restores the pixels, so each draw needs one matching erase. With the
// point at (100, 50) the strokes run from (96, 54) to (104, 46) and from (104, 54) to (96, 46).
void DrawControl(DrawingViewRecord* view, const void* tail) {
    HDC dc = view->dragDC;
    if (!dc) return;
    ControlDragTail t;
    // The tail is packed and may lie at any address, so it is copied out before its fields are
    // used.
    std::memcpy(&t, tail, sizeof t);
    MoveToEx(dc, t.anchorDevice.x, t.anchorDevice.y, nullptr);
    LineTo(dc, t.device.x, t.device.y);
    MoveToEx(dc, t.device.x - kCross, t.device.y + kCross, nullptr);
    LineTo(dc, t.device.x + kCross, t.device.y - kCross);
    MoveToEx(dc, t.device.x + kCross, t.device.y + kCross, nullptr);
    LineTo(dc, t.device.x - kCross, t.device.y - kCross);
}

// The pointer snapped and glued as the drag allows, into the operand.
void ControlStep(DrawingViewRecord* view, ControlDragRecord* d) {
    ControlDragTail& t = d->tail;
    const POINT window{d->head.targetX, d->head.targetY};
    PagePoint p{};
    WindowToPage(view, &window, &p);
    double point[2] = {p.x, p.y};
    SnapResult snap{};
    // A failed search does not stop the drag: the result is emptied and the plain pointer position
    // is used.
    if (SnapPoint(view, t.snapFlags, t.glueFlags, 0, false, 0, point, &snap) != 0) {
        ClearErrorTrace();
        EmptySnapResult(&snap);
        point[0] = p.x, point[1] = p.y;
    }
    ShapeFrame f;
    double x = point[0], y = point[1];
    const bool framed = ShapeFrameOf(view, t.operand.sheet, &f) && f.ToLocal(point[0], point[1], &x, &y);
    if (std::fabs(x) <= kTiny) x = 0;
    if (std::fabs(y) <= kTiny) y = 0;
    // Held axes are put back between ToLocal and ToPage because they are the shape's axes, not the
    // page's. With startX 0.5 and a local pointer of (0.8, 0.3), xCon 1 gives (0.5, 0.3).
    if (t.operand.xCon == 1) x = t.startX;
    if (t.operand.yCon == 1) y = t.startY;
    // The page point is computed again from the adjusted local one, so the mark shows the point
    // the operand carries.
    if (framed) f.ToPage(x, y, &point[0], &point[1]);
    snap.part[0].coordinate = x;
    snap.part[1].coordinate = y;
    t.operand.snap = snap;
    t.pageX = point[0], t.pageY = point[1];
    t.device = ToDevice(view, point[0], point[1]);
}

WORD Begin(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    ControlDragRecord* d = DragOf(record, parameter, &view);
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    if (!d) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    if (!view->dragDC) return ReportError(kErrNoFeedbackDC, nullptr, kLine + __LINE__);
    // Either field differing from 0xFFFF means a tip is up; it is closed before the first inverted
    // drawing.
    if (view->tipShape != 0xFFFF || view->tipRow != 0xFFFF) {  // the control's hover tip
        CloseTipPopup();
        view->tipShape = view->tipRow = 0xFFFF;
    }
    ControlDragTail& t = d->tail;
    t.operand.size = sizeof t.operand;
    t.operand.sheet = view->hitShape;
    t.operand.row = view->hitPart;
    t.operand.prompt = kNoPrompt;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    const ErrorCode e = SeekSheetCell(&c, t.operand.sheet, kSectionControls, t.operand.row, kNoCell);
    double cell[8] = {};
    if (!e)
        for (BYTE i = 0; i < 8; ++i) cell[i] = ReadCellNumber(&c, kSectionControls, t.operand.row, i);
    ReleaseSheetCursor(&c);
    // Reported only after the cursor is released, so the failing path frees it too.
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // Cells hold doubles: 2.7 becomes 2, while -1, 300 and NaN become 0. The range is tested first
    // because casting a value that does not fit is undefined.
    auto byte = [](double v) { return std::isfinite(v) && v >= 0 && v <= 255 ? static_cast<BYTE>(v) : BYTE(0); };
    t.startX = cell[kCellCtlX], t.startY = cell[kCellCtlY];
    t.anchorX = cell[kCellCtlXDyn], t.anchorY = cell[kCellCtlYDyn];
    t.operand.xCon = byte(cell[kCellCtlXCon]);
    t.operand.yCon = byte(cell[kCellCtlYCon]);
    t.operand.canGlue = byte(cell[kCellCtlCanGlue]);
    t.operand.type = byte(cell[kCellCtlType]);
    t.snapFlags = view->snapFlags;
    t.glueFlags = t.operand.canGlue ? view->glueFlags : 0;
    // One held axis is enough to restrict both. Only the mask's bits are cleared: flags of 0x01FF
    // become 0x00C7.
    if (t.operand.xCon == 1 || t.operand.yCon == 1) {
        t.snapFlags &= ~kBoxSnapMask;
        t.glueFlags = 0;
    }
    ShapeFrame f;
    double ax = t.anchorX, ay = t.anchorY;
    if (ShapeFrameOf(view, t.operand.sheet, &f)) f.ToPage(t.anchorX, t.anchorY, &ax, &ay);
    t.anchorDevice = ToDevice(view, ax, ay);
    // Needs the operand, the start point and both masks set above.
    ControlStep(view, d);
    DrawControl(view, &d->tail);
    ShowStatusPrompt(2, kPromptX);
    ShowStatusPrompt(4, kPromptY);
    ShowLengthReadout(view->drawingUnit, true, true, t.pageX, t.pageY);
    SetProgramCursor(kCursorControl);
    return 0;
}

WORD Move(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    ControlDragRecord* d = DragOf(record, parameter, &view);
    if (!d) return 0;
    // Kept before the step overwrites the tail, since erasing needs the old device points.
    const ControlDragTail drawn = d->tail;
    ControlStep(view, d);
    // Within the same pixel, erasing and drawing would cancel out and only flicker. The readout
    // below is still refreshed, because the page point can change by less than a pixel.
    if (drawn.device.x != d->tail.device.x || drawn.device.y != d->tail.device.y) {
        DrawControl(view, &drawn);
        DrawControl(view, &d->tail);
    }
    ShowLengthReadout(view->drawingUnit, true, true, d->tail.pageX, d->tail.pageY);
    return 0;
}

WORD Scrolled(HandlerNode*, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    if (ControlDragRecord* d = DragOf(record, parameter, &view))
        RedrawFeedbackWithin(view, d->head, [&] { DrawControl(view, &d->tail); });
    return 0;
}

WORD End(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = nullptr;
    ControlDragRecord* d = DragOf(record, parameter, &view);
    if (!view) return 0;
    // Without a record there is nothing to erase, but the tracker is still ended.
    if (d) DrawControl(view, &d->tail);
    EndToolTracker(node, view);
    return 0;
}

const MessageMapEntry kMap[] = TOOL_TRACKER_MAP(&Begin, &Move, &Scrolled, &End);

}  // namespace

ErrorCode StartControlHandleDrag(DrawingViewRecord* view, const MouseTrackState* track) {
    if (!view || !track) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    ControlDragRecord d{};
    // The size spans head and tail, not just the tracking part at the front.
    d.head.track.size = sizeof d;
    return PushTrackingHandler(track, view->viewWindow, kDragControlHandle, kTrackFixedTarget, kMsgControlDragEnd, &d);
}

const MessageMapEntry* ControlDragTrackerMap() { return kMap; }

void JoinControlHandleDrag() { SetDragTrackerMap(kDragControlHandle, ControlDragTrackerMap()); }
