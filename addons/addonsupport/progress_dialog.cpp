// The progress dialog of a long add-on run, in its two forms: with a bar
// (lines 1006 and 1005, bar 1007) and text only (lines 100 and 101). A user's
// Cancel marks it cancelled and shows the wait cursor until it closes.
#include <map>

#include "addons/addonsupport/addon_support.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"

namespace {
// Kept in a map under the key that the dialog carries as its user data. fraction runs from 0 to 1
// and is read when the bar is drawn.
struct ProgressRecord {
    HCURSOR cursorAtCancel = 0;  // non-zero once cancelled
    double fraction = 0;
};

// The records by the 32-bit user data of their dialogs.
std::map<DWORD, ProgressRecord>& Records() {
    static std::map<DWORD, ProgressRecord> r;
    return r;
}
DWORD g_nextRecord = 0;

// Null when the dialog's record is gone or was never made; Update takes that as cancelled, and
// Cancel closes the dialog.
ProgressRecord* RecordOf(HWND dialog) {
    auto it = Records().find(GetWindowUserData(dialog));
    return it == Records().end() ? nullptr : &it->second;
}

HWND Open(WORD sessionId, HMODULE module, WORD dialogId, HWND owner, LPCSTR first, LPCSTR second, DLGPROC procedure,
          int firstId, int secondId) {
    DWORD key = ++g_nextRecord;
    // Entered before the dialog exists, so its messages can find the record as soon as the window
    // has its user data. A failed creation takes it out again.
    Records()[key] = ProgressRecord{};
    HWND dialog = CreateResourceDialog(sessionId, module, dialogId, owner, procedure, key);
    if (!dialog) {
        Records().erase(key);
        return 0;
    }
    if (first) SetDlgItemTextA(dialog, firstId, first);
    if (second) SetDlgItemTextA(dialog, secondId, second);
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    // Disabled last, so a dialog that could not be made leaves the host's frame usable.
    // CloseProgressDialog enables it again, so a dialog opened here must be closed there.
    if (HWND frame = HostFrameWindow(sessionId)) EnableWindow(frame, FALSE);
    return dialog;
}

// Leaves a dialog that has a record on the screen: the working code learns of the cancel from its
// next Update, which returns 1. A repeated Cancel keeps the cursor saved first.
void Cancel(HWND dialog) {
    if (ProgressRecord* r = RecordOf(dialog)) {
        if (!r->cursorAtCancel) {
            HCURSOR previous = SetCursor(LoadCursorA(0, IDC_WAIT));
            // The handle doubles as the cancelled flag, so an arrow stands in when there was no
            // cursor before.
            r->cursorAtCancel = previous ? previous : LoadCursorA(0, IDC_ARROW);
        }
    } else {
        CloseSessionDialog(dialog, 2);
    }
}

// The messages of the thread (or of the dialog alone) while work goes on.
void Pump(HWND dialog, bool onlyDialog) {
    MSG msg;
    while (PeekMessageA(&msg, onlyDialog ? dialog : 0, 0, 0, PM_REMOVE)) {
        // A message handled earlier may have destroyed the dialog, so the window is tested each
        // time.
        if (IsWindow(dialog) && IsDialogMessageA(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

INT_PTR CommonMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
        case WM_INITDIALOG:
            InitSessionDialog(dialog, reinterpret_cast<const SessionDialogParameter*>(lParam), true);
            SetFocus(dialog);
            return TRUE;
        case WM_COMMAND:
            // 2 is IDCANCEL, which IsDialogMessageA also sends for the Esc key.
            if (LOWORD(wParam) == 2) {
                Cancel(dialog);
                return TRUE;
            }
            break;
        case WM_DESTROY:
            RemoveSessionWindow(dialog);
            return FALSE;
        default:
            break;
    }
    *handled = false;
    return FALSE;
}

int Update(HWND dialog, LPCSTR first, LPCSTR second, int firstId, int secondId, bool onlyDialog) {
    ProgressRecord* r = RecordOf(dialog);
    if (!r || r->cursorAtCancel) return 1;
    Pump(dialog, onlyDialog);
    // Looked up again, because a message run by Pump may have cancelled the dialog or removed its
    // record; new texts are not set after that.
    r = RecordOf(dialog);
    if (!r || r->cursorAtCancel) return 1;
    if (first) SetDlgItemTextA(dialog, firstId, first);
    if (second) SetDlgItemTextA(dialog, secondId, second);
    return 0;
}
}  // namespace

HWND OpenProgressDialog(WORD sessionId, HMODULE module, WORD dialogId, HWND owner, LPCSTR first, LPCSTR second) {
    return Open(sessionId, module, dialogId, owner, first, second, &SessionProgressDlgProc, kProgressFirstLine,
                kProgressSecondLine);
}

HWND OpenTextProgressDialog(WORD sessionId, HMODULE module, WORD dialogId, HWND owner, LPCSTR first, LPCSTR second) {
    return Open(sessionId, module, dialogId, owner, first, second, &TextProgressDlgProc, kTextProgressFirstLine,
                kTextProgressSecondLine);
}

int UpdateProgress(HWND window, LPCSTR first, LPCSTR second, double fraction) {
    if (Update(window, first, second, kProgressFirstLine, kProgressSecondLine, false)) return 1;
    if (fraction >= 0) {
        // Update has just returned 0, so it found the record. A fraction of 1.2 is stored as 1.
        RecordOf(window)->fraction = fraction > 1 ? 1 : fraction;
        if (HWND bar = GetDlgItem(window, kProgressBar)) InvalidateRect(bar, nullptr, FALSE);
    }
    return 0;
}

// Takes just the dialog's own messages from the queue, so posted messages for the thread's other
// windows wait, unlike in the bar form.
int UpdateTextProgress(HWND window, LPCSTR first, LPCSTR second) {
    return Update(window, first, second, kTextProgressFirstLine, kTextProgressSecondLine, true);
}

void CloseProgressDialog(WORD sessionId, HWND* window) {
    if (!window || !*window) return;
    // Looked up while the window still exists, since the key comes from the window's entry and
    // WM_DESTROY removes that.
    auto it = Records().find(GetWindowUserData(*window));
    if (it != Records().end()) {
        if (it->second.cursorAtCancel) SetCursor(it->second.cursorAtCancel);
        Records().erase(it);
    } else {
        SetCursor(LoadCursorA(0, IDC_ARROW));
    }
    // Enabled before the dialog is destroyed, so that Windows can activate the frame again rather
    // than another program's window.
    if (HWND frame = HostFrameWindow(sessionId)) EnableWindow(frame, TRUE);
    DestroyWindow(*window);
    *window = 0;
}

INT_PTR SessionProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    INT_PTR result = CommonMessage(dialog, message, wParam, lParam, &handled);
    if (handled) return result;
    if (message == WM_MEASUREITEM) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (m && m->CtlID == kProgressBar) {
            m->itemWidth = 315;
            m->itemHeight = 30;
            return TRUE;
        }
    } else if (message == WM_DRAWITEM) {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (!d || d->CtlID != kProgressBar) return FALSE;
        ProgressRecord* r = RecordOf(dialog);
        if (!r) {
            CloseSessionDialog(dialog, kProgressBar);
            return TRUE;
        }
        RECT all{};
        GetClientRect(d->hwndItem, &all);
        RECT done = all;
        // A client rectangle starts at 0, so right is its width: 315 pixels at 0.5 give 157
        // filled.
        done.right = all.left + static_cast<int>(all.right * r->fraction);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(d->hDC, &done, blue);
        DeleteObject(blue);
        FrameRect(d->hDC, &all, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
        ValidateRect(d->hwndItem, &all);
        return TRUE;
    }
    return FALSE;
}

// With no bar to measure or draw, whatever CommonMessage leaves goes on to the default dialog
// handling.
INT_PTR TextProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    INT_PTR result = CommonMessage(dialog, message, wParam, lParam, &handled);
    return handled ? result : FALSE;
}
