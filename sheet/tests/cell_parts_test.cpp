// Cell parts: writing, extending and removing the records behind a row's
// fixed record, walking and collecting them, and comparing row cells.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sheet/sheet_errors.h"
#include "sheet/tests/sheet_fixture.h"

namespace {

using sheet_test::SheetTest;

class PartsTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        MakeShape(5);
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, 5, 1, 1, 2), 0);
    }
    void TearDown() override {
        EXPECT_EQ(ReleaseSheetCursor(&c), 0);
        SheetTest::TearDown();
    }
    std::vector<BYTE> Area() {
        DWORD n;
        BYTE* p = RowPartArea(c.rowRef, &n);
        return std::vector<BYTE>(p, p + n);
    }
    WORD RecordLength(WORD offset) {
        WORD n;
        std::memcpy(&n, RowPartArea(c.rowRef, nullptr) + offset, 2);
        return n;
    }
    SheetCursor c;
};

TEST_F(PartsTest, WriteCellPartCases) {
    const BYTE ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    bool changed = false;
    // A new part: a 14-byte record at the end of the part area.
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, ten, 10, 1, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(c.part2, 0);
    EXPECT_EQ(RecordLength(0), 14);
    EXPECT_EQ(c.state & kCursorPartsWritten, kCursorPartsWritten);
    // The same bytes again: nothing changes.
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, ten, 10, 1, &changed), 0);
    EXPECT_FALSE(changed);
    // Replaced by 6 bytes: shrinks to 10.
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, ten + 4, 6, 1, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(Area(), (std::vector<BYTE>{10, 0, 2, 2, 5, 6, 7, 8, 9, 10}));
    // Another cell's part goes after it.
    ASSERT_EQ(SeekCell(&c, 3), 0);
    const BYTE twelve[12] = {0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
    ASSERT_EQ(WriteCellPart(&c, kPartDependents, twelve, 12, 1, nullptr), 0);
    EXPECT_EQ(c.part3, 10);
    // Appending 6 bytes to the 4+12-byte part 3: 22 bytes, new bytes at 16.
    ASSERT_EQ(WriteCellPart(&c, kPartDependents, ten, 6, 0, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(RecordLength(10), 22);
    EXPECT_EQ(std::memcmp(RowPartArea(c.rowRef, nullptr) + 10 + 16, ten, 6), 0);
    // Writing with no data removes the record; the other cell's part is kept.
    ASSERT_EQ(SeekCell(&c, 2), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, nullptr, 5, 1, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(c.part2, kNoPartOffset);
    EXPECT_EQ(Area().size(), 22u);
    ASSERT_EQ(SeekCell(&c, 3), 0);
    EXPECT_EQ(c.part3, 0);

    EXPECT_EQ(WriteCellPart(&c, 4, ten, 1, 1, nullptr), kErrBadPartNumber);
    EXPECT_EQ(WriteCellPart(&c, 0, ten, 1, 1, nullptr), kErrBadPartNumber);
    ASSERT_EQ(UnlockCursorLevels(&c, kLevelCell), 0);
    EXPECT_EQ(WriteCellPart(&c, kPartValue, ten, 1, 1, nullptr), kErrNoCursorTarget);
}

// Data taken from the row's own part area is copied before the row grows.
TEST_F(PartsTest, WritesDataTakenFromTheRowItself) {
    const BYTE bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, bytes, 8, 1, nullptr), 0);
    ASSERT_EQ(SeekCell(&c, 4), 0);
    const BYTE* own = RowPartArea(c.rowRef, nullptr) + 4;
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, own, 8, 1, nullptr), 0);
    EXPECT_EQ(std::memcmp(RowPartArea(c.rowRef, nullptr) + 12 + 4, bytes, 8), 0);
}

TEST_F(PartsTest, RecordsCannotOutgrowTheirLengthWord) {
    std::vector<BYTE> big(65600, 7);
    EXPECT_EQ(WriteCellPart(&c, kPartFormula, big.data(), static_cast<DWORD>(big.size()), 1, nullptr), kErrArrayLimit);
    EXPECT_EQ(WriteCellPart(&c, kPartFormula, big.data(), 65500, 1, nullptr), kErrArrayLimit);  // the row would reach 64 KB
    EXPECT_EQ(c.part2, kNoPartOffset);
    EXPECT_TRUE(Area().empty());
}

TEST_F(PartsTest, DamagedPartAreasAreRefused) {
    const BYTE bytes[4] = {1, 2, 3, 4};
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, bytes, 4, 1, nullptr), 0);
    BYTE* area = RowPartArea(c.rowRef, nullptr);
    const WORD bad = 40;  // runs past the part area
    std::memcpy(area, &bad, 2);
    EXPECT_EQ(LocateCellParts(&c), kErrBadDisk);
    EXPECT_EQ(CountCellParts(c.rowRef, kNoCell), 0);
    const WORD tiny = 2;
    std::memcpy(area, &tiny, 2);
    EXPECT_EQ(LocateCellParts(&c), kErrBadDisk);
    const WORD good = 8;
    std::memcpy(area, &good, 2);
    EXPECT_EQ(LocateCellParts(&c), 0);
    EXPECT_EQ(c.part2, 0);
}

TEST_F(PartsTest, RemovingBytesOfAPart) {
    const BYTE deps[12] = {1, 0, 2, 0, 10, 0, 1, 0, 3, 0, 10, 1};
    ASSERT_EQ(WriteCellPart(&c, kPartDependents, deps, 12, 1, nullptr), 0);
    ASSERT_EQ(RemoveCellPartBytes(&c, kPartDependents, 4, 6), 0);
    EXPECT_EQ(Area(), (std::vector<BYTE>{10, 0, 3, 2, 1, 0, 3, 0, 10, 1}));
    ASSERT_EQ(RemoveCellPartBytes(&c, kPartDependents, 8, 100), 0);  // clamped to the end
    EXPECT_EQ(RecordLength(0), 8);
    ASSERT_EQ(RemoveCellPartBytes(&c, kPartDependents, 4, 4), 0);  // nothing left: the record goes
    EXPECT_TRUE(Area().empty());
    EXPECT_EQ(c.part3, kNoPartOffset);
    EXPECT_EQ(RemoveCellPartBytes(&c, kPartDependents, 4, 4), kErrNoElement);
    EXPECT_EQ(RemoveCellPartBytes(&c, 9, 4, 4), kErrBadPartNumber);
}

ErrorCode CountVisit(SheetCursor*, const CellPartHeader* record, void* context) {
    static_cast<std::vector<int>*>(context)->push_back(record->cell * 10 + record->part);
    return 0;
}
ErrorCode StopAtFormula(SheetCursor*, const CellPartHeader* record, void* context) {
    ++*static_cast<int*>(context);
    return record->part == kPartFormula ? 77 : 0;
}
// Deletes the visited record from the row: allowed only on a copy.
ErrorCode DeleteVisited(SheetCursor* c, const CellPartHeader* record, void* context) {
    ++*static_cast<int*>(context);
    SeekCell(c, record->cell);
    return WriteCellPart(c, record->part, nullptr, 0, 1, nullptr);
}

TEST_F(PartsTest, WalkingCountingAndCollecting) {
    const BYTE a[2] = {1, 1}, b[3] = {2, 2, 2}, d[6] = {3, 3, 3, 3, 3, 3};
    ASSERT_EQ(WriteCellPart(&c, kPartValue, a, 2, 1, nullptr), 0);     // cell 2
    ASSERT_EQ(SeekCell(&c, 0), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, b, 3, 1, nullptr), 0);   // cell 0
    ASSERT_EQ(WriteCellPart(&c, kPartDependents, d, 6, 1, nullptr), 0);
    ASSERT_EQ(SeekCell(&c, 5), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, b, 2, 1, nullptr), 0);   // cell 5

    std::vector<int> seen;
    ASSERT_EQ(ForEachCellPart(&c, kNoCell, false, CountVisit, &seen), 0);
    EXPECT_EQ(seen, (std::vector<int>{21, 2, 3, 52}));
    seen.clear();
    ASSERT_EQ(ForEachCellPart(&c, 0, false, CountVisit, &seen), 0);
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
    int calls = 0;
    EXPECT_EQ(ForEachCellPart(&c, kNoCell, false, StopAtFormula, &calls), 77);
    EXPECT_EQ(calls, 2);

    EXPECT_EQ(CountCellParts(c.rowRef, kNoCell), 4);
    EXPECT_EQ(CountCellParts(c.rowRef, 0), 2);
    EXPECT_EQ(CountCellParts(c.rowRef, 9), 0);
    EXPECT_EQ(CollectCellParts(c.rowRef, 0, 4, nullptr, kPartFormula), 7u);
    EXPECT_EQ(CollectCellParts(c.rowRef, 0, 9, nullptr, kPartFormula), 13u);
    BYTE buffer[13];
    ASSERT_EQ(CollectCellParts(c.rowRef, 0, 9, buffer, kPartFormula), 13u);
    EXPECT_EQ(buffer[2], kPartFormula);
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(buffer[7 + 3], 5);

    // On a copy the callback may change the row: every record is visited.
    calls = 0;
    ASSERT_EQ(ForEachCellPart(&c, kNoCell, true, DeleteVisited, &calls), 0);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(CountCellParts(c.rowRef, kNoCell), 0);
}

TEST_F(PartsTest, StripExtraPartsRemovesEveryDependentsList) {
    const BYTE d[6] = {5, 0, 1, 0, 1, 0};
    ASSERT_EQ(WriteCellPart(&c, kPartDependents, d, 6, 1, nullptr), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, d, 2, 1, nullptr), 0);
    ASSERT_EQ(SeekSheetCell(&c, 5, 10, 3, 1), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartDependents, d, 6, 1, nullptr), 0);
    ASSERT_EQ(StripExtraParts(&c), 0);
    ASSERT_EQ(SeekSheetCell(&c, 5, 10, 3, 1), 0);
    EXPECT_EQ(CountCellParts(c.rowRef, kNoCell), 0);
    ASSERT_EQ(SeekSheetCell(&c, 5, 1, 1, 2), 0);
    EXPECT_EQ(CountCellParts(c.rowRef, kNoCell), 1);
    EXPECT_EQ(c.part2, 0);
}

TEST_F(PartsTest, ClearDependentGeometryRefs) {
    // Width's dependents: geometry X of row 2 (dropped), geometry X of row 0
    // (kept), a Y of row 1 (kept), the PinX of another sheet (kept); Height's:
    // the Y of a row 0 (kept) and of row 3 (dropped).
    const CellRef width[] = {{5, 2, 10, 0}, {5, 0, 10, 0}, {5, 1, 10, 1}, {6, 1, 1, 0}};
    const CellRef height[] = {{5, 0, 11, 1}, {5, 3, 10, 1}};
    ASSERT_EQ(WriteCellPart(&c, kPartDependents, width, sizeof width, 1, nullptr), 0);
    ASSERT_EQ(SeekCell(&c, 3), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartDependents, height, sizeof height, 1, nullptr), 0);
    ASSERT_EQ(SeekCell(&c, 4), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartDependents, height, sizeof height, 1, nullptr), 0);  // LocPinX: kept
    ASSERT_EQ(ClearDependentGeometryRefs(c.rowRef), 0);
    ASSERT_EQ(LocateCellParts(&c), 0);
    std::vector<BYTE> expected;
    auto add = [&](BYTE cell, const CellRef* refs, int n) {
        WORD length = static_cast<WORD>(4 + 6 * n);
        expected.push_back(static_cast<BYTE>(length));
        expected.push_back(0);
        expected.push_back(kPartDependents);
        expected.push_back(cell);
        const BYTE* p = reinterpret_cast<const BYTE*>(refs);
        expected.insert(expected.end(), p, p + 6 * n);
    };
    const CellRef keptWidth[] = {width[1], width[2], width[3]};
    add(2, keptWidth, 3);
    add(3, height, 1);
    add(4, height, 2);
    EXPECT_EQ(Area(), expected);
    EXPECT_EQ(c.part3, 4 + 18 + 4 + 6);  // cell 4's record, re-located
}

TEST_F(PartsTest, CompareRowCells) {
    SheetCursor d;
    InitSheetCursor(&d, store, 0);
    BlockRef* sheet = MakeSheet(6);
    BlockRef* single = AddSection(sheet, 1);
    AddRow(single, 155);
    AddRow(single, 133);
    ReleaseHeld();
    ASSERT_EQ(SeekSheetCell(&d, 6, 1, 1, kNoCell), 0);
    BYTE* x = c.rowRef->address;
    BYTE* y = d.rowRef->address;
    EXPECT_EQ(CompareRowCells(&c, &d, 0), 0);
    x[8] = 1;  // PinX differs only in the last byte of its double
    EXPECT_EQ(CompareRowCells(&c, &d, 0), 1);
    EXPECT_EQ(CompareRowCells(&d, &c, 0), -1);
    y[63] = 1;  // FlipX
    EXPECT_EQ(CompareRowCells(&c, &d, 7), -1);
    EXPECT_EQ(CompareRowCells(&c, &d, kNoCell), 1);  // the transform has no save ranges
    ASSERT_EQ(SeekRow(&d, 2), 0);
    EXPECT_EQ(CompareRowCells(&c, &d, 0), 1);  // other row types
    // Bit cells compare their own bit only.
    ASSERT_EQ(SeekSheetCell(&c, 5, 10, 0, kNoCell), 0);
    ASSERT_EQ(SeekSheetCell(&d, 5, 10, 0, kNoCell), 0);
    c.rowRef->address[0] = 0x02;  // NoLine set
    EXPECT_EQ(CompareRowCells(&c, &d, 0), 0);
    EXPECT_EQ(CompareRowCells(&c, &d, 1), 0);  // the same block
    EXPECT_EQ(ReleaseSheetCursor(&d), 0);
}

// A transform row and a Prop row as the files hold them: the record, then the
// cell parts in the order they were first written.
TEST_F(PartsTest, GoldenRowRecords) {
    BYTE* r = c.rowRef->address;
    const double pinX = 4.25;
    r[0] = 65;  // inches
    std::memcpy(r + 1, &pinX, 8);
    r[63] = 1;  // FlipX
    r[65] = 2;  // ResizeMode
    ASSERT_EQ(SeekCell(&c, 4), 0);
    const BYTE formula[] = {0x8A, 0x02, 0x00, 0xFF};
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, formula, sizeof formula, 1, nullptr), 0);
    ASSERT_EQ(SeekCell(&c, 0), 0);
    const CellRef dependent = {5, 1, 10, 0};
    ASSERT_EQ(WriteCellPart(&c, kPartDependents, &dependent, sizeof dependent, 1, nullptr), 0);
    BYTE* flags = nullptr;
    ASSERT_EQ(GetRowFlagBytes(&c, &flags, nullptr), 0);
    *flags = 0x01;
    r = c.rowRef->address;  // the writes moved the row
    std::vector<BYTE> golden(69, 0);
    golden[0] = 0x41;
    const BYTE pin[8] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x40};
    std::memcpy(&golden[1], pin, 8);
    golden[63] = 1;
    golden[65] = 2;
    golden[66] = 0x01;
    const BYTE parts[] = {0x08, 0x00, 0x02, 0x04, 0x8A, 0x02, 0x00, 0xFF,
                          0x0A, 0x00, 0x03, 0x00, 0x05, 0x00, 0x01, 0x00, 0x0A, 0x00};
    golden.insert(golden.end(), parts, parts + sizeof parts);
    ASSERT_EQ(c.rowRef->size, golden.size());
    EXPECT_EQ(std::vector<BYTE>(r, r + c.rowRef->size), golden);
    EXPECT_EQ(GetRowFixedSize(c.rowRef), 69);
    EXPECT_EQ(GetRowFlagsOffset(&c), 66);

    // A Prop row: Value tagged as a pooled string, Label string id, Type, and
    // the Invisible and Verify bits.
    BlockRef* prop = nullptr;
    ASSERT_EQ(SeekSheet(&c, 5), 0);
    ASSERT_EQ(CreateBlock(c.sheetRef, &prop, 109, kNoId, kNoIndex), 0);
    BlockRef* row = nullptr;
    ASSERT_EQ(CreateBlock(prop, &row, 182, kNoId, kNoIndex), 0);
    WORD id = row->id;
    ReleaseBlock(&row, nullptr, 0);
    ASSERT_EQ(AddNameToList(prop, 12, id, nullptr), 0);
    ReleaseBlock(&prop, nullptr, 0);
    ASSERT_EQ(SeekSheetCell(&c, 5, kSectionProp, 12, kNoCell), 0);
    ASSERT_EQ(c.rowType, 182);
    r = c.rowRef->address;
    WORD offset, type;
    ASSERT_EQ(GetCellDescriptor(182, 0, &offset, &type), 0);
    r[offset] = kPooledStringTag;
    const WORD stringId = 0x0203;
    std::memcpy(r + offset + 1, &stringId, 2);
    ASSERT_EQ(GetCellDescriptor(182, 2, &offset, &type), 0);
    std::memcpy(r + offset, &stringId, 2);
    ASSERT_EQ(GetCellDescriptor(182, 5, &offset, &type), 0);
    r[offset] = 2;  // a number
    for (BYTE cell : {6, 7}) {
        ASSERT_EQ(GetCellDescriptor(182, cell, &offset, &type), 0);
        r[offset] |= static_cast<BYTE>(1 << CellBitIndex(type));
    }
    const BYTE goldenProp[26] = {0xE8, 0x03, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x02,
                                 0,    0,    0,    0, 2, 0, 0x03, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(c.rowRef->size, 26u);
    EXPECT_EQ(std::vector<BYTE>(r, r + 26), std::vector<BYTE>(goldenProp, goldenProp + 26));
}

}  // namespace

namespace {

// A second cursor standing on a cell of the row sees the parts another
// cursor moved when it seeks the cell again: the offsets are read anew, not
// kept from before the write.
TEST_F(PartsTest, SeekOnTheSameCellSeesPartsAnotherCursorMoved) {
    const BYTE four[4] = {1, 2, 3, 4};
    ASSERT_EQ(SeekCell(&c, 3), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, four, 4, 1, nullptr), 0);  // cell 3 at offset 0
    SheetCursor other;
    InitSheetCursor(&other, store, 0);
    ASSERT_EQ(SeekSheetCell(&other, 5, 1, 1, 3), 0);
    EXPECT_EQ(other.part2, 0);
    EXPECT_EQ(other.part1, kNoPartOffset);
    // Growth of cell 2's part in front of it (appended at the end: cell 3
    // keeps its place), then a new value part of cell 3 itself.
    ASSERT_EQ(SeekCell(&c, 2), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, four, 4, 1, nullptr), 0);
    ASSERT_EQ(SeekCell(&c, 3), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartValue, four, 2, 1, nullptr), 0);
    ASSERT_EQ(SeekSheetCell(&other, 5, 1, 1, 3), 0);
    EXPECT_EQ(other.part2, 0);
    EXPECT_EQ(other.part1, c.part1);
    EXPECT_NE(other.part1, kNoPartOffset);
    // Removing cell 3's formula moves its value part to the front.
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, nullptr, 0, 1, nullptr), 0);
    ASSERT_EQ(SeekCell(&other, 3), 0);
    EXPECT_EQ(other.part2, kNoPartOffset);
    EXPECT_EQ(other.part1, c.part1);
    // A write that keeps the size leaves the offsets as they are.
    const BYTE other4[4] = {9, 9, 9, 9};
    ASSERT_EQ(WriteCellPart(&c, kPartValue, other4, 2, 1, nullptr), 0);
    ASSERT_EQ(SeekSheetCell(&other, 5, 1, 1, 3), 0);
    EXPECT_EQ(other.part1, c.part1);
    // Removing bytes of another cell's part moves the ones behind it.
    ASSERT_EQ(SeekCell(&c, 2), 0);
    const BYTE twelve[12] = {};
    ASSERT_EQ(WriteCellPart(&c, kPartDependents, twelve, 12, 1, nullptr), 0);
    ASSERT_EQ(SeekCell(&c, 3), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, four, 4, 1, nullptr), 0);
    ASSERT_EQ(SeekSheetCell(&other, 5, 1, 1, 3), 0);
    EXPECT_EQ(other.part2, c.part2);
    ASSERT_EQ(SeekCell(&c, 2), 0);
    ASSERT_EQ(RemoveCellPartBytes(&c, kPartDependents, kPartHeaderSize, 6), 0);
    ASSERT_EQ(SeekCell(&c, 3), 0);
    ASSERT_EQ(SeekSheetCell(&other, 5, 1, 1, 3), 0);
    EXPECT_EQ(other.part2, c.part2);
    EXPECT_EQ(other.part1, c.part1);
    EXPECT_EQ(ReleaseSheetCursor(&other), 0);
}

// Writes that resize one part of a cell leave the cursor's offsets of the
// cell's other parts where a fresh look at the row finds them.
TEST_F(PartsTest, ResizingWritesKeepTheCellsOtherOffsets) {
    const BYTE bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(WriteCellPart(&c, kPartValue, bytes, 2, 1, nullptr), 0);
    ASSERT_EQ(SeekCell(&c, 3), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, bytes, 3, 1, nullptr), 0);
    ASSERT_EQ(SeekCell(&c, 2), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartFormula, bytes, 4, 1, nullptr), 0);
    ASSERT_EQ(WriteCellPart(&c, kPartDependents, bytes, 6, 1, nullptr), 0);
    SheetCursor fresh;
    InitSheetCursor(&fresh, store, 0);
    struct Case {
        BYTE part;
        DWORD length;  // 0: the part goes
        int replace;
    };
    const Case cases[] = {
        {kPartValue, 8, 1},       // grows in front of the others
        {kPartFormula, 1, 1},     // shrinks between them
        {kPartDependents, 5, 0},  // grows by appending, last of them
        {kPartValue, 0, 1},       // goes: the others move to the front
        {kPartValue, 3, 1},       // comes back at the end
        {kPartFormula, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "part " << int(k.part) << " length " << k.length);
        ASSERT_EQ(WriteCellPart(&c, k.part, k.length ? bytes : nullptr, k.length, k.replace, nullptr), 0);
        ASSERT_EQ(SeekSheetCell(&fresh, 5, 1, 1, 2), 0);
        EXPECT_EQ(c.part1, fresh.part1);
        EXPECT_EQ(c.part2, fresh.part2);
        EXPECT_EQ(c.part3, fresh.part3);
        EXPECT_TRUE(CursorPartsCurrent(&c));
    }
    EXPECT_EQ(ReleaseSheetCursor(&fresh), 0);
}

}  // namespace
