/*
 * Checks how values and texts are written by picture strings such as "#,##0.00", and the rational
 * and unit-part arithmetic beside them. A picture holds sections separated by semicolons; the
 * value's sign, or its being text, picks the section. Most tests go through the Number and Units
 * helpers, which run a fresh PictureFormatter, check its error code and return its output. Units
 * first breaks an internal value into parts, such as feet and inches. The fixture resets the
 * shared number settings, default units and application strings, and loads the unit table that
 * TearDown clears.
 */
#include "text/picture_format.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "platform/kernel/modules.h"
#include "text/number_settings.h"
#include "text/rational.h"
#include "text/unit_table.h"

namespace {

class PictureTest : public ::testing::Test {
protected:
    // The defaults have to be put back before each test, since DecimalSections leaves swapped
    // separators behind. Loading the unit table is asserted because the unit names in the expected
    // texts come from it.
    void SetUp() override {
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);  // the names are the test program's resources
        SetNumberTextSettings(NumberTextSettings{});
        SetDefaultUnits(DefaultUnits{});
        ASSERT_TRUE(LoadUnitTable());
        ASSERT_EQ(SetAppString(APPCB_OFFSET(IntlCurrency), "$"), 0);
        ASSERT_EQ(SetAppString(APPCB_OFFSET(IntlShortDate), "M/d/yy"), 0);
        ASSERT_EQ(SetAppString(APPCB_OFFSET(IntlAMDesignator), "AM"), 0);
        ASSERT_EQ(SetAppString(APPCB_OFFSET(IntlPMDesignator), "PM"), 0);
        rsvd_appcb.IntlDateSep = '/';
    }
    void TearDown() override { ClearUnitTable(); }

    // The text is copied into the returned string before the formatter is destroyed. A wrong error
    // code is reported with the picture but does not stop the test, so callers that expect an
    // error can ignore the text.
    static std::string Number(double v, const char* picture, ErrorCode want = 0) {
        PictureFormatter f;
        EXPECT_EQ(FormatNumberByPicture(&f, v, picture), want) << picture;
        return f.output.Text();
    }
    // The value is in internal units: inches for lengths, radians for angles. 42 with
    // kUnitFeetInches becomes the parts 3 and 6 before the picture is applied.
    static std::string Units(double internal, BYTE code, const char* picture) {
        UnitParts parts;
        BuildUnitParts(&parts, code, internal);
        PictureFormatter f;
        EXPECT_EQ(FormatUnitsByPicture(&f, parts, picture), 0) << picture;
        return f.output.Text();
    }
};

TEST_F(PictureTest, DecimalSections) {
    // A second section takes negative values without an automatic sign, so -1.5 by "0.00;(0.00)"
    // gives "1.50" and a minus has to be quoted in the picture. With one section the sign is
    // added, as in "-123,456". A third section takes zero.
    struct {
        double value;
        const char* picture;
        const char* want;
    } cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {0.5, "#.##", ".5"},
        {2.5, "0", "3"},  // halves round away from zero
        {0.125, "0.00", "0.13"},
        {5, "000", "005"},
        {-123456, "#,##0", "-123,456"},
        {1234567, "#,##0", "1,234,567"},
        {123, "#,##0", "123"},
        {12345, "#", "12345"},  // the first position takes the digits it has no room for
        {12.5, ".##", "12.5"},  // no whole positions: the whole digits are kept
        {0, "#.##", ""},
        {0, "0.0#", "0.0"},
        {2.345, "0.0#", "2.35"},
        {-0.001, "0.00", "0.00"},  // rounds to zero: no sign
        {3.5, "$#0.00 \"net\"", "$3.50 net"},
        {7, "\\##0 'x;y'", "#7 x;y"},
        {1.5, "0.00;(0.00)", "1.50"},
        {-1.5, "0.00;(0.00)", "1.50"},  // parentheses are not picture characters
        {-1.5, "0.00;\"-\"0.00", "-1.50"},
        {3, "0.00;;\"zero\"", "3.00"},
        {0, "0.00;;\"zero\"", "zero"},
        {-3, "0.00;;\"zero\"", "3.00"},  // empty negative section: section 0, no sign
        {-3, "0.00;\"neg \"0", "neg 3"},
        {0, "0;\"neg\"", "0"},  // two sections: zero takes the first
    };
    for (const auto& c : cases) EXPECT_EQ(Number(c.value, c.picture), c.want) << c.value << " " << c.picture;

    // The settings change the output characters but not the picture language: the picture still
    // uses a comma for grouping and a point for decimals.
    NumberTextSettings s;
    s.decimalSeparator = ',';
    s.thousandsSeparator = '.';
    SetNumberTextSettings(s);
    EXPECT_EQ(Number(1234.5, "#,##0.00"), "1.234,50");
}

TEST_F(PictureTest, FractionSections) {
    // Without a whole position the fraction turns improper, so 2.75 by "#/#" is 11/4. A digit as
    // denominator fixes it: for 2.3 by "# #/8", 0.3 * 8 = 2.4 rounds to 2, giving 2/8. Otherwise
    // the number of positions bounds the denominator, so three of them allow 16/113.
    struct {
        double value;
        const char* picture;
        const char* want;
    } cases[] = {
        {2.75, "# #/#", "2 3/4"},
        {2.75, "#/#", "11/4"},
        {2.3, "# #/8", "2 2/8"},        // fixed denominator, not reduced
        {2.25, "# #/#8", "2 1/4"},      // a position before the digit reduces
        {0.75, "# #/#", " 3/4"},  // the blank before the numerator is written
        {-0.75, "# #/#", " -3/4"},
        {-2.75, "# #/#", "-2 3/4"},
        {2, "# #/#", "2"},
        {2, "0 0/0", "2 0"},
        {2.999, "# #/#", "3"},          // a fraction that rounds to one
        {0.333, "# ##/##", " 1/3"},
        {3.14159, "# ###/###", "3 16/113"},
        {1.5, "# #/# \"in\"", "1 1/2 in"},
    };
    for (const auto& c : cases) EXPECT_EQ(Number(c.value, c.picture), c.want) << c.value << " " << c.picture;
    // A fraction section allows one bar and combines with neither a decimal point nor an exponent.
    // Each of the three mistakes is rejected with an error code instead of being formatted in
    // part.
    Number(1, "#/#/#", kErrPictureTwoBars);
    Number(1, "#.#/#", kErrPictureFractionMix);
    Number(1, "# #/#E+0", kErrPictureFractionMix);
    // The largest whole part with a fraction that rounds to one: the carry
    // takes it past what a fraction picture holds.
    Number(2147483647.999, "# #/#", kErrPictureNumber);
    // One lower, the carry ends exactly on 2147483647, the largest signed 32-bit value, and still
    // fits.
    EXPECT_EQ(Number(2147483646.999, "# #/#"), "2147483647");
}

TEST_F(PictureTest, ScientificSections) {
    // E+ writes the exponent's sign in both directions, E- only when it is negative, and the
    // letter keeps its case. Rounding can move the exponent: 99999 is 9.9999E4, which rounds to
    // 10.0 at one decimal and is written as 1.0E+05.
    struct {
        double value;
        const char* picture;
        const char* want;
    } cases[] = {
        {1234, "0.00E+00", "1.23E+03"},
        {0.00123, "0.00E-00", "1.23E-03"},
        {1234, "0.00e-0", "1.23e3"},
        {0, "#.##E+00", "0E+00"},
        {-1234, "0.0E+0", "-1.2E+3"},
        {99999, "0.0E+00", "1.0E+05"},
        {1.25, "0.0E+0", "1.3E+0"},  // halves round away from zero
        {0.5, ".00E+00", ".50E+00"},  // no whole positions: exponent 0
        {12345, "##0.0E+0", "123.5E+2"},  // four significant digits, the half rounded up
        {1e300, "0.0E+0", "1.0E+300"},
    };
    for (const auto& c : cases) EXPECT_EQ(Number(c.value, c.picture), c.want) << c.value << " " << c.picture;
    Number(1, "0.00E00", kErrPictureExponentSign);
    Number(1, "0E+0.0", kErrPictureExponentFirst);
}

TEST_F(PictureTest, DateSectionsAndTextSections) {
    // The half day is noon, hour 12 on the 12-hour clock, and a single t takes the first letter of
    // the designator.
    EXPECT_EQ(Number(35129.5, "d MMM yyyy h:mm t"), "5 Mar 1996 12:00 P");
    EXPECT_EQ(Number(35129, "0;d/M/yy"), "35129");
    // The negative value selects the second section, which then reads the magnitude 35129 as the
    // date.
    EXPECT_EQ(Number(-35129, "0;d/M/yy"), "5/3/96");
    EXPECT_TRUE(IsDatePicture("dd/MM/yy"));
    EXPECT_FALSE(IsDatePicture("0.00"));
    EXPECT_FALSE(IsDatePicture("\"day\""));

    // One formatter serves the following calls. Each result holds just its own text, so a call
    // must start with empty output.
    PictureFormatter f;
    EXPECT_EQ(FormatTextByPicture(&f, "abc", ";;;\"Name: \"@"), 0);
    EXPECT_STREQ(f.output.Text(), "Name: abc");
    EXPECT_EQ(FormatTextByPicture(&f, "abc", "@"), 0);
    EXPECT_STREQ(f.output.Text(), "abc");
    EXPECT_EQ(FormatTextByPicture(&f, "abc", "0;0;0;;x"), 0);  // an empty fourth section: the first
    EXPECT_STREQ(f.output.Text(), "");
    // A null text counts as empty: the @ adds nothing, and the blank and the quoted word remain.
    EXPECT_EQ(FormatTextByPicture(&f, nullptr, "0;0;0;[@] \"none\""), 0);
    EXPECT_STREQ(f.output.Text(), " none");
    EXPECT_TRUE(HasTextSection("0;0;0;@"));
    EXPECT_FALSE(HasTextSection("0;0;0;"));
    EXPECT_FALSE(HasTextSection("0;0;\";\"@"));  // a quoted separator is no separator
    TextString section;
    PictureSection("a;b;c", 1, &section);
    EXPECT_STREQ(section.Text(), "b");
    PictureSection("a;b;c", 5, &section);
    EXPECT_STREQ(section.Text(), "");
    TextSection("a;b;c;d", &section);
    EXPECT_STREQ(section.Text(), "d");
}

// The number of u letters chooses the short or the full name, and capitals carry over to it. A
// zero part disappears under # but stays under 0, so 36 by "# uu" is "3 feet" alone.
TEST_F(PictureTest, UnitSections) {
    EXPECT_EQ(Units(42, kUnitFeetInches, "0 u"), "3 ft. 6 in.");
    EXPECT_EQ(Units(36, kUnitFeetInches, "# uu"), "3 feet");
    EXPECT_EQ(Units(42, kUnitFeetInches, "0 UU"), "3 FEET 6 INCHES");
    EXPECT_EQ(Units(42, kUnitFeetInches, "0"), "3 6");  // no names; the parts take one blank
    // 71.999 inches is 5 ft 11.999 in. One decimal turns that into 12.0 in, which has to carry to
    // 6 ft 0.0 in before the text is written.
    EXPECT_EQ(Units(71.999, kUnitFeetInches, "0.0 u"), "6 ft. 0.0 in.");  // 11.999 rounds and carries
    EXPECT_EQ(Units(71.999, kUnitFeetInches, "#.# u"), "6 ft.");
    EXPECT_EQ(Units(2.5, kUnitInches, "\"L=\"0.00u \"long\""), "L=2.50in. long");
    EXPECT_EQ(Units(-2.5, kUnitInches, "0.0 u;\"minus \"0.0 u"), "minus 2.5 in.");
    // A pica is 1/6 inch and a point 1/72, so the value is one pica and three points.
    EXPECT_EQ(Units(1.0 / 6 + 3.0 / 72, kUnitPicaPoints, "0u"), "1p3");  // picas and points: no gap, no name after
    EXPECT_EQ(Units(kUnitPi / 4, kUnitDegrees, "0.0 uu"), "45.0 degrees");
}

TEST_F(PictureTest, RoundingToThePicture) {
    double out = 0;
    // Rounding yields the number that the picture would show. For 2.3 by "#/4", 2.3 * 4 = 9.2
    // rounds to 9, and 9/4 is 2.25. For 0.45 by "#/#", 4/9 is closer than 1/2.
    struct {
        double value;
        const char* picture;
        double want;
    } cases[] = {
        {11.996, "0.00", 12.0}, {2.345, "\"x\"0.0#", 2.35}, {2.3, "# #/4", 2.25}, {2.3, "#/4", 2.25}, {0.45, "#/#", 4.0 / 9},
        {1234.5, "#,##0", 1235}, {0.000123, "0.0E+0", 0.00012}, {-1.26, "0.0", -1.3},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(RoundToPicture(c.value, c.picture, &out), 0) << c.picture;
        EXPECT_NEAR(out, c.want, 1e-12) << c.value << " " << c.picture << " gives " << out;
    }
}

TEST(Rational, ArithmeticAndTheClosestFraction) {
    EXPECT_EQ(GreatestCommonDivisor(0, -12), 12u);
    EXPECT_EQ(GreatestCommonDivisor(48, 18), 6u);
    EXPECT_EQ(GreatestCommonDivisor(-7, 13), 1u);
    // The constructor moves the sign to the numerator but keeps the terms; only Reduce turns -3/6
    // into -1/2. A zero denominator becomes 1, and so does the denominator of a zero value.
    Rational r(3, -6);
    EXPECT_EQ(r.Numerator(), -3);
    EXPECT_EQ(r.Denominator(), 6);
    r.Reduce();
    EXPECT_EQ(r.Numerator(), -1);
    EXPECT_EQ(r.Denominator(), 2);
    EXPECT_EQ(Rational(5, 0).Denominator(), 1);
    EXPECT_EQ(Rational(0, 7).Denominator(), 1);
    EXPECT_EQ(Rational(7, 2).Whole(), 3);
    // Whole truncates toward zero; rounding down would give -4.
    EXPECT_EQ(Rational(-7, 2).Whole(), -3);
    EXPECT_TRUE(Rational(1, 3) + Rational(1, 6) == Rational(1, 2));
    EXPECT_TRUE(Rational(2, 3) * Rational(3, 4) == Rational(1, 2));
    EXPECT_TRUE(Rational(1, 2) / Rational(-1, 4) == Rational(-2, 1));
    EXPECT_TRUE(Rational(1, 3) < Rational(1, 2));
    EXPECT_TRUE(Rational(-1, 2) < Rational(1, 3));
    EXPECT_TRUE(Rational(1, 2) + 1 == Rational(3, 2));
    EXPECT_TRUE(Rational(1, 2) - 1 == Rational(-1, 2));

    // The precision limits the size of the denominator, so 0.333 at 2 gives 1/3 and not 333/1000.
    // Results come back reduced, with the sign on the numerator.
    struct {
        double value;
        int precision;
        LONG n, d;
    } cases[] = {
        {0.75, 1, 3, 4}, {-0.5, 3, -1, 2}, {0.333, 2, 1, 3}, {0.14159, 3, 16, 113},
        {0.99, 0, 1, 1}, {0, 2, 0, 1}, {0.1, 7, 1, 10},
    };
    for (const auto& c : cases) {
        Rational q = RationalFromDouble(c.value, c.precision);
        EXPECT_EQ(q.Numerator(), c.n) << c.value;
        EXPECT_EQ(q.Denominator(), c.d) << c.value;
    }
    // 2.3 / 0.125 is 18.4, which rounds to 18 steps, or 2.25. The next value is -18.5 steps and
    // goes to -19.
    EXPECT_DOUBLE_EQ(RoundRationalTo(2.3, 0.125), 2.25);
    EXPECT_DOUBLE_EQ(RoundRationalTo(-2.3125, 0.125), -2.375);  // halves away from zero
}

TEST_F(PictureTest, UnitPartsCarryTrimAndName) {
    UnitParts p;
    BuildUnitParts(&p, kUnitFeetInches, 42);
    EXPECT_EQ(p.count, 2u);
    EXPECT_EQ(p.parts[0].value, 3);
    EXPECT_EQ(p.parts[1].value, 6);
    EXPECT_EQ(p.parts[0].unit, kUnitFeet);
    EXPECT_EQ(p.parts[1].unit, kUnitInches);
    EXPECT_EQ(p.parts[2].unit, kUnitNoUnit);
    EXPECT_EQ(p.subUnits, 12);
    // 25.5 inches hold two whole feet, so 3 becomes 5 and 1.5 inches stay.
    p.parts[1].value = 25.5;
    CarryUnitParts(&p);
    EXPECT_EQ(p.parts[0].value, 5);
    EXPECT_DOUBLE_EQ(p.parts[1].value, 1.5);

    UnitParts dms;
    BuildUnitParts(&dms, kUnitDMS, kUnitPi / 180 * 30);
    EXPECT_EQ(dms.count, 3u);
    // The carry has to run from the last part upward: 60 seconds make the 59 minutes 60, and those
    // then make 31 degrees.
    dms.parts[1].value = 59;
    dms.parts[2].value = 60;
    CarryUnitParts(&dms);
    EXPECT_NEAR(dms.parts[0].value, 31, 1e-9);
    EXPECT_EQ(dms.parts[1].value, 0);
    EXPECT_EQ(dms.parts[2].value, 0);
    TrimUnitParts(&dms);
    EXPECT_EQ(dms.count, 1u);  // never below the first part

    char name[kUnitNameTextMax + 1];
    // The arguments after the buffer are the part index, the name style and whether to use lower
    // case. Style 4 yields an empty name.
    UnitPartName(p, name, 0, 0, false);
    EXPECT_STREQ(name, "FEET");
    UnitPartName(p, name, 1, 1, true);
    EXPECT_STREQ(name, "in.");
    UnitPartName(p, name, 1, 4, false);
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(GetCurrencySymbol(), "$");
}

}  // namespace
