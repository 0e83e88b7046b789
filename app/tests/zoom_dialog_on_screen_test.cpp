// The Zoom dialog on the desktop, as a user works it: View > Zoom > Custom...
// by the menu's keys, a click on a choice, which the Percent field then
// shows, and a click on OK, which zooms the view; the top bar's zoom box
// shows the new zoom, on the screen too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/tests/started_on_screen.h"
#include "controlbars/bar_records.h"
#include "controlbars/control_bar.h"
#include "document/documents/doc_windows.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/window.h"

namespace {

constexpr WORD kZoomBox = 204;
constexpr int kPercentField = 19;

std::string Text(HWND w) {
    char text[64] = {};
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// What the program's own thread saw of the open dialog, step by step, on a
// timer that runs inside the dialog's and the menu's loops too; the points
// the user's clicks go to.
struct Watch {
    int radio = 0;
    int step = 0;
    HWND dialog = 0;
    std::string before, after;
    std::atomic<long> clickAt{-1}, okAt{-1};
    std::atomic<bool> ended{false};
};
Watch* g_watch = nullptr;

long Packed(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return ((r.left + r.right) / 2) << 16 | ((r.top + r.bottom) / 2);
}

LRESULT WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER || !g_watch) return DefWindowProcA(hwnd, message, wParam, lParam);
    Watch& w = *g_watch;
    if (w.step == 0) {
        const HWND d = FindWindowA(nullptr, "Zoom");
        if (d && IsWindowVisible(d)) {
            w.dialog = d;
            w.before = Text(GetDlgItem(d, kPercentField));
            w.clickAt = Packed(GetDlgItem(d, w.radio));
            w.step = 1;
        }
    } else if (w.step == 1) {
        if (IsDlgButtonChecked(w.dialog, w.radio) == BST_CHECKED) {
            w.after = Text(GetDlgItem(w.dialog, kPercentField));
            w.okAt = Packed(GetDlgItem(w.dialog, IDOK));
            w.step = 2;
        }
    } else if (w.step == 2 && !IsWindow(w.dialog)) {
        w.ended = true;
    }
    return 0;
}

class ZoomDialogOnScreen : public started_on_screen::StartedOnScreen {
protected:
    // A user's click at a point the program's thread gives, once it does.
    bool ClickWhenGiven(const std::atomic<long>& at) const {
        for (int i = 0; i < 300 && at < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (at < 0) return false;
        const long p = at;
        return x_.Xdotool({"mousemove", std::to_string(p >> 16), std::to_string(p & 0xFFFF), "click", "1"});
    }
    static HWND ZoomBox() {
        ControlBar* bar = ControlBarOf(TopBarWindow());
        BarItem* item = bar ? FindBarItemById(bar, kMaskControls, kZoomBox, nullptr) : nullptr;
        return item ? item->control : 0;
    }
};

TEST_F(ZoomDialogOnScreen, AClickedChoiceShowsInThePercentFieldAndOkZoomsTheViewAndTheZoomBox) {
    DocumentRecord* doc = FirstDocument();
    ASSERT_TRUE(doc && doc->firstWindow);
    DrawingViewRecord* view = GetDrawingView(doc->firstWindow->window);
    ASSERT_NE(view, nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = WatchProc;
    wc.lpszClassName = "ZoomDialogWatch";
    RegisterClassA(&wc);
    const HWND watcher = CreateWindowExA(0, "ZoomDialogWatch", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
    SetTimer(watcher, 1, 100, nullptr);
    Settle(800);
    const HWND frame = App().frameWindow;
    const struct {
        int radio;
        const char *field, *box;
        double zoom;
    } rounds[] = {{16, "200", "200%", 2.0}, {14, "100", "100%", 1.0}};
    std::string shownBefore = "Page";  // the sample opens at Whole Page
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.box);
        Watch watch;
        watch.radio = round.radio;
        g_watch = &watch;
        bool clicked = false, confirmed = false;
        std::thread user([&] {
            for (const char* key : {"alt+v", "z", "c"}) {
                x_.Xdotool({"key", key});
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
            clicked = ClickWhenGiven(watch.clickAt);
            confirmed = ClickWhenGiven(watch.okAt);
            // A dialog the clicks did not end is cancelled, so that the test ends.
            for (int i = 0; i < 100 && !watch.ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!watch.ended) x_.Xdotool({"key", "Escape"});
        });
        SettleUntil([&] { return watch.ended.load(); }, 60000);
        user.join();
        g_watch = nullptr;
        ASSERT_NE(watch.dialog, 0u) << "View > Zoom > Custom... opened no Zoom dialog";
        EXPECT_TRUE(clicked);
        EXPECT_EQ(watch.before, shownBefore) << "the Percent field shows the zoom the dialog opened on";
        EXPECT_EQ(watch.step, 2) << "the click on the choice was not taken";
        EXPECT_EQ(watch.after, round.field) << "the Percent field shows the chosen percent";
        EXPECT_TRUE(confirmed && watch.ended) << "OK did not end the dialog";
        EXPECT_NEAR(view->setZoom, round.zoom, 1e-9);
        shownBefore = round.field;
        // The zoom box says so, and the screen shows the box as it drew itself.
        const HWND box = ZoomBox();
        ASSERT_NE(box, 0u) << "no zoom box in the top bar";
        EXPECT_TRUE(SettleUntil([&] { return Text(box) == round.box; }, 5000)) << Text(box);
        Settle(600);
        XwdImage screen;
        ASSERT_TRUE(x_.CaptureScreen(&screen));
        WindowPixels px{};
        ASSERT_TRUE(GetWindowPixels(frame, &px));
        RECT f{}, b{};
        GetWindowRect(frame, &f);
        GetWindowRect(box, &b);
        int differ = 0;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                differ += screen.At(x, y) != (px.pixels[(y - f.top) * px.stride + (x - f.left)] & 0xFFFFFF);
        EXPECT_EQ(differ, 0) << "the screen does not show the zoom box as it is";
    }
    KillTimer(watcher, 1);
    DestroyWindow(watcher);
}

}  // namespace
