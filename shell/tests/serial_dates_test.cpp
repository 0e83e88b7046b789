/*
 * Turns calendar dates into serial day numbers and checks them against fixed pairs, then checks
 * that impossible dates fail with a result of zero and one error trace each.
 */
#include "shell/serial_dates.h"

#include <gtest/gtest.h>

namespace {

DateValue Date(BYTE day, BYTE month, WORD year) {
    DateValue d{};
    d.day = day;
    d.month = month;
    d.year = year;
    return d;
}

TEST(SerialDates, DaysCountFromTheFirstOf1900WhichIsALeapYear) {
    struct {
        BYTE day, month;
        WORD year;
        double serial;
    } cases[] = {
        {1, 1, 1900, 1},    {28, 2, 1900, 59},  {29, 2, 1900, 60},   {1, 3, 1900, 61},    {31, 12, 1900, 366},
        {1, 1, 1901, 367},  {1, 1, 2000, 36526}, {1, 3, 2000, 36586}, {1, 1, 1998, 35796}, {31, 4, 2001, 37012},
        {1, 5, 2001, 37012}, {1, 3, 2100, 73110},
    };
    // The row 31.4.2001 gives 37012, the same as 1.5.2001: a day up to 31 is not held against the
    // length of its month.
    for (const auto& c : cases) {
        // Starting at -1 shows up a call that never writes its result.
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
    // Cleared first, so that the five failures below account for the whole count.
    ClearErrorTrace();
    for (DateValue d : {Date(1, 1, 1899), Date(0, 1, 1998), Date(32, 1, 1998), Date(1, 0, 1998), Date(1, 13, 1998)}) {
        double serial = -1;
        EXPECT_EQ(DateToSerial(d, &serial), kErrBadDate);
        EXPECT_EQ(serial, 0);
    }
    EXPECT_EQ(ErrorTraceCount(), 5);
}

}  // namespace
