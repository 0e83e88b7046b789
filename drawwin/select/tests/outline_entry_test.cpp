/*
 * Checks the outline cache entry built for a selected shape: where its nine handle records lie,
 * which of them show under each tool, and which child records follow them. A test writes shapes
 * into the store, calls Cache, selects a shape and compares a copy of its entry with pixel
 * distances at 96 to the inch. The tool mode and lock bits are read when an entry is built, so a
 * test that changes them afterwards must rebuild or refresh before it looks again. Child records
 * are reached through block references, which have to be released before the next rebuild.
 */
#include "drawwin/select/outline_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drawwin/select/selection_list.h"
#include "drawwin/select/tests/selection_fixture.h"
#include "drawwin/select/vertex_records.h"
#include "geometry/base/geom_object.h"
#include "model/shapes/shape_protection.h"
#include "platform/kernel/handles.h"

namespace {

using select_test::SelectionTest;

constexpr double kPi = 3.14159265358979323846;
constexpr WORD kPointer = 1, kPencil = 2, kLine = 4, kConnectionPointTool = 256;

// The packed records' fields, read out by value.
POINT Pos(const OutlineCacheEntry& e, int i) { return {e.handles[i].x, e.handles[i].y}; }
struct Fractions {
    double x, y;
};
Fractions Frac(const OutlineCacheEntry& e, int i) { return {e.handles[i].fx, e.handles[i].fy}; }

TEST(AngleSector, KPiOverEightAndAngles0fAnySize) {
    struct Case {
        double angle;
        int sector;
    };
    // The sector is found after bringing the angle into one turn: -pi/4 - 1e-6 becomes just under
    // 7 pi/4, or 14 steps of pi/8, hence 13. At 1e300 subtracting single turns would never change
    // the double, so the expected values come from fmod, with a turn added for the negative one
    // because fmod keeps the sign.
    const Case cases[] = {
        {0, 0},
        {kPi / 8, 0},  // sector k covers (k pi/8, (k+1) pi/8]
        {kPi / 8 + 1e-6, 1},
        {kPi / 2 + 1e-6, 4},
        {kPi - 1e-6, 7},
        {-kPi / 4 - 1e-6, 13},  // one turn added
        {2 * kPi - 1e-6, 15},
        {4 * kPi + 1e-6, 0},
        {1e300, AngleSector(std::fmod(1e300, 6.2831853071796))},
        {-1e300, AngleSector(std::fmod(-1e300, 6.2831853071796) + 6.2831853071796)},
        {NAN, 0},
        {INFINITY, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AngleSector(c.angle), c.sector) << c.angle;
    for (int k = 1; k < 16; ++k) EXPECT_EQ(AngleSector(k * kPi / 8 + 1e-9), k) << k;
}

TEST(GlueMarks, TheLinesTurnWithTheShape) {
    // Collects a record list up to its end mark, which is the first negative number.
    const auto set = [](int code, int q) {
        std::vector<int> out;
        for (const int* r = GlueMarkRecords(code, q); *r >= 0; ++r) out.push_back(*r);
        return out;
    };
    EXPECT_EQ(set(1, 0), (std::vector<int>{3, 4, 0}));  // left of an unturned shape
    EXPECT_EQ(set(6, 0), (std::vector<int>{3, 7, 2}));  // top
    EXPECT_EQ(set(4, 1), (std::vector<int>{3, 4, 0}));  // a quarter turn brings the bottom to the left
    EXPECT_EQ(set(3, 2), (std::vector<int>{3, 4, 0}));
    EXPECT_EQ(set(6, 3), (std::vector<int>{3, 4, 0}));
    EXPECT_EQ(set(5, 2), (std::vector<int>{4, 5}));
    EXPECT_TRUE(set(7, 0).empty());
    // The quarter of a sector.
    const int quarters[16] = {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0, 0};
    // Quarters are centred on the axes, so quarter 0 takes sectors 14, 15, 0 and 1. The table
    // equals (s + 2) / 4 modulo 4: sector 5 gives 7 / 4 = 1, and sector 14 gives 16 / 4 = 4, which
    // wraps to 0.
    for (int s = 0; s < 16; ++s) EXPECT_EQ(GlueMarkQuarter(s), quarters[s]) << s;
}

class OutlineEntryTest : public SelectionTest {
protected:
    // Selects the shape without drawing and returns its entry by value, so the result stays as it
    // was when the cache is later rebuilt. Lock bits are written straight into the stored
    // selection item, which takes a const_cast because the accessor gives only a const view.
    OutlineCacheEntry Select(WORD shape, WORD lockBits = 0) {
        EXPECT_EQ(SelectShapeInView(view, shape, false), 0);
        if (lockBits) {
            BlockRef* item = nullptr;
            EXPECT_EQ(GetSelectionItem(view->selectionRef, &item, shape), 0);
            const_cast<SelectionItem*>(SelectionItemOf(item))->lockBits = lockBits;
            // The entry was built during the selection, before the bits were set, so without this
            // refresh it would still show unlocked handles.
            EXPECT_EQ(RefreshOutlineEntry(view, item), 0);
            ReleaseSelectionItem(&item);
        }
        return Entry(shape);
    }
    // Needed after each change of toolMode on a selected shape, since the existing entry still
    // reflects the former tool.
    void Rebuild() { ASSERT_EQ(RebuildOutlineCache(view), 0); }
    // Which of the nine records are shown, as a mask.
    static int Shown(const OutlineCacheEntry& e) {
        int m = 0;
        for (int i = 0; i < kHandleCount; ++i)
            if (e.handles[i].flags & kHandleShown) m |= 1 << i;
        return m;
    }
    // ORs the bits into the first byte of row 17 in section 1, leaving those already set. Call it
    // before the entry is built.
    void SetMisc(WORD shape, BYTE bits) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, shape, 1, 17, kNoCell), 0);
        c.rowRef->address[0] |= bits;
        ReleaseSheetCursor(&c);
    }
    // Bit i stands for handles[i]: 0 to 3 are the corners, 4 to 7 the sides.
    static constexpr int kAllNine = 0x1FF, kSides = 0xF0, kCorners = 0x0F;
};

TEST_F(OutlineEntryTest, BoxHandlesTheirPlacesAndCursors) {
    Box(1, 1, 1, 2, 1);
    Cache();
    const OutlineCacheEntry e = Select(1);
    EXPECT_EQ(e.rowType, kMemberShape);
    EXPECT_EQ(e.oneD, 0);
    EXPECT_EQ(e.outline, 1u);
    EXPECT_EQ(Shown(e), kCorners | kSides);
    // Lower-left, then upper-right two inches right and one up (y grows down on the screen).
    EXPECT_EQ(Pos(e, kHandleUpperRight).x - Pos(e, kHandleLowerLeft).x, 192);
    EXPECT_EQ(Pos(e, kHandleLowerLeft).y - Pos(e, kHandleUpperRight).y, 96);
    EXPECT_EQ(Pos(e, kHandleTop).x, Pos(e, kHandleLowerLeft).x + 96);
    const BYTE cursors[8] = {5, 6, 5, 6, 4, 4, 3, 3};
    // Opposite handles share a cursor: corners 0 and 2, corners 1 and 3, then each pair of sides.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(e.handles[i].cursor, cursors[i]) << i;
    EXPECT_EQ(e.handles[kHandleTop].glyphColumn, 16);  // the primary's
    // Side handles hold fractions of the width and height, so the right one is at (1, 0.5). The
    // pin holds a local distance instead: 1.0 here is half of the 2 inch width, not the full
    // width.
    EXPECT_DOUBLE_EQ(Frac(e, kHandleRight).x, 1.0);
    EXPECT_DOUBLE_EQ(Frac(e, kHandleRight).y, 0.5);
    EXPECT_DOUBLE_EQ(Frac(e, kHandlePin).x, 1.0);  // LocPinX
}

TEST_F(OutlineEntryTest, FlipsKeepTheCornersWhereTheyAreDrawn) {
    // The pin is at x 2 with a local pin of 1, so under the flip local x 0 lands at page 3 and
    // local x 2 at page 1. The extent is still 1 to 3.
    TransformRow row = MakeTransformRow(2, 1.5, 1, 0.5, 0, 1, 0);
    row.Width.value = 2;
    row.Height.value = 1;
    AddShape(1, kSheetShape, page_test::kPage, row);
    shapes[1] = {{1, 3, 1, 2}};
    Cache();
    const OutlineCacheEntry e = Select(1);
    // Flipped in x: record 0 (the shape's own lower-left) is drawn at the right.
    EXPECT_GT(Pos(e, kHandleLowerLeft).x, Pos(e, kHandleLowerRight).x);
    EXPECT_EQ(Pos(e, kHandleLowerLeft).y, Pos(e, kHandleLowerRight).y);
}

// At 96 pixels to the inch 0.1 is 9.6 pixels and 0.125 is exactly 12, so the two boxes stand on
// either side of the limit and show that 12 itself is enough.
TEST_F(OutlineEntryTest, SmallShapesShowOnlyTheirSides) {
    Box(1, 1, 1, 0.1, 0.1);  // under 12 pixels each way
    Box(2, 3, 1, 0.125, 2);  // 12 pixels wide: enough
    Cache();
    EXPECT_EQ(Shown(Select(1)), kSides);
    EXPECT_EQ(Shown(Select(2)), kCorners | kSides);
}

TEST_F(OutlineEntryTest, LockedSidesShowTheLockedGlyph) {
    Box(1, 1, 1, 2, 1);
    Cache();
    struct Case {
        WORD locks;
        int lockedRecords;  // mask
    };
    // A corner drag changes both width and height, so locking either one locks all four corners
    // besides its own two sides. The aspect lock alone still allows scaling in proportion, but
    // together with a locked height no size change is left and all eight are locked.
    const Case cases[] = {
        {kLockWidth, kCorners | (1 << kHandleLeft) | (1 << kHandleRight)},
        {kLockHeight, kCorners | (1 << kHandleTop) | (1 << kHandleBottom)},
        {kLockAspect | kLockHeight, kCorners | kSides},
        {kLockAspect, 0},
    };
    for (const Case& c : cases) {
        const OutlineCacheEntry e = Select(1, c.locks);
        for (int i = 0; i < 8; ++i) {
            const bool locked = c.lockedRecords & (1 << i);
            EXPECT_EQ((e.handles[i].flags & kHandleLocked) != 0, locked) << c.locks << " " << i;
            if (locked) {
                EXPECT_EQ(e.handles[i].glyphRow, 128);
                EXPECT_EQ(e.handles[i].glyphColumn, 16);
            }
        }
        // Empties the selection so that the next case starts from a new item, again as the primary
        // one.
        ASSERT_EQ(ClearSelection(view, 0), 0);
    }
}

TEST_F(OutlineEntryTest, NoObjectHandlesUnderThePointerButEndsUnderTheLine) {
    Line(1, 1, 1, 3, 2);
    SetMisc(1, 0x01);  // NoObjHandles
    Cache();
    view->toolMode = kPointer;
    OutlineCacheEntry e = Select(1);
    EXPECT_EQ(e.oneD, 1);
    EXPECT_EQ(Shown(e), 0);
    view->toolMode = kLine;
    // The line tool shows the two ends even though the shape asks for no object handles; the entry
    // made under the pointer knows nothing of that until it is rebuilt.
    Rebuild();
    e = Entry(1);
    EXPECT_EQ(Shown(e), (1 << kHandleLeft) | (1 << kHandleRight));
    EXPECT_EQ(e.handles[kHandleLeft].cursor, kCursorOneDEnd);
    EXPECT_EQ(e.handles[kHandleLeft].glyphRow, 16);
    EXPECT_EQ(e.handles[kHandleRight].glyphRow, 32);
    // The begin and end records sit on the line's ends, with their local points.
    EXPECT_EQ(Pos(e, kHandleRight).x - Pos(e, kHandleLeft).x, 192);
    EXPECT_EQ(Pos(e, kHandleLeft).y - Pos(e, kHandleRight).y, 96);
}

// A line's height handles show only where they stand apart from its pin: a
// line without height would have both on its middle, where it is grabbed.
TEST_F(OutlineEntryTest, ALinesHeightHandlesNeedAHeight) {
    struct Case {
        double height;
        int shown;
    } cases[] = {{0, (1 << kHandleLeft) | (1 << kHandleRight)},
                 {0.5, (1 << kHandleLeft) | (1 << kHandleRight) | (1 << kHandleTop) | (1 << kHandleBottom)}};
    view->toolMode = kPointer;
    WORD id = 1;
    for (const Case& c : cases) {
        Line(id, 1, 1 + 2 * id, 3, 1 + 2 * id + c.height);
        shapes[id] = {{1, 3, 1.0 + 2 * id, 1 + 2 * id + c.height}};
        Cache();
        EXPECT_EQ(Shown(Select(id)), c.shown) << c.height;
        ++id;
    }
}

TEST_F(OutlineEntryTest, AGuidesRecordsAllLieOnItsPoint) {
    view->guideDisplay = 1;
    AddGuide(5, page_test::kPage, 0, 3.0, 0x800);
    shapes[5] = {{0, 8.5, 3.0, 3.0}};
    Cache();
    const OutlineCacheEntry e = Select(5);
    EXPECT_EQ(e.rowType, kMemberGuide);
    for (int i = 1; i < kHandleCount; ++i) {
        EXPECT_EQ(Pos(e, i).x, Pos(e, 0).x);
        EXPECT_EQ(Pos(e, i).y, Pos(e, 0).y);
    }
    EXPECT_EQ(Shown(e), 0);
}

TEST_F(OutlineEntryTest, TheConnectionPointToolKeepsSelectedPoints) {
    Box(1, 1, 1, 2, 1);
    Connection(1, 0.5, 0.5);
    Connection(1, 1.5, 0.5);
    Cache();
    view->connectDisplay = 1;
    view->toolMode = kConnectionPointTool;
    view->hitShape = 1;
    // Connection rows count from 0, so this is the second point, at local x 1.5. The shape is not
    // selected beforehand; selecting its point brings in the entry.
    view->hitConnection = 1;
    ASSERT_EQ(SelectConnectionPoint(view, 0), 0);
    const OutlineCacheEntry e = Entry(1);
    EXPECT_EQ(Shown(e), 0);
    EXPECT_EQ(e.handles[0].flags, kHandlePrimary);
    BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, 1);
    ASSERT_NE(entry, nullptr);
    BlockRef* child = nullptr;
    ASSERT_EQ(OpenBlockStep(entry, &child, 0, kStepFirst), 0);
    EXPECT_EQ(child->type, kSelectedConnectionType);
    SelectedConnectionRecord r;
    std::memcpy(&r, child->address, sizeof r);
    // Local x 1.5 times 96 is 144. The unary plus makes a temporary, because a packed field cannot
    // be bound to the reference EXPECT_EQ takes.
    EXPECT_EQ(+r.x, Pos(e, kHandleLowerLeft).x + 144);
    // Only the selected point has a record; the other one of the shape leaves none.
    EXPECT_EQ(StepBlockRef(child, kStepNext), kErrNoElement);
    ReleaseBlock(&child, nullptr, 0);
    ReleaseBlock(&entry, nullptr, 0);
}

TEST_F(OutlineEntryTest, ALineOfOneMoveAndOneLineIsStraight) {
    Line(1, 1, 1, 3, 2);
    Line(2, 4, 1, 6, 2);
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenBlockById(store, &sheet, 1, 0), 0);
    held.push_back(sheet);
    BlockRef* g = AddSection(sheet, 10);
    // Row 0 is the section's head (137), followed by a start (138) and one line (139), the single
    // combination here that turns oneD from 1 into 2.
    for (WORD t : {137, 138, 139}) AddRow(g, t);
    ReleaseHeld();
    Cache();
    EXPECT_EQ(Select(1).oneD, 2);
    EXPECT_EQ(Select(2).oneD, 1);  // no geometry of its own: not known to be straight
}

TEST_F(OutlineEntryTest, ControlHandlesSitOnTheirRowsPoints) {
    Box(1, 1, 1, 2, 1);
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenBlockById(store, &sheet, 1, 0), 0);
    held.push_back(sheet);
    BlockRef* controls = AddSection(sheet, 9);
    AddRow(controls, 154);
    ReleaseHeld();
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ASSERT_EQ(SeekSheetCell(&c, 1, 9, 0, kNoCell), 0);
    const double v[2] = {0.5, 0.25};
    // A cell is 9 bytes: a lead byte and then a double at an odd offset, hence memcpy. The size
    // test keeps a shorter row from being written past its end.
    for (int k = 0; k < 2 && 9 * k + 9 <= static_cast<int>(c.rowRef->size); ++k) {
        c.rowRef->address[9 * k] = 65;
        std::memcpy(c.rowRef->address + 9 * k + 1, &v[k], 8);
    }
    ReleaseSheetCursor(&c);
    Cache();
    const OutlineCacheEntry e = Select(1);
    BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, 1);
    ASSERT_NE(entry, nullptr);
    BlockRef* child = nullptr;
    ASSERT_EQ(OpenBlockStep(entry, &child, 0, kStepFirst), 0);
    EXPECT_EQ(child->type, kControlHandleType);
    ControlHandleRecord r;
    std::memcpy(&r, child->address, sizeof r);
    EXPECT_EQ(r.flags, kHandleShown | kHandlePrimary);
    EXPECT_EQ(r.glyphColumn, 16);
    EXPECT_EQ(+r.row, 0);
    // The control point (0.5, 0.25) lies 48 pixels right of the lower-left corner and 24 above it,
    // which is minus 24 as window y grows downward.
    EXPECT_EQ(+r.x, Pos(e, kHandleLowerLeft).x + 48);
    EXPECT_EQ(+r.y, Pos(e, kHandleLowerLeft).y - 24);
    ReleaseBlock(&child, nullptr, 0);
    ReleaseBlock(&entry, nullptr, 0);
    // Not under the text tool.
    view->toolMode = 1024;
    Rebuild();
    entry = FindOutlineEntry(view->outlineCacheRef, 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(OpenBlockStep(entry, &child, 0, kStepFirst), 0);
    if (child) ReleaseBlock(&child, nullptr, 0);
    ReleaseBlock(&entry, nullptr, 0);
}

// A geometry of a start, a line, an arc and a spline's start and knot in
// section 10 of a 2 x 1 box at (1, 1).
class VertexTest : public OutlineEntryTest {
protected:
    void SetUp() override {
        OutlineEntryTest::SetUp();
        Box(1, 1, 1, 2, 1);
        BlockRef* sheet = nullptr;
        ASSERT_EQ(OpenBlockById(store, &sheet, 1, 0), 0);
        held.push_back(sheet);
        BlockRef* g = AddSection(sheet, 10);
        for (WORD t : {137, 138, 139, 140, 165, 166}) AddRow(g, t);
        ReleaseHeld();
        const std::vector<std::vector<double>> cells = {{0, 0}, {2, 0}, {2, 1, 0.25}, {1, 1}, {0, 1}};
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        // Row 0 is the section head and holds no point, so cells[0] belongs to row 1, the start.
        // The arc in row 3 has a third value, its bow.
        for (WORD row = 1; row <= cells.size(); ++row) {
            ASSERT_EQ(SeekSheetCell(&c, 1, 10, row, kNoCell), 0);
            const auto& v = cells[row - 1];
            for (size_t k = 0; k < v.size() && 9 * k + 9 <= c.rowRef->size; ++k) {
                c.rowRef->address[9 * k] = 65;
                std::memcpy(c.rowRef->address + 9 * k + 1, &v[k], 8);
            }
        }
        ReleaseSheetCursor(&c);
        Cache();
    }
    // Opens the entry's children in order until an index fails. The entry and the children go into
    // held, so the pointers are good until ReleaseHeld, which the caller must run before the cache
    // is rebuilt.
    std::vector<BlockRef*> Children() {
        std::vector<BlockRef*> out;
        BlockRef* entry = FindOutlineEntry(view->outlineCacheRef, 1);
        if (!entry) return out;
        for (WORD i = 0;; ++i) {
            BlockRef* child = nullptr;
            if (OpenBlockByIndex(entry, &child, i, 0) != 0) {
                if (child) ReleaseBlock(&child, nullptr, 0);
                break;
            }
            out.push_back(child);
        }
        held.push_back(entry);
        for (BlockRef* b : out) held.push_back(b);
        return out;
    }
};

TEST_F(VertexTest, GeometryToolsGetARecordPerRowAndNoHandles) {
    view->toolMode = kPencil;
    const OutlineCacheEntry e = Select(1);
    EXPECT_EQ(Shown(e), 0);  // a two-dimensional shape: no end handles either
    const std::vector<BlockRef*> records = Children();
    std::vector<WORD> types;
    for (BlockRef* b : records) types.push_back(b->type);
    EXPECT_EQ(types, (std::vector<WORD>{kGeometrySectionRecordType, kVertexStartType, kVertexLineType, kVertexArcType,
                                        kVertexSplineStartType, kVertexKnotType}));
    GeometrySectionRecord head;
    std::memcpy(&head, records[0]->address, sizeof head);
    EXPECT_EQ(head.section, 10);
    EXPECT_EQ(head.lastRow, 5);
    VertexLineRecord line;
    std::memcpy(&line, records[2]->address, sizeof line);
    VertexRecord start;
    std::memcpy(&start, records[1]->address, sizeof start);
    EXPECT_EQ(line.vertex.x - start.vertex.x, 192);
    EXPECT_EQ(line.second.x - start.vertex.x, 96);  // the midpoint
    VertexKnotRecord knot;
    std::memcpy(&knot, records[5]->address, sizeof knot);
    EXPECT_EQ(knot.knot, 1);
    ReleaseHeld();
    // With the pointer the entry holds no vertex records.
    view->toolMode = kPointer;
    Rebuild();
    EXPECT_TRUE(Children().empty());
    // Still needed with no children, since Children has put the entry itself into held.
    ReleaseHeld();
}

// Counts its deletions.
struct CountedObject : CGeomObject {
    static inline int deleted = 0;
    ~CountedObject() override { ++deleted; }
};

TEST_F(VertexTest, ASplineObjectLeftInItsSlotIsReleased) {
    view->toolMode = kPencil;
    Select(1);
    // Leaves a new object in the knot record's slot, as a 32-bit handle because the slot is a
    // DWORD. From then on the record owns it; the test never deletes it. Record 5 is the knot,
    // after the section record and four vertices.
    const auto leave = [&] {
        std::vector<BlockRef*> records = Children();
        auto* object = new CountedObject;
        const DWORD slot = AddressToHandle32(object);
        std::memcpy(records[5]->address + offsetof(VertexKnotRecord, splineObject), &slot, sizeof slot);
        ReleaseHeld();
    };
    CountedObject::deleted = 0;
    leave();
    Rebuild();  // the record is rebuilt
    // Exactly one: 0 would mean the object leaked with the old record, 2 that it was deleted
    // twice.
    EXPECT_EQ(CountedObject::deleted, 1);
    leave();
    // The rebuilt record had an empty slot, so a second object was left in it to see that dropping
    // the whole entry releases it too.
    ASSERT_EQ(DeselectShapeInView(view, 1, false), 0);  // the entry goes
    EXPECT_EQ(CountedObject::deleted, 2);
}

}  // namespace
