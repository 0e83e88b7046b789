// The progress window and the option dialogs of the converter library, in
// the started program: percents and their bar, Cancel pressed while a
// report pumps, and the choices the option dialogs give.
#include "addons/flowconv/progress/progress_window.h"

#include <functional>
#include <string>

#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/tests/converter_fixture.h"
#include "addons/flowconv/tests/scripted_dialogs.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"

namespace flowconv_test {
namespace {

// Adds the reading of a control's text to the dialog fixture, from which the tests also take the
// owner window and the scripted dialogs.
class Progress : public ConverterWithDialogs {
protected:
    std::string Text(HWND dialog, int id) {
        char text[256] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
};

TEST_F(Progress, ReportsDrawChangedPercentsOnTheBar) {
    ProgressWindow progress;
    ASSERT_TRUE(progress.Create(owner));
    HWND w = progress.Window();
    char caption[64] = {};
    GetWindowTextA(w, caption, sizeof caption);
    EXPECT_STREQ(caption, "Plexa File Converter");
    EXPECT_EQ(progress.SetFile("C:\\charts\\a.cfl"), 0);
    EXPECT_EQ(Text(w, kProgressFileLine), "File: C:\\charts\\a.cfl");
    // The rows run in order on one window, so draws is a running total, and each row's percent is
    // compared with the one before. The zero row draws because 0 differs from 33; the last row
    // would be -50, so the percent stays at 0.
    const struct {
        long position, maximum;
        int low, high, percent, draws;
    } steps[] = {
        {5, 10, 20, 40, 30, 1},   // 20 + 20 * 5 / 10
        {6, 10, 20, 40, 32, 2},
        {13, 20, 20, 40, 33, 3},  // truncated
        {13, 20, 20, 40, 33, 3},  // the same percent draws once
        {0, 0, 0, 100, 0, 4},     // no maximum: 0
        {-5, 10, 0, 100, 0, 4},   // a negative percent is not drawn
    };
    for (const auto& s : steps) {
        EXPECT_EQ(progress.Report(s.position, s.maximum, s.low, s.high), 0);
        EXPECT_EQ(progress.DrawnPercent(), s.percent);
        EXPECT_EQ(progress.DrawCount(), s.draws);
    }
    // 30 %: the bar's left part blue, the rest white, inside a frame.
    progress.Report(30, 100, 0, 100);
    // The bar's place is worked out from the control itself and mapped to client coordinates, so
    // the pixels are checked against the dialog's layout and not against the window's own record.
    RECT bar{};
    GetWindowRect(GetDlgItem(w, kProgressBar), &bar);
    POINT corners[2] = {{bar.left, bar.top}, {bar.right, bar.bottom}};
    MapWindowPoints(0, w, corners, 2);
    HDC dc = GetDC(w);
    // One row below the top edge the pixels lie clear of the percent text, which is centred in the
    // bar.
    const int y = corners[0].y + 1, width = corners[1].x - corners[0].x;
    EXPECT_EQ(GetPixel(dc, corners[0].x + 1, y), RGB(0, 0, 255));
    // At 30 percent the colours meet at three tenths of the width; looking 2 pixels to either side
    // leaves room for rounding.
    EXPECT_EQ(GetPixel(dc, corners[0].x + width * 3 / 10 - 2, y), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, corners[0].x + width * 3 / 10 + 2, y), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, corners[1].x - 2, y), RGB(255, 255, 255));
    // The frame lies one pixel outside the bar, so it is looked for just left of the bar's edge.
    EXPECT_EQ(GetPixel(dc, corners[0].x - 1, y), RGB(0, 0, 0));
    ReleaseDC(w, dc);
}

TEST_F(Progress, CancelPressedDuringAReportSticks) {
    ProgressWindow progress;
    ASSERT_TRUE(progress.Create(owner));
    HWND w = progress.Window();
    EXPECT_EQ(progress.SetStep("Converting objects"), 0);
    // Posted and not sent: the click waits in the queue until Report pumps, which shows that the
    // very report that meets the click already returns the cancel state.
    PostMessageA(GetDlgItem(w, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(progress.Report(1, 10, 0, 100), kProgressCancelled);
    EXPECT_EQ(Text(w, kProgressStepLine), "Cancel");
    EXPECT_TRUE(IsWindow(w));  // the window stays open
    // No further click is made; the following calls return the state that was kept.
    EXPECT_EQ(progress.Report(2, 10, 0, 100), kProgressCancelled);
    EXPECT_EQ(progress.SetFile("x"), kProgressCancelled);
    EXPECT_EQ(progress.SetStep("Copying all needed masters"), kProgressCancelled);
    progress.Destroy();
    EXPECT_FALSE(IsWindow(w));
    // A quit met while pumping is left for the program's own loop.
    ASSERT_TRUE(progress.Create(owner));
    // Opening the window again starts with the cancel state cleared.
    EXPECT_EQ(progress.CancelState(), 0);
    PostQuitMessage(7);
    progress.Pump();
    MSG msg;
    // Only a quit is asked for, and it is removed, so it cannot end a later message loop in the
    // test program. The 7 shows that the exit code was kept when the quit was posted again.
    ASSERT_TRUE(PeekMessageA(&msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(Progress, AbcOptionsWriteTheRecordOnlyOnOk) {
    const struct {
        int click;      // a radio or check box clicked first, 0 none
        int close;      // OK or Cancel
        int result, shapes, retain;
    } cases[] = {
        {0, IDOK, 0, 1, 1},
        {kOptionImages, IDOK, 0, 0, 1},         // the second choice
        {kOptionRetainNumbers, IDOK, 0, 1, 0},  // numbers not kept
        {kOptionImages, IDCANCEL, 2, 7, 7},     // unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click);
        // The dialog writes only 0 or 1, so a 7 left in the record proves that it was not touched.
        AbcOptions options{7, 7, 0};
        bool firstChecked = false, retainChecked = false;
        // Queued before the call, because RunAbcOptions does not return until the dialog is
        // closed. The box states are read before the click, so they show how the dialog opened,
        // even though the record held 7.
        scripted.Queue("Plexa File Converter", [&](HWND d) {
            firstChecked = IsDlgButtonChecked(d, kOptionShapes) == BST_CHECKED;
            retainChecked = IsDlgButtonChecked(d, kOptionRetainNumbers) == BST_CHECKED;
            if (c.click) SendMessageA(GetDlgItem(d, c.click), BM_CLICK, 0, 0);
            SendMessageA(GetDlgItem(d, c.close), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(RunAbcOptions(&options, owner), c.result);
        EXPECT_TRUE(firstChecked);
        EXPECT_TRUE(retainChecked);
        EXPECT_EQ(options.shapes, c.shapes);
        EXPECT_EQ(options.retainNumbers, c.retain);
    }
}

TEST_F(Progress, CflOptionsGiveTheChoice) {
    const struct {
        int click, close;
        bool ok;
        int choice;
    } cases[] = {{0, IDOK, true, 0}, {kOptionImages, IDOK, true, 1}, {kOptionImages, IDCANCEL, false, -1}};
    for (const auto& c : cases) {
        // Neither choice is -1, so the value shows that a cancelled dialog leaves the caller's
        // variable alone.
        int choice = -1;
        // Starts as true so that the check below fails if the scripted step never ran.
        bool hasRetain = true;
        scripted.Queue("Plexa File Converter", [&](HWND d) {
            hasRetain = GetDlgItem(d, kOptionRetainNumbers) != 0;
            if (c.click) SendMessageA(GetDlgItem(d, c.click), BM_CLICK, 0, 0);
            SendMessageA(GetDlgItem(d, c.close), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(RunCflOptions(owner, &choice), c.ok);
        EXPECT_EQ(choice, c.choice);
        EXPECT_FALSE(hasRetain);
    }
}

}  // namespace
}  // namespace flowconv_test
