// Vertex lists of shapes built from paths: the items of lines, circular and
// elliptical arcs, splines and filled outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/component/class_table.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"
#include "geometry/shapes/vertex_list.h"

namespace {

struct Item {
    INT kind;
    double a, b, c;
};

IGeomPath* PathOf(std::initializer_list<CSegment*> segments, INT filled = 0) {
    IGeomPath* p = NewGeomPath();
    for (CSegment* s : segments) EXPECT_EQ(p->AddSegment(s), S_OK);
    p->UpdateClosed();
    p->SetFlags(filled, 0);
    return p;
}

// The items of a shape holding the path, with a line (pattern 1) unless told.
std::vector<Item> Items(IGeomPath* path, BYTE linePattern = 1, BYTE fillPattern = 0, INT withFill = 0,
                        BYTE beginArrow = 0, BYTE endArrow = 0) {
    IGeomShape* shape = NewGeomShape();
    EXPECT_NE(shape, nullptr);
    shape->AddPath(path);
    shape->GetShapeObject()->lineRow.LinePattern = linePattern;
    shape->GetShapeObject()->fillBytes.FillPattern = fillPattern;
    LineFormatRow& line = shape->GetShapeObject()->lineRow;
    line.BeginArrow = beginArrow;
    line.EndArrow = endArrow;
    line.arrowSize = 2;
    line.LineWeight.value = 0.01;
    IVertexList* list = nullptr;
    EXPECT_TRUE(SUCCEEDED(
        CreateRegisteredObject(CLSID_CVertList, nullptr, IID_IVertexList, reinterpret_cast<void**>(&list))));
    EXPECT_EQ(list->BuildVertexList(shape, withFill, 0.01), S_OK);
    std::vector<Item> items(static_cast<size_t>(list->GetItemCount()));
    for (INT i = 0; i < list->GetItemCount(); ++i) {
        Item& it = items[static_cast<size_t>(i)];
        EXPECT_EQ(list->GetItem(i, &it.kind, &it.a, &it.b, &it.c), S_OK);
    }
    Item outside{};
    for (INT i : {-1, list->GetItemCount()})
        EXPECT_EQ(list->GetItem(i, &outside.kind, &outside.a, &outside.b, &outside.c), E_UNEXPECTED);
    list->Release();
    shape->Release();
    return items;
}

std::vector<INT> KindsOf(const std::vector<Item>& items) {
    std::vector<INT> k;
    for (const Item& i : items) k.push_back(i.kind);
    return k;
}

CLineSegment* Line(double x0, double y0, double x1, double y1) {
    ErrorCode e;
    return new CLineSegment(CGeomPoint(x0, y0), CGeomPoint(x1, y1), &e);
}

TEST(VertexList, LinesAndRectangles) {
    auto rect = Items(PathOf({Line(0, 0, 1, 0), Line(1, 0, 1, 1), Line(1, 1, 0, 1), Line(0, 1, 0, 0)}));
    EXPECT_EQ(KindsOf(rect), (std::vector<INT>{5, 0, 4, 4, 4, 4}));
    EXPECT_EQ(rect[5].a, 0);  // the last vertex is (0,1): the start is not repeated
    EXPECT_EQ(rect[5].b, 1);

    auto open = Items(PathOf({Line(0, 0, 1, 0)}));
    ASSERT_EQ(KindsOf(open), (std::vector<INT>{0, 4, 4}));
    EXPECT_EQ(open[1].a, 0);
    EXPECT_EQ(open[2].a, 1);
    EXPECT_EQ(open[2].c, 0);

    // No line: no vertices; with the fill asked for, the filled outline.
    auto square = [] { return PathOf({Line(0, 0, 2, 0), Line(2, 0, 2, 2), Line(2, 2, 0, 0)}); };
    EXPECT_TRUE(Items(square(), 0, 1, 0).empty());
    auto filled = Items(square(), 0, 1, 1);
    EXPECT_EQ(KindsOf(filled), (std::vector<INT>{6, 7, 7, 7, 7}));
    EXPECT_EQ(filled[2].a, 2);
    // Lines with the fill: the fill figure first.
    EXPECT_EQ(KindsOf(Items(square(), 1, 1, 1)), (std::vector<INT>{6, 7, 7, 7, 7, 5, 0, 4, 4, 4}));
}

TEST(VertexList, ArrowsComeBeforeTheVertices) {
    // An open line with an open arrow at its begin and a filled one at its
    // end: the arrows' figures first, then the line's vertices along the
    // path as the filled arrow shortened it.
    auto items = Items(PathOf({Line(0, 0, 1, 0)}), 1, 0, 0, 1, 2);
    EXPECT_EQ(KindsOf(items), (std::vector<INT>{0, 4, 4, 4, 6, 7, 7, 7, 7, 0, 4, 4}));
    EXPECT_NEAR(items[1].a, 0.045, 1e-9);  // the begin arrow's wing
    EXPECT_NEAR(items[2].a, 0, 1e-9);      // its tip on the path's begin
    EXPECT_NEAR(items[6].a, 1, 1e-9);      // the end arrow's tip
    EXPECT_NEAR(items[11].a, 1 - 0.036, 1e-9);
    // A closed figure or one without a line carries no arrows.
    auto closed = Items(PathOf({Line(0, 0, 1, 0), Line(1, 0, 0, 1), Line(0, 1, 0, 0)}), 1, 0, 0, 1, 2);
    EXPECT_EQ(KindsOf(closed), (std::vector<INT>{5, 0, 4, 4, 4}));
    EXPECT_TRUE(Items(PathOf({Line(0, 0, 1, 0)}), 0, 0, 0, 1, 2).empty());
}

TEST(VertexList, ArcsCarryTheirBulge) {
    ErrorCode e;
    CCircularArc* quarter = new CCircularArc(CGeomPoint(0, 0), 1, &e);
    quarter->SetRange(0, M_PI / 2);
    CCircularArc* clockwise = static_cast<CCircularArc*>(quarter->Clone());
    clockwise->Reverse();
    auto q = Items(PathOf({quarter}));
    ASSERT_EQ(KindsOf(q), (std::vector<INT>{0, 4, 4}));
    EXPECT_NEAR(q[1].c, std::tan(M_PI / 8), 1e-12);
    EXPECT_NEAR(q[1].a, 1, 1e-12);
    EXPECT_NEAR(q[2].b, 1, 1e-12);
    auto cw = Items(PathOf({clockwise}));
    EXPECT_NEAR(cw[1].c, -std::tan(M_PI / 8), 1e-12);

    // A full ellipse: a closed figure of sixteen pieces of pi / 8.
    CEllipticalArc* ellipse = new CEllipticalArc(CGeomPoint(0, 0), 2, 1, 0, &e);
    ASSERT_EQ(e, 0);
    auto full = Items(PathOf({ellipse}));
    ASSERT_EQ(full.size(), 2u + 16u);
    EXPECT_EQ(full[0].kind, kVertexClosed);
    for (size_t i = 2; i < full.size(); ++i) EXPECT_GT(full[i].c, 0) << i;

    // Shorter than pi / 16: still one piece, start and end vertex.
    CEllipticalArc* tiny = new CEllipticalArc(CGeomPoint(0, 0), 2, 1, 0, &e);
    tiny->SetRange(0, 0.1);
    auto t = Items(PathOf({tiny}));
    ASSERT_EQ(KindsOf(t), (std::vector<INT>{0, 4, 4}));
    EXPECT_TRUE(std::isfinite(t[2].a));
    // The tangent turns from (0, 1) to (-2 sin 0.1, cos 0.1).
    EXPECT_NEAR(t[1].c, std::tan(std::atan2(2 * std::sin(0.1), std::cos(0.1)) / 4), 1e-12);
}

TEST(VertexList, SplinesListControlPointsAndSamples) {
    ErrorCode e;
    CParamCurve* c = new CParamCurve(3, 4, &e);
    for (int i = 0; i < 4; ++i) {
        c->knots->Append(0);
        (*c->controlPoints)[i] = CGeomPoint(i, i % 2);
    }
    c->knots->period = 1;
    ASSERT_EQ(c->FinishCurve(), 0);
    auto items = Items(PathOf({c}));
    // Twice the control points (P = 8), 5P samples, a spline figure start.
    ASSERT_EQ(items.size(), 1u + 8u + 40u);
    EXPECT_EQ(items[0].kind, kVertexSplineStart);
    EXPECT_EQ(items[1].kind, kVertexControl);
    EXPECT_EQ(items[2].kind, kVertexSample);
    EXPECT_NEAR(items[2].a, 0, 1e-9);
    EXPECT_NEAR(items[41].a, 3, 1e-9);  // the last sample is the end
    EXPECT_EQ(items[42].kind, kVertexControl);
    EXPECT_NEAR(items[48].a, 3, 1e-9);  // the last control point, at the end
}

}  // namespace
