// The export's dialogs: the layer status dialog (908), two sorted lists of
// available and exported layers with arrows between them, and the export
// options (910): release, colour mapping, linetype and text schemes.
#include <cstring>

#include "addons/addonsupport/addon_support.h"
#include "addons/cadcnv/export/export.h"
#include "platform/kernel/handles.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"

namespace {

// Control numbers of the layer dialog's resource; the next line holds those of the options dialog.
// 101, 106 and 108 occur in both sets with different meanings, so a constant must be used with its
// own dialog.
constexpr int kAvailable = 104, kExported = 108, kArrow = 105, kArrowAll = 106, kOptions = 109, kAbout = 101;
constexpr int kVersion = 101, kColors = 103, kLinetypes = 106, kTexts = 108;
// The layer status that counts as chosen. ExportLayerOf and the silent branch of WriteExportFile
// test and set the same value as a plain 3, so a change here has to be made there too.
constexpr unsigned char kStatusExported = 3;

// What the layer dialog works on while it runs. Moving a layer writes its status straight into the
// context, whereas the options wait here until the dialog ends with OK; Cancel therefore drops
// changed options but not changed statuses.
struct ExportLayerDialogRecord {
    ExportContext* context;
    ExportOptions options;  // the options dialog works on this copy
};

// Gives the selected row of a list box, or a negative value (LB_ERR) when no row is selected,
// which is what the callers test for.
int ListOf(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0)); }

// Brings arrows and buttons in line with the lists, so it has to run after each move or change of
// selection. A selection in the exported list turns both arrows to the left; otherwise they point
// right, also when nothing is selected, which matches the default direction in the arrow command.
void Refresh(HWND dialog, ExportContext* c) {
    const bool available = ListOf(dialog, kAvailable) >= 0, exported = ListOf(dialog, kExported) >= 0;
    SetDlgItemTextA(dialog, kArrow, exported ? "<-----" : "----->");
    SetDlgItemTextA(dialog, kArrowAll, exported ? "<--ALL" : "ALL-->");
    const bool anyAvailable = SendDlgItemMessageA(dialog, kAvailable, LB_GETCOUNT, 0, 0) > 0;
    const bool anyExported = SendDlgItemMessageA(dialog, kExported, LB_GETCOUNT, 0, 0) > 0;
    const bool any = anyAvailable || anyExported;
    for (int id : {kArrow, kArrowAll, kAvailable, kExported}) EnableWindow(GetDlgItem(dialog, id), any);
    (void)available;
    // OK is offered once at least one layer is marked for export. The test reads the statuses in
    // the context and not the list boxes, so Move must set the status before this runs.
    bool out = false;
    for (const LayerEntry& e : c->layers.entries) out = out || e.status == kStatusExported;
    EnableWindow(GetDlgItem(dialog, IDOK), out);
}

// Adds a layer name and ties the row to its position in the layer list through the item data. A
// sorted list box chooses the row itself, so the row number says nothing about the layer. False
// means that the list box refused the string.
bool Add(HWND dialog, int list, const char* name, int index) {
    LRESULT at = SendDlgItemMessageA(dialog, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at < 0) return false;
    SendDlgItemMessageA(dialog, list, LB_SETITEMDATA, static_cast<WPARAM>(at), index);
    return true;
}

// Moves the selected layer (or all) of one list to the other.
void Move(HWND dialog, ExportContext* c, int from, bool all) {
    const int to = from == kAvailable ? kExported : kAvailable;
    HWND source = GetDlgItem(dialog, from);
    const LRESULT selected = SendMessageA(source, LB_GETCURSEL, 0, 0);
    // Moving a single layer needs a selection; moving all does not, and with an empty list the
    // range below runs from 0 to -1 and the loop does nothing.
    if (!all && selected < 0) return;
    const LRESULT count = SendMessageA(source, LB_GETCOUNT, 0, 0);
    const LRESULT first = all ? 0 : selected, last = all ? count - 1 : selected;
    // Runs from the last row to the first, because deleting a row shifts those after it. With
    // three rows, deleting row 2 leaves rows 0 and 1 where they were; going upwards would skip
    // every second layer.
    for (LRESULT i = last; i >= first; --i) {
        const int index = static_cast<int>(SendMessageA(source, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (index < 0 || static_cast<size_t>(index) >= c->layers.entries.size()) continue;
        LayerEntry& e = c->layers.entries[static_cast<size_t>(index)];
        // The layer is added to the other list before it is deleted from this one, so a refused
        // string ends the move with that layer still in its old list and its status unchanged.
        if (!Add(dialog, to, e.name, index)) break;
        SendMessageA(source, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
        e.status = to == kExported ? kStatusExported : 0;
    }
    const LRESULT left = SendMessageA(source, LB_GETCOUNT, 0, 0);
    SendDlgItemMessageA(dialog, to, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // Keeps a selection in one list so that the arrow can be pressed repeatedly. The next layer
    // slides into the freed row: of five rows with row 2 moved, row 2 stays selected. If the last
    // row was moved, or all were asked for, row 0 is taken. A source left empty hands the
    // selection to the first row of the other list.
    if (left > 0) SendMessageA(source, LB_SETCURSEL, static_cast<WPARAM>(all || selected >= left ? 0 : selected), 0);
    else SendDlgItemMessageA(dialog, to, LB_SETCURSEL, 0, 0);
}

// Fills a combo box from two parallel arrays, which must both hold at least count elements. The
// value travels as item data, so the order in which the box shows its rows does not matter. If
// current equals none of the values, no row becomes selected.
void FillCombo(HWND dialog, int id, const char* const* texts, const int* values, int count, int current) {
    for (int i = 0; i < count; ++i) {
        LRESULT at = SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
        SendDlgItemMessageA(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(at), values[i]);
        if (values[i] == current) SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

// Edits the ExportOptions whose 32-bit handle comes in the dialog parameter. Each choice is stored
// at once, so the caller passes a copy and keeps it only when the answer is IDOK.
INT_PTR ExportOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ReleaseSessionWindow(dialog);  // the run's session closes only without windows
        return FALSE;
    }
    if (message == WM_INITDIALOG) {
        const auto* parameter = reinterpret_cast<const SessionDialogParameter*>(lParam);
        InitSessionDialog(dialog, parameter, true);
        auto* o = parameter ? static_cast<ExportOptions*>(Handle32ToAddress(parameter->userData)) : nullptr;
        if (!o) {
            CloseSessionDialog(dialog, 3);
            return TRUE;
        }
        static const char* const kVersions[] = {"AutoCAD Release 12", "AutoCAD Release 11", "AutoCAD Release 10",
                                                "AutoCAD Release 9",  "AutoCAD Release 8",  "AutoCAD Release 7"};
        // Stands in step with the names above: row 0 gives release 12, row 5 gives release 7. A
        // new entry needs a line in both arrays and a higher count in the FillCombo call.
        static const int kReleases[] = {12, 11, 10, 9, 8, 7};
        static const char* const kColorNames[] = {"No color (Black and White)", "Use 8 Fixed AutoCAD colors",
                                                  "Use AutoCAD 16 Color Mode", "Use AutoCAD 256 Color Mode"};
        static const int kColorValues[] = {1, 8, 16, 255};
        static const char* const kLineNames[] = {"No Linetypes (solid lines)", "Use Standard AutoCAD Linetype",
                                                 "Use Plexa Line Style Names"};
        static const char* const kTextNames[] = {"No Text Styles (standard text)", "Use Plexa Text Style Names"};
        static const int kPositions[] = {0, 1, 2};
        FillCombo(dialog, kVersion, kVersions, kReleases, 6, o->release);
        FillCombo(dialog, kColors, kColorNames, kColorValues, 4, o->colors);
        FillCombo(dialog, kLinetypes, kLineNames, kPositions, 3, o->linetypes);
        FillCombo(dialog, kTexts, kTextNames, kPositions, 2, o->text);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    auto* o = static_cast<ExportOptions*>(Handle32ToAddress(GetWindowUserData(dialog)));
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Sent when the user settles on a row, and handled for whichever combo box sent it. Button
    // clicks carry the code 0 and so fall through to the tests for OK and Cancel.
    if (code == CBN_SELENDOK && o) {
        const LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
        if (at < 0) return TRUE;
        const int value = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
        if (id == kVersion) o->release = value;
        else if (id == kColors) o->colors = value;
        else if (id == kLinetypes) o->linetypes = value;
        else if (id == kTexts) o->text = value;
        return TRUE;
    }
    if (id == IDOK) CloseSessionDialog(dialog, o ? IDOK : 3);
    else if (id == IDCANCEL) CloseSessionDialog(dialog, IDCANCEL);
    else return FALSE;
    (void)lParam;
    return TRUE;
}

// Runs the two lists. At most one of them has a selection at a time, and that one decides which
// way the arrows move layers.
INT_PTR ExportLayerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ReleaseSessionWindow(dialog);  // the run's session closes only without windows
        return FALSE;
    }
    if (message == WM_INITDIALOG) {
        const auto* parameter = reinterpret_cast<const SessionDialogParameter*>(lParam);
        InitSessionDialog(dialog, parameter, true);
        auto* r = parameter ? static_cast<ExportLayerDialogRecord*>(Handle32ToAddress(parameter->userData)) : nullptr;
        if (!r || !r->context) {
            // The answer 3 is neither IDOK nor IDCANCEL, so RunExportLayerDialog turns it into
            // kCadFailed.
            CloseSessionDialog(dialog, 3);
            return TRUE;
        }
        ExportContext* c = r->context;
        for (size_t i = 0; i < c->layers.entries.size(); ++i) {
            const LayerEntry& e = c->layers.entries[i];
            // A layer without a name would be an invisible row, so it is left out of both lists
            // and keeps the status it has.
            if (!e.name[0]) continue;
            if (!Add(dialog, e.status == kStatusExported ? kExported : kAvailable, e.name, static_cast<int>(i))) {
                CloseSessionDialog(dialog, 3);
                return TRUE;
            }
        }
        // Selects the first row of the first list that is not empty, and stops there so that the
        // two lists never start with a selection each.
        for (int list : {kAvailable, kExported})
            if (SendDlgItemMessageA(dialog, list, LB_GETCOUNT, 0, 0) > 0) {
                SendDlgItemMessageA(dialog, list, LB_SETCURSEL, 0, 0);
                break;
            }
        Refresh(dialog, c);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    auto* r = static_cast<ExportLayerDialogRecord*>(Handle32ToAddress(GetWindowUserData(dialog)));
    if (!r) return FALSE;
    ExportContext* c = r->context;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kAvailable || id == kExported) {
        // Clears the selection of the other list. Setting it by message sends no LBN_SELCHANGE
        // back, so the two lists do not keep triggering each other.
        if (code == LBN_SELCHANGE)
            SendDlgItemMessageA(dialog, id == kAvailable ? kExported : kAvailable, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        if (code == LBN_DBLCLK) Move(dialog, c, id, false);
        Refresh(dialog, c);
        return TRUE;
    }
    switch (id) {
    case kArrow:
    case kArrowAll: {
        // Both selections are read before anything moves, since Move changes them.
        const bool exportedSelected = ListOf(dialog, kExported) >= 0;
        const bool availableSelected = ListOf(dialog, kAvailable) >= 0;
        // With nothing selected every available layer goes out.
        if (!exportedSelected && !availableSelected) Move(dialog, c, kAvailable, true);
        else Move(dialog, c, exportedSelected ? kExported : kAvailable, id == kArrowAll);
        Refresh(dialog, c);
        return TRUE;
    }
    case kOptions: {
        // The options dialog edits this second copy. Its Cancel leaves the record as it was, and
        // its OK still has to be followed by OK in the layer dialog before the context sees the
        // change.
        ExportOptions copy = r->options;
        DWORD data = AddressToHandle32(&copy);
        INT_PTR answer = RunResourceDialog(static_cast<WORD>(c->session), AddonModule(), 910, dialog, ExportOptionsDlgProc, data);
        ReleaseHandle32(data);
        if (answer == IDOK) r->options = copy;
        return TRUE;
    }
    case kAbout: ShowAddonAbout(static_cast<WORD>(c->session), static_cast<WORD>(c->addon), AddonModule()); return TRUE;
    case IDOK: CloseSessionDialog(dialog, IDOK); return TRUE;
    case IDCANCEL: CloseSessionDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
    }
    (void)lParam;
}

}  // namespace

// Shows the layer dialog and returns kCadOk, kCadCancel or kCadFailed. The record sits on this
// stack frame and is reached through a 32-bit handle, which is released once the dialog has ended.
int RunExportLayerDialog(ExportContext* c) {
    ExportLayerDialogRecord record{c, c->options};
    DWORD data = AddressToHandle32(&record);
    INT_PTR r = RunResourceDialog(static_cast<WORD>(c->session), AddonModule(), 908,
                                  HostFrameWindow(static_cast<WORD>(c->session)), ExportLayerDlgProc, data);
    ReleaseHandle32(data);
    if (r == IDOK) {
        c->options = record.options;
        return kCadOk;
    }
    return r == IDCANCEL ? kCadCancel : kCadFailed;
}
