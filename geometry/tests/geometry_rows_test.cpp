// Coordinate, bow and ellipse formulas; the formulas a rewrite keeps; closed
// sections; the coordinate cell writer; and the rows that segments append
// through the row writers (faked).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "formula/recalc/standard_formula_read.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/segments/line_segment.h"
#include "geometry/base/transform.h"

namespace {

using recalc_test::F;

TEST(GeometryFormulas, Points) {
    GeometryRowRecord r{};
    // After the record come x, y, the first of the two cells to fill, then width and height. A
    // factor is the coordinate over the shape's size: 0.5 / 2 and 1 / 4 both give 0.25.
    BuildPointFormulas(&r, 0.5, 1, 0, 2, 4);
    EXPECT_EQ(r.cells[0].kind, kFormulaWidthTimes);
    EXPECT_EQ(r.cells[0].sheet, kOwnSheet);
    EXPECT_EQ(r.cells[0].k, 0.25);
    EXPECT_EQ(r.cells[1].kind, kFormulaHeightTimes);
    EXPECT_EQ(r.cells[1].k, 0.25);

    // Width 0 (a vertical line): plain lengths in X, Height times k in Y.
    GeometryRowRecord v{};
    // First cell 2 moves the pair to cells 2 and 3 and leaves cell 0 at kind 0. The axes are
    // decided apart: no factor of width 0 can give x, while y is still 1 / 4 of the height.
    BuildPointFormulas(&v, 0.5, 1, 2, 0, 4);
    EXPECT_EQ(v.cells[2].kind, kFormulaNumberUnit);
    EXPECT_EQ(v.cells[2].unit, kUnitDefaultDrawing);
    EXPECT_EQ(v.cells[2].n, 0.5);
    EXPECT_EQ(v.cells[3].kind, kFormulaHeightTimes);
    EXPECT_EQ(v.cells[0].kind, 0);

    // A zero-size shape: plain lengths everywhere; a coordinate within the
    // shape tolerance of zero is written as exactly zero.
    GeometryRowRecord z{};
    BuildPointFormulas(&z, 1, 2, 0, 0, 0);
    EXPECT_EQ(z.cells[0].kind, kFormulaNumberUnit);
    EXPECT_EQ(z.cells[1].kind, kFormulaNumberUnit);
    GeometryRowRecord t{};
    BuildPointFormulas(&t, 5.9e-9, -5.9e-9, 0, 2, 4);
    EXPECT_EQ(t.cells[0].k, 0);
    EXPECT_EQ(t.cells[1].k, 0);
    BuildPointFormulas(&t, 6.1e-9, 0, 0, 2, 4);
    EXPECT_GT(t.cells[0].k, 0);
}

TEST(GeometryFormulas, BowsAndEllipses) {
    GeometryRowRecord r{};
    // The chord from (0,0) to (3,4) is 5 long, so a bow of 1 becomes 1 / 5 = 0.2. Section and row
    // go into the formula along with the factor.
    BuildBowFormula(&r, 0, 0, 3, 4, 1, 10, 3);
    EXPECT_EQ(r.cells[2].kind, kFormulaChordTimes);
    EXPECT_EQ(r.cells[2].section, 10);
    EXPECT_EQ(r.cells[2].row, 3);
    EXPECT_EQ(r.cells[2].k, 0.2);
    // Chord 0: the bow stays a plain length.
    BuildBowFormula(&r, 1, 1, 1, 1, 0.5, 10, 3);
    EXPECT_EQ(r.cells[2].kind, kFormulaNumberUnit);
    EXPECT_EQ(r.cells[2].n, 0.5);

    // C below 1/3600 and D 2 on a shape 2 wide and 1 high.
    GeometryRowRecord e{};
    // 0.0002 lies under 1/3600 (about 0.00028), so the angle stays a plain number. D is then
    // stored relative to the aspect ratio: 2 / (2 / 1) = 1.
    BuildEllipseFormulas(&e, 0.0002, 2, 10, 4, 2, 1);
    EXPECT_EQ(e.cells[4].kind, kFormulaNumber);
    EXPECT_EQ(e.cells[4].n, 0.0002);
    EXPECT_EQ(e.cells[5].kind, kFormulaAspectTimes);
    EXPECT_EQ(e.cells[5].k, 1);
    // Angled: recomputed with the shape's proportions.
    BuildEllipseFormulas(&e, 0.5, 2, 10, 4, 2, 1);
    // Stretching a shape turns a slanted ellipse as well as flattening it, so both cells change
    // kind together, and the angle 0.5 is kept as an input of the formula.
    EXPECT_EQ(e.cells[4].kind, kFormulaEllipseTheta);
    EXPECT_EQ(e.cells[4].a, 0.5);
    EXPECT_EQ(e.cells[4].d, 1);
    EXPECT_EQ(e.cells[5].kind, kFormulaEllipseEcc);
    EXPECT_EQ(e.cells[5].row, 4);
    EXPECT_EQ(e.cells[5].b, 2);
    // A shape without height: plain numbers.
    BuildEllipseFormulas(&e, 0.5, 2, 10, 4, 2, 0);
    EXPECT_EQ(e.cells[4].kind, kFormulaNumber);
    EXPECT_EQ(e.cells[5].kind, kFormulaNumber);
    EXPECT_EQ(e.cells[5].n, 2);

    GeometryRowRecord whole{};
    whole.rowType = kRowEllipticalArcTo;
    GeometryRowImage image{};
    const double cells[6] = {1, 0.5, 0.5, 0.25, 0, 1};
    // A cell takes 9 bytes in the image: one byte, then the 8-byte double, unaligned and therefore
    // copied. Cell 3 has its double at bytes 28 to 35.
    for (int i = 0; i < 6; ++i) std::memcpy(image.bytes + 9 * i + 1, &cells[i], 8);
    // Width 2 and height 1 give x 1 / 2 = 0.5, control y 0.25 / 1 = 0.25 and, as the angle is 0, D
    // 1 / (2 / 1) = 0.5.
    BuildRowFormulas(&whole, image, 2, 1, 0, 0, 10, 2);
    EXPECT_EQ(whole.cells[0].k, 0.5);
    EXPECT_EQ(whole.cells[3].kind, kFormulaHeightTimes);
    EXPECT_EQ(whole.cells[3].k, 0.25);
    EXPECT_EQ(whole.cells[5].kind, kFormulaAspectTimes);
    EXPECT_EQ(whole.cells[5].k, 0.5);

    EXPECT_TRUE(IsNearlyCollinear(0, 0, 1, 0.0004, 2, 0));
    EXPECT_FALSE(IsNearlyCollinear(0, 0, 1, 0.1, 2, 0));
}

// The row writers of the cell sheets, faked: the records they were given.
struct AppendedRow {
    GeometryRowRecord record;
    WORD row;
    UndoLog* undoLog;
};
std::vector<AppendedRow> g_appended;
// The cursor is ignored, which lets the test below pass a null one, and success is always
// reported.
ErrorCode FakeAppendGeometryRow(SheetCursor*, const GeometryRowRecord* record, WORD row, UndoLog* undoLog) {
    g_appended.push_back(AppendedRow{*record, row, undoLog});
    return 0;
}
const GeometryRowWriters kFakeWriters = {FakeAppendGeometryRow};

TEST(GeometryFormulas, SegmentsAppendTheirRows) {
    ErrorCode e;
    CLineSegment line(CGeomPoint(0, 0), CGeomPoint(0.5, 0.25), &e);
    WORD row = 1;
    // This check needs an empty registration, so it comes before the fake is registered. The
    // failure leaves the row index alone.
    EXPECT_EQ(line.AppendRow(nullptr, &row), 0xFFFF);  // no row writers
    EXPECT_EQ(row, 1);

    RegisterGeometryRowWriters(&kFakeWriters);
    g_appended.clear();
    // Both calls move the index on by one, from 1 to 3 in all, and the start row is recorded at
    // the index already moved, 2.
    ASSERT_EQ(line.AppendStartRow(nullptr, &row), 0);
    ASSERT_EQ(line.AppendRow(nullptr, &row), 0);
    EXPECT_EQ(row, 3);
    ASSERT_EQ(g_appended.size(), 2u);
    EXPECT_EQ(g_appended[0].record.rowType, kRowStart);
    EXPECT_EQ(g_appended[0].row, 2);  // after the row index
    EXPECT_EQ(g_appended[1].record.rowType, kRowLineTo);
    EXPECT_EQ(g_appended[1].record.cells[0].kind, kFormulaWidthTimes);
    EXPECT_EQ(g_appended[1].record.cells[0].k, 0.5);
    EXPECT_EQ(g_appended[1].record.cells[1].k, 0.25);

    CTransform shift;
    shift.Set(1, 0, 0, 1, CGeomPoint(1, 0));
    UndoLog* const log = reinterpret_cast<UndoLog*>(&shift);  // passed through, never read here
    // The shift moves the line's end from x 0.5 to 1.5, and 1.5 / 3 is 0.5 again. Height 0 leaves
    // y a plain length. The list was not cleared, so this is record 2.
    ASSERT_EQ(line.AppendRowEx(&shift, 3, 0, nullptr, &row, log), 0);
    EXPECT_EQ(g_appended[2].row, 3);  // at the row index
    EXPECT_EQ(g_appended[2].undoLog, log);
    EXPECT_EQ(g_appended[2].record.cells[0].k, 0.5);
    EXPECT_EQ(g_appended[2].record.cells[1].kind, kFormulaNumberUnit);

    // A bow of -0.5 on a chord of 1 is a half circle of radius 0.5, here the one through (0.5,
    // 0.5).
    CCircularArc arc(CGeomPoint(0, 0), -0.5, CGeomPoint(1, 0), &e);
    ASSERT_EQ(e, 0);
    g_appended.clear();
    EXPECT_EQ(arc.AppendRowEx(&shift, 1, 1, nullptr, &row, 0), kErrGeomArgument);
    SheetCursor c{};
    c.section = 10;
    row = 4;
    ASSERT_EQ(arc.AppendRowEx(nullptr, 1, 1, &c, &row, 0), 0);
    ASSERT_EQ(g_appended.size(), 1u);
    const GeometryRowRecord& r = g_appended[0].record;
    EXPECT_EQ(r.rowType, kRowEllipticalArcTo);
    EXPECT_NEAR(r.cells[0].k, 1, 1e-12);
    EXPECT_NEAR(r.cells[2].k, 0.5, 1e-12);  // the control point, the arc's middle
    EXPECT_NEAR(r.cells[3].k, 0.5, 1e-12);
    EXPECT_EQ(r.cells[5].kind, kFormulaAspectTimes);
    EXPECT_NEAR(r.cells[5].k, 1, 1e-12);
    ASSERT_EQ(arc.AppendRow(nullptr, &row), 0);
    EXPECT_EQ(g_appended[1].record.cells[4].unit, kUnitDefaultAngle);

    CEllipticalArc flat;
    flat.axisU = CGeomPoint(1, 0);
    // With a zero second axis the ellipse collapses onto a straight line, so a line row is written
    // in place of an elliptical arc.
    flat.axisV = CGeomPoint(0, 0);
    flat.SetRange(0, 1);
    ASSERT_EQ(flat.AppendRow(nullptr, &row), 0);
    EXPECT_EQ(g_appended[2].record.rowType, kRowLineTo);
    // The registration outlives the test; clearing it restores the state that the first check
    // relies on.
    RegisterGeometryRowWriters(nullptr);
}

constexpr BYTE kGeom = 10;
constexpr WORD kShape = 5;

class GeometryRowsTest : public recalc_test::RecalcTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as the rows go into its store. Row 0 is the section's
        // header, row 1 its start, and rows 2 and 3 its lines.
        RecalcTest::SetUp();
        MakeSheet(store, kShape);
        AddRow(store, kShape, kGeom, 0, kRowGeometryHeader);
        AddRow(store, kShape, kGeom, 1, kRowStart);
        AddRow(store, kShape, kGeom, 2, kRowLineTo);
        AddRow(store, kShape, kGeom, 3, kRowLineTo);
    }
    WORD Kind(WORD row, BYTE cell) {
        ErrorCode e = 0;
        WORD k = GetCellFormulaKind(&c, kGeom, row, cell, &e);
        EXPECT_EQ(e, 0);
        return k;
    }
};

TEST_F(GeometryRowsTest, CustomFormulasAreKept) {
    StandardFormula half{};
    half.kind = kFormulaWidthTimes;
    half.sheet = kOwnSheet;
    half.k = 0.5;
    BYTE tokens[kMaxFormulaLength];
    ASSERT_EQ(BuildStandardFormula(tokens, sizeof tokens, half), 0);
    ASSERT_EQ(SeekSheet(&c, kShape), 0);
    ASSERT_EQ(SetCellFormula(&c, kGeom, 2, 0, tokens, nullptr), 0);
    // Y: a length added to another row's cell, of no standard kind.
    ASSERT_EQ(Set(kShape, kGeom, 2, 1, F().Ref(1, kGeom, 1).Num(1, 65).Op(kTokAdd)), 0);

    GeometryRowRecord r{};
    r.rowType = kRowLineTo;
    BuildPointFormulas(&r, 1, 1, 0, 2, 2);
    ASSERT_EQ(SeekSheetCell(&c, kShape, kGeom, 2, kNoCell), 0);
    // The cursor stands on the row, which tells this call whose stored formulas to look at. X
    // holds a standard formula and may be replaced; Y does not, so its new formula is cleared to
    // kind 0.
    ASSERT_EQ(KeepCustomFormulas(&c, &r), 0);
    EXPECT_EQ(r.cells[0].kind, kFormulaWidthTimes);
    EXPECT_EQ(r.cells[1].kind, 0);
}

TEST_F(GeometryRowsTest, ClosedSections) {
    ASSERT_EQ(Set(kShape, kGeom, 3, 0, F().Ref(1, kGeom, 0)), 0);
    ASSERT_EQ(Set(kShape, kGeom, 3, 1, F().Ref(1, kGeom, 1)), 0);
    ASSERT_EQ(SeekSheet(&c, kShape), 0);
    EXPECT_TRUE(IsClosedSection(&c, kGeom));

    // Y now follows row 2 while X still follows the start row: one matching cell is not enough to
    // close the section.
    ASSERT_EQ(Set(kShape, kGeom, 3, 1, F().Ref(2, kGeom, 1)), 0);
    ASSERT_EQ(SeekSheet(&c, kShape), 0);
    EXPECT_FALSE(IsClosedSection(&c, kGeom));
    // Closed again, so that the flag alone decides the last check.
    ASSERT_EQ(Set(kShape, kGeom, 3, 1, F().Ref(1, kGeom, 1)), 0);

    // NoFill set: not closed for filling.
    ASSERT_EQ(SeekSheetCell(&c, kShape, kGeom, 0, kNoCell), 0);
    c.rowRef->address[0] |= kGeometryNoFill;
    EXPECT_FALSE(IsClosedSection(&c, kGeom));
}

TEST_F(GeometryRowsTest, CoordinateCells) {
    ASSERT_EQ(SeekSheetCell(&c, kShape, kGeom, 2, kNoCell), 0);
    ASSERT_EQ(WriteCoordinateCell(1, 2, &c, 0, nullptr), 0);
    ASSERT_EQ(WriteCoordinateCell(1.5, 0, &c, 1, nullptr), 0);
    EXPECT_EQ(Kind(2, 0), kFormulaWidthTimes);
    EXPECT_EQ(Kind(2, 1), kFormulaNumberUnit);
    StandardFormula f{};
    ASSERT_EQ(ReadStandardFormula(&c, kGeom, 2, 0, &f, kFormulaWidthTimes), 0);
    EXPECT_EQ(f.k, 0.5);
    EXPECT_EQ(f.sheet, kShape);

    // The point writer moves to the row and back, and counts the row.
    ASSERT_EQ(SeekSheetCell(&c, kShape, kGeom, 1, 0), 0);
    WORD row = 3;
    CTransform flip;
    flip.Set(-1, 0, 0, 1, CGeomPoint(4, 0));
    // The flip takes (1, 1) to (-1 + 4, 1) = (3, 1); on a shape 4 by 2 that is 0.75 and 0.5. The
    // cells go to row 3 before the index moves to 4.
    ASSERT_EQ(CGeomPoint(1, 1).WriteRowCells(&flip, 4, 2, &c, &row, nullptr), 0);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(c.row, 1);
    EXPECT_EQ(c.cell, 0);
    ASSERT_EQ(ReadStandardFormula(&c, kGeom, 3, 0, &f, kFormulaWidthTimes), 0);
    EXPECT_EQ(f.k, 0.75);
    ASSERT_EQ(ReadStandardFormula(&c, kGeom, 3, 1, &f, kFormulaHeightTimes), 0);
    EXPECT_EQ(f.k, 0.5);
}

}  // namespace
