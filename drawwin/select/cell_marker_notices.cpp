/*
 * Answers two row notices by showing or hiding the view's cell marker. Both handlers look up the
 * view from the message's target and let RowOfNotice copy the notice and match its store against
 * the store the view shows. Whatever the outcome, the message goes on to the next handler in the
 * chain.
 */
#include "drawwin/select/cell_marker_notices.h"

#include <cstring>

#include "core/store/block_ref.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/view/view_record.h"
#include "model/structure/change_notices.h"
#include "shell/actions/handler_chain.h"

namespace {

// A row notice about the view's own page: its first entry's section and row.
bool RowOfNotice(DrawingViewRecord* view, const void* parameter, ChangeRecord* r) {
    if (!view || !parameter || !view->shownSheetRef) return false;
    // Copies a whole ChangeRecord, so the parameter must point to one in full.
    std::memcpy(r, parameter, sizeof *r);
    return r->storeType == view->shownSheetRef->type && r->storeId == view->shownSheetRef->id;
}

}  // namespace

WORD OnRowMarked(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    ChangeRecord r;
    // The record is filled only when RowOfNotice gets as far as its copy, so its test must come
    // first.
    if (RowOfNotice(view, parameter, &r) && r.addressCount > 0) {
        const ChangeAddress a = r.addresses[0];
        ShowCellMarker(view, r.sheetId, a.section, a.row, (r.bits & 0x0010) != 0);
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnRowUnmarked(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = record ? GetDrawingView(record->target) : nullptr;
    ChangeRecord r;
    if (RowOfNotice(view, parameter, &r) && view->cellMarkerShown) HideCellMarker(view);
    return PassToNextHandler(node, record, parameter);
}
