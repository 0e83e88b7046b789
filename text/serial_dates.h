// Serial day numbers: day 1 is 1 January 1900, the fraction the time of day.
// 1900 counts as a leap year, so 29 February 1900 is day 60 and 1 March 1900
// day 61; from then on the days are those of the usual calendar.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"

constexpr ErrorCode kErrBadDate = 2520;  // a date before 1900, or a month or day out of range

// The broken-down date and time: nine bytes.
#pragma pack(push, 1)
struct DateValue {
    BYTE day;      // 1 to 31
    BYTE month;    // 1 to 12
    WORD year;     // four digits
    BYTE weekday;  // 0 Sunday to 6 Saturday
    BYTE hour;
    BYTE minute;
    BYTE second;
    BYTE unused;
};
#pragma pack(pop)
static_assert(sizeof(DateValue) == 9);
static_assert(offsetof(DateValue, year) == 2);
static_assert(offsetof(DateValue, hour) == 5);

// Divisible by 4 and not by 100, divisible by 400, or 1900.
bool IsLeapYear(WORD year);
// The leap years from 1900 up to year - 1, 1900 included; 0 before 1901.
WORD LeapDaysBefore(WORD year);
// 28 to 31; 0 for a month outside 1 to 12.
BYTE MonthLength(BYTE month, WORD year);
inline BYTE DaysInMonth(BYTE month, WORD year) { return MonthLength(month, year); }
// The serial day of the date (its time not counted).
DWORD DateToDays(const DateValue& date);
// The serial day of the date: 0, or 2520 (reported, the result 0) for a year
// before 1900, a month outside 1 to 12 or a day outside 1 to 31. The day is
// not checked against its month: 31 April is 1 May.
ErrorCode DateToSerial(const DateValue& date, double* out);
// The broken-down date of a serial day: 0, or 2520 (reported; the record
// keeps 1 January 1900, 00:00:00) for a negative serial, NaN, or a day past
// the last that a four-digit-field year can hold. The time is the fraction
// rounded to the second; a fraction that rounds to a whole day is 00:00:00
// of the next day. A value below 1 keeps 1 January 1900 and gives its time.
ErrorCode SerialToDateValue(double serial, DateValue* out);
// (hour x 60 + minute) x 60 + second.
DWORD TimeOfDaySeconds(const DateValue& date);
// The local date and time of the run-time clock.
void GetCurrentDateTime(DateValue* out);
// Holds the clock still for tests: while a date is set, the clock reads it
// (null lets the clock run again).
void HoldClockForTests(const DateValue* date);
// The local date and time as a serial day.
double NowAsSerial();
