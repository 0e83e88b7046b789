/*
 * Sends edit commands through the command table over fake windows, strings and command bodies,
 * then checks which handler ran, in which phase, and what the menu item shows. The first fixture
 * covers the choice of a serving command by window kind, together with Undo, Redo and Repeat; the
 * second covers copy, cut, clear, paste and select over kFakeBodies. Handlers note their calls in
 * the globals g_calls and g_b.log, which SetUp empties. A test therefore registers its handlers
 * first, sends a phase next, and compares the notes in order last.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/user/menus/menus.h"
#include "shell/commands/edit_commands.h"
#include "shell/commands/undo_commands.h"
#include "shell/commands/window_kind_commands.h"
#include "shell/tests/shell_fakes.h"

namespace {

struct Call {
    WORD id;
    WORD phase;
    WORD source;
    int payload;
};
// Recorder is a plain function with no fixture to write to, so its notes go here; a test clears
// them before the step whose calls it wants to count.
std::vector<Call> g_calls;

// A serving command that notes each call and the first payload byte of its
// record; it works on the window.
WORD Recorder(ActionContext* ctx, void* parameter) {
    // Command 1200 is left out because it has a property record of its own, whose level is
    // kLevelDocument and must not be replaced by the window level.
    if (ctx->phase == kPhaseDescribe && parameter && ctx->commandId != 1200)
        static_cast<CommandProperties*>(parameter)->level = kLevelWindow;
    // A payload byte is 0 to 255, so -1 can only mean that there was no record or that the phase
    // was not kPhaseDo.
    int payload = -1;
    if (parameter && ctx->phase == kPhaseDo) payload = static_cast<BYTE*>(parameter)[2];
    g_calls.push_back({ctx->commandId, ctx->phase, ctx->source, payload});
    return 0;
}

// The repeatable flag is what lets the Repeat item name the command: the Repeat test later swaps
// in a record without it and gets "Can't Repeat".
const CommandProperties kDocumentCommand = {kLevelDocument, kParamAnySize, {0, 0, 0, 0, 0},
                                            kPropRecorded | kPropRepeatable};

// Fixture with the window kind and undo commands registered, one active drawing window on doc, and
// a popup menu of a single item that Item() lets the commands rewrite.
class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        InitCommandTable();
        RegisterWindowKindCommands();
        RegisterUndoCommands();
        g_calls.clear();
        auto& s = fakes::S().strings;
        s[kStrCantUndo] = "Can't Undo\b  Ctrl+Z";
        s[kStrCantRedo] = "Can't Redo\b  Ctrl+Y";
        s[kStrCantRepeat] = "Can't Repeat\b  F4";
        s[kStrUndoAction] = "&Undo %s\b  Ctrl+Z";
        s[kStrRedoAction] = "&Redo %s\b  Ctrl+Y";
        s[kStrRepeatAction] = "&Repeat %s\b  F4";
        // An action's name is found at 19000 plus its command id, here 20200, and replaces the %s
        // above, so the Undo item reads "&Undo Nudge" with its key after it.
        s[19000 + 1200] = "Nudge";
        window = fakes::AddWindow(0x8000, kWindowKindDrawingView, &doc);
        fakes::S().active = window;
        menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, kCmdUndo, "Undo");
    }
    void TearDown() override {
        DestroyMenu(menu);
        fakes::RemoveShellFakes();
    }
    // The menu item after its command's phase 9 for a context of `source`:
    // its text, id and whether it is grayed.
    std::pair<std::string, UINT> Item(WORD id, WORD source = kSourceMenu, bool* grayed = nullptr) {
        ActionContext ctx{};
        ctx.source = source;
        ctx.commandWindow = window;
        // The state starts as enabled, so a command that comes out disabled must have cleared the
        // bit itself.
        PhaseStateRecord state{menu, 0, kStateEnabled};
        EXPECT_EQ(CallCommandHandler(&ctx, id, kPhaseEnable, &state), 0);
        // This bit reports that the command wrote the menu item itself; without it the text read
        // below could be a leftover from an earlier call.
        EXPECT_TRUE(state.state & kStateMenuSet);
        char text[128] = {};
        // The item is read by position because its id can change: asking for Redo may leave an
        // item that carries kCmdRepeat.
        GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
        if (grayed) *grayed = (GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED) != 0;
        // Enabling is reported twice, in the state bit and in the gray flag of the item, and the
        // two must agree.
        EXPECT_EQ((state.state & kStateEnabled) == 0, (GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED) != 0);
        return {text, GetMenuItemID(menu, 0)};
    }
    // Makes command 1200 the last action by running it through RunCommand, so that Undo, Redo and
    // Repeat have something to name. The ASSERT leaves only this helper when it fails; the calling
    // test goes on.
    void RunNudge(BYTE payload) {
        SetCommandHandler(1200, &Recorder);
        SetCommandPropertyRecord(1200, &kDocumentCommand);
        // The record opens with its length, 4, and the payload sits at index 2, where Recorder
        // reads it: RunNudge(7) is noted as payload 7.
        BYTE record[4] = {4, 0, payload, 0};
        ASSERT_EQ(RunCommand(window, 1200, record), 0);
    }
    FakeDocument doc{1};
    HWND window = 0;
    HMENU menu = 0;
};

TEST_F(EditCommandsTest, EachKindOfWindowRunsItsOwnCommandWithThePhaseItWasGiven) {
    // The order of the kinds is the column order of the rows below. Cut in a Formgrid window is
    // column 1 of the first row, so 1152 serves it.
    const WORD kinds[] = {kWindowKindStencil, kWindowKindFormgrid, kWindowKindIconEditor, kWindowKindDrawingView};
    const std::pair<WORD, std::vector<WORD>> rows[] = {
        {kCmdEditCut, {1151, 1152, 1153, 1150}},       {kCmdEditCopy, {1155, 1156, 1157, 1154}},
        {kCmdEditPaste, {1159, 1160, 1161, 1158}},     {kCmdEditClear, {1163, 1164, 1165, 1162}},
        {kCmdEditDuplicate, {1167, 1168, 1169, 1166}}, {kCmdEditSelectAll, {1171, 1172, 1173, 1170}},
        {kCmdEditScroll, {1175, 1176, 1177, 1178}},
    };
    for (const auto& [command, serving] : rows)
        for (int k = 0; k < 4; ++k) {
            // No id occurs twice in the rows, so a serving command has no handler yet when its
            // turn comes; after registration the same question returns its id.
            EXPECT_EQ(EditCommandForWindowKind(command, kinds[k]), kCmdUnimplemented) << command;
            SetCommandHandler(serving[k], &Recorder);
            EXPECT_EQ(EditCommandForWindowKind(command, kinds[k]), serving[k]) << command;
        }
    // A window kind without edit commands gives 0, as does a command that is not one of the edit
    // commands, such as 1200 below.
    for (WORD kind : {WORD{0}, WORD{1}, WORD{8}})
        EXPECT_EQ(EditCommandForWindowKind(kCmdEditCut, kind), 0) << kind;
    EXPECT_EQ(EditCommandForWindowKind(1200, kWindowKindDrawingView), 0);

    // Cut in a Formgrid window, from the menu, reaches the Formgrid's cut.
    HWND formgrid = fakes::AddWindow(0x8100, kWindowKindFormgrid, &doc);
    g_calls.clear();
    ASSERT_EQ(ExecuteMenuCommand(formgrid, kCmdEditCut), 0);
    ASSERT_EQ(g_calls.size(), 3u);  // properties, enabling, the cut
    EXPECT_EQ(g_calls[0].phase, kPhaseDescribe);
    EXPECT_EQ(g_calls.back().id, 1152);
    EXPECT_EQ(g_calls.back().phase, kPhaseDo);
    // The source given to the menu command reaches the serving command unchanged, as the phase
    // does.
    EXPECT_EQ(g_calls.back().source, kSourceMenu);
    // Undoing the cut hands phase 2 to the same command.
    g_calls.clear();
    ASSERT_EQ(ExecuteMenuCommand(formgrid, kCmdUndo), 0);
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back().id, 1152);
    EXPECT_EQ(g_calls.back().phase, kPhaseUndo);
}

TEST_F(EditCommandsTest, WithoutAFittingWindowTheCommandIsDisabledAndFailsWith201) {
    // The drawing view's cut is registered on purpose: the failures below then come from the
    // window and not from an absent handler.
    SetCommandHandler(1150, &Recorder);
    // Two ways to have no fitting window: none at all, and one whose kind, 1, has no edit
    // commands.
    for (HWND w : {HWND{0}, fakes::AddWindow(0x8200, WORD{1}, &doc)}) {
        ActionContext ctx{};
        ctx.commandWindow = w;
        PhaseStateRecord state{0, 0, kStateEnabled};
        EXPECT_EQ(CallCommandHandler(&ctx, kCmdEditCut, kPhaseEnable, &state), 0);
        EXPECT_EQ(state.state & kStateEnabled, 0);
        // Only the enable query answers 0 with a cleared bit; the other phases return the error,
        // and do so with a null parameter.
        for (WORD phase : {kPhaseDo, kPhaseUndo, kPhaseRedo, kPhaseDescribe})
            EXPECT_EQ(CallCommandHandler(&ctx, kCmdEditCut, phase, nullptr), kErrInvalidTargetWindow) << phase;
    }
    EXPECT_TRUE(g_calls.empty());

    // A serving command nobody registered: disabled, so the menu runs nothing.
    HWND stencil = fakes::AddWindow(0x8300, kWindowKindStencil, &doc);
    ActionContext ctx{};
    ctx.commandWindow = stencil;
    PhaseStateRecord state{0, 0, kStateEnabled};
    EXPECT_EQ(CallCommandHandler(&ctx, kCmdEditCut, kPhaseEnable, &state), 0);
    EXPECT_EQ(state.state & kStateEnabled, 0);
    // Choosing a disabled command from the menu is no error: it returns 0, runs no handler and
    // raises no alert.
    EXPECT_EQ(ExecuteMenuCommand(stencil, kCmdEditCut), 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(fakes::S().alerts.empty());
}

// Follows one action as it moves from the undo side to the redo side, checking that the item's
// text, id and graying keep step with it.
TEST_F(EditCommandsTest, UndoAndRedoItemsNameTheActionOrCannot) {
    bool grayed = false;
    EXPECT_EQ(Item(kCmdUndo, kSourceMenu, &grayed), std::make_pair(std::string("Can't Undo\b  Ctrl+Z"), UINT{kCmdUndo}));
    EXPECT_TRUE(grayed);
    // From Automation Redo keeps its own item.
    EXPECT_EQ(Item(kCmdRedo, kSourceAutomation, &grayed).first, "Can't Redo\b  Ctrl+Y");
    EXPECT_TRUE(grayed);

    RunNudge(7);
    EXPECT_EQ(Item(kCmdUndo, kSourceMenu, &grayed), std::make_pair(std::string("&Undo Nudge\b  Ctrl+Z"), UINT{kCmdUndo}));
    EXPECT_FALSE(grayed);
    ASSERT_EQ(ExecuteMenuCommand(window, kCmdUndo), 0);
    EXPECT_EQ(g_calls.back().phase, kPhaseUndo);
    EXPECT_EQ(Item(kCmdRedo), std::make_pair(std::string("&Redo Nudge\b  Ctrl+Y"), UINT{kCmdRedo}));
    // The nudge was the only action, so once it is undone nothing is left to undo and the item
    // loses its name and turns gray.
    EXPECT_EQ(Item(kCmdUndo, kSourceMenu, &grayed).first, "Can't Undo\b  Ctrl+Z");
    EXPECT_TRUE(grayed);
    ASSERT_EQ(ExecuteMenuCommand(window, kCmdRedo), 0);
    EXPECT_EQ(g_calls.back().phase, kPhaseRedo);
}

// On a menu, text and id change together, so that choosing the item runs the command it names. The
// fixture's single item plays both parts here.
TEST_F(EditCommandsTest, RedoAndRepeatTradeTheirItem) {
    RunNudge(7);
    // Nothing to redo: the Redo item offers Repeat of the last action...
    EXPECT_EQ(Item(kCmdRedo), std::make_pair(std::string("&Repeat Nudge\b  F4"), UINT{kCmdRepeat}));
    // ... and back to Redo once something is undone.
    ASSERT_EQ(ExecuteMenuCommand(window, kCmdUndo), 0);
    EXPECT_EQ(Item(kCmdRepeat), std::make_pair(std::string("&Redo Nudge\b  Ctrl+Y"), UINT{kCmdRedo}));
    // From Automation no trade: Repeat cannot repeat while something is undone.
    ActionContext ctx{};
    ctx.source = kSourceAutomation;
    ctx.commandWindow = window;
    PhaseStateRecord state{menu, 0, kStateEnabled};
    EXPECT_EQ(CallCommandHandler(&ctx, kCmdRepeat, kPhaseEnable, &state), 0);
    EXPECT_EQ(state.state & kStateEnabled, 0);
}

TEST_F(EditCommandsTest, RepeatRunsTheLastCommandAgainWithItsRecord) {
    {
        // Nothing to repeat: the item is disabled and names no action.
        ActionContext ctx{};
        ctx.source = kSourceMenu;
        ctx.commandWindow = window;
        PhaseStateRecord state{menu, 0, kStateEnabled};
        EXPECT_EQ(CallCommandHandler(&ctx, kCmdRepeat, kPhaseEnable, &state), 0);
        EXPECT_EQ(state.state & kStateEnabled, 0);
        // Item() also checks that the state bit and the gray flag agree, so the disabled state
        // found above holds for the menu item too.
        EXPECT_EQ(Item(kCmdRepeat).first, "Can't Repeat\b  F4");
    }
    bool grayed = false;
    RunNudge(9);
    EXPECT_EQ(Item(kCmdRepeat), std::make_pair(std::string("&Repeat Nudge\b  F4"), UINT{kCmdRepeat}));
    // Without this the last call noted could still be the one from RunNudge, and the checks on id,
    // phase and payload would prove nothing.
    g_calls.clear();
    ASSERT_EQ(ExecuteMenuCommand(window, kCmdRepeat), 0);
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back().id, 1200);
    EXPECT_EQ(g_calls.back().phase, kPhaseDo);
    // The rerun is marked as a repeat although it was started from the menu. Paste Special depends
    // on that source to skip its dialog.
    EXPECT_EQ(g_calls.back().source, kSourceRepeat);
    // The 9 comes from the record of the first run, so the record was kept with the action and
    // handed over again.
    EXPECT_EQ(g_calls.back().payload, 9);

    // A command that is not repeatable reads "Can't Repeat".
    static const CommandProperties kOnce = {kLevelDocument, kParamAnySize, {0, 0, 0, 0, 0}, kPropRecorded};
    SetCommandPropertyRecord(1200, &kOnce);
    BYTE record[4] = {4, 0, 1, 0};
    // The command has to run again with the new properties, since Repeat speaks of the last
    // action.
    ASSERT_EQ(RunCommand(window, 1200, record), 0);
    EXPECT_EQ(Item(kCmdRepeat, kSourceMenu, &grayed).first, "Can't Repeat\b  F4");
    EXPECT_TRUE(grayed);
}

}  // namespace

// The clipboard, paste, clear and select commands over fake bodies.
namespace {

// The answers kFakeBodies gives and the log it writes. The defaults let a command go ahead: there
// is a selection, the clipboard can be pasted, nothing is refused and the dialog is accepted. A
// test changes just the answers it is about.
struct Bodies {
    bool hasSelection = true;
    SelectionCounts counts{};
    bool textEdited = false;
    WORD formatSet = kFormatSetShapes;
    bool pageTarget = true;
    bool uncopyable = false;
    bool canPaste = true;
    bool refused = false;
    bool dialogOk = true;
    std::vector<std::string> log;
};
// The lambdas in kFakeBodies capture nothing and find their answers here; SetUp replaces the whole
// value, so no answer or log line carries over between tests.
Bodies g_b;

// Writes a line as name@phase: the clipboard body called for command 1155 in phase 1 gives
// "clipboard 1155@1".
void Note(const std::string& what, const ActionContext* ctx) {
    g_b.log.push_back(what + "@" + std::to_string(ctx->phase));
}

// The entries are matched by position to the members of EditBodyServices. Several share one
// signature, so two in the wrong order could still compile and merely swap their answers. In the
// bodies that log, the comma operator notes the call first and then yields the result.
const EditBodyServices kFakeBodies = {
    [](ActionContext*, SelectionCounts* n) {
        *n = g_b.counts;
        // The counts are handed over even when the answer is that nothing is selected.
        return g_b.hasSelection;
    },
    [](ActionContext*) { return g_b.textEdited; },
    [](ActionContext* c, void*) -> WORD { return Note("edited text", c), 0; },
    [](ActionContext* c, void*) -> WORD { return Note("text items", c), 0; },
    [](ActionContext* c, void*) -> WORD { return Note("153 items", c), 0; },
    [](ActionContext* c, void*, WORD command) -> WORD { return Note("clipboard " + std::to_string(command), c), 0; },
    [](ActionContext*) { return g_b.formatSet; },
    [](ActionContext*) { return g_b.pageTarget; },
    [](ActionContext*) { return g_b.uncopyable; },
    [](ActionContext* c, void*, WORD phase) -> WORD { return Note("paste " + std::to_string(phase), c), 0; },
    [](ActionContext*) { return g_b.canPaste; },
    [](ActionContext*) { return g_b.refused; },
    [](ActionContext* c) { Note("prepare", c); },
    [](ActionContext* c, void*) { return Note("dialog", c), g_b.dialogOk; },
    [](ActionContext* c, void*) -> WORD { return Note("roll back", c), 0; },
    [](ActionContext*) { return false; },
    [](ActionContext* c, const void* filter) -> WORD { return Note(filter ? "select filtered" : "select all", c), 0; },
    [](ActionContext* c, void*) -> WORD { return Note("fill filter", c), 0; },
};

// Stands for a whole command rather than a body, so its log line begins with the bare command id,
// as in "1486@1".
WORD Logged(ActionContext* ctx, void*) {
    g_b.log.push_back(std::to_string(ctx->commandId) + "@" + std::to_string(ctx->phase));
    return 0;
}

// Fixture for the commands whose work is done by registered bodies. Its helpers send a single
// phase with a fresh context: Run for any phase, State for the enable query, Describe for the
// properties.
class ClipboardCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallShellFakes();
        InitCommandTable();
        RegisterClipboardCommands();
        int n = 0;
        const CommandTableRecord* rows = EditViewCommands(&n);
        RegisterCommandTable(rows, n);
        // Cut, Clear and Select All pass their work on to these commands, which show up in the log
        // as 1163, 1486 and 1421. They are set after the command rows, which could otherwise put
        // their own handlers back.
        for (WORD id : {kCmdStencilClear, kCmdDeleteObject, kCmdSelectAllEditedText}) SetCommandHandler(id, &Logged);
        g_b = Bodies{};
        // One selected shape is the starting point; a test with other needs overwrites the counts.
        g_b.counts.topItems = g_b.counts.topShapes = g_b.counts.shapes = 1;
        RegisterEditBodyServices(&kFakeBodies);
        fakes::S().strings[kStrCopyDrawing] = "&Copy Drawing\b  Ctrl+C";
        fakes::S().strings[kStrCopy] = "&Copy\b  Ctrl+C";
        menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, kCmdViewCopy, "Copy");
    }
    void TearDown() override {
        // Withdraws the bodies even where a test already did so, so that no later test gets
        // answers from g_b.
        RegisterEditBodyServices(nullptr);
        DestroyMenu(menu);
        fakes::RemoveShellFakes();
    }
    WORD Run(WORD id, WORD phase, void* parameter = nullptr, WORD source = kSourceMenu) {
        ActionContext ctx{};
        ctx.source = source;
        ctx.commandId = id;
        ctx.phase = phase;
        last = CallCommandHandler(&ctx, id, phase, parameter);
        // The context ends with this call, so its flags are copied out for the Paste Special test.
        // State and Describe go through Run as well and overwrite them.
        resultFlags = ctx.resultFlags;
        return last;
    }
    // With no menu given, only the state bits matter. The bit starts set, so 0 means that the
    // command turned itself off.
    WORD State(WORD id, HMENU m = 0) {
        PhaseStateRecord state{m, 0, kStateEnabled};
        Run(id, kPhaseEnable, &state);
        return state.state;
    }
    CommandProperties Describe(WORD id) {
        // Starting from the defaults shows what the command changes; a field it does not touch
        // keeps its default value.
        CommandProperties p = kDefaultCommandProperties;
        Run(id, kPhaseDescribe, &p);
        return p;
    }
    HMENU menu = 0;
    WORD last = 0;
    DWORD resultFlags = 0;
};

TEST_F(ClipboardCommandsTest, CopyItemNamesTheDrawingOrTheSelection) {
    struct Case {
        WORD topItems;
        WORD formatSet;
        bool pageTarget, uncopyable;
        const char* text;
        bool enabled;
    };
    // With nothing selected, shapes as the format and a page as target, the item offers the
    // drawing; without the page it is plain Copy and disabled. With two items selected, an
    // uncopyable selection disables copying shapes, but the last row shows that it does not stop
    // copying text.
    const Case cases[] = {
        {0, kFormatSetShapes, true, false, "&Copy Drawing\b  Ctrl+C", true},
        {0, kFormatSetShapes, false, false, "&Copy\b  Ctrl+C", false},
        {0, 2, true, false, "&Copy\b  Ctrl+C", false},
        {0, kFormatSetText, false, false, "&Copy\b  Ctrl+C", true},
        {2, kFormatSetShapes, true, false, "&Copy\b  Ctrl+C", true},
        {2, kFormatSetShapes, true, true, "&Copy\b  Ctrl+C", false},
        {2, kFormatSetText, true, true, "&Copy\b  Ctrl+C", true},
    };
    for (const Case& c : cases) {
        g_b.counts.topItems = c.topItems;
        g_b.formatSet = c.formatSet;
        g_b.pageTarget = c.pageTarget;
        g_b.uncopyable = c.uncopyable;
        const WORD state = State(kCmdViewCopy, menu);
        char text[64] = {};
        GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, c.text) << c.topItems << " " << c.formatSet;
        EXPECT_EQ((state & kStateEnabled) != 0, c.enabled) << c.topItems << " " << c.formatSet;
        EXPECT_TRUE(state & kStateMenuSet);
        // Only the text changes here; unlike Redo and Repeat, the item keeps its own id.
        EXPECT_EQ(GetMenuItemID(menu, 0), kCmdViewCopy);
    }
    const CommandProperties p = Describe(kCmdStencilCopy);
    EXPECT_EQ(p.flags & (kPropWaitCursor | kPropNoUndo), kPropWaitCursor | kPropNoUndo);
    EXPECT_EQ(Run(kCmdStencilCopy, kPhaseDo), 0);
    // The log was never cleared in this test, so a single line also shows that the enable queries
    // and the description called no logging body.
    EXPECT_EQ(g_b.log, std::vector<std::string>{"clipboard 1155@1"});
}

TEST_F(ClipboardCommandsTest, CutCopiesThenIsTheClearInEveryPhase) {
    // Only phase 1 touches the clipboard: a drawing cut copies as 1150 and then clears as 1486.
    // Undo and redo go to the clear alone, so they leave the clipboard as it is.
    const std::pair<WORD, std::vector<std::string>> rows[] = {
        {kCmdViewCut, {"clipboard 1150@1", "1486@1", "1486@2", "1486@3"}},
        {kCmdStencilCut, {"clipboard 1151@1", "1163@1", "1163@2", "1163@3"}},
    };
    for (const auto& [id, expected] : rows) {
        g_b.log.clear();
        for (WORD phase : {kPhaseDo, kPhaseUndo, kPhaseRedo}) EXPECT_EQ(Run(id, phase), 0);
        EXPECT_EQ(g_b.log, expected) << id;
    }
    // Without a clipboard body the cut fails and clears nothing.
    RegisterEditBodyServices(nullptr);
    g_b.log.clear();
    // The copy has to succeed before the clear may run; otherwise the selection would be gone
    // without being on the clipboard.
    EXPECT_NE(Run(kCmdViewCut, kPhaseDo), 0);
    EXPECT_TRUE(g_b.log.empty());
}

TEST_F(ClipboardCommandsTest, ClearTakesTheClearOfWhatIsSelected) {
    struct Case {
        bool selection, textEdited;
        WORD topShapes, textItems, kind14, items153;
        std::vector<std::string> log;
        bool enabled;
    };
    // The rows give the order of choice. Edited text wins even with a text item selected (third
    // row), and a text item wins over a 153 item (fifth row). Two plain shapes match none of these
    // and go to 1486. A selection whose counts are all 0 is treated like no selection.
    const Case cases[] = {
        {false, false, 0, 0, 0, 0, {}, false},
        {true, false, 0, 0, 0, 0, {}, false},
        {true, true, 1, 1, 0, 0, {"edited text@1"}, true},
        {true, false, 1, 0, 1, 0, {"edited text@1"}, true},
        {true, false, 1, 1, 0, 1, {"text items@1"}, true},
        {true, false, 1, 0, 0, 1, {"153 items@1"}, true},
        {true, false, 2, 0, 0, 0, {"1486@1"}, true},
    };
    for (const Case& c : cases) {
        g_b.log.clear();
        g_b.hasSelection = c.selection;
        g_b.textEdited = c.textEdited;
        g_b.counts = {};
        g_b.counts.topShapes = g_b.counts.topItems = c.topShapes;
        g_b.counts.textItems = c.textItems;
        g_b.counts.kind14Items = c.kind14;
        g_b.counts.items153 = c.items153;
        EXPECT_EQ((State(kCmdViewClear) & kStateEnabled) != 0, c.enabled) << c.topShapes;
        // Clearing nothing still returns 0; the empty log is what shows that no body ran.
        EXPECT_EQ(Run(kCmdViewClear, kPhaseDo), 0);
        EXPECT_EQ(g_b.log, c.log) << c.topShapes << c.textItems << c.kind14 << c.items153;
    }
    g_b.textEdited = false;
    EXPECT_EQ(Describe(kCmdViewClear).parameterSize, 0);
}

TEST_F(ClipboardCommandsTest, PastePastesAgainOnRedoAndIsEnabledByTheClipboard) {
    for (WORD id : {kCmdViewPaste, kCmdStencilPaste, kCmdPasteSpecialBody, kCmdPasteLink}) {
        g_b.log.clear();
        for (WORD phase : {kPhaseDo, kPhaseUndo, kPhaseRedo}) EXPECT_EQ(Run(id, phase), 0);
        // Redo does not reuse the first paste: it calls prepare and then the paste body again,
        // which is told phase 3 instead of 1.
        EXPECT_EQ(g_b.log, (std::vector<std::string>{"paste 1@1", "roll back@2", "prepare@3", "paste 3@3"})) << id;
        EXPECT_EQ(Describe(id).parameterSize, kPasteRecordSize);
    }
    // An exact match, so no other bit may be set, kStateMenuSet included: Paste leaves its menu
    // text alone.
    EXPECT_EQ(State(kCmdViewPaste), kStateEnabled);
    g_b.canPaste = false;
    EXPECT_EQ(State(kCmdViewPaste), 0);
    g_b.canPaste = true;
    g_b.refused = true;  // print preview, or the styles of a read-only document
    EXPECT_EQ(State(kCmdViewPaste), 0);
    // Nothing to paste with: a failure, never a success.
    RegisterEditBodyServices(nullptr);
    EXPECT_NE(Run(kCmdViewPaste, kPhaseDo), 0);
    EXPECT_EQ(State(kCmdViewPaste), 0);
}

TEST_F(ClipboardCommandsTest, PasteSpecialShowsItsDialogOnlyWhenAsked) {
    struct Case {
        WORD phase, source;
        bool ok;
        std::vector<std::string> log;
        bool nothingDone;
    };
    // A repeat pastes although dialogOk is false, which proves the dialog was not asked. Phase 8
    // shows the dialog, even from Automation, and pastes nothing. Undo goes straight to the roll
    // back.
    const Case cases[] = {
        {kPhaseDo, kSourceMenu, true, {"dialog@1", "paste 1@1"}, false},
        {kPhaseDo, kSourceMenu, false, {"dialog@1"}, true},
        {kPhaseDo, kSourceRepeat, false, {"paste 1@1"}, false},
        {kPhaseEditOnly, kSourceAutomation, true, {"dialog@8"}, false},
        {kPhaseEditOnly, kSourceAutomation, false, {"dialog@8"}, true},
        {kPhaseUndo, kSourceMenu, false, {"roll back@2"}, false},
    };
    for (const Case& c : cases) {
        g_b.log.clear();
        g_b.dialogOk = c.ok;
        EXPECT_EQ(Run(kCmdPasteSpecial, c.phase, nullptr, c.source), 0);
        EXPECT_EQ(g_b.log, c.log) << c.phase << " " << c.source << " " << c.ok;
        // A cancelled dialog is not an error: the command returns 0 and this flag alone tells the
        // caller that nothing was done.
        EXPECT_EQ((resultFlags & kResultNothingDone) != 0, c.nothingDone) << c.phase << " " << c.ok;
    }
    EXPECT_TRUE(fakes::S().alerts.empty());
}

TEST_F(ClipboardCommandsTest, SelectAllSelectsTheEditedTextOrThePageShapes) {
    BYTE filter[kSelectFilterRecordSize] = {kSelectFilterRecordSize};
    // The filter is passed here too, but View Select All ignores it and logs "select all"; only
    // Select Special hands it to the body.
    EXPECT_EQ(Run(kCmdViewSelectAll, kPhaseDo, filter), 0);
    EXPECT_EQ(Run(kCmdSelectSpecial, kPhaseDo, filter), 0);
    EXPECT_EQ(Run(kCmdSelectSpecial, kPhaseOperand, filter), 0);
    EXPECT_EQ(g_b.log, (std::vector<std::string>{"select all@1", "select filtered@1", "fill filter@7"}));
    EXPECT_EQ(State(kCmdViewSelectAll), kStateEnabled);
    EXPECT_EQ(State(kCmdSelectSpecial), kStateEnabled);
    // Select Special describes a record of 70 bytes for its filter, while View Select All takes
    // none.
    for (auto [id, size] : {std::pair{kCmdViewSelectAll, 0}, std::pair{kCmdSelectSpecial, 70}}) {
        const CommandProperties p = Describe(id);
        EXPECT_EQ(p.level, kLevelTarget);
        EXPECT_EQ(p.parameterSize, size);
        EXPECT_EQ(p.flags & (kPropNoUndo | kPropWaitCursor | kPropResultRecord),
                  kPropNoUndo | kPropWaitCursor | kPropResultRecord);
    }

    // While text is edited both select the whole text; Select Special is off.
    g_b.textEdited = true;
    g_b.log.clear();
    for (WORD id : {kCmdViewSelectAll, kCmdSelectSpecial})
        for (WORD phase : {kPhaseDo, kPhaseRedo}) EXPECT_EQ(Run(id, phase, filter), 0);
    // Two commands in two phases make four lines, and each ends in @1: a redo runs the text
    // selection as a fresh kPhaseDo.
    EXPECT_EQ(g_b.log, (std::vector<std::string>(4, "1421@1")));
    EXPECT_EQ(State(kCmdViewSelectAll), kStateEnabled);
    EXPECT_EQ(State(kCmdSelectSpecial), 0);
    // The whole text is selected without a filter, so the 70 bytes described before drop to 0
    // while text is edited.
    EXPECT_EQ(Describe(kCmdSelectSpecial).parameterSize, 0);
}

}  // namespace

