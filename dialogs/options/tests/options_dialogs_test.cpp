// The Options and File Paths dialogs, headless with scripted input, over a
// fake Options command that keeps its record in the action's block as the
// real one does.
#include "dialogs/options/options_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/string_block.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/scrolling/scroll_bars.h"

namespace {

using namespace format_dialog_test;

// Stands in for the settings behind command 1348. `filled` is the record handed out when a dialog
// asks for the current options, and `applied` gets one copy for each call in the do phase, so its
// size tells how often OK or a repeat stored something.
struct FakeOptions {
    OptionsRecord filled{};
    std::vector<OptionsRecord> applied;
};
// One instance serves the handler, which is a plain function and can't capture the fixture, and
// the tests. SetUp resets it, or one test's applied records would show up in the next.
FakeOptions& Options() {
    static FakeOptions f;
    return f;
}

// Takes the record from the action's result block, or its parameter block when there is none, and
// answers 200 if that block is missing or too small for the memcpy.
WORD FakeOptionsCommand(ActionContext* context, void*) {
    ActionBlock* block = context->resultRecord ? context->resultRecord : context->parameterRecord;
    if (!block || block->data.size() < sizeof(OptionsRecord)) return 200;
    OptionsRecord r;
    std::memcpy(&r, block->data.data(), sizeof r);
    if (context->phase == kPhaseOperand) {
        r = Options().filled;
        const char* folders[kOptionFolderCount] = {"Drawings", "Templates", "Stencils", "Filters",
                                                   "Help",     "AddOns",    "Startup"};
        // Each fill makes seven new string blocks, so the dialog gets ids nobody else holds and a
        // leaked block can be found by its id afterwards.
        for (int i = 0; i < kOptionFolderCount; ++i) {
            BlockRef* b = nullptr;
            NewString(&b, AppStoreOwner(), folders[i]);
            r.folders[i] = GetBlockId(b);
            ReleaseStringBlock(&b, false);
        }
        std::memcpy(block->data.data(), &r, sizeof r);
    }
    if (context->phase == kPhaseDo) Options().applied.push_back(r);
    return 0;
}

// Installs the fake command and a store for the string blocks around the base fixture. The store
// root is set after the base SetUp and cleared before the base TearDown, so the application never
// points at a store outside the base fixture's lifetime.
class OptionsDialogs : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        SetApplicationStoreRoot(store);
        SetCommandHandler(kCmdApplyOptions, FakeOptionsCommand);
        Options() = {};
        OptionsRecord& f = Options().filled;
        f.size = sizeof f;
        f.pageUnit = 73;  // inches
        f.textUnit = 50;  // points
        f.angleUnit = 81;
        // The two tolerances start at different values, one of them at the upper limit, so a
        // mixed-up bar or a missing clamp shows at once.
        f.lineTolerance = 10;
        f.curveTolerance = 3;
        std::strcpy(f.userName, "Ann");
        context.commandId = kCmdOptionsDialog;
    }
    void TearDown() override {
        SetApplicationStoreRoot(nullptr);
        FormatDialogTest::TearDown();
    }
    // Returns "(none)" for an id without a block, which keeps a deleted block apart from one that
    // holds an empty string.
    static std::string Pooled(WORD id) {
        bool found = false;
        const std::string s = StringBlockText(AppStoreOwner(), id, &found);
        return found ? s : "(none)";
    }
    // Packs a message as a real bar sends it: code in the low word of wParam, thumb position in
    // the high word, the bar's handle in lParam.
    static void Scroll(HWND dialog, int bar, WORD code, int thumb = 0) {
        SendMessageA(dialog, WM_HSCROLL, MAKELPARAM(code, thumb), static_cast<LPARAM>(GetDlgItem(dialog, bar)));
    }
    static int Thumb(HWND dialog, int bar) { return static_cast<int>(SendDlgItemMessageA(dialog, bar, SBM_GETPOS, 0, 0)); }
    // Points at the record the open dialog is editing, so it may be used only inside a queued
    // script.
    static OptionsRecord* Shown(HWND dialog) { return reinterpret_cast<OptionsRecord*>(GetDialogData(dialog)); }
    // Keeps the caller's record in `result` whatever the dialog's answer, so a test can look at
    // what was handed back.
    WORD Run() {
        OptionsRecord caller{};
        caller.size = sizeof caller;
        const WORD e = OptionsDialogCommand(&context, &caller);
        result = caller;
        return e;
    }
    OptionsRecord result{};
};

TEST_F(OptionsDialogs, TheScrollBarsAndTheirEditsMoveTogetherWithinZeroToTen) {
    struct Step {
        int bar;
        WORD code;
        int thumb;
        WORD field;
        const char* edit;
    };
    // Precision starts at 10, smoothing at 3.
    const Step steps[] = {
        {40, SB_LINEDOWN, 0, 10, "10"}, {40, SB_PAGEUP, 0, 8, "8"},   {40, SB_PAGEDOWN, 0, 10, "10"},
        {42, SB_LINEUP, 0, 2, "2"},     {42, SB_PAGEUP, 0, 0, "0"},   {42, SB_LINEUP, 0, 0, "0"},
        {42, SB_THUMBTRACK, 7, 7, "7"}, {42, SB_ENDSCROLL, 2, 7, "7"}, {42, SB_BOTTOM, 0, 10, "10"},
        {42, SB_TOP, 0, 0, "0"},
    };
    // A line moves by 1 and a page by 2, held within 0 to 10: 10 + 1 stays 10, 10 - 2 gives 8, and
    // 2 - 2 gives 0, where a further line up stays. SB_ENDSCROLL carries thumb 2 but leaves 7,
    // since it only reports the end of a scroll.
    Queue("Options", [&](HWND d) {
        for (const Step& s : steps) {
            Scroll(d, s.bar, s.code, s.thumb);
            OptionsRecord* r = Shown(d);
            EXPECT_EQ(s.bar == 40 ? r->lineTolerance : r->curveTolerance, s.field) << s.bar << " code " << s.code;
            EXPECT_EQ(Thumb(d, s.bar), s.field) << s.bar << " code " << s.code;
            // Each bar's edit has the next control id: 41 belongs to bar 40, 43 to bar 42.
            EXPECT_EQ(Text(d, s.bar + 1), s.edit) << s.bar << " code " << s.code;
        }
        // Typing: 15 moves the thumb to its end and is kept; letters store 0
        // and leave the thumb.
        Type(d, 41, "15");
        EXPECT_EQ(Shown(d)->lineTolerance, 15);
        EXPECT_EQ(Thumb(d, 40), 10);
        Type(d, 41, "4");
        EXPECT_EQ(Thumb(d, 40), 4);
        Type(d, 41, "ab");
        EXPECT_EQ(Shown(d)->lineTolerance, 0);
        EXPECT_EQ(Thumb(d, 40), 4);
        // Leaves a typed 15 in the field, so the applied record shows that OK passes on a value
        // beyond the bar's range unchanged.
        Type(d, 41, "15");
        Click(d, IDOK);
    });
    ASSERT_EQ(Run(), 0);
    ASSERT_EQ(Options().applied.size(), 1u);
    EXPECT_EQ(Options().applied[0].lineTolerance, 15);
    EXPECT_EQ(Options().applied[0].curveTolerance, 0);
}

TEST_F(OptionsDialogs, OkAppliesTheListsTheNameAndThePromptInPhaseOneOnly) {
    for (WORD phase : {kPhaseDo, kPhaseEditOnly}) {
        Options().applied.clear();
        context.phase = phase;
        Queue("Options", [](HWND d) {
            EXPECT_EQ(Text(d, 24), "Ann");
            Choose(d, 10, 6);  // millimeters
            Choose(d, 12, 4);  // radians
            Type(d, 24, "Bea");
            Click(d, 21);
            Click(d, IDOK);
        });
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(result.pageUnit, 68);
        EXPECT_EQ(result.textUnit, 50);
        EXPECT_EQ(result.angleUnit, 83);
        EXPECT_STREQ(result.userName, "Bea");
        EXPECT_EQ(result.summaryPrompt, 1u);
        EXPECT_EQ(Options().applied.size(), phase == kPhaseDo ? 1u : 0u);
        EXPECT_EQ(context.resultFlags & kResultNothingDone, 0u);
    }
    // A repeat applies the record without a dialog.
    context.phase = kPhaseDo;
    context.source = kSourceRepeat;
    Options().applied.clear();
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Options().applied.size(), 1u);
}

TEST_F(OptionsDialogs, FilePathsEditsTheBlocksAndCancelFreesEveryBlockTheDialogHeld) {
    std::vector<WORD> held;
    Queue("Options", [&](HWND d) {
        OptionsRecord* r = Shown(d);
        held.assign(std::begin(r->folders), std::end(r->folders));
        // Cancel in File Paths after typing keeps the folders.
        Queue("File Paths", [](HWND p) {
            EXPECT_EQ(Text(p, 12), "Drawings");
            EXPECT_EQ(Text(p, 14), "Filters");
            Type(p, 10, "Elsewhere");
            Click(p, IDCANCEL);
        });
        Click(d, 3);
        EXPECT_EQ(Pooled(r->folders[1]), "Templates");
        // The braces make a copy: the field lies at offset 94 of a packed record, and the macro
        // takes its arguments by reference, which a misaligned field can't be bound to.
        EXPECT_EQ(DWORD{r->resolveDrawingsFolders}, 0u);
        // OK writes them; a folder without a block gets one, even empty.
        DeleteStringById(AppStoreOwner(), r->folders[6]);
        r->folders[6] = kNoStringBlock;
        Queue("File Paths", [](HWND p) {
            Type(p, 12, "D:\\plans;drawings");
            SetDlgItemTextA(p, 15, "");
            Click(p, IDOK);
        });
        Click(d, 3);
        EXPECT_EQ(Pooled(r->folders[0]), "D:\\plans;drawings");
        EXPECT_EQ(DWORD{r->resolveDrawingsFolders}, 1u);
        ASSERT_NE(r->folders[6], kNoStringBlock);
        EXPECT_EQ(Pooled(r->folders[6]), "");
        // The seven ids taken at the start and this new one make the 8 checked below. After Cancel
        // none of them may still be found in the store.
        held.push_back(r->folders[6]);
        Click(d, IDCANCEL);
    });
    ASSERT_EQ(Run(), 0);
    EXPECT_NE(context.resultFlags & kResultNothingDone, 0u);
    EXPECT_TRUE(Options().applied.empty());
    ASSERT_EQ(held.size(), 8u);
    for (WORD id : held) EXPECT_EQ(Pooled(id), "(none)") << id;
}

}  // namespace
