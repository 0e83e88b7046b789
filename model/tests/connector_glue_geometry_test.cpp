#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "formula/functions/builtin_functions.h"
#include "formula/functions/point_functions.h"
#include "formula/functions/routing_functions.h"
#include "formula/functions/tests/function_call_fixture.h"
#include "formula/recalc/store_standard_formula.h"
#include "model/glue/connector_glue_geometry.h"
#include "model/tests/shape_fixture.h"

namespace {

using namespace model_test;

// Local coordinates of each sheet are its parent's shifted by an origin.
std::map<WORD, std::pair<double, double>> g_origins;
ErrorCode Translate(double* xo, double* yo, double x, double y, WORD from, WORD to, BlockRef*) {
    auto f = g_origins.find(from), t = g_origins.find(to);
    if (f == g_origins.end() || t == g_origins.end()) return 2101;
    *xo = x + f->second.first - t->second.first;
    *yo = y + f->second.second - t->second.second;
    return 0;
}
const PointMappingServices kTranslation = {Translate};

// A 2 x 1 rectangle with its corner at (9, -0.5) on the page and a
// connector whose end is glued to it.
class ConnectorGlueTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        RegisterBuiltinFunctions();
        rect = NewSheet(store);
        connector = NewSheet(store);
        RecordOf(store, rect)->parent = page;
        RecordOf(store, connector)->parent = page;
        AddRowTo(store, rect, kSectionSingleRows, 5);  // its events, which the trigger names
        ASSERT_EQ(SetIn(store, rect, kSectionSingleRows, 1, 2, F().Num(2, 65)), 0);
        ASSERT_EQ(SetIn(store, rect, kSectionSingleRows, 1, 3, F().Num(1, 65)), 0);
        AddRowTo(store, connector, kSectionSingleRows, 5);
        AddRowTo(store, connector, kSectionSingleRows, 17);
        Trigger(1, rect);
        g_origins = {{page, {0, 0}}, {rect, {9, -0.5}}, {connector, {0, 0}}};
        RegisterPointMappingServices(&kTranslation);
    }
    void TearDown() override {
        RegisterPointMappingServices(nullptr);
        ShapeTest::TearDown();
    }
    // _XFTRIGGER(Sheet.N!EventXFMod) into the end's trigger.
    // _MARKER(0) for 0xFFFF.
    void Trigger(WORD end, WORD target) {
        StandardFormula f{};
        f.kind = target == 0xFFFF ? 45 : 67;
        f.sheet = target;
        f.index = 0;
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheet(&t, connector), 0);
        ASSERT_EQ(StoreStandardFormula(&t, kSectionSingleRows, 17, static_cast<BYTE>(11 + end), f, 0, false, nullptr),
                  0);
        ReleaseSheetCursor(&t);
    }
    std::string Box(WORD end) {
        GlueBox b{};
        ErrorCode e = GetTriggerGlueBox(store, connector, end, &b);
        if (e) return "error " + std::to_string(e);
        char s[96];
        std::snprintf(s, sizeof s, "%g %g %g %g", b.xmin, b.ymin, b.xmax, b.ymax);
        return s;
    }
    std::string Eval(const char* text) { return formula_test::Evaluated(text, store, connector); }

    WORD rect = 0, connector = 0;
};

TEST_F(ConnectorGlueTest, TheTriggerNamesTheShapeWhoseBoxIsTheGlueBox) {
    EXPECT_EQ(Box(1), "9 -0.5 11 0.5");
    EXPECT_EQ(Box(0), "error 1");  // no trigger of its own
    Trigger(0, connector);
    EXPECT_EQ(Box(0), "error 1");  // naming itself is no glue
    Trigger(0, 0xFFFF);            // _MARKER(0)
    EXPECT_EQ(Box(0), "error 1");
    // A mapping that fails is a failure; none at all is no box.
    g_origins.erase(rect);
    EXPECT_EQ(Box(1), "error 2101");
    RegisterPointMappingServices(nullptr);
    EXPECT_EQ(Box(1), "error 1");  // no mapping between the sheets: no box
}

TEST_F(ConnectorGlueTest, RoutingFunctionsReadTheBoxesThroughTheModel) {
    // The end's box ends at x 11: the leg runs d past it.
    EXPECT_EQ(Eval("_UCON_X1(3, 3, TRUE, 0, 10, 0, 0, BegTrigger, EndTrigger, 0.5)"), "11.5 (32)");
    // The page has no scale row: the spacing (2 + 1) / 16 is not rounded.
    EXPECT_EQ(Eval("_UCON_X1(3, 3, TRUE, 0, 10, 0, 0, BegTrigger, EndTrigger, 0)"), "11.1875 (32)");
    // No glue report: the box decides; no walking here.
    EXPECT_EQ(Eval("_UCON_ENDTYP(0, 0, 10, 2, EndTrigger)"), "u16 5");
    EXPECT_EQ(Eval("_WALKGLUE(EndTrigger, BegTrigger, 0)"), "error 47");
}

}  // namespace
