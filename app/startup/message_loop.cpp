#include "app/startup/message_loop.h"

#include <pthread.h>
#include <signal.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "document/idle_ring.h"
#include "ole/modal_state.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/replacing_file.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/menus/accelerators.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/menus/mdi.h"
#include "platform/user/messages/message_queue.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/actions/handler_chain.h"
#include "shell/commands/startup_alerts.h"
#include "shell/help/help_mode.h"
#include "shell/shell_services.h"
#include "ui/program_cursors.h"
#include "core/base/app_control_block.h"

namespace {

bool HelpModeFilter(MSG* msg) { return TranslateHelpModeMessage(msg); }
// The active child's system keys (Ctrl+F4, Ctrl+F6, Alt+-), then the
// accelerator table in force, before the key is dispatched.
bool MdiSystemKeys(HWND client, MSG* msg) { return client && TranslateMDISysAccel(client, msg); }
bool Accelerators(HWND frame, HACCEL table, MSG* msg) { return frame && table && TranslateAcceleratorA(frame, table, msg); }
// Export 16: the container of an in-place session may take the key.
bool InPlaceAccelerator(MSG* msg) { return TranslateInPlaceAccelerator(msg) != 0; }

bool IsComboBox(HWND hwnd) {
    char name[16] = {};
    return hwnd && GetClassNameA(hwnd, name, sizeof name) && lstrcmpiA(name, "ComboBox") == 0;
}

// A combo box's own keys reach it before the accelerators: F4 and Alt+Up
// or Alt+Down drop its list, and every key works the list while it is
// dropped (F4 is otherwise Repeat). Ctrl+F4 and Alt+F4 still close.
bool ComboBoxKey(const MSG* msg) {
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return false;
    HWND combo = msg->hwnd;
    if (!IsComboBox(combo)) combo = GetParent(combo);
    if (!IsComboBox(combo)) return false;
    const UINT vk = static_cast<UINT>(msg->wParam);
    const bool alt = (msg->lParam & (1 << 29)) != 0, control = GetKeyState(VK_CONTROL) < 0;
    if (vk == VK_F4 && (alt || control)) return false;
    if (SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) return true;
    return (vk == VK_F4 && !alt) || (alt && !control && (vk == VK_UP || vk == VK_DOWN));
}
// Once all is idle the wait is over: the cursor remembered under the wait
// cursor comes back and the status bar reads "Ready".
void RestoreSavedCursor() {
    RestoreProgramCursor();
    App().savedCursor = 0;
}

const MessageLoopFilters kProgramFilters = {&HelpModeFilter, &MdiSystemKeys, &Accelerators, &InPlaceAccelerator,
                                            &RunIdleStep,    &RestoreSavedCursor, &RemoveSplashNow};
const MessageLoopFilters* g_filters = &kProgramFilters;

struct KeyRow {
    UINT key;
    BYTE ctrl, ctrlShift, shift;
};
const KeyRow kKeyMap[] = {
    {0x0D, 0, 0, 14},     // Enter
    {'6', 0, 167, 0},     {'7', 0, 182, 0},     {'8', 0, 183, 0},     {'A', 0, 6, 0},
    {'C', 0, 169, 0},     {'H', 0, 5, 0},       {'R', 0, 174, 0},     {'W', 0, 4, 0},
    {187, 150, 151, 0},   // = +
    {189, 31, 16, 0},     // - _
    {191, 0, 15, 0},      // / ?
    {219, 145, 147, 0},   // [ {
    {220, 0, 17, 0},      // backslash |
    {221, 146, 148, 0},   // ] }
};

}  // namespace

void SetMessageLoopFilters(const MessageLoopFilters* filters) { g_filters = filters ? filters : &kProgramFilters; }

BYTE MapKeyToChar(UINT virtualKey, bool ctrl, bool shift, bool layoutNamed) {
    if (layoutNamed && !(virtualKey == 0x0D && shift && !ctrl)) return 0;
    for (const KeyRow& r : kKeyMap) {
        if (r.key != virtualKey) continue;
        if (ctrl && shift) return r.ctrlShift;
        if (ctrl) return r.ctrl;
        if (shift) return r.shift;
        return 0;
    }
    return 0;
}

int MapControlKeyToChar(const MSG* msg) {
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const BYTE code = MapKeyToChar(static_cast<UINT>(msg->wParam), ctrl, shift, rsvd_appcb.KeyboardLayoutNamed != 0);
    if (code) SendMessageA(msg->hwnd, WM_CHAR, code, msg->lParam);
    return code;
}

int MayOfferToInPlaceObject(const MSG* msg) {
    if (msg->message == WM_KEYDOWN && ((msg->wParam >= 33 && msg->wParam <= 40) || msg->wParam == 46)) return 0;
    return 1;
}

bool FilterMessage(MSG* msg) {
    const ApplicationState& a = App();
    if (a.helpMode) return g_filters->helpMode && g_filters->helpMode(msg);
    if (a.menuless) return false;
    if (a.inPlaceSession) {
        if (g_filters->accelerators && g_filters->accelerators(a.frameWindow, a.accelerators, msg)) return true;
        if (MapControlKeyToChar(msg)) return true;
        return MayOfferToInPlaceObject(msg) && g_filters->inPlaceAccelerator && g_filters->inPlaceAccelerator(msg);
    }
    if (ComboBoxKey(msg)) return false;
    if (g_filters->mdiSystemKeys && g_filters->mdiSystemKeys(a.mdiClientWindow, msg)) return true;
    if (g_filters->accelerators && g_filters->accelerators(a.frameWindow, a.accelerators, msg)) return true;
    return MapControlKeyToChar(msg) != 0;
}

bool RunIdleRound(DWORD* idleCount) {
    ApplicationState& a = App();
    if (IsIdleWorkPending()) {
        // The frame's map takes it (its window procedure).
        if (a.frameWindow) SendMessageA(a.frameWindow, kMsgRunIdleActions, 0, 0);
        // Idle actions that could not finish leave the flag set; the loop
        // goes on to the idle ring and the wait rather than sending 1901
        // again at once.
        if (!IsIdleWorkPending()) return true;
    }
    if (g_filters->runIdleStep) {
        const int more = g_filters->runIdleStep((*idleCount)++);
        if (more) return true;
    }
    if (a.savedCursor && g_filters->restoreCursor) g_filters->restoreCursor();
    if (a.splashRequested && g_filters->removeSplash) g_filters->removeSplash();
    return false;
}

int RunMessageLoop() {
    MSG msg{};
    DWORD idleCount = 0;
    for (;;) {
        if (!PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            if (RunIdleRound(&idleCount)) continue;
            // Nothing left to do: wait for the next message.
            if (!GetMessageA(&msg, 0, 0, 0)) return static_cast<int>(msg.wParam);
        } else if (msg.message == WM_QUIT) {
            return static_cast<int>(msg.wParam);
        }
        idleCount = 0;
        if (FilterMessage(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void InstallSessionEndSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int signal = 0;
        for (;;) {
            if (sigwait(&set, &signal) != 0) continue;
            // A run that prints and quits has no session to keep: it ends,
            // as it does while still starting.
            if (App().printAndQuit || !App().frameWindow) {
                RemoveReplacingTemporaries();
                _exit(1);
            }
            // The frame ends the session on the loop's thread.
            PostMessageA(App().frameWindow, WM_ENDSESSION, 1, 0);
            // A loop that is not there to take it (a print under way, a
            // wait) does not keep the program: it ends here.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            RemoveReplacingTemporaries();
            _exit(1);
        }
    }).detach();
}
