// Dependents bookkeeping of formulas that use many cells: every cell of a
// block lists the formula's cell, and replacing the block by an overlapping
// one changes only the cells that entered or left it.
#include "formula/recalc/tests/recalc_fixture.h"

#include <string>

namespace {

using namespace recalc_test;

class FormulaRefsTest : public RecalcTest {};

// Scratch rows first to last, cells A to D (twelve cells for three rows).
F BlockOfRows(WORD first, WORD last) {
    F f;
    f.b = {kTokBlock, BYTE(first), BYTE(first >> 8), kScratch, kCellA, BYTE(last), BYTE(last >> 8), kCellA + 3, 0};
    return f;
}

TEST_F(FormulaRefsTest, ReplacingABlockChangesTheListsOfTheCellsThatDiffer) {
    MakeScratchSheet(5, 5);
    const WORD user = 4;
    auto listed = [&](WORD row, BYTE cell) {
        auto d = Dependents(5, kScratch, row, cell);
        return d.size() == 1 && d[0].sheet == 5 && d[0].row == user && d[0].section == kScratch &&
               d[0].cell == kCellA;
    };
    auto unlisted = [&](WORD row, BYTE cell) { return Dependents(5, kScratch, row, cell).empty(); };
    const struct {
        WORD first, last;  // the block the formula uses
        bool store;        // false: the formula is removed
    } steps[] = {{0, 2, true}, {1, 3, true}, {0, 0, false}};
    for (const auto& s : steps) {
        if (s.store) {
            ASSERT_EQ(Set(5, kScratch, user, kCellA, BlockOfRows(s.first, s.last)), 0);
        } else {
            BYTE end = kTokEnd;
            ASSERT_EQ(SeekSheet(&c, 5), 0);
            ASSERT_EQ(SetCellFormula(&c, kScratch, user, kCellA, &end, nullptr), 0);
        }
        for (WORD row = 0; row < user; ++row)
            for (BYTE cell = kCellA; cell <= kCellA + 3; ++cell) {
                bool inside = s.store && row >= s.first && row <= s.last;
                EXPECT_TRUE(inside ? listed(row, cell) : unlisted(row, cell))
                    << "block " << s.first << "-" << s.last << " row " << row << " cell " << int(cell);
            }
    }
}

// The cells a formula uses in its own section are listed by the writing
// cursor stepping there and back, and read beside it; the writer ends on its
// cell with its offsets current, and no block reference outlives the store.
// A cell of another sheet is listed as well; a row the section or the other
// sheet lacks is refused, the writer still ending on its cell.
TEST_F(FormulaRefsTest, CellsOfTheOwnSectionAreListedAndReadBesideTheWriter) {
    MakeScratchSheet(5, 4);
    MakeScratchSheet(6, 1);
    const BYTE kCellB = kCellA + 1;
    ASSERT_EQ(Set(5, kScratch, 0, kCellA, F().Num(2)), 0);
    ASSERT_EQ(Set(5, kScratch, 1, kCellA, F().Num(5)), 0);
    ASSERT_EQ(Set(5, kScratch, 3, kCellB, F().Num(7)), 0);
    ASSERT_EQ(Set(6, kScratch, 0, kCellA, F().Num(10)), 0);
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(SetCellString(&c, kScratch, 2, kCellA, "ab", nullptr), 0);
    auto liveRefs = [] {
        int n = 0;
        for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) ++n;
        return n;
    };
    struct {
        const char* name;
        F formula;
        ErrorCode result;
        double value;  // -1: the string "ab"
        std::vector<CellRef> used;
    } cases[] = {
        {"one row", F().Ref(0, kScratch, kCellA).Num(1).Op(kTokAdd), 0, 3, {{5, 0, kScratch, kCellA}}},
        {"two rows and the own row",
         F().Ref(0, kScratch, kCellA).Ref(1, kScratch, kCellA).Op(kTokAdd).Ref(3, kScratch, kCellB).Op(kTokAdd), 0,
         14, {{5, 0, kScratch, kCellA}, {5, 1, kScratch, kCellA}, {5, 3, kScratch, kCellB}}},
        {"another sheet between",
         F().Ref(0, kScratch, kCellA).SheetRef(6, 0, kScratch, kCellA).Op(kTokMul).Ref(1, kScratch, kCellA).Op(kTokAdd),
         0, 25, {{5, 0, kScratch, kCellA}, {6, 0, kScratch, kCellA}, {5, 1, kScratch, kCellA}}},
        {"a pooled string", F().Ref(2, kScratch, kCellA), 0, -1, {{5, 2, kScratch, kCellA}}},
        {"a row the section lacks", F().Ref(9, kScratch, kCellA), kErrMissingReference, 0, {}},
        {"a row another sheet lacks", F().Ref(0, kScratch, kCellA).SheetRef(6, 9, kScratch, kCellA).Op(kTokAdd),
         kErrMissingReference, 0, {}},
    };
    for (auto& t : cases) {
        SCOPED_TRACE(t.name);
        ASSERT_EQ(SeekSheetCell(&c, 5, kScratch, 3, kCellA), 0);
        int before = liveRefs();
        EXPECT_EQ(StoreCellFormula(&c, t.formula.End(), nullptr), t.result);
        EXPECT_EQ(liveRefs(), before);
        EXPECT_EQ(c.sheet, 5);
        EXPECT_EQ(c.row, 3);
        EXPECT_EQ(c.cell, kCellA);
        EXPECT_TRUE(CursorPartsCurrent(&c));
        if (t.result) continue;
        if (t.value >= 0) {
            EXPECT_DOUBLE_EQ(Value(5, kScratch, 3, kCellA), t.value);
        } else {
            ValueRecord v;
            InitValue(&v);
            EXPECT_EQ(ReadStoredCellValue(&c, &v), 0);
            ASSERT_EQ(v.tag, kTagString);
            EXPECT_EQ(std::string(ValueStringText(&v), ValueStringLength(&v)), "ab");
            FreeValue(&v);
        }
        for (const CellRef& u : t.used) {
            auto d = Dependents(u.sheet, u.section, u.row, u.cell);
            ASSERT_EQ(d.size(), 1u) << "row " << u.row << " of sheet " << u.sheet;
            EXPECT_EQ(d[0].sheet, 5);
            EXPECT_EQ(d[0].row, 3);
            EXPECT_EQ(d[0].cell, kCellA);
        }
        // The next case replaces the formula: its cells leave the lists.
        BYTE end = kTokEnd;
        ASSERT_EQ(StoreCellFormula(&c, &end, nullptr), 0);
        for (const CellRef& u : t.used) EXPECT_TRUE(Dependents(u.sheet, u.section, u.row, u.cell).empty());
    }
}

}  // namespace
