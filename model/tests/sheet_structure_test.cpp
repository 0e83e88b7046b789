/*
 * Tests the edits that change a store's structure: creating and deleting sheets, sections and
 * rows, changing row types and renaming user rows. Three things must hold after an edit: formulas
 * elsewhere still point at the same cells, a refused edit leaves nothing behind, and rolling the
 * undo log back restores the store. Most undo tests follow one path: build a store, take its
 * image, make edits with a log, call RollBackToMark with mark 0 and compare images. Edits made
 * without a log are not rolled back and have to be in place before the image.
 */
#include "model/structure/sheet_structure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_links.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_names.h"
#include "sheet/row_types.h"
#include "model/tests/model_fixture.h"
#include "shell/actions/undo.h"

namespace model_test {
namespace {

constexpr BYTE kGeometry = 10;

class SheetStructureTest : public ModelTest {
protected:
    // Comparing two of these images catches any byte that an undo failed to restore, including
    // ones that no cell value would show.
    std::vector<BYTE> Image(BlockRef* block) { return StoreImage(block); }
    // The row number of a user row is the id of its name in the document, so it can be looked up
    // there directly.
    std::string NameOfRow(WORD row) {
        char b[40] = "";
        GetUserNameText(later.docs[0], row, b, sizeof b);
        return b;
    }
    // The formula of the shape's Width (cell 2) or Height (cell 3).
    std::vector<BYTE> Part(WORD sheet, BYTE cell) {
        // A cursor of its own leaves c where the test put it. A missing cell gives an empty
        // vector, and the bytes are copied before the cursor is released.
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        std::vector<BYTE> out;
        DWORD n = 0;
        if (SeekSheetCell(&t, sheet, kSectionSingleRows, 1, cell) == 0)
            if (const BYTE* p = CursorCellPart(&t, kPartFormula, &n)) out.assign(p, p + n);
        ReleaseSheetCursor(&t);
        return out;
    }
    // Counts the section blocks themselves, which makes it an independent check on the
    // sectionCount field in the sheet's record. A missing sheet gives 0.
    WORD GeometryCount(WORD sheet) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        DWORD n = 0;
        if (SeekSheet(&t, sheet) == 0) CountChildBlocks(t.sheetRef, kGeometrySectionType, nullptr, nullptr, &n);
        ReleaseSheetCursor(&t);
        return static_cast<WORD>(n);
    }
};

TEST_F(SheetStructureTest, NewSheetsHaveTheirTypesStartingRows) {
    ASSERT_EQ(CreateSheet(&c, kSheetPage, nullptr), 0);
    const WORD page = c.sheet;
    EXPECT_EQ(c.sheetType, kSheetPage);
    // CreateSheet leaves the cursor on the new sheet, but the starting rows are looked up through
    // the id to show that they really exist in the store.
    EXPECT_EQ(SeekSheetCell(&c, page, kSectionSingleRows, 10, kNoCell), 0);
    ASSERT_EQ(CreateSheet(&c, kSheetForeign, nullptr), 0);
    const WORD foreign = c.sheet;
    EXPECT_EQ(SeekSheetCell(&c, foreign, kSectionSingleRows, 1, kNoCell), 0);
    EXPECT_EQ(SeekSheetCell(&c, foreign, kSectionSingleRows, 9, kNoCell), 0);
    auto r = Pending();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].code + 0, kChangeSheetCreated);
}

TEST_F(SheetStructureTest, TheTwoHundredThirtyFirstGeometrySectionIsRefused) {
    MakeSheet(store, 3);
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    WORD first, entry;
    // Gives the block position that belongs to the first geometry section; adding i to it appends
    // the sections one after another up to the limit.
    GetSectionBlockType(kFirstGeometrySection, &first, &entry);
    for (WORD i = 0; i < kMaxGeometrySections; ++i)
        ASSERT_EQ(InsertSection(&c, kGeometrySectionType, WORD(first + i), nullptr), 0) << i;
    EXPECT_EQ(c.section, kLastGeometrySection);
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    // Taken before the refused insertion. If the count were raised before the limit is checked, it
    // would no longer agree with the number of section blocks.
    const WORD sections = reinterpret_cast<const SheetRecord*>(c.sheetRef->address)->sectionCount;
    EXPECT_EQ(InsertSection(&c, kGeometrySectionType, 0, nullptr), kErrTooManyGeometry);
    EXPECT_EQ(GeometryCount(3), kMaxGeometrySections);
    EXPECT_EQ(reinterpret_cast<const SheetRecord*>(c.sheetRef->address)->sectionCount, sections);
    // A section found by its type exists once.
    ASSERT_EQ(InsertSection(&c, kUserSectionType, 0, nullptr), 0);
    EXPECT_EQ(InsertSection(&c, kUserSectionType, 0, nullptr), kErrSectionExists);
    ClearErrorTrace();
}

TEST_F(SheetStructureTest, UserRowsAreNamedAndNamesBelongToOneRow) {
    MakeSheet(store, 3);
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    // A name of blanks is treated like no name, and the row is called "Row_" followed by the id of
    // its block.
    ASSERT_EQ(InsertRows(&c, kSectionUser, 180, 0, kNoId, "  ", nullptr), 0);
    const WORD first = c.row;
    EXPECT_EQ(NameOfRow(first), "Row_" + std::to_string(c.rowRef->id));
    // Blanks around a name are dropped, so this row is stored as "Width2", and "width2" below then
    // clashes with it in spite of the different case.
    ASSERT_EQ(InsertRows(&c, kSectionUser, 180, 0, kNoId, " Width2 ", nullptr), 0);
    EXPECT_EQ(NameOfRow(c.row), "Width2");
    EXPECT_EQ(InsertRows(&c, kSectionUser, 180, 0, kNoId, "width2", nullptr), kErrRowExists);
    EXPECT_EQ(InsertRows(&c, kSectionUser, 180, 0, kNoId, "no.dots", nullptr), kErrRowNameInvalid);
    // A name of 32 characters is too long.
    EXPECT_EQ(InsertRows(&c, kSectionUser, 180, 0, kNoId, std::string(32, 'a').c_str(), nullptr), kErrRowNameInvalid);
    // The refused rows left nothing behind.
    ASSERT_EQ(SeekSheetCell(&c, 3, kSectionUser, kNoRow, kNoCell), 0);
    EXPECT_EQ(CountRows(&c), 2);
    // A row of section 1 exists once.
    ASSERT_EQ(InsertRows(&c, kSectionSingleRows, 155, 0, kNoId, nullptr, nullptr), 0);
    EXPECT_EQ(InsertRows(&c, kSectionSingleRows, 155, 0, kNoId, nullptr, nullptr), kErrRowExists);
    ClearErrorTrace();
}

TEST_F(SheetStructureTest, RowSixteenOfTheDocumentIsReadOnlyButItsCreationCanBeUndone) {
    MakeSheet(store, 0);
    ASSERT_EQ(SeekSheet(&c, 0), 0);
    UndoLog log;
    WORD position, entry;
    // Supplies the block type that belongs to row 16, which InsertRows expects as its type
    // argument.
    const WORD type = LocateRowBlock(nullptr, kSectionSingleRows, 16, &position, &entry);
    ASSERT_EQ(InsertRows(&c, kSectionSingleRows, type, 16, kNoId, nullptr, &log), 0);
    ASSERT_EQ(c.row, 16);
    // A direct deletion of this row is refused, yet the rollback below must be able to remove it.
    // The read-only rule therefore must not stop undo.
    EXPECT_EQ(DeleteRows(&c, 16, 1, nullptr), kErrReadOnlyCell);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(SeekSheetCell(&c, 0, kSectionSingleRows, 16, kNoCell), kErrNoElement);
    ClearErrorTrace();
}

TEST_F(SheetStructureTest, InsertedAndDeletedRowsKeepTheReferencesToTheirNeighbours) {
    MakeSheet(store, 3);
    AddRow(store, 3, kGeometry, 0, 137);
    for (WORD r = 1; r <= 4; ++r) {
        AddRow(store, 3, kGeometry, r, 139);
        ASSERT_EQ(Set(3, kGeometry, r, 0, F().Num(r)), 0);
    }
    MakeScratchSheet(4, 2);
    // This cell watches row 3 of the geometry. After each structural edit a new value is written
    // to where that row should now be, and reading this cell shows whether its reference moved
    // along.
    ASSERT_EQ(Set(4, recalc_test::kScratch, 0, recalc_test::kCellA, F().SheetRef(3, 3, kGeometry, 0)), 0);
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    // A row put in at 2 pushes the watched row from 3 to 4.
    ASSERT_EQ(InsertRows(&c, kGeometry, 139, 2, kNoId, nullptr, nullptr), 0);
    EXPECT_EQ(c.row, 2);
    ASSERT_EQ(Set(3, kGeometry, 4, 0, F().Num(40)), 0);
    EXPECT_EQ(Value(4, recalc_test::kScratch, 0, recalc_test::kCellA), 40);
    ASSERT_EQ(SeekSheetCell(&c, 3, kGeometry, 1, kNoCell), 0);
    // Removing rows 1 and 2 brings the watched row from 4 down to 2.
    ASSERT_EQ(DeleteRows(&c, 1, 2, nullptr), 0);
    ASSERT_EQ(Set(3, kGeometry, 2, 0, F().Num(20)), 0);
    EXPECT_EQ(Value(4, recalc_test::kScratch, 0, recalc_test::kCellA), 20);
    int deleted = 0;
    for (const ChangeRecord& r : Pending()) deleted += r.code == kChangeRowsDeleted;
    // Two rows deleted by one call are announced by a single record, not one for each row.
    EXPECT_EQ(deleted, 1);
}

TEST_F(SheetStructureTest, EditsUndoneFromTheLogLeaveTheStoreAsItWas) {
    MakeSheet(store, 3);
    AddRow(store, 3, kGeometry, 0, 137);
    for (WORD r = 1; r <= 5; ++r) {
        AddRow(store, 3, kGeometry, r, 139);
        ASSERT_EQ(Set(3, kGeometry, r, 0, F().Num(r)), 0);
    }
    // A formula inside the section that refers to two other rows of it. With the two cells on
    // sheet 4, references from within and from outside both have to survive the random edits.
    ASSERT_EQ(Set(3, kGeometry, 5, 1, F().Ref(4, kGeometry, 0).Ref(2, kGeometry, 0).Op(kTokAdd)), 0);
    MakeScratchSheet(4, 3);
    ASSERT_EQ(Set(4, recalc_test::kScratch, 0, recalc_test::kCellA, F().SheetRef(3, 3, kGeometry, 0)), 0);
    ASSERT_EQ(Set(4, recalc_test::kScratch, 1, recalc_test::kCellA, F().SheetRef(3, 5, kGeometry, 1)), 0);
    const std::vector<BYTE> before = Image(store);

    UndoLog log;
    // A fixed seed makes the sequence of edits the same on every run with the same library, so a
    // failure can be repeated.
    std::srand(7);
    for (int step = 0; step < 12; ++step) {
        ASSERT_EQ(SeekSheet(&c, 3), 0);
        switch (std::rand() % 4) {
            case 0: ASSERT_EQ(InsertRows(&c, kGeometry, 139, WORD(1 + std::rand() % 4), kNoId, nullptr, &log), 0); break;
            case 1: {
                ASSERT_EQ(SeekSheetCell(&c, 3, kGeometry, kNoRow, kNoCell), 0);
                WORD rows = CountRows(&c);
                // The first and the last row are spared: with six rows the position lies between 1
                // and 4. The check for more than three rows also keeps the divisor above zero.
                if (rows > 3) ASSERT_EQ(DeleteRows(&c, WORD(1 + std::rand() % (rows - 2)), 1, &log), 0);
                break;
            }
            case 2: ASSERT_EQ(InsertRows(&c, kSectionUser, 180, 0, kNoId, nullptr, &log), 0); break;
            default: {
                WORD first, entry;
                GetSectionBlockType(kFirstGeometrySection, &first, &entry);
                ASSERT_EQ(InsertSection(&c, kGeometrySectionType, first, &log), 0);
                break;
            }
        }
    }
    ASSERT_EQ(CreateSheet(&c, kSheetShape, &log), 0);
    // Guards against an empty test, since the comparison after the rollback would also succeed if
    // the edits had changed nothing.
    ASSERT_NE(Image(store), before);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(Image(store), before);
}

TEST_F(SheetStructureTest, DeletedGroupsAndSectionsComeBackWhole) {
    // A page holding group G (shapes A and B) and shape C that refers to A.
    WORD page, group, a, b, shape;
    for (WORD* id : {&page, &group, &a, &b, &shape}) {
        // The sheet type is chosen by comparing addresses: the pointer to page gives a page, the
        // one to group a group, and the rest become shapes.
        ASSERT_EQ(CreateSheet(&c, id == &page ? kSheetPage : (id == &group ? kSheetGroup : kSheetShape), nullptr), 0);
        *id = c.sheet;
    }
    ASSERT_EQ(AddSheetToGroup(store, page, group, kAtEnd, nullptr), 0);
    ASSERT_EQ(AddSheetToGroup(store, group, a, kAtEnd, nullptr), 0);
    ASSERT_EQ(AddSheetToGroup(store, group, b, kAtEnd, nullptr), 0);
    ASSERT_EQ(AddSheetToGroup(store, page, shape, kAtEnd, nullptr), 0);
    ASSERT_EQ(SetSheetName(store, a, "Knob", nullptr), 0);
    ASSERT_EQ(Set(a, kSectionSingleRows, 1, 2, F().Num(3)), 0);
    // The shape's width is the width of A plus 1, so 3 + 1 = 4. The last line of the test
    // evaluates it again to show that the restored reference works.
    ASSERT_EQ(Set(shape, kSectionSingleRows, 1, 2, F().SheetRef(a, 1, kSectionSingleRows, 2).Num(1).Op(kTokAdd)), 0);
    ASSERT_EQ(SeekSheet(&c, b), 0);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(InsertRows(&c, BYTE(kGeometry + i), 139, 0, kNoId, nullptr, nullptr), 0);
    // Section 11 is the second geometry section of B. Deleting section 10 must turn this reference
    // into one to section 10.
    ASSERT_EQ(Set(shape, kSectionSingleRows, 1, 3, F().SheetRef(b, 0, 11, 0)), 0);
    UnlockCursorLevels(&c, kLevelsAll);
    const std::vector<BYTE> before = Image(store);
    // Kept because a reference to a deleted cell is replaced within the formula without changing
    // its length.
    const size_t length = Part(shape, 2).size();

    UndoLog log;
    ASSERT_EQ(SeekSheet(&c, b), 0);
    ASSERT_EQ(DeleteSections(&c, kGeometry, 1, &log), 0);
    // Byte 5 of the stored formula is the section number, which has gone from 11 to 10.
    EXPECT_EQ(Part(shape, 3)[5], kGeometry);  // Geometry2 became Geometry1
    UnlockCursorLevels(&c, kLevelsAll);
    // Deleting the group takes its two members with it, and the name "Knob" of one of them is
    // dropped as well.
    ASSERT_EQ(DeleteShape(store, group, &log), 0);
    for (WORD gone : {group, a, b}) EXPECT_EQ(SeekSheet(&c, gone), kErrNoElement) << gone;
    EXPECT_EQ(FindFormulaSheetByName(store, "Knob"), kNoSheetId);
    EXPECT_EQ(Part(shape, 2).size(), length);
    EXPECT_EQ(Part(shape, 2)[0], kTokCall);  // REF()
    UnlockCursorLevels(&c, kLevelsAll);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    UnlockCursorLevels(&c, kLevelsAll);
    EXPECT_EQ(Image(store), before);
    EXPECT_EQ(FindFormulaSheetByName(store, "Knob"), a);
    EXPECT_EQ(Value(shape, kSectionSingleRows, 1, 2), 4);
}

TEST_F(SheetStructureTest, RowSaveRangesArePackedAndPutBack) {
    // Each range is an offset and a length, and the pair of zeros ends the list.
    const RowSaveRange ranges[] = {{2, 3}, {8, 2}, {0, 0}};
    const BYTE source[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    BYTE packed[5] = {}, unpacked[10] = {};
    // Without buffers the call just measures: 3 + 2 = 5 bytes.
    EXPECT_EQ(PackRowRanges(nullptr, nullptr, ranges, 3), 5u);
    // Mode 1 gathers the ranges end to end, so bytes 2 to 4 land at 0 to 2 and bytes 8 and 9 at 3
    // and 4. Mode 2 spreads them out again and leaves the bytes between the ranges untouched.
    EXPECT_EQ(PackRowRanges(packed, source, ranges, 1), 5u);
    EXPECT_EQ(std::vector<BYTE>(packed, packed + 5), (std::vector<BYTE>{2, 3, 4, 8, 9}));
    PackRowRanges(unpacked, packed, ranges, 2);
    EXPECT_EQ(std::vector<BYTE>(unpacked, unpacked + 10), (std::vector<BYTE>{0, 0, 2, 3, 4, 0, 0, 0, 8, 9}));

    MakeSheet(store, 1, kSheetPage);
    MakeSheet(store, 3);
    AddMember(1, 3);
    ASSERT_EQ(SeekSheetCell(&c, 1, kSectionMembers, 0, kNoCell), 0);
    UndoLog log;
    ASSERT_EQ(SaveRowRangesForUndo(&c, &log), 0);
    ASSERT_EQ(log.entries.size(), 1u);
    // The row's bytes are overwritten directly, behind the log's back. The saved ranges are then
    // the sole source from which the rollback can restore them.
    c.rowRef->address[0] = 9;
    c.rowRef->address[2] = 9;
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    // The rollback was given the cursor to work with, so the row is sought anew before its bytes
    // are read.
    ASSERT_EQ(SeekSheetCell(&c, 1, kSectionMembers, 0, kNoCell), 0);
    EXPECT_EQ(c.rowRef->address[0], 3);
    EXPECT_EQ(c.rowRef->address[2], 0);
}

TEST_F(SheetStructureTest, MissingDocumentRowsAreAddedWithTheirDefaults) {
    MakeSheet(store, 0);
    // A bare row 16 is present beforehand, while rows 5 and 17 are left for the call to add.
    AddRow(store, 0, kSectionSingleRows, 16, LocateRowBlock(nullptr, kSectionSingleRows, 16, nullptr, nullptr));
    ASSERT_EQ(AddMissingDocumentRows(store), 0);
    for (WORD row : {5, 16, 17}) EXPECT_EQ(SeekSheetCell(&c, 0, kSectionSingleRows, row, kNoCell), 0) << row;
    ASSERT_EQ(SeekSheetCell(&c, 0, kSectionSingleRows, 17, kNoCell), 0);
    // Cell parts on the added row show that it was filled with defaults and not merely created.
    EXPECT_GT(CountCellParts(c.rowRef, kNoCell), 0);
    ASSERT_EQ(SeekSheetCell(&c, 0, kSectionSingleRows, 16, kNoCell), 0);
    EXPECT_EQ(CountCellParts(c.rowRef, kNoCell), 0);  // an existing row is left as it is
    const std::vector<BYTE> image = Image(store);
    // A second call finds nothing missing and must not change a byte.
    ASSERT_EQ(AddMissingDocumentRows(store), 0);
    EXPECT_EQ(Image(store), image);
}

TEST_F(SheetStructureTest, ARowTypeWithFewerCellsDropsTheirPartsAndMovesTheFlagBytes) {
    MakeSheet(store, 3);
    AddRow(store, 3, kGeometry, 0, 137);
    AddRow(store, 3, kGeometry, 1, 139);
    AddRow(store, 3, kGeometry, 2, 140);
    ASSERT_EQ(Set(3, kGeometry, 1, 0, F().Num(4)), 0);
    // This formula sits in cell 2, which the new row type does not have. When it is dropped, its
    // entry among the dependents of the cell it reads must go too.
    ASSERT_EQ(Set(3, kGeometry, 2, 2, F().Ref(1, kGeometry, 0)), 0);
    ASSERT_EQ(SeekSheetCell(&c, 3, kGeometry, 2, kNoCell), 0);
    c.rowRef->address[27] = 0x5A;  // a flag byte
    const std::vector<BYTE> before = Image(store);
    UndoLog log;
    ASSERT_EQ(SetRowType(&c, 138, &log), 0);
    EXPECT_EQ(c.rowType, 138);
    // The flag bytes follow the cells. With cell 2 gone they move nine bytes forward, from 27 to
    // 18, and keep their values.
    EXPECT_EQ(c.rowRef->address[18], 0x5A);
    EXPECT_EQ(CountCellParts(c.rowRef, 2), 0);
    EXPECT_TRUE(Dependents(3, kGeometry, 1, 0).empty());
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(Image(store), before);
}

// A knot has fewer cells than a spline start: its flag bytes lie where the
// start's B was, and undo must put back the fixed slots of B, C and D, not
// leave the flags in B (5e-324) and D without its value.
TEST_F(SheetStructureTest, UndoingASplineStartMadeAKnotPutsBackItsCellsAndFlags) {
    MakeSheet(store, 3);
    AddRow(store, 3, kGeometry, 0, 137);
    AddRow(store, 3, kGeometry, 1, 138);
    AddRow(store, 3, kGeometry, 2, 165);
    ASSERT_EQ(Set(3, kGeometry, 2, 0, F().Num(4)), 0);
    ASSERT_EQ(Set(3, kGeometry, 2, 5, F().Num(3)), 0);
    WORD flag = 0, length = 0;
    ASSERT_EQ(SeekSheetCell(&c, 3, kGeometry, 2, kNoCell), 0);
    ASSERT_EQ(GetCellDescriptor(165, 252, &flag, &length), 0);
    // The offset from the descriptor is one more than the index into the row's bytes. A lone 1 in
    // the lowest byte of a double is the smallest number it can hold, about 5e-324, so flags left
    // in B would show up as that value.
    c.rowRef->address[flag - 1] = 0x01;  // a flag byte
    const std::vector<BYTE> before = Image(store);
    UndoLog log;
    ASSERT_EQ(SetRowType(&c, 166, &log), 0);
    EXPECT_EQ(c.rowType, 166);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    // B and D are read as values before the images are compared, so a failure names the cell that
    // was not restored.
    EXPECT_EQ(Value(3, kGeometry, 2, 3, true), 0);
    EXPECT_EQ(Value(3, kGeometry, 2, 5, true), 3);
    EXPECT_EQ(Image(store), before);
}

TEST_F(SheetStructureTest, RenamedUserRowsKeepTheirReferences) {
    MakeSheet(store, 3);
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    ASSERT_EQ(InsertRows(&c, kSectionUser, 180, 0, kNoId, "Alpha", nullptr), 0);
    const WORD alpha = c.row;
    ASSERT_EQ(InsertRows(&c, kSectionUser, 180, 0, kNoId, "Gamma", nullptr), 0);
    ASSERT_EQ(Set(3, kSectionUser, alpha, 0, F().Num(7)), 0);
    MakeScratchSheet(4, 1);
    ASSERT_EQ(Set(4, recalc_test::kScratch, 0, recalc_test::kCellA, F().SheetRef(3, alpha, kSectionUser, 0)), 0);
    const std::vector<BYTE> before = Image(store);
    UndoLog log;
    WORD beta = kNoRow;
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    ASSERT_EQ(RenameUserRow(&c, kSectionUser, alpha, " Beta ", &beta, &log), 0);
    // The row number comes from the name, so a new name means a new number, which the call returns
    // through its argument. Anything that still holds the old number has to be updated.
    EXPECT_NE(beta, alpha);
    EXPECT_EQ(NameOfRow(beta), "Beta");
    ASSERT_EQ(Set(3, kSectionUser, beta, 0, F().Num(8)), 0);
    // The cell on sheet 4 was written with the old number; reading 8 through it proves that its
    // formula was changed to the new one.
    EXPECT_EQ(Value(4, recalc_test::kScratch, 0, recalc_test::kCellA), 8);
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    // Another row is already called "Gamma". The refused call gets the same log, so anything it
    // left there would spoil the rollback below.
    EXPECT_EQ(RenameUserRow(&c, kSectionUser, beta, "gamma", nullptr, &log), kErrRowExists);
    // Set is not logged, so the rollback would not bring the 7 back. It has to be restored by hand
    // for the images to match.
    ASSERT_EQ(Set(3, kSectionUser, beta, 0, F().Num(7)), 0);
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(Image(store), before);
    ClearErrorTrace();
}

}  // namespace
}  // namespace model_test
