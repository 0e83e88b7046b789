#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/names/name_tables.h"
#include "formula/functions/builtin_functions.h"
#include "formula/functions/route_spacing.h"
#include "formula/functions/routing_functions.h"
#include "formula/functions/tests/function_call_fixture.h"
#include "formula/recalc/tests/recalc_fixture.h"

using namespace formula_test;

namespace {

constexpr WORD kC1 = 16485, kC2 = 16486, kD1 = 16487, kD2 = 16488, kC3 = 16500, kD3 = 16501, kGeoTyp = 16504;
constexpr bool T = true, F = false;

class RoutingTest : public FunctionTest {};

TEST_F(RoutingTest, RouteCodesFollowTheEndDirections) {
    struct {
        const char* what;
        WORD id;
        std::vector<ValueRecord> args;
        WORD want;
    } cases[] = {
        {"C2(3, FALSE)", kC2, {Num(3), Num(0)}, 1},
        {"C2(4, FALSE)", kC2, {Num(4), Num(0)}, 3},
        {"C2(3, TRUE)", kC2, {Num(3), Num(1)}, 5},
        {"C3(4, FALSE)", kC3, {Num(4), Num(0)}, 1},
        {"C3(2, FALSE)", kC3, {Num(2), Num(0)}, 4},
        {"D2(5, FALSE)", kD2, {Num(5), Num(0)}, 1},
        {"D2(0, FALSE)", kD2, {Num(0), Num(0)}, 3},
        {"D3(2, FALSE)", kD3, {Num(2), Num(0)}, 1},
        {"D3(7, FALSE)", kD3, {Num(7), Num(0)}, 4},
        {"D3(2, TRUE)", kD3, {Num(2), Num(1)}, 5},
        {"GEOTYP(4, 5)", kGeoTyp, {Num(4), Num(5)}, 1},
        {"GEOTYP(2, 3)", kGeoTyp, {Num(2), Num(3)}, 2},
        {"GEOTYP(0, 2)", kGeoTyp, {Num(0), Num(2)}, 3},
        {"GEOTYP(2, 0)", kGeoTyp, {Num(2), Num(0)}, 4},
        {"C1(4, 5, ...)", kC1, {Num(4), Num(5), Num(0), Num(0), Num(0)}, 1},
        {"C1(4, 2, ...)", kC1, {Num(4), Num(2), Num(1), Num(1), Num(1)}, 5},
        {"C1(2, 3, TRUE, 0, 1)", kC1, {Num(2), Num(3), Num(1), Num(0), Num(1)}, 3},
        {"C1(2, 3, FALSE, 0, 1)", kC1, {Num(2), Num(3), Num(0), Num(0), Num(1)}, 2},
        {"C1(2, 3, TRUE, 0, 0)", kC1, {Num(2), Num(3), Num(1), Num(0), Num(0)}, 5},
        {"C1(3, 3, TRUE, -1, 0)", kC1, {Num(3), Num(3), Num(1), Num(-1), Num(0)}, 2},
        {"C1(3, 3, TRUE, 0, 0)", kC1, {Num(3), Num(3), Num(1), Num(0), Num(0)}, 4},
        {"C1(3, 3, FALSE, 1, 0)", kC1, {Num(3), Num(3), Num(0), Num(1), Num(0)}, 2},
        {"D1(4, 5, TRUE, 1, 0)", kD1, {Num(4), Num(5), Num(1), Num(1), Num(0)}, 3},
        {"D1(5, 4, TRUE, 0, 0)", kD1, {Num(5), Num(4), Num(1), Num(0), Num(0)}, 5},
        {"D1(4, 4, TRUE, 0, -1)", kD1, {Num(4), Num(4), Num(1), Num(0), Num(-1)}, 4},
        {"D1(4, 4, TRUE, 0, 1)", kD1, {Num(4), Num(4), Num(1), Num(0), Num(1)}, 2},
        {"D1(5, 5, TRUE, 0, 1)", kD1, {Num(5), Num(5), Num(1), Num(0), Num(1)}, 4},
        {"D1(5, 5, FALSE, 0, 1)", kD1, {Num(5), Num(5), Num(0), Num(0), Num(1)}, 2},
        {"D1(2, 3, ...)", kD1, {Num(2), Num(3), Num(0), Num(0), Num(0)}, 1},
        {"D1(2, 4, ...)", kD1, {Num(2), Num(4), Num(0), Num(0), Num(0)}, 5},
    };
    for (auto& c : cases) EXPECT_EQ(Call(c.id, c.args), "u16 " + std::to_string(c.want)) << c.what;
    // Errors never reach the routine.
    EXPECT_EQ(Call(kC2, {Err(kErrorDiv0), Num(0)}), "error 39");
}

// Two unit boxes ten apart on x: box 1 around the begin (0, 0), box 2
// around the end (10, 0).
const GlueBox kAround0{-1, -1, 1, 1};
const GlueBox kAround10{9, -1, 11, 1};

TEST_F(RoutingTest, LegsFollowTheirRules) {
    const double d = 0.5;
    struct {
        const char* what;
        double got, want;
    } cases[] = {
        // First kind: cross-axis ends give half the length, mixed ends 0.
        {"X1 V V no flag: len/2", RouteLegX1(4, 5, F, 0, 10, 99, 6, kAround0, kAround10, d), 3},
        {"X1 V V flag: D/2", RouteLegX1(4, 4, T, 0, 10, 99, 6, kAround0, kAround10, d), 5},
        {"X1 H V: 0", RouteLegX1(3, 4, T, 0, 10, 99, 6, kAround0, kAround10, d), 0},
        {"X1 3 3 R1 between the boxes", RouteLegX1(3, 3, F, 0, 10, 0, 6, kAround0, kAround10, d), 5},
        {"X1 3 3 R1 flag: past box 2", RouteLegX1(3, 3, T, 0, 10, 0, 6, kAround0, kAround10, d), 11.5},
        {"X1 2 2 R1 D >= 0: before box 1", RouteLegX1(2, 2, F, 0, 10, 0, 6, kAround0, kAround10, d), -1.5},
        {"X1 3 2 R2 overlapping on y: past box 2", RouteLegX1(3, 2, F, 0, 10, 0, 6, kAround0, kAround10, d), 11.5},
        {"X1 3 2 R2 apart on y: past box 1", RouteLegX1(3, 2, F, 0, 10, 0, 6, kAround0, {9, 5, 11, 7}, d), 1.5},
        {"X1 p1 taken into box 1", RouteLegX1(2, 2, F, -4, 10, 0, 6, kAround0, kAround10, d), 0 - 0.5},
        {"Y1 H H: len/2", RouteLegY1(2, 3, F, 0, 10, 0, 6, kAround0, kAround10, d), 3},
        {"Y1 5 5 R1 flag", RouteLegY1(5, 5, T, 0, 10, 0, 6, {-1, -1, 1, 1}, {-1, 9, 1, 11}, d), 11.5},
        // Second kind.
        {"X2 2 3: D/2", RouteLegX2(2, 3, 0, 10, 1, kAround0, kAround10, d), 5},
        {"X2 3 3: mean of R5 and R1", RouteLegX2(3, 3, 0, 10, 1, kAround0, kAround10, d), (11.5 + 5) / 2},
        {"X2 2 2: mean of R5 and R1", RouteLegX2(2, 2, 0, 10, 1, kAround0, kAround10, d), (5 - 1.5) / 2},
        {"X2 4 4 R4 c >= 0 beside box 1", RouteLegX2(4, 4, 0, 10, 1, kAround0, kAround10, d), 1.5},
        {"X2 4 4 R4 c < 0 before box 2", RouteLegX2(4, 4, 0, 10, -1, kAround0, kAround10, d), 8.5},
        {"X2 5 5 R4 c >= 0", RouteLegX2(5, 5, 0, 10, 1, kAround0, kAround10, d), 8.5},
        {"X2 4 5 R3 apart", RouteLegX2(4, 5, 0, 10, 1, kAround0, kAround10, d), 5},
        {"X2 4 5 R3 overlapping", RouteLegX2(4, 5, 0, 10, 1, kAround0, {0, -1, 12, 1}, d), 12.5},
        {"X2 3 4 R7 gap", RouteLegX2(3, 4, 0, 10, 1, kAround0, kAround10, d), 5},
        {"X2 2 4 R6 box 2 right of box 1", RouteLegX2(2, 4, 0, 10, 1, kAround0, kAround10, d), -1.5},
        {"X2 4 3 R8 halved", RouteLegX2(4, 3, 0, 10, 1, kAround0, kAround10, d), 11.5 / 2},
        {"X2 4 2 R9 halved", RouteLegX2(4, 2, 0, 10, 1, kAround0, kAround10, d), 5 / 2.0},
        {"X2 free 0: R9 halved", RouteLegX2(0, 0, 0, 10, 1, kAround0, kAround10, d), 5 / 2.0},
        {"Y2 free 0: R6", RouteLegY2(0, 0, 0, 10, 1, {-1, -1, 1, 1}, {-1, 9, 1, 11}, d), -1.5},
        {"Y2 2 5: R8 halved", RouteLegY2(2, 5, 0, 10, 1, {-1, -1, 1, 1}, {-1, 9, 1, 11}, d), 11.5 / 2},
        {"Y2 4 5: D/2", RouteLegY2(4, 5, 0, 10, 1, {-1, -1, 1, 1}, {-1, 9, 1, 11}, d), 5},
        // Third kind.
        {"X3 4 4: (D + len)/2", RouteLegX3(4, 4, 0, 10, 1, 6, kAround0, kAround10, d), 8},
        {"X3 3 2 R10", RouteLegX3(3, 2, 0, 10, 1, 6, kAround0, kAround10, d), 8.5},
        {"X3 2 3 R10", RouteLegX3(2, 3, 0, 10, 1, 6, kAround0, kAround10, d), 11.5},
        {"X3 3 3 R5", RouteLegX3(3, 3, 0, 10, 1, 6, kAround0, kAround10, d), 11.5},
        {"X3 2 2 R5 D >= 0: between", RouteLegX3(2, 2, 0, 10, 1, 6, kAround0, kAround10, d), 5},
        {"X3 4 3 R8", RouteLegX3(4, 3, 0, 10, 1, 6, kAround0, kAround10, d), 11.5},
        {"X3 2 free R9", RouteLegX3(2, 0, 0, 10, 1, 6, kAround0, kAround10, d), 5},
        {"Y3 2 free: (D + len)/2", RouteLegY3(2, 0, 0, 10, 1, 6, kAround0, kAround10, d), 8},
        {"Y3 2 5 R8", RouteLegY3(2, 5, 0, 10, 1, 6, {-1, -1, 1, 1}, {-1, 9, 1, 11}, d), 11.5},
        {"Y3 4 5 R10", RouteLegY3(4, 5, 0, 10, 1, 6, {-1, -1, 1, 1}, {-1, 9, 1, 11}, d), 11.5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want) << c.what;
}

TEST_F(RoutingTest, MarginOfTheSideRulesIsZeroForNearBoxes) {
    // R9 (end 2 of X3 with dir1 3 and a free end): box 2 starts d past
    // box 1: far boxes meet half way, near ones route before box 2.
    const double d = 0.5;
    GlueBox apart{1.5, -1, 3, 1};  // lo2 - hi1 = 0.5 = d
    EXPECT_DOUBLE_EQ(RouteLegX3(3, 0, 0, 2, 1, 6, kAround0, apart, d), 1.25);
    // Touching on y the boxes are near: the margin is 0, still a gap.
    GlueBox touching{1.2, 1.5, 3, 3};
    EXPECT_DOUBLE_EQ(RouteLegX3(3, 0, 0, 2, 1, 6, kAround0, touching, d), 1.1);
    // Overlapping on x, c decides between the two low sides.
    GlueBox over{0.5, -1, 3, 1};
    EXPECT_DOUBLE_EQ(RouteLegX3(3, 0, 0, 2, 1, 6, kAround0, over, d), -1.5);
    EXPECT_DOUBLE_EQ(RouteLegX3(3, 0, 0, 2, -1, 6, kAround0, over, d), 0);
}

// Unit boxes around the begin (0, 0) and an end at (x, y).
struct SimpleCase {
    WORD dir1, dir2;
    double x, y;
    int want;
};

TEST_F(RoutingTest, SimpleRouteFollowsItsTable) {
    const double d = 0.25;
    const SimpleCase cases[] = {
        // Ends on one axis, opposite: room needed between them.
        {4, 5, 0, -5, 1}, {4, 5, 0, 5, 0}, {5, 4, 0, 5, 1}, {5, 4, 0, -5, 0},
        {2, 3, -5, 0, 1}, {2, 3, 5, 0, 0}, {3, 2, 5, 0, 1}, {3, 2, -5, 0, 0},
        // Same direction: the tested end must be clear of the other box.
        {5, 5, 5, 5, 1}, {5, 5, 0.3, 5, 0}, {4, 4, 0.3, -5, 0}, {4, 4, 5, 5, 1}, {4, 4, 0.3, 5, 0},
        {3, 3, 5, 0.3, 0}, {3, 3, 5, 5, 1}, {2, 2, -5, 5, 1},
        // Mixed pairs, a case where the condition holds and one where it fails.
        {4, 3, -5, -5, 1}, {4, 3, 5, -5, 0},
        {4, 2, 5, -5, 1}, {4, 0, 5, -5, 1}, {4, 2, 5, 5, 0},
        {5, 3, -5, 5, 1}, {5, 3, -5, -5, 0},
        {5, 2, 5, 5, 1}, {5, 0, -5, 5, 0},
        {2, 4, -5, 5, 1}, {2, 4, -5, -5, 0},
        {2, 5, -5, -5, 1}, {2, 5, 5, -5, 0},
        {2, 0, 5, -5, 1}, {2, 0, -5, -5, 0},
        {3, 4, 5, 5, 1}, {3, 4, 5, -5, 0},
        {3, 5, 5, -5, 1}, {3, 5, -5, -5, 0},
        {3, 0, 5, -5, 1}, {3, 0, 5, 5, 0},
        {0, 3, -5, -5, 1}, {0, 3, 5, -5, 0},
        {0, 4, 5, -5, 1}, {1, 1, -5, -5, 0},
    };
    for (const auto& c : cases) {
        GlueBox b2{c.x - 0.5, c.y - 0.5, c.x + 0.5, c.y + 0.5};
        EXPECT_EQ(IsSimpleRoute(c.dir1, c.dir2, 0, c.x, 0, c.y, {-0.5, -0.5, 0.5, 0.5}, b2, d), c.want)
            << c.dir1 << " " << c.dir2 << " to (" << c.x << ", " << c.y << ")";
    }
    // The begin inside the end's box (edges count): simple whatever the directions.
    EXPECT_EQ(IsSimpleRoute(4, 5, 0, 3, 0, 5, {0, 0, 0, 0}, {0, 0, 6, 6}, d), 1);
    EXPECT_EQ(IsSimpleRoute(4, 5, 1, 3, 1, 5, {1, 1, 1, 1}, {0, 0, 6, 6}, d), 1);
    // A margin of d: a step of 0.2 is too small when the boxes are apart ...
    EXPECT_EQ(IsSimpleRoute(3, 4, 0, 0.2, 0, 5, {0, 0, 0, 0}, {0.2, 5, 0.2, 5}, d), 0);
    // ... but near boxes need no margin.
    EXPECT_EQ(IsSimpleRoute(3, 4, 0, 0.2, 0, 0.2, {0, 0, 0, 0}, {0.2, 0.2, 0.2, 0.2}, d), 1);
}

TEST_F(RoutingTest, EndDirectionByTheDiagonalsOfTheBox) {
    // A 4 x 2 box: A(x) = x/2, B(x) = 2 - x/2, tolerance 1/8.
    const GlueBox box{0, 0, 4, 2};
    struct {
        double x, y, ox, oy;
        WORD want;
    } cases[] = {
        {2, 1.9, 0, 0, 5},    // above both
        {0.5, 1, 9, 9, 2},    // above A, below B
        {3.5, 1, 0, 9, 3},    // below A, above B
        {2, 0.1, 9, 9, 4},    // below both
        {1, 1.5, 0, 9, 5},    // above A, on B: the other above B
        {1, 1.5, 0, -9, 2},   // ... below B
        {3, 0.5, 0, 9, 3},    // below A, on B
        {3, 0.5, 0, -9, 4},
        {3, 1.5, 0, 9, 5},    // on A, above B: the other above A
        {3, 1.5, 9, 0, 3},
        {1, 0.5, 0, 9, 2},    // on A, below B
        {1, 0.5, 9, 0, 4},
        {2, 1, 2, 10, 5},     // on both: the other above both
        {2, 1.06, -10, 0, 2}, // above A only
        {2, 0.94, 10, 0, 3},  // above B only
        {2, 1, 2, -10, 4},    // below both
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseEndDirection(c.x, c.y, c.ox, c.oy, box, 0, 0), c.want) << c.x << ", " << c.y;
    // Flags of glue mode 0 choose the axis; other modes leave it to the box.
    EXPECT_EQ(ChooseEndDirection(2, 1.9, 9, 0, box, 0, 2), 3);
    EXPECT_EQ(ChooseEndDirection(2, 1.9, 9, 0, box, 0, 1), 4);
    EXPECT_EQ(ChooseEndDirection(2, 1.9, 9, 0, box, 1, 2), 5);
    EXPECT_EQ(ChooseEndDirection(2, 1.9, 9, 0, box, 0, 3), 5);
    // A flat box: the other axis; a point box: widened by 1.
    EXPECT_EQ(ChooseEndDirection(0, 1, -3, 0, {0, 0, 0, 4}, 0, 0), 2);
    EXPECT_EQ(ChooseEndDirection(0, 1, 3, 0, {0, 0, 0, 4}, 0, 0), 3);
    EXPECT_EQ(ChooseEndDirection(0, 0, 3, 3, {0, 0, 4, 0}, 0, 0), 5);
    EXPECT_EQ(ChooseEndDirection(0, 0, 3, 3, {0, 0, 0, 0}, 0, 0), 5);  // on both, the other above both
    EXPECT_EQ(ChooseEndDirection(0.9, 0, 0, 0, {0, 0, 0, 0}, 0, 0), 3);
}

TEST_F(RoutingTest, FacingSideOfTwoBoxes) {
    const double d = 0.5;
    EXPECT_EQ(ChooseFacingSide(kAround0, kAround10, 0, d), 3);
    EXPECT_EQ(ChooseFacingSide(kAround10, kAround0, 0, d), 2);
    EXPECT_EQ(ChooseFacingSide(kAround0, {9, 5, 11, 7}, 4, d), 5);  // vertical preferred first
    EXPECT_EQ(ChooseFacingSide(kAround0, {9, 5, 11, 7}, 2, d), 3);
    EXPECT_EQ(ChooseFacingSide(kAround0, {-1, -8, 1, -6}, 3, d), 4);
    // Overlapping: the centres decide on the preferred axis.
    EXPECT_EQ(ChooseFacingSide(kAround0, {0, 0.5, 3, 3}, 5, d), 5);
    EXPECT_EQ(ChooseFacingSide(kAround0, {-3, -0.5, 0, 3}, 2, d), 2);
    // Closer than d, not touching: the larger gap decides.
    EXPECT_EQ(ChooseFacingSide(kAround0, {1.2, 1.1, 3, 3}, 2, d), 3);
    EXPECT_EQ(ChooseFacingSide(kAround0, {1.1, 1.2, 3, 3}, 2, d), 5);
    EXPECT_EQ(ChooseFacingSide(kAround0, {1.2, 1.1, 3, 3}, 4, d), 3);
}

// A store with a page sheet 0 whose scale row the step reads, and shape 1
// with a glue row (section 1 row 17) whose formulas call the functions.
class RoutingSheetTest : public recalc_test::RecalcTest {
protected:
    void SetUp() override {
        RecalcTest::SetUp();
        ASSERT_EQ(LoadNameTables(), 0);
        RegisterBuiltinFunctions();
        MakeSheet(store, 0, kSheetPage);
        AddRow(store, 0, kSectionSingleRows, 10, 146);
        MakeSheet(store, 1);
        AddRow(store, 1, kSectionSingleRows, 17, 164);
        SetScales(1, 65, 1, 65);
    }
    void TearDown() override {
        RegisterRoutingServices(nullptr);
        FreeNameTables();
        RecalcTest::TearDown();
    }
    // PageScale and DrawingScale with their unit codes.
    void SetScales(double page, BYTE pageUnit, double drawing, BYTE drawingUnit) {
        ASSERT_EQ(SeekSheetCell(&c, 0, kSectionSingleRows, 10, kNoCell), 0);
        BYTE* row = c.rowRef->address;
        row[36] = pageUnit;
        std::memcpy(row + 37, &page, 8);
        row[45] = drawingUnit;
        std::memcpy(row + 46, &drawing, 8);
    }
    std::string Eval(const char* text) { return Evaluated(text, store, 1, ShowAny); }
    static std::string ShowAny(const ValueRecord& v) {
        if (v.tag != kTagPoint) return Show(v);
        char b[96];
        std::snprintf(b, sizeof b, "(%.6g %d, %.6g %d)", v.point.x, v.point.xUnit, v.point.y, v.point.yUnit);
        return b;
    }
};

TEST_F(RoutingSheetTest, SpacingStepFollowsTheDrawingUnitAndScale) {
    struct {
        BYTE unit;
        double want;  // inches
    } cases[] = {
        {65, 0.2}, {73, 0.25}, {66, 0.24}, {69, 0.5 / 2.54}, {70, 5 / 25.4}, {71, 0.5 / 2.54},
        {50, 25 / 72.0}, {51, 0.5}, {75, 0.0092 * 36}, {32, 0.25},
    };
    for (const auto& k : cases) {
        SetScales(2, 65, 2, k.unit);  // equal scales
        EXPECT_NEAR(RouteSpacingStep(store), k.want, 1e-9) << int(k.unit);
    }
    // 1 in on paper is 1 ft in the drawing: a fifth of an inch step in
    // feet is a twelfth as long on paper, 0.02 in.
    SetScales(1, 65, 12, 66);
    EXPECT_NEAR(RouteSpacingStep(store), 0.02, 1e-12);
}

TEST_F(RoutingSheetTest, SpacingStepIsZeroForNoScaleAndEveryFailure) {
    SetScales(1, 65, 0, 65);
    EXPECT_EQ(RouteSpacingStep(store), 0);
    SetScales(1, 65, -2, 65);
    EXPECT_EQ(RouteSpacingStep(store), 0);
    SetScales(1, 65, std::nan(""), 65);
    EXPECT_EQ(RouteSpacingStep(store), 0);
    SetScales(0, 65, 1, 65);
    EXPECT_EQ(RouteSpacingStep(store), 0);
    EXPECT_EQ(RouteSpacingStep(nullptr), 0);
    // Without a step the spacing is not rounded.
    EXPECT_DOUBLE_EQ(RouteSpacing(1, 2, 3, 4, store), 10 / 16.0);
    SetScales(1, 65, 1, 65);
    EXPECT_DOUBLE_EQ(RouteSpacing(1, 2, 3, 4, store), 0.6);
    EXPECT_DOUBLE_EQ(RouteSpacing(0, 0, 0, 0, store), 0.2);  // two point boxes: one step
}

// A connection geometry with a box and a glue report for each end.
struct FakeGeometry {
    ConnectionGeometry object;
    int releases = 0;
    WORD bound = 0xFFFF;
    WORD boxStatus[2] = {1, 1};
    GlueBox boxes[2] = {};
    WORD reportStatus = 0;
    DWORD mode = 0;
    WORD first = 0, second = 0;
    WORD walkStatus = 0;
    WORD walkMode = 0;
};
FakeGeometry g_fake;

FakeGeometry* Of(ConnectionGeometry* o) { return reinterpret_cast<FakeGeometry*>(o); }
const ConnectionGeometryOps kFakeOps = {
    [](ConnectionGeometry* o) { ++Of(o)->releases; },
    [](ConnectionGeometry* o, WORD sheet) -> WORD {
        Of(o)->bound = sheet;
        return 0;
    },
    [](ConnectionGeometry* o, WORD end, WORD mode, double* x, double* y) -> WORD {
        Of(o)->walkMode = mode;
        *x = end ? 7 : 3;
        *y = 4;
        return Of(o)->walkStatus;
    },
    [](ConnectionGeometry* o, WORD end, GlueBox* box) -> WORD {
        *box = Of(o)->boxes[end];
        return Of(o)->boxStatus[end];
    },
    [](ConnectionGeometry* o, WORD, DWORD* mode, WORD* first, WORD* second) -> WORD {
        *mode = Of(o)->mode;
        *first = Of(o)->first;
        *second = Of(o)->second;
        return Of(o)->reportStatus;
    },
};
ErrorCode NewFake(BlockRef*, ConnectionGeometry** out) {
    g_fake.object.ops = &kFakeOps;
    *out = &g_fake.object;
    return 0;
}
const RoutingServices kFakeServices = {NewFake};

TEST_F(RoutingSheetTest, WithNothingRegisteredEndsAreUnglued) {
    // A point box on each end; spacing 0 becomes one step (0.2 in).
    EXPECT_EQ(Eval("_UCON_X1(3, 3, TRUE, 0, 10, 0, 0, BegTrigger, EndTrigger, 0)"), "10.2 (32)");
    EXPECT_EQ(Eval("_UCON_X1(3, 3, TRUE, 0, 10, 0, 0, BegTrigger, EndTrigger, 1)"), "11 (32)");
    EXPECT_EQ(Eval("_UCON_BEGTYP(0, 0, 5, 1, BegTrigger)"), "u16 3");
    EXPECT_EQ(Eval("_UCON_SIMPLE(3, 4, 0, 5, 0, 5, BegTrigger, EndTrigger)"), "TRUE");
    // No geometry to walk with: #VALUE!, whatever the argument.
    EXPECT_EQ(Eval("_WALKGLUE(BegTrigger, EndTrigger, 0)"), "error 47");
    EXPECT_EQ(Eval("_WALKGLUE(5, EndTrigger, 0)"), "error 47");
}

TEST_F(RoutingSheetTest, GlueBoxesReportsAndWalksComeFromTheGeometry) {
    RegisterRoutingServices(&kFakeServices);
    g_fake = FakeGeometry{};
    // The end glued to a 2 x 2 box: spacing (2 + 2) / 16 rounds to 0.2.
    g_fake.boxStatus[1] = 0;
    g_fake.boxes[1] = {9, -1, 11, 1};
    EXPECT_EQ(Eval("_UCON_X1(3, 3, TRUE, 0, 10, 0, 0, BegTrigger, EndTrigger, 0)"), "11.2 (32)");
    EXPECT_EQ(g_fake.bound, 1);
    EXPECT_EQ(g_fake.releases, 2);  // one object per box, each released
    // The same references the other way round ask for the other ends.
    EXPECT_EQ(Eval("_UCON_X1(3, 3, TRUE, 0, 10, 0, 0, EndTrigger, BegTrigger, 0)"), "10.2 (32)");
    // Any other cell of the glue row names the end; a cell of another row
    // has no glue box.
    EXPECT_EQ(Eval("_UCON_X1(3, 3, TRUE, 0, 10, 0, 0, BegTrigger, GlueType, 0)"), "11.2 (32)");
    EXPECT_EQ(Eval("_UCON_X1(3, 3, TRUE, 0, 10, 0, 0, BegTrigger, PinX, 0)"), "10.2 (32)");
    // A failing box is traced and stands in as the default.
    g_fake.boxStatus[1] = 5;
    EXPECT_EQ(Eval("_UCON_X1(3, 3, TRUE, 0, 10, 0, 0, BegTrigger, EndTrigger, 0)"), "10.2 (32)");
    // The begin inside the end's glue box: the simple route.
    g_fake.boxStatus[1] = 0;
    g_fake.boxes[1] = {-1, -1, 6, 6};
    EXPECT_EQ(Eval("_UCON_SIMPLE(4, 5, 0, 5, 0, 5, BegTrigger, EndTrigger)"), "TRUE");

    // A zero-width box: x decides, unless glue mode 0 with the first flag.
    g_fake.boxStatus[0] = 0;
    g_fake.boxes[0] = {0, -1, 0, 1};
    EXPECT_EQ(Eval("_UCON_BEGTYP(0, 0, 5, 3, BegTrigger)"), "u16 3");
    EXPECT_EQ(Eval("_UCON_BEGTYP(0, 0, -5, 3, BegTrigger)"), "u16 2");
    g_fake.first = 1;
    EXPECT_EQ(Eval("_UCON_BEGTYP(0, 0, 5, 3, BegTrigger)"), "u16 5");
    EXPECT_EQ(Eval("_UCON_BEGTYP(0, 0, 5, -3, BegTrigger)"), "u16 4");
    // A failed report counts as mode 0 without flags: the box decides.
    g_fake.reportStatus = 9;
    EXPECT_EQ(Eval("_UCON_BEGTYP(0, 0, 5, 3, BegTrigger)"), "u16 3");
    DWORD mode = 1;
    WORD flags = 1;
    EXPECT_EQ(GetEndGlueReport(0, &mode, &flags), kErrNoElement);  // no context: nothing reports
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(flags, 0);

    // Walks: a point in the drawing unit from the trigger's end, the
    // argument back for anything else, #VALUE! for a failed walk.
    EXPECT_EQ(Eval("_WALKGLUE(BegTrigger, EndTrigger, 2)"), "(3 64, 4 64)");
    EXPECT_EQ(g_fake.walkMode, 2);
    EXPECT_EQ(Eval("_WALKGLUE(EndTrigger, BegTrigger, 0)"), "(7 64, 4 64)");
    EXPECT_EQ(Eval("_WALKGLUE(5, EndTrigger, 0)"), "u16 5");
    g_fake.walkStatus = 3;
    EXPECT_EQ(Eval("_WALKGLUE(BegTrigger, EndTrigger, 0)"), "error 47");
}

}  // namespace
