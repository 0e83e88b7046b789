// The Drawing Size/Scale dialog on a page properties record, headless with
// scripted input and the printer's paper and the contents faked: the kind a
// page opens with, the paper and scale tables, orientation, typing and OK.
#include "dialogs/print/size_scale_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/base/app_control_block.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "platform/user/dialogs/dialogs.h"

using namespace format_dialog_test;

namespace {

// One millimetre in inches. Cell values are held in inches whatever their unit says, so A4's 210
// mm is written as 210 * kMm, about 8.27, beside kUnitMillimeters.
constexpr double kMm = 1 / 25.4;
// The faked printer holds Letter paper, in inches. The Same as Printer cases depend on it: 8.5 x
// 11 matches and 8.5 x 14 does not.
double g_paperW = 8.5, g_paperH = 11;

ErrorCode FakePaper(PageDialogState*, double* w, double* h) {
    *w = g_paperW;
    *h = g_paperH;
    return 0;
}
// Left, bottom, right and top of the contents. They give a width of 4 - 1 = 3 and a height of 7 -
// 2 = 5, with the lower left corner at (1, 2), which the fit-to-contents test expects as size and
// shift.
ErrorCode FakeContents(PageDialogState*, double* l, double* b, double* r, double* t) {
    *l = 1, *b = 2, *r = 4, *t = 7;
    return 0;
}
const SizeScaleProbes kFakes = {&FakePaper, &FakeContents};

PageCellValue Cell(BYTE unit, double value) { return PageCellValue{1, 0, unit, value}; }

class SizeScaleDialog : public FormatDialogTest {
protected:
    // Both measurement systems are set to inches, because bare numbers and unit choices would
    // otherwise depend on what the control block held before. The record starts as a Letter page
    // at 1:1 with no scale.
    void SetUp() override {
        FormatDialogTest::SetUp();
        rsvd_appcb.MeasurementSystem_Page = kUnitInches;
        rsvd_appcb.MeasurementSystem_Drawing = kUnitInches;
        SetSizeScaleProbes(&kFakes);
        state.document = reinterpret_cast<DocumentRecord*>(&state);  // any: the paper is faked
        PagePropertiesRecord& r = state.record;
        r.size = sizeof r;
        r.cells[kCellPageWidth] = Cell(kUnitInches, 8.5);
        r.cells[kCellPageHeight] = Cell(kUnitInches, 11);
        r.cells[kCellPageScale] = Cell(kUnitInches, 1);
        r.cells[kCellDrawingScale] = Cell(kUnitInches, 1);
        SetCellKind(&r.cells[kCellSizeType], kSizeStandard);
        SetCellKind(&r.cells[kCellScaleType], kScaleNone);
        // Cleared after the kinds are set, so a touched bit found in this byte later was put there
        // by the dialog and not by the setup.
        for (PageCellValue& c : r.cells) c.spare = 0;
    }
    void TearDown() override {
        // The fakes are static but the probe pointer outlives the test, so it is reset before the
        // base fixture is torn down.
        SetSizeScaleProbes(nullptr);
        FormatDialogTest::TearDown();
    }
    // The script is queued first because RunDialog returns only when the dialog has ended, so each
    // script has to finish by clicking OK or Cancel. The result is 1 for OK and 0 for Cancel. The
    // record belongs to the fixture, so a second Run in one test starts from what the first one
    // left.
    INT_PTR Run(std::function<void(HWND)> script) {
        Queue("Drawing Size/Scale", std::move(script));
        return RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kSizeScaleLayout), owner, SizeScaleDialogProc,
                         reinterpret_cast<LPARAM>(&state));
    }
    static std::string Text(HWND d, int id) {
        char t[128] = {};
        GetDlgItemTextA(d, id, t, sizeof t);
        return t;
    }
    // CB_GETCURSEL gives -1 when nothing is selected. The text is then left empty instead of being
    // asked for with a bad index.
    static std::string Selected(HWND d, int id) {
        const LRESULT at = SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0);
        char t[128] = {};
        if (at >= 0) SendDlgItemMessageA(d, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(t));
        return t;
    }
    // Gives the first checked id in list order, or 0 when none is checked, which is distinct from
    // the ids asked about here.
    static int CheckedOf(HWND d, std::initializer_list<int> ids) {
        for (int id : ids)
            if (IsDlgButtonChecked(d, id)) return id;
        return 0;
    }
    static int SizeRadio(HWND d) { return CheckedOf(d, {50, 51, 52, 53, 54, 55, 56, 57}); }
    static bool Visible(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != 0; }
    double Num(int cell) const { return state.record.cells[cell].value; }
    PageDialogState state{};
};

// The stored kind is checked against the size and does not decide alone. Standard with 8 x 10
// finds no table entry and opens on radio 55, and Same as Printer with 8.5 x 14 falls back to 55
// because the faked paper is 8.5 x 11.
TEST_F(SizeScaleDialog, TheKindAPageOpensWith) {
    struct Case {
        const char* what;
        int storedKind;
        BYTE unit;
        double width, height;
        int radio;
        const char* listPrefix;  // the selected paper, "" when the edits show
    } cases[] = {
        {"A4 in millimetres stored as Standard", kSizeStandard, kUnitMillimeters, 210 * kMm, 297 * kMm, 51, "A4:"},
        {"Letter", kSizeStandard, kUnitInches, 8.5, 11, 50, "Letter:"},
        {"a size in no table", kSizeStandard, kUnitInches, 8, 10, 55, ""},
        {"Same as Printer no longer matching", kSizeSameAsPrinter, kUnitInches, 8.5, 14, 55, ""},
        {"Same as Printer matching", kSizeSameAsPrinter, kUnitInches, 8.5, 11, 54, ""},
        {"ANSI D", kSizeAnsiEngineering, kUnitInches, 22, 34, 52, "D:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageCellValue* cells = state.record.cells;
        // The rounds share one record, so each writes the sizes, scales and kind afresh. With both
        // scales at 1, the drawing size equals the paper size that is looked up.
        cells[kCellPageWidth] = Cell(c.unit, c.width);
        cells[kCellPageHeight] = Cell(c.unit, c.height);
        cells[kCellPageScale] = Cell(c.unit, 1);
        cells[kCellDrawingScale] = Cell(c.unit, 1);
        SetCellKind(&cells[kCellSizeType], c.storedKind);
        int radio = 0;
        std::string selected;
        bool listShown = false;
        EXPECT_EQ(Run([&](HWND d) {
                      // The controls exist only while the dialog runs, so the script copies their
                      // state into locals and the checks follow after Run.
                      radio = SizeRadio(d);
                      selected = Selected(d, 40);
                      listShown = Visible(d, 40);
                      Click(d, IDCANCEL);
                  }),
                  0);
        EXPECT_EQ(radio, c.radio);
        EXPECT_EQ(listShown, c.listPrefix[0] != 0);
        // A search limited to position 0 is a starts-with test. The rest of the entry, with its
        // formatted sizes, is left open.
        if (c.listPrefix[0]) EXPECT_EQ(selected.rfind(c.listPrefix, 0), 0u) << selected;
    }
}

TEST_F(SizeScaleDialog, StandardAfterACustomSizeTakesLetterAndWideSwapsToTheLandscapeTable) {
    // 8 x 11 is in no table, so the dialog opens on a custom size and the click on 50 has to pick
    // an entry by itself.
    state.record.cells[kCellPageWidth] = Cell(kUnitInches, 8);
    std::string first, wide, page;
    EXPECT_EQ(Run([&](HWND d) {
                  Click(d, 50);
                  first = Selected(d, 40);
                  Click(d, 31);
                  wide = Selected(d, 40);
                  Click(d, IDOK);
              }),
              1);
    EXPECT_EQ(first.rfind("Letter:", 0), 0u) << first;
    EXPECT_NE(wide.find("11"), std::string::npos) << wide;
    // With the width named first, a landscape Letter puts 11 before 8.5, so the position of 11 has
    // to be the smaller one.
    EXPECT_LT(wide.find("11"), wide.find("8.5")) << "width first: " << wide;
    EXPECT_EQ(Num(kCellPageWidth), 11);
    EXPECT_EQ(Num(kCellPageHeight), 8.5);
    EXPECT_EQ(CellKind(state.record.cells[kCellSizeType]), kSizeStandard);
    // The touched flag is defined for a wider word whose high byte is this field, hence the shift
    // by 8.
    EXPECT_TRUE(state.record.cells[kCellPageWidth].spare & (kCellTouched >> 8));
}

TEST_F(SizeScaleDialog, AScaleNotAboveZeroOpensAsNoScale) {
    for (double bad : {0.0, -2.0}) {
        state.record.cells[kCellPageScale] = Cell(kUnitInches, bad);
        // The drawing scale is valid by itself and has another unit. Finding both cells at 1 with
        // equal units afterwards shows that the pair is reset together, not just the bad half.
        state.record.cells[kCellDrawingScale] = Cell(kUnitFeet, 4);
        SetCellKind(&state.record.cells[kCellScaleType], kScaleCustom);
        int radio = 0;
        EXPECT_EQ(Run([&](HWND d) {
                      radio = CheckedOf(d, {20, 21, 22, 23, 24, 25});
                      Click(d, IDOK);
                  }),
                  1);
        EXPECT_EQ(radio, 20);
        EXPECT_EQ(CellKind(state.record.cells[kCellScaleType]), kScaleNone);
        EXPECT_DOUBLE_EQ(Num(kCellPageScale), 1.0);
        EXPECT_DOUBLE_EQ(Num(kCellDrawingScale), 1.0);
        EXPECT_EQ(state.record.cells[kCellPageScale].unit, state.record.cells[kCellDrawingScale].unit);
    }
}

TEST_F(SizeScaleDialog, AScaleFromATableScalesTheDrawingSize) {
    std::string scale, drawing;
    EXPECT_EQ(Run([&](HWND d) {
                  Click(d, 22);  // architectural: the first entry, 3/32in = 1ft
                  // The index counts from 0, so 3 is the fourth entry. It stores 0.25 and 12, a
                  // factor of 12 / 0.25 = 48.
                  Choose(d, 26, 3);  // 1/4in = 1ft
                  scale = Selected(d, 26);
                  drawing = Text(d, 44);
                  Click(d, IDOK);
              }),
              1);
    // Equal first and last positions mean that there is no second '='. One would appear if the
    // formatted values were added to a name that already spells out the scale.
    EXPECT_EQ(scale.find('='), scale.rfind('=')) << "the name alone: " << scale;
    EXPECT_DOUBLE_EQ(Num(kCellPageScale), 0.25);
    EXPECT_DOUBLE_EQ(Num(kCellDrawingScale), 12);
    // 8.5in of paper at 1/4in to the foot: 34 feet.
    EXPECT_DOUBLE_EQ(Num(kCellPageWidth), 8.5 * 48);
    // Only the unit turns to feet. The value stays in inches: 8.5 * 48 = 408, which is 34 feet.
    EXPECT_EQ(state.record.cells[kCellPageWidth].unit, kUnitFeet);
    EXPECT_EQ(CellKind(state.record.cells[kCellScaleType]), kScaleArchitectural);
}

TEST_F(SizeScaleDialog, TypingChangesNothingUntilItParsesAndOkReportsIt) {
    state.record.cells[kCellPageWidth] = Cell(kUnitInches, 8);
    std::string before, after;
    bool stayed = false;
    int radio = 0;
    // The refusal text is read from stderr, so capturing has to begin before the dialog runs and
    // be ended by GetCapturedStderr below.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run([&](HWND d) {
                  before = Text(d, 44);
                  // Text that does not parse must leave the drawing width in 44 as it was. "0"
                  // does parse, so it gets as far as OK, which refuses it and keeps the dialog
                  // open for the correction to 5in.
                  Type(d, 41, "abc");
                  after = Text(d, 44);
                  Type(d, 41, "0");
                  Click(d, IDOK);
                  stayed = !IsDialogEnded(d, nullptr);
                  Type(d, 41, "5in");
                  radio = SizeRadio(d);
                  Click(d, IDOK);
              }),
              1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(before, after);
    EXPECT_TRUE(stayed);
    EXPECT_NE(said.find("Zero is not valid."), std::string::npos) << said;
    EXPECT_EQ(radio, 55);
    EXPECT_DOUBLE_EQ(Num(kCellPageWidth), 5);
    // Only the width was typed, so the height keeps its 11.
    EXPECT_DOUBLE_EQ(Num(kCellPageHeight), 11);
}

TEST_F(SizeScaleDialog, FitToContentsTakesTheExtentAndTypingADrawingSizeIsCustomScaled) {
    SetCellKind(&state.record.cells[kCellSizeType], kSizeFitContents);
    std::string shown;
    EXPECT_EQ(Run([&](HWND d) { Click(d, IDOK); }), 1);
    EXPECT_DOUBLE_EQ(Num(kCellPageWidth), 3);
    EXPECT_DOUBLE_EQ(Num(kCellPageHeight), 5);
    // The check macros take their arguments by reference. The conversion hands them a temporary
    // instead of the record's own member.
    EXPECT_DOUBLE_EQ(double(state.record.shiftX), 1);
    EXPECT_DOUBLE_EQ(double(state.record.shiftY), 2);

    // The second run goes on with the record that the first OK filled. At a scale of 1 to 2, a
    // drawing width of 20 in means 20 / 2 = 10 in of paper in edit 41, while the page width cell
    // holds the drawing size, 20.
    SetCellKind(&state.record.cells[kCellSizeType], kSizeStandard);
    state.record.cells[kCellDrawingScale] = Cell(kUnitInches, 2);
    SetCellKind(&state.record.cells[kCellScaleType], kScaleCustom);
    EXPECT_EQ(Run([&](HWND d) {
                  Type(d, 44, "20in");
                  shown = Text(d, 41);
                  Click(d, IDOK);
              }),
              1);
    EXPECT_EQ(CellKind(state.record.cells[kCellSizeType]), kSizeCustomDrawing);
    EXPECT_DOUBLE_EQ(Num(kCellPageWidth), 20);
    EXPECT_EQ(shown.rfind("10", 0), 0u) << shown;
}

// Command 1340 as the dialog's command sees it: phase 7 fills the record
// with a Letter page, any other phase keeps what it was given.
struct Applied {
    // Each call stores a copy of the record, because the dialog goes on changing the same record
    // after the phase 7 call.
    std::vector<std::pair<WORD, PagePropertiesRecord>> runs;
};
Applied g_applied;
WORD FakePageProperties(ActionContext* c, void* parameter) {
    auto* r = static_cast<PagePropertiesRecord*>(parameter);
    if (c->phase == kPhaseOperand) {
        *r = PagePropertiesRecord{};
        r->size = sizeof *r;
        r->nameGiven = 1;
        r->cells[kCellPageWidth] = Cell(kUnitInches, 8.5);
        r->cells[kCellPageHeight] = Cell(kUnitInches, 11);
        r->cells[kCellPageScale] = Cell(kUnitInches, 1);
        r->cells[kCellDrawingScale] = Cell(kUnitInches, 1);
        SetCellKind(&r->cells[kCellSizeType], kSizeStandard);
    }
    // Stored after the fill, so a phase 7 entry shows the record as the dialog receives it.
    g_applied.runs.emplace_back(c->phase, *r);
    return 0;
}

TEST_F(SizeScaleDialog, TheCommandRunsTheDialogAndHandsTheRecordTo1340) {
    SetCommandHandler(kCmdPageProperties, FakePageProperties);
    // The log is a global that outlives a call, so it is emptied before each part whose calls are
    // counted.
    g_applied = {};
    context.commandId = kCmdSizeScale;
    PagePropertiesRecord record{};
    record.size = sizeof record;
    Queue("Drawing Size/Scale", [](HWND d) {
        Click(d, 31);
        Click(d, IDOK);
    });
    EXPECT_EQ(SizeScaleCommand(&context, &record), 0);
    // Two calls are expected: the fill in phase 7, then kPhaseDo with the edited record. ASSERT
    // stops here if the count is wrong, since runs[1] is read next.
    ASSERT_EQ(g_applied.runs.size(), 2u);
    EXPECT_EQ(g_applied.runs[1].first, kPhaseDo);
    EXPECT_EQ(double(record.cells[kCellPageWidth].value), 11);
    EXPECT_EQ(record.size, sizeof record);

    // Cancel applies nothing and marks the action; a repeat runs 1340 with
    // no dialog and no new name.
    g_applied = {};
    Queue("Drawing Size/Scale", [](HWND d) { Click(d, IDCANCEL); });
    EXPECT_EQ(SizeScaleCommand(&context, &record), 0);
    // The one call is the fill that comes before the dialog. Nothing follows a cancel.
    EXPECT_EQ(g_applied.runs.size(), 1u);
    EXPECT_TRUE(context.resultFlags & kResultNothingDone);
    g_applied = {};
    context.source = kSourceRepeat;
    record.nameGiven = 1;
    EXPECT_EQ(SizeScaleCommand(&context, &record), 0);
    ASSERT_EQ(g_applied.runs.size(), 1u);
    EXPECT_EQ(DWORD{g_applied.runs[0].second.nameGiven}, 0u);

    // Without a drawing window it is disabled; other phases go to 1340.
    context.phase = kPhaseEnable;
    // It starts out enabled, so a cleared bit can only come from the command.
    PhaseStateRecord enabled{0, 0, kStateEnabled};
    EXPECT_EQ(SizeScaleCommand(&context, &enabled), 0);
    EXPECT_EQ(enabled.state & kStateEnabled, 0);
    g_applied = {};
    context.phase = kPhaseUndo;
    SizeScaleCommand(&context, &record);
    ASSERT_EQ(g_applied.runs.size(), 1u);
    EXPECT_EQ(g_applied.runs[0].first, kPhaseUndo);
}

// The tables come in pairs, portrait then landscape: entry 3 is 11 x 17 in 920 and 17 x 11 in 921.
// In the scale tables the two numbers are paper and drawing lengths in inches, so 3/32 in = 1 ft
// reads as 3.0 / 32 and 12.
TEST_F(SizeScaleDialog, EveryTableOfTheProgramReadsWhole) {
    struct Case {
        UINT id;
        size_t count;
        int entry;
        double first, second;
    } cases[] = {
        {920, 4, 3, 11, 17},         {921, 4, 3, 17, 11},       {922, 6, 1, 210 * kMm, 297 * kMm},
        {923, 6, 5, 1189 * kMm, 841 * kMm}, {924, 5, 4, 34, 44}, {925, 5, 0, 11, 8.5},
        {926, 5, 4, 30, 42},         {927, 5, 0, 12, 9},        {990, 14, 3, 10 * kMm, 1000 * kMm},
        {991, 10, 0, 3.0 / 32, 12},  {992, 10, 9, 1, 1200},     {993, 10, 0, 1.0 / 32, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<SizeTableEntry> t;
        ASSERT_EQ(LoadSizeTable(c.id, &t), 0);
        ASSERT_EQ(t.size(), c.count);
        // Millimetre sizes have no exact binary value in inches, so a tiny tolerance replaces
        // equality.
        EXPECT_NEAR(double(t[c.entry].first.value), c.first, 1e-12);
        EXPECT_NEAR(double(t[c.entry].second.value), c.second, 1e-12);
    }
    std::vector<SizeTableEntry> t;
    EXPECT_EQ(LoadSizeTable(919, &t), kErrSizeTableMissing);
    ASSERT_EQ(LoadSizeTable(921, &t), 0);
    // The name keeps its colon and trailing spaces.
    EXPECT_STREQ(t[3].name, "Ledger:  ");
    ASSERT_EQ(LoadSizeTable(993, &t), 0);
    EXPECT_EQ(t[0].first.unit, kUnitInches) << "a bare number is in the page unit";
}

// Keeps the NULs inside the literal, where building a string from a plain pointer would stop at
// the first one. N counts the terminator the language adds, so N - 1 drops only that. The callers
// split their literals after each \0 because "\01in" would be read as the octal escape \01
// followed by "in".
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// An entry counts only if its name and both values are ended by a NUL and both values parse. "B"
// with an unended "3in" or with "x+" is dropped while "A" stays. An empty name ends the table, but
// the end of the data does so too, as the fourth case shows with its two entries.
TEST_F(SizeScaleDialog, ATableCutShortEndsAtItsLastWholeEntry) {
    struct Case {
        std::string bytes;
        size_t count;
    } cases[] = {
        {Bytes("A\0" "1in\0" "2in\0" "\0"), 1},
        {Bytes("A\0" "1in\0" "2in\0" "B\0" "3in"), 1},  // no NUL after the last value
        {Bytes("A\0" "1in\0" "2in\0" "B\0" "x+\0" "3in\0"), 1},
        {Bytes("A\0" "1\0" "2.5\0" "B\0" "3cm\0" "4\0"), 2},
        {std::string(), 0},
    };
    for (const Case& c : cases) {
        std::vector<SizeTableEntry> t;
        ParseSizeTable(reinterpret_cast<const BYTE*>(c.bytes.data()), static_cast<DWORD>(c.bytes.size()), kUnitInches,
                       &t);
        EXPECT_EQ(t.size(), c.count) << c.bytes.size();
    }
}

}  // namespace
