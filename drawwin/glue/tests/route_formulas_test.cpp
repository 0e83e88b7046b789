// The routing formulas of a connector through the route object, as start-up
// registers it: the end's walk, its glue box and its glue report.
#include <gtest/gtest.h>

#include <string>

#include "drawwin/glue/connector_route.h"
#include "formula/functions/builtin_functions.h"
#include "formula/functions/routing_functions.h"
#include "formula/functions/tests/function_call_fixture.h"
#include "formula/recalc/store_standard_formula.h"
#include "geometry/editing/row_segment.h"
#include "model/glue/shape_ends.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/tests/shape_fixture.h"

namespace {

using namespace model_test;

// A 2 x 1 rectangle around (10, 0) on the page and a connector whose end
// is glued to it as a whole.
class RouteFormulasTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        RegisterBuiltinFunctions();
        rect = NewSheet(store);
        connector = NewSheet(store);
        RecordOf(store, rect)->parent = page;
        RecordOf(store, connector)->parent = page;
        AddRowTo(store, rect, kSectionSingleRows, 5);  // its events, which the trigger names
        const double cells[6] = {10, 0, 2, 1, 1, 0.5};  // PinX, PinY, Width, Height, LocPinX, LocPinY
        for (BYTE i = 0; i < 6; ++i) ASSERT_EQ(SetIn(store, rect, kSectionSingleRows, 1, i, F().Num(cells[i], 65)), 0);
        AddRowTo(store, connector, kSectionSingleRows, 5);
        AddRowTo(store, connector, kSectionSingleRows, 17);
        StandardFormula f{};
        f.kind = 67;  // _XFTRIGGER(Sheet.N!EventXFMod)
        f.sheet = rect;
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheet(&t, connector), 0);
        ASSERT_EQ(StoreStandardFormula(&t, kSectionSingleRows, 17, 12, f, 0, false, nullptr), 0);
        ReleaseSheetCursor(&t);
        RegisterConnectorRouting();
    }
    void TearDown() override {
        RegisterRoutingServices(nullptr);
        ShapeTest::TearDown();
    }
    std::string Eval(const char* text) {
        return formula_test::Evaluated(text, store, connector, [](const ValueRecord& v) -> std::string {
            if (v.tag != kTagPoint) return formula_test::Show(v);
            char b[96];
            std::snprintf(b, sizeof b, "(%.6g, %.6g)", v.point.x, v.point.y);
            return b;
        });
    }
    WORD rect = 0, connector = 0;
};

TEST_F(RouteFormulasTest, AnEndGluedToAWholeShapeWalksToTheSideFacingTheOtherEnd) {
    // The other end lies at the page's origin, left of the rectangle: the end
    // walks to the middle of its left side.
    EXPECT_EQ(Eval("_WALKGLUE(EndTrigger, BegTrigger, 0)"), "(9, 0)");
    // The begin is glued to nothing: it stays as it is.
    EXPECT_EQ(Eval("_WALKGLUE(5, EndTrigger, 0)"), "u16 5");
    // The glue box of the end is the rectangle's; the begin has none.
    EXPECT_EQ(Eval("_UCON_X1(3, 3, TRUE, 0, 10, 0, 0, BegTrigger, EndTrigger, 0.5)"), "11.5 (32)");
    // A two-dimensional target reports its glue: the box decides the direction.
    EXPECT_EQ(Eval("_UCON_ENDTYP(0, 0, 10, 2, EndTrigger)"), "u16 5");
    EXPECT_EQ(Eval("_UCON_ENDTYP(0, 0, 8.9, 0, EndTrigger)"), "u16 2");
}

// An end whose glue the route object has not looked at yet names its point
// by the connection row its BeginX refers to: the run of lines under that
// point tells the direction the end leaves by.
TEST_F(RouteFormulasTest, AnUnexaminedEndFindsItsRunThroughItsBeginX) {
    const WORD line = NewSheet(store);  // one-dimensional, its geometry right, then up
    RecordOf(store, line)->parent = page;
    AddRowTo(store, line, kSectionSingleRows, 5);  // its events, which the trigger names
    AddRowTo(store, line, kSectionSingleRows, kEndpointsRow);
    ASSERT_EQ(SetIn(store, line, kSectionSingleRows, kEndpointsRow, 0, F().Num(0, 65)), 0);
    const double vertices[4][2] = {{0, 0}, {0, 0}, {2, 0}, {2, 1}};
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    for (WORD row = 0; row < 4; ++row) {
        AddRowTo(store, line, 10, row);
        if (row == 0) continue;
        for (BYTE k = 0; k < 2; ++k) ASSERT_EQ(SetIn(store, line, 10, row, k, F().Num(vertices[row][k], 65)), 0);
        ASSERT_EQ(SeekSheet(&c, line), 0);
        ASSERT_EQ(EnsureRowType(&c, 10, row, row == 1 ? 138 : 139, nullptr), 0);
    }
    const double points[2][2] = {{1, 0}, {2, 0.5}};  // on the horizontal run, on the vertical one
    for (WORD row = 0; row < 2; ++row) {
        AddRowTo(store, line, kSectionConnections, row);
        for (BYTE k = 0; k < 2; ++k)
            ASSERT_EQ(SetIn(store, line, kSectionConnections, row, k, F().Num(points[row][k], 65)), 0);
    }
    AddRowTo(store, connector, kSectionSingleRows, kEndpointsRow);
    struct Case {
        WORD row, onH, onV;
    };
    for (const Case& k : {Case{0, 1, 0}, Case{1, 0, 1}}) {
        ASSERT_EQ(SeekSheet(&c, connector), 0);
        StandardFormula trigger = StandardFormulaOfKind(67);  // _XFTRIGGER(Sheet.N!EventXFMod)
        trigger.sheet = line;
        ASSERT_EQ(StoreStandardFormula(&c, kSectionSingleRows, 17, kCellBegTrigger, trigger, 0, false, nullptr), 0);
        StandardFormula par = StandardFormulaOfKind(46);  // PAR(PNT(Sheet.N!Connections.Xk, ...Yk))
        par.ref1 = CellRef{line, k.row, kSectionConnections, 0};
        par.ref2 = CellRef{line, k.row, kSectionConnections, 1};
        ASSERT_EQ(StoreStandardFormula(&c, kSectionSingleRows, kEndpointsRow, kCellBeginX, par, 0, false, nullptr), 0);
        IConnectorRoute* route = nullptr;
        ASSERT_EQ(NewListCOMObject(store, &route), 0);
        ASSERT_EQ(route->SetConnector(connector), 0);
        WORD twoD = 9, onH = 9, onV = 9;
        EXPECT_EQ(route->GetEndGlueState(0, &twoD, &onH, &onV), 0);
        EXPECT_EQ(twoD, 0);
        EXPECT_EQ(onH, k.onH) << k.row;
        EXPECT_EQ(onV, k.onV) << k.row;
        route->Release();
    }
    ReleaseSheetCursor(&c);
}

}  // namespace
