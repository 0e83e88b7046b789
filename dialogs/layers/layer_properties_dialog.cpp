/*
 * Edits a page's layers in an owner-drawn grid, working on a table in memory instead of the page.
 * Edits change table rows and mark their state; Apply writes the table to the page at once, while
 * OK hands it to the record for LayerPropertiesDialogCommand to apply. List items carry their
 * table row number as item data, and the state's current is such a row number, not a list
 * position. The list box is subclassed while the dialog lives, so that clicks on its cells can
 * toggle flags.
 */
#include "dialogs/layers/layer_properties_dialog.h"

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/format/format_pickers.h"
#include "dialogs/layers/layer_dialogs.h"
#include "dialogs/engine/message_boxes.h"
#include "model/shapes/layers.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/draw_text.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "document/documents/document_record.h"
#include "render/document_colours.h"
#include "shell/actions/undo.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"

namespace {

constexpr int kApply = 3, kNew = 4, kRemove = 5, kRename = 6, kList = 10, kRemoveUnused = 20, kColourPicker = 257;
constexpr int kNameHeader = 40, kCountHeader = 41, kFirstColumnHeader = 42, kLastColumnHeader = 48;
constexpr UINT kStrNewLayer = 7903, kStrRenameLayer = 7904, kStrRemoveLayer = 4075;
// Sizes the colour buffers and is passed along as the limit, so the two must stay equal.
constexpr WORD kPaletteMost = 24;

LayerPropertiesState* StateOf(HWND dialog) { return reinterpret_cast<LayerPropertiesState*>(GetDialogData(dialog)); }

// Gives null for -1, which stands for no current row, and when the table is gone. The pointer
// holds only until the rows vector grows, as it does in RunNewLayers.
LayerTableRow* Row(LayerPropertiesState* s, int i) {
    return s->table && i >= 0 && i < static_cast<int>(s->table->rows.size()) ? &s->table->rows[static_cast<size_t>(i)]
                                                                             : nullptr;
}

// The list item of a table row; -1 when it is not listed.
int ItemOfRow(HWND list, int row) {
    // Position and row number part as soon as a row is removed or the list sorts: with row 1 of
    // three gone, row 2 can be item 1. Hence the search by item data.
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        if (SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == row) return static_cast<int>(i);
    return -1;
}

void AddItem(HWND list, const LayerTableRow& r, int row) {
    // The row number is attached at the position the list box reports, since it may not add at the
    // end.
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.name));
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), row);
}

// LB_SETCURSEL sends no LBN_SELCHANGE, so current is set here by hand and the callers refresh the
// buttons themselves. A row that is not listed gives -1, which clears the selection.
void MakeCurrent(HWND dialog, LayerPropertiesState* s, int row) {
    s->current = row;
    const int item = ItemOfRow(GetDlgItem(dialog, kList), row);
    SendDlgItemMessageA(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

// OK stays available after an Apply even with nothing pending, whereas Apply needs a pending
// change. A locked layer cannot be removed, and a layer without a colour leaves the picker with no
// choice.
void UpdateButtons(HWND dialog, LayerPropertiesState* s) {
    const LayerTableRow* r = Row(s, s->current);
    SendDlgItemMessageA(dialog, kColourPicker, CB_SETCURSEL, r && r->colourSet ? r->colour : static_cast<WPARAM>(-1), 0);
    EnableWindow(GetDlgItem(dialog, kRemove), r && !r->flags[kColLock] ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, IDOK), s->changed || s->applied ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kApply), s->changed ? TRUE : FALSE);
}

void Changed(HWND dialog, LayerPropertiesState* s) {
    s->changed = true;
    // The whole list is repainted because a click on a column header can change more than one row.
    InvalidateRect(GetDlgItem(dialog, kList), nullptr, TRUE);
    UpdateButtons(dialog, s);
}

// The header buttons' edges in the list's coordinates.
void TakeColumns(HWND dialog, LayerPropertiesState* s) {
    HWND list = GetDlgItem(dialog, kList);
    // Ids 41 to 48 fill indexes 0 to 7. Index 0 is the member count, so grid column c is found at
    // index c + 1: header 42 is column 0 at index 1.
    for (int id = kCountHeader; id <= kLastColumnHeader; ++id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
        // Window rectangles are in screen coordinates, while drawing and mouse clicks use the
        // list's own.
        MapWindowPoints(0, list, p, 2);
        s->columnLeft[id - kCountHeader] = p[0].x;
        s->columnRight[id - kCountHeader] = p[1].x;
    }
    s->nameRight = s->columnLeft[0];
}

std::string NameOf(const LayerTableRow& r) { return std::string(r.name, strnlen(r.name, sizeof r.name)); }

void RunNewLayers(HWND dialog, LayerPropertiesState* s) {
    NameLayerContext name{};
    name.list = GetDlgItem(dialog, kList);
    LoadStringA(rsvd_appcb.ResourceModule, kStrNewLayer, name.title, sizeof name.title);
    if (AnswerOfDialog(RunNameLayerDialog(dialog, &name)) != DialogAnswer::Ok) return;
    char item[32];
    for (const char* rest = name.name; rest;) {
        rest = NextListItem(rest, item);
        if (!item[0]) continue;
        s->table->rows.push_back(NewLayerRow(item));
        // Taken after push_back, so it is the number of the row just added. With several names
        // typed, the last one ends up current.
        const int row = static_cast<int>(s->table->rows.size()) - 1;
        AddItem(GetDlgItem(dialog, kList), s->table->rows.back(), row);
        MakeCurrent(dialog, s, row);
    }
    // The header keeps its own count, which push_back does not touch.
    s->table->header.rowCount = static_cast<DWORD>(s->table->rows.size());
    Changed(dialog, s);
}

void RunRename(HWND dialog, LayerPropertiesState* s) {
    LayerTableRow* r = Row(s, s->current);
    if (!r) return;
    NameLayerContext name{};
    name.list = GetDlgItem(dialog, kList);
    name.renaming = true;
    // The list position, not the row number: the name check skips this item, and the same position
    // is deleted from the list afterwards.
    name.renamedIndex = ItemOfRow(name.list, s->current);
    LoadStringA(rsvd_appcb.ResourceModule, kStrRenameLayer, name.title, sizeof name.title);
    std::strncpy(name.name, NameOf(*r).c_str(), sizeof name.name - 1);
    if (AnswerOfDialog(RunNameLayerDialog(dialog, &name)) != DialogAnswer::Ok) return;
    char item[32];
    // Only the first item of what was typed becomes the name.
    NextListItem(name.name, item);
    std::memset(r->name, 0, sizeof r->name);
    std::strncpy(r->name, item, sizeof r->name - 1);
    r->state |= kLayerRowChanged;
    HWND list = GetDlgItem(dialog, kList);
    // A list box cannot change the text of an item in place, so the item is deleted and added
    // again with the same row number, perhaps at another position.
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(name.renamedIndex), 0);
    AddItem(list, *r, s->current);
    MakeCurrent(dialog, s, s->current);
    Changed(dialog, s);
}

void RemoveCurrent(HWND dialog, LayerPropertiesState* s) {
    LayerTableRow* r = Row(s, s->current);
    if (!r || r->flags[kColLock]) return;
    // The question comes before the first removal only; askedRemove then stays set as long as the
    // dialog runs.
    if (!s->askedRemove) {
        s->askedRemove = true;
        if (AskYesNo(kStrRemoveLayer) != IDYES) return;
    }
    // The row is marked and stays in the vector. Erasing it would shift the later rows and make
    // the row numbers in the item data wrong.
    r->state |= kLayerRowRemoved | kLayerRowChanged;
    HWND list = GetDlgItem(dialog, kList);
    const int item = ItemOfRow(list, s->current);
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(item), 0);
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // The selection stays at the same position, or moves up when the last item went: of four
    // items, removing item 1 leaves 1 selected, removing item 3 selects 2. An emptied list gives
    // -1 for both item and row.
    const int next = n <= 0 ? -1 : item < n ? item : static_cast<int>(n) - 1;
    s->current = next < 0 ? -1 : static_cast<int>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(next), 0));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
    Changed(dialog, s);
}

// Writes the dialog's table to the page and hands it to the record; the
// dialog goes on with a copy.
void ApplyNow(HWND dialog, LayerPropertiesState* s) {
    SheetCursor page;
    if (OpenActionPage(s->action, &page)) {
        ApplyLayerTable(&page, s->table, s->action->undoUnit);
        ReleaseSheetCursor(&page);
    }
    // Copied after the page was written, so the copy has the indexes the rows hold by then, and
    // before GiveLayerTable, which takes the old table over. Row pointers taken earlier belong to
    // the old table.
    auto* copy = new LayerTable(*s->table);
    for (LayerTableRow& r : copy->rows) {
        // Without this the next Apply or OK would take the same changes as pending again. A row
        // still without an index of its own keeps its new mark.
        r.state &= ~(kLayerRowApplied | kLayerRowChanged);
        if (r.index != kNewLayerIndex) r.state &= ~kLayerRowNew;
    }
    GiveLayerTable(s->record, s->table);
    s->table = copy;
    // Keeps OK enabled and stops a later Cancel from reporting that nothing was done.
    s->applied = true;
    s->changed = false;
    UpdateButtons(dialog, s);
}

void DrawCheck(HDC dc, int left, int right, int top, int bottom) {
    // The mark is centred in the cell: between 100 and 120 across and 0 and 16 down, the strokes
    // run from (106, 8) over (109, 11) to (115, 4).
    const int x = (left + right) / 2, y = (top + bottom) / 2;
    MoveToEx(dc, x - 4, y, nullptr);
    LineTo(dc, x - 1, y + 3);
    LineTo(dc, x + 5, y - 4);
}

void DrawGridItem(LayerPropertiesState* s, const DRAWITEMSTRUCT* item) {
    // The item data leads to the table row; an item without a matching row is not drawn.
    const LayerTableRow* r = Row(s, static_cast<int>(item->itemData));
    if (!r) return;
    HDC dc = item->hDC;
    RECT box = item->rcItem;
    const bool selected = (item->itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
    HBRUSH back = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(dc, &box, back);
    DeleteObject(back);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT name{box.left + 2, box.top, s->nameRight, box.bottom};
    DrawTextA(dc, r->name, -1, &name, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The count column stays blank until the counts are known; the count header's button starts
    // the counting.
    if (s->table->header.countsKnown) {
        RECT count{s->columnLeft[0], box.top, s->columnRight[0], box.bottom};
        DrawTextA(dc, r->countText, -1, &count, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (r->colourSet) {
        RECT colour{s->columnLeft[7] + 2, box.top + 2, s->columnRight[7] - 2, box.bottom - 2};
        BYTE entries[kPaletteMost][4] = {};
        const WORD n = s->picker.document ? ReadDocumentColourTable(s->picker.document->root, entries, kPaletteMost) : 0;
        // A colour number beyond the document's table, such as 30 with 24 entries, gets no brush
        // and is shown in the stock dark gray. Only a brush created here is deleted, not the stock
        // one.
        HBRUSH b = r->colour < n ? CreateSolidBrush(RGB(entries[r->colour][0], entries[r->colour][1], entries[r->colour][2])) : 0;
        FillRect(dc, &colour, b ? b : static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
        if (b) DeleteObject(b);
    }
    const BYTE marks[7] = {r->flags[0], r->flags[1], r->flags[2], r->flags[3], r->flags[4], r->flags[5], r->colourSet};
    // The colour column gets no check mark, as it shows the colour patch drawn above.
    for (int c = 0; c < 7; ++c)
        if (marks[c] && c != kColColour) DrawCheck(dc, s->columnLeft[c + 1], s->columnRight[c + 1], box.top, box.bottom);
    HBRUSH grid = CreateSolidBrush(rsvd_appcb.ColorGridForeground);
    // One pixel along the bottom of each item makes up the horizontal grid lines.
    RECT line{box.left, box.bottom - 1, box.right, box.bottom};
    FillRect(dc, &line, grid);
    DeleteObject(grid);
    // DrawFocusRect inverts what is there, so it comes after the background and text.
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &name);
}

}  // namespace

bool LayerGridCellAt(HWND list, const LayerPropertiesState* s, POINT p, int* row, int* column) {
    const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    const LRESULT height = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // Division rounds towards zero, so a point just above the list, such as y = -5 with a height
    // of 16, would otherwise count as the top item.
    if (height <= 0 || p.y < 0) return false;
    // With item 3 at the top and a height of 16, y = 40 gives 3 + 2 = item 5.
    const LRESULT item = top + p.y / height;
    if (item < 0 || item >= n) return false;
    for (int c = kColVisible; c <= kColColour; ++c)
        if (p.x >= s->columnLeft[c + 1] && p.x < s->columnRight[c + 1]) {
            *row = static_cast<int>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
            *column = c;
            const LayerTableRow& r = s->table->rows[static_cast<size_t>(*row)];
            // The active flag of a locked layer cannot be toggled. Row and column are set even
            // then, so callers must go by the result.
            return !(c == kColActive && r.flags[kColLock]);
        }
    return false;
}

LRESULT LayerGridListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dialog = GetParent(list);
    LayerPropertiesState* s = StateOf(dialog);
    // Once WM_DESTROY has cleared listProc there is no earlier procedure to call, so late messages
    // take the default.
    if (!s || !s->listProc) return DefWindowProcA(list, message, wParam, lParam);
    if (message == WM_SETCURSOR) return TRUE;
    // The casts keep the sign: while the list has the mouse captured, the pointer can be above or
    // left of it.
    const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    int row = -1, column = -1;
    // Moves are kept from the list box, which would otherwise drag the selection along while the
    // button is down.
    if (message == WM_MOUSEMOVE) return 0;
    // The list box handles the click before the cell is toggled, so its own work on the selection
    // comes first.
    const LRESULT result = CallWindowProcA(s->listProc, list, message, wParam, lParam);
    if (message == WM_LBUTTONUP && s->table && LayerGridCellAt(list, s, p, &row, &column) && ToggleLayerCell(s->table, row, column))
        Changed(dialog, s);
    return result;
}

INT_PTR LayerPropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = message == WM_INITDIALOG ? reinterpret_cast<LayerPropertiesState*>(lParam) : StateOf(dialog);
    if (!s) return 0;
    HWND list = GetDlgItem(dialog, kList);
    // Must come before the table check: OK and Cancel have already cleared the table when the
    // window is destroyed, and the list would keep the grid's procedure.
    if (message == WM_DESTROY) {
        // The list's own procedure back before the list goes.
        if (s->listProc) SetWindowLongA(list, GWL_WNDPROC, WndProcToLong(s->listProc));
        s->listProc = nullptr;
        return 0;
    }
    // Messages that still arrive between OK or Cancel and the end of the dialog find no table and
    // are ignored.
    if (!s->table) return 0;
    switch (message) {
    case WM_INITDIALOG: {
        for (size_t i = 0; i < s->table->rows.size(); ++i)
            if (!(s->table->rows[i].state & kLayerRowRemoved)) AddItem(list, s->table->rows[i], static_cast<int>(i));
        // The first row is taken from the item data, since the first item need not be row 0.
        if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0)
            MakeCurrent(dialog, s, static_cast<int>(SendMessageA(list, LB_GETITEMDATA, 0, 0)));
        TakeColumns(dialog, s);
        // From here on list messages pass through LayerGridListProc, which needs the column edges
        // taken just before.
        s->listProc = LongToWndProc(SetWindowLongA(list, GWL_WNDPROC, WndProcToLong(LayerGridListProc)));
        FillNumberedPicker(dialog, kColourPicker, 0, s->picker.colourCount, -1, false);
        CheckDlgButton(dialog, kRemoveUnused, s->table->header.removeUnreferenced ? BST_CHECKED : BST_UNCHECKED);
        UpdateButtons(dialog, s);
        SetFocus(list);
        // FALSE keeps the dialog manager from moving the focus set above.
        return FALSE;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID == kList) DrawGridItem(s, item);
        else DrawFormatDialogItem(dialog, &s->picker, item, nullptr);
        return TRUE;
    }
    case WM_COMMAND: break;
    default: return 0;
    }
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kList) {
        if (code == LBN_SELCHANGE) {
            const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
            if (at >= 0) s->current = static_cast<int>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
            UpdateButtons(dialog, s);
        }
        return TRUE;
    }
    if (id == kColourPicker) {
        if (code != CBN_SELCHANGE) return TRUE;
        if (LayerTableRow* r = Row(s, s->current)) {
            // The position in the picker is stored as the colour number, and UpdateButtons uses
            // the number as a position in turn, so the picker must keep the order of the colour
            // table.
            r->colour = static_cast<BYTE>(SendDlgItemMessageA(dialog, kColourPicker, CB_GETCURSEL, 0, 0));
            r->colourSet = 1;
            r->state |= kLayerRowChanged;
            Changed(dialog, s);
        }
        return TRUE;
    }
    if (code != BN_CLICKED) return 0;
    if (id >= kFirstColumnHeader && id <= kLastColumnHeader) {
        // Headers 42 to 48 give columns 0 to 6, the numbering the grid uses for its flags.
        SetLayerColumn(s->table, s->current, id - kFirstColumnHeader);
        Changed(dialog, s);
        return TRUE;
    }
    switch (id) {
    case kNameHeader:
    case kRename: RunRename(dialog, s); return TRUE;
    case kCountHeader: {
        SheetCursor page;
        // Counting only reads the page, so the table is not marked as changed; the list just needs
        // repainting.
        if (OpenActionPage(s->action, &page)) {
            CountLayerMembers(page.store, s->table, true);
            ReleaseSheetCursor(&page);
        }
        InvalidateRect(list, nullptr, TRUE);
        return TRUE;
    }
    case kNew: RunNewLayers(dialog, s); return TRUE;
    case kRemove: RemoveCurrent(dialog, s); return TRUE;
    case kRemoveUnused:
        s->table->header.removeUnreferenced = s->table->header.removeUnreferenced ? 0 : 1;
        CheckDlgButton(dialog, kRemoveUnused, s->table->header.removeUnreferenced ? BST_CHECKED : BST_UNCHECKED);
        // No list item shows this setting, so the buttons are refreshed without the repaint that
        // Changed would cause.
        s->changed = true;
        UpdateButtons(dialog, s);
        return TRUE;
    case kApply: ApplyNow(dialog, s); return TRUE;
    case IDOK:
        // The command looks at changedAtEnd after the dialog to decide whether the record still
        // has to be applied.
        s->changedAtEnd = s->changed;
        // A changed table passes to the record and must not be deleted here; an unchanged one is
        // freed. Clearing the pointer afterwards makes the command's own delete do nothing.
        if (s->changed) GiveLayerTable(s->record, s->table);
        else delete s->table;
        s->table = nullptr;
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        // Only the working table goes. What Apply wrote stays on the page, and the table it handed
        // over stays with the record.
        delete s->table;
        s->table = nullptr;
        EndDialog(dialog, 0);
        return TRUE;
    default: return 0;
    }
}

WORD LayerPropertiesDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    auto* record = static_cast<LayerPropsParams*>(parameter);
    // The dialog needs a fresh run and a record to put its table in. Undo, redo, a repeat and a
    // missing record go to the plain command.
    if (context->phase != kPhaseDo || context->source == kSourceRepeat || !record)
        return LayerPropertiesCommand(context, parameter);
    *record = LayerPropsParams{sizeof(LayerPropsParams), 0, kNewLayerIndex};
    SheetCursor page;
    if (!OpenActionPage(context, &page)) return 0;
    LayerPropertiesState s;
    s.action = context;
    s.record = record;
    s.table = new LayerTable;
    const ErrorCode e = BuildLayerTable(&page, s.table);
    // The page is not held while the dialog runs; Apply and the count button open it again through
    // the action.
    ReleaseSheetCursor(&page);
    if (e) {
        delete s.table;
        return e;
    }
    s.picker.action = context;
    s.picker.document = context->document;
    if (context->document && context->document->root) {
        BYTE entries[kPaletteMost][4];
        s.picker.colourCount = ReadDocumentColourTable(context->document->root, entries, kPaletteMost);
    }
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kLayerPropertiesLayout), App().frameWindow,
                                LayerPropertiesDialogProc, reinterpret_cast<LPARAM>(&s));
    delete s.table;  // left only when the dialog did not run
    if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
    // After an Apply with no later edits, OK has nothing left to write and falls through to return
    // 0.
    if (AnswerOfDialog(r) == DialogAnswer::Ok && s.changedAtEnd) return ApplyLayerRecord(context, record);
    // A Cancel after Apply is not flagged, because the page has already been changed.
    if (AnswerOfDialog(r) == DialogAnswer::Cancel && !s.applied) context->resultFlags |= kResultNothingDone;
    return 0;
}
