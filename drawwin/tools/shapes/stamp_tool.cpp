/*
 * Drops the current master into the drawing, either at a clicked point or along a dragged line. A
 * click fetches the master's data object, fills a drop record and runs the drop command. A drag
 * with a single-shape master pushes a line tracker that borrows the resize drag's record and
 * handlers, and at its end the two points are snapped again and handed to the registered services;
 * other drags go to those services at once. The service table may be null, so each use tests both
 * the table and the entry.
 */
#include "drawwin/tools/shapes/stamp_tool.h"
#include "core/base/service_tables.h"

#include <cstring>

#include "drawwin/glue/master_source.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/drop_params.h"
#include "drawwin/tools/pointer/resize_drag.h"
#include "drawwin/tools/pointer/resize_geometry.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tracker_call.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/services/shape_services.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/kernel/handles.h"
#include "sheet/status_bar.h"
#include "shell/commands/command_table.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kBoxSnapMask = 0x0138;
constexpr WORD kSingleKind = 1, kOtherKind = 2;
constexpr UINT kPromptLength = 414, kPromptAngle = 415;
constexpr WORD kCursorDrawing = 10000;

const StampServices* g_stamp = nullptr;
PLEXA_SERVICE_TABLE(StampServices, g_stamp);

PagePoint ToPage(const DrawingViewRecord* view, POINT window) {
    PagePoint p{};
    WindowToPage(view, &window, &p);
    return p;
}

// The point snapped with the flags into its glue record (the point itself
// when the search fails).
SnapResult SnapInto(DrawingViewRecord* view, PagePoint p, WORD snapFlags, WORD glueFlags) {
    double point[2] = {p.x, p.y};
    // Starts as an unglued record at the raw point. A failed search may have written part of it,
    // so the failure path builds a new one.
    SnapResult glue = UngluedSnapResult(p.x, p.y);
    if (SnapPoint(view, snapFlags, glueFlags, 0, false, 0, point, &glue) != 0) {
        ClearErrorTrace();
        return UngluedSnapResult(p.x, p.y);
    }
    // The search returns the snapped position in the array, while callers read it from the glue
    // record, so it is copied across.
    glue.part[0].coordinate = point[0], glue.part[1].coordinate = point[1];
    return glue;
}

// The drop of the current master's data object at the page point.
ErrorCode DropMaster(DrawingViewRecord* view, IUnknown* data, WORD kind, PagePoint at) {
    DropParams p{};
    p.length = sizeof p;
    // The record carries the object as a 32-bit handle. It is made first because without it there
    // is nothing to drop, and it is given back after the command, also when the corners could not
    // be read.
    p.dataObject = AddressToHandle32(data);
    if (!p.dataObject) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    p.shapeKind = kind;
    p.dropX = at.x, p.dropY = at.y;
    ErrorCode e = 0;
    if (kind == kSingleKind) {
        double c[4] = {};
        e = g_stamp && g_stamp->ReadMasterCorners ? g_stamp->ReadMasterCorners(data, c) : kErrNoMasterSource;
        // Half the master's size, used to centre its box on the drop point. Corners (1, 1) and (4,
        // 3) give 1.5 and 1, so a drop at (5, 5) runs from (3.5, 4) to (6.5, 6).
        const double hw = (c[2] - c[0]) / 2, hh = (c[3] - c[1]) / 2;
        p.beginGlue = UngluedSnapResult(at.x - hw, at.y - hh);
        p.endGlue = UngluedSnapResult(at.x + hw, at.y + hh);
    } else {
        // Here the drop point itself is snapped, with the box bits masked out and no glue flags,
        // and the drop moves to the snapped position. There is no second end, so that record stays
        // empty.
        p.beginGlue = SnapInto(view, at, view->snapFlags & ~kBoxSnapMask, 0);
        EmptySnapResult(&p.endGlue);
        p.dropX = p.beginGlue.part[0].coordinate, p.dropY = p.beginGlue.part[1].coordinate;
    }
    if (!e) e = RunCommand(view->viewWindow, kCmdDropOnPage, &p);
    ReleaseHandle32(p.dataObject);
    return e;
}

using StampCall = TrackerCall<ResizeDragRecord>;

// The line of a master not placed yet: from the press to the pointer, drawn
// and then followed as the end of a line is.
WORD BeginStampLineDrag(HandlerNode*, MessageRecord* record, void* parameter) {
    StampCall c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return e;
    DrawingViewRecord* view = c.view;
    if (!view->dragDC) return kErrNoFeedbackDC;
    ResizeDragTail& t = c.drag->tail;
    const DragRecord& head = c.drag->head;
    // The resize handlers measure against a starting shape, and none exists yet, so a flat line of
    // width 1 at angle 0 takes its place.
    t.startWidth = 1, t.startHeight = 0, t.startAngle = 0, t.lockBits = 0;
    t.newWidth = 1;
    t.snapFlags = view->snapFlags, t.glueFlags = view->glueFlags;
    t.isOneD = 1, t.isEndDrag = 1;
    // The record was pushed with the begin handle; from here on the end point is the one that
    // follows the pointer.
    t.handle = kHandleEndPoint;
    const POINT press{head.sourceX, head.sourceY}, pointer{head.targetX, head.targetY};
    POINT pressDevice{}, pointerDevice{};
    WindowToDevice(view, &press, &pressDevice);
    WindowToDevice(view, &pointer, &pointerDevice);
    // Kept unsnapped, because StampLineDragDone snaps these positions again with the glue flags.
    t.mouseBegin = pressDevice, t.mouseEnd = pointerDevice;
    // The glue flags are 0 here: during the drag the ends only snap, and glue is looked for when
    // the line is finished.
    t.beginSnap = SnapInto(view, ToPage(view, press), t.snapFlags, 0);
    t.endSnap = SnapInto(view, ToPage(view, pointer), t.snapFlags, 0);
    t.beginX = t.beginSnap.part[0].coordinate, t.beginY = t.beginSnap.part[1].coordinate;
    t.endX = t.endSnap.part[0].coordinate, t.endY = t.endSnap.part[1].coordinate;
    const PagePoint b{t.beginX, t.beginY}, e{t.endX, t.endY};
    POINT bd{}, ed{};
    PageToDevicePoint(view, &b, &bd);
    PageToDevicePoint(view, &e, &ed);
    t.beginDevice = bd, t.endDevice = ed;
    // A line has no height, so the four corners collapse onto its two ends.
    const POINT corners[4] = {bd, bd, ed, ed};
    std::memcpy(t.corners, corners, sizeof corners);
    MoveToEx(view->dragDC, bd.x, bd.y, nullptr);
    LineTo(view->dragDC, ed.x, ed.y);
    ShowStatusPrompt(2, kPromptLength);
    ShowStatusPrompt(4, kPromptAngle);
    return 0;
}

// The resize tracker's own move, scroll and end serve the stamp line.
MessageMapEntry g_lineMap[5] = {};

}  // namespace

// Keeps the pointer and not a copy, so the table must outlive its use here. Null takes the
// services away again.
void RegisterStampServices(const StampServices* services) { g_stamp = services; }

bool HasCurrentMaster() {
    const ShapeEditingServices* s = ShapeEditing();
    return s && s->GetCurrentMasterSelection && s->GetCurrentMasterSelection().window != 0;
}

ErrorCode StampClick(DrawingViewRecord* view, const MouseTrackState* track) {
    if (!view || !track) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    // From here the source must be released on each path, and the data object must go back through
    // the source before that.
    IMasterSource* source = nullptr;
    if (ErrorCode e = NewSheetCOMObject(view->shownSheetRef, kMasterSourceCurrent, &source)) return e;
    IUnknown* data = nullptr;
    ErrorCode e = source->GetMasterDataObject(&data);
    // Success without an object counts as an error, so DropMaster is not called with null.
    if (!e && !data) e = kErrNoMasterSource;
    if (!e) {
        const WORD kind = view->hitKind == kDragStampSingle ? kSingleKind : kOtherKind;
        e = DropMaster(view, data, kind, ToPage(view, POINT{track->x, track->y}));
    }
    if (data) source->ReleaseMasterDataObject(data);
    source->Release();
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode StartStampDrag(DrawingViewRecord* view, const MouseTrackState* track) {
    // The single-shape kind and the one after it draw a line; the remaining kinds hand the master
    // to the drag service. If that service is absent the drag does nothing and reports no error.
    // The view must not be null.
    if (view->hitKind == kDragStampSingle || view->hitKind == kDragStampSingle + 1) {
        ResizeDragRecord r{};
        r.head.track.size = sizeof r;
        // No shape exists until the line is dropped, so the id is 0xFFFF.
        r.tail.shapeId = 0xFFFF;
        r.tail.handle = kHandleBeginPoint;
        if (ErrorCode e = PushTrackingHandler(track, view->viewWindow, kDragStampLine, kTrackFixedTarget,
                                              kMsgStampLineEnd, &r))
            return e;
        SetProgramCursor(kCursorDrawing);
        return 0;
    }
    if (!g_stamp || !g_stamp->DragCurrentMaster) return 0;
    return g_stamp->DragCurrentMaster(view->viewWindow);
}

WORD StampLineDragDone(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || !IsActiveDrawingWindow(record->target)) return PassToNextHandler(node, record, parameter);
    StampCall c{};
    if (ErrorCode e = TakeTrackerCall(record, parameter, &c)) return ReportError(e, nullptr, kLine + __LINE__);
    const ResizeDragTail& t = c.drag->tail;
    // The tail holds device positions and the page conversion starts from window coordinates,
    // hence the two stages. The snap flags are those saved at the begin, so both ends follow the
    // settings the drag started with.
    POINT begin{}, end{};
    const POINT mb = t.mouseBegin, me = t.mouseEnd;
    DeviceToWindow(c.view, &mb, &begin);
    DeviceToWindow(c.view, &me, &end);
    const SnapResult a = SnapInto(c.view, ToPage(c.view, begin), t.snapFlags, t.glueFlags);
    const SnapResult b = SnapInto(c.view, ToPage(c.view, end), t.snapFlags, t.glueFlags);
    if (!g_stamp || !g_stamp->DropMasterBetween) return 0;
    return g_stamp->DropMasterBetween(record->target, &a, &b);
}

void JoinStampTool() {
    int n = 0;
    // Copies the resize tracker's entries but puts this tool's begin in place of its own. At most
    // four are taken, which leaves the fifth slot for the end mark; a longer source map would need
    // a larger array.
    for (const MessageMapEntry* e = ResizeDragTrackerMap(); e->firstId != kMsgDestroyChain && n < 4; ++e)
        g_lineMap[n++] = e->firstId == kMsgDragShow ? MapNode(kMsgDragShow, kMsgDragShow, &BeginStampLineDrag) : *e;
    g_lineMap[n] = MapEnd();
    SetDragTrackerMap(kDragStampLine, g_lineMap);
}
