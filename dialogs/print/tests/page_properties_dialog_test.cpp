// The page properties dialog on fake page commands, headless with scripted
// input: the shadow offset's sign, a master's controls, the measurement
// unit of a page at no scale, the size and scale texts, and the new page
// record handed to 1345 whole.
#include "dialogs/print/page_properties_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "dialogs/engine/unit_lists.h"
#include "platform/user/dialogs/dialogs.h"

using namespace format_dialog_test;

namespace {

// The unit byte only says how a value is shown. The millimetre test below finds 1/25.4 under
// kUnitMillimeters, so the number itself stays in inches whatever the unit.
PageCellValue Cell(BYTE unit, double value) { return PageCellValue{1, 0, unit, value}; }

// Stands in for the page the real command would describe: 8.5 by 11 inches, drawn 1 to 1. Its
// shadow falls 0.125 to the right and 0.125 down, and down is the negative direction in the
// record, hence -0.125 in kCellShadowY.
void FillLetter(PagePropertiesRecord* r) {
    *r = PagePropertiesRecord{};
    // The blank assignment above has also wiped the size the caller put in, so it is set again
    // here.
    r->size = sizeof *r;
    std::strcpy(r->name, "Page-1");
    r->backgroundPage = 0xFFFF;
    r->cells[kCellPageWidth] = Cell(kUnitInches, 8.5);
    r->cells[kCellPageHeight] = Cell(kUnitInches, 11);
    r->cells[kCellShadowX] = Cell(kUnitInches, 0.125);
    r->cells[kCellShadowY] = Cell(kUnitInches, -0.125);
    r->cells[kCellPageScale] = Cell(kUnitInches, 1);
    r->cells[kCellDrawingScale] = Cell(kUnitInches, 1);
    SetCellKind(&r->cells[kCellSizeType], kSizeStandard);
    SetCellKind(&r->cells[kCellScaleType], kScaleNone);
}

// What the fake commands were called with. The order of phases tells how a dialog ended: operand
// alone means that nothing was applied, operand followed by do means that OK went through.
struct Runs {
    std::vector<WORD> phases;
    // A copy, overwritten at each call, so after an accepted dialog it holds the record of the do
    // phase and not the one first filled in.
    PagePropertiesRecord last{};
    WORD prefix = 0;
    bool sawInsertRecord = false;
};
Runs g_runs;

// Fills the record in the operand phase only. In any other phase it must leave the record alone,
// since the tests look there for what the dialog wrote.
WORD FakeProperties(ActionContext* c, void* parameter) {
    auto* r = static_cast<PagePropertiesRecord*>(parameter);
    if (c->phase == kPhaseOperand) FillLetter(r);
    g_runs.phases.push_back(c->phase);
    g_runs.last = *r;
    return 0;
}
// Surrounds the page properties with marks, a prefix of 0x1234 and 0x5A throughout rulerAndGrid,
// which the dialog has no field for. If they are still there in the do phase, the dialog passed on
// the caller's whole record and not just the properties inside it.
WORD FakeInsert(ActionContext* c, void* parameter) {
    auto* p = static_cast<InsertPageParams*>(parameter);
    if (c->phase == kPhaseOperand) {
        FillLetter(&p->properties);
        p->prefix = 0x1234;
        std::memset(p->rulerAndGrid, 0x5A, sizeof p->rulerAndGrid);
    }
    g_runs.phases.push_back(c->phase);
    g_runs.last = p->properties;
    g_runs.prefix = p->prefix;
    // The first and the last byte are enough to notice a block that was cleared or cut short. The
    // do phase overwrites what the operand phase noted, so the flag speaks for the last call.
    g_runs.sawInsertRecord = p->rulerAndGrid[0] == 0x5A && p->rulerAndGrid[sizeof p->rulerAndGrid - 1] == 0x5A;
    return 0;
}

class PagePropertiesDialog : public FormatDialogTest {
protected:
    // Both measurement systems are fixed at inches because the tests compare displayed texts.
    // g_runs is global and would otherwise carry the phases of the test before.
    void SetUp() override {
        FormatDialogTest::SetUp();
        rsvd_appcb.MeasurementSystem_Page = kUnitInches;
        rsvd_appcb.MeasurementSystem_Drawing = kUnitInches;
        SetCommandHandler(kCmdPageProperties, FakeProperties);
        SetCommandHandler(kCmdInsertPage, FakeInsert);
        g_runs = Runs{};
    }
    static std::string Text(HWND d, int id) {
        char t[160] = {};
        GetDlgItemTextA(d, id, t, sizeof t);
        return t;
    }
};

TEST_F(PagePropertiesDialog, DownIsStoredNegatedAndTheTextsShowSizeAndScale) {
    context.commandId = kPagePropertiesLayout;
    std::string size, scale, down;
    // The script only copies the texts out; they are checked once the command has returned and the
    // dialog is gone.
    Queue("Page Properties", [&](HWND d) {
        size = Text(d, 10);
        scale = Text(d, 11);
        down = Text(d, 31);
        // Only the vertical offset changes sign on its way to the record: 0.25in typed here is
        // stored as -0.25, while -1in typed in the horizontal field stays -1.
        Type(d, 31, "0.25in");
        Type(d, 30, "-1in");
        Click(d, IDOK);
    });
    PagePropertiesRecord record{};
    record.size = sizeof record;
    EXPECT_EQ(PagePropertiesDialogCommand(&context, &record), 0);
    // rfind with position 0 matches at the very start only, so this asks whether the text begins
    // with these words.
    EXPECT_EQ(size.rfind("Standard  (8.5", 0), 0u) << size;
    EXPECT_NE(size.find(" x 11"), std::string::npos) << size;
    EXPECT_EQ(scale.rfind("No Scale  (1", 0), 0u) << scale;
    EXPECT_EQ(down.rfind("0.125", 0), 0u) << "downward is positive: " << down;
    ASSERT_EQ(g_runs.phases, (std::vector<WORD>{kPhaseOperand, kPhaseDo}));
    EXPECT_DOUBLE_EQ(double(record.cells[kCellShadowY].value), -0.25);
    EXPECT_DOUBLE_EQ(double(record.cells[kCellShadowX].value), -1);
    // The shift by 8 brings the flag down to where the spare byte holds it.
    EXPECT_TRUE(record.cells[kCellShadowY].spare & (kCellTouched >> 8));
    EXPECT_EQ(DWORD{record.nameGiven}, 0u) << "the name was not changed";
}

TEST_F(PagePropertiesDialog, AnUnreadableOffsetKeepsTheDialog) {
    context.commandId = kPagePropertiesLayout;
    bool stayed = false;
    // The refusal is announced on stderr. Capturing it keeps the expected message out of the
    // test's output.
    testing::internal::CaptureStderr();
    Queue("Page Properties", [&](HWND d) {
        Type(d, 30, "wide");
        Click(d, IDOK);
        // Has to be read before Cancel is clicked, because Cancel ends the dialog and the answer
        // would then say nothing about OK.
        stayed = !IsDialogEnded(d, nullptr);
        Click(d, IDCANCEL);
    });
    PagePropertiesRecord record{};
    record.size = sizeof record;
    EXPECT_EQ(PagePropertiesDialogCommand(&context, &record), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(stayed);
    // No do phase follows the operand phase, so neither the refused OK nor the Cancel applied
    // anything.
    EXPECT_EQ(g_runs.phases, (std::vector<WORD>{kPhaseOperand}));
    EXPECT_TRUE(context.resultFlags & kResultNothingDone);
}

TEST_F(PagePropertiesDialog, MillimetresAtNoScaleMakeOneMillimetreToOne) {
    context.commandId = kPagePropertiesLayout;
    // The unit is chosen by its position in kLengthUnitList, so the position is looked up. The
    // assertion after the loop stops the test if millimetres are not listed, before -1 could be
    // used as a choice.
    int mm = -1;
    for (int i = 0; i < 15; ++i)
        if (kLengthUnitList[i].unit == kUnitMillimeters) mm = i;
    ASSERT_GE(mm, 0);
    std::string scale;
    Queue("Page Properties", [&](HWND d) {
        Choose(d, 9, mm);
        // Read after the choice and before OK, which shows that the scale text follows the unit at
        // once.
        scale = Text(d, 11);
        Click(d, IDOK);
    });
    PagePropertiesRecord record{};
    record.size = sizeof record;
    EXPECT_EQ(PagePropertiesDialogCommand(&context, &record), 0);
    EXPECT_EQ(record.cells[kCellPageScale].unit, kUnitMillimeters);
    EXPECT_EQ(record.cells[kCellDrawingScale].unit, kUnitMillimeters);
    // One millimetre is 1/25.4, about 0.03937 inch. Page and drawing scale both get that value, so
    // their ratio is still 1 to 1.
    EXPECT_NEAR(double(record.cells[kCellPageScale].value), 1 / 25.4, 1e-12);
    EXPECT_NEAR(double(record.cells[kCellDrawingScale].value), 1 / 25.4, 1e-12);
    EXPECT_NE(scale.find("1mm"), std::string::npos) << scale;
}

TEST_F(PagePropertiesDialog, ANewPageReachesInsertPageInItsOwnRecord) {
    context.commandId = kNewPageLayout;
    bool boxShown = false;
    Queue("Page", [&](HWND d) {
        // The new page layout shows control 12. The click on it below is what later turns up as
        // newWindow.
        boxShown = IsWindowVisible(GetDlgItem(d, 12)) != 0;
        SetDlgItemTextA(d, 7, "Plan");
        Click(d, 12);
        Click(d, IDOK);
    });
    InsertPageParams params{};
    // Only the inner properties record carries a size to be set by the caller.
    params.properties.size = sizeof params.properties;
    EXPECT_EQ(NewPageDialogCommand(&context, &params), 0);
    EXPECT_TRUE(boxShown);
    ASSERT_EQ(g_runs.phases, (std::vector<WORD>{kPhaseOperand, kPhaseDo}));
    EXPECT_TRUE(g_runs.sawInsertRecord);
    EXPECT_EQ(g_runs.prefix, 0x1234);
    EXPECT_STREQ(g_runs.last.name, "Plan");
    // Compare the first test, where the name field is left alone and nameGiven stays 0.
    EXPECT_EQ(DWORD{g_runs.last.nameGiven}, 1u);
    EXPECT_EQ(DWORD{g_runs.last.newWindow}, 1u);
    EXPECT_STREQ(params.properties.name, "Plan");

    // Phase 8 fills the record and applies nothing.
    g_runs = Runs{};
    context.phase = kPhaseEditOnly;
    Queue("Page", [&](HWND d) { Click(d, IDOK); });
    EXPECT_EQ(NewPageDialogCommand(&context, &params), 0);
    EXPECT_EQ(g_runs.phases, (std::vector<WORD>{kPhaseOperand}));
}

TEST_F(PagePropertiesDialog, OtherPhasesReachTheCommandWithTheCallersParameter) {
    // Static because the handler is a lambda without captures, as a plain function pointer
    // requires, and so cannot reach an ordinary local variable.
    static void* seen = nullptr;
    SetCommandHandler(kCmdPageProperties, [](ActionContext*, void* p) -> WORD {
        seen = p;
        return 0;
    });
    // A record of another type than the dialog's own. In the enable phase the dialog must neither
    // open nor read it as page properties, only pass the same pointer along.
    PhaseStateRecord state{};
    context.phase = kPhaseEnable;
    EXPECT_EQ(PagePropertiesDialogCommand(&context, &state), 0);
    EXPECT_EQ(seen, &state);
}

}  // namespace
