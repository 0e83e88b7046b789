// The drawing window as the started program shows it (headless): a drawing
// opened with the open command shows in a drawing view on its first page at
// Whole Page; its paint passes draw the page, its shadow and border; keys
// run the page commands through the view; a selected box is a 2-D shape;
// the view is taken apart with its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/startup/library_startup.h"
#include "app/startup/program_start.h"
#include "core/base/app_control_block.h"
#include "platform/kernel/modules.h"
#include "core/store/object_store.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "shell/internal_messages.h"
#include "document/documents/document_record.h"
#include "document/documents/pages.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_messages.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom.h"
#include "model/shapes/selection_blocks.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/input/keyboard.h"
#include "platform/kernel/handles.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/tests/window_on_screen.h"
#include "platform/sdl/tests/x_server.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/input/input.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"
#include "shell/documents/open_file_request.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

void Pump() {
    MSG m{};
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// The program started headless with a drawing on its command line, as a
// user starts it with `plexa32 drawing.pxd`.
class DrawingWindow : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PLEXA_BACKEND", "headless", 1);
        ResetApplicationState();
        PrepareProgram(0, 0);
        SetStartupModuleTable(nullptr);  // the real table
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        const fs::path path =
            fs::path(TestRootDir()) / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pxd");
        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path, fs::copy_options::overwrite_existing);
        const std::string line = "\"" + path.string() + "\"";
        ASSERT_EQ(InitInstance(line.c_str(), 1), 0);
        doc = FirstDocument();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->firstWindow, nullptr) << "the drawing opened without a window";
        window = doc->firstWindow->window;
        view = GetDrawingView(window);
        ASSERT_NE(view, nullptr) << "the open made no drawing view";
    }
    void TearDown() override {
        if (doc && IsOpenDocument(doc)) {
            CloseRequest close{sizeof(CloseRequest), 3, 0};
            EXPECT_EQ(RunCommandWithText(doc, kCmdClose, &close), 0);
        }
        ExitInstance();
        FinishProgram();
        ResetApplicationState();
        unsetenv("PLEXA_BACKEND");
    }

    // Half size: the page with room around it in the window.
    void ShowAtHalfSize() {
        ASSERT_EQ(ChangeViewZoom(view, 0.5, false, nullptr, 1), 0);
        ASSERT_NE(view->majorPixelsX, 0);
    }

    // The pixel at a point of the view's client area, on the screen buffer of
    // its top-level window.
    COLORREF PixelAt(int x, int y) {
        HWND top = window;
        while (GetParent(top)) top = GetParent(top);
        WindowPixels p{};
        EXPECT_TRUE(GetWindowPixels(top, &p));
        POINT at{x, y};
        ClientToScreen(window, &at);
        RECT r{};
        GetWindowRect(top, &r);
        const int px = at.x - r.left, py = at.y - r.top;
        if (px < 0 || py < 0 || px >= p.width || py >= p.height) return CLR_INVALID;
        const uint32_t v = p.pixels[py * p.stride + px];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

    DocumentRecord* doc = nullptr;
    HWND window = 0;
    DrawingViewRecord* view = nullptr;
};

TEST_F(DrawingWindow, OpensOnTheFirstPageAtWholePageInTheDocumentsRing) {
    ASSERT_NE(view->shownSheetRef, nullptr);
    EXPECT_EQ(view->shownSheetRef->type, kPageType);
    WORD first = 0xFFFF;
    ASSERT_EQ(GetInitialPageId(doc->root, &first), 0);
    EXPECT_EQ(view->shownSheetRef->id, first);
    EXPECT_EQ(view->shownSheetId, 0);
    EXPECT_EQ(view->setZoom, kZoomWholePage);
    EXPECT_EQ(view->previousZoom, 1.0);
    EXPECT_EQ(view->handleScale, 1u);  // 96 logical pixels per inch
    EXPECT_EQ(view->reserved, 10u);
    EXPECT_EQ(GetDocWindowRecord(window), &view->doc);
    EXPECT_EQ(FirstWindowOfDocument(doc), &view->doc);
    EXPECT_NE(view->selectionRef, nullptr);
    EXPECT_NE(view->renderCacheList, nullptr);
    EXPECT_EQ(GetViewZoom(window, 0), kZoomWholePage);
    EXPECT_EQ(GetViewZoom(0, 0), 1.0);  // no view
}

TEST_F(DrawingWindow, ErasePassDrawsOutsideThePageItsShadowAndBorder) {
    ShowAtHalfSize();
    view->gridShown = 0;
    view->pageBreakDisplay = 0;
    rsvd_appcb.PageBorderDisplay = 1;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    const int cx = view->originDeviceX, cy = view->originDeviceY;
    const RECT p = view->pageRect;
    EXPECT_EQ(PixelAt(cx + p.left - 5, cy + p.top - 5), rsvd_appcb.ColorNonPage);
    EXPECT_EQ(PixelAt(cx + p.left, cy + p.top), rsvd_appcb.ColorPageBorder);
    EXPECT_EQ(PixelAt(cx + p.left + 2, cy + p.top + 2), view->pageColour);
    // The shadow strip below the page, 3 pixels high from 4 in.
    EXPECT_EQ(PixelAt(cx + p.left + 10, cy + p.bottom + 2), rsvd_appcb.ColorPageShadow);
    EXPECT_EQ(PixelAt(cx + p.left + 2, cy + p.bottom + 2), rsvd_appcb.ColorNonPage);
    // A group opened on its own has no shadow: the strip is outside colour.
    view->shownSheetId = 1;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(PixelAt(cx + p.left + 10, cy + p.bottom + 2), rsvd_appcb.ColorNonPage);
    view->shownSheetId = 0;
}

TEST_F(DrawingWindow, ShiftPageUpRunsNextPageThroughTheView) {
    BlockRef* added = nullptr;
    ASSERT_EQ(AddPage(doc, &added, kAppendPage, nullptr), 0);
    ReleaseBlock(&added, nullptr, 0);
    const WORD before = view->shownSheetRef->id;
    SetFocus(window);
    InjectKey(VK_SHIFT, 0x2A, true, false, 1);
    InjectKey(VK_PRIOR, 0x49, true, true, 1);
    InjectKey(VK_PRIOR, 0x49, false, true, 1);
    InjectKey(VK_SHIFT, 0x2A, false, false, 1);
    Pump();
    ASSERT_NE(view->shownSheetRef, nullptr);
    EXPECT_NE(view->shownSheetRef->id, before);
    EXPECT_EQ(GetDocWindowRecord(window)->sheet->id, view->shownSheetRef->id);
}

TEST_F(DrawingWindow, ASelectedBoxIsATwoDimensionalShape) {
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    WORD box = 0xFFFF, line = 0xFFFF;
    for (WORD id = 1; id < 200 && (box == 0xFFFF || line == 0xFFFF); ++id) {
        if (SeekSheet(&c, id) != 0 || c.sheetType != kSheetShape) continue;
        WORD code = 0;
        ASSERT_EQ(GetShapeKindCode(&c, id, c.sheetType, &code), 0);
        if (code == 5 && box == 0xFFFF) box = id;
        if (code == 4 && line == 0xFFFF) line = id;
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    ASSERT_NE(box, 0xFFFF) << "the sample has boxes";
    BlockRef* item = nullptr;
    ASSERT_EQ(SelectShapeById(view->selectionRef, box, &item), 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(SelectionItemOf(item)->kindCode, 5);
    ReleaseSelectionItem(&item);
    if (line != 0xFFFF) {
        ASSERT_EQ(SelectShapeById(view->selectionRef, line, &item), 0);
        EXPECT_EQ(SelectionItemOf(item)->kindCode, 4);
        ReleaseSelectionItem(&item);
    }
}

TEST_F(DrawingWindow, RequestsAnswerTheViewsState) {
    ViewSettingsRecord s{};
    view->gridShown = 1;
    view->snapFlags = 0x25;
    EXPECT_EQ(SendObjectMessage(window, 2154, &s), 0);
    EXPECT_EQ(s.zoom, view->requestedZoom);
    EXPECT_EQ(s.grid, 1);
    EXPECT_EQ(s.snap, 0x25);
    DWORD selection = 0;
    EXPECT_EQ(SendObjectMessage(window, kMsgGetOperand, &selection), 0);
    EXPECT_EQ(Handle32ToAddress(selection), view->selectionRef);
    view->tipShown = 1;
    SendObjectMessage(window, kMsgWindowFirst, nullptr);
    EXPECT_EQ(view->tipShown, 0u);
    EXPECT_EQ(view->tipShape, 65535);
    // 2060: a box in hundredths of a millimetre becomes a drag record in inches.
    ObjectDragInfoRequest drag{0, 0, 2540, 5080, nullptr};
    EXPECT_EQ(SendObjectMessage(window, 2060, &drag), 0);
    ASSERT_NE(drag.dragRecord, nullptr);
    const auto* info = static_cast<const ObjectDragInfo*>(drag.dragRecord);
    EXPECT_EQ(info->shapeKind, 2);
    EXPECT_EQ(info->sourceScale, 1.0);
    EXPECT_DOUBLE_EQ(info->start[0], -1.0);
    EXPECT_DOUBLE_EQ(info->start[1], 2.0);
    EXPECT_DOUBLE_EQ(info->start[2], -1.0);
    EXPECT_DOUBLE_EQ(info->start[3], 2.0);
    EXPECT_EQ(SendObjectMessage(window, 2061, &drag), 0);
    EXPECT_EQ(drag.dragRecord, nullptr);
    // 2202: the page becomes the document's page shown and keeps the view.
    std::memset(doc->root->address + kRootShownPage, 0xFF, 2);
    SendObjectMessage(window, kMsgDocumentSaving, nullptr);
    WORD shown = 0;
    std::memcpy(&shown, doc->root->address + kRootShownPage, 2);
    EXPECT_EQ(shown, view->shownSheetRef->id);
    // 2151 with the view's own target record changes nothing; another zoom
    // runs Change Zoom.
    ViewTargetRecord t{};
    ASSERT_EQ(SendObjectMessage(window, kMsgGetTargetRecord, &t), 0);
    const double before = view->requestedZoom;
    EXPECT_EQ(SendObjectMessage(window, kMsgShowTargetRecord, &t), 0);
    EXPECT_EQ(view->requestedZoom, before);
    t.zoom = 2.0;
    EXPECT_EQ(SendObjectMessage(window, kMsgShowTargetRecord, &t), 0);
    EXPECT_EQ(view->requestedZoom, 2.0);
}

TEST_F(DrawingWindow, ItsDestructionTakesTheViewApartAndLeavesTheRing) {
    DestroyWindow(GetParent(window));  // the MDI child frame, and the view in it
    Pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(FirstWindowOfDocument(doc), nullptr);
    EXPECT_EQ(GetDrawingView(window), nullptr);
}

}  // namespace

// `plexa32 sample.pxd` on a real X server through the SDL desktop: the
// screen shows the frame's own pixels, the drawing's page among them.
namespace {

class DrawingOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("PLEXA_BACKEND");
        ASSERT_TRUE(XServer::ToolsInstalled()) << "Xvfb, xwd and xdotool are needed (scripts/bootstrap installs them)";
        ASSERT_TRUE(x_.Start()) << "no X server would start";
        x_.UseForSdl();
        ResetApplicationState();
        PrepareProgram(0, 0);
        SetStartupModuleTable(nullptr);
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        InstallWindowDrawing();
        ASSERT_TRUE(StartSdlBackend());
        started_ = true;
        const fs::path path = fs::path(TestRootDir()) / "on_screen.pxd";
        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path, fs::copy_options::overwrite_existing);
        const std::string line = "\"" + path.string() + "\"";
        ASSERT_EQ(InitInstance(line.c_str(), 1), 0);
    }
    void TearDown() override {
        if (DocumentRecord* doc = FirstDocument()) {
            CloseRequest close{sizeof(CloseRequest), 3, 0};
            RunCommandWithText(doc, kCmdClose, &close);
        }
        ExitInstance();
        FinishProgram();
        ResetApplicationState();
        if (started_) StopSdlBackend();
        x_.Stop();
        unsetenv("DISPLAY");
    }
    static void Settle(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            Desktop().WaitForInput(20);
            Pump();
            Desktop().Present();
        }
    }
    XServer x_;
    bool started_ = false;
};

TEST_F(DrawingOnScreen, TheScreenShowsTheFrameWithTheDrawingsPage) {
    DocumentRecord* doc = FirstDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->firstWindow, nullptr);
    const HWND window = doc->firstWindow->window;
    DrawingViewRecord* view = GetDrawingView(window);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->majorPixelsX, 0) << "the view was not zoomed";
    HWND top = window;
    while (GetParent(top)) top = GetParent(top);
    // The start-up installs the window drawing again after the desktop took
    // its slot: the frame is shown again for the desktop to see it.
    Desktop().Present();
    ShowWindow(top, SW_HIDE);
    ShowWindow(top, SW_SHOWMAXIMIZED);
    Settle(600);
    XwdImage screen;
    ASSERT_TRUE(x_.CaptureScreen(&screen));
    // The frame opens maximised: its borders lie off the screen; the rest
    // of it is what the screen shows.
    RECT r{};
    GetWindowRect(top, &r);
    WindowPixels px{};
    ASSERT_TRUE(GetWindowPixels(top, &px));
    int differ = 0, compared = 0;
    for (int y = std::max(0L, static_cast<long>(r.top)); y < std::min<long>(screen.height, r.bottom); ++y)
        for (int x = std::max(0L, static_cast<long>(r.left)); x < std::min<long>(screen.width, r.right); ++x) {
            ++compared;
            differ += screen.At(x, y) != (px.pixels[(y - r.top) * px.stride + (x - r.left)] & 0xFFFFFF);
        }
    EXPECT_GT(compared, 1000 * 700);
    EXPECT_EQ(differ, 0);
    // A point just inside the page's corner shows the page's colour there.
    POINT at{view->originDeviceX + view->pageRect.left + 3, view->originDeviceY + view->pageRect.top + 3};
    ClientToScreen(window, &at);
    EXPECT_EQ(screen.At(at.x, at.y), ((view->pageColour & 0xFF) << 16) | (view->pageColour & 0xFF00) |
                                         ((view->pageColour >> 16) & 0xFF));
}

}  // namespace
