// Add Segment and Add Vertex on shapes of the real shape model.
#include "geometry/editing/segment_commands.h"

#include <gtest/gtest.h>

#include "geometry/editing/row_segment.h"
#include "geometry/tests/segment_edit_fixture.h"

namespace segment_test {
namespace {

constexpr double kNear = 1e-9;

// An Add Segment record of the row type with its data.
std::vector<BYTE> SegmentRecord(WORD sheet, BYTE section, WORD row, WORD type, CGeomPoint end, CGeomPoint start,
                                std::vector<double> data = {}, BYTE options = 0) {
    std::vector<BYTE> r(kAddSegmentFixedSize + 8 * data.size(), 0);
    std::memcpy(&r[4], &sheet, 2);
    r[6] = section;
    r[7] = options;
    std::memcpy(&r[8], &row, 2);
    std::memcpy(&r[10], &type, 2);
    std::memcpy(&r[12], &end.x, 8);
    std::memcpy(&r[12 + kSnapYOffset], &end.y, 8);
    std::memcpy(&r[68], &start.x, 8);
    std::memcpy(&r[68 + kSnapYOffset], &start.y, 8);
    for (size_t i = 0; i < data.size(); ++i) std::memcpy(&r[kAddSegmentFixedSize + 8 * i], &data[i], 8);
    return r;
}

class AddSegmentTest : public SegmentTest {
protected:
    WORD Run(std::vector<BYTE> record) {
        command.length = static_cast<DWORD>(record.size());
        return AddSegmentCommand(Action(), record.data());
    }
};

TEST_F(AddSegmentTest, RecordsShorterThanTheirDataAreRefused) {
    AddSegmentRecord out;
    const std::vector<BYTE> line = SegmentRecord(shape, 10, 2, kRowLineTo, {1, 0}, {0, 0});
    EXPECT_EQ(ReadAddSegmentRecord(line.data(), line.size(), &out), 0);
    EXPECT_EQ(ReadAddSegmentRecord(line.data(), line.size() - 1, &out), kErrGeomArgument);
    const std::vector<BYTE> arc = SegmentRecord(shape, 10, 2, kRowArcTo, {1, 0}, {0, 0}, {0.25});
    EXPECT_EQ(ReadAddSegmentRecord(arc.data(), arc.size() - 1, &out), kErrGeomArgument);
    const std::vector<BYTE> ellipse = SegmentRecord(shape, 10, 2, kRowEllipticalArcTo, {1, 0}, {0, 0}, {0, 1, 0, 1});
    EXPECT_EQ(ReadAddSegmentRecord(ellipse.data(), ellipse.size() - 8, &out), kErrGeomArgument);
    const std::vector<BYTE> other = SegmentRecord(shape, 10, 2, kRowGeometryHeader, {1, 0}, {0, 0});
    EXPECT_EQ(ReadAddSegmentRecord(other.data(), other.size(), &out), kErrGeomArgument);
    // A spline whose path record announces more segments than the record holds.
    std::vector<BYTE> spline = SegmentRecord(shape, 10, 2, kRowSplineKnot, {1, 0}, {0, 0}, {0, 0});
    const DWORD count = 3;
    std::memcpy(&spline[kAddSegmentFixedSize], &count, 4);
    EXPECT_EQ(ReadAddSegmentRecord(spline.data(), spline.size(), &out), kErrGeomArgument);
    EXPECT_EQ(Run(spline), kErrGeomArgument);
    EXPECT_EQ(RowsOf(store, shape, kGeo), 0);
}

TEST_F(AddSegmentTest, ANewPathThenSegmentsUntilItCloses) {
    ASSERT_EQ(Run(SegmentRecord(shape, kAddSegmentNewPath, kAddSegmentAfterLast, kRowLineTo, {1, 0}, {0, 0})), 0);
    ASSERT_EQ(RowsOf(store, shape, kGeo), 3);
    EXPECT_EQ(TypeOf(kGeo, 1), kRowStart);
    EXPECT_EQ(TypeOf(kGeo, 2), kRowLineTo);
    ASSERT_EQ(Run(SegmentRecord(shape, kGeo, kAddSegmentAfterLast, kRowArcTo, {1, 1}, {}, {0.2})), 0);
    EXPECT_EQ(TypeOf(kGeo, 3), kRowArcTo);
    EXPECT_EQ(Value(shape, kSectionSingleRows, 1, 1, true), 0.5);  // the bounds were refitted
    EXPECT_FALSE(IsClosedSection(&c, kGeo));
    ASSERT_EQ(Run(SegmentRecord(shape, kGeo, kAddSegmentAfterLast, kRowLineTo, {0, 0}, {})), 0);
    EXPECT_EQ(Value(shape, kGeo, 0, 0, true), 0) << "NoFill";
    EXPECT_EQ(KindOf(shape, kGeo, 4, 0), 3);
    EXPECT_TRUE(IsClosedSection(&c, kGeo));
    EXPECT_EQ(command.rolledBack, 0);
}

TEST_F(AddSegmentTest, PrependingMakesTheNewPointTheStart) {
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowLineTo, {1, 0})});
    ASSERT_EQ(Run(SegmentRecord(shape, s, 1, kRowLineTo, {0, 1}, {})), 0);
    ASSERT_EQ(RowsOf(store, shape, s), 4);
    EXPECT_EQ(TypeOf(s, 1), kRowStart);
    EXPECT_EQ(TypeOf(s, 2), kRowLineTo);
    EXPECT_NEAR(PointOf(s, 2).x, 0, kNear);  // the former start keeps its point
    EXPECT_NEAR(PointOf(s, 2).y, 0, kNear);
}

TEST_F(AddSegmentTest, MakeTwoDimensionalOnATwoDimensionalShapeFitsTheBounds) {
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowLineTo, {0.5, 0})});
    ASSERT_EQ(Run(SegmentRecord(shape, s, kAddSegmentAfterLast, kRowLineTo, {0.5, 2}, {}, {}, kAddSegmentMakeTwoD)),
              0);
    EXPECT_NEAR(Value(shape, kSectionSingleRows, 1, 3, true), 2, 1e-9);  // Height fitted to the new point
    // The refit bit with no refit registered answers 1: the bounds again.
    ASSERT_EQ(Run(SegmentRecord(shape, s, kAddSegmentAfterLast, kRowLineTo, {3, 2}, {}, {}, kAddSegmentRefit)), 0);
    EXPECT_NEAR(Value(shape, kSectionSingleRows, 1, 2, true), 3, 1e-9);
}

TEST_F(AddSegmentTest, MakeTwoDimensionalTurnsAOneDimensionalShapeAndFailuresRollBack) {
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    ASSERT_EQ(AddEndpointsRow(&c, nullptr), 0);
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowLineTo, {1, 0})});
    ASSERT_EQ(Run(SegmentRecord(shape, s, kAddSegmentAfterLast, kRowLineTo, {1, 1}, {}, {}, kAddSegmentMakeTwoD)),
              0);
    EXPECT_FALSE(HasOwnRow(store, shape, kSectionSingleRows, kFrameEndpointsRow));
    EXPECT_EQ(command.rolledBack, 0);
    // A section the shape does not have.
    EXPECT_NE(Run(SegmentRecord(shape, 40, kAddSegmentAfterLast, kRowLineTo, {1, 1}, {})), 0);
    EXPECT_EQ(command.rolledBack, 1);
}

// ---------------------------------------------------------------------------
// Splits.

TEST_F(AddSegmentTest, LinesSplitAtTheFootOfThePointOrTheirMiddle) {
    struct Case {
        bool withPoint;
        CGeomPoint point;
        double x;
    } cases[] = {{false, {0, 0}, 1}, {true, {0.5, 3}, 0.5}, {true, {5, 0}, 1}, {true, {-1, 0}, 1}};
    for (const Case& k : cases) {
        const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowLineTo, {2, 0})});
        ASSERT_EQ(SplitSegmentAt(On(s, 2), k.withPoint ? &k.point : nullptr, nullptr), 0);
        EXPECT_EQ(TypeOf(s, 2), kRowLineTo);
        EXPECT_NEAR(PointOf(s, 2).x, k.x, kNear) << k.point.x;
        EXPECT_NEAR(PointOf(s, 3).x, 2, kNear);
    }
}

TEST_F(AddSegmentTest, ArcsSplitOnTheirCircle) {
    // A half circle of radius 1 from (0,0) to (2,0), bulging down (bow 1 to the right of the chord).
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowArcTo, {2, 0, 1})});
    const CGeomPoint centre(1, 0);
    ASSERT_EQ(SplitSegmentAt(On(s, 2), &centre, nullptr), 0);  // at the centre: the arc's middle
    EXPECT_NEAR(PointOf(s, 2).x, 1, kNear);
    EXPECT_NEAR(std::fabs(PointOf(s, 2).y), 1, kNear);
    const double bow = Value(shape, s, 2, 2, true);
    EXPECT_NEAR(std::fabs(bow), 1 - std::sqrt(0.5), 1e-9);  // a quarter circle's sagitta
    EXPECT_NEAR(Value(shape, s, 3, 2, true), bow, 1e-9);

    // Nearly straight: two lines.
    const BYTE flat = Path({Plain(kRowStart, {0, 0}), Plain(kRowArcTo, {2, 0, 1e-8})});
    ASSERT_EQ(SplitSegmentAt(On(flat, 2), nullptr, nullptr), 0);
    EXPECT_EQ(TypeOf(flat, 2), kRowLineTo);
    EXPECT_EQ(TypeOf(flat, 3), kRowLineTo);
    EXPECT_NEAR(PointOf(flat, 2).x, 1, kNear);
}

TEST_F(AddSegmentTest, EllipticalArcsSplitBetweenTheirEndsOnly) {
    // A circular arc (ratio 1) from (0,0) through (1,1) to (2,0).
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowEllipticalArcTo, {2, 0, 1, 1, 0, 1})});
    const CGeomPoint below(1, -1);
    EXPECT_EQ(SplitSegmentAt(On(s, 2), &below, nullptr), kErrGeomUnsupported);
    EXPECT_EQ(RowsOf(store, shape, s), 3);
    const CGeomPoint near(1.9, 0.6);
    ASSERT_EQ(SplitSegmentAt(On(s, 2), &near, nullptr), 0);
    ASSERT_EQ(RowsOf(store, shape, s), 4);
    const CGeomPoint q = PointOf(s, 2);
    EXPECT_NEAR(Distance(q, CGeomPoint(1, 0)), 1, 1e-9);  // on the circle
    EXPECT_GT(q.x, 1.5);
    for (WORD r : {2, 3}) EXPECT_NEAR(Distance(PointOf(s, r, 2), CGeomPoint(1, 0)), 1, 1e-9) << r;
}

TEST_F(AddSegmentTest, ASplineSplitsIntoTwoRunsOfTheSameCurve) {
    // An open cubic of 7 control points: knots 0 0 0 0 1 2 3, end 4.
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowSplineStart, {1, 0.5, 0, 0, 4, 3}),
                         Plain(kRowSplineKnot, {2, 0, 0}), Plain(kRowSplineKnot, {3, 0.5, 0}),
                         Plain(kRowSplineKnot, {4, 0, 1}), Plain(kRowSplineKnot, {5, 0.5, 2}),
                         Plain(kRowSplineKnot, {6, 0, 3})});
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    ErrorCode e;
    CRowSegment whole(&c, s, 1, &e);
    ASSERT_EQ(e, 0);
    ASSERT_EQ(SplitSegmentAt(On(s, 2), nullptr, nullptr), 0);  // at the middle, t = 2
    ASSERT_EQ(RowsOf(store, shape, s), 10);  // t = 2 was a knot once: two more
    WORD second = 0;
    for (WORD r = 3; r < 11 && !second; ++r)
        if (TypeOf(s, r) == kRowSplineStart) second = r;
    ASSERT_NE(second, 0);
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    CRowSegment first(&c, s, 1, &e);
    ASSERT_EQ(e, 0);
    CRowSegment rest(&c, s, static_cast<WORD>(second - 1), &e);
    ASSERT_EQ(e, 0);
    EXPECT_NEAR(first.t1, 2, 1e-12);
    EXPECT_NEAR(rest.t0, 2, 1e-12);
    for (double t : {0.0, 0.5, 1.3, 2.0, 2.7, 3.5, 4.0}) {
        CGeomPoint a, b;
        ASSERT_EQ(whole.PointAt(t, &a), 0);
        ASSERT_EQ((t <= 2 ? first : rest).PointAt(t, &b), 0);
        EXPECT_NEAR(Distance(a, b), 0, 1e-9) << t;
    }
}

TEST_F(AddSegmentTest, AddVertexSplitsTheRowsTheTreeFlagsAndFailsWithoutAMapping) {
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowLineTo, {2, 0}), Plain(kRowLineTo, {2, 2})});
    EditTree(s, {{kRowLineTo, 2, 0}, {kRowLineTo, 3, kEditRowSplit}});
    std::vector<BYTE> record(kAddVertexRecordSize, 0);
    const double x = 2, y = 0.5;
    std::memcpy(&record[2], &x, 8);
    std::memcpy(&record[10], &y, 8);
    command.length = kAddVertexRecordSize;
    RegisterPointMappingServices(nullptr);
    EXPECT_NE(AddVertexCommand(Action(), record.data()), 0);
    EXPECT_EQ(RowsOf(store, shape, s), 4);
    RegisterPointMappingServices(&kIdentityMapping);
    ASSERT_EQ(AddVertexCommand(Action(), record.data()), 0);
    ASSERT_EQ(RowsOf(store, shape, s), 5);
    EXPECT_NEAR(PointOf(s, 3).y, 0.5, kNear);
    command.length = kAddVertexRecordSize - 1;
    EXPECT_EQ(AddVertexCommand(Action(), record.data()), kErrGeomArgument);
}

TEST_F(AddSegmentTest, PhasesUndoAndDescribe) {
    command.phase = 2;
    EXPECT_EQ(AddSegmentCommand(Action(), nullptr), 0);
    EXPECT_EQ(command.undone, 1);
    command.phase = 10;
    BYTE properties[18] = {};
    properties[14] = 8;
    EXPECT_EQ(AddVertexCommand(Action(), properties), 0);
    WORD size;
    std::memcpy(&size, properties + 2, 2);
    EXPECT_EQ(size, kAddVertexRecordSize);
    EXPECT_EQ(properties[14] & 8, 0);
    RegisterSegmentCommands(nullptr);
    EXPECT_EQ(AddSegmentCommand(Action(), nullptr), kErrGeomUnsupported);
}

}  // namespace
}  // namespace segment_test
