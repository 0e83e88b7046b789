/*
 * Runs the engine's node through its start-up and shut-down messages in order and checks after
 * each step that the work was done or undone. A second node behind the engine notes the messages
 * that reach it, which proves that each step was passed on.
 */
#include "formula/events/formula_engine_module.h"

#include <vector>

#include "formula/events/action_functions.h"
#include "formula/recalc/recalc_queue.h"
#include "formula/values/function_table.h"
#include "formula/values/tests/value_fixture.h"
#include "formula/values/vocabulary.h"
#include "shell/actions/handler_chain.h"

namespace {

std::vector<DWORD> g_reached;
WORD Tail(HandlerNode*, MessageRecord* record, void*) {
    g_reached.push_back(record->id);
    return 0;
}
// One range that takes in the five messages the engine answers.
const MessageMapEntry kTailMap[] = {MapNode(2001, 2018, &Tail), MapEnd()};

WORD CellCommand(ActionContext*, void*) { return 0; }

bool HasRoutine(WORD id) {
    FunctionRecord r;
    return GetFunctionRecord(id, &r) && GetFunctionRoutine(r) != nullptr;
}

class EngineModuleTest : public formula_test::ValueTest {
protected:
    void TearDown() override {
        // The chain gets its destroy message while its nodes can still be reached; only then is
        // its head cleared. The command table is reset because it is kept in variables that
        // outlast the test.
        SendObjectMessage(kApplicationChain, kMsgDestroyChain, nullptr);
        SetHandlerChain(kApplicationChain, nullptr);
        SetFormulaEngineCommands(nullptr, 0);
        ValueTest::TearDown();
    }
};

TEST_F(EngineModuleTest, StepsDoTheirWorkAndArePassedOn) {
    // Pushed first, so that the engine's node lands in front of it. Tail passes nothing on, so in
    // front it would keep the messages from the engine.
    ASSERT_NE(PushHandlerNode(kApplicationChain, CreateHandlerNode(sizeof(HandlerNode), kTailMap)), nullptr);
    ASSERT_EQ(CreateFormulaEngineModule(), 0);
    static const CommandTableRecord kCommands[] = {{1470, &CellCommand}};
    SetFormulaEngineCommands(kCommands, 1);
    // Emptied first, so that the filled table after the next message is the work of the start-up
    // step.
    UnloadFormulaVocabulary();

    ASSERT_EQ(SendObjectMessage(kApplicationChain, kMsgStartupAfterModules, nullptr), 0);
    EXPECT_NE(FormulaCharTable[0], 0);
    EXPECT_TRUE(HasRoutine(kFnDoCmd));
    EXPECT_TRUE(HasRoutine(kFnPlaySound));
    EXPECT_TRUE(HasRoutine(0x4000 + 1));  // an arithmetic operator
    ASSERT_EQ(SendObjectMessage(kApplicationChain, kMsgStartupRegister, nullptr), 0);
    EXPECT_TRUE(IsRegisteredBlockType(205));
    EXPECT_FALSE(RecalcQueueExists());
    ASSERT_EQ(SendObjectMessage(kApplicationChain, kMsgStartupCommandTables, nullptr), 0);
    EXPECT_TRUE(RecalcQueueExists());
    // Setting a handler returns the one before it, so this line both proves the registration and
    // undoes it.
    EXPECT_EQ(SetCommandHandler(1470, nullptr), &CellCommand);
    ASSERT_EQ(SendObjectMessage(kApplicationChain, kMsgShutdownUndoStack, nullptr), 0);
    EXPECT_FALSE(RecalcQueueExists());
    ASSERT_EQ(SendObjectMessage(kApplicationChain, kMsgShutdownEngine, nullptr), 0);
    EXPECT_EQ(FormulaCharTable[0], 0);
    EXPECT_EQ(g_reached, (std::vector<DWORD>{2001, 2004, 2009, 2012, 2015}));
    // The last step unloaded the vocabulary, so it is loaded again before the base fixture is torn
    // down.
    LoadFormulaVocabulary();
}

}  // namespace
