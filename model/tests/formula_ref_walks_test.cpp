/*
 * Checks the walks that rewrite references inside compiled formulas and reference lists: a
 * callback gets the old sheet or row number and gives a new one, an error or 0xFFFF for none.
 * Rewriting happens in place, and a lost reference becomes a REF call padded to the old token's
 * size, so the formula keeps its length and later tokens their offsets. The tests rely on this
 * when they read fixed byte positions.
 */
#include "model/structure/formula_ref_walks.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/tests/model_fixture.h"

namespace model_test {
namespace {

constexpr WORD kFnRef = 16433;

// A token stream: Sheet.5!X1 + Sheet.6!Y1 + own X1 + Sheet.5!X1:X2 + Sheet.7 name.
std::vector<BYTE> Mixed() {
    F f;
    f.SheetRef(5, 1, 10, 0).SheetRef(6, 1, 10, 1).Op(kTokAdd).Ref(1, 10, 0).Op(kTokAdd);
    f.b.insert(f.b.end(), {kTokSheetBlock, 5, 0, 1, 0, 10, 0, 2, 0, 0, 0});
    f.Op(kTokAdd);
    f.b.insert(f.b.end(), {kTokSheetName, 0x10, 0x20, 7, 0});
    f.Op(kTokAdd);
    f.End();
    return f.b;
}

// The call token takes 3 bytes, and the rest of the old token must be filler. An 8-byte sheet
// reference thus leaves 5 filler bytes, a 5-byte name token 2.
bool IsPaddedRef(const BYTE* t, WORD size) {
    if (t[0] != kTokCall || TokenWord(t + 1) != kFnRef) return false;
    for (WORD i = 3; i < size; ++i)
        if (t[i] != kTokFiller) return false;
    return true;
}

struct Mapping {
    std::vector<WORD> seen;
    ErrorCode result = 0;
};
// Covers each outcome: 5 becomes 8, 6 is refused with error 1 and 7 is mapped to 0xFFFF. The last
// two both end as padded REF calls. Every number passed in is recorded to check the order of the
// walk.
ErrorCode MapSheets(WORD old, WORD* replacement, void* context) {
    Mapping* m = static_cast<Mapping*>(context);
    m->seen.push_back(old);
    if (old == 5) *replacement = 8;
    if (old == 6) return 1;
    if (old == 7) *replacement = 0xFFFF;
    return m->result;
}

TEST(FormulaRefWalks, SheetReferencesAreRewrittenOrBecomePaddedRefs) {
    std::vector<BYTE> f = Mixed();
    const WORD length = GetFormulaLength(f.data());
    Mapping m;
    ASSERT_EQ(ForEachFormulaRef(f.data(), MapSheets, &m), 0);
    EXPECT_EQ(m.seen, (std::vector<WORD>{5, 6, 5, 7}));  // the own-sheet reference is not passed
    EXPECT_EQ(GetFormulaLength(f.data()), length);
    // The first token starts at byte 0 and its sheet word at byte 1; the second starts at byte 8.
    EXPECT_EQ(TokenWord(&f[1]), 8);
    EXPECT_TRUE(IsPaddedRef(&f[8], 8));
    EXPECT_EQ(TokenWord(&f[25]), 8);                     // the range
    EXPECT_TRUE(IsPaddedRef(&f[36], 5));                 // the sheet name token
    // Any other callback error ends the walk.
    std::vector<BYTE> g = Mixed();
    Mapping failing;
    failing.result = 2000;
    EXPECT_EQ(ForEachFormulaRef(g.data(), MapSheets, &failing), 2000);
    EXPECT_EQ(failing.seen.size(), 1u);
    EXPECT_EQ(ForEachFormulaRef(nullptr, MapSheets, &m), 0);
    ClearErrorTrace();
}

ErrorCode MapRows(WORD old, WORD* replacement, void* context) {
    *replacement = old == 0x0101 ? 0x0202 : (old == 0x0303 ? 0xFFFF : old);
    // Row 0x0404 fails with an error other than 1, to show how a walk over entries treats it.
    return old == 0x0404 ? 2000 : 0;
}

TEST(FormulaRefWalks, UserAndPropRowReferencesAndEntries) {
    F f;
    f.Ref(0x0101, kSectionUser, 0).SheetRef(4, 0x0303, kSectionProp, 0).Op(kTokAdd).Ref(0x0101, 10, 0).Op(kTokAdd);
    f.End();
    ASSERT_EQ(ForEachListRowRef(f.b.data(), MapRows, nullptr), 0);
    EXPECT_EQ(TokenWord(&f.b[1]), 0x0202);
    EXPECT_TRUE(IsPaddedRef(&f.b[6], 8));
    EXPECT_EQ(TokenWord(&f.b[16]), 0x0101);  // a geometry row keeps its number

    CellRef entries[] = {{4, 0x0101, kSectionUser, 0}, {4, 0x0303, kSectionProp, 1}, {4, 0x0404, kSectionUser, 0},
                         {4, 0x0101, 10, 0}};
    ForEachListRowEntry(reinterpret_cast<BYTE*>(entries), sizeof entries, MapRows, nullptr);
    EXPECT_EQ(entries[0].row, 0x0202);
    EXPECT_TRUE(IsEmptyCellRef(entries[1]));
    EXPECT_EQ(entries[2].row, 0x0404);  // the error leaves it and the walk goes on
    EXPECT_EQ(entries[3].row, 0x0101);
}

TEST(FormulaRefWalks, RetargetRowTokensAndRoundToMultiple) {
    F f;
    f.Ref(9, kSectionUser, 0).SheetRef(4, 9, kSectionUser, 1).Op(kTokAdd).SheetRef(5, 9, kSectionUser, 1).Op(kTokAdd);
    f.End();
    // The cell is kNoCell, yet tokens naming cells 0 and 1 are both changed, so the match is on
    // row and section. The token without a sheet is changed as well.
    RetargetRowTokens(CellRef{4, 9, kSectionUser, kNoCell}, 12, f.b.data());
    EXPECT_EQ(TokenWord(&f.b[1]), 12);
    EXPECT_EQ(TokenWord(&f.b[9]), 12);
    EXPECT_EQ(TokenWord(&f.b[18]), 9);  // another sheet's row

    // A value below half a step still gives one whole step: 0.1 becomes 1, not 0. A step of 0
    // leaves the value alone, and 7 / 2.5 = 2.8 rounds to 3 steps, 7.5.
    struct Case {
        double value, step, result;
    } cases[] = {{0.1, 1, 1}, {1.4, 1, 1}, {1.5, 1, 2}, {2.6, 0, 2.6}, {7, 2.5, 7.5}};
    for (const Case& k : cases) EXPECT_DOUBLE_EQ(RoundToMultiple(k.value, k.step), k.result) << k.value;
}

using RebindTest = ModelTest;

WORD MapThroughInstance(BlockRef*, WORD root, WORD masterSheet) {
    return root == 10 && masterSheet == 5 ? 11 : 0xFFFF;
}

TEST_F(RebindTest, SheetReferencesMapThroughTheInstanceRoot) {
    const FormulaSheetServices mapping = {nullptr, nullptr, MapThroughInstance, nullptr, nullptr};
    RegisterFormulaSheetServices(&mapping);
    BlockRef* sheet = MakeSheet(store, 10);
    // The sheet is its own instance root, and this is the root handed to the mapping. Sheet 5 then
    // maps to 11, while 6 has no counterpart and becomes a padded REF.
    reinterpret_cast<SheetRecord*>(sheet->address)->refHolder = 10;
    F f;
    f.SheetRef(5, 1, 1, 2).SheetRef(6, 1, 1, 2).Op(kTokAdd).End();
    ASSERT_EQ(SeekSheet(&c, 10), 0);
    ASSERT_EQ(RebindFormulaRefs(&c, f.b.data()), 0);
    EXPECT_EQ(TokenWord(&f.b[1]), 11);
    EXPECT_TRUE(IsPaddedRef(&f.b[8], 8));
}

}  // namespace
}  // namespace model_test
