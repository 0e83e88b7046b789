// The source-to-page mapping, the paper match and the print layout's guides
// and print set-up, on a page of the running program.
#include "addons/flowconv/shape_cells.h"
#include "addons/flowconv/tests/converter_fixture.h"

namespace flowconv_test {
namespace {

using Mapping = StartedConverter;

// The leading digits are compared as a number: compared as text, "10.0" would sort before "4" and
// be refused. Text that doesn't start with a digit is refused.
TEST(ProgramVersion, MajorVersionAtLeastFour) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {{"3.0", false}, {"4", true}, {"4.0", true}, {"10.0", true}, {"", false}, {"x4", false}};
    for (const auto& c : cases) EXPECT_EQ(ProgramVersionAccepted(c.text), c.accepted) << c.text;
}

TEST_F(Mapping, UnitsChosenFromTheSourceAndYFlipped) {
    context->SetUnitsPerInch(0);
    context->SetSourceRect({0, 0, 1000, 400});
    // Given 0, the context picks the scale itself once the source is known: 1000 / 201 is 4.975
    // inches, and 400 / 201 is 1.990.
    EXPECT_EQ(context->unitsPerInch(), 201);
    EXPECT_NEAR(context->drawingWidth(), 4.975, 1e-3);
    EXPECT_NEAR(context->drawingHeight(), 1.990, 1e-3);
    // An ABC-style source: y down, so (0, 0) lands at the page's top left.
    context->SetUnitsPerInch(320);
    // At 320 units per inch the page is 10 by 5 inches. A source y of 0 maps to 5, and 1600 maps
    // to 5 - 5 = 0.
    context->SetSourceRect({0, 0, 3200, 1600});
    const PagePoint p = context->MapPoint(320, 0), q = context->MapPoint(0, 1600);
    EXPECT_DOUBLE_EQ(p.x, 1);
    EXPECT_DOUBLE_EQ(p.y, 5);
    EXPECT_DOUBLE_EQ(q.y, 0);
    const PageRect r = context->MapRect({0, 0, 640, 320});
    EXPECT_DOUBLE_EQ(r.left, 0);
    EXPECT_DOUBLE_EQ(r.right, 2);
    // Page y grows upwards, so top is greater than bottom: 5 and 5 - 320 / 320 = 4.
    EXPECT_DOUBLE_EQ(r.top, 5);
    EXPECT_DOUBLE_EQ(r.bottom, 4);
    // A length is only scaled, neither shifted nor flipped, and keeps its sign: -160 / 320 = -0.5.
    EXPECT_DOUBLE_EQ(context->ScaleLength(-160), -0.5);
}

TEST_F(Mapping, AZeroExtentKeepsTheUnitScale) {
    context->SetUnitsPerInch(100);
    context->SetSourceRect({0, 0, 500, 0});
    const PagePoint p = context->MapPoint(100, 50);
    // The height of 0 can't serve as a divisor, so y falls back to 50 / 100 = 0.5.
    EXPECT_DOUBLE_EQ(p.x, 1);
    EXPECT_DOUBLE_EQ(p.y, 0.5);  // not NaN
}

TEST_F(Mapping, PaperMatchedUprightOrTurned) {
    context->SetUnitsPerInch(100);
    const struct {
        LONG w, h;
        double paperW, paperH;
    } cases[] = {{845, 1095, 8.5, 11}, {1100, 850, 11, 8.5}, {1000, 1000, 10, 10}, {827, 1169, 210 / 25.4, 297 / 25.4}};
    for (const auto& c : cases) {
        // 8.45 x 10.95 inches snaps to 8.5 x 11, and 8.27 x 11.69 to exactly 210 x 297 mm. The 10
        // x 10 source matches no paper and keeps its own size.
        context->MatchPaperSize(c.w, c.h);
        EXPECT_NEAR(context->paperWidth(), c.paperW, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(context->paperHeight(), c.paperH, 1e-9) << c.w << "x" << c.h;
    }
}

// The guides of the page: (type 3 along x, type 2 along y) positions.
std::vector<std::pair<double, double>> Guides(DrawingContext* context) {
    std::vector<std::pair<double, double>> out;
    SHORT n = 0;
    context->shapes->Count(&n);
    // Items are numbered from 1. Every shape on the page is taken for a guide, so the page must
    // hold nothing else.
    for (SHORT i = 1; i <= n; ++i) {
        IShapeProxy* s = nullptr;
        VariantArg at = VariantArg::Short(i);
        if (FAILED(context->shapes->Item(at.get(), &s)) || !s) continue;
        double x = 0, y = 0, lockX = 0, lockY = 0;
        GetCellResult(s, "PinX", &x);
        GetCellResult(s, "PinY", &y);
        GetCellResult(s, "LockMoveX", &lockX);
        GetCellResult(s, "LockMoveY", &lockY);
        // A guide locked in x reports its x and -1 for y; otherwise it is the other way round.
        out.push_back(lockX == 1 ? std::make_pair(x, -1.0) : std::make_pair(-1.0, y));
        s->Release();
    }
    return out;
}

TEST_F(Mapping, TilesOfOneAndAHalfPagesGetGuides) {
    // Paper 8.5 x 11 with half-inch margins: 7.5 x 10 printable.
    ASSERT_EQ(context->OpenConversionDocument(""), kFlowOk);
    context->SetUnitsPerInch(100);
    context->MatchPaperSize(850, 1100);
    context->SetSourceMargins(50, 50, 50, 50);
    // 10.5 inches over 7.5 printable is 1.4, too little for guides; 11.25 over 7.5 below is 1.5
    // and gets them.
    context->SetSourceRect({0, 0, 1050, 1000});  // 1.4 pages across, 1 down
    ASSERT_EQ(context->GetConversionPage(), kFlowOk);
    ASSERT_EQ(context->SetupConversionPage(), kFlowOk);
    context->ApplyPrintLayout();
    EXPECT_TRUE(Guides(context).empty());
    context->SetSourceRect({0, 0, 1125, 1000});  // 1.5 across
    context->ApplyPrintLayout();
    // Three guides across and two down (their places are the page's to keep).
    EXPECT_EQ(Guides(context).size(), 5u);
    // Starting from 1 makes the check fail if the call writes nothing.
    LONG landscape = 1;
    context->document->PrintLandscape(&landscape);
    EXPECT_EQ(landscape, 0);
    VARIANT inches{};
    inches.vt = VT_I2;
    inches.iVal = 65;
    double left = 0, top = 0;
    context->document->LeftMargin(inches, &left);
    context->document->TopMargin(inches, &top);
    // 50 source units at 100 per inch.
    EXPECT_DOUBLE_EQ(left, 0.5);
    EXPECT_DOUBLE_EQ(top, 0.5);
}

}  // namespace
}  // namespace flowconv_test
