/*
 * Turns a drop on a drawing window into the command that carries it out. The handler finds the
 * view, works out the drop effect and picks one of three paths: dragged text goes to the text edit
 * window, shapes dropped back in their own window are moved or duplicated, and what remains is
 * dropped on the page. The shape paths read a tail behind the common drag record, so that tail is
 * checked before either of them runs.
 */
#include "drawwin/tools/window_drop.h"

#include <cstring>

#include "drawwin/select/selection_list.h"
#include "drawwin/tools/drop_params.h"
#include "drawwin/tools/move_objects.h"
#include "drawwin/tools/pointer_tool.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "shell/commands/command_table.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kDragText = 107;

DWORD DataObjectOf(const DragRecord* drag) {
    const ShapeDragServices* s = ShapeDragHooks();
    return s && s->DragDataObject ? s->DragDataObject(drag) : 0;
}

void SetEffect(DragRecord* drag, DWORD effect) {
    const ShapeDragServices* s = ShapeDragHooks();
    if (s && s->SetDragEffect) s->SetDragEffect(drag, effect);
}

// Offers all effects and lets `DecideDropEffect` choose from the drag's kind, the keys and whether
// the target is still the source window.
DWORD EffectOf(const DragRecord* drag) {
    DropSituation s{};
    s.kind = drag->kind;
    s.keys = drag->targetKeys;
    s.inSourceWindow = drag->target == drag->source;
    s.offered = kAllDropEffects;
    return DecideDropEffect(s).effect;
}

// The size test must come first: it keeps the subtraction of the two sizes from wrapping round and
// the tail's start inside the record.
bool HasShapeTail(const DragRecord* drag) {
    return drag->track.size >= sizeof(ShapeDragRecord) &&
           IsShapeDragTailSound(reinterpret_cast<const BYTE*>(drag) + sizeof(DragRecord),
                                drag->track.size - sizeof(DragRecord));
}

ErrorCode DropBackHome(DrawingViewRecord* view, ShapeDragRecord* drag, DWORD effect) {
    ShapeDragTail tail;
    std::memcpy(&tail, &drag->tail, sizeof tail);
    const InWindowDrop plan = PlanInWindowDrop(tail, effect);
    ErrorCode e = 0;
    if (plan.command == kCmdDuplicatePlaced) {
        DuplicateParams d;
        BuildDuplicateDrop(tail, plan, &d);
        e = RunCommand(view->viewWindow, kCmdDuplicatePlaced, &d);
    } else {
        // The single-shape move with glue waits on its own command; until it
        // comes, one shape moves like several.
        MoveObjectsRecord m{sizeof(MoveObjectsRecord), plan.dx, plan.dy};
        e = RunCommand(view->viewWindow, kCmdMoveObjects, &m);
    }
    // The source must not delete the shapes after a move.
    SetEffect(&drag->head, 0);
    // The command's result is returned after the effect is zeroed, so the source is told to delete
    // nothing even when the command failed.
    return e;
}

}  // namespace

WORD DrawingWindowDrop(HandlerNode*, MessageRecord* record, void* parameter) {
    auto* drag = static_cast<DragRecord*>(parameter);
    if (!record || !drag || drag->rejected) return 0;
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view) return ReportError(kErrShapeDragNoView, nullptr, kLine + __LINE__);
    const DWORD effect = EffectOf(drag);
    // Text is handled before the tail check because this path reads no shape tail.
    if (drag->kind == kDragText) {
        if (!view->textEditWindow) return ReportError(kErrShapeDragNoView, nullptr, kLine + __LINE__);
        DropOnTextParams p{};
        p.length = sizeof p;
        p.dataObject = DataObjectOf(drag);
        return RunCommand(view->textEditWindow, kCmdDropOnText, &p);
    }
    if (!HasShapeTail(drag)) return ReportError(kErrShapeDragRecord, nullptr, kLine + __LINE__);
    auto* shapes = reinterpret_cast<ShapeDragRecord*>(drag);
    if ((drag->kind == kDragMoveShapes || drag->kind == kDragCopyShapes) && drag->source == record->target)
        return DropBackHome(view, shapes, effect);
    ShapeDragTail tail;
    std::memcpy(&tail, &shapes->tail, sizeof tail);
    DropParams p;
    BuildDropParams(tail, drag->kind, DataObjectOf(drag), effect, DropTarget{false, 0}, &p);
    // If the selection cannot be cleared, the drop ends here, before the window is activated or
    // the drop command runs.
    if (ErrorCode e = ClearSelection(view, 0)) return e;
    ActivateViewWindow(record->target);
    return RunCommand(drag->target ? drag->target : record->target, kCmdDropOnPage, &p);
}
