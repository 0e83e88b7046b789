/*
 * Drives mouse tracking from injected input to the messages a window's handler receives. Input is
 * injected in screen coordinates, dispatched to TestProc and routed from there to the handler node
 * Record, which logs tracking states and drag messages in g_seen; States and DragMessages then
 * pick out one kind each. Drags start inside Record when a test has set g_startDragKind
 * beforehand. Time moves only when a test advances the headless clock, so pauses, double clicks
 * and scroll delays can be checked to the millisecond.
 */
#include "shell/tracking/mouse_tracking.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/app_control_block.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/capture.h"
#include "platform/user/input/cursor_position.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/messages/headless_clock.h"
#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"
#include "shell/tests/shell_fakes.h"

namespace {

constexpr WORD kDrawingView = 7;
constexpr WORD kStencilView = 4;
// The message a drag's source gets when the drag is over. The test chooses the id itself and hands
// it to PushTrackingHandler, so kRecordMap needs an entry of its own for it.
constexpr DWORD kDragEnded = 3000;
constexpr WORD kPauseTime = 400;  // not the 1000 ms default: the timer follows the setting

struct Seen {
    HWND window;
    DWORD id;
    int x, y;
};
std::vector<Seen> g_seen;
std::vector<std::pair<int, int>> g_scrolls;
WORD g_startDragKind = 0xFFFF;  // the drag kind the source starts on 2085, none by default
WORD g_startOptions = 0;
bool g_stencilRejects = false;

// Covers both windows together in order of arrival, so a state in the result doesn't say which
// window heard it.
std::vector<DWORD> States() {
    std::vector<DWORD> out;
    for (const Seen& s : g_seen)
        if (s.id >= kTrackReset && s.id <= kTrackLast) out.push_back(s.id);
    return out;
}
// The complement of States, for one window; it includes kDragEnded.
std::vector<DWORD> DragMessages(HWND window) {
    std::vector<DWORD> out;
    for (const Seen& s : g_seen)
        if (s.window == window && (s.id < kTrackReset || s.id > kTrackLast)) out.push_back(s.id);
    return out;
}

// The windows' own handler: records what it gets, accepts drags and starts
// one on the first drag state when asked.
WORD Record(HandlerNode*, MessageRecord* record, void* parameter) {
    // The id decides the parameter's type: a MouseTrackState for the tracking states, a DragRecord
    // for all else this handler is mapped to.
    if (record->id >= kTrackReset && record->id <= kTrackLast) {
        const auto* s = static_cast<MouseTrackState*>(parameter);
        g_seen.push_back({record->target, record->id, s->x, s->y});
        if (record->id == kTrackDragFirst && g_startDragKind != 0xFFFF) {
            const WORD kind = g_startDragKind;
            // Cleared before the push so that one request starts one drag; the first drag state
            // can come again later in the same drag, after a pause.
            g_startDragKind = 0xFFFF;
            EXPECT_EQ(PushTrackingHandler(s, 0, kind, g_startOptions, kDragEnded, nullptr), 0);
        }
        return 0;
    }
    auto* drag = static_cast<DragRecord*>(parameter);
    g_seen.push_back({record->target, record->id, drag->targetX, drag->targetY});
    // Accepting means clearing the flag. A target that leaves it alone has rejected the drag.
    if (record->id == kMsgDragEnter && !(g_stencilRejects && fakes::Kind(record->target) == kStencilView))
        drag->rejected = 0;
    return 0;
}
const MessageMapEntry kRecordMap[] = {MapNode(kMsgDragFirst, kTrackLast, &Record), MapNode(kDragEnded, kDragEnded, &Record),
                                      MapEnd()};

WORD ScrollBy(ActionContext* context, void* parameter) {
    // The command passes through other phases too; counting only this one gives one entry for each
    // scroll.
    if (context->phase != kPhaseDo) return 0;
    auto* r = static_cast<ScrollByRecord*>(parameter);
    g_scrolls.push_back({r->dx, r->dy});
    return 0;
}
const CommandProperties kScrollProps = {kLevelNone, 0, {0, 0, 0, 0, 0}, kPropNoUndo};

struct NonClient {
    HWND window;
    UINT message;
    WPARAM hit;
    LPARAM point;
};
std::vector<NonClient> g_nonClient;

LRESULT TestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCMOUSEMOVE || message == WM_NCLBUTTONDOWN) {
        // Recorded and kept from DefWindowProcA, which would answer a button press on a sizing
        // corner by starting to size the window.
        g_nonClient.push_back({window, message, wParam, lParam});
        return 0;
    }
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return RouteWindowMessage(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

class MouseTrackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        // Starts from the table the fakes installed, so that services other than mouse tracking
        // stay fake. The copy is a member and so lives as long as the test does.
        ui = *ShellUi();
        FillMouseTrackingServices(&ui);
        RegisterShellUiServices(&ui);
        CreateActionQueue();
        InstallHeadlessClock(100000);
        // The control block is global; TearDown puts this copy back so that the settings below
        // don't reach other tests.
        saved = rsvd_appcb;
        rsvd_appcb.MousePauseTime = kPauseTime;
        rsvd_appcb.MouseDetectDrag = 3;
        rsvd_appcb.DragScrollInset = 11;
        WNDCLASSA wc{};
        wc.lpfnWndProc = &TestProc;
        wc.lpszClassName = "TrackTest";
        RegisterClassA(&wc);
        view = Make(100, kDrawingView);
        stencil = Make(400, kStencilView);
        SetActiveWindow(view);
        // Cleared after the windows are made and activated, so that anything this sent them
        // doesn't count.
        g_seen.clear();
        g_scrolls.clear();
        g_startDragKind = 0xFFFF;
        g_startOptions = 0;
        g_stencilRejects = false;
        SetCommandHandler(kCmdScrollBy, &ScrollBy);
        SetCommandPropertyRecord(kCmdScrollBy, &kScrollProps);
    }
    void TearDown() override {
        // The tracking state is freed while the windows it may refer to still exist.
        FreeMouseTrackState();
        DestroyWindow(view);
        DestroyWindow(stencil);
        UnregisterClassA("TrackTest", 0);
        rsvd_appcb = saved;
        RemoveHeadlessClock();
        fakes::RemoveShellFakes();
    }
    // The view covers screen x 100 to 299 and the stencil 400 to 599, both from y 100. A view
    // point of x 320 is therefore screen 420, which is x 20 in the stencil.
    HWND Make(int x, WORD kind) {
        // Frameless, away from the pointer's place (the corner), so that no
        // reset finds the pointer over them.
        HWND w = CreateWindowExA(0, "TrackTest", "", WS_POPUP | WS_VISIBLE, x, 100, 200, 200, 0, 0, 0, nullptr);
        fakes::AddWindow(w, kind, nullptr);
        PushHandlerNode(w, CreateHandlerNode(sizeof(HandlerNode), kRecordMap));
        return w;
    }
    // Mouse input at the window's client point, after `after` milliseconds,
    // delivered: the desktop's entries find the window (capture first).
    void Mouse(HWND window, UINT message, WPARAM, int x, int y, DWORD after = 20) {
        AdvanceHeadlessClock(after);
        POINT p{x, y};
        ClientToScreen(window, &p);
        switch (message) {
            case WM_LBUTTONDOWN: InjectMouseButton(MouseButton::Left, true, p.x, p.y); break;
            case WM_LBUTTONUP: InjectMouseButton(MouseButton::Left, false, p.x, p.y); break;
            case WM_RBUTTONDOWN: InjectMouseButton(MouseButton::Right, true, p.x, p.y); break;
            case WM_RBUTTONUP: InjectMouseButton(MouseButton::Right, false, p.x, p.y); break;
            default: InjectMouseMove(p.x, p.y); break;
        }
        Pump();
    }
    void Pump() {
        MSG msg{};
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    // 0x91 is the Scroll Lock key. Its lock state outlasts the test, so a test that turns it on
    // must turn it off again.
    void ToggleScrollLock() {
        InjectKey(0x91, 0x46, true, false, 0);
        InjectKey(0x91, 0x46, false, false, 0);
        Pump();
    }
    // Moving the clock doesn't run what has fallen due, so the timed actions are run here as well.
    void Wait(DWORD milliseconds) {
        AdvanceHeadlessClock(milliseconds);
        RunTimedActions();
    }
    void Press(HWND w, int x, int y) { Mouse(w, WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
    void Release(HWND w, int x, int y) { Mouse(w, WM_LBUTTONUP, 0, x, y); }
    // The same injected move as Hover; it is a drag only if a Press came before it.
    void Drag(HWND w, int x, int y) { Mouse(w, WM_MOUSEMOVE, MK_LBUTTON, x, y); }
    void Hover(HWND w, int x, int y) { Mouse(w, WM_MOUSEMOVE, 0, x, y); }

    ShellUiServices ui{};
    AppControlBlock saved{};
    HWND view = 0;
    HWND stencil = 0;
};

using States_ = std::vector<DWORD>;

TEST_F(MouseTrackingTest, TheTableHoldsItsReservedAndResetEntries) {
    EXPECT_EQ(TrackingTransition(kTrackFirstPress, 0), 99);             // still: ignored
    // Entries are offsets from state 2070, so 2 stands for 2072. Adding 50 asks for a reset first,
    // and 99 means that the event changes nothing.
    EXPECT_EQ(TrackingTransition(kTrackClick, 5), 50 + 2);              // a late press resets first
    EXPECT_EQ(TrackingTransition(kTrackFirstPressReserved, 8), 2078 - 2070);
    EXPECT_EQ(TrackingTransition(kTrackDragFirst + 1, 1), 2089 - 2070);  // a drag pauses
    EXPECT_EQ(TrackingTransition(2091, 0), 99);
    EXPECT_TRUE(TrackingStateHoldsCapture(2084));
    EXPECT_FALSE(TrackingStateHoldsCapture(2081));
    EXPECT_EQ(TrackingStateTiming(2076), 2);
    EXPECT_EQ(TrackingStateThreshold(2085), 0);
}

// The first message in a window resets the tracking (2070); with the pointer
// over the window the hover (2071) follows at once, then the move's own.
TEST_F(MouseTrackingTest, ADoubleClickWithinTimeAndDistanceIsASecondPressAndADoubleClick) {
    Hover(view, 10, 10);
    Press(view, 10, 10);
    EXPECT_EQ(GetCapture(), view);
    Release(view, 10, 10);
    EXPECT_EQ(GetCapture(), 0u);
    // The press comes 40 ms after the first one, 3 pixels to the right and 3 up.
    Press(view, 13, 7);  // inclusive bounds stay inside the square
    Release(view, 13, 7);
    EXPECT_EQ(States(), (States_{2070, 2071, 2071, 2072, 2077, 2074, 2079}));
}

TEST_F(MouseTrackingTest, ASecondPressAfterTheDoubleClickTimeStartsAgain) {
    Hover(view, 10, 10);
    Press(view, 10, 10);
    Release(view, 10, 10);
    // One millisecond past the double-click time, counted from the release; the first press lies
    // 20 ms further back. The late press resets to 2070, hovers, and counts as a first press
    // (2072) instead of a second one (2074).
    Mouse(view, WM_LBUTTONDOWN, MK_LBUTTON, 10, 10, GetDoubleClickTime() + 1);
    EXPECT_EQ(States(), (States_{2070, 2071, 2071, 2072, 2077, 2070, 2071, 2072}));
}

TEST_F(MouseTrackingTest, HoldingStillForThePauseTimeIsPressAndHoldThenADrag) {
    Hover(view, 50, 50);
    Press(view, 50, 50);
    Wait(kPauseTime - 1);
    EXPECT_EQ(States(), (States_{2070, 2071, 2071, 2072}));
    // 399 ms gave nothing; these 2 ms make 401, past the 400 of the setting.
    Wait(2);
    EXPECT_EQ(States(), (States_{2070, 2071, 2071, 2072, 2082}));
    Drag(view, 60, 50);
    EXPECT_EQ(States(), (States_{2070, 2071, 2071, 2072, 2082, 2085}));
    // Resting during the drag pauses it; the next move drags on.
    Wait(kPauseTime + 1);
    // One pixel is enough to go on, although starting a drag takes more than the 3 of
    // MouseDetectDrag.
    Drag(view, 61, 50);
    EXPECT_EQ(States(), (States_{2070, 2071, 2071, 2072, 2082, 2085, 2088, 2085}));
    Release(view, 61, 50);
    // The reset, and at once the hover of the window under the pointer.
    EXPECT_EQ(States(), (States_{2070, 2071, 2071, 2072, 2082, 2085, 2088, 2085, 2070, 2071}));
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(MouseTrackingTest, ARightPressWhileTheLeftIsHeldCountsAsAMove) {
    Hover(view, 10, 10);
    Press(view, 10, 10);
    // The pointer stays where it was, so the move this counts as adds no state, and the left
    // button's click is still completed by its release.
    Mouse(view, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 10, 10);
    Mouse(view, WM_RBUTTONUP, MK_LBUTTON, 10, 10);
    EXPECT_EQ(States(), (States_{2070, 2071, 2071, 2072}));
    Release(view, 10, 10);
    EXPECT_EQ(States(), (States_{2070, 2071, 2071, 2072, 2077}));
}

TEST_F(MouseTrackingTest, WithAnotherProgramActiveOnlyAStencilHearsTheHover) {
    // No window of this program is active now, which is how the tracking sees that another program
    // is.
    ActivateWindow(0, WA_ACTIVE);
    ASSERT_EQ(GetActiveWindow(), 0u);
    Hover(view, 10, 10);
    EXPECT_EQ(States(), (States_{2070}));  // the reset on entering, no hover
    Hover(stencil, 10, 10);
    EXPECT_EQ(States(), (States_{2070, 2071}));
    // While a modal dialog is up, even the stencil hears nothing.
    fakes::S().modal = true;
    Hover(stencil, 12, 10);
    EXPECT_EQ(States(), (States_{2070, 2071}));
}

// The view is 200 wide and the inset 11, so the right zone starts at 189. The press at 180 is
// outside it, but the drag itself begins at 195, inside, and must not scroll until it has been out
// and come back.
TEST_F(MouseTrackingTest, AutoScrollStartsOnlyAfterTheDragHasLeftTheZoneOnce) {
    g_startDragKind = 0;
    Hover(view, 180, 100);
    Press(view, 180, 100);
    Drag(view, 195, 100);  // the drag starts inside the zone (11 pixels from the edge)
    ASSERT_EQ(DragMessages(view), (States_{kMsgDragEnter, kMsgDragShow}));
    Drag(view, 196, 100);
    EXPECT_TRUE(g_scrolls.empty());
    Drag(view, 100, 100);
    Drag(view, 196, 100);
    ASSERT_EQ(g_scrolls.size(), 1u);
    // 196 is 7 pixels into the zone, and a step that small is raised to 32.
    EXPECT_EQ(g_scrolls[0], (std::pair<int, int>{32, 0}));
    Drag(view, 197, 100);  // within the 150 ms: no second step yet
    EXPECT_EQ(g_scrolls.size(), 1u);
    Wait(kAutoScrollDelay);
    EXPECT_EQ(g_scrolls.size(), 2u);  // the timer's move scrolls again
    Release(view, 197, 100);
    const std::vector<DWORD> drag = DragMessages(view);
    // Guards the two reads from the end below.
    ASSERT_GE(drag.size(), 3u);
    EXPECT_EQ(drag[drag.size() - 2], kMsgDragLeave);
    EXPECT_EQ(drag.back(), kDragEnded);
    // The one left is the node that Make pushed.
    EXPECT_EQ(CountHandlerNodes(view), 1);  // the tracking node is gone
}

TEST_F(MouseTrackingTest, ADragMovesBetweenTargetsThatAcceptOrRejectIt) {
    g_startDragKind = 0;
    // Keeps scrolling out of this test, since some of its points lie near or beyond the view's
    // edge.
    g_startOptions = kTrackNoAutoScroll;
    g_stencilRejects = true;
    Hover(view, 100, 100);
    Press(view, 100, 100);
    Drag(view, 120, 100);
    Drag(view, 320, 50);  // over the stencil (captured: the view's coordinates)
    Drag(view, 330, 50);
    // A target that said no isn't asked again while the pointer stays over it: two moves, one
    // enter.
    EXPECT_EQ(DragMessages(stencil), (States_{kMsgDragEnter}));
    // The rejected drag tells the source at each step.
    EXPECT_EQ(DragMessages(view), (States_{kMsgDragEnter, kMsgDragShow, kMsgDragLeave, kMsgDragNoTarget,
                                           kMsgDragNoTarget}));
    g_seen.clear();
    g_stencilRejects = false;
    // The view was left earlier, so it is entered and shown anew.
    Drag(view, 150, 60);  // back over the view: no leave for a target that never accepted
    Drag(view, 320, 60);
    EXPECT_EQ(DragMessages(view), (States_{kMsgDragEnter, kMsgDragShow, kMsgDragLeave}));
    ASSERT_EQ(DragMessages(stencil), (States_{kMsgDragEnter, kMsgDragShow}));
    EXPECT_EQ(g_seen.back().x, 20);  // the stencil's own coordinates
    EXPECT_EQ(g_seen.back().y, 60);
    g_seen.clear();
    Release(view, 320, 60);
    // At the end the target under the pointer is told to drop its feedback, and the source alone
    // gets the end message.
    EXPECT_EQ(DragMessages(stencil), (States_{kMsgDragLeave}));
    EXPECT_EQ(DragMessages(view), (States_{kDragEnded}));
}

TEST_F(MouseTrackingTest, ScrollLockDecidesWhichDragsScroll) {
    for (bool scrollLock : {false, true}) {
        for (WORD kind : {WORD{1}, WORD{0}}) {
            g_scrolls.clear();
            // Toggles only when the lock differs from what this round needs; the low bit of the
            // key state is the lock.
            if (scrollLock != ((GetKeyState(0x91) & 1) != 0)) ToggleScrollLock();
            g_startDragKind = kind;
            Hover(view, 100, 100);
            Press(view, 100, 100);
            // The drag starts in the middle of the view, so it has already been outside the zone
            // when it reaches 199.
            Drag(view, 110, 100);
            Drag(view, 120, 100);
            Drag(view, 199, 100);
            Release(view, 199, 100);
            // Lets the double-click time run out, so that the next round's press is a first press
            // and not the second of a pair.
            Wait(GetDoubleClickTime() + 1);
            // Kind 1 only with Scroll Lock on (and its source the active view,
            // which these windows are not); any other only with it off.
            const bool expected = kind != 1 && !scrollLock;
            EXPECT_EQ(!g_scrolls.empty(), expected) << "kind " << kind << " scroll lock " << scrollLock;
        }
    }
    ToggleScrollLock();  // off again for the tests after
}

TEST_F(MouseTrackingTest, ASnappedPointHoldsWithinTheToleranceAndLetsGoBeyondIt) {
    Hover(view, 50, 50);
    // The snap point is (53, 52) with a tolerance of 4 each way. The view stands at (100, 100), so
    // the pointer itself goes to (153, 152).
    ASSERT_EQ(SetCursorSnap(view, 53, 52, 4, 4, nullptr, true, true), 0);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 153);  // the pointer went to the snap point
    EXPECT_EQ(cursor.y, 152);
    g_seen.clear();
    Hover(view, 53, 52);  // the move the warp made is swallowed
    EXPECT_TRUE(g_seen.empty());
    // 2 pixels and 1 pixel off, so the handler is still told (53, 52).
    Hover(view, 55, 51);  // within the tolerance: still the snapped point
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].x, 53);
    EXPECT_EQ(g_seen[0].y, 52);
    Hover(view, 53, 52);  // swallowed again after the pointer went back
    // 7 pixels from the snap point. This ends the snap, so the move after it reports its real
    // point too.
    Hover(view, 60, 52);  // beyond the tolerance: the real point
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].x, 60);
    Hover(view, 61, 52);
    EXPECT_EQ(g_seen.back().x, 61);
}

TEST_F(MouseTrackingTest, TheStatusBarsSizeGripSizesTheFrame) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &TestProc;
    wc.lpszClassName = "PlexaStatusBar";
    RegisterClassA(&wc);
    // The frame stands at (100, 400) with the bar 80 lower, so the bar's (290, 10) is (390, 490)
    // on the screen, the point the frame is sent. The bar is 300 wide, which puts its last 13
    // pixels at 287 and up.
    HWND frame = CreateWindowExA(0, "TrackTest", "", WS_POPUP | WS_VISIBLE, 100, 400, 300, 100, 0, 0, 0, nullptr);
    HWND bar = CreateWindowExA(0, "PlexaStatusBar", "", WS_CHILD | WS_VISIBLE, 0, 80, 300, 20, frame, 0, 0, nullptr);
    fakes::AddWindow(bar, 3, nullptr);
    PushHandlerNode(bar, CreateHandlerNode(sizeof(HandlerNode), kRecordMap));
    fakes::S().frame = frame;
    g_nonClient.clear();
    Hover(bar, 100, 10);
    EXPECT_EQ(States(), (States_{2070, 2071, 2071}));
    EXPECT_TRUE(g_nonClient.empty());
    Hover(bar, 290, 10);  // within the rightmost 13 pixels
    // The move over the grip goes to the frame instead of the tracking, so no state is added.
    EXPECT_EQ(States(), (States_{2070, 2071, 2071}));
    ASSERT_EQ(g_nonClient.size(), 1u);
    EXPECT_EQ(g_nonClient[0].window, frame);
    EXPECT_EQ(g_nonClient[0].message, WM_NCMOUSEMOVE);
    EXPECT_EQ(g_nonClient[0].hit, 17u);  // HTBOTTOMRIGHT
    EXPECT_EQ(g_nonClient[0].point, static_cast<LPARAM>(MAKELONG(390, 490)));
    Press(bar, 290, 10);
    ASSERT_EQ(g_nonClient.size(), 2u);
    EXPECT_EQ(g_nonClient[1].message, WM_NCLBUTTONDOWN);
    EXPECT_EQ(GetCapture(), 0u);
    // Takes the bar, its child, along; the bar's class can be unregistered only after that.
    DestroyWindow(frame);
    UnregisterClassA("PlexaStatusBar", 0);
}

TEST_F(MouseTrackingTest, AutoScrollDistancesComeFromTheInset) {
    const struct {
        // In a range of 0 to 200 with an inset of 11, 195 is 6 past 189, and 5 is 6 short of 11.
        // Points outside the range are capped at the inset: -3 would give -14 and gives -11. Both
        // inner edges, 11 and 189, give 0.
        int point, expected;
    } kCases[] = {{250, 11}, {195, 6}, {189, 0}, {100, 0}, {11, 0}, {5, -6}, {-3, -11}};
    for (const auto& c : kCases) EXPECT_EQ(ComputeAutoScroll(c.point, 0, 200, 11), c.expected) << c.point;
    // Any distance other than 0 becomes a step of at least 32 in its own direction; 0 stays 0, so
    // nothing scrolls.
    EXPECT_EQ(ClampScrollStep(6), 32);
    EXPECT_EQ(ClampScrollStep(-1), -32);
    EXPECT_EQ(ClampScrollStep(0), 0);
}

}  // namespace
