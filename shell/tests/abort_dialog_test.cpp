// The abort dialog over the frame: shown once, its texts, the frame disabled
// while it is up, a command of it cancelling, and quiet printing.
#include "shell/commands/abort_dialog.h"

#include <gtest/gtest.h>

#include "platform/controls/standard_controls.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"

namespace {

// Gives each test a frame window of its own and makes it the application's frame, which the dialog
// is centred over and which it disables.
class AbortDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallStandardControls();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "AbortTestFrame";
        RegisterClassA(&wc);
        frame = CreateWindowExA(0, "AbortTestFrame", "", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, 0, 0, 0, nullptr);
        App().frameWindow = frame;
    }
    // The dialog is closed while its frame still exists, and quiet printing is switched off
    // because the setting would otherwise carry over into the next test.
    void TearDown() override {
        CloseAbortDialog();
        SetQuietPrinting(false);
        App().frameWindow = 0;
        DestroyWindow(frame);
    }
    std::string Item(int id) {
        char text[64] = {};
        GetDlgItemTextA(AbortDialogWindow(), id, text, sizeof text);
        return text;
    }
    HWND frame = 0;
};

TEST_F(AbortDialogTest, ShownOverTheDisabledFrameUntilClosed) {
    ASSERT_EQ(ShowAbortDialog("Operation", "Processing Shape 1", "Page-1"), 0);
    HWND dialog = AbortDialogWindow();
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_FALSE(IsWindowEnabled(frame));
    char caption[32];
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Operation");
    EXPECT_EQ(Item(kAbortDialogMessage), "Processing Shape 1");
    EXPECT_EQ(Item(kAbortDialogStatus), "Page-1");
    // Centred over the frame.
    RECT d{};
    GetWindowRect(dialog, &d);
    // The frame runs from x 100 to 900, so its centre is at 500. The tolerance of 1 absorbs the
    // halving of an odd width.
    EXPECT_NEAR((d.left + d.right) / 2, 100 + 400, 1);
    // A second show keeps the one dialog.
    EXPECT_EQ(ShowAbortDialog("Other", nullptr, nullptr), 0);
    // The second call also reports success; the same window handle shows that no other dialog was
    // made.
    EXPECT_EQ(AbortDialogWindow(), dialog);

    SetAbortDialogText("Assembling");
    SetAbortDialogStatus("Page-2");
    EXPECT_EQ(Item(kAbortDialogMessage), "Assembling");
    EXPECT_EQ(Item(kAbortDialogStatus), "Page-2");
    // The answer tells whether the user cancelled; nothing has been pressed yet.
    EXPECT_FALSE(PumpAbortDialogMessages());

    CloseAbortDialog();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_EQ(AbortDialogWindow(), 0u);
}

TEST_F(AbortDialogTest, ItsButtonOrTheEscapeKeyCancels) {
    // The first round clicks the button, the second presses the key.
    for (bool key : {false, true}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(ShowAbortDialog(nullptr, "", ""), 0);
        HWND dialog = AbortDialogWindow();
        // Posted, not sent: the input waits in the message queue, so only the pump can deliver it,
        // as it would during a long operation.
        if (key) PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
        else PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpAbortDialogMessages());
        EXPECT_TRUE(PumpAbortDialogMessages());  // stays cancelled
        CloseAbortDialog();
        // A new dialog starts uncancelled.
        ASSERT_EQ(ShowAbortDialog(nullptr, "", ""), 0);
        EXPECT_FALSE(PumpAbortDialogMessages());
        CloseAbortDialog();
    }
}

TEST_F(AbortDialogTest, QuietPrintingShowsNoDialog) {
    // The setter answers the previous setting: false here, true in the last line.
    EXPECT_FALSE(SetQuietPrinting(true));
    // Reports success without a dialog, so a caller needs no special case for quiet printing. The
    // frame stays enabled and the pump never reports a cancel.
    EXPECT_EQ(ShowAbortDialog("Printing", "", ""), 0);
    EXPECT_EQ(AbortDialogWindow(), 0u);
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_FALSE(PumpAbortDialogMessages());
    EXPECT_TRUE(SetQuietPrinting(false));
}

}  // namespace
