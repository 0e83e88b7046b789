// The setup dialogs under test, headless: a script on the setup frame
// presses their buttons, types into their fields and picks list entries
// while each dialog runs (found as the setup dialog open, by template).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/standard_controls.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "setup/setupmain/setup_dialogs.h"

namespace dialog_script {

constexpr UINT kWmScript = 0x8001;

struct Action {
    int templateId;
    std::function<void(HWND)> act;
};
inline std::deque<Action> g_script;
inline int g_waits = 0;

// One pending script message at a time: each runs the next action once its
// dialog is the one open; a dialog left open without an action is ended
// as the user's Escape would (the walk then leaves setup).
inline void ScriptStep(HWND owner) {
    int open = 0;
    HWND dialog = CurrentSetupDialog(&open);
    INT_PTR ended = 0;
    const bool live = dialog && !IsDialogEnded(dialog, &ended);
    if (g_script.empty() || (live && open != g_script.front().templateId && ++g_waits > 200)) {
        if (live) {
            ADD_FAILURE() << "dialog " << open << " was left open"
                          << (g_script.empty() ? "" : " while the script waits for " +
                                                          std::to_string(g_script.front().templateId));
            g_script.clear();
            EndDialog(dialog, 2);
        }
    } else if (live && open == g_script.front().templateId) {
        g_waits = 0;
        const Action a = g_script.front();
        g_script.pop_front();
        a.act(dialog);
    }
    PostMessageA(owner, kWmScript, 0, 0);
}

inline LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWmScript) {
        ScriptStep(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

inline void Press(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }
inline void Type(HWND dialog, int id, const std::string& text) {
    SetFocus(GetDlgItem(dialog, id));
    SetDlgItemTextA(dialog, id, text.c_str());
}
inline std::string Text(HWND dialog, int id) {
    char buffer[300] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}
// The list's entries chosen as a click on each would choose them.
inline void Choose(HWND dialog, const std::vector<int>& entries) {
    SendDlgItemMessageA(dialog, 10, LB_SETSEL, FALSE, -1);
    for (int e : entries) SendDlgItemMessageA(dialog, 10, LB_SETSEL, TRUE, e);
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(10, LBN_SELCHANGE)), static_cast<LPARAM>(GetDlgItem(dialog, 10)));
}

// The frame the dialogs run over, headless, with the layer's controls and
// window drawing (backgrounds painted), as the setup program installs them.
inline HWND OpenFrame() {
    setenv("PLEXA_BACKEND", "headless", 1);
    InstallWindowDrawing();
    InstallStandardControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "SetupDialogsTestFrame";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "SetupDialogsTestFrame", "Frame", WS_POPUP, 0, 0, 800, 600, 0, 0, 0, nullptr);
}
inline void CloseFrame(HWND frame) {
    g_script.clear();
    MSG m{};
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(frame);
    unsetenv("PLEXA_BACKEND");
}
// The actions run, in order, as their dialogs open.
inline void StartScript(HWND frame, const std::vector<Action>& script) {
    g_script.assign(script.begin(), script.end());
    g_waits = 0;
    PostMessageA(frame, kWmScript, 0, 0);
}
inline void ExpectScriptDone() { EXPECT_TRUE(g_script.empty()) << g_script.size() << " actions were not run"; }

}  // namespace dialog_script
