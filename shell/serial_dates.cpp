/*
 * Turns a calendar date into a serial day number in which 1 January 1900 is day 1. DateToSerial
 * checks the ranges, then DateToDays adds whole years, leap days, months and the day. 1900 counts
 * as a leap year here, so 1 March 1900 is day 61.
 */
#include "shell/serial_dates.h"

namespace {

constexpr SHORT kLine = 27600;  // trace lines of this file: kLine + line

constexpr BYTE kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

bool IsLeapYear(WORD year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 || year == 1900; }

WORD LeapDaysBefore(WORD year) {
    if (year < 1901) return 0;
    DWORD y = year;
    // 460 leaves 1900 itself counted: 1901 gives 476 + 5 - 20 - 460 = 1.
    return static_cast<WORD>(((y + 3) >> 2) + (y + 399) / 400 - (y + 99) / 100 - 460);
}

BYTE MonthLength(BYTE month, WORD year) {
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kMonthLengths[month - 1];
}

DWORD DateToDays(const DateValue& date) {
    // Needs a year of 1900 or later; the subtraction is unsigned and would wrap.
    DWORD days = (static_cast<DWORD>(date.year) - 1900) * 365 + LeapDaysBefore(date.year);
    for (BYTE m = 1; m < date.month && m <= 12; ++m) days += kMonthLengths[m - 1];
    if (date.month > 2 && IsLeapYear(date.year)) days += 1;
    return days + date.day;
}

ErrorCode DateToSerial(const DateValue& date, double* out) {
    if (date.year < 1900 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
        *out = 0;
        return ReportError(kErrBadDate, nullptr, kLine + __LINE__);
    }
    *out = static_cast<double>(DateToDays(date));
    return 0;
}
