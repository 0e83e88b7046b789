/*
 * Runs one modeless dialog through a single shared state: showing it disables the frame, and
 * closing it enables the frame again. The long work calls the pump between its steps; a command in
 * the dialog only sets the cancelled mark, which the pump returns. The work itself then has to
 * stop and close the dialog.
 */
#include "shell/commands/abort_dialog.h"

#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"

namespace {

constexpr SHORT kLine = 3300;  // trace lines of this file: kLine + n

struct AbortState {
    HWND dialog = 0;
    bool cancelled = false;
    bool quiet = false;
};
AbortState g_abort;

INT_PTR AbortDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetFocus(dialog);
        return FALSE;  // the focus is placed
    }
    if (message == WM_COMMAND) {
        g_abort.cancelled = true;
        return TRUE;
    }
    return FALSE;
}

}  // namespace

ErrorCode ShowAbortDialog(const char* caption, const char* message, const char* status) {
    // A second call while the dialog is open succeeds and leaves the first texts in place.
    if (g_abort.dialog || g_abort.quiet) return 0;
    g_abort.cancelled = false;
    const HWND frame = App().frameWindow;
    HWND dialog = CreateDialogParamA(0, kAbortDialogTemplate, frame, AbortDialogProc, 0);
    // The frame is still enabled at this point, so a failure leaves the program usable.
    if (!dialog) return ReportError(kErrAbortDialog, nullptr, kLine + 1);
    RECT f{}, d{};
    if (frame && GetWindowRect(frame, &f) && GetWindowRect(dialog, &d)) {
        // With a frame from 100 to 900 and a dialog 300 wide, the left edge is 100 + (800 - 300) /
        // 2 = 350.
        const int width = d.right - d.left, height = d.bottom - d.top;
        MoveWindow(dialog, f.left + (f.right - f.left - width) / 2, f.top + (f.bottom - f.top - height) / 2, width,
                   height, FALSE);
    }
    if (caption) SetWindowTextA(dialog, caption);
    SetDlgItemTextA(dialog, kAbortDialogMessage, message ? message : "");
    SetDlgItemTextA(dialog, kAbortDialogStatus, status ? status : "");
    ShowWindow(dialog, SW_SHOW);
    if (frame) EnableWindow(frame, FALSE);
    g_abort.dialog = dialog;
    return 0;
}

void SetAbortDialogText(const char* text) {
    if (g_abort.dialog) SetDlgItemTextA(g_abort.dialog, kAbortDialogMessage, text ? text : "");
}

void SetAbortDialogStatus(const char* text) {
    if (g_abort.dialog) SetDlgItemTextA(g_abort.dialog, kAbortDialogStatus, text ? text : "");
}

void CloseAbortDialog() {
    if (!g_abort.dialog) return;
    // The frame is enabled before the dialog goes: a disabled owner cannot be activated, and
    // another program's window could come to the front instead.
    if (App().frameWindow) EnableWindow(App().frameWindow, TRUE);
    DestroyWindow(g_abort.dialog);
    g_abort.dialog = 0;
    g_abort.cancelled = false;
}

bool PumpAbortDialogMessages() {
    MSG msg;
    // The dialog is tested on each turn because a dispatched message may close it.
    while (g_abort.dialog && !g_abort.cancelled && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit message is posted again for the main loop. Without the break, this loop
            // would fetch it again and again.
            PostQuitMessage(static_cast<int>(msg.wParam));  // the loop's, not ours
            break;
        }
        // Keyboard handling such as Tab and Esc happens in this call; a message it has processed
        // must not be dispatched a second time.
        if (IsDialogMessageA(g_abort.dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return g_abort.cancelled;
}

// Returning the old value lets a caller restore it afterwards. A dialog that is already open stays
// open.
bool SetQuietPrinting(bool quiet) {
    const bool previous = g_abort.quiet;
    g_abort.quiet = quiet;
    return previous;
}

HWND AbortDialogWindow() { return g_abort.dialog; }
