/*
 * Checks unit conversion, the table of unit names, and the formatting of numbers and measurements
 * with units. Values are held in internal units, inches for lengths and radians for angles, and
 * are converted or split into parts before text is written. Names are looked up and written
 * through a shared table that has to be loaded first, and placeholder codes are resolved through
 * shared default units. The fixture resets both, along with the number settings, and clears the
 * table afterwards, because several tests replace them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/format_flags.h"
#include "text/number_settings.h"
#include "text/unit_table.h"
#include "text/units.h"
#include "text/value_format.h"

namespace {

class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultUnits(DefaultUnits{});
        SetNumberTextSettings(NumberTextSettings{});
        ASSERT_TRUE(LoadUnitTable());
    }
    void TearDown() override { ClearUnitTable(); }
};

std::string Number(double v, WORD precision, WORD flags) {
    char buf[kValueTextMax];
    FormatNumber(v, buf, precision, flags);
    return buf;
}

// The returned pointer must stand on the terminator, so that a caller can append there without
// measuring the text.
std::string Measure(double v, BYTE code, WORD precision, WORD flags) {
    char buf[kValueTextMax];
    char* end = FormatValueWithUnits(v, code, buf, precision, flags);
    EXPECT_EQ(static_cast<size_t>(end - buf), std::strlen(buf));
    return buf;
}

TEST_F(UnitsTest, ConversionFactorsIntoInternalUnits) {
    struct Case { double n; BYTE code; double internal; };
    const double pi = kUnitPi;
    // Expected values are inches or radians, while 50 percent becomes 0.5. The didot rows agree
    // with each other: 3048 didots are 45 inches, so the 12 didots of a cicero are 540/3048 =
    // 45/254. An unknown code such as 200 leaves the number unchanged.
    const Case cases[] = {
        {5, kUnitNone, 5}, {50, kUnitPercent, 0.5}, {3, kUnitDateTime, 3},
        {72, kUnitPoints, 1}, {6, kUnitPicas, 1}, {6, kUnitPicaPoints, 1},
        {1, kUnitCiceros, 45.0 / 254}, {1, kUnitCiceroDidots, 45.0 / 254}, {3048, kUnitDidots, 45},
        {1, kUnitInches, 1}, {1, kUnitFeet, 12}, {1, kUnitFeetInches, 12}, {1, kUnitMiles, 63360},
        {2.54, kUnitCentimeters, 1}, {25.4, kUnitMillimeters, 1}, {0.0254, kUnitMeters, 1},
        {0.0000254, kUnitKilometers, 1}, {1, kUnitFracInches, 1}, {1, kUnitFracMiles, 63360},
        {1, kUnitYards, 36}, {180, kUnitDegrees, pi}, {180, kUnitDMS, pi}, {2, kUnitRadians, 2},
        {10800, kUnitMinutes, pi}, {648000, kUnitSeconds, pi}, {2, kUnitWidth, 2}, {2, kUnitHeight, 2},
        // Placeholders take the document defaults: drawing and page fractional
        // inches, text points, angle degrees.
        {3, kUnitDefaultDrawing, 3}, {3, kUnitDefaultPage, 3}, {72, kUnitDefaultText, 1},
        {180, kUnitDefaultAngle, pi}, {7, 200, 7},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ConvertToBaseUnits(c.n, c.code), c.internal, 1e-12 * (1 + c.internal)) << int(c.code);
    // The program's pi is the 13-decimal constant, not the full double.
    EXPECT_EQ(ConvertToBaseUnits(180, kUnitDegrees), 3.1415926535898);
}

TEST_F(UnitsTest, PlaceholdersResolveToSettingsWithFallbacks) {
    // Three of the defaults are placeholders themselves. Resolving one must not lead to another
    // placeholder, so each falls back to a concrete unit of its own kind: fractional inches,
    // points or degrees.
    DefaultUnits d;
    d.drawing = kUnitCentimeters;
    d.page = kUnitDefaultDrawing;  // a placeholder default falls back
    d.text = kUnitDefaultPage;
    d.angle = kUnitDefaultText;
    SetDefaultUnits(d);
    EXPECT_EQ(ResolveUnitCode(kUnitDefaultDrawing), kUnitCentimeters);
    EXPECT_EQ(ResolveUnitCode(kUnitDefaultPage), kUnitFracInches);
    EXPECT_EQ(ResolveUnitCode(kUnitDefaultText), kUnitPoints);
    EXPECT_EQ(ResolveUnitCode(kUnitDefaultAngle), kUnitDegrees);
    EXPECT_EQ(ResolveUnitCode(kUnitFeet), kUnitFeet);
    // Conversion resolves the placeholder first, so the default drawing unit now counts in
    // centimeters and 2.54 of them make one inch.
    EXPECT_NEAR(ConvertToBaseUnits(2.54, kUnitDefaultDrawing), 1, 1e-12);
}

TEST_F(UnitsTest, CompoundUnitCodes) {
    struct Case { BYTE first, next, combined; };
    // The order of the two units matters: feet then inches combine, inches then feet stay inches.
    // Picas, ciceros, minutes and seconds become compound with no second unit, whereas feet and
    // degrees alone stay simple.
    const Case cases[] = {
        {kUnitFeet, kUnitInches, kUnitFeetInches}, {kUnitFeet, kUnitFracInches, kUnitFeetInches},
        {kUnitFeet, kUnitNone, kUnitFeet}, {kUnitPicas, kUnitPoints, kUnitPicaPoints},
        {kUnitPicas, kUnitNone, kUnitPicaPoints}, {kUnitCiceros, kUnitDidots, kUnitCiceroDidots},
        {kUnitCiceros, kUnitNone, kUnitCiceroDidots}, {kUnitDegrees, kUnitMinutes, kUnitDMS},
        {kUnitDegrees, kUnitSeconds, kUnitDMS}, {kUnitDegrees, kUnitNoUnit, kUnitDegrees},
        {kUnitMinutes, kUnitSeconds, kUnitDMS}, {kUnitMinutes, kUnitNoUnit, kUnitDMS},
        {kUnitSeconds, kUnitNoUnit, kUnitDMS}, {kUnitSeconds, kUnitMinutes, kUnitSeconds},
        {kUnitInches, kUnitFeet, kUnitInches},
    };
    for (const Case& c : cases) EXPECT_EQ(CombineUnits(c.first, c.next), c.combined) << int(c.first) << " " << int(c.next);
    EXPECT_EQ(MainUnitOf(kUnitFeetInches), kUnitFeet);
    // A minute or second code belongs to the degree compound, so its main unit is degrees. A
    // placeholder is resolved before the lookup.
    EXPECT_EQ(MainUnitOf(kUnitSeconds), kUnitDegrees);
    EXPECT_EQ(MainUnitOf(kUnitDefaultAngle), kUnitDegrees);
}

TEST_F(UnitsTest, FindUnitByNameTakesLongestKeywordAndEarlierOfEqual) {
    struct Case { const char* text; BYTE code; size_t advance; };
    // The match is a prefix of the text: "INCHES+1" stops before the plus sign. On success the
    // pointer moves past the keyword; without a match it stays and the code is kUnitNone, as the
    // lower-case "in" shows.
    const Case cases[] = {
        {"INCHES+1", kUnitInches, 6},     // first of the two INCHES records, not IN or I
        {"IN.", kUnitInches, 3}, {"IN", kUnitInches, 2}, {"I", kUnitInches, 1},
        {"FT", kUnitFeet, 2}, {"FEET/INCH", kUnitFeetInches, 9},  // longer than FEET
        {"MILES", kUnitMiles, 5},          // before the fractional-mile record
        {"MM", kUnitMillimeters, 2}, {"M", kUnitMeters, 1}, {"METRES", kUnitMeters, 6},
        {"DEG", kUnitDegrees, 3},          // 81 before 82
        {"DEGREES", kUnitDegrees, 7},
        {"\xB0", kUnitDegrees, 1}, {"'", kUnitFeet, 1}, {"\"", kUnitInches, 1},
        {"PICAPOINTS", kUnitPicaPoints, 10}, {"P", kUnitPicas, 1}, {"PT", kUnitPoints, 2},
        {"DFL", kUnitDefaultDrawing, 3}, {"W", kUnitWidth, 1}, {"WID", kUnitWidth, 3},
        {"DATE/TIME", kUnitDateTime, 9}, {"%", kUnitPercent, 1},
        {"in", kUnitNone, 0},              // the reader hands upper-case text
        {"", kUnitNone, 0}, {"ZZ", kUnitNone, 0},
    };
    for (const Case& c : cases) {
        const char* p = c.text;
        EXPECT_EQ(FindUnitByName(&p), c.code) << c.text;
        EXPECT_EQ(static_cast<size_t>(p - c.text), c.advance) << c.text;
    }
    // With the table cleared even a known name finds nothing, so lookups depend on LoadUnitTable
    // having run.
    ClearUnitTable();
    const char* p = "INCHES";
    EXPECT_EQ(FindUnitByName(&p), kUnitNone);
}

TEST_F(UnitsTest, UnitTableIsTheStoredRecords) {
    EXPECT_EQ(UnitTableCount(), 124u);
    const UnitNameRecord* r = UnitTableRecord(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->code, kUnitInches);
    EXPECT_EQ(r->flags, 1);
    // The name is read by its stored length, since a full-length one has no terminator.
    EXPECT_EQ(std::string(r->name, r->length), "INCHES");
    // Records count from 0, so index 124 is the first one past the end and gives null.
    EXPECT_EQ(UnitTableRecord(124), nullptr);
}

TEST_F(UnitsTest, DamagedUnitTableIsReadOnlyWithinItsBytes) {
    // Two whole records, no end record, and a torn third record.
    BYTE data[2 + 16 * 2 + 5] = {};
    // Records are 16 bytes and start after the first 2, so at 2, 18 and 34. Within one, the code
    // is at 0, the length at 2 and the name at 3, which leaves room for 13 characters. The third
    // record has 5 bytes and must not be counted.
    data[2] = kUnitInches;
    data[4] = 2;
    std::memcpy(data + 5, "IN", 2);
    data[18] = kUnitFeet;
    data[20] = 13;  // a full-length name, not terminated
    std::memcpy(data + 21, "FEETFEETFEETF", 13);
    data[34] = kUnitMiles;
    SetUnitTable(data, sizeof data);
    EXPECT_EQ(UnitTableCount(), 2u);
    // All 13 name bytes match, and the lookup must stop there although the next byte in the table
    // belongs to another record.
    const char* p = "FEETFEETFEETFX";
    EXPECT_EQ(FindUnitByName(&p), kUnitFeet);
    EXPECT_STREQ(p, "X");
    // A whole first record would need 18 bytes, so 10 give none.
    SetUnitTable(data, 10);
    EXPECT_EQ(UnitTableCount(), 0u);
}

TEST_F(UnitsTest, UnitNamesByStyleAndPlaceholderForm) {
    char buf[kUnitNameTextMax + 1];
    struct Case { BYTE code; WORD flags; const char* text; };
    // The low two bits of the flags choose the name style, and 0x0004 asks for the bracket form.
    // So 0x0005 is style 1 in brackets, "[IN.,D]". A code without a name writes an empty text and
    // still terminates the buffer.
    const Case cases[] = {
        {kUnitInches, 0, "INCHES"}, {kUnitInches, 1, "IN."}, {kUnitInches, 2, "\""}, {kUnitInches, 3, "IN."},
        {kUnitFeet, 2, "'"}, {kUnitYards, 3, "YD."}, {kUnitNone, 0, ""}, {200, 0, ""},
        // A placeholder without the bracket form shows its resolved unit's
        // placeholder keyword; with it, [name,letter].
        {kUnitDefaultDrawing, 0, "IN."}, {kUnitDefaultDrawing, 0x0005, "[IN.,D]"},
        {kUnitDefaultAngle, 0x0004, "[DEGREES,A]"}, {kUnitDefaultText, 0x0007, "[PT.,T]"},
    };
    for (const Case& c : cases) {
        char* end = WriteUnitName(buf, c.code, c.flags);
        EXPECT_STREQ(buf, c.text) << int(c.code) << " " << c.flags;
        // The end pointer is the start plus the text length, also for an empty name.
        EXPECT_EQ(end, buf + std::strlen(c.text));
    }
}

TEST_F(UnitsTest, FormatNumberCases) {
    struct Case { double v; WORD precision; WORD flags; const char* text; };
    // Rows that differ only in the flags show what a bit does. 1.5 at two digits is "1.5", and
    // "1.50" with 0x0800. 0.00001 turns to "1E-5" instead of losing its digits, but 0x8000 keeps
    // the plain form and gives "0". A negative value that rounds to zero there loses its sign.
    // 0x4000 writes a fraction, 0x0400 drops the zero before the point.
    const Case cases[] = {
        {0, 3, 0, "0"}, {1.5, 2, 0, "1.5"}, {1.5, 2, 0x0800, "1.50"}, {-2.25, 1, 0, "-2.3"},
        {0.00001, 3, 0x8000, "0"}, {0.00001, 3, 0, "1E-5"},
        {1234567.5, 2, 0, "1.23E6"}, {1234567.5, 0, 0, "1234568"},
        {-0.0004, 3, 0x8000, "0"}, {-0.0004, 3, 0, "-4E-4"},
        {0.0006, 3, 0, "0.001"}, {999.96, 1, 0, "1000"},
        {2.5, 1, 0x4000, "2 1/2"}, {0.5, 1, 0x4400, "1/2"}, {3, 1, 0x4000, "3"},
        {0.5, 2, 0x0400, ".5"}, {2, 0, 0x2000, "+2"}, {2, 0, 0x1000, " 2"}, {-2, 0, 0x2000, "-2"},
        {1e300, 0, 0, "1E300"},
    };
    for (const Case& c : cases) EXPECT_EQ(Number(c.v, c.precision, c.flags), c.text) << c.v << " " << c.flags;
    // The separator stays changed after this test; the next SetUp puts the default back.
    NumberTextSettings st;
    st.decimalSeparator = ',';
    SetNumberTextSettings(st);
    EXPECT_EQ(Number(1.25, 2, 0), "1,25");
}

TEST_F(UnitsTest, FormatValueWithUnitsCases) {
    const double pi = kUnitPi;
    struct Case { double v; BYTE code; WORD precision; WORD flags; const char* text; };
    // 42 inches show the flag bits: 0x0200 puts a blank before the unit name and 0x0040 omits the
    // last name. A last part of zero is left out unless 0x0020 is set, as in "6FT. 0IN.". A
    // negative value carries its sign on the first part alone. Picas and points are joined by the
    // P, and the points get a name just with 0x0080.
    const Case cases[] = {
        {42, kUnitFeetInches, 2, 0x8011, "3ft. 6in."},
        {42, kUnitFeetInches, 2, 0x8211, "3 ft. 6 in."},
        {42, kUnitFeetInches, 2, 0x8051, "3ft. 6"},
        {5.999999 * 12, kUnitFeetInches, 2, 0x8001, "6FT."},
        {5.999999 * 12, kUnitFeetInches, 2, 0x8021, "6FT. 0IN."},
        {-42, kUnitFeetInches, 2, 0x8001, "-3FT. 6IN."},
        {30 * pi / 180, kUnitDMS, 2, 0x8001, "30\xB0"},
        {30 * pi / 180, kUnitMinutes, 2, 0x8001, "30\xB0" "0'"},
        {1, kUnitInches, 2, 0x8000, "1INCHES"},
        {1, kUnitInches, 2, 0x8202, "1 \""},
        {1, kUnitInches, 2, 0x8008, "1"},
        {0.5, kUnitPercent, 1, 0x8002, "50%"},
        {1, kUnitDefaultDrawing, 2, 0x0005, "1[IN.,D]"},
        {1, kUnitDefaultDrawing, 2, 0x0001, "1IN."},
        {1.0 / 6 + 6.0 / 72, kUnitPicaPoints, 2, 0x8001, "1P6"},
        {1.0 / 6 + 6.0 / 72, kUnitPicaPoints, 2, 0x8081, "1P6PT."},
    };
    for (const Case& c : cases) EXPECT_EQ(Measure(c.v, c.code, c.precision, c.flags), c.text) << c.text;
}

TEST_F(UnitsTest, SplitCarriesIntoTheMainPart) {
    // The value is 5 ft 11.999988 in. At two digits the inches round to 12.00, which must carry,
    // or the text would read 5 feet 12 inches.
    UnitSplit s = SplitIntoUnitParts(5.999999 * 12, kUnitFeetInches, 2, 0);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.parts[0], 6);
    EXPECT_EQ(s.parts[1], 0);
    // The value is -1.5 degrees, or -1 degree 30 minutes: the main part has the sign and the
    // others are magnitudes. The requested 12 digits are reduced to 8 for this split.
    s = SplitIntoUnitParts(-1.5 * kUnitPi / 180, kUnitDMS, 12, 0);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.precision, 8);
    EXPECT_EQ(s.parts[0], -1);
    EXPECT_NEAR(s.parts[1], 30, 1e-6);
    // For a compound unit this returns the main part, here the feet of -3 ft 6 in, and drops the
    // rest.
    EXPECT_NEAR(ConvertFromBaseUnits(-42, kUnitFeetInches, 2, 0), -3, 0);
    EXPECT_NEAR(ConvertFromBaseUnits(2.54, kUnitCentimeters, 4, 0), 2.54 * 2.54, 1e-12);
}

TEST(FindFraction, ClosestWithinTheLimit) {
    int n = 0, d = 0;
    // The arguments are the digits after the decimal point, the number of zeros before them and
    // the largest denominator. So "25" with one zero is 0.025, or 1/40.
    ASSERT_TRUE(FindFraction("5", 0, 9, &n, &d));
    EXPECT_EQ(n, 1); EXPECT_EQ(d, 2);
    ASSERT_TRUE(FindFraction("333333", 0, 9, &n, &d));
    EXPECT_EQ(n, 1); EXPECT_EQ(d, 3);
    ASSERT_TRUE(FindFraction("25", 1, 99, &n, &d));  // 0.025
    EXPECT_EQ(n, 1); EXPECT_EQ(d, 40);
    // The value is 0.00000001, far closer to 0 than to 1/125. The search reports failure rather
    // than a zero numerator, and the two calls below fail likewise.
    EXPECT_FALSE(FindFraction("1", 7, 125, &n, &d));
    EXPECT_FALSE(FindFraction("0000", 0, 125, &n, &d));
    EXPECT_FALSE(FindFraction("01", 0, 9, &n, &d));  // 0.01 rounds to a numerator of 0
    EXPECT_EQ(MaxDenominator(0), 9);
    EXPECT_EQ(MaxDenominator(2), 99);
    // Larger digit counts stop at 125 instead of growing by further nines.
    EXPECT_EQ(MaxDenominator(5), 125);
}

}  // namespace
