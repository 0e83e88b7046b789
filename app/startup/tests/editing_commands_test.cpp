// The render module's command-table step gives the geometry editing commands
// their handlers and the geometry its tables of the shell and the shape model.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/startup/program_modules.h"
#include "geometry/editing/point_list_commands.h"
#include "geometry/editing/segment_commands.h"
#include "geometry/shapes/geometry_services.h"
#include "sheet/model/services/shape_edit_services.h"
#include "shell/action_context.h"
#include "shell/command_table.h"
#include "shell/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/module_table.h"

namespace {

constexpr int kModuleRenderCaches = 6;

TEST(EditingCommands, TheCommandTableStepRegistersThem) {
    RegisterProgramModules();
    HandlerNode* node = GetModuleCreator(kModuleRenderCaches)(0);
    ASSERT_NE(node, nullptr);
    MessageRecord record{0, kMsgStartupCommandTables, nullptr};
    WalkHandlerChain(node, &record, nullptr);
    FreeHandlerChain(node);
    for (WORD id : {kCmdAddSegment, kCmdEditSegment, kCmdAddVertex, kCmdDrawSpline, kCmdFitCurveWith, kCmdFitCurve,
                    kCmdDrawBezier, kCmdDrawPolyline})
        EXPECT_TRUE(IsCommandRegistered(id)) << id;
    ASSERT_NE(GeometryServices(), nullptr);
    ASSERT_NE(ShapeEdit(), nullptr);
    EXPECT_NE(ShapeEdit()->IsRowCurveClosed, nullptr);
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

}  // namespace
