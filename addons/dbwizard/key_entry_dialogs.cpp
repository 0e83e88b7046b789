// "GETUNIQUEKEY" and "GETUNIQUEKEYS": the key values of the record a new
// shape on a monitored page stands for. A key the table has is refused; the
// accepted values go into the shape's key cells and key mirrors.
#include "addons/dbwizard/error_report.h"
#include "addons/dbwizard/shape_commands.h"
#include "addons/dbwizard/wizard_page_kit.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/window.h"

namespace {

constexpr int kPrimaryEdit = 1106, kSecondaryEdit = 1108, kPrimaryValues = 1011, kSecondaryValues = 1012;
constexpr UINT kStrKeyExists = 2143, kStrKeysExist = 2144, kStrCannotSetPrimary = 2145, kStrCannotSetSecondary = 2146;
constexpr int kLongestKey = 252;

// Both templates share one dialog procedure; the presence of the second edit field tells which one
// is open.
bool TwoKeys(HWND dialog) { return GetDlgItem(dialog, kSecondaryEdit) != 0; }

// The buffer holds kLongestKey characters and the terminator, matching the EM_LIMITTEXT set when
// the dialog opens.
std::string EditText(HWND dialog, int id) {
    char text[kLongestKey + 1] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The key's cell and its mirror.
bool WriteKey(DatabaseSession* s, int cell, int mirror, const std::string& value) {
    // The cell goes first; when it refuses the value, the mirror is not touched.
    return SetLinkCell(s, cell, 0, value) && SetLinkCell(s, mirror, 0, value);
}

// A refusal, shown at once with the monitor's caption; the dialog stays.
void Refuse(DatabaseSession* s, HWND dialog, UINT text) {
    // Clear has to follow Show, or pending() would stay true for a refusal the user has already
    // seen.
    s->report.SetMessage(1, kStrDrawingMonitor, text);
    s->report.CheckReadme(true);
    s->report.Show(dialog);
    s->report.Clear();
}

// Closes the dialog only when the keys are new and all cells took them. The table is asked before
// any cell is written, so a duplicate key leaves the shape unchanged.
void Accept(DatabaseSession* s, HWND dialog) {
    const bool two = TwoKeys(dialog);
    const std::string primary = EditText(dialog, kPrimaryEdit);
    const std::string secondary = two ? EditText(dialog, kSecondaryEdit) : std::string();
    // An empty field is ignored without a message and the dialog stays open; with two keys both
    // must be filled.
    if (primary.empty() || (two && secondary.empty())) return;
    // Stored ahead of the checks, so the session holds the last keys entered even after a refusal.
    s->primaryValue = primary;
    if (two) s->secondaryValue = secondary;
    if (KeyRecordExists(s, primary, secondary)) return Refuse(s, dialog, two ? kStrKeysExist : kStrKeyExists);
    if (!WriteKey(s, kLinkPrimaryCell, kLinkPrimaryMirror, primary)) return Refuse(s, dialog, kStrCannotSetPrimary);
    if (two && !WriteKey(s, kLinkSecondaryCell, kLinkSecondaryMirror, secondary))
        return Refuse(s, dialog, kStrCannotSetSecondary);
    EndDialog(dialog, IDOK);
}

INT_PTR RunUniqueKeyDialog(DatabaseSession* s, HWND owner, bool twoKeys) {
    // The caller gets IDOK after accepted keys and 0 after a cancel.
    return DialogBoxParamA(s->module, twoKeys ? "GETUNIQUEKEYS" : "GETUNIQUEKEY", owner, &UniqueKeyDlgProc,
                           reinterpret_cast<LPARAM>(s));
}

// The monitor asks for the keys of a new record through this dialog.
const bool kRegistered = (SetUniqueKeyDialog(&RunUniqueKeyDialog), true);

}  // namespace

// The session arrives in lParam with WM_INITDIALOG only; later messages find it again through
// PageSession, and without one they are left unhandled.
INT_PTR UniqueKeyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DatabaseSession* s = PageSession(dialog);
    if (message == WM_INITDIALOG) {
        s = TakeDialogSession(dialog, reinterpret_cast<DatabaseSession*>(lParam), GetActiveWindow());
        if (!s) return FALSE;
        SendDlgItemMessageA(dialog, kPrimaryEdit, EM_LIMITTEXT, kLongestKey, 0);
        // Only the primary list is filled at the start. The secondary values depend on the primary
        // one, so their list waits for a selection.
        FillKeyValueList(s, kFillListBox, GetDlgItem(dialog, kPrimaryValues), s->primaryField, "", "");
        SetHorizontalExtent(dialog, kPrimaryValues, 1600);
        if (TwoKeys(dialog)) {
            SendDlgItemMessageA(dialog, kSecondaryEdit, EM_LIMITTEXT, kLongestKey, 0);
            SetHorizontalExtent(dialog, kSecondaryValues, 1600);
        }
        return TRUE;
    }
    if (!s || message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDOK) {
        Accept(s, dialog);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, 0);
    } else if (id == kPrimaryValues && code == static_cast<int>(LBN_SELCHANGE)) {
        // A selection is copied to the edit field, which is what Accept reads. Choosing a primary
        // value also refills the secondary list for it; typing a primary value does not.
        const std::string value = SelectedText(GetDlgItem(dialog, id));
        SetDlgItemTextA(dialog, kPrimaryEdit, value.c_str());
        if (TwoKeys(dialog))
            FillKeyValueList(s, kFillListBox, GetDlgItem(dialog, kSecondaryValues), s->primaryField, s->secondaryField, value);
    } else if (id == kSecondaryValues && code == static_cast<int>(LBN_SELCHANGE)) {
        SetDlgItemTextA(dialog, kSecondaryEdit, SelectedText(GetDlgItem(dialog, id)).c_str());
    } else {
        return FALSE;
    }
    return TRUE;
}
