/*
 * Runs two nested dialogs over one ShapeReportContext: the report's options and, behind the Select
 * button, the fields to output with their order and sorting. RunShapeReportDialog opens the list
 * of available fields, creates a chosen list and hands it with the record to the registered
 * services before the dialog and again after OK. On success the chosen list becomes the record's
 * field list and the old one is deleted; otherwise the new one is deleted.
 * ShapeReportDialogCommand wraps this in the phases of the report command, which it passes on to
 * the command's handler.
 */
#include "dialogs/fields/shape_report_dialogs.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/common_dialog_bridge.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/message_boxes.h"
#include "geometry/editing/action_links.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/input/beep.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "ui/list_helpers.h"

namespace {

// The ids belong to two dialogs with their own numbering: 265 is the Select button in the report
// dialog and the inventory list in the field dialog.
constexpr int kClipboardRadio = 260, kFileRadio = 261, kFileEdit = 262, kSelectButton = 265, kBrowseButton = 325;
constexpr int kDelimiterBox = 288, kSeparatorBox = 289, kHeadingsBox = 286, kTotalsBox = 287, kVisibleBox = 290;
constexpr int kAvailableList = 320, kAddButton = 321, kRemoveButton = 322, kUpButton = 323, kDownButton = 324;
constexpr int kInventoryList = 265, kFieldName = 270, kSortLabel = 400, kSortBox = 266;
constexpr UINT kStrTextFilter = 9600, kStrAnyText = 9601, kStrNoDelimiter = 9603, kStrDoubleQuote = 9604,
               kStrSingleQuote = 9605, kStrTab = 9606, kStrSpace = 9607, kStrListSeparator = 9608,
               kStrReplaceFile = 9609, kStrCannotCreate = 9611, kStrBrowse = 9613, kStrAscending = 9621,
               kStrDescending = 9622, kStrNotSorted = 9623, kStrNoOutputField = 9624;
constexpr int kFileNameChars = 128;

const ShapeReportServices* g_services = nullptr;

// One entry of a combo box: the code kept as its item data and the string resource shown for it.
// For the delimiters and separators the code is the character itself, with 0 for none.
struct Choice {
    LPARAM code;
    UINT text;
};
const Choice kDelimiters[] = {{0, kStrNoDelimiter}, {'"', kStrDoubleQuote}, {'\'', kStrSingleQuote}};
const Choice kSorts[] = {{kSortAscending, kStrAscending}, {kSortDescending, kStrDescending}, {kSortNone, kStrNotSorted}};

ShapeReportContext* ContextOf(HWND dialog, UINT message, LPARAM lParam) {
    return reinterpret_cast<ShapeReportContext*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
}


// Cuts the text to 30 characters and ties the code to the item at the index the box returns, so
// that sorting can't part them.
void AddComboChoice(HWND combo, const std::string& text, LPARAM code) {
    const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.substr(0, 30).c_str()));
    if (at >= 0) SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), code);
}

void FillChoices(HWND combo, const Choice* choices, int count) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) AddComboChoice(combo, LoadResText(choices[i].text), choices[i].code);
}

// The system locale's list separator (its first character is its code).
std::string ListSeparator() {
    char text[8] = {};
    GetProfileStringA("intl", "sList", LoadResText(kStrListSeparator).c_str(), text, sizeof text);
    // An empty result gives a comma, so there is a first character for InitShapeReport to use as
    // the code.
    return text[0] ? text : ",";
}

LPARAM ChosenCode(HWND combo) {
    const LPARAM code = GetComboSelectionData(combo);
    return code == kNoComboData ? 0 : code;
}

// Writes a one-character string and clears the two bytes after it, so field needs room for three.
// Code 0 makes an empty string.
void StoreCharacter(char* field, LPARAM code) {
    field[0] = static_cast<char>(code);
    field[1] = field[2] = 0;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Toggle(HWND dialog, int id) { CheckDlgButton(dialog, id, Checked(dialog, id) ? BST_UNCHECKED : BST_CHECKED); }

std::string ItemText(HWND list, LRESULT i) { return ListItemText(list, static_cast<int>(i)); }

std::string DialogText(HWND dialog, int id) {
    char text[sizeof ReportOptions::fileName] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

ReportFieldEntry ElementAt(BlockRef* block, WORD index) {
    ReportFieldEntry e{kNoId, kSortNone};
    ReadElements(block, &e, index, 1);
    return e;
}

// Takes the record to the controls. The file name is the exception: it starts from the resource
// text each time the dialog opens, and the record's own name is overwritten by it.
void InitShapeReport(HWND dialog, ShapeReportContext* c) {
    ReportOptions* r = c->record;
    const std::string any = LoadResText(kStrAnyText);
    std::memset(r->fileName, 0, sizeof r->fileName);
    std::strncpy(r->fileName, any.c_str(), sizeof r->fileName - 1);
    SendDlgItemMessageA(dialog, kFileEdit, EM_LIMITTEXT, kFileNameChars, 0);
    SetDlgItemTextA(dialog, kFileEdit, r->fileName);
    // Must follow the setting of the file name, which can send EN_CHANGE; the dialog procedure
    // answers that by checking the File radio, and the record's destination would not be shown.
    CheckRadioButton(dialog, kClipboardRadio, kFileRadio,
                     r->destination == kReportToFile ? kFileRadio : kClipboardRadio);
    HWND delimiters = GetDlgItem(dialog, kDelimiterBox);
    FillChoices(delimiters, kDelimiters, 3);
    SelectComboItemByData(delimiters, static_cast<BYTE>(r->textDelimiter[0]));
    HWND separators = GetDlgItem(dialog, kSeparatorBox);
    const Choice kSeparators[] = {{'\t', kStrTab}, {' ', kStrSpace}};
    FillChoices(separators, kSeparators, 2);
    const std::string list = ListSeparator();
    // The code here and the one looked up next must be cast alike: where char is signed, 0xA7
    // would be -89 in one and 167 in the other, and the record's separator would not be found.
    AddComboChoice(separators, list, static_cast<BYTE>(list[0]));
    SelectComboItemByData(separators, static_cast<BYTE>(r->fieldSeparator[0]));
    CheckDlgButton(dialog, kHeadingsBox, (r->optionBits & kReportHeadings) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kTotalsBox, (r->optionBits & kReportTotals) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kVisibleBox, (r->optionBits & kReportVisibleOnly) ? BST_CHECKED : BST_UNCHECKED);
}

// The system's save dialog for the report's file.
void BrowseReportFile(HWND dialog, ShapeReportContext* c) {
    std::string filter = LoadResText(kStrTextFilter);
    if (!filter.empty()) {
        // The last character of the resource text is taken as its separator, and each occurrence
        // becomes a zero: a text like Text|*.txt| would give the two strings Text and *.txt.
        const char separator = filter.back();
        for (char& ch : filter)
            if (ch == separator) ch = 0;
    }
    // The filter must end in two zeros, also when the resource text is empty.
    filter.push_back(0);
    const std::string title = LoadResText(kStrBrowse);
    char file[sizeof ReportOptions::fileName] = {};
    GetDlgItemTextA(dialog, kFileEdit, file, sizeof file);
    OPENFILENAMEA o{};
    o.lStructSize = sizeof o;
    o.hwndOwner = dialog;
    o.lpstrFilter = filter.c_str();
    o.nFilterIndex = 1;
    o.lpstrFile = file;
    o.nMaxFile = sizeof file;
    o.lpstrTitle = title.c_str();
    // No overwrite prompt is requested here, because ReadShapeReport puts that question itself on
    // OK.
    o.Flags = OFN_HIDEREADONLY;
    DWORD outcome = 0;
    if (!RunCommonDialog(kCommonSave, &outcome, &o, true)) {
        GetCommonDialogError(outcome);
        return;
    }
    CheckRadioButton(dialog, kClipboardRadio, kFileRadio, kFileRadio);
    std::memset(c->record->fileName, 0, sizeof c->record->fileName);
    std::strncpy(c->record->fileName, file, sizeof c->record->fileName - 1);
    SetDlgItemTextA(dialog, kFileEdit, c->record->fileName);
}

// OK of the Shape Report dialog: false keeps it open.
bool ReadShapeReport(HWND dialog, ShapeReportContext* c) {
    if (GetElementCount(c->chosen) == 0) {
        AlertBoxByStringId(kStrNoOutputField);
        return false;
    }
    ReportOptions* r = c->record;
    // The options are stored before the file is checked, so they stay in the record when the file
    // is refused and the dialog remains open; the next OK reads them anew.
    r->optionBits = static_cast<WORD>((Checked(dialog, kHeadingsBox) ? kReportHeadings : 0) |
                                      (Checked(dialog, kTotalsBox) ? kReportTotals : 0) |
                                      (Checked(dialog, kVisibleBox) ? kReportVisibleOnly : 0));
    StoreCharacter(r->fieldSeparator, ChosenCode(GetDlgItem(dialog, kSeparatorBox)));
    StoreCharacter(r->textDelimiter, ChosenCode(GetDlgItem(dialog, kDelimiterBox)));
    r->destination = Checked(dialog, kFileRadio) ? kReportToFile : kReportToClipboard;
    if (r->destination != kReportToFile) return true;
    const std::string name = DialogText(dialog, kFileEdit);
    std::memset(r->fileName, 0, sizeof r->fileName);
    std::strncpy(r->fileName, name.c_str(), sizeof r->fileName - 1);
    const bool exists = GetFileAttributesA(r->fileName) != INVALID_FILE_ATTRIBUTES;
    if (exists && AskYesNo(kStrReplaceFile) != IDYES) return false;
    // Only asked whether the file can be written: the report replaces an old
    // one when it is complete, and a failed report keeps it.
    HANDLE file = CreateFileA(r->fileName, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              exists ? OPEN_EXISTING : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) {
        AlertBoxByStringId(kStrCannotCreate);
        return false;
    }
    CloseHandle(file);
    // CREATE_NEW has just made an empty file; it is removed again so that the test leaves nothing
    // behind.
    if (!exists) DeleteFileA(r->fileName);
    return true;
}

// The Select dialog's lists.
struct Lists {
    HWND available, inventory;
};
Lists ListsOf(HWND dialog) { return {GetDlgItem(dialog, kAvailableList), GetDlgItem(dialog, kInventoryList)}; }
LRESULT Selected(HWND list) { return SendMessageA(list, LB_GETCURSEL, 0, 0); }
LRESULT Count(HWND list) { return SendMessageA(list, LB_GETCOUNT, 0, 0); }

void AppendItem(HWND list, const std::string& text, LPARAM data) {
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

// Sets the buttons from the selections; LB_GETCURSEL gives a negative value for none, which
// disables them. Up needs an item above and Down one below: with three items and the last
// selected, 2 < 2 fails and Down is off.
void UpdateSelectStates(HWND dialog) {
    const Lists l = ListsOf(dialog);
    const LRESULT at = Selected(l.inventory);
    EnableWindow(GetDlgItem(dialog, kAddButton), Selected(l.available) >= 0);
    for (int id : {kRemoveButton, kSortLabel, kSortBox}) EnableWindow(GetDlgItem(dialog, id), at >= 0);
    EnableWindow(GetDlgItem(dialog, kUpButton), at > 0);
    EnableWindow(GetDlgItem(dialog, kDownButton), at >= 0 && at < Count(l.inventory) - 1);
}

// Shows the name and sort order of the selected inventory item, or blanks both. The item data is
// the field's index in the available block, where the sort order is kept while the dialog is open,
// so it doesn't depend on the item's place in the list.
void ShowInventoryItem(HWND dialog, ShapeReportContext* c) {
    const Lists l = ListsOf(dialog);
    const LRESULT at = Selected(l.inventory);
    HWND sort = GetDlgItem(dialog, kSortBox);
    if (at < 0) {
        SetDlgItemTextA(dialog, kFieldName, "");
        SendMessageA(sort, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return;
    }
    SetDlgItemTextA(dialog, kFieldName, ItemText(l.inventory, at).c_str());
    const auto index = static_cast<WORD>(SendMessageA(l.inventory, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    SelectComboItemByData(sort, ElementAt(c->available, index).sortOrder);
}

// Moves the selected item from one list to the end of the other; the
// source keeps a selection at the same place.
void MoveItem(HWND dialog, HWND from, HWND to, ShapeReportContext* c) {
    const LRESULT at = Selected(from);
    if (at < 0) {
        if (Count(from) > 0) MessageBeep(0);
        return;
    }
    const std::string text = ItemText(from, at);
    const LPARAM data = SendMessageA(from, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    SendMessageA(from, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    AppendItem(to, text, data);
    // The last item is the moved one as long as the list boxes are unsorted; in a sorted one
    // LB_ADDSTRING could put it elsewhere.
    SendMessageA(to, LB_SETCURSEL, static_cast<WPARAM>(Count(to) - 1), 0);
    const LRESULT left = Count(from);
    // Selects the item that moved up into the gap, or else the new last one: after index 4 of five
    // items is removed, left is 4 and index 3 is selected.
    if (left > 0) SendMessageA(from, LB_SETCURSEL, static_cast<WPARAM>(at < left ? at : left - 1), 0);
    ShowInventoryItem(dialog, c);
}

// Moves the selected inventory item one place, -1 for up and 1 for down, and beeps at either end
// or without a selection. The order made here becomes the order of the chosen block on OK.
void SwapInventoryItem(HWND dialog, int by, ShapeReportContext* c) {
    HWND list = ListsOf(dialog).inventory;
    const LRESULT at = Selected(list);
    const LRESULT other = at + by;
    if (at < 0 || other < 0 || other >= Count(list)) {
        MessageBeep(0);
        return;
    }
    const std::string text = ItemText(list, at);
    const LPARAM data = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    // After the deletion the same target index fits both directions: of three items, moving index
    // 1 down deletes it and inserts at 2, the end of the two that are left.
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(other), reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(other), data);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(other), 0);
    ShowInventoryItem(dialog, c);
}

// Lists the available fields, then moves those already chosen to the inventory list in the order
// of the chosen block. Fields are matched by their name text; a chosen name that isn't available
// is left out.
void InitSelectFields(HWND dialog, ShapeReportContext* c) {
    HWND sort = GetDlgItem(dialog, kSortBox);
    FillChoices(sort, kSorts, 3);
    const Lists l = ListsOf(dialog);
    const DWORD n = GetElementCount(c->available);
    std::vector<std::string> names;
    for (DWORD i = 0; i < n && i < kAtEnd; ++i) {
        names.push_back(StringBlockText(c->store, ElementAt(c->available, static_cast<WORD>(i)).nameId));
        // The block index goes along as item data, so it still finds the element after the item
        // has changed lists or places.
        AppendItem(l.available, names.back(), static_cast<LPARAM>(i));
    }
    const DWORD chosen = GetElementCount(c->chosen);
    for (DWORD i = 0; i < chosen && i < kAtEnd; ++i) {
        const ReportFieldEntry e = ElementAt(c->chosen, static_cast<WORD>(i));
        const std::string name = StringBlockText(c->store, e.nameId);
        for (LRESULT at = 0; at < Count(l.available); ++at) {
            if (ItemText(l.available, at) != name) continue;
            const LPARAM index = SendMessageA(l.available, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
            SendMessageA(l.available, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
            AppendItem(l.inventory, name, index);
            ReportFieldEntry element = ElementAt(c->available, static_cast<WORD>(index));
            element.sortOrder = e.sortOrder;
            // The chosen entry's sort order is copied to the available element, because
            // ShowInventoryItem and ReadSelectFields read it from there.
            WriteElements(c->available, &element, static_cast<WORD>(index), 1);
            // Ends the search after one match: the deletion has shifted the later items, and a
            // second chosen entry of the same name must get an item of its own.
            break;
        }
    }
    if (Count(l.available) > 0) SendMessageA(l.available, LB_SETCURSEL, 0, 0);
    ShowInventoryItem(dialog, c);
}

// Rebuilds the chosen block from the inventory list, in its order, with name and sort order taken
// from the available block. Inventory items with the data 5 and 2 make a block of two elements, a
// copy of element 5 first.
bool ReadSelectFields(HWND dialog, ShapeReportContext* c) {
    HWND list = ListsOf(dialog).inventory;
    const LRESULT n = Count(list);
    if (n <= 0) {
        AlertBoxByStringId(kStrNoOutputField);
        return false;
    }
    if (WORD e = SetElementCount(c->chosen, static_cast<DWORD>(n))) {
        ReportError(e, nullptr, __LINE__);
        return false;
    }
    for (LRESULT i = 0; i < n; ++i) {
        const auto index = static_cast<WORD>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        const ReportFieldEntry element = ElementAt(c->available, index);
        WriteElements(c->chosen, &element, static_cast<WORD>(i), 1);
    }
    return true;
}

// Deletes the block before giving up the reference, since DeleteBlock works through it. A null
// pointer is passed over.
void DeleteAndRelease(BlockRef** block) {
    if (!*block) return;
    DeleteBlock(*block);
    ReleaseBlock(block, nullptr, 0);
}

}  // namespace

void RegisterShapeReportServices(const ShapeReportServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(ShapeReportServices, g_services);

INT_PTR ShapeReportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ShapeReportContext* c = ContextOf(dialog, message, lParam);
    if (!c || !c->record) return 0;
    if (message == WM_INITDIALOG) {
        InitShapeReport(dialog, c);
        return TRUE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kFileEdit:
        if (code == EN_CHANGE || code == EN_SETFOCUS) CheckRadioButton(dialog, kClipboardRadio, kFileRadio, kFileRadio);
        return TRUE;
    case kFileRadio:
        if (code != BN_CLICKED) return 0;
        CheckRadioButton(dialog, kClipboardRadio, kFileRadio, kFileRadio);
        SetFocus(GetDlgItem(dialog, kFileEdit));
        SendDlgItemMessageA(dialog, kFileEdit, EM_SETSEL, 0, -1);
        return TRUE;
    case kClipboardRadio:
        if (code == BN_CLICKED) CheckRadioButton(dialog, kClipboardRadio, kFileRadio, kClipboardRadio);
        return TRUE;
    case kHeadingsBox:
    case kTotalsBox:
    case kVisibleBox:
        if (code == BN_CLICKED) Toggle(dialog, id);
        return TRUE;
    case kBrowseButton:
        if (code == BN_CLICKED) BrowseReportFile(dialog, c);
        return TRUE;
    case kSelectButton:
        // The field dialog gets the same context, so its answer needs no look here: it rewrites
        // the chosen block on OK and leaves it alone on Cancel.
        if (code == BN_CLICKED)
            RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kSelectFieldsLayout), dialog, SelectFieldsDialogProc,
                      reinterpret_cast<LPARAM>(c));
        return TRUE;
    case IDOK:
        if (ReadShapeReport(dialog, c)) EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

// Edits the two blocks of the context. Cases that break reach UpdateSelectStates at the end, which
// brings the buttons into line after a move or a new selection; cases that return skip it.
INT_PTR SelectFieldsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ShapeReportContext* c = ContextOf(dialog, message, lParam);
    if (!c || !c->available || !c->chosen) return 0;
    if (message == WM_INITDIALOG) {
        InitSelectFields(dialog, c);
        UpdateSelectStates(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    const Lists l = ListsOf(dialog);
    switch (id) {
    case kAvailableList:
        if (code == LBN_DBLCLK) MoveItem(dialog, l.available, l.inventory, c);
        break;
    case kInventoryList:
        if (code == LBN_DBLCLK) MoveItem(dialog, l.inventory, l.available, c);
        else if (code == LBN_SELCHANGE) ShowInventoryItem(dialog, c);
        break;
    case kAddButton:
        if (code == BN_CLICKED) MoveItem(dialog, l.available, l.inventory, c);
        break;
    case kRemoveButton:
        if (code == BN_CLICKED) MoveItem(dialog, l.inventory, l.available, c);
        break;
    case kUpButton:
    case kDownButton:
        if (code == BN_CLICKED) SwapInventoryItem(dialog, id == kUpButton ? -1 : 1, c);
        break;
    case kSortBox: {
        const LRESULT at = Selected(l.inventory);
        if (code != CBN_SELCHANGE || at < 0) break;
        const auto index = static_cast<WORD>(SendMessageA(l.inventory, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
        ReportFieldEntry element = ElementAt(c->available, index);
        element.sortOrder = static_cast<WORD>(ChosenCode(GetDlgItem(dialog, kSortBox)));
        WriteElements(c->available, &element, index, 1);
        break;
    }
    case IDOK:
        if (ReadSelectFields(dialog, c)) EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
    UpdateSelectStates(dialog);
    return TRUE;
}

// Holds both field list blocks while the dialog runs. fieldListId names the list to choose from on
// entry and the chosen list after success. The switch waits until WriteReportOptions, if there is
// one, has succeeded, so a failure or Cancel leaves the record naming its old list.
WORD RunShapeReportDialog(ActionContext*, ShapeReportContext* c) {
    if (!c || !c->record || !c->store) return ReportError(kErrNullRef, nullptr, __LINE__);
    WORD e = OpenBlockById(c->store, &c->available, c->record->fieldListId, 0);
    if (!e) e = CreateArrayBlock(c->store, &c->chosen, kReportFieldListType, kNoId, kNoIndex, 0);
    if (!e && g_services && g_services->ReadReportOptions) e = g_services->ReadReportOptions(c->store, c->record, c->chosen);
    WORD result = e ? ReportError(e, nullptr, __LINE__) : 0;
    if (!result) {
        const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kShapeReportLayout), App().frameWindow,
                                    ShapeReportDialogProc, reinterpret_cast<LPARAM>(c));
        const DialogAnswer answer = AnswerOfDialog(r);
        result = answer == DialogAnswer::Failed ? kErrDialogNotShown : answer == DialogAnswer::Cancel ? kReportCancelled : 0;
    }
    if (!result && g_services && g_services->WriteReportOptions)
        if ((e = g_services->WriteReportOptions(c->store, c->record, c->chosen)) != 0) result = ReportError(e, nullptr, __LINE__);
    if (!result) {
        c->record->fieldListId = GetBlockId(c->chosen);
        DeleteAndRelease(&c->available);
    } else {
        // The new list is dropped, while the available one is merely released below, since the
        // record still names it.
        DeleteAndRelease(&c->chosen);
    }
    if (c->available) ReleaseBlock(&c->available, nullptr, 0);
    if (c->chosen) ReleaseBlock(&c->chosen, nullptr, 0);
    return result;
}

// Decides by phase and source whether to show the dialog. A repeated command or a call without a
// record goes straight to the handler. The do phase runs the handler before and after the dialog,
// while the edit-only phase shows the dialog and runs no command.
WORD ShapeReportDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    const WORD phase = context->phase;
    auto* record = static_cast<ReportOptions*>(parameter);
    const bool show = (phase == kPhaseDo && context->source != kSourceRepeat) || phase == kPhaseEditOnly;
    if (!show || !record) return CallCommandHandler(context, kCmdShapeReport, phase == kPhaseDo ? kPhaseDo : 0, parameter);
    // Gives the handler its operand phase before the record is shown; an error ends the command
    // without a dialog.
    if (phase == kPhaseDo)
        if (WORD e = CallCommandHandler(context, kCmdShapeReport, kPhaseOperand, record)) return e;
    context->phase = phase;
    ShapeReportContext dialog;
    dialog.record = record;
    dialog.store = SelectionStore(ActionSelection(context));
    if (!dialog.store) dialog.store = ActionTargetStore(context);
    const WORD r = RunShapeReportDialog(context, &dialog);
    // A dialog that couldn't be shown is an error for the caller. Other results, Cancel included,
    // count as nothing done, as RunShapeReportDialog has already reported real errors.
    if (r == kErrDialogNotShown) return r;
    if (r != 0) {
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    return phase == kPhaseDo ? CallCommandHandler(context, kCmdShapeReport, kPhaseDo, record) : 0;
}
