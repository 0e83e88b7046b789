/*
 * Checks the tables that record which source id became which target id during a merge, and the
 * lookup of the policy that steers one. A set of tables is created under a parent block, with one
 * table for each kind asked for and further ones appended per sheet. Entries are added and looked
 * up in both directions. Closing the set turns it into a storage id from which it can be reopened,
 * while freeing it removes it from the parent. The policy test stands apart and reads only
 * constant rows.
 */
#include <gtest/gtest.h>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "platform/kernel/handles.h"
#include "document/merge/merge_policy.h"
#include "document/merge/tests/merge_fixture.h"
#include "document/merge/translation_tables.h"

namespace {

using merge_test::StoreTest;

class TablesTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(CreateTranslationTables(&tables, parent, kMergeFonts | kMergeStyles | kMergeMasters | kMergeShapes), 0);
        ASSERT_NE(tables, nullptr);
    }
    void TearDown() override {
        // Comes before the base class takes its store down, since the tables live in it. It also
        // runs after a test that has already freed them.
        FreeTranslationTables(&tables);
        StoreTest::TearDown();
    }
    // Builds an entry whose target is already known. MakeTranslationEntry alone leaves the target
    // at 0xFFFF, meaning not yet decided.
    static TranslationEntry Entry(WORD source, WORD target) {
        TranslationEntry e = MakeTranslationEntry(source);
        e.targetId = target;
        return e;
    }
    BlockRef* tables = nullptr;
};

TEST_F(TablesTest, KindTablesFollowTheFlagsAndStartEmpty) {
    EXPECT_EQ(KindTable(tables, kKindTable0), nullptr);
    EXPECT_EQ(KindTable(tables, kKindTable2), nullptr);
    for (int k : {kFontsTable, kStylesTable, kMastersTable}) {
        BlockRef* t = KindTable(tables, k);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->id, k);
        EXPECT_EQ(+TableHeader(t)->count, 0);
        EXPECT_EQ(+TableHeader(t)->sourceSheet, 0xFFFF);
        EXPECT_EQ(+TableHeader(t)->targetSheet, 0xFFFF);
    }
    BlockRef* none = nullptr;
    // With no flags there is nothing to create, which counts as success and gives a null pointer.
    EXPECT_EQ(CreateTranslationTables(&none, parent, 0), 0);
    EXPECT_EQ(none, nullptr);
}

TEST_F(TablesTest, AnIdIsListedOnceAndTranslatesByTheTable) {
    BlockRef* styles = KindTable(tables, kStylesTable);
    ASSERT_EQ(AddTranslationEntry(styles, Entry(3, 9)), 0);
    ASSERT_EQ(AddTranslationEntry(styles, Entry(3, 12)), 0);  // the first mention stays
    ASSERT_EQ(AddTranslationEntry(styles, Entry(4, 4)), 0);
    ASSERT_EQ(AddTranslationEntry(styles, MakeTranslationEntry(5)), 0);
    // Four calls leave three entries, for 3, 4 and 5. The second mention of 3 returned success but
    // changed nothing, so 3 still leads to 9.
    EXPECT_EQ(+TableHeader(styles)->count, 3);
    EXPECT_EQ(GetElementCount(styles), 3u);

    WORD out = 0;
    FindTargetId(3, &out, styles);
    EXPECT_EQ(out, 9);
    FindTargetId(5, &out, styles);  // target still unset
    EXPECT_EQ(out, 0xFFFF);
    // From here on an id without a target translates to itself, whether it is listed without one,
    // like 5, or not listed at all, like 77.
    TableHeader(styles)->keepUnlisted = 1;
    FindTargetId(5, &out, styles);
    EXPECT_EQ(out, 5);
    FindTargetId(77, &out, styles);
    EXPECT_EQ(out, 77);
    FindSourceId(9, &out, styles);
    EXPECT_EQ(out, 3);
    // The reverse search does not follow keepUnlisted: an unknown target id still gives 0xFFFF.
    FindSourceId(10, &out, styles);
    EXPECT_EQ(out, 0xFFFF);

    // In place, an unlisted id becomes the default passed in, so 60 turns into 0 although
    // keepUnlisted is set. 0xFFFF means no id and stays as it is, whatever the default.
    struct Case {
        WORD id, defaultId, expected;
    } cases[] = {{3, 0, 9}, {4, 0, 4}, {60, 0, 0}, {60, 0xFFFF, 0xFFFF}, {0xFFFF, 0, 0xFFFF}};
    for (const Case& c : cases) {
        WORD id = c.id;
        TranslateIdInPlace(styles, &id, c.defaultId);
        EXPECT_EQ(id, c.expected) << c.id;
    }

    MarkEntryReferenced(styles, 4);
    EXPECT_EQ(+TableEntries(styles)[1].flags, kEntryReferenced);
    // A table is an identity only if each entry maps to itself. The entry from 3 to 9 breaks that
    // here, while the font entry from 2 to 2 below keeps it.
    UpdateIdentityFlag(styles);
    EXPECT_EQ(+TableHeader(styles)->identity, 0);
    BlockRef* fonts = KindTable(tables, kFontsTable);
    UpdateIdentityFlag(fonts);  // empty: identity
    EXPECT_EQ(+TableHeader(fonts)->identity, 1);
    ASSERT_EQ(AddTranslationEntry(fonts, Entry(2, 2)), 0);
    UpdateIdentityFlag(fonts);
    EXPECT_EQ(+TableHeader(fonts)->identity, 1);
}

TEST_F(TablesTest, GrowingATableRefreshesItsAddressInTheIndex) {
    BlockRef* masters = KindTable(tables, kMastersTable);
    for (WORD i = 0; i < 300; ++i) ASSERT_EQ(AddTranslationEntry(masters, Entry(i, i + 1)), 0);
    // The index holds an address of its own for each table. Adding entries can move a table's
    // data, so the index has to be refreshed before it is used again.
    RefreshTableAddresses(tables);
    EXPECT_EQ(Handle32ToAddress(TablesHeader(tables)->kinds[kMastersTable].data), masters->address);
    WORD out;
    FindTargetId(299, &out, masters);
    EXPECT_EQ(out, 300);
}

TEST_F(TablesTest, ClosedTablesReopenWithTheirEntriesAndSheetTables) {
    ASSERT_EQ(AddTranslationEntry(KindTable(tables, kFontsTable), Entry(1, 7)), 0);
    // Sheet tables are children of the same storage, numbered from kFirstSheetTableChild on. They
    // must be appended to the set to be counted and found again after reopening.
    for (WORD i = 0; i < 2; ++i) {
        BlockRef* sheet = nullptr;
        ASSERT_EQ(CreateTranslationTable(TablesStorage(tables), &sheet, kFirstSheetTableChild + i), 0);
        TableHeader(sheet)->sourceSheet = 10 + i;
        ASSERT_EQ(AppendSheetTable(tables, sheet), 0);
        ASSERT_EQ(AddTranslationEntry(sheet, Entry(20 + i, 30 + i)), 0);
    }
    TablesHeader(tables)->secondUnit = 4;
    TablesHeader(tables)->redoUnit = 0xFFFF;
    WORD storageId = 0xFFFF;
    // Closing clears the pointer and hands back the id, which is then the only way to the entries.
    ASSERT_EQ(CloseTranslationTables(&tables, &storageId), 0);
    EXPECT_EQ(tables, nullptr);
    ASSERT_NE(storageId, 0xFFFF);

    ASSERT_EQ(ReopenTranslationTablesIn(storageId, parent, &tables), 0);
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(+TablesHeader(tables)->secondUnit, 4);
    EXPECT_EQ(+TablesHeader(tables)->redoUnit, 0xFFFF);
    EXPECT_EQ(KindTable(tables, kKindTable1), nullptr);
    EXPECT_EQ(+TableEntries(KindTable(tables, kFontsTable))[0].targetId, 7);
    ASSERT_EQ(+SheetTableCount(tables), 2);
    EXPECT_EQ(+TableHeader(SheetTable(tables, 1))->sourceSheet, 11);
    EXPECT_EQ(+TableEntries(SheetTable(tables, 1))[0].targetId, 31);

    // Deleting the first sheet table moves the second down to index 0, so an index kept from
    // before no longer fits.
    ASSERT_EQ(DeleteSheetTable(tables, 0), 0);
    ASSERT_EQ(+SheetTableCount(tables), 1);
    EXPECT_EQ(+TableHeader(SheetTable(tables, 0))->sourceSheet, 11);

    // Starts as a non-null value, so the null afterwards proves that the call writes its result
    // even when there is no storage to open.
    BlockRef* nothing = reinterpret_cast<BlockRef*>(1);
    EXPECT_EQ(ReopenTranslationTablesIn(0xFFFF, parent, &nothing), 0);
    EXPECT_EQ(nothing, nullptr);
}

TEST_F(TablesTest, FreeingLeavesNothingUnderTheParent) {
    BlockRef* sheet = nullptr;
    ASSERT_EQ(CreateTranslationTable(TablesStorage(tables), &sheet, kFirstSheetTableChild), 0);
    ASSERT_EQ(AppendSheetTable(tables, sheet), 0);
    ASSERT_EQ(FreeTranslationTables(&tables), 0);
    DWORD plain = 0, ordered = 0, total = 0;
    CountChildBlocks(parent, 0xFFFF, &plain, &ordered, &total);
    EXPECT_EQ(total, 0u);
}

TEST(MergePolicy, RowsBySetsOrIndex) {
    // A row number as the third argument picks that row directly; kNoPolicyRow makes the lookup
    // search by the two sets instead.
    MergePolicy p = LookupMergePolicy(2, 1, 7);
    EXPECT_EQ(p.flags, 8);
    EXPECT_EQ(p.keepUnlisted, 1);
    p = LookupMergePolicy(2, 0, kNoPolicyRow);
    EXPECT_EQ(p.flags, 0x0187);
    EXPECT_EQ(p.masterOptions, 10);
    p = LookupMergePolicy(3, 1, kNoPolicyRow);
    EXPECT_EQ(p.flags, 0x017F);
    p = LookupMergePolicy(5, 0, kNoPolicyRow);  // set 5 is set 0
    EXPECT_EQ(p.flags, 0x017F);
    // The search takes the first row that fits, so the order of the rows is part of their meaning.
    p = LookupMergePolicy(2, 2, kNoPolicyRow);  // row 2 comes before rows 3 and 4
    EXPECT_EQ(p.masterOptions, 1);
    EXPECT_EQ(p.keepPositions, 0);
    EXPECT_EQ(LookupMergePolicy(0, 0, 4).keepPositions, 1);
    // These columns hold the same values in every row, so a row typed with a shifted column would
    // show up here.
    for (WORD i = 0; i < kPolicyRowCount; ++i) {
        const MergePolicyRow& r = MergePolicyRows()[i];
        EXPECT_EQ(r.unused4 + r.unused7 + r.unused8, 6);
        EXPECT_EQ(r.styleOptions, 2);
    }
}

}  // namespace
