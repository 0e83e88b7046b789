// The popup tip on the headless clock: the first wait of 700 ms and 100 ms
// for the next text, the display time of 5 s (10 s wrapped), the close when
// the cursor leaves the owner, a tip without text that never shows, the
// pointer tips flipped at the screen's edges, and the owner told when its
// tip goes.
#include "controlbars/popup_tip.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/input/cursor_position.h"
#include "platform/user/windows/activation.h"
#include "platform/user/input/keyboard.h"
#include "sheet/status_bar.h"
#include "shell/menus/menu_services.h"
#include "shell/tests/border_windows_fixture.h"

namespace {

std::vector<DWORD>& OwnerHeard() {
    static std::vector<DWORD> heard;
    return heard;
}

WORD Heard(HandlerNode* node, MessageRecord* record, void* parameter) {
    OwnerHeard().push_back(record->id);
    return PassToNextHandler(node, record, parameter);
}

// An owner that opens a tip again as soon as it hears that its tip went.
bool g_reopen = false;
WORD Reopen(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (g_reopen) {
        g_reopen = false;
        ShowTipPopup(record->target, 0, nullptr, true);
    }
    return Heard(node, record, parameter);
}

const MessageMapEntry kOwnerMap[] = {
    MapNode(kMsgTipClosed, kMsgTipClosed, &Reopen),
    MapNode(WM_MOUSEMOVE, WM_MOUSEMOVE, &Heard),
    MapNode(WM_LBUTTONDOWN, WM_LBUTTONDOWN, &Heard),
    MapNode(WM_RBUTTONDOWN, WM_RBUTTONDOWN, &Heard),
    MapNode(kTrackHover, kTrackFirstPress, &Heard),
    MapEnd(),
};

// The shell's window fixture with the tip's entries in its tables, the
// headless clock and an owner: a bar-like strip across the shown host's top.
class PopupTip : public BorderWindows {
protected:
    void SetUp() override {
        BorderWindows::SetUp();
        FillTipShellUiServices(&ui_);
        RegisterShellUiServices(&ui_);
        FillTipPaintServices(&paint_);
        RegisterStatusBarServices(&paint_);
        saved_ = rsvd_appcb;
        rsvd_appcb.ToolbarShowToolTips = 1;
        rsvd_appcb.MousePauseTime = 1000;
        rsvd_appcb.ScreenWidth = 800;
        rsvd_appcb.ScreenHeight = 600;
        rsvd_appcb.ColorTipBackground = RGB(255, 255, 128);
        rsvd_appcb.ColorTipLabel = RGB(0, 0, 0);
        InstallHeadlessClock(100000);
        MoveWindow(host_, 100, 100, 400, 200, TRUE);
        ShowWindow(host_, SW_SHOWNA);
        HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kOwnerMap);
        owner_ = CreateProgramChildWindow(host_, 0, 0, 400, 30, node, nullptr, WS_CHILD | WS_VISIBLE, 0,
                                          kWindowKindPaneH, "PLEXAH");
        ASSERT_NE(owner_, 0u);
        OwnerHeard().clear();
        CursorAt(owner_, 50, 10);
    }
    void TearDown() override {
        CloseTipPopup();
        RemoveHeadlessClock();
        RegisterStatusBarServices(nullptr);
        rsvd_appcb = saved_;
        BorderWindows::TearDown();
    }
    static void Pump() {
        for (MSG msg; PeekMessageA(&msg, 0, 0, 0, PM_REMOVE);) DispatchMessageA(&msg);
    }
    static void Wait(ULONGLONG ms) {
        AdvanceHeadlessClock(ms);
        Pump();
    }
    static void CursorAt(HWND window, int x, int y) {
        POINT p{x, y};
        ClientToScreen(window, &p);
        SetCursorPos(p.x, p.y);
    }
    // A tip of the owner with a text, anchored below the cursor.
    HWND Open(DWORD style, const char* text) {
        HWND tip = ShowTipPopup(owner_, style, nullptr, true);
        if (tip) UpdateTipPopup(owner_, text, 50, 30, kTipFromAnchorY | kTipFromAnchorX, false, false);
        return tip;
    }
    // The tip's window corner that meets the owner's anchor point.
    void ExpectCornerAtAnchor(HWND tip, POINT anchor, bool extendsLeft) {
        ClientToScreen(owner_, &anchor);
        RECT r{};
        GetWindowRect(tip, &r);
        EXPECT_EQ(extendsLeft ? r.right : r.left, anchor.x);
        EXPECT_EQ(r.top, anchor.y);
        EXPECT_GT(r.right - r.left, 10);
    }

    StatusBarServices paint_{};
    AppControlBlock saved_{};
    HWND owner_ = 0;
};

TEST_F(PopupTip, ShowsAfterTheFirstRestThenSoonerForTheNextText) {
    HWND tip = Open(0, "Bold");
    ASSERT_NE(tip, 0u);
    EXPECT_EQ(TipPopupWindow(), tip);
    Wait(699);
    EXPECT_FALSE(IsTipVisible());
    Wait(1);
    EXPECT_TRUE(IsTipVisible());
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_TRUE(AreTipsActive());
    // Below and right of the anchor.
    ExpectCornerAtAnchor(tip, POINT{50, 30}, false);

    // The next item's text: hidden at once, shown again after 100 ms.
    UpdateTipPopup(owner_, "Italic", 120, 30, kTipFromAnchorY | kTipFromAnchorX, false, false);
    EXPECT_FALSE(IsTipVisible());
    Wait(99);
    EXPECT_FALSE(IsTipVisible());
    Wait(1);
    EXPECT_TRUE(IsTipVisible());
    EXPECT_STREQ(TipPopupOf(tip)->text, "Italic");
    // The same text again changes nothing.
    UpdateTipPopup(owner_, "Italic", 120, 30, kTipFromAnchorY | kTipFromAnchorX, false, false);
    EXPECT_TRUE(IsTipVisible());
}

TEST_F(PopupTip, HidesAfterItsDisplayTimeWhileTheMouseStays) {
    struct Case {
        DWORD style;
        ULONGLONG shown;
    };
    for (const Case c : {Case{0, 5000}, Case{kTipWrapped, 10000}}) {
        SCOPED_TRACE(c.style);
        HWND tip = Open(c.style, "Connector tool: joins shapes where they glue");
        ASSERT_NE(tip, 0u);
        Wait(700);
        ASSERT_TRUE(IsTipVisible());
        for (ULONGLONG t = 1000; t < c.shown; t += 1000) Wait(1000);  // the pause checks pass
        Wait(999);
        EXPECT_TRUE(IsTipVisible());
        Wait(1);
        EXPECT_FALSE(IsTipVisible());
        EXPECT_FALSE(IsWindowVisible(tip));
        EXPECT_EQ(TipPopupWindow(), tip);  // still open, hidden
        CloseTipPopup();
    }
}

TEST_F(PopupTip, AMoveInsideTheOwnerKeepsItAndLeavingClosesIt) {
    HWND tip = Open(0, "Pointer tool");
    Wait(700);
    ASSERT_TRUE(IsTipVisible());
    // Moving within the hot area restarts the display time.
    Wait(3000);
    TrackTipMouse(owner_, POINT{60, 12});
    Wait(4000);
    EXPECT_TRUE(IsTipVisible());
    // A move reported for the tip itself goes on to the owner.
    TrackTipMouse(tip, POINT{2, 2});
    EXPECT_EQ(OwnerHeard(), std::vector<DWORD>{WM_MOUSEMOVE});
    // The cursor off the owner: the next pause check closes it, and the
    // owner hears that it went.
    CursorAt(host_, 50, 150);
    Wait(1000);
    EXPECT_EQ(TipPopupWindow(), 0u);
    EXPECT_FALSE(IsWindow(tip));
    EXPECT_FALSE(AreTipsActive());
    EXPECT_EQ(OwnerHeard().back(), kMsgTipClosed);

    // A move outside the hot area closes at once.
    const RECT hot{0, 0, 100, 30};
    CursorAt(owner_, 50, 10);
    ASSERT_NE(ShowTipPopup(owner_, 0, &hot, true), 0u);
    TrackTipMouse(owner_, POINT{150, 10});
    EXPECT_FALSE(IsTipPopupOpen());
}

// The program's mouse tracking tells the open tip of the mouse: resting in
// the owner keeps it, a press on it reaches the owner and closes it, a move
// into another program window closes it at once.
TEST_F(PopupTip, MouseTrackingTellsTheTipOfTheMouse) {
    StartMouseTracking();
    SetActiveWindow(host_);
    HWND tip = Open(0, "Bold");
    Input(owner_, Mouse::Drag, 50, 10);
    Wait(700);
    ASSERT_TRUE(IsTipVisible());
    OwnerHeard().clear();
    Input(owner_, Mouse::Drag, 60, 12);
    EXPECT_TRUE(IsTipVisible());
    EXPECT_EQ(OwnerHeard(), std::vector<DWORD>{kTrackHover});
    Input(tip, Mouse::Press, 3, 3);
    EXPECT_FALSE(IsTipPopupOpen());
    EXPECT_EQ(OwnerHeard(), (std::vector<DWORD>{kTrackHover, kTrackFirstPress, kMsgTipClosed}));
    Input(owner_, Mouse::Release, 3, 3);

    // Another program window below the owner.
    HWND other = CreateProgramChildWindow(host_, 0, 100, 400, 100, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0,
                                          kWindowKindPaneH, "PLEXAH");
    Open(0, "Italic");
    Input(owner_, Mouse::Drag, 50, 10);
    ASSERT_TRUE(IsTipPopupOpen());
    Input(other, Mouse::Drag, 50, 50);
    EXPECT_FALSE(IsTipPopupOpen());
}

// The new tip starts afresh: it waits the first rest again, then shows.
TEST_F(PopupTip, AnOwnerMayOpenANewTipWhenItsTipGoes) {
    HWND first = Open(0, "Bold");
    Wait(700);
    ASSERT_TRUE(IsTipVisible());
    g_reopen = true;
    CloseTipPopup();
    EXPECT_FALSE(IsWindow(first));
    const HWND second = TipPopupWindow();
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_FALSE(AreTipsActive());
    UpdateTipPopup(owner_, "Italic", 50, 30, kTipFromAnchorY, false, false);
    Wait(700);
    EXPECT_TRUE(IsTipVisible());
}

TEST_F(PopupTip, AClickOnTheTipGoesToItsOwner) {
    HWND tip = Open(kTipPointer, "Text tool");
    Wait(700);
    ForwardTipClick(tip, POINT{3, 4}, MK_RBUTTON);
    EXPECT_EQ(OwnerHeard(), (std::vector<DWORD>{WM_RBUTTONDOWN, kMsgTipClosed}));
    EXPECT_FALSE(IsTipPopupOpen());
}

TEST_F(PopupTip, NoTextOrAnOpenPopupMenuShowsNoTip) {
    // No status text (no string 0, none of that number): nothing shows.
    for (WORD id : {WORD{0}, WORD{65000}}) {
        ASSERT_NE(ShowTipPopup(owner_, 0, nullptr, true), 0u);
        SetTipText(owner_, id, nullptr, 50, 30, kTipFromAnchorY);
        Wait(700);
        EXPECT_FALSE(IsTipVisible()) << id;
    }
    Menus()->trackingPopup = true;
    Open(0, "Fill colour");
    Wait(700);
    EXPECT_FALSE(IsTipVisible());
    Menus()->trackingPopup = false;
    // Tips off: none opens.
    CloseTipPopup();
    rsvd_appcb.ToolbarShowToolTips = 0;
    EXPECT_EQ(ShowTipPopup(owner_, 0, nullptr, true), 0u);
    EXPECT_FALSE(IsTipPopupOpen());
}

TEST_F(PopupTip, TheShellHidesItThroughItsTable) {
    HWND tip = Open(0, "Zoom");
    Wait(700);
    ASSERT_TRUE(ui_.IsTipPopupOpen());
    EXPECT_EQ(ui_.TipPopupWindow(), tip);
    ui_.HideTipPopup();
    EXPECT_FALSE(IsTipVisible());
    EXPECT_TRUE(IsTipPopupOpen());
}

TEST_F(PopupTip, APointerTipNearTheRightEdgeExtendsLeft) {
    // The owner near the screen's right edge: the host moved there.
    MoveWindow(host_, 800 - 400, 100, 400, 200, TRUE);
    CursorAt(owner_, 390, 10);
    HWND tip = ShowTipPopup(owner_, kTipPointer | kTipWrapped, nullptr, true);
    UpdateTipPopup(owner_, "Rectangle tool", 390, 30, kTipFromAnchorY | kTipFromAnchorX, false, false);
    Wait(700);
    ASSERT_TRUE(IsTipVisible());
    ExpectCornerAtAnchor(tip, POINT{390, 30}, true);
    EXPECT_EQ(TipPopupOf(tip)->placement, kTipFromAnchorY | kTipToAnchorX);
}

// Placement beside the anchor on an 800 x 600 screen of a 100 x 40 tip.
TEST(TipPlacement, FlipsPointerTipsAtTheEdgesAndKeepsTipsOnTheScreen) {
    struct Case {
        DWORD style;
        POINT anchor;
        DWORD placement;
        DWORD placed;
        POINT at;
    };
    const DWORD below = kTipFromAnchorY, above = kTipToAnchorY, right = kTipFromAnchorX, left = kTipToAnchorX;
    const Case cases[] = {
        {kTipPointer, {400, 300}, below | right, below | right, {400, 300}},
        {kTipPointer, {750, 300}, below | right, below | left, {650, 300}},
        {kTipPointer, {50, 300}, below | left, below | right, {50, 300}},
        {kTipPointer, {400, 580}, below | right, above | right, {400, 540}},
        {kTipPointer, {400, 20}, above | right, below | right, {400, 20}},
        // A balloon's point lies 2 pixels inside its body.
        {kTipPointer | kTipBalloon, {400, 300}, below | right, below | right, {398, 298}},
        {kTipPointer | kTipBalloon, {750, 300}, above | right, above | left, {652, 262}},
        // Without a pointer nothing flips: the tip is only kept on the screen.
        {0, {750, 580}, below | right, below | right, {700, 560}},
        {0, {400, 300}, 0, 0, {350, 280}},
    };
    for (const Case& c : cases) {
        TipGeometry g{};
        g.body = RECT{0, 0, 100, 40};
        g.ellipse = RECT{8, 20, 92, 40};
        g.text = RECT{20, 25, 80, 35};
        DWORD placement = c.placement;
        const POINT at = PlaceTip(c.anchor, SIZE{800, 600}, c.style, &placement, &g);
        EXPECT_EQ(placement, c.placed) << c.anchor.x << "," << c.anchor.y;
        EXPECT_EQ(at.x, c.at.x) << c.anchor.x << "," << c.anchor.y;
        EXPECT_EQ(at.y, c.at.y) << c.anchor.x << "," << c.anchor.y;
        // A callout flipped upward carries its box to the body's top.
        if (c.style == kTipPointer) {
            EXPECT_EQ((c.placed & above) ? g.ellipse.top : g.ellipse.bottom, (c.placed & above) ? 0 : 40);
        }
    }
}

TEST(TipLayout, SizesEachShapeFromItsText) {
    const SIZE text{60, 14};
    // Box: 6 and 4 more than the text, 12 and 10 when wrapped.
    TipGeometry g = LayOutTip(text, 0, 0);
    EXPECT_EQ(g.body.right, 66);
    EXPECT_EQ(g.body.bottom, 18);
    g = LayOutTip(text, kTipWrapped, 0);
    EXPECT_EQ(g.body.right, 72);
    EXPECT_EQ(g.body.bottom, 24);
    // Callout below its anchor: a fifth wider, twice as high, the box at the bottom.
    g = LayOutTip(text, kTipPointer, kTipFromAnchorY);
    EXPECT_EQ(g.body.right, 66 + 13);
    EXPECT_EQ(g.body.bottom, 36);
    EXPECT_EQ(g.ellipse.top, 18);
    EXPECT_EQ(g.text.top, 20);
    // Balloon: the ellipse 1.5 times the text across, 4 : 5 high; with a
    // pointer the body a fifth wider and the ellipse in its middle.
    g = LayOutTip(text, kTipBalloon, 0);
    EXPECT_EQ(g.ellipse.right, 90);
    EXPECT_EQ(g.ellipse.bottom, 72);
    g = LayOutTip(text, kTipBalloon | kTipPointer, 0);
    EXPECT_EQ(g.body.right, 108);
    EXPECT_EQ(g.body.bottom, 87);
    EXPECT_EQ(g.ellipse.left, 9);
    EXPECT_EQ(g.text.left, 9 + 15);
}

// A box, a balloon and a callout as the screen shows them over the host,
// against the pictures kept beside the test; the outside of the shaped ones
// keeps what was under them.
TEST_F(PopupTip, EachShapeLooksAsKept) {
    InstallWindowDrawing();
    char face[] = "Arial";
    rsvd_appcb.FaceTip = face;
    rsvd_appcb.FontSizeTip = 8;
    const COLORREF under = RGB(96, 128, 160);
    Pump();
    {
        HDC dc = GetDC(host_);
        const RECT all{0, 30, 400, 200};
        HBRUSH brush = CreateSolidBrush(under);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(host_, dc);
    }
    struct Case {
        const char* name;
        DWORD style;
        const char* text;
    };
    const Case cases[] = {
        {"box_tip", 0, "Bold"},
        {"balloon_tip", kTipBalloon | kTipWrapped | kTipPointer, "Rectangle tool: draws a box"},
        {"callout_tip", kTipWrapped | kTipPointer, "Rectangle tool: draws a box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND tip = Open(c.style, c.text);
        Wait(700);
        ASSERT_TRUE(IsTipVisible());
        RECT r{};
        GetWindowRect(tip, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        MemDc shown(w, h);
        HDC screen = GetDC(0);
        BitBlt(shown.dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
        ReleaseDC(0, screen);
        if (c.style & kTipPointer) {
            EXPECT_EQ(shown.At(w - 1, h / 2), under);  // outside the shape
        }
        EXPECT_EQ(shown.At(w / 2, h - 2 - (c.style & kTipBalloon ? h / 5 : 0)), rsvd_appcb.ColorTipBackground);
        const std::string name = c.name;
        EXPECT_EQ(CompareWithKept(shown.dc, w, h, std::string(PLEXA_TEST_DATA) + "/" + name + ".png",
                                  std::string(PLEXA_BUILD_DIR) + "/" + name + "_got.png"),
                  "");
        CloseTipPopup();
    }
}

}  // namespace
