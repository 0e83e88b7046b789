#include "stencil/masters/master_diff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>

#include "core/store/block_walk.h"
#include "formula/eval/cell_entries.h"
#include "model/shapes/shape_text.h"
#include "stencil/masters/master_copies.h"
#include "sheet/tests/sheet_fixture.h"

namespace {

using Change = std::tuple<WORD, WORD, BYTE, WORD, WORD>;  // kind, shape, section, row, extra

class MasterDiffTest : public sheet_test::SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        ASSERT_EQ(RegisterBlockTypes(CellEntryListTypeDescriptor(), 1), 0);
        ASSERT_EQ(CreateBlock(store, &source, sheet_test::kStoreType, kNoId, kNoIndex), 0);
    }
    void TearDown() override {
        ReleaseHeld();
        for (BlockRef** r : {&copy, &source})
            if (*r) ReleaseBlock(r, nullptr, 0);
        SheetTest::TearDown();
    }
    // A shape of the source with a transform row, a line row, a geometry
    // section and the User rows named 7 and 3.
    void Shape(WORD id, WORD parent = 0, BlockRef* in = nullptr) {
        BlockRef* sheet = MakeTestSheet(in ? in : source, held, id, kSheetShape);
        std::memcpy(sheet->address + offsetof(SheetRecord, parent), &parent, 2);
        BlockRef* single = AddSection(sheet, 1);
        AddRow(single, 155);
        AddRow(single, 133);
        BlockRef* geometry = AddSection(sheet, 10);
        AddRow(geometry, 137);
        AddRow(geometry, 139);
        BlockRef* user = AddSection(sheet, kSectionUser);
        rowOf7 = AddNamedRow(user, 7, 180);
        rowOf3 = AddNamedRow(user, 3, 180);
        ReleaseHeld();
    }
    void MakeCopy() {
        ASSERT_EQ(CopyBlock(store, &copy, source, kNoId, kNoIndex, nullptr), 0);
        ASSERT_EQ(MarkCopyShapes(copy), 0);
    }
    BlockRef* Sheet(BlockRef* in, WORD id) {
        BlockRef* s = nullptr;
        EXPECT_EQ(OpenBlockById(in, &s, id, 0), 0);
        held.push_back(s);
        return s;
    }
    BlockRef* Section(BlockRef* in, WORD id, BYTE section) {
        WORD position, entry;
        const WORD type = GetSectionBlockType(section, &position, &entry);
        BlockRef* s = nullptr;
        EXPECT_EQ(OpenBlockByType(Sheet(in, id), &s, type, 0), 0);
        held.push_back(s);
        return s;
    }
    void Parent(BlockRef* in, WORD id, WORD parent) {
        std::memcpy(Sheet(in, id)->address + offsetof(SheetRecord, parent), &parent, 2);
    }
    std::set<Change> Diff() {
        ReleaseHeld();
        BlockRef* list = nullptr;
        EXPECT_EQ(CreateCellEntryList(store, &list), 0);
        EXPECT_EQ(DiffMasterCopy(source, copy, list), 0);
        std::vector<CellEntry> entries(GetElementCount(list));
        if (!entries.empty()) ReadElements(list, entries.data(), 0, WORD(entries.size()));
        std::set<Change> out;
        for (const CellEntry& e : entries) {
            EXPECT_EQ(e.store, source->id);
            out.insert({e.kind, e.sheet, e.section, e.row, e.extra});
        }
        DeleteBlock(list);
        ReleaseBlock(&list, nullptr, 0);
        return out;
    }
    static Change Master(WORD kind) { return {kind, kAnyWord, kAnyByte, kAnyWord, kAnyWord}; }
    static Change OfShape(WORD kind, WORD shape, BYTE section = kAnyByte, WORD row = kAnyWord, WORD extra = kAnyWord) {
        return {kind, shape, section, row, extra};
    }

    BlockRef* source = nullptr;
    BlockRef* copy = nullptr;
    WORD rowOf7 = 0, rowOf3 = 0;
};

TEST_F(MasterDiffTest, AnUnchangedCopyRecordsNothing) {
    Shape(3);
    Shape(4);
    MakeCopy();
    EXPECT_TRUE(Diff().empty());
}

// A deleted shape, shapes added in a marked group and at the top.
TEST_F(MasterDiffTest, ShapesGoneAndAdded) {
    Shape(3);
    Shape(4);
    Shape(5);
    MakeCopy();
    ReleaseHeld();
    BlockRef* gone = Sheet(copy, 5);
    held.pop_back();
    ASSERT_EQ(DeleteBlock(gone), 0);
    ReleaseBlock(&gone, nullptr, 0);
    Shape(8, 4, copy);  // inside the marked shape 4
    AddSection(Sheet(copy, 8), kSectionMembers);
    Shape(9, 0, copy);
    // Three top-level shapes on either side: nothing at the master level.
    EXPECT_EQ(Diff(), (std::set<Change>{OfShape(2, 5), OfShape(3, 8), OfShape(7, 8, kSectionMembers), OfShape(4, 9)}));
}

// The master-level table, from the counts of top-level shapes.
TEST_F(MasterDiffTest, TopLevelCounts) {
    struct Case {
        const char* what;
        int sourceShapes;
        int copyShapes;  // top-level shapes of the copy, by moving shapes under shape 3
        bool replace;    // the copy's single shape replaced by a new one
        std::set<Change> master;
    };
    const Case cases[] = {
        {"one to two", 1, 2, false, {Master(1), Master(23)}},
        {"two to one", 2, 1, false, {Master(24)}},
        {"three to two", 3, 2, false, {Master(23)}},
        {"one replaced", 1, 1, true, {Master(24), Master(23), Master(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        for (int i = 0; i < c.sourceShapes; ++i) Shape(WORD(3 + i));
        MakeCopy();
        if (c.copyShapes > c.sourceShapes) Shape(20, 0, copy);
        for (int i = c.copyShapes; i < c.sourceShapes; ++i) Parent(copy, WORD(3 + i), 3);
        if (c.replace) {
            Parent(copy, 3, 0xFFFF);
            Shape(20, 0, copy);
        }
        std::set<Change> master;
        for (const Change& r : Diff())
            if (std::get<1>(r) == kAnyWord) master.insert(r);
        EXPECT_EQ(master, c.master);
    }
}

TEST_F(MasterDiffTest, ASingleGuideCountsTwo) {
    BlockRef* guide = MakeTestSheet(source, held, 3, kSheetGuide);
    const WORD top = 0;
    std::memcpy(guide->address + offsetof(SheetRecord, parent), &top, 2);
    ReleaseHeld();
    MakeCopy();
    Shape(4, 0, copy);
    // Two against two: no master-level kinds, where a guide counted once
    // would give 1 and 23.
    EXPECT_EQ(Diff(), (std::set<Change>{OfShape(4, 4)}));
}

// Named User rows are known by their row blocks: a row that bears another
// name in the copy was renamed, 14 and 15 when the new name is one of the
// source's own.
TEST_F(MasterDiffTest, RenamedNamedRows) {
    Shape(3);
    MakeCopy();
    BlockRef* user = Section(copy, 3, kSectionUser);
    ASSERT_EQ(RemoveNameFromList(user, 3, rowOf3, nullptr), 0);
    ASSERT_EQ(AddNameToList(user, 11, rowOf3, nullptr), 0);
    EXPECT_EQ(Diff(), (std::set<Change>{OfShape(13, 3, kSectionUser, 3, 11)}));

    // The names of the two rows exchanged.
    user = Section(copy, 3, kSectionUser);
    ASSERT_EQ(RemoveNameFromList(user, 11, rowOf3, nullptr), 0);
    ASSERT_EQ(RemoveNameFromList(user, 7, rowOf7, nullptr), 0);
    ASSERT_EQ(AddNameToList(user, 7, rowOf3, nullptr), 0);
    ASSERT_EQ(AddNameToList(user, 3, rowOf7, nullptr), 0);
    EXPECT_EQ(Diff(), (std::set<Change>{OfShape(14, 3, kSectionUser, 3, 7), OfShape(15, 3, kSectionUser, 3, 7),
                                        OfShape(14, 3, kSectionUser, 7, 3), OfShape(15, 3, kSectionUser, 7, 3)}));

    // A row of the copy without the mark is an addition; the source's row
    // whose block lost its mark is gone.
    ASSERT_EQ(MarkUserPropRows(copy, 3, false, nullptr), 0);
    EXPECT_EQ(Diff(), (std::set<Change>{OfShape(12, 3, kSectionUser, 3), OfShape(12, 3, kSectionUser, 7),
                                        OfShape(16, 3, kSectionUser, 3), OfShape(16, 3, kSectionUser, 7)}));
}

// A cell of the single shape's transform row: row 1 of section 1, then 22
// and 23; styles and a parent moved; a new unmarked User row; the object
// bit; a geometry row more.
TEST_F(MasterDiffTest, ShapeLevelChanges) {
    Shape(3);
    Shape(4);
    MakeCopy();
    {
        WORD offset, type;
        ASSERT_EQ(GetCellDescriptor(155, 2, &offset, &type), 0);
        BlockRef* transform = nullptr;
        ASSERT_EQ(OpenBlockByType(Section(copy, 3, 1), &transform, 155, 0), 0);
        transform->address[offset] ^= 0x5A;
        transform->access |= kAccessChanged;
        ReleaseBlock(&transform, nullptr, 0);
    }
    BlockRef* four = Sheet(copy, 4);
    const WORD style = 9, state = kShapeTakenOver | kShapeObjectChanged;
    std::memcpy(four->address + offsetof(SheetRecord, fillStyle), &style, 2);
    std::memcpy(four->address + offsetof(SheetRecord, state), &state, 2);
    AddRow(Section(copy, 4, 10), 139);
    BlockRef* row = nullptr;
    BlockRef* user = Section(copy, 4, kSectionUser);
    ASSERT_EQ(CreateBlock(user, &row, 180, kNoId, kNoIndex), 0);
    ASSERT_EQ(AddNameToList(user, 11, row->id, nullptr), 0);
    ReleaseBlock(&row, nullptr, 0);
    const WORD added = 11;
    const std::set<Change> found = Diff();
    const std::set<Change> expected = {OfShape(20, 3, 1, 1), OfShape(22, 3), Master(23), OfShape(19, 4),
                                       OfShape(8, 4),        OfShape(11, 4), OfShape(16, 4, kSectionUser, added)};
    for (const Change& e : expected) EXPECT_TRUE(found.count(e)) << std::get<0>(e) << " " << std::get<1>(e);
    EXPECT_EQ(found.size(), expected.size());
}

}  // namespace

namespace {

// Texts differ by presence, length or bytes.
TEST_F(MasterDiffTest, Texts) {
    Shape(3);
    auto text = [&](BlockRef* in, const char* bytes) {
        BlockRef* t = nullptr;
        ASSERT_EQ(CreateBlock(Sheet(in, 3), &t, kTextBlockType, kNoId, kNoIndex), 0);
        ASSERT_EQ(SpliceTextBytes(t, 0, 0, reinterpret_cast<const BYTE*>(bytes), WORD(std::strlen(bytes))), 0);
        ReleaseBlock(&t, nullptr, 0);
    };
    text(source, "ab");
    MakeCopy();
    EXPECT_TRUE(Diff().empty());
    BlockRef* t = nullptr;
    ASSERT_EQ(OpenBlockByType(Sheet(copy, 3), &t, kTextBlockType, 0), 0);
    ASSERT_EQ(SpliceTextBytes(t, 1, 1, reinterpret_cast<const BYTE*>("c"), 1), 0);
    ReleaseBlock(&t, nullptr, 0);
    EXPECT_EQ(Diff(), (std::set<Change>{OfShape(10, 3)}));
    ASSERT_EQ(OpenBlockByType(Sheet(copy, 3), &t, kTextBlockType, 0), 0);
    ASSERT_EQ(DeleteBlock(t), 0);
    ReleaseBlock(&t, nullptr, 0);
    EXPECT_EQ(Diff(), (std::set<Change>{OfShape(10, 3)}));
}

}  // namespace
