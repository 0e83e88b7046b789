/*
 * Checks the conversion between calendar dates and day serials, where 1 is 1 January 1900 and the
 * fraction is the time of day. Dates are turned into serials and serials broken back into date,
 * time and weekday, with fixed values and with a round trip over month ends. The numbering treats
 * 1900 as a leap year, which shifts the serials from 1 March 1900 on. Failures are checked by
 * error code, by the output left behind and by the shared error trace, which has to be cleared
 * before its entries are counted.
 */
#include "text/serial_dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The remaining fields start at zero, so the date stands for midnight.
DateValue Date(BYTE day, BYTE month, WORD year) {
    DateValue d{};
    d.day = day;
    d.month = month;
    d.year = year;
    return d;
}

TEST(SerialDates, DaysCountFromTheFirstOf1900WhichIsALeapYear) {
    // 29 February 1900 takes serial 60, so 1 January 1901 is 367 and not 366. A day up to 31 is
    // accepted in a shorter month and runs on: 31 April 2001 has the serial of 1 May.
    struct {
        BYTE day, month;
        WORD year;
        double serial;
    } cases[] = {
        {1, 1, 1900, 1},    {28, 2, 1900, 59},  {29, 2, 1900, 60},   {1, 3, 1900, 61},    {31, 12, 1900, 366},
        {1, 1, 1901, 367},  {1, 1, 2000, 36526}, {1, 3, 2000, 36586}, {1, 1, 1998, 35796}, {31, 4, 2001, 37012},
        {1, 5, 2001, 37012}, {1, 3, 2100, 73110},
    };
    for (const auto& c : cases) {
        // The start value -1 shows that the function writes the serial; the failure test below
        // uses it the same way and expects 0.
        double serial = -1;
        EXPECT_EQ(DateToSerial(Date(c.day, c.month, c.year), &serial), 0);
        EXPECT_EQ(serial, c.serial) << int(c.day) << "." << int(c.month) << "." << c.year;
    }
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_EQ(DaysInMonth(2, 1998), 28);
    EXPECT_EQ(DaysInMonth(2, 1996), 29);
    EXPECT_EQ(DaysInMonth(13, 1996), 0);
}

TEST(SerialDates, InvalidDatesFailWithZero) {
    CreateErrorTrace();
    ClearErrorTrace();
    // Each date breaks one limit: the year, the day at both ends, the month at both ends. Each
    // failure adds one trace entry, hence 5.
    for (DateValue d : {Date(1, 1, 1899), Date(0, 1, 1998), Date(32, 1, 1998), Date(1, 0, 1998), Date(1, 13, 1998)}) {
        double serial = -1;
        EXPECT_EQ(DateToSerial(d, &serial), kErrBadDate);
        EXPECT_EQ(serial, 0);
    }
    EXPECT_EQ(ErrorTraceCount(), 5);
}

}  // namespace

namespace {

// Compared with memcmp, so it must have no padding: two bytes, an aligned WORD and four bytes make
// 8. A new field that brings padding would make the comparison unreliable.
struct Broken {
    BYTE day, month;
    WORD year;
    BYTE weekday, hour, minute, second;
};

TEST(SerialDates, SerialsBreakIntoDateTimeAndWeekday) {
    // Weekdays count from 0 for Sunday and follow (day - 1) % 7: serial 61 gives 60 % 7 = 4. A
    // serial below 1 shares its date with serial 1.
    struct {
        double serial;
        Broken want;
    } cases[] = {
        {1, {1, 1, 1900, 0, 0, 0, 0}},
        {60, {29, 2, 1900, 3, 0, 0, 0}},
        {61, {1, 3, 1900, 4, 0, 0, 0}},
        {0.5, {1, 1, 1900, 0, 12, 0, 0}},
        {36526.75, {1, 1, 2000, 6, 18, 0, 0}},
        {37012, {1, 5, 2001, 2, 0, 0, 0}},   // 31 April 2001 is this day
        {35129 + (14 * 3600 + 7 * 60 + 9) / 86400.0, {5, 3, 1996, 2, 14, 7, 9}},
        // A fraction that rounds to a whole day is midnight of the next day.
        {0.9999999, {1, 1, 1900, 0, 0, 0, 0}},
        {36526.9999999, {2, 1, 2000, 0, 0, 0, 0}},
        {59.99999999, {29, 2, 1900, 3, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        DateValue d{};
        ASSERT_EQ(SerialToDateValue(c.serial, &d), 0) << c.serial;
        Broken got{d.day, d.month, d.year, d.weekday, d.hour, d.minute, d.second};
        EXPECT_EQ(std::memcmp(&got, &c.want, sizeof got), 0)
            << c.serial << ": " << int(d.day) << "." << int(d.month) << "." << d.year << " wd " << int(d.weekday)
            << " " << int(d.hour) << ":" << int(d.minute) << ":" << int(d.second);
        EXPECT_EQ(d.unused, 0);
    }
    // The serial of a date breaks back into the same date, across the years.
    for (WORD year : {1900, 1901, 1999, 2000, 2100, 2400, 9999}) {
        for (BYTE month = 1; month <= 12; ++month) {
            // The last day of the month is where a wrong month length would push the date into the
            // next month.
            DateValue in = Date(MonthLength(month, year), month, year);
            double serial = 0;
            ASSERT_EQ(DateToSerial(in, &serial), 0);
            DateValue out{};
            ASSERT_EQ(SerialToDateValue(serial, &out), 0);
            EXPECT_EQ(out.day, in.day);
            EXPECT_EQ(out.month, in.month);
            EXPECT_EQ(out.year, in.year);
        }
    }
}

TEST(SerialDates, SerialsThatAreNoDateFailAndKeepTheDefaults) {
    CreateErrorTrace();
    ClearErrorTrace();
    for (double bad : {-1.0, -0.0001, std::nan(""), 1e300, std::numeric_limits<double>::infinity()}) {
        DateValue d{};
        // A nonzero hour shows that a failure resets the whole value and doesn't merely leave it
        // alone.
        d.hour = 7;
        EXPECT_EQ(SerialToDateValue(bad, &d), kErrBadDate) << bad;
        EXPECT_EQ(d.day, 1);
        EXPECT_EQ(d.month, 1);
        EXPECT_EQ(d.year, 1900);
        EXPECT_EQ(d.hour, 0);
    }
    EXPECT_EQ(ErrorTraceCount(), 5);
}

TEST(SerialDates, NowIsTheLocalClockAsASerial) {
    DateValue now{};
    GetCurrentDateTime(&now);
    EXPECT_GE(now.year, 2000);
    EXPECT_EQ(TimeOfDaySeconds(Date(1, 1, 2000)), 0u);
    DateValue t = Date(1, 1, 2000);
    t.hour = 18;
    t.minute = 30;
    t.second = 15;
    EXPECT_EQ(TimeOfDaySeconds(t), 18u * 3600 + 30 * 60 + 15);
    // The weekday rule agrees with the clock's.
    double serial = DateToDays(now) + TimeOfDaySeconds(now) / 86400.0;
    DateValue back{};
    ASSERT_EQ(SerialToDateValue(serial, &back), 0);
    EXPECT_EQ(back.weekday, now.weekday);
    EXPECT_EQ(back.hour, now.hour);
    // The clock is read a second time here, so the two serials may differ slightly; the tolerance
    // is one day.
    EXPECT_NEAR(NowAsSerial(), serial, 1.0);
}

}  // namespace
