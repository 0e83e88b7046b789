// Points, rectangles, point arrays and their bytes; parameter lists, object
// lists and the number table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/base/geom_object_list.h"
#include "geometry/base/geom_rect.h"
#include "geometry/base/param_list.h"
#include "geometry/base/point_array.h"
#include "platform/kernel/crt.h"

namespace {

// The tolerance applies to each coordinate by itself: 0.9e-9 off in both x and y still counts as
// equal, though the distance is about 1.27e-9. In doubles 1 + 1e-9 rounds to slightly more than
// 1e-9 above 1, so that case falls just outside.
TEST(GeomPoint, EqualityAndNearLineTolerances) {
    CGeomPoint p(1, 2);
    EXPECT_EQ(p.IsEqual(CGeomPoint(1 + 1e-9, 2)), 0);
    EXPECT_EQ(p.IsEqual(CGeomPoint(1 + 0.9e-9, 2 - 0.9e-9)), 1);

    const double tol = 0.01;
    CGeomPoint b(0, 0), c(10, 0);
    // The accepted band is wider than the tolerance passed in: with 0.01, a point 0.015 off the
    // line is near and one 0.025 off is not.
    EXPECT_EQ(CGeomPoint(5, 1.5 * tol).IsNearLine(b, c, tol), 1);
    EXPECT_EQ(CGeomPoint(5, 2.5 * tol).IsNearLine(b, c, tol), 0);
    // b and c within the tolerance: any point is near.
    EXPECT_EQ(CGeomPoint(100, 100).IsNearLine(b, CGeomPoint(0.005, 0), tol), 1);
}

TEST(GeomPoint, DirectionsFailOnZeroVectors) {
    // A length of 1e-10 already counts as zero, and the failed call must leave the vector as it
    // was.
    CGeomPoint z(1e-10, 0);
    EXPECT_EQ(z.Normalize(), kErrZeroDirection);
    EXPECT_EQ(z.x, 1e-10);
    CGeomPoint v(3, 4);
    ASSERT_EQ(v.Normalize(), 0);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);

    // The angle is signed, counterclockwise positive. The 7 is a marker: after a failure it must
    // still be there, so callers keep their old value.
    double a = 7;
    ASSERT_EQ(CGeomPoint(1, 0).AngleTo(CGeomPoint(0, 1), &a), 0);
    EXPECT_DOUBLE_EQ(a, M_PI / 2);
    ASSERT_EQ(CGeomPoint(1, 0).AngleTo(CGeomPoint(0, -1), &a), 0);
    EXPECT_DOUBLE_EQ(a, -M_PI / 2);
    a = 7;
    EXPECT_EQ(CGeomPoint(0, 0).AngleTo(CGeomPoint(1, 1), &a), kErrZeroDirection);
    EXPECT_EQ(a, 7);
    double c = 7;
    EXPECT_EQ(CGeomPoint(0, 0).CosineTo(CGeomPoint(1, 0), &c), kErrZeroDirection);
    ASSERT_EQ(CGeomPoint(2, 0).CosineTo(CGeomPoint(0, 3), &c), 0);
    EXPECT_EQ(c, 0);

    CGeomPoint l(1, 0);
    l.TurnLeft();
    EXPECT_EQ(l.x, 0);
    EXPECT_EQ(l.y, 1);

    double lo = 5, hi = 5;
    // Index 0 is x and 1 is y. For any other index ExtendRange fails and leaves the range alone,
    // while Coordinate has no error to return and gives 0.
    EXPECT_EQ(CGeomPoint(1, 9).ExtendRange(2, &lo, &hi), 0xFFFF);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(CGeomPoint(1, 9).Coordinate(2), 0.0);
    EXPECT_EQ(CGeomPoint(1, 9).ExtendRange(1, &lo, &hi), 0);
    EXPECT_EQ(hi, 9);
}

TEST(GeomPoint, TurnRandomlyTurnsClockwiseBy60To120Degrees) {
    // A fixed seed makes the 200 turns repeatable.
    CrtSrand(7);
    for (int i = 0; i < 200; ++i) {
        CGeomPoint p(1, 0);
        p.TurnRandomly();
        double a;
        ASSERT_EQ(CGeomPoint(1, 0).AngleTo(p, &a), 0);
        // A clockwise turn gives a negative angle, hence the sign change; the 1e-12 only absorbs
        // rounding at the two limits.
        EXPECT_GE(-a, M_PI / 3 - 1e-12);
        EXPECT_LE(-a, 2 * M_PI / 3 + 1e-12);
        EXPECT_NEAR(p.Length(), 1, 1e-12);
    }
}

TEST(GeomRect, IncludeOverlapAndWiden) {
    CGeomRect r;
    // A new rectangle must start out empty, not as a box at the origin: otherwise xmin would stay
    // 0 here instead of becoming 2.
    r.Include(CGeomPoint(2, 3));
    EXPECT_EQ(r.xmin, 2);
    EXPECT_EQ(r.xmax, 2);
    EXPECT_EQ(r.ymin, 3);
    EXPECT_EQ(r.ymax, 3);

    CGeomRect a(0, 1, 0, 1);
    EXPECT_EQ(a.Overlaps(CGeomRect(1, 2, 0, 1)), 1);                // a shared edge
    EXPECT_EQ(a.Overlaps(CGeomRect(1 + 0.5e-6, 2, 0, 1)), 1);       // within the slack
    EXPECT_EQ(a.Overlaps(CGeomRect(1 + 2e-6, 2, 0, 1)), 0);
    EXPECT_EQ(a.Overlaps(CGeomRect(0, 1, -3, -2e-6 - 2)), 0);

    a.WidenExtents(nullptr, nullptr, nullptr, nullptr);
    double x0 = 0.5, x1 = 0.5, y1 = -9;
    // Each extent moves outward only, and a null one is skipped: 0.5 drops to xmin 0, 0.5 rises to
    // xmax 1, and -9 rises to ymax 1.
    a.WidenExtents(&x0, &x1, nullptr, &y1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(y1, 1);
}

TEST(PointArray, GrowthInsertRemove) {
    CPointArray a;
    for (int i = 0; i < 11; ++i) ASSERT_EQ(a.Add(CGeomPoint(i, -i)), 0);
    EXPECT_EQ(a.count, 11);
    EXPECT_EQ(a.capacity, 20);
    ASSERT_EQ(a.InsertAt(CGeomPoint(99, 99), 3), 0);
    EXPECT_EQ(a[3].x, 99);
    EXPECT_EQ(a[4].x, 3);
    EXPECT_EQ(a[11].x, 10);
    // Emptying the array keeps its storage, so the next Add must write into the same buffer.
    a.RemoveAt(0, a.count);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.capacity, 20);
    CGeomPoint* buffer = a.points;
    ASSERT_EQ(a.Add(CGeomPoint(1, 1)), 0);
    EXPECT_EQ(a.points, buffer);

    CPointArray b;
    // A request larger than the usual growth step gets exactly the room it needs.
    ASSERT_EQ(b.InsertSpace(0, 25), 0);
    EXPECT_EQ(b.count, 25);
    EXPECT_EQ(b.capacity, 25);
    ASSERT_EQ(b.Append(a, 0, 1), 0);
    EXPECT_EQ(b[25].x, 1);
}

TEST(PointArray, BytesRoundTripAndShortInput) {
    CPointArray empty;
    std::vector<BYTE> bytes(empty.StreamSize());
    BYTE* w = bytes.data();
    empty.Write(&w);
    EXPECT_EQ(bytes, (std::vector<BYTE>{0, 0, 0, 0}));

    CPointArray one;
    one.Add(CGeomPoint(1, 2));
    // Four bytes of count and two eight-byte doubles per point: 4 + 16 = 20.
    ASSERT_EQ(one.StreamSize(), 20u);
    // The filler makes any byte that Write skips show up in the comparison.
    bytes.assign(20, 0xAA);
    w = bytes.data();
    one.Write(&w);
    const BYTE golden[20] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40};
    EXPECT_EQ(std::memcmp(bytes.data(), golden, 20), 0);

    ErrorCode e;
    const BYTE* r = bytes.data();
    CPointArray back(&r, bytes.size(), &e);
    ASSERT_EQ(e, 0);
    // Reading moves the caller's pointer past the bytes used, so whatever follows in the stream
    // can be read next.
    EXPECT_EQ(r, bytes.data() + 20);
    ASSERT_EQ(back.count, 1);
    EXPECT_EQ(back[0].y, 2);

    // A count that the bytes cannot hold is refused before any point is read.
    r = bytes.data();
    CPointArray cut(&r, 19, &e);
    EXPECT_EQ(e, 0xFFFF);
    EXPECT_EQ(cut.count, 0);
    EXPECT_EQ(r, bytes.data());
    const BYTE huge[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    r = huge;
    CPointArray big(&r, sizeof huge, &e);
    EXPECT_EQ(e, 0xFFFF);
}

TEST(ParamList, SortedInsertAndFind) {
    CParamList l;
    INT i;
    ASSERT_EQ(l.SortedInsert(1.0, 1e-6, &i), 0);
    ASSERT_EQ(l.SortedInsert(2.0, 1e-6, &i), 0);
    EXPECT_EQ(i, 1);
    // 1.0000005 is within 1e-6 of the stored 1.0, so nothing is inserted and the index is that of
    // the existing entry; hence three entries after four calls.
    ASSERT_EQ(l.SortedInsert(1.0000005, 1e-6, &i), 0);
    EXPECT_EQ(i, 0);
    ASSERT_EQ(l.SortedInsert(0.5, 1e-6, &i), 0);
    EXPECT_EQ(i, 0);
    ASSERT_EQ(l.count, 3);
    EXPECT_EQ(l[0], 0.5);
    EXPECT_EQ(l[1], 1.0);
    EXPECT_EQ(l[2], 2.0);

    CParamList f;
    f.Append(1.0);
    f.Append(2.0);
    // On a miss the index is that of the last entry below the value: 1 for 3.0, and -1 for 0.5,
    // which lies before them all.
    EXPECT_EQ(f.Find(3.0, 0.1, &i), 0);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(f.Find(0.5, 0.1, &i), 0);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(f.Find(1.05, 0.1, &i), 1);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(f.FindInterval(1.5, 0, 2), 0);
    EXPECT_DOUBLE_EQ(f.Sum(), 3.0);
}

TEST(ParamList, Growth) {
    CParamList l;
    for (int i = 0; i < 10; ++i) l.Append(i);
    EXPECT_EQ(l.capacity, 10);
    l.Append(10);
    EXPECT_EQ(l.capacity, 20);
    CParamList m;
    for (int i = 0; i < 10; ++i) m.Append(i);
    // 10 + 25 = 35 entries are needed, beyond the next step of 20, so the capacity becomes exactly
    // 35 and the old values move up by 25.
    ASSERT_EQ(m.InsertSpace(0, 25), 0);
    EXPECT_EQ(m.capacity, 35);
    EXPECT_EQ(m[25], 0);
    EXPECT_EQ(m[34], 9);
    m.RemoveRange(0, 25);
    EXPECT_EQ(m.count, 10);
    EXPECT_EQ(m[9], 9);
}

// Counts its living instances through a shared counter, which must outlive them; this shows
// whether a list deleted an object or merely let go of it.
struct Counted : CGeomObject {
    explicit Counted(int* live) : live_(live) { ++*live_; }
    ~Counted() override { --*live_; }
    int* live_;
};

TEST(GeomObjectList, OwnsItsObjects) {
    int live = 0;
    {
        CGeomObjectList list;
        for (int i = 0; i < 12; ++i) ASSERT_EQ(list.Append(new Counted(&live)), 0);
        // The index may equal the count, which appends, but not exceed it. Null entries are
        // allowed.
        EXPECT_EQ(list.InsertAt(nullptr, 13), 0xFFFF);
        ASSERT_EQ(list.InsertAt(nullptr, 12), 0);
        // DeleteAt destroys the object but keeps its slot: 11 objects live on while the count
        // stays 13.
        list.DeleteAt(0);
        EXPECT_EQ(live, 11);
        EXPECT_EQ(list.count, 13);
    }
    EXPECT_EQ(live, 0);

    CGeomObject* kept = new Counted(&live);
    {
        CGeomObjectList list;
        list.Append(kept);
        // RemoveAll gives up ownership without deleting, so the object outlives the list and the
        // test must delete it.
        list.RemoveAll();
    }
    EXPECT_EQ(live, 1);
    delete kept;
}

TEST(DoubleMatrix, ZeroFilledRows) {
    ErrorCode e;
    CDoubleMatrix m(3, 4, &e);
    ASSERT_EQ(e, 0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m.data[i], 0);
    // The rows lie one after another in a single block, so row 2 of four columns starts at element
    // 8.
    EXPECT_EQ(m[2], m.data + 8);
}

}  // namespace
