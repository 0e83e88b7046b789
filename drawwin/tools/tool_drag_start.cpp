/*
 * Starts the drags that tools have in common, chosen by the view's current hit kind, and holds the
 * small steps their trackers share at the end.
 */
#include "drawwin/tools/tool_drag_start.h"

#include "drawwin/tools/connectors/control_handle_drag.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"

WORD ToolDragStart(HandlerNode* node, MessageRecord* record, void* parameter, bool areaSelect, OwnDragStart own) {
    DrawingViewRecord* view = ToolView(record);
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    if (!view) return PassToNextHandler(node, record, parameter);
    if (!track) return 0;
    // With the flag off, a later RestoreEditZoom does nothing: a drag gives up the return to the
    // zoom before text editing.
    view->editZoom = 0;
    bool handled = false;
    // The tool's own start comes first and can take over even a shared kind. Its error is returned
    // only if it also sets handled.
    const ErrorCode e = own ? own(view, track, &handled) : 0;
    if (handled) return e;
    switch (view->hitKind) {
    case kDragMoveShapes:
    case kDragCopyShapes: return StartShapeDrag(view, track, false);
    case kDragAreaSelect: return areaSelect ? StartAreaSelect(view, track) : 0;
    case kDragZoomArea: return StartZoomArea(view, track);
    case kDragControlHandle: return StartControlHandleDrag(view, track);
    default: return 0;
    }
}

DrawingViewRecord* TrackerView(MessageRecord* record) { return record ? GetDrawingView(record->target) : nullptr; }

void EndToolTracker(HandlerNode* node, DrawingViewRecord* view) {
    // The view must not be null here; TrackerView can return null, so callers test it first.
    CloseDragDC(view);
    RemoveDragTracker(view->viewWindow, node);
}

void ClearViewRulerMarks(DrawingViewRecord* view) {
    const RulerMarkServices* marks = RulerMarkHooks();
    if ((view->horzMarkCount || view->vertMarkCount) && marks && marks->ClearDragMarks) marks->ClearDragMarks(view);
}
