// Dialogs on the desktop, as a user works them: the Zoom dialog by View >
// Zoom > Custom..., a click on a choice, which the Percent field then shows,
// and a click on OK, which zooms the view and shows in the top bar's zoom
// box, on the screen too; a modal box that stays in front of the frame it
// blocks when the frame's menu bar is clicked; windows closed that leave
// nothing of them on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/started_on_screen.h"
#include "controlbars/bar_records.h"
#include "controlbars/control_bar.h"
#include "document/documents/doc_windows.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/sdl/tests/window_on_screen.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/window.h"

namespace {

constexpr WORD kZoomBox = 204;
constexpr int kPercentField = 19;

std::string Text(HWND w) {
    char text[64] = {};
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// Steps the program's own thread takes in turn, each once it says it is
// done, on a timer that runs inside the dialogs' and the menus' loops too.
struct Steps {
    std::vector<std::function<bool()>> steps;
    size_t at = 0;
    std::atomic<bool> ended{false};
};
Steps* g_steps = nullptr;

LRESULT StepsProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER || !g_steps) return DefWindowProcA(hwnd, message, wParam, lParam);
    Steps& s = *g_steps;
    if (s.at < s.steps.size() && s.steps[s.at]()) ++s.at;
    if (s.at == s.steps.size()) s.ended = true;
    return 0;
}

// A screen point handed from the program's thread to the user's.
struct Point {
    std::atomic<long> packed{-1};
    void Set(POINT p) { packed = static_cast<long>(p.x) << 16 | (p.y & 0xFFFF); }
};
POINT MiddleOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
POINT MiddleOf(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return MiddleOf(r);
}

// The pixels of the screen, where a top-level window lies on it, that are
// not the window's own (a window partly off the screen, as a maximised
// frame's borders are, is compared where it shows).
int NotTheWindowsWhereShown(const XwdImage& screen, HWND top) {
    WindowPixels px{};
    RECT r{};
    if (!GetWindowPixels(top, &px) || !GetWindowRect(top, &r)) return -1;
    int differ = 0;
    for (int y = std::max(0L, static_cast<long>(r.top)); y < std::min<long>(screen.height, r.bottom); ++y)
        for (int x = std::max(0L, static_cast<long>(r.left)); x < std::min<long>(screen.width, r.right); ++x)
            differ += screen.At(x, y) != (px.pixels[(y - r.top) * px.stride + (x - r.left)] & 0xFFFFFF);
    return differ;
}

class DialogsOnScreen : public started_on_screen::StartedOnScreen {
protected:
    void SetUp() override {
        StartedOnScreen::SetUp();
        if (HasFatalFailure()) return;
        WNDCLASSA wc{};
        wc.lpfnWndProc = StepsProc;
        wc.lpszClassName = "DialogsOnScreenSteps";
        RegisterClassA(&wc);
        stepper = CreateWindowExA(0, "DialogsOnScreenSteps", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
        SetTimer(stepper, 1, 100, nullptr);
        Settle(800);
    }
    void TearDown() override {
        g_steps = nullptr;
        if (stepper) DestroyWindow(stepper);
        StartedOnScreen::TearDown();
    }
    // Runs the steps while the user's thread gives its input; true once
    // every step was taken.
    bool Run(Steps& steps, std::function<void()> user) {
        g_steps = &steps;
        std::thread input(std::move(user));
        SettleUntil([&] { return steps.ended.load(); }, 60000);
        input.join();
        g_steps = nullptr;
        return steps.ended;
    }
    void Keys(std::initializer_list<const char*> keys) const {
        for (const char* key : keys) {
            x_.Xdotool({"key", key});
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    }
    // A user's click at a point the program's thread gives, once it does.
    bool ClickWhenGiven(const Point& at) const {
        for (int i = 0; i < 300 && at.packed < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (at.packed < 0) return false;
        const long p = at.packed;
        return x_.Xdotool({"mousemove", std::to_string(p >> 16), std::to_string(p & 0xFFFF), "click", "1"});
    }
    static HWND ZoomBox() {
        ControlBar* bar = ControlBarOf(TopBarWindow());
        BarItem* item = bar ? FindBarItemById(bar, kMaskControls, kZoomBox, nullptr) : nullptr;
        return item ? item->control : 0;
    }
    HWND stepper = 0;
};

TEST_F(DialogsOnScreen, AZoomChoiceClickedShowsInThePercentFieldAndOkZoomsTheViewAndTheZoomBox) {
    DocumentRecord* doc = FirstDocument();
    ASSERT_TRUE(doc && doc->firstWindow);
    DrawingViewRecord* view = GetDrawingView(doc->firstWindow->window);
    ASSERT_NE(view, nullptr);
    const HWND frame = App().frameWindow;
    const struct {
        int radio;
        const char *field, *box;
        double zoom;
    } rounds[] = {{16, "200", "200%", 2.0}, {14, "100", "100%", 1.0}};
    std::string shownBefore = "Page";  // the sample opens at Whole Page
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.box);
        HWND dialog = 0;
        std::string before, after;
        Point choice, ok;
        Steps steps;
        steps.steps = {
            [&] {
                dialog = FindWindowA(nullptr, "Zoom");
                if (!dialog || !IsWindowVisible(dialog)) return false;
                before = Text(GetDlgItem(dialog, kPercentField));
                choice.Set(MiddleOf(GetDlgItem(dialog, round.radio)));
                return true;
            },
            [&] {
                if (IsDlgButtonChecked(dialog, round.radio) != BST_CHECKED) return false;
                after = Text(GetDlgItem(dialog, kPercentField));
                ok.Set(MiddleOf(GetDlgItem(dialog, IDOK)));
                return true;
            },
            [&] { return !IsWindow(dialog); },
        };
        bool clicked = false, confirmed = false;
        const bool ended = Run(steps, [&] {
            Keys({"alt+v", "z", "c"});
            clicked = ClickWhenGiven(choice);
            confirmed = ClickWhenGiven(ok);
            // A dialog the clicks did not end is cancelled, so that the test
            // ends; a loaded machine may take many seconds over the clicks.
            for (int i = 0; i < 400 && !steps.ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!steps.ended) x_.Xdotool({"key", "Escape"});
        });
        ASSERT_NE(dialog, 0u) << "View > Zoom > Custom... opened no Zoom dialog";
        EXPECT_TRUE(clicked);
        EXPECT_EQ(before, shownBefore) << "the Percent field shows the zoom the dialog opened on";
        EXPECT_GE(steps.at, 2u) << "the click on the choice was not taken";
        EXPECT_EQ(after, round.field) << "the Percent field shows the chosen percent";
        EXPECT_TRUE(confirmed && ended) << "OK did not end the dialog";
        EXPECT_NEAR(view->setZoom, round.zoom, 1e-9);
        shownBefore = round.field;
        // The zoom box says so, and the screen shows the box as it drew itself.
        const HWND box = ZoomBox();
        ASSERT_NE(box, 0u) << "no zoom box in the top bar";
        EXPECT_TRUE(SettleUntil([&] { return Text(box) == round.box; }, 20000)) << Text(box);
        Settle(600);
        XwdImage screen;
        ASSERT_TRUE(x_.CaptureScreen(&screen));
        EXPECT_EQ(NotTheWindowsWhereShown(screen, frame), 0) << "the screen does not show the frame and its zoom box as they are";
    }
}

// A modal box opened by its menu's keys, then a click on the File menu of
// the frame it blocks: the box stays in front, whole on the screen, and
// active; the frame opens no menu; Escape ends the box and gives the frame
// back. A dialog and a message box alike.
TEST_F(DialogsOnScreen, AModalBoxStaysInFrontOfTheFrameWhoseMenuIsClicked) {
    const struct {
        const char* what;
        std::initializer_list<const char*> keys;
        const char* title;
    } boxes[] = {
        {"File > Page Setup...", {"alt+f", "u"}, "Page Setup"},
        // (Edit > Links... is grayed in a drawing without links.)
        {"Help > Help Topics, which has no help to show", {"alt+h", "h"}, "Plexa"},
    };
    const HWND frame = App().frameWindow;
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.what);
        HWND dialog = 0;
        Point file;
        std::atomic<bool> clicked{false};
        int notShown = -2;
        bool active = false, frameEnabled = true, menuOpen = true;
        Steps steps;
        steps.steps = {
            [&] {
                dialog = FindWindowA(nullptr, box.title);
                if (!dialog || dialog == frame || !IsWindowVisible(dialog)) return false;
                // The bar's File menu: after the maximised child's system menu.
                RECT r{};
                const HMENU bar = GetMenu(frame);
                for (int i = 0; i < GetMenuItemCount(bar); ++i) {
                    char text[32] = {};
                    if (GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION) > 0 &&
                        std::string(text) == "&File" && GetMenuItemRect(frame, bar, static_cast<UINT>(i), &r)) {
                        file.Set(MiddleOf(r));
                        break;
                    }
                }
                return true;
            },
            [&] {
                if (!clicked) return false;
                XwdImage screen;
                notShown = x_.CaptureScreen(&screen) ? PixelsNotTheWindows(screen, dialog) : -3;
                active = GetActiveWindow() == dialog;
                frameEnabled = IsWindowEnabled(frame) != FALSE;
                const HWND popup = FindWindowA("#32768", nullptr);
                menuOpen = popup && IsWindowVisible(popup);
                return true;
            },
            [&] { return !IsWindow(dialog); },
        };
        bool pressed = false;
        Run(steps, [&] {
            Keys(box.keys);
            pressed = ClickWhenGiven(file);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            clicked = true;
            for (int i = 0; i < 100 && steps.at < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            x_.Xdotool({"key", "Escape"});
            for (int i = 0; i < 50 && !steps.ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!steps.ended) x_.Xdotool({"key", "Escape"});
        });
        ASSERT_NE(dialog, 0u) << "no box opened";
        ASSERT_TRUE(pressed) << "the frame's File menu was not found";
        EXPECT_EQ(notShown, 0) << "the box is not whole on the screen after the click on the frame";
        EXPECT_TRUE(active) << "the box is not the active window";
        EXPECT_FALSE(frameEnabled) << "the frame took input while the box was open";
        EXPECT_FALSE(menuOpen) << "the blocked frame opened its menu";
        EXPECT_TRUE(steps.ended) << "Escape did not end the box";
        EXPECT_TRUE(IsWindowEnabled(frame));
        EXPECT_TRUE(SettleUntil([&] { return GetActiveWindow() == frame; }, 5000)) << "the frame did not come back";
    }
}

}  // namespace

namespace {

// Window > New Window, then Ctrl+F4 twice, by the keys: after each the
// screen shows the frame as it is, so a closed window leaves nothing of its
// frame, bars, buttons or drawing painted; after the last, no page.
TEST_F(DialogsOnScreen, ClosedWindowsLeaveNothingOnTheScreen) {
    const HWND frame = App().frameWindow;
    DocumentRecord* doc = FirstDocument();
    ASSERT_NE(doc, nullptr);
    auto windows = [&] {
        int n = 0;
        if (IsOpenDocument(doc))
            for (DocWindowRecord* w = FirstWindowOfDocument(doc); w; w = NextWindowOfDocument(w)) ++n;
        return n;
    };
    const struct {
        const char* what;
        std::initializer_list<const char*> keys;
        int left;
    } steps[] = {
        {"Window > New Window", {"alt+w", "n"}, 2},
        {"the second window closed by Ctrl+F4", {"ctrl+F4"}, 1},
        {"the last window closed by Ctrl+F4", {"ctrl+F4"}, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        std::thread input([&] { Keys(step.keys); });
        const bool done = SettleUntil([&] { return windows() == step.left; }, 20000);
        input.join();
        ASSERT_TRUE(done) << windows() << " windows";
        Settle(800);
        XwdImage screen;
        ASSERT_TRUE(x_.CaptureScreen(&screen));
        EXPECT_EQ(NotTheWindowsWhereShown(screen, frame), 0) << "the screen shows what the frame does not";
    }
    // No drawing left: no page's white across the middle of the screen.
    XwdImage screen;
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    int white = 0;
    for (int x = 0; x < screen.width; ++x) white += screen.At(x, 400) == 0xFFFFFFu;
    EXPECT_LT(white, 50) << "the last drawing stays on the screen";
}

}  // namespace
