/*
 * Drives a scroll controller against a real window with two scroll bars and a view that logs its
 * moves instead of painting. The fixture joins the three: the view gets the window, the controller
 * gets the view. A test sets the view's content rectangle, calls UpdateScrollBars so the bars
 * match it, then acts on the controller and compares bar positions with the logged moves. Bar and
 * content run in opposite directions: a bar position that rises by 40 shifts the content by -40.
 */
#include "core/scrolling/scrolling.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/window.h"

namespace {

constexpr CLSID CLSID_TestScrollingWindow = FrameworkGuid(0x7E573001);
constexpr CLSID CLSID_TestScrollController = FrameworkGuid(0x7E573002);

struct Move {
    LONG dx, dy;
    BOOL redraw;
};

}  // namespace

// A view whose content is a rectangle of a given size that scrolling moves.
class TestScrollingWindow : public ScrollingWindow {
    PLX_FRAMEWORK_CLASS(TestScrollingWindow)

public:
    // The base class answers E_FAIL here; the rectangle comes back in client coordinates, so a
    // negative top means the view is scrolled down.
    STDMETHODIMP GetContentRect(RECT* out, const RECT*) override {
        *out = content;
        return S_OK;
    }
    STDMETHODIMP GetScrollWindow(HWND* out) override {
        *out = window_;
        return S_OK;
    }
    // Shifts the rectangle as a real view would, so the next GetContentRect agrees with the bars,
    // and logs zero moves too.
    STDMETHODIMP ScrollBy(LONG dx, LONG dy, BOOL redraw) override {
        content.left += dx;
        content.right += dx;
        content.top += dy;
        content.bottom += dy;
        moves.push_back({dx, dy, redraw});
        return S_OK;
    }
    RECT content{};
    std::vector<Move> moves;
};
PLX_DEFINE_CLASS(TestScrollingWindow, ScrollingWindow, CLSID_TestScrollingWindow, IID_IScrollingWindow,
                 kClassKindGeneral, 0)
PLX_EMPTY_INTERFACE_MAP(TestScrollingWindow)

class TestScrollController : public AbstractScrollController {
    // Overrides nothing, so the tests run the behaviour of AbstractScrollController itself.
    PLX_FRAMEWORK_CLASS(TestScrollController)
};
PLX_DEFINE_CLASS(TestScrollController, AbstractScrollController, CLSID_TestScrollController, IID_IScrollController,
                 kClassKindGeneral, 0)
PLX_EMPTY_INTERFACE_MAP(TestScrollController)

namespace {

// Scroll messages don't have to pass through here: the tests hand them to HandleScrollMessage
// directly.
LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class Scrolling : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "ScrollView";
        RegisterClassA(&wc);
        // A client area of 200 x 100 beside the two bars.
        window_ = CreateWindowExA(0, "ScrollView", "", WS_HSCROLL | WS_VSCROLL, 0, 0, 216, 116, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0u);
        view_ = static_cast<TestScrollingWindow*>(TestScrollingWindow::Create(nullptr));
        controller_ = static_cast<TestScrollController*>(TestScrollController::Create(nullptr));
        ASSERT_NE(view_, nullptr);
        ASSERT_NE(controller_, nullptr);
        ASSERT_EQ(view_->SetScrollWindow(window_), S_OK);
        ASSERT_EQ(controller_->SetScrollTarget(view_), S_OK);
    }
    void TearDown() override {
        // The controller holds the view as its target, so it goes first; the window must be gone
        // before its class can be unregistered.
        controller_->OwnUnknown()->Release();
        view_->OwnUnknown()->Release();
        DestroyWindow(window_);
        UnregisterClassA("ScrollView", 0);
    }
    SCROLLINFO Info(int bar) {
        // GetScrollInfo needs the structure's size and the mask filled in before the call.
        SCROLLINFO si{sizeof si, SIF_ALL};
        GetScrollInfo(window_, bar, &si);
        return si;
    }
    HWND window_ = 0;
    TestScrollingWindow* view_ = nullptr;
    TestScrollController* controller_ = nullptr;
};

TEST_F(Scrolling, ContentNarrowerThanTheClientMovesToItsLeftEdge) {
    view_->content = RECT{30, -20, 80, 380};  // 50 wide, 400 high, scrolled down 20
    ASSERT_EQ(controller_->UpdateScrollBars(), S_OK);
    ASSERT_EQ(view_->moves.size(), 1u);
    EXPECT_EQ(view_->moves[0].dx, -30);
    EXPECT_EQ(view_->moves[0].dy, 0);
    EXPECT_EQ(view_->content.left, 0);
    SCROLLINFO h = Info(SB_HORZ);
    // The range starts at minus half the content: 50 wide gives -25, 400 high gives -200. Being
    // scrolled down 20 puts the vertical position at -200 + 20 = -180.
    EXPECT_EQ(h.nMin, -25);
    EXPECT_EQ(h.nMax - h.nMin + 1, 50);  // exactly the content width
    EXPECT_EQ(h.nPos, -25);
    SCROLLINFO v = Info(SB_VERT);
    EXPECT_EQ(v.nMin, -200);
    EXPECT_EQ(v.nMax, -200 + 400 - 1);
    EXPECT_EQ(v.nPage, 100u);
    EXPECT_EQ(v.nPos, -180);

    int lo = 0, hi = 0;
    UINT page = 0;
    EXPECT_EQ(GetScrollRangeInfo(window_, SB_VERT, &lo, &hi, &page), 1);
    EXPECT_EQ(lo, -200);
    // nMax less the page: 199 - 100 = 99.
    EXPECT_EQ(hi, 99);
    EXPECT_EQ(page, 100u);
    EXPECT_EQ(GetScrollPage(window_, SB_VERT), 100u);
}

TEST_F(Scrolling, RangeFunctionsServeABarWithoutScrollInformation) {
    HWND plain = CreateWindowExA(0, "ScrollView", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    EXPECT_EQ(GetScrollPage(plain, SB_HORZ), 1u);
    // The first call finds no scroll information and sets the plain range, which leaves nMax at
    // 90.
    EXPECT_EQ(SetScrollRangeInfo(plain, SB_HORZ, 0, 90, 10, FALSE), 0);
    int lo = 0, hi = 0;
    GetScrollRange(plain, SB_HORZ, &lo, &hi);
    EXPECT_EQ(hi, 90);
    // Now the bar exists: the range pair gives nMax = maximum + page - 1.
    EXPECT_EQ(SetScrollRangeInfo(plain, SB_HORZ, 0, 90, 10, FALSE), 1);
    SCROLLINFO si{sizeof si, SIF_ALL};
    GetScrollInfo(plain, SB_HORZ, &si);
    EXPECT_EQ(si.nMax, 99);
    EXPECT_EQ(SetScrollPage(plain, SB_HORZ, 20, FALSE), 1);
    EXPECT_EQ(GetScrollPage(plain, SB_HORZ), 20u);
    DestroyWindow(plain);
}

TEST_F(Scrolling, ThumbTrackScrollsWithoutRedrawingTheBar) {
    view_->content = RECT{0, 0, 1000, 100};
    controller_->UpdateScrollBars();
    view_->moves.clear();
    UINT redraws = GetScrollBarRedrawCount(window_, SB_HORZ);
    // The start is negative, so the cast to WORD below wraps it; the expected moves come out right
    // only if the controller reads the position back as signed.
    int start = GetScrollPos(window_, SB_HORZ);
    EXPECT_EQ(controller_->HandleScrollMessage(WM_HSCROLL, MAKELONG(SB_THUMBTRACK, static_cast<WORD>(start + 40))), S_OK);
    EXPECT_EQ(controller_->HandleScrollMessage(WM_HSCROLL, MAKELONG(SB_THUMBTRACK, static_cast<WORD>(start + 70))), S_OK);
    EXPECT_EQ(GetScrollBarRedrawCount(window_, SB_HORZ), redraws);
    EXPECT_EQ(controller_->HandleScrollMessage(WM_HSCROLL, MAKELONG(SB_THUMBPOSITION, static_cast<WORD>(start + 70))),
              S_OK);
    EXPECT_EQ(GetScrollBarRedrawCount(window_, SB_HORZ), redraws + 1);
    ASSERT_EQ(view_->moves.size(), 3u);
    EXPECT_EQ(view_->moves[0].dx, -40);
    // Measured from the previous track position, 70 - 40, so tracking must store the position even
    // though it leaves the bar undrawn.
    EXPECT_EQ(view_->moves[1].dx, -30);
    // The thumb is dropped where tracking left it: the view still gets a call, with a distance of
    // 0, and the bar is drawn once.
    EXPECT_EQ(view_->moves[2].dx, 0);
    EXPECT_EQ(view_->content.left, -70);
    // Other codes do nothing; WM_VSCROLL works the vertical bar.
    EXPECT_EQ(controller_->HandleScrollMessage(WM_HSCROLL, SB_ENDSCROLL), S_OK);
    EXPECT_EQ(view_->moves.size(), 3u);
}

TEST_F(Scrolling, ScrollBarByPastTheRangeMovesOnlyWhatTheBarAccepted) {
    view_->content = RECT{0, 0, 300, 100};  // range -150 .. 149, page 200: positions to -50
    controller_->UpdateScrollBars();
    view_->moves.clear();
    // Asks for 500, but from -150 to -50 there is room for 100, and the content moves by that
    // much.
    ASSERT_EQ(controller_->ScrollBarBy(SB_HORZ, 500), S_OK);
    EXPECT_EQ(GetScrollPos(window_, SB_HORZ), -50);
    ASSERT_EQ(view_->moves.size(), 1u);
    EXPECT_EQ(view_->moves[0].dx, -100);
    EXPECT_EQ(view_->moves[0].dy, 0);
    // Line and page steps: 24 pixels, three quarters of the client.
    ASSERT_EQ(controller_->HandleScrollMessage(WM_HSCROLL, SB_LINEUP), S_OK);
    EXPECT_EQ(view_->moves.back().dx, 24);
    ASSERT_EQ(controller_->HandleScrollMessage(WM_HSCROLL, SB_PAGEUP), S_OK);
    // The line step left the bar at -74. A page is 150, which would reach -224, so the bar stops
    // at -150 after 76.
    EXPECT_EQ(view_->moves.back().dx, 76);  // stopped at the range start
    EXPECT_EQ(GetScrollPos(window_, SB_HORZ), -150);
    ASSERT_EQ(controller_->HandleScrollMessage(WM_VSCROLL, SB_PAGEDOWN), S_OK);
    EXPECT_EQ(view_->moves.back().dy, 0);  // the content fits: no room to scroll
}

}  // namespace
