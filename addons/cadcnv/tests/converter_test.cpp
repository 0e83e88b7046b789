/*
 * Checks the converter's helpers on plain values, with no drawing opened and no shapes: page grid
 * and picture scale, command line and file lists, formula numbers and curve geometry, text codes,
 * colours, dialog captions and the page scale tables. Most tests run a table of inputs and
 * expected answers through one function and print the input when a case fails. The tests share
 * nothing with each other. Inside a test the order can matter, as with the colour cache, which is
 * filled by one call and relied on by the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "addons/cadcnv/convert/converter.h"
#include "addons/cadcnv/convert/dialogs.h"

namespace {

TEST(CadPageSetup, OriginGridSteps) {
    // The step is in the page's own unit: 1 by 1 foot gives 1/24 foot, which is half an inch, as
    // for 11 by 8.5 inches. A step of 0 means no grid, the answer for empty, negative and NaN
    // sizes.
    const struct {
        double w, h;
        short unit;
        double step;
    } cases[] = {
        {11, 8.5, kUnitInches, 0.5},  {34, 22, kUnitInches, 3},    {100, 80, kUnitInches, 6},
        {20, 16, kUnitInches, 0},     {0, 0, kUnitInches, 0},      {NAN, 5, kUnitInches, 0},
        {-3, -1, kUnitInches, 0},     {1, 1, kUnitFeet, 1.0 / 24}, {3, 2, kUnitMillimetres, 0.2},
        {100, 80, kUnitMillimetres, 5},
    };
    for (const auto& c : cases) EXPECT_NEAR(OriginGridStep(c.w, c.h, c.unit), c.step, 1e-12) << c.w << " x " << c.h;
    // The drawing's origin falls on a multiple of the step.
    DrawingTransform t;
    t.lengthUnit = kUnitInches;
    t.originX = 0.3, t.originY = -1.26;
    // The step for this page is 0.5, so 0.3 moves to 0.5 and -1.26 to -1.5, the nearest multiples.
    SnapOriginToGrid(&t, 11, 8.5);
    // std::remainder measures from the nearest multiple, so a rounding error on either side stays
    // close to 0; fmod could answer almost 0.5.
    EXPECT_NEAR(std::remainder(UnitX(t, 0), 0.5), 0, 1e-12);
    EXPECT_NEAR(std::remainder(UnitY(t, 0), 0.5), 0, 1e-12);
    EXPECT_NEAR(t.originX, 0.5, 1e-12);
    EXPECT_NEAR(t.originY, -1.5, 1e-12);
    DrawingTransform none = t;
    SnapOriginToGrid(&none, 0, 0);  // no page: nothing moves
    EXPECT_EQ(none.originX, t.originX);
}

TEST(CadPageSetup, PictureExtents) {
    // 400 mm wide on paper: the fixed extent on the longer side.
    DrawingTransform t;
    t.width = 400, t.height = 200;
    // The longer side gets 31128 and the other follows in proportion: 31128 * 200 / 400 = 15564.
    SetPictureScale(&t, 420, 297, 420, 297, 1, 1);
    EXPECT_EQ(t.largePicture, 1);
    EXPECT_EQ(t.pictureWidth, 31128);
    EXPECT_EQ(t.pictureHeight, 15564);
    DrawingTransform small;
    small.width = 10, small.height = 5;
    SetPictureScale(&small, 279.4, 215.9, 11, 8.5, 25.4, 25.4);
    EXPECT_EQ(small.largePicture, 0);
    // 215.9 mm over 8.5 inches is 25.4, so the scale comes to 2540.
    EXPECT_NEAR(small.pictureScale, 100 * 215.9 / 8.5, 1e-9);
}

TEST(CadPipeline, ArgumentsAndFileLists) {
    // Shared by all the cases on purpose: it enters the second one as true, which shows that the
    // function also clears it.
    bool silent = true;
    const struct {
        const char* arguments;
        const char* file;
        bool silent;
    } cases[] = {
        {"/s /tmp/plan.dxf", "/tmp/plan.dxf", true},
        {"/tmp/plan.dxf", "/tmp/plan.dxf", false},
        {"/S Z:\\plans\\a b.dxf", "Z:\\plans\\a b.dxf", true},
        {"/plexa=12 /s", nullptr, true},
        {"/x", nullptr, false},
        {"plan.dxf", "plan.dxf", false},
        {"", nullptr, false},
    };
    for (const auto& c : cases) {
        // A leading slash alone does not make a switch: "/tmp/plan.dxf" is a file, "/x" is not.
        // EXPECT_STREQ accepts a null pointer only where null is expected.
        const char* f = FileOfArguments(c.arguments, &silent);
        EXPECT_STREQ(f, c.file) << c.arguments;
        EXPECT_EQ(silent, c.silent) << c.arguments;
    }
    EXPECT_EQ(FileOfArguments(nullptr, &silent), nullptr);
    // The first entry is the folder for the bare names after it; a name with its own path stays as
    // it is. sizeof also counts the literal's closing null, so the list ends with two.
    const char nul[] = "Z:\\plans\0a.dxf\0Z:\\other\\b.dxf\0";
    EXPECT_EQ(FilesOfList(nul, sizeof nul, true), (std::vector<std::string>{"Z:\\plans\\a.dxf", "Z:\\other\\b.dxf"}));
    // With false as the last argument, blanks separate the entries.
    const char blanks[] = "Z:\\plans a.dxf b.dxf";
    EXPECT_EQ(FilesOfList(blanks, sizeof blanks, false), (std::vector<std::string>{"Z:\\plans\\a.dxf", "Z:\\plans\\b.dxf"}));
    const char one[] = "/tmp/one.dxf";
    EXPECT_EQ(FilesOfList(one, sizeof one, false), (std::vector<std::string>{"/tmp/one.dxf"}));
}

TEST(CadEntities, FormulaNumbersAndGeometry) {
    // Ten characters wide with five decimals, padded on the left. The formula texts below depend
    // on these blanks.
    EXPECT_EQ(Fixed10_5(1), "   1.00000");
    EXPECT_EQ(Fixed10_5(-0.29289321881), "  -0.29289");
    EXPECT_EQ(FixedText(1.5, 6, 0), "1.500000");
    // The arc bow of a quarter circle of radius 2.
    const double s = 2 * (1 - std::cos(M_PI / 4));
    // The bow is 2 * (1 - cos 45) = 0.58579 and the chord 2 * sqrt 2 = 2.82843.
    EXPECT_EQ(Fixed10_5(-s) + "*Width/" + Fixed10_5(2.82843), "  -0.58579*Width/   2.82843");
    // A half circle's midpoint (bulge 1) lies on the chord's normal at half its length.
    double mx, my;
    // The chord's midpoint (1, 0) moves by 0.5 times the chord length 2, to the right of its
    // direction, and gives (1, -1).
    BulgeMidpoint(0, 0, 2, 0, 0.5, &mx, &my);
    EXPECT_DOUBLE_EQ(mx, 1);
    EXPECT_DOUBLE_EQ(my, -1);
    // Knots of a cubic spline: closed -3, -2, -1, 0, 1 ...; open 0, 0, 0, 0, 1 ...
    std::vector<int> closed, open;
    for (int i = 0; i < 5; ++i) closed.push_back(SplineKnot(i, 3, true)), open.push_back(SplineKnot(i, 3, false));
    EXPECT_EQ(closed, (std::vector<int>{-3, -2, -1, 0, 1}));
    EXPECT_EQ(open, (std::vector<int>{0, 0, 0, 0, 1}));
    // (3 - 1) / 4 = 0.5.
    EXPECT_EQ(CornerFraction(3, 1, 4), 0.5);
    EXPECT_EQ(CornerFraction(3, 3, 0), 0.0);  // no extent: no division by zero
}

// A CAD tag names a property row only when letters, digits and "_" spell it.
TEST(CadAttributes, TagsThatNameRows) {
    const struct {
        const char* tag;
        bool row;
    } cases[] = {{"PART", true}, {"Part_2", true}, {"MAKER NAME", false}, {"A-B", false},
                 {"", false},     {"X\"Y", false}, {"caf\xe9", false}};
    for (const auto& c : cases) EXPECT_EQ(IsRowNameTag(c.tag), c.row) << c.tag;
}

TEST(CadStyles, TextCodes) {
    // "\xB0" and "45" are separate literals because a hex escape would swallow the digits after
    // it. The cases also show that the code letters ignore case and that a single percent sign
    // stays.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"%%d45", "\xB0" "45"}, {"%%127", ""}, {"a%%c1", "a\xD8" "1"}, {"%%P0.1", "\xB1" "0.1"}, {"%%uunder%%u", "under"},
        {"%%%", "%"}, {"100%", "100%"}, {"%%1", ""}, {"x%%", "x"},
    };
    for (const auto& c : cases) {
        char buffer[64];
        // The replacement works in place, so the text needs a writable copy.
        std::strcpy(buffer, c.in);
        ReplaceTextCodes(buffer);
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
}

TEST(CadStyles, ColoursMapToTheNearestDocumentColour) {
    ConverterContext c;
    const int colours[6][3] = {{255, 255, 255}, {0, 0, 0}, {200, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    std::memcpy(c.documentColors, colours, sizeof colours);
    c.documentColorCount = 6;
    c.options.colorMapping = 16;
    // The drawing's red is 255, 0, 0 and the table has only 200, 0, 0, so this is the nearest
    // entry, not an equal one.
    EXPECT_EQ(MapColorIndex(&c, 1), 2);  // red
    // The cache stores the index plus one: 2 is kept as 3.
    EXPECT_EQ(c.colorCache[1], 3);       // cached
    c.documentColors[2][0] = 0;          // a changed table is not read again
    EXPECT_EQ(MapColorIndex(&c, 1), 2);
    EXPECT_EQ(MapColorIndex(&c, 5), 4);
    EXPECT_EQ(MapColorIndex(&c, 0), -1);
    c.options.colorMapping = 1;  // black and white: the darkest everywhere
    // Entry 2 has become black as well by now, so the answer 1 also shows that the lower index
    // wins.
    EXPECT_EQ(MapColorIndex(&c, 3), 1);
    EXPECT_EQ(MapColorIndex(&c, 200), 1);
    int r, g, b;
    ASSERT_TRUE(AcadColorToRgb16(1, &r, &g, &b));
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    ASSERT_TRUE(AcadColorToRgb(250, &r, &g, &b));
    EXPECT_EQ(r, 51);
    EXPECT_FALSE(AcadColorToRgb(256, &r, &g, &b));
    const int tie[2][3] = {{10, 0, 0}, {0, 10, 0}};
    // Both entries lie at a squared distance of 25 + 25 = 50.
    EXPECT_EQ(NearestColor(tie, 2, 5, 5, 0), 0);  // ties: the lower index
}

TEST(CadDialogs, LayerArrowsAndCaptions) {
    // The arrow follows the move: it points right when entries leave list 0 and left when they
    // return to it, so captions and targets must change together.
    EXPECT_STREQ(CaptionsForSelectedList(0).upper, "----->");
    EXPECT_STREQ(CaptionsForSelectedList(2).lower, "<-----");
    EXPECT_STREQ(CaptionsForSelectedList(2).lowerAll, "<--ALL");
    EXPECT_STREQ(CaptionsForSelectedList(1).upperAll, "<--ALL");
    EXPECT_STREQ(CaptionsForSelectedList(1).lowerAll, "ALL-->");
    EXPECT_EQ(UpperTarget(0), 1);
    EXPECT_EQ(UpperTarget(1), 0);
    EXPECT_EQ(UpperTarget(2), 1);
    EXPECT_EQ(LowerTarget(0), 2);
    EXPECT_EQ(LowerTarget(1), 2);
    EXPECT_EQ(LowerTarget(2), 0);
}

}  // namespace

#include "addons/cadcnv/convert/page_scale.h"

namespace {

// Looks entries up by size or by scale and checks their place in the tables, so reordering or
// extending a table shows here.
TEST(CadPageScale, TablesAndAutoScaleRounding) {
    const PaperEntry* letter = FindPaper(11, 8.5);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->standard, kStandardAnsiEngineering);
    EXPECT_EQ(letter->orientation, kWide);
    EXPECT_EQ(letter->index, 0);
    const PaperEntry* a4 = FindPaper(210 / 25.4, 297 / 25.4);
    ASSERT_NE(a4, nullptr);
    EXPECT_EQ(a4->standard, kStandardIso);
    int papers = 0, scales = 0;
    PaperTable(&papers);
    ScaleTable(&scales);
    EXPECT_EQ(papers, 30);
    EXPECT_EQ(scales, 49);
    const ScaleEntry* one = FindScale(kUnitFractionalInches, 1, kUnitFractionalInches, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->type, kScaleMechanical);
    EXPECT_EQ(one->index, 0);
    const ScaleEntry* civil = FindScale(kUnitInches, 1, kUnitFeetInches, 240);
    ASSERT_NE(civil, nullptr);
    EXPECT_EQ(civil->index, 2);
    // Rounds up to one significant digit: 370 becomes 400 and 0.123 becomes 0.2, while 4.0 has one
    // digit already and stays.
    EXPECT_EQ(RoundUpOneDigit(3.7), 4);
    EXPECT_EQ(RoundUpOneDigit(4.0), 4);
    EXPECT_NEAR(RoundUpOneDigit(0.123), 0.2, 1e-12);
    EXPECT_EQ(RoundUpOneDigit(370), 400);
    EXPECT_TRUE(IsPlainNumberText("8"));
    // Arithmetic and exponents count as a number; a unit after the number or an empty text does
    // not.
    EXPECT_TRUE(IsPlainNumberText("(2+3)*1.5e1"));
    EXPECT_FALSE(IsPlainNumberText("20 mm"));
    EXPECT_FALSE(IsPlainNumberText(""));
    EXPECT_EQ(InchesPerUnit(kUnitFeet), 12);
    EXPECT_STREQ(UnitName(kUnitFractionalInches), "Inches");
}

}  // namespace
