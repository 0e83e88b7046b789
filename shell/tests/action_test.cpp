/*
 * Tests how a command is begun, run, recorded, undone, redone and repeated. Run takes a command
 * through BeginAction and RunAction; the commands share a handler that logs its calls and behaves
 * as the global switches tell it. The tests then check the logged phases, the undo record counts
 * and the error codes. The switches and the log outlive a test, so SetUp sets them back, and a
 * test sets a switch just before the run it is meant for.
 */
#include "shell/actions/action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "shell/tests/shell_fakes.h"

namespace {

struct Call {
    WORD id;
    WORD phase;
    WORD source;
};
std::vector<Call> g_calls;
WORD g_result = 0;          // what the handlers answer in phase 1
DWORD g_flagsToSet = 0;     // result flags a handler sets in phase 1
WORD g_selectNext = 0;      // a command the handler hands over to
bool g_closeWindow = false; // the handler's run destroys a program window
// The pointer from the last do, undo or redo call. SetUp does not clear it, so a test that needs a
// fresh value sets it to null first.
void* g_lastParameter = nullptr;
int g_targetAsks = 0;

// The phases one command went through, in order. Describe and enable calls are left out because
// they only ask about the command and would blur the sequence of runs, undos and releases.
std::vector<WORD> Phases(WORD id) {
    std::vector<WORD> v;
    for (const Call& c : g_calls)
        if (c.id == id && c.phase != kPhaseDescribe && c.phase != kPhaseEnable) v.push_back(c.phase);
    return v;
}

WORD Handler(ActionContext* ctx, void* parameter) {
    g_calls.push_back({ctx->commandId, ctx->phase, ctx->source});
    // Describing, enabling and releasing are logged but change nothing else, so they cannot
    // overwrite the last parameter or use up a switch.
    if (ctx->phase != kPhaseDo && ctx->phase != kPhaseUndo && ctx->phase != kPhaseRedo) return 0;
    g_lastParameter = parameter;
    if (ctx->phase == kPhaseDo) {
        ctx->resultFlags |= g_flagsToSet;
        if (g_selectNext) {
            WORD next = g_selectNext;
            // Cleared before the hand-over: the next command uses this same handler and would
            // otherwise hand over to itself again.
            g_selectNext = 0;
            SelectCurrentCommand(next);
        }
        if (g_closeWindow) NoteProgramWindowClosed();
    }
    // g_result makes only the first run fail; undo and redo still succeed.
    return ctx->phase == kPhaseDo ? g_result : 0;
}

// Logs like the common handler, then fails in the undo phase alone, so the run itself is recorded
// normally.
WORD FailingUndo(ActionContext* ctx, void* p) {
    Handler(ctx, p);
    return ctx->phase == kPhaseUndo ? 1306 : 0;
}

// Sets what the tests vary: the level, which says what the command works on, the declared size of
// its parameter record, and the flags.
constexpr CommandProperties Props(WORD level, WORD size, DWORD flags) { return {level, size, {0, 0, 0, 0, 0}, flags}; }
const CommandProperties kRecorded = Props(kLevelNone, 0, kPropRecorded | kPropRepeatable);
const CommandProperties kRecordedDoc = Props(kLevelDocument, 0, kPropRecorded | kPropRepeatable);
const CommandProperties kPlain = Props(kLevelNone, 0, 0);
const CommandProperties kNoUndo = Props(kLevelNone, 0, kPropNoUndo);
const CommandProperties kSized = Props(kLevelNone, 8, kPropRecorded);
const CommandProperties kAnySize = Props(kLevelNone, kParamAnySize, 0);
const CommandProperties kOperand = Props(kLevelOperand, 0, kPropRecorded);
const CommandProperties kTarget = Props(kLevelTarget, 0, kPropRecorded | kPropRepeatable);

// Answers with the window handle plus 0x100, so a test can tell that the target came from this
// window's chain and not from elsewhere. The count covers both kinds of question.
WORD AnswerTarget(HandlerNode*, MessageRecord* r, void* p) {
    ++g_targetAsks;
    if (r->id == kMsgGetTargetRecord) static_cast<DWORD*>(p)[0] = static_cast<DWORD>(r->target) + 0x100;
    return 0;
}
const MessageMapEntry kTargetMap[] = {MapNode(kMsgGetTargetRecord, kMsgGetOperand, &AnswerTarget), MapEnd()};

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        g_calls.clear();
        g_result = 0;
        g_flagsToSet = 0;
        g_selectNext = 0;
        g_closeWindow = false;
        g_targetAsks = 0;
        for (WORD id = 1100; id <= 1120; ++id) SetCommandHandler(id, &Handler);
        SetCommandPropertyRecord(1100, &kRecorded);
        SetCommandPropertyRecord(1101, &kPlain);
        SetCommandPropertyRecord(1102, &kNoUndo);
        SetCommandPropertyRecord(1103, &kSized);
        SetCommandPropertyRecord(1104, &kAnySize);
        SetCommandPropertyRecord(1105, &kOperand);
        SetCommandPropertyRecord(1106, &kTarget);
        SetCommandPropertyRecord(1107, &kRecordedDoc);
        // Must follow the loop above, which gives 1108 the common handler.
        SetCommandHandler(1108, &FailingUndo);
        SetCommandPropertyRecord(1108, &kRecorded);
        // A window of kind 1 that shows doc. As the active window it becomes the command window
        // when a test names no other.
        window = fakes::AddWindow(0x7000, 1, &doc);
        fakes::S().active = window;
    }
    void TearDown() override { fakes::RemoveShellFakes(); }

    // Begins and runs a command without naming a target, document or window. The error can come
    // from either step; when the beginning is refused the handler is not run.
    WORD Run(WORD id, void* parameter = nullptr, WORD source = kSourceProgram) {
        CommandProperties props;
        ActionContext ctx;
        WORD err = BeginAction(id, source, 0, nullptr, nullptr, 0, 0, nullptr, &props, &ctx);
        if (err) return err;
        return RunAction(kPhaseDo, &props, &ctx, parameter, nullptr);
    }

    FakeDocument doc{1};
    HWND window = 0;
};

TEST_F(ActionTest, LevelZeroBeginsWithoutAskingWindowsAndWithoutADocument) {
    PushHandlerNode(window, CreateHandlerNode(sizeof(HandlerNode), kTargetMap));
    CommandProperties props;
    ActionContext ctx;
    ASSERT_EQ(BeginAction(1100, kSourceMenu, 0, nullptr, nullptr, 0, 0, nullptr, &props, &ctx), 0);
    // The window would answer, but a command of level none must not ask it.
    EXPECT_EQ(g_targetAsks, 0);
    EXPECT_EQ(ctx.document, nullptr);
    EXPECT_EQ(ctx.commandWindow, window);
    EXPECT_EQ(ctx.phase, 0);  // the describe call put the phase back

    ASSERT_EQ(BeginAction(1106, kSourceMenu, 0, nullptr, nullptr, 0, 0, nullptr, &props, &ctx), 0);
    EXPECT_EQ(g_targetAsks, 1);
    EXPECT_EQ(ctx.targetRecord[0], window + 0x100);
    EXPECT_EQ(ctx.document, &doc);

    // A target whose object has no document, or another document, is refused.
    FakeDocument other{2};
    DWORD target[10] = {fakes::NewObject(&other, 72, 3)};
    // The object belongs to the other document while the caller names doc: the two must agree.
    EXPECT_EQ(BeginAction(1106, kSourceMenu, 0, target, &doc, 0, 0, nullptr, &props, &ctx), kErrNoTargetDocument);
    target[0] = 0x9999;
    EXPECT_EQ(BeginAction(1106, kSourceMenu, 0, target, nullptr, 0, 0, nullptr, &props, &ctx), kErrNoTargetDocument);
}

TEST_F(ActionTest, RecordsThatDoNotFitTheDeclarationGiveError200) {
    struct Case {
        WORD id;
        WORD recordSize;  // 0: no record
        WORD expected;
    };
    const Case cases[] = {
        {1103, 8, 0},              // the declared size
        {1103, 6, kErrBadRecord},  // another size
        {1103, 0, 0},              // none given: a zeroed record of the declared size
        {1104, 1, kErrBadRecord},  // any size, but at least 2
        {1104, 30, 0},
        {1104, 0, kErrBadRecord},  // any size needs a record
    };
    for (const Case& c : cases) {
        BYTE record[32] = {};
        // A parameter record starts with its own size as a WORD. The buffer has 32 bytes, so the
        // largest size tried, 30, still fits.
        std::memcpy(record, &c.recordSize, 2);
        EXPECT_EQ(Run(c.id, c.recordSize ? record : nullptr), c.expected) << c.id << " size " << c.recordSize;
    }
    // A handler sees its record; a kept record goes back to the caller.
    BYTE record[8] = {8, 0, 1, 2, 3, 4, 5, 6};
    g_lastParameter = nullptr;
    ASSERT_EQ(Run(1103, record), 0);
    ASSERT_NE(g_lastParameter, nullptr);
    // The handler works on the copy in the undo record, since the caller's buffer may be gone by
    // the time of an undo.
    EXPECT_NE(g_lastParameter, static_cast<void*>(record));  // the recorded copy
    EXPECT_EQ(std::memcmp(g_lastParameter, record, 8), 0);

    // Phase 7 checks the same way.
    CommandProperties props;
    ActionContext ctx;
    ASSERT_EQ(BeginAction(1103, kSourceProgram, 0, nullptr, nullptr, 0, 0, nullptr, &props, &ctx), 0);
    // A missing record is refused here, whereas the do phase above filled in a zeroed one of the
    // declared size.
    EXPECT_EQ(RunActionPhase7(&props, &ctx, nullptr, nullptr), kErrBadRecord);
    BYTE short6[6] = {6, 0};
    EXPECT_EQ(RunActionPhase7(&props, &ctx, short6, nullptr), kErrBadRecord);
    EXPECT_EQ(RunActionPhase7(&props, &ctx, record, nullptr), 0);
    // RunAction was not used for this context, so the test ends the action itself.
    EndAction(&ctx);
}

TEST_F(ActionTest, ElevenRecordedActionsWithMaxUndoTenDropTheOldest) {
    ASSERT_EQ(GetMaxUndo(), 10);
    // The first run is 1107 and ten of 1100 follow, so the eleventh record pushes out 1107, whose
    // handler is told to release what it kept.
    for (WORD i = 0; i < 11; ++i) ASSERT_EQ(Run(i == 0 ? 1107 : 1100), 0);
    EXPECT_EQ(UndoRecordCount(), 10u);
    EXPECT_EQ(Phases(1107), (std::vector<WORD>{kPhaseDo, kPhaseRelease}));
    EXPECT_EQ(UndoRecordCommandId(0), 1100);
    EXPECT_EQ(doc.dirty, 1u);  // level 1 marks the document
}

TEST_F(ActionTest, UndoThenANewCommandDiscardsRedo) {
    ASSERT_EQ(Run(1107), 0);
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    EXPECT_EQ(UndoRedoCount(), 1u);
    // A count of 0 only asks whether a redo is possible; it replays nothing.
    EXPECT_EQ(UndoOrRedo(kPhaseRedo, 0), 0);  // something to redo
    ASSERT_EQ(Run(1100), 0);
    // The undone record is dropped with the release phase for the redo side, not the ordinary one,
    // so a handler can tell which state it is freeing.
    EXPECT_EQ(Phases(1107), (std::vector<WORD>{kPhaseDo, kPhaseUndo, kPhaseReleaseRedo}));
    EXPECT_EQ(UndoOrRedo(kPhaseRedo, 1), kErrNothingToUndo);
    EXPECT_EQ(UndoRecordCount(), 1u);
    EXPECT_EQ(doc.dirty, 2u);  // the run and its undo

    // Undo and redo of the remaining record run phases 2 and 3.
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    // The only record is now on the redo side, so a second undo finds nothing.
    EXPECT_EQ(UndoOrRedo(kPhaseUndo, 1), kErrNothingToUndo);
    ASSERT_EQ(UndoOrRedo(kPhaseRedo, 1), 0);
    EXPECT_EQ(Phases(1100), (std::vector<WORD>{kPhaseDo, kPhaseUndo, kPhaseRedo}));
}

TEST_F(ActionTest, AFailingUndoStillMovesTheRecordToTheRedoSide) {
    ASSERT_EQ(Run(1108), 0);
    // The handler's error reaches the caller, but the record has moved all the same.
    EXPECT_EQ(UndoOrRedo(kPhaseUndo, 1), 1306);
    EXPECT_EQ(UndoRedoCount(), 1u);
    // The busy mark must also go on the error path; if it stayed, later recorded commands would be
    // refused with kErrReplayBusy.
    EXPECT_FALSE(IsReplayBusy());
}

TEST_F(ActionTest, UnrecordedCommandsEmptyTheStackUnlessTheyLeaveUndoAlone) {
    ASSERT_EQ(Run(1100), 0);
    ASSERT_EQ(Run(1100), 0);
    ASSERT_EQ(Run(1102), 0);  // flag 2: the stack stays
    EXPECT_EQ(UndoRecordCount(), 2u);
    ASSERT_EQ(Run(1101), 0);  // neither flag: all undo records go
    EXPECT_EQ(UndoRecordCount(), 0u);
    // Emptying the stack calls the release phase once for each of the two records.
    EXPECT_EQ(Phases(1100), (std::vector<WORD>{kPhaseDo, kPhaseDo, kPhaseRelease, kPhaseRelease}));
}

TEST_F(ActionTest, AHandlerCanHandOverToTheNextCommandWithoutTheRecord) {
    BYTE record[8] = {8, 0};
    g_selectNext = 1101;
    // 1103 starts with a record and its handler selects 1101, which then runs within the same
    // action.
    ASSERT_EQ(Run(1103, record), 0);
    ASSERT_EQ(Phases(1101), std::vector<WORD>{kPhaseDo});
    EXPECT_EQ(g_lastParameter, nullptr);  // no parameter record from now on
    // No handler is set for 1599.
    EXPECT_EQ(SelectCurrentCommand(1599), kErrUnknownCommand);
}

TEST_F(ActionTest, AnAutomationRequestThatDidNothingAnswersCancelAndLeavesNoRecord) {
    g_flagsToSet = kResultNothingDone;
    // An automation caller learns from the error that nothing happened; the same run from a menu
    // answers 0. In both cases there is nothing to undo, so no record is kept.
    EXPECT_EQ(Run(1100, nullptr, kSourceAutomation), kErrCancel);
    EXPECT_EQ(UndoRecordCount(), 0u);
    EXPECT_EQ(Run(1100, nullptr, kSourceMenu), 0);  // a user's command is not told so
    EXPECT_EQ(UndoRecordCount(), 0u);
    g_flagsToSet = 0;
    g_result = 1502;
    EXPECT_EQ(Run(1100, nullptr, kSourceAutomation), 1502);  // a failed run leaves no record either
    EXPECT_EQ(UndoRecordCount(), 0u);
}

TEST_F(ActionTest, RepeatNeedsACommandWindowOfTheSameKind) {
    CommandProperties props;
    ActionContext current, repeat;
    EXPECT_EQ(ReplayUndoUnit(nullptr, &props, &repeat, true), kErrCannotRepeat);  // nothing to repeat
    BYTE record[8] = {8, 0, 9, 9};
    ASSERT_EQ(Run(1103, record), 0);

    // Kind 5, while the recorded command ran in a window of kind 1.
    HWND other = fakes::AddWindow(0x7100, 5, &doc);
    ASSERT_EQ(BeginAction(1101, kSourceMenu, 0, nullptr, nullptr, 0, other, nullptr, &props, &current), 0);
    EXPECT_EQ(ReplayUndoUnit(&current, &props, &repeat, true), kErrCannotRepeat);

    HWND same = fakes::AddWindow(0x7200, 1, &doc);
    // Another window but of the same kind: the kind decides, not the window itself.
    ASSERT_EQ(BeginAction(1101, kSourceMenu, 0, nullptr, nullptr, 0, same, nullptr, &props, &current), 0);
    ASSERT_EQ(ReplayUndoUnit(&current, &props, &repeat, true), 0);
    EXPECT_EQ(repeat.commandId, 1103);
    EXPECT_EQ(repeat.source, kSourceRepeat);
    ASSERT_EQ(RunAction(kPhaseDo, &props, &repeat, nullptr, nullptr), 0);
    // RunAction got no parameter, so these bytes come from the record: the size word and the two
    // nines.
    EXPECT_EQ(std::memcmp(g_lastParameter, record, 4), 0);  // the recorded parameters again
    // The repeat is a new run with a record of its own, beside the one it repeated.
    EXPECT_EQ(UndoRecordCount(), 2u);

    // After an undo there is a record on the redo side, and a repeat is refused as long as it is
    // there.
    ASSERT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    EXPECT_EQ(ReplayUndoUnit(&current, &props, &repeat, true), kErrCannotRepeat);  // something is undone
}

TEST_F(ActionTest, RecordedOperandsMustBeSelections) {
    CommandProperties props;
    ActionContext ctx;
    ObjectHandle shape = fakes::NewObject(&doc, 72, 1);
    ASSERT_EQ(BeginAction(1105, kSourceProgram, shape, nullptr, &doc, 0, 0, nullptr, &props, &ctx), 0);
    // BeginAction accepts the shape; the check comes when the command is run, before a record is
    // left behind.
    EXPECT_EQ(RunAction(kPhaseDo, &props, &ctx, nullptr, nullptr), kErrOperandNotSelection);
    EXPECT_EQ(UndoRecordCount(), 0u);

    // Type 263 is the selection block, the one kind of operand that a recorded command accepts.
    ObjectHandle selection = fakes::NewObject(&doc, 263, 0, true);
    ASSERT_EQ(BeginAction(1105, kSourceProgram, selection, nullptr, &doc, 0, 0, nullptr, &props, &ctx), 0);
    EXPECT_EQ(RunAction(kPhaseDo, &props, &ctx, nullptr, nullptr), 0);
    EXPECT_EQ(UndoRecordCount(), 1u);

    // Level 4 without an operand: enabled only in the icon editor.
    DWORD target[10] = {fakes::NewObject(&doc, 30, 1)};
    ASSERT_EQ(BeginAction(1105, kSourceProgram, 0, target, &doc, 0, 0, nullptr, &props, &ctx), 0);
    EXPECT_FALSE(IsActionEnabled(&props, &ctx, 0, 0));
    HWND icon = fakes::AddWindow(0x7300, kWindowKindIconEditor, &doc);
    ASSERT_EQ(BeginAction(1105, kSourceProgram, 0, target, &doc, icon, 0, nullptr, &props, &ctx), 0);
    EXPECT_TRUE(IsActionEnabled(&props, &ctx, 0, 0));
}

TEST_F(ActionTest, AWindowClosedByARecordedCommandLeavesOnlyItsRecord) {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Run(1100), 0);
    g_closeWindow = true;
    // The three earlier records go with the closed window, but the record of the command that
    // closed it is added afterwards and stays.
    ASSERT_EQ(Run(1107), 0);
    EXPECT_EQ(UndoRecordCount(), 1u);
    EXPECT_EQ(UndoRecordCommandId(0), 1107);
    g_result = 1502;
    EXPECT_EQ(Run(1107), 1502);
    // The window closes again, so the record left above goes too, and a failed run adds none:
    // nothing remains.
    EXPECT_EQ(UndoRecordCount(), 0u);
}

TEST_F(ActionTest, ReplayIsRefusedWhileAReplayIsBusy) {
    ASSERT_EQ(Run(1100), 0);
    ActionContext ctx;
    // A successful answer also marks the replay as busy, and the mark stays until EndUndoReplay. A
    // caller that stops halfway must still call that.
    ASSERT_EQ(CanUndoOrRedo(kPhaseUndo, &ctx), 0);
    EXPECT_EQ(ctx.commandId, 1100);
    // Recording would add to the stack that is being replayed, and the unrecorded 1101 would empty
    // it, so both are refused.
    EXPECT_EQ(Run(1100), kErrReplayBusy);
    EXPECT_EQ(Run(1101), kErrReplayBusy);
    EXPECT_EQ(Run(1102), 0);  // flag 2 does not touch the stack
    EXPECT_EQ(UndoOrRedo(kPhaseUndo, 1), kErrReplayBusy);
    EXPECT_EQ(CloseUndoUnit(), kErrReplayBusy);
    EndUndoReplay(&ctx);
    EXPECT_EQ(UndoOrRedo(kPhaseUndo, 1), 0);
    // The refused runs must leave the nesting count balanced too.
    EXPECT_EQ(ActionNestingDepth(), 0);
}

}  // namespace
