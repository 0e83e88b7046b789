/*
 * Keeps a mode flag in App().helpMode and steers input while it is set. EnterHelpMode sets it;
 * after that TranslateHelpModeMessage takes keys from the message loop, and HelpModeFilter takes
 * Escape, mouse, cursor and some system messages meant for windows. A left click goes to
 * ShowHelpForPoint, which asks the window for a help record, leaves the mode and opens the help.
 * RegisterHelpMessages has to run first, since the hit-test question and the F1 hook rest on
 * message ids that are 0 until then.
 */
#include "shell/help/help_mode.h"

#include "core/base/service_tables.h"
#include "platform/kernel/system.h"
#include "platform/user/input/cursor_position.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/hooks.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/nonclient.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/help/help_calls.h"
#include "shell/shell_services.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr UINT kWmSysDeadChar = 0x0107;
constexpr UINT kFirstKeyMessage = 0x0100, kLastKeyMessage = 0x0108;
constexpr UINT kFirstNcMouse = 0x00A0, kLastNcMouse = 0x00A9;
constexpr UINT kFirstMouse = 0x0200, kLastMouse = 0x0209;
constexpr WPARAM kScTaskList = 0xF130;

const HelpModeServices* g_services = nullptr;
UINT g_helpMessage = 0, g_commonDialogHelp = 0, g_oleUiHelp = 0, g_hitTestMessage = 0;
HHOOK g_hook = 0;

// Masks each coordinate to 16 bits so that a negative x cannot spill into y: (-5, 10) becomes
// 0x000AFFFB, and a SHORT cast, as in HelpModeFilter, gives -5 back.
LPARAM PointParam(POINT p) { return static_cast<LPARAM>((p.x & 0xFFFF) | ((p.y & 0xFFFF) << 16)); }

bool EndsHelpMode(WPARAM command) {
    // Windows uses the low four bits of a system command itself, so 0xF002 must still match
    // SC_SIZE, 0xF000.
    switch (command & 0xFFF0) {
        case SC_SIZE:
        case SC_MOVE:
        case SC_MINIMIZE:
        case SC_MAXIMIZE:
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_CLOSE:
        case SC_RESTORE:
        case kScTaskList: return true;
        default: return false;
    }
}

LRESULT HelpHook(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // The frame hears of F1 by a posted message, with the filter code and the window as its
    // parameters; the key itself is still passed down the hook chain.
    if ((code == MSGF_DIALOGBOX || code == MSGF_MENU) && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1 &&
        App().frameWindow)
        PostMessageA(App().frameWindow, g_helpMessage, static_cast<WPARAM>(code),
                     static_cast<LPARAM>(msg->hwnd));
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

void RegisterHelpModeServices(const HelpModeServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(HelpModeServices, g_services);

bool IsHelpModeOn() { return App().helpMode != 0; }

// Changes the flag and the control bars only; the in-place container and the cursor are told by
// EnterHelpMode and LeaveHelpMode.
bool SetHelpMode(bool on) {
    const bool previous = App().helpMode != 0;
    App().helpMode = on ? 1 : 0;
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->ScheduleControlBarRefresh) ui->ScheduleControlBarRefresh();
    return previous;
}

void EnterHelpMode() {
    if (IsHelpModeOn()) return;
    SetHelpMode(true);
    if (g_services && g_services->TellInPlaceContainer) g_services->TellInPlaceContainer(true);
    // The window under the cursor is nudged so that it shows the help cursor.
    POINT at{};
    GetCursorPos(&at);
    if (HWND window = WindowFromPoint(at)) {
        const LRESULT hit = SendMessageA(window, kMsgNcHitTest, 0, PointParam(at));
        const UINT move = hit == HTCLIENT ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
        // Posted after the flag is set, so the mode is already in force when WM_SETCURSOR arrives.
        PostMessageA(window, WM_SETCURSOR, static_cast<WPARAM>(window),
                     MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(move)));
        POINT client = at;
        // WM_MOUSEMOVE carries client coordinates, WM_NCMOUSEMOVE screen ones.
        if (move == WM_MOUSEMOVE) ScreenToClient(window, &client);
        PostMessageA(window, move, move == WM_MOUSEMOVE ? 0 : static_cast<WPARAM>(hit), PointParam(client));
    }
    if (g_services && g_services->UpdateCursor) g_services->UpdateCursor();
}

void LeaveHelpMode() {
    if (!IsHelpModeOn()) return;
    SetHelpMode(false);
    if (g_services && g_services->TellInPlaceContainer) g_services->TellInPlaceContainer(false);
    if (g_services && g_services->UpdateCursor) g_services->UpdateCursor();
}

DWORD SetHelpContext(DWORD context) {
    const DWORD previous = App().helpContext;
    App().helpContext = context;
    return previous;
}

bool HelpModeFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!IsHelpModeOn()) return false;
    LRESULT ignored = 0;
    if (!result) result = &ignored;
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        LeaveHelpMode();
        *result = 1;
        return true;
    }
    const bool mouse = (message >= kFirstMouse && message <= kLastMouse) ||
                       (message >= kFirstNcMouse && message <= kLastNcMouse);
    if (mouse) {
        // Other mouse messages are swallowed without effect, so only a left press explains
        // anything.
        if (message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN) {
            POINT at{static_cast<SHORT>(lParam & 0xFFFF), static_cast<SHORT>((lParam >> 16) & 0xFFFF)};
            // Nonclient presses already carry screen coordinates; client ones are converted for
            // the hit test.
            if (message == WM_LBUTTONDOWN) ClientToScreen(window, &at);
            const LRESULT hit = SendMessageA(window, kMsgNcHitTest, 0, PointParam(at));
            // The menu opens; its command then shows its help.
            if (hit == HTMENU || hit == HTSYSMENU) return false;
            ShowHelpForPoint(window, at.x, at.y, hit);
        }
        *result = 1;
        return true;
    }
    if (message == WM_SETCURSOR) {
        if (g_services && g_services->SetHelpCursor) g_services->SetHelpCursor();
        const ShellUiServices* ui = ShellUi();
        if (ui && ui->HideTipPopup) ui->HideTipPopup();
        *result = 1;
        return true;
    }
    if (message == WM_SYSCOMMAND && EndsHelpMode(wParam)) {
        LeaveHelpMode();
        ShowHelpContents("");
        *result = 0;
        return true;
    }
    return false;
}

void ShowHelpForPoint(HWND window, int x, int y, LRESULT hitCode) {
    HelpHitTestRecord record{};
    record.x = x;
    record.y = y;
    // SendMessageA returns after the window has handled the question, so the record may live on
    // the stack. A window that does not answer leaves it zeroed, which ends in the program's help
    // contents unless a scroll bar was hit.
    if (g_hitTestMessage) SendMessageA(window, g_hitTestMessage, 0, reinterpret_cast<LPARAM>(&record));
    record.helpFile[sizeof record.helpFile - 1] = 0;
    record.helpKeyword[sizeof record.helpKeyword - 1] = 0;
    // This answer names the help mode command itself, so the click only turns the mode off.
    if (record.answer == kHelpAnswerContext && record.helpContext == kCmdHelpMode && !record.helpFile[0]) {
        LeaveHelpMode();
        return;
    }
    if (record.answer == 0 && (hitCode == HTHSCROLL || hitCode == HTVSCROLL)) {
        record.answer = kHelpAnswerContext;
        record.helpContext = kHelpContextScrollBars;
    }
    LeaveHelpMode();
    // An empty file is the program's; either is taken from the help folders.
    if (record.answer == kHelpAnswerContext)
        ShowHelpTopic(record.helpFile, record.helpContext, false);
    else if (record.answer == 2)
        ShowHelpKeyword(record.helpFile, record.helpKeyword);
    else
        ShowHelpContents(record.helpFile);
}

bool TranslateHelpModeMessage(MSG* msg) {
    if (!msg || !IsHelpModeOn()) return false;
    if (msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_ESCAPE || (msg->wParam == VK_F1 && (GetKeyState(VK_SHIFT) & 0x8000)))) {
        LeaveHelpMode();
        return true;
    }
    const bool key = msg->message >= kFirstKeyMessage && msg->message <= kLastKeyMessage;
    if (!key && msg->message != WM_SYSCOMMAND) return false;
    // A plain character message made here falls in the same key range, so a later call eats it
    // too.
    TranslateMessage(msg);
    const UINT m = msg->message;
    // System keys and commands still reach the window, so menus open from the keyboard; plain keys
    // end here.
    if (m == WM_SYSCOMMAND || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP || m == WM_SYSCHAR || m == kWmSysDeadChar)
        DispatchMessageA(msg);
    return true;
}

void RegisterHelpMessages() {
    g_helpMessage = RegisterWindowMessageA("PlexaHelpMsg");
    g_commonDialogHelp = RegisterWindowMessageA("commdlg_help");
    g_oleUiHelp = RegisterWindowMessageA("OLEUI_MSG_HELP");
    // The g_hook test keeps a second call from installing another hook and losing the handle of
    // the first.
    if (g_helpMessage && g_commonDialogHelp && g_oleUiHelp && !g_hook)
        g_hook = SetWindowsHookExA(WH_MSGFILTER, &HelpHook, 0, GetCurrentThreadId());
    g_hitTestMessage = RegisterWindowMessageA("PlexaHelpHitTestMsg");
    SetHelpHitTestMessage(g_hitTestMessage);
}

void RemoveHelpHook() {
    if (g_hook) UnhookWindowsHookEx(g_hook);
    // Clearing the handle makes a repeated call do nothing and lets RegisterHelpMessages install
    // the hook again.
    g_hook = 0;
}

bool IsHelpMessage(UINT message) {
    // Unregistered ids are 0, so without the first test WM_NULL would count as a help message.
    return message != 0 && (message == g_helpMessage || message == g_commonDialogHelp || message == g_oleUiHelp);
}

UINT ProgramHelpMessage() { return g_helpMessage; }
