/*
 * Supplies the table of functions through which the sheet debug dialog reaches its controls, the
 * keyboard and the open documents. Most entries pass straight on to a platform or model call.
 * SheetSetStore also keeps state: each page or master it opens is held in g_opened, so the dialog
 * can go on using the store without releasing it, until ReleaseDebugDialogStores lets them all go.
 */
#include "document/debug_dialog_links.h"

#include <vector>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "formula/debugdlg/sheet_debug_dialog.h"
#include "formula/events/event_cells.h"
#include "formula/recalc/store_formula.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/window.h"
#include "model/structure/change_notices.h"
#include "model/structure/section_row_ops.h"
#include "model/structure/sheet_structure.h"
#include "shell/application_state.h"
#include "shell/shell_services.h"

namespace {

// The stores of pages and masters opened for the dialog, held while it runs.
std::vector<BlockRef*> g_opened;

UINT GetItemText(HWND dialog, int item, char* buffer, int size) { return GetDlgItemTextA(dialog, item, buffer, size); }
void SetItemText(HWND dialog, int item, const char* text) { SetDlgItemTextA(dialog, item, text); }
bool IsChecked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
void SetChecked(HWND dialog, int item, bool checked) { CheckDlgButton(dialog, item, checked ? BST_CHECKED : BST_UNCHECKED); }
void End(HWND dialog, int code) { EndDialog(dialog, code); }
void Beep() {
    // Stays silent when no shell services are registered or they have no Beep.
    if (const ShellUiServices* ui = ShellUi(); ui && ui->Beep) ui->Beep();
}
// GetKeyState sets the top bit of its SHORT result while the key is down, which makes the value
// negative.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

// A page by its index in the page list, a master by its id; the document's
// own sheets for the style set.
BlockRef* SheetSetStore(DocumentRecord* document, int set, WORD key) {
    if (!document) return nullptr;
    // This store is not added to g_opened, so the later release leaves it alone; only stores
    // opened below are handed back there.
    if (set == kSetStyles || set == kSetDocument) return DocumentSheetStore(document);
    BlockRef* store = nullptr;
    // Starts as an error, so an unknown set or a missing list falls through to the null return.
    WORD e = 1;
    if (set == kSetPage && document->pageList)
        e = OpenBlockByIndex(document->pageList, &store, key, 0);
    else if (set == kSetMaster && document->masterList)
        e = OpenBlockById(document->masterList, &store, key, 0);
    if (e || !store) return nullptr;
    // One entry is added for each successful open, even of a page opened before, so that each open
    // is matched by one release.
    g_opened.push_back(store);
    return store;
}

void FireEvents(BlockRef* store, WORD code) { FireSheetEvents(code, store, nullptr, 0, false, nullptr); }

// The row, the section, or the sheet with its members (a shape leaves its
// group too).
ErrorCode DeleteAtCursor(SheetCursor* cursor, WORD level, UndoLog* undoLog) {
    switch (level) {
    case kLevelRow: return DeleteRowsChecked(cursor, cursor->section, cursor->row, 1, undoLog);
    case kLevelSection: return DeleteSectionsChecked(cursor, cursor->section, 1, undoLog);
    case kLevelSheet: return DeleteShape(cursor->store, cursor->sheet, undoLog);
    // Any other level names nothing that can be deleted, and nothing is changed.
    default: return kErrNoActiveCell;
    }
}

SheetDebugDialogServices MakeServices() {
    // Zeroed first, so a service without an assignment below is null.
    SheetDebugDialogServices s{};
    s.GetItemText = GetItemText;
    s.SetItemText = SetItemText;
    s.IsChecked = IsChecked;
    s.EndDialog = End;
    s.Beep = Beep;
    s.DeliverChanges = FlushAllChanges;
    s.SheetSetStore = SheetSetStore;
    s.IsShiftDown = ShiftDown;
    s.IsControlDown = ControlDown;
    s.FireEventCells = FireEvents;
    s.DeleteAtCursor = DeleteAtCursor;
    s.SetChecked = SetChecked;
    return s;
}
// Built once for the whole run, so the pointer handed out below stays valid between dialogs.
const SheetDebugDialogServices kServices = MakeServices();

}  // namespace

const SheetDebugDialogServices* DocumentDebugDialogServices() { return &kServices; }

void ReleaseDebugDialogStores() {
    // Taken by reference because ReleaseBlock needs the address of the pointer. Emptying the list
    // afterwards makes a second call harmless: it finds nothing to release.
    for (BlockRef*& r : g_opened) ReleaseBlock(&r, nullptr, 0);
    g_opened.clear();
}
