// The rectangle and rotation tools and the turning commands in the started
// program (headless): Rotate Left from the menu turns the selected box a
// quarter turn, four of them bring it back and undo takes one back; a corner
// dragged with the rotation tool turns the box about its pin; a drag with the
// rectangle tool adds a rectangle between the press and the release.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/tests/started_drawing.h"
#include "app/tests/user_input.h"
#include "drawwin/tools/shapes/rotate_commands.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_window.h"
#include "formula/eval/cell_inheritance.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/input/input.h"
#include "platform/user/windows/coordinates.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action.h"

namespace {

using started_drawing::Pump;

constexpr double kQuarter = 1.5707963267949;

class DrawingToolsE2E : public started_drawing::StartedDrawing {
protected:
    // A tool chosen with its button of the drawing's tool bar.
    void ChooseTool(WORD command) {
        ASSERT_TRUE(user_input::ClickBarButton(command)) << "no button of the tool bar runs " << command;
    }
    void SetUp() override {
        StartedDrawing::SetUp();
        view->snapFlags = 0;
        view->glueFlags = 0;
        Pump();
    }
    double Cell(WORD shape, int cell) { return started_drawing::TransformCellIn(view, shape, cell); }
};

TEST_F(DrawingToolsE2E, RotateLeftTurnsTheSelectedBoxAQuarterTurn) {
    const std::vector<WORD> boxes = ShapesOfKind(5);
    ASSERT_GE(boxes.size(), 1u);
    const WORD box = boxes[0];
    const PagePoint pin{Cell(box, 0), Cell(box, 1)};
    const POINT at = Screen(pin);
    InjectMouseMove(at.x, at.y);
    InjectMouseButton(MouseButton::Left, true, at.x, at.y);
    InjectMouseButton(MouseButton::Left, false, at.x, at.y);
    Pump();
    ASSERT_EQ(SelectionHeaderOf(view->selectionRef)->primary, box);
    const double start = Cell(box, 6);
    user_input::Menu('S', 'L');  // Shape > Rotate Left
    user_input::Idle();
    double turned = 0;
    ASSERT_TRUE(ReduceAngle(start + kQuarter, &turned));
    EXPECT_NEAR(Cell(box, 6), turned, 1e-9);
    EXPECT_NEAR(Cell(box, 0), pin.x, 1e-9);
    for (int i = 0; i < 3; ++i) {
        user_input::Menu('S', 'L');
        user_input::Idle();
    }
    EXPECT_NEAR(Cell(box, 6), start, 1e-9);
    user_input::Ctrl('Z');  // Edit > Undo
    user_input::Idle();
    ASSERT_TRUE(ReduceAngle(start - kQuarter, &turned));
    EXPECT_NEAR(Cell(box, 6), turned, 1e-9);
}

TEST_F(DrawingToolsE2E, TheRotationToolTurnsABoxByItsCorner) {
    const std::vector<WORD> boxes = ShapesOfKind(5);
    ASSERT_GE(boxes.size(), 1u);
    const WORD box = boxes[0];
    ChooseTool(1228);  // Rotation Tool
    ASSERT_EQ(view->toolMode, kToolBitRotation);
    // Selected with the rotation tool, the box shows its rotation handles.
    const PagePoint pin{Cell(box, 0), Cell(box, 1)};
    const POINT at = Screen(pin);
    InjectMouseMove(at.x, at.y);
    InjectMouseButton(MouseButton::Left, true, at.x, at.y);
    InjectMouseButton(MouseButton::Left, false, at.x, at.y);
    Pump();
    ASSERT_EQ(SelectionHeaderOf(view->selectionRef)->primary, box);
    // The pin is its own handle, though it stands on the box's middle: right
    // after the click, the pointer not moved, the next press would take it.
    EXPECT_EQ(view->hitKind, 103);
    EXPECT_EQ(view->hitShape, box);
    EXPECT_EQ(view->hitPart, 8);
    InjectMouseMove(at.x + 30, at.y);  // away and back again
    Pump();
    InjectMouseMove(at.x, at.y);
    Pump();
    EXPECT_EQ(view->hitKind, 103);
    EXPECT_EQ(view->hitPart, 8);
    const double start = Cell(box, 6);
    // The corner (W, H) of the box, carried a quarter turn about the pin.
    const double cx = Cell(box, 2) - Cell(box, 4), cy = Cell(box, 3) - Cell(box, 5);
    const double c = std::cos(start), s = std::sin(start);
    const PagePoint corner{pin.x + c * cx - s * cy, pin.y + s * cx + c * cy};
    const PagePoint turned{pin.x - (corner.y - pin.y), pin.y + (corner.x - pin.x)};
    Drag(corner, turned);
    double expected = 0;
    ASSERT_TRUE(ReduceAngle(start + kQuarter, &expected));
    EXPECT_NEAR(Cell(box, 6), expected, 0.03);
    EXPECT_NEAR(Cell(box, 0), pin.x, 1e-9);
    EXPECT_NEAR(Cell(box, 1), pin.y, 1e-9);
    // One undo takes the turn back.
    user_input::Ctrl('Z');
    user_input::Idle();
    EXPECT_NEAR(Cell(box, 6), start, 1e-12);
}

TEST_F(DrawingToolsE2E, ARectangleToolDragAddsARectangle) {
    const std::vector<WORD> before = ShapesOfKind(5);
    ChooseTool(1223);  // Rectangle Tool
    ASSERT_EQ(view->toolMode, kToolBitRectangle);
    // A stretch of the page away from the sample's shapes.
    const PagePoint from{0.25, 0.75}, to{1.25, 0.25};
    Drag(from, to);
    const std::vector<WORD> after = ShapesOfKind(5);
    ASSERT_EQ(after.size(), before.size() + 1);
    const WORD made = after.back();
    EXPECT_NEAR(Cell(made, 2), 1.0, 0.05);  // Width
    EXPECT_NEAR(Cell(made, 3), 0.5, 0.05);  // Height
    EXPECT_NEAR(Cell(made, 0), 0.75, 0.05);
    EXPECT_NEAR(Cell(made, 1), 0.5, 0.05);
}

}  // namespace
