// The Define Styles dialog over fakes of 1320, 1322, the property commands
// and the style sheets: new styles from typing, the pending-change
// question, includes from the base, the locked first styles and the
// commit of changed parts onto the style.
#include "dialogs/format/define_styles_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialogs/format/format_commands.h"
#include "dialogs/format/style_dialog.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "platform/user/dialogs/message_box.h"

namespace {

using namespace format_dialog_test;

// A style of the fake document: its name, base and includes (line, fill, text).
struct FakeStyle {
    const char* name;
    WORD base;
    DWORD includes[3];
};
// Keyed by style number; a number that is absent loads as an unnamed style with default fields.
std::map<WORD, FakeStyle> g_styles;
std::vector<StyleRecord> g_defined;  // 1320's phase 1
// The records given to 1322 in phase 1.
std::vector<ApplyStyleRecord> g_applied;
std::vector<std::pair<WORD, ObjectHandle>> g_property;  // command, operand
// The style number is added to this base, so an operand tells whose sheet it stands for: 0x5005 is
// style 5.
constexpr ObjectHandle kStyleSelection = 0x5000;

// Fills the defaults first and then overwrites them for a known style. An unknown number such as a
// new style's is no error: it yields an empty name, base 0 and all three includes on.
ErrorCode FakeLoad(DocumentRecord*, WORD style, StyleRecord* r) {
    r->nameFlags = kFieldConstant;
    r->textBasedOn = r->lineBasedOn = r->fillBasedOn = {kFieldConstant, 0};
    r->includesLine = r->includesFill = r->includesText = {kFieldConstant, 1};
    r->name[0] = 0;
    auto it = g_styles.find(style);
    if (it == g_styles.end()) return 0;
    std::snprintf(r->name, sizeof r->name, "%s", it->second.name);
    // The fake keeps one base per style, so text, line and fill always share it here.
    r->textBasedOn = r->lineBasedOn = r->fillBasedOn = {kFieldConstant, it->second.base};
    r->includesLine.value = it->second.includes[0];
    r->includesFill.value = it->second.includes[1];
    r->includesText.value = it->second.includes[2];
    return 0;
}
ErrorCode FakeOpen(DocumentRecord*, WORD style, ObjectHandle* selection) {
    *selection = kStyleSelection + style;
    return 0;
}
// The fake handles are plain numbers with nothing behind them to free.
void FakeClose(ObjectHandle) {}
const StyleSheetServices kServices{FakeLoad, FakeOpen, FakeClose};

WORD g_shown = 5;  // the style 1320's phase 7 gives
// Plays 1320 in two phases: 7 tells the dialog which style to show, and 1 is a commit. The record
// is copied at the commit, so the checks can read it after the dialog has closed.
WORD FakeDefine(ActionContext* context, void* parameter) {
    auto* r = static_cast<StyleRecord*>(parameter);
    if (context->phase == 7) r->style = g_shown;
    if (context->phase == 1) g_defined.push_back(*r);
    return 0;
}
WORD FakeApply(ActionContext* context, void* parameter) {
    if (context->phase == 1) g_applied.push_back(*static_cast<ApplyStyleRecord*>(parameter));
    return 0;
}
// Notes which command ran on which operand in phase 1, then hands every phase on to the fixture's
// fake property.
WORD RecordingProperty(ActionContext* context, void* parameter) {
    if (context->phase == 1) g_property.emplace_back(context->commandId, context->operand);
    return FakeProperty(context, parameter);
}

// Runs the real dialog against four fake styles, with style 5 shown unless a test changes g_shown.
// Each commit ends in one of the recording vectors, which SetUp empties because they are globals
// that outlive a test.
class DefineStyles : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        // Numbers 0 and 3 lie below the limit of 4 for locked styles, 5 and 6 above it. Styles 5
        // and 6 share the base 3 but include different parts, so a switch between them is visible.
        g_styles = {{0, {"No Style", 0, {1, 1, 1}}},  {3, {"Normal", 0, {0, 0, 1}}},
                    {5, {"Outline", 3, {1, 0, 0}}},   {6, {"Boxed", 3, {1, 1, 0}}}};
        g_defined.clear();
        g_applied.clear();
        g_property.clear();
        g_shown = 5;
        RegisterStyleSheetServices(&kServices);
        SetCommandHandler(kCmdDefineStyle, FakeDefine);
        SetCommandHandler(kCmdApplyStyles, FakeApply);
        for (WORD id : {1324, 1325, 1326, 1327, 1328, 1329}) SetCommandHandler(id, RecordingProperty);
        // The real Line command, so that the Line... button opens a real dialog inside the
        // scripted one.
        SetCommandHandler(1065, LineFormatCommand);
    }
    void TearDown() override {
        // The fakes must not stay registered for whatever test runs next.
        RegisterStyleSheetServices(nullptr);
        FormatDialogTest::TearDown();
    }
    static DefineStylesState* StateOf(HWND d) { return reinterpret_cast<DefineStylesState*>(GetDialogData(d)); }
    // Sets the text and sends the CBN_EDITUPDATE that typing would cause, which is how the dialog
    // learns of the new name.
    static void TypeName(HWND d, const char* name) {
        SetDlgItemTextA(d, 10, name);
        SendMessageA(d, WM_COMMAND, MAKELPARAM(10, CBN_EDITUPDATE), static_cast<LPARAM>(GetDlgItem(d, 10)));
    }
};

TEST_F(DefineStyles, TypingANameStartsANewStyleBasedOnTheOneShownAndOkAddsIt) {
    std::string ok, change;
    bool deletable = true;
    Queue("Define Styles", [&](HWND d) {
        TypeName(d, "Heading");
        ok = Text(d, IDOK);
        change = Text(d, 3);
        // True if either button is enabled, so the later EXPECT_FALSE demands that both are off.
        deletable = Enabled(d, 4) || Enabled(d, 5);
        Click(d, IDOK);
    });
    // The command writes its result into the context, so each run works on a copy of the
    // fixture's.
    ActionContext c = context;
    EXPECT_EQ(DefineStylesCommand(&c, nullptr), 0);
    EXPECT_EQ(ok, "OK") << "nothing is selected";
    EXPECT_EQ(change, "&Add");
    EXPECT_FALSE(deletable);
    ASSERT_EQ(g_defined.size(), 1u);
    const StyleRecord& r = g_defined[0];
    EXPECT_EQ(WORD{r.mode}, kStyleModeAdd);
    EXPECT_EQ(WORD{r.style}, kNewStyleId);
    EXPECT_STREQ(r.name, "Heading");
    EXPECT_EQ(DWORD{r.fromDialog}, 1u);
    // The style shown when typing began, 5, becomes the base. It is marked as touched although the
    // user never opened the base list.
    EXPECT_EQ(WORD{r.textBasedOn.style}, 5);
    EXPECT_EQ(WORD{r.textBasedOn.flags} & kFieldTouched, kFieldTouched);
    EXPECT_TRUE(g_property.empty()) << "no part was edited";
}

TEST_F(DefineStyles, TheUnnamedNewStyleIsRefused) {
    bool stayed = false;
    testing::internal::CaptureStderr();
    Queue("Define Styles", [&](HWND d) {
        // Goes to the new style directly, without typing, so its name is still empty when OK is
        // clicked.
        SelectStyle(StateOf(d), d, kNewStyleId, false, true, false);
        Click(d, IDOK);
        // Asked before Cancel, which ends the dialog in any case and would hide the refusal.
        stayed = !IsDialogEnded(d, nullptr);
        Click(d, IDCANCEL);
    });
    ActionContext c = context;
    EXPECT_EQ(DefineStylesCommand(&c, nullptr), 0);
    // The alert's text is looked for on stderr, which is why the capture starts before the dialog
    // runs.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("A name is required."), std::string::npos);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(g_defined.empty());
    EXPECT_EQ(c.resultFlags & kResultNothingDone, kResultNothingDone);
}

// Switching away from a pending change asks 4005: Cancel keeps the style
// and its typed name, No discards them, Yes commits first.
TEST_F(DefineStyles, SwitchingWithPendingChangesAsksFirst) {
    struct Case {
        int answer;
        WORD shownAfter;
        size_t commits;
    };
    for (const Case& k : {Case{IDCANCEL, kNewStyleId, 0}, Case{IDNO, 6, 0}, Case{IDYES, 6, 1}}) {
        g_defined.clear();
        WORD shown = 0;
        std::string name;
        Queue("Define Styles", [&](HWND d) {
            TypeName(d, "Draft");
            // The answer is set only for the one question under test and reset right after, so it
            // cannot decide a later alert.
            SetAlertResponse(k.answer);
            SelectStyle(StateOf(d), d, 6, false, false, false);
            SetAlertResponse(0);
            // Read before the closing Cancel, while the dialog's state still exists.
            shown = StateOf(d)->record->style;
            name = StateOf(d)->record->name;
            Click(d, IDCANCEL);
        });
        ActionContext c = context;
        testing::internal::CaptureStderr();
        EXPECT_EQ(DefineStylesCommand(&c, nullptr), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown, k.shownAfter) << k.answer;
        EXPECT_EQ(g_defined.size(), k.commits) << k.answer;
        // Only Cancel keeps the typed name; after No and Yes the record has been loaded with style
        // 6.
        if (k.answer == IDCANCEL) {
            EXPECT_EQ(name, "Draft");
        }
    }
}

// Style 5 starts with line, fill, text = 1, 0, 0. Clicking the text box makes it 1, 0, 1, and
// basing it on style 6 (1, 1, 0) gives 1, 1, 1: the fill comes from the base, while the text keeps
// the user's 1 over the base's 0.
TEST_F(DefineStyles, ABaseGivesItsIncludesToUntouchedPartsOnly) {
    DWORD includes[3] = {};
    Queue("Define Styles", [&](HWND d) {
        DefineStylesState* s = StateOf(d);
        // Style 5 includes the line only; the user turns the text on.
        Click(d, 15);
        // Based on 6 (line and fill): the fill follows, the text stays.
        s->record->textBasedOn.style = 0;
        // The test adds its own row for style 6, with the style number as item data, so it need
        // not know which rows the dialog put in the list.
        HWND list = GetDlgItem(d, 12);
        const LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Boxed"));
        SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(at), 6);
        Choose(d, 12, static_cast<int>(at));
        includes[0] = s->record->includesLine.value;
        includes[1] = s->record->includesFill.value;
        includes[2] = s->record->includesText.value;
        Click(d, IDCANCEL);
    });
    ActionContext c = context;
    testing::internal::CaptureStderr();
    EXPECT_EQ(DefineStylesCommand(&c, nullptr), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(includes[0], 1u);
    EXPECT_EQ(includes[1], 1u) << "taken from the base";
    EXPECT_EQ(includes[2], 1u) << "the user's choice stays";
}

TEST_F(DefineStyles, TheFirstFourStylesCannotBeRenamedDeletedOrChangedInTheirParts) {
    // One style on each side of the limit: 3 is locked, 5 is not.
    for (WORD style : {WORD{3}, WORD{5}}) {
        g_shown = style;
        bool rename = false, remove = false, box = false;
        Queue("Define Styles", [&](HWND d) {
            rename = Enabled(d, 5);
            remove = Enabled(d, 4);
            box = Enabled(d, 17);
            Click(d, IDCANCEL);
        });
        ActionContext c = context;
        EXPECT_EQ(DefineStylesCommand(&c, nullptr), 0);
        const bool locked = style < 4;
        EXPECT_EQ(rename, !locked) << style;
        EXPECT_EQ(remove, !locked) << style;
        EXPECT_EQ(box, !locked) << style;
    }
}

// A line edited through the Line dialog is applied by 1324 on the style's
// own selection, and Change leaves the dialog open with nothing pending.
TEST_F(DefineStyles, AChangedPartIsAppliedToTheStyleSheet) {
    TheProperty().filled = {Integer(1), Integer(2)};
    bool pendingAfter = true;
    std::string cancel;
    Queue("Define Styles", [&](HWND d) {
        DefineStylesState* s = StateOf(d);
        // Setting the flag by hand stands for an edit made in the Line dialog, so this test covers
        // the commit alone.
        s->partFlags[kStyleLine] |= kFieldTouched;
        Click(d, 3);  // Change
        // Read after Change and before the dialog closes: the button goes off again, and Cancel
        // now reads "Close" because the commit can no longer be cancelled.
        pendingAfter = Enabled(d, 3);
        cancel = Text(d, IDCANCEL);
        Click(d, IDCANCEL);
    });
    ActionContext c = context;
    EXPECT_EQ(DefineStylesCommand(&c, nullptr), 0);
    ASSERT_EQ(g_defined.size(), 1u);
    EXPECT_EQ(WORD{g_defined[0].mode}, kStyleModeChange);
    // One call in all: the untouched fill and text are not applied.
    ASSERT_EQ(g_property.size(), 1u);
    EXPECT_EQ(g_property[0].first, 1324);
    EXPECT_EQ(g_property[0].second, kStyleSelection + 5);
    EXPECT_FALSE(pendingAfter);
    EXPECT_EQ(cancel, "Close");
    // While parts are applied, the operand names the style's selection; if it stayed so, the
    // caller would go on with the wrong object.
    EXPECT_EQ(c.operand, 0u) << "the action's own operand is put back";
    // Closing with Cancel does not undo the Change, so the action counts as done.
    EXPECT_EQ(c.resultFlags & kResultNothingDone, 0u);
}

// Line... runs the Line dialog on the style's sheet in the edit-only
// phase: its change marks the part, its Cancel leaves the part as it was.
TEST_F(DefineStyles, TheLineDialogEditsTheStylesLine) {
    // Both rounds make the same choice in the Line dialog and differ only in the button that
    // closes it.
    for (const bool ok : {true, false}) {
        // The fake property is shared, so what the first round left in it must not reach the
        // second.
        TheProperty() = {};
        TheProperty().filled = {Integer(1), format_dialog_test::Value(0.02), Integer(0), Integer(0),
                                Integer(0), Integer(0),  Integer(0), format_dialog_test::Value(0)};
        WORD flags = 0;
        ObjectHandle operandInLine = 0;
        Queue("Define Styles", [&](HWND d) {
            // Queued before the click on 22, which does not return until the Line dialog has
            // closed.
            Queue("Line", [&](HWND line) {
                // The operand has to be read inside the Line dialog, while the action points at
                // the style's sheet.
                operandInLine = reinterpret_cast<FormatDialogContext*>(GetDialogData(line))->action->operand;
                Choose(line, 262, 2);
                Click(line, ok ? IDOK : IDCANCEL);
            });
            Click(d, 22);
            flags = StateOf(d)->partFlags[kStyleLine];
            Click(d, IDCANCEL);
        });
        ActionContext c = context;
        EXPECT_EQ(DefineStylesCommand(&c, nullptr), 0);
        EXPECT_EQ(operandInLine, kStyleSelection + 5) << ok;
        // OK marks the line as touched; Cancel must leave the flag clear.
        EXPECT_EQ(flags & kFieldTouched, ok ? kFieldTouched : 0) << ok;
        EXPECT_TRUE(TheProperty().applied.empty()) << "the edit-only run applies nothing";
        EXPECT_TRUE(g_defined.empty());
    }
}

}  // namespace
