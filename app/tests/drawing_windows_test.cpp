// The drawing window as the started program shows it (headless): a drawing
// opened with the open command shows in a drawing view on its first page at
// Whole Page; its paint passes draw the page, its shadow and border; keys
// run the page commands through the view; a selected box is a 2-D shape;
// the view is taken apart with its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/library_startup.h"
#include "document/documents/document_root.h"
#include "app/startup/program_start.h"
#include "app/tests/started_on_screen.h"
#include "core/base/app_control_block.h"
#include "platform/kernel/modules.h"
#include "core/store/object_store.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "shell/internal_messages.h"
#include "document/documents/document_record.h"
#include "document/documents/pages.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/options_command.h"
#include "dialogs/view/ruler_grid_dialog.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/options/options_dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "shell/actions/action.h"
#include "drawwin/view/page_grid.h"
#include "drawwin/view/ruler_grid_cells.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/editing/point_list_commands.h"
#include "geometry/shapes/drawing_scale.h"
#include "geometry/shapes/geometry_rows.h"
#include "model/shapes/shape_cell_setters.h"
#include "drawwin/view/view_messages.h"
#include "drawwin/view/view_paint.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/zoom.h"
#include "formula/compile/compiler.h"
#include "text/units.h"
#include "formula/events/event_cells.h"
#include "controlbars/bar_records.h"
#include "controlbars/bar_refresh.h"
#include "controlbars/control_bar.h"
#include "formula/recalc/store_formula.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/section_row_ops.h"
#include "sheet/section_map.h"
#include "shell/actions/formula_actions.h"
#include "shell/actions/action_queue.h"
#include "addonhost/addon_manager.h"
#include "formula/events/event_cells.h"
#include "formula/values/evaluation_source.h"
#include "model/structure/change_notices.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/input/caret.h"
#include "platform/user/input/keyboard.h"
#include "platform/kernel/handles.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/tests/window_on_screen.h"
#include "platform/sdl/tests/x_server.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/input/input.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/kernel/paths.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "render/page_tiling.h"
#include "render/render_cache.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"
#include "shell/documents/open_file_request.h"
#include "shell/windows/frame_window.h"
#include "tests/support/test_env.h"
#include "app/tests/started_drawing.h"
#include "drawwin/commands/delete_object.h"

namespace {

namespace fs = std::filesystem;

using started_drawing::Pump;

class DrawingWindow : public started_drawing::StartedDrawing {
protected:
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
    // Whole Page: the page lies inside the drawing area as the frame shows it.
    Pump();
    RECT area{};
    GetDrawingArea(view, &area, nullptr, nullptr);
    const RECT& p = view->pageRect;
    EXPECT_GE(p.top + view->originDeviceY, area.top) << area.top << " " << area.bottom;
    EXPECT_LE(p.bottom + view->originDeviceY, area.bottom) << area.top << " " << area.bottom;
    EXPECT_EQ(GetViewZoom(0, 0), 1.0);  // no view
}

// The top bar follows the view shown: its tool, its zoom.
TEST_F(DrawingWindow, TheTopBarShowsTheViewsToolAndZoom) {
    Pump();
    ControlBar* bar = ControlBarOf(TopBarWindow());
    ASSERT_NE(bar, nullptr) << "the frame shows no top bar";
    auto underBar = [&] {
        RECT b{}, m{};
        GetWindowRect(TopBarWindow(), &b);
        GetWindowRect(App().mdiClientWindow, &m);
        EXPECT_GE(m.top, b.bottom) << "the MDI area lies under the top bar: bar " << b.top << "-" << b.bottom << " mdi " << m.top << " shown " << IsWindowVisible(TopBarWindow());
    };
    underBar();
    auto down = [&](WORD id) {
        int row = 0;
        const BarItem* item = FindBarItemById(bar, kMaskAllItems, id, &row);
        const bool d = item && (item->state & kItemDown);
        EndBarWalk(bar);
        return item ? (d ? 1 : 0) : -1;
    };
    FlushBarRefresh(1);
    EXPECT_EQ(down(20), 1) << "the pointer tool";
    EXPECT_EQ(down(98), 1) << "Whole Page";
    EXPECT_EQ(down(99), 0);
    ShowAtHalfSize();
    FlushBarRefresh(1);
    EXPECT_EQ(down(98), 0);
    EXPECT_EQ(down(99), 1);
    underBar();
    // Print preview brings the preview's bar set; the MDI area stays below it.
    view->printPreview = 1;
    FlushBarRefresh(1);
    Pump();
    underBar();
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
    // The connection points' walk runs over the page's shapes.
    view->connectDisplay = 1;
    EXPECT_EQ(DrawConnectionPoints(view, nullptr), 0);
    // A group opened on its own has no shadow: the strip is outside colour.
    view->shownSheetId = 1;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(PixelAt(cx + p.left + 10, cy + p.bottom + 2), rsvd_appcb.ColorNonPage);
    view->shownSheetId = 0;
}

// Print preview draws what prints: the page's shapes only inside the
// printable area of the paper.
TEST_F(DrawingWindow, PreviewDrawsShapesOnlyInsideThePrintableArea) {
    ShowAtHalfSize();
    view->gridShown = 0;
    view->pageBreakDisplay = 0;
    rsvd_appcb.PageBorderDisplay = 1;
    const int cx = view->originDeviceX, cy = view->originDeviceY;
    const RECT p = view->pageRect;
    auto paint = [&] {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        std::vector<COLORREF> pixels;
        for (int y = cy + p.top; y < cy + p.bottom; ++y)
            for (int x = cx + p.left; x < cx + p.right; ++x) pixels.push_back(PixelAt(x, y));
        return pixels;
    };
    const std::vector<COLORREF> plain = paint();
    // A printer that cannot print the outer 2.5 inches of the paper.
    PageTiling tiling{};
    ASSERT_EQ(ComputePageTiling(&view->render, view->shownSheetRef, view->shownSheetId, &tiling), 0);
    BlockRef* cached = nullptr;
    ASSERT_EQ(OpenBlockByType(CacheRef(view->render.renderCache, kCacheRoot), &cached, kPageTilingType, 0), 0);
    auto* t = reinterpret_cast<PageTiling*>(cached->address);
    t->border[0] = t->border[1] = 2.5;
    ReleaseBlock(&cached, nullptr, 0);
    view->printPreview = 1;
    const std::vector<COLORREF> preview = paint();
    double r[4];
    ASSERT_EQ(GetTileBounds(&view->render, view->shownSheetRef, view->shownSheetId, true, true, r, nullptr), 0);
    const PageRect printable{r[0], r[1], r[2], r[3]};
    RECT box{};
    PageRectToDevice(view, &printable, &box);
    EXPECT_EQ(PixelAt(cx + p.left - 5, cy + p.top - 5), rsvd_appcb.ColorPreviewBackground);
    EXPECT_EQ(PixelAt(cx + p.left, cy + p.top), view->pageColour);  // no border
    int shapes = 0, clipped = 0;
    size_t i = 0;
    for (int y = p.top; y < p.bottom; ++y)
        for (int x = p.left; x < p.right; ++x, ++i) {
            const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            const bool border = x == p.left || y == p.top || x == p.right - 1 || y == p.bottom - 1;
            if (border) continue;
            if (!inside) {
                clipped += plain[i] != view->pageColour;
                // The paper, or the page-break pattern marking the unprintable edge.
                const COLORREF c = preview[i];
                EXPECT_TRUE(c == view->pageColour || c == rsvd_appcb.ColorPage || c == rsvd_appcb.ColorGridForeground)
                    << x << "," << y << " " << c;
            } else if (plain[i] != view->pageColour) {
                ++shapes;
                EXPECT_EQ(preview[i], plain[i]) << x << "," << y;
            }
        }
    EXPECT_GT(shapes, 0) << "the sample's page draws shapes";
    EXPECT_GT(clipped, 0) << "the sample has shapes near the paper's edges";
    view->printPreview = 0;
}

// The page breaks' checked pattern is laid from the screen: moving the
// window by one pixel leaves each screen pixel of a break as it was.
TEST_F(DrawingWindow, PageBreaksKeepTheirPatternWhenTheWindowMoves) {
    ShowAtHalfSize();
    view->gridShown = 0;
    view->pageBreakDisplay = 1;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    const int x = view->originDeviceX + view->pageRect.left - 20, y = view->originDeviceY + view->pageRect.top - 20;
    const COLORREF a = PixelAt(x, y), b = PixelAt(x + 1, y);
    ASSERT_NE(a, b) << "a break's checks lie outside the page";
    ASSERT_EQ(PixelAt(x + 2, y), a);
    const HWND frame = GetParent(window);
    RECT r{};
    GetWindowRect(frame, &r);
    POINT at{r.left, r.top};
    ScreenToClient(GetParent(frame), &at);
    SetWindowPos(frame, 0, at.x + 1, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    // The same screen pixels: one client pixel to the left now.
    EXPECT_EQ(PixelAt(x - 1, y), a);
    EXPECT_EQ(PixelAt(x, y), b);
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

// The boxes of the shown page, by their kind codes.
std::vector<WORD> Boxes(DrawingViewRecord* view) {
    std::vector<WORD> boxes;
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    for (WORD id = 1; id < 200 && boxes.size() < 3; ++id) {
        WORD code = 0;
        if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape && GetShapeKindCode(&c, id, c.sheetType, &code) == 0 &&
            code == 5)
            boxes.push_back(id);
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return boxes;
}

ChangeRecord Notice(DrawingViewRecord* view, WORD code, WORD shape, DWORD flags) {
    ChangeRecord r{};
    r.code = code;
    r.storeType = view->shownSheetRef->type;
    r.storeId = view->shownSheetRef->id;
    r.sheetType = kSheetShape;
    r.sheetId = shape;
    r.bits = flags;
    return r;
}

bool Selected(DrawingViewRecord* view, WORD shape) {
    BlockRef* item = nullptr;
    const bool found = GetSelectionItem(view->selectionRef, &item, shape) == 0 && item;
    if (item) ReleaseSelectionItem(&item);
    ClearErrorTrace();
    return found;
}

// A shape added joins the selection with Shift or flag 0x4000, else becomes
// the only one selected; flag 0x2000 leaves it unselected.
TEST_F(DrawingWindow, AnAddedShapeIsSelectedAsTheNoticeSays) {
    const std::vector<WORD> boxes = Boxes(view);
    ASSERT_GE(boxes.size(), 3u);
    const struct {
        DWORD flags;
        bool firstStays, added;
    } cases[] = {{0, false, true}, {0x4000, true, true}, {0x2000, false, false}, {0x4000 | 0x2000, true, false}};
    for (const auto& c : cases) {
        ClearSelectionLevel(view->selectionRef);
        BlockRef* item = nullptr;
        ASSERT_EQ(SelectShapeById(view->selectionRef, boxes[0], &item), 0);
        ReleaseSelectionItem(&item);
        ChangeRecord n = Notice(view, 2102, boxes[1], c.flags);
        SendObjectMessage(window, 2102, &n);
        EXPECT_EQ(Selected(view, boxes[0]), c.firstStays) << c.flags;
        EXPECT_EQ(Selected(view, boxes[1]), c.added) << c.flags;
    }
}

// A change to the page sheet: its page properties (or cells not named) fit
// the page again; User, Prop, Scratch and Actions cells change nothing drawn.
TEST_F(DrawingWindow, PageSheetNoticesRefitOnlyForDrawnCells) {
    const struct {
        WORD count;
        ChangeAddress entries[2];
        bool refits;
    } cases[] = {
        {2, {{0, 242, 0}, {3, 243, 1}}, false},  // User and Prop
        {2, {{1, 6, 0}, {0, 240, 2}}, false},    // Scratch and Actions
        {2, {{0, 242, 0}, {10, 1, 0}}, true},    // User and the page properties
        {0, {}, true},
    };
    for (const auto& c : cases) {
        ShowAtHalfSize();
        Pump();
        ValidateRect(window, nullptr);
        ChangeRecord n = Notice(view, 2106, 0, 0);
        n.sheetType = kSheetPage;
        n.addressCount = c.count;
        std::memcpy(n.addresses, c.entries, sizeof c.entries);
        SendObjectMessage(window, 2106, &n);
        RECT dirty{};
        EXPECT_EQ(view->setZoom == kZoomWholePage, c.refits) << c.count << " " << int(c.entries[1].section);
        EXPECT_EQ(GetUpdateRect(window, &dirty, FALSE) != 0, c.refits) << c.count << " " << int(c.entries[1].section);
    }
}

// Deleting the shape a window shows on its own closes that window; another
// shape's deletion takes it out of the selection.
TEST_F(DrawingWindow, DeletingTheShapeAWindowShowsClosesIt) {
    const std::vector<WORD> boxes = Boxes(view);
    ASSERT_GE(boxes.size(), 2u);
    BlockRef* item = nullptr;
    ASSERT_EQ(SelectShapeById(view->selectionRef, boxes[1], &item), 0);
    ReleaseSelectionItem(&item);
    ChangeRecord other = Notice(view, 2110, boxes[1], 0);
    SendObjectMessage(window, 2110, &other);
    EXPECT_FALSE(Selected(view, boxes[1]));
    EXPECT_TRUE(IsWindow(window));
    view->shownSheetId = boxes[0];
    ChangeRecord shown = Notice(view, 2110, boxes[0], 0);
    SendObjectMessage(window, 2110, &shown);
    Pump();
    EXPECT_FALSE(IsWindow(window));
}

// With the grid shown and no tile for outside the page, "GridNonPage" draws
// grid lines over the outside colour; without it the outside is plain.
TEST_F(DrawingWindow, GridNonPageDrawsLinesOutsideThePage) {
    ShowAtHalfSize();
    ASSERT_EQ(SetGridMode(window, kGridShow), 0);
    if (view->gridTileOffPage) DeleteObject(view->gridTileOffPage);
    view->gridTileOffPage = 0;
    const int cx = view->originDeviceX, cy = view->originDeviceY;
    const RECT p = view->pageRect;
    RECT area{};  // the view's own pixels, beside the rulers
    GetDrawingArea(view, &area, nullptr, nullptr);
    auto notOutside = [&] {
        int n = 0;
        for (int x = area.left + 1; x < cx + p.left - 6; ++x)
            for (int y = std::max<int>(cy + p.top, area.top); y < cy + p.bottom; y += 7)
                n += PixelAt(x, y) != rsvd_appcb.ColorNonPage;
        return n;
    };
    const WORD saved = rsvd_appcb.GridNonPage;
    rsvd_appcb.GridNonPage = 0;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(notOutside(), 0);
    rsvd_appcb.GridNonPage = 1;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_GT(notOutside(), 0);
    rsvd_appcb.GridNonPage = saved;
}

// A shape's "TheText" evaluated after a change notice is no event of the
// user's: a document's formula there never acts, not even to run an add-on
// as recalculation may.
int g_addonAsked = 0;
bool CountAddonAsked(const char*) {
    ++g_addonAsked;
    return false;
}

TEST_F(DrawingWindow, TheTextAfterANoticeNeverActs) {
    const std::vector<WORD> boxes = Boxes(view);
    ASSERT_FALSE(boxes.empty());
    const FormulaActionServices* saved = FormulaActions();
    FormulaActionServices probe = saved ? *saved : FormulaActionServices{};
    probe.IsAddonInstalled = &CountAddonAsked;
    RegisterFormulaActionServices(&probe);
    BYTE formula[256];
    WORD at = 0, length = 0;
    ASSERT_EQ(CompileFormula("RUNADDON(\"probe\")", formula, sizeof formula, view->shownSheetRef, boxes[0], &at,
                             &length), 0);
    SheetCursor c{};
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ASSERT_EQ(SeekSheet(&c, boxes[0]), 0);
    constexpr WORD kEventsRowType = 132;
    ASSERT_EQ(AddSectionRows(&c, kSectionSingleRows, kEventsRowType, kEventsRow, nullptr, nullptr), 0);
    ASSERT_EQ(SetCellFormula(&c, kEventSection, kEventsRow, kCellTheText, formula, nullptr), 0);
    ReleaseSheetCursor(&c);
    const int before = g_addonAsked;  // what recalculation of the new formula did
    ChangeRecord n = Notice(view, 2103, boxes[0], 0);
    SendObjectMessage(window, 2103, &n);
    EXPECT_EQ(g_addonAsked, before);
    RegisterFormulaActionServices(saved);
    ClearErrorTrace();
}

// A cell's RUNADDON runs the add-on program of the add-on folders with its
// argument text; an erroneous argument makes it a run without arguments.
TEST_F(DrawingWindow, ACellRunsAnAddOnProgramOfTheAddOnFolders) {
    const std::vector<WORD> boxes = Boxes(view);
    ASSERT_FALSE(boxes.empty());
    const fs::path folder = fs::path(TestRootDir()) / "cell-add-ons";
    fs::create_directories(folder);
    const fs::path program = folder / "RECORD.EXE";
    std::ofstream(program) << "#!/bin/sh\n{ for a in \"$@\"; do echo \"[$a]\"; done; } > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.out\"\n";
    fs::permissions(program, fs::perms::owner_all);
    static std::string list;
    HostPathToWin(folder.c_str(), &list);
    char* saved = rsvd_appcb.AddonsPath;
    rsvd_appcb.AddonsPath = list.data();
    ShutDownAddonManager();
    ASSERT_NE(FindAddonByName("RECORD"), InvalidAddonIndex);
    auto runFrom = [&](const char* text) {
        BYTE formula[256];
        WORD at = 0, length = 0;
        ASSERT_EQ(CompileFormula(text, formula, sizeof formula, view->shownSheetRef, boxes[0], &at, &length), 0);
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        ASSERT_EQ(SeekSheet(&c, boxes[0]), 0);
        constexpr WORD kEventsRowType = 132;
        AddSectionRows(&c, kSectionSingleRows, kEventsRowType, kEventsRow, nullptr, nullptr);
        ASSERT_EQ(SetCellFormula(&c, kEventSection, kEventsRow, kCellEventDblClick, formula, nullptr), 0);
        ReleaseSheetCursor(&c);
        {
            EvaluationSourceScope user(kEvalSourceUserEvent);  // the user's double-click
            ASSERT_EQ(TriggerSheetCell(view->shownSheetRef, boxes[0], kEventSection, kEventsRow, kCellEventDblClick,
                                       false, nullptr), 0);
        }
        RunDeferredActions();
    };
    auto output = [&] {
        const fs::path out = program.string() + ".out";
        for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::remove(out);
        return text;
    };
    const std::string plexa = "[/plexa=" + std::to_string(rsvd_appcb.ProgramInstance) + "]\n";
    // The switches that name the cell's shape come first, the argument text after them.
    const std::string shape = "/doc=1 /page=1 /shape=Sheet." + std::to_string(boxes[0]);  // the only page
    runFrom("RUNADDONWARGS(\"RECORD\", \"from a cell\")");
    EXPECT_EQ(output(), plexa + "[" + shape + " from a cell]\n");
    runFrom("RUNADDONWARGS(\"record\", 1/0)");
    EXPECT_EQ(output(), plexa + "[" + shape + "]\n");
    ShutDownAddonManager();
    rsvd_appcb.AddonsPath = saved;
    ClearErrorTrace();
}

// Page Down scrolls by a page, Down by a line, through the scroll bar's
// messages.
TEST_F(DrawingWindow, ScrollKeysMoveTheViewDown) {
    ASSERT_EQ(ChangeViewZoom(view, 2.0, false, nullptr, 1), 0);
    SetFocus(window);
    const INT start = view->originDeviceY;
    InjectKey(VK_NEXT, 0x51, true, true, 1);
    InjectKey(VK_NEXT, 0x51, false, true, 1);
    Pump();
    const INT afterPage = view->originDeviceY;
    EXPECT_LT(afterPage, start);
    InjectKey(VK_DOWN, 0x50, true, true, 1);
    InjectKey(VK_DOWN, 0x50, false, true, 1);
    Pump();
    EXPECT_EQ(view->originDeviceY, afterPage - 32);
}

// A sheet that cannot be shown (here the document's root, no page) leaves
// the view on the page it showed.
TEST_F(DrawingWindow, SwitchingToASheetThatCannotLoadKeepsThePageShown) {
    const WORD page = view->shownSheetRef->id;
    EXPECT_NE(SwitchViewSheet(window, doc->root, 0), 0);
    ClearErrorTrace();
    ASSERT_NE(view->shownSheetRef, nullptr);
    EXPECT_EQ(view->shownSheetRef->type, kPageType);
    EXPECT_EQ(view->shownSheetRef->id, page);
    EXPECT_NE(view->majorPixelsX, 0);  // zoomed again
    EXPECT_EQ(SwitchViewSheet(0, doc->root, 0), kErrNoViewRecord);
    // A window whose first load fails is destroyed, its record out of the ring.
    HWND made = 1;
    EXPECT_NE(CreateDrawingWindow(doc, false, doc->root, 0, &made), 0);
    ClearErrorTrace();
    Pump();
    EXPECT_EQ(made, 0u);
    int windows = 0;
    for (DocWindowRecord* r = FirstWindowOfDocument(doc); r; r = NextWindowOfDocument(r)) ++windows;
    EXPECT_EQ(windows, 1);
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

// Options with a new page unit: the drawing unit that followed the page unit
// follows it, a drawing at 1:1 stays 1:1 in the new unit, and undo puts
// every setting back.
TEST_F(DrawingWindow, OptionsChangeThePageUnitAndAreUndone) {
    constexpr WORD kCentimetres = 69;
    const WORD pageUnit = rsvd_appcb.MeasurementSystem_Page, textUnit = rsvd_appcb.MeasurementSystem_Text;
    const WORD tolerance = rsvd_appcb.LineTolerance;
    rsvd_appcb.MeasurementSystem_Drawing = pageUnit;
    ASSERT_NE(pageUnit, kCentimetres);
    OptionsRecord r{};
    CaptureOptions(&r);
    r.pageUnit = kCentimetres;
    r.lineTolerance = static_cast<WORD>(tolerance + 3);
    r.folders[4] = kNoStringBlock;  // the help folders stay as they are
    ASSERT_EQ(RunCommand(window, kCmdOptions, &r), 0);
    EXPECT_EQ(rsvd_appcb.MeasurementSystem_Page, kCentimetres);
    EXPECT_EQ(rsvd_appcb.MeasurementSystem_Drawing, kCentimetres);
    EXPECT_EQ(rsvd_appcb.LineTolerance, tolerance + 3);
    double pageScale = 0, drawingScale = 0;
    BYTE pu = 0, du = 0;
    ASSERT_EQ(GetDrawingScale(view->shownSheetRef, &pageScale, &pu, &drawingScale, &du), 0);
    EXPECT_NEAR(pageScale, drawingScale, 1e-9);
    EXPECT_EQ(pu, kCentimetres);
    EXPECT_EQ(du, kCentimetres);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);  // the Undo command's own step
    EXPECT_EQ(rsvd_appcb.MeasurementSystem_Page, pageUnit);
    EXPECT_EQ(rsvd_appcb.MeasurementSystem_Text, textUnit);
    EXPECT_EQ(rsvd_appcb.LineTolerance, tolerance);
}

// Delete Object runs in the started program on the view's selection, and
// Undo brings the shape back.
TEST_F(DrawingWindow, DeleteObjectDeletesTheSelectedBoxAndUndoBringsItBack) {
    const std::vector<WORD> boxes = Boxes(view);
    ASSERT_FALSE(boxes.empty());
    auto exists = [&](WORD id) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        const bool found = SeekSheet(&c, id) == 0;
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return found;
    };
    ASSERT_EQ(SelectShapeById(view->selectionRef, boxes[0], nullptr), 0);
    ASSERT_EQ(RunCommand(window, kCmdDeleteObjectCommand, nullptr), 0);
    Pump();
    EXPECT_FALSE(exists(boxes[0]));
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    Pump();
    EXPECT_TRUE(exists(boxes[0]));
}

// Fit Curve runs in the started program on the view's selection: the
// selected box's outline of lines becomes one closed spline, and Undo
// brings the lines and the box's frame back.
TEST_F(DrawingWindow, FitCurveMakesTheSelectedBoxsOutlineASpline) {
    const std::vector<WORD> boxes = Boxes(view);
    ASSERT_FALSE(boxes.empty());
    // The row types of the box's first Geometry section, its own or its master's.
    auto types = [&] {
        std::vector<WORD> out;
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        if (SeekSheet(&c, boxes[0]) == 0)
            for (WORD row = 1; row < 64; ++row) {
                BYTE bytes[64] = {};
                WORD type = 0;
                const ErrorCode e =
                    GetRowWithInheritance(&c, kFirstGeometrySection, row, bytes, sizeof bytes, nullptr, &type);
                if (e && e != kErrBufferTooSmall) break;
                out.push_back(type);
            }
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return out;
    };
    // Its frame: the fitted curve bulges past the box, and the frame follows.
    auto frame = [&] {
        std::vector<double> out;
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        if (SeekSheet(&c, boxes[0]) == 0)
            for (BYTE cell : {kCellPinX, kCellPinY, kCellWidth, kCellHeight, kCellLocPinX, kCellLocPinY})
                out.push_back(ReadCellNumber(&c, kSectionSingleRows, kTransformRow, cell));
        ReleaseSheetCursor(&c);
        return out;
    };
    const std::vector<WORD> before = types();
    const std::vector<double> placed = frame();
    ASSERT_GE(before.size(), 4u);
    ASSERT_EQ(std::count(before.begin(), before.end(), kRowLineTo), static_cast<long>(before.size() - 1));
    ASSERT_EQ(SelectShapeById(view->selectionRef, boxes[0], nullptr), 0);
    ASSERT_EQ(RunCommand(window, kCmdFitCurve, nullptr), 0);
    Pump();
    const std::vector<WORD> after = types();
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[0], kRowStart);
    EXPECT_EQ(after[1], kRowSplineStart);
    EXPECT_EQ(std::count(after.begin(), after.end(), kRowLineTo), 0);
    EXPECT_NE(frame(), placed);
    // Undo gives the box its lines and its frame back.
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    Pump();
    EXPECT_EQ(types(), before);
    EXPECT_EQ(frame(), placed);
}

// Ruler & Grid on the page the view shows: written as an action (the row
// added), read back by the grid, and taken back by undo.
TEST_F(DrawingWindow, RulerAndGridSettingsAreAnActionOnThePage) {
    RulerGridParams before{};
    ASSERT_EQ(ReadRulerGridSettings(view->shownSheetRef, &before), 0);
    RulerGridParams r = before;
    r.xGridDensity = {kFieldTouched, kGridFixed};
    r.xGridSpacing = {kFieldTouched, kUnitInches, 0.5};
    ASSERT_EQ(RunCommand(window, kCmdRulerGrid, &r), 0);
    BYTE dx = 0, dy = 0;
    double sx = 0, sy = 0, ox = 0, oy = 0;
    ASSERT_EQ(ReadRulerGridGridCells(view->shownSheetRef, &dx, &dy, &sx, &sy, &ox, &oy), 0);
    EXPECT_EQ(dx, kGridFixed);
    EXPECT_DOUBLE_EQ(sx, 0.5);
    EXPECT_EQ(dy, before.yGridDensity.value);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    RulerGridParams after{};
    ASSERT_EQ(ReadRulerGridSettings(view->shownSheetRef, &after), 0);
    EXPECT_EQ(after.xGridDensity.value, before.xGridDensity.value);
    EXPECT_DOUBLE_EQ(after.xGridSpacing.number, before.xGridSpacing.number);
}

// The Options dialog as the program runs it: OK applies the captured options
// through the Options command, which leaves the values before in the
// caller's record and is undone; Cancel applies nothing.
TEST_F(DrawingWindow, TheOptionsDialogAppliesThroughTheOptionsCommand) {
    const WORD tolerance = rsvd_appcb.LineTolerance;
    ASSERT_TRUE(IsCommandRegistered(kCmdOptionsDialog));
    SetAlertResponse(IDOK);  // the dialog is confirmed as it opens
    OptionsRecord r{};
    r.size = sizeof r;
    ASSERT_EQ(RunCommand(window, kCmdOptionsDialog, &r), 0);
    EXPECT_EQ(r.lineTolerance, tolerance);
    for (WORD id : r.folders) EXPECT_NE(id, kNoStringBlock) << "the folders kept to undo with";
    EXPECT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    SetAlertResponse(IDCANCEL);
    OptionsRecord cancelled{};
    cancelled.size = sizeof cancelled;
    EXPECT_EQ(RunCommand(window, kCmdOptionsDialog, &cancelled), 0);
    EXPECT_EQ(cancelled.folders[0], 0) << "nothing came back";
    SetAlertResponse(0);
    EXPECT_EQ(rsvd_appcb.LineTolerance, tolerance);
}

// Activation makes the view's default styles and snap and glue flags the
// document's own; a change marks the document dirty.
TEST_F(DrawingWindow, ActivationWritesTheViewsDefaultsToTheDocument) {
    auto word = [&](int index) {
        WORD w = 0;
        std::memcpy(&w, doc->root->address + index * 2, 2);
        return w;
    };
    view->defaultTextStyle = 4;
    view->defaultLineStyle = 5;
    view->defaultFillStyle = 6;
    view->glueFlags = 0x21;
    view->snapFlags = 0x0C;
    doc->dirty = 0;
    SendMessageA(window, 34, 0, 0);  // WM_CHILDACTIVATE
    EXPECT_EQ(word(7), 4);
    EXPECT_EQ(word(8), 5);
    EXPECT_EQ(word(9), 6);
    EXPECT_EQ(word(10), 0x21);
    EXPECT_EQ(word(11), 0x0C);
    EXPECT_EQ(doc->dirty, 1u);
    EXPECT_EQ(GetFocus(), window);
    // The same values again leave the document clean; 65535 leaves a style.
    doc->dirty = 0;
    SendMessageA(window, 34, 0, 0);
    SetDefaultStyles(doc, 65535, 65535, 65535);
    EXPECT_EQ(doc->dirty, 0u);
    EXPECT_EQ(word(7), 4);
    // 2155 stores the record's snap and glue flags in the document too.
    ViewSettingsRecord s{};
    ASSERT_EQ(SendObjectMessage(window, 2154, &s), 0);
    s.snap = 0x03;
    s.glue = 0x01;
    SendObjectMessage(window, 2155, &s);
    EXPECT_EQ(word(10), 0x01);
    EXPECT_EQ(word(11), 0x03);
}

// Losing the focus hides the view's text caret and its glue highlight;
// taking it shows the caret again, or hands it to an open text edit.
TEST_F(DrawingWindow, FocusHidesAndShowsTheTextCaret) {
    SetFocus(window);
    ASSERT_TRUE(CreateCaret(window, 0, 2, 12));
    ShowCaret(window);
    view->caretShown = 1;
    view->trackRectShown = 1;
    view->trackRect = RECT{10, 10, 40, 40};
    CaretState c{};
    SetFocus(0);
    ASSERT_TRUE(GetCaretState(&c));
    EXPECT_FALSE(c.shown);
    EXPECT_EQ(view->trackRectShown, 0u);
    SetFocus(window);
    ASSERT_TRUE(GetCaretState(&c));
    EXPECT_TRUE(c.shown);
    DestroyCaret();
    view->caretShown = 0;
    // An open text edit: the focus goes on to it.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "TEXTEDITFOCUS";
    RegisterClassA(&wc);
    const HWND edit = CreateWindowExA(0, "TEXTEDITFOCUS", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, window, 0, 0, nullptr);
    ASSERT_NE(edit, 0u);
    view->textEditWindow = edit;
    SetFocus(0);
    SetFocus(window);
    EXPECT_EQ(GetFocus(), edit);
    view->textEditWindow = 0;
    DestroyWindow(edit);
}

// The document's only window: the document goes with it.
TEST_F(DrawingWindow, ItsDestructionTakesTheViewApartAndTheDocumentAlong) {
    DestroyWindow(GetParent(window));  // the MDI child frame, and the view in it
    Pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetDrawingView(window), nullptr);
    EXPECT_FALSE(IsOpenDocument(doc));
    doc = nullptr;
}

}  // namespace

// `plexa32 sample.pxd` on a real X server through the SDL desktop: the
// screen shows the frame's own pixels, the drawing's page among them.
namespace {

class DrawingOnScreen : public started_on_screen::StartedOnScreen {};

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
    // Shown by the start-up alone, as the program shows it.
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
    // Whole Page on the screen too: the page lies inside the drawing area.
    RECT area{};
    GetDrawingArea(view, &area, nullptr, nullptr);
    EXPECT_GE(view->pageRect.top + view->originDeviceY, area.top) << area.top << " " << area.bottom;
    EXPECT_LE(view->pageRect.bottom + view->originDeviceY, area.bottom) << area.top << " " << area.bottom;
    // A point just inside the page's corner shows the page's colour there.
    POINT at{view->originDeviceX + view->pageRect.left + 3, view->originDeviceY + view->pageRect.top + 3};
    ClientToScreen(window, &at);
    EXPECT_EQ(screen.At(at.x, at.y), ((view->pageColour & 0xFF) << 16) | (view->pageColour & 0xFF00) |
                                         ((view->pageColour >> 16) & 0xFF));
}

}  // namespace

namespace {

class WindowMenu : public DrawingWindow {};

// The Window menu's commands as the menu sends them to the frame.
TEST_F(WindowMenu, NewWindowOpensASecondViewOfThePageAndTileKeepsTheBars) {
    const HWND frame = App().frameWindow, mdi = App().mdiClientWindow;
    ASSERT_NE(frame, HWND{0});
    ASSERT_NE(mdi, HWND{0});
    RECT before{};
    GetWindowRect(mdi, &before);
    SendMessageA(frame, WM_COMMAND, 1085, 0);  // New Window
    Pump();
    // The document's windows: the one it opened with and the new one.
    std::vector<DocWindowRecord*> windows;
    for (DocWindowRecord* w = FirstWindowOfDocument(doc); w; w = NextWindowOfDocument(w)) windows.push_back(w);
    ASSERT_EQ(windows.size(), 2u) << "New Window did not open one more window";
    DocWindowRecord* first = windows[0]->window == window ? windows[0] : windows[1];
    DocWindowRecord* second = first == windows[0] ? windows[1] : windows[0];
    ASSERT_NE(second->sheet, nullptr);
    EXPECT_EQ(second->sheet->id, first->sheet->id);
    EXPECT_EQ(second->sheet->type, first->sheet->type);
    EXPECT_NE(GetDrawingView(second->window), nullptr);
    char title[128] = {};
    GetWindowTextA(GetParent(second->window), title, sizeof title);
    EXPECT_TRUE(std::string(title).ends_with(":Page-1 - 2")) << title;
    GetWindowTextA(GetParent(first->window), title, sizeof title);
    EXPECT_TRUE(std::string(title).ends_with(":Page-1")) << title;

    for (const WORD command : {WORD{1087}, WORD{1086}, WORD{1087}}) {
        SCOPED_TRACE(command);
        SendMessageA(frame, WM_COMMAND, command, 0);
        Pump();
        RECT after{};
        GetWindowRect(mdi, &after);
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.bottom, before.bottom);
        EXPECT_TRUE(IsWindowVisible(FrameRecordOf(frame)->topBar));
    }
}

}  // namespace
