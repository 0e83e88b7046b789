// Commands on the selection in the started program (headless): Center
// Drawing moves every shape by one offset and one undo takes it back; the
// format painter, switched on from the menu, paints the shape the next click
// selects and ends itself through the command it posts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/tests/started_drawing.h"
#include "document/merge/duplicate_command.h"
#include "drawwin/commands/format_painter.h"
#include "drawwin/select/area_selection.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_window.h"
#include "geometry/shapes/shape_walk.h"
#include "model/shapes/layers.h"
#include "model/shapes/selection_blocks.h"
#include "formula/eval/cell_inheritance.h"
#include "platform/user/input/input.h"
#include "platform/user/windows/coordinates.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action.h"

namespace {

using started_drawing::Pump;

// Paste Format's runs on their way to the program's own handler.
CommandHandler g_paste = nullptr;
int g_pasteRuns = 0;
WORD CountedPaste(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDo) ++g_pasteRuns;
    return g_paste(context, parameter);
}

class SelectionCommandsE2E : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        view->snapFlags = 0;
        view->glueFlags = 0;
        Pump();
    }
    std::vector<WORD> Boxes() { return ShapesOfKind(5); }
    PagePoint Pin(WORD shape) {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        BYTE cells[96] = {};
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        EXPECT_EQ(GetRowWithInheritance(&c, kSectionSingleRows, 1, cells, sizeof cells, nullptr, nullptr), 0);
        ReleaseSheetCursor(&c);
        PagePoint p{};
        std::memcpy(&p.x, cells + 1, 8);
        std::memcpy(&p.y, cells + 10, 8);
        return p;
    }
    void ClickAt(PagePoint p) {
        POINT w{};
        PageToWindow(view, &p, &w);
        ClientToScreen(window, &w);
        InjectMouseMove(w.x, w.y);
        InjectMouseButton(MouseButton::Left, true, w.x, w.y);
        InjectMouseButton(MouseButton::Left, false, w.x, w.y);
        Pump();
    }
};

TEST_F(SelectionCommandsE2E, CenterDrawingMovesEveryShapeByOneOffset) {
    const std::vector<WORD> boxes = Boxes();
    ASSERT_GE(boxes.size(), 2u);
    const PagePoint a = Pin(boxes[0]), b = Pin(boxes[1]);
    ASSERT_EQ(ExecuteMenuCommand(window, 1202), 0);
    Pump();
    const PagePoint a2 = Pin(boxes[0]), b2 = Pin(boxes[1]);
    EXPECT_NEAR(a2.x - a.x, b2.x - b.x, 1e-9);
    EXPECT_NEAR(a2.y - a.y, b2.y - b.y, 1e-9);
    // A second run finds the drawing centred already.
    ASSERT_EQ(ExecuteMenuCommand(window, 1202), 0);
    EXPECT_NEAR(Pin(boxes[0]).x, a2.x, 1e-9);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    Pump();
    EXPECT_NEAR(Pin(boxes[0]).x, a.x, 1e-9);
}

TEST_F(SelectionCommandsE2E, ThePainterPaintsTheNextClickAndEndsItself) {
    const std::vector<WORD> boxes = Boxes();
    ASSERT_GE(boxes.size(), 2u);
    ClickAt(Pin(boxes[0]));
    ASSERT_EQ(ExecuteMenuCommand(window, kCmdFormatPainter), 0);
    EXPECT_TRUE(view->toolMode & kToolFormatPainterBit);
    HandlerNode* node = nullptr;
    IFmtTool* painter = FindFormatPainter(window, &node);
    ASSERT_NE(painter, nullptr);
    painter->Release();
    EXPECT_EQ(node, GetHandlerChain(window));
    g_paste = SetCommandHandler(kCmdPasteFormat, &CountedPaste);
    ASSERT_NE(g_paste, nullptr);
    g_pasteRuns = 0;
    ClickAt(Pin(boxes[1]));  // selects the box, paints it, posts the end
    Pump();
    SetCommandHandler(kCmdPasteFormat, g_paste);
    EXPECT_EQ(g_pasteRuns, 1);
    EXPECT_EQ(SelectionHeaderOf(view->selectionRef)->primary, boxes[1]);
    EXPECT_FALSE(view->toolMode & kToolFormatPainterBit);
    EXPECT_EQ(FindFormatPainter(window), nullptr);
}

// Duplicate deselects first (Deselect All as a sub-action), so the copy
// alone is selected after it.
TEST_F(SelectionCommandsE2E, DuplicateLeavesTheCopyAloneSelected) {
    const std::vector<WORD> before = Boxes();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(SelectShapeInView(view, before[0], false), 0);
    ASSERT_EQ(ExecuteMenuCommand(window, kCmdDuplicate), 0);
    Pump();
    const std::vector<WORD> after = Boxes();
    ASSERT_EQ(after.size(), before.size() + 1);
    WORD copy = 0;
    for (WORD id : after)
        if (std::find(before.begin(), before.end(), id) == before.end()) copy = id;
    ASSERT_NE(copy, 0);
    EXPECT_EQ(FindSelectionItemById(view->selectionRef, before[0], kMemberShape), 0) << "the original is no longer selected";
    EXPECT_NE(FindSelectionItemById(view->selectionRef, copy, kMemberShape), 0);
}


bool IsSelected(DrawingViewRecord* view, WORD shape) {
    BlockRef* item = nullptr;
    const bool found = GetSelectionItem(view->selectionRef, &item, shape) == 0 && item;
    if (item) ReleaseSelectionItem(&item);
    ClearErrorTrace();
    return found;
}

// Area selection in filter mode 1 takes only the shapes of the named layer
// (by name without case), "{No Layer}" the shapes on none.
TEST_F(SelectionCommandsE2E, AnAreaByLayerSelectsOnlyThatLayersShapes) {
    const std::vector<WORD> boxes = ShapesOfKind(5, 3);
    ASSERT_GE(boxes.size(), 2u);
    WORD row = 0;
    ASSERT_EQ(AddLayerToPage(view->shownSheetRef, "Walls", &row, nullptr), 0);
    ASSERT_EQ(ChangeLayerMembershipOfSheet(view->shownSheetRef, boxes[0], "Walls", nullptr), 0);
    ASSERT_EQ(ClearSelection(view, 0), 0);
    SelectRequest r;
    InitSelectRequest(view, &r);
    r.filterMode = 1;
    r.left = -100, r.top = 100, r.right = 100, r.bottom = -100;
    ASSERT_EQ(AreaSelect(view, r, "walls"), 0);
    EXPECT_TRUE(IsSelected(view, boxes[0]));
    EXPECT_FALSE(IsSelected(view, boxes[1]));
    ASSERT_EQ(ClearSelection(view, 0), 0);
    ASSERT_EQ(AreaSelect(view, r, "{No Layer}"), 0);
    EXPECT_FALSE(IsSelected(view, boxes[0]));
    EXPECT_TRUE(IsSelected(view, boxes[1]));
}

}  // namespace
