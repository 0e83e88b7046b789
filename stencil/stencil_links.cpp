/*
 * Connects the stencil code to the layers below it, which reach it through tables, handler chains
 * and a listener. The merge gets four entry points, and the two view creators turn a document and
 * a view type into a window. Both creators clear the output handle first and return 0 without a
 * window when the request is not theirs or there is no frame, so a caller has to look at the
 * handle as well as the error code.
 */
#include "stencil/stencil_links.h"

#include "core/store/object_store.h"
#include "document/merge/merge_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/documents/copy_protocol.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/windows/document_windows.h"
#include "stencil/arrangement/grid_layout.h"
#include "stencil/icons/icon_editor_window.h"
#include "stencil/masters/master_commands.h"
#include "stencil/masters/master_copies.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/views/stencil_commands.h"
#include "stencil/views/stencil_window.h"

namespace {

// A master copied in by the merge goes after the masters already there.
ErrorCode PlaceMergedMaster(BlockRef* masters, WORD masterId) { return PlaceMasterInGrid(masters, masterId, nullptr); }

}  // namespace

// Only these four entries are written, so whatever else the caller's table holds stays as it was.
// Placement goes through the local wrapper because the merge has no grid position to give: the
// wrapper passes null for it.
void FillStencilMergeServices(MergeServices* s) {
    s->FindMatchingMaster = FindMatchingMaster;
    s->PlaceMasterInGrid = PlaceMergedMaster;
    s->GetMasterGridCell = GetMasterGridCell;
    s->MarkSectionRows = ClearSectionRowMarks;
}

ErrorCode CreateStencilViewWindow(DocumentRecord* document, WORD viewType, bool placedElsewhere, WORD, WORD, WORD,
                                  HWND* out) {
    *out = 0;
    // A document without a master list counts as nothing to show, not as an error.
    if (viewType != kViewTypeStencil || !document || !document->masterList) return 0;
    if (!App().frameWindow || !IsWindow(App().frameWindow)) return 0;
    return CreateStencilWindow(document, placedElsewhere, document->masterList, 0, out);
}

ErrorCode CreateIconEditorViewWindow(DocumentRecord* document, WORD viewType, bool, WORD sheetType, WORD sheetId,
                                     WORD, HWND* out) {
    *out = 0;
    if (viewType != kViewTypeIconEditor || !document) return 0;
    // Unlike a foreign view type, a foreign sheet type is a reported error: the view was asked for
    // here, but only a master has an icon to edit.
    if (sheetType != kMasterType) return ReportError(0xFFFF, nullptr, 9500);
    if (!App().frameWindow || !IsWindow(App().frameWindow)) return 0;
    BlockRef* master = nullptr;
    ErrorCode e = OpenDocumentObject(document, sheetType, sheetId, &master);
    if (!e) e = CreateIconEditorWindow(document, master, 1, out);
    // The reference taken here is given back whether or not the window was made.
    if (master) ReleaseBlock(&master, nullptr, 0);
    return e;
}

namespace {

// Passing the message on lets later handlers in the chain see the same start-up step.
WORD IconEditorModuleStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    RegisterIconEditorCommands();
    return PassToNextHandler(node, record, parameter);
}

}  // namespace

HandlerNode* CreateIconEditorModule(DWORD) {
    static const MessageMapEntry kMap[] = {
        MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &IconEditorModuleStep),
        MapEnd(),
    };
    return CreateHandlerNode(sizeof(HandlerNode), kMap);
}

void StencilStandsAlone(HWND view) {
    if (!GetStencilWindow(view)) return;
    // The hosted mark is set before the scroll bars are updated, so that the update finds the
    // window in its new state.
    SetStencilWindowHosted(view, 1);
    UpdateStencilScrollBars(view, true);
}

void RegisterStencilModule() {
    RegisterStencilCommands();
    RegisterMasterCommands();
    SetCopyWindowListener([](DWORD, DWORD) { OnOtherCopyMasterWindow(); });
}
