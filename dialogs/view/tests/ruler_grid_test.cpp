// Ruler and grid settings on a page sheet: the page-properties densities
// and the page's ruler origins in place of a missing row, the row added with all twelve cells on a write,
// only marked cells written otherwise; and the dialog over a fake 1317.
#include "dialogs/view/ruler_grid_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dialogs/tests/format_dialog_fixture.h"
#include "formula/recalc/store_formula.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"
#include "sheet/sheet_record.h"

namespace {

using namespace format_dialog_test;

// The section that holds both the page-properties row 10 and the ruler and grid row 18.
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kPageSheet = 0;

// What the fake command hands the dialog in its operand phase; SetUp reads it from the new page.
RulerGridParams g_filled{};
std::vector<RulerGridParams> g_applied;
// Stands in for the real command. The do phase stores a copy of the record, so a test can still
// check it after the dialog's own record is gone; other phases succeed and do nothing.
WORD FakeRulerGrid(ActionContext* context, void* parameter) {
    auto* p = static_cast<RulerGridParams*>(parameter);
    if (context->phase == kPhaseOperand) *p = g_filled;
    if (context->phase == kPhaseDo) g_applied.push_back(*p);
    return 0;
}

class RulerGrid : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        RegisterSheetStructure();
        page = MakeSheet(store, kPageSheet, kSheetPage);
        SetCommandHandler(kCmdRulerGrid, FakeRulerGrid);
        g_applied.clear();
        // Read last, once the page sheet exists. Row 18 is still missing then, so the dialog tests
        // start from the fallback values.
        ASSERT_EQ(ReadRulerGridSettings(store, &g_filled), 0);
    }
    // The page-properties row with its two densities.
    void AddPageProperties(double ruler, double grid) {
        WORD position, entry;
        AddRow(store, kPageSheet, kS1, 10, LocateRowBlock(nullptr, kS1, 10, &position, &entry));
        // The cell writes go through the cursor, so it must stand on the page sheet first. Cell 9
        // takes the ruler density and cell 8 the grid density.
        ASSERT_EQ(SeekSheet(&c, kPageSheet), 0);
        ASSERT_EQ(SetCellValue(&c, kS1, 10, 9, kUnitNone, ruler, nullptr), 0);
        ASSERT_EQ(SetCellValue(&c, kS1, 10, 8, kUnitNone, grid, nullptr), 0);
    }
    // Asks the sheet itself, since reading the settings succeeds whether or not the row exists. A
    // result of 0 means the cell was found.
    bool HasRow18() { return SeekSheetCell(&c, kPageSheet, kS1, 18, 0) == 0; }
    BlockRef* page = nullptr;
};

TEST_F(RulerGrid, AMissingRowTakesThePagePropertiesDensities) {
    const struct {
        double ruler, grid;
        BYTE rulers, grids;
    } cases[] = {{8, 2, kRulerCoarse, kGridCoarse}, {32, 8, kRulerFine, kGridFine}, {5, 0, kRulerNormal, kGridNormal}};
    // The ruler and grid scales differ: 8 is coarse for a ruler but fine for a grid. The last case
    // holds values outside the named steps, 5 and 0, and both read as Normal; a 0 here does not
    // mean a fixed grid.
    for (const auto& c : cases) {
        AddPageProperties(c.ruler, c.grid);
        RulerGridParams r{};
        ASSERT_EQ(ReadRulerGridSettings(store, &r), 0);
        EXPECT_EQ(r.size, 102);
        EXPECT_EQ(r.xRulerDensity.value, c.rulers) << c.ruler;
        EXPECT_EQ(r.yRulerDensity.value, c.rulers) << c.ruler;
        EXPECT_EQ(r.xGridDensity.value, c.grids) << c.grid;
        EXPECT_EQ(r.yGridDensity.value, c.grids) << c.grid;
        EXPECT_EQ(r.xGridSpacing.tag, kUnitDefaultDrawing);
    }
}

// Without the row the page's sheet takes the ruler origins its document
// keeps, with the row its own cells.
TEST_F(RulerGrid, AMissingRowTakesThePagesRulerOrigins) {
    // Static because the callback must be a plain function pointer, so its lambda cannot capture.
    // It is assigned separately below so that it follows the store of the current run.
    static BlockRef* kept = nullptr;
    kept = store;
    static const RulerGridServices kOrigins = {[](BlockRef* p, double origins[2]) {
        // Answers only for this test's store; false means that no origins are kept for the page.
        if (p != kept) return false;
        origins[0] = 1.5, origins[1] = -2;
        return true;
    }};
    RegisterRulerGridServices(&kOrigins);
    RulerGridParams r{};
    ASSERT_EQ(ReadRulerGridSettings(store, &r), 0);
    EXPECT_EQ(double{r.xRulerOrigin.number}, 1.5);
    EXPECT_EQ(double{r.yRulerOrigin.number}, -2);
    EXPECT_EQ(double{r.xGridOrigin.number}, 0) << "the grid keeps its own";
    // Marks every field and writes, which creates the row. The next read must then give 0.25 from
    // the row's cells, although the service is still registered and would answer 1.5 and -2.
    MarkAllRulerGridFields(&r);
    r.xRulerOrigin.number = r.yRulerOrigin.number = 0.25;
    ASSERT_EQ(WriteRulerGridSettings(store, &r, nullptr), 0);
    ASSERT_EQ(ReadRulerGridSettings(store, &r), 0);
    EXPECT_EQ(double{r.xRulerOrigin.number}, 0.25);
    EXPECT_EQ(double{r.yRulerOrigin.number}, 0.25);
    // The registration is global, so it is cleared or later tests would read these origins.
    RegisterRulerGridServices(nullptr);
}

TEST_F(RulerGrid, WritingAddsTheRowWithAllTwelveCellsThenOnlyMarkedOnes) {
    ASSERT_FALSE(HasRow18());
    RulerGridParams r{};
    ASSERT_EQ(ReadRulerGridSettings(store, &r), 0);
    r.xRulerDensity.value = kRulerFine;
    r.yGridDensity.value = kGridFixed;
    // The leading 0 is the field's state, so the value changes but carries no touched mark.
    r.xGridSpacing = {0, kUnitInches, 0.25};
    r.yRulerOrigin = {0, kUnitInches, -1.5};
    ASSERT_EQ(WriteRulerGridSettings(store, &r, nullptr), 0);  // nothing marked: the new row takes all
    ASSERT_TRUE(HasRow18());
    RulerGridParams back{};
    ASSERT_EQ(ReadRulerGridSettings(store, &back), 0);
    EXPECT_EQ(back.xRulerDensity.value, kRulerFine);
    // Never set by the test, so the new row received the fallback value the first read had put
    // into the record.
    EXPECT_EQ(back.yRulerDensity.value, kRulerNormal);
    EXPECT_EQ(back.yGridDensity.value, kGridFixed);
    EXPECT_DOUBLE_EQ(back.xGridSpacing.number, 0.25);
    EXPECT_DOUBLE_EQ(back.yRulerOrigin.number, -1.5);

    // With the row there an unmarked field is left alone.
    RulerGridParams again = back;
    // The density is changed without a mark and the origin with one. Only the origin may reach the
    // sheet, so the density still reads Fine below.
    again.xRulerDensity.value = kRulerCoarse;
    again.yRulerOrigin = {kFieldTouched, kUnitInches, 2.0};
    ASSERT_EQ(WriteRulerGridSettings(store, &again, nullptr), 0);
    ASSERT_EQ(ReadRulerGridSettings(store, &back), 0);
    EXPECT_EQ(back.xRulerDensity.value, kRulerFine);
    EXPECT_DOUBLE_EQ(back.yRulerOrigin.number, 2.0);

    // A copy of the page, every field marked, keeps the settings.
    BlockRef* copy = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &copy, recalc_test::kStoreType, kNoId, kNoIndex), 0);
    held.push_back(copy);
    MakeSheet(copy, kPageSheet, kSheetPage);
    MarkAllRulerGridFields(&back);
    // The copy has no row 18 of its own, so this write must carry over everything, including the
    // 2.0 stored just before.
    ASSERT_EQ(WriteRulerGridSettings(copy, &back, nullptr), 0);
    RulerGridParams copied{};
    ASSERT_EQ(ReadRulerGridSettings(copy, &copied), 0);
    EXPECT_EQ(copied.yGridDensity.value, kGridFixed);
    EXPECT_DOUBLE_EQ(copied.xGridSpacing.number, 0.25);
    EXPECT_DOUBLE_EQ(copied.yRulerOrigin.number, 2.0);
}

TEST_F(RulerGrid, TheDialogAppliesOnlyWhatChangedAndAFixedGridNeedsASpacing) {
    // OK with nothing changed: the command is not run.
    ActionContext unchanged = context;
    // The callback is queued before the dialog is run, because it does its clicking while
    // RunRulerGridDialog is still waiting.
    Queue("Ruler & Grid", [](HWND d) {
        EXPECT_EQ(SendDlgItemMessageA(d, 10, CB_GETCURSEL, 0, 0), 1);  // Normal
        EXPECT_EQ(SendDlgItemMessageA(d, 20, CB_GETCOUNT, 0, 0), 4);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunRulerGridDialog(&unchanged, nullptr), 0);
    EXPECT_TRUE(g_applied.empty());
    // The return value is 0 for an applied dialog as well; this flag is what tells the two apart.
    EXPECT_EQ(unchanged.resultFlags & kResultNothingDone, kResultNothingDone);

    // A fresh copy, since the run above has set result flags in its own context.
    ActionContext c = context;
    std::vector<bool> openAfter;
    Queue("Ruler & Grid", [&](HWND d) {
        Choose(d, 20, 3);  // Fixed across
        Type(d, 22, "0");
        // Gives the refusal alert an answer in advance; it stays in force for both refused
        // spacings and is cleared after the accepted one.
        SetAlertResponse(IDOK);
        Click(d, IDOK);
        openAfter.push_back(!IsDialogEnded(d, nullptr));
        // Just under the limit: 0.0009 in is still refused and 0.001 in is accepted.
        Type(d, 22, "0.0009in");
        Click(d, IDOK);
        openAfter.push_back(!IsDialogEnded(d, nullptr));
        Type(d, 22, "0.001in");
        Click(d, IDOK);
        SetAlertResponse(0);
        openAfter.push_back(!IsDialogEnded(d, nullptr));
    });
    EXPECT_EQ(RunRulerGridDialog(&c, nullptr), 0);
    // Open after 0 and after 0.0009 in, closed after 0.001 in.
    EXPECT_EQ(openAfter, (std::vector<bool>{true, true, false}));
    // OK was clicked three times, but a refused click must not run the command.
    ASSERT_EQ(g_applied.size(), 1u);
    const RulerGridParams& a = g_applied[0];
    EXPECT_EQ(a.xGridDensity.value, kGridFixed);
    EXPECT_EQ(a.xGridDensity.state & kFieldTouched, kFieldTouched);
    EXPECT_NEAR(a.xGridSpacing.number, 0.001, 1e-12);
    EXPECT_EQ(a.xGridSpacing.state & kFieldTouched, kFieldTouched);
    EXPECT_EQ(a.yGridSpacing.state & kFieldTouched, 0) << "its density did not change";
}

TEST_F(RulerGrid, AnEditedOriginIsReadAsALengthAndABadOneKeepsTheDialogOpen) {
    ActionContext c = context;
    bool openAfterText = false;
    Queue("Ruler & Grid", [&](HWND d) {
        Type(d, 25, "wide");
        // Sets the modify flag that keyboard input would leave on the edit, so the new text counts
        // as the user's.
        SendDlgItemMessageA(d, 25, EM_SETMODIFY, TRUE, 0);
        SetAlertResponse(IDOK);
        Click(d, IDOK);
        SetAlertResponse(0);
        openAfterText = !IsDialogEnded(d, nullptr);
        Type(d, 25, "1.5in");
        SendDlgItemMessageA(d, 25, EM_SETMODIFY, TRUE, 0);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunRulerGridDialog(&c, nullptr), 0);
    EXPECT_TRUE(openAfterText);
    ASSERT_EQ(g_applied.size(), 1u);
    EXPECT_DOUBLE_EQ(g_applied[0].yGridOrigin.number, 1.5);
    EXPECT_EQ(g_applied[0].yGridOrigin.state & kFieldTouched, kFieldTouched);
    // The other origin was not edited, which shows that marks are kept for each field and not for
    // the pair.
    EXPECT_EQ(g_applied[0].xGridOrigin.state & kFieldTouched, 0);
}

TEST_F(RulerGrid, TheCommandRefusesADamagedRecord) {
    RulerGridParams good{};
    ASSERT_EQ(ReadRulerGridSettings(store, &good), 0);
    // Each copy gets a single kind of damage, so a refusal can only come from that one: a size of
    // 40 instead of 102, a tag that is no number, or a NaN.
    RulerGridParams shortRecord = good, noNumber = good, notFinite = good;
    shortRecord.size = 40;
    noNumber.xGridOrigin.tag = 231;  // a string
    notFinite.yRulerSpacing.number = std::nan("");
    for (RulerGridParams* r : {&shortRecord, &noNumber, &notFinite}) {
        ActionContext c = context;
        c.commandId = kCmdRulerGrid;
        c.phase = kPhaseDo;
        // Calls the real command directly, past the fake that SetUp registered.
        EXPECT_EQ(RulerGridCommand(&c, r), kErrBadDisk);
    }
}

TEST(RulerDensityLists, IndexesMapBothWays) {
    const struct {
        BYTE density;
        bool grid;
        int index;
    } cases[] = {{32, false, 0}, {16, false, 1}, {8, false, 2}, {5, false, 1},
                 {8, true, 0},   {4, true, 1},   {2, true, 2},  {0, true, 3}, {7, true, 1}};
    for (const auto& c : cases) EXPECT_EQ(RulerDensityIndex(c.density, c.grid), c.index) << int(c.density);
    EXPECT_EQ(RulerDensityOfIndex(3, true), kGridFixed);
    EXPECT_EQ(RulerDensityOfIndex(2, false), kRulerCoarse);
}

}  // namespace
