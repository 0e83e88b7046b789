/*
 * Checks the routines that build, split and map points. The plain ones are called with hand-made
 * records, while the LOC, PAR and glue functions are evaluated as formula text on three scratch
 * sheets in a store. Geometry is replaced by a service that gives each sheet an origin on the
 * page, so mapping a point is one addition and one subtraction that can be checked by hand. Tests
 * register that service themselves, because one of them needs it absent.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/names/name_tables.h"
#include "formula/functions/builtin_functions.h"
#include "formula/functions/point_functions.h"
#include "formula/functions/tests/function_call_fixture.h"
#include "formula/recalc/tests/recalc_fixture.h"

using namespace formula_test;

namespace {

constexpr WORD kPnt = 16395, kPntX = 16396, kPntY = 16397, kGlueLocPct = 16440, kRectSect = 16481;
// Unit tags of a coordinate. Num's default tag 32 is not among them: PNT turns it into 64.
constexpr BYTE kIn = 65, kCm = 69, kDrawing = 64;

ValueRecord Point(BYTE xu, double x, BYTE yu, double y) {
    ValueRecord r;
    InitValue(&r);
    r.tag = kTagPoint;
    r.point = ValuePoint{xu, x, yu, y};
    return r;
}
// Values other than points fall back to Show, so one table can expect points, numbers and errors.
// The signature also fits the show parameter of Evaluated.
std::string ShowPoint(const ValueRecord& v) {
    if (v.tag != kTagPoint) return Show(v);
    char b[96];
    std::snprintf(b, sizeof b, "(%.6g %d, %.6g %d)", v.point.x, v.point.xUnit, v.point.y, v.point.yUnit);
    return b;
}

class PointTest : public FunctionTest {};

TEST_F(PointTest, PointsAreBuiltAndTakenApartWithTheirUnits) {
    // Units survive both ways: 2 cm is stored as 0.787402 and keeps 69. A plain number given to
    // PNTX or PNTY comes back untouched with tag 32, but a number read from text gets 64.
    struct {
        const char* what;
        WORD id;
        std::vector<ValueRecord> args;
        const char* want;
    } cases[] = {
        {"PNT(1 in, 2 cm)", kPnt, {Num(1, kIn), Num(2 / 2.54, kCm)}, "(1 65, 0.787402 69)"},
        {"PNT(1, 2): plain numbers get 64", kPnt, {Num(1), Num(2)}, "(1 64, 2 64)"},
        {"PNT(50%, 1 in)", kPnt, {Num(0.5, 33), Num(1, kIn)}, "(0.5 33, 1 65)"},
        {"PNT of a text that is no number", kPnt, {Str("abc"), Num(1)}, "error 47"},
        {"PNT with a bad y makes x the error", kPnt, {Num(1), Str("abc")}, "error 47"},
        {"PNTX of (1, 2)", kPntX, {Point(kDrawing, 1, kDrawing, 2)}, "1 (64)"},
        {"PNTY of (1 in, 2 cm)", kPntY, {Point(kIn, 1, kCm, 2)}, "2 (69)"},
        {"PNTY(5) unchanged", kPntY, {Num(5)}, "5 (32)"},
        {"PNTX(3 cm) unchanged", kPntX, {Num(3, kCm)}, "3 (69)"},
        {"PNTX of a text number", kPntX, {Str("4")}, "4 (64)"},
        {"PNTX of a text that is no number", kPntX, {Str("abc")}, "error 47"},
        {"_GLUELOCPCT", kGlueLocPct, {Num(3), Num(0.5), Num(0.5)}, "(0 64, 0 64)"},
    };
    for (auto& c : cases) {
        ValueRecord r = Invoke(c.id, c.args);
        EXPECT_EQ(ShowPoint(r), c.want) << c.what;
        FreeValue(&r);
    }
}

TEST_F(PointTest, RectSectPicksTheSideByTheDiagonals) {
    // Sides are 0 centre, 1 right, 2 top, 3 left, 4 bottom; x and y count from the centre, with y
    // upwards. To check a row, compare |x|*h with |y|*w: for 2 by 1 and (1, 0.5) both are 1, a
    // point on the diagonal, and there the option decides between side and top or bottom. For (0,
    // -3) it is 0 against 6, hence bottom.
    struct {
        double w, h, x, y;
        WORD option;
        WORD side;
    } cases[] = {
        {2, 1, 1, 0.5, 0, 1},   // on the upper right diagonal: right with option 0
        {2, 1, 1, 0.5, 1, 2},   // and top with option 1
        {2, 1, 0, 0, 0, 0},     // the centre
        {0, 1, -1, 0, 0, 3},    // a thin rectangle
        {2, 1, 0, -3, 0, 4},    // below
        {2, 1, 0, 3, 0, 2},     // above
        {2, 1, -3, 0, 1, 3},    // left
        {2, 1, -1, -0.5, 0, 3}, // the lower left diagonal
        {2, 1, -1, -0.5, 1, 4},
        {2, 0, 5, 0, 0, 1},     // a flat rectangle: right
        {2, 0, 0, -1, 0, 4},
        {0, 0, 5, 5, 0, 0},     // no rectangle: centre
    };
    for (const auto& c : cases) {
        ValueRecord r = Invoke(kRectSect, {Num(c.w), Num(c.h), Num(c.x), Num(c.y), Num(c.option)});
        EXPECT_EQ(Show(r), "u16 " + std::to_string(c.side)) << c.w << " " << c.h << " " << c.x << " " << c.y
                                                            << " option " << c.option;
        FreeValue(&r);
    }
}

// Sheets placed by a translation each: a point maps through the page.
std::map<WORD, std::pair<double, double>> g_origins;
int g_mappings = 0;
ErrorCode FakeMap(double* xo, double* yo, double x, double y, WORD from, WORD to, BlockRef*) {
    ++g_mappings;
    auto f = g_origins.find(from), t = g_origins.find(to);
    // A sheet without an origin cannot be mapped. Tests erase an origin to provoke this failure,
    // and the check must come before the iterators are used.
    if (f == g_origins.end() || t == g_origins.end()) return 2101;
    *xo = x + f->second.first - t->second.first;
    *yo = y + f->second.second - t->second.second;
    return 0;
}
const PointMappingServices kFakeMapping = {FakeMap};

// Shape 2 in group 1 holds the formulas; shape 3 is another shape; page 5.
class PointSheetTest : public recalc_test::RecalcTest {
protected:
    void SetUp() override {
        RecalcTest::SetUp();
        ASSERT_EQ(LoadNameTables(), 0);
        // This fixture does not derive from FunctionTest, so it has to install the routines
        // itself.
        RegisterBuiltinFunctions();
        MakeScratchSheet(1, 1);
        MakeScratchSheet(2, 2);
        MakeScratchSheet(3, 1);
        Record(held[1])->parent = 1;  // sheet 2 is a member of sheet 1
        g_origins = {{1, {10, 20}}, {2, {11, 22}}, {3, {4, 5}}};
        g_mappings = 0;
        // Row 0, cells 0 and 1 are what the formulas call Scratch.X1 and Scratch.Y1. The 2 is
        // already in the internal unit; kCm affects only the tag of the result.
        ASSERT_EQ(Set(3, recalc_test::kScratch, 0, 0, recalc_test::F().Num(1, kIn)), 0);
        ASSERT_EQ(Set(3, recalc_test::kScratch, 0, 1, recalc_test::F().Num(2, kCm)), 0);
        ASSERT_EQ(Set(2, recalc_test::kScratch, 0, 0, recalc_test::F().Num(0.5, kIn)), 0);
        ASSERT_EQ(Set(2, recalc_test::kScratch, 0, 1, recalc_test::F().Num(0.25, kIn)), 0);
    }
    void TearDown() override {
        // Dropped after each test, because the test without geometry relies on no service being
        // registered.
        RegisterPointMappingServices(nullptr);
        FreeNameTables();
        RecalcTest::TearDown();
    }
    std::string Eval(const char* text, WORD sheet = 2) { return Evaluated(text, store, sheet, ShowPoint); }
};

TEST_F(PointSheetTest, LocAndParMapFromTheSheetLastReadAndKeepTheUnits) {
    RegisterPointMappingServices(&kFakeMapping);
    // Shape 3's (1, 2), shown in inches and centimetres, in shape 2's coordinates: + (4, 5) - (11, 22).
    EXPECT_EQ(Eval("LOC(PNT(Sheet.3!Scratch.X1, Sheet.3!Scratch.Y1))"), "(-6 65, -15 69)");
    // ... and in group 1's, shape 2's parent.
    EXPECT_EQ(Eval("PAR(PNT(Sheet.3!Scratch.X1, Sheet.3!Scratch.Y1))"), "(-5 65, -13 69)");
    EXPECT_EQ(Eval("LOC(3)"), "error 47");
    EXPECT_EQ(Eval("PAR(PNT(1, 2))", 1), "error 47");  // the group's parent is no sheet
    // The mapping's own error code does not reach the formula: the result is the value error.
    g_origins.erase(3);
    EXPECT_EQ(Eval("LOC(PNT(Sheet.3!Scratch.X1, 1))"), "error 47");
}

TEST_F(PointSheetTest, WithNoGeometryOnlyAPointOfTheShapesOwnCellsMaps) {
    // Shape 2's own point is already in shape 2's coordinates, so it passes unchanged. PAR needs
    // the parent's coordinates even for an own point and therefore fails.
    EXPECT_EQ(Eval("LOC(PNT(Scratch.X1, Scratch.Y1))"), "(0.5 65, 0.25 65)");
    EXPECT_EQ(Eval("LOC(PNT(Sheet.3!Scratch.X1, Sheet.3!Scratch.Y1))"), "error 47");
    EXPECT_EQ(Eval("PAR(PNT(Scratch.X1, Scratch.Y1))"), "error 47");
}

TEST_F(PointSheetTest, GlueLocPlacesTheEndAtTheReferencedCoordinatesOfTheTarget) {
    RegisterPointMappingServices(&kFakeMapping);
    // Both references: shape 3's (1, 2) plus the offset, back in shape 2.
    EXPECT_EQ(Eval("_GLUELOC(Sheet.3!Scratch.X1, Sheet.3!Scratch.Y1, PNT(7 cm, 8 cm), PNT(1 in, 1 in))"),
              "(-5 69, -14 69)");
    EXPECT_EQ(Eval("_GLUEPAR(Sheet.3!Scratch.X1, Sheet.3!Scratch.Y1, PNT(7 cm, 8 cm), )"),
              "(-6 69, -15 69)");
    // y a constant: the stay point mapped into shape 3 keeps its y there, so
    // it comes back unchanged.
    EXPECT_EQ(Eval("_GLUELOC(Sheet.3!Scratch.X1, 5, PNT(7 in, 8 in), )"), "(-6 65, 8 65)");
    // The mirror case: y becomes 2, the offset makes it 3, and (14, 3) maps back to (7, -14).
    EXPECT_EQ(Eval("_GLUELOC(1, Sheet.3!Scratch.Y1, PNT(7 in, 8 in), PNT(0, 1))"), "(7 65, -14 65)");
    EXPECT_EQ(Eval("_GLUELOC(1, 2, PNT(7 in, 8 in), )"), "error 47");          // no reference
    EXPECT_EQ(Eval("_GLUELOC(Sheet.3!Scratch.X1, 2, 3, )"), "error 47");       // the stay value no point
    EXPECT_EQ(Eval("_GLUELOC(Sheet.3!Scratch.X1, 2, PNT(1, 1), 4)"), "error 47");  // the offset a number
    // With both coordinates referenced the stay point supplies no position, so a number is
    // accepted there and the units become 64. With one constant coordinate, as two cases above, it
    // is an error.
    EXPECT_EQ(Eval("_GLUELOC(Sheet.3!Scratch.X1, Sheet.3!Scratch.Y1, 3, )"), "(-6 64, -15 64)");
    g_origins.erase(3);
    EXPECT_EQ(Eval("_GLUELOC(Sheet.3!Scratch.X1, Sheet.3!Scratch.Y1, PNT(1, 1), )"), "error 47");
}

}  // namespace
