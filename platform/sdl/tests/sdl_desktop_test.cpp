// The SDL desktop on a real X server that each test starts for itself: the
// windows on the X screen are the window pixels, and the mouse and keys
// that xdotool sends arrive as the window manager's input and as the
// windows' messages.
#include "platform/sdl/sdl_backend.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/sdl/desktop_windows.h"
#include "platform/sdl/tests/filled_pane.h"
#include "platform/sdl/tests/window_on_screen.h"
#include "platform/sdl/tests/x_server.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"
#include "platform/user/windows/window_pos.h"

namespace {

constexpr COLORREF kLeftColour = 0x0030C0E0;   // BGR: a yellow
constexpr COLORREF kRightColour = 0x00A04010;  // a blue
constexpr uint32_t kRightOnScreen = 0x1040A0;   // 0x00RRGGBB

class SdlDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(XServer::ToolsInstalled()) << "Xvfb, xwd and xdotool are needed (scripts/bootstrap installs them)";
        ASSERT_TRUE(x_.Start()) << "no X server would start";
        x_.UseForSdl();
        InstallWindowDrawing();
        ASSERT_TRUE(StartSdlBackend());
        RegisterFilledPane();
    }
    void TearDown() override {
        if (top_) DestroyWindow(top_);
        StopSdlBackend();
        x_.Stop();
        unsetenv("DISPLAY");
    }

    // A frame at 100, 80 (600 x 400) with two children side by side, each
    // filled with its colour, shown and presented.
    void ShowFrame() {
        top_ = CreateFilledPane(0, "Plexa test", WS_OVERLAPPEDWINDOW, RECT{100, 80, 700, 480}, 0x00808080);
        ASSERT_TRUE(top_);
        RECT client;
        GetClientRect(top_, &client);
        const int half = (client.right - client.left) / 2;
        left_ = CreateFilledPane(top_, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, half, client.bottom}, kLeftColour, 1);
        right_ = CreateFilledPane(top_, nullptr, WS_CHILD | WS_VISIBLE, RECT{half, 0, client.right, client.bottom}, kRightColour, 2);
        ASSERT_TRUE(left_ && right_);
        ShowWindow(top_, SW_SHOW);
        Changed();
        TakeUntil([](const DesktopInput&) { return false; }, 200);  // the desktop's own events settle
    }

    // The window manager reports what it changes; said here too for as
    // long as it does not. Then the windows paint and the desktop shows them.
    void Changed() {
        for (HWND h : {top_, left_, right_}) {
            WindowDrawing().WindowChanged(h);
            InvalidateRect(h, nullptr, TRUE);
            UpdateWindow(h);
        }
        Desktop().Present();
    }

    // A point well inside the right child, on the screen.
    POINT InRightChild() const {
        RECT r;
        GetWindowRect(top_, &r);
        return POINT{r.left + (r.right - r.left) * 3 / 4, (r.top + r.bottom) / 2};
    }

    // The desktop's input until one matches (or the time runs out).
    std::vector<DesktopInput> TakeUntil(const std::function<bool(const DesktopInput&)>& last, int ms = 5000) {
        std::vector<DesktopInput> all;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            for (const DesktopInput& in : TakeDesktopInput(50)) {
                all.push_back(in);
                if (last(in)) return all;
            }
        }
        return all;
    }

    static std::vector<DesktopInput> Keys(const std::vector<DesktopInput>& all) {
        std::vector<DesktopInput> keys;
        for (const DesktopInput& in : all)
            if (in.kind == DesktopInput::Key || in.kind == DesktopInput::Text) keys.push_back(in);
        return keys;
    }

    // Delivers the input and dispatches what it queued; the messages of
    // the kind asked for, in order.
    static std::vector<MSG> Deliver(const std::vector<DesktopInput>& all, UINT lo, UINT hi) {
        for (const DesktopInput& in : all) DeliverDesktopInput(in);
        std::vector<MSG> seen;
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message >= lo && msg.message <= hi) seen.push_back(msg);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return seen;
    }

    XServer x_;
    HWND top_ = 0, left_ = 0, right_ = 0;
};

// With no display the desktop stays headless (SDL alone would show its
// windows off screen).
TEST(SdlBackendTest, DoesNotStartWithoutADisplay) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(StartSdlBackend());
    EXPECT_FALSE(Desktop().Present);
}

TEST_F(SdlDesktopTest, TheScreenShowsEachTopLevelWindowsPixelsAtItsPlace) {
    ShowFrame();
    EXPECT_EQ(SdlScreenSize().cx, 1024);
    EXPECT_EQ(SdlScreenSize().cy, 768);
    WindowPixels px;
    if (!GetWindowPixels(top_, &px)) GTEST_SKIP() << "windows have no pixels yet";
    XwdImage screen;
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    ASSERT_EQ(screen.width, 1024);
    EXPECT_EQ(PixelsNotTheWindows(screen, top_), 0);
    // Both children painted, in their own colours (0x00RRGGBB on screen).
    RECT r;
    GetWindowRect(top_, &r);
    const POINT p = InRightChild();
    EXPECT_EQ(screen.At(p.x, p.y), kRightOnScreen);
    EXPECT_EQ(screen.At(r.left + (r.right - r.left) / 4, p.y), 0xE0C030u);
    // Outside the window the screen is the server's own.
    EXPECT_NE(screen.At(r.left - 1, p.y), kRightOnScreen);
}

// Moved, the desktop window goes along and shows the new pixels; hidden,
// it leaves the screen; destroyed, it is closed.
TEST_F(SdlDesktopTest, TheDesktopWindowFollowsItsWindow) {
    ShowFrame();
    WindowPixels px;
    if (!GetWindowPixels(top_, &px)) GTEST_SKIP() << "windows have no pixels yet";
    const POINT before = InRightChild();
    MoveWindow(top_, 400, 300, 500, 300, TRUE);
    Changed();
    XwdImage screen;
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    EXPECT_EQ(PixelsNotTheWindows(screen, top_), 0);
    EXPECT_EQ(screen.At(InRightChild().x, InRightChild().y), kRightOnScreen);
    EXPECT_NE(screen.At(before.x, before.y), kRightOnScreen);

    ShowWindow(top_, SW_HIDE);
    Changed();
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    EXPECT_NE(screen.At(InRightChild().x, InRightChild().y), kRightOnScreen);

    ASSERT_TRUE(SdlWindowOf(top_));
    const HWND gone = top_;
    DestroyWindow(top_);
    top_ = 0;
    WindowDrawing().WindowChanged(gone);
    Desktop().Present();
    EXPECT_FALSE(SdlWindowOf(gone));
}

// Two overlapping windows: the desktop stacks them as the window manager
// does, when one is brought to the top and when the other is activated.
TEST_F(SdlDesktopTest, TheDesktopStacksTheWindowsAsTheWindowManagerDoes) {
    ShowFrame();
    WindowPixels px;
    if (!GetWindowPixels(top_, &px)) GTEST_SKIP() << "windows have no pixels yet";
    const HWND over = CreateFilledPane(0, "Plexa over", WS_OVERLAPPEDWINDOW, RECT{400, 200, 800, 600}, kLeftColour);
    ASSERT_TRUE(over);
    ShowWindow(over, SW_SHOW);
    const POINT p = InRightChild();  // where both are
    auto shownAt = [&] {
        for (HWND h : {top_, left_, right_, over}) {
            WindowDrawing().WindowChanged(h);
            InvalidateRect(h, nullptr, TRUE);
            UpdateWindow(h);
        }
        Desktop().Present();
        TakeUntil([](const DesktopInput&) { return false; }, 100);
        XwdImage screen;
        return x_.CaptureScreen(&screen) ? screen.At(p.x, p.y) : 0xFFFFFFFFu;
    };
    EXPECT_EQ(shownAt(), 0xE0C030u);  // the one shown last is on top
    ActivateWindow(top_, WA_ACTIVE);
    EXPECT_EQ(shownAt(), kRightOnScreen);
    EXPECT_EQ(SDL_GetKeyboardFocus(), SdlWindowOf(top_));
    // Brought to the top without activation: the keyboard stays with the active one.
    SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(shownAt(), 0xE0C030u);
    EXPECT_EQ(SDL_GetKeyboardFocus(), SdlWindowOf(top_));
    DestroyWindow(over);
}

// What is drawn on the screen's DC (a drag outline) shows over the windows
// as the composed screen has it, and is gone once drawn again.
TEST_F(SdlDesktopTest, WhatIsDrawnOnTheScreenShowsOverTheWindows) {
    ShowFrame();
    WindowPixels px;
    if (!GetWindowPixels(top_, &px)) GTEST_SKIP() << "windows have no pixels yet";
    RECT r;
    GetWindowRect(top_, &r);
    const RECT across{r.left + 250, r.top + 40, r.left + 350, r.top + 240};  // over both children
    auto invert = [&] {
        HDC screenDc = GetDC(0);
        InvertRect(screenDc, &across);
        ReleaseDC(0, screenDc);
        Desktop().Present();
    };
    invert();
    XwdImage screen;
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    std::vector<uint32_t> composed;
    int width = 0, height = 0;
    ASSERT_TRUE(ComposeScreen(&composed, &width, &height));
    int differ = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) differ += screen.At(x, y) != (composed[size_t(y) * width + x] & 0xFFFFFF);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(screen.At(r.left + 300, r.top + 100), kRightOnScreen ^ 0xFFFFFF);

    invert();
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    EXPECT_EQ(PixelsNotTheWindows(screen, top_), 0);
}

// A window's paint shows at the next present without the screen composed;
// a drawing on the screen DC has it composed there.
TEST_F(SdlDesktopTest, APresentComposesTheScreenOnlyWhenItWasDrawnOn) {
    ShowFrame();
    WindowPixels px;
    if (!GetWindowPixels(top_, &px)) GTEST_SKIP() << "windows have no pixels yet";
    POINT o{0, 0};
    ClientToScreen(right_, &o);
    const uint64_t before = ScreenCompositions();
    HDC dc = GetDC(right_);
    const RECT part{0, 0, 50, 50};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &part, green);
    DeleteObject(green);
    ReleaseDC(right_, dc);
    Desktop().Present();
    EXPECT_EQ(ScreenCompositions(), before);
    XwdImage screen;
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    EXPECT_EQ(screen.At(o.x + 10, o.y + 10), 0x00FF00u);

    HDC screenDc = GetDC(0);
    const RECT dot{o.x + 20, o.y + 20, o.x + 30, o.y + 30};
    InvertRect(screenDc, &dot);
    ReleaseDC(0, screenDc);
    const uint64_t drawn = ScreenCompositions();
    Desktop().Present();
    EXPECT_EQ(ScreenCompositions(), drawn + 1);
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    EXPECT_EQ(screen.At(o.x + 25, o.y + 25), 0xFF00FFu);
    EXPECT_EQ(screen.At(o.x + 10, o.y + 10), 0x00FF00u);
    screenDc = GetDC(0);  // the screen is the process's: the dot goes again
    InvertRect(screenDc, &dot);
    ReleaseDC(0, screenDc);
    Desktop().Present();
}

// A window manager of the desktop's that moves or sizes a desktop window
// is undone: our window manager places its windows.
TEST_F(SdlDesktopTest, TheDesktopsOwnMovesAreUndone) {
    ShowFrame();
    std::string ids;
    ASSERT_EQ(x_.Run({"xdotool", "search", "--name", "Plexa test"}, &ids), 0);
    const std::string id = ids.substr(0, ids.find('\n'));
    ASSERT_TRUE(x_.Xdotool({"windowmove", id, "500", "400"}));
    ASSERT_TRUE(x_.Xdotool({"windowsize", id, "200", "100"}));
    TakeUntil([](const DesktopInput&) { return false; }, 500);
    Desktop().Present();
    std::string geometry;
    ASSERT_EQ(x_.Run({"xdotool", "getwindowgeometry", id}, &geometry), 0);
    EXPECT_NE(geometry.find("Position: 100,80"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 600x400"), std::string::npos) << geometry;
    XwdImage screen;
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    WindowPixels px;
    if (GetWindowPixels(top_, &px)) {
        EXPECT_EQ(PixelsNotTheWindows(screen, top_), 0);
    }
}

// The clipboard's text is the desktop's (code page 1252 here, UTF-8
// there), the pointer moves on the X screen, and a wake from another
// thread ends a wait for input.
TEST_F(SdlDesktopTest, ClipboardPointerAndWakeAreTheDesktops) {
    Desktop().SetClipboardText("caf\xE9 \x80 10");
    std::string text;
    ASSERT_TRUE(Desktop().GetClipboardText(&text));
    EXPECT_EQ(text, "caf\xE9 \x80 10");

    Desktop().MoveCursor(200, 150);
    std::string where;
    ASSERT_EQ(x_.Run({"xdotool", "getmouselocation"}, &where), 0);
    EXPECT_EQ(where.substr(0, 12), "x:200 y:150 ");

    using Clock = std::chrono::steady_clock;
    // The desktop's own events first, until a wait runs its time.
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        Desktop().WaitForInput(200);
        if (Clock::now() - start >= std::chrono::milliseconds(190)) break;
    }
    const auto start = Clock::now();
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Desktop().Wake();
    });
    Desktop().WaitForInput(20000);
    waker.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

// A drag of the caption by the desktop's mouse moves the window, and its
// desktop window goes along.
TEST_F(SdlDesktopTest, ADragOfTheCaptionMovesTheWindowOnTheScreen) {
    ShowFrame();
    RECT before;
    GetWindowRect(top_, &before);
    const int x = before.left + 200, y = before.top + 12;  // on the caption
    ASSERT_TRUE(x_.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1", "mousemove",
                            std::to_string(x + 30), std::to_string(y + 20), "mousemove", std::to_string(x + 60),
                            std::to_string(y + 40), "mouseup", "1"}));
    const std::vector<DesktopInput> all =
        TakeUntil([](const DesktopInput& in) { return in.kind == DesktopInput::MouseButtonChange && !in.down; });
    Deliver(all, 0, 0);
    RECT after;
    GetWindowRect(top_, &after);
    EXPECT_EQ(after.left, before.left + 60);
    EXPECT_EQ(after.top, before.top + 40);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    Desktop().Present();
    std::string ids, geometry;
    ASSERT_EQ(x_.Run({"xdotool", "search", "--name", "Plexa test"}, &ids), 0);
    ASSERT_EQ(x_.Run({"xdotool", "getwindowgeometry", ids.substr(0, ids.find('\n'))}, &geometry), 0);
    EXPECT_NE(geometry.find("Position: " + std::to_string(after.left) + "," + std::to_string(after.top)),
              std::string::npos)
        << geometry;
}

TEST_F(SdlDesktopTest, AClickInTheSecondChildIsItsButtonDown) {
    ShowFrame();
    // Another window shown last is the active one; the click activates the frame.
    const HWND other = CreateFilledPane(0, "Other", WS_OVERLAPPEDWINDOW, RECT{750, 520, 950, 700}, 0x00FFFFFF);
    ShowWindow(other, SW_SHOW);
    Desktop().Present();
    ASSERT_EQ(GetActiveWindow(), other);
    const POINT p = InRightChild();
    ASSERT_TRUE(x_.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}));
    const std::vector<DesktopInput> all =
        TakeUntil([](const DesktopInput& in) { return in.kind == DesktopInput::MouseButtonChange && !in.down; });
    std::vector<DesktopInput> buttons;
    for (const DesktopInput& in : all)
        if (in.kind == DesktopInput::MouseButtonChange) buttons.push_back(in);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_TRUE(buttons[0].down);
    EXPECT_EQ(buttons[0].button, MouseButton::Left);
    EXPECT_EQ(buttons[0].top, top_);
    EXPECT_EQ(buttons[0].x, p.x);
    EXPECT_EQ(buttons[0].y, p.y);

    const std::vector<MSG> msgs = Deliver(all, WM_LBUTTONDOWN, WM_LBUTTONUP);
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].hwnd, right_);
    EXPECT_EQ(msgs[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(msgs[1].message, WM_LBUTTONUP);
    EXPECT_EQ(GetActiveWindow(), top_);
    DestroyWindow(other);
}

// Under capture the pointer's moves outside the window still come to it,
// at their places on the screen; once released, they no longer do.
TEST_F(SdlDesktopTest, UnderCaptureMovesOutsideTheWindowAreItsInput) {
    ShowFrame();
    const POINT p = InRightChild();
    ASSERT_TRUE(x_.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)}));
    TakeUntil([&](const DesktopInput& in) { return in.kind == DesktopInput::MouseMove && in.x == p.x && in.y == p.y; });
    auto outside = [&](const DesktopInput& in) { return in.kind == DesktopInput::MouseMove && in.x == 1000 && in.y == 700; };

    Desktop().CaptureChanged(right_);
    ASSERT_TRUE(x_.Xdotool({"mousemove", "1000", "700"}));
    const std::vector<DesktopInput> captured = TakeUntil(outside, 3000);
    ASSERT_FALSE(captured.empty());
    EXPECT_TRUE(outside(captured.back()));
    EXPECT_EQ(captured.back().top, top_);

    Desktop().CaptureChanged(0);
    ASSERT_TRUE(x_.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)}));
    TakeUntil([&](const DesktopInput& in) { return in.kind == DesktopInput::MouseMove && in.x == p.x && in.y == p.y; });
    ASSERT_TRUE(x_.Xdotool({"mousemove", "1000", "700"}));
    const std::vector<DesktopInput> free = TakeUntil(outside, 500);
    EXPECT_TRUE(free.empty() || !outside(free.back()));
}

// xdotool types through the keyboard: each letter is its key, and the
// desktop's text for it is not given again.
TEST_F(SdlDesktopTest, TypedLettersReachTheFocusAsOneCharacterEach) {
    ShowFrame();
    ASSERT_TRUE(x_.Xdotool({"type", "--delay", "20", "ab"}));
    const std::vector<DesktopInput> keys =
        Keys(TakeUntil([](const DesktopInput& in) { return in.kind == DesktopInput::Key && in.key.virtualKey == 'B' && !in.down; }));
    ASSERT_EQ(keys.size(), 4u);
    const UINT expected[] = {'A', 'A', 'B', 'B'};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].kind, DesktopInput::Key);
        EXPECT_EQ(keys[i].key.virtualKey, expected[i]);
        EXPECT_EQ(keys[i].down, i % 2 == 0);
    }
    EXPECT_EQ(keys[0].key.scanCode, 0x1Eu);

    SetFocus(right_);
    const std::vector<MSG> chars = Deliver(keys, WM_CHAR, WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].hwnd, right_);
    EXPECT_EQ(chars[0].wParam, WPARAM('a'));
    EXPECT_EQ(chars[1].wParam, WPARAM('b'));
}

// Alt+F is the system key F with Alt down (the frame's menu opens on it).
TEST_F(SdlDesktopTest, AltFIsTheSystemKeyF) {
    ShowFrame();
    ASSERT_TRUE(x_.Xdotool({"key", "alt+f"}));
    // Both keys go down and up (xdotool lets them go in the order pressed).
    int ups = 0;
    const std::vector<DesktopInput> keys =
        Keys(TakeUntil([&](const DesktopInput& in) { return in.kind == DesktopInput::Key && !in.down && ++ups == 2; }));
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].key.virtualKey, UINT(VK_MENU));
    EXPECT_TRUE(keys[0].down);
    EXPECT_EQ(keys[1].key.virtualKey, UINT('F'));
    EXPECT_TRUE(keys[1].down);

    SetFocus(right_);
    const std::vector<MSG> msgs = Deliver(keys, WM_SYSKEYDOWN, WM_SYSKEYDOWN);
    ASSERT_GE(msgs.size(), 2u);
    EXPECT_EQ(msgs[1].wParam, WPARAM('F'));
    EXPECT_TRUE(msgs[1].lParam & (1 << 29));  // Alt is down
}

// The frame's menu: Alt+F opens File (the loop waits for the desktop's
// input like any other), and Escape closes it again. More of the menu (an
// item chosen, the popup's pixels on the screen) goes here as it comes.
std::vector<UINT> g_frameMessages;
WNDPROC g_frameProc = nullptr;
LRESULT RecordingFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITMENUPOPUP || message == WM_EXITMENULOOP) g_frameMessages.push_back(message);
    return CallWindowProcA(g_frameProc, hwnd, message, wParam, lParam);
}

TEST_F(SdlDesktopTest, AltFOpensTheFramesMenuAndEscapeClosesIt) {
    ShowFrame();
    HMENU bar = CreateMenu(), file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 100, "&Open");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file), "&File");
    ASSERT_TRUE(SetMenu(top_, bar));
    Changed();
    g_frameMessages.clear();
    g_frameProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(top_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingFrameProc)));
    SetFocus(right_);
    // Escape comes once the menu is open, while its loop reads the input:
    // the first closes File, the second leaves the bar.
    std::thread escape([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        x_.Xdotool({"key", "Escape", "Escape"});
    });
    ASSERT_TRUE(x_.Xdotool({"key", "alt+f"}));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end &&
           std::find(g_frameMessages.begin(), g_frameMessages.end(), WM_EXITMENULOOP) == g_frameMessages.end()) {
        Desktop().WaitForInput(50);
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    escape.join();
    SetWindowLongPtrA(top_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
    ASSERT_EQ(g_frameMessages.size(), 2u);
    EXPECT_EQ(g_frameMessages[0], WM_INITMENUPOPUP);
    EXPECT_EQ(g_frameMessages[1], WM_EXITMENULOOP);
}

}  // namespace
