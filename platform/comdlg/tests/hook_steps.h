// The common dialogs under test are driven through their hooks: the hook
// posts itself a step on WM_INITDIALOG, and each step runs the next of the
// test's scripted actions on the open dialog.
#pragma once

#include <functional>
#include <vector>

#include "platform/types.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"

namespace comdlg_test {

constexpr UINT kStep = 0x8000;
inline std::vector<std::function<void(HWND)>> g_steps;
inline size_t g_next = 0;
inline LPARAM g_initData = 0;  // WM_INITDIALOG's data the hook saw last

inline UINT_PTR Hook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        g_initData = lParam;
        PostMessageA(dialog, kStep, 0, 0);
        return TRUE;
    }
    if (message == kStep && g_next < g_steps.size()) {
        g_steps[g_next++](dialog);
        return TRUE;
    }
    return 0;
}

}  // namespace comdlg_test
