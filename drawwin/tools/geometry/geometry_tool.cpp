/*
 * Answers the pointer for the geometry tools by what the last hit test left in the view. Hover
 * stores hit kind, shape, part and page position there; click and drag start read those fields to
 * choose between zooming, selecting, adding a vertex and pushing a tracking handler. A hover
 * therefore has to come before the other two, and a click ends with one of its own so that the
 * stored hit matches the changed selection. JoinGeometryTools installs the handlers and gives the
 * geometry hit kinds their drag tracker.
 */
#include "drawwin/tools/geometry/geometry_tool.h"

#include <cstring>

#include "drawwin/glue/snap_search.h"
#include "drawwin/select/area_selection.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/geometry/edit_feedback.h"
#include "drawwin/tools/geometry/geometry_drag.h"
#include "drawwin/tools/geometry/part_selection.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "model/shapes/selection_blocks.h"
#include "sheet/status_bar.h"
#include "shell/commands/command_table.h"
#include "shell/tracking/mouse_tracking.h"
#include "ui/program_cursors.h"

namespace {

constexpr const char* kSource = "drawwin/tools/geometry_tool";
constexpr WORD kCursorTracking = 10000;
constexpr WORD kTrackFlagsGeometry = 4;

// Hands back what ReportError returns, so a caller can report and return in one expression.
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

const MouseTrackState* Track(void* parameter) { return static_cast<const MouseTrackState*>(parameter); }

// The hit test runs even when the window is not the active one, so the stored hit stays current;
// snapping, prompts and the readout are left to the active window.
void Hover(DrawingViewRecord* view, POINT at, WORD keys) {
    view->pointerPoint = at;
    UpdateToolHit(view, at, true, kHitGeometryDefault, ToolIdleCursor(view->toolMode), true, keys);
    if (!IsActiveDrawingWindow(view->viewWindow)) return;
    // Only these two kinds take the snapped position; for the others the readout uses the position
    // the view already holds.
    if (view->hitKind == kHitGeometryDefault || view->hitKind == kHitGeometryPrimary) {
        POINT window{}, device{};
        double page[2] = {};
        if (SnapDevicePoint(view, at, view->snapFlags, nullptr, &window, &device, page) == 0) {
            view->hitPoint = window;
            view->hitPageX = page[0], view->hitPageY = page[1];
        } else {
            // A failed snap is not an error for a hover: the trace is dropped and the unsnapped
            // position stays.
            ClearErrorTrace();
        }
    }
    ShowStatusPrompt(2, 410);
    ShowStatusPrompt(4, 411);
    // The readout is measured from the rulers' zero: page x 5 with the zero at 2 shows 3.
    ShowLengthReadout(view->drawingUnit, true, true, view->hitPageX - view->rulerZeroX,
                      view->hitPageY - view->rulerZeroY);
}

// Rows counted in the selection header, 0 when the selection has no header.
WORD SelectedGeometryRows(DrawingViewRecord* view) {
    const SelectionHeader* h = SelectionHeaderOf(view->selectionRef);
    return h ? h->geometryRows : 0;
}

}  // namespace

WORD GeometryToolHover(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    const MouseTrackState* track = Track(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    Hover(view, POINT{track->x, track->y}, track->keys);
    return 0;
}

// Ctrl with Shift zooms. Otherwise ShowToolMenu goes first, and only when it returns false does
// the click select: a hit part without Ctrl selects that part, and everything else goes to
// ClickSelect.
WORD GeometryToolClick(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    const MouseTrackState* track = Track(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    const WORD keys = track->keys;
    const POINT at{track->x, track->y};
    const bool ctrl = keys & kTrackKeyCtrl, shift = keys & kTrackKeyShift;
    ErrorCode e = 0;
    if (ctrl && shift) {
        if ((e = ZoomClick(view, track)) != 0) Fail(e, __LINE__);
    } else if (!ShowToolMenu(view, track, false)) {
        const bool ctrlOnly = ctrl && !shift;
        const bool partHit = view->hitShape != kNoShape && view->hitPart != 0;
        if (partHit && !ctrlOnly) {
            // A size handle stands for a vertex here, so the part is rewritten before
            // SelectHitPart stores it as a role.
            if (view->hitKind == kDragSizeHandle) view->hitPart = kPartVertex;
            e = SelectHitPart(view, false);
        } else {
            e = ClickSelect(view, keys, at);
        }
        ResetMouseTracking();
        // Tested after ClickSelect, so the count belongs to the selection this click produced.
        // With no geometry row selected, or with two, there is no single row to add the vertex to
        // and Ctrl only selects.
        if (!e && ctrlOnly && SelectedGeometryRows(view) == 1) {
            PagePoint p{};
            WindowToPage(view, &at, &p);
            AddVertexRecord r{sizeof(AddVertexRecord), p.x, p.y};
            e = RunCommand(view->viewWindow, kCmdAddVertexAt, &r);
            if (!e) e = RefreshOutlineCache(view);
        }
    }
    // Reached on failure too, so the cursor and stored hit are brought up to date before the error
    // is reported.
    Hover(view, at, keys);
    RestoreEditZoom(view);
    return e ? Fail(e, __LINE__) : 0;
}

// The hit kind chooses the tracker: shape moves and copies, handle drags and area zooms have their
// own, and the remaining kinds become a geometry drag under their own number.
WORD GeometryToolDragBegun(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = ToolView(record);
    const MouseTrackState* track = Track(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    view->editZoom = 0;
    ErrorCode e = 0;
    switch (view->hitKind) {
    case kDragMoveShapes:
    case kDragCopyShapes: e = StartShapeDrag(view, track, false); break;
    case kDragSizeHandle: {
        // The record is a DragRecord followed by two words, the shape and the part. Its size field
        // must give the whole length, or the tail would not count as part of it.
        BYTE bytes[kHandleDragBytes] = {};
        reinterpret_cast<DragRecord*>(bytes)->track.size = kHandleDragBytes;
        const WORD tail[2] = {view->hitShape, view->hitPart};
        std::memcpy(bytes + sizeof(DragRecord), tail, sizeof tail);
        e = PushTrackingHandler(track, view->viewWindow, kDragSizeHandle, kTrackFixedTarget, 2161, bytes);
        break;
    }
    case kDragZoomArea: e = StartZoomArea(view, track); break;
    default: {
        DragRecord head{};
        head.track.size = sizeof(DragRecord);
        e = PushTrackingHandler(track, view->viewWindow, view->hitKind, kTrackFlagsGeometry, kGeometryDragEnd, &head);
        // The cursor changes only once the handler is in place, so a failed start leaves it alone.
        if (!e) SetProgramCursor(kCursorTracking);
        break;
    }
    }
    return e ? Fail(e, __LINE__) : 0;
}

void JoinGeometryTools() {
    SetToolHandler(ToolMap::DrawingTool, ToolSlot::Hover, &GeometryToolHover);
    SetToolHandler(ToolMap::DrawingTool, ToolSlot::Click, &GeometryToolClick);
    SetToolHandler(ToolMap::DrawingTool, ToolSlot::DragStart, &GeometryToolDragBegun);
    // The bound is inclusive: the arc control kind needs the map as well.
    for (WORD kind = kHitGeometryDefault; kind <= kHitArcControl; ++kind) SetDragTrackerMap(kind, GeometryDragMap());
    RegisterEditFeedbackServices();
    RegisterGeometryDragServices();
}
