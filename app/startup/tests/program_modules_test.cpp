// The rendering and shape-operation module: its block types at step 2004,
// its commands and Fit Curve's reset options at step 2009.
#include <gtest/gtest.h>

#include "app/startup/program_modules.h"
#include "core/store/block_types.h"
#include "geometry/editing/fit_curve_options.h"
#include "geometry/operations/shape_operation_command.h"
#include "shell/actions/undo.h"
#include "shell/commands/command_table.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/module_table.h"
#include "textedit/text_edit_commands.h"

namespace {

constexpr int kRenderModule = 6;
constexpr int kTextModule = 8;

// The module's node is walked once per start-up step, block types first and then commands, and the
// test frees the node itself at the end.
TEST(RenderModule, RegistersItsTypesAndCommands) {
    ASSERT_EQ(InitCommandTable(), 0);
    RegisterProgramModules();
    HandlerNode* node = GetModuleCreator(kRenderModule)(0);
    ASSERT_NE(node, nullptr);
    // The tolerance of 0.5 differs from the 0 expected at the end, so that check passes only if
    // the steps in between reset it.
    GetFitCurveOptions() = {1, 0.5};

    MessageRecord types{0, kMsgStartupRegister, nullptr};
    EXPECT_EQ(WalkHandlerChain(node, &types, nullptr), 0);
    // EXPECT lets the loop go on after a missing type, so one run names every absent one.
    for (WORD type : {219, 220, 225, 240, 375}) EXPECT_NE(GetTypeDescriptor(type), nullptr) << type;
    EXPECT_EQ(GetTypeDescriptor(375)->storageKind, kKindOrderedContainer);

    MessageRecord commands{0, kMsgStartupCommandTables, nullptr};
    EXPECT_EQ(WalkHandlerChain(node, &commands, nullptr), 0);
    for (WORD id : {1060, 1061, 1062, 1453, 1454, 1533, 1534}) {
        SCOPED_TRACE(id);
        // SetCommandHandler returns the handler it replaces, so putting in null is how the
        // registered one is read. The command is left without its handler, so nothing after this
        // may run it.
        CommandHandler previous = SetCommandHandler(id, nullptr);
        EXPECT_EQ(previous, &ShapeOperationCommand);
    }
    for (WORD id : {1290, 1443}) EXPECT_TRUE(IsCommandRegistered(id)) << id;
    EXPECT_EQ(GetFitCurveOptions().flags, kFitCurveAllKinds);
    EXPECT_EQ(GetFitCurveOptions().tolerance, 0);
    FreeHandlerChain(node);
}

// The text engine's step 2009 registers the text edit commands.
TEST(TextModule, RegistersTheTextEditCommands) {
    // The command table has to be ready before the walk below registers into it.
    ASSERT_EQ(InitCommandTable(), 0);
    RegisterProgramModules();
    HandlerNode* node = GetModuleCreator(kTextModule)(0);
    ASSERT_NE(node, nullptr);
    MessageRecord commands{0, kMsgStartupCommandTables, nullptr};
    EXPECT_EQ(WalkHandlerChain(node, &commands, nullptr), 0);
    // Zeroed first, so the 272 checked below can only come from the registered properties.
    CommandProperties p{};
    ASSERT_EQ(GetCommandProperties(kCmdInsertField, &p), 0);
    EXPECT_EQ(p.parameterSize, 272);
    EXPECT_NE(GetUndoEntryHandler(kUndoTextEdit), nullptr);
    EXPECT_EQ(SetCommandHandler(kCmdSetText, nullptr), &SetTextCommand);
    EXPECT_EQ(SetCommandHandler(kCmdTypingUndo, nullptr), &TypingUndoCommand);
    EXPECT_EQ(SetCommandHandler(kCmdInsertField, nullptr), &InsertFieldCommand);
    FreeHandlerChain(node);
}

}  // namespace
