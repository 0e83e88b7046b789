// Edit Segment on shapes of the real shape model.
#include "geometry/editing/edit_segment.h"

#include <gtest/gtest.h>

#include "formula/recalc/recalc_loop.h"
#include "geometry/editing/row_segment.h"
#include "geometry/segments/arc_math.h"
#include "geometry/tests/segment_edit_fixture.h"
#include "model/shapes/shape_protection.h"

namespace segment_test {
namespace {

constexpr double kNear = 1e-9;

// Builds the raw command record in a zeroed buffer, so bytes no argument covers stay 0. The fields
// are copied with memcpy because offsets such as 58, 66 and 74 are not aligned for a double. The
// snap offsets are added to 2, where the snap x sits.
std::vector<BYTE> DragRecord(double dx, double dy, DWORD refit = 0, CGeomPoint snap = {0, 0}, WORD snapKind = 0) {
    std::vector<BYTE> r(kEditSegmentRecordSize, 0);
    std::memcpy(&r[2], &snap.x, 8);
    std::memcpy(&r[2 + kSnapKindOffset], &snapKind, 2);
    std::memcpy(&r[2 + kSnapYOffset], &snap.y, 8);
    std::memcpy(&r[58], &dx, 8);
    std::memcpy(&r[66], &dy, 8);
    std::memcpy(&r[74], &refit, 4);
    return r;
}

class EditSegmentTest : public SegmentTest {
protected:
    // The length comes from the vector's real size, so a test that shortens the record also
    // shortens the length the command is told. The record is taken by value because the command
    // gets a writable pointer to its bytes.
    WORD Drag(std::vector<BYTE> record) {
        command.length = static_cast<DWORD>(record.size());
        return EditSegmentCommand(Action(), record.data());
    }
};

TEST_F(EditSegmentTest, ADraggedLineBendsIntoAnArcThroughTheMovedMiddle) {
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowLineTo, {2, 0})});
    EditTree(s, {{kRowLineTo, 2, kEditSegmentDragged}});
    ASSERT_EQ(Drag(DragRecord(0, 0.5)), 0);
    ASSERT_EQ(TypeOf(s, 2), kRowEllipticalArcTo);
    // The line's middle is (1, 0), and the drag of (0, 0.5) carries it to (1, 0.5). The arc row
    // keeps that control point from cell 2 on, while its end stays in the first two cells.
    EXPECT_NEAR(PointOf(s, 2, 2).x, 1, kNear);
    EXPECT_NEAR(PointOf(s, 2, 2).y, 0.5, kNear);
    EXPECT_NEAR(Value(shape, s, 2, 5, true), 1, kNear);  // circular
    EXPECT_NEAR(PointOf(s, 2).x, 2, kNear);             // the ends stay
}

TEST_F(EditSegmentTest, AVertexBetweenTwoArcsKeepsBothCircular) {
    // Two half circles below the chord (bow 1 to the right of each chord).
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowArcTo, {2, 0, 1}), Plain(kRowArcTo, {4, 0, 1})});
    EditTree(s, {{kRowArcTo, 2, kEditPointMoves}});
    // The shared vertex goes from (2, 0) to (3, 0), so the chords become 3 and 1 long. A half
    // circle's bow is half its chord, hence 1.5 and 0.5 below, where both bows were 1 before.
    ASSERT_EQ(Drag(DragRecord(1, 0)), 0);
    EXPECT_NEAR(PointOf(s, 2).x, 3, kNear);
    EXPECT_EQ(TypeOf(s, 2), kRowArcTo);
    EXPECT_EQ(TypeOf(s, 3), kRowArcTo);
    EXPECT_NEAR(Value(shape, s, 2, 2, true), 1.5, 1e-9);  // still half circles of the new chords
    EXPECT_NEAR(Value(shape, s, 3, 2, true), 0.5, 1e-9);
}

TEST_F(EditSegmentTest, TheFirstVertexOfAClosedPathMovesTheLast) {
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowLineTo, {2, 0}), Plain(kRowLineTo, {2, 2}),
                         Plain(kRowArcTo, {0, 0, 0.5})},
                        false);
    // The closing call works at the cursor, so the cursor has to stand on the section itself, with
    // no row or cell chosen.
    ASSERT_EQ(SeekSheetCell(&c, shape, s, kNoRow, kNoCell), 0);
    ASSERT_EQ(CloseNearlyClosedPath(&c, nullptr), 0);
    ASSERT_TRUE(IsClosedSection(&c, s));
    EditTree(s, {{kRowStart, 1, kEditPointMoves}});
    ASSERT_EQ(Drag(DragRecord(0, -1)), 0);
    EXPECT_NEAR(PointOf(s, 1).y, -1, kNear);
    // Only row 1 is in the edit tree. Row 4 can follow it because closing the path tied its end to
    // the start.
    EXPECT_NEAR(PointOf(s, 4).y, -1, kNear);  // by its formulas
    EXPECT_TRUE(IsClosedSection(&c, s));
    // The closing arc was refreshed for its moved end: the chord from (2,2) to
    // (0,-1) keeps the arc's middle where it was relative to it.
    const CGeomPoint start(2, 2), end(0, -1);
    // The expected bow is worked out independently: take the arc's middle on the old chord from
    // (2, 2) to (0, 0), carry it along as the end moves to (0, -1), then measure the bow through
    // the three points.
    CGeomPoint middle = ArcPointFromBow(CGeomPoint(2, 2), CGeomPoint(0, 0), 0.5);
    FollowChordControlPoint(0, -1, start, end, &middle, nullptr, kFollowEnd);
    EXPECT_NEAR(Value(shape, s, 4, 2, true), BowFromThreePoints(start, end, middle), 1e-9);
}

TEST_F(EditSegmentTest, SegmentsDraggedStraightOrEmptyBecomeLines) {
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowArcTo, {2, 0, 0.5}), Plain(kRowLineTo, {3, 0})});
    // The arc's middle dragged back onto its chord.
    EditTree(s, {{kRowArcTo, 2, kEditSegmentDragged}});
    // A bow of 0.5 lies to the right of the chord from (0, 0) to (2, 0), so the arc's middle is
    // (1, -0.5). Dragging it up by 0.5 puts it at (1, 0) on the chord, where no arc is left.
    ASSERT_EQ(Drag(DragRecord(0, 0.5)), 0);
    EXPECT_EQ(TypeOf(s, 2), kRowLineTo);
    ReleaseTree();
    // A line whose end is dragged onto its start.
    EditTree(s, {{kRowLineTo, 3, kEditPointMoves}});
    // The end (3, 0) lands on (2, 0), the end of the row before. The segment has no length now,
    // yet its row must remain a line rather than vanish.
    ASSERT_EQ(Drag(DragRecord(-1, 0)), 0);
    EXPECT_EQ(TypeOf(s, 3), kRowLineTo);
    EXPECT_NEAR(PointOf(s, 3).x, 2, kNear);
}

TEST_F(EditSegmentTest, AOneDimensionalLineIsReplacedAndItsSnappedEndGlued) {
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    ASSERT_EQ(AddEndpointsRow(&c, nullptr), 0);
    // A line from (0,0.5) to (1,0.5) on the page: the shape's frame is the unit square.
    for (BYTE cell = 0; cell < 4; ++cell) {
        const double v[4] = {0, 0.5, 1, 0.5};
        // Cells 0 to 3 hold begin x, begin y, end x and end y, so the endpoints agree with the
        // geometry added next.
        ASSERT_EQ(SetCellNumber(&c, kSectionSingleRows, kFrameEndpointsRow, cell, v[cell], 65, nullptr), 0);
    }
    const BYTE s = Path({Plain(kRowStart, {0, 0.5}), Plain(kRowLineTo, {1, 0.5})});
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    EXPECT_EQ(IsSingleSegmentOneDShape(&c), 1);
    EditTree(s, {{kRowLineTo, 2, kEditPointMoves}});
    // The drag takes the end from (1, 0.5) to (2, 0.5), exactly the snap point in the record.
    // Refit is set here, unlike in the other tests.
    ASSERT_EQ(Drag(DragRecord(1, 0, 1, CGeomPoint(2, 0.5), 8)), 0);
    EXPECT_EQ(command.glued, std::vector<int>{1});
    // Cell 2 is the end's x. It must follow to 2, or the endpoints row would disagree with the
    // moved line.
    EXPECT_NEAR(Value(shape, kSectionSingleRows, kFrameEndpointsRow, 2, true), 2, 1e-9);

    // LockBegin: no longer a single segment.
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    // The geometry is still one line, so the lock alone has to change the answer.
    ASSERT_EQ(SetLockCells(&c, kLockBegin, kLockBegin, nullptr), 0);
    EXPECT_EQ(IsSingleSegmentOneDShape(&c), 0);
}

TEST_F(EditSegmentTest, ASplineVertexMovesByTheDragAndTheOthersStay) {
    // An open cubic of 7 control points: knots 0 0 0 0 1 2 3 3 3 3.
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowSplineStart, {1, 0.5, 0, 0, 4, 3}),
                         Plain(kRowSplineKnot, {2, 0, 0}), Plain(kRowSplineKnot, {3, 0.5, 0}),
                         Plain(kRowSplineKnot, {4, 0, 1}), Plain(kRowSplineKnot, {5, 0.5, 2}),
                         Plain(kRowSplineKnot, {6, 0, 3})});
    // Samples the curve at each control point's Greville parameter, so these are points on the
    // curve and not the control points themselves. It reads through the cursor, which must be on
    // the shape before each call. On failure the points stay at (0, 0).
    auto vertices = [&] {
        ErrorCode e;
        CRowSegment seg(&c, s, 1, &e);
        EXPECT_EQ(e, 0);
        std::vector<CGeomPoint> v(7, CGeomPoint(0, 0));
        if (!e)
            for (int i = 0; i < 7; ++i) seg.PointAt(seg.Greville(i), &v[i]);
        return v;
    };
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    const std::vector<CGeomPoint> before = vertices();
    EditTree(s, {{kRowSplineKnot, 4, kEditPointMoves}});  // control point 3
    ASSERT_EQ(Drag(DragRecord(0.25, -0.5)), 0);
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    const std::vector<CGeomPoint> after = vertices();
    // Moving one control point of a cubic by itself would also shift the curve at its neighbours'
    // parameters. The edit must therefore adjust other control points too, so that sample 3 moves
    // by exactly (0.25, -0.5) while samples 2 and 4 stay.
    for (int i = 2; i <= 4; ++i) {
        EXPECT_NEAR(after[i].x - before[i].x, i == 3 ? 0.25 : 0, 1e-9) << i;
        EXPECT_NEAR(after[i].y - before[i].y, i == 3 ? -0.5 : 0, 1e-9) << i;
    }
    EXPECT_NEAR(after[0].x, before[0].x, kNear);
    EXPECT_NEAR(after[6].y, before[6].y, kNear);
}

TEST_F(EditSegmentTest, ShortRecordsAndFailuresChangeNothing) {
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowLineTo, {2, 0})});
    EditTree(s, {{kRowLineTo, 2, kEditPointMoves}});
    std::vector<BYTE> record = DragRecord(1, 1);
    // One byte short of the full record is enough for a refusal, and the end must still be at x =
    // 2.
    record.pop_back();
    EXPECT_EQ(Drag(record), kErrGeomArgument);
    EXPECT_NEAR(PointOf(s, 2).x, 2, kNear);
    // The pointer is kept and put back, so that the tree can still be released after the call
    // without one.
    BlockRef* tree = command.tree;
    command.tree = nullptr;  // no edit tree
    EXPECT_EQ(Drag(DragRecord(1, 1)), kErrGeomUnsupported);
    command.tree = tree;
    ReleaseTree();
    // A row the section does not have: rolled back, recalculation on again.
    EditTree(s, {{kRowLineTo, 2, kEditPointMoves}, {kRowLineTo, 9, kEditPointMoves}});
    EXPECT_NE(Drag(DragRecord(1, 1)), 0);
    EXPECT_EQ(command.rolledBack, 1);
    // The recalculation switch is not part of the command, so leaving it off would affect whatever
    // runs next.
    EXPECT_EQ(IsRecalcOff(), 0);
}

}  // namespace
}  // namespace segment_test
