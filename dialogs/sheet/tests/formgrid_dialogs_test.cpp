// The Formgrid dialogs over fake Formgrid commands (1380-1384): what each
// dialog puts in its record, and when the action counts as cancelled.
#include "dialogs/sheet/formgrid_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/names/name_tables.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "model/structure/group_members.h"
#include "shell/actions/action.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

using namespace format_dialog_test;

// Runs the Formgrid dialogs with queued scripts and examines the raw bytes that reach their
// commands. FakeFormgridCommand stands in for all five commands: it copies g_filled into the
// record in the operand phase and logs the record in g_applied in the do phase. Fill and AppliedAs
// convert between typed records and those bytes, so one list can hold records of different types.
// SetUp empties both lists, so a test that needs a prefilled record calls Fill before it runs the
// dialog. The helpers that finish a function text and map row types to radios are also tested
// directly.
struct Applied {
    WORD command;
    std::vector<BYTE> bytes;
};
std::vector<Applied> g_applied;
std::vector<BYTE> g_filled;  // what phase 7 puts in the record

// One instance for each record size, because a handler gets an untyped pointer and no length.
// While g_filled is empty the operand phase leaves the record as the dialog made it; otherwise
// g_filled must hold at least Size bytes, which it does when Fill was given the command's own
// record type.
template <size_t Size>
WORD FakeFormgridCommand(ActionContext* context, void* parameter) {
    auto* p = static_cast<BYTE*>(parameter);
    if (context->phase == kPhaseOperand && !g_filled.empty()) std::memcpy(p, g_filled.data(), Size);
    if (context->phase != kPhaseDo) return 0;
    // As the Formgrid's commands do, a record that does not give its size is refused.
    WORD size = 0;
    std::memcpy(&size, p, sizeof size);
    // A refused record is not logged, so a dialog that leaves the size out shows up as a missing
    // entry in g_applied.
    if (size != Size) return kErrBadRecord;
    g_applied.push_back({context->commandId, std::vector<BYTE>(p, p + Size)});
    return 0;
}

// Record has to be the type that belongs to the logged command: sizeof Record bytes are read and
// the command id is not compared. An index past the list throws from at().
template <class Record>
Record AppliedAs(size_t i) {
    Record r;
    std::memcpy(&r, g_applied.at(i).bytes.data(), sizeof r);
    return r;
}
// Keeps a copy of the bytes, so the record may be a local of the test. It stays in force for later
// runs in the same test.
template <class Record>
void Fill(const Record& r) {
    g_filled.assign(reinterpret_cast<const BYTE*>(&r), reinterpret_cast<const BYTE*>(&r) + sizeof r);
}

class FormgridDialogs : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        SetCommandHandler(kCmdShowSectionsOf, FakeFormgridCommand<sizeof(SectionsRecord)>);
        SetCommandHandler(kCmdInsertNameText, FakeFormgridCommand<sizeof(InsertNameRecord)>);
        SetCommandHandler(kCmdInsertFunctionText, FakeFormgridCommand<sizeof(InsertFunctionRecord)>);
        SetCommandHandler(kCmdChangeRowTypeOf, FakeFormgridCommand<sizeof(ChangeRowTypeRecord)>);
        SetCommandHandler(kCmdInsertSections, FakeFormgridCommand<sizeof(InsertSectionRecord)>);
        g_applied.clear();
        g_filled.clear();
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_EQ(LoadNameTables(), 0);
    }
    void TearDown() override {
        FreeNameTables();
        FormatDialogTest::TearDown();
    }
    // Gives a fresh copy every time, so the result flags of one run are not seen by the next.
    ActionContext For(WORD command) {
        ActionContext c = context;
        c.commandId = command;
        return c;
    }
};

TEST(InsertFunctionText, TheCaretLandsOnTheFirstArgument) {
    const struct {
        const char* text;
        bool arguments;
        const char* result;
        // In "SUM(number1, number2)" the parenthesis is at 3, so the selection starts at 4 and
        // ends at the comma at 11. Without arguments the text shrinks to "SUM()" and both ends
        // fall on the closing parenthesis at 4. "NOW" has no parentheses and gets a pair even
        // though arguments were asked for.
        WORD start, end;
    } cases[] = {{"SUM(number1, number2)", true, "SUM(number1, number2)", 4, 11},
                 {"SUM(number1, number2)", false, "SUM()", 4, 4},
                 {"PI()", true, "PI()", 3, 3},
                 {"NOW", true, "NOW()", 4, 4}};
    for (const auto& c : cases) {
        InsertFunctionRecord r{};
        std::strcpy(r.text, c.text);
        FinishInsertFunction(&r, c.arguments);
        EXPECT_STREQ(r.text, c.result) << c.text;
        EXPECT_EQ(r.argumentStart, c.start) << c.text;
        EXPECT_EQ(r.argumentEnd, c.end) << c.text;
    }
}

TEST_F(FormgridDialogs, InsertFunctionWithoutArgumentsInsertsAnEmptyPair) {
    ActionContext c = For(kCmdInsertFunctionDialog);
    std::string sample;
    bool argumentsOn = false;
    Queue("Insert Function", [&](HWND d) {
        // Read before box 12 is clicked, while the arguments are still shown; the part before the
        // parenthesis later serves as the expected function name.
        sample = Text(d, 11);
        argumentsOn = IsDlgButtonChecked(d, 12) == BST_CHECKED;
        Click(d, 12);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunInsertFunctionDialog(&c, nullptr), 0);
    EXPECT_TRUE(argumentsOn);
    EXPECT_NE(sample.find('('), std::string::npos) << "the sample shows the arguments: " << sample;
    ASSERT_EQ(g_applied.size(), 1u);
    const auto r = AppliedAs<InsertFunctionRecord>(0);
    const std::string text = r.text;
    // At least one character of name and the pair, which also keeps the substr calls below in
    // range.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 2), "()");
    EXPECT_EQ(text.substr(0, text.size() - 2), sample.substr(0, sample.find('(')));
    // The last index is the closing parenthesis, so start and end coincide and nothing is
    // selected: for "SUM()" both would be 4.
    EXPECT_EQ(r.argumentStart, text.size() - 1);
    EXPECT_EQ(r.argumentEnd, text.size() - 1);
}

TEST_F(FormgridDialogs, InsertNameInsertsAtOnceAndCloseCancels) {
    ActionContext c = For(kCmdInsertNameDialog);
    Queue("Insert Name", [](HWND d) {
        EXPECT_GT(SendDlgItemMessageA(d, 10, LB_GETCOUNT, 0, 0), 0);
        // Button 4 applies the current name and leaves the dialog open, which is why one script
        // can insert twice before button 3 closes it.
        Click(d, 4);
        SendDlgItemMessageA(d, 10, LB_SETCURSEL, 1, 0);
        Click(d, 4);
        Click(d, 3);
    });
    EXPECT_EQ(RunInsertNameDialog(&c, nullptr), 0);
    ASSERT_EQ(g_applied.size(), 2u);
    EXPECT_NE(std::string(AppliedAs<InsertNameRecord>(0).name), "");
    // Different names show that the second insert followed the list's new selection.
    EXPECT_NE(std::string(AppliedAs<InsertNameRecord>(0).name), AppliedAs<InsertNameRecord>(1).name);
    // The two inserts ran as commands of their own; closing afterwards still reports the dialog's
    // own action as not done.
    EXPECT_EQ(c.resultFlags & kResultNothingDone, kResultNothingDone);
}

// The Formgrid window's sheet: a group of the test's store.
BlockRef* g_shownStore = nullptr;
WORD g_shownSheet = 0;
// Returns false and leaves the cursor alone while no store is set; otherwise the result tells
// whether SeekSheet reached g_shownSheet.
bool OpenShown(HWND, SheetCursor* out) {
    if (!g_shownStore) return false;
    InitSheetCursor(out, g_shownStore, 0);
    return SeekSheet(out, g_shownSheet) == 0;
}
const FormgridDialogServices kShown = {OpenShown};

TEST_F(FormgridDialogs, InsertNameListsTheShownSheetsMembersAsSheetReferences) {
    // Sheet 5 is the group shown in the window; 6 and 7 become its members and are the sheets the
    // list should offer.
    MakeSheet(store, 5, kSheetGroup);
    MakeSheet(store, 6, kSheetShape);
    MakeSheet(store, 7, kSheetShape);
    ASSERT_EQ(AddSheetToGroup(store, 5, 6, 0, nullptr), 0);
    ASSERT_EQ(AddSheetToGroup(store, 5, 7, 1, nullptr), 0);
    g_shownStore = store;
    g_shownSheet = 5;
    RegisterFormgridDialogServices(&kShown);
    ActionContext c = For(kCmdInsertNameDialog);
    std::vector<std::string> sheets;
    Queue("Insert Name", [&](HWND d) {
        HWND list = GetDlgItem(d, 10);
        const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[64] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            // An exclamation mark tells the sheet references from the other names in the list.
            if (std::strchr(text, '!')) {
                sheets.push_back(text);
                // Each match moves the selection, so the last sheet reference is the one that OK
                // inserts.
                SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            }
        }
        Click(d, IDOK);
    });
    EXPECT_EQ(RunInsertNameDialog(&c, nullptr), 0);
    // Undone before the assertions, since a failing ASSERT leaves the test at once and would keep
    // the service registered with this test's store.
    RegisterFormgridDialogServices(nullptr);
    g_shownStore = nullptr;
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets.back().back(), '!');
    ASSERT_EQ(g_applied.size(), 1u);
    EXPECT_EQ(std::string(AppliedAs<InsertNameRecord>(0).name), sheets.back());
}

TEST_F(FormgridDialogs, SectionsAllLeavesUnavailableFlagsAlone) {
    // Three starting states: flag 0 unavailable, flag 1 already chosen, flag 6 both at once. The
    // rest start at zero, so flag 2 shows a section that All turns on.
    SectionsRecord filled{60, {}};
    filled.flags[0] = kSectionUnavailable;
    filled.flags[1] = kSectionChosen;
    filled.flags[6] = kSectionUnavailable | kSectionChosen;
    Fill(filled);
    ActionContext c = For(kCmdSectionsDialog);
    bool disabled = false;
    Queue("Show Sections", [&](HWND d) {
        disabled = !Enabled(d, 10);
        Click(d, 3);  // All
        Click(d, IDOK);
    });
    EXPECT_EQ(RunSectionsDialog(&c, nullptr), 0);
    EXPECT_TRUE(disabled);
    ASSERT_EQ(g_applied.size(), 1u);
    const auto r = AppliedAs<SectionsRecord>(0);
    EXPECT_EQ(r.flags[0], kSectionUnavailable);
    EXPECT_EQ(r.flags[1], kSectionChosen);
    EXPECT_EQ(r.flags[2], kSectionChosen);
    // Flags 4 and 17 would belong to controls 14 and 27. All must pass over them, or the command
    // would get sections the user never saw.
    EXPECT_EQ(r.flags[4], 0) << "no box";
    EXPECT_EQ(r.flags[6], kSectionUnavailable | kSectionChosen);
    EXPECT_EQ(r.flags[17], 0) << "no box";
}

TEST_F(FormgridDialogs, InsertSectionWithNothingCheckedIsCancelled) {
    InsertSectionRecord filled{26, {}};
    // Nonzero but not chosen: the dialog must look at the chosen bit to decide that nothing was
    // picked, not at whether the flags are all zero.
    filled.flags[3] = kSectionUnavailable;
    Fill(filled);
    ActionContext none = For(kCmdInsertSectionDialog);
    Queue("Insert Section", [](HWND d) { Click(d, IDOK); });
    EXPECT_EQ(RunInsertSectionDialog(&none, nullptr), 0);
    EXPECT_TRUE(g_applied.empty());
    EXPECT_EQ(none.resultFlags & kResultNothingDone, kResultNothingDone);

    ActionContext one = For(kCmdInsertSectionDialog);
    Queue("Insert Section", [](HWND d) {
        Click(d, 11);  // Geometry
        Click(d, IDOK);
    });
    EXPECT_EQ(RunInsertSectionDialog(&one, nullptr), 0);
    ASSERT_EQ(g_applied.size(), 1u);
    // Control 11 less 10 gives flag 1. Flag 3 was filled again for this run and has to come back
    // as it was.
    EXPECT_EQ(AppliedAs<InsertSectionRecord>(0).flags[1], kSectionChosen);
    EXPECT_EQ(AppliedAs<InsertSectionRecord>(0).flags[3], kSectionUnavailable);
}

TEST_F(FormgridDialogs, ChangeRowTypeByItsRadios) {
    // Types 139 and 140 are radios 10 and 11, and 165 and 166 are 14 and 15. Type 145 has no radio
    // to check, so OK at once cancels, as it does when the checked radio is left on the current
    // type 139.
    const struct {
        WORD current;
        int radio;  // checked at the start
        int click;  // 0: OK at once
        bool shown;
        WORD applied;  // 0: cancelled
    } cases[] = {{145, 0, 0, true, 0},   {139, 10, 0, true, 0}, {139, 10, 11, true, 140},
                 {166, 15, 14, true, 165}, {162, 0, 0, false, 170}};
    for (const auto& c : cases) {
        g_applied.clear();
        // Type 162 arrives with the new type already set to 170. The dialog is then not shown at
        // all, and the command gets 170 as filled.
        ChangeRowTypeRecord filled{12, c.current, c.current == 162 ? WORD(170) : c.current, 4, 2, 0};
        Fill(filled);
        ActionContext a = For(kCmdChangeRowTypeDialog);
        bool shown = false;
        int checked = 0;
        Queue("Change Row Type", [&](HWND d) {
            shown = true;
            for (int id = 10; id <= 15; ++id)
                if (IsDlgButtonChecked(d, id) == BST_CHECKED) checked = id;
            if (c.click) Click(d, c.click);
            Click(d, IDOK);
        });
        EXPECT_EQ(RunChangeRowTypeDialog(&a, nullptr), 0);
        EXPECT_EQ(shown, c.shown) << c.current;
        EXPECT_EQ(checked, c.radio) << c.current;
        if (!c.applied) {
            EXPECT_TRUE(g_applied.empty()) << c.current;
            EXPECT_EQ(a.resultFlags & kResultNothingDone, kResultNothingDone) << c.current;
            continue;
        }
        ASSERT_EQ(g_applied.size(), 1u) << c.current;
        EXPECT_EQ(AppliedAs<ChangeRowTypeRecord>(0).newType, c.applied) << c.current;
    }
    EXPECT_EQ(RowTypeToButton(145), 13) << "CurveTo's radio is not in the layout";
    // 16 is one past the last radio, so it stands for no type.
    EXPECT_EQ(ButtonToRowType(16), kNoRowType);
}

}  // namespace
