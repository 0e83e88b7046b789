// Scripted input: the messages a mouse or keyboard event gives, and in
// which order, as the desktop would give them.
#include "platform/user/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/user/windows/activation.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/messages/headless_clock.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "platform/tests/window_names.h"

namespace {

// Shared by all windows of the test classes, so it shows the order of messages across windows.
// SetUp empties it once the windows stand.
std::vector<std::string> g_log;
LRESULT g_mouseActivateAnswer = 0;  // 0: the default

// Logs the messages around activation, then lets DefWindowProcA act on them, since the activation
// order under test depends on the default handling.
LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::string me = Name(hwnd);
    switch (message) {
    case WM_MOUSEACTIVATE:
        g_log.push_back(me + " mouseactivate");
        // A child leaves the answer to the default, which asks its parent; the set answer
        // therefore comes from the top-level window.
        if (g_mouseActivateAnswer && !(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) return g_mouseActivateAnswer;
        break;
    case WM_ACTIVATE: g_log.push_back(me + " activate " + std::to_string(wParam & 0xFFFF)); break;
    case WM_SETCURSOR:
        // The default handling offers this message to the parents too. wParam names the window
        // under the cursor, so the others stay out of the log. The low word of lParam is the hit
        // code, 1 for the client area.
        if (static_cast<HWND>(wParam) == hwnd) g_log.push_back(me + " setcursor " + std::to_string(lParam & 0xFFFF));
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// One message as Drain read it, with lParam split into signed coordinates.
struct Got {
    std::string who;
    UINT message;
    WPARAM wParam;
    int x, y;
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed start time, so message times can be compared exactly and double-click time
        // passes only by AdvanceHeadlessClock.
        InstallHeadlessClock(100000);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &LoggingProc;
        wc.lpszClassName = "InputPlain";
        ASSERT_NE(RegisterClassA(&wc), 0);
        wc.style = CS_DBLCLKS;
        wc.lpszClassName = "InputDouble";
        ASSERT_NE(RegisterClassA(&wc), 0);
        g_mouseActivateAnswer = 0;
        // Two overlapping top-level windows; b is on top.
        a = Make("a", "InputPlain", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0);
        b = Make("b", "InputDouble", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 200, 0);
        // a is a popup without a frame, so its client area starts at screen 0, 0 and the child's
        // at 10, 10.
        child = Make("c", "InputPlain", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, a);
        // Creating the windows leaves messages and log entries behind; each test must start
        // without them.
        Drain();
        g_log.clear();
    }
    void TearDown() override {
        ReleaseCapture();
        DestroyWindow(a);
        DestroyWindow(b);
        // The classes go after their windows, as a class with a living window can't be
        // unregistered.
        UnregisterClassA("InputPlain", 0);
        UnregisterClassA("InputDouble", 0);
        BYTE none[256] = {};
        // Key state outlives the windows. Both the thread's table and the desktop's view of the
        // keys are cleared, or a key left down would change the next test.
        SetKeyboardState(none);
        for (UINT vk : {VK_SHIFT, VK_CONTROL, static_cast<UINT>(VK_MENU), static_cast<UINT>(VK_LBUTTON)})
            NoteDesktopKey(vk, false);
        RemoveHeadlessClock();
    }
    static HWND Make(const char* name, const char* cls, DWORD style, int x, int y, int w, int h, HWND parent) {
        return CreateWindowExA(0, cls, name, style, x, y, w, h, parent, 0, 0, nullptr);
    }
    // The input messages queued now, dispatched.
    std::vector<Got> Drain() {
        // Peeks instead of waiting, so it returns when the queue is empty. Messages that
        // dispatching adds to the queue are read as well.
        std::vector<Got> got;
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            // Painting is no input, so it is left out of the result, but it must still be
            // dispatched: WM_PAINT comes back until the window is validated.
            if (m.message == WM_PAINT) {
                DispatchMessageA(&m);
                continue;
            }
            // The SHORT casts keep the sign of points left of or above the client area: 0xFFF8
            // becomes -8, not 65528.
            got.push_back(Got{Name(m.hwnd), m.message, m.wParam, static_cast<SHORT>(m.lParam & 0xFFFF),
                              static_cast<SHORT>((m.lParam >> 16) & 0xFFFF)});
            DispatchMessageA(&m);
        }
        return got;
    }
    HWND a = 0, b = 0, child = 0;
};

TEST_F(InputTest, AClickActivatesThroughMouseActivateInOrder) {
    ASSERT_EQ(GetActiveWindow(), b);
    InjectMouseButton(MouseButton::Left, true, 20, 20);  // on the child of a
    // Checked before Drain, so these messages were sent during the injection and not queued. b
    // gets WA_INACTIVE (0) before a gets WA_CLICKACTIVE (2), and the cursor is set last.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c mouseactivate", "a mouseactivate", "b activate 0", "a activate 2",
                                               "c setcursor 1"}));
    auto got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].who, "c");
    EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[0].wParam, MK_LBUTTON);
    EXPECT_EQ(got[0].x, 10);
    EXPECT_EQ(GetMessageTime(), 100000);
    // The message position stays in screen coordinates, while the message's own x is 20 - 10 = 10
    // in the child.
    EXPECT_EQ(GetMessagePos(), MAKELPARAM(20, 20));
    InjectMouseButton(MouseButton::Left, false, 20, 20);
    got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_LBUTTONUP);
    // The button state in wParam is the one after the event, so a release no longer carries
    // MK_LBUTTON.
    EXPECT_EQ(got[0].wParam, 0u);
}

TEST_F(InputTest, MouseActivateAnswersDecideActivationAndDelivery) {
    const struct {
        LRESULT answer;
        bool activates, delivered;
    } cases[] = {
        {MA_ACTIVATE, true, true},
        {MA_ACTIVATEANDEAT, true, false},
        {MA_NOACTIVATE, false, true},
        {MA_NOACTIVATEANDEAT, false, false},
    };
    for (const auto& c : cases) {
        // The question is put when the press would change the active window, so each case starts
        // again with b active.
        SetActiveWindow(b);
        Drain();
        g_mouseActivateAnswer = c.answer;
        InjectMouseButton(MouseButton::Left, true, 100, 100);  // a's own client area
        InjectMouseButton(MouseButton::Left, false, 100, 100);
        EXPECT_EQ(GetActiveWindow() == a, c.activates) << c.answer;
        auto got = Drain();
        // Looks at the first message alone, since a release may be queued even when the press was
        // eaten. The repeated presses stay WM_LBUTTONDOWN because a's class lacks CS_DBLCLKS.
        const bool down = !got.empty() && got[0].message == WM_LBUTTONDOWN;
        EXPECT_EQ(down, c.delivered) << c.answer;
    }
}

TEST_F(InputTest, TheCaptureTakesTheMouseOutsideItsWindow) {
    InjectMouseMove(350, 100);
    auto got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].who, "b");
    SetCapture(child);
    InjectMouseMove(350, 100);  // over b, far right of the child
    InjectMouseMove(2, 3);      // above and left of it
    got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].who, "c");
    EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
    // 350 - 10: the coordinates are relative to the child's client area even far outside its width
    // of 50. The second move gives 2 - 10 = -8 and 3 - 10 = -7.
    EXPECT_EQ(got[0].x, 340);
    EXPECT_EQ(got[1].x, -8);
    EXPECT_EQ(got[1].y, -7);
    ReleaseCapture();
    // Without the capture the window under the mouse gets the move again.
    InjectMouseMove(350, 100);
    EXPECT_EQ(Drain()[0].who, "b");
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskAndWithinTimeAndPlace) {
    auto clickAt = [&](int x, int y) {
        InjectMouseButton(MouseButton::Left, true, x, y);
        InjectMouseButton(MouseButton::Left, false, x, y);
        auto got = Drain();
        // The first message tells how the press was taken; the release behind it is of no
        // interest.
        return got.empty() ? 0u : got[0].message;
    };
    // b asks for double clicks; its client area starts at 304, 23.
    EXPECT_EQ(clickAt(400, 100), WM_LBUTTONDOWN);
    // No time has passed and the point is one pixel off, within the limits of a double click.
    EXPECT_EQ(clickAt(401, 101), WM_LBUTTONDBLCLK);
    EXPECT_EQ(clickAt(401, 101), WM_LBUTTONDOWN);  // a third press starts again
    AdvanceHeadlessClock(501);
    EXPECT_EQ(clickAt(401, 101), WM_LBUTTONDOWN);  // too late
    // Three pixels from the last press and no time later, so the distance alone rules it out.
    EXPECT_EQ(clickAt(404, 101), WM_LBUTTONDOWN);  // too far
    // a does not ask.
    SetActiveWindow(a);
    Drain();
    EXPECT_EQ(clickAt(100, 100), WM_LBUTTONDOWN);
    EXPECT_EQ(clickAt(100, 100), WM_LBUTTONDOWN);
    // The caption of b gives non-client messages with the hit code.
    InjectMouseButton(MouseButton::Left, true, 400, 10);
    // Must be queued before Drain dispatches the press, because the move loop started there reads
    // it to end.
    InjectMouseButton(MouseButton::Left, false, 400, 10);  // taken by the move the press starts
    auto got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_NCLBUTTONDOWN);
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(HTCAPTION));
    // Non-client messages keep screen coordinates; a client message would have 400 - 304 = 96
    // here.
    EXPECT_EQ(got[0].x, 400);
}

TEST_F(InputTest, KeysGoToTheFocusWithTheirBits) {
    SetFocus(child);
    InjectKey('A', 0x1E, true, false, 1);
    InjectKey('A', 0x1E, true, false, 1);  // held: a repeat
    InjectKey('A', 0x1E, false, false, 1);
    InjectKey(static_cast<UINT>(VK_MENU), 0x38, true, false, 1);
    InjectKey('F', 0x21, true, false, 1);
    InjectKey('F', 0x21, false, false, 1);
    InjectKey(static_cast<UINT>(VK_MENU), 0x38, false, false, 1);
    InjectKey(VK_F10, 0x44, true, false, 1);
    InjectKey(static_cast<UINT>(VK_DELETE), 0x53, true, true, 1);
    MSG m;
    std::vector<std::pair<UINT, DWORD>> got;
    // The messages are read but not dispatched, so the default handling of Alt and F10 can't start
    // a menu and disturb the rest.
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE))
        if (m.message != WM_PAINT) {
            EXPECT_EQ(m.hwnd, child);
            got.emplace_back(m.message, static_cast<DWORD>(m.lParam));
        }
    // Bits 16 to 23 of lParam hold the scan code, 24 the extended flag, 29 Alt held, 30 key down
    // before, 31 release. So 0xE0210001 is F released under Alt. Alt's own release lacks bit 29,
    // as Alt is up by then, and F10 is a system key without it.
    const std::vector<std::pair<UINT, DWORD>> want = {
        {WM_KEYDOWN, 0x001E0001},    {WM_KEYDOWN, 0x401E0001},    {WM_KEYUP, 0xC01E0001},
        {WM_SYSKEYDOWN, 0x20380001}, {WM_SYSKEYDOWN, 0x20210001}, {WM_SYSKEYUP, 0xE0210001},
        {WM_SYSKEYUP, 0xC0380001},   {WM_SYSKEYDOWN, 0x00440001}, {WM_KEYDOWN, 0x01530001},
    };
    EXPECT_EQ(got, want);
    // Text comes as WM_CHAR, one per byte.
    InjectText("h\xE9");
    std::vector<WPARAM> chars;
    while (PeekMessageA(&m, 0, WM_CHAR, WM_CHAR, PM_REMOVE)) chars.push_back(m.wParam);
    // 0xE9 is negative where char is signed; it must arrive as 0xE9, not sign-extended.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'h', 0xE9}));
}

// Keys typed ahead reach the focus as it is when each is read: a press that
// moves the focus sends the keys after it to the new focus, and a key read
// with a window filter is found by the window it now goes to.
TEST_F(InputTest, TypedAheadKeysGoToTheFocusWhenRead) {
    HWND other = Make("o", "InputPlain", WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, a);
    Drain();
    SetFocus(child);
    InjectText("ab");
    InjectKey('C', 0x2E, true, false, 1);
    std::vector<std::string> got;
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, 0, WM_CHAR, WM_CHAR, PM_REMOVE));
    got.push_back(Name(m.hwnd));
    SetFocus(other);  // as the window reading 'a' would
    // The waiting 'b' and C now belong to the other window, so a filter on the old focus finds
    // nothing.
    EXPECT_FALSE(PeekMessageA(&m, child, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    while (PeekMessageA(&m, other, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) got.push_back(Name(m.hwnd));
    // The first entry is 'a', read before the focus moved; the others are 'b' and the press of C.
    EXPECT_EQ(got, (std::vector<std::string>{"c", "o", "o"}));
    // No focus and no active window of the thread: the window it came for.
    InjectText("d");
    SetFocus(0);
    // Clearing the focus isn't enough, since keys without a focus go to the active window.
    ActivateWindow(0, WA_INACTIVE);
    ASSERT_TRUE(PeekMessageA(&m, 0, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(m.hwnd, other);
    DestroyWindow(other);
}

// A modal box owned by a: a above the box only ever brings the box up with
// it, and a press on the disabled a reaches it not (no menu opens, nothing
// is clicked) but activates the box.
TEST_F(InputTest, AModalBoxStaysAboveItsDisabledOwnerAndTakesItsClicks) {
    HWND box = Make("m", "InputPlain", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 80, a);
    EnableWindow(a, FALSE);
    EXPECT_EQ(GetTopWindow(0), box);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopWindow(0), box) << "the owner went above its box";
    EXPECT_EQ(GetWindow(box, GW_HWNDNEXT), a);
    // Puts b in front of both, so the click below has to bring up the box and its owner together.
    ActivateWindow(b, WA_ACTIVE);
    EXPECT_EQ(GetTopWindow(0), b);
    Drain();
    g_log.clear();
    InjectMouseButton(MouseButton::Left, true, 20, 20);  // on a's child, away from the box
    InjectMouseButton(MouseButton::Left, false, 20, 20);
    // Neither the press nor the release may be queued for any window, not even for the box.
    EXPECT_TRUE(Drain().empty()) << "the disabled owner took the click";
    EXPECT_EQ(GetActiveWindow(), box);
    EXPECT_EQ(GetTopWindow(0), box);
    EXPECT_EQ(GetWindow(box, GW_HWNDNEXT), a);
    // The owner is enabled before the box goes, the usual order for a modal box, so activation can
    // return to it.
    EnableWindow(a, TRUE);
    DestroyWindow(box);
}

TEST_F(InputTest, TheDesktopClosesAndActivatesWindows) {
    InjectActivate(a, true);
    EXPECT_EQ(GetActiveWindow(), a);
    InjectActivate(a, false);
    // Deactivation by the desktop leaves no window active; b doesn't take over.
    EXPECT_EQ(GetActiveWindow(), 0u);
    HWND c = Make("x", "InputPlain", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0);
    InjectClose(c);
    Drain();  // WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE destroys it
    EXPECT_FALSE(IsWindow(c));
}

int g_waits = 0;
int g_wakes = 0;

TEST(DesktopWaiting, GetMessageWaitsOnTheDesktopAndPostsFromOtherThreadsWakeIt) {
    g_waits = g_wakes = 0;
    // Stands in for the desktop's event wait. It must supply input, or GetMessageA would find the
    // queue still empty and have to wait again.
    Desktop().WaitForInput = [](int timeout) {
        ++g_waits;
        EXPECT_EQ(timeout, -1);  // no timer due
        InjectText("x");         // the desktop's input arrives
    };
    Desktop().Wake = [] { ++g_wakes; };
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "WaitTest";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "WaitTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    // The injected character needs a window to go to. The queue was emptied just before, so
    // GetMessageA really has to wait.
    SetFocus(w);
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_CHAR);
    EXPECT_EQ(g_waits, 1);
    EXPECT_EQ(g_wakes, 0);  // posting to its own thread wakes nothing
    // Joining before the count is read means the post and its wake are done, and that the plain
    // int isn't touched by two threads at once.
    std::thread([&] { PostMessageA(w, WM_USER, 0, 0); }).join();
    EXPECT_EQ(g_wakes, 1);
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER);
    // The hooks are global to the process; left in place, they would feed input to later tests.
    Desktop() = DesktopServices{};
    DestroyWindow(w);
    UnregisterClassA("WaitTest", 0);
}

TEST(TranslateMessageTable, ShiftCapsLockControlAndAlt) {
    // For letters Shift and Caps Lock cancel each other; digits ignore Caps Lock. Control keeps
    // the low five bits of a letter, with or without Shift: 'C' is 0x43 and gives 3, 'Z' is 0x5A
    // and gives 26. A want of 0 means the key has no character.
    const struct {
        UINT vk;
        bool shift, caps, control;
        UINT want;
    } cases[] = {
        {'A', false, false, false, 'a'},   {'A', true, false, false, 'A'},   {'A', false, true, false, 'A'},
        {'A', true, true, false, 'a'},     {'1', false, false, false, '1'},  {'1', true, false, false, '!'},
        {'0', true, false, false, ')'},    {'1', false, true, false, '1'},   {VK_OEM_1, false, false, false, ';'},
        {VK_OEM_1, true, false, false, ':'}, {VK_OEM_7, true, false, false, '"'}, {VK_OEM_PLUS, true, false, false, '+'},
        {VK_OEM_MINUS, false, false, false, '-'}, {VK_OEM_COMMA, true, false, false, '<'},
        {VK_OEM_PERIOD, false, false, false, '.'}, {VK_SPACE, false, false, false, ' '},
        {VK_RETURN, false, false, false, 13}, {VK_BACK, false, false, false, 8}, {VK_TAB, false, false, false, 9},
        {VK_ESCAPE, false, false, false, 27}, {'C', false, false, true, 3},  {'Z', true, false, true, 26},
        {VK_F1, false, false, false, 0},  {static_cast<UINT>(VK_LEFT), false, false, false, 0},
    };
    // No window is needed: thread messages carry the characters.
    for (const auto& c : cases) {
        BYTE keys[256] = {};
        // The high bit marks a key held down, the low bit a toggle that is on, which is what
        // counts for Caps Lock.
        if (c.shift) keys[VK_SHIFT] = 0x80;
        if (c.caps) keys[VK_CAPITAL] = 0x01;
        if (c.control) keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        MSG key{0, WM_KEYDOWN, c.vk, 1, 0, {0, 0}};
        EXPECT_EQ(TranslateMessage(&key) != FALSE, c.want != 0) << c.vk;
        MSG ch{};
        // Removing the character keeps it from being read as the next case's result.
        const bool posted = PeekMessageA(&ch, 0, WM_CHAR, WM_CHAR, PM_REMOVE) != FALSE;
        EXPECT_EQ(posted ? ch.wParam : 0u, c.want) << c.vk;
    }
    // Alt gives the system character.
    BYTE keys[256] = {};
    keys[VK_MENU] = 0x80;
    SetKeyboardState(keys);
    // Bit 29 of lParam says Alt is held. The character is a small 'f', as Shift is up, and takes
    // over lParam unchanged.
    MSG key{0, WM_SYSKEYDOWN, 'F', 0x20000001, 0, {0, 0}};
    ASSERT_TRUE(TranslateMessage(&key));
    MSG ch{};
    ASSERT_TRUE(PeekMessageA(&ch, 0, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE));
    EXPECT_EQ(ch.wParam, static_cast<WPARAM>('f'));
    EXPECT_EQ(ch.lParam, 0x20000001);
    BYTE none[256] = {};
    // No fixture clears the keys here, so the held Alt must be undone by hand.
    SetKeyboardState(none);
}

}  // namespace
