#include "stencil/stencil_links.h"

#include "document/merge/merge_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/documents/copy_protocol.h"
#include "stencil/grid_layout.h"
#include "stencil/master_commands.h"
#include "stencil/master_copies.h"
#include "stencil/master_stamps.h"
#include "stencil/stencil_commands.h"
#include "stencil/stencil_window.h"

namespace {

// A master copied in by the merge goes after the masters already there.
ErrorCode PlaceMergedMaster(BlockRef* masters, WORD masterId) { return PlaceMasterInGrid(masters, masterId, nullptr); }

}  // namespace

void FillStencilMergeServices(MergeServices* s) {
    s->FindMatchingMaster = FindMatchingMaster;
    s->PlaceMasterInGrid = PlaceMergedMaster;
    s->GetMasterGridCell = GetMasterGridCell;
    s->MarkSectionRows = ClearSectionRowMarks;
}

ErrorCode CreateStencilViewWindow(DocumentRecord* document, WORD viewType, bool placedElsewhere, WORD, WORD, WORD,
                                  HWND* out) {
    *out = 0;
    if (viewType != kViewTypeStencil || !document || !document->masterList) return 0;
    if (!App().frameWindow || !IsWindow(App().frameWindow)) return 0;
    return CreateStencilWindow(document, placedElsewhere, document->masterList, 0, out);
}

void StencilStandsAlone(HWND view) {
    if (!GetStencilWindow(view)) return;
    SetStencilWindowHosted(view, 1);
    UpdateStencilScrollBars(view, true);
}

void RegisterStencilModule() {
    RegisterStencilCommands();
    RegisterMasterCommands();
    SetCopyWindowListener([](DWORD, DWORD) { OnOtherCopyMasterWindow(); });
}
