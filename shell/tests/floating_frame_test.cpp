// Floating frames: the inverted outline of a drag, the sizes the child is
// asked for while sizing (mode 7 for a small travel), the hit codes of a
// collapsed frame, the beep while a modal dialog runs, and the settings key
// a frame's rectangle is stored under.
#include "shell/tracking/floating_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/user/messages/messages.h"
#include "shell/tracking/border_manager.h"
#include "shell/tracking/border_window_calls.h"
#include "shell/actions/handler_chain.h"
#include "shell/tests/border_windows_fixture.h"
#include "shell/tests/rect_checks.h"

namespace {

// Must exceed the rectangles of the drag test, which reach x 95 and y 70, so that the whole
// outline lands on the bitmap and is compared.
constexpr int kSurface = 120;

struct Surface {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ oldBitmap = 0, oldBrush = 0;
    HBRUSH brush = 0;
    Surface() {
        dc = CreateCompatibleDC(0);
        bitmap = CreateCompatibleBitmap(dc, kSurface, kSurface);
        oldBitmap = SelectObject(dc, bitmap);
        // A new bitmap has no defined content; without a known white start two surfaces could not
        // be compared pixel by pixel.
        PatBlt(dc, 0, 0, kSurface, kSurface, WHITENESS);
        brush = CreateDragFrameBrush();
        oldBrush = SelectObject(dc, brush);
    }
    // The old objects go back first, since GDI does not delete a bitmap or brush that is still
    // selected into a DC.
    ~Surface() {
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldBitmap);
        DeleteObject(brush);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> out;
        for (int y = 0; y < kSurface; ++y)
            for (int x = 0; x < kSurface; ++x) out.push_back(GetPixel(dc, x, y));
        return out;
    }
};

// The outline inverts what lies under it, so drawing the same band a second time restores the
// pixels. Moving and erasing rely on this and must touch exactly the pixels drawn before.
TEST(DragFrame, OutlineIsACheckeredBandThatMovesWithoutTrace) {
    ASSERT_EQ(FrameWidthMetric() - 1, 3);
    const RECT a{10, 10, 80, 70}, b{10, 20, 95, 70};  // left and bottom sides stay on their lines
    Surface moved;
    DrawDragFrame(moved.dc, &a, nullptr, kDragFrameAllSides | kDragFrameNew);
    // The band is three pixels thick and checkered.
    EXPECT_NE(GetPixel(moved.dc, 10, 40), GetPixel(moved.dc, 11, 40));
    EXPECT_NE(GetPixel(moved.dc, 10, 40), GetPixel(moved.dc, 10, 41));
    // The band covers x 10 to 12, so 13 is the first column inside it that keeps its white.
    EXPECT_EQ(GetPixel(moved.dc, 13, 40), RGB(255, 255, 255));
    // Erases a and draws b in one call, though their left and bottom bands overlap. Comparing with
    // a surface that only ever saw b catches both a remnant of a and a gap where the shared parts
    // were inverted once too often.
    DrawDragFrame(moved.dc, &b, &a, kDragFrameAllSides | kDragFrameBoth);
    Surface fresh;
    DrawDragFrame(fresh.dc, &b, nullptr, kDragFrameAllSides);
    EXPECT_EQ(moved.Pixels(), fresh.Pixels());
    // Erasing the last outline leaves the screen as it was.
    DrawDragFrame(moved.dc, nullptr, &b, kDragFrameAllSides | kDragFrameOld);
    Surface blank;
    EXPECT_EQ(moved.Pixels(), blank.Pixels());
}

// Code 2 is the one that moves the frame. A collapsed frame turns the border hits 11 and 17 into
// it, so it cannot be sized, and client points off the buttons become 2 as well. The collapse
// button exists only for a stencil: without one, the same point at x 78 just moves the frame.
TEST(FloatingHits, ButtonsInTheCaptionAndACollapsedFrameOnlyMoves) {
    WORD saved = rsvd_appcb.HeightPIPCaption;
    // The button places depend on this global height, so it is fixed for the test and put back at
    // the end. The probes at x 92 and 78 lie one caption height apart, and y 6 is within the 14
    // rows.
    rsvd_appcb.HeightPIPCaption = 14;
    const RECT client{0, 0, 100, 80};
    FloatingFrame open{0, 0}, collapsed{0, 1};
    struct Case {
        LRESULT defaultHit;
        const FloatingFrame* frame;
        bool stencil;
        POINT at;
        LRESULT hit;
    } const cases[] = {
        {11, &open, true, {101, 40}, 11},     {11, &collapsed, true, {101, 40}, 2},
        {17, &collapsed, false, {101, 81}, 2}, {1, &open, true, {92, 6}, kFloatHitClose},
        {1, &open, true, {78, 6}, kFloatHitCollapse}, {1, &collapsed, true, {78, 6}, kFloatHitRestore},
        {1, &open, false, {78, 6}, 2},        {1, &open, true, {40, 40}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyFloatingHit(c.defaultHit, *c.frame, c.stencil, c.at, client), c.hit)
            << c.at.x << "," << c.at.y;
    rsvd_appcb.HeightPIPCaption = saved;
}

// One character is replaced by one underscore, so the length stays the same: "\r\n" gives two.
// Bytes above 0x7f, like \xe9, are kept, while 0x7f itself is not. Different names can therefore
// end up with the same key, as "a=b" and "a\tb" would.
TEST(FloatingKey, NameCharactersThatBreakAnIniLineBecomeUnderscores) {
    struct Case {
        const char* name;
        const char* key;
    } const cases[] = {
        {"Basic Shapes", "Basic Shapes"},
        {"a=b", "a_b"},
        {"[Flowchart]", "_Flowchart_"},
        {"tab\there\r\nnext", "tab_here__next"},
        {"caf\xe9\x7f", "caf\xe9_"},
    };
    for (const Case& c : cases) {
        char key[64];
        FloatingPositionKey(c.name, key, sizeof key);
        EXPECT_STREQ(key, c.key);
    }
    // Room for three characters and the terminator: the key is cut to fit and still ended.
    char small[4];
    FloatingPositionKey("a=bcdef", small, sizeof small);
    EXPECT_STREQ(small, "a_b");
}

// The child of the frame: answers 2215 with whole cells of ten pixels.
std::vector<SizeRequest> g_asked;

WORD OnSizeRequest(HandlerNode*, MessageRecord*, void* parameter) {
    auto* request = static_cast<SizeRequest*>(parameter);
    // Copied before the answer is written, so the log shows the request as the frame sent it.
    g_asked.push_back(*request);
    // Integer division rounds down to whole cells: a wanted 125 is accepted as 120, and 112 as
    // 110.
    request->acceptedWidth = request->wantedWidth / 10 * 10;
    request->acceptedHeight = request->wantedHeight / 10 * 10;
    return 0;
}

// The second node spans all message numbers, so it has to stay behind the one for the size
// request.
const MessageMapEntry kCellChildMap[] = {
    MapNode(kMsgSizeRequest, kMsgSizeRequest, &OnSizeRequest),
    MapNode(0, 0xFFFFFFFFu, &PassToNextHandler),
};

class Floating : public BorderWindows {
protected:
    void SetUp() override {
        BorderWindows::SetUp();
        savedCaption_ = rsvd_appcb.HeightPIPCaption;
        // Set before the frame is created, because the expected rectangles below count on a
        // caption of 14.
        rsvd_appcb.HeightPIPCaption = 14;
        frame_ = CreateFloatingFrame(host_, 200, 100, 128, 119);
        ASSERT_NE(frame_, 0u);
        // The log is global, so entries of an earlier test or of the creation itself must not be
        // counted.
        g_asked.clear();
    }
    void TearDown() override {
        // Several tests destroy the frame themselves, and a failed creation leaves 0 here; the
        // check covers both.
        if (IsWindow(frame_)) DestroyWindow(frame_);
        rsvd_appcb.HeightPIPCaption = savedCaption_;
        BorderWindows::TearDown();
    }
    HWND frame_ = 0;
    WORD savedCaption_ = 0;
};

TEST_F(Floating, SizingAsksTheChildAndKeepsTheOppositeEdge) {
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kCellChildMap);
    HWND child = CreateProgramChildWindow(frame_, 0, 0, 100, 80, node, nullptr, WS_CHILD, 0,
                                          kWindowKindStencilColumn, "PLEXAO");
    ASSERT_NE(child, 0u);
    // Non-client: 2 x 4 across, 2 x 4 + 14 + 1 down.
    const RECT w{200, 100, 328, 223};
    // The start w has a client of 120 x 100. Hit 11 with a travel of 25 wants 145, gets 140, and
    // 140 + 8 puts the right edge at 348. Hit 10 with the same travel wants 95, gets 90, and moves
    // the left edge to 328 - 98 = 230. The mode tells how the size changes, not where the mouse
    // goes: 25 to the right grows the frame at its right edge but shrinks it at its left.
    struct Case {
        LRESULT hit;
        POINT to;
        WORD horizontal, vertical;
        RECT want;
    } const cases[] = {
        {11, {5, 0}, kSizeModeSmall, kSizeModeStill, {200, 100, 328, 223}},
        {11, {-8, 0}, kSizeModeSmall, kSizeModeStill, {200, 100, 318, 223}},
        {11, {25, 0}, kSizeModeGrow, kSizeModeStill, {200, 100, 348, 223}},
        {10, {25, 0}, kSizeModeShrink, kSizeModeStill, {230, 100, 328, 223}},
        {13, {-25, -9}, kSizeModeGrow, kSizeModeGrow, {180, 100, 328, 223}},
        {13, {-35, -20}, kSizeModeGrow, kSizeModeGrow, {170, 80, 328, 223}},
        {15, {0, -40}, kSizeModeStill, kSizeModeShrink, {200, 100, 328, 183}},
    };
    for (const Case& c : cases) {
        g_asked.clear();
        // Starting from 0,0 makes c.to the travel itself. The result builds on w, not on the
        // window, which is 119 high and not 123.
        RECT r = ComputeTrackRect(frame_, c.hit, w, POINT{0, 0}, c.to);
        SCOPED_TRACE(c.hit);
        // Fatal on purpose, since the next lines index the first entry.
        ASSERT_EQ(g_asked.size(), 1u);
        EXPECT_EQ(g_asked[0].horizontalMode, c.horizontal);
        EXPECT_EQ(g_asked[0].verticalMode, c.vertical);
        ExpectRect(r, c.want.left, c.want.top, c.want.right, c.want.bottom);
    }
    // A move asks nothing.
    g_asked.clear();
    RECT moved = ComputeTrackRect(frame_, 2, w, POINT{0, 0}, POINT{-30, 12});
    // Both corners shift by -30 and 12; the size stays 128 x 123 and is not rounded to cells.
    ExpectRect(moved, 170, 112, 298, 235);
    EXPECT_TRUE(g_asked.empty());
}

TEST_F(Floating, TheCaptionDraggedWithTheMouseMovesTheFrame) {
    StartMouseTracking();
    ShowWindow(frame_, SW_SHOWNA);
    RECT before{};
    GetWindowRect(frame_, &before);
    ASSERT_EQ(FloatingFrameHitTest(frame_, POINT{30, 5}), kFloatHitCaption);
    Input(frame_, Mouse::Press, 30, 5);
    Input(frame_, Mouse::Drag, 40, 10);
    Input(frame_, Mouse::Drag, 70, 30);
    RECT still{};
    GetWindowRect(frame_, &still);
    EXPECT_EQ(still.left, before.left);  // only the outline moves while dragging
    // The release comes at the frame's old place, in its client coordinates.
    Input(frame_, Mouse::Release, 70, 30);
    RECT after{};
    GetWindowRect(frame_, &after);
    // The travel runs from press to release, 70 - 30 across and 30 - 5 down; the drag points on
    // the way are not added up.
    EXPECT_EQ(after.left, before.left + 40);
    EXPECT_EQ(after.top, before.top + 25);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

TEST_F(Floating, ABorderDraggedWithTheMouseSizesTheFrameToWhatTheChildAccepts) {
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kCellChildMap);
    ASSERT_NE(CreateProgramChildWindow(frame_, 0, 0, 100, 80, node, nullptr, WS_CHILD, 0, kWindowKindStencilColumn,
                                       "PLEXAO"),
              0u);
    StartMouseTracking();
    ShowWindow(frame_, SW_SHOWNA);
    RECT client{};
    GetClientRect(frame_, &client);
    // In the frame's client coordinates the border starts at client.right, so one more is still
    // within its 4 pixels.
    const POINT corner{client.right + 1, client.bottom + 1};  // on the bottom-right sizing border
    ASSERT_EQ(FloatingFrameHitTest(frame_, corner), kFloatHitBottomRight);
    Input(frame_, Mouse::Press, corner.x, corner.y);
    Input(frame_, Mouse::Drag, corner.x + 10, corner.y + 10);
    // Drops what the drag asked for, so that the checks below see only the requests made by the
    // release.
    g_asked.clear();
    Input(frame_, Mouse::Release, corner.x + 25, corner.y + 25);
    ASSERT_FALSE(g_asked.empty());
    EXPECT_EQ(g_asked.back().horizontalMode, kSizeModeGrow);
    // 128 x 119 grown by 25 each way; the child takes whole tens of its client.
    RECT after{};
    GetWindowRect(frame_, &after);
    // The client of 120 x 96 wants 145 x 121 and gets 140 x 120; with 8 and 23 of non-client the
    // frame becomes 148 x 143.
    ExpectRect(after, 200, 100, 348, 243);
}

TEST_F(Floating, TheCloseButtonActsOnlyWhenReleasedOverIt) {
    StartMouseTracking();
    ShowWindow(frame_, SW_SHOWNA);
    RECT client{};
    GetClientRect(frame_, &client);
    const RECT close = FloatingCloseButtonRect(client);
    const POINT on{(close.left + close.right) / 2, (close.top + close.bottom) / 2};
    ASSERT_EQ(FloatingFrameHitTest(frame_, on), kFloatHitClose);
    Input(frame_, Mouse::Press, on.x, on.y);
    Input(frame_, Mouse::Drag, on.x - 40, on.y + 30);
    Input(frame_, Mouse::Release, on.x - 40, on.y + 30);
    EXPECT_TRUE(IsWindow(frame_));
    // The same press again, now released in place, also shows that the abandoned one left no state
    // that blocks the button.
    Input(frame_, Mouse::Press, on.x, on.y);
    Input(frame_, Mouse::Release, on.x, on.y);
    EXPECT_FALSE(IsWindow(frame_));
}

// The beep count is never reset and the modal flag stays set, so the third message adds a second
// beep. With the application inactive the click is swallowed as well, not just kept from
// activating the frame.
TEST_F(Floating, MouseActivationNeverActivatesAndBeepsUnderAModalDialog) {
    EXPECT_EQ(SendMessageA(frame_, WM_MOUSEACTIVATE, 0, 0), kMaNoActivate);
    EXPECT_EQ(BorderUi().beeps, 0);
    BorderUi().modal = true;
    EXPECT_EQ(SendMessageA(frame_, WM_MOUSEACTIVATE, 0, 0), kMaNoActivate);
    EXPECT_EQ(BorderUi().beeps, 1);
    App().applicationActive = false;
    EXPECT_EQ(SendMessageA(frame_, WM_MOUSEACTIVATE, 0, 0), kMaNoActivateAndEat);
    EXPECT_EQ(BorderUi().beeps, 2);
}

TEST_F(Floating, LimitsAndButtonsOfTheFrame) {
    MINMAXINFO info{};
    SendMessageA(frame_, WM_GETMINMAXINFO, 0, static_cast<LPARAM>(reinterpret_cast<uintptr_t>(&info)));
    // The 8 is the two borders of 4. The caption is not part of the height limit, and the maximum
    // is the minimum plus 1024 x 768, thus 1048 x 792.
    EXPECT_EQ(info.ptMinTrackSize.x, 8 + 16);
    EXPECT_EQ(info.ptMinTrackSize.y, 8 + 16);
    EXPECT_EQ(info.ptMaxSize.x, 8 + 16 + 1024);
    EXPECT_EQ(info.ptMaxSize.y, 8 + 16 + 768);
    EXPECT_EQ(SendMessageA(frame_, kMsgNcHitTest, 0, 0), 1);

    // A stencil child is asked to close; any other closes with the frame.
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kCellChildMap);
    HWND stencil = CreateProgramChildWindow(frame_, 0, 0, 100, 80, node, nullptr, WS_CHILD, 0,
                                            kWindowKindStencilColumn, "PLEXAO");
    ASSERT_NE(stencil, 0u);
    // The child's map answers size requests only and passes the rest on, so nobody acts on the
    // request to close and the frame stays.
    SendObjectMessage(frame_, kMsgCloseButtonReleased, nullptr);
    EXPECT_TRUE(IsWindow(frame_));
    // Removed by hand, so that the next child is the only one and the frame meets the other case.
    DestroyWindow(stencil);
    MakeChild(frame_, 0, 0, 50, 50);
    SendObjectMessage(frame_, kMsgCloseButtonReleased, nullptr);
    EXPECT_FALSE(IsWindow(frame_));
}

TEST_F(Floating, ClosingTheFrameOfAControlBarKeepsTheBar) {
    // The bar needs a window to return to, and the check below expects it to be this one.
    App().frameWindow = host_;
    HWND bar = CreateProgramChildWindow(frame_, 0, 0, 100, 30, nullptr, nullptr, WS_CHILD, 0, kWindowKindTopBar,
                                        "PLEXAB");
    ASSERT_NE(bar, 0u);
    // Destroying a window takes its children with it, so the frame has to hand the bar over before
    // its own end.
    DestroyWindow(frame_);
    EXPECT_FALSE(IsWindow(frame_));
    ASSERT_TRUE(IsWindow(bar));
    EXPECT_EQ(GetParent(bar), host_);
    DestroyWindow(bar);
}

TEST_F(Floating, AFloatingStencilShowsInAFrameOfItsOwnOnTheWorkArea) {
    HWND content = MakeChild(host_, 0, 0, 100, 80);
    // Left of the screen: the frame moves right onto it.
    HWND frame = ShowInFloatingFrame(host_, content, RECT{-50, 200, 50, 280});
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(GetParent(content), frame);
    EXPECT_TRUE(IsWindowVisible(frame));
    RECT r{};
    GetWindowRect(frame, &r);
    const RECT work = ScreenWorkArea();
    // The rectangle passed in is that of the content, and the frame is built around it: 100 + 8
    // wide, top 200 - 19 = 181, bottom 280 + 4. Its left edge would be at -54, so it is shifted to
    // the work area without changing its width; the vertical place stays.
    ExpectRect(r, work.left, 200 - 4 - 14 - 1, work.left + 108, 284);
    // The content must leave the frame before the frame is destroyed. It goes back to host_
    // hidden, ready to be shown again.
    HideFloatingFrame(frame, host_);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(GetParent(content), host_);
    EXPECT_FALSE(IsWindowVisible(content));
    // Without a content window no frame stays.
    EXPECT_EQ(ShowInFloatingFrame(host_, 0, RECT{10, 10, 50, 50}), 0u);
}

}  // namespace
