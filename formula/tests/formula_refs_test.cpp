// Dependents bookkeeping of formulas that use many cells: every cell of a
// block lists the formula's cell, and replacing the block by an overlapping
// one changes only the cells that entered or left it.
#include "formula/tests/recalc_fixture.h"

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

}  // namespace
