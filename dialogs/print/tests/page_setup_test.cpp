// The program's part of Page Setup: the margins, the scale and the pages
// to fit on read from the dialog's fields as the formula engine evaluates
// them, and what the radio buttons and boxes do to the record.
#include <gtest/gtest.h>

#include <string>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/print/print_dialogs.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "platform/kernel/modules.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"

namespace {

// Runs the Page Setup code against a bare window with the right control ids instead of the real
// dialog. It builds on the recalculation fixture because the texts of the fields are evaluated as
// formulas.
class PageSetupFields : public recalc_test::RecalcTest {
protected:
    void SetUp() override {
        RecalcTest::SetUp();
        MakeScratchSheet(1, 1);
        ASSERT_EQ(SeekSheet(&c, 1), 0);
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);
        SetAlertResponse(IDOK);
        WNDCLASSA w{};
        w.lpfnWndProc = DefWindowProcA;
        w.lpszClassName = "PageSetupFields";
        RegisterClassA(&w);
        dialog = CreateWindowExA(0, "PageSetupFields", "", WS_POPUP, 0, 0, 100, 100, 0, 0, 0, nullptr);
        // For a child window the menu argument is its control id, which is how SetDlgItemTextA
        // finds it. DefWindowProcA keeps the window's text, so these plain children serve as edit
        // fields.
        for (int id : {kMarginLeftEdit, kMarginTopEdit, kMarginRightEdit, kMarginBottomEdit, kScaleEdit,
                       kPagesAcrossEdit, kPagesDownEdit})
            CreateWindowExA(0, "PageSetupFields", "", WS_CHILD, 0, 0, 10, 10, dialog, static_cast<HMENU>(id), 0, nullptr);
        // All four margins start out valid, so a refusal in a test comes from the field that the
        // test itself changes.
        for (int id : {kMarginLeftEdit, kMarginTopEdit, kMarginRightEdit, kMarginBottomEdit})
            SetDlgItemTextA(dialog, id, "0.5in");
        job = PrintRequest{};
        DefaultPrintSetup(&job.setup);
    }
    // The alert answer and the resource module are global and are put back for the tests that
    // follow.
    void TearDown() override {
        SetAlertResponse(0);
        DestroyWindow(dialog);
        rsvd_appcb.ResourceModule = 0;
        RecalcTest::TearDown();
    }
    HWND dialog = 0;
    PrintRequest job;
    DWORD validated = 0;
};

TEST_F(PageSetupFields, TheScaleAndThePagesAreReadOrRefused) {
    struct {
        // Selects which texts count: with 0 the scale decides, with 1 the two page counts do. The
        // limits are tried from both sides, with 0 and 51 refused and 50 accepted.
        WORD fit;
        const char* scale;
        const char* across;
        const char* down;
        int accepted;
        double zoom;
        WORD pagesAcross;
    } cases[] = {
        {0, "50%", "1", "1", 1, 50, 1},   // a percentage is stored as its number
        {0, "75", "1", "1", 1, 75, 1},
        {0, "2in", "1", "1", 0, 100, 1},  // a length is no scale
        {1, "100", "0", "1", 0, 100, 1},
        {1, "100", "51", "1", 0, 100, 1},
        {1, "100", "2", "50", 1, 100, 2},
        {1, "100", "2", "x", 0, 100, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.scale) + " " + k.across + " " + k.down);
        // Every row starts from the defaults. Otherwise the 75 stored by the second row would
        // still be there when the third, refused, expects an untouched zoom of 100.
        DefaultPrintSetup(&job.setup);
        job.setup.fitToPages = k.fit;
        validated = 0;
        SetDlgItemTextA(dialog, kScaleEdit, k.scale);
        SetDlgItemTextA(dialog, kPagesAcrossEdit, k.across);
        SetDlgItemTextA(dialog, kPagesDownEdit, k.down);
        EXPECT_EQ(ReadScaleAndMargins(dialog, &job, &validated), k.accepted);
        // validated reports the same outcome as the return value, and was cleared above so that an
        // earlier success cannot show through.
        EXPECT_EQ(validated, static_cast<DWORD>(k.accepted));
        EXPECT_DOUBLE_EQ(+job.setup.zoom.value, k.zoom);
        EXPECT_EQ(+job.setup.zoom.unit, 32);
        // A refused row makes no promise about pagesAcross, so it is compared for accepted rows
        // only.
        if (k.accepted) {
            EXPECT_EQ(+job.setup.pagesAcross, k.pagesAcross);
        }
        EXPECT_DOUBLE_EQ(+job.setup.left.value, 0.5);
    }
}

TEST_F(PageSetupFields, AMarginThatIsNoLengthKeepsTheDialogOpen) {
    SetDlgItemTextA(dialog, kScaleEdit, "100");
    // 45deg is a well-formed quantity, but an angle. It is refused for its kind and not because it
    // cannot be read.
    SetDlgItemTextA(dialog, kMarginBottomEdit, "45deg");
    EXPECT_EQ(ReadScaleAndMargins(dialog, &job, &validated), 0);
    EXPECT_EQ(validated, 0u);
    // The pages' range is told with its bounds.
    SetDlgItemTextA(dialog, kMarginBottomEdit, "0.5in");
    // With the margin valid again and fitting switched on, the count of 51 is the one thing left
    // to refuse.
    job.setup.fitToPages = 1;
    SetDlgItemTextA(dialog, kPagesAcrossEdit, "51");
    // With the answer set to 0 the alert's text can be read from stderr, which the next lines
    // depend on.
    SetAlertResponse(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadScaleAndMargins(dialog, &job, &validated), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Acceptable page range is from 1 to 50."), std::string::npos) << said;
}

TEST_F(PageSetupFields, TypingInAFieldChoosesItsWayOfScaling) {
    job.setup.fitToPages = 1;
    // Setting up the dialog must leave the stored way of scaling as it is; only the clicks below
    // change it.
    ScaleAndMarginsHook(dialog, WM_INITDIALOG, 0, 0, &job, &validated);
    EXPECT_EQ(+job.setup.fitToPages, 1);
    // Clicks write to the record at once, without waiting for OK. The scale button clears
    // fitToPages and the fit button sets it again.
    ScaleAndMarginsHook(dialog, WM_COMMAND, kScaleButton, 0, &job, &validated);
    EXPECT_EQ(+job.setup.fitToPages, 0);
    ScaleAndMarginsHook(dialog, WM_COMMAND, kFitButton, 0, &job, &validated);
    EXPECT_EQ(+job.setup.fitToPages, 1);
    ScaleAndMarginsHook(dialog, WM_COMMAND, kCentreDownBox, 0, &job, &validated);
    EXPECT_EQ(+job.setup.centerVertically, 1);
    // Cancel lets the dialog close without reading anything.
    SetDlgItemTextA(dialog, kPagesAcrossEdit, "0");
    EXPECT_EQ(ScaleAndMarginsHook(dialog, WM_COMMAND, IDCANCEL, 0, &job, &validated), 0u);
    EXPECT_EQ(ScaleAndMarginsHook(dialog, WM_COMMAND, IDOK, 0, &job, &validated), 0u);
}

}  // namespace
