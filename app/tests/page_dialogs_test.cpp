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

// The page commands as a user reaches them, by the menus' keys and clicks
// on the dialogs' controls: Page Setup turns the page and its printout,
// also from the Print dialog's Setup...; Insert > Page... adds a page that
// Reorder Pages moves and Delete Pages removes (Undo brings it back); Save
// Workspace opens its dialog. No step ends in an error box.
#include <cstdlib>
#include <filesystem>

#include "app/tests/event_sink.h"
#include "app/tests/user_input.h"
#include "shell/actions/action_queue.h"
#include "app/tests/whole_repaint.h"
#include "drawwin/rulers/print_preview.h"
#include "drawwin/view/view_window.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "tests/support/command_output.h"

namespace {

using namespace user_input;
namespace fs = std::filesystem;

constexpr int kLandscape = 0x421, kSetupButton = 0x400, kMoveUp = 11;

class PageCommandsByInput : public PageDialogs {
protected:
    // The program's loop until it waits, and the screen then against a full
    // repaint: each step of these scenarios ends here.
    static void Idle() {
        user_input::Idle();
        EXPECT_WHOLE_REPAINT("the step");
    }
    void SetUp() override {
        PageDialogs::SetUp();
        if (HasFatalFailure()) return;
        Idle();
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors.find("internal error"), std::string::npos) << errors;
        PageDialogs::TearDown();
    }
    // The document's pages by their ids, in their order.
    std::vector<WORD> PageIds() {
        std::vector<WORD> ids;
        BlockRef* list = nullptr;
        if (OpenBlockByType(doc->root, &list, kPageListType, 0) != 0) return ids;
        for (WORD i = 0; i < 64; ++i) {
            BlockRef* p = nullptr;
            if (OpenBlockByIndex(list, &p, i, 0) != 0) break;
            ids.push_back(p->id);
            ReleaseBlock(&p, nullptr, 0);
        }
        ReleaseBlock(&list, nullptr, 0);
        ClearErrorTrace();
        return ids;
    }
    // The drawing the program was started on (a copy of the sample).
    static fs::path Drawing() {
        return fs::path(TestRootDir()) /
               (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pxd");
    }
    // Ctrl+S, then `plexa32 /p` of the saved drawing in a process of its own:
    // pdfinfo of its printout.
    std::string SaveAndPrint() {
        Ctrl('S');
        Idle();
        const fs::path pdf = fs::path(Drawing()).replace_extension(".pdf");
        fs::remove(pdf);
        const std::string settings = TestRootDir() + "/print-settings", run = TestRootDir() + "/print-run";
        fs::create_directories(settings);
        fs::create_directories(run);
        const std::string command = "XDG_RUNTIME_DIR='" + run + "' PLEXA_WINDIR='" + settings +
                                    "' PLEXA_BACKEND=headless '" PLEXA_PROGRAM_DIR "/plexa32' /p '" +
                                    Drawing().string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return CommandOutput("pdfinfo '" + pdf.string() + "'");
    }
    // Clicks the list box's item.
    static void ClickListItem(HWND dialog, int list, int item) {
        const HWND box = GetDlgItem(dialog, list);
        RECT r{};
        SendMessageA(box, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        ClickAt(ScreenOf(box, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    }
};

TEST_F(PageCommandsByInput, PageSetupTurnsThePageAndItsPrintout) {
    bool opened = false;
    WhenOpen(script, "Page Setup", [&](HWND d) {
        opened = true;
        ClickControl(d, kLandscape);
        ClickControl(d, IDOK);
    });
    Menu('F', 'U');
    Idle();
    ASSERT_TRUE(opened) << "File > Page Setup... opened no Page Setup dialog";
    const PageSizeCells page = Page();
    EXPECT_NEAR(page.pageWidth, 11, 1e-9);
    EXPECT_NEAR(page.pageHeight, 8.5, 1e-9);
    const std::string printed = SaveAndPrint();
    EXPECT_NE(printed.find("792 x 612 pts"), std::string::npos) << printed;
}

// Print... > Setup... opens Page Setup on the Print dialog's printer; the
// Print dialog's OK prints on the paper chosen there.
TEST_F(PageCommandsByInput, ThePrintDialogsSetupOpensPageSetup) {
    bool setup = false;
    WhenOpen(script, "Print", [&](HWND print) {
        WhenOpen(script, "Page Setup", [&, print](HWND d) {
            setup = true;
            ClickControl(d, kLandscape);
            ClickControl(d, IDOK);
            // Back in the Print dialog once Page Setup has gone.
            WhenOpen(script, "Print", [&, print](HWND) {
                if (FindWindowA(nullptr, "Page Setup")) return;
                ClickControl(print, IDOK);
            });
        });
        ClickControl(print, kSetupButton);
    });
    const fs::path pdf = fs::path(Drawing()).replace_extension(".pdf");
    fs::remove(pdf);
    Menu('F', 'P');
    Idle();
    EXPECT_TRUE(setup) << "Setup... opened no Page Setup dialog";
    EXPECT_NEAR(Page().pageWidth, 11, 1e-9);
    ASSERT_TRUE(fs::exists(pdf)) << "the Print dialog's OK printed nothing";
    const std::string printed = CommandOutput("pdfinfo '" + pdf.string() + "'");
    EXPECT_NE(printed.find("792 x 612 pts"), std::string::npos) << printed;
}

TEST_F(PageCommandsByInput, InsertReorderAndDeletePages) {
    const std::vector<WORD> first = PageIds();
    ASSERT_EQ(first.size(), 1u);
    WhenOpen(script, "Page", [](HWND d) { ClickControl(d, IDOK); });
    Menu('I', 'P');
    Idle();
    const std::vector<WORD> two = PageIds();
    ASSERT_EQ(two.size(), 2u) << "Insert > Page... added no page";

    // Alt+E, then the item above the menu's last, Links... (G is also Go To's letter).
    MenuKeys(script, 'E', {VK_END, VK_UP, VK_RETURN}, [this] {
        WhenOpen(script, "Reorder Pages", [](HWND d) {
            ClickListItem(d, 10, 1);
            ClickControl(d, kMoveUp);
            ClickControl(d, IDOK);
        });
    });
    Idle();
    EXPECT_EQ(PageIds(), (std::vector<WORD>{two[1], two[0]})) << "Reorder Pages moved nothing";

    WhenOpen(script, "Delete Pages", [](HWND d) {
        ClickListItem(d, 10, 0);
        ClickControl(d, IDOK);
    });
    Menu('E', 'D');
    Idle();
    EXPECT_EQ(PageIds(), (std::vector<WORD>{two[0]})) << "Delete Pages deleted the chosen page";
    Ctrl('Z');
    Idle();
    EXPECT_EQ(PageIds().size(), 2u) << "Undo brings the page back";
    EXPECT_NE(SaveAndPrint().find("Pages:           2"), std::string::npos);
}

// A client watching the pages hears Insert > Page... add the new page and
// Delete Pages... about to delete the chosen one, each naming its page;
// watching windows as well, it hears of no window opened or closed.
TEST_F(PageCommandsByInput, InsertedAndDeletedPagesReachAClientsSink) {
    event_sink::Sink sink;
    event_sink::Watching watching;
    ASSERT_TRUE(watching.Start(0xC011, &sink)) << "no session for the object";
    WhenOpen(script, "Page", [](HWND d) { ClickControl(d, IDOK); });
    Menu('I', 'P');
    Idle();
    ASSERT_EQ(PageIds().size(), 2u) << "Insert > Page... added no page";
    RunDeferredActions();
    EXPECT_EQ(sink.InfoOf(0x8010), (std::vector<std::string>{"/doc=1 /page=2"}));

    WhenOpen(script, "Delete Pages", [](HWND d) {
        ClickListItem(d, 10, 0);
        ClickControl(d, IDOK);
    });
    Menu('E', 'D');
    Idle();
    ASSERT_EQ(PageIds().size(), 1u) << "Delete Pages deleted no page";
    RunDeferredActions();
    EXPECT_EQ(sink.InfoOf(0x4010), (std::vector<std::string>{"/doc=1 /page=1"}));
    EXPECT_EQ(sink.calls.size(), 2u) << "events other than the pages' reached the sink";
    watching.Stop();
    EXPECT_EQ(sink.refs, 1);
}

// File > Page Setup... opens Page Setup (cancelled); the bar's Print
// Preview turns the preview on, where a tile key moves among the tiles, and
// the same button turns it off again.
TEST_F(PageCommandsByInput, PageSetupThenPrintPreviewATileKeyAndPreviewAgain) {
    bool opened = false;
    WhenOpen(script, "Page Setup", [&](HWND d) {
        opened = true;
        ClickControl(d, IDCANCEL);
    });
    Menu('F', 'U');
    Idle();
    EXPECT_TRUE(opened) << "File > Page Setup... opened no Page Setup dialog";
    const PageSizeCells before = Page();
    ASSERT_TRUE(ClickBarButton(kCmdPrintPreview)) << "no Print Preview button";
    Idle();
    ASSERT_TRUE(IsPrintPreview(window)) << "Print Preview showed no preview";
    EXPECT_EQ(App().menuSet, kMenuSetPreview);
    DrawingViewRecord* view = GetDrawingView(window);
    ASSERT_NE(view, nullptr);
    Press(VK_END);  // the last tile
    Idle();
    EXPECT_TRUE(IsPrintPreview(window)) << "the tile key left the preview";
    const INT last = view->tileIndex;
    Press(VK_HOME);  // the first tile
    Idle();
    EXPECT_EQ(view->tileIndex, 0);
    EXPECT_GE(last, 0);
    ASSERT_TRUE(ClickBarButton(kCmdPrintPreview)) << "no button leaves the preview";
    Idle();
    EXPECT_FALSE(IsPrintPreview(window)) << "Print Preview again left the preview on";
    EXPECT_EQ(App().menuSet, 2);
    EXPECT_NEAR(Page().pageWidth, before.pageWidth, 1e-12) << "a cancelled Page Setup changed the page";
}

TEST_F(PageCommandsByInput, SaveWorkspaceOpensItsDialog) {
    bool opened = false;
    WhenOpen(script, "Save Workspace", [&](HWND d) {
        opened = true;
        ClickControl(d, IDCANCEL);
    });
    Menu('F', 'W');
    Idle();
    EXPECT_TRUE(opened);
}

}  // namespace
