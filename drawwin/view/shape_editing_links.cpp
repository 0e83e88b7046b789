/*
 * Connects shape editing to the drawing windows through a table of function pointers. Three slots
 * get small wrappers that fit the drawing side's calls to the table, and the connector master's
 * slot takes its function directly.
 */
#include "drawwin/view/shape_editing_links.h"

#include "core/base/app_control_block.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "drawwin/glue/connector_master.h"
#include "drawwin/glue/master_source.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/services/shape_services.h"
#include "shell/application_state.h"
#include "sheet/sheet_cursor.h"
#include "shell/windows/program_windows.h"

namespace {

WORD KindCodeOfCursor(SheetCursor* cursor) {
    WORD code = 0;
    if (cursor) GetShapeKindCode(cursor, cursor->sheet, cursor->sheetType, &code);
    return code;
}

// The drawing views showing the shape's sheet on its own close.
void CloseViewsShowing(BlockRef* store, WORD sheet) {
    DocumentRecord* document = DocumentOfObject(store);
    if (!document) return;
    for (DocWindowRecord* r = FirstWindowOfDocument(document); r;) {
        DocWindowRecord* next = NextWindowOfDocument(r);
        DrawingViewRecord* view = GetDrawingView(r->window);
        // Stores are compared by type and id, not by address, so two references to one store
        // match. Sheet id 0 closes nothing.
        if (view && view->shownSheetRef && view->shownSheetId == sheet && view->shownSheetId != 0 &&
            view->shownSheetRef->type == store->type && view->shownSheetRef->id == store->id) {
            DestroyProgramWindow(r->window, false);
            // The next window taken above may have gone too, so the search starts again at the
            // document's first window.
            next = FirstWindowOfDocument(document);  // the ring changed
        }
        r = next;
    }
}

CurrentMasterSelection MasterSelection() {
    return LiveMasterSelection({App().copyActiveWindow, static_cast<WORD>(App().copyActiveId)});
}

}  // namespace

void FillDrawingShapeEditing(ShapeEditingServices* s) {
    s->GetShapeKindCode = &KindCodeOfCursor;
    s->CloseWindowsShowing = &CloseViewsShowing;
    s->GetCurrentMasterSelection = &MasterSelection;
    s->GetConnectorMaster = &GetConnectorMaster;
}
