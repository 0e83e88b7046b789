// The page dialogs on the program as started with its sample drawing: Drawing
// Size/Scale's fit to contents measures the drawing's own shapes (with or
// without their line widths, as OLESizeIncludeBlackBits says), and its OK
// changes the page through 1340, whose phase 7 gives the dialog the page as
// it is, and which Undo takes back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/tests/scripted_drawing.h"
#include "dialogs/print/page_dialog_state.h"
#include "dialogs/print/size_scale_dialog.h"
#include "document/document_services.h"
#include "drawwin/view/view_record.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "render/shape_extents.h"
#include "shell/actions/action.h"

namespace {

constexpr int kFitContentsRadio = 56, kCustomPageRadio = 55;

class PageDialogs : public started_drawing::ScriptedDrawing {
protected:
    void SetUp() override {
        ScriptedDrawing::SetUp();
        blackBits = rsvd_appcb.OLESizeIncludeBlackBits;
    }
    void TearDown() override {
        rsvd_appcb.OLESizeIncludeBlackBits = blackBits;
        ScriptedDrawing::TearDown();
    }
    static PageDialogState* StateOf(HWND d) { return reinterpret_cast<PageDialogState*>(GetDialogData(d)); }
    PageSizeCells Page() {
        PageSizeCells cells{};
        const DocumentSheetServices* sheets = DocumentSheets();
        EXPECT_TRUE(sheets && sheets->ReadPageSize);
        if (sheets && sheets->ReadPageSize) {
            EXPECT_EQ(sheets->ReadPageSize(view->shownSheetRef, &cells), 0);
        }
        return cells;
    }
    DWORD blackBits = 0;
};

TEST_F(PageDialogs, FitToContentsMeasuresTheDrawingsShapes) {
    double boxes[4] = {}, drawn[4] = {};
    ASSERT_EQ(GetTopShapesExtents(view->shownSheetRef, nullptr, false, boxes), 0);
    ASSERT_EQ(GetTopShapesExtents(view->shownSheetRef, nullptr, true, drawn), 0);
    ASSERT_LT(boxes[0], boxes[1]) << "the sample drawing has shapes";
    ASSERT_GT(drawn[1] - drawn[0], boxes[1] - boxes[0]) << "line widths widen what is drawn";
    for (const DWORD flag : {0u, 1u}) {
        rsvd_appcb.OLESizeIncludeBlackBits = flag;
        const double* want = flag ? drawn : boxes;
        double width = 0, height = 0;
        scripted_owner::QueueScript(script, "Drawing Size/Scale", [&](HWND d) {
            Click(d, kFitContentsRadio);
            width = StateOf(d)->contentsWidth.value;
            height = StateOf(d)->contentsHeight.value;
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(RunCommand(window, kCmdSizeScale, nullptr), 0) << flag;
        EXPECT_NEAR(width, want[1] - want[0], 1e-9) << flag;
        EXPECT_NEAR(height, want[3] - want[2], 1e-9) << flag;
    }
}

TEST_F(PageDialogs, OkChangesThePageThrough1340) {
    const PageSizeCells before = Page();
    ASSERT_GT(std::fabs(before.pageWidth - 5), 1e-6) << "the sample page is not 5 in. wide already";
    double shown = 0;
    scripted_owner::QueueScript(script, "Drawing Size/Scale", [&](HWND d) {
        shown = StateOf(d)->pageWidth.value;
        Click(d, kCustomPageRadio);
        SetFocus(GetDlgItem(d, 41));
        SetDlgItemTextA(d, 41, "5 in.");
        SetFocus(GetDlgItem(d, 43));
        SetDlgItemTextA(d, 43, "7 in.");
        SetFocus(GetDlgItem(d, 41));
        Click(d, IDOK);
    });
    ASSERT_EQ(RunCommand(window, kCmdSizeScale, nullptr), 0);
    EXPECT_NEAR(shown, before.pageWidth, 1e-9) << "the dialog opens on the page as it is";
    const PageSizeCells after = Page();
    EXPECT_NEAR(after.pageWidth, 5, 1e-9);
    EXPECT_NEAR(after.pageHeight, 7, 1e-9);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    const PageSizeCells undone = Page();
    EXPECT_NEAR(undone.pageWidth, before.pageWidth, 1e-9);
    EXPECT_NEAR(undone.pageHeight, before.pageHeight, 1e-9);
}

}  // namespace
