// The render module's command-table step gives the geometry editing commands
// their handlers and the geometry its tables of the shell and the shape model.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/startup/program_modules.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/editing/point_list_commands.h"
#include "geometry/editing/segment_commands.h"
#include "geometry/shapes/geometry_services.h"
#include "geometry/tests/segment_edit_fixture.h"
#include "model/services/shape_edit_services.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/module_table.h"
#include "model/structure/section_row_ops.h"

namespace {

constexpr int kModuleRenderCaches = 6;

void RunCommandTableStep() {
    RegisterProgramModules();
    HandlerNode* node = GetModuleCreator(kModuleRenderCaches)(0);
    ASSERT_NE(node, nullptr);
    MessageRecord record{0, kMsgStartupCommandTables, nullptr};
    WalkHandlerChain(node, &record, nullptr);
    FreeHandlerChain(node);
}

TEST(EditingCommands, TheCommandTableStepRegistersThem) {
    RunCommandTableStep();
    for (WORD id : {kCmdAddSegment, kCmdEditSegment, kCmdAddVertex, kCmdDrawSpline, kCmdFitCurveWith, kCmdFitCurve,
                    kCmdDrawBezier, kCmdDrawPolyline})
        EXPECT_TRUE(IsCommandRegistered(id)) << id;
    ASSERT_NE(GeometryServices(), nullptr);
    ASSERT_NE(ShapeEdit(), nullptr);
    EXPECT_NE(ShapeEdit()->IsRowCurveClosed, nullptr);
    EXPECT_NE(ShapeEdit()->RemoveGeometryVertex, nullptr);
    // The shape model's own styles, master rows and instance records.
    EXPECT_NE(ShapeEdit()->SetSheetStyles, nullptr);
    EXPECT_NE(ShapeEdit()->HideInheritedListRow, nullptr);
    EXPECT_NE(ShapeEdit()->CreateInstanceRecord, nullptr);

    // The parameter record's length is the action's own record's.
    ActionBlock parameters;
    parameters.data.assign(30, 0);
    ActionContext action{};
    action.phase = kPhaseDo;
    action.parameterRecord = &parameters;
    const SegmentCommandServices* s = SegmentCommands();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ParameterLength(&action, parameters.data.data()), 30u);
    EXPECT_EQ(s->ParameterLength(&action, &action), 0u);
    EXPECT_EQ(s->EditTree(&action), nullptr);  // no operand
    // No target page: Add Segment finds no store and changes nothing.
    std::vector<BYTE> segment(kAddSegmentFixedSize, 0);
    const WORD lineTo = 139;
    std::memcpy(&segment[10], &lineTo, 2);
    parameters.data = segment;
    EXPECT_NE(AddSegmentCommand(&action, parameters.data.data()), 0);
}

// A spline row deleted through the shape model's row deletion: start-up gave
// it the geometry code's preparation.
class SplineRowDeletion : public segment_test::SegmentTest {};

TEST_F(SplineRowDeletion, TheHandleStaysAndTheEndTakesItsHandlesRowWithTheDegreeLowered) {
    using segment_test::Plain;
    // Start, then a cubic of four control points: knots 0, 0, 0, 0 and end 1.
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowSplineStart, {1, 1, 0, 0, 1, 3}),
                         Plain(kRowSplineKnot, {2, 1, 0}), Plain(kRowSplineKnot, {3, 0, 0})});
    RunCommandTableStep();
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    ASSERT_EQ(DeleteRowsChecked(&c, s, 2, 1, &log), 0);  // control point 1, a tangent handle
    EXPECT_EQ(RowsOf(store, shape, s), 5);
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    ASSERT_EQ(DeleteRowsChecked(&c, s, 4, 1, &log), 0);  // the end: its handle's row goes
    ASSERT_EQ(RowsOf(store, shape, s), 4);
    EXPECT_NEAR(PointOf(s, 3).x, 3, 1e-12);
    EXPECT_NEAR(PointOf(s, 3).y, 0, 1e-12);
    GeometryRowImage image{};
    WORD type = 0;
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    GetRowWithInheritance(&c, s, 2, image.bytes, sizeof image.bytes, nullptr, &type);
    WORD degree;
    std::memcpy(&degree, image.bytes + 42, 2);
    EXPECT_EQ(degree, 2);
}

}  // namespace
