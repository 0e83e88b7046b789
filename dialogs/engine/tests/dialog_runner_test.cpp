// The runner headless: a dialog answers at once without a user, runs with
// input queued for it, nests five deep, keeps a moved position, keeps to the
// screen, measures owner-drawn items; the message boxes by string number;
// the save-options layout.
#include "dialogs/engine/dialog_runner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "dialogs/engine/formatter_metrics.h"
#include "dialogs/tests/fixed_metrics.h"
#include "dialogs/tests/scripted_owner.h"
#include "dialogs/engine/message_boxes.h"
#include "dialogs/engine/program_layouts.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"

namespace {

// Each test queues a script that acts as the user and then runs the dialog. Where no script is
// queued, the headless runner cancels the dialog by itself.
class Runner : public scripted_owner::DialogTest {
protected:
    // Runs the layout with the script working it once it is open.
    INT_PTR RunScripted(LPCSTR dialog, std::function<void(HWND)> script, DLGPROC proc = nullptr, LPARAM data = 0) {
        // The script is queued by caption: a layout given by number is taken to be the save
        // question, one given as text must be titled Script. Another caption would leave the
        // script unmatched.
        Queue(IsNumeric(dialog) ? "Save Options" : "Script", std::move(script));
        return RunDialog(rsvd_appcb.ResourceModule, dialog, owner, proc, data);
    }
    // MAKEINTRESOURCEA puts a number such as 1459 in the pointer itself, so values below 0x10000
    // are numbers and not addresses.
    static bool IsNumeric(LPCSTR dialog) { return reinterpret_cast<ULONG_PTR>(dialog) < 0x10000; }
};

constexpr const char* kScriptLayout = "\\DScript\\#1BOK\\#2bCancel\n\\#5sName:\\#6e\n";

// The set response 7 answers a dialog and a message box alike, and the last check makes sure no
// window was left behind.
TEST_F(Runner, AlertResponseAnswersWithoutAWindow) {
    SetAlertResponse(7);
    EXPECT_EQ(RunDialog(rsvd_appcb.ResourceModule, kScriptLayout, owner, nullptr, 0), 7);
    EXPECT_EQ(AskYesNo(25002), 7);
    EXPECT_EQ(FindWindowA(nullptr, "Script"), 0u);
}

TEST_F(Runner, HeadlessWithoutInputTheDialogIsCancelledAtOnce) {
    bool modal = false;
    testing::internal::CaptureStderr();
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, kScriptLayout, owner,
                                [](HWND, UINT message, WPARAM, LPARAM data) -> INT_PTR {
                                    // The flag is read inside WM_INITDIALOG, while the dialog
                                    // exists; after RunDialog returns it must be false again.
                                    if (message == WM_INITDIALOG) *reinterpret_cast<bool*>(data) = IsModalDialogRunning();
                                    return FALSE;
                                },
                                reinterpret_cast<LPARAM>(&modal));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(IsModalDialogRunning());
    EXPECT_NE(err.find("Script"), std::string::npos) << err;
    // A modal run disables its owner, so a cancel must enable it again or the program would stay
    // blocked.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// The rectangles are read inside the script because the windows are destroyed by the time
// RunDialog returns.
TEST_F(Runner, QueuedInputRunsTheDialogAndTheControlsArePlaced) {
    RECT field{}, owned{};
    const INT_PTR r = RunScripted(kScriptLayout, [&](HWND dialog) {
        ASSERT_NE(dialog, 0u);
        GetWindowRect(GetDlgItem(dialog, 6), &field);
        SetDlgItemTextA(dialog, 6, "plan");
        GetWindowRect(dialog, &owned);
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(r, 1);
    // The field's exact pixels from the placement list: 26 wide, 22 high.
    EXPECT_EQ(field.right - field.left, 26);
    EXPECT_EQ(field.bottom - field.top, 22);
    // Centred on the owner (100, 100, 400 x 300).
    EXPECT_NEAR(owned.left + owned.right, 2 * 100 + 400, 1);
}

// Each dialog opens the next from its own WM_INITDIALOG, so the results are filled in from the
// innermost outwards. Dialogs one to five open; the sixth, started at depth 5, is refused.
TEST_F(Runner, ASixthNestedDialogFails) {
    struct Nest {
        int depth = 0;
        INT_PTR results[8] = {};
    } nest;
    DLGPROC proc = [](HWND dialog, UINT message, WPARAM, LPARAM data) -> INT_PTR {
        if (message != WM_INITDIALOG) return FALSE;
        auto* n = reinterpret_cast<Nest*>(data);
        const int depth = ++n->depth;
        // A lambda cannot name itself, so the procedure for the next level is taken from the run
        // record of this one.
        n->results[depth] = RunDialog(rsvd_appcb.ResourceModule, kScriptLayout, 0, GetDialogRunRecord(dialog)->callerProc, data);
        // The result carries the depth: the dialog at depth 2 ends with 102, which is what depth 1
        // stores.
        EndDialog(dialog, 100 + depth);
        --n->depth;
        return FALSE;
    };
    EXPECT_EQ(RunDialog(rsvd_appcb.ResourceModule, kScriptLayout, owner, proc, reinterpret_cast<LPARAM>(&nest)), 101);
    EXPECT_EQ(nest.results[1], 102);
    EXPECT_EQ(nest.results[4], 105);
    // This is the refused sixth run; the five dialogs around it still end normally with 101 to
    // 105.
    EXPECT_EQ(nest.results[5], -1);
}

// Three runs of one layout: the first is moved, the second must open at the new place, and the
// third, after its template was discarded, must be centred as at first.
TEST_F(Runner, AMovedDialogReopensWhereItWasAndADroppedTemplateIsRebuilt) {
    const LPCSTR layout = MAKEINTRESOURCEA(kSaveOptionsLayout);
    RECT first{}, second{}, third{};
    RunScripted(layout, [&](HWND dialog) {
        GetWindowRect(dialog, &first);
        MoveWindow(dialog, 130, 160, first.right - first.left, first.bottom - first.top, TRUE);
        // The move is also announced by an explicit message, since the runner keeps the position
        // it is told of.
        SendMessageA(dialog, WM_MOVE, 0, 0);  // as the window manager tells of a move
        EndDialog(dialog, 12);
    });
    RunScripted(layout, [&](HWND dialog) {
        GetWindowRect(dialog, &second);
        EndDialog(dialog, 12);
    });
    EXPECT_NEAR(second.left, 130, 2);
    EXPECT_NEAR(second.top, 160, 2);
    // The system drops the cached template: the next run builds it again.
    for (int i = 0; i < kDialogCacheSize; ++i)
        if (HGLOBAL block = DialogTemplateBlock(i)) GlobalDiscard(block);
    const INT_PTR r = RunScripted(layout, [&](HWND dialog) {
        GetWindowRect(dialog, &third);
        EndDialog(dialog, kSaveOlderButton);
    });
    EXPECT_EQ(r, kSaveOlderButton);
    // With equal widths, equal sums of left and right mean the same centre, whatever the rounding
    // of a single edge.
    EXPECT_EQ(third.left + third.right, first.left + first.right);  // centred again
}

// When the dialog does not fit, the top wins over the bottom: top is 0 and bottom lies past 100,
// while the right edge is held at 200.
TEST_F(Runner, ADialogLargerThanTheScreenKeepsItsTopAndRightEdgeOnIt) {
    SetDialogScreenSize(200, 100);
    RECT r{};
    RunScripted("\\DScript\\#1BOK\n\\60,12#5sA\n", [&](HWND dialog) {
        GetWindowRect(dialog, &r);
        EndDialog(dialog, 1);
    });
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.top, 0);
    EXPECT_GT(r.bottom, 100);
}

// The script sends the measuring message itself and reads the height the runner writes back into
// each record.
TEST_F(Runner, OwnerDrawnItemHeightsFollowTheLineHeight) {
    // The fields stand in the order and sizes in which the runner reads the record through lParam,
    // so they must not be rearranged.
    struct Measure {
        UINT type, id, item, width, height;
        ULONG_PTR data;
    };
    UINT heights[3] = {};
    RunScripted(kScriptLayout, [&](HWND dialog) {
        // An item of -1 asks for the edit part of control 300 and 0 for an item of its list; they
        // get 15 and 17, so the index matters as well as the control.
        Measure list{2, 400, 0, 0, 0, 0}, edit{3, 300, static_cast<UINT>(-1), 0, 0, 0}, item{3, 300, 0, 0, 0, 0};
        for (Measure* m : {&list, &edit, &item}) SendMessageA(dialog, 0x002C, 0, reinterpret_cast<LPARAM>(m));
        heights[0] = list.height;
        heights[1] = item.height;
        heights[2] = edit.height;
        EndDialog(dialog, 1);
    });
    EXPECT_EQ(heights[0], 14u);
    EXPECT_EQ(heights[1], 17u);
    EXPECT_EQ(heights[2], 15u);
}

// A markup that cannot be read and a number with no layout both give -1, which keeps them apart
// from the 0 of a cancel.
TEST_F(Runner, FaultyAndMissingLayoutsFail) {
    char message[256] = {};
    ASSERT_GT(LoadResString(0, 27702, message, sizeof message), 0);
    EXPECT_NE(std::strstr(message, "%s"), nullptr);  // names the layout
    EXPECT_EQ(RunDialog(rsvd_appcb.ResourceModule, "\\#1sA\\%\n", owner, nullptr, 0), -1);
    EXPECT_EQ(RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(4999), owner, nullptr, 0), -1);
    EXPECT_FALSE(IsModalDialogRunning());
}

// Results need not be button ids: 7 and 105 count as Ok just as IDOK does, so a dialog may end
// with a value of its own.
TEST(DialogAnswer, ZeroAndIdCancelCancelMinusOneFailsAndEveryOtherEndAccepts) {
    const struct {
        INT_PTR result;
        DialogAnswer answer;
    } cases[] = {{-1, DialogAnswer::Failed}, {0, DialogAnswer::Cancel}, {IDCANCEL, DialogAnswer::Cancel},
                 {IDOK, DialogAnswer::Ok},   {7, DialogAnswer::Ok},     {105, DialogAnswer::Ok}};
    for (const auto& c : cases) EXPECT_EQ(AnswerOfDialog(c.result), c.answer) << c.result;
}

// 65001 has no string, and the answer is 2 without a box; 25002 exists, so its box is answered by
// the headless layer.
TEST_F(Runner, AMissingStringAnswersCancel) {
    EXPECT_EQ(MessageBoxByStringId(MB_OK, 65001), 2);
    EXPECT_EQ(AskDocumentOkCancel(65001), 2);
    EXPECT_EQ(AskOkCancel(25002), IDOK);  // headless: the default button
}

// The texts are read back from the controls, so the ampersand in the button's name must arrive
// unchanged.
TEST_F(Runner, TheSaveOptionsQuestionIsAnsweredByItsButtons) {
    std::string text, older;
    Queue("Save Options", [&](HWND dialog) {
        ASSERT_NE(dialog, 0u);
        char buffer[256];
        GetDlgItemTextA(dialog, 1, buffer, sizeof buffer);
        text = buffer;
        GetDlgItemTextA(dialog, kSaveOlderButton, buffer, sizeof buffer);
        older = buffer;
        SendMessageA(GetDlgItem(dialog, kSaveOlderButton), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(RunSaveOptionsDialog("Choose a format.", "Plexa &2 Format"), kSaveOlderButton);
    EXPECT_EQ(text, "Choose a format.");
    EXPECT_EQ(older, "Plexa &2 Format");
    // Nobody to answer: cancelled.
    testing::internal::CaptureStderr();
    // No script is queued now: the runner's 0 is neither 10 nor 11, so it comes back as button 12.
    EXPECT_EQ(RunSaveOptionsDialog("Choose a format.", "Plexa &3 Format"), kSaveCancelButton);
    testing::internal::GetCapturedStderr();
}

}  // namespace
