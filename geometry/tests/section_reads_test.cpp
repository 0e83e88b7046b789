// The fast reads of Geometry sections against the general seeks they stand
// in for: a row read in place (or known to be none) where the cursor stands
// on its section, and the count of the sheet's ordered children past which
// no Geometry section is sought. A table of sheets: one section, several,
// rows deleted, a header row alone, a section with no rows, no section, and
// a shape whose Geometry stands on its master.
#include <cstring>
#include <functional>
#include <vector>

#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/tests/path_fixture.h"
#include "sheet/row_in_place.h"
#include "sheet/row_types.h"

namespace {

using namespace path_test;

constexpr WORD kMasterStoreType = 21;
constexpr WORD kMasterSheet = 1;

class SectionReadsTest;

struct Case {
    const char* name;
    std::function<void(SectionReadsTest*)> build;
    WORD sections;              // Geometry sections on the shape's own sheet
    std::vector<int> segments;  // of the first paths the shape reads
};

class SectionReadsTest : public PathTest, public ::testing::WithParamInterface<Case> {
public:
    using PathTest::Section;
    using PathTest::Square;
    // Deletes row `row` of Geometry section s as the model does: the rows
    // behind it move up one.
    void DeleteRow(BYTE s, WORD row) {
        UnlockCursorLevels(&c, kLevelsBelowSheet);  // off the rows it wrote
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheetCell(&t, kShape, static_cast<BYTE>(s + 10), row, kNoCell), 0);
        BlockRef* r = t.rowRef;
        t.rowRef = nullptr;
        UnlockCursorLevels(&t, kLevelsBelowSection);
        EXPECT_EQ(DeleteBlock(r), 0);
        ReleaseBlock(&r, nullptr, 0);
        NoteRowPartsMoved();
        ReleaseSheetCursor(&t);
    }
    // A section block with no row at all.
    void EmptySection(BYTE s) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheet(&t, kShape), 0);
        WORD position, entry;
        WORD type = GetSectionBlockType(static_cast<BYTE>(s + 10), &position, &entry);
        BlockRef* b = nullptr;
        ASSERT_EQ(CreateBlock(t.sheetRef, &b, type, kNoId, position), 0);
        ReleaseBlock(&b, nullptr, 0);
        ReleaseSheetCursor(&t);
    }
    // Master sheet 1 of master 7 holds a closed square in section 0; the
    // shape names it and holds no Geometry of its own.
    void MasterGeometry() {
        ASSERT_EQ(CreateBlock(nullptr, &world.masterList, recalc_test::kStoreType, kNoId, kNoIndex), 0);
        BlockRef* masterStore = nullptr;
        ASSERT_EQ(CreateBlock(world.masterList, &masterStore, kMasterStoreType, 7, kNoIndex), 0);
        held.push_back(masterStore);  // released after its sheet
        MakeSheet(masterStore, kMasterSheet);
        AddRow(masterStore, kMasterSheet, 10, 0, kRowGeometryHeader);
        AddRow(masterStore, kMasterSheet, 10, 1, kRowStart);
        AddRow(masterStore, kMasterSheet, 10, 2, kRowLineTo);
        Record(shapeSheet)->masterId = 7;
        Record(shapeSheet)->masterSheet = kMasterSheet;
    }
};

const Case kCases[] = {
    {"one section", [](SectionReadsTest* t) { t->Square(0, true); }, 1, {4, 0}},
    {"several sections",
     [](SectionReadsTest* t) {
         t->Square(0, true);
         t->Square(1, false);
         t->Square(2, true, kGeometryNoShow);
     },
     3,
     {4, 3, 4, 0}},
    {"deleted rows",
     [](SectionReadsTest* t) {
         t->Square(0, true);
         t->DeleteRow(0, 3);  // the rows behind move up
         t->DeleteRow(0, 4);  // the last one
     },
     1,
     {3, 0}},
    {"header row alone", [](SectionReadsTest* t) { t->Section(0, 0); }, 1, {0, 0}},
    {"section without rows", [](SectionReadsTest* t) { t->EmptySection(0); }, 1, {0, 0}},
    {"no section", [](SectionReadsTest*) {}, 0, {0, 0}},
    {"geometry of the master", [](SectionReadsTest* t) { t->MasterGeometry(); }, 0, {0, 0}},
    {"own header over the master's",
     [](SectionReadsTest* t) {
         t->MasterGeometry();
         t->Section(0, 0);
     },
     1,
     {0, 0}},
};
void PrintTo(const Case& k, std::ostream* out) { *out << k.name; }

TEST_P(SectionReadsTest, FastReadsAnswerAsTheSeeksDo) {
    const Case& k = GetParam();
    k.build(this);

    // Where the sheet's ordered children end, the seek of a section finds none.
    SheetCursor on;
    InitSheetCursor(&on, store, 0);
    ASSERT_EQ(SeekSheet(&on, kShape), 0);
    const WORD bound = GeometrySectionBound(&on);
    EXPECT_EQ(bound, k.sections);
    for (WORD s = 0; s < bound + 3; ++s) {
        SheetCursor seek;
        InitSheetCursor(&seek, store, 0);
        ErrorCode e = SeekSheetCell(&seek, kShape, static_cast<BYTE>(s + 10), kNoRow, kNoCell);
        EXPECT_EQ(e == kErrNoElement, s >= bound) << s;
        EXPECT_TRUE(e == 0 || e == kErrNoElement) << s;
        ReleaseSheetCursor(&seek);
    }

    // Each row read in place, or known to be none, as its seek finds it.
    for (WORD s = 0; s < bound; ++s) {
        const BYTE section = static_cast<BYTE>(s + 10);
        ASSERT_EQ(SeekSheetCell(&on, kShape, section, kNoRow, kNoCell), 0);
        const WORD rows = CountRows(&on);
        for (WORD row = 0; row < rows + 3; ++row) {
            SCOPED_TRACE(row);
            RowInPlace fast{};
            GeometryRowInPlace answer = FindGeometryRowInPlace(&on, row, &fast);
            EXPECT_EQ(on.row, kNoRow);  // the cursor stays on its section
            SheetCursor seek;
            InitSheetCursor(&seek, store, 0);
            ErrorCode e = SeekSheetCell(&seek, kShape, section, row, kNoCell);
            if (rows == 0) {
                // Nothing to tell an unreadable list from an empty one by: the seek
                // answers.
                EXPECT_EQ(answer, GeometryRowInPlace::kDeclined);
            } else if (e == 0) {
                ASSERT_EQ(answer, GeometryRowInPlace::kFound);
                EXPECT_EQ(fast.address, seek.rowRef->address);
                EXPECT_EQ(fast.size, seek.rowRef->size);
                EXPECT_EQ(fast.type, seek.rowType);
            } else {
                EXPECT_EQ(e, kErrNoElement);
                EXPECT_EQ(answer, GeometryRowInPlace::kNone);
            }
            ReleaseSheetCursor(&seek);
        }
        // A cursor holding a row of its own leaves rows the run does not
        // reach to the seek.
        ASSERT_EQ(SeekSheetCell(&on, kShape, section, 0, kNoCell), rows ? 0 : kErrNoElement);
        RowInPlace fast{};
        if (rows) {
            EXPECT_EQ(FindGeometryRowInPlace(&on, rows, &fast), GeometryRowInPlace::kDeclined);
        }
        UnlockCursorLevels(&on, kLevelsBelowSection);
    }
    ReleaseSheetCursor(&on);

    // The shape read with both fast paths.
    ShapeDrawRecord r;
    ASSERT_EQ(GetShapeDrawInfo(handle, kShape, &r), 0);
    r.childCount = static_cast<WORD>(k.segments.size());
    ASSERT_EQ(SeekSheet(&c, kShape), 0);
    IGeomShape* shape = nullptr;
    ASSERT_EQ(CreateShapeGeometry(&r, &c, &shape), 0);
    ASSERT_EQ(shape->GetPathCount(), static_cast<INT>(k.segments.size()));
    for (size_t i = 0; i < k.segments.size(); ++i) {
        IGeomPath* p = shape->GetPath(static_cast<INT>(i));
        EXPECT_EQ(p->GetSegmentCount(), k.segments[i]) << i;
        p->Release();
    }
    shape->Release();
}

INSTANTIATE_TEST_SUITE_P(Sheets, SectionReadsTest, ::testing::ValuesIn(kCases));

}  // namespace
