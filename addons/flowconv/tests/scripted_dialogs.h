// An owner window for the converter's modal dialogs under test: a script
// queued before a dialog runs is posted to the owner, and the dialog's own
// loop dispatches it once the dialog is open; the script then works the
// dialog found by its caption. Also the converter library loaded for its
// resources.
#pragma once

#include <functional>
#include <string>

#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/tests/converter_fixture.h"
#include "platform/kernel/modules.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace flowconv_test {

inline HMODULE ConverterLibrary() {
    static HMODULE module = LoadLibraryA(PLEXA_CONVERTER_LIBRARY);
    return module;
}

class ScriptedDialogs {
public:
    static constexpr UINT kRunScript = 0x8001;  // WM_APP + 1

    HWND Start() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &OwnerProc;
        wc.lpszClassName = "FlowconvDialogOwner";
        RegisterClassA(&wc);
        owner_ = CreateWindowExA(0, "FlowconvDialogOwner", "Owner", WS_POPUP, 0, 0, 200, 100, 0, 0, 0, nullptr);
        return owner_;
    }
    void Stop() {
        Pending() = {};
        if (owner_) DestroyWindow(owner_);
        owner_ = 0;
    }
    void Queue(const char* caption, std::function<void(HWND)> run) {
        Pending() = {caption, std::move(run)};
        PostMessageA(owner_, kRunScript, 0, 0);
    }

private:
    struct Script {
        std::string caption;
        std::function<void(HWND)> run;
    };
    static Script& Pending() {
        static Script s;
        return s;
    }
    static LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kRunScript && Pending().run) {
            const Script script = Pending();
            script.run(FindWindowA(nullptr, script.caption.c_str()));
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    HWND owner_ = 0;
};

// The started converter with its library's resources and a dialog owner.
class ConverterWithDialogs : public StartedConverter {
protected:
    void SetUp() override {
        StartedConverter::SetUp();
        ConverterApp().module = ConverterLibrary();
        owner = scripted.Start();
    }
    void TearDown() override {
        scripted.Stop();
        StartedConverter::TearDown();
    }
    ScriptedDialogs scripted;
    HWND owner = 0;
};

}  // namespace flowconv_test
