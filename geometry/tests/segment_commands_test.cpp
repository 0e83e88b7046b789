// Add Segment and Add Vertex on shapes of the real shape model.
#include "geometry/editing/segment_commands.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/editing/row_segment.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/tests/segment_edit_fixture.h"
#include "geometry/tests/spline_section.h"
#include "model/structure/model_undo.h"

namespace segment_test {
namespace {

// Commands are run from raw byte records and splits are called directly on rows, and the Geometry
// rows are then read back from the store to see what changed. Path appends a section, On puts the
// fixture's shared cursor c on a row, and Run sets the record length the command layer reports
// before it calls the command. TypeOf, PointOf and Value read the result. Curve tests open the
// curve before the split and compare points at equal parameters afterwards. Undo is checked by
// rolling a log back and comparing stored data.
constexpr double kNear = 1e-9;

// An Add Segment record of the row type with its data.
std::vector<BYTE> SegmentRecord(WORD sheet, BYTE section, WORD row, WORD type, CGeomPoint end, CGeomPoint start,
                                std::vector<double> data = {}, BYTE options = 0) {
    // The buffer starts as zeros, so bytes 0 to 3 and the gaps between the fields stay zero.
    // Fields go in with memcpy because the doubles at 12 and 68 do not lie on 8-byte boundaries.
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
    // Each row's type, X, Y and the knots and degree of a spline row, as stored.
    std::vector<double> RowsAsStored(BYTE s) {
        // Seven numbers are kept for each row from row 1 on: the type, five doubles and the
        // degree. Two calls therefore compare index by index, and a changed row count shows as a
        // different vector size.
        std::vector<double> out;
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        for (WORD r = 1; r < RowsOf(store, shape, s); ++r) {
            GeometryRowImage image{};
            WORD type = 0;
            GetRowWithInheritance(&c, s, r, image.bytes, sizeof image.bytes, nullptr, &type);
            out.push_back(type);
            // A byte lies between the first double, at 1 to 8, and the second at 10, while the
            // later ones follow each other directly.
            for (int at : {1, 10, 18, 26, 34}) {
                double v;
                std::memcpy(&v, image.bytes + at, 8);
                out.push_back(v);
            }
            WORD degree;
            std::memcpy(&degree, image.bytes + 42, 2);
            // The word at 42 counts as a degree only in a spline start row. Other rows give 0, so
            // whatever they hold there does not enter the comparison.
            out.push_back(type == kRowSplineStart ? degree : 0);
        }
        return out;
    }
    WORD Run(std::vector<BYTE> record) {
        // The fake command layer reports this length, so a record made shorter or longer by a test
        // reaches the command with its true size.
        command.length = static_cast<DWORD>(record.size());
        return AddSegmentCommand(Action(), record.data());
    }
};

TEST_F(AddSegmentTest, RecordsShorterThanTheirDataAreRefused) {
    AddSegmentRecord out;
    const std::vector<BYTE> line = SegmentRecord(shape, 10, 2, kRowLineTo, {1, 0}, {0, 0});
    EXPECT_EQ(ReadAddSegmentRecord(line.data(), line.size(), &out), 0);
    // The exact size is accepted just above, so one byte less tests the limit itself.
    EXPECT_EQ(ReadAddSegmentRecord(line.data(), line.size() - 1, &out), kErrGeomArgument);
    const std::vector<BYTE> arc = SegmentRecord(shape, 10, 2, kRowArcTo, {1, 0}, {0, 0}, {0.25});
    EXPECT_EQ(ReadAddSegmentRecord(arc.data(), arc.size() - 1, &out), kErrGeomArgument);
    const std::vector<BYTE> ellipse = SegmentRecord(shape, 10, 2, kRowEllipticalArcTo, {1, 0}, {0, 0}, {0, 1, 0, 1});
    // An elliptical arc needs all four of its doubles; taking off 8 bytes leaves three.
    EXPECT_EQ(ReadAddSegmentRecord(ellipse.data(), ellipse.size() - 8, &out), kErrGeomArgument);
    // The length is sufficient here; it is the row type that cannot be added as a segment.
    const std::vector<BYTE> other = SegmentRecord(shape, 10, 2, kRowGeometryHeader, {1, 0}, {0, 0});
    EXPECT_EQ(ReadAddSegmentRecord(other.data(), other.size(), &out), kErrGeomArgument);
    // A spline whose path record announces more segments than the record holds.
    std::vector<BYTE> spline = SegmentRecord(shape, 10, 2, kRowSplineKnot, {1, 0}, {0, 0}, {0, 0});
    const DWORD count = 3;
    // The count overwrites the first four of the 16 data bytes, so the length no longer fits what
    // the data claims.
    std::memcpy(&spline[kAddSegmentFixedSize], &count, 4);
    EXPECT_EQ(ReadAddSegmentRecord(spline.data(), spline.size(), &out), kErrGeomArgument);
    EXPECT_EQ(Run(spline), kErrGeomArgument);
    // Zero rows means that the refused command did not even leave an empty section behind.
    EXPECT_EQ(RowsOf(store, shape, kGeo), 0);
}

TEST_F(AddSegmentTest, ANewPathThenSegmentsUntilItCloses) {
    // A new path uses the record's start point as well as its end. The three rows are the
    // section's own row 0, the Start row and the line.
    ASSERT_EQ(Run(SegmentRecord(shape, kAddSegmentNewPath, kAddSegmentAfterLast, kRowLineTo, {1, 0}, {0, 0})), 0);
    ASSERT_EQ(RowsOf(store, shape, kGeo), 3);
    EXPECT_EQ(TypeOf(kGeo, 1), kRowStart);
    EXPECT_EQ(TypeOf(kGeo, 2), kRowLineTo);
    // The start point is left at zero here, since a segment added after the last row begins where
    // that row ends, at (1, 0).
    ASSERT_EQ(Run(SegmentRecord(shape, kGeo, kAddSegmentAfterLast, kRowArcTo, {1, 1}, {}, {0.2})), 0);
    EXPECT_EQ(TypeOf(kGeo, 3), kRowArcTo);
    EXPECT_EQ(Value(shape, kSectionSingleRows, 1, 1, true), 0.5);  // the bounds were refitted
    EXPECT_FALSE(IsClosedSection(&c, kGeo));
    // This end point equals the Start row's point, which closes the path: NoFill goes to 0, and
    // IsClosedSection, false after the arc, now answers true.
    ASSERT_EQ(Run(SegmentRecord(shape, kGeo, kAddSegmentAfterLast, kRowLineTo, {0, 0}, {})), 0);
    EXPECT_EQ(Value(shape, kGeo, 0, 0, true), 0) << "NoFill";
    EXPECT_EQ(KindOf(shape, kGeo, 4, 0), 3);
    EXPECT_TRUE(IsClosedSection(&c, kGeo));
    EXPECT_EQ(command.rolledBack, 0);
}

TEST_F(AddSegmentTest, PrependingMakesTheNewPointTheStart) {
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowLineTo, {1, 0})});
    // Row 1 is the Start row, so the segment goes in front of it. The former Start row becomes a
    // line to its own point (0, 0) in row 2, and the old line moves on to row 3.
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
    // The path now spans y from 0 to 2, hence 2, although the fixture made the shape 1 high.
    EXPECT_NEAR(Value(shape, kSectionSingleRows, 1, 3, true), 2, 1e-9);  // Height fitted to the new point
    // The refit bit with no refit registered answers 1: the bounds again.
    ASSERT_EQ(Run(SegmentRecord(shape, s, kAddSegmentAfterLast, kRowLineTo, {3, 2}, {}, {}, kAddSegmentRefit)), 0);
    // The path now reaches from x = 0 to 3, so the width becomes 3.
    EXPECT_NEAR(Value(shape, kSectionSingleRows, 1, 2, true), 3, 1e-9);
}

TEST_F(AddSegmentTest, MakeTwoDimensionalTurnsAOneDimensionalShapeAndFailuresRollBack) {
    ASSERT_EQ(SeekSheet(&c, shape), 0);
    // The endpoints row is what makes the shape one-dimensional. It must exist before the command
    // runs, or the check that it is gone would prove nothing.
    ASSERT_EQ(AddEndpointsRow(&c, nullptr), 0);
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowLineTo, {1, 0})});
    ASSERT_EQ(Run(SegmentRecord(shape, s, kAddSegmentAfterLast, kRowLineTo, {1, 1}, {}, {}, kAddSegmentMakeTwoD)),
              0);
    EXPECT_FALSE(HasOwnRow(store, shape, kSectionSingleRows, kFrameEndpointsRow));
    EXPECT_EQ(command.rolledBack, 0);
    // A section the shape does not have.
    EXPECT_NE(Run(SegmentRecord(shape, 40, kAddSegmentAfterLast, kRowLineTo, {1, 1}, {})), 0);
    // The count was 0 before this call, so the failed command rolled back exactly once.
    EXPECT_EQ(command.rolledBack, 1);
}

TEST_F(AddSegmentTest, SplineRowsAddedToASectionAreTakenBackByTheUndo) {
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowLineTo, {1, 0})});
    // An open cubic from the line's end, of five control points.
    spline_test::Section rows;
    rows.Add(kRowStart, 1, 0);
    rows.Add(kRowSplineStart, 1.5, 0.5, 0, 0, 2, 3);
    // The knot rows get 0, 0 and 1. With the start row's first knot 0, last knot 2 and degree 3,
    // the five control points run from (1, 0) to (3, 0).
    for (int i = 2; i < 5; ++i) rows.Add(kRowSplineKnot, 1 + 0.5 * i, (i % 2) * 0.5, i - 3 > 0 ? i - 3 : 0);
    ErrorCode e;
    IGeomPath* path = NewGeomPath();
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->AddSegment(new CParamCurve(spline_test::Section::Read, &rows, 0, &e)), S_OK);
    ASSERT_EQ(e, 0);
    std::vector<BYTE> record = SegmentRecord(shape, s, kAddSegmentAfterLast, kRowSplineKnot, {3, 0}, {});
    // The fixed part is kept and the tail is sized from the path itself, which must happen before
    // WriteRecord fills it. The path can be released once its bytes are in the record.
    record.resize(kAddSegmentFixedSize + static_cast<size_t>(path->GetRecordSize()));
    ASSERT_EQ(path->WriteRecord(record.data() + kAddSegmentFixedSize,
                                static_cast<DWORD>(record.size() - kAddSegmentFixedSize)),
              S_OK);
    path->Release();
    // The image is taken after Path has built the section, so the rollback must remove the
    // command's rows and leave the original line in place.
    const std::vector<BYTE> before = model_test::StoreImage(store);
    ASSERT_EQ(Run(record), 0);
    // Three rows were there and four are added. The curve's own Start row is not, because the
    // section already ends at that point.
    ASSERT_EQ(RowsOf(store, shape, s), 7);
    EXPECT_EQ(TypeOf(s, 3), kRowSplineStart);
    EXPECT_EQ(TypeOf(s, 6), kRowSplineKnot);
    EXPECT_NEAR(PointOf(s, 6).x, 3, kNear);  // the last row ends at the record's end point
    // Action passes the fixture's log off as the action, so the command's changes were recorded in
    // it. Mark 0 takes back the whole log.
    ASSERT_EQ(RollBackToMark(&log, 0, &c), 0);
    EXPECT_EQ(model_test::StoreImage(store), before);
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
        // The new vertex takes row 2, and the old end point moves to row 3 unchanged.
        EXPECT_NEAR(PointOf(s, 3).x, 2, kNear);
    }
}

TEST_F(AddSegmentTest, ArcsSplitOnTheirCircle) {
    // A half circle of radius 1 from (0,0) to (2,0), bulging down (bow 1 to the right of the chord).
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowArcTo, {2, 0, 1})});
    const CGeomPoint centre(1, 0);
    // Every point of the arc is equally far from its centre, so this point favours no place on it.
    ASSERT_EQ(SplitSegmentAt(On(s, 2), &centre, nullptr), 0);  // at the centre: the arc's middle
    EXPECT_NEAR(PointOf(s, 2).x, 1, kNear);
    EXPECT_NEAR(std::fabs(PointOf(s, 2).y), 1, kNear);
    const double bow = Value(shape, s, 2, 2, true);
    EXPECT_NEAR(std::fabs(bow), 1 - std::sqrt(0.5), 1e-9);  // a quarter circle's sagitta
    // Equal bows, sign included, mean that both halves bulge to the same side. Each is 1 -
    // sqrt(0.5), about 0.293, against 1 for the half circle.
    EXPECT_NEAR(Value(shape, s, 3, 2, true), bow, 1e-9);

    // Nearly straight: two lines.
    const BYTE flat = Path({Plain(kRowStart, {0, 0}), Plain(kRowArcTo, {2, 0, 1e-8})});
    // With a bow of 1e-8 on a chord of 2, the existing row changes its type as well: both halves
    // are stored as lines.
    ASSERT_EQ(SplitSegmentAt(On(flat, 2), nullptr, nullptr), 0);
    EXPECT_EQ(TypeOf(flat, 2), kRowLineTo);
    EXPECT_EQ(TypeOf(flat, 3), kRowLineTo);
    EXPECT_NEAR(PointOf(flat, 2).x, 1, kNear);
}

TEST_F(AddSegmentTest, EllipticalArcsSplitBetweenTheirEndsOnly) {
    // A circular arc (ratio 1) from (0,0) through (1,1) to (2,0).
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowEllipticalArcTo, {2, 0, 1, 1, 0, 1})});
    const CGeomPoint below(1, -1);
    // The point (1, -1) is on the full circle but on the half that the arc does not cover. The
    // split is refused and the section keeps its three rows.
    EXPECT_EQ(SplitSegmentAt(On(s, 2), &below, nullptr), kErrGeomUnsupported);
    EXPECT_EQ(RowsOf(store, shape, s), 3);
    // Seen from the centre (1, 0), this point is nearest to about (1.83, 0.55) on the circle,
    // which is why the new vertex must lie beyond x = 1.5.
    const CGeomPoint near(1.9, 0.6);
    ASSERT_EQ(SplitSegmentAt(On(s, 2), &near, nullptr), 0);
    ASSERT_EQ(RowsOf(store, shape, s), 4);
    const CGeomPoint q = PointOf(s, 2);
    EXPECT_NEAR(Distance(q, CGeomPoint(1, 0)), 1, 1e-9);  // on the circle
    EXPECT_GT(q.x, 1.5);
    // Cells 2 and 3 hold the point each arc passes through. Both halves need a new one on the same
    // circle, or they would bend differently from the original.
    for (WORD r : {2, 3}) EXPECT_NEAR(Distance(PointOf(s, r, 2), CGeomPoint(1, 0)), 1, 1e-9) << r;
}

TEST_F(AddSegmentTest, ASplineSplitsIntoTwoRunsOfTheSameCurve) {
    struct Case {
        const char* what;
        std::vector<GeometryRowRecord> rows;
        double middle;  // where the split without a point falls
        // A curve of degree n can be cut at a knot that occurs n times. The cubic has 2 once and
        // needs two more; the quartic has 1 three times and needs one more. Each inserted knot
        // brings one control point and so one row.
        WORD added;     // the rows the split adds
    } cases[] = {
        {"a cubic of 7 control points: knots 0 0 0 0 1 2 3, end 4; 2 is a knot once",
         {Plain(kRowStart, {0, 0}), Plain(kRowSplineStart, {1, 0.5, 0, 0, 4, 3}), Plain(kRowSplineKnot, {2, 0, 0}),
          Plain(kRowSplineKnot, {3, 0.5, 0}), Plain(kRowSplineKnot, {4, 0, 1}), Plain(kRowSplineKnot, {5, 0.5, 2}),
          Plain(kRowSplineKnot, {6, 0, 3})},
         2, 2},
        {"a quartic of 9 control points: knots 0 0 0 0 0 1 1 1 1.5, end 2; 1 is a knot three times",
         {Plain(kRowStart, {0, 0}), Plain(kRowSplineStart, {1, 0.5, 0, 0, 2, 4}), Plain(kRowSplineKnot, {2, 0, 0}),
          Plain(kRowSplineKnot, {3, 0.5, 0}), Plain(kRowSplineKnot, {4, 0, 0}), Plain(kRowSplineKnot, {5, 0.5, 1}),
          Plain(kRowSplineKnot, {6, 0, 1}), Plain(kRowSplineKnot, {7, 0.5, 1}), Plain(kRowSplineKnot, {8, 0, 1.5})},
         1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const BYTE s = Path(k.rows);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ErrorCode e;
        // The curve is opened before the split and serves as the reference afterwards. The row
        // passed is the one before the spline start row, here 1, and second - 1 for the second
        // run.
        CRowSegment whole(&c, s, 1, &e);
        ASSERT_EQ(e, 0);
        ASSERT_EQ(SplitSegmentAt(On(s, 2), nullptr, nullptr), 0);  // at the middle
        // The 1 stands for the section's own row 0. The cubic's 7 rows give 7 + 1 + 2 = 10.
        const WORD rows = static_cast<WORD>(k.rows.size() + 1 + k.added);
        ASSERT_EQ(RowsOf(store, shape, s), rows);
        WORD second = 0;
        // Row 2 starts the first run, so the search for the second begins at row 3.
        for (WORD r = 3; r < rows && !second; ++r)
            if (TypeOf(s, r) == kRowSplineStart) second = r;
        ASSERT_NE(second, 0);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        CRowSegment first(&c, s, 1, &e);
        ASSERT_EQ(e, 0);
        CRowSegment rest(&c, s, static_cast<WORD>(second - 1), &e);
        ASSERT_EQ(e, 0);
        EXPECT_NEAR(first.t1, k.middle, 1e-12);
        EXPECT_NEAR(rest.t0, k.middle, 1e-12);
        // Both runs keep the parameters of the whole curve, so the same t is used on either side.
        // Steps of 0.125 are exact in binary, so the joint and both ends are hit precisely.
        for (double t = whole.t0; t <= whole.t1; t += 0.125) {
            CGeomPoint a, b;
            ASSERT_EQ(whole.PointAt(t, &a), 0);
            ASSERT_EQ((t <= k.middle ? first : rest).PointAt(t, &b), 0);
            EXPECT_NEAR(Distance(a, b), 0, 1e-9) << t;
        }
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(DeleteSections(&c, s, 1, nullptr), 0);
    }
}

TEST_F(AddSegmentTest, AClosedSplineSplitsIntoOneRunFromTheNewVertex) {
    // A closed cubic of six control points round a hexagon: knots 0 to 5, period 6.
    // t = 3 is a knot already; 0.5 and 1 split next to the start row (k = 1),
    // 1 with a knot there already; 5.5 in the last span, whose knots close the
    // period. At the first knot, 0, the split is refused and nothing changes.
    for (double t : {3.0, 0.5, 1.0, 4.5, 5.5}) {
        SCOPED_TRACE(t);
        std::vector<GeometryRowRecord> rows;
        for (int i = 0; i < 6; ++i) {
            const double x = 2 + std::cos(i * M_PI / 3), y = 2 + std::sin(i * M_PI / 3);
            rows.push_back(i == 0   ? Plain(kRowStart, {x, y})
                           : i == 1 ? Plain(kRowSplineStart, {x, y, 1, 0, 6, 3})
                                    : Plain(kRowSplineKnot, {x, y, double(i)}));
        }
        const BYTE s = Path(rows, false);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        int periodic = 0;
        // This makes sure that the rows really form a closed spline; otherwise the test would
        // exercise the open split instead.
        ASSERT_EQ(IsPeriodicSpline(&c, s, &periodic), 0);
        ASSERT_EQ(periodic, 1);
        ErrorCode e;
        CRowSegment whole(&c, s, 1, &e);
        ASSERT_EQ(e, 0);
        const std::vector<double> before = RowsAsStored(s);
        CRowSegment* split = nullptr;
        ASSERT_EQ(OpenRowSegment(On(s, 2), s, 2, &split), 0);
        UndoLog undo;
        // Calling the split directly lets the test choose the parameter, where SplitSegmentAt
        // would derive it from a point or take the middle.
        ASSERT_EQ(split->SplitSplineAt(&c, t, &undo), 0);
        const INT count = split->controlPoints->count;  // with the added control points
        delete split;
        // One open run that starts and ends at the new vertex, once round the same curve.
        ASSERT_EQ(RowsOf(store, shape, s), count + 2);
        EXPECT_EQ(TypeOf(s, 1), kRowStart);
        EXPECT_EQ(TypeOf(s, 2), kRowSplineStart);
        for (WORD r = 3; r <= count + 1; ++r) EXPECT_EQ(TypeOf(s, r), kRowSplineKnot) << r;
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(IsPeriodicSpline(&c, s, &periodic), 0);
        EXPECT_EQ(periodic, 0);
        CRowSegment run(&c, s, 1, &e);
        ASSERT_EQ(e, 0);
        ASSERT_EQ(run.controlPoints->count, count + 1);
        EXPECT_NEAR(run.t0, t, 1e-12);
        EXPECT_NEAR(run.t1, t + 6, 1e-12);
        for (double u = t; u <= t + 6; u += 0.25) {
            CGeomPoint a, b;
            // The run's parameters go on past the period, while the closed curve covers 0 to 6.
            // For t = 4.5, u = 7 is compared with the closed curve at 1.
            ASSERT_EQ(whole.PointAt(u < 6 ? u : u - 6, &a), 0);
            ASSERT_EQ(run.PointAt(u, &b), 0);
            EXPECT_NEAR(Distance(a, b), 0, 1e-9) << u;
        }
        // Every row written, added and deleted is logged.
        ASSERT_EQ(RollBackToMark(&undo, 0, &c), 0);
        const std::vector<double> after = RowsAsStored(s);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-12) << i;
        // The rollback has just restored the closed spline, so the refusal can be tried on it; one
        // pass is enough. The segment is deleted after a refusal too.
        if (t == 3.0) {
            // The first knot.
            ASSERT_EQ(OpenRowSegment(On(s, 2), s, 2, &split), 0);
            EXPECT_EQ(split->SplitSplineAt(&c, 0.0, &undo), 0xFFFF);
            delete split;
            EXPECT_EQ(RowsAsStored(s), before);
        }
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(DeleteSections(&c, s, 1, nullptr), 0);
    }
}

TEST_F(AddSegmentTest, AddVertexSplitsTheRowsTheTreeFlagsAndFailsWithoutAMapping) {
    const BYTE s = Path({Plain(kRowStart, {0, 0}), Plain(kRowLineTo, {2, 0}), Plain(kRowLineTo, {2, 2})});
    // Only row 3 carries the split flag, so the first line must stay whole although the command
    // receives the same point for the entire tree.
    EditTree(s, {{kRowLineTo, 2, 0}, {kRowLineTo, 3, kEditRowSplit}});
    std::vector<BYTE> record(kAddVertexRecordSize, 0);
    const double x = 2, y = 0.5;
    std::memcpy(&record[2], &x, 8);
    std::memcpy(&record[10], &y, 8);
    command.length = kAddVertexRecordSize;
    // Without a mapping the record's point cannot be brought into the shape's coordinates, so the
    // command must fail before it touches the rows.
    RegisterPointMappingServices(nullptr);
    EXPECT_NE(AddVertexCommand(Action(), record.data()), 0);
    EXPECT_EQ(RowsOf(store, shape, s), 4);
    RegisterPointMappingServices(&kIdentityMapping);
    ASSERT_EQ(AddVertexCommand(Action(), record.data()), 0);
    ASSERT_EQ(RowsOf(store, shape, s), 5);
    // The flagged line from (2, 0) to (2, 2) is cut at y = 0.5, and the new vertex takes its row
    // number.
    EXPECT_NEAR(PointOf(s, 3).y, 0.5, kNear);
    command.length = kAddVertexRecordSize - 1;
    EXPECT_EQ(AddVertexCommand(Action(), record.data()), kErrGeomArgument);
    // A point that is no place is refused and nothing changes.
    command.length = kAddVertexRecordSize;
    for (double bad : {std::nan(""), HUGE_VAL}) {
        // Only y is replaced; x is still 2, so a single coordinate that is not finite is enough
        // for a refusal.
        std::memcpy(&record[10], &bad, 8);
        EXPECT_EQ(AddVertexCommand(Action(), record.data()), kErrGeomArgument);
        EXPECT_EQ(RowsOf(store, shape, s), 5);
    }
}

TEST_F(AddSegmentTest, PhasesUndoAndDescribe) {
    command.phase = 2;
    // Phase 2 goes to the undo service, and the null record shows that this phase does not need
    // one.
    EXPECT_EQ(AddSegmentCommand(Action(), nullptr), 0);
    EXPECT_EQ(command.undone, 1);
    command.phase = 10;
    BYTE properties[18] = {};
    // The bit is set beforehand so that the check below can see the command clear it. The record
    // size is answered in the word at offset 2.
    properties[14] = 8;
    EXPECT_EQ(AddVertexCommand(Action(), properties), 0);
    WORD size;
    std::memcpy(&size, properties + 2, 2);
    EXPECT_EQ(size, kAddVertexRecordSize);
    EXPECT_EQ(properties[14] & 8, 0);
    // The phase is still 10, yet without registered services the command answers unsupported.
    RegisterSegmentCommands(nullptr);
    EXPECT_EQ(AddSegmentCommand(Action(), nullptr), kErrGeomUnsupported);
}

}  // namespace
}  // namespace segment_test
