#include "geometry/editing/row_segment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/base/geom_context.h"
#include "geometry/base/render_context.h"
#include "geometry/shapes/geometry_rows.h"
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
        {4, 1, {1}},          // four control points: two free, dense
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

}  // namespace

// The drawing windows' outline, faked.
struct DragOutline {
    std::vector<std::vector<POINT>> figures{1};
};

namespace {

const DragOutlineServices kFakeOutline = {
    [](DragOutline* o, INT x, INT y) -> ErrorCode {
        o->figures.back().push_back(POINT{x, y});
        return 0;
    },
    [](DragOutline* o) -> ErrorCode {
        if (o->figures.back().size() < 2)
            o->figures.back().clear();
        else
            o->figures.emplace_back();
        return 0;
    },
};

POINT Device(const CGeomPoint& p) { return POINT{static_cast<LONG>(std::lround(96 * p.x)), static_cast<LONG>(std::lround(96 * p.y))}; }

TEST(RowSegment, ThePreviewDrawsTheMovedPartAndItsHandles) {
    RenderContext rc{};
    rc.mapping.xScale = 96;
    rc.pageScale = rc.drawingScale = 1;
    rc.device = AffineMatrix{96, 0, 0, 96, 0, 0};
    RegisterDragOutlineServices(&kFakeOutline);
    struct Case {
        int moved;
        size_t figures;  // the curve, and a handle line for each end in the range
    } cases[] = {{6, 1}, {2, 2}};
    for (const Case& k : cases) {
        Section s = Open(12, 3);
        ErrorCode e;
        CRowSegment seg(Section::Read, &s, 1, &e);
        ASSERT_EQ(e, 0);
        CGeomPoint vertex;
        seg.PointAt(seg.Greville(k.moved), &vertex);
        ASSERT_EQ(seg.MarkVertexMoved(k.moved), 0);
        DragOutline outline;
        EXPECT_EQ(seg.PreviewVertexMoves(&outline, nullptr, CGeomPoint(0, 0)), 1);  // no render context
        ASSERT_EQ(seg.PreviewVertexMoves(&outline, &rc, CGeomPoint(0.25, -0.5)), 0);
        ASSERT_EQ(seg.PreviewVertexMoves(&outline, &rc, CGeomPoint(0.5, 0)), 0);
        ASSERT_EQ(outline.figures.size(), 2 * k.figures + 1) << k.moved;  // two moves, then the empty current
        EXPECT_EQ(seg.startsInside, k.moved - 3 > 1 ? 1 : 0);
        // The last move's curve passes through the vertex moved by its offset.
        CGeomPoint moved;
        seg.PointAt(seg.Greville(k.moved), &moved);
        EXPECT_NEAR(moved.x - vertex.x, 0.5, 1e-9);
        EXPECT_NEAR(moved.y, vertex.y, 1e-9);
        // The curve from its start, joined to the fixed control point at an end inside the curve.
        const std::vector<POINT>& curve = outline.figures[k.figures];
        CGeomPoint start, end;
        seg.PointAt(seg.t0, &start);
        seg.PointAt(seg.t1, &end);
        const CCyclicPointArray& cp = *seg.controlPoints;
        const POINT first = Device(seg.startsInside ? cp[seg.firstMoved] : start);
        const POINT last = Device(seg.endsInside ? cp[seg.lastMoved] : end);
        ASSERT_GE(curve.size(), 3u);
        EXPECT_EQ(curve.front().x, first.x);
        EXPECT_EQ(curve.front().y, first.y);
        EXPECT_EQ(curve[seg.startsInside ? 1 : 0].x, Device(start).x);
        EXPECT_EQ(curve.back().x, last.x);
        EXPECT_EQ(curve.back().y, last.y);
        EXPECT_EQ(seg.endsInside, 1);
    }
    RegisterDragOutlineServices(nullptr);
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

#include "formula/eval/cell_inheritance.h"
#include "geometry/tests/path_fixture.h"

namespace {

using path_test::PathTest;

// Spline rows in a shape's Geometry section, written as the row images hold them.
class RowSegmentSheetTest : public PathTest {
protected:
    void SplineRow(WORD row, WORD type, double x, double y, double a = 0, double b = 0, double c = 0, WORD d = 0) {
        AddRow(store, path_test::kShape, 10, row, type);
        ASSERT_EQ(SeekSheetCell(&this->c, path_test::kShape, 10, row, kNoCell), 0);
        spline_test::Section one;
        one.Add(type, x, y, a, b, c, d);
        const DWORD size = this->c.rowRef->size < 54 ? this->c.rowRef->size : 54;
        ASSERT_GE(size, type == kRowSplineStart ? 44u : type == kRowSplineKnot ? 26u : 18u);
        std::memcpy(this->c.rowRef->address, one.rows[0].image.bytes, size);
    }
    // Start, then a cubic of four control points: knots 0, 0, 0, 0 and end 1.
    void FourPointCubic() {
        Section(0, 0);
        SplineRow(1, kRowStart, 0, 0);
        SplineRow(2, kRowSplineStart, 1, 1, 0, 0, 1, 3);
        SplineRow(3, kRowSplineKnot, 2, 1, 0);
        SplineRow(4, kRowSplineKnot, 3, 0, 0);
    }
};

TEST_F(RowSegmentSheetTest, RowsOfASplineAndItsDeletion) {
    FourPointCubic();
    ASSERT_EQ(SeekSheet(&c, path_test::kShape), 0);
    int periodic = 9;
    ASSERT_EQ(IsPeriodicSpline(&c, 10, &periodic), 0);
    EXPECT_EQ(periodic, 0);
    WORD start = 0;
    FindSplineStartRow(&c, 10, 4, &start);
    EXPECT_EQ(start, 2);

    CRowSegment* s = nullptr;
    ASSERT_EQ(OpenRowSegment(&c, 10, 2, &s), 0);
    EXPECT_EQ(s->firstRow, 1);
    EXPECT_EQ(s->controlPoints->count, 4);
    WORD kind;
    CGeomPoint p, anchor;
    EXPECT_EQ(GetRowSegmentVertex(9, s, &kind, &p, &anchor), 14);
    EXPECT_EQ(GetRowSegmentVertex(4, s, &kind, &p, &anchor), 0);
    EXPECT_EQ(kind, kVertexControlPoint | kVertexLast);
    EXPECT_EQ(MarkSplineRowMoved(s, path_test::kShape, 11, 2, 0), 14);  // another section
    EXPECT_EQ(MarkSplineRowMoved(nullptr, path_test::kShape, 10, 2, 0), 0xFFFF);
    delete s;

    // The handles cannot go; deleting the end lowers the degree to 2 first and
    // names the handle's row instead.
    WORD other = 0;
    EXPECT_EQ(PrepareSplineRowDelete(&c, 10, 3, &other, nullptr), 14);
    ASSERT_EQ(PrepareSplineRowDelete(&c, 10, 4, &other, nullptr), 0);
    EXPECT_EQ(other, 3);
    BYTE tokens[64];
    WORD type;
    EXPECT_EQ(GetCellFormula(&c, 10, 2, 5, tokens, sizeof tokens, nullptr, &type), 0);  // D now has a formula
    GeometryRowImage image{};
    GetRowWithInheritance(&c, 10, 2, image.bytes, sizeof image.bytes, nullptr, &type);
    WORD degree;
    std::memcpy(&degree, image.bytes + 42, 2);
    EXPECT_EQ(degree, 2);
}

TEST_F(RowSegmentSheetTest, SegmentsInAListAndTheNearestPoint) {
    FourPointCubic();
    CGeomObjectList* list = nullptr;
    CRowSegment* s = nullptr;
    ASSERT_EQ(OpenRowSegmentInList({path_test::kShape, 2, 10}, store, &list, &s), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(s->firstRow, 1);
    EXPECT_NE(OpenRowSegmentInList({path_test::kShape, 2, 11}, store, &list, &s), 0);  // no such section
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(list->count, 1);
    delete list;  // with its segment

    ASSERT_EQ(SeekSheet(&c, path_test::kShape), 0);
    CGeomPoint nearest;
    double t, distance;
    ASSERT_EQ(NearestSplinePoint(&c, 10, 2, CGeomPoint(0, -1), &nearest, &t, &distance), 0);
    EXPECT_NEAR(t, 0, 1e-9);  // the start, control point 0
    EXPECT_NEAR(distance, 1, 1e-9);
    ASSERT_EQ(EnsureRowType(&c, 10, 3, kRowSplineKnot, nullptr), 0);  // already one
    ASSERT_EQ(SetKnotCell(&c, 10, 2, 4, 2.0, nullptr), 0);
    GeometryRowImage image{};
    WORD type;
    GetRowWithInheritance(&c, 10, 2, image.bytes, sizeof image.bytes, nullptr, &type);
    double last;
    std::memcpy(&last, image.bytes + 34, 8);  // C, the last knot
    EXPECT_EQ(last, 2.0);
}

TEST_F(RowSegmentSheetTest, DeletingTheSplineStartRowPromotesTheNext) {
    // A polyline spline (degree 1) of four control points: knots 0 0 1 2, end 3.
    Section(0, 0);
    SplineRow(1, kRowStart, 0, 0);
    SplineRow(2, kRowSplineStart, 1, 1, 0, 0, 3, 1);
    SplineRow(3, kRowSplineKnot, 2, 1, 1);
    SplineRow(4, kRowSplineKnot, 3, 0, 2);
    ASSERT_EQ(SeekSheet(&c, path_test::kShape), 0);
    WORD other = 0;
    ASSERT_EQ(PrepareSplineRowDelete(&c, 10, 2, &other, nullptr), 0);
    EXPECT_EQ(other, 0xFFFF);  // the caller's own row goes
    GeometryRowImage image{};
    WORD type = 0;
    GetRowWithInheritance(&c, 10, 3, image.bytes, sizeof image.bytes, nullptr, &type);
    EXPECT_EQ(type, kRowSplineStart);
    double knots[3];
    std::memcpy(knots, image.bytes + 18, sizeof knots);
    WORD degree;
    std::memcpy(&degree, image.bytes + 42, 2);
    EXPECT_EQ(knots[0], 1);  // its own knot
    EXPECT_EQ(knots[1], 0);  // B, C and D of the old SplineStart row
    EXPECT_EQ(knots[2], 3);
    EXPECT_EQ(degree, 1);
}

TEST_F(RowSegmentSheetTest, CommittedMovesRewriteTheRows) {
    // The seven-point cubic of the drag tests, in the sheet.
    Section(0, 0);
    const spline_test::Section rows = Open(7, 3);
    for (WORD r = 1; r < rows.rows.size(); ++r) {
        const GeometryRowImage& im = rows.rows[r].image;
        double v[5];
        WORD d;
        std::memcpy(&v[0], im.bytes + 1, 8);
        std::memcpy(&v[1], im.bytes + 10, 8);
        std::memcpy(&v[2], im.bytes + 18, 8);
        std::memcpy(&v[3], im.bytes + 26, 8);
        std::memcpy(&v[4], im.bytes + 34, 8);
        std::memcpy(&d, im.bytes + 42, 2);
        SplineRow(r, rows.rows[r].type, v[0], v[1], v[2], v[3], v[4], d);
    }
    ASSERT_EQ(SeekSheet(&c, path_test::kShape), 0);
    CRowSegment* s = nullptr;
    ASSERT_EQ(OpenRowSegment(&c, 10, 2, &s), 0);
    ASSERT_EQ(MarkSplineRowMoved(s, path_test::kShape, 10, 4, 0), 0);
    ASSERT_EQ(CommitRowSegment(0.25, -0.5, &c, 1, 1, &s, nullptr), 0);
    EXPECT_EQ(s, nullptr);
    // The moved rows got Width- and Height-relative formulas (their values come
    // with the next recalculation); the fixed rows kept their plain values.
    BYTE tokens[64];
    WORD type;
    for (WORD row : {3, 4, 5})  // control points 2 to 4: the free ones around the dragged vertex
        EXPECT_EQ(GetCellFormula(&c, 10, row, 0, tokens, sizeof tokens, nullptr, &type), 0) << row;
    for (WORD row : {1, 2, 6, 7})  // the ends and their handles
        EXPECT_EQ(GetCellFormula(&c, 10, row, 0, tokens, sizeof tokens, nullptr, &type), 1) << row;
}

}  // namespace
