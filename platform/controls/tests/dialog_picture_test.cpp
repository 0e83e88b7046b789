// A dialog with one control of every kind, shown and painted by its
// messages, its client area read back as the screen shows it (the controls'
// frames included) and compared with the picture kept beside the test, within a
// tolerance for the rasteriser's small differences. Without a kept picture
// the test writes one (to look at and keep) and fails.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/standard_controls.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/window.h"

namespace {

INT_PTR PictureProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_DRAWITEM) {
        // The owner-drawn button: a blue face with a black frame.
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 128));
        FillRect(d->hDC, &d->rcItem, blue);
        FrameRect(d->hDC, &d->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DeleteObject(blue);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

TEST(DialogPicture, EveryKindOfControlLooksAsKept) {
    InstallWindowDrawing();
    InstallStandardControls();
    HWND dialog = CreateDialogParamA(0, "EVERYCONTROL", 0, PictureProc, 0);
    ASSERT_NE(dialog, 0u);
    // Something in each: texts, a choice, checks, items and positions.
    SetDlgItemTextA(dialog, 11, "Plan 1");
    CheckRadioButton(dialog, 13, 15, 14);
    CheckDlgButton(dialog, 17, BST_CHECKED);
    CheckDlgButton(dialog, 18, BST_INDETERMINATE);
    for (const char* item : {"Page-1\t8.5 in", "Page-2\t11 in", "Background"})
        SendDlgItemMessageA(dialog, 19, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendDlgItemMessageA(dialog, 19, LB_SETCURSEL, 1, 0);
    for (const char* item : {"Inches", "Centimetres"})
        SendDlgItemMessageA(dialog, 20, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendDlgItemMessageA(dialog, 20, CB_SETCURSEL, 0, 0);
    SetDlgItemTextA(dialog, 21, "Arial");
    for (int id : {22, 23}) {
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 25, 40, 0};
        SendDlgItemMessageA(dialog, id, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
    }
    SetDlgItemTextA(dialog, 33, "First line\r\nSecond");
    SetDlgItemTextA(dialog, 36, "Read only");
    SetFocus(GetDlgItem(dialog, 11));
    SendDlgItemMessageA(dialog, 11, EM_SETSEL, 6, 6);

    RECT client{};
    GetClientRect(dialog, &client);
    ASSERT_GT(client.right, 0);
    // As the screen shows it: shown, painted by its messages, read back.
    ShowWindow(dialog, SW_SHOWNA);
    for (MSG msg; PeekMessageA(&msg, 0, 0, 0, PM_REMOVE);) DispatchMessageA(&msg);
    MemDc m(client.right, client.bottom);
    HDC screen = GetDC(dialog);
    BitBlt(m.dc, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    ReleaseDC(dialog, screen);
    DestroyWindow(dialog);

    EXPECT_EQ(CompareWithKept(m.dc, client.right, client.bottom, std::string(PLEXA_TEST_DATA) + "/every_control.png",
                              std::string(PLEXA_BUILD_DIR) + "/every_control_got.png"),
              "");
}

}  // namespace
