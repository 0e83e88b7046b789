// Shapes dragged with the mouse in the started program (headless, input
// from the desktop's entries): a size handle resizes a box around its
// opposite corner, keeping its proportions, and Shift frees them; a line's
// end follows the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/tests/recorded_commands.h"
#include "app/tests/started_drawing.h"
#include "app/tests/whole_repaint.h"
#include "app/tests/user_input.h"
#include "core/store/object_store.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/select/outline_entry.h"
#include "drawwin/select/selection_list.h"
#include "core/base/app_control_block.h"
#include "drawwin/tools/pointer/drag_picture.h"
#include "drawwin/tools/pointer/move_size_object.h"
#include "drawwin/tools/pointer/shape_drag_tracker.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "shell/commands/edit_commands.h"
#include "drawwin/view/shape_order.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/handles.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom.h"
#include "formula/eval/cell_inheritance.h"
#include "model/glue/glue_records.h"
#include "model/glue/shape_ends.h"
#include "model/masters/master_replay.h"
#include "model/shapes/shape_cell_setters.h"
#include "text/units.h"
#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/capture.h"
#include "platform/user/messages/messages.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"
#include "shell/application_state.h"
#include "shell/windows/program_windows.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "shell/windows/document_windows.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/painting.h"

namespace {

using started_drawing::Pump;

class ShapeDrags : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        view->snapFlags = 0;  // the pointer's own place, unsnapped
        view->glueFlags = 0;
        Pump();
    }
    // The first shape of the page with the kind code (5 a box, 4 a line).
    WORD FindShape(WORD kind) {
        const std::vector<WORD> shapes = ShapesOfKind(kind, 1);
        return shapes.empty() ? 0 : shapes.front();
    }
    // Cells of section 1's row: PinX, PinY, Width, Height ... (or the ends).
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
    POINT Window(double x, double y) {
        PagePoint p{x, y};
        POINT w{};
        PageToWindow(view, &p, &w);
        return w;
    }
    // Input at a client point of the view.
    void Mouse(int kind, POINT at) {
        POINT s = at;
        ClientToScreen(window, &s);
        if (kind == 0) InjectMouseMove(s.x, s.y);
        else InjectMouseButton(MouseButton::Left, kind == 1, s.x, s.y);
        Pump();
    }
    void Key(UINT vk, bool down) {
        InjectKey(vk, vk == VK_SHIFT ? 0x2A : 0x1D, down, false, 0);
        Pump();
    }
    // Press, a few moves and a release; then the screen against a full
    // repaint, unless the drag is known to leave a fault there.
    void Drag(POINT from, POINT to, bool checkScreen = true) {
        Mouse(0, from);
        Mouse(1, from);
        for (int i = 1; i <= 4; ++i)
            Mouse(0, POINT{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
        Mouse(2, to);
        if (checkScreen) EXPECT_WHOLE_REPAINT("a drag");
    }
    // The gesture after the press queued before any of it is read, as the
    // drag loop reads the input that follows the drag's start itself.
    void QueuedDrag(POINT from, POINT to, bool ctrl) {
        auto at = [&](POINT p) {
            ClientToScreen(window, &p);
            return p;
        };
        if (ctrl) InjectKey(VK_CONTROL, 0x1D, true, false, 0);
        const POINT f = at(from), t = at(to);
        InjectMouseMove(f.x, f.y);
        InjectMouseButton(MouseButton::Left, true, f.x, f.y);
        Pump();  // the press takes the mouse, as the window's tracking does
        for (int i = 1; i <= 4; ++i) InjectMouseMove(f.x + (t.x - f.x) * i / 4, f.y + (t.y - f.y) * i / 4);
        InjectMouseButton(MouseButton::Left, false, t.x, t.y);
        if (ctrl) InjectKey(VK_CONTROL, 0x1D, false, false, 0);
        Pump();
        EXPECT_WHOLE_REPAINT(ctrl ? "a drag with Ctrl" : "a drag");
    }
    std::vector<WORD> ShapeIds() {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        std::vector<WORD> ids;
        for (WORD id = 1; id < 400; ++id)
            if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape) ids.push_back(id);
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return ids;
    }
    WORD ShapeCount() { return static_cast<WORD>(ShapeIds().size()); }
    void Click(POINT at, bool checkScreen = true) {
        Mouse(0, at);
        Mouse(1, at);
        Mouse(2, at);
        if (checkScreen) EXPECT_WHOLE_REPAINT("a click");
    }
    // The shape selected by a click unless it is selected already (an undo
    // gives back the selection its action had; a click on the one selected
    // shape under the point would clear it).
    void SelectByClick(WORD shape, POINT at) {
        if (BlockRef* e = FindOutlineEntry(view->outlineCacheRef, shape)) {
            ReleaseBlock(&e, nullptr, 0);
            return;
        }
        Click(at);
    }
    // A handle's window point from the outline cache of the selected shape.
    POINT Handle(WORD shape, int index) {
        BlockRef* e = FindOutlineEntry(view->outlineCacheRef, shape);
        EXPECT_NE(e, nullptr) << "the shape has no outline entry";
        if (!e) return {};
        const POINT device{OutlineEntryOf(e)->handles[index].x, OutlineEntryOf(e)->handles[index].y};
        ReleaseBlock(&e, nullptr, 0);
        POINT w{};
        DeviceToWindow(view, &device, &w);
        return w;
    }
    // A connection point at the fractions of the shape's size.
    void AddPointAt(WORD shape, double fx, double fy) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        WORD row = 0;
        ASSERT_EQ(AddConnectionPointAt(&c, shape, &row, fx, fy, nullptr), 0);
        ReleaseSheetCursor(&c);
    }
    // One pixel in inches.
    double Pixel() { return 1.01 / (Window(1, 0).x - Window(0, 0).x); }
    // The glue record of the line's end point; kind 0 when it is free.
    GlueRecord EndGlue(WORD line) {
        GlueList list{};
        EXPECT_EQ(GetSheetGlueFlags(view->shownSheetRef, line, &list), 0);
        for (WORD i = 0; i < list.count; ++i)
            if (list.records[i].part == kGlueEnd) return list.records[i];
        return GlueRecord{};
    }
};

TEST_F(ShapeDrags, ACornerHandleResizesAroundTheOppositeCorner) {
    const WORD box = FindShape(5);
    ASSERT_NE(box, 0);
    const std::vector<double> before = Cells(box);
    const double left = before[0] - before[4], bottom = before[1] - before[5];
    struct Row {
        const char* what;
        bool shift;
        double dx, dy;  // inches the upper right handle travels
        double width, height;
    };
    const double w = before[2], h = before[3];
    const Row rows[] = {
        {"proportions kept", false, 1, 0.1, w + 1, h * (w + 1) / w},
        {"Shift frees them", true, 1, 0.5, w + 1, h + 0.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<double> start = Cells(box);
        SelectByClick(box, Window(start[0], start[1]));
        const POINT corner = Handle(box, kHandleUpperRight);
        if (r.shift) Key(VK_SHIFT, true);
        const double perInch = Window(1, 0).x - Window(0, 0).x;
        Drag(corner, POINT{corner.x + int(std::lround(r.dx * perInch)), corner.y - int(std::lround(r.dy * perInch))});
        if (r.shift) Key(VK_SHIFT, false);
        const std::vector<double> after = Cells(box);
        EXPECT_NEAR(after[2], r.width, 2 * Pixel());
        EXPECT_NEAR(after[3], r.height, 2 * Pixel());
        // The lower left corner stays.
        EXPECT_NEAR(after[0] - after[4], left, 2 * Pixel());
        EXPECT_NEAR(after[1] - after[5], bottom, 2 * Pixel());
        // One undo takes the whole resize back.
        ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
        Pump();
        const std::vector<double> undone = Cells(box);
        EXPECT_DOUBLE_EQ(undone[2], start[2]);
        EXPECT_DOUBLE_EQ(undone[3], start[3]);
    }
}

// A drag on a box's body moves it by the pointer's distance through the
// drag loop and the view's drop target; with Ctrl the box stays (the drop
// runs the placed duplicate instead).
TEST_F(ShapeDrags, ABoxDraggedInItsWindowMovesOrWithCtrlCopies) {
    const WORD box = FindShape(5);
    ASSERT_NE(box, 0);
    struct Row {
        bool ctrl;
        bool moves;
    };
    for (const Row& r : {Row{false, true}, Row{true, false}}) {
        SCOPED_TRACE(r.ctrl);
        const std::vector<double> start = Cells(box);
        const std::vector<WORD> before = ShapeIds();
        const double perInch = Window(1, 0).x - Window(0, 0).x;
        const POINT from = Window(start[0], start[1]);
        const int dx = int(std::lround(0.5 * perInch)), dy = int(std::lround(0.25 * perInch));
        QueuedDrag(from, POINT{from.x + dx, from.y - dy}, r.ctrl);
        const std::vector<double> after = Cells(box);
        EXPECT_NEAR(after[0], start[0] + (r.moves ? dx / perInch : 0), Pixel());
        EXPECT_NEAR(after[1], start[1] + (r.moves ? dy / perInch : 0), Pixel());
        std::vector<WORD> added;
        for (WORD id : ShapeIds())
            if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
        ASSERT_EQ(added.size(), r.moves ? 0u : 1u) << "a copy adds one shape";
        if (!r.moves) {
            // The copy lands where the pointer took the box, the same size.
            const std::vector<double> copy = Cells(added[0]);
            EXPECT_NEAR(copy[0], start[0] + dx / perInch, Pixel());
            EXPECT_NEAR(copy[1], start[1] + dy / perInch, Pixel());
            EXPECT_NEAR(copy[2], start[2], 1e-9);
            EXPECT_NEAR(copy[3], start[3], 1e-9);
            // and Undo takes it away again.
            ASSERT_EQ(RunCommand(window, kCmdUndo, nullptr), 0);
            Pump();
            EXPECT_EQ(ShapeIds(), before);
        }
        EXPECT_EQ(GetCapture(), HWND{0}) << "the tracking is reset after the drag";
    }
}

// A line's end dragged onto a connection point of the box: the point is
// marked while the end is on it, and off the point nothing is; the mark
// goes with the drag. Dropped on the point the end is glued to it; dropped
// off the point it lands free. Each drop is undone in one step.
TEST_F(ShapeDrags, ALinesEndOverAConnectionPointIsMarkedAndGlued) {
    const WORD box = FindShape(5), line = FindShape(4);
    ASSERT_NE(box, 0);
    ASSERT_NE(line, 0);
    AddPointAt(box, 0.75, 0.75);
    view->glueFlags = kDefaultGlueState;  // guides and connection points
    view->connectDisplay = 1;
    for (bool onPoint : {false, true}) {
        SCOPED_TRACE(onPoint);
        const std::vector<double> pin = Cells(line), ends = Cells(line, 4), b = Cells(box);
        SelectByClick(line, Window(pin[0], pin[1]));
        const POINT from = Window(ends[2], ends[3]);
        const double left = b[0] - b[4], bottom = b[1] - b[5];
        const double fx = onPoint ? 0.75 : 0.4;
        const POINT to = Window(left + fx * b[2], bottom + fx * b[3]);
        Mouse(0, from);
        Mouse(1, from);
        Mouse(0, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        Mouse(0, to);
        EXPECT_EQ(view->trackRectShown != 0, onPoint);
        if (onPoint) {
            POINT device{};
            WindowToDevice(view, &to, &device);
            const RECT mark = view->trackRect;
            EXPECT_EQ(mark.left, device.x - 5);
            EXPECT_EQ(mark.top, device.y - 5);
            EXPECT_EQ(mark.right, device.x + 6);
            EXPECT_EQ(mark.bottom, device.y + 6);
        }
        Mouse(2, to);
        EXPECT_EQ(view->trackRectShown, 0u) << "the mark goes with the drag";
        EXPECT_EQ(EndGlue(line).kind, onPoint ? kGlueToPoint : 0u);
        const std::vector<double> moved = Cells(line, 4);
        const double x = onPoint ? left + 0.75 * b[2] : 0, y = onPoint ? bottom + 0.75 * b[3] : 0;
        PagePoint page{};
        WindowToPage(view, &to, &page);
        EXPECT_NEAR(moved[2], onPoint ? x : page.x, Pixel());
        EXPECT_NEAR(moved[3], onPoint ? y : page.y, Pixel());
        if (onPoint) EXPECT_EQ(EndGlue(line).target.sheet, box);
        ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
        Pump();
        EXPECT_EQ(Cells(line, 4), ends);
    }
}

// Whole-shape glue: with Ctrl held, or with whole shapes the only glue
// kind switched on, the end of a line with walking glue dropped inside the
// box glues to the box itself. A line without walking glue, which cannot
// hold such glue, is offered none: its end lands free where it is dropped.
TEST_F(ShapeDrags, ALinesEndGluesToTheWholeBoxWithWalkingGlue) {
    const WORD box = FindShape(5), line = FindShape(4);
    ASSERT_NE(box, 0);
    ASSERT_NE(line, 0);
    struct Case {
        const char* name;
        WORD glueFlags;
        bool ctrl;
        bool walking;
    };
    const Case cases[] = {{"Ctrl, no walking glue", kDefaultGlueState, true, false},
                          {"whole shapes alone, no walking glue", kGlueWholeShapes, false, false},
                          {"Ctrl", kDefaultGlueState, true, true},
                          {"whole shapes alone", kGlueWholeShapes, false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.walking) {
            SheetCursor c{};
            InitSheetCursor(&c, view->shownSheetRef, 0);
            ASSERT_EQ(SeekSheet(&c, line), 0);
            if (SeekSheetCell(&c, line, kSectionSingleRows, kGlueInfoRow, kNoCell) != 0) {
                ClearErrorTrace();
                ASSERT_EQ(SeekSheet(&c, line), 0);
                ASSERT_EQ(AddDefaultRow(&c, kSectionSingleRows, kGlueInfoRow, nullptr), 0);
            }
            ASSERT_EQ(SetCellNumber(&c, kSectionSingleRows, kGlueInfoRow, kCellGlueType, kGlueTypeWalking, kUnitNone,
                                    nullptr), 0);
            ReleaseSheetCursor(&c);
        }
        view->glueFlags = k.glueFlags;
        const std::vector<double> pin = Cells(line), ends = Cells(line, 4), b = Cells(box);
        // Selected after the previous case's Ctrl+Z gave the selection back.
        SelectByClick(line, Window(pin[0], pin[1]));
        const POINT from = Window(ends[2], ends[3]);
        const POINT to = Window(b[0] - b[4] + 0.3 * b[2], b[1] - b[5] + 0.6 * b[3]);
        Mouse(0, from);
        Mouse(1, from);
        if (k.ctrl) Key(VK_CONTROL, true);
        Mouse(0, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        Mouse(0, to);
        EXPECT_EQ(view->trackRectShown != 0, k.walking) << "the box is marked";
        Mouse(2, to);
        if (k.ctrl) Key(VK_CONTROL, false);
        const GlueRecord g = EndGlue(line);
        EXPECT_EQ(g.kind, k.walking ? kGlueToShape : 0u);
        EXPECT_EQ(g.target.sheet, k.walking ? box : 0);
        if (!k.walking) {
            PagePoint page{};
            WindowToPage(view, &to, &page);
            const std::vector<double> moved = Cells(line, 4);
            EXPECT_NEAR(moved[2], page.x, Pixel());
            EXPECT_NEAR(moved[3], page.y, Pixel());
        }
        user_input::KeyDown(VK_CONTROL);
        user_input::Press('Z');
        user_input::KeyUp(VK_CONTROL);
        user_input::Idle();
        EXPECT_WHOLE_REPAINT("the undo");
        EXPECT_EQ(Cells(line, 4), ends);
        EXPECT_EQ(EndGlue(line).kind, 0u) << "undone";
    }
}

// A whole line moved with whole-shape glue the only glue kind on: a line
// without walking glue cannot hold it, so it lands where it is dropped,
// unglued, and the move is one undoable step.
TEST_F(ShapeDrags, ALineWithoutWalkingGlueMovedOntoABoxLandsUnglued) {
    const WORD box = FindShape(5), line = FindShape(4);
    ASSERT_NE(box, 0);
    ASSERT_NE(line, 0);
    view->glueFlags = kGlueWholeShapes;
    {
        // Its ends free of the boxes' cells, so that the line moves.
        const std::vector<double> at = Cells(line, 4);
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        ASSERT_EQ(SeekSheet(&c, line), 0);
        for (BYTE cell = 0; cell < 4; ++cell)
            ASSERT_EQ(SetCellNumber(&c, kSectionSingleRows, 4, cell, at[cell], kUnitInches, nullptr), 0);
        ReleaseSheetCursor(&c);
        Pump();
    }
    const std::vector<double> pin = Cells(line), ends = Cells(line, 4), b = Cells(box);
    Click(Window(pin[0], pin[1]));
    const POINT from = Window(pin[0], pin[1]);
    const POINT to = Window(b[0] - b[4] + 0.3 * b[2], b[1]);
    QueuedDrag(from, to, false);
    const double perInch = Window(1, 0).x - Window(0, 0).x;
    const std::vector<double> moved = Cells(line, 4);
    for (int i = 0; i < 4; ++i) {
        const double offset = i % 2 ? double(from.y - to.y) / perInch : double(to.x - from.x) / perInch;
        EXPECT_NEAR(moved[i], ends[i] + offset, Pixel()) << "end cell " << i;
    }
    EXPECT_EQ(EndGlue(line).kind, 0u);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    Pump();
    EXPECT_EQ(Cells(line, 4), ends);
}

// The picture a view makes of its selected box for a drag: the page's
// white turns black (the inverting copy leaves the window there as it is),
// the box's stroke does not, and the frame box is dotted in the inverse of
// the primary colour. Without DragBitmap, or past the size limits, none.
TEST_F(ShapeDrags, TheSelectedBoxsPictureIsInvertedWithItsFrameDotted) {
    const WORD box = FindShape(5);
    ASSERT_NE(box, 0);
    const std::vector<double> c = Cells(box);
    POINT at = Window(c[0], c[1]);
    Click(at);
    const WORD savedSetting = rsvd_appcb.DragBitmap;
    rsvd_appcb.DragBitmap = 2;
    ShapeDragTail tail{};
    ASSERT_EQ(BuildSelectionDragInfo(view, &at, &tail.info), 0);
    ReleaseHandle32(tail.info.selection);
    DragPictureRequest r;
    BuildDragPictureRequest(view, tail, &r);
    HBITMAP picture = 0;
    ASSERT_EQ(MakeShapePicture(view, view->selectionRef, r, &picture), 0);
    ASSERT_NE(picture, HBITMAP{0});
    HDC memory = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(memory, picture);
    const int left = r.frameBox[0] - r.pictureBox[0], top = r.frameBox[1] - r.pictureBox[1];
    const int right = r.frameBox[2] - r.pictureBox[0], bottom = r.frameBox[3] - r.pictureBox[1];
    auto inverse = [](COLORREF v) { return RGB(255 - GetRValue(v), 255 - GetGValue(v), 255 - GetBValue(v)); };
    // The box's middle as the window shows it, inverted.
    POINT device{};
    WindowToDevice(view, &at, &device);
    HDC shown = GetDC(window);
    const COLORREF middle = GetPixel(shown, at.x, at.y);
    ReleaseDC(window, shown);
    EXPECT_EQ(GetPixel(memory, device.x - r.pictureBox[0], device.y - r.pictureBox[1]), inverse(middle));
    EXPECT_EQ(GetPixel(memory, (left + right) / 2, top - 2), RGB(0, 0, 0)) << "the page's white above the box";
    int frame = 0, stroke = 0;
    for (int x = left + 2; x < right - 2; ++x) {
        const COLORREF v = GetPixel(memory, x, top);
        frame += v == inverse(rsvd_appcb.ColorPrimary);
        stroke += v == RGB(255, 255, 255);
    }
    EXPECT_GT(frame, 2) << "the frame's dots";
    EXPECT_GT(stroke, 2) << "the box's black stroke between them";
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
    // Past the limits, or with the setting off, no picture.
    DragPictureRequest huge = r;
    huge.width = huge.height = 4000;
    EXPECT_EQ(MakeShapePicture(view, view->selectionRef, huge, &picture), kErrPictureTooLarge);
    EXPECT_EQ(picture, HBITMAP{0});
    rsvd_appcb.DragBitmap = 0;
    EXPECT_EQ(MakeShapePicture(view, view->selectionRef, r, &picture), kErrNoPicture);
    rsvd_appcb.DragBitmap = savedSetting;
    ClearErrorTrace();
}

// Size Object as an add-on or Automation hands it over: a sound record
// sizes the box around its pin's new place; a record for a shape that is
// not there, of the wrong kind, or of a wrong length changes nothing.
TEST_F(ShapeDrags, SizeObjectRecordsFromOutsideAreChecked) {
    const WORD box = FindShape(5), line = FindShape(4);
    ASSERT_NE(box, 0);
    const std::vector<double> start = Cells(box);
    BoxMoveSizeRecord r{};
    r.length = sizeof r;
    r.shape = box;
    r.mask = kBoxWidth | kBoxPin;
    r.width = start[2] + 1;
    r.height = start[3];
    r.pin.part[0].coordinate = start[0] + 0.5;
    r.pin.part[1].coordinate = start[1];
    struct Row {
        const char* what;
        WORD shape;
        WORD length;
        bool changes;
    };
    const Row rows[] = {
        {"no such shape", 399, 78, false},
        {"a line is not a box", line, 78, false},
        {"short", box, 62, false},
        {"sound", box, 78, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.shape) continue;
        BoxMoveSizeRecord q = r;
        q.shape = row.shape;
        q.length = row.length;
        const ErrorCode e = RunCommand(window, kCmdSizeObjectTwoD, &q);
        ClearErrorTrace();
        const std::vector<double> after = Cells(box);
        if (row.changes) {
            EXPECT_EQ(e, 0);
            EXPECT_DOUBLE_EQ(after[2], start[2] + 1);
            EXPECT_DOUBLE_EQ(after[0], start[0] + 0.5);
        } else {
            EXPECT_NE(e, 0);
            EXPECT_EQ(after, start);
        }
    }
}

using started_drawing::g_ran;
using started_drawing::Record;

// A box dragged into a second window of the drawing: that window's drop
// hands Drop On Page the drop, and the source takes the moved shapes out.
TEST_F(ShapeDrags, ABoxDraggedIntoAnotherWindowDropsOnItsPage) {
    const WORD box = FindShape(5);
    ASSERT_NE(box, 0);
    SendMessageA(App().frameWindow, WM_COMMAND, 1085, 0);  // New Window
    Pump();
    HWND second = 0;
    for (DocWindowRecord* w = FirstWindowOfDocument(doc); w; w = NextWindowOfDocument(w))
        if (w->window != window) second = w->window;
    ASSERT_NE(second, HWND{0});
    // The first window is the active one, as a click on it first makes it.
    SendMessageA(App().mdiClientWindow, WM_MDIACTIVATE, static_cast<WPARAM>(GetParent(window)), 0);
    Pump();
    SendMessageA(App().frameWindow, WM_COMMAND, 1087, 0);  // tiled
    Pump();
    g_ran.clear();
    // Drop On Page and Delete Object record what they are given.
    static const CommandProperties kRecorded = {kLevelNone, 0, {0, 0, 0, 0, 0}, kPropNoUndo};
    const CommandHandler dropOnPage = SetCommandHandler(1246, &Record<1246, 158>);
    const CommandHandler deleteObject = SetCommandHandler(1486, &Record<1486, 0>);
    SetCommandPropertyRecord(1246, &kRecorded);
    SetCommandPropertyRecord(1486, &kRecorded);
    const std::vector<double> start = Cells(box);
    const POINT from = Window(start[0], start[1]);
    RECT client{};
    GetClientRect(second, &client);
    POINT to{client.right / 2, client.bottom / 2};
    ClientToScreen(second, &to);
    ScreenToClient(window, &to);
    ASSERT_EQ(WindowFromPoint([&] { POINT p = to; ClientToScreen(window, &p); return p; }()), second)
        << "the second window lies beside the first";
    QueuedDrag(from, to, false);
    SetCommandHandler(1246, dropOnPage);
    SetCommandHandler(1486, deleteObject);
    ASSERT_EQ(g_ran.size(), 2u);
    EXPECT_EQ(g_ran[0].id, 1246);
    EXPECT_EQ(g_ran[0].window, second);
    EXPECT_EQ(g_ran[0].At<WORD>(0), 158);
    EXPECT_EQ(g_ran[0].At<DWORD>(8), 2u);  // the effect: a move
    EXPECT_EQ(g_ran[1].id, 1486);
    EXPECT_EQ(g_ran[1].window, window);
    EXPECT_EQ(Cells(box), start) << "nothing moved in the source";
}

// The same drag as a user makes it, with nothing replaced: Window > New
// Window, Window > Tile, then the box dragged from the first window into
// the second. Both show the one page, so the box is still there, once,
// under the pointer, and both windows show it.
TEST_F(ShapeDrags, ABoxDraggedIntoAnotherWindowOfItsDrawingStaysOnThePage) {
    const WORD box = FindShape(5);
    ASSERT_NE(box, 0);
    const std::vector<WORD> before = ShapeIds();
    user_input::Menu('W', 'N');  // Window > New Window
    user_input::Idle();
    HWND second = 0;
    for (DocWindowRecord* w = FirstWindowOfDocument(doc); w; w = NextWindowOfDocument(w))
        if (w->window != window) second = w->window;
    ASSERT_NE(second, HWND{0}) << "New Window opened one";
    DrawingViewRecord* target = GetDrawingView(second);
    ASSERT_NE(target, nullptr);
    target->snapFlags = 0;
    target->glueFlags = 0;
    user_input::Menu('W', 'T');  // Window > Tile
    user_input::Idle();
    const std::vector<double> start = Cells(box);
    const POINT from = Window(start[0], start[1]);
    RECT client{};
    GetClientRect(window, &client);
    ASSERT_TRUE(PtInRect(&client, from)) << "the first window shows the box";
    GetClientRect(second, &client);
    POINT to{client.right / 2, client.bottom / 2};
    ClientToScreen(second, &to);
    ASSERT_EQ(WindowFromPoint(to), second) << "the second window lies beside the first";
    ScreenToClient(window, &to);
    Click(from, false);  // the first window active, the box selected
    user_input::Idle();
    COLORREF fill = CLR_INVALID;  // the box's fill on the screen
    {
        PagePoint inside{start[0] + 0.125, start[1] + 0.125};
        POINT p{};
        PageToWindow(view, &inside, &p);
        HDC dc = GetDC(window);
        fill = GetPixel(dc, p.x, p.y);
        ReleaseDC(window, dc);
    }
    ASSERT_NE(fill, RGB(255, 255, 255)) << "the box is filled";
    QueuedDrag(from, to, false);
    user_input::Idle();
    EXPECT_WHOLE_REPAINT("the box dragged into the other window");
    const std::vector<WORD> after = ShapeIds();
    EXPECT_EQ(after.size(), before.size()) << "no shape lost or gained";
    const std::vector<WORD> boxes = ShapesOfKind(5);
    ASSERT_FALSE(boxes.empty()) << "the box is still on the page";
    // Under the pointer in the second window, which shows the same page.
    POINT inSecond = to;
    ClientToScreen(window, &inSecond);
    ScreenToClient(second, &inSecond);
    PagePoint landed{};
    WindowToPage(target, &inSecond, &landed);
    bool found = false;
    for (WORD id : boxes) {
        const std::vector<double> c = Cells(id);
        if (std::fabs(c[0] - landed.x) < 0.05 && std::fabs(c[1] - landed.y) < 0.05) found = true;
    }
    EXPECT_TRUE(found) << "a box lies where it was dropped";
    // Both windows show it there in its fill, and no fill where it was
    // (points off the page's grid lines).
    for (HWND shown : {window, second}) {
        SCOPED_TRACE(shown == window ? "the first window" : "the second window");
        DrawingViewRecord* v = GetDrawingView(shown);
        RECT r{};
        GetClientRect(shown, &r);
        auto pixel = [&](double x, double y) {
            PagePoint page{x + 0.125, y + 0.125};
            POINT p{};
            PageToWindow(v, &page, &p);
            if (!PtInRect(&r, p)) return CLR_INVALID;
            HDC dc = GetDC(shown);
            const COLORREF c = GetPixel(dc, p.x, p.y);
            ReleaseDC(shown, dc);
            return c;
        };
        EXPECT_EQ(pixel(landed.x, landed.y), fill) << "the box shown where it was dropped";
        const COLORREF was = pixel(start[0], start[1]);
        if (was != CLR_INVALID) EXPECT_NE(was, fill) << "the box no longer shown where it was";
    }
}

}  // namespace

namespace {

// A box dragged onto a stencil window of the drawing's masters: the stencil
// makes new masters of it (1244) and the drawing gives the moved box up; a
// stencil whose master shapes are protected refuses the drag.
TEST_F(ShapeDrags, ABoxDroppedOnAStencilWindowBecomesNewMastersUnlessProtected) {
    const WORD box = FindShape(5);
    ASSERT_NE(box, 0);
    ASSERT_NE(doc->masterList, nullptr);
    HWND stencil = 0;
    ASSERT_EQ(OpenViewWindow(doc, kViewTypeStencil, false, kMasterListType, 0, 0, nullptr, kShowNormal, &stencil), 0);
    ASSERT_NE(stencil, HWND{0});
    SendMessageA(App().mdiClientWindow, WM_MDIACTIVATE, static_cast<WPARAM>(GetParent(window)), 0);
    SendMessageA(App().frameWindow, WM_COMMAND, 1087, 0);  // tiled
    Pump();
    static const CommandProperties kRecorded = {kLevelNone, 0, {0, 0, 0, 0, 0}, kPropNoUndo};
    const CommandHandler newMasters = SetCommandHandler(1244, &Record<1244, 30>);
    const CommandHandler deleteObject = SetCommandHandler(1486, &Record<1486, 0>);
    SetCommandPropertyRecord(1244, &kRecorded);
    SetCommandPropertyRecord(1486, &kRecorded);
    RECT client{};
    GetClientRect(stencil, &client);
    POINT to{client.right / 2, client.bottom / 2};
    ClientToScreen(stencil, &to);
    ASSERT_EQ(WindowFromPoint(to), stencil) << "the stencil lies beside the drawing";
    ScreenToClient(window, &to);
    BYTE* root = doc->root->address;
    constexpr DWORD kMasterShapesProtected = 31;
    ASSERT_GT(doc->root->size, kMasterShapesProtected);
    for (const bool protect : {true, false}) {
        SCOPED_TRACE(protect);
        g_ran.clear();
        root[kMasterShapesProtected] = protect ? 1 : 0;
        const std::vector<double> start = Cells(box);
        QueuedDrag(Window(start[0], start[1]), to, false);
        if (protect) {
            EXPECT_TRUE(g_ran.empty()) << "refused: nothing dropped, nothing deleted";
            continue;
        }
        ASSERT_EQ(g_ran.size(), 2u);
        EXPECT_EQ(g_ran[0].id, 1244);
        EXPECT_EQ(g_ran[0].window, stencil);
        EXPECT_EQ(g_ran[0].At<WORD>(0), 30);
        EXPECT_EQ(g_ran[0].At<DWORD>(6), 2u) << "the effect: a move";
        EXPECT_EQ(g_ran[1].id, 1486) << "the source gives the moved box up";
        EXPECT_EQ(g_ran[1].window, window);
    }
    SetCommandHandler(1244, newMasters);
    SetCommandHandler(1486, deleteObject);
}

}  // namespace

// The connection point tool as the started program runs it: Ctrl+click on
// the selected box adds a point there and selects it, a drag moves it, and
// Clear deletes it.
TEST_F(ShapeDrags, TheConnectionPointToolAddsMovesAndClearsAPoint) {
    const WORD box = FindShape(5);
    ASSERT_NE(box, 0);
    ASSERT_TRUE(user_input::ClickBarButton(1226)) << "the connection point tool's button";
    ASSERT_EQ(view->toolMode, kToolBitConnectionPoint);
    view->connectDisplay = 1;
    Pump();
    const std::vector<double> b = Cells(box);
    const double left = b[0] - b[4], bottom = b[1] - b[5];
    auto points = [&] {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        std::vector<std::pair<double, double>> out;
        for (WORD row = 0; SeekSheetCell(&c, box, kSectionConnections, row, kNoCell) == 0; ++row) {
            BYTE cells[18] = {};
            EXPECT_EQ(GetRowWithInheritance(&c, kSectionConnections, row, cells, sizeof cells, nullptr, nullptr), 0);
            double x, y;
            std::memcpy(&x, cells + 1, 8);
            std::memcpy(&y, cells + 10, 8);
            out.push_back({x, y});
        }
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return out;
    };
    const size_t before = points().size();
    Click(Window(b[0], b[1]));  // selects the box
    const POINT at = Window(left + 0.25 * b[2], bottom + 0.25 * b[3]);
    Key(VK_CONTROL, true);
    Click(at);
    Key(VK_CONTROL, false);
    const auto added = points();
    ASSERT_EQ(added.size(), before + 1);
    PagePoint page{};
    WindowToPage(view, &at, &page);
    EXPECT_NEAR(added.back().first, page.x - left, 2 * Pixel());
    EXPECT_NEAR(added.back().second, page.y - bottom, 2 * Pixel());
    ASSERT_NE(SelectionHeaderOf(view->selectionRef), nullptr);
    EXPECT_EQ(SelectionHeaderOf(view->selectionRef)->connectionPoints, 1) << "the new point is selected";
    // A drag of the point moves it to the pointer (Modify Connect).
    const POINT to = Window(left + 0.5 * b[2], bottom + 0.4 * b[3]);
    Drag(at, to);
    PagePoint dropped{};
    WindowToPage(view, &to, &dropped);
    const auto moved = points();
    ASSERT_EQ(moved.size(), before + 1);
    EXPECT_NEAR(moved.back().first, dropped.x - left, 2 * Pixel());
    EXPECT_NEAR(moved.back().second, dropped.y - bottom, 2 * Pixel());
    // Clear deletes the selected point.
    ASSERT_EQ(SelectionHeaderOf(view->selectionRef)->connectionPoints, 1);
    EXPECT_EQ(RunCommand(window, kCmdViewClear, nullptr), 0);
    Pump();
    EXPECT_EQ(points().size(), before);
}

// The connector tool as the started program runs it: a drag from a box's
// connection point to an empty place drops the built-in connector (Drop On
// Page, recorded here) glued to the point at its begin and free at its end.
TEST_F(ShapeDrags, TheConnectorToolDropsAConnectorFromAPoint) {
    const WORD box = FindShape(5);
    ASSERT_NE(box, 0);
    AddPointAt(box, 1.0, 0.5);
    view->connectDisplay = 1;
    ASSERT_TRUE(user_input::ClickBarButton(1225)) << "the connector tool's button";
    ASSERT_EQ(view->toolMode, kToolBitConnector);
    EXPECT_NE(view->connectorData, nullptr) << "the tool's master source";
    // Idle, as the program is before a user's drag: the bars the tool
    // changes are laid out, and the maximised window fills what they leave.
    user_input::Idle();
    started_drawing::g_ran.clear();
    const CommandHandler saved = SetCommandHandler(1246, &started_drawing::Record<1246, 158>);
    static const CommandProperties kRecorded = {kLevelNone, 0, {0, 0, 0, 0, 0}, kPropNoUndo};
    SetCommandPropertyRecord(1246, &kRecorded);
    const std::vector<double> b = Cells(box);
    const POINT point = Window(b[0] - b[4] + b[2], b[1] - b[5] + 0.5 * b[3]);
    const POINT empty = Window(b[0] - b[4] + b[2] + 1.5, b[1] - b[5] - 1.5);
    Mouse(0, point);
    Mouse(1, point);
    for (int i = 1; i <= 4; ++i) {
        Mouse(0, POINT{point.x + (empty.x - point.x) * i / 4, point.y + (empty.y - point.y) * i / 4});
        if (i == 2) {  // the view painted again under the shown feedback, as when a window over it goes
            InvalidateRect(window, nullptr, TRUE);
            UpdateWindow(window);
        }
    }
    Mouse(2, empty);
    EXPECT_WHOLE_REPAINT("a drag");
    SetCommandHandler(1246, saved);
    ASSERT_EQ(started_drawing::g_ran.size(), 1u);
    const started_drawing::Ran& r = started_drawing::g_ran[0];
    EXPECT_EQ(r.At<WORD>(0), 158);
    EXPECT_NE(r.At<DWORD>(2), 0u) << "the master's data object";
    EXPECT_EQ(r.At<WORD>(6), 1) << "a connector";
    EXPECT_EQ(r.At<WORD>(28 + 8), kSnapConnection) << "the begin glued to the point";
    EXPECT_EQ(r.At<WORD>(28 + 10), box);
    EXPECT_EQ(r.At<WORD>(84 + 8), kSnapFree) << "the end free";
    view->toolMode = kToolBitPointer;
    ASSERT_EQ(InstallTool(view), 0);
    EXPECT_EQ(view->connectorData, nullptr) << "released with the tool";
}

// After a drop the box is found where it landed, and nothing is found where
// it was: hover and a click at each place; then the box is dragged back
// from its new place and the same holds.
TEST_F(ShapeDrags, ADroppedBoxIsHitWhereItLandedAndNotWhereItWas) {
    const WORD box = FindShape(5);
    ASSERT_NE(box, 0);
    const double perInch = Window(1, 0).x - Window(0, 0).x;
    auto selected = [&] {
        return view->selectionRef && FindSelectionItemById(view->selectionRef, box, kSheetShape) != 0;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::vector<double> start = Cells(box);
        const int sign = round == 0 ? 1 : -1;  // past the box's size, then back
        const int dx = sign * int(std::lround((start[2] + 0.25) * perInch));
        const int dy = sign * int(std::lround((start[3] + 0.25) * perInch));
        const POINT from = Window(start[0], start[1]), to{from.x + dx, from.y - dy};
        QueuedDrag(from, to, false);
        const std::vector<double> moved = Cells(box);
        ASSERT_NEAR(moved[0], start[0] + dx / perInch, Pixel());
        ASSERT_NEAR(moved[1], start[1] + dy / perInch, Pixel());

        // Over nothing the pointer's hit is the area selection's, whatever
        // shape an earlier hit left named.
        auto hovered = [&] {
            return view->hitKind != kHitNothing && view->hitKind != kDragAreaSelect && view->hitShape == box;
        };
        Mouse(0, from);
        EXPECT_FALSE(hovered()) << "hover at the old place";
        Click(from);
        EXPECT_FALSE(selected()) << "a click at the old place finds nothing";
        Mouse(0, to);
        EXPECT_TRUE(hovered()) << "hover at the new place";
        Click(to);
        EXPECT_TRUE(selected()) << "a click at the new place selects the box";
    }
}

// The connection points are drawn where a dropped box landed and not where
// it was: the 16-pixel square about the point's place shows the glyph only
// at the new place (the pixels with the points shown against without).
TEST_F(ShapeDrags, ADroppedBoxsConnectionPointIsDrawnWhereItLanded) {
    const WORD box = FindShape(5);
    ASSERT_NE(box, 0);
    AddPointAt(box, 0.25, 0.25);
    Pump();
    const std::vector<double> start = Cells(box);
    const double perInch = Window(1, 0).x - Window(0, 0).x;
    const int dx = int(std::lround((start[2] + 0.25) * perInch)), dy = int(std::lround((start[3] + 0.25) * perInch));
    const POINT from = Window(start[0], start[1]), to{from.x + dx, from.y - dy};
    QueuedDrag(from, to, false);
    const std::vector<double> moved = Cells(box);
    ASSERT_NEAR(moved[0], start[0] + dx / perInch, Pixel());
    // Both places from the page, as the view shows it now: a drop near the
    // view's edge scrolls it.
    const POINT point = Window(start[0] - start[4] + 0.25 * start[2], start[1] - start[5] + 0.25 * start[3]);
    const POINT landed = Window(moved[0] - moved[4] + 0.25 * moved[2], moved[1] - moved[5] + 0.25 * moved[3]);
    auto square = [&](POINT at, DWORD shown) {
        view->connectDisplay = shown;
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        HDC dc = GetDC(window);
        std::vector<COLORREF> pixels;
        for (int y = at.y - 8; y < at.y + 8; ++y)
            for (int x = at.x - 8; x < at.x + 8; ++x) pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(window, dc);
        return pixels;
    };
    EXPECT_NE(square(landed, 1), square(landed, 0)) << "the point where the box landed";
    EXPECT_EQ(square(point, 1), square(point, 0)) << "nothing where it was";
    view->connectDisplay = 0;
}

// A paint of the view in the middle of each drag, as when a window over
// the page goes, leaves the drag's feedback on the screen as it was (not
// wiped there, not drawn twice), and the drag's end leaves no trace of it:
// a move, a resize, a turn by the rotation tool, the selection net, the
// text block tool's move, a guide from the ruler and a pan.
TEST_F(ShapeDrags, APaintDuringEachDragKeepsItsFeedbackWhole) {
    const WORD box = FindShape(5);
    ASSERT_NE(box, 0);
    const std::vector<double> b = Cells(box);
    const POINT pin = Window(b[0], b[1]);
    // A point of another window in the view's client coordinates.
    auto inView = [&](HWND w, POINT p) {
        ClientToScreen(w, &p);
        ScreenToClient(window, &p);
        return p;
    };
    const POINT edge = Window(b[0] - b[4] + 0.25 * b[2], b[1] - b[5]);  // on the text block's outline
    const POINT empty = Window(b[0] - b[4] - 0.6, b[1] - b[5] + b[3] + 0.6);
    const POINT none{-1, -1};  // the upper right handle, once the box is selected
    enum class Press { Left, CtrlShiftRight };
    struct Case {
        const char* name;
        WORD tool;     // the tool's button
        bool select;   // the box clicked first
        POINT from, to;
        Press press;
        bool undo;     // the drag changed the drawing: Ctrl+Z after it
        bool ownLoop = false;  // the drag reads its input in a loop of its own (a data drag)
    };
    const Case cases[] = {
        {"a move of the selected box", 1219, true, pin, POINT{pin.x - 90, pin.y + 50}, Press::Left, true, true},
        {"a resize by its corner", 1219, true, none, POINT{60, -40}, Press::Left, true},
        {"a turn by the rotation tool", 1228, true, none, POINT{-30, -70}, Press::Left, true},
        {"the selection net", 1219, false, empty, POINT{empty.x + 150, empty.y + 90}, Press::Left, false},
        {"the text block tool's move", 1451, true, edge, POINT{edge.x + 70, edge.y + 40}, Press::Left, true},
        {"a guide from the ruler", 1219, false, inView(view->horzRulerWindow, POINT{150, 8}), POINT{150, 200},
         Press::Left, true},
        {"a pan by Ctrl+Shift and the right button", 1219, false, empty, POINT{empty.x + 60, empty.y + 40},
         Press::CtrlShiftRight, false},
    };
    whole_repaint::PaintDuringDrag paint(window);
    for (Case k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(user_input::ClickBarButton(k.tool)) << "no button runs " << k.tool;
        if (k.select) Click(pin);
        if (k.from.x == none.x && k.from.y == none.y) {
            k.from = Handle(box, kHandleUpperRight);
            k.to = POINT{k.from.x + k.to.x, k.from.y + k.to.y};
        }
        const MouseButton button = k.press == Press::Left ? MouseButton::Left : MouseButton::Right;
        auto at = [&](POINT p) {
            ClientToScreen(window, &p);
            return p;
        };
        if (k.press == Press::CtrlShiftRight) {
            Key(VK_CONTROL, true);
            Key(VK_SHIFT, true);
        }
        Mouse(0, k.from);
        paint.Start(k.name);
        InjectMouseButton(button, true, at(k.from).x, at(k.from).y);
        Pump();  // the press takes the mouse
        // A drag with a loop of its own reads what follows its start itself:
        // the rest is queued at once, the check among the moves.
        for (int i = 1; i <= 4; ++i) {
            const POINT p = at(POINT{k.from.x + (k.to.x - k.from.x) * i / 4, k.from.y + (k.to.y - k.from.y) * i / 4});
            InjectMouseMove(p.x, p.y);
            if (k.ownLoop) {
                if (i == 2) paint.Queue();
                continue;
            }
            Pump();
            if (i == 2) paint.CheckNow();
        }
        InjectMouseButton(button, false, at(k.to).x, at(k.to).y);
        Pump();
        EXPECT_TRUE(paint.Result());
        if (k.press == Press::CtrlShiftRight) {
            Key(VK_SHIFT, false);
            Key(VK_CONTROL, false);
        }
        EXPECT_WHOLE_REPAINT(k.name);
        if (k.undo) {
            user_input::KeyDown(VK_CONTROL);
            user_input::Press('Z');
            user_input::KeyUp(VK_CONTROL);
            user_input::Idle();
        }
    }
    EXPECT_EQ(Cells(box), b) << "each drag undone";
}
