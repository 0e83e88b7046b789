// The started drawing with a window that runs scripts against the dialogs
// it opens (scripted_owner), and a click on a dialog's button.
#pragma once

#include "app/tests/started_drawing.h"
#include "dialogs/tests/scripted_owner.h"

namespace started_drawing {

class ScriptedDrawing : public StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = scripted_owner::OwnerProc;
        wc.lpszClassName = "StartedDrawingScript";
        RegisterClassA(&wc);
        script = CreateWindowExA(0, "StartedDrawingScript", "Script", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    }
    void TearDown() override {
        scripted_owner::Current() = {};
        DestroyWindow(script);
        StartedDrawing::TearDown();
    }
    static void Click(HWND d, int id) {
        SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, BN_CLICKED)),
                     static_cast<LPARAM>(GetDlgItem(d, id)));
    }
    HWND script = 0;
};

}  // namespace started_drawing
