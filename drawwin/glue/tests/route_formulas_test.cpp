// The routing formulas of a connector through the route object, as start-up
// registers it: the end's walk, its glue box and its glue report.
#include <gtest/gtest.h>

#include <string>

#include "drawwin/glue/connector_route.h"
#include "formula/functions/builtin_functions.h"
#include "formula/functions/routing_functions.h"
#include "formula/functions/tests/function_call_fixture.h"
#include "formula/recalc/store_standard_formula.h"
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

}  // namespace
