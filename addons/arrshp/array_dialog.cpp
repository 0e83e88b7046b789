// Dialog 112, "Array Shapes": the layout, the spacings and the reference
// option, checked item by item when OK is pressed.
#include "addons/addonsupport/addon_support.h"
#include "addons/arrshp/array_shapes.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/input/beep.h"
#include "platform/user/system/win_help.h"
#include "platform/user/windows/window.h"

namespace {

// Reads at most 129 characters plus the terminator, and a longer entry is cut. A missing item
// leaves the zeroed buffer alone, so the result is empty text.
std::string ItemText(HWND dialog, int id) {
    char buffer[130] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// The final lookup of the rows item is what tells the caller whether the dialog has its items;
// WM_INITDIALOG closes with 3 when it fails.
bool FillItems(HWND dialog, const ArraySettings& s) {
    SetDlgItemInt(dialog, kArrayColumns, static_cast<UINT>(s.columns), FALSE);
    SetDlgItemInt(dialog, kArrayRows, static_cast<UINT>(s.rows), FALSE);
    SetDlgItemTextA(dialog, kArrayHorizontal, s.horizontalText.c_str());
    SetDlgItemTextA(dialog, kArrayVertical, s.verticalText.c_str());
    // The spacing mode is stored as the radio button's own item id, so it can be passed straight
    // in as the button to check. The two ids must stay adjacent, as they are the ends of the
    // group's range.
    CheckRadioButton(dialog, kArrayCentres, kArrayEdges, s.spacingMode);
    CheckDlgButton(dialog, kArrayReference, s.reference ? BST_CHECKED : 0);
    EnableWindow(GetDlgItem(dialog, kArrayReference), s.referenceEnabled);
    return GetDlgItem(dialog, kArrayRows) != 0;
}

// The message of a failed check, over the dialog; the offending item's text
// selected and focused.
void RefuseItem(HWND dialog, const ArraySettings& s, WORD text, int item) {
    MessageBeep(MB_ICONEXCLAMATION);
    HostMessageBox(s.sessionId, AddonModule(), MAKEINTRESOURCEA(kStrArrayCaption), MB_ICONEXCLAMATION, 0,
                   MAKEINTRESOURCEA(text));
    // The range 0 to -1 selects the whole text, so typing replaces the refused value.
    SendDlgItemMessageA(dialog, item, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, item));
}

// The spacing texts go into the settings first because ValidateArraySettings reads them from
// there, while rows and columns are handed over as text. A refusal keeps the dialog open with the
// typed texts already stored.
void Accept(HWND dialog, ArraySettings* s) {
    s->horizontalText = ItemText(dialog, kArrayHorizontal);
    s->verticalText = ItemText(dialog, kArrayVertical);
    int item = 0;
    const WORD refused = ValidateArraySettings(s, ItemText(dialog, kArrayRows), ItemText(dialog, kArrayColumns), &item);
    if (refused) {
        RefuseItem(dialog, *s, refused, item);
        return;
    }
    CloseSessionDialog(dialog, 1);
}

}  // namespace

// Returned by reference so that RunArrayShapes can set the pointer before the dialog opens and
// clear it afterwards.
ArraySettings*& DialogArraySettings() {
    static ArraySettings* settings = nullptr;
    return settings;
}

INT_PTR ArrayShapesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ArraySettings* s = DialogArraySettings();
    switch (message) {
        case WM_INITDIALOG:
            // The session setup must succeed before the items are filled; the tests stop at the
            // first failure, so null settings are never dereferenced.
            if (!s || InitSessionDialog(dialog, reinterpret_cast<const SessionDialogParameter*>(lParam), true) != 0 ||
                !FillItems(dialog, *s))
                CloseSessionDialog(dialog, 3);
            return TRUE;
        case WM_COMMAND: {
            if (!s) return FALSE;
            const int id = LOWORD(wParam);
            switch (id) {
                case kArrayCentres:
                case kArrayEdges:
                    // The buttons and the check box update the settings at each click, which is
                    // why Accept reads only the four texts.
                    s->spacingMode = id;
                    return TRUE;
                case kArrayReference:
                    s->reference = IsDlgButtonChecked(dialog, kArrayReference) == BST_CHECKED;
                    return TRUE;
                case kArrayOk:
                case IDOK:
                    Accept(dialog, s);
                    return TRUE;
                case kArrayCancel:
                case IDCANCEL:
                    CloseSessionDialog(dialog, 2);
                    return TRUE;
                case kArrayHelp:
                    WinHelpA(dialog, AddonFolderFile(AddonModule(), "ARRAY.HLP").c_str(), HELP_CONTEXT,
                             kArrayHelpContext);
                    return TRUE;
                default:
                    return FALSE;
            }
        }
        case WM_DESTROY:
            // Runs on destruction, whichever of the codes 1, 2 or 3 closed the dialog.
            ReleaseSessionWindow(dialog);
            return FALSE;
        default:
            return FALSE;
    }
}
