/*
 * Runs the list dialogs for going to, deleting and reordering pages over a byte table of sheets: a
 * header, then fixed-size entries. A runner gets the table from the builder and opens the dialog
 * on a PageListState; DispatchList passes messages to that dialog's handler, which changes the
 * table or the state's record. Ended turns the answer into a result and on OK calls the command
 * that does the work. Delete and Reorder edit the table in the action's undo block, where their
 * commands look for it, while Go To keeps a local table and hands over a record.
 */
#include "dialogs/print/page_list_dialogs.h"

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "document/commands/command_records.h"
#include "document/commands/document_settings.h"
#include "document/commands/page_editing.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/pages.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/input/beep.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "ui/focus_and_keys.h"

namespace {

// Control ids are unique only within one layout: 11 is the New button, Move Up or the update box,
// depending on the dialog, so a handler must test only its own names.
constexpr int kList = 10, kNewButton = 11, kMoveUp = 11, kMoveDown = 12, kDeleteUpdate = 11, kGoToNewWindow = 13,
              kReorderUpdate = 13;
constexpr WORD kCmdNewPageDialog = 1078;
constexpr WORD kRefPage = 1, kRefOther = 2, kSheetPage = 21, kSheetMasterList = 29;

// Copies the table out of its store block and releases the block at once, so callers hold plain
// bytes and have nothing to free.
ErrorCode BuildFromDocument(ActionContext* action, bool withUsers, std::vector<BYTE>* out) {
    DocumentRecord* d = action ? action->document : nullptr;
    if (!d || !d->root) return kErrNullRef;
    BlockRef* table = nullptr;
    if (ErrorCode e = BuildSheetTable(d->root, &table, withUsers)) return e;
    out->assign(table->address, table->address + table->size);
    ReleaseBlock(&table, nullptr, 0);
    return 0;
}
// The source of the table for all three dialogs; SetPageTableBuilder swaps it.
PageTableBuilder g_builder = &BuildFromDocument;

SheetTableEntry* Entry(std::vector<BYTE>& table, WORD i) {
    return reinterpret_cast<SheetTableEntry*>(PageTableEntry(table, i));
}

// Background pages have no place in the page order, which the table marks with 0xFFFF.
bool IsBackground(const SheetTableEntry* e) { return e->order == 0xFFFF; }

char MarkerOf(const PageListState* s, const SheetTableEntry* e, bool markCurrent) {
    const bool current = markCurrent && e->id == s->currentPage;
    if (IsBackground(e)) return current || s->backgroundsProtected ? 'H' : 'I';
    return current ? 'G' : 'N';
}

// Appends a space and the marker to the name, as in "Page-1 N", and keeps the sheet id as item
// data. The name is measured with a limit because it may fill its field without a terminator.
void AddItem(HWND list, const SheetTableEntry* e, char marker) {
    std::string text(e->name, strnlen(e->name, sizeof e->name));
    text += ' ';
    text += marker;
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), e->id);
}

// Returns the last character of the item's text, or 0 when the item is empty or doesn't exist. The
// buffer has one extra byte for the terminator the list box writes.
char ItemMarker(HWND list, LRESULT i) {
    const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n <= 0) return 0;
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    return text[static_cast<size_t>(n) - 1];
}

bool IsGrey(char marker) { return marker == 'G' || marker == 'H'; }

bool ProtectsBackgrounds(ActionContext* a) {
    BlockRef* root = a && a->document ? a->document->root : nullptr;
    // The size is checked first, since a root block may be too short to hold this byte; such a
    // drawing counts as unprotected.
    return root && root->address && root->size > kRootProtectBackgrounds && root->address[kRootProtectBackgrounds];
}

// Gives 0xFFFF when there is no window or it shows something other than a page, such as a master.
WORD ShownPage(ActionContext* a) {
    DocWindowRecord* w = a && a->commandWindow ? GetDocWindowRecord(a->commandWindow) : nullptr;
    return w && w->sheet && w->sheet->type == kPageType ? w->sheet->id : 0xFFFF;
}

PageListState* StateOf(HWND dialog, UINT message, LPARAM lParam) {
    // WM_INITDIALOG brings the state in lParam; later messages have to read it from the dialog's
    // own data.
    return reinterpret_cast<PageListState*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
}

void ToggleUpdate(HWND dialog, int box, PageListState* s) {
    // The flag in the table decides, and the box is set to follow it, so the two can't drift
    // apart.
    const DWORD on = PageTableUpdateFlag(*s->table) ? 0 : 1;
    SetPageTableUpdateFlag(s->table, on);
    CheckDlgButton(dialog, box, on);
}

bool DrawItemMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_DRAWITEM || wParam != kList) return false;
    DrawPageListItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return true;
}

// Rebuilds the list from the table after each move. Backgrounds are left out, and the rest get N
// because no page is barred from moving.
void FillReorderList(HWND dialog, PageListState* s, LRESULT select) {
    HWND list = GetDlgItem(dialog, kList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (WORD i = 0; i < PageTableCount(*s->table); ++i) {
        const SheetTableEntry* e = Entry(*s->table, i);
        if (!IsBackground(e)) AddItem(list, e, 'N');
    }
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
}

WORD ForegroundCount(std::vector<BYTE>& table) {
    WORD n = 0;
    for (WORD i = 0; i < PageTableCount(table); ++i) n += IsBackground(Entry(table, i)) ? 0 : 1;
    return n;
}

void MoveSelected(HWND dialog, PageListState* s, int step) {
    const LRESULT at = SendDlgItemMessageA(dialog, kList, LB_GETCURSEL, 0, 0);
    const LRESULT to = at + step;
    // Foreground pages come first in the table, so list index = entry index.
    if (at < 0 || to < 0 || to >= ForegroundCount(*s->table)) return;
    SheetTableEntry* a = Entry(*s->table, static_cast<WORD>(at));
    SheetTableEntry* b = Entry(*s->table, static_cast<WORD>(to));
    SheetTableEntry t;
    std::memcpy(&t, a, sizeof t);
    std::memcpy(a, b, sizeof t);
    std::memcpy(b, &t, sizeof t);
    // Selects the new position, so repeated clicks keep moving the same page.
    FillReorderList(dialog, s, to);
}

INT_PTR RunList(ActionContext* context, WORD layout, DLGPROC proc, PageListState* s) {
    HWND owner = GetActiveWindow();
    return RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(layout), owner ? owner : App().frameWindow, proc,
                     reinterpret_cast<LPARAM>(s));
}

// The table in the action's undo block, where 1346 and 1347 find it.
ErrorCode TableInUndoBlock(ActionContext* context, bool withUsers, std::vector<BYTE>** out) {
    std::vector<BYTE>* block = CommandUndoBlock(context, true);
    // The pointer handed out refers to the action's own block: what a dialog changes there is
    // already in place when the command runs.
    if (!block) return kErrOutOfMemory;
    if (ErrorCode e = g_builder(context, withUsers, block)) return e;
    // A builder may succeed with too few bytes, and the code after this relies on a full header.
    if (block->size() < sizeof(SheetTableHeader)) return kErrNullRef;
    *out = block;
    return 0;
}

// Maps a dialog's result to the command's: an error code if it couldn't be shown, 0 with the
// nothing-done flag on Cancel, otherwise whatever running `command` in the action's current phase
// gives.
WORD Ended(ActionContext* context, INT_PTR r, WORD command, void* record) {
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    if (AnswerOfDialog(r) == DialogAnswer::Cancel) {
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    if (ErrorCode e = CallCommandHandler(context, command, context->phase, record)) return ReportError(e, nullptr, 1);
    return 0;
}

}  // namespace

WORD PageTableCount(const std::vector<BYTE>& table) {
    if (table.size() < sizeof(SheetTableHeader)) return 0;
    WORD n;
    std::memcpy(&n, table.data(), sizeof n);
    const size_t room = (table.size() - sizeof(SheetTableHeader)) / sizeof(SheetTableEntry);
    // Limits the stored count to the entries the bytes can hold: a header saying 5 with room for 3
    // gives 3, so loops over the table stay inside it.
    return n < room ? n : static_cast<WORD>(room);
}

// Does no range check, so `i` must be below PageTableCount. The pointer is good only until the
// vector is resized or refilled.
BYTE* PageTableEntry(std::vector<BYTE>& table, WORD i) {
    return table.data() + sizeof(SheetTableHeader) + size_t{i} * sizeof(SheetTableEntry);
}

DWORD PageTableUpdateFlag(const std::vector<BYTE>& table) {
    DWORD v = 0;
    // Copied with memcpy because the flag needn't be aligned in the byte buffer. A table too short
    // to hold it reads as 0, and the setter leaves such a table alone.
    if (table.size() >= kSheetTableRenumberOffset + sizeof v)
        std::memcpy(&v, table.data() + kSheetTableRenumberOffset, sizeof v);
    return v;
}

void SetPageTableUpdateFlag(std::vector<BYTE>* table, DWORD on) {
    if (table->size() >= kSheetTableRenumberOffset + sizeof on)
        std::memcpy(table->data() + kSheetTableRenumberOffset, &on, sizeof on);
}

void SetPageTableBuilder(PageTableBuilder builder) { g_builder = builder ? builder : &BuildFromDocument; }

void DrawPageListItem(const DRAWITEMSTRUCT* item) {
    // An empty owner-drawn list sends item -1 when it gets the focus; there is no text to fetch
    // then.
    if (!item || item->itemID == static_cast<UINT>(-1)) return;
    HWND list = item->hwndItem;
    const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, item->itemID, 0);
    if (n < 0) return;
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    const char marker = text.empty() ? 0 : text.back();
    // Removes the space and the marker, so "Page-1 N" is drawn as "Page-1".
    if (text.size() >= 2) text.resize(text.size() - 2);
    const bool grey = IsGrey(marker);
    // A grey item is drawn without the highlight even when selected, which shows that it can't be
    // chosen.
    const bool selected = (item->itemState & ODS_SELECTED) && !grey;
    HDC dc = item->hDC;
    const COLORREF oldText = SetTextColor(
        dc, GetSysColor(grey ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    HFONT normal = 0;
    HGDIOBJ oldFont = 0;
    if (marker == 'I' || marker == 'H') {
        LOGFONTA lf{};
        if (GetObjectA(static_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)), sizeof lf, &lf)) {
            // Backgrounds are drawn in a copy of the list's font at normal weight, while the other
            // pages use the font already in the device context.
            lf.lfWeight = 400;
            normal = CreateFontIndirectA(&lf);
            if (normal) oldFont = SelectObject(dc, normal);
        }
    }
    // The opaque flag fills the whole row with the background color along with the text, so the
    // focus rectangle has to be drawn after it.
    ExtTextOutA(dc, item->rcItem.left + 2, item->rcItem.top, ETO_OPAQUE | ETO_CLIPPED, &item->rcItem, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &item->rcItem);
    if (normal) {
        // The old font goes back first, as a font must not be deleted while it is selected into a
        // device context.
        SelectObject(dc, oldFont);
        DeleteObject(normal);
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

static INT_PTR GoToPageMessage(HWND dialog, UINT message, WPARAM wParam, PageListState* s, HWND list) {
    if (message == WM_INITDIALOG) {
        char title[64] = {};
        const bool show = s->layout == kShowDrawingPageLayout;
        if (LoadResString(0, show ? kIdsShowDrawingPage : kIdsPageTitle, title, sizeof title))
            SetWindowTextA(dialog, title);
        if (!show) {
            if (App().documentObject)
                if (HWND box = GetDlgItem(dialog, kGoToNewWindow)) ShowWindow(box, SW_HIDE);
            if (s->action && s->action->source == kSourceAutomation && s->action->phase == kPhaseEditOnly)
                EnableWindow(GetDlgItem(dialog, kNewButton), FALSE);
        }
        for (WORD i = 0; i < PageTableCount(*s->table); ++i) {
            const SheetTableEntry* e = Entry(*s->table, i);
            AddItem(list, e, MarkerOf(s, e, !show));
        }
        if (show) {
            SendMessageA(list, LB_SETCURSEL, 0, 0);
            SetFocusUnlessSuppressed(list);
        }
        // FALSE tells the dialog manager not to set the focus itself, which would override the one
        // just given to the list.
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == kGoToNewWindow) {
        s->record.newWindow = s->record.newWindow ? 0 : 1;
        CheckDlgButton(dialog, id, s->record.newWindow);
        return TRUE;
    }
    if (id == kNewButton && s->layout == kPageLayout) {
        // Hands over to the New Page dialog once this one is closed: through the action's next
        // command in the edit-only phase, otherwise by selecting the command directly. Ending with
        // 0, as Cancel does, keeps Ended from running Go To.
        if (s->action && s->action->phase == kPhaseEditOnly) s->action->nextCommand = kCmdNewPageDialog;
        else SelectCurrentCommand(kCmdNewPageDialog);
        EndDialog(dialog, 0);
        return TRUE;
    }
    if (id == IDOK || (id == kList && HIWORD(wParam) == LBN_DBLCLK)) {
        const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // No selection or a grey item only beeps, and the dialog stays open.
        if (at < 0 || IsGrey(ItemMarker(list, at))) {
            MessageBeep(MB_ICONASTERISK);
            return TRUE;
        }
        const WORD page = static_cast<WORD>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
        const DWORD newWindow = s->record.newWindow;
        // Starts from a default record so nothing of an earlier target is left over; the
        // new-window choice is carried across by hand. This resets the size field too, which
        // RunGoToPageDialog makes up for.
        s->record = GoToPageParams{};
        s->record.viewType = page == 0xFFFF ? kRefOther : kRefPage;
        // An item whose id is 0xFFFF isn't a page and leads to the master list sheet, with the
        // sheet id left at its default.
        s->record.sheetType = page == 0xFFFF ? kSheetMasterList : kSheetPage;
        if (page != 0xFFFF) s->record.sheetId = page;
        s->record.newWindow = newWindow;
        EndDialog(dialog, 1);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

static INT_PTR DeletePagesMessage(HWND dialog, UINT message, WPARAM wParam, PageListState* s, HWND list) {
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dialog, kDeleteUpdate, 1);
        // The flag is set together with the box, since OK doesn't read the box.
        SetPageTableUpdateFlag(s->table, 1);
        for (WORD i = 0; i < PageTableCount(*s->table); ++i) {
            const SheetTableEntry* e = Entry(*s->table, i);
            AddItem(list, e, MarkerOf(s, e, false));
        }
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case kDeleteUpdate: ToggleUpdate(dialog, kDeleteUpdate, s); return TRUE;
    case IDOK: {
        const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // LB_GETSEL is above 0 for a selected item and negative on error. Protected
            // backgrounds are skipped even if the user managed to select them.
            if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0 || IsGrey(ItemMarker(list, i))) continue;
            // Items are in table order, one per entry.
            if (i < PageTableCount(*s->table)) Entry(*s->table, static_cast<WORD>(i))->selected = 1;
        }
        EndDialog(dialog, 1);
        return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
    }
}

static INT_PTR ReorderPagesMessage(HWND dialog, UINT message, WPARAM wParam, PageListState* s, HWND) {
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dialog, kReorderUpdate, 1);
        SetPageTableUpdateFlag(s->table, 1);
        FillReorderList(dialog, s, 0);
        // With fewer than two foreground pages there is nothing to swap.
        if (ForegroundCount(*s->table) < 2)
            for (int id : {kMoveUp, kMoveDown}) EnableWindow(GetDlgItem(dialog, id), FALSE);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case kMoveUp: MoveSelected(dialog, s, -1); return TRUE;
    case kMoveDown: MoveSelected(dialog, s, 1); return TRUE;
    case kReorderUpdate: ToggleUpdate(dialog, kReorderUpdate, s); return TRUE;
    // Nothing to collect here, as each move has already changed the table.
    case IDOK: EndDialog(dialog, 1); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
    }
}

namespace {

// The dialog's state, the owner-drawn items drawn, then the dialog's own handling.
INT_PTR DispatchList(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                     INT_PTR (*handle)(HWND, UINT, WPARAM, PageListState*, HWND)) {
    PageListState* s = StateOf(dialog, message, lParam);
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when there is no state to
    // work on.
    if (!s) return FALSE;
    if (DrawItemMessage(message, wParam, lParam)) return TRUE;
    return handle(dialog, message, wParam, s, GetDlgItem(dialog, kList));
}

}  // namespace

INT_PTR GoToPageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchList(dialog, message, wParam, lParam, GoToPageMessage);
}
INT_PTR DeletePagesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchList(dialog, message, wParam, lParam, DeletePagesMessage);
}
INT_PTR ReorderPagesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchList(dialog, message, wParam, lParam, ReorderPagesMessage);
}

// Picks the layout from the action's command: its id equal to kPageLayout gives the Page dialog,
// anything else the Show Drawing Page one.
WORD RunGoToPageDialog(ActionContext* context, GoToPageParams* record) {
    if (!context || !record) return 0;
    std::vector<BYTE> table;
    if (ErrorCode e = g_builder(context, false, &table)) return ReportError(e, nullptr, 2);
    PageListState s{context, &table, context->commandId == kPageLayout ? kPageLayout : kShowDrawingPageLayout,
                    ShownPage(context), ProtectsBackgrounds(context), GoToPageParams{}};
    const INT_PTR r = RunList(context, s.layout, GoToPageDialogProc, &s);
    if (AnswerOfDialog(r) == DialogAnswer::Ok) {
        // The caller's size is kept, because the record built by the dialog doesn't have it filled
        // in.
        const WORD size = record->size;
        *record = s.record;
        record->size = size;
    }
    return Ended(context, r, kCmdGoToPage, record);
}

// With `byId` set, no dialog is shown: the entry with the given page id is marked and the command
// runs as if OK had been pressed. Otherwise the user marks entries in the list. Either way the
// command finds its pages through the `selected` fields of the table in the undo block.
WORD RunDeletePagesDialog(ActionContext* context, DeletePagesRecord* record) {
    if (!context || !record) return 0;
    std::vector<BYTE>* table = nullptr;
    if (ErrorCode e = TableInUndoBlock(context, true, &table)) return ReportError(e, nullptr, 3);
    PageListState s{context, table, kDeletePagesLayout, 0xFFFF, ProtectsBackgrounds(context), GoToPageParams{}};
    if (record->byId) {
        SetPageTableUpdateFlag(table, record->updateNames);
        for (WORD i = 0; i < PageTableCount(*table); ++i) {
            SheetTableEntry* e = Entry(*table, i);
            if (e->id != record->pageId) continue;
            // Applies the same rule as the greyed items in the dialog, which this path never
            // shows.
            if (IsBackground(e) && s.backgroundsProtected) return ReportError(kErrProtectedBackground, nullptr, 4);
            e->selected = 1;
            return Ended(context, 1, kCmdDeletePages, record);
        }
        return ReportError(kErrNoSuchPage, nullptr, 5);
    }
    return Ended(context, RunList(context, kDeletePagesLayout, DeletePagesDialogProc, &s), kCmdDeletePages, record);
}

WORD RunReorderPagesDialog(ActionContext* context, void* record) {
    if (!context) return 0;
    std::vector<BYTE>* table = nullptr;
    if (ErrorCode e = TableInUndoBlock(context, false, &table)) return ReportError(e, nullptr, 6);
    // Protection is passed as false because backgrounds don't appear in this list.
    PageListState s{context, table, kReorderPagesLayout, 0xFFFF, false, GoToPageParams{}};
    return Ended(context, RunList(context, kReorderPagesLayout, ReorderPagesDialogProc, &s), kCmdReorderPages, record);
}

WORD GoToPageDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    if (context->phase == kPhaseEnable) {
        // The Page command is off while the program is active in place, unless it runs as a
        // document object.
        const bool off = context->commandId == kPageLayout && App().inPlace && !App().documentObject;
        if (auto* state = static_cast<PhaseStateRecord*>(parameter)) state->state = off ? 0 : kStateEnabled;
        return 0;
    }
    // Only the do phase opens the dialog; other phases go to the command that does the work, so it
    // answers for them itself.
    if (context->phase != kPhaseDo) return CallCommandHandler(context, kCmdGoToPage, context->phase, parameter);
    auto* record = static_cast<GoToPageParams*>(parameter);
    GoToPageParams own{};
    own.size = sizeof own;
    // A null parameter or one whose size field doesn't match is ignored in favor of a local
    // record, which guards against reading another layout as this one.
    return RunGoToPageDialog(context, record && record->size == sizeof *record ? record : &own);
}

WORD DeletePagesDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    if (context->phase != kPhaseDo) return CallCommandHandler(context, kCmdDeletePages, context->phase, parameter);
    auto* record = static_cast<DeletePagesRecord*>(parameter);
    DeletePagesRecord own{sizeof own, 0, 0, 0, 1};
    return RunDeletePagesDialog(context, record && record->size == sizeof *record ? record : &own);
}

WORD ReorderPagesDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    if (context->phase != kPhaseDo) return CallCommandHandler(context, kCmdReorderPages, context->phase, parameter);
    // The parameter goes through unchecked and may be null, since the new order travels in the
    // table and not in the record.
    return RunReorderPagesDialog(context, parameter);
}
