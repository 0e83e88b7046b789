/*
 * Checks the results of numbered field formats: digit, unit and flag records for numbers, text for
 * dates and times, and letter case. The fixture loads known separators, designators and date
 * patterns into the shared rsvd_appcb, and the expected texts depend on them. DateTime passes a
 * day serial through FormatDateTimeField with a guard byte behind the buffer. Tests change the
 * shared settings further, so they rely on SetUp running before each one.
 */
#include "text/field_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "platform/kernel/modules.h"
#include "text/units.h"

namespace {

class FieldFormatsTest : public ::testing::Test {
protected:
    // The settings outlive a test. DateAndTimeFormats ends with an empty PM designator, which
    // would drop "PM" from later texts if it were not set again here.
    void SetUp() override {
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);  // month names: the test program's resources
        rsvd_appcb.IntlDateSep = '/';
        rsvd_appcb.IntlTimeSep = ':';
        rsvd_appcb.IntlTimeFormat = 0;
        rsvd_appcb.IntlTimeLeadingZero = 0;
        rsvd_appcb.IntlTimeMarkPosn = 0;
        ASSERT_EQ(SetAppString(APPCB_OFFSET(IntlAMDesignator), "AM"), 0);
        ASSERT_EQ(SetAppString(APPCB_OFFSET(IntlPMDesignator), "PM"), 0);
        ASSERT_EQ(SetAppString(APPCB_OFFSET(IntlShortDate), "M/d/yy"), 0);
        ASSERT_EQ(SetAppString(APPCB_OFFSET(IntlLongDate), "dddd, MMMM dd, yyyy"), 0);
    }
    // The size must not exceed kFieldTextSize, because out has just one byte more than that for
    // the guard. A write past the given size changes the 0x7f at out[size] and fails the check.
    static std::string DateTime(double serial, BYTE format, size_t size = kFieldTextSize) {
        char out[kFieldTextSize + 1];
        out[size] = '\x7f';
        FormatDateTimeField(serial, format, out, size);
        EXPECT_EQ(out[size], '\x7f');
        return out;
    }
};

TEST_F(FieldFormatsTest, NumberFormatsAndTheSettingsFallback) {
    struct {
        BYTE format;
        FieldNumberFormatRecord want;
    } cases[] = {
        {0, {4, kUnitDefaultDrawing, 0x0008}}, {1, {4, kUnitDefaultDrawing, 0x0211}},
        {9, {3, kUnitDefaultDrawing, 0x0A11}}, {10, {3, kUnitFeetInches, 0x0132}},
        {11, {4, kUnitRadians, 0x0311}},       {12, {2, kUnitDegrees, 0x0311}},
        {14, {2, kUnitFeetInches, 0x4532}},    {18, {2, kUnitDefaultDrawing, 0x4631}},
    };
    for (const auto& c : cases) {
        FieldNumberFormatRecord f = FieldNumberFormat(c.format);
        EXPECT_EQ(f.digits, c.want.digits) << int(c.format);
        EXPECT_EQ(f.unit, c.want.unit) << int(c.format);
        EXPECT_EQ(f.flags, c.want.flags) << int(c.format);
    }
    // 0x8A11 matches no row of the table above, so finding it in the result shows that the flags
    // came from the settings.
    rsvd_appcb.MeasurementDigits_SheetVal = 3;
    rsvd_appcb.MeasurementFlags_SheetVal = 0x8A11;
    for (BYTE other : {19, 25, 200}) {
        FieldNumberFormatRecord f = FieldNumberFormat(other);
        EXPECT_EQ(f.digits, 3);
        EXPECT_EQ(f.unit, kUnitDefaultDrawing);
        EXPECT_EQ(f.flags, 0x8A11);
    }
}

TEST_F(FieldFormatsTest, DateAndTimeFormats) {
    // 14:07:09 is 50829 seconds, about 0.5883 of a day.
    const double when = 35129 + (14 * 3600 + 7 * 60 + 9) / 86400.0;  // Tuesday 5 March 1996, 14:07:09
    struct {
        BYTE format;
        const char* want;
    } cases[] = {
        {20, "3/5/96"}, {21, "Tuesday, March 05, 1996"}, {22, "3/5/96"}, {23, "03/05/96"},
        {24, "Mar 5, 1996"}, {25, "March 5, 1996"}, {26, "5/3/96"}, {27, "05/03/96"},
        {28, "5 Mar, 1996"}, {29, "5 March, 1996"}, {30, "2:07:09 PM"}, {31, "2:07"},
        {32, "02:07"}, {33, "14:07"}, {34, "14:07"}, {35, "2:07 PM"}, {36, "02:07 PM"},
        {40, "1996/3/5"}, {44, "1996/3/5"}, {45, "96/03/05"}, {46, "2:07 PM"}, {47, "PM 2:07"}, {48, "14:07"},
        {38, "3/5/96 2:07:09 PM"},  // a case format: the short date and the time
        {0, "3/5/96 2:07:09 PM"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTime(when, c.format), c.want) << int(c.format);
    EXPECT_EQ(DateTime(0.25, 31), "6:00");  // below one day: 1 January 1900
    EXPECT_EQ(DateTime(0.0, 32), "12:00");                    // hour 0 is 12 on the 12-hour clock
    EXPECT_EQ(DateTime(-1, 25), "");                          // no date: no text
    // The size counts the terminator: "March 5" is 7 characters plus the zero byte, which makes 8.
    EXPECT_EQ(DateTime(when, 25, 8), "March 5");              // cut inside the buffer
    ASSERT_EQ(SetAppString(APPCB_OFFSET(IntlPMDesignator), ""), 0);
    EXPECT_EQ(DateTime(when, 35), "2:07");  // no blank before an empty designator
}

TEST_F(FieldFormatsTest, CaseFormats) {
    char text[] = "Title Of IT";
    ConvertFieldCase(text, kFieldFormatLower);
    EXPECT_STREQ(text, "title of it");
    ConvertFieldCase(text, kFieldFormatUpper);
    EXPECT_STREQ(text, "TITLE OF IT");
    // The conversion works in place, so code 37 receives the upper-case text and must leave it as
    // it is.
    ConvertFieldCase(text, 37);
    EXPECT_STREQ(text, "TITLE OF IT");
}

}  // namespace
