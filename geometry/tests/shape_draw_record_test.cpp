// The shape draw record read through a cursor of its own and through one that
// borrows the sheet of a cursor standing on it: the same record, rows read
// from the sheet, its line style and its master alike, and the lending cursor
// left as it was.
#include "formula/recalc/tests/recalc_fixture.h"

#include <cstring>

#include "geometry/shapes/geometry_services.h"
#include "geometry/shapes/shape_draw_record.h"
#include "platform/kernel/handles.h"

namespace {

using namespace recalc_test;

constexpr WORD kMasterStoreType = 21;
constexpr WORD kShape = 5;

// The layer state and the text test read through the cursor they are given:
// a cursor that stands anywhere but on the shape's sheet changes the record.
const GeometryModelServices kReaders = {
    [](SheetCursor* c, BYTE* flags, BYTE* colour) -> ErrorCode {
        BYTE row[64];
        ErrorCode e = GetRowWithInheritance(c, kSectionSingleRows, 2, row, sizeof row, nullptr, nullptr);
        if (e && e != kErrBufferTooSmall) return e;
        *flags = 0x40;
        *colour = static_cast<BYTE>((row[9] + c->sheet) & 0x7F);
        return 0;
    },
    [](SheetCursor* c) -> int { return c->sheet == kShape ? 1 : 0; },
};

class DrawRecordTest : public RecalcTest {
protected:
    // Shape 5 with its transform, fill and misc rows and a Geometry row; its
    // line row from line style 2, its text transform row from master 7.
    void SetUp() override {
        RecalcTest::SetUp();
        BlockRef* shape = MakeSheet(store, kShape);
        MakeSheet(store, 2, kSheetStyle);
        ASSERT_EQ(CreateBlock(nullptr, &world.masterList, kStoreType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(world.masterList, &masterStore, kMasterStoreType, 7, kNoIndex), 0);
        held.push_back(masterStore);
        MakeSheet(masterStore, 1);
        Record(shape)->lineStyle = 2;
        Record(shape)->masterId = 7;
        Record(shape)->masterSheet = 1;
        Fill(store, kShape, kSectionSingleRows, 1, 155, 10);
        Fill(store, kShape, kSectionSingleRows, 3, 134, 40);
        Fill(store, kShape, kSectionSingleRows, 17, 164, 70);
        Fill(store, kShape, 10, 0, 137, 90);
        Fill(store, 2, kSectionSingleRows, 2, 133, 20);
        Fill(masterStore, 1, kSectionSingleRows, 12, 156, 60);
        RegisterGeometryModelServices(&kReaders);
        handle = AddressToHandle32(store);
    }
    void TearDown() override {
        ReleaseHandle32(handle);
        RegisterGeometryModelServices(nullptr);
        RecalcTest::TearDown();
    }
    // The row made, its bytes counting up from `first`.
    void Fill(BlockRef* in, WORD sheet, BYTE section, WORD row, WORD type, BYTE first) {
        AddRow(in, sheet, section, row, type);
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        ASSERT_EQ(SeekSheetCell(&t, sheet, section, row, kNoCell), 0);
        for (DWORD i = 1; i < t.rowRef->size; ++i) t.rowRef->address[i] = static_cast<BYTE>(first + i);
        ReleaseSheetCursor(&t);
    }
    BlockRef* masterStore = nullptr;
    DWORD handle = 0;
};

TEST_F(DrawRecordTest, ABorrowedSheetReadsTheRecordItsOwnCursorReads) {
    ShapeDrawRecord want;
    ShapeLayerRead wantLayers;
    ASSERT_EQ(GetShapeDrawInfo(handle, kShape, &want, &wantLayers), 0);
    EXPECT_NE(+want.transform.PinX.value, 0.0);
    EXPECT_EQ(+want.textTransformRead, 1u);  // from the master
    EXPECT_EQ(+want.hasText, 1u);
    EXPECT_EQ(+want.layerColour, ((20 + 9) + kShape) & 0x7F);  // the style's line row, on the shape's sheet
    ShapeDrawRecord none;
    EXPECT_NE(GetShapeDrawInfo(handle, 99, &none), 0);

    struct Case {
        const char* where;
        BlockRef* in;
        WORD sheet;
        BYTE section;
        WORD row;
        WORD record;  // the sheet whose record is read
    };
    const Case cases[] = {
        {"nowhere", nullptr, kNoSheetId, kNoSection, kNoRow, kShape},
        {"on the sheet", store, kShape, kNoSection, kNoRow, kShape},
        {"on its transform row", store, kShape, kSectionSingleRows, 1, kShape},
        {"on its fill row", store, kShape, kSectionSingleRows, 3, kShape},
        {"in a Geometry section", store, kShape, 10, 0, kShape},
        {"on the style", store, 2, kSectionSingleRows, 2, kShape},
        {"on the master, another store", masterStore, 1, kSectionSingleRows, 12, kShape},
        {"on the sheet, a missing one read", store, kShape, kNoSection, kNoRow, 99},
    };
    for (const Case& k : cases) {
        SheetCursor on;
        InitSheetCursor(&on, k.in, 0);
        if (k.in) {
            ASSERT_EQ(SeekSheetCell(&on, k.sheet, k.section, k.row, kNoCell), 0) << k.where;
        }
        CellAddress before, after;
        GetCursorAddress(&on, &before);
        BlockRef* const rowRef = on.rowRef;

        ShapeDrawRecord own, lent;
        ShapeLayerRead ownLayers, lentLayers;
        const ErrorCode a = GetShapeDrawInfo(handle, k.record, &own, &ownLayers);
        const ErrorCode b = GetShapeDrawInfo(handle, k.record, &lent, &lentLayers, k.in ? &on : nullptr);
        EXPECT_EQ(a, b) << k.where;
        EXPECT_EQ(std::memcmp(&own, &lent, sizeof own), 0) << k.where;
        EXPECT_EQ(ownLayers.reader, lentLayers.reader) << k.where;
        EXPECT_EQ(ownLayers.flags, lentLayers.flags) << k.where;
        EXPECT_EQ(ownLayers.colour, lentLayers.colour) << k.where;
        if (k.record == kShape) {
            EXPECT_EQ(std::memcmp(&own, &want, sizeof own), 0) << k.where;
        }

        // The lending cursor stands where it stood, its references its own.
        GetCursorAddress(&on, &after);
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << k.where;
        EXPECT_EQ(on.rowRef, rowRef) << k.where;
        if (k.in) {
            EXPECT_TRUE(IsBoundRef(on.sheetRef)) << k.where;
            if (k.row != kNoRow) {
                EXPECT_TRUE(IsBoundRef(on.rowRef)) << k.where;
            }
            EXPECT_EQ(SeekSheetCell(&on, k.sheet, kSectionSingleRows, k.sheet == kShape ? 1 : k.row, kNoCell), 0)
                << k.where;
        }
        EXPECT_EQ(ReleaseSheetCursor(&on), 0) << k.where;
    }
}

}  // namespace
