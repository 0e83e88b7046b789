// The owner window of the dialogs under test, headless: a message queued to
// it before a dialog runs is the input that keeps the dialog open, and the
// owner then runs the test's script on the open dialog (found by title).
#pragma once

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/formatter_metrics.h"
#include "dialogs/tests/fixed_metrics.h"
#include "platform/controls/standard_controls.h"
#include "platform/kernel/modules.h"
#include "platform/registry/registry.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"

namespace scripted_owner {

constexpr UINT kWmScript = 0x8001;  // WM_APP + 1

struct Script {
    std::string title;
    std::function<void(HWND dialog)> run;
};
inline Script& Current() {
    static Script script;
    return script;
}

inline LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWmScript && Current().run) {
        // A copy: the script may queue the next one for a dialog it opens.
        const Script script = Current();
        script.run(FindWindowA(nullptr, script.title.c_str()));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The system information program the About box finds (empty: none).
inline void SetSystemInfoPath(const char* path) {
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSInfo", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), static_cast<DWORD>(std::strlen(path) + 1));
    RegCloseKey(key);
}

// Headless, the formatter on fixed metrics, the program's resources, and an
// owner that is also the frame; the owner.
inline HWND StartOwner() {
    setenv("PLEXA_BACKEND", "headless", 1);
    InstallStandardControls();
    rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);
    InitDialogFormatterWith(rsvd_appcb.ResourceModule, FixedMetrics());
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "DialogTestOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "DialogTestOwner", "Owner", WS_POPUP, 100, 100, 400, 300, 0, 0, 0, nullptr);
    App().frameWindow = owner;
    return owner;
}
inline void StopOwner(HWND owner) {
    Current() = Script{};
    SetAlertResponse(0);
    SetDialogScreenSize(1024, 768);
    App().frameWindow = 0;
    DestroyWindow(owner);
    ClearDialogTemplateCache();
    rsvd_appcb.EditionLibrary = 0;
    rsvd_appcb.ResourceModule = 0;
    unsetenv("PLEXA_BACKEND");
}
// The script runs on the dialog of the title once the next one is open.
inline void QueueScript(HWND owner, const char* title, std::function<void(HWND)> run) {
    Current() = Script{title, std::move(run)};
    PostMessageA(owner, kWmScript, 0, 0);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { owner = StartOwner(); }
    void TearDown() override { StopOwner(owner); }
    void Queue(const char* title, std::function<void(HWND)> run) { QueueScript(owner, title, std::move(run)); }
    HWND owner = 0;
};

}  // namespace scripted_owner
