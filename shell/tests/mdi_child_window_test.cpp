// The object of an MDI child frame: made with its frame, it answers the
// in-place UI window (border space of at most four fifths of the client),
// lays the borders out at the frame's first size, tells its border manager
// when the frame is activated, and is found from the view through 2220.
#include "shell/windows/mdi_child_window.h"

#include <gtest/gtest.h>

#include "platform/user/dialogs/control_messages.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/nonclient.h"
#include "shell/tracking/border_window_calls.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/system_metrics.h"
#include "shell/tests/border_windows_fixture.h"
#include "shell/tests/mdi_child_fixture.h"
#include "shell/tests/rect_checks.h"

namespace {

IOleInPlaceUIWindow* UiWindowOf(HWND frame) {
    // The frame's first handler node holds the object.
    HandlerNode* node = GetHandlerChain(frame);
    if (!node || !node->object) return nullptr;
    IOleInPlaceUIWindow* ui = nullptr;
    node->object->QueryInterface(IID_IOleInPlaceUIWindow, reinterpret_cast<void**>(&ui));
    return ui;
}

TEST_F(MdiChildObject, BorderSpaceUpToFourFifthsMovesTheView) {
    IOleInPlaceUIWindow* ui = UiWindowOf(frame_);
    ASSERT_NE(ui, nullptr);
    HWND window = 0;
    EXPECT_EQ(ui->GetWindow(&window), S_OK);
    EXPECT_EQ(window, frame_);
    RECT border{}, client{};
    ASSERT_EQ(ui->GetBorder(&border), S_OK);
    GetClientRect(frame_, &client);
    ExpectRect(border, 0, 0, client.right, client.bottom);
    const LONG most = client.bottom * 4 / 5;
    const RECT fits{0, most, 0, 0}, tooTall{0, most + 1, 0, 0};
    EXPECT_EQ(ui->RequestBorderSpace(&fits), S_OK);
    EXPECT_EQ(ui->RequestBorderSpace(&tooTall), INPLACE_E_NOTOOLSPACE);
    EXPECT_EQ(ui->SetBorderSpace(&tooTall), OLE_E_INVALIDRECT);
    const RECT bar{10, 30, 0, 0};
    ASSERT_EQ(ui->SetBorderSpace(&bar), S_OK);
    RECT placed = WindowRectInParent(view_);
    int grow = IsWindows95Looks() ? 0 : 1;
    ExpectRect(placed, 10 - grow, 30 - grow, client.right + grow, client.bottom + grow);
    EXPECT_EQ(ui->SetBorderSpace(nullptr), S_OK);
    ui->Release();
}

TEST_F(MdiChildObject, TheBorderManagerComesAtTheFirstSizeAndFollowsActivation) {
    // The fixture's move gave the frame its first size.
    BorderManager* manager = GetBorderManagerOfWindow(frame_);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->frame, programFrame_);
    SendMessageA(frame_, WM_MDIACTIVATE, 0, static_cast<LPARAM>(frame_));
    EXPECT_EQ(manager->active, 1u);
    SendMessageA(frame_, WM_MDIACTIVATE, static_cast<WPARAM>(frame_), 0);
    EXPECT_EQ(manager->active, 0u);
    SetDockedShown(frame_, true);
    EXPECT_EQ(manager->showDocked, 1u);
    SetFloatingShown(frame_, false);
    EXPECT_EQ(manager->showFloating, 0u);
}

TEST_F(MdiChildObject, OnWindows95TheMaximisedActiveDrawingHidesTheClientEdge) {
    App().platformVersion = 120u << 16;
    HWND mdi = App().mdiClientWindow;
    ASSERT_NE(mdi, 0u);
    SetWindowLongA(mdi, GWL_EXSTYLE, static_cast<LONG>(GetWindowLongA(mdi, GWL_EXSTYLE) | WS_EX_CLIENTEDGE));
    auto edge = [mdi] { return (static_cast<DWORD>(GetWindowLongA(mdi, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE) != 0; };
    ShowWindow(frame_, SW_SHOWMAXIMIZED);
    SendMessageA(frame_, WM_MDIACTIVATE, 0, static_cast<LPARAM>(frame_));
    ASSERT_EQ(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0), static_cast<LRESULT>(frame_));
    EXPECT_FALSE(edge());
    // The maximised frame fills the client as its edge now is.
    RECT client{}, placed = WindowRectInParent(frame_);
    GetClientRect(mdi, &client);
    AdjustWindowRect(&client, static_cast<DWORD>(GetWindowLongA(frame_, GWL_STYLE)), FALSE);
    ExpectRect(placed, client.left, client.top, client.right, client.bottom);
    ShowWindow(frame_, SW_RESTORE);
    SendMessageA(frame_, WM_MDIACTIVATE, 0, static_cast<LPARAM>(frame_));
    EXPECT_TRUE(edge());
}

}  // namespace
