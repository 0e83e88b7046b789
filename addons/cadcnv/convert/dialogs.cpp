// The converter's file dialog and its layer status dialog (900): three
// sorted lists of available, displayed and editable layers, arrows that
// move the selected layer (or all of a list) between them.
#include "addons/cadcnv/convert/dialogs.h"

#include <cstring>
#include <vector>

#include "addons/addonsupport/addon_support.h"
#include "addons/cadcnv/convert/converter.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/kernel/handles.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"

namespace {

// Asks the user for a drawing file and lets them sort its layers into three list boxes that stand
// for the first three layer statuses. RunLayerDialog hands the converter context to the dialog
// procedure as a 32-bit handle; the procedure fills the lists from the context's layer entries and
// turns the arrow buttons into moves between lists. Each list item carries the index of its layer
// entry, and a move writes the new status into that entry at once, so the context is the state the
// dialog shares with its caller. A list's position in this array is also the status its layers
// get.
constexpr int kLists[3] = {104, 110, 112};  // available, displayed, editable
constexpr int kUpper = 105, kUpperAll = 106, kLower = 107, kLowerAll = 108;

struct LayerDialogRecord {
    ConverterContext* context;
};

int ListOfId(int id) {
    for (int i = 0; i < 3; ++i)
        if (kLists[i] == id) return i;
    return -1;
}

// The first list with a selected item, or -1. The dialog keeps at most one list selected, so the
// answer is also the source list of the arrows.
int SelectedList(HWND dialog) {
    for (int i = 0; i < 3; ++i)
        if (SendDlgItemMessageA(dialog, kLists[i], LB_GETCURSEL, 0, 0) >= 0) return i;
    return -1;
}

void Refresh(HWND dialog, ConverterContext* c) {
    int list = SelectedList(dialog);
    // Without a selection the captions stay as they were, but the four arrows are disabled because
    // a move would have no source.
    bool one = list >= 0;
    if (one) {
        LayerMoveCaptions captions = CaptionsForSelectedList(list);
        SetDlgItemTextA(dialog, kUpper, captions.upper);
        SetDlgItemTextA(dialog, kUpperAll, captions.upperAll);
        SetDlgItemTextA(dialog, kLower, captions.lower);
        SetDlgItemTextA(dialog, kLowerAll, captions.lowerAll);
    }
    for (int id : {kUpper, kUpperAll, kLower, kLowerAll}) EnableWindow(GetDlgItem(dialog, id), one);
    // OK needs at least one displayed or editable layer; with all of them still available there
    // would be nothing to convert.
    bool any = AnyLayerWithStatus(c, 1) || AnyLayerWithStatus(c, 2);
    EnableWindow(GetDlgItem(dialog, IDOK), any);
}

// The list box returns the position at which it put the string, which in a sorted list need not be
// the end, so the item data is attached at that position. A negative answer is the list box's
// error, such as no memory, and becomes false.
bool AddToList(HWND dialog, int list, const char* name, int index) {
    LRESULT at = SendDlgItemMessageA(dialog, kLists[list], LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at < 0) return false;
    SendDlgItemMessageA(dialog, kLists[list], LB_SETITEMDATA, static_cast<WPARAM>(at), index);
    return true;
}

// Moves the selected layer (or every layer) of list `from` to list `to`.
void Move(HWND dialog, ConverterContext* c, int from, int to, bool all) {
    HWND source = GetDlgItem(dialog, kLists[from]);
    LRESULT selected = SendMessageA(source, LB_GETCURSEL, 0, 0);
    if (!all && selected < 0) return;
    LRESULT count = SendMessageA(source, LB_GETCOUNT, 0, 0);
    LRESULT first = all ? 0 : selected, last = all ? count - 1 : selected;
    // Runs from the last item to the first, because deleting an item shifts those after it:
    // deleting 2, then 1, then 0 leaves the positions still to come valid.
    for (LRESULT i = last; i >= first; --i) {
        int index = static_cast<int>(SendMessageA(source, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (index < 0 || static_cast<size_t>(index) >= c->layers.entries.size()) continue;
        LayerEntry& e = c->layers.entries[static_cast<size_t>(index)];
        // The item is added to the target before it is deleted from the source. When the adding
        // fails, the layer stays in its old list with its old status and the rest are not moved.
        if (!AddToList(dialog, to, e.name, index)) break;
        SendMessageA(source, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
        e.status = static_cast<unsigned char>(to);
    }
    LRESULT left = SendMessageA(source, LB_GETCOUNT, 0, 0);
    SendDlgItemMessageA(dialog, kLists[to], LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    if (left > 0) {
        // The selection stays at the same position, which now holds the next layer, so repeated
        // clicks move one layer after another. With three items, moving item 1 leaves two and
        // selects 1 again; moving item 2 leaves no such position and selects 0.
        LRESULT at = all || selected >= left ? 0 : selected;
        SendMessageA(source, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    } else {
        // The source is empty now, so the selection passes to the target's first item and the
        // arrows keep a source.
        SendDlgItemMessageA(dialog, kLists[to], LB_SETCURSEL, 0, 0);
    }
}

// Result 3 ends the dialog when it cannot be set up; RunLayerDialog turns that into kCadFailed
// because it is neither IDOK nor IDCANCEL. Commands find the context again through the window's
// user data and are ignored while there is none.
INT_PTR LayerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ReleaseSessionWindow(dialog);  // the run's session closes only without windows
        return FALSE;
    }
    if (message == WM_INITDIALOG) {
        const auto* parameter = reinterpret_cast<const SessionDialogParameter*>(lParam);
        InitSessionDialog(dialog, parameter, true);
        auto* c = parameter ? reinterpret_cast<ConverterContext*>(Handle32ToAddress(parameter->userData)) : nullptr;
        if (!c) {
            CloseSessionDialog(dialog, 3);
            return TRUE;
        }
        for (size_t i = 0; i < c->layers.entries.size(); ++i) {
            const LayerEntry& e = c->layers.entries[i];
            if (!e.name[0]) continue;
            // A status above 2, such as 3 for exported, has no list of its own and is shown as
            // available. The entry index goes along as item data, since skipped nameless entries
            // and sorting make list positions differ from it.
            if (!AddToList(dialog, e.status > 2 ? 0 : e.status, e.name, static_cast<int>(i))) {
                CloseSessionDialog(dialog, 3);
                return TRUE;
            }
        }
        // The first list that isn't empty gets the initial selection, so the arrows work from the
        // start.
        for (int list = 0; list < 3; ++list)
            if (SendDlgItemMessageA(dialog, kLists[list], LB_GETCOUNT, 0, 0) > 0) {
                SendDlgItemMessageA(dialog, kLists[list], LB_SETCURSEL, 0, 0);
                break;
            }
        Refresh(dialog, c);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    auto* c = reinterpret_cast<ConverterContext*>(Handle32ToAddress(GetWindowUserData(dialog)));
    if (!c) return FALSE;
    int id = LOWORD(wParam), code = HIWORD(wParam);
    int list = ListOfId(id);
    if (list >= 0) {
        // Clearing the other two lists keeps a single selection in the dialog. LB_SETCURSEL sends
        // no LBN_SELCHANGE itself, so this does not call back into the same branch.
        if (code == LBN_SELCHANGE)
            for (int other = 0; other < 3; ++other)
                if (other != list) SendDlgItemMessageA(dialog, kLists[other], LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        Refresh(dialog, c);
        return TRUE;
    }
    int from = SelectedList(dialog);
    switch (id) {
    case kUpper:
    case kUpperAll:
    case kLower:
    case kLowerAll:
        if (from >= 0) {
            bool upper = id == kUpper || id == kUpperAll;
            Move(dialog, c, from, upper ? UpperTarget(from) : LowerTarget(from), id == kUpperAll || id == kLowerAll);
        }
        Refresh(dialog, c);
        return TRUE;
    case IDOK:
        // Asked only when the page is fitted to a view and some layer is editable; any answer but
        // OK leaves the dialog open for further moves.
        if (c->options.fitPage != 0 && AnyLayerWithStatus(c, 2)) {
            std::string text = "Displayed layers only will be clipped to view extents. Editable layers cannot be clipped to view.";
            std::string caption = CadString(926);
            if (MessageBoxA(dialog, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return TRUE;
        }
        CloseSessionDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL: CloseSessionDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
    }
    (void)lParam;
}

}  // namespace

// The captions must agree with UpperTarget and LowerTarget. For the editable list the upper arrows
// lead to displayed and the lower ones back to available, so they point in opposite directions.
LayerMoveCaptions CaptionsForSelectedList(int list) {
    switch (list) {
    case 0: return {"----->", "ALL-->", "----->", "ALL-->"};
    case 2: return {"----->", "ALL-->", "<-----", "<--ALL"};
    default: return {"<-----", "<--ALL", "----->", "ALL-->"};
    }
}

// Upper arrows: displayed back to available, available or editable to displayed.
int UpperTarget(int list) { return list == 1 ? 0 : 1; }
// Lower arrows: editable back to available, available or displayed to editable.
int LowerTarget(int list) { return list == 2 ? 0 : 2; }

int ChooseDrawingFile(ConverterContext* c, const char* title, bool several, char* buffer, int size) {
    (void)several;  // one file at a time: the dialog takes no list
    if (!buffer || size < 4) return kCadNoMemory;
    std::string filter = CadString(913);
    // The string table holds the filter with "#" between its parts, where the file dialog wants
    // zero characters. The extra zero pushed after the loop, with the string's own terminator,
    // makes the double zero that ends the list.
    for (char& ch : filter)
        if (ch == '#') ch = 0;
    filter.push_back(0);
    // The file dialog takes the buffer's content as the initial file name, so it must begin with a
    // zero.
    std::memset(buffer, 0, static_cast<size_t>(size));
    OPENFILENAMEA record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = HostFrameWindow(static_cast<WORD>(c->session));
    record.lpstrFilter = filter.c_str();
    record.nFilterIndex = 1;
    record.lpstrFile = buffer;
    // The two bytes held back stay zero from the memset, so the path is followed by zeros even at
    // full length; this is why sizes below 4 are refused.
    record.nMaxFile = static_cast<DWORD>(size - 2);
    record.lpstrTitle = title;
    record.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    return GetOpenFileNameA(&record) ? kCadOk : kCadCancel;
}

int RunLayerDialog(ConverterContext* c) {
    // The handle must live until the modal dialog has returned, because the procedure resolves it
    // again at each command; it is released right afterwards.
    DWORD data = AddressToHandle32(c);
    INT_PTR r = RunResourceDialog(static_cast<WORD>(c->session), AddonModule(), 900,
                                  HostFrameWindow(static_cast<WORD>(c->session)), LayerDlgProc, data);
    ReleaseHandle32(data);
    if (r == IDOK) return kCadOk;
    if (r == IDCANCEL) return kCadCancel;
    return kCadFailed;
}
