/*
 * Converts between broken-down dates and serial day numbers, and reads the clock in either form.
 * DateToDays does the counting without checks, DateToSerial checks the ranges before calling it,
 * and SerialToDateValue goes back by taking off whole years, then whole months. Both directions
 * rely on IsLeapYear and LeapDaysBefore treating 1900 as a leap year and must agree on it. A held
 * date, when set, replaces the system clock for GetCurrentDateTime and so for NowAsSerial.
 */
#include "text/serial_dates.h"

#include <ctime>

namespace {

constexpr SHORT kLine = 27600;  // trace lines of this file: kLine + line

constexpr BYTE kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

bool IsLeapYear(WORD year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 || year == 1900; }

WORD LeapDaysBefore(WORD year) {
    if (year < 1901) return 0;
    DWORD y = year;
    // The rounded-up quotients count leap years from year 0 to year - 1; 460 is one less than the
    // 461 before 1900, which makes 1900 itself count. For 1901: 476 + 5 - 20 - 460 = 1.
    return static_cast<WORD>(((y + 3) >> 2) + (y + 399) / 400 - (y + 99) / 100 - 460);
}

BYTE MonthLength(BYTE month, WORD year) {
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kMonthLengths[month - 1];
}

// The year must be 1900 or later, as the subtraction is unsigned. For 5 March 1996: 96 * 365 + 24
// leap days + 31 + 28 + 1 + 5 = 35129.
DWORD DateToDays(const DateValue& date) {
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

ErrorCode SerialToDateValue(double serial, DateValue* out) {
    *out = DateValue{1, 1, 1900, 0, 0, 0, 0, 0};
    // The last day a DateValue can hold is 31 December 65535.
    static const double kLastDay = DateToDays(DateValue{31, 12, 65535, 0, 0, 0, 0, 0});
    // The last day itself is refused too, so rounding up to the next midnight can't carry the year
    // past what a WORD holds. The negated test catches NaN.
    if (!(serial >= 0) || serial >= kLastDay) return ReportError(kErrBadDate, nullptr, kLine + __LINE__);
    DWORD days = static_cast<DWORD>(serial);
    DWORD seconds = static_cast<DWORD>((serial - days) * 86400 + 0.5);
    if (seconds >= 86400) {  // rounds to midnight: the next day begins
        seconds = 0;
        ++days;
    }
    if (days != 0) {
        // Day 1 counts as a Sunday; day 35129 gives 35128 % 7 = 2, a Tuesday.
        out->weekday = static_cast<BYTE>((days - 1) % 7);
        WORD year = 1900;
        DWORD left = days;
        for (;;) {
            DWORD length = IsLeapYear(year) ? 366 : 365;
            // left counts from 1, so a remainder equal to the length is the last day of this year,
            // not day 0 of the next: day 366 is 31 December 1900.
            if (left <= length) break;
            left -= length;
            ++year;
        }
        BYTE month = 1;
        for (; month < 12; ++month) {
            DWORD length = MonthLength(month, year);
            if (left <= length) break;
            left -= length;
        }
        out->year = year;
        out->month = month;
        out->day = static_cast<BYTE>(left);
    }
    out->hour = static_cast<BYTE>(seconds / 3600);
    out->minute = static_cast<BYTE>(seconds % 3600 / 60);
    out->second = static_cast<BYTE>(seconds % 60);
    return 0;
}

DWORD TimeOfDaySeconds(const DateValue& date) {
    return (static_cast<DWORD>(date.hour) * 60 + date.minute) * 60 + date.second;
}

namespace {
bool g_clockHeld = false;
DateValue g_heldDate{};
}  // namespace

// The date is copied, so the caller's record need not outlive the call.
void HoldClockForTests(const DateValue* date) {
    g_clockHeld = date != nullptr;
    if (date) g_heldDate = *date;
}

void GetCurrentDateTime(DateValue* out) {
    if (g_clockHeld) {
        *out = g_heldDate;
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    *out = DateValue{};
    out->day = static_cast<BYTE>(local.tm_mday);
    // tm_mon counts from 0 and tm_year from 1900; tm_wday already has Sunday as 0, as DateValue
    // does.
    out->month = static_cast<BYTE>(local.tm_mon + 1);
    out->year = static_cast<WORD>(local.tm_year + 1900);
    out->weekday = static_cast<BYTE>(local.tm_wday);
    out->hour = static_cast<BYTE>(local.tm_hour);
    out->minute = static_cast<BYTE>(local.tm_min);
    out->second = static_cast<BYTE>(local.tm_sec);
}

double NowAsSerial() {
    DateValue now;
    GetCurrentDateTime(&now);
    // Dividing by a double keeps the fraction: noon is 43200 / 86400.0 = 0.5.
    return DateToDays(now) + TimeOfDaySeconds(now) / 86400.0;
}
