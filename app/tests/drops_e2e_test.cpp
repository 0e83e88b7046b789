// Drops that make shapes, in the started program (headless, input from the
// desktop's entries): masters dragged from a stencil onto the page become
// instances at the drop point with their master merged once, and with the
// connector tool and a selected box a connector joins the box to what was
// dropped; the connector tool and Connect Shapes glue connectors whose ends
// follow the boxes; the stamp drops the chosen master at the click; shapes
// dropped on a stencil become a fitted new master, which a read-only
// stencil refuses; undo, redo and a save keep it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/printed_drawing.h"
#include "app/tests/later_clock.h"
#include "app/tests/sheet_places.h"
#include "app/tests/started_drawing.h"
#include "app/tests/user_input.h"
#include "app/tests/whole_repaint.h"
#include "core/store/object_store.h"
#include "document/document_sheet_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/master_record.h"
#include "document/merge/sheet_copy.h"
#include "document/open/document_roots.h"
#include "document/store/file_store.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tool_install.h"
#include "formula/eval/cell_inheritance.h"
#include "drawwin/glue/snap_search.h"
#include "model/commands/distribute_shapes.h"
#include "model/glue/shape_ends.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "platform/kernel/system.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_error.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"
#include "tests/support/test_env.h"
#include "tools/common/drawing_shapes.h"
#include "shell/windows/document_windows.h"
#include "stencil/arrangement/grid_layout.h"
#include "stencil/icons/master_icons.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/views/stencil_window.h"

namespace {

using started_drawing::Pump;

constexpr WORD kCmdPointerTool = 1219, kCmdConnectorTool = 1225, kCmdConnectionPointTool = 1226, kCmdConnectShapes = 1050,
               kCmdStampTool = 1424;

// What the program's message boxes asked, and the button that answers them.
std::string g_asked;
int g_answer = 0;

class Drops : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        if (HasFatalFailure()) return;
        view->snapFlags = 0;
        view->glueFlags = 0;
        MakeStencil();
        if (HasFatalFailure()) return;
        // The drawing first, tiled beside the stencil.
        SendMessageA(App().mdiClientWindow, WM_MDIACTIVATE, static_cast<WPARAM>(GetParent(window)), 0);
        SendMessageA(App().frameWindow, WM_COMMAND, 1087, 0);
        Pump();
        UpdateWindow(stencil);
        w = GetStencilWindow(stencil);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->layout.valid);
    }
    void TearDown() override {
        if (stencilDoc && IsOpenDocument(stencilDoc)) {
            SetStoreReadOnly(stencilDoc->root, false);
            CloseRequest close{sizeof(CloseRequest), 3, 0};
            RunCommandWithText(stencilDoc, kCmdClose, &close);
        }
        StartedDrawing::TearDown();
    }
    // A stencil of its own, made with the program's writers: "Box", one box
    // of 1 by 0.5 inches, and "Pair", two boxes side by side, each drawn as
    // the rectangle tool draws it.
    void MakeStencil() {
        BlockRef* root = nullptr;
        ASSERT_EQ(NewEmptyDocumentOfKind(2, &root), 0);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &stencilDoc), 0);
        stencilDoc->Opened(true);
        ASSERT_NE(stencilDoc->masterList, nullptr);
        box = AddMaster("Box", {0.5});
        pair = AddMaster("Pair", {0.5, 1.7});
        line = AddMaster("Line", {}, true);
        StencilLayout layout;
        StencilGridWindow grid{0, &layout, false, 0, {0, 0, 200, 400}, {0, 0, 216, 400}};
        ASSERT_EQ(PlaceAllMasters(stencilDoc->masterList, &grid, nullptr, nullptr), 0);
        ClearErrorTrace();
        ASSERT_EQ(OpenViewWindow(stencilDoc, kViewTypeStencil, false, kMasterListType, 0, 0, nullptr, kShowNormal,
                                 &stencil),
                  0);
        ASSERT_NE(stencil, HWND{0});
    }
    WORD AddMaster(const char* name, std::initializer_list<double> pinsX, bool oneD = false) {
        BlockRef* m = nullptr;
        EXPECT_EQ(CreateBlock(stencilDoc->masterList, &m, kMasterType, kNoId, 0xFFFE), 0);
        InitMasterRecord(reinterpret_cast<MasterRecord*>(m->address), 2, kIconNormal, 1);
        EXPECT_EQ(StampMaster(m), 0);  // as a new master is
        EXPECT_EQ(CreateNewPageSheet(m), 0);
        SheetCursor c;
        InitSheetCursor(&c, m, 0);
        WORD made = 0;
        if (oneD) EXPECT_EQ(CreateOneDShape(&c, 0, 0, &made, nullptr), 0);
        for (double x : pinsX) AddLabelledBox(&c, 0, x, 0.25, 1, 0.5, "", 0.1, 1);
        ReleaseSheetCursor(&c);
        StoreSheetName(stencilDoc->masterList, m->id, name, nullptr);
        if (!oneD) EXPECT_EQ(UpdateMasterIcon(m), 0);
        const WORD id = m->id;
        ReleaseBlock(&m, nullptr, 0);
        return id;
    }
    POINT IconOnScreen(WORD id) {
        RECT icon{};
        EXPECT_EQ(GetCellRect(&w->layout, id, &icon), 0);
        POINT p{(icon.left + icon.right) / 2 + w->layout.viewportX - w->layout.windowOriginX,
                (icon.top + icon.bottom) / 2 + w->layout.viewportY - w->layout.windowOriginY};
        ClientToScreen(stencil, &p);
        return p;
    }
    // The press read first, the rest of the gesture queued, as the drag loop
    // reads what follows the drag's start itself.
    void QueuedDrag(POINT from, POINT to) {
        InjectMouseMove(from.x, from.y);
        InjectMouseButton(MouseButton::Left, true, from.x, from.y);
        Pump();
        for (int i = 1; i <= 4; ++i)
            InjectMouseMove(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        InjectMouseButton(MouseButton::Left, false, to.x, to.y);
        Pump();
    }
    void ClickAt(POINT screen, bool shift = false) {
        if (shift) InjectKey(VK_SHIFT, 0x2A, true, false, 0);
        InjectMouseMove(screen.x, screen.y);
        Pump();
        InjectMouseButton(MouseButton::Left, true, screen.x, screen.y);
        Pump();
        InjectMouseButton(MouseButton::Left, false, screen.x, screen.y);
        Pump();
        if (shift) InjectKey(VK_SHIFT, 0x2A, false, false, 0);
        Pump();
    }
    // Section 1's row of the shape: PinX, PinY, Width, Height (or the ends).
    std::vector<double> Cells(WORD shape, WORD row = 1) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        BYTE cells[96] = {};
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        EXPECT_EQ(GetRowWithInheritance(&c, kSectionSingleRows, row, cells, sizeof cells, nullptr, nullptr), 0);
        ReleaseSheetCursor(&c);
        std::vector<double> out(7);
        for (int i = 0; i < 7; ++i) std::memcpy(&out[i], cells + 9 * i + 1, 8);
        return out;
    }
    // A page point of the drawing under a screen point.
    PagePoint PageOf(POINT screen) {
        POINT p = screen;
        ScreenToClient(window, &p);
        PagePoint out{};
        WindowToPage(view, &p, &out);
        return out;
    }
    // A screen point of the drawing window's client area, by fractions.
    POINT InDrawing(double fx, double fy) {
        RECT client{};
        GetClientRect(window, &client);
        POINT p{static_cast<LONG>(client.right * fx), static_cast<LONG>(client.bottom * fy)};
        ClientToScreen(window, &p);
        return p;
    }
    std::vector<WORD> NewOf(const std::vector<WORD>& before, const std::vector<WORD>& after) {
        std::vector<WORD> out;
        for (WORD id : after)
            if (std::find(before.begin(), before.end(), id) == before.end()) out.push_back(id);
        return out;
    }
    // A drag with the pointer (or the current tool) between two page points.
    void QueuedDragInDrawing(PagePoint from, PagePoint to) { QueuedDrag(Screen(from), Screen(to)); }
    // A tool chosen with its button of the drawing's tool bar.
    void ChooseTool(WORD command) {
        ASSERT_TRUE(user_input::ClickBarButton(command)) << "no button of the tool bar runs " << command;
    }
    std::vector<WORD> TopShapes() {
        std::vector<WORD> out;
        for (WORD kind : {4, 5, 7})
            for (WORD id : ShapesOfKind(kind)) out.push_back(id);
        return out;
    }

    // Saved by Ctrl+S where it was opened, then printed by `plexa32 /p`: the
    // PDF's first page.
    printed_drawing::PrintedPage SavedAndPrinted() {
        user_input::Ctrl('S');
        user_input::Idle();  // through the accelerators
        EXPECT_FALSE(IsDocumentDirty(doc, false)) << "saved";
        return printed_drawing::ReadPixels(printed_drawing::Print(
            std::filesystem::path(TestRootDir()) / (started_drawing::TestFileStem() + ".pxd")));
    }
    // Ink printed at the middles of the box's left and right sides.
    void ExpectBoxPrinted(const printed_drawing::PrintedPage& page, WORD shape) {
        const std::vector<double> c = Cells(shape);
        const double left = c[0] - c[4], bottom = c[1] - c[5];
        for (double x : {left, left + c[2]})
            EXPECT_LE(page.DarkestNear(x, bottom + c[3] / 2), kInk) << "shape " << shape << " printed at x " << x;
    }
    // Ink printed at the middle of a straight line between its ends.
    void ExpectLinePrinted(const printed_drawing::PrintedPage& page, WORD line) {
        const std::vector<double> e = Cells(line, 4);
        EXPECT_LE(page.DarkestNear((e[0] + e[2]) / 2, (e[1] + e[3]) / 2), kInk) << "line " << line << " printed";
    }
    static constexpr int kInk = 100;  // a grey at most this dark is printed ink

    DocumentRecord* stencilDoc = nullptr;
    HWND stencil = 0;
    StencilWindowRecord* w = nullptr;
    WORD box = 0, pair = 0, line = 0;
};

// The drag road as a user walks it, the screen checked against a repaint
// of every window after each step: a master dragged out of the stencil onto
// the page, the new box dragged within the page, then, with a new drawing
// opened (Ctrl+N) and tiled from the Window menu, dragged over into that
// drawing's window, where it lands under the pointer and leaves the first.
TEST_F(Drops, ShapesDraggedFromAStencilWithinAPageAndBetweenWindowsLeaveTheScreenWhole) {
    user_input::Idle();
    ASSERT_TRUE(whole_repaint::ScreenIsWholeRepaint("the start"));
    const std::vector<WORD> was = ShapesOfKind(5);
    QueuedDrag(IconOnScreen(box), InDrawing(0.3, 0.3));
    user_input::Idle();
    const std::vector<WORD> fresh = NewOf(was, ShapesOfKind(5));
    ASSERT_EQ(fresh.size(), 1u) << "the master dropped";
    const WORD shape = fresh[0];
    EXPECT_WHOLE_REPAINT("a master dragged from the stencil");

    const POINT inPage = InDrawing(0.6, 0.6);
    QueuedDrag(Screen({Cells(shape)[0], Cells(shape)[1]}), inPage);
    user_input::Idle();
    EXPECT_NEAR(Cells(shape)[0], PageOf(inPage).x, 0.05) << "moved within the page";
    EXPECT_NEAR(Cells(shape)[1], PageOf(inPage).y, 0.05);
    EXPECT_WHOLE_REPAINT("the box dragged within the page");

    // A second drawing, opened as the command line opens one.
    const std::filesystem::path otherFile = std::filesystem::path(TestRootDir()) / "other.pxd";
    std::filesystem::copy_file(std::filesystem::path(PLEXA_PROGRAM_DIR) / "sample.pxd", otherFile,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(OpenFileByName(otherFile.string().c_str(), false), 0);
    user_input::Idle();
    DocumentRecord* other = nullptr;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        if (d != doc && d != stencilDoc) other = d;
    ASSERT_NE(other, nullptr) << "a new drawing";
    ASSERT_NE(other->firstWindow, nullptr);
    const HWND second = other->firstWindow->window;
    ClickAt(InDrawing(0.05, 0.05));  // the first drawing active again
    user_input::Menu('W', 'T');      // Window > Tile
    user_input::Idle();
    // The stencil's frame that the tile moves keeps its old place's pixels
    // until it is painted (a fault of the tile that this fixture's own
    // set-up meets as well): painted here, so that the drag is what is checked.
    SetWindowPos(GetParent(stencil), 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    user_input::Idle();
    RECT client{};
    GetClientRect(second, &client);
    POINT over{client.right / 2, client.bottom / 2};
    ClientToScreen(second, &over);
    ASSERT_EQ(WindowFromPoint(over), second) << "the second drawing shows beside the first";
    const size_t boxes = ShapesOfKind(5).size();
    DrawingViewRecord* target = GetDrawingView(second);
    ASSERT_NE(target, nullptr);
    target->snapFlags = 0;  // lands where dropped, as in the first drawing
    target->glueFlags = 0;
    const std::vector<WORD> before = started_drawing::ShapesOfKindIn(target, 5);
    const POINT pin = Screen({Cells(shape)[0], Cells(shape)[1]});
    ClickAt(pin);  // selected where it lies
    QueuedDrag(pin, over);
    user_input::Idle();
    EXPECT_EQ(ShapesOfKind(5).size(), boxes - 1) << "moved out of the first drawing";
    POINT inSecond = over;
    ScreenToClient(second, &inSecond);
    PagePoint landed{};
    WindowToPage(target, &inSecond, &landed);
    std::vector<WORD> there = NewOf(before, started_drawing::ShapesOfKindIn(target, 5));
    ASSERT_EQ(there.size(), 1u) << "into the second";
    DrawingViewRecord* first = view;
    view = target;
    EXPECT_NEAR(Cells(there[0])[0], landed.x, 0.05) << "under the pointer in the second drawing";
    EXPECT_NEAR(Cells(there[0])[1], landed.y, 0.05);
    view = first;
    EXPECT_WHOLE_REPAINT("the box dragged into the second drawing");
}

// Two drops of the same master: two instances, each where it was dropped,
// one master merged into the drawing; Undo takes the last back and Redo
// brings it again; saved and reopened, both are there.
TEST_F(Drops, MastersDroppedOnThePageAreInstancesAtTheDropPointOfOneMergedMaster) {
    const int masters = started_drawing::MasterCount(doc);
    const std::vector<WORD> before = ShapesOfKind(5);
    const POINT at[2] = {InDrawing(0.3, 0.3), InDrawing(0.6, 0.7)};
    std::vector<WORD> made;
    for (const POINT& to : at) {
        ASSERT_EQ(WindowFromPoint(to), window);
        const std::vector<WORD> was = ShapesOfKind(5);
        QueuedDrag(IconOnScreen(box), to);
        const std::vector<WORD> fresh = NewOf(was, ShapesOfKind(5));
        ASSERT_EQ(fresh.size(), 1u) << "one instance for one drop";
        made.push_back(fresh[0]);
        const std::vector<double> c = Cells(fresh[0]);
        const PagePoint p = PageOf(to);
        EXPECT_NEAR(c[0], p.x, 0.05) << "the instance's centre at the drop point";
        EXPECT_NEAR(c[1], p.y, 0.05);
        EXPECT_NEAR(c[2], 1.0, 1e-9) << "the master's size";
        EXPECT_EQ(started_drawing::MasterCount(doc), masters + 1) << "the master merged once";
    }
    user_input::Ctrl('Z');  // Edit > Undo
    user_input::Idle();  // through the accelerators
    EXPECT_EQ(ShapesOfKind(5).size(), before.size() + 1) << "Undo takes the second drop back";
    user_input::Ctrl('Y');  // Edit > Redo
    user_input::Idle();  // through the accelerators
    ASSERT_EQ(ShapesOfKind(5).size(), before.size() + 2) << "Redo brings it again";
    const std::vector<double> again = Cells(made[1]);
    EXPECT_NEAR(again[0], PageOf(at[1]).x, 0.05) << "where it was dropped, under its id";

    // Saved with Ctrl+S and printed: both instances on paper; opened again.
    const printed_drawing::PrintedPage printed = SavedAndPrinted();
    for (WORD shape : made) ExpectBoxPrinted(printed, shape);
    const std::string file =
        (std::filesystem::path(TestRootDir()) /
         (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pxd"))
            .string();
    CloseRequest close{sizeof(CloseRequest), 3, 0};
    ASSERT_EQ(RunCommandWithText(doc, kCmdClose, &close), 0);
    doc = nullptr;
    ASSERT_EQ(OpenFileByName(file.c_str(), false), 0);
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        if (d != stencilDoc) doc = d;
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->firstWindow, nullptr);
    window = doc->firstWindow->window;
    view = GetDrawingView(window);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ShapesOfKind(5).size(), before.size() + 2);
    EXPECT_EQ(started_drawing::MasterCount(doc), masters + 1);
}

// A master dropped where its box meets a guide glues to the guide (the drop
// once wrote a reference to a cell the guide lacks and failed): the instance
// sits on the guide, and dragging the guide carries it along.
TEST_F(Drops, AMasterDroppedOnAGuideGluesToIt) {
    view->guideDisplay = 1;
    view->snapFlags = kSnapGuides;
    view->glueFlags = kGlueGuides;
    const PagePoint middle = PageOf(InDrawing(0.5, 0.5));
    WORD guide = 0;
    {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        ASSERT_EQ(CreateGuide(&c, view->shownSheetId, kGuideHorizontal, 0, middle.y, nullptr, &guide), 0);
        ReleaseSheetCursor(&c);
    }
    InvalidateRect(window, nullptr, TRUE);
    Pump();
    const std::vector<WORD> was = ShapesOfKind(5);
    // The box's middle a few pixels off the guide, within its pull.
    POINT to = InDrawing(0.5, 0.5);
    to.y += 2;
    ::testing::internal::CaptureStderr();
    QueuedDrag(IconOnScreen(box), to);
    const std::string shown = ::testing::internal::GetCapturedStderr();
    const std::vector<WORD> made = NewOf(was, ShapesOfKind(5));
    ASSERT_EQ(made.size(), 1u) << "one instance for the drop: " << shown;
    EXPECT_EQ(shown.find("error"), std::string::npos) << shown;
    EXPECT_NEAR(Cells(made[0])[1], middle.y, 1e-6) << "the instance's middle on the guide";

    // The guide dragged 0.5 in down by the pointer, away from the box.
    const PagePoint on{PageOf(InDrawing(0.1, 0.5)).x, middle.y};
    QueuedDragInDrawing(on, PagePoint{on.x, on.y - 0.5});
    BYTE row[24] = {};
    {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        ASSERT_EQ(SeekSheet(&c, guide), 0);
        ASSERT_EQ(GetRowWithInheritance(&c, kSectionSingleRows, 7, row, sizeof row, nullptr, nullptr), 0);
        ReleaseSheetCursor(&c);
    }
    double guideY = 0;
    std::memcpy(&guideY, row + 10, 8);
    ASSERT_NEAR(guideY, middle.y - 0.5, 0.05) << "the guide moved";
    EXPECT_NEAR(Cells(made[0])[1], guideY, 1e-6) << "the instance follows its guide";
}

// With the connector tool chosen and a box then selected with it (choosing
// a tool empties the selection), a master of several shapes dropped on the
// page comes with the built-in connector from the box, glued: moving the box
// moves the connector's end.
TEST_F(Drops, AMasterDroppedWithTheConnectorToolIsJoinedToTheSelectedBox) {
    const std::vector<WORD> boxes = ShapesOfKind(5);
    ASSERT_FALSE(boxes.empty());
    const WORD from = boxes[0];
    const std::vector<double> b = Cells(from);
    ChooseTool(kCmdConnectorTool);
    ClickAt(Screen(PagePoint{b[0], b[1]}));
    const std::vector<WORD> lines = ShapesOfKind(4), tops = TopShapes();
    QueuedDrag(IconOnScreen(pair), InDrawing(0.8, 0.8));
    const std::vector<WORD> connectors = NewOf(lines, ShapesOfKind(4));
    ASSERT_EQ(connectors.size(), 1u) << "one connector from the box to the new shape";
    EXPECT_EQ(NewOf(tops, TopShapes()).size(), 3u) << "the instance's two boxes and its connector";
    const std::vector<double> end = Cells(connectors[0], 4);
    ChooseTool(kCmdPointerTool);
    QueuedDragInDrawing(PagePoint{b[0], b[1]}, PagePoint{b[0] - 1, b[1]});
    const std::vector<double> moved = Cells(connectors[0], 4);
    EXPECT_NEAR(moved[0], end[0] - 1, 0.3) << "the begin follows the box";
    // On paper: the box where it was moved, the connector's begin on it (the
    // instance lies past the paper's edge).
    const printed_drawing::PrintedPage printed = SavedAndPrinted();
    ExpectBoxPrinted(printed, from);
    EXPECT_LE(printed.DarkestNear(moved[0], moved[1]), kInk) << "the connector's begin printed";
}

// The connector tool dragged from one box's connection point to another's,
// with a one-shape master chosen in the stencil as the connector: a
// connector glued at both ends, whose begin follows the first box.
TEST_F(Drops, TheConnectorToolGluesAConnectorThatFollowsTheBoxes) {
    const std::vector<WORD> boxes = ShapesOfKind(5);
    ASSERT_GE(boxes.size(), 2u);
    const std::vector<double> a = Cells(boxes[0]), c = Cells(boxes[1]);
    // A connection point at the middle of each box, where the tool's ends
    // glue: with the connection point tool, the box selected, Ctrl+click.
    ChooseTool(kCmdConnectionPointTool);
    view->connectDisplay = 1;
    for (const std::vector<double>* b : {&a, &c}) {
        const PagePoint corner{(*b)[0] - (*b)[4], (*b)[1] - (*b)[5]};
        ClickAt(Screen(PagePoint{corner.x + (*b)[2] / 4, corner.y + (*b)[3] / 4}));  // selects it
        InjectKey(VK_CONTROL, 0x1D, true, false, 0);
        ClickAt(Screen(PagePoint{corner.x + (*b)[2] / 2, corner.y + (*b)[3] / 2}));
        InjectKey(VK_CONTROL, 0x1D, false, false, 0);
        Pump();
    }
    for (WORD shape : {boxes[0], boxes[1]}) {
        SheetCursor cursor{};
        InitSheetCursor(&cursor, view->shownSheetRef, 0);
        EXPECT_EQ(SeekSheetCell(&cursor, shape, kSectionConnections, 0, kNoCell), 0) << "a point on box " << shape;
        ReleaseSheetCursor(&cursor);
        ClearErrorTrace();
    }
    ChooseTool(kCmdPointerTool);
    ClickAt(IconOnScreen(line));
    ClickAt(Screen(PagePoint{4, 10.5}));  // the drawing active again, nothing selected
    ChooseTool(kCmdConnectorTool);
    std::vector<WORD> lines = ShapesOfKind(4);
    QueuedDragInDrawing(PagePoint{a[0] - a[4] + a[2] / 2, a[1] - a[5] + a[3] / 2},
                        PagePoint{c[0] - c[4] + c[2] / 2, c[1] - c[5] + c[3] / 2});
    std::vector<WORD> made = NewOf(lines, ShapesOfKind(4));
    ASSERT_EQ(made.size(), 1u) << "the connector tool's connector";
    const WORD tool = made[0];

    const std::vector<double> ends = Cells(tool, 4);
    ChooseTool(kCmdPointerTool);
    ClickAt(Screen(PagePoint{4, 10.5}));  // nothing selected
    QueuedDragInDrawing(PagePoint{a[0], a[1]}, PagePoint{a[0], a[1] - 1});
    EXPECT_NEAR(Cells(tool, 4)[1], ends[1] - 1, 0.3) << "the connector's begin follows the box";
    const printed_drawing::PrintedPage printed = SavedAndPrinted();
    ExpectLinePrinted(printed, tool);
    ExpectBoxPrinted(printed, boxes[0]);
}

// Connect Shapes on two selected boxes with a connector chosen in the
// stencil whose ends do not walk: each end glued to the side of its box that
// faces the other box, so the begin follows the first box.
TEST_F(Drops, ConnectShapesGluesAConnectorBetweenTheSelectedBoxes) {
    const std::vector<WORD> boxes = ShapesOfKind(5);
    ASSERT_GE(boxes.size(), 2u);
    const std::vector<double> a = Cells(boxes[0]), c = Cells(boxes[1]);
    ClickAt(IconOnScreen(line));  // the connector Connect Shapes takes
    ClickAt(Screen(PagePoint{a[0], a[1]}));
    ClickAt(Screen(PagePoint{c[0], c[1]}), true);
    const std::vector<WORD> lines = ShapesOfKind(4);
    user_input::Menu('S', 'N');  // Shape > Connect Shapes
    user_input::Idle();  // through the accelerators
    const std::vector<WORD> made = NewOf(lines, ShapesOfKind(4));
    ASSERT_EQ(made.size(), 1u) << "Connect Shapes' connector";
    const std::vector<double> ends = Cells(made[0], 4);
    ClickAt(Screen(PagePoint{4, 10.5}));
    QueuedDragInDrawing(PagePoint{a[0], a[1]}, PagePoint{a[0], a[1] - 1});
    EXPECT_NEAR(Cells(made[0], 4)[1], ends[1] - 1, 0.3) << "its begin follows the box";
    const printed_drawing::PrintedPage printed = SavedAndPrinted();
    ExpectLinePrinted(printed, made[0]);
    ExpectBoxPrinted(printed, boxes[0]);
}

// Ungroup of an instance of the two-box master, from the Shape menu, asks
// whether to sever the instance's link to its master: Cancel leaves the
// instance as it was; OK makes it the drawing's own and dissolves it, each
// box on the page where it stood; Undo brings the instance back.
TEST_F(Drops, UngroupOfAMasterInstanceAsksBeforeSeveringItsLink) {
    const std::vector<WORD> was = sheet_places::MembersOf(view, 0);
    QueuedDrag(IconOnScreen(pair), InDrawing(0.5, 0.5));
    const std::vector<WORD> fresh = NewOf(was, sheet_places::MembersOf(view, 0));
    ASSERT_EQ(fresh.size(), 1u) << "one group for the two boxes";
    const WORD group = fresh[0];
    ASSERT_EQ(sheet_places::TypeOf(view, group), kSheetGroup);
    const SheetRecord instance = sheet_places::RecordOf(view, group);
    ASSERT_EQ(instance.refHolder, group) << "the group is the instance's root";
    ASSERT_NE(instance.masterId, 0xFFFF);
    const std::vector<WORD> boxes = sheet_places::MembersOf(view, group);
    ASSERT_EQ(boxes.size(), 2u);
    const sheet_places::PagePlace first = sheet_places::OnPage(view, boxes[0]);

    SetTickCountSource(&later_clock::Now);
    // Shape > Grouping > Ungroup on the clicked instance, the question's
    // box answered with the button given (headless boxes ask the hook).
    auto ungroup = [&](int answer) {
        later_clock::later += 1000;  // a click of its own, not the second of a double-click
        ClickAt(Screen(PagePoint{first.x, first.y}));
        EXPECT_EQ(SelectionHeaderOf(view->selectionRef)->primary, group);
        g_asked.clear();
        g_answer = answer;
        SetHeadlessMessageBoxAnswerForTest([](const char* text, UINT) {
            g_asked += text;
            return g_answer;
        });
        user_input::Menu('S', 'U');
        user_input::Press('U');
        user_input::Idle();
        SetHeadlessMessageBoxAnswerForTest(nullptr);
        EXPECT_WHOLE_REPAINT("Shape > Grouping > Ungroup");
        return g_asked;
    };
    const std::string sever = "This action will sever the object's link to its master.";
    ClickAt(InDrawing(0.1, 0.9));  // the drawing active again after the drag
    EXPECT_EQ(ungroup(IDCANCEL), sever);
    EXPECT_EQ(sheet_places::RecordOf(view, group).refHolder, group) << "Cancel: still the instance";
    EXPECT_EQ(sheet_places::MembersOf(view, group), boxes);

    EXPECT_EQ(ungroup(IDOK), sever);
    EXPECT_EQ(sheet_places::TypeOf(view, group), 0) << "OK: the group dissolved";
    for (WORD box : boxes) {
        const SheetRecord r = sheet_places::RecordOf(view, box);
        EXPECT_EQ(r.parent, 0);
        EXPECT_EQ(r.masterId, 0xFFFF) << "box " << box << " is the drawing's own";
    }
    const sheet_places::PagePlace now = sheet_places::OnPage(view, boxes[0]);
    EXPECT_NEAR(now.x, first.x, 1e-6);
    EXPECT_NEAR(now.y, first.y, 1e-6);
    user_input::Ctrl('Z');
    user_input::Idle();
    EXPECT_EQ(sheet_places::RecordOf(view, group).refHolder, group) << "Undo: the instance again";
    SetTickCountSource(nullptr);
}

// The stamp with a master chosen in the stencil: a click drops an instance
// there.
TEST_F(Drops, TheStampDropsTheChosenMasterAtTheClick) {
    // The stamp chosen with its button of the drawing's tool bar, then the
    // master in the stencil.
    ChooseTool(kCmdStampTool);
    ASSERT_EQ(view->toolMode, kToolBitStamp);
    ClickAt(IconOnScreen(box));
    const std::vector<WORD> was = ShapesOfKind(5);
    const POINT to = InDrawing(0.4, 0.6);
    ClickAt(to);
    const std::vector<WORD> made = NewOf(was, ShapesOfKind(5));
    ASSERT_EQ(made.size(), 1u);
    const std::vector<double> c = Cells(made[0]);
    EXPECT_NEAR(c[0], PageOf(to).x, 0.05);
    EXPECT_NEAR(c[1], PageOf(to).y, 0.05);
    ExpectBoxPrinted(SavedAndPrinted(), made[0]);
}

// A box dragged onto the stencil becomes a new master whose page is the
// box's size with the box at its centre; a read-only stencil refuses with
// 932 and keeps its masters.
TEST_F(Drops, ShapesDroppedOnAStencilMakeAFittedMasterUnlessItIsReadOnly) {
    const std::vector<WORD> boxes = ShapesOfKind(5);
    ASSERT_FALSE(boxes.empty());
    const std::vector<double> b = Cells(boxes[0]);
    RECT client{};
    GetClientRect(stencil, &client);
    POINT to{client.right / 2, client.bottom - 20};
    ClientToScreen(stencil, &to);
    ASSERT_EQ(WindowFromPoint(to), stencil);
    const int masters = started_drawing::MasterCount(stencilDoc);

    SetStoreReadOnly(stencilDoc->root, true);
    ::testing::internal::CaptureStderr();
    QueuedDrag(Screen(PagePoint{b[0], b[1]}), to);
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(started_drawing::MasterCount(stencilDoc), masters) << "a read-only stencil takes no master";
    EXPECT_NE(shown.find("(932)"), std::string::npos) << "the action's error: " << shown;

    ASSERT_EQ(ShapesOfKind(5).size(), boxes.size()) << "the refused drop moved nothing away";
    SetStoreReadOnly(stencilDoc->root, false);
    ClickAt(Screen(PagePoint{b[0], b[1]}));  // back in the drawing
    ::testing::internal::CaptureStderr();
    QueuedDrag(Screen(PagePoint{b[0], b[1]}), to);
    const std::string second = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(started_drawing::MasterCount(stencilDoc), masters + 1) << "a new master " << second;
    BlockRef* m = nullptr;
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(stencilDoc->masterList, &child, 0, kStepFirst); e == 0;
         e = StepBlockRef(child, kStepNext))
        if (child->type == kMasterType && child->id != box && child->id != pair) DuplicateBlockRef(child, &m);
    if (child) ReleaseBlock(&child, nullptr, 0);
    ASSERT_NE(m, nullptr);
    BYTE row[512] = {};
    ASSERT_EQ(ReadPageSheetRow(m, 10, row, sizeof row), 0);
    // The box as it is drawn, its line included.
    const double pageWidth = StoredCellValue(row, 0), pageHeight = StoredCellValue(row, 1);
    EXPECT_NEAR(pageWidth, b[2], 0.1) << "the page as wide as the box";
    EXPECT_NEAR(pageHeight, b[3], 0.1) << "and as tall";
    EXPECT_GE(pageWidth, b[2]);
    SheetCursor c;
    InitSheetCursor(&c, m, 0);
    WORD shape = 0;
    for (WORD id = 1; id < 20 && !shape; ++id)
        if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape) shape = id;
    ASSERT_NE(shape, 0);
    BYTE cells[96] = {};
    ASSERT_EQ(GetRowWithInheritance(&c, kSectionSingleRows, 1, cells, sizeof cells, nullptr, nullptr), 0);
    ReleaseSheetCursor(&c);
    double pin[2];
    std::memcpy(&pin[0], cells + 1, 8);
    std::memcpy(&pin[1], cells + 10, 8);
    EXPECT_NEAR(pin[0], pageWidth / 2, 1e-6) << "the box at the page's centre";
    EXPECT_NEAR(pin[1], pageHeight / 2, 1e-6);
    ReleaseBlock(&m, nullptr, 0);
    ClearErrorTrace();
}

}  // namespace
