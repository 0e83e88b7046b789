/*
 * Runs the dialogs of add-on sessions and ends a session when its last window goes. A
 * SessionDialogParameter travels through the dialog creation call to WM_INITDIALOG, where
 * InitSessionDialog enters the window in the session tables. CloseSessionDialog later reads the
 * modal flag from that record, and ReleaseSessionWindow takes the record out on WM_DESTROY. The
 * session must therefore be open before a dialog is created.
 */
#include "addons/addonsupport/addon_support.h"
#include "platform/kernel/resources.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/window.h"
#include "platform/user/messages/messages.h"

HWND HostFrameWindow(WORD sessionId) {
    HostCallbackFn callback = GetHostCallback();
    HostInfo info{};
    if (!callback || callback(HOSTCB_GET_HOST_INFO, sessionId, &info) != 0) return 0;
    return static_cast<HWND>(info.frame);
}

namespace {
bool HasDialogResource(HMODULE module, WORD dialogId) {
    return module && FindResourceA(module, MAKEINTRESOURCEA(dialogId), RT_DIALOG);
}
}  // namespace

INT_PTR RunResourceDialog(WORD sessionId, HMODULE module, WORD dialogId, HWND owner, DLGPROC procedure, DWORD userData) {
    // 3 is returned when nothing could be shown; InitSessionDialog ends a modal dialog with the
    // same 3, so a caller sees one value for both.
    if (!HasDialogResource(module, dialogId)) return 3;
    SessionDialogParameter parameter{sessionId, userData, 1};
    return DialogBoxParamA(module, MAKEINTRESOURCEA(dialogId), owner ? owner : GetActiveWindow(), procedure,
                           reinterpret_cast<LPARAM>(&parameter));
}

HWND CreateResourceDialog(WORD sessionId, HMODULE module, WORD dialogId, HWND owner, DLGPROC procedure,
                          DWORD userData) {
    if (!owner) owner = HostFrameWindow(sessionId);  // the owner of modeless dialogs
    if (!owner || !HasDialogResource(module, dialogId)) return 0;
    // The parameter lives on the stack, which is enough because WM_INITDIALOG is sent before
    // CreateDialogParamA returns; the dialog procedure must not keep the pointer.
    SessionDialogParameter parameter{sessionId, userData, 0};
    return CreateDialogParamA(module, MAKEINTRESOURCEA(dialogId), owner, procedure,
                              reinterpret_cast<LPARAM>(&parameter));
}

POINT CentredDialogPosition(const RECT& parent, int width, int height, int screenWidth, int screenHeight) {
    // Adding 4 before clearing the low three bits rounds x to the nearest multiple of 8: a parent
    // from 100 to 500 and a width of 201 give 99 + 100 + 4 = 203, then 200.
    int x = (((parent.right - parent.left) - width) >> 1) + parent.left + 4;
    x &= ~7;
    if (x + width > screenWidth) x = (screenWidth - width) & ~7;
    // The lower bound is tested last, so a dialog wider than the screen starts at 0.
    if (x < 0) x = 0;
    int y = (((parent.bottom - parent.top) - height) >> 1) + parent.top;
    if (y + height > screenHeight) y = screenHeight - height;
    if (y < 0) y = 0;
    return POINT{x, y};
}

WORD InitSessionDialog(HWND window, const SessionDialogParameter* parameter, bool centre) {
    bool modal = parameter && parameter->modal;
    WORD e = parameter ? AddSessionDialog(window, parameter->sessionId, parameter->userData, parameter->modal)
                       : ADDON_ERR_FAILED;
    HWND parent = GetParent(window);
    if (!e && centre && parent) {
        RECT p{}, d{};
        GetWindowRect(parent, &p);
        GetWindowRect(window, &d);
        int w = d.right - d.left, h = d.bottom - d.top;
        POINT at = CentredDialogPosition(p, w, h, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        if (!MoveWindow(window, at.x, at.y, w, h, FALSE)) e = ADDON_ERR_FAILED;
    }
    if (e) {
        if (modal) EndDialog(window, 3);
        else DestroyWindow(window);
    }
    return e;
}

void CloseSessionDialog(HWND window, INT_PTR result) {
    if (IsModalSessionDialog(window)) EndDialog(window, result);
    else DestroyWindow(window);
}

void ReleaseSessionWindow(HWND window) {
    SessionWindowRecord* w = FindWindowRecord(window);
    if (!w) return;
    // Copied out first, because removing the record invalidates w.
    const bool modal = w->isDialog && w->modal;
    const WORD session = w->sessionId;
    RemoveSessionWindow(window);
    // A modal dialog does not end its session here. The host hears of the end while the session is
    // still listed, and only then is the record dropped.
    if (!modal && !FindSessionWindow(session)) {
        if (HostCallbackFn callback = GetHostCallback()) callback(HOSTCB_SESSION_DONE, session, nullptr);
        CloseLibSession(session);
    }
}

INT_PTR DefaultAboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            InitSessionDialog(dialog, reinterpret_cast<const SessionDialogParameter*>(lParam), true);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == 1 || LOWORD(wParam) == 2) {
                CloseSessionDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            ReleaseSessionWindow(dialog);
            return FALSE;
        default:
            return FALSE;
    }
}

void CloseSessionWindows(WORD sessionId) {
    while (HWND dialog = FindSessionDialog(sessionId)) {
        DestroyWindow(dialog);
        // A window whose procedure did not release its record is removed here; otherwise the loop
        // would find the same handle again.
        if (FindWindowRecord(dialog)) RemoveSessionWindow(dialog);
    }
    while (HWND window = FindSessionWindow(sessionId)) RemoveSessionWindow(window);
    CloseLibSession(sessionId);
}
