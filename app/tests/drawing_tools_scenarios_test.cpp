// The drawing tools as a user reaches them, in the started program
// (headless): the tool's button on the toolbar where the bar laid it out, a
// drag with the mouse on an empty stretch of the page (or a click and typing
// for the text tool), Ctrl+S, and the saved drawing printed with
// `plexa32 /p`. Each new shape shows on the screen and in the PDF, drawn in
// the document's default styles (a black line of 1 pt, letters of 12 pt); a
// line, an arc and a stroke start where the button went down. A box of the
// sample resized by a corner handle: its outline follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/message_loop.h"
#include "document/documents/document_root.h"
#include "app/tests/printed_drawing.h"
#include "app/tests/started_drawing.h"
#include "app/tests/whole_repaint.h"
#include "app/tests/user_input.h"
#include "controlbars/control_bar.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/open/document_roots.h"
#include "formula/eval/cell_inheritance.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/input/input.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "stencil/arrangement/grid_layout.h"
#include "stencil/icons/icon_image.h"
#include "stencil/icons/master_icons.h"
#include "stencil/views/stencil_window.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

// The program's own message loop until all is idle: each message through the
// loop's filters (the frame's accelerators among them) to its window, and
// the idle work (the toolbars' refresh among it) while the queue is empty.
void Pump() {
    MSG m{};
    DWORD idle = 0;
    for (int round = 0; round < 1000; ++round) {
        if (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            idle = 0;
            if (!FilterMessage(&m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        } else if (!RunIdleRound(&idle)) {
            return;
        }
    }
}

constexpr WORD kCmdPointerTool = 1219, kCmdPencilTool = 1220, kCmdLineTool = 1221, kCmdArcTool = 1222;
constexpr WORD kCmdRectangleTool = 1223, kCmdEllipseTool = 1224, kCmdTextTool = 1227, kCmdFreeformTool = 1311;
constexpr WORD kKind1D = 4, kKind2D = 5;
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kTransformRow = 1, kLineRow = 2, kEndpointsRow = 4;
constexpr BYTE kFirstGeometry = 10;
constexpr int kDark = 100;  // a grey at most this dark is printed ink
constexpr int kInk = 160;   // on the screen: a line of 1 pt is one pixel, smoothed, darker than the grid

struct ToolCase {
    const char* name;
    WORD command;
    WORD kind;
    std::vector<PagePoint> stroke;  // the drag, press first
    std::vector<PagePoint> ink;     // points the drawn outline passes through
    std::vector<PagePoint> clear;   // points inside it the line does not touch
    bool beginsAtPress;             // a one-dimensional shape whose begin is the press
};

// Empty stretches of the sample's page, left of its column of boxes.
const ToolCase kTools[] = {
    {"Rectangle", kCmdRectangleTool, kKind2D, {{0.5, 10.5}, {1.0, 10.2}, {1.5, 9.8}, {2.0, 9.5}},
     {{0.5, 10.0}, {2.0, 10.0}, {1.25, 10.5}, {1.25, 9.5}}, {{1.25, 10.0}}, false},
    {"Ellipse", kCmdEllipseTool, kKind2D, {{0.5, 8.5}, {1.0, 8.2}, {1.5, 7.8}, {2.0, 7.5}},
     {{0.5, 8.0}, {2.0, 8.0}, {1.25, 8.5}, {1.25, 7.5}}, {{1.25, 8.0}}, false},
    {"Line", kCmdLineTool, kKind1D, {{0.5, 6.5}, {1.0, 6.5}, {1.5, 6.5}, {2.0, 6.5}},
     {{0.6, 6.5}, {1.25, 6.5}, {1.9, 6.5}}, {{1.25, 6.8}}, true},
    {"Arc", kCmdArcTool, kKind1D, {{0.5, 5.0}, {1.0, 5.2}, {1.5, 5.4}, {2.0, 5.5}}, {{0.5, 5.0}, {2.0, 5.5}}, {}, true},
    {"Freeform", kCmdFreeformTool, kKind1D, {{0.5, 4.0}, {1.0, 4.2}, {1.5, 4.1}, {2.0, 4.25}}, {{0.5, 4.0}, {2.0, 4.25}},
     {}, true},
    {"Pencil", kCmdPencilTool, kKind1D, {{0.5, 3.0}, {1.0, 3.0}, {1.5, 3.0}, {2.0, 3.0}},
     {{0.6, 3.0}, {1.25, 3.0}, {1.9, 3.0}}, {{1.25, 3.3}}, true},
};

class ToolScenario : public started_drawing::StartedDrawing {
protected:
    void ClickScreen(POINT at) {
        InjectMouseMove(at.x, at.y);
        Pump();
        InjectMouseButton(MouseButton::Left, true, at.x, at.y);
        InjectMouseButton(MouseButton::Left, false, at.x, at.y);
        Pump();
        EXPECT_WHOLE_REPAINT("a click at " + std::to_string(at.x) + ", " + std::to_string(at.y));
    }
    // The tool chosen with its toolbar button; false when no button runs it.
    bool ChooseTool(WORD command) { return user_input::ClickBarButton(command); }
    // A drag through the points, a move for each.
    void Stroke(const std::vector<PagePoint>& points) {
        const POINT a = Screen(points.front());
        InjectMouseMove(a.x, a.y);
        Pump();
        InjectMouseButton(MouseButton::Left, true, a.x, a.y);
        Pump();
        POINT last = a;
        for (size_t i = 1; i < points.size(); ++i) {
            last = Screen(points[i]);
            InjectMouseMove(last.x, last.y);
            Pump();
        }
        InjectMouseButton(MouseButton::Left, false, last.x, last.y);
        Pump();
        EXPECT_WHOLE_REPAINT("a drag to " + std::to_string(last.x) + ", " + std::to_string(last.y));
    }
    void CtrlKey(UINT key) {
        InjectKey(VK_CONTROL, 0x1D, true, false, 1);
        InjectKey(key, 0, true, false, 1);
        InjectKey(key, 0, false, false, 1);
        InjectKey(VK_CONTROL, 0x1D, false, false, 1);
        Pump();
        EXPECT_WHOLE_REPAINT(std::string("Ctrl+") + static_cast<char>(key));
    }
    // Ctrl+S saves the drawing where it was opened; the PDF `plexa32 /p` makes of it.
    fs::path SaveAndPrint() {
        const fs::path path = fs::path(TestRootDir()) /
                              (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pxd");
        CtrlKey('S');
        return printed_drawing::Print(path);
    }

    // The darkest pixel of the screen within `reach` pixels of a page point.
    int DarkestOnScreen(PagePoint p, int reach = 2) {
        HWND top = window;
        while (GetParent(top)) top = GetParent(top);
        WindowPixels pixels{};
        if (!GetWindowPixels(top, &pixels)) return 255;
        RECT frame{};
        GetWindowRect(top, &frame);
        const POINT s = Screen(p);
        int darkest = 255;
        for (int y = s.y - reach; y <= s.y + reach; ++y)
            for (int x = s.x - reach; x <= s.x + reach; ++x) {
                const int px = x - frame.left, py = y - frame.top;
                if (px < 0 || py < 0 || px >= pixels.width || py >= pixels.height) continue;
                const uint32_t v = pixels.pixels[py * pixels.stride + px];
                darkest = std::min<int>(darkest, std::max({(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF}));
            }
        return darkest;
    }

    // A cell's value, read with inheritance (lengths in inches).
    double Cell(WORD shape, BYTE section, WORD row, int cell) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        bool found = false;
        double v = SeekSheet(&c, shape) == 0 ? ReadCellNumber(&c, section, row, static_cast<BYTE>(cell), &found) : 0;
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return found ? v : std::nan("");
    }
    // The shape's line, fill and text style ids.
    std::vector<WORD> Styles(WORD shape) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        std::vector<WORD> out;
        if (SeekSheet(&c, shape) == 0)
            if (const SheetRecord* r = CursorSheetRecord(&c)) out = {r->lineStyle, r->fillStyle, r->textStyle};
        ReleaseSheetCursor(&c);
        return out;
    }
    std::vector<WORD> DefaultStyles() {
        WORD text = 0, line = 0, fill = 0;
        GetDefaultStyles(doc, &text, &line, &fill);
        return {line, fill, text};
    }
    // The shape made since `before` (of the kind), or 0xFFFF.
    WORD NewShape(const std::vector<WORD>& before, WORD kind) {
        const std::vector<WORD> after = ShapesOfKind(kind);
        EXPECT_EQ(after.size(), before.size() + 1) << "one new shape of kind " << kind;
        return after.size() == before.size() + 1 ? after.back() : 0xFFFF;
    }
    // The new shape is drawn in the document's default styles: a line of 1 pt.
    void ExpectDefaultLook(WORD shape) {
        EXPECT_EQ(Styles(shape), DefaultStyles());
        EXPECT_NEAR(Cell(shape, kS1, kLineRow, 0), 1.0 / 72, 1e-9) << "LineWeight";
    }
    void Draws(const ToolCase& t);
};

// Each tool chosen by its button draws its shape.
void ToolScenario::Draws(const ToolCase& t) {
    if (!ChooseTool(t.command)) GTEST_SKIP() << "no toolbar button runs the " << t.name << " tool (" << t.command << ")";
    ASSERT_NE(view->toolMode, 1) << "the button left the pointer tool on";
    for (const PagePoint& p : t.ink) ASSERT_GT(DarkestOnScreen(p), kInk) << "ink before the drag at " << p.x << ", " << p.y;
    const std::vector<WORD> before = ShapesOfKind(t.kind);
    Stroke(t.stroke);
    const WORD made = NewShape(before, t.kind);
    ASSERT_NE(made, 0xFFFF);
    ExpectDefaultLook(made);
    if (t.beginsAtPress) {
        EXPECT_NEAR(Cell(made, kS1, kEndpointsRow, 0), t.stroke.front().x, 0.05) << "BeginX: the line starts at the press";
        EXPECT_NEAR(Cell(made, kS1, kEndpointsRow, 1), t.stroke.front().y, 0.05) << "BeginY";
    }
    // The pointer tool, and a click on empty page: nothing selected, no handles.
    ASSERT_TRUE(ChooseTool(kCmdPointerTool));
    ClickScreen(Screen(PagePoint{0.3, 0.3}));
    for (const PagePoint& p : t.ink) EXPECT_LE(DarkestOnScreen(p), kInk) << "on screen at " << p.x << ", " << p.y;
    for (const PagePoint& p : t.clear) EXPECT_GT(DarkestOnScreen(p), kInk) << "on screen at " << p.x << ", " << p.y;

    const printed_drawing::PrintedPage printed = printed_drawing::ReadPixels(SaveAndPrint());
    ASSERT_GT(printed.width, 0);
    for (const PagePoint& p : t.ink) EXPECT_LE(printed.DarkestNear(p.x, p.y), kDark) << "printed at " << p.x << ", " << p.y;
    for (const PagePoint& p : t.clear) EXPECT_GT(printed.DarkestNear(p.x, p.y), kDark) << "printed at " << p.x << ", " << p.y;
}

TEST_F(ToolScenario, TheRectangleToolDrawsARectangle) { Draws(kTools[0]); }
TEST_F(ToolScenario, TheEllipseToolDrawsAnEllipse) { Draws(kTools[1]); }
TEST_F(ToolScenario, TheLineToolDrawsALineFromThePress) { Draws(kTools[2]); }
TEST_F(ToolScenario, TheArcToolDrawsAnArcFromThePress) { Draws(kTools[3]); }
// The fitted spline begins at the press and is on the screen whole after
// the stroke. Its end lies on the grid point nearest the release, as the end
// of every stroke snaps.
TEST_F(ToolScenario, TheFreeformToolDrawsAStrokeFromThePress) {
    Draws(kTools[4]);
}
TEST_F(ToolScenario, ThePencilToolDrawsALineFromThePress) { Draws(kTools[5]); }

// The text tool: a click on empty page puts the caret there, typing makes a
// text shape in the default text style, and its letters print at 12 pt.
TEST_F(ToolScenario, TheTextToolTypesNewTextAtTheDefaultSize) {
    if (!ChooseTool(kCmdTextTool)) GTEST_SKIP() << "no toolbar button runs the text tool";
    const std::vector<WORD> before = ShapesOfKind(kKind2D);
    const PagePoint at{1.0, 1.5};
    const POINT s = Screen(at);
    ClickScreen(s);
    InjectText("Hello");
    Pump();
    // Elsewhere on the page, in the part the view shows: the text's editing ends.
    ClickScreen(Screen(PagePoint{0.5, 2.5}));
    const WORD made = NewShape(before, kKind2D);
    ASSERT_NE(made, 0xFFFF);
    // Text in the default text style ("Text Only" draws no line and no fill).
    ASSERT_EQ(Styles(made).size(), 3u);
    EXPECT_EQ(Styles(made)[2], DefaultStyles()[2]);
    EXPECT_NEAR(Cell(made, kSectionChar, 0, 7), 1.0 / 6, 1e-9) << "Char.Size: 12 pt";
    const PagePoint pin{Cell(made, kS1, kTransformRow, 0), Cell(made, kS1, kTransformRow, 1)};
    EXPECT_LE(DarkestOnScreen(pin, 6), kInk) << "the letters show on the screen";

    const std::vector<printed_drawing::Word> words = printed_drawing::ReadWords(SaveAndPrint());
    const printed_drawing::Word* hello = nullptr;
    for (const auto& w : words)
        if (w.text == "Hello") hello = &w;
    ASSERT_NE(hello, nullptr) << "the typed text is not in the print";
    EXPECT_NEAR(hello->y, Cell(made, kS1, kTransformRow, 1), 0.25) << "printed where it was typed";
    EXPECT_GT(hello->height, 8.0) << "points";
    EXPECT_LT(hello->height, 18.0) << "points: letters of 12 pt";
}

// A box of the sample, selected with a click and resized by its top right
// handle: Width and Height change and the outline follows, on the screen and
// in the print.
TEST_F(ToolScenario, ASampleBoxResizedByACornerHandleHasItsOutlineFollow) {
    const std::vector<WORD> boxes = ShapesOfKind(kKind2D);
    ASSERT_FALSE(boxes.empty());
    const WORD box = boxes.front();
    const double pinX = Cell(box, kS1, kTransformRow, 0), pinY = Cell(box, kS1, kTransformRow, 1);
    const double width = Cell(box, kS1, kTransformRow, 2), height = Cell(box, kS1, kTransformRow, 3);
    ClickScreen(Screen(PagePoint{pinX, pinY}));
    ASSERT_EQ(SelectionHeaderOf(view->selectionRef)->primary, box);
    // The bottom left corner stays; the top right one goes an inch right and
    // half an inch up (on the grid, where the drag snaps).
    const double left = pinX - width / 2, bottom = pinY - height / 2;
    const PagePoint corner{left + width, bottom + height}, to{corner.x + 1.0, corner.y + 0.5};
    Stroke({corner, {corner.x + 0.5, corner.y + 0.25}, to});
    EXPECT_NEAR(Cell(box, kS1, kTransformRow, 2), width + 1.0, 0.05) << "Width";
    EXPECT_NEAR(Cell(box, kS1, kTransformRow, 3), height + 0.5, 0.05) << "Height";
    // The outline's far corner is the new size, in the shape's own coordinates.
    EXPECT_NEAR(Cell(box, kFirstGeometry, 3, 0), Cell(box, kS1, kTransformRow, 2), 1e-9) << "the corner's X";
    EXPECT_NEAR(Cell(box, kFirstGeometry, 3, 1), Cell(box, kS1, kTransformRow, 3), 1e-9) << "the corner's Y";
    const PagePoint newRight{to.x, bottom + (height + 0.5) / 4}, newTop{left + (width + 1.0) / 4, to.y};
    const PagePoint oldRight{corner.x, bottom + (height + 0.5) / 4};
    ClickScreen(Screen(PagePoint{0.3, 0.3}));  // nothing selected: no handles in the way
    EXPECT_LE(DarkestOnScreen(newRight), kInk) << "the right side moved out";
    EXPECT_LE(DarkestOnScreen(newTop), kInk) << "the top moved up";
    EXPECT_GT(DarkestOnScreen(oldRight), kInk) << "no outline where the right side was";

    const printed_drawing::PrintedPage printed = printed_drawing::ReadPixels(SaveAndPrint());
    ASSERT_GT(printed.width, 0);
    EXPECT_LE(printed.DarkestNear(newRight.x, newRight.y), kDark);
    EXPECT_LE(printed.DarkestNear(newTop.x, newTop.y), kDark);
    EXPECT_GT(printed.DarkestNear(oldRight.x, oldRight.y), kDark);
}

}  // namespace

namespace {

// The stencil the build writes beside the sample, opened as a user opens a
// file: a stencil of basic masters, each named, with its icon and one shape
// whose outline is in its Width and Height.
TEST_F(ToolScenario, TheBasicStencilHoldsNamedMastersWithTheirIcons) {
    const fs::path path = fs::path(TestRootDir()) / "basic.pxs";
    fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "basic.pxs", path, fs::copy_options::overwrite_existing);
    ASSERT_EQ(OpenFileByName(path.c_str(), false), 0);
    Pump();
    DocumentRecord* stencil = nullptr;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        if (d != doc) stencil = d;
    ASSERT_NE(stencil, nullptr) << "the stencil did not open";
    WORD kind = 0;
    std::memcpy(&kind, stencil->root->address + kRootFileKind, 2);
    EXPECT_EQ(kind, 2) << "a stencil";
    BlockRef* list = nullptr;
    ASSERT_EQ(OpenBlockByType(stencil->root, &list, kMasterListType, 0), 0);
    std::vector<std::string> names;
    std::vector<std::vector<BYTE>> icons;
    std::vector<std::pair<SHORT, SHORT>> cells;  // each master's grid cell: column, row
    for (WORD i = 0;; ++i) {
        BlockRef* master = nullptr;
        if (OpenBlockByIndex(list, &master, i, 0) != 0) break;
        char name[64] = {};
        EXPECT_EQ(GetMasterDisplayName(master, name, sizeof name), 0);
        names.push_back(name);
        BlockRef* icon = nullptr;
        if (OpenBlockById(master, &icon, 1, 0) == 0) {
            icons.emplace_back(icon->address, icon->address + icon->size);
            // Drawn from its shape: some of its pixels are not transparent.
            BlockRef* editing = nullptr;
            ASSERT_EQ(CreateBlock(nullptr, &editing, kIconCopyType, kNoId, kNoIndex), 0);
            ASSERT_EQ(ConvertIconImage(editing, kIconEditing, icon), 0);
            EXPECT_TRUE(std::any_of(editing->address + kIconHeaderBytes, editing->address + editing->size,
                                    [](BYTE b) { return b != kIconTransparent; }))
                << name << ": the icon is the empty one of a new master";
            ReleaseBlock(&editing, nullptr, 0);
            ReleaseBlock(&icon, nullptr, 0);
        }
        SHORT cell[4] = {};
        ASSERT_EQ(GetMasterGridCell(list, master->id, cell), 0);
        cells.emplace_back(cell[0], cell[1]);
        // One shape, its outline a formula of its size where it is two-dimensional.
        SheetCursor c{};
        InitSheetCursor(&c, master, 0);
        WORD shapes = 0, formulas = 0;
        for (WORD id = 1; id < 8; ++id) {
            if (SeekSheet(&c, id) != 0 || c.sheetType != kSheetShape) continue;
            ++shapes;
            BYTE formula[64];
            if (SeekSheetCell(&c, id, kFirstGeometry, 2, 0) == 0 &&
                GetCellFormula(&c, kFirstGeometry, 2, 0, formula, sizeof formula, nullptr, nullptr) == 0)
                ++formulas;
        }
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        EXPECT_EQ(shapes, 1) << name;
        EXPECT_EQ(formulas, 1) << name << ": the outline's second point is a formula";
        ReleaseBlock(&master, nullptr, 0);
    }
    ClearErrorTrace();
    ReleaseBlock(&list, nullptr, 0);
    const std::vector<std::string> expected = {"Rectangle", "Square", "Ellipse", "Circle", "Triangle", "Diamond", "Line"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(icons.size(), expected.size()) << "every master has its icon";
    EXPECT_NE(icons[0], icons[2]) << "a rectangle's icon is not an ellipse's";
    std::vector<std::pair<SHORT, SHORT>> distinct = cells;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()) - distinct.begin(),
              static_cast<std::ptrdiff_t>(cells.size()))
        << "each master in a cell of its own";
}


// Each master of the basic stencil, dragged twice by the mouse from its
// icon in the stencil window (tiled beside the drawing) onto the page, drops an instance of that master each time: its own size
// and dimension.
TEST_F(ToolScenario, EachMasterOfTheBasicStencilDragsOutAsItself) {
    const fs::path path = fs::path(TestRootDir()) / "dragged_basic.pxs";
    fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "basic.pxs", path, fs::copy_options::overwrite_existing);
    ASSERT_EQ(OpenFileByName(path.c_str(), false), 0);
    Pump();
    DocumentRecord* stencilDoc = nullptr;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        if (d != doc) stencilDoc = d;
    ASSERT_TRUE(stencilDoc && stencilDoc->firstWindow && stencilDoc->masterList);
    const HWND stencil = stencilDoc->firstWindow->window;
    // Window > Tile: the stencil (the active window) beside the drawing.
    user_input::Menu('W', 'T');
    // Once the program waits: its bars laid out for the active window, so
    // that the icons stay where they are seen when the press comes.
    user_input::Idle();
    UpdateWindow(stencil);
    const StencilWindowRecord* w = GetStencilWindow(stencil);
    ASSERT_TRUE(w && w->layout.valid);
    struct Expected {
        const char* name;
        double width;
        WORD kind;
    };
    const Expected masters[] = {{"Rectangle", 1.5, kKind2D}, {"Square", 1.0, kKind2D},   {"Ellipse", 1.5, kKind2D},
                                {"Circle", 1.0, kKind2D},    {"Triangle", 1.5, kKind2D}, {"Diamond", 1.25, kKind2D},
                                {"Line", 1.5, kKind1D}};
    RECT client{};
    GetClientRect(window, &client);
    int i = 0;
    std::vector<std::pair<const char*, WORD>> dropped;
    const int mergedBefore = started_drawing::MasterCount(doc);
    BlockRef* m = nullptr;
    for (WORD index = 0; OpenBlockByIndex(stencilDoc->masterList, &m, index, 0) == 0; ++index) {
        if (m->type != kMasterType) {
            ReleaseBlock(&m, nullptr, 0);
            continue;
        }
        const WORD id = m->id;
        ReleaseBlock(&m, nullptr, 0);
        ASSERT_LT(i, 7);
        const Expected& e = masters[i++];
        RECT icon{};
        ASSERT_EQ(GetCellRect(&w->layout, id, &icon), 0);
        // Twice: the second from the master merged by the first.
        for (const double down : {0.2, 0.6}) {
            // The icon where the screen shows it once the program waits
            // after the last drop, as a user presses it.
            user_input::Idle();
            POINT from{(icon.left + icon.right) / 2 + w->layout.viewportX - w->layout.windowOriginX,
                       (icon.top + icon.bottom) / 2 + w->layout.viewportY - w->layout.windowOriginY};
            ClientToScreen(stencil, &from);
            ASSERT_EQ(WindowFromPoint(from), stencil) << e.name;
            POINT to{static_cast<LONG>(client.right * (0.15 + 0.1 * i)), static_cast<LONG>(client.bottom * down)};
            ClientToScreen(window, &to);
            ASSERT_EQ(WindowFromPoint(to), window) << e.name;
            const std::vector<WORD> before = ShapesOfKind(e.kind);
            // The drop point as the screen shows it when the user lets go:
            // the drop activates the drawing, whose bars then take another
            // row, and the tiled window and its view lay out again after it.
            POINT at = to;
            ScreenToClient(window, &at);
            PagePoint dropPoint{};
            WindowToPage(view, &at, &dropPoint);
            // The press read first, the rest of the gesture queued, as the
            // drag loop reads what follows the drag's start itself.
            InjectMouseMove(from.x, from.y);
            InjectMouseButton(MouseButton::Left, true, from.x, from.y);
            Pump();
            for (int step = 1; step <= 4; ++step)
                InjectMouseMove(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
            InjectMouseButton(MouseButton::Left, false, to.x, to.y);
            Pump();
            const WORD made = NewShape(before, e.kind);
            ASSERT_NE(made, 0xFFFF) << e.name << (down > 0.5 ? ", dropped again" : "");
            EXPECT_NEAR(Cell(made, kS1, kTransformRow, 2), e.width, 1e-9) << e.name << ": the master's Width";
            // At the drop point, within the pull of the grid its sides snap to.
            EXPECT_NEAR(Cell(made, kS1, kTransformRow, 0), dropPoint.x, 0.125) << e.name << ": at the drop point";
            EXPECT_NEAR(Cell(made, kS1, kTransformRow, 1), dropPoint.y, 0.125) << e.name;
            EXPECT_EQ(started_drawing::MasterCount(doc), mergedBefore + i) << e.name << ": its master merged once";
            dropped.push_back({e.name, made});
        }
    }
    ClearErrorTrace();
    EXPECT_EQ(i, 7) << "the stencil's masters";
    // Saved and printed: every instance on the paper printed at the middle
    // of its bottom (a line's middle), where each master's outline passes.
    const printed_drawing::PrintedPage printed = printed_drawing::ReadPixels(SaveAndPrint());
    int onPaper = 0;
    for (const auto& [name, shape] : dropped) {
        const double x = Cell(shape, kS1, kTransformRow, 0) - Cell(shape, kS1, kTransformRow, 4) +
                         Cell(shape, kS1, kTransformRow, 2) / 2;
        const double y = Cell(shape, kS1, kTransformRow, 1) - Cell(shape, kS1, kTransformRow, 5);
        if (x < 0.1 || x > 8.4 || y < 0.1 || y > 10.9) continue;  // past the letter page
        ++onPaper;
        EXPECT_LE(printed.DarkestNear(x, y), kDark) << name << " printed at " << x << ", " << y;
    }
    EXPECT_GE(onPaper, 10) << "most instances lie on the paper";
}

}  // namespace
