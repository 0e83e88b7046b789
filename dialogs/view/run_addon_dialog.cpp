/*
 * Offers the installed add-ons in a list box and hands the chosen one back as an index, without
 * running it. RunAddonDialog passes the caller's WORD as the dialog data, and the procedure writes
 * the choice there when OK or a double click ends the dialog. The about box and the add-on's help
 * go through the registered service table while the dialog stays open.
 */
#include "dialogs/view/run_addon_dialog.h"

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "ui/list_helpers.h"

namespace {

constexpr int kAddonList = 10, kAboutButton = 3, kHelpButton = 999;

// Held by pointer, so a registered table must outlive its use. Null means no host: nothing is
// enabled and nothing runs.
const AddonDialogServices* g_services = nullptr;

bool Enabled(WORD index, WORD mode) {
    return index != kNoAddonIndex && g_services && g_services->IsAddonEnabled && g_services->IsAddonEnabled(index, mode);
}

void Run(WORD index, WORD mode) {
    if (index != kNoAddonIndex && g_services && g_services->RunAddon) g_services->RunAddon(index, mode);
}

// The selected line's add-on; kNoAddonIndex when none is selected.
WORD SelectedAddon(HWND dialog) {
    const LRESULT at = SendDlgItemMessageA(dialog, kAddonList, LB_GETCURSEL, 0, 0);
    // The line number only finds the item; its item data is the add-on index.
    if (at == LB_ERR) return kNoAddonIndex;
    return static_cast<WORD>(SendDlgItemMessageA(dialog, kAddonList, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

void ShowSelection(HWND dialog) {
    const WORD index = SelectedAddon(dialog);
    EnableWindow(GetDlgItem(dialog, IDOK), index != kNoAddonIndex);
    EnableWindow(GetDlgItem(dialog, kAboutButton), Enabled(index, kAddonModeAbout));
}

}  // namespace

void RegisterAddonDialogServices(const AddonDialogServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(AddonDialogServices, g_services);

INT_PTR RunAddonDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* index = reinterpret_cast<WORD*>(message == WM_INITDIALOG ? lParam : GetDialogData(dialog));
    if (!index) return 0;
    if (message == WM_INITDIALOG) {
        HWND list = GetDlgItem(dialog, kAddonList);
        FillAddOnList(list, true);
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the buttons are set by hand after it.
        if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) {
            SendMessageA(list, LB_SETCURSEL, 0, 0);
            SetFocus(list);
            ShowSelection(dialog);
        } else {
            EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
            EnableWindow(GetDlgItem(dialog, kAboutButton), FALSE);
            SetFocus(GetDlgItem(dialog, IDCANCEL));
        }
        // FALSE keeps the focus set above; TRUE would let the dialog manager move it.
        return FALSE;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kAddonList:
        if (code == LBN_SELCHANGE) ShowSelection(dialog);
        // A double click counts as OK; other list notifications stop here.
        if (code != LBN_DBLCLK) return TRUE;
        [[fallthrough]];
    case IDOK:
        *index = SelectedAddon(dialog);
        EndDialog(dialog, *index != kNoAddonIndex ? 1 : 0);
        return TRUE;
    case kAboutButton: Run(SelectedAddon(dialog), kAddonModeAbout); return TRUE;
    case kHelpButton: {
        const WORD selected = SelectedAddon(dialog);
        // The high bit is set while Ctrl is down.
        if ((GetKeyState(VK_CONTROL) & 0x8000) && Enabled(selected, kAddonModeHelp)) {
            Run(selected, kAddonModeHelp);
            return TRUE;
        }
        return 0;  // the program's help
    }
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return 0;
    }
}

INT_PTR RunAddonDialog(WORD* index) {
    // A null index returns 0, like a cancel. Otherwise the index is reset first, so a cancel
    // leaves kNoAddonIndex and not the caller's old value.
    if (!index) return 0;
    *index = kNoAddonIndex;
    return RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kRunAddonLayout), App().frameWindow, RunAddonDialogProc,
                     reinterpret_cast<LPARAM>(index));
}
