// Stencils in floating frames: a stencil opened apart from the MDI client
// floats in a new frame at the left of the screen's lower half, and a press
// on a floating frame's caption goes first to the stencils' docking drag.
#include "shell/tracking/floating_stencils.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/tests/border_windows_fixture.h"
#include "shell/tests/rect_checks.h"
#include "shell/tracking/floating_frame.h"
#include "shell/windows/document_windows.h"

namespace {

// The stencil windows, not built yet: what they are asked.
struct StencilsHeard {
    std::vector<HWND> marked;
    std::vector<HWND> docking;
    POINT pressedAt{};
    bool takeDrag = false;
};
StencilsHeard g_heard;

const FloatingStencilServices kStencils = {
    [](HWND view) { g_heard.marked.push_back(view); },
    [](HWND child, const MouseTrackState* press) {
        g_heard.docking.push_back(child);
        g_heard.pressedAt = POINT{press->x, press->y};
        return g_heard.takeDrag;
    },
};

// A stencil view as the stencil windows' creator makes one, placed elsewhere.
ErrorCode MakeStencilView(DocumentRecord*, WORD viewType, bool placedElsewhere, WORD, WORD, WORD, HWND* out) {
    return CreateMdiChildOfKind(nullptr, nullptr, viewType, placedElsewhere, out);
}
const ViewWindowServices kViews = {&MakeStencilView, nullptr, nullptr, nullptr};

class FloatingStencils : public BorderWindows {
protected:
    void SetUp() override {
        BorderWindows::SetUp();
        g_heard = StencilsHeard{};
        RegisterFloatingStencilServices(&kStencils);
        saved_ = rsvd_appcb;
        rsvd_appcb.HeightPIPCaption = 14;
        rsvd_appcb.TileStencilWindowWidth = 172;
        rsvd_appcb.ScreenWidth = 1024;
        rsvd_appcb.ScreenHeight = 768;
        App().frameWindow = host_;
    }
    void TearDown() override {
        RegisterFloatingStencilServices(nullptr);
        RegisterViewWindowServices(nullptr);
        rsvd_appcb = saved_;
        BorderWindows::TearDown();
    }
    AppControlBlock saved_{};
};

TEST_F(FloatingStencils, AStencilOpenedApartFloatsAtTheLeftOfTheLowerHalf) {
    RegisterViewWindowServices(&kViews);
    HWND view = 0;
    ASSERT_EQ(OpenViewWindow(nullptr, kViewTypeStencil, true, 29, 1, 0, nullptr, 0, &view), 0);
    ASSERT_NE(view, 0u);
    const HWND frame = GetParent(view);
    EXPECT_EQ(GetWindowKind(frame), kWindowKindFloatingFrame);
    RECT r{};
    GetWindowRect(frame, &r);
    ExpectRect(r, 0, 384, 172 + 8, 768);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_TRUE(IsWindowVisible(view));
    EXPECT_EQ(g_heard.marked, std::vector<HWND>{view});
    // The view fills the client area below the caption.
    RECT client{}, placed{};
    GetClientRect(frame, &client);
    GetWindowRect(view, &placed);
    MapWindowPoints(0, frame, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.top, client.top + 14 - 1);
    EXPECT_GE(placed.right - placed.left, client.right - client.left);
    DestroyWindow(frame);
    EXPECT_FALSE(IsWindow(view));
}

TEST_F(FloatingStencils, ACaptionPressGoesFirstToTheDockingDrag) {
    StartMouseTracking();
    for (bool taken : {true, false}) {
        SCOPED_TRACE(taken);
        g_heard.docking.clear();
        g_heard.takeDrag = taken;
        const HWND frame = CreateFloatingFrame(host_, 200, 100, 128, 119);
        const HWND child = CreateProgramChildWindow(frame, 0, 0, 100, 80, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0,
                                                    kWindowKindStencilColumn, "PLEXAO");
        SendMessageA(frame, WM_SIZE, 0, 0);  // the child goes below the caption
        ShowWindow(frame, SW_SHOWNA);
        RECT before{};
        GetWindowRect(frame, &before);
        Input(frame, Mouse::Press, 30, 5);
        Input(frame, Mouse::Drag, 70, 30);
        Input(frame, Mouse::Release, 70, 30);
        EXPECT_EQ(g_heard.docking, std::vector<HWND>{child});
        EXPECT_EQ(g_heard.pressedAt.x, 30);
        EXPECT_EQ(g_heard.pressedAt.y, 5);
        RECT after{};
        GetWindowRect(frame, &after);
        // Taken, the stencils moved nothing; else the frame's own move drag.
        EXPECT_EQ(after.left, before.left + (taken ? 0 : 40));
        DestroyWindow(frame);
    }
    // A press on a button is never offered.
    g_heard.docking.clear();
    const HWND frame = CreateFloatingFrame(host_, 200, 100, 128, 119);
    ShowWindow(frame, SW_SHOWNA);
    RECT client{};
    GetClientRect(frame, &client);
    Input(frame, Mouse::Press, client.right - 5, 5);
    Input(frame, Mouse::Release, client.right - 5, 5);
    EXPECT_TRUE(g_heard.docking.empty());
    if (IsWindow(frame)) DestroyWindow(frame);
}

}  // namespace
