/*
 * Checks the date picture formatter against fixed dates and expected texts: letter runs, the long
 * time, eras, and output that must be cut to its buffer. The formatter reads separators,
 * designators, default pictures and eras from the global application control block, so the fixture
 * sets them anew before each test and a test changes just what it is about. Most cases go through
 * the Picture helper, which also checks the returned end and the buffer's limit.
 */
#include "text/date_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "platform/kernel/modules.h"

namespace {

// Builds a date whose weekday follows from its serial day: 5 March 1996 is 35129, and 35128 % 7 is
// 2, Tuesday. Pass valid dates, since a refused one leaves the serial at 0 and the weekday without
// meaning.
DateValue At(BYTE day, BYTE month, WORD year, BYTE hour = 0, BYTE minute = 0, BYTE second = 0) {
    DateValue d{};
    d.day = day;
    d.month = month;
    d.year = year;
    d.hour = hour;
    d.minute = minute;
    d.second = second;
    double serial = 0;
    DateToSerial(d, &serial);
    d.weekday = static_cast<BYTE>((static_cast<DWORD>(serial) - 1) % 7);
    return d;
}

class DatePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);  // the names are the test program's resources
        CreateErrorTrace();
        // The era test counts trace entries, so each test has to start from an empty trace.
        ClearErrorTrace();
        rsvd_appcb.IntlDateSep = '/';
        rsvd_appcb.IntlTimeSep = ':';
        rsvd_appcb.IntlTimeFormat = 0;
        rsvd_appcb.IntlTimeLeadingZero = 0;
        rsvd_appcb.IntlTimeMarkPosn = 0;
        Set(APPCB_OFFSET(IntlAMDesignator), "AM");
        Set(APPCB_OFFSET(IntlPMDesignator), "PM");
        Set(APPCB_OFFSET(IntlShortDate), "M/d/yy");
        Set(APPCB_OFFSET(IntlLongDate), "dddd, MMMM dd, yyyy");
        Set(APPCB_OFFSET(GengoData1), "");
        Set(APPCB_OFFSET(GengoData2), "");
    }
    // A failed ASSERT returns from this helper only; the test that called it is marked failed but
    // goes on.
    static void Set(WORD offset, const char* text) { ASSERT_EQ(SetAppString(offset, text), 0); }

    // Formats into a buffer with eight spare bytes filled with 0x7f. The returned pointer must
    // stand on the terminating NUL, and the byte just after the allowed size must be untouched. A
    // size of 0 doesn't fit these checks, as no NUL is written then, so that case calls the
    // formatter directly.
    static std::string Picture(const DateValue& d, const char* picture, size_t size = kDatePictureOutput) {
        std::string out(size + 8, '\x7f');
        char* end = FormatDatePicture(d, picture, out.data(), size);
        EXPECT_EQ(static_cast<size_t>(end - out.data()), std::strlen(out.c_str()));
        EXPECT_EQ(out[size], '\x7f') << "written past the end";
        return out.c_str();
    }
};

TEST_F(DatePictureTest, LetterRunsWriteTheirFields) {
    // Day, month, minute and second have one digit, which shows where a leading zero is added, and
    // hour 14 tells the 24-hour fields from the 12-hour ones.
    const DateValue d = At(5, 3, 1996, 14, 7, 9);
    struct {
        const char* picture;
        const char* want;
    } cases[] = {
        {"dddd, MMMM dd, yyyy", "Tuesday, March 05, 1996"},
        {"ddd d MMM yy", "Tue 5 Mar 96"},
        {"ddddd", "3/5/96"},
        {"dddddd", "Tuesday, March 05, 1996"},
        {"ddddddd", "Tuesday, March 05, 19965"},  // the long date, then a day number
        {"DdDd", "Tuesday"},                          // d takes either case
        {"w W ww", "Tue Tue Tuesday"},
        {"M/MM/y/yyyyy", "3/03/96/199696"},
        {"H:HH h:hh m:mm s:ss", "14:14 2:02 7:07 9:09"},
        {"mmm", "077"},  // a run of two, then one
        {"t tt T", "P PM 2:07:09 PM"},
        {"\"d is \"d 'M' \\M\\", "d is 5 M M"},
        {"\"esc \\\" q\"", "esc \" q"},
        {"d \"open", "5 open"},       // an unclosed quote takes the rest as literal
        {"d \"", "5 "},
        {"S!x", "S!x"},              // letters without meaning are copied
    };
    for (const auto& c : cases) EXPECT_EQ(Picture(d, c.picture), c.want) << c.picture;

    // The "/" in a picture stands for the date separator setting and is not copied as it is.
    rsvd_appcb.IntlDateSep = '.';
    EXPECT_EQ(Picture(d, "MM/d/yy"), "03.5.96");
    EXPECT_EQ(Picture(At(1, 12, 2000), "MMM"), "Dec");
    // Half past midnight is hour 12 on the 12-hour clock and 00 on the other.
    EXPECT_EQ(Picture(At(1, 12, 2000, 0, 30), "hh:mm t"), "12:30 A");
    EXPECT_EQ(Picture(At(1, 12, 2000, 0, 30), "HH:mm"), "00:30");
}

TEST_F(DatePictureTest, LongTimeFollowsTheInternationalSettings) {
    char out[64];
    const DateValue afternoon = At(5, 3, 1996, 14, 7, 9), morning = At(5, 3, 1996, 9, 5, 0);
    FormatLongTime(afternoon, out, sizeof out);
    EXPECT_STREQ(out, "2:07:09 PM");
    rsvd_appcb.IntlTimeLeadingZero = 1;
    FormatLongTime(morning, out, sizeof out);
    EXPECT_STREQ(out, "09:05:00 AM");
    rsvd_appcb.IntlTimeMarkPosn = 1;
    FormatLongTime(morning, out, sizeof out);
    EXPECT_STREQ(out, "AM 09:05:00");
    // With an empty designator the space beside it goes too.
    Set(APPCB_OFFSET(IntlAMDesignator), "");
    FormatLongTime(morning, out, sizeof out);
    EXPECT_STREQ(out, "09:05:00");
    // The PM designator is still set here, so its absence from the result comes from the 24-hour
    // format.
    rsvd_appcb.IntlTimeFormat = 1;
    rsvd_appcb.IntlTimeLeadingZero = 0;
    rsvd_appcb.IntlTimeSep = '.';
    FormatLongTime(afternoon, out, sizeof out);
    EXPECT_STREQ(out, "14.07.09");
}

TEST_F(DatePictureTest, ErasComeFromTheSettingsInOrder) {
    const DateValue d = At(5, 3, 1996);
    // No eras: the names write nothing, the era year is the year.
    EXPECT_EQ(Picture(d, "gg e"), " 1996");
    // The picture has two era fields, yet the trace holds one entry.
    EXPECT_EQ(ErrorTraceCount(), 1);
    Set(APPCB_OFFSET(GengoData1), "2000/1/1,Later,L,La");  // starts after the date: skipped
    // The start year 89 is read as 1989, and the start year is era year 1, so 1996 is 1996 - 1989
    // + 1 = 8.
    Set(APPCB_OFFSET(GengoData2), "89/1/8,Heisei,H,He");
    EXPECT_EQ(Picture(d, "g gg ggg G GG e ee n"), "Heisei H He H He 8 08 8");
    // Both eras have begun by 2001; the first setting wins, and 2001 is its year 2.
    EXPECT_EQ(Picture(At(1, 2, 2001), "ggg e"), "La 2");
    Set(APPCB_OFFSET(GengoData1), "1989/13/8,Bad,B,B");  // a malformed start is skipped
    // Names missing from an entry come out empty, here the one for GG.
    Set(APPCB_OFFSET(GengoData2), "1989/1/8,OnlyOne");
    EXPECT_EQ(Picture(d, "[g][GG]"), "[OnlyOne][]");

    // An entry longer than its 32-byte buffer keeps 31 bytes and its NUL.
    Set(APPCB_OFFSET(GengoData1), "1989/1/8,AVeryLongEraNameThatGoesOnAndOn,X,Y");
    EraInfo era{};
    ASSERT_EQ(FindEra(d, &era), 0);
    // The start date and its comma take 9 of the 31 bytes kept, which leaves 22 for the first name
    // and none for the others.
    EXPECT_EQ(std::strlen(era.names[0]) + 9, 31u);
    EXPECT_STREQ(era.names[1], "");
    EXPECT_EQ(era.eraYear, 8);
}

TEST_F(DatePictureTest, LongPicturesAreCutInsideTheOutput) {
    const DateValue d = At(5, 3, 1996);
    // The 600 letters alone overfill the output, so the weekday after them must not appear.
    std::string picture(600, 'x');
    picture += "dddd";
    EXPECT_EQ(Picture(d, picture.c_str()), std::string(255, 'x'));
    // Ten bytes hold nine characters and the NUL, so the month name is cut after its first letter.
    EXPECT_EQ(Picture(d, "dddd MMMM", 10), "Tuesday M");
    EXPECT_EQ(Picture(d, "dddd", 1), "");
    // With size 0 not even a NUL may be written, and the returned end is the start of the buffer.
    char none[1] = {'z'};
    EXPECT_EQ(FormatDatePicture(d, "dddd", none, 0), none);
    EXPECT_EQ(none[0], 'z');
    // A short date picture that names itself is read one level deep.
    Set(APPCB_OFFSET(IntlShortDate), "ddddd.d");
    // The inner ddddd writes nothing, which leaves the point and the day number.
    EXPECT_EQ(Picture(d, "ddddd"), ".5");
    // FormatDateWithPicture turns a serial into the date first.
    char out[32];
    // The fraction .5 is noon, hence hour 12.
    EXPECT_EQ(FormatDateWithPicture(35129.5, "d MMM yyyy H", out, sizeof out), 0);
    EXPECT_STREQ(out, "5 Mar 1996 12");
    // On a refused serial the output becomes empty instead of keeping the text of the call before.
    EXPECT_EQ(FormatDateWithPicture(-2, "d", out, sizeof out), kErrBadDate);
    EXPECT_STREQ(out, "");
}

}  // namespace
