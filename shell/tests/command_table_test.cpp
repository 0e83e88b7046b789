/*
 * Puts recording handlers into the command table, runs commands through the menu, toolbar, view
 * and program entry points, and checks what the handlers saw and what the user was shown. The
 * fixture installs the shell fakes and makes a window with a document active, since the entry
 * points work on a window and its target. Handler copies each call that does work into g_seen and
 * returns g_answer, so a test picks a failure by setting g_answer before it runs the command.
 * Alerts, beeps, string resources and custom items all live in the fakes' shared state.
 */
#include "shell/commands/command_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "platform/kernel/handles.h"
#include "shell/actions/action_error.h"
#include "shell/tests/shell_fakes.h"

namespace {

// What one call to Handler received. The argument is copied into a string because the record it
// came in need not outlive the command, and a recordSize of 0 means no parameter was passed.
struct Seen {
    WORD id;
    WORD source;
    std::string argument;
    WORD recordSize;
};
std::vector<Seen> g_seen;
WORD g_answer = 0;

// Only the do phase is recorded. Other phases, such as the enabled test, get 0, so they neither
// fail nor add entries to g_seen.
WORD Handler(ActionContext* ctx, void* parameter) {
    if (ctx->phase != kPhaseDo) return 0;
    Seen s{ctx->commandId, ctx->source, "", 0};
    if (parameter) {
        // A parameter record starts with its own size in two bytes. That size is read first, and
        // the rest is taken as a text record only if it matches, so a shorter record is not read
        // past its end.
        std::memcpy(&s.recordSize, parameter, 2);
        if (s.recordSize == sizeof(TextParameterRecord)) {
            TextParameterRecord r;
            std::memcpy(&r, parameter, sizeof(r));
            // The record carries its text as a 32-bit handle that has to be turned into an
            // address. If that gives null, the argument stays empty.
            if (const char* text = static_cast<const char*>(Handle32ToAddress(r.text))) s.argument = text;
        }
    }
    g_seen.push_back(s);
    return g_answer;
}

bool g_recalcWasOff = false;
// Notes whether recalculation was off at the moment the command ran, which cannot be seen from
// outside afterwards. It then leaves changes pending, so the entry point has notices to deliver.
WORD RecalcProbe(ActionContext* ctx, void*) {
    if (ctx->phase == kPhaseDo) {
        g_recalcWasOff = fakes::S().recalcOff;
        fakes::S().pendingChanges = true;
    }
    return 0;
}

// Accepts a parameter record of any size and needs no target. The custom item test relies on this,
// because the item's text arrives in a record.
const CommandProperties kAnyRecord = {kLevelNone, kParamAnySize, {0, 0, 0, 0, 0}, kPropRecorded};
const CommandProperties kNoRecord = {kLevelDocument, kParamNone, {0, 0, 0, 0, 0}, kPropRecorded};

class CommandTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        // These are file globals, so what an earlier test left in them would otherwise be counted
        // here.
        g_seen.clear();
        g_answer = 0;
        window = fakes::AddWindow(0x8000, 1, &doc);
        fakes::S().active = window;
    }
    void TearDown() override { fakes::RemoveShellFakes(); }
    FakeDocument doc{1};
    HWND window = 0;
};

// Both ends of each range are tried, such as 4299 and 4300, where one range meets the next. Ids
// outside the ranges, such as 1999 and 4500, come back unchanged.
TEST(NormalizeCommandId, MapsTheListedRangesByTheirUpperBounds) {
    const std::pair<WORD, WORD> cases[] = {{1999, 1999}, {2000, 1281}, {2999, 1281}, {3000, 1442}, {3999, 1442},
                                           {4000, 1344}, {4299, 1344}, {4300, 1090}, {4499, 1090}, {4500, 4500},
                                           {1000, 1000}, {1600, 1600}};
    for (auto [id, expected] : cases) EXPECT_EQ(NormalizeCommandId(id), expected) << id;
}

TEST_F(CommandTableTest, FreeIdsComeFromTheTopAndNeverAre1000) {
    EXPECT_EQ(FindFreeCommandId(), 1600);
    // The return value is the handler that was there before, which for a free id is the default
    // handler and not null.
    EXPECT_EQ(SetCommandHandler(1600, &Handler), &DefaultCommandHandler);
    EXPECT_EQ(FindFreeCommandId(), 1599);
    // Fills every id from 1001 to 1600, so 1000 is the only one left. The search then answers 0,
    // which means that none is free.
    for (WORD id = 1001; id <= 1600; ++id) SetCommandHandler(id, &Handler);
    EXPECT_EQ(FindFreeCommandId(), 0);  // 1000 is never handed out
    // A null handler frees the id again, and the search finds it at once.
    EXPECT_EQ(SetCommandHandler(1600, nullptr), &Handler);
    EXPECT_EQ(FindFreeCommandId(), 1600);
    EXPECT_FALSE(IsCommandRegistered(1600));
    // An id beyond the table gives null instead of a previous handler, and nothing is stored.
    EXPECT_EQ(SetCommandHandler(1601, &Handler), nullptr);
    EXPECT_FALSE(IsCommandRegistered(1601));

    // Listed ranges are registered when the command that serves them is.
    EXPECT_TRUE(IsCommandRegistered(2500));  // 1281
    SetCommandHandler(1281, nullptr);
    // 2500 has no entry of its own. It is mapped to 1281, so removing that handler unregisters the
    // whole range from 2000 to 2999.
    EXPECT_FALSE(IsCommandRegistered(2500));
    EXPECT_FALSE(IsCommandRegistered(4500));

    // 999 and 1700 lie on either side of the table. They must not keep the valid entry beside them
    // from being registered.
    const CommandTableRecord records[] = {{1281, &Handler}, {999, &Handler}, {1700, &Handler}};
    RegisterCommandTable(records, 3);
    EXPECT_TRUE(IsCommandRegistered(2500));
}

TEST_F(CommandTableTest, PropertiesDefaultToRecordedAndRepeatableAtLevelFour) {
    CommandProperties p;
    SetCommandHandler(1200, &Handler);
    EXPECT_EQ(GetCommandProperties(1200, &p), 0);
    EXPECT_EQ(p.level, kLevelOperand);
    EXPECT_EQ(p.parameterSize, 0);
    EXPECT_EQ(DWORD{p.flags}, kPropRecorded | kPropRepeatable);
    EXPECT_EQ(GetCommandProperties(1201, &p), kErrUnknownCommand);  // unregistered: the default record and 2200
    EXPECT_EQ(DWORD{p.flags}, 9u);
    // Undo has properties of its own even though only a handler was set: level 0, no undo of
    // itself, and not repeatable like the default.
    SetCommandHandler(kCmdUndo, &Handler);
    EXPECT_EQ(GetCommandProperties(kCmdUndo, &p), 0);
    EXPECT_EQ(p.level, 0);
    EXPECT_EQ(DWORD{p.flags}, kPropRecorded | kPropNoUndo);
}

TEST_F(CommandTableTest, UnregisteredCommandsRefuseWorkButAnswerTheEnabledPhase) {
    ActionContext ctx{};
    // The marker value shows that the enabled phase of an unregistered command succeeds without
    // touching the caller's state.
    PhaseStateRecord state{0, 0, 0x1234};
    EXPECT_EQ(CallCommandHandler(&ctx, 1300, kPhaseEnable, &state), 0);
    EXPECT_EQ(state.state, 0x1234);
    for (WORD phase : {kPhaseDo, kPhaseUndo, kPhaseRedo, kPhaseRelease, kPhaseReleaseRedo})
        EXPECT_EQ(CallCommandHandler(&ctx, 1300, phase, nullptr), kErrUnregisteredPhase) << phase;
    // 4700 is in none of the mapped ranges and beyond the table, so it gets the unknown command
    // code instead of the one for an unregistered phase.
    EXPECT_EQ(CallCommandHandler(&ctx, 4700, kPhaseDo, nullptr), kErrUnknownCommand);
    // The phase is set in the context only for the length of a call, and even failed calls leave
    // it at 0.
    EXPECT_EQ(ctx.phase, 0);

    // The entry points: quiet from the menu, shown from program code.
    EXPECT_EQ(ExecuteMenuCommand(window, 1300), kErrUnknownCommand);
    EXPECT_TRUE(fakes::S().alerts.empty());
    EXPECT_EQ(RunCommand(window, 1300, nullptr), kErrUnknownCommand);
    ASSERT_EQ(fakes::S().alerts.size(), 1u);
    // A search from position 0 that must answer 0 tests only the beginning of the alert, so its
    // remaining text is free to differ.
    EXPECT_EQ(fakes::S().alerts[0].rfind("Plexa internal error: #2200\nAction 1300: ???", 0), 0u);
}

TEST_F(CommandTableTest, CustomMenuItemRunsItsBaseCommandWithItsArgumentText) {
    SetCommandHandler(1042, &Handler);
    SetCommandPropertyRecord(1042, &kAnyRecord);
    // The item is found under 0x2000 plus the base command's id, and it starts with one reference.
    // The counts below are measured against that one.
    fakes::S().customItems[0x2000 + 1042] = fakes::FakeCustomItem{1042, "arg text", "My item", 1};
    ASSERT_EQ(ExecuteMenuCommand(window, 0x2000 + 1042), 0);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].id, 1042);
    EXPECT_EQ(g_seen[0].source, kSourceMenu);
    // The item's text reaches the handler in a text parameter record, as it would if a caller had
    // passed one.
    EXPECT_EQ(g_seen[0].recordSize, 6);
    EXPECT_EQ(g_seen[0].argument, "arg text");
    EXPECT_EQ(fakes::S().customItems[0x2000 + 1042].refs, 2);  // the undo record keeps one
    ASSERT_EQ(CloseUndoUnit(), 0);
    EXPECT_EQ(fakes::S().customItems[0x2000 + 1042].refs, 1);  // every other reference was given back

    // A failure names the action by the item's text.
    g_answer = 1502;
    // An error's text is looked up under its code plus 25000, so 1502 is found at 26502.
    fakes::S().strings[26502] = "The file is missing.";
    EXPECT_EQ(ExecuteMenuCommand(window, 0x2000 + 1042), 1502);
    ASSERT_EQ(fakes::S().alerts.size(), 1u);
    EXPECT_EQ(fakes::S().alerts[0], "An error (1502) occurred during the action My item.\n\nThe file is missing.");

    // An item without a base command, or no item: 2200.
    fakes::S().customItems[0x2000 + 1043] = fakes::FakeCustomItem{0, "", "", 1};
    EXPECT_EQ(RunCommand(window, 0x2000 + 1043, nullptr), kErrUnknownCommand);
    // The reference taken while looking the item up is returned on the failing path as well.
    EXPECT_EQ(fakes::S().customItems[0x2000 + 1043].refs, 1);
    // A custom toolbar item whose base command is not registered is ignored.
    fakes::S().customItems[0x2000 + 1044] = fakes::FakeCustomItem{1044, "", "", 1};
    EXPECT_EQ(ExecuteToolbarCommand(0x2000 + 1044, nullptr), 0);
}

TEST_F(CommandTableTest, FailureMessagesUseThePendingTextForTheirCodeOnly) {
    SetCommandHandler(1283, &Handler);
    SetCommandPropertyRecord(1283, &kNoRecord);
    // A command's name is looked up under its id plus 19000, so 1283 is found at 20283.
    fakes::S().strings[20283] = "Open";
    fakes::S().strings[26502] = "Cannot find %s.";
    g_answer = 1502;
    EXPECT_EQ(RunCommand(window, 1283, nullptr), 1502);
    ASSERT_EQ(fakes::S().alerts.size(), 1u);
    EXPECT_EQ(fakes::S().alerts[0], "An error (1502) occurred during the action Open.\n\nCannot find %s.");

    // Fills the %s of the string for this code at once and keeps the result for the next failure
    // that reports the same code.
    SetActionErrorText(1502, "C:\\plans\\a.pxd");
    EXPECT_EQ(RunCommand(window, 1283, nullptr), 1502);
    EXPECT_EQ(fakes::S().alerts[1], "An error (1502) occurred during the action Open.\n\nCannot find C:\\plans\\a.pxd.");
    // Set to a nonzero value first, so that the 0 read back proves the call wrote it.
    WORD code = 1;
    EXPECT_STREQ(PendingActionErrorText(&code), "");  // used once
    EXPECT_EQ(code, 0);

    SetActionErrorText(1503, "elsewhere");  // prepared for another code
    EXPECT_EQ(RunCommand(window, 1283, nullptr), 1502);
    // Text prepared for 1503 is not used for 1502, so the alert falls back to the plain string
    // with its %s unfilled.
    EXPECT_EQ(fakes::S().alerts[2], "An error (1502) occurred during the action Open.\n\nCannot find %s.");

    g_answer = 1777;  // no text for the code
    EXPECT_EQ(RunCommand(window, 1283, nullptr), 1777);
    EXPECT_EQ(fakes::S().alerts[3], "An error (1777) occurred during the action Open.\n\n???");

    g_answer = kErrCancel;  // the user's cancel is never shown
    EXPECT_EQ(RunCommand(window, 1283, nullptr), kErrCancel);
    // Still the four alerts from before: the cancel code goes back to the caller but adds none.
    EXPECT_EQ(fakes::S().alerts.size(), 4u);
}

TEST_F(CommandTableTest, PreparedTextStaysWithinItsBuffer) {
    // A path longer than the buffer must not run past it.
    fakes::S().strings[26502] = "The file %s could not be found. Check the name and the folder and try again.";
    // Longer than the buffer, so the formatted text has to be cut. The expected length is the
    // buffer size less one, which leaves room for the terminating null.
    std::string path(600, 'x');
    SetActionErrorText(1502, path.c_str());
    WORD code = 0;
    const char* text = PendingActionErrorText(&code);
    EXPECT_EQ(code, 1502);
    EXPECT_EQ(std::strlen(text), static_cast<size_t>(kActionErrorTextSize - 1));
    EXPECT_EQ(std::string(text).rfind("The file xxx", 0), 0u);

    SetActionErrorText(1999, "x");  // no string: "???"
    EXPECT_STREQ(PendingActionErrorText(&code), "???");
}

TEST_F(CommandTableTest, EntryPointsTestEnablingAndResumeRecalculationForTheUser) {
    SetCommandHandler(1150, &RecalcProbe);
    // Needs neither a target nor an operand, so the enabled test cannot keep the probe from
    // running.
    static const CommandProperties noContext = {kLevelNone, 0, {0, 0, 0, 0, 0}, 0};
    SetCommandPropertyRecord(1150, &noContext);
    fakes::S().recalcOff = true;
    ASSERT_EQ(RunCommand(window, 1150, nullptr), 0);
    EXPECT_FALSE(g_recalcWasOff);  // resumed before the handler
    EXPECT_EQ(fakes::S().flushes, 1);  // notices delivered after it

    // Automation and internal requests leave recalculation as it is.
    fakes::S().recalcOff = true;
    CommandProperties p;
    ActionContext ctx;
    // BeginAction fills in the properties and the context that RunAction then uses, so the two
    // must be called in this order. The source given here is what keeps recalculation off.
    ASSERT_EQ(BeginAction(1150, kSourceAutomation, 0, nullptr, nullptr, 0, 0, nullptr, &p, &ctx), 0);
    ASSERT_EQ(RunAction(kPhaseDo, &p, &ctx, nullptr, nullptr), 0);
    // The run from program code left this false, so a true value can only come from the automation
    // run.
    EXPECT_TRUE(g_recalcWasOff);

    // A disabled command does nothing; the toolbar beeps for it.
    SetCommandHandler(1151, &Handler);  // level 4: needs a target and an operand
    // A disabled command is not an error. The toolbar and program entry points both answer 0, and
    // only the empty g_seen shows that the handler never ran.
    EXPECT_EQ(ExecuteToolbarCommand(1151, nullptr), 0);
    EXPECT_EQ(fakes::S().beeps, 1);
    EXPECT_EQ(RunCommand(window, 1151, nullptr), 0);
    EXPECT_TRUE(g_seen.empty());
    // The view entry point makes no enabled test.
    EXPECT_EQ(ExecuteViewCommand(1151), 0);
    // The same command that was refused twice above now reaches its handler.
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].source, kSourceView);
}

TEST_F(CommandTableTest, AvailabilityFollowsMailAndTheAddons) {
    EXPECT_TRUE(IsCommandAvailable(1100));
    EXPECT_FALSE(IsCommandAvailable(1292));  // no mail
    EXPECT_FALSE(IsCommandAvailable(1354));  // no add-on host to bind it
    // Static because the binding callback is a lambda without captures. It records each file and
    // name it is asked to bind.
    static std::vector<std::string> bound;
    static const AvailabilityServices a = {[] { return true; }, [] { return false; },
                                           [](WORD, const char* file, const char* name) {
                                               bound.push_back(std::string(file) + "|" + name);
                                               return true;
                                           }};
    RegisterAvailabilityServices(&a);
    EXPECT_FALSE(IsCommandAvailable(1292));  // the first answer is kept
    // Answers are kept once given, so registering new services changes nothing until the kept ones
    // are cleared.
    ClearCommandAvailability();
    EXPECT_TRUE(IsCommandAvailable(1292));
    EXPECT_FALSE(IsCommandAvailable(1245));
    EXPECT_TRUE(IsCommandAvailable(1520));
    // Asked twice on purpose: the second answer comes from the first, so the add-on is bound only
    // once and bound holds a single entry.
    EXPECT_TRUE(IsCommandAvailable(1520));
    EXPECT_EQ(bound, std::vector<std::string>{"CADCNV32.PXL|Open AutoCAD Drawing"});
    // Both steps are needed. Without the clearing, answers obtained from these callbacks would
    // carry over into later tests.
    RegisterAvailabilityServices(nullptr);
    ClearCommandAvailability();
}

}  // namespace
