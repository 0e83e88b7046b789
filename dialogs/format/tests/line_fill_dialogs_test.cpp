// The Line, Corners, Fill, Shadow and Protection dialogs, run headless on
// the program's layouts over fake property commands: the solid-line rule,
// Apply with nothing changed, a typed rounding that no button shows, one
// shadow table for two layouts and the warning about selection locks.
#include "dialogs/format/line_fill_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/format/format_commands.h"
#include "dialogs/format/format_pickers.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "document/document_services.h"
#include "model/shapes/selection_blocks.h"
#include "platform/kernel/handles.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/windows/painting.h"
#include "shell/commands/command_table.h"
#include "text/units.h"

namespace {

using namespace format_dialog_test;

// A line table: no line, a weight of no row, colour 0, the rest 0.
std::vector<FormatField> LineTable(WORD patternState) {
    // Only the pattern takes the state passed in. The other seven fields are the same for each
    // caller, so a test varies just the field that decides the solid-line rule.
    return {Integer(0, patternState), Value(0.02), Integer(0), Integer(0),
            Integer(0),               Integer(0),  Integer(0), Value(0)};
}

class LineFill : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        Fake({1324, 1325, 1331});
    }
};

// A pattern of 0 becomes 1 only when its state is exactly constant, inherited or applied. A state
// of 0, an added ambiguous or touched bit, or a pattern already set, such as 3, leaves the field
// as it was.
TEST_F(LineFill, OnlyAPlainMissingPatternTurnsSolid) {
    const struct {
        WORD value, state;
        bool solid;
    } cases[] = {
        {0, kFieldConstant, true},   {0, kFieldInherited, true},  {0, kFieldApplied, true},
        {0, 0, false},                // a local formula
        {0, kFieldConstant | kFieldAmbiguous, false}, {0, kFieldConstant | kFieldTouched, false},
        {3, kFieldConstant, false},
    };
    for (const auto& c : cases) {
        FormatField pattern = Integer(c.value, c.state);
        EXPECT_EQ(ApplySolidPatternRule(&pattern), c.solid) << c.state;
        // The rule edits the field in place, so the value has to agree with the returned flag: 0
        // turns into 1 where the rule holds, and 3 stays 3.
        EXPECT_EQ(FieldInteger(&pattern), c.solid ? 1 : c.value);
    }
}

TEST_F(LineFill, AWeightForShapesWithoutALineMakesItSolidUnlessAFormulaGivesIt) {
    // The same steps run with a constant pattern, which must end as 1, and with state 0, which
    // stands for a local formula and must stay 0.
    for (WORD state : {kFieldConstant, WORD{0}}) {
        TheProperty() = {};
        TheProperty().filled = LineTable(state);
        int weightSelected = 0;
        Queue("Line", [&](HWND d) {
            // The selection is read before a row is chosen, because -1 here shows that a weight
            // matching no row leaves the list without a selection.
            weightSelected = static_cast<int>(SendDlgItemMessageA(d, 262, CB_GETCURSEL, 0, 0));
            Choose(d, 262, 2);
            Click(d, IDOK);
        });
        EXPECT_EQ(LineFormatCommand(&context, nullptr), 0);
        EXPECT_EQ(weightSelected, -1) << "0.02 in. is no row";
        ASSERT_EQ(TheProperty().applied.size(), 1u);
        const std::vector<FormatField>& t = TheProperty().applied[0];
        // Row 2 of the weight list is stored as 5/300 in., about 0.0167 in., and not as the row
        // number.
        EXPECT_DOUBLE_EQ(t[1].number, 5.0 / 300);
        EXPECT_EQ(FieldInteger(&t[0]), state ? 1 : 0);
    }
}

TEST_F(LineFill, AColourOfAGroupWithoutAFillMakesThatGroupSolid) {
    TheProperty().filled = {Integer(0), Integer(0), Integer(0), Integer(0), Integer(0), Integer(0)};
    Queue("Fill", [&](HWND d) {
        // Two rows are added so that index 1 exists to be chosen; the text of the rows plays no
        // part in the checks.
        SendDlgItemMessageA(d, 313, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("0: "));
        SendDlgItemMessageA(d, 313, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("1: "));
        Choose(d, 313, 1);  // shadow foreground
        Click(d, IDOK);
    });
    EXPECT_EQ(FillFormatCommand(&context, nullptr), 0);
    ASSERT_EQ(TheProperty().applied.size(), 1u);
    const std::vector<FormatField>& t = TheProperty().applied[0];
    // Entries 3 and 4 are the shadow's pattern and foreground, entry 0 the fill's pattern.
    // Choosing colour 1 for the shadow may turn on only the pattern of its own group.
    EXPECT_EQ(FieldInteger(&t[4]), 1);
    EXPECT_EQ(FieldInteger(&t[3]), 1) << "the shadow's pattern";
    EXPECT_EQ(FieldInteger(&t[0]), 0) << "not the fill's";
}

TEST_F(LineFill, ApplyRunsThePropertyCommandEvenWithNothingChanged) {
    const struct {
        const char* title;
        WORD (*command)(ActionContext*, void*);
        // The Apply button has a different id in the two pairs of layouts: 27 in Line and Corners,
        // 41 in Fill and Shadow.
        int apply;
    } cases[] = {{"Line", LineFormatCommand, 27}, {"Corners", CornersFormatCommand, 27},
                 {"Fill", FillFormatCommand, 41}, {"Shadow", ShadowFormatCommand, 41}};
    for (const auto& c : cases) {
        TheProperty() = {};
        TheProperty().filled = LineTable(kFieldConstant);
        Queue(c.title, [&](HWND d) {
            // Apply has to send the table once although no field was touched. Cancel then closes
            // the dialog and must not send it again, so the count stays at 1.
            Click(d, c.apply);
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(c.command(&context, nullptr), 0);
        EXPECT_EQ(TheProperty().applied.size(), 1u) << c.title;
    }
}

TEST_F(LineFill, ARoundingThatIsNotANumberLeavesEveryButtonRaisedAndKeepsTheDialog) {
    TheProperty().filled = LineTable(kFieldConstant);
    std::vector<int> pressed;
    bool openAfterOk = false;
    // In the headless run the text of an alert goes to stderr, which is where the test looks for
    // it afterwards.
    testing::internal::CaptureStderr();
    Queue("Corners", [&](HWND d) {
        SetFocus(GetDlgItem(d, 34));
        SetDlgItemTextA(d, 34, "round");
        for (int k = 0; k < 8; ++k) {
            HWND button = GetDlgItem(d, 16 + k);
            InvalidateRect(button, nullptr, FALSE);
            UpdateWindow(button);  // a button shows whether it is pressed as it draws
            // The test reads the WS_TABSTOP style bit as the sign of a pressed button, so the list
            // stays empty when no button is pressed.
            if (GetWindowLongA(button, GWL_STYLE) & WS_TABSTOP) pressed.push_back(k);
        }
        // Text that is no number leaves -1 in the rounding entry, a value that equals none of the
        // roundings on the buttons.
        const double rounding = RecordOf(d)->fields[7].number;
        EXPECT_EQ(rounding, -1);
        // OK is refused while the rounding is unreadable and the dialog stays open, so the Cancel
        // below is what ends it. Nothing may have been applied by then.
        Click(d, IDOK);
        openAfterOk = !IsDialogEnded(d, nullptr);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(CornersFormatCommand(&context, nullptr), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(pressed.empty());
    EXPECT_TRUE(openAfterOk);
    EXPECT_NE(said.find("Number is not valid."), std::string::npos);
    EXPECT_TRUE(TheProperty().applied.empty());
}

TEST_F(LineFill, CornerButtonsOfferPaperRoundingsAtThePagesDrawingScale) {
    // A page drawn at 1 in. = 4 ft.: an eighth of an inch on paper is 6 in.
    static const DocumentSheetServices sheets = [] {
        DocumentSheetServices s{};
        s.ReadPageSize = [](BlockRef*, PageSizeCells* out) -> ErrorCode {
            *out = PageSizeCells{};
            out->pageScale = 1;
            // Four feet are 48 in., so a rounding of 6.0 in the table is 6 / 48 = 0.125 in. on
            // paper. That is the button with index 2, the one expected to be pressed.
            out->drawingScale = 48;
            return 0;
        };
        return s;
    }();
    // The address of the table is registered, so the table is static. It is taken out again at the
    // end, or later tests would read this page scale too.
    RegisterDocumentSheetServices(&sheets);
    RegisterSelectionBlockTypes();
    BlockRef* selection = nullptr;
    ASSERT_EQ(CreateSelection(nullptr, &selection, store, 1), 0);
    context.operand = AddressToHandle32(selection);
    std::vector<FormatField> table = LineTable(kFieldConstant);
    table[7] = format_dialog_test::Value(6.0);
    TheProperty().filled = table;
    std::vector<int> pressed;
    Queue("Corners", [&](HWND d) {
        for (int k = 0; k < 8; ++k) {
            HWND button = GetDlgItem(d, 16 + k);
            InvalidateRect(button, nullptr, FALSE);
            UpdateWindow(button);
            if (GetWindowLongA(button, GWL_STYLE) & WS_TABSTOP) pressed.push_back(k);
        }
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(CornersFormatCommand(&context, nullptr), 0);
    EXPECT_EQ(pressed, std::vector<int>{2});
    // The handle is released before the selection it refers to is deleted, and the operand is
    // zeroed so that the fixture's context keeps no stale handle.
    ReleaseHandle32(context.operand);
    context.operand = 0;
    DeleteSelection(&selection);
    RegisterDocumentSheetServices(nullptr);
}

TEST_F(LineFill, ProtectingFromSelectionWithoutDocumentProtectionWarnsOnceAndCloses) {
    std::vector<FormatField> locks(16, Integer(0));
    TheProperty().filled = locks;
    testing::internal::CaptureStderr();
    Queue("Protection", [&](HWND d) {
        Click(d, 3);  // All
        Click(d, IDOK);
    });
    EXPECT_EQ(ProtectionFormatCommand(&context, nullptr), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string warning = "Objects protected from selection can be selected";
    const size_t first = said.find(warning);
    EXPECT_NE(first, std::string::npos);
    // The second search starts one character after the first hit, so it finds a repeated warning.
    // If there was no first hit, npos + 1 wraps to 0 and the whole text is searched again.
    EXPECT_EQ(said.find(warning, first + 1), std::string::npos);
    // The warning does not stop OK: the locks are still applied, and only once.
    ASSERT_EQ(TheProperty().applied.size(), 1u);
    // All sets the locks that have boxes; crop to size-by-formula keep theirs.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(FieldInteger(&TheProperty().applied[0][static_cast<size_t>(k)]), (k >= 9 && k <= 14) ? 0 : 1) << k;
}

}  // namespace
