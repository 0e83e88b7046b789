/*
 * Checks that formulas and dependents lists stay in step when rows or sections are inserted,
 * deleted or renumbered. The fixture changes the blocks first and then calls the reference upkeep,
 * as these are separate steps: DeleteCellReferences runs before a row goes, ShiftRowReferences
 * after rows or sections have moved. Tests read the raw token bytes and the dependents, and
 * several then set a moved cell to see that recalculation still reaches the formulas. The last
 * test replays the undo log and compares both parts with their saved bytes.
 */
#include "model/structure/reference_upkeep.h"

#include <gtest/gtest.h>

#include <vector>

#include "formula/eval/cell_inheritance.h"
#include "model/structure/formula_ref_walks.h"
#include "model/tests/model_fixture.h"
#include "shell/actions/undo.h"

namespace model_test {
namespace {

constexpr BYTE kGeometry = 10;
constexpr BYTE kScratch = recalc_test::kScratch;
constexpr BYTE kA = recalc_test::kCellA;
constexpr WORD kFnRef = 16433;

class ReferenceUpkeepTest : public ModelTest {
protected:
    // Shape 3: geometry row 0 and rows 1 to 6 whose X is the row number;
    // sheet 4: Scratch rows for the formulas that refer to shape 3.
    void SetUp() override {
        ModelTest::SetUp();
        MakeSheet(store, 3);
        AddRow(store, 3, kGeometry, 0, 137);
        for (WORD r = 1; r <= 6; ++r) {
            AddRow(store, 3, kGeometry, r, 139);
            ASSERT_EQ(Set(3, kGeometry, r, 0, F().Num(r)), 0);
        }
        MakeScratchSheet(4, 4);
    }
    // Adds the rows to the block tree only. References still carry the old row numbers until Shift
    // runs.
    void InsertRows(WORD sheet, BYTE section, WORD at, int count) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheetCell(&t, sheet, section, kNoRow, kNoCell), 0);
        // Each row goes in at the same position, so the rows that followed move down by count. The
        // section keeps the row, and only the reference handed out is released.
        for (int i = 0; i < count; ++i) {
            BlockRef* r = nullptr;
            ASSERT_EQ(CreateBlock(t.sectionRef, &r, 139, kNoId, at), 0);
            ReleaseBlock(&r, nullptr, 0);
        }
        ReleaseSheetCursor(&t);
    }
    // References to the row are rewritten while it still exists. Later rows move up by one, but
    // references to them stay unchanged until Shift.
    void DeleteRow(WORD sheet, BYTE section, WORD row) {
        ASSERT_EQ(DeleteCellReferences(store, sheet, section, row, nullptr), 0);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheetCell(&t, sheet, section, row, kNoCell), 0);
        // The row reference is taken out of the cursor, so that releasing the cursor does not
        // release it a second time.
        BlockRef* r = t.rowRef;
        t.rowRef = nullptr;
        ASSERT_EQ(DeleteBlock(r), 0);
        ReleaseBlock(&r, nullptr, 0);
        ReleaseSheetCursor(&t);
    }
    // Both halves of a move, as the storage runs them after moving the rows.
    void Shift(WORD sheet, BYTE section, WORD row, int count, bool sections = false, UndoLog* log = nullptr) {
        // The cursor is positioned again before the second half, so neither half depends on where
        // the other left it. The formulas are rewritten first, then the dependents lists.
        ASSERT_EQ(SeekSheetCell(&c, sheet, section, row, kNoCell), 0);
        ASSERT_EQ(ShiftRowReferences(store, &c, count, sections ? kFixSectionFormulas : kFixRowFormulas, log), 0);
        ASSERT_EQ(SeekSheetCell(&c, sheet, section, row, kNoCell), 0);
        ASSERT_EQ(ShiftRowReferences(store, &c, count, sections ? kFixSectionDependents : kFixRowDependents, log), 0);
    }
    // Gives a copy that outlives the cursor. A cell that cannot be found and a cell without the
    // part both give an empty vector.
    std::vector<BYTE> Part(WORD sheet, BYTE section, WORD row, BYTE cell, BYTE part) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        std::vector<BYTE> out;
        if (SeekSheetCell(&t, sheet, section, row, cell) == 0) {
            DWORD n = 0;
            if (const BYTE* p = CursorCellPart(&t, part, &n)) out.assign(p, p + n);
        }
        ReleaseSheetCursor(&t);
        return out;
    }
    std::vector<BYTE> Formula(WORD sheet, BYTE section, WORD row, BYTE cell) {
        return Part(sheet, section, row, cell, kPartFormula);
    }
    bool Depends(WORD sheet, BYTE section, WORD row, BYTE cell, CellRef dependent) {
        for (const CellRef& r : Dependents(sheet, section, row, cell))
            if (r.sheet == dependent.sheet && r.row == dependent.row && r.section == dependent.section &&
                r.cell == dependent.cell)
                return true;
        return false;
    }
    // A lost reference becomes a call of kFnRef, three bytes long, with filler up to the old token
    // size. For size 8 that is 3 bytes of call and 5 of filler, which leaves the offsets of later
    // tokens as they were.
    static bool IsPaddedRef(const std::vector<BYTE>& f, size_t at, size_t size) {
        if (f.size() < at + size || f[at] != kTokCall || TokenWord(&f[at + 1]) != kFnRef) return false;
        for (size_t i = at + 3; i < at + size; ++i)
            if (f[i] != kTokFiller) return false;
        return true;
    }
};

TEST_F(ReferenceUpkeepTest, InsertedRowsMoveTheReferencesToTheRowsAfterThem) {
    ASSERT_EQ(Set(3, kGeometry, 4, 1, F().Ref(5, kGeometry, 0)), 0);
    ASSERT_EQ(Set(4, kScratch, 0, kA, F().SheetRef(3, 5, kGeometry, 0).Num(1).Op(kTokAdd)), 0);
    ASSERT_EQ(Set(4, kScratch, 1, kA, F().SheetRef(3, 1, kGeometry, 0)), 0);
    // Two rows go in at 3, so old row 4 becomes 6 and old row 5 becomes 7, while row 1 stays.
    InsertRows(3, kGeometry, 3, 2);
    Shift(3, kGeometry, 3, 2);
    // In a sheet reference the sheet is at bytes 1 and 2, the row at 3 and 4 and the section at 5.
    // A reference within the sheet has no sheet word, so its row is at byte 1 and its section at
    // byte 3.
    EXPECT_EQ(TokenWord(&Formula(4, kScratch, 0, kA)[3]), 7);
    EXPECT_EQ(TokenWord(&Formula(4, kScratch, 1, kA)[3]), 1);
    EXPECT_EQ(TokenWord(&Formula(3, kGeometry, 6, 1)[1]), 7);
    // The list of the moved cell must name the dependent by its new place too: the formula set in
    // row 4 is now in row 6.
    EXPECT_TRUE(Depends(3, kGeometry, 7, 0, CellRef{3, 6, kGeometry, 1}));
    EXPECT_TRUE(Depends(3, kGeometry, 7, 0, CellRef{4, 0, kScratch, kA}));
    // The moved cells still drive their dependents.
    ASSERT_EQ(Set(3, kGeometry, 7, 0, F().Num(50)), 0);
    EXPECT_EQ(Value(4, kScratch, 0, kA), 51);
    EXPECT_EQ(Value(3, kGeometry, 6, 1), 50);
}

TEST_F(ReferenceUpkeepTest, DeletedRowsShrinkRangesAndTurnSingleReferencesIntoPaddedRefs) {
    F range;
    // A block reference written by hand: sheet 3, first row 1 at bytes 3 and 4, last row 4 at
    // bytes 7 and 8.
    range.b = {kTokSheetBlock, 3, 0, 1, 0, kGeometry, 0, 4, 0, 0, 0};
    ASSERT_EQ(Set(4, kScratch, 0, kA, range), 0);
    ASSERT_EQ(Set(4, kScratch, 1, kA, F().SheetRef(3, 3, kGeometry, 0).Num(1).Op(kTokAdd)), 0);
    ASSERT_EQ(Set(4, kScratch, 2, kA, F().SheetRef(3, 5, kGeometry, 0)), 0);
    const size_t length = Formula(4, kScratch, 1, kA).size();
    // The higher row goes first, so that number 2 still means the same row in the second call.
    DeleteRow(3, kGeometry, 3);
    DeleteRow(3, kGeometry, 2);
    // A negative count closes the gap: rows after the two deleted ones move from 4, 5 and 6 to 2,
    // 3 and 4.
    Shift(3, kGeometry, 2, -2);
    std::vector<BYTE> shrunk = Formula(4, kScratch, 0, kA);
    EXPECT_EQ(TokenWord(&shrunk[3]), 1);
    // The range 1 to 4 lost rows 2 and 3, so it now ends at row 2.
    EXPECT_EQ(TokenWord(&shrunk[7]), 2);
    std::vector<BYTE> gone = Formula(4, kScratch, 1, kA);
    EXPECT_EQ(gone.size(), length);
    EXPECT_TRUE(IsPaddedRef(gone, 0, 8));
    EXPECT_EQ(Value(4, kScratch, 1, kA), -999);  // re-evaluated: #REF!
    EXPECT_EQ(TokenWord(&Formula(4, kScratch, 2, kA)[3]), 3);
    EXPECT_TRUE(Depends(3, kGeometry, 3, 0, CellRef{4, 2, kScratch, kA}));
    ASSERT_EQ(Set(3, kGeometry, 3, 0, F().Num(70)), 0);
    EXPECT_EQ(Value(4, kScratch, 2, kA), 70);
}

TEST_F(ReferenceUpkeepTest, ADeletedShapesReferencesBecomePaddedRefsOfTheSameLength) {
    AddRow(store, 3, kSectionSingleRows, 1, 155);
    ASSERT_EQ(Set(3, kSectionSingleRows, 1, 2, F().Num(2)), 0);
    // The number takes the first 9 bytes, so the reference starts at offset 9. The sum is 1 + 2 =
    // 3 before the deletion.
    ASSERT_EQ(Set(4, kScratch, 0, kA, F().Num(1).SheetRef(3, 1, kSectionSingleRows, 2).Op(kTokAdd)), 0);
    ASSERT_EQ(Set(4, kScratch, 1, kA, F().SheetRef(3, 6, kGeometry, 0)), 0);
    // A reference in the other direction: the shape's own formula enters it in the dependents of a
    // cell on sheet 4, and that entry has to go as well.
    ASSERT_EQ(Set(3, kGeometry, 1, 0, F().SheetRef(4, 3, kScratch, kA)), 0);
    ASSERT_EQ(Value(4, kScratch, 0, kA), 3);
    const size_t length = Formula(4, kScratch, 0, kA).size();
    ASSERT_TRUE(Depends(4, kScratch, 3, kA, CellRef{3, 1, kGeometry, 0}));
    // With no section and no row the call covers the whole sheet. It rewrites references only, and
    // the blocks of shape 3 are not deleted here.
    ASSERT_EQ(DeleteCellReferences(store, 3, kNoSection, kNoRow, nullptr), 0);
    std::vector<BYTE> f = Formula(4, kScratch, 0, kA);
    EXPECT_EQ(f.size(), length);
    EXPECT_TRUE(IsPaddedRef(f, 9, 8));
    EXPECT_EQ(Value(4, kScratch, 0, kA), -999);
    EXPECT_TRUE(IsPaddedRef(Formula(4, kScratch, 1, kA), 0, 8));
    EXPECT_FALSE(Depends(4, kScratch, 3, kA, CellRef{3, 1, kGeometry, 0}));
}

TEST_F(ReferenceUpkeepTest, FixedAndNamedRowSectionsNeverShift) {
    AddRow(store, 3, kSectionSingleRows, 1, 155);
    ASSERT_EQ(Set(4, kScratch, 0, kA, F().SheetRef(3, 1, kSectionSingleRows, 2)), 0);
    const std::vector<BYTE> before = Formula(4, kScratch, 0, kA);
    // The cursor fields are filled in by hand, without a seek. For these sections the call must
    // succeed and change no formula.
    for (BYTE section : {kSectionSingleRows, kSectionUser, kSectionProp}) {
        c.sheet = 3;
        c.section = section;
        c.row = 0;
        EXPECT_EQ(ShiftRowReferences(store, &c, 1, kFixRowFormulas, nullptr), 0);
    }
    EXPECT_EQ(Formula(4, kScratch, 0, kA), before);
    c.sheet = kNoSheetId;
    c.section = kNoSection;
    c.row = kNoRow;
    // A null store and a count of 0 are both refused with the same error.
    EXPECT_EQ(ShiftRowReferences(nullptr, &c, 1, kFixRowFormulas, nullptr), 2301);
    EXPECT_EQ(ShiftRowReferences(store, &c, 0, kFixRowFormulas, nullptr), 2301);
    ClearErrorTrace();
}

TEST_F(ReferenceUpkeepTest, AnInsertedGeometrySectionRenumbersTheFollowingOnes) {
    AddRow(store, 3, 11, 0, 137);
    AddRow(store, 3, 11, 1, 139);
    ASSERT_EQ(Set(3, 11, 1, 0, F().Num(8)), 0);
    // Three references cover the cases: from another sheet into section 11, from section 10 into
    // 11, and from 11 back into 10.
    ASSERT_EQ(Set(4, kScratch, 0, kA, F().SheetRef(3, 1, 11, 0)), 0);
    ASSERT_EQ(Set(3, kGeometry, 2, 1, F().Ref(1, 11, 0)), 0);
    ASSERT_EQ(Set(3, 11, 1, 1, F().Ref(1, kGeometry, 0)), 0);
    // A new geometry section takes id 11.
    ASSERT_EQ(SeekSheet(&c, 3), 0);
    WORD position, entry;
    // Turns the section id into the position CreateBlock needs, so the new block lands where
    // section 11 was and the old one becomes 12.
    GetSectionBlockType(11, &position, &entry);
    BlockRef* s = nullptr;
    ASSERT_EQ(CreateBlock(c.sheetRef, &s, kGeometrySectionType, kNoId, position), 0);
    ReleaseBlock(&s, nullptr, 0);
    // Shift seeks with this same cursor, so the levels locked here are let go first.
    UnlockCursorLevels(&c, kLevelsAll);
    // No row is given, and the count of 1 means sections instead of rows.
    Shift(3, 11, kNoRow, 1, true);
    EXPECT_EQ(Formula(4, kScratch, 0, kA)[5], 12);
    EXPECT_EQ(Formula(3, kGeometry, 2, 1)[3], 12);
    // The formula itself moved to section 12, but its target lies before the insertion and keeps
    // its id.
    EXPECT_EQ(Formula(3, 12, 1, 1)[3], kGeometry);
    EXPECT_TRUE(Depends(3, 12, 1, 0, CellRef{3, 2, kGeometry, 1}));
    EXPECT_TRUE(Depends(3, kGeometry, 1, 0, CellRef{3, 1, 12, 1}));
    ASSERT_EQ(Set(3, 12, 1, 0, F().Num(9)), 0);
    EXPECT_EQ(Value(4, kScratch, 0, kA), 9);
}

TEST_F(ReferenceUpkeepTest, UndoPutsBackEveryRewrittenPart) {
    ASSERT_EQ(Set(3, kGeometry, 4, 1, F().Ref(5, kGeometry, 0)), 0);
    ASSERT_EQ(Set(4, kScratch, 0, kA, F().SheetRef(3, 5, kGeometry, 0)), 0);
    // The rows are inserted before the state is saved, because the log covers only the rewriting
    // done by Shift. Undo must therefore lead back to formulas that still carry the old numbers.
    InsertRows(3, kGeometry, 3, 2);
    struct Saved {
        WORD sheet;
        BYTE section;
        WORD row;
        BYTE cell;
        std::vector<BYTE> formula, dependents;
    };
    std::vector<Saved> saved;
    // Row 0, the six original rows and the two inserted ones make rows 0 to 8.
    for (WORD r = 0; r <= 8; ++r)
        for (BYTE cell = 0; cell < 2; ++cell)
            saved.push_back({3, kGeometry, r, cell, Formula(3, kGeometry, r, cell), Part(3, kGeometry, r, cell, kPartDependents)});
    saved.push_back({4, kScratch, 0, kA, Formula(4, kScratch, 0, kA), Part(4, kScratch, 0, kA, kPartDependents)});
    UndoLog log;
    Shift(3, kGeometry, 3, 2, false, &log);
    ASSERT_FALSE(log.entries.empty());
    // Shows that Shift did change something, as the comparison after the undo would otherwise
    // prove nothing.
    ASSERT_NE(Formula(4, kScratch, 0, kA), saved.back().formula);
    SheetCursor replay;
    InitSheetCursor(&replay, store, 0);
    ObjectCursorPair pair{0, &replay};
    // Entries are replayed from the newest to the oldest, since a later one may build on the state
    // an earlier one left. The handler finds its entry through log.current.
    for (int i = static_cast<int>(log.entries.size()) - 1; i >= 0; --i) {
        log.current = i;
        UndoEntryHandler handler = GetUndoEntryHandler(log.entries[i].kind);
        ASSERT_NE(handler, nullptr);
        ASSERT_EQ(handler(&log, &pair, nullptr), 0);
    }
    ReleaseSheetCursor(&replay);
    for (const Saved& s : saved) {
        EXPECT_EQ(Formula(s.sheet, s.section, s.row, s.cell), s.formula) << s.sheet << " " << s.row;
        EXPECT_EQ(Part(s.sheet, s.section, s.row, s.cell, kPartDependents), s.dependents) << s.sheet << " " << s.row;
    }
}

}  // namespace
}  // namespace model_test
