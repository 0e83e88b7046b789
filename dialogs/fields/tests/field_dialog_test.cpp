// The Insert Field dialog, headless with scripted input, on a shape sheet
// of the formula engine's test store and a fake of the Notes form.
#include "dialogs/fields/field_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/tests/format_dialog_fixture.h"
#include "formula/compile/compiler.h"
#include "formula/compile/formula_text.h"
#include "formula/functions/text_functions.h"
#include "platform/user/dialogs/control_messages.h"
#include "sheet/section_map.h"
#include "ui/list_helpers.h"

namespace {

using namespace format_dialog_test;

// A test queues a script under the dialog's title and then runs the dialog, so the expectations in
// the script execute inside Run and those after it see the record the dialog left. The fixture
// fills the record, the form's fields and the registered services afresh before each test, and a
// test adds Fields rows or changes the record before it calls Run. The controls go by number: 11
// lists the categories, 13 the fields, 15 the formats, and 17 is the formula's edit.
constexpr WORD kShape = 1;
constexpr WORD kFieldsRow = 161;

// The lambdas of kNotes capture nothing, so they reach the form's fields through this static,
// which SetUp refills.
std::vector<NotesFormField>& Form() {
    static std::vector<NotesFormField> f;
    return f;
}
// Just the listing of the form's fields is filled in. The five entries for document links stay
// null, so a scenario that enumerates links needs them set first.
const NotesLinkServices kNotes = {
    [](ActionContext*, std::vector<NotesFormField>* out) -> ErrorCode {
        *out = Form();
        return 0;
    },
    nullptr, nullptr, nullptr, nullptr, nullptr,
};

class FieldDialog : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        RegisterNotesLinkServices(&kNotes);
        Form() = {{"Cost", true, kNotesNumber}, {"Say \"hi\"", true, kNotesText}, {"Form", false, kNotesText}};
        record = {};
        record.size = sizeof record;
        // The starting state is a custom formula with no existing field chosen; a test that wants
        // another category overwrites both members before Run.
        record.category = kCustomFormulaCategory;
        record.field = kNoFieldChoice;
        record.shape = kShape;
        state.context = &context;
        state.record = &record;
        state.store = store;
    }
    void TearDown() override {
        RegisterNotesLinkServices(nullptr);
        // The separator is global, so a comma set by the locale test could otherwise reach the
        // format lists of the tests after it.
        rsvd_appcb.IntlDecimalSep = 0;
        FormatDialogTest::TearDown();
    }
    // A Fields row of the shape with the formula's text.
    void AddField(WORD row, const char* text) {
        // The row has to exist before SetCellFormula can put the compiled formula into its cell 0.
        AddRow(store, kShape, kSectionFields, row, kFieldsRow);
        BYTE formula[256];
        WORD at = 0, second = 0;
        // A failing ASSERT leaves this helper only: the failure is recorded, but the calling test
        // goes on without the field.
        ASSERT_EQ(CompileFormula(text, formula, sizeof formula, store, kShape, &at, &second), 0) << text;
        ASSERT_EQ(SeekSheet(&c, kShape), 0);
        ASSERT_EQ(SetCellFormula(&c, kSectionFields, row, 0, formula, nullptr), 0);
    }
    INT_PTR Run() {
        // Modal: control returns only once the script has ended the dialog, with 1 after OK and 0
        // after Cancel.
        return RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kFieldLayout), owner, FieldDialogProc,
                         reinterpret_cast<LPARAM>(&state));
    }
    static std::vector<std::string> Items(HWND d, int id) {
        std::vector<std::string> out;
        const LRESULT n = SendDlgItemMessageA(d, id, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) out.push_back(ListItemText(GetDlgItem(d, id), static_cast<int>(i)));
        return out;
    }
    static void Pick(HWND d, int list, int i) {
        // LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE that a user's click would
        // cause is sent by hand. Without it the dialog would not learn of the choice and the lists
        // that depend on it would stay as they were.
        SendDlgItemMessageA(d, list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        SendMessageA(d, WM_COMMAND, MAKELPARAM(list, LBN_SELCHANGE), static_cast<LPARAM>(GetDlgItem(d, list)));
    }
    static std::pair<DWORD, DWORD> Selection(HWND d, int id) {
        DWORD from = 0, to = 0;
        // The two positions come back through the pointers: the first selected character and the
        // one after the last.
        SendDlgItemMessageA(d, id, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return {from, to};
    }
    TextFieldParams record{};
    FieldDialogState state;
};

TEST_F(FieldDialog, ACustomFormulaNeedsMoreThanTheSignAndCompilesIntoTheRecord) {
    Queue("Field", [](HWND d) {
        // The shape has no Fields rows yet, so the list offers just the entry for a new formula.
        EXPECT_EQ(Items(d, 13), std::vector<std::string>{"="});
        EXPECT_FALSE(Enabled(d, IDOK));
        Type(d, 17, "=");
        EXPECT_FALSE(Enabled(d, IDOK));
        Type(d, 17, "=2*3");
        EXPECT_TRUE(Enabled(d, IDOK));
        EXPECT_EQ(Items(d, 15).front(), "General");
        Pick(d, 15, 4);  // "0.0"
        Click(d, IDOK);
        // If OK was refused, Cancel still ends the modal loop, and the fault shows as Run
        // returning 0 instead of a test that hangs.
        if (!IsDialogEnded(d, nullptr)) Click(d, IDCANCEL);
    });
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(record.category, kCustomFormulaCategory);
    EXPECT_EQ(record.field, kNoFieldChoice);
    // A format is kept as its string's number less kFirstFormatString, so "0.0" must come out as
    // the offset of string 7040.
    EXPECT_EQ(record.format, 7040 - kFirstFormatString);
    char text[64] = {};
    ASSERT_EQ(FormulaToText(record.formula, text, sizeof text, 14, kUnitNone, 2, store, kShape), 0);
    // The equals sign belongs to the typed text and is not part of the compiled formula.
    EXPECT_STREQ(text, "2*3");
}

TEST_F(FieldDialog, AFailingFormulaKeepsTheDialogWithItsFailingPartSelected) {
    // Grows in steps of four characters and stops below kFieldFormulaChars, so it is the compiled
    // size that is refused and not the typed length.
    std::string tooLong = "=1.5";
    while (tooLong.size() < kFieldFormulaChars - 4) tooLong += "+1.5";
    // Positions count from 0 with the equals sign included: in "=1+NOSUCH(2)" the name starts at 3
    // and the text ends at 12. A row whose end is 0 has its selection left unchecked.
    const struct {
        std::string typed;
        const char* message;
        DWORD from, to;
    } cases[] = {
        {"=1/0", "Error in formula.", 0, 4},          // evaluates to an error: all of it
        {"=1+NOSUCH(2)", "Unknown function name.", 3, 12},  // from the name on
        {tooLong, "The formula is too long.", 0, 0},   // past the record's 256 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string said;
        Queue("Field", [&](HWND d) {
            Type(d, 17, c.typed.c_str());
            // The headless message box writes to stderr. Capturing around the click alone keeps
            // other output out of the text compared below.
            testing::internal::CaptureStderr();
            Click(d, IDOK);
            said = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(IsDialogEnded(d, nullptr));
            const auto [from, to] = Selection(d, 17);
            if (c.to) {
                EXPECT_EQ(from, c.from);
                EXPECT_EQ(to, c.to);
            }
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(Run(), 0);
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
}

TEST_F(FieldDialog, TheFormatListsFollowTheFieldAndTheLocale) {
    // Set before Run, because the format list is already filled when the script starts.
    rsvd_appcb.IntlDecimalSep = ',';
    record.category = 3;  // Geometry
    record.field = 0;     // Width
    Queue("Field", [](HWND d) {
        const std::vector<std::string> width = Items(d, 15);
        ASSERT_GT(width.size(), 6u);
        EXPECT_EQ(width[6], "0,00");
        EXPECT_TRUE(Enabled(d, IDOK));
        // The formula can be edited only for a custom formula, not while a Geometry field is
        // chosen.
        EXPECT_FALSE(Enabled(d, 17));
        // Another category drops the chosen field, which empties the formats and disables OK until
        // a field is picked again.
        Pick(d, 11, 4);  // Object Info
        EXPECT_TRUE(Items(d, 15).empty()) << "no field chosen";
        EXPECT_FALSE(Enabled(d, IDOK));
        Pick(d, 13, 3);  // ID
        EXPECT_EQ(Items(d, 15), std::vector<std::string>{"General"});
        EXPECT_TRUE(Enabled(d, IDOK));
        Click(d, IDOK);
    });
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(record.category, 4);
    EXPECT_EQ(record.field, 3);
    EXPECT_EQ(record.format, 0);
}

TEST_F(FieldDialog, ANotesFieldIsACustomFormulaWithItsNameQuotedAndIsReadBackTheSameWay) {
    // The second name is the hard case: its own quotes must be escaped inside the formula's string
    // and come back as they were.
    for (const char* name : {"Cost", "Say \"hi\""}) {
        SCOPED_TRACE(name);
        std::string formula;
        std::string literal;
        EXPECT_TRUE(FirstStringLiteral(NotesFieldFormula(name), &literal));
        EXPECT_EQ(literal, name);
        // Through the compiler and back to text, as the field list reads it.
        BYTE compiled[256];
        WORD at = 0, second = 0;
        ASSERT_EQ(CompileFormula(NotesFieldFormula(name).c_str(), compiled, sizeof compiled, store, kShape, &at, &second), 0);
        char text[128] = {};
        ASSERT_EQ(FormulaToText(compiled, text, sizeof text, 14, kUnitNone, 2, store, kShape), 0);
        EXPECT_TRUE(FirstStringLiteral(text, &literal));
        EXPECT_EQ(literal, name);
    }
    // A shape whose field 1 reads a Notes field: not listed, but the Notes
    // category opens on it with its formats.
    RegisterTextFunctions();
    MakeSheet(store, 0, kSheetPage);  // the page cell that Notes values follow
    AddRow(store, 0, 1, 10, 146);
    AddField(0, "=2+2");
    AddField(1, NotesFieldFormula("Cost").c_str());
    record.field = 1;
    record.format = 7042 - kFirstFormatString;
    Queue("Field", [](HWND d) {
        // Row 1 is left out because its formula reads a Notes field; row 0 appears as its text.
        EXPECT_EQ(Items(d, 13), (std::vector<std::string>{"=", "=2+2"}));
        Pick(d, 11, 6);
        // "Form" has false as its second member and is not offered.
        EXPECT_EQ(Items(d, 13), (std::vector<std::string>{"Cost", "Say \"hi\""}));
        EXPECT_EQ(SendDlgItemMessageA(d, 13, LB_GETCURSEL, 0, 0), 0);
        const std::vector<std::string> formats = Items(d, 15);
        ASSERT_FALSE(formats.empty());
        EXPECT_EQ(formats.back(), "Degrees") << "the number formats";
        EXPECT_EQ(SendDlgItemMessageA(d, 15, LB_GETCURSEL, 0, 0), 6) << "the record's format";
        // Going to the text field and back rebuilds the formats twice, and the record must still
        // end with format 7042.
        Pick(d, 13, 1);
        EXPECT_EQ(Items(d, 15), (std::vector<std::string>{"Normal", "Lowercase", "Uppercase"}));
        Pick(d, 13, 0);
        Click(d, IDOK);
        if (!IsDialogEnded(d, nullptr)) Click(d, IDCANCEL);
    });
    ASSERT_EQ(Run(), 1);
    // Picked under the Notes category, the field is nevertheless stored as a custom formula.
    EXPECT_EQ(record.category, kCustomFormulaCategory);
    EXPECT_EQ(record.format, 7042 - kFirstFormatString);
    char text[64] = {};
    ASSERT_EQ(FormulaToText(record.formula, text, sizeof text, 14, kUnitNone, 2, store, kShape), 0);
    EXPECT_STREQ(text, "LOTUSNOTES(\"Cost\")");
}

}  // namespace
