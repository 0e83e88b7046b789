/*
 * Two dialogs run over the frame window through RunDialog, each with a small record on the
 * caller's stack that reaches its procedure as the creation parameter. The save question fills in
 * its texts and ends with the id of the button pressed. The debug dialog wraps a procedure given
 * by the caller and adds the grouping of the option buttons. Both records last just as long as the
 * modal run.
 */
#include "dialogs/engine/program_layouts.h"

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/kernel/resources.h"
#include "shell/application_state.h"

namespace {

struct SaveOptionsRun {
    const char* text;
    const char* olderButton;
};

INT_PTR SaveOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* run = reinterpret_cast<const SaveOptionsRun*>(lParam);
        SetDlgItemTextA(dialog, 1, run->text ? run->text : "");
        if (run->olderButton) SetDlgItemTextA(dialog, kSaveOlderButton, run->olderButton);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        if (id == kSaveCurrentButton || id == kSaveOlderButton || id == kSaveCancelButton) {
            EndDialog(dialog, id);
            return TRUE;
        }
    }
    return FALSE;
}

// The debug dialog's procedure gets its state as its data.
struct DebugRun {
    LRESULT (*procedure)(HWND, UINT, WPARAM, LPARAM);
    void* state;
};

constexpr int kFirstOption = 22, kLastOption = 26;

INT_PTR DebugProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* run = reinterpret_cast<DebugRun*>(GetDialogData(dialog));
    // The record is taken from lParam at creation; later messages find it as the dialog's data.
    // Messages with neither are left unhandled.
    if (message == WM_INITDIALOG) run = reinterpret_cast<DebugRun*>(lParam);
    if (!run) return FALSE;
    // The caller's procedure gets its own state as lParam, not the wrapping record.
    if (message == WM_INITDIALOG) return run->procedure(dialog, message, wParam, reinterpret_cast<LPARAM>(run->state));
    // The markup's option buttons check as one group, as the sheet set's choice.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // A click on 24 checks 24 and clears 22 and 26 before the caller's procedure sees the
        // command.
        const int id = LOWORD(wParam);
        if (id == kFirstOption || id == kFirstOption + 2 || id == kLastOption)
            CheckRadioButton(dialog, kFirstOption, kLastOption, id);
    }
    return run->procedure(dialog, message, wParam, lParam);
}

}  // namespace

int RunSaveOptionsDialog(const char* text, const char* olderButton) {
    SaveOptionsRun run{text, olderButton};
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kSaveOptionsLayout), App().frameWindow,
                                SaveOptionsProc, reinterpret_cast<LPARAM>(&run));
    // Any other result, such as 0 for a cancel or -1 for a failure, becomes 12.
    return r == kSaveCurrentButton || r == kSaveOlderButton ? static_cast<int>(r) : kSaveCancelButton;
}

int RunSheetDebugDialog(const char* markup, LRESULT (*procedure)(HWND, UINT, WPARAM, LPARAM), void* state) {
    if (!procedure) return -1;
    DebugRun run{procedure, state};
    return static_cast<int>(RunDialog(rsvd_appcb.ResourceModule, markup, App().frameWindow, DebugProc,
                                      reinterpret_cast<LPARAM>(&run)));
}

// Usable while RunSheetDebugDialog is running, since the record lives on its stack.
void* SheetDebugDialogState(HWND dialog) {
    auto* run = reinterpret_cast<DebugRun*>(GetDialogData(dialog));
    return run ? run->state : nullptr;
}
