#include "geometry/row_segment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "geometry/geometry_rows.h"
#include "geometry/tests/spline_section.h"

namespace {

using spline_test::Section;


// An open clamped spline of n control points along a wave, of the degree.
Section Open(int n, WORD degree) {
    std::vector<double> knots(n, 0);
    for (int i = degree + 1; i < n; ++i) knots[i] = i - degree;
    const double end = n - degree;
    Section s;
    s.Add(kRowGeometryHeader, 0, 0);
    s.Add(kRowStart, 0, 0);
    s.Add(kRowSplineStart, 1, 0.5, knots[1], knots[0], end, degree);
    for (int i = 2; i < n; ++i) s.Add(kRowSplineKnot, i, (i % 2) * 0.5, knots[i]);
    return s;
}

struct Drag {
    int n;
    WORD degree;
    std::vector<int> moved;
};

TEST(RowSegment, DraggedVerticesMoveByTheDragAndTheOthersStay) {
    const Drag drags[] = {
        {7, 3, {3}},          // the middle vertex of a cubic (dense: 3 free points)
        {12, 3, {5, 6}},      // two vertices of a longer cubic (banded)
        {5, 1, {2}},          // no tangent handles: points 1 to n-2 free
    };
    const CGeomPoint offset(0.25, -0.5);
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.n);
        Section s = Open(d.n, d.degree);
        ErrorCode e;
        CRowSegment seg(Section::Read, &s, 1, &e);
        ASSERT_EQ(e, 0);
        ASSERT_EQ(seg.controlPoints->count, d.n);
        std::vector<CGeomPoint> before(d.n);
        for (int i = 0; i < d.n; ++i) seg.PointAt(seg.Greville(i), &before[i]);
        for (int i : d.moved) ASSERT_EQ(seg.MarkVertexMoved(i), 0);
        ASSERT_EQ(seg.SolveMoveWeights(), 0);
        ErrorCode copied;
        CPointArray base(*seg.controlPoints, &copied);
        seg.OffsetMovedVertices(offset, base);
        const int firstFree = seg.tangentHandles ? 2 : 1;
        for (int i = firstFree; i < d.n - firstFree; ++i) {
            CGeomPoint after;
            seg.PointAt(seg.Greville(i), &after);
            const bool moved = std::find(d.moved.begin(), d.moved.end(), i) != d.moved.end();
            EXPECT_NEAR(after.x - before[i].x, moved ? offset.x : 0, 1e-9) << i;
            EXPECT_NEAR(after.y - before[i].y, moved ? offset.y : 0, 1e-9) << i;
        }
        // The ends stay where they were.
        EXPECT_EQ((*seg.controlPoints)[0].x, base[0].x);
        EXPECT_EQ((*seg.controlPoints)[d.n - 1].y, base[d.n - 1].y);
    }
}

TEST(RowSegment, AnEndDraggedWithItsTangentHandle) {
    Section s = Open(7, 3);
    ErrorCode e;
    CRowSegment seg(Section::Read, &s, 1, &e);
    ASSERT_EQ(e, 0);
    ASSERT_EQ(seg.tangentHandles, 1);
    std::vector<CGeomPoint> before(7);
    for (int i = 0; i < 7; ++i) seg.PointAt(seg.Greville(i), &before[i]);
    ASSERT_EQ(seg.MarkVertexMoved(6), 0);
    ASSERT_EQ(seg.SolveMoveWeights(), 0);
    ErrorCode copied;
    CPointArray base(*seg.controlPoints, &copied);
    const CGeomPoint offset(1, 2);
    seg.OffsetMovedVertices(offset, base);
    // The end and its handle move by the whole drag; the inner vertices stay.
    for (int i : {5, 6}) {
        EXPECT_EQ((*seg.controlPoints)[i].x, base[i].x + 1);
        EXPECT_EQ((*seg.controlPoints)[i].y, base[i].y + 2);
    }
    for (int i = 2; i <= 4; ++i) {
        CGeomPoint after;
        seg.PointAt(seg.Greville(i), &after);
        EXPECT_NEAR(after.x, before[i].x, 1e-9) << i;
        EXPECT_NEAR(after.y, before[i].y, 1e-9) << i;
    }
}

TEST(RowSegment, VertexKinds) {
    Section s = Open(7, 3);
    ErrorCode e;
    CRowSegment seg(Section::Read, &s, 1, &e);
    ASSERT_EQ(e, 0);
    const WORD expected[] = {kVertexControlPoint, kVertexTangentHandle, kVertexCurvePoint, kVertexCurvePoint,
                             kVertexCurvePoint, kVertexTangentHandle, kVertexControlPoint | kVertexLast};
    for (int i = 0; i < 7; ++i) {
        WORD kind = 0;
        CGeomPoint p(9, 9), anchor(9, 9);
        ASSERT_EQ(seg.GetSplineVertex(i, &kind, &p, &anchor), 0);
        EXPECT_EQ(kind, expected[i]) << i;
        if (kind == kVertexTangentHandle) EXPECT_EQ(anchor.x, i == 1 ? 0 : 6);
    }
    WORD kind;
    CGeomPoint p, anchor;
    EXPECT_EQ(seg.GetSplineVertex(7, &kind, &p, &anchor), 14);
    EXPECT_EQ(seg.MarkVertexMoved(-1), 14);
}

TEST(RowSegment, DeletingATangentHandleIsRefused) {
    Section s = Open(7, 3);
    ErrorCode e;
    CRowSegment seg(Section::Read, &s, 1, &e);
    ASSERT_EQ(e, 0);
    WORD other = 0;
    EXPECT_EQ(seg.PrepareVertexDelete(nullptr, 2, &other, nullptr), 14);  // control point 1
    EXPECT_EQ(seg.PrepareVertexDelete(nullptr, 6, &other, nullptr), 14);  // control point n-2
    // An interior vertex past the degree needs nothing first.
    EXPECT_EQ(seg.PrepareVertexDelete(nullptr, 5, &other, nullptr), 0);
    EXPECT_EQ(other, 0xFFFF);
}

}  // namespace
