// Row classes, the operation tables and their localizing entries: rows the
// sheet owns copy nothing, a Char row is made local alone or with the whole
// text group, a direct write copies its whole section, Members and list rows
// follow their own rules, and a failure rolls back every entry it logged.
#include "model/structure/section_row_ops.h"

#include <functional>

#include "formula/recalc/recalc_loop.h"
#include "model/structure/localize_rows.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/model_undo.h"
#include "model/tests/shape_fixture.h"

namespace model_test {
namespace {

constexpr BYTE kS1 = kSectionSingleRows;

// The class of a row can be reached from its section and row, from its row type or from the
// section's block type, and all three use the same numbers. In kS1 the mode counts too: row 11 is
// class 3 in mode 2 but class 4 in mode 0.
TEST(RowClasses, SectionsRowsRowTypesAndBlockTypes) {
    struct Case {
        BYTE section;
        WORD row;
        WORD mode;
        WORD rowClass;
    } cases[] = {
        {0, 0, 2, 0},    {244, 0, 2, 0},  {252, 3, 0, 0}, {255, 0, 2, 0},  {kS1, 2, 2, 1},  {kS1, 3, 0, 2},
        {kS1, 11, 2, 3}, {kS1, 11, 0, 4}, {kS1, 7, 2, 4}, {kS1, 4, 2, 5},  {kS1, 14, 0, 5}, {3, 0, 0, 3},
        {5, 2, 2, 3},    {10, 0, 2, 6},   {239, 1, 0, 6}, {8, 0, 2, 7},    {253, 0, 2, 8},  {7, 0, 2, 9},
        {241, 0, 0, 9},  {2, 0, 2, 10},   {254, 0, 2, 11}, {242, 9, 2, 12}, {243, 0, 0, 12},
    };
    for (const Case& k : cases)
        EXPECT_EQ(GetRowClass(k.section, k.row, k.mode), k.rowClass) << int(k.section) << "/" << k.row;
    EXPECT_EQ(GetRowClassOfRowType(kS1, 133), 1);
    EXPECT_EQ(GetRowClassOfRowType(kS1, 149), 3);
    EXPECT_EQ(GetRowClassOfRowType(kS1, 157), 5);
    // A row type that belongs to no class gives 0, here and through the block type below.
    EXPECT_EQ(GetRowClassOfRowType(kS1, 170), 0);
    EXPECT_EQ(GetRowClassOfRowType(kSectionUser, 180), 12);
    EXPECT_EQ(GetRowClassOfSectionBlock(104, 167), 4);
    EXPECT_EQ(GetRowClassOfSectionBlock(104, 170), 0);
    EXPECT_EQ(GetRowClassOfSectionBlock(108, 139), 6);
    // These two block types give their class with row type 0, so no real row type is needed.
    EXPECT_EQ(GetRowClassOfSectionBlock(13, 0), 11);
    EXPECT_EQ(GetRowClassOfSectionBlock(109, 0), 12);
    EXPECT_EQ(GetRowClassFlags(0), 0u);
    EXPECT_EQ(GetRowClassFlags(1), 0x09000001u);
    EXPECT_EQ(GetRowClassFlags(12), 0x08000800u);
}

// The fixture pairs a master sheet that has a Char row and a text with an instance that inherits
// both. Tests change the instance and look at which parts became its own.
class SectionRowOpsTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        m = NewSheet(master);
        AddRowTo(master, m, kSectionChar, 0);
        ASSERT_EQ(SetIn(master, m, kSectionChar, 0, 1, F().Num(12)), 0);
        SetText(master, m, "hello");
        shape = Instance(m);
        // Tells the fixture which instance sheet stands for which master sheet. References to m
        // are turned into references to shape when formulas are copied.
        MakeRoot(shape, {{m, shape}});
        ASSERT_EQ(SeekSheet(&c, shape), 0);
    }
    WORD m = 0, shape = 0;
};

TEST_F(SectionRowOpsTest, ARowTheSheetOwnsIsNotCopied) {
    UndoLog log;
    const std::vector<BYTE> before = StoreImage(store);
    // The instance already has this row, so both modes must succeed without a log entry and
    // without changing a byte of the store.
    EXPECT_EQ(MakeRowLocal(&c, kS1, kTransformRow, 2, kLocalizeForWrite, &log), 0);
    EXPECT_EQ(MakeRowLocal(&c, kS1, kTransformRow, 2, kLocalizeForFormula, &log), 0);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(StoreImage(store), before);
    // A sheet with no master has nothing to copy from.
    ASSERT_EQ(SeekSheet(&c, page), 0);
    EXPECT_EQ(MakeRowLocal(&c, kSectionChar, 0, 1, kLocalizeForFormula, &log), 0);
    // The call answers 0 although no row was made, so success does not prove that the row exists
    // now.
    EXPECT_FALSE(HasOwnRow(store, page, kSectionChar, 0));
}

// How much is copied depends on the number of runs and on the mode. One run: just the row, without
// formulas. Several runs and a formula: all rows with their formulas, and the text. A direct
// write: all rows, without formulas and without the text.
TEST_F(SectionRowOpsTest, ACharFormulaCopiesItsRowAloneOrTheTextGroupWithSeveralRuns) {
    UndoLog log;
    ASSERT_EQ(SetIn(store, shape, kSectionChar, 0, 2, F().Num(3), &log), 0);
    EXPECT_TRUE(HasOwnRow(store, shape, kSectionChar, 0));
    EXPECT_TRUE(Own(store, shape, kSectionChar, 0, 1).empty());  // copied, still inherited
    EXPECT_FALSE(Own(store, shape, kSectionChar, 0, 2).empty());
    DWORD source = 0;
    EXPECT_EQ(TextOf(store, shape, &source), "hello");
    EXPECT_EQ(source, kTextFromMaster);
    // Mark 0 takes back every entry in the log, so the next part starts from an instance without
    // Char rows.
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_FALSE(HasOwnRow(store, shape, kSectionChar, 0));

    // Two runs: the whole group (the runs with their formulas, the text).
    AddRowTo(master, m, kSectionChar, 1);
    // The write goes to row 1 only, yet row 0 must come along.
    ASSERT_EQ(SetIn(store, shape, kSectionChar, 1, 2, F().Num(3), &log), 0);
    EXPECT_EQ(RowsOf(store, shape, kSectionChar), 2);
    // Unlike the single row above, the group brings the master's formulas with it.
    EXPECT_EQ(Own(store, shape, kSectionChar, 0, 1), Own(master, m, kSectionChar, 0, 1));
    EXPECT_EQ(TextOf(store, shape, &source), "hello");
    EXPECT_EQ(source, kTextOwn);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(RowsOf(store, shape, kSectionChar), 0);
    EXPECT_EQ(TextOf(store, shape, &source), "hello");
    EXPECT_EQ(source, kTextFromMaster);

    // A direct write copies the whole Char section, and only it.
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    EXPECT_EQ(MakeRowLocal(&c, kSectionChar, 1, 2, kLocalizeForWrite, &log), 0);
    EXPECT_EQ(RowsOf(store, shape, kSectionChar), 2);
    EXPECT_TRUE(Own(store, shape, kSectionChar, 0, 1).empty());
    // Resets the variable, which still holds kTextFromMaster from the check above. Otherwise the
    // next check could pass without TextOf having written anything.
    EXPECT_EQ(source = 0, 0u);
    TextOf(store, shape, &source);
    EXPECT_EQ(source, kTextFromMaster);
    // The cursor must end on the row that was asked for, not on the last one copied.
    EXPECT_EQ(c.section, kSectionChar);
    EXPECT_EQ(c.row, 1);
}

TEST_F(SectionRowOpsTest, AFormulaInOneGeometryRowMakesAllTheGeometryTheShapesOwn) {
    // Two geometry sections in the master, with formulas; the instance holds
    // copies of their rows whose formulas are still the master's.
    SheetCursor t;
    InitSheetCursor(&t, master, 0);
    // The sections are made in this order in both sheets, so that the first gets id 10 and the
    // second id 11 in each.
    for (BYTE section : {BYTE(10), BYTE(11)}) {
        ASSERT_EQ(SeekSheet(&t, m), 0);
        ASSERT_EQ(InsertSection(&t, kGeometrySectionType, 0xFFFE, nullptr), 0);
        ASSERT_EQ(t.section, section);
        ASSERT_EQ(InsertRows(&t, section, 137, 0, 0xFFFF, nullptr, nullptr), 0);
        ASSERT_EQ(InsertRows(&t, section, 139, 1, 0xFFFF, nullptr, nullptr), 0);
        ASSERT_EQ(SetIn(master, m, section, 1, 0, F().Num(section, 65)), 0);
        // This formula names the master's own sheet, which makes the renaming during the copy
        // visible.
        ASSERT_EQ(SetIn(master, m, section, 1, 1, F().SheetRef(m, kTransformRow, kS1, kCellWidth)), 0);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(InsertSection(&c, kGeometrySectionType, 0xFFFE, nullptr), 0);
        ASSERT_EQ(InsertRows(&c, section, 137, 0, 0xFFFF, nullptr, nullptr), 0);
        ASSERT_EQ(InsertRows(&c, section, 139, 1, 0xFFFF, nullptr, nullptr), 0);
    }
    ReleaseSheetCursor(&t);
    // The precondition of the test: the row is there, but its formula is still inherited.
    ASSERT_TRUE(Own(store, shape, 10, 1, 0).empty());
    UndoLog log;
    ASSERT_EQ(SeekSheetCell(&c, shape, 11, 1, 0), 0);
    // The formula goes to section 11, row 1, cell 0 only. Everything else checked below was
    // changed by the localizing that comes with it.
    ASSERT_EQ(StoreCellFormulaLocal(&c, F().Num(5, 65).End(), &log), 0);
    // Section 10 was not written to, yet it now has the master's formula. Geometry is made local
    // as a whole, across all its sections.
    EXPECT_EQ(Own(store, shape, 10, 1, 0), Own(master, m, 10, 1, 0));
    EXPECT_FALSE(Own(store, shape, 11, 1, 1).empty());
    EXPECT_DOUBLE_EQ(Value(shape, 11, 1, 0), 5);
    // The master's own sheet became the shape's.
    const std::vector<BYTE> f = Own(store, shape, 10, 1, 1);
    ASSERT_GE(f.size(), 3u);
    EXPECT_EQ(f[0], kTokSheetCell);
    // Bytes 1 and 2 hold the sheet id, low byte first.
    EXPECT_EQ(f[1] | (f[2] << 8), shape);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_TRUE(Own(store, shape, 10, 1, 0).empty());
    // A row type change of an inherited geometry row materializes it too.
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    // The change is made in section 10, and the check after it looks at section 11.
    ASSERT_EQ(ChangeRowType(&c, 10, 1, 138, nullptr), 0);
    EXPECT_EQ(Own(store, shape, 11, 1, 0), Own(master, m, 11, 1, 0));
    ASSERT_EQ(SeekSheetCell(&c, shape, 10, 1, kNoCell), 0);
    EXPECT_EQ(c.rowType, 138);
}

TEST_F(SectionRowOpsTest, MembersRowsAreAddedWithoutCopyingAndDirectWritesOfMissingRowsAnswerOne) {
    AddRowTo(master, m, kSectionMembers, 0);
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    ASSERT_EQ(AddSectionRows(&c, kSectionMembers, kMemberRowType, 65534, nullptr, nullptr), 0);
    // One row, the new one. Had the master's Members row been copied first, there would be two.
    EXPECT_EQ(RowsOf(store, shape, kSectionMembers), 1);
    // Geometry is not copied for a direct write: the row is still missing.
    AddRowTo(master, m, 10, 0);
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    // The missing row is reported and not created, so a caller that wants to write must handle
    // this answer.
    EXPECT_EQ(MakeRowLocal(&c, 10, 0, 0, kLocalizeForWrite, nullptr), kErrNoElement);
    // Tables without an entry for the class.
    EXPECT_EQ(MakeRowLocal(&c, 253, 0, 0, kLocalizeForFormula, nullptr), kErrNotSupportedForRow);
    EXPECT_EQ(MakeSectionLocal(&c, kS1, 2, kLocalizeForFormula, nullptr), kErrNotSupportedForRow);
    // A block type that stands for no section has its own error, while mode 0 for a sheet
    // operation is answered like a class without an entry.
    EXPECT_EQ(CreateSectionOfBlockType(&c, 0xFFFF, 0, nullptr), kErrBadSectionType);
    EXPECT_EQ(RunSheetOperation(&c, 0, nullptr), kErrNotSupportedForRow);
}

struct HideCall {
    BYTE section;
    WORD row;
};
std::vector<HideCall> g_hidden;
// Only records the call and reports success. The row counts in the test can therefore change only
// through a real deletion.
ErrorCode FakeHide(SheetCursor*, BYTE section, WORD row, UndoLog*) {
    g_hidden.push_back({section, row});
    return 0;
}

TEST_F(SectionRowOpsTest, ListRowsOnlyTheMasterHoldsAreHiddenNotDeleted) {
    // The initializer goes by position: FakeHide must stay in the seventh place, matching the
    // order of the struct's members.
    const ShapeEditServices services = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, FakeHide,
                                        nullptr, nullptr, nullptr};
    RegisterShapeEditServices(&services);
    g_hidden.clear();
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    ASSERT_EQ(InsertRows(&c, kSectionUser, 180, 0, kNoId, "Own", nullptr), 0);
    // The cursor stands on the inserted row, and its row field gives the id that the list uses for
    // it.
    const WORD own = c.row;
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    // The shape has no row with the id own + 100, so the call goes to the hide service, and the
    // one row the shape does have stays.
    ASSERT_EQ(DeleteRowsChecked(&c, kSectionUser, WORD(own + 100), 1, nullptr), 0);
    ASSERT_EQ(g_hidden.size(), 1u);
    EXPECT_EQ(g_hidden[0].row, own + 100);
    EXPECT_EQ(RowsOf(store, shape, kSectionUser), 1);
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    ASSERT_EQ(DeleteRowsChecked(&c, kSectionUser, own, 1, nullptr), 0);
    EXPECT_EQ(RowsOf(store, shape, kSectionUser), 0);
    // Still one call: a row of the shape's own is deleted directly, without hiding anything.
    EXPECT_EQ(g_hidden.size(), 1u);
    // Another section has no list names.
    WORD id = 0;
    // The call succeeds but names no row. Since id starts at 0, the 0xFFFF must have been written
    // by the call.
    EXPECT_EQ(SetListRowName(&c, kSectionScratch, 0, "x", &id, nullptr), 0);
    EXPECT_EQ(id, 0xFFFF);
}

// The geometry code's vertex removal, faked: the rows it was asked about,
// the row it names in their place and its answer.
struct FakeRemoval {
    std::vector<WORD> asked;
    // 0xFFFF keeps the row that was asked about as the one to delete. Another value replaces it.
    WORD instead = 0xFFFF;
    ErrorCode result = 0;
};
FakeRemoval* g_removal = nullptr;
// Stands in for the service. An error of its own write wins over the prepared result, so a broken
// setup is not mistaken for a refusal.
ErrorCode RemoveVertex(SheetCursor* c, BYTE section, WORD row, WORD* rowToDelete, UndoLog* log) {
    g_removal->asked.push_back(row);
    *rowToDelete = g_removal->instead;
    // A change of its own first, which a refusal must not leave behind.
    const ErrorCode e = SetCellFormula(c, section, 1, 1, F().Num(99).End(), log);
    return e ? e : g_removal->result;
}

TEST_F(SectionRowOpsTest, AGeometryRowGoesThroughTheVertexRemovalFirst) {
    ShapeEditServices services{};
    services.RemoveGeometryVertex = RemoveVertex;
    // All cases delete from row 2 of four rows marked 1 to 4. If the service names row 1, then 2,
    // 3 and 4 are left. A result of 14 keeps all rows and still answers 0, while 611 is passed on
    // to the caller. With a count of 2 the service is not asked, so rows 2 and 3 go and 1 and 4
    // are left.
    struct Case {
        const char* what;
        bool registered;
        BYTE section;  // 0: the Geometry section
        WORD count;
        WORD instead;
        ErrorCode result;
        ErrorCode expected;
        std::vector<int> left;  // the rows' marks afterwards
        bool asked;
    } cases[] = {
        {"the row itself", true, 0, 1, 0xFFFF, 0, 0, {1, 3, 4}, true},
        {"another row named", true, 0, 1, 1, 0, 0, {2, 3, 4}, true},
        {"refused", true, 0, 1, 0xFFFF, 14, 0, {1, 2, 3, 4}, true},
        {"failed", true, 0, 1, 0xFFFF, 611, 611, {1, 2, 3, 4}, true},
        {"several rows", true, 0, 2, 1, 0, 0, {1, 4}, false},
        {"nothing registered", false, 0, 1, 1, 0, 0, {1, 3, 4}, false},
        {"another section", true, kSectionScratch, 1, 1, 0, 0, {1, 2, 3, 4}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        FakeRemoval removal;
        removal.instead = k.instead;
        removal.result = k.result;
        g_removal = &removal;
        RegisterShapeEditServices(k.registered ? &services : nullptr);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(AppendGeometry(&c, true, nullptr), 0);
        const BYTE g = c.section;
        // Each row carries its number as a formula, so the survivors can be told apart after the
        // rows have been renumbered.
        for (WORD r = 1; r <= 4; ++r) {
            ASSERT_EQ(SeekSheet(&c, shape), 0);
            ASSERT_EQ(InsertRows(&c, g, 139, r, 0xFFFF, nullptr, nullptr), 0);
            ASSERT_EQ(SetIn(store, shape, g, r, 0, F().Num(r)), 0);
        }
        // The fake service overwrites this cell with 99, so the old formula shows whether that
        // change was taken back.
        const std::vector<BYTE> firstY = Own(store, shape, g, 1, 1);
        UndoLog log;
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        const BYTE section = k.section ? k.section : g;
        EXPECT_EQ(DeleteRowsChecked(&c, section, 2, k.count, &log), k.expected);
        EXPECT_EQ(removal.asked, k.asked ? std::vector<WORD>{2} : std::vector<WORD>{});
        // One more than the marks, for row 0, which AppendGeometry made and which is never deleted
        // here.
        ASSERT_EQ(RowsOf(store, shape, g), k.left.size() + 1);
        for (size_t i = 0; i < k.left.size(); ++i)
            EXPECT_EQ(Own(store, shape, g, WORD(i + 1), 0), F().Num(k.left[i]).b) << i;
        if (k.result) EXPECT_EQ(Own(store, shape, g, 1, 1), firstY);  // the removal's change is taken back
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        // The next case builds its own section, so this one must not be left to shift the ids.
        ASSERT_EQ(DeleteSections(&c, g, 1, nullptr), 0);
    }
    // It points to a variable local to the loop body, which no longer exists.
    g_removal = nullptr;
}

// Runs the first edit, then the first two, and so on up to all eight, and undoes each run
// completely. With the shorter runs already passed, a failure at n points to edit n or to how it
// works with those before it.
TEST_F(SectionRowOpsTest, EditsOfEveryKindAreUndoneToTheSameStoreImage) {
    const BYTE text[] = {'x', 'y'};
    const std::function<ErrorCode(UndoLog*)> steps[] = {
        [&](UndoLog* log) { return SetShapeWidth(&c, 2.5, log); },
        [&](UndoLog* log) { return SetIn(store, shape, kSectionChar, 0, 2, F().Num(3), log); },
        [&](UndoLog* log) { return ReplaceTextRange(&c, 1, 2, text, 2, log); },
        [&](UndoLog* log) { return AddSectionRows(&c, kSectionScratch, 158, 65534, nullptr, log); },
        [&](UndoLog* log) { return AppendGeometry(&c, true, log); },
        [&](UndoLog* log) { return CreateShape(&c, page, 1, 1, 2, 2, log); },
        [&](UndoLog* log) { return RunSheetOperation(&c, kLocalizeForFormula, log); },
        [&](UndoLog* log) { return DeleteRowsChecked(&c, kSectionChar, 0, 1, log); },
    };
    // Set before the image is taken, so it belongs to the state that undo must bring back.
    ASSERT_EQ(SetIn(store, shape, kS1, kTransformRow, kCellWidth, F().Num(1, 65)), 0);
    const std::vector<BYTE> before = StoreImage(store);
    // Every run of the first n edits is taken back whole.
    for (size_t n = 1; n <= std::size(steps); ++n) {
        UndoLog log;
        for (size_t i = 0; i < n; ++i) {
            // Every edit starts on the shape. An earlier one may have left the cursor elsewhere,
            // as when a new shape is created.
            ASSERT_EQ(SeekSheet(&c, shape), 0);
            ASSERT_EQ(steps[i](&log), 0) << i;
        }
        ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
        bool changed = false;
        // The image also contains values, so they have to be computed again from the restored
        // formulas before the comparison.
        ASSERT_EQ(Recalculate(&changed, 0), 0);  // the values of the formulas put back
        ASSERT_EQ(StoreImage(store), before) << n;
    }
}

// A list section can count as the sheet's own without any row in it. The mark is an undoable
// change like the others.
TEST_F(SectionRowOpsTest, AListSectionMarkedAsTheSheetsOwnIsUnmarkedByUndo) {
    UndoLog log;
    EXPECT_EQ(IsSectionLocal(&c, kSectionUser), 0);
    ASSERT_EQ(MarkListSectionLocal(&c, kSectionUser, &log), 0);
    EXPECT_EQ(IsSectionLocal(&c, kSectionUser), 1);
    const size_t entries = log.entries.size();
    // Marking again succeeds but adds no log entry, so undo does not have to remove the mark
    // twice.
    ASSERT_EQ(MarkListSectionLocal(&c, kSectionUser, &log), 0);  // marked once
    EXPECT_EQ(log.entries.size(), entries);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    EXPECT_EQ(IsSectionLocal(&c, kSectionUser), 0);
    // Without a row number the question is about the section itself: undo must remove it, not just
    // leave it empty.
    EXPECT_FALSE(HasOwnRow(store, shape, kSectionUser, kNoRow));
}

TEST_F(SectionRowOpsTest, AFailedSheetOperationRollsBackEveryEntryItMade) {
    // The master's line style cannot be adopted without the styles service,
    // after rows, sections and the text were already copied.
    AddRowTo(master, m, kSectionChar, 1);
    // Gives the master a line style to adopt, which makes the operation fail late, after other
    // parts have been copied.
    RecordOf(master, m)->lineStyle = 3;
    const std::vector<BYTE> before = StoreImage(store);
    UndoLog log;
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    EXPECT_EQ(RunSheetOperation(&c, kLocalizeForFormula, &log), kErrNotSupportedForRow);
    // The rollback also removes the entries from the caller's log. Left in place, they would undo
    // changes that are already gone.
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(StoreImage(store), before);
    // The shape must still be tied to its master after the failure.
    EXPECT_EQ(RecordOf(store, shape)->masterId, kMasterId);
    // The same without a log.
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    // With no log from the caller, the operation still has to take back its partial copies.
    EXPECT_EQ(RunSheetOperation(&c, kLocalizeForFormula, nullptr), kErrNotSupportedForRow);
    EXPECT_EQ(StoreImage(store), before);
}

}  // namespace
}  // namespace model_test
