/*
 * Answers the pointer tool's mouse messages for a drawing view. Hovering looks up what lies under
 * the pointer, and the start of a drag reads the view's `hitKind` to choose between a data drag of
 * the shapes, a tracker for a handle, a rubber band or a zoom area. A shape drag selects at the
 * press point, gathers the selection's box and hands both to the registered drag service, which
 * runs the drag before it returns. A double click makes a fresh selection and triggers the event
 * cell of its first direct shape.
 */
#include "drawwin/tools/pointer/pointer_tool.h"
#include "core/base/service_tables.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "drawwin/select/area_selection.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/events/event_cells.h"
#include "formula/values/evaluation_source.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/change_notices.h"
#include "platform/kernel/handles.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr SHORT kLine = 0;
// Both tables start out null, so the code below tests the table and its function before a call
// through it.
const ShapeDragServices* g_drag = nullptr;
const RulerMarkServices* g_marks = nullptr;
PLEXA_SERVICE_TABLE(ShapeDragServices, g_drag);
PLEXA_SERVICE_TABLE(RulerMarkServices, g_marks);

const MouseTrackState* Track(void* parameter) { return static_cast<const MouseTrackState*>(parameter); }

// The first direct shape item of the selection that is neither opened nor a member.
WORD FirstDirectShape(DrawingViewRecord* view) {
    // The loop ends at the first match with the block still held, so the release below serves that
    // way out as well as a failed or finished walk. Zero means that no such shape was found.
    WORD found = 0;
    BlockRef* c = nullptr;
    for (ErrorCode s = OpenBlockStep(view->selectionRef, &c, 0, kStepFirst); s == 0 && !found;
         s = StepBlockRef(c, kStepNext)) {
        if (c->type != kSelectionItemType) continue;
        const SelectionItem* i = SelectionItemOf(c);
        if (i && !(i->flags & (kItemOpenedGroup | kItemInside))) found = i->sheet;
    }
    if (c) ReleaseBlock(&c, nullptr, 0);
    return found;
}

}  // namespace

void RegisterShapeDragServices(const ShapeDragServices* services) { g_drag = services; }
const ShapeDragServices* ShapeDragHooks() { return g_drag; }
void RegisterRulerMarkServices(const RulerMarkServices* services) { g_marks = services; }
const RulerMarkServices* RulerMarkHooks() { return g_marks; }

WORD PointerHover(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    const MouseTrackState* track = Track(parameter);
    if (!view || !track) return PassToNextHandler(node, record, parameter);
    const POINT at{track->x, track->y};
    UpdateToolHit(view, at, false, kDragAreaSelect, 10007, true, track->keys);
    if ((view->horzMarkCount || view->vertMarkCount) && g_marks && g_marks->ClearDragMarks) g_marks->ClearDragMarks(view);
    return 0;
}

WORD PointerDragStart(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || record->target != ActiveView()) return PassToNextHandler(node, record, parameter);
    DrawingViewRecord* view = GetDrawingView(record->target);
    const MouseTrackState* track = Track(parameter);
    if (!view || !track) return 0;
    view->editZoom = 0;
    switch (view->hitKind) {
    case kDragMoveShapes:
    case kDragCopyShapes: return StartShapeDrag(view, track, false);
    case kDragSizeHandle: {
        // The record starts zeroed and carries its own size, because the resize tracker refuses
        // one too small for its type. The hit shape and part follow the head directly and are
        // copied as bytes, so the offset needs no alignment.
        BYTE record661[kHandleDragBytes] = {};
        auto* head = reinterpret_cast<DragRecord*>(record661);
        head->track.size = kHandleDragBytes;
        const WORD tail[2] = {view->hitShape, view->hitPart};
        std::memcpy(record661 + sizeof(DragRecord), tail, sizeof tail);
        return PushTrackingHandler(track, view->viewWindow, kDragSizeHandle, kTrackFixedTarget, kMsgHandleDragEnd,
                                   record661);
    }
    case kDragAreaSelect: return StartAreaSelect(view, track);
    case kDragZoomArea: return StartZoomArea(view, track);
    case kDragControlHandle: {
        BYTE record336[kControlDragBytes] = {};
        reinterpret_cast<DragRecord*>(record336)->track.size = kControlDragBytes;
        return PushTrackingHandler(track, view->viewWindow, kDragControlHandle, kTrackFixedTarget, 2179, record336);
    }
    // A hit of another kind counts as handled but starts no drag.
    default: return 0;
    }
}

void FillShapeDragMetrics(const DragInfo& info, ShapeDragRequest* out) {
    constexpr double kPerInch = 2540;
    const PageRect b = info.startBox;
    const double pressX = info.pressX, pressY = info.pressY;
    out->box = b;
    // Heights run from the top down because page y grows upwards. A box from (1, 4) to (3, 5)
    // pressed at (1.5, 4.75) gives width 5080, height 2540 and grab offsets 1270 and 635; the
    // casts drop a fraction.
    out->width = static_cast<INT>((b.right - b.left) * kPerInch);
    out->height = static_cast<INT>((b.top - b.bottom) * kPerInch);
    out->grabX = static_cast<INT>((pressX - b.left) * kPerInch);
    out->grabY = static_cast<INT>((b.top - pressY) * kPerInch);
}

ErrorCode StartShapeDrag(DrawingViewRecord* view, const MouseTrackState* track, bool fromHold) {
    if (!view || !track) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    // The drag is of what lay under the button when it went down, and the
    // shapes follow the pointer from there, not from where the drag was
    // recognised some pixels on.
    const bool pressedHere = track->pressWindow == view->viewWindow;
    const POINT at{pressedHere ? track->pressX : track->x, pressedHere ? track->pressY : track->y};
    WORD shape = 0;
    if (ErrorCode e = SelectAtPoint(view, at.x, at.y, &shape)) return e;
    DragInfo info{};
    if (ErrorCode e = BuildSelectionDragInfo(view, &at, &info)) return e;
    // The drag loop is modal: the selection's handle lives as long as this call.
    struct HandleHold {
        DWORD handle;
        // Runs on each return below, so an early way out gives the handle back too.
        ~HandleHold() {
            if (handle) ReleaseHandle32(handle);
        }
    } hold{info.selection};
    // With both axes locked nothing could move; one lock alone still lets the drag start.
    if (info.baseXLock && info.baseYLock) return 0;
    const WORD setting = rsvd_appcb.DragBitmap;
    // Setting 0 clears the picture flag, 1 and 3 upwards set it just for a drag begun by a hold,
    // and 2 leaves it as the drag information came.
    if (setting == 1 || setting >= 3) info.pictureFlag = fromHold ? 1 : 0;
    else if (setting == 0) info.pictureFlag = 0;
    if (!g_drag || !g_drag->DoShapeDragDrop) return 0;
    ShapeDragRequest request{};
    request.selection = info.selection;
    request.page = view->shownSheetRef;
    request.sheet = view->shownSheetId;
    FillShapeDragMetrics(info, &request);
    request.effects = kAllDropEffects;
    request.dragKind = view->hitKind;
    // This points at a local, so the service may use it only until its call returns.
    request.info = &info;
    request.deleteCommand = kCmdDeleteObject;
    const ErrorCode e = g_drag->DoShapeDragDrop(view->viewWindow, &request);
    return e == kDragNotDropped ? 0 : e;  // a drag let go over nothing is no error
}

WORD ViewDoubleClick(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record || record->target != ActiveView()) return PassToNextHandler(node, record, parameter);
    DrawingViewRecord* view = GetDrawingView(record->target);
    const MouseTrackState* track = Track(parameter);
    if (!view || !track) return 0;
    // Both keys are tested before Shift alone, which would otherwise end the double click in the
    // next test.
    if ((track->keys & (kTrackKeyCtrl | kTrackKeyShift)) == (kTrackKeyCtrl | kTrackKeyShift))
        return ZoomClick(view, track);
    if (view->printPreview || (track->keys & kTrackKeyShift)) return 0;
    // Clearing first makes the shape found below come from this click and not from an earlier
    // selection.
    ClearSelection(view, 0);
    const POINT at{track->x, track->y};
    if (ErrorCode e = ClickSelect(view, track->keys, at)) return e;
    const WORD shape = FirstDirectShape(view);
    if (!shape) return 0;
    ErrorCode e = 0;
    {
        // The flush stays inside the scope, so the changes it carries out still count as caused by
        // a user's event.
        EvaluationSourceScope user(kEvalSourceUserEvent);
        e = TriggerSheetCell(view->shownSheetRef, shape, kEventSection, kEventsRow, kCellEventDblClick, false, nullptr);
        FlushAllChanges();
    }
    return e;
}
