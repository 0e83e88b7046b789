// The sheet schema: the row-type table as the files lay rows out, the sheet
// types and record, the section map, the block types of the module, and the
// default formulas and titles kept in the executable's resources.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/names/name_tables.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "platform/kernel/resources.h"
#include "sheet/cell_descriptors.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_record.h"

namespace {

// The row-type table: row type, record bytes, cells, flags offset, default
// formulas, cell names, first and last cell {offset, type word}.
struct RowGolden {
    // The flags field is the offset of the row's first flag byte, so the cells lie in front of it.
    // A zero in names means the type has no cell-name list. For type 131, which has no cells, the
    // first and last columns are filled in but not compared.
    WORD type, record, cells, flags, defaults, names;
    WORD firstOffset, firstType, lastOffset, lastType;
};
// Reading one entry: type 155 has a 69-byte record and ten cells, its last cell starts at byte 65,
// its flags start at 66, and its default formulas are list 225. Types 171 to 177 and 180 share
// list 241, because they differ only in how the first cell is stored.
constexpr RowGolden kRows[] = {
    {130, 22, 3, 20, 200, 0, 0, 0xAC8A, 18, 0x4213},    {131, 6, 0, 4, 201, 0, 4, 0x007F, 4, 0x007F},
    {132, 14, 6, 12, 202, 0, 0, 0x0121, 5, 0x0121},     {133, 26, 8, 24, 203, 0, 0, 0x8C8F, 23, 0x010B},
    {134, 8, 6, 6, 204, 0, 0, 0x1112, 5, 0x010B},       {135, 40, 6, 38, 205, 0, 0, 0x8C92, 37, 0x111F},
    {136, 5, 1, 3, 206, 0, 2, 0x0101, 2, 0x0101},       {137, 3, 3, 1, 207, 300, 0, 0x0001, 0, 0x0003},
    {138, 20, 2, 18, 208, 0, 0, 0xAC8A, 9, 0xAC8B},     {139, 20, 2, 18, 209, 0, 0, 0xAC8A, 9, 0xAC8B},
    {140, 29, 3, 27, 210, 0, 0, 0xAC8A, 18, 0xAC8C},    {141, 38, 4, 36, 211, 0, 0, 0xAC8A, 27, 0xAC8C},
    {142, 38, 4, 36, 212, 0, 0, 0xAC8A, 27, 0xAC8C},    {143, 38, 4, 36, 213, 0, 0, 0xAC8A, 27, 0xAC8C},
    {144, 56, 6, 54, 214, 0, 0, 0xAC8A, 45, 0x8C91},    {145, 56, 6, 54, 215, 0, 0, 0xAC8A, 45, 0xAC8B},
    {146, 103, 26, 98, 216, 0, 0, 0xAC8C, 73, 0x0101},  {147, 5, 3, 3, 217, 0, 0, 0x1103, 2, 0x1103},
    {148, 23, 8, 20, 218, 302, 2, 0x0212, 11, 0x8C8F},  {149, 59, 7, 57, 219, 304, 2, 0x8C92, 56, 0x111C},
    {150, 27, 7, 25, 220, 0, 2, 0x0101, 24, 0x010C},    {151, 118, 31, 113, 221, 0, 2, 0x0101, 112, 0x010C},
    {152, 62, 4, 59, 222, 0, 0, 0xAC8A, 27, 0xAC8B},    {153, 20, 2, 18, 223, 0, 0, 0xAC8A, 9, 0xAC8B},
    {154, 69, 10, 66, 224, 0, 0, 0xAC8A, 65, 0x1117},   {155, 69, 10, 66, 225, 0, 0, 0xAC8A, 65, 0x1117},
    {156, 69, 10, 66, 226, 0, 0, 0xAC8A, 65, 0x1117},   {157, 38, 4, 36, 227, 0, 0, 0xAC8A, 27, 0xAC8B},
    {158, 56, 6, 54, 228, 0, 0, 0xAC8A, 45, 0x8C93},    {159, 56, 6, 54, 229, 0, 0, 0xAC8A, 45, 0xAC8B},
    {160, 24, 20, 20, 230, 0, 0, 0x0101, 19, 0x0101},   {161, 14, 1, 12, 231, 310, 3, 0x8C93, 3, 0x8C93},
    {162, 41, 7, 39, 232, 312, 0, 0xAC8A, 38, 0x1103},  {163, 22, 4, 20, 233, 0, 0, 0x0217, 6, 0x0217},
    {164, 17, 13, 14, 234, 0, 0, 0x0001, 5, 0x0122},    {165, 46, 6, 44, 235, 0, 0, 0xAC8A, 42, 0x0201},
    {166, 28, 3, 26, 236, 0, 0, 0xAC8A, 18, 0x8C01},    {167, 4, 1, 2, 237, 0, 0, 0x0217, 0, 0x0217},
    {168, 19, 10, 16, 238, 318, 0, 0x0217, 11, 0x0101}, {169, 21, 6, 19, 239, 316, 0, 0x0217, 16, 0x0101},
    {170, 45, 9, 42, 240, 314, 0, 0xAC8A, 40, 0x0217},  {171, 5, 2, 3, 241, 306, 0, 0x1103, 1, 0x0217},
    {172, 6, 2, 4, 241, 306, 0, 0x0201, 2, 0x0217},     {173, 6, 2, 4, 241, 306, 0, 0x8202, 2, 0x0217},
    {174, 8, 2, 6, 241, 306, 0, 0x0301, 4, 0x0217},     {175, 8, 2, 6, 241, 306, 0, 0x8302, 4, 0x0217},
    {176, 12, 2, 10, 241, 306, 0, 0x8C01, 8, 0x0217},   {177, 13, 2, 11, 241, 306, 0, 0x8C90, 9, 0x0217},
    {178, 6, 2, 4, 242, 306, 0, 0x0217, 2, 0x0217},     {179, 6, 2, 4, 242, 306, 0, 0x0217, 2, 0x0217},
    {180, 13, 2, 11, 241, 306, 0, 0x8C93, 9, 0x0217},   {182, 26, 14, 23, 243, 308, 0, 0x8C93, 19, 0x0008},
    {183, 79, 12, 76, 244, 0, 0, 0x0101, 67, 0xAC8B},
};

TEST(RowTypeTable, EveryRowTypeAsTheFilesLayItOut) {
    // Types 130 to 183 are 54 numbers, and 181 has no layout, which leaves 53. The count catches
    // an entry dropped from the golden table, which the loop alone would pass over silently.
    ASSERT_EQ(std::size(kRows), 53u);
    for (const RowGolden& g : kRows) {
        SCOPED_TRACE(g.type);
        const RowTypeDescriptor* d = GetRowTypeDescriptor(g.type);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(RowRecordSize(g.type), g.record);
        EXPECT_EQ(GetRowCellCount(g.type), g.cells);
        // The table keeps one descriptor more than the row has cells, so even type 131, with no
        // cells, has one.
        EXPECT_EQ(d->descriptorCount, g.cells + 1);
        EXPECT_EQ(d->defaultsId, g.defaults);
        EXPECT_EQ(d->namesId, g.names);
        WORD offset = 0, type = 0;
        // Index 253 is not a cell. It asks for the first flag byte and is answered with the pseudo
        // type, so callers can reach the flags through the same lookup as the cells.
        ASSERT_EQ(GetCellDescriptor(g.type, 253, &offset, &type), 0);
        EXPECT_EQ(offset, g.flags);
        EXPECT_EQ(type, kFlagPseudoCellType);
        // Type 131 has no cells. Without this guard cell 0 would be refused, and g.cells - 1 would
        // wrap to 255 in the cast to BYTE.
        if (g.cells) {
            ASSERT_EQ(GetCellDescriptor(g.type, 0, &offset, &type), 0);
            EXPECT_EQ(offset, g.firstOffset);
            EXPECT_EQ(type, g.firstType);
            ASSERT_EQ(GetCellDescriptor(g.type, static_cast<BYTE>(g.cells - 1), &offset, &type), 0);
            EXPECT_EQ(offset, g.lastOffset);
            EXPECT_EQ(type, g.lastType);
        }
        // Cells count from zero, so the cell count itself is the first index refused. For type 155
        // that is index 10.
        EXPECT_EQ(GetCellDescriptor(g.type, static_cast<BYTE>(g.cells), &offset, &type), kErrNoElement);
    }
    // Type 181 is a gap inside the range: it still has a descriptor, with row number 0xFFFF and no
    // cells, so code that walks the range may dereference the result. Type 184 lies past the end
    // and gets a null pointer. Cell lookups report an unknown row type for 181 and 129, not a
    // missing cell.
    EXPECT_EQ(GetRowCellCount(181), 0);
    EXPECT_EQ(GetRowTypeDescriptor(181)->rowNumber, 0xFFFF);
    EXPECT_EQ(GetCellDescriptor(181, 0, nullptr, nullptr), kErrUnknownRowType);
    EXPECT_EQ(GetCellDescriptor(129, 0, nullptr, nullptr), kErrUnknownRowType);
    EXPECT_EQ(GetRowTypeDescriptor(184), nullptr);
    EXPECT_EQ(GetRowSaveRanges(129), nullptr);
}

// Every slot lies before the flag bytes, and the flags and save ranges
// inside the record; slots do not overlap.
TEST(RowTypeTable, CellsFitTheirRecords) {
    for (WORD t = kFirstRowType; t <= kLastRowType; ++t) {
        if (t == kUnusedRowType) continue;
        SCOPED_TRACE(t);
        WORD flags = 0;
        // Either output pointer may be null when the caller wants only the other value. Here just
        // the offset is asked for.
        ASSERT_EQ(GetCellDescriptor(t, 254, &flags, nullptr), 0);
        // At least two flag bytes must fit behind the cells. Type 137 is the tightest kind of
        // case: its flags start at 1 and 1 + 2 is exactly its 3-byte record.
        EXPECT_LE(flags + 2u, RowRecordSize(t));
        // One entry per record byte, holding the cell that claimed it, or -1 while the byte is
        // free. A second claim on the same byte is an overlap.
        std::vector<int> owner(RowRecordSize(t), -1);
        for (BYTE c = 0; c < GetRowCellCount(t); ++c) {
            WORD offset, type;
            ASSERT_EQ(GetCellDescriptor(t, c, &offset, &type), 0);
            // Bit cells share a byte on purpose, as the three cells of type 137 all do at offset
            // 0, and their slot size is 0. They must leave the loop before the size and overlap
            // checks, which would both fail for them.
            if (IsBitCell(type)) {
                EXPECT_LT(offset, flags);
                continue;
            }
            DWORD size = CellSlotSize(type);
            ASSERT_GT(size, 0u) << "cell " << int(c);
            EXPECT_LE(offset + size, flags) << "cell " << int(c);
            // The bound on owner.size() matters when the expectation above has failed: the test
            // carries on after it, and a slot running past the record would otherwise write
            // outside the vector.
            for (DWORD i = offset; i < offset + size && i < owner.size(); ++i) {
                if (owner[i] >= 0) ADD_FAILURE() << "cells overlap at byte " << i;
                owner[i] = c;
            }
        }
        // A type without save ranges returns null, which is allowed. A list that exists has no
        // count and ends at the first entry of length 0.
        if (const RowSaveRange* r = GetRowSaveRanges(t)) {
            for (; r->length; ++r) EXPECT_LE(r->offset + r->length, RowRecordSize(t));
        }
    }
}

TEST(RowTypeTable, CellTypeWords) {
    // Bit 7 of the low byte adds one tag byte to the value. 0xAC8A has low byte 0x8A, so its
    // double takes 8 + 1 = 9 bytes, while 0x8C01 takes 8. The golden rows agree: the second cell
    // of type 177 starts at 9, that of type 176 at 8.
    EXPECT_EQ(CellSlotSize(0xAC8A), 9u);  // tagged double
    EXPECT_EQ(CellSlotSize(0x8C01), 8u);  // plain double
    EXPECT_EQ(CellSlotSize(0x0217), 2u);
    EXPECT_EQ(CellSlotSize(0x8302), 4u);  // no tag: the low byte lacks bit 7
    EXPECT_EQ(CellSlotSize(0x8C90), 9u);
    EXPECT_EQ(CellSlotSize(0x0001), 0u);
    // The low byte numbers the bits from one and the bit index from zero, so 0x0008 is bit 7, the
    // top bit of its byte. The pseudo type of the flags must not pass as a bit cell.
    EXPECT_TRUE(IsBitCell(0x0008));
    EXPECT_EQ(CellBitIndex(0x0008), 7);
    EXPECT_FALSE(IsBitCell(kFlagPseudoCellType));
    EXPECT_EQ(CellDefaultUnit(0xAC8B), 64);
    EXPECT_EQ(CellDefaultUnit(0x8C92), 63);
    EXPECT_EQ(CellDefaultUnit(0x8C8F), 48);
    EXPECT_EQ(CellDefaultUnit(0x8C8D), 80);
    EXPECT_EQ(CellDefaultUnit(0x8C93), 0);
    // 0x0121 and 0x0101 differ only in bit 5 of the low byte, yet 0x8C94 has that bit clear and
    // still counts as always changed. Looking at that one bit is therefore not enough.
    EXPECT_TRUE(IsAlwaysChangedCell(0x0121));
    EXPECT_TRUE(IsAlwaysChangedCell(0x8C94));
    EXPECT_FALSE(IsAlwaysChangedCell(0x0101));
}

TEST(RowTypeTable, CellDescriptorEdges) {
    WORD offset = 0;
    EXPECT_EQ(GetCellDescriptor(155, 10, &offset, nullptr), kErrNoElement);
    EXPECT_EQ(GetCellDescriptor(155, 253, &offset, nullptr), 0);
    EXPECT_EQ(offset, 66);
    // The flag indexes run backwards: 253 is the byte at 66 and 252 the one after it at 67.
    EXPECT_EQ(GetCellDescriptor(155, 252, &offset, nullptr), 0);
    EXPECT_EQ(offset, 67);  // the second flag byte
    // A User row typed 176 keeps an untagged double at 0 and its prompt at 8.
    WORD type = 0;
    ASSERT_EQ(GetCellDescriptor(176, 0, &offset, &type), 0);
    EXPECT_EQ(offset, 0);
    EXPECT_FALSE(IsTaggedCell(type));
    ASSERT_EQ(GetCellDescriptor(176, 1, &offset, &type), 0);
    EXPECT_EQ(offset, 8);
    EXPECT_EQ(type, kCellStringId);
    // Save ranges of the Prop row.
    const RowSaveRange* r = GetRowSaveRanges(182);
    // The two ranges touch: byte 20, then bytes 21 and 22, which ends right before the flags at
    // 23. They stay separate entries all the same, and the zero length in the third closes the
    // list.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[0].offset, 20);
    EXPECT_EQ(r[0].length, 1);
    EXPECT_EQ(r[1].offset, 21);
    EXPECT_EQ(r[1].length, 2);
    EXPECT_EQ(r[2].length, 0);
}

TEST(SheetTypes, RowsOfNewSheetsAndTheSheetRecord) {
    struct Case {
        WORD type;
        std::vector<WORD> rows;
    };
    // Type 75 has an entry with no rows, which is a different answer from the null pointer for
    // types such as 73 that have no entry at all. Order counts too: type 78 must give 155 before
    // 152.
    const Case cases[] = {{70, {146}}, {71, {155}}, {72, {155}}, {74, {147}}, {75, {}}, {77, {130}}, {78, {155, 152}}};
    for (const Case& c : cases) {
        const SheetTypeEntry* e = GetSheetTypeEntry(c.type);
        ASSERT_NE(e, nullptr) << c.type;
        // This has to stop the test on a mismatch, because the loop below indexes c.rows by the
        // entry's own count.
        ASSERT_EQ(e->count, c.rows.size());
        for (WORD i = 0; i < e->count; ++i) {
            SheetRowItem item = e->rows[i];
            WORD rowType = item.rowType;
            EXPECT_EQ(item.section, 1);
            EXPECT_EQ(rowType, c.rows[i]);
        }
    }
    for (WORD none : {69, 73, 76, 79, 80, 81}) EXPECT_EQ(GetSheetTypeEntry(none), nullptr) << none;

    // The record is left uninitialized on purpose of the comparison: InitSheetRecord itself has to
    // write all 18 compared bytes, the zeros included. Comparing raw bytes also pins the layout,
    // with eight 0xFF bytes from offset 2.
    SheetRecord r;
    InitSheetRecord(&r);
    const BYTE golden[18] = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&r, golden, sizeof golden), 0);
}

TEST(SectionMap, SectionIdsAndBlockTypes) {
    WORD position, entry;
    // A section that is the only one of its type is found by type alone, so position and entry
    // come back as "none" and not as 0, which would be a real position.
    EXPECT_EQ(GetSectionBlockType(1, &position, &entry), 104);
    EXPECT_EQ(position, kNoIndex);
    EXPECT_EQ(entry, kNoId);
    // Geometry sections share block type 108 and are told apart by position, which is the section
    // id less 10: 57 gives 47. Ids 240 to 243 lie in the same span but have block types of their
    // own, so they must be matched before this rule.
    EXPECT_EQ(GetSectionBlockType(57, &position, &entry), 108);
    EXPECT_EQ(position, 47);
    EXPECT_EQ(GetSectionBlockType(252, &position, &entry), 108);  // falls into the geometry rule
    EXPECT_EQ(position, 242);
    EXPECT_EQ(GetSectionBlockType(0, &position, &entry), 0xFFFF);
    const std::pair<BYTE, WORD> table[] = {{2, 101}, {3, 105},   {4, 106},   {5, 107},   {6, 100},  {7, 113},
                                           {8, 102}, {9, 112},   {240, 110}, {241, 111}, {242, 103}, {243, 109}};
    for (auto [section, type] : table) {
        EXPECT_EQ(GetSectionBlockType(section, &position, &entry), type) << int(section);
        // The way back needs no position for these types. Type 108 does need one, since 47 + 10 is
        // what restores section 57.
        EXPECT_EQ(SectionIdOfBlock(type, kNoIndex, kNoId), section);
    }
    EXPECT_EQ(SectionIdOfBlock(108, 47, kNoId), 57);
    EXPECT_EQ(SectionIdOfBlock(108, 0, kNoId), 10);
    EXPECT_EQ(SectionIdOfBlock(99, 0, kNoId), kNoSection);
    EXPECT_EQ(SectionIdOfBlock(0xFFFF, 0, kNoId), kNoSection);
    EXPECT_TRUE(IsSectionFoundByType(104));
    EXPECT_FALSE(IsSectionFoundByType(108));
    // A type with no entry also answers true, so a true result does not prove that the type
    // belongs to a section.
    EXPECT_TRUE(IsSectionFoundByType(50));  // no entry
}

TEST(SectionMap, RowTypesOfRows) {
    WORD position, entry;
    // Row 0 of a geometry section has its own type, 137, and the rows after it default to 138. The
    // position is the row number itself, and no section block is needed to work this out.
    EXPECT_EQ(LocateRowBlock(nullptr, 10, 25, &position, &entry), 138);  // the last entry serves higher rows
    EXPECT_EQ(position, 25);
    EXPECT_EQ(LocateRowBlock(nullptr, 10, 0, &position, &entry), 137);
    EXPECT_EQ(LocateRowBlock(nullptr, 1, 0, &position, &entry), kNoRowType);
    EXPECT_EQ(LocateRowBlock(nullptr, 1, 19, &position, &entry), kNoRowType);
    EXPECT_EQ(LocateRowBlock(nullptr, 1, 40, &position, &entry), kNoRowType);
    // In section 1 the row number alone decides the type, so the array is indexed by row - 1. Rows
    // run from 1 to 18, and 0, 19 and 40 have no type. The descriptor's rowNumber is the reverse
    // mapping and must be kept in step.
    const WORD single[] = {155, 133, 134, 157, 132, 167, 130, 147, 152, 146, 135, 156, 154, 159, 160, 163, 164, 183};
    for (WORD row = 1; row <= 18; ++row) {
        EXPECT_EQ(LocateRowBlock(nullptr, 1, row, &position, &entry), single[row - 1]) << row;
        EXPECT_EQ(position, kNoIndex);
        EXPECT_EQ(GetRowTypeDescriptor(single[row - 1])->rowNumber, row);
        EXPECT_EQ(GetRowTypeDescriptor(single[row - 1])->placement, kRowFoundByType);
    }
    EXPECT_EQ(LocateRowBlock(nullptr, kSectionChar, 3, &position, &entry), 148);
    EXPECT_EQ(position, 3);
    // User rows without a section: entry id 0.
    EXPECT_EQ(LocateRowBlock(nullptr, kSectionUser, 9, &position, &entry), 180);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(LocateRowBlock(nullptr, 0, 0, &position, &entry), kNoRowType);
}

TEST(SectionMap, AllowedRowTypes) {
    // The answer is the requested type where the section and row accept it, and otherwise the type
    // that belongs there. Type 144 is accepted at geometry row 3, but row 0 turns it into 137. A
    // Prop section accepts even 155, while 184, which is no row type, becomes 182.
    EXPECT_EQ(AllowedRowType(kSectionTabs, 0, 151), 151);
    EXPECT_EQ(AllowedRowType(kSectionTabs, 0, 155), 136);
    EXPECT_EQ(AllowedRowType(10, 3, 144), 144);
    EXPECT_EQ(AllowedRowType(10, 0, 144), 137);
    EXPECT_EQ(AllowedRowType(10, 3, 141), 138);
    EXPECT_EQ(AllowedRowType(kSectionControls, 2, 162), 162);
    EXPECT_EQ(AllowedRowType(kSectionUser, 5, 176), 176);
    EXPECT_EQ(AllowedRowType(kSectionProp, 5, 155), 155);
    EXPECT_EQ(AllowedRowType(kSectionProp, 5, 184), 182);
    EXPECT_EQ(AllowedRowType(1, 2, 155), 133);
}

TEST(SectionMap, SectionNamesAndNameForms) {
    // Names come in two runs of 14, and the second argument picks the run: 0 and 2 use the first,
    // 3 and 7 the second. Section 3 in the second run is 3 + 14 = 17.
    EXPECT_EQ(GetSectionNameIndex(1, 0), 0);
    EXPECT_EQ(GetSectionNameIndex(33, 0), 1);
    EXPECT_EQ(GetSectionNameIndex(240, 2), 10);
    EXPECT_EQ(GetSectionNameIndex(243, 3), 27);
    EXPECT_EQ(GetSectionNameIndex(3, 7), 17);
    // The reverse lookup loses detail. Every geometry section shares one name, so section 33 has
    // index 1 but index 1 gives back section 10. Section 1 has index 0, which gives 255 and not 1.
    const std::pair<WORD, BYTE> names[] = {{0, 255}, {1, 10},   {2, 2},    {9, 9},     {10, 240}, {13, 243},
                                           {14, 255}, {15, 10}, {16, 2},   {27, 243},  {28, 255}};
    for (auto [index, section] : names) EXPECT_EQ(GetSectionIdOfName(index), section) << index;
    // The second name form is the next list id, 304 and then 305. User rows use 306 whatever their
    // number, a geometry section has names for row 0 but not row 4, and 0 means no list.
    EXPECT_EQ(GetRowNameId(kSectionPara, 0, 0), 304);
    EXPECT_EQ(GetRowNameId(kSectionPara, 0, 3), 305);
    EXPECT_EQ(GetRowNameId(kSectionUser, 1234, 0), 306);
    EXPECT_EQ(GetRowNameId(10, 0, 0), 300);
    EXPECT_EQ(GetRowNameId(10, 4, 0), 0);
    EXPECT_EQ(GetRowNameId(1, 1, 3), 0);
}

TEST(SectionMap, CellSlotIndexes) {
    struct Case {
        WORD index;
        WORD row;
        BYTE cell;
    };
    // The mapping cannot be reversed: indexes 2 and 12 both lead to row 1, cell 2. Nor do rows
    // rise with the index, as 20 to 25 are in row 14 and 26 is in row 4.
    const Case cases[] = {{0, 1, 0}, {2, 1, 2}, {3, 1, 3}, {9, 1, 9}, {12, 1, 2}, {20, 14, 0},
                          {25, 14, 5}, {26, 4, 0}, {29, 4, 3}, {30, 12, 2}, {31, 12, 3}};
    for (const Case& c : cases) {
        CellRef r = kEmptyCellRef;
        ASSERT_EQ(SetCellRefFromIndex(&r, c.index), 0) << c.index;
        EXPECT_EQ(r.section, 1);
        EXPECT_EQ(r.row, c.row) << c.index;
        EXPECT_EQ(r.cell, c.cell) << c.index;
        EXPECT_EQ(r.sheet, kNoSheetId);
    }
    BYTE s;
    WORD row;
    BYTE cell;
    // Index 31 is the last valid one, so 32 is the first to be refused.
    EXPECT_EQ(CellSlotOfIndex(32, &s, &row, &cell), kErrBadCellSlotIndex);
}

// The registration list as the store keeps it (fixed / element / kind /
// flags), container sizes rounded up to 4.
TEST(SheetBlockTypes, RegistersTheModulesTypes) {
    const TypeDescriptor* list = SheetBlockTypeList();
    // The list carries no length and ends at a marker entry, which is not counted. The constant
    // must change together with the list.
    DWORD n = 0;
    while (list[n].typeCode != kEndOfTypeList) ++n;
    EXPECT_EQ(n, kSheetBlockTypeCount);

    ASSERT_EQ(StartObjectStore(), 0);
    ASSERT_EQ(RegisterSheetBlockTypes(), 0);
    ASSERT_EQ(RegisterSheetBlockTypes(), 0);  // twice with the same meaning is no error
    struct Stored {
        WORD first, last, fixed, element;
        BYTE kind, flags;
    };
    const Stored stored[] = {
        {14, 14, 8, 1, 9, 1},    {40, 40, 34, 2, 9, 1},    {44, 44, 0, 0, 3, 1},    {45, 45, 0, 1, 9, 1},
        {50, 50, 4, 0, 7, 0},    {51, 51, 2, 1, 8, 0},     {52, 52, 0, 4, 9, 1},    {53, 53, 0, 9, 8, 0},
        {54, 54, 0, 24, 8, 0},   {70, 72, 20, 0, 4, 3},    {74, 75, 20, 0, 4, 3},   {77, 78, 20, 0, 4, 3},
        {100, 100, 4, 0, 7, 1},  {101, 101, 4, 0, 7, 0},   {102, 102, 4, 0, 7, 1},  {103, 103, 4, 0, 3, 1},
        {104, 104, 4, 0, 7, 0},  {105, 107, 4, 0, 7, 1},   {108, 108, 4, 0, 7, 0},  {109, 109, 4, 0, 3, 1},
        {110, 113, 4, 0, 7, 1},  {130, 130, 22, 1, 9, 1},  {146, 146, 103, 1, 9, 1}, {151, 151, 118, 1, 9, 1},
        {154, 156, 69, 1, 9, 1}, {183, 183, 79, 1, 9, 1},  {201, 201, 2, 4, 9, 1},  {202, 202, 22, 84, 8, 0},
        {206, 206, 0, 1, 9, 1},  {208, 208, 0, 6, 8, 0},   {209, 209, 4, 1024, 7, 0}, {210, 210, 19, 1, 8, 0},
        {211, 211, 0, 1, 8, 0},  {212, 212, 0, 4, 8, 0},   {213, 213, 0, 13, 8, 0}, {324, 325, 10, 1, 8, 0},
        {326, 326, 16, 1, 8, 0}, {329, 330, 12, 1, 8, 0},  {331, 331, 14, 1, 8, 0}, {332, 333, 10, 1, 8, 0},
        {334, 334, 24, 1, 8, 0}, {335, 335, 12, 1, 8, 0},  {338, 338, 87, 1, 8, 0}, {343, 343, 8, 1, 8, 0},
        {344, 344, 10, 1, 8, 0}, {345, 345, 8, 1, 8, 0},   {346, 346, 38, 1, 8, 0}, {347, 347, 14, 1, 8, 0},
        {348, 348, 10, 1, 8, 0}, {351, 351, 12, 1, 8, 0},  {352, 353, 10, 1, 8, 0}, {354, 354, 28, 1, 8, 0},
        {362, 362, 20, 1, 8, 0}, {363, 363, 12, 1, 8, 0},  {364, 364, 8, 1, 8, 0},
    };
    for (const Stored& s : stored)
        for (WORD t = s.first; t <= s.last; ++t) {
            SCOPED_TRACE(t);
            // This must stop the test, since the descriptor fetched next is dereferenced without a
            // check.
            ASSERT_TRUE(IsRegisteredBlockType(t));
            const TypeDescriptor* d = GetTypeDescriptor(t);
            EXPECT_EQ(d->fixedSize, s.fixed);
            EXPECT_EQ(d->elementSize, s.element);
            EXPECT_EQ(d->storageKind, s.kind);
            EXPECT_EQ(d->flags, s.flags);
        }
    for (WORD t = kFirstRowType; t <= kLastRowType; ++t) {
        if (t == kUnusedRowType) {
            EXPECT_FALSE(IsRegisteredBlockType(t));
            continue;
        }
        // Record sizes are known both to the row-type table and to the store's descriptors. The
        // two must agree, or a row block would be laid out with its variable part at the wrong
        // offset.
        EXPECT_EQ(GetTypeDescriptor(t)->fixedSize, RowRecordSize(t)) << t;
    }
    StopObjectStore();
}

// --- the vocabulary in the executable's resources ------------------------------

class Vocabulary : public ::testing::Test {
protected:
    void SetUp() override { InitAppControlBlock(); }
    // The texts of a list resource, up to its end byte; false when missing or
    // unterminated.
    static bool ReadList(WORD id, std::vector<std::string>* out) {
        // The module handle comes from the control block, so InitAppControlBlock has to run before
        // any list is read.
        HMODULE module = rsvd_appcb.ResourceModule;
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_RCDATA);
        if (!found) return false;
        const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
        DWORD size = SizeofResource(module, found);
        DWORD at = 0;
        // A list is a run of zero-terminated texts closed by a byte of value 4. The bytes "1", 0,
        // "1", 0, "1", 0, 4 move the position through 0, 2, 4 and 6 and give three texts. An empty
        // text is a lone zero byte and still counts.
        while (at < size && data[at] != 4) {
            const void* nul = std::memchr(data + at, 0, size - at);
            if (!nul) return false;
            out->emplace_back(data + at);
            at = static_cast<DWORD>(static_cast<const char*>(nul) - data) + 1;
        }
        // Running off the end without meeting the end byte gives false, though texts read so far
        // stay in the vector. The function appends and does not clear, so callers pass a fresh
        // vector.
        return at < size;
    }
};

// Loading a row's defaults fails unless the list has one text per cell.
TEST_F(Vocabulary, DefaultFormulasGiveEveryCellOneText) {
    for (WORD t = kFirstRowType; t <= kLastRowType; ++t) {
        const RowTypeDescriptor* d = GetRowTypeDescriptor(t);
        if (!d->defaultsId) continue;
        std::vector<std::string> texts;
        ASSERT_TRUE(ReadList(static_cast<WORD>(d->defaultsId), &texts)) << "RCDATA " << d->defaultsId;
        EXPECT_EQ(texts.size(), GetRowCellCount(t)) << "row type " << t;
    }
}

TEST_F(Vocabulary, DefaultFormulasTheCallersRelyOn) {
    std::vector<std::string> transform, geometry, styles, layer, alignment;
    // The ids are the defaultsId values of the golden table: 225 belongs to row type 155, 208 to
    // 138, 217 to 147, 238 to 168 and 229 to 159. Texts are in cell order, so a swapped pair would
    // give two cells each other's formula.
    ASSERT_TRUE(ReadList(225, &transform));
    EXPECT_EQ(transform, (std::vector<std::string>{"0[in,du]", "0[in,du]", "1[in,du]", "1[in,du]", "Width*.5",
                                                   "Height*.5", "0[deg,au]", "0", "0", "2"}));
    ASSERT_TRUE(ReadList(208, &geometry));
    EXPECT_EQ(geometry, (std::vector<std::string>{"Width*0", "Height*0"}));
    ASSERT_TRUE(ReadList(217, &styles));
    EXPECT_EQ(styles, (std::vector<std::string>{"1", "1", "1"}));
    ASSERT_TRUE(ReadList(238, &layer));
    EXPECT_EQ(layer, (std::vector<std::string>{"", "", "255", "0", "1", "1", "0", "0", "1", "1"}));
    ASSERT_TRUE(ReadList(229, &alignment));
    EXPECT_EQ(alignment.front(), "_MARKER(1)");
}

TEST_F(Vocabulary, CellNameListsMatchTheirRowTypes) {
    for (WORD t = kFirstRowType; t <= kLastRowType; ++t) {
        const RowTypeDescriptor* d = GetRowTypeDescriptor(t);
        if (!d->namesId) continue;
        // Each row type with names owns two consecutive lists, namesId and namesId + 1, one for
        // each name form. That is why the ids in the golden table are all even. Unlike default
        // formulas, no name may be empty.
        for (WORD form = 0; form < 2; ++form) {
            std::vector<std::string> names;
            ASSERT_TRUE(ReadList(static_cast<WORD>(d->namesId + form), &names)) << d->namesId + form;
            EXPECT_EQ(names.size(), GetRowCellCount(t)) << "row type " << t;
            for (const std::string& n : names) EXPECT_FALSE(n.empty());
        }
    }
}

TEST_F(Vocabulary, SheetKindAndSectionNames) {
    char text[32];
    EXPECT_GT(GetResourceTableName(kResSectionNames, 8, text, sizeof text), 0);
    EXPECT_STREQ(text, "Fields");
    EXPECT_GT(GetResourceTableName(kResSectionNames, GetSectionNameIndex(241, 3), text, sizeof text), 0);
    EXPECT_STREQ(text, "Layers");
    EXPECT_GT(GetResourceTableName(kResObjectKindNames, 10, text, sizeof text), 0);
    EXPECT_STREQ(text, "Bkgnd Page");
    EXPECT_TRUE(IsReservedObjectName("Sheet.5"));
    // The Formgrid section titles, strings 300 to 328.
    EXPECT_GT(LoadStringA(rsvd_appcb.ResourceModule, 300, text, sizeof text), 0);
    EXPECT_STREQ(text, "1-D Endpoints");
    EXPECT_GT(LoadStringA(rsvd_appcb.ResourceModule, 328, text, sizeof text), 0);
    EXPECT_STREQ(text, "Ruler & Grid");
    // String ids and RCDATA ids are separate sets in Windows resources, so title 300 does not
    // clash with the cell-name list 300. LoadStringA returns 0 for a missing string, which makes a
    // gap in the run fail.
    for (UINT id = 300; id <= 328; ++id) EXPECT_GT(LoadStringA(rsvd_appcb.ResourceModule, id, text, sizeof text), 0);
}

}  // namespace
