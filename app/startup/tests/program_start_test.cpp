// The executable's part: the platform check, the key map, the order of the
// message filters, the idle work that does not spin, and the alert of
// floating-point faults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/startup/message_loop.h"
#include "app/startup/program_start.h"
#include "core/base/app_control_block.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/kernel/modules.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/tests/window_on_screen.h"
#include "platform/sdl/tests/x_server.h"
#include "platform/user/input/keyboard.h"
#include "shell/commands/command_line.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "ui/program_cursors.h"

namespace {

TEST(ProgramStart, PlatformsFromNt351AndWindows95AreAccepted) {
    struct Case {
        const char* what;
        DWORD versionWord;  // major, minor << 8, bit 31 for the non-NT systems
        BYTE letter;
        bool refused;
    } cases[] = {
        {"NT 3.50", 3 | (50 << 8), 'n', true},
        {"NT 3.51", 3 | (51 << 8), 'n', false},
        {"NT 4.0", 4, 'n', false},
        {"Windows 95", 0x80000000u | 4 | (0 << 8), 'x', false},
        {"Win32s", 0x80000000u | 3 | (11 << 8), 'd', true},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        const DWORD packed = PackPlatformVersion(c.versionWord);
        EXPECT_EQ((packed >> 16) & 0xFF, c.letter) << c.what;
        EXPECT_EQ(CheckPlatformVersion(packed), c.refused) << c.what;
    }
    const std::string alerts = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), '\n'), 2);  // one alert per refusal
    // The layer reports NT 4.0.
    EXPECT_FALSE(CheckPlatformVersion(GetPlatformVersion()));
}

TEST(KeyMap, ControlKeysGiveTheirCharacters) {
    struct Case {
        UINT key;
        bool ctrl, shift;
        BYTE code;
    } cases[] = {
        {'C', true, true, 169}, {'R', true, true, 174},  {187, true, false, 150}, {187, true, true, 151},
        {219, true, false, 145}, {221, true, false, 146}, {219, true, true, 147}, {221, true, true, 148},
        {0x0D, false, true, 14}, {0x0D, true, true, 0},   {0x0D, true, false, 0}, {'C', true, false, 0},
        {'C', false, false, 0},  {189, true, false, 31},  {'6', true, true, 167},
    };
    for (const Case& c : cases) EXPECT_EQ(MapKeyToChar(c.key, c.ctrl, c.shift, false), c.code) << c.key;
    // A named keyboard layout keeps only Shift+Enter.
    EXPECT_EQ(MapKeyToChar('C', true, true, true), 0);
    EXPECT_EQ(MapKeyToChar(0x0D, false, true, true), 14);
}

std::vector<WPARAM> g_chars;
LRESULT CharSink(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) g_chars.push_back(wParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::vector<const char*> g_filtersSeen;
int g_idleSteps = 0;
bool g_splashRemoved = false;
bool g_acceleratorTakes = false;

const MessageLoopFilters kFakes = {
    [](MSG*) { return g_filtersSeen.push_back("help"), false; },
    [](HWND, MSG*) { return g_filtersSeen.push_back("mdi"), false; },
    [](HWND, HACCEL, MSG*) { return g_filtersSeen.push_back("accelerators"), g_acceleratorTakes; },
    [](MSG*) { return g_filtersSeen.push_back("in place"), false; },
    [](DWORD) { return ++g_idleSteps, 0; },
    nullptr,
    [] { g_splashRemoved = true; },
};

class MessageLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        SetMessageLoopFilters(&kFakes);
        WNDCLASSA c{};
        c.lpfnWndProc = &CharSink;
        c.lpszClassName = "LoopTestSink";
        RegisterClassA(&c);
        window_ = CreateWindowExA(0, "LoopTestSink", nullptr, 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        g_chars.clear();
        g_filtersSeen.clear();
        g_idleSteps = 0;
        g_splashRemoved = false;
        g_acceleratorTakes = false;
        rsvd_appcb.KeyboardLayoutNamed = 0;
    }
    void TearDown() override {
        DestroyWindow(window_);
        UnregisterClassA("LoopTestSink", 0);
        SetMessageLoopFilters(nullptr);
        SetIdleWorkPending(false);
        PressCtrlShift(false);
        ResetApplicationState();
    }
    static void PressCtrlShift(bool down) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = keys[VK_SHIFT] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    MSG Key(UINT key, UINT message = WM_KEYDOWN) { return MSG{window_, message, key, 0x2E0001, 0, {}}; }
    HWND window_ = 0;
};

TEST_F(MessageLoop, AcceleratorsComeBeforeTheKeyMap) {
    PressCtrlShift(true);
    MSG m = Key('C');
    EXPECT_TRUE(FilterMessage(&m));
    EXPECT_EQ(g_chars, std::vector<WPARAM>{169});
    EXPECT_EQ(g_filtersSeen, (std::vector<const char*>{"mdi", "accelerators"}));

    // Alt is not looked at: the system key maps the same.
    g_chars.clear();
    m = Key('C', WM_SYSKEYDOWN);
    EXPECT_TRUE(FilterMessage(&m));
    EXPECT_EQ(g_chars, std::vector<WPARAM>{169});

    // A key the accelerators take never reaches the key map.
    g_chars.clear();
    g_acceleratorTakes = true;
    m = Key('C');
    EXPECT_TRUE(FilterMessage(&m));
    EXPECT_TRUE(g_chars.empty());
}

TEST_F(MessageLoop, HelpModeAndInPlaceUseTheirOwnFilters) {
    PressCtrlShift(true);
    App().helpMode = 1;
    MSG m = Key('C');
    EXPECT_FALSE(FilterMessage(&m));
    EXPECT_EQ(g_filtersSeen, std::vector<const char*>{"help"});
    EXPECT_TRUE(g_chars.empty());

    App().helpMode = 0;
    App().inPlaceSession = this;
    PressCtrlShift(false);
    g_filtersSeen.clear();
    for (UINT key : {33u, 36u, 40u, 46u}) {
        m = Key(key);
        EXPECT_FALSE(FilterMessage(&m));
    }
    // The container never sees those keys; the MDI system keys are not asked.
    EXPECT_EQ(g_filtersSeen, std::vector<const char*>(4, "accelerators"));
    m = Key('B');
    FilterMessage(&m);
    EXPECT_EQ(g_filtersSeen.back(), std::string("in place"));
}

TEST_F(MessageLoop, IdleWorkLeftPendingDoesNotSpin) {
    // Nothing takes 1901 here, so the flag stays set: the round goes on to
    // the idle ring and the splash, and then the loop waits.
    App().splashRequested = true;
    SetIdleWorkPending(true);
    DWORD count = 0;
    EXPECT_FALSE(RunIdleRound(&count));
    EXPECT_EQ(g_idleSteps, 1);
    EXPECT_TRUE(g_splashRemoved);
    EXPECT_EQ(count, 1u);

    // The loop ends with the quit message's word parameter.
    PostQuitMessage(7);
    EXPECT_EQ(RunMessageLoop(), 7);
}

TEST(FloatingPointAlert, ShownForTheFirstFaultsOnly) {
    rsvd_appcb.FPEAlertCount = 2;
    testing::internal::CaptureStderr();
    std::vector<WORD> codes;
    for (int i = 0; i < 4; ++i) codes.push_back(NoteFloatingPointFault(131));
    const std::string alerts = testing::internal::GetCapturedStderr();
    EXPECT_EQ(codes, std::vector<WORD>(4, 5));
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), '\n'), 2);
    rsvd_appcb.FPEAlertCount = 0;
}

}  // namespace

namespace {

class Splash : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationState();
        saved_ = rsvd_appcb.ResourceModule;
        rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        ASSERT_NE(rsvd_appcb.ResourceModule, HMODULE{0});
    }
    void TearDown() override {
        RemoveSplash();
        SetScreenSize(1024, 768);
        rsvd_appcb.ResourceModule = saved_;
        ResetApplicationState();
    }
    HMODULE saved_ = 0;
};

TEST_F(Splash, ShowsBitmap2000CentredOnTheScreenAndGoesWhenIdle) {
    // Centred on whatever screen the desktop has.
    for (const SIZE screen : {SIZE{1024, 768}, SIZE{1920, 1080}}) {
        SCOPED_TRACE(screen.cx);
        SetScreenSize(screen.cx, screen.cy);
        ShowSplash(0, "\"/home/ann/plan.pxd\"");
        ASSERT_TRUE(App().splashRequested);
        HWND splash = App().splashWindow;
        ASSERT_NE(splash, 0u);
        RECT r{};
        GetWindowRect(splash, &r);
        EXPECT_EQ(r.right - r.left, 550);
        EXPECT_EQ(r.bottom - r.top, 330);
        EXPECT_EQ(r.left, (screen.cx - 550) / 2);
        EXPECT_EQ(r.top, (screen.cy - 330) / 2);
        EXPECT_TRUE(IsWindowVisible(splash));
        EXPECT_NE(App().splashTick, 0u);
        RemoveSplash();
        EXPECT_FALSE(IsWindow(splash));
        EXPECT_FALSE(App().splashRequested);
    }
}

// On a real X server the splash is on the screen as soon as it is shown:
// the start-up goes on loading without waiting for the desktop.
TEST_F(Splash, IsOnTheScreenBeforeTheStartUpWaits) {
    ASSERT_TRUE(XServer::ToolsInstalled()) << "Xvfb, xwd and xdotool are needed (scripts/bootstrap installs them)";
    XServer x;
    ASSERT_TRUE(x.Start()) << "no X server would start";
    x.UseForSdl();
    unsetenv("PLEXA_BACKEND");
    InstallWindowDrawing();
    ASSERT_TRUE(StartSdlBackend());
    ShowSplash(0, "\"/home/ann/plan.pxd\"");
    XwdImage screen;
    const bool captured = x.CaptureScreen(&screen);
    const int differ = captured ? PixelsNotTheWindows(screen, App().splashWindow) : -1;
    RemoveSplash();
    StopSdlBackend();
    x.Stop();
    unsetenv("DISPLAY");
    ASSERT_TRUE(captured);
    EXPECT_EQ(differ, 0);
}

TEST_F(Splash, NologoAndEmbeddingSuppressItByName) {
    for (const char* line : {"/NOLOGO", "-Embedding \"/tmp/a.pxd\""}) {
        ShowSplash(0, line);
        EXPECT_FALSE(App().splashRequested) << line;
        EXPECT_EQ(App().splashBitmapOn, 0u) << line;
        EXPECT_EQ(App().splashWindow, 0u) << line;
    }
    EXPECT_TRUE(HasNoSplashSwitch("/u"));
}

}  // namespace

namespace {

// The program's own loop: once all is idle the wait cursor goes and the
// cursor it stood for comes back, though none was set before the wait.
TEST_F(MessageLoop, TheWaitEndsOnceAllIsIdle) {
    SetMessageLoopFilters(nullptr);
    App().instanceStarted = true;
    ASSERT_EQ(SetProgramCursor(kCursorWait), 0);
    ASSERT_TRUE(IsWaitCursorUp());
    DWORD count = 0;
    while (RunIdleRound(&count) && count < 100) {
    }
    EXPECT_FALSE(IsWaitCursorUp());
    EXPECT_EQ(App().savedCursor, HCURSOR{0});
}

}  // namespace
