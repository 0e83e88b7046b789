#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/user/menus/menus.h"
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
std::vector<Call> g_calls;

// A serving command that notes each call and the first payload byte of its
// record; it works on the window.
WORD Recorder(ActionContext* ctx, void* parameter) {
    if (ctx->phase == kPhaseDescribe && parameter && ctx->commandId != 1200)
        static_cast<CommandProperties*>(parameter)->level = kLevelWindow;
    int payload = -1;
    if (parameter && ctx->phase == kPhaseDo) payload = static_cast<BYTE*>(parameter)[2];
    g_calls.push_back({ctx->commandId, ctx->phase, ctx->source, payload});
    return 0;
}

const CommandProperties kDocumentCommand = {kLevelDocument, kParamAnySize, {0, 0, 0, 0, 0},
                                            kPropRecorded | kPropRepeatable};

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
        PhaseStateRecord state{menu, 0, kStateEnabled};
        EXPECT_EQ(CallCommandHandler(&ctx, id, kPhaseEnable, &state), 0);
        EXPECT_TRUE(state.state & kStateMenuSet);
        char text[128] = {};
        GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
        if (grayed) *grayed = (GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED) != 0;
        EXPECT_EQ((state.state & kStateEnabled) == 0, (GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED) != 0);
        return {text, GetMenuItemID(menu, 0)};
    }
    void RunNudge(BYTE payload) {
        SetCommandHandler(1200, &Recorder);
        SetCommandPropertyRecord(1200, &kDocumentCommand);
        BYTE record[4] = {4, 0, payload, 0};
        ASSERT_EQ(RunCommand(window, 1200, record), 0);
    }
    FakeDocument doc{1};
    HWND window = 0;
    HMENU menu = 0;
};

TEST_F(EditCommandsTest, EachKindOfWindowRunsItsOwnCommandWithThePhaseItWasGiven) {
    const WORD kinds[] = {kWindowKindStencil, kWindowKindFormgrid, kWindowKindIconEditor, kWindowKindDrawingView};
    const std::pair<WORD, std::vector<WORD>> rows[] = {
        {kCmdEditCut, {1151, 1152, 1153, 1150}},       {kCmdEditCopy, {1155, 1156, 1157, 1154}},
        {kCmdEditPaste, {1159, 1160, 1161, 1158}},     {kCmdEditClear, {1163, 1164, 1165, 1162}},
        {kCmdEditDuplicate, {1167, 1168, 1169, 1166}}, {kCmdEditSelectAll, {1171, 1172, 1173, 1170}},
        {kCmdEditScroll, {1175, 1176, 1177, 1178}},
    };
    for (const auto& [command, serving] : rows)
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(EditCommandForWindowKind(command, kinds[k]), kCmdUnimplemented) << command;
            SetCommandHandler(serving[k], &Recorder);
            EXPECT_EQ(EditCommandForWindowKind(command, kinds[k]), serving[k]) << command;
        }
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
    EXPECT_EQ(g_calls.back().source, kSourceMenu);
    // Undoing the cut hands phase 2 to the same command.
    g_calls.clear();
    ASSERT_EQ(ExecuteMenuCommand(formgrid, kCmdUndo), 0);
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back().id, 1152);
    EXPECT_EQ(g_calls.back().phase, kPhaseUndo);
}

TEST_F(EditCommandsTest, WithoutAFittingWindowTheCommandIsDisabledAndFailsWith201) {
    SetCommandHandler(1150, &Recorder);
    for (HWND w : {HWND{0}, fakes::AddWindow(0x8200, WORD{1}, &doc)}) {
        ActionContext ctx{};
        ctx.commandWindow = w;
        PhaseStateRecord state{0, 0, kStateEnabled};
        EXPECT_EQ(CallCommandHandler(&ctx, kCmdEditCut, kPhaseEnable, &state), 0);
        EXPECT_EQ(state.state & kStateEnabled, 0);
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
    EXPECT_EQ(ExecuteMenuCommand(stencil, kCmdEditCut), 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(fakes::S().alerts.empty());
}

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
    EXPECT_EQ(Item(kCmdUndo, kSourceMenu, &grayed).first, "Can't Undo\b  Ctrl+Z");
    EXPECT_TRUE(grayed);
    ASSERT_EQ(ExecuteMenuCommand(window, kCmdRedo), 0);
    EXPECT_EQ(g_calls.back().phase, kPhaseRedo);
}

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
        // Nothing to repeat: the item is only disabled.
        ActionContext ctx{};
        ctx.source = kSourceMenu;
        ctx.commandWindow = window;
        PhaseStateRecord state{menu, 0, kStateEnabled};
        EXPECT_EQ(CallCommandHandler(&ctx, kCmdRepeat, kPhaseEnable, &state), 0);
        EXPECT_EQ(state.state, 0);
    }
    bool grayed = false;
    RunNudge(9);
    EXPECT_EQ(Item(kCmdRepeat), std::make_pair(std::string("&Repeat Nudge\b  F4"), UINT{kCmdRepeat}));
    g_calls.clear();
    ASSERT_EQ(ExecuteMenuCommand(window, kCmdRepeat), 0);
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back().id, 1200);
    EXPECT_EQ(g_calls.back().phase, kPhaseDo);
    EXPECT_EQ(g_calls.back().source, kSourceRepeat);
    EXPECT_EQ(g_calls.back().payload, 9);

    // A command that is not repeatable reads "Can't Repeat".
    static const CommandProperties kOnce = {kLevelDocument, kParamAnySize, {0, 0, 0, 0, 0}, kPropRecorded};
    SetCommandPropertyRecord(1200, &kOnce);
    BYTE record[4] = {4, 0, 1, 0};
    ASSERT_EQ(RunCommand(window, 1200, record), 0);
    EXPECT_EQ(Item(kCmdRepeat, kSourceMenu, &grayed).first, "Can't Repeat\b  F4");
    EXPECT_TRUE(grayed);
}

}  // namespace
