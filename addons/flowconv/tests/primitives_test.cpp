// Geometry primitives and the cell helpers on the running program's page.
#include "addons/flowconv/shape_cells.h"
#include "addons/flowconv/tests/converter_fixture.h"

namespace flowconv_test {
namespace {

using Primitives = StartedConverter;

// Counts the rows of the first geometry section. The component row at index 0 is included, so a
// path of n vertices gives n + 1. A failed call leaves 0, which no test here expects.
SHORT Rows(IShapeProxy* s) {
    SHORT n = 0;
    s->RowCount(kSectionGeometry1, &n);
    return n;
}

TEST_F(Primitives, OpenPathsAreLinesWithRelativeVertices) {
    OpenPage();
    ASSERT_EQ(context->DrawPath({{0, 3200}, {320, 3200}}, kRowLineTo), kFlowOk);
    // The pointer is borrowed, with no AddRef, so it is read only while this shape is the current
    // one. The next successful draw replaces it, and the pointer is fetched again.
    IShapeProxy* line = context->CurrentShape();
    ASSERT_NE(line, nullptr);
    double lock = 0;
    GetCellResult(line, "LockHeight", &lock);
    EXPECT_EQ(lock, 1);
    EXPECT_EQ(Rows(line), 3);  // component row, MoveTo, LineTo
    // Three points, the middle one half-way on the line.
    ASSERT_EQ(context->DrawPath({{0, 3200}, {320, 3200}, {640, 3200}}, kRowLineTo), kFlowOk);
    line = context->CurrentShape();
    EXPECT_EQ(Rows(line), 4);
    // Row 0 is the component row and row 1 the MoveTo, so row 2 holds the middle point: 320 of 640
    // units across gives Width*0.5. All three points share one y, hence the plain 0 below.
    EXPECT_EQ(FormulaOf(line, kSectionGeometry1, 2, 0), "Width*0.5");
    EXPECT_EQ(FormulaOf(line, kSectionGeometry1, 2, 1), "0");
    EXPECT_EQ(FormulaOf(line, kSectionGeometry1, 3, 0), "Width*1");
    // One point: nothing drawn, the current shape kept.
    EXPECT_EQ(context->DrawPath({{5, 5}}, kRowLineTo), kFlowShapeCreation);
    // This check has to stand before the next call: DrawPath keeps the current shape when it
    // refuses a single point, but DrawPolylinePoints clears it.
    EXPECT_EQ(context->CurrentShape(), line);
    EXPECT_EQ(context->DrawPolylinePoints({{5, 5}}), kFlowShapeCreation);
    EXPECT_EQ(context->CurrentShape(), nullptr);
}

TEST_F(Primitives, ClosedListsArePolygonsOverTheirBounds) {
    OpenPage();
    // A square: the rectangle's rows hold the corners as fractions.
    ASSERT_EQ(context->DrawPath({{0, 640}, {640, 640}, {640, 0}, {0, 0}, {0, 640}}, kRowLineTo), kFlowOk);
    // The list ends on its first point, which makes it a closed figure. Its five points and the
    // component row give the six rows.
    IShapeProxy* square = context->CurrentShape();
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(Rows(square), 6);
    double noFill = 0;
    GetCellResultSRC(square, kSectionGeometry1, 0, 0, &noFill);
    EXPECT_EQ(noFill, 1);
    EXPECT_EQ(FormulaOf(square, kSectionGeometry1, 1, 0), "Width*0");
    // Source y grows downward, so the first corner (0, 640) lies at the bottom of the box and
    // becomes Height*0, while the third, (640, 0), becomes Width*1 and Height*1.
    EXPECT_EQ(FormulaOf(square, kSectionGeometry1, 1, 1), "Height*0");  // y up on the page
    EXPECT_EQ(FormulaOf(square, kSectionGeometry1, 3, 0), "Width*1");
    EXPECT_EQ(FormulaOf(square, kSectionGeometry1, 3, 1), "Height*1");
    // A triangle: a row taken off and the figure closed on its first vertex.
    ASSERT_EQ(context->DrawPath({{0, 640}, {640, 640}, {320, 0}, {0, 640}}, kRowLineTo), kFlowOk);
    IShapeProxy* triangle = context->CurrentShape();
    EXPECT_EQ(FormulaOf(triangle, kSectionGeometry1, 3, 0), "Width*0.5");
    // The closing row refers to the first vertex by formula instead of repeating its fraction, so
    // the figure stays closed if that vertex is moved.
    EXPECT_EQ(FormulaOf(triangle, kSectionGeometry1, 4, 0), "Geometry1.X1");
    EXPECT_EQ(FormulaOf(triangle, kSectionGeometry1, 4, 1), "Geometry1.Y1");
    // Spline knots: the rectangle's last three rows go, row 2 starts the spline.
    ASSERT_EQ(context->DrawBoxFromRect({0, 640, 640, 0}, kRowSplineKnot, 5, true), kFlowOk);
    IShapeProxy* spline = context->CurrentShape();
    SHORT type = 0;
    spline->RowType(kSectionGeometry1, 2, &type);
    EXPECT_EQ(type, kRowSplineStart);
    // A rectangle without any extent still counts as drawn. The call after it fails although its
    // rectangle has a size, and it also clears the current shape.
    EXPECT_EQ(context->DrawRectangleShape({0, 0, 0, 0}), kFlowOk);
    EXPECT_EQ(context->DrawBoxFromRect({0, 0, 10, 10}, kRowLineTo, 1, true), kFlowShapeCreation);
    EXPECT_EQ(context->CurrentShape(), nullptr);
}

TEST_F(Primitives, PageCurvesThroughTheMappedPoints) {
    OpenPage();
    ASSERT_EQ(context->DrawPolylinePoints({{0, 3200}, {320, 2880}, {640, 3200}}), kFlowOk);
    ASSERT_NE(context->CurrentShape(), nullptr);
    // Sizes are in inches at 320 units each: x runs from 0 to 640, so 2 wide, and y from 2880 to
    // 3200, so 1 high.
    EXPECT_NEAR(ShapeWidth(context->CurrentShape()), 2, 1e-9);
    EXPECT_NEAR(ShapeHeight(context->CurrentShape()), 1, 1e-9);
    ASSERT_EQ(context->DrawBezierPoints({{0, 3200}, {320, 2880}, {640, 2880}, {960, 3200}}, 3), kFlowOk);
    EXPECT_NE(context->CurrentShape(), nullptr);
}

// Widths snap down to 1, 3, 5, 9, 13 or 17 three-hundredths of an inch; anything under 3 gives 1
// and anything above 17 gives 17.
TEST(LineWeights, SnapToTheFixedWidths) {
    const struct {
        int w300;
        int snapped;
    } cases[] = {{0, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {8, 5}, {9, 9}, {12, 9}, {13, 13}, {17, 13}, {18, 17}, {90, 17}};
    // The added half keeps each input clear of a step's edge, where rounding could tip it over: 12
    // is tested as 12.5/300 and gives 9/300.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(SnapLineWeight((c.w300 + 0.5) / 300), c.snapped / 300.0) << c.w300;
    // One source unit is 0.9375/300 inch, less than the thinnest width, and is raised to it.
    EXPECT_DOUBLE_EQ(SnapLineWeight(1 / 320.0), 1 / 300.0);
}

TEST(Palette, NearestIndexLowestWinsTies) {
    const struct {
        DWORD rgb;
        SHORT index;
    } cases[] = {{0x000505FA, 2}, {0x00646464, 20}, {0x00404040, 21}, {0x00FFFFFF, 1}, {0, 0}, {0xFF00FF00, 3}};
    for (const auto& c : cases) EXPECT_EQ(NearestPaletteIndex(c.rgb), c.index) << std::hex << c.rgb;
}

TEST_F(Primitives, CellWritesSkipEqualValues) {
    OpenPage();
    ASSERT_EQ(context->DrawRectangleShape({0, 640, 640, 0}), kFlowOk);
    IShapeProxy* box = context->CurrentShape();
    // An equal value leaves the cell's formula alone: nothing is written.
    ASSERT_EQ(SetCellFormulaByName(box, "Rounding", "Width*0.1"), S_OK);
    double rounding = 0;
    GetCellResult(box, "Rounding", &rounding);
    // Writes back the value just read. A real write would put a constant in place of the formula,
    // so finding Width*0.1 afterwards shows that the write was skipped.
    ASSERT_EQ(SetCellResult(box, "Rounding", rounding), S_OK);
    ICellProxy* cell = nullptr;
    BstrArg name("Rounding");
    ASSERT_EQ(box->Cells(name.get(), &cell), S_OK);
    std::string formula;
    GetTextMember(cell, &ICellProxy::Formula, &formula);
    cell->Release();
    EXPECT_EQ(formula, "Width*0.1");
    EXPECT_EQ(context->SetFillPattern(5), kFlowOk);
    double fill = 0;
    GetCellResult(box, "FillPattern", &fill);
    EXPECT_EQ(fill, 5);
    EXPECT_EQ(context->SetCurrentWidth(960), kFlowOk);
    EXPECT_NEAR(ShapeWidth(box), 3, 1e-9);
    EXPECT_EQ(context->SetBeginPoint(0, 0), kFlowFailed);  // a box has no ends
    EXPECT_EQ(context->SetCenterPoint(320, 320), kFlowOk);
    // Line attributes from a record; none without a current shape.
    LineStyleRecord line{3, 32, 0x000000FF, 0, 4, 2, 0, 0x1F};
    EXPECT_EQ(context->ApplyLineStyle(line), kFlowOk);
    context->SetCurrentShape(nullptr);
    // With no current shape the two calls differ: a single attribute reports the missing object,
    // while a whole record is passed over and reports success.
    EXPECT_EQ(context->SetLinePattern(1), kFlowObjectNotSet);
    EXPECT_EQ(context->ApplyLineStyle({0, 0, 0, 0, 0, 0, 0, 0}), kFlowOk);
}

// Needs no started program, since a null shape has to return success before any call is made
// through it.
TEST(AdjustRowsOfAShape, NoShapeNoCall) { EXPECT_EQ(AdjustRows(nullptr, 10, 139, 0), S_OK); }

}  // namespace
}  // namespace flowconv_test
